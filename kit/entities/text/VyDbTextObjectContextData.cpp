// The per-annotation-scale data of a single-line text and of an attribute: fields, file forms,
// copies from the owner and class records.
#include "kit/entities/text/VyDbTextObjectContextData.h"

#include <cmath>

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextDataImpl.h"
#include "kit/entities/text/VyDbAttribute.h"
#include "kit/entities/text/VyDbAttributeDefinition.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextObjectContextData.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/entities/text/VyDbTextImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

class VyDbTextObjectContextDataImpl : public VyDbAnnotScaleObjectContextDataImpl {
public:
  VyGePoint2d m_position;
  VyGePoint2d m_alignmentPoint;
  double m_rotation = 0.0;
  int16_t m_horizontalMode = 0;
};

class VyDbMTextAttributeObjectContextDataImpl : public VyDbTextObjectContextDataImpl {
public:
  VySmartPtr<VyDbMTextObjectContextData> m_embedded;

  // After the scale is resolved, the embedded data take the same context, and the attribute's
  // alignment point follows the multiline text's location.
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
};

namespace {

VyDbTextObjectContextDataImpl* textCtxImpl(const VyDbTextObjectContextData* d) {
  return static_cast<VyDbTextObjectContextDataImpl*>(d->impl());
}
VyDbMTextAttributeObjectContextDataImpl*
textCtxAttrImpl(const VyDbMTextAttributeObjectContextData* d) {
  return static_cast<VyDbMTextAttributeObjectContextDataImpl*>(d->impl());
}

// Values of files that are no finite numbers leave the construction value (0).
double textCtxFinite(double value) { return std::isfinite(value) ? value : 0.0; }
VyGePoint2d textCtxFinitePoint(const VyGePoint2d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) ? p : VyGePoint2d();
}

// Reads the text groups up to the end of the subclass. 290 (has embedded data) is read and
// passed over: the embedded-object marker itself tells.
void textCtxReadDxfGroups(VyDbDxfFiler* filer, VyDbTextObjectContextDataImpl* d) {
  int32_t code = 0;
  // Every pass consumes one group.
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 10:
      d->m_position = textCtxFinitePoint(filer->readPoint2d());
      break;
    case 11:
      d->m_alignmentPoint = textCtxFinitePoint(filer->readPoint2d());
      break;
    case 50:
      d->m_rotation = textCtxFinite(filer->readAngle());
      break;
    case 70:
      d->m_horizontalMode = filer->readInt16();
      break;
    default:
      break;
    }
  }
}

// The next group is 101 "Embedded Object": it is consumed. Otherwise nothing is.
bool textCtxAtEmbeddedObject(VyDbDxfFiler* filer) {
  if (filer->nextItem() == 101 && filer->readString() == VyString(kVyDxfEmbeddedObjectName))
    return true;
  filer->pushBackItem();
  return false;
}

// The owner of a kind is found by its class at a fixed type; classes not registered answer no.
bool textCtxIsOfFixedType(const VyRxObject* object, int32_t fixedType) {
  const VyRxClass* cls = vyDbClassForFixedType(fixedType);
  return cls && object && object->runtimeClass() && object->runtimeClass()->derivesFrom(cls);
}

// The embedded data read from a record take the record's scale when they name none, and share
// its cached context.
void textCtxAdoptScale(VyDbMTextAttributeObjectContextDataImpl* d) {
  VyDbMTextObjectContextData* e = d->m_embedded.get();
  if (!e)
    return;
  VyDbAnnotScaleObjectContextDataImpl* ei =
      static_cast<VyDbAnnotScaleObjectContextDataImpl*>(e->impl());
  if (ei->m_scaleId.isNull())
    ei->m_scaleId = d->m_scaleId;
  if (ei->m_scaleId == d->m_scaleId)
    ei->m_context = d->m_context;
}

} // namespace

// ---- Class records ------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbTextObjectContextData, VyDbAnnotScaleObjectContextData)
VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbMTextAttributeObjectContextData, VyDbTextObjectContextData)

namespace {
// The attribute kind comes up and goes with the text kind unless someone registered it first;
// only what was registered here is removed here.
bool g_textCtxOwnsAttributeClass = false;
} // namespace

void VyDbTextObjectContextData::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbTextObjectContextData", VyDbAnnotScaleObjectContextData::desc(),
                vyDbPseudoConstructor<VyDbTextObjectContextData>, vyDwgNumber(VyDwgRelease::k2007),
                0, 1153, u"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes", nullptr, 384);
  if (!VyDbMTextAttributeObjectContextData::desc()) {
    try {
      VyDbMTextAttributeObjectContextData::rxInit();
    } catch (...) {
      vyrxUninitClass(g_pDesc);
      throw;
    }
    g_textCtxOwnsAttributeClass = true;
  }
}
void VyDbTextObjectContextData::rxUninit() {
  if (g_textCtxOwnsAttributeClass && VyDbMTextAttributeObjectContextData::desc())
    VyDbMTextAttributeObjectContextData::rxUninit();
  g_textCtxOwnsAttributeClass = false;
  vyrxUninitClass(g_pDesc);
}

void VyDbMTextAttributeObjectContextData::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbMTextAttributeObjectContextData", VyDbTextObjectContextData::desc(),
                vyDbPseudoConstructor<VyDbMTextAttributeObjectContextData>,
                vyDwgNumber(VyDwgRelease::k2007), 0, 1153,
                u"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes", nullptr, 384);
}
void VyDbMTextAttributeObjectContextData::rxUninit() { vyrxUninitClass(g_pDesc); }

// ---- Single-line text ---------------------------------------------------------------------------

VyDbTextObjectContextData::VyDbTextObjectContextData()
    : VyDbAnnotScaleObjectContextData(new VyDbTextObjectContextDataImpl()) {}
VyDbTextObjectContextData::VyDbTextObjectContextData(VyDbTextObjectContextDataImpl* impl)
    : VyDbAnnotScaleObjectContextData(impl) {}
VyDbTextObjectContextData::~VyDbTextObjectContextData() = default;

VyGePoint2d VyDbTextObjectContextData::position() const { return textCtxImpl(this)->m_position; }
void VyDbTextObjectContextData::setPosition(const VyGePoint2d& p) {
  textCtxImpl(this)->m_position = p;
}
VyGePoint2d VyDbTextObjectContextData::alignmentPoint() const {
  return textCtxImpl(this)->m_alignmentPoint;
}
void VyDbTextObjectContextData::setAlignmentPoint(const VyGePoint2d& p) {
  textCtxImpl(this)->m_alignmentPoint = p;
}
double VyDbTextObjectContextData::rotation() const { return textCtxImpl(this)->m_rotation; }
void VyDbTextObjectContextData::setRotation(double angle) { textCtxImpl(this)->m_rotation = angle; }
int32_t VyDbTextObjectContextData::horizontalMode() const {
  return textCtxImpl(this)->m_horizontalMode;
}
void VyDbTextObjectContextData::setHorizontalMode(int32_t mode) {
  textCtxImpl(this)->m_horizontalMode = int16_t(mode);
}

void VyDbTextObjectContextData::copyFromText(const VyDbText* text) {
  const VyDbTextImpl* t = VyDbTextImpl::getImpl(text);
  VyDbTextObjectContextDataImpl* d = textCtxImpl(this);
  d->m_position = t->m_position;
  d->m_alignmentPoint = t->m_alignmentPoint;
  d->m_rotation = t->m_rotation;
  d->m_horizontalMode = t->m_horizontalMode;
}

VyResult VyDbTextObjectContextData::readContextDwg(VyDbDwgFiler* filer) {
  const VyResult r = VyDbAnnotScaleObjectContextData::readContextDwg(filer);
  if (r != eOk)
    return r;
  VyDbTextObjectContextDataImpl* d = textCtxImpl(this);
  d->m_horizontalMode = filer->readInt16();
  d->m_rotation = textCtxFinite(filer->readDouble());
  d->m_position = textCtxFinitePoint(filer->readPoint2d());
  d->m_alignmentPoint = textCtxFinitePoint(filer->readPoint2d());
  return eOk;
}

void VyDbTextObjectContextData::writeContextDwg(VyDbDwgFiler* filer) const {
  VyDbAnnotScaleObjectContextData::writeContextDwg(filer);
  const VyDbTextObjectContextDataImpl* d = textCtxImpl(this);
  filer->writeInt16(d->m_horizontalMode);
  filer->writeDouble(d->m_rotation);
  filer->writePoint2d(d->m_position);
  filer->writePoint2d(d->m_alignmentPoint);
}

VyResult VyDbTextObjectContextData::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbAnnotScaleObjectContextData::readDxfFields(filer);
  if (r != eOk)
    return r;
  textCtxReadDxfGroups(filer, textCtxImpl(this));
  return eOk;
}

void VyDbTextObjectContextData::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbAnnotScaleObjectContextData::writeDxfFields(filer);
  const VyDbTextObjectContextDataImpl* d = textCtxImpl(this);
  filer->writeInt16(70, d->m_horizontalMode);
  filer->writeAngle(50, d->m_rotation);
  filer->writePoint2d(10, d->m_position);
  filer->writePoint2d(11, d->m_alignmentPoint);
}

void VyDbTextObjectContextData::copyFrom(const VyRxObject* other) {
  if (!other)
    return;
  if (other->runtimeClass() && other->runtimeClass() == runtimeClass()) {
    VyDbObject::copyFrom(other);
    return;
  }
  if (textCtxIsOfFixedType(other, VyDbFixedType::kText))
    copyFromText(static_cast<const VyDbText*>(other));
}

// ---- Attribute ----------------------------------------------------------------------------------

VyDbMTextAttributeObjectContextData::VyDbMTextAttributeObjectContextData()
    : VyDbTextObjectContextData(new VyDbMTextAttributeObjectContextDataImpl()) {}
VyDbMTextAttributeObjectContextData::~VyDbMTextAttributeObjectContextData() = default;

VySmartPtr<VyDbMTextObjectContextData>
VyDbMTextAttributeObjectContextData::embeddedMTextData() const {
  return textCtxAttrImpl(this)->m_embedded;
}

void VyDbMTextAttributeObjectContextData::setEmbeddedMTextData(VyDbMTextObjectContextData* data) {
  checkWritable();
  textCtxAttrImpl(this)->m_embedded = data;
}

void VyDbMTextAttributeObjectContextData::setContext(VyDbObjectContext* context) {
  VyDbTextObjectContextData::setContext(context);
  if (VyDbMTextObjectContextData* e = textCtxAttrImpl(this)->m_embedded.get())
    e->setContext(context);
}

VyResult VyDbMTextAttributeObjectContextData::readContextDwg(VyDbDwgFiler* filer) {
  const VyResult r = VyDbTextObjectContextData::readContextDwg(filer);
  if (r != eOk)
    return r;
  VyDbMTextAttributeObjectContextDataImpl* d = textCtxAttrImpl(this);
  d->m_embedded = nullptr;
  if (!filer->readBool())
    return eOk;
  VySmartPtr<VyDbMTextObjectContextData> embedded = VyDbMTextObjectContextData::createObject();
  const VyResult er = embedded->readDwgFields(filer);
  if (er != eOk)
    return er;
  d->m_embedded = embedded;
  textCtxAdoptScale(d);
  return eOk;
}

void VyDbMTextAttributeObjectContextData::writeContextDwg(VyDbDwgFiler* filer) const {
  VyDbTextObjectContextData::writeContextDwg(filer);
  const VyDbMTextObjectContextData* e = textCtxAttrImpl(this)->m_embedded.get();
  // Embedded data without a scale cannot be found again after reading: they are left out.
  const bool has = e && e->context();
  filer->writeBool(has);
  if (has)
    e->writeDwgFields(filer);
}

VyResult VyDbMTextAttributeObjectContextData::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbAnnotScaleObjectContextData::readDxfFields(filer);
  if (r != eOk)
    return r;
  VyDbMTextAttributeObjectContextDataImpl* d = textCtxAttrImpl(this);
  textCtxReadDxfGroups(filer, d);
  d->m_embedded = nullptr;
  if (!textCtxAtEmbeddedObject(filer))
    return eOk;
  VySmartPtr<VyDbMTextObjectContextData> embedded = VyDbMTextObjectContextData::createObject();
  const VyResult er = embedded->readDxfFields(filer);
  if (er != eOk)
    return er;
  d->m_embedded = embedded;
  textCtxAdoptScale(d);
  return eOk;
}

void VyDbMTextAttributeObjectContextData::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbTextObjectContextData::writeDxfFields(filer);
  const VyDbMTextObjectContextData* e = textCtxAttrImpl(this)->m_embedded.get();
  filer->writeBool(290, e != nullptr);
  if (!e)
    return;
  filer->writeEmbeddedObjectStart();
  e->writeDxfFields(filer);
}

void VyDbMTextAttributeObjectContextData::copyFrom(const VyRxObject* other) {
  if (!other)
    return;
  if (other->runtimeClass() && other->runtimeClass() == runtimeClass()) {
    VyDbObject::copyFrom(other);
    return;
  }
  VySmartPtr<VyDbMText> mtext;
  if (textCtxIsOfFixedType(other, VyDbFixedType::kAttribute)) {
    const VyDbAttribute* a = static_cast<const VyDbAttribute*>(other);
    copyFromText(a);
    if (a->isMTextAttribute())
      mtext = a->getMTextAttribute();
  } else if (textCtxIsOfFixedType(other, VyDbFixedType::kAttributeDefinition)) {
    const VyDbAttributeDefinition* a = static_cast<const VyDbAttributeDefinition*>(other);
    copyFromText(a);
    if (a->isMTextAttributeDefinition())
      mtext = a->getMTextAttributeDefinition();
  } else {
    return;
  }
  if (!mtext)
    return;
  VyDbMTextAttributeObjectContextDataImpl* d = textCtxAttrImpl(this);
  if (!d->m_embedded)
    d->m_embedded = VyDbMTextObjectContextData::createObject();
  d->m_embedded->copyFrom(mtext.get());
}

void VyDbMTextAttributeObjectContextDataImpl::restoreAfterOlderLoad(VyDbObject* object,
                                                                    int32_t saveType,
                                                                    int32_t version) {
  VyDbTextObjectContextDataImpl::restoreAfterOlderLoad(object, saveType, version);
  if (!m_context || !m_embedded)
    return;
  m_embedded->setContext(m_context.get());
  const VyGePoint3d location = m_embedded->location();
  m_alignmentPoint = VyGePoint2d(location.x, location.y);
}
