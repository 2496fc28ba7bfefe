// Context-data records: their fields, DWG and DXF forms, context lookup and class records.
#include "kit/database/scales/VyDbObjectContextData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextDataImpl.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

const char16_t* const kCtxDataBaseMarker = u"AcDbObjectContextData";
const char16_t* const kCtxDataAnnotMarker = u"AcDbAnnotScaleObjectContextData";

VyDbObjectContextDataImpl* ctxDataImpl(const VyDbObjectContextData* d) {
  return static_cast<VyDbObjectContextDataImpl*>(d->impl());
}
const VyDbObjectContextDataImpl* ctxDataReadable(const VyDbObjectContextData* d) {
  return static_cast<const VyDbObjectContextDataImpl*>(d->checkReadable());
}
VyDbAnnotScaleObjectContextDataImpl* ctxAnnotImpl(const VyDbAnnotScaleObjectContextData* d) {
  return static_cast<VyDbAnnotScaleObjectContextDataImpl*>(d->impl());
}
VyDbBlkRefObjectContextDataImpl* ctxBlkRefImpl(const VyDbBlkRefObjectContextData* d) {
  return static_cast<VyDbBlkRefObjectContextDataImpl*>(d->impl());
}

// The identifier of an annotation-scale context is its scale object's id.
VyDbObjectId ctxDataIdOfIdentifier(int64_t identifier) {
  return VyDbObjectId(reinterpret_cast<VyDbStub*>(static_cast<intptr_t>(identifier)));
}

// Values read from files that are not finite numbers fall back to the construction value.
double ctxDataFinite(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}
VyGePoint3d ctxDataFinitePoint(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) ? p : VyGePoint3d();
}

// Reads the groups of the current subclass (up to the next marker, the extended data or the end
// of the object); each pass consumes one group.
template <class F> void ctxDataReadSubclassGroups(VyDbDxfFiler* filer, F onGroup) {
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true))
    onGroup(code);
}

} // namespace

// ---- Class records ------------------------------------------------------------------------------

// The records take the names of the file formats.
VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbObjectContextData, VyDbObject)
VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbAnnotScaleObjectContextData, VyDbObjectContextData)
VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbBlkRefObjectContextData, VyDbAnnotScaleObjectContextData)

void VyDbObjectContextData::rxInit() {
  vyrxInitClass(g_pDesc, kCtxDataBaseMarker, VyDbObject::desc());
}
void VyDbObjectContextData::rxUninit() { vyrxUninitClass(g_pDesc); }
void VyDbAnnotScaleObjectContextData::rxInit() {
  vyrxInitClass(g_pDesc, kCtxDataAnnotMarker, VyDbObjectContextData::desc(),
                vyDbPseudoConstructor<VyDbAnnotScaleObjectContextData>,
                vyDwgNumber(VyDwgRelease::k2007), 0, 1153,
                u"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes", nullptr, 384);
}
void VyDbAnnotScaleObjectContextData::rxUninit() { vyrxUninitClass(g_pDesc); }
void VyDbBlkRefObjectContextData::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbBlkRefObjectContextData", VyDbAnnotScaleObjectContextData::desc(),
                vyDbPseudoConstructor<VyDbBlkRefObjectContextData>,
                vyDwgNumber(VyDwgRelease::k2007), 0, 1153, u"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS",
                u"ObjectDBX Classes", nullptr, 384);
}
void VyDbBlkRefObjectContextData::rxUninit() { vyrxUninitClass(g_pDesc); }

// ---- Base ---------------------------------------------------------------------------------------

VyDbObjectContextData::VyDbObjectContextData(VyDbObjectContextDataImpl* impl) : VyDbObject(impl) {}
VyDbObjectContextData::~VyDbObjectContextData() = default;

bool VyDbObjectContextData::isDefaultContextData() const {
  return ctxDataReadable(this)->m_bDefault;
}
int16_t VyDbObjectContextData::classVersion() const {
  return ctxDataReadable(this)->m_classVersion;
}
bool VyDbObjectContextData::inMemoryFlag() const { return ctxDataReadable(this)->m_bInMemory; }

void VyDbObjectContextData::setIsDefault(bool on) {
  checkWritable();
  ctxDataImpl(this)->m_bDefault = on;
}

VySmartPtr<VyDbObjectContext> VyDbObjectContextData::context() const {
  return VySmartPtr<VyDbObjectContext>();
}
bool VyDbObjectContextData::matchesContext(const VyDbObjectContext*) const { return false; }
void VyDbObjectContextData::setContext(VyDbObjectContext*) {}
void VyDbObjectContextData::clearCachedContext() {}
VyResult VyDbObjectContextData::getScale(double&) const { return eNotApplicable; }

VyResult VyDbObjectContextData::readContextDwg(VyDbDwgFiler* filer) {
  VyDbObjectContextDataImpl* d = ctxDataImpl(this);
  d->m_classVersion = filer->readInt16();
  d->m_bDefault = filer->readBool();
  if (filer->filerType() != kVyDbFileFiler)
    d->m_bInMemory = filer->readBool();
  return eOk;
}

void VyDbObjectContextData::writeContextDwg(VyDbDwgFiler* filer) const {
  const VyDbObjectContextDataImpl* d = ctxDataReadable(this);
  filer->writeInt16(d->m_classVersion);
  filer->writeBool(d->m_bDefault);
  if (filer->filerType() != kVyDbFileFiler)
    filer->writeBool(d->m_bInMemory);
}

VyResult VyDbObjectContextData::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  return readContextDwg(filer);
}

void VyDbObjectContextData::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  writeContextDwg(filer);
}

VyResult VyDbObjectContextData::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(kCtxDataBaseMarker))
    return eOk;
  VyDbObjectContextDataImpl* d = ctxDataImpl(this);
  ctxDataReadSubclassGroups(filer, [&](int32_t code) {
    if (code == 70)
      d->m_classVersion = filer->readInt16();
    else if (code == 290)
      d->m_bDefault = filer->readBool();
  });
  return eOk;
}

void VyDbObjectContextData::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbObjectContextDataImpl* d = ctxDataReadable(this);
  // The class version written is at most 3, and 4 from the 2010 format on.
  int16_t version = std::min<int16_t>(d->m_classVersion, 3);
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2007))
    version = 4;
  filer->writeSubclassMarker(VyString(kCtxDataBaseMarker));
  filer->writeInt16(70, version);
  filer->writeBool(290, d->m_bDefault);
}

// ---- Annotation-scale context data --------------------------------------------------------------

VyDbAnnotScaleObjectContextData::VyDbAnnotScaleObjectContextData()
    : VyDbObjectContextData(new VyDbAnnotScaleObjectContextDataImpl()) {}
VyDbAnnotScaleObjectContextData::VyDbAnnotScaleObjectContextData(VyDbObjectContextDataImpl* impl)
    : VyDbObjectContextData(impl) {}

VyDbObjectId VyDbAnnotScaleObjectContextData::scaleId() const {
  checkReadable();
  return ctxAnnotImpl(this)->m_scaleId;
}

VyResult VyDbAnnotScaleObjectContextData::readContextDwg(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObjectContextData::readContextDwg(filer);
  if (r != eOk)
    return r;
  VyDbAnnotScaleObjectContextDataImpl* d = ctxAnnotImpl(this);
  d->m_scaleId = filer->readHardPointerId();
  d->m_context = nullptr;
  return eOk;
}

void VyDbAnnotScaleObjectContextData::writeContextDwg(VyDbDwgFiler* filer) const {
  VyDbObjectContextData::writeContextDwg(filer);
  filer->writeHardPointerId(ctxAnnotImpl(this)->m_scaleId);
}

VyResult VyDbAnnotScaleObjectContextData::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObjectContextData::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(kCtxDataAnnotMarker))
    return eOk;
  if (filer->nextItem() != 340)
    return eBadDxfSequence;
  VyDbAnnotScaleObjectContextDataImpl* d = ctxAnnotImpl(this);
  d->m_scaleId = filer->readObjectId();
  d->m_context = nullptr;
  return eOk;
}

void VyDbAnnotScaleObjectContextData::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObjectContextData::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(kCtxDataAnnotMarker));
  filer->writeObjectId(340, ctxAnnotImpl(this)->m_scaleId);
}

namespace {
// Looks the cached context up by the name of the scale object in the "ACDB_ANNOTATIONSCALES"
// collection of the scale's database.
void ctxDataResolveContext(VyDbAnnotScaleObjectContextDataImpl* d) {
  if (d->m_context || d->m_scaleId.isNull())
    return;
  VyDbDatabase* db = d->m_scaleId.database();
  VyString name;
  {
    VySmartPtr<VyDbObject> object = d->m_scaleId.tryOpenObject(kVyDbForRead);
    const VyDbScale* scale = VyDbScale::cast(object.get());
    if (!scale || !db)
      return;
    name = scale->scaleName();
  }
  if (VyDbObjectContextCollection* c =
          db->objectContextManager()->contextCollection(VyString(u"ACDB_ANNOTATIONSCALES")))
    d->m_context = c->getContext(name);
}
} // namespace

VySmartPtr<VyDbObjectContext> VyDbAnnotScaleObjectContextData::context() const {
  checkReadable();
  VyDbAnnotScaleObjectContextDataImpl* d = ctxAnnotImpl(this);
  ctxDataResolveContext(d);
  return d->m_context;
}

bool VyDbAnnotScaleObjectContextData::matchesContext(const VyDbObjectContext* other) const {
  if (!other)
    return false;
  VySmartPtr<VyDbObjectContext> own = context();
  return own && own->uniqueIdentifier() == other->uniqueIdentifier();
}

void VyDbAnnotScaleObjectContextData::setContext(VyDbObjectContext* newContext) {
  VyDbAnnotScaleObjectContextDataImpl* d = ctxAnnotImpl(this);
  d->m_context = newContext;
  d->m_scaleId =
      newContext ? ctxDataIdOfIdentifier(newContext->uniqueIdentifier()) : VyDbObjectId();
}

void VyDbAnnotScaleObjectContextData::clearCachedContext() {
  ctxAnnotImpl(this)->m_context = nullptr;
}

VyResult VyDbAnnotScaleObjectContextData::getScale(double& scale) const {
  checkReadable();
  const VyDbObjectId id = ctxAnnotImpl(this)->m_scaleId;
  VySmartPtr<VyDbObject> object = id.isNull() ? VySmartPtr<VyDbObject>() : id.tryOpenObject();
  if (!object)
    return eNullObjectPointer;
  const VyDbScale* s = VyDbScale::cast(object.get());
  if (!s)
    throw VyError(eNotThatKindOfClass);
  scale = s->ratio();
  return eOk;
}

void VyDbAnnotScaleObjectContextDataImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                              int32_t version) {
  VyDbObjectContextDataImpl::prepareForOlderSave(object, saveType, version);
  if (vyDwgAfter(version, VyDwgRelease::kR14) || !object || !object->isDatabaseResident() ||
      object->isErased())
    return;
  // The host has no switch yet to keep annotative data for older versions: it is dropped.
  object->promoteToWrite();
  object->setErased(true);
}

void VyDbAnnotScaleObjectContextDataImpl::restoreAfterOlderLoad(VyDbObject* object,
                                                                int32_t saveType, int32_t version) {
  VyDbObjectContextDataImpl::restoreAfterOlderLoad(object, saveType, version);
  ctxDataResolveContext(this);
}

// ---- Block-reference context data ---------------------------------------------------------------

VyDbBlkRefObjectContextData::VyDbBlkRefObjectContextData()
    : VyDbAnnotScaleObjectContextData(new VyDbBlkRefObjectContextDataImpl()) {}

VyResult VyDbBlkRefObjectContextData::readContextDwg(VyDbDwgFiler* filer) {
  const VyResult r = VyDbAnnotScaleObjectContextData::readContextDwg(filer);
  if (r != eOk)
    return r;
  VyDbBlkRefObjectContextDataImpl* d = ctxBlkRefImpl(this);
  d->m_rotation = ctxDataFinite(filer->readDouble(), 0.0);
  d->m_position = ctxDataFinitePoint(filer->readPoint3d());
  d->m_xScale = ctxDataFinite(filer->readDouble(), 1.0);
  d->m_yScale = ctxDataFinite(filer->readDouble(), 1.0);
  d->m_zScale = ctxDataFinite(filer->readDouble(), 1.0);
  return eOk;
}

void VyDbBlkRefObjectContextData::writeContextDwg(VyDbDwgFiler* filer) const {
  VyDbAnnotScaleObjectContextData::writeContextDwg(filer);
  const VyDbBlkRefObjectContextDataImpl* d = ctxBlkRefImpl(this);
  filer->writeDouble(d->m_rotation);
  filer->writePoint3d(d->m_position);
  filer->writeDouble(d->m_xScale);
  filer->writeDouble(d->m_yScale);
  filer->writeDouble(d->m_zScale);
}

VyResult VyDbBlkRefObjectContextData::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbAnnotScaleObjectContextData::readDxfFields(filer);
  if (r != eOk)
    return r;
  VyDbBlkRefObjectContextDataImpl* d = ctxBlkRefImpl(this);
  ctxDataReadSubclassGroups(filer, [&](int32_t code) {
    switch (code) {
    case 10:
      d->m_position = ctxDataFinitePoint(filer->readPoint3d());
      break;
    case 41:
      d->m_xScale = ctxDataFinite(filer->readDouble(), 1.0);
      break;
    case 42:
      d->m_yScale = ctxDataFinite(filer->readDouble(), 1.0);
      break;
    case 43:
      d->m_zScale = ctxDataFinite(filer->readDouble(), 1.0);
      break;
    case 50:
      d->m_rotation = ctxDataFinite(filer->readAngle(), 0.0);
      break;
    default:
      break;
    }
  });
  return eOk;
}

void VyDbBlkRefObjectContextData::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbAnnotScaleObjectContextData::writeDxfFields(filer);
  const VyDbBlkRefObjectContextDataImpl* d = ctxBlkRefImpl(this);
  filer->writeAngle(50, d->m_rotation);
  filer->writePoint3d(10, d->m_position);
  filer->writeDouble(41, d->m_xScale);
  filer->writeDouble(42, d->m_yScale);
  filer->writeDouble(43, d->m_zScale);
}

VyGePoint3d VyDbBlkRefObjectContextData::positionInEcs() const {
  checkReadable();
  return ctxBlkRefImpl(this)->m_position;
}
void VyDbBlkRefObjectContextData::setPositionInEcs(const VyGePoint3d& position) {
  checkWritable();
  ctxBlkRefImpl(this)->m_position = position;
}
double VyDbBlkRefObjectContextData::rotation() const {
  checkReadable();
  return ctxBlkRefImpl(this)->m_rotation;
}
void VyDbBlkRefObjectContextData::setRotation(double angle) {
  checkWritable();
  ctxBlkRefImpl(this)->m_rotation = angle;
}
VyGeScale3d VyDbBlkRefObjectContextData::scaleFactors() const {
  checkReadable();
  const VyDbBlkRefObjectContextDataImpl* d = ctxBlkRefImpl(this);
  return VyGeScale3d(d->m_xScale, d->m_yScale, d->m_zScale);
}
void VyDbBlkRefObjectContextData::setScaleFactors(const VyGeScale3d& scale) {
  checkWritable();
  VyDbBlkRefObjectContextDataImpl* d = ctxBlkRefImpl(this);
  d->m_xScale = scale.sx;
  d->m_yScale = scale.sy;
  d->m_zScale = scale.sz;
}

void VyDbBlkRefObjectContextData::copyFrom(const VyRxObject* other) {
  if (!other)
    return;
  if (other->runtimeClass() && other->runtimeClass() == runtimeClass()) {
    VyDbObject::copyFrom(other);
    return;
  }
  // A block reference (the class at fixed type 7) hands over its placement; its class is not in
  // this library yet.
  const VyRxClass* blockReference = vyDbClassForFixedType(VyDbFixedType::kBlockReference);
  if (blockReference && other->runtimeClass() && other->runtimeClass()->derivesFrom(blockReference))
    throw VyError(eNotImplementedYet);
}
