#include "kit/database/services/VyDbLayerPE.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbDatabasePE.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/styles/VyDbVisualStyle.h"
#include "kit/runtime/VyError.h"

namespace {

VyStaticRxObject<VyDbBaseLayerPEImpl> s_layerPEInstance;
VyStaticRxObject<VyDbBaseVisualStylePEImpl> s_visualStylePEInstance;
VyStaticRxObject<VyDbBaseMaterialPEImpl> s_materialPEInstance;

// The served object converted by query; null stays null, another class throws.
template <class T> T* layerPEConvert(const VyRxObject* object) {
  if (!object)
    return nullptr;
  T* converted = T::cast(object);
  if (!converted)
    vyrxThrowNotThatKindOfClass(object, T::desc());
  return converted;
}

// Sets one flag of a layer, reopening it for write for the change when it is open for read only.
template <class F> void layerPESetFlag(VyRxObject* object, F set) {
  VyDbLayerTableRecord* layer = layerPEConvert<VyDbLayerTableRecord>(object);
  if (!layer)
    return;
  const bool wasWritable = layer->isWriteEnabled();
  if (!wasWritable)
    layer->promoteToWrite();
  set(layer);
  if (!wasWritable)
    layer->downgradeToRead();
}

} // namespace

VyDbBaseLayerPEImpl* vyDbBaseLayerPE() { return &s_layerPEInstance; }
VyDbBaseVisualStylePEImpl* vyDbBaseVisualStylePE() { return &s_visualStylePEInstance; }
VyDbBaseMaterialPEImpl* vyDbBaseMaterialPE() { return &s_materialPEInstance; }

// ---- Layer ------------------------------------------------------------------------------------------

VyString VyDbBaseLayerPEImpl::layerName(const VyRxObject* object) const {
  const VyDbLayerTableRecord* layer = layerPEConvert<VyDbLayerTableRecord>(object);
  return layer ? layer->getName() : VyString();
}

bool VyDbBaseLayerPEImpl::isOff(const VyRxObject* object) const {
  const VyDbLayerTableRecord* layer = layerPEConvert<VyDbLayerTableRecord>(object);
  return layer && layer->isOff();
}

bool VyDbBaseLayerPEImpl::isFrozen(const VyRxObject* object) const {
  const VyDbLayerTableRecord* layer = layerPEConvert<VyDbLayerTableRecord>(object);
  return layer && layer->isFrozen();
}

void VyDbBaseLayerPEImpl::setOff(VyRxObject* object, bool value) const {
  layerPESetFlag(object, [value](VyDbLayerTableRecord* layer) { layer->setIsOff(value); });
}

void VyDbBaseLayerPEImpl::setFrozen(VyRxObject* object, bool value) const {
  layerPESetFlag(object, [value](VyDbLayerTableRecord* layer) { layer->setIsFrozen(value); });
}

bool VyDbBaseLayerPEImpl::getLineType(const VyRxObject* object, VyGiLinetype& out) const {
  const VyDbLayerTableRecord* layer = layerPEConvert<VyDbLayerTableRecord>(object);
  if (!layer)
    return false;
  VySmartPtr<VyDbObject> opened = layer->linetypeObjectId().tryOpenObject(kVyDbForRead);
  const VyDbLinetypeTableRecord* linetype = VyDbLinetypeTableRecord::cast(opened.get());
  if (!linetype) {
    out.flags &= ~static_cast<uint32_t>(VyGiLinetype::kHasPattern);
    out.patternLength = 0.0;
    out.dashes.clear();
    return false;
  }
  vyDbFillGiLinetype(linetype, 1.0, out);
  return true;
}

// ---- Visual style -----------------------------------------------------------------------------------

VyString VyDbBaseVisualStylePEImpl::visualStyleName(const VyRxObject* object) const {
  const VyDbVisualStyle* style = layerPEConvert<VyDbVisualStyle>(object);
  return style ? style->name() : VyString();
}

bool VyDbBaseVisualStylePEImpl::isInternalUseOnly(const VyRxObject* object) const {
  const VyDbVisualStyle* style = layerPEConvert<VyDbVisualStyle>(object);
  return style && style->isInternalUseOnly();
}

// ---- Material ---------------------------------------------------------------------------------------

VyString VyDbBaseMaterialPEImpl::materialName(const VyRxObject* object) const {
  const VyDbMaterial* material = layerPEConvert<VyDbMaterial>(object);
  return material ? material->name() : VyString();
}

bool VyDbBaseMaterialPEImpl::isDefaultMaterial(const VyRxObject* object) const {
  const VyDbMaterial* material = layerPEConvert<VyDbMaterial>(object);
  if (!material)
    return false;
  VyDbDatabase* db = material->database();
  const VyDbObjectId id = material->objectId();
  if (!db || id.isNull())
    return false;
  return id == vyDbByLayerMaterialId(db) || id == vyDbByBlockMaterialId(db) ||
         id == vyDbGlobalMaterialId(db);
}

// ---- Symbol-table iterator wrapper ------------------------------------------------------------------

VyDbSymbolTableIteratorWrapper::VyDbSymbolTableIteratorWrapper(VyDbSymbolTableIterator* inner)
    : m_pInner(inner) {
  if (m_pInner)
    m_pInner->addReference();
}

VyDbSymbolTableIteratorWrapper::~VyDbSymbolTableIteratorWrapper() {
  if (m_pInner)
    m_pInner->releaseReference();
}

bool VyDbSymbolTableIteratorWrapper::done() const { return !m_pInner || m_pInner->done(); }

bool VyDbSymbolTableIteratorWrapper::next() {
  if (done())
    return false;
  m_pInner->step(true, true);
  return !m_pInner->done();
}

VySmartPtr<VyRxObject> VyDbSymbolTableIteratorWrapper::object() const {
  if (done())
    return VySmartPtr<VyRxObject>();
  VySmartPtr<VyDbObject> record = m_pInner->recordId().tryOpenObject(kVyDbForRead);
  return VySmartPtr<VyRxObject>(record.detach(), kVyRxObjAttach);
}
