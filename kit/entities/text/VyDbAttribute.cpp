// The attribute: class record, construction, properties, the multiline form kept in step with the
// single-line data, close, transformation and drawing.
#include "kit/entities/text/VyDbAttribute.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/entities/text/VyDbAttributeDefinition.h"
#include "kit/entities/text/VyDbAttributeImpl.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbAttribute, VyDbText)

namespace {

constexpr double kAttrTwoPi = 6.283185307179586476925286766559;

bool attrIsUnitZ(const VyGeVector3d& n) {
  return std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z - 1.0) <= 1e-10;
}

VyGePoint3d attrOcsToWorld(const VyGePoint3d& p, const VyGeVector3d& normal) {
  if (attrIsUnitZ(normal))
    return p;
  VyGePoint3d q = p;
  return q.transformBy(VyGeMatrix3d::planeToWorldFrame(normal));
}

VyGePoint3d attrWorldToOcs(const VyGePoint3d& p, const VyGeVector3d& normal) {
  if (attrIsUnitZ(normal))
    return p;
  VyGePoint3d q = p;
  return q.transformBy(VyGeMatrix3d::worldToPlaneFrame(normal));
}

VyGeVector3d attrPlaneVectorToWorld(const VyGeVector3d& v, const VyGeVector3d& normal) {
  if (attrIsUnitZ(normal))
    return v;
  VyGeVector3d w = v;
  return w.transformBy(VyGeMatrix3d::planeToWorldFrame(normal));
}

// The offset of an attachment point from the top-left corner of a text box along the text
// direction (x) and the up direction (y).
void attrAttachmentOffset(int32_t attachment, double width, double height, double& x, double& y) {
  const int32_t a = attachment < 1 || attachment > 9 ? 0 : attachment - 1;
  x = double(a % 3) * width * 0.5;
  y = -double(a / 3) * height * 0.5;
}

double attrFiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VySmartPtr<VyRxObject> VyDbAttribute::pseudoConstructor() {
  return vyDbPseudoConstructor<VyDbAttribute>();
}

void VyDbAttribute::rxInit() {
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      VyDbFixedType::kAttribute, VyDbText::desc(), pseudoConstructor, VyString(u"AcDbAttribute"),
      VyString(u"ATTRIB"), vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387);
}

void VyDbAttribute::rxUninit() {
  if (!g_pDesc)
    return;
  g_pDesc = nullptr;
  VyDbFixedTypeClassMap::unregisterClass(VyDbFixedType::kAttribute);
}

// ---- Implementation record ----------------------------------------------------------------------

VyDbAttributeImpl::VyDbAttributeImpl(VyDbText* text) : VyDbTextImpl(text) {}

VyDbAttributeImpl::~VyDbAttributeImpl() { releaseEmbeddedMText(); }

VyDbAttributeImpl* VyDbAttributeImpl::getImpl(const VyDbText* text) {
  return static_cast<VyDbAttributeImpl*>(VyDbTextImpl::getImpl(text));
}

void VyDbAttributeImpl::setEmbeddedMText(VyDbMText* mtext) {
  if (mtext == m_pEmbeddedMText)
    return;
  if (mtext) {
    mtext->addReference();
    // The embedded text lives in the attribute's drawing: its style and sizes come from there.
    VyDbMTextImpl* m = VyDbMTextImpl::getImpl(mtext);
    if (m_pDatabase && !m->m_pDatabase)
      m->m_pDatabase = m_pDatabase;
  }
  VyDbMText* previous = m_pEmbeddedMText;
  m_pEmbeddedMText = mtext;
  if (previous)
    previous->releaseReference();
}

void VyDbAttributeImpl::releaseEmbeddedMText() { setEmbeddedMText(nullptr); }

VyDbMText* VyDbAttributeImpl::createEmbeddedMText() {
  // Made directly: the embedded text is no database object of its own and needs no class record.
  VySmartPtr<VyDbMText> mtext(new VyDbMText(), kVyRxObjAttach);
  setEmbeddedMText(mtext.get());
  return m_pEmbeddedMText;
}

VyString VyDbAttributeImpl::displayTextString() const {
  if (!m_pEmbeddedMText)
    return m_text;
  return vyDbAttributeMTextContentsToText(m_pEmbeddedMText->contents(), true, false);
}

void VyDbAttributeImpl::updateMText(VyDbText* entity) {
  VyDbMText* mtext = m_pEmbeddedMText;
  if (!mtext) {
    mtext = createEmbeddedMText();
    mtext->setContents(VyDbAttributeDefinition::cast(entity) ? m_tag : m_text);
  }
  if (m_pDatabase && !VyDbMTextImpl::getImpl(mtext)->m_pDatabase)
    VyDbMTextImpl::getImpl(mtext)->m_pDatabase = m_pDatabase;
  mtext->copyPropertiesFrom(entity);

  bool changed = false;
  const VyString synced = vyDbAttributeSyncWidthCode(mtext->contents(), m_widthFactor, changed);
  if (changed)
    mtext->setContents(synced);

  const VyGeVector3d n = normal();
  const double rotation = attrFiniteOr(m_rotation, 0.0);
  const VyGeVector3d up =
      attrPlaneVectorToWorld(VyGeVector3d(-std::sin(rotation), std::cos(rotation), 0.0), n);
  VyGeVector3d mtextNormal = n;
  double mtextRotation = rotation;
  if (isMirroredInX()) {
    mtextNormal = -n;
    const VyGeVector3d direction =
        attrPlaneVectorToWorld(-VyGeVector3d(std::cos(rotation), std::sin(rotation), 0.0), n);
    VyGeVector3d inPlane = direction;
    if (!attrIsUnitZ(mtextNormal))
      inPlane.transformBy(VyGeMatrix3d::worldToPlaneFrame(mtextNormal));
    mtextRotation = std::atan2(inPlane.y, inPlane.x);
    if (mtextRotation < 0.0)
      mtextRotation += kAttrTwoPi;
  }
  const double height = attrFiniteOr(m_height, 0.0);
  VyGePoint3d location;
  if (m_horizontalMode == 0 && m_verticalMode == 0)
    location =
        attrOcsToWorld(VyGePoint3d(m_position.x, m_position.y, m_elevation), n) + up * height;
  else
    location = attrOcsToWorld(VyGePoint3d(m_alignmentPoint.x, m_alignmentPoint.y, m_elevation), n);

  mtext->setLocation(location);
  mtext->setNormal(mtextNormal);
  mtext->setRotation(mtextRotation);
  if (height > 0.0)
    mtext->setTextHeight(height);
  const VyDbObjectId style = resolveTextStyle();
  if (!style.isNull())
    mtext->setTextStyle(style);

  // The new attachment moves the location so that the text box stays where it was.
  const int32_t attachment = vyDbAttributeAttachmentFor(m_horizontalMode, m_verticalMode);
  const int32_t previous = mtext->attachment();
  if (previous != attachment) {
    double width = 0.0, boxHeight = 0.0;
    try {
      width = attrFiniteOr(mtext->actualWidth(), 0.0);
      boxHeight = attrFiniteOr(mtext->actualHeight(), 0.0);
    } catch (const VyError&) {
      // Without a layout the box has no size yet: the location stays.
      width = boxHeight = 0.0;
    }
    double ox = 0.0, oy = 0.0, nx = 0.0, ny = 0.0;
    attrAttachmentOffset(previous, width, boxHeight, ox, oy);
    attrAttachmentOffset(attachment, width, boxHeight, nx, ny);
    const VyGeVector3d xDir = mtext->direction();
    const VyGeVector3d yDir = mtext->normal().crossProduct(xDir);
    mtext->setAttachment(attachment);
    mtext->setLocation(mtext->location() + xDir * (nx - ox) + yDir * (ny - oy));
  }
}

void VyDbAttributeImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                              int32_t version) {
  VyDbTextImpl::restoreAfterOlderLoad(object, saveType, version);
  restoreLockFromXData(object, version, nullptr);
}

void VyDbAttributeImpl::restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType,
                                                     int32_t version, VyDbAuditInfo* audit) {
  VyDbTextImpl::restoreAfterOlderLoad(object, saveType, version);
  restoreLockFromXData(object, version, audit);
}

void VyDbAttributeImpl::restoreLockFromXData(VyDbObject* object, int32_t version,
                                             VyDbAuditInfo* audit) {
  if (vyDwgAfter(version, VyDwgRelease::k2013) || !object)
    return;
  static const char16_t* const kAttrApp = u"AcDbAttr";
  VyUInt8Array items;
  if (!object->xDataGroup(VyString(kAttrApp), items))
    return;
  // The chain is 1070 0, 1070 lock.
  bool valid = false;
  int16_t lock = 0;
  try {
    VySmartPtr<VyXDataIterator> it =
        VyXDataIterator::create(m_pXData ? m_pXData->layout() : VyDbXDataBuffer().layout(), items);
    int32_t count = 0;
    it->start();
    // Each pass moves on by one item; a malformed item throws.
    while (!it->atEnd() && count < 2) {
      if (count == 1 && it->restype() == 1070) {
        lock = it->getInt16();
        valid = true;
      }
      ++count;
      it->next();
    }
  } catch (const VyError&) {
    valid = false;
  }
  VyUInt8Array none;
  object->setXDataGroup(VyString(kAttrApp), none);
  if (valid) {
    setFlagBit(kLockPositionBit, lock != 0);
    return;
  }
  // A damaged chain costs this object its lock data, not the whole load: the data is dropped
  // and reported, the flag stays as read.
  const VyString value(u"Extended data (AcDbAttr)");
  const VyString validation(u"Invalid ResBuf");
  const VyString fix(u"Removed");
  if (audit) {
    audit->printError(object, value, validation, fix);
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    return;
  }
  VyDbDatabase* db = object->database();
  VyDbHostAppServices* host = db ? db->getHostServices() : vyDbDefaultHostServices();
  VyString text = vyDbObjectDescription(object);
  text += u": ";
  text += value;
  host->warning(text);
}

// ---- Construction -------------------------------------------------------------------------------

VyDbAttribute::VyDbAttribute() : VyDbText(new VyDbAttributeImpl(this)) {}
VyDbAttribute::VyDbAttribute(VyDbAttributeImpl* impl) : VyDbText(impl) {}
VyDbAttribute::~VyDbAttribute() = default;

VyDbAttributeImpl* VyDbAttribute::attributeImpl() const { return VyDbAttributeImpl::getImpl(this); }

namespace {
const VyDbAttributeImpl* attrReadable(const VyDbAttribute* a) {
  a->checkReadable();
  return a->attributeImpl();
}
VyDbAttributeImpl* attrWritable(VyDbAttribute* a) {
  a->checkWritable();
  return a->attributeImpl();
}
} // namespace

// ---- Properties ---------------------------------------------------------------------------------

bool VyDbAttribute::isInvisible() const {
  return attrReadable(this)->flagBit(kVyDbAttributeInvisible);
}
void VyDbAttribute::setInvisible(bool on) {
  attrWritable(this)->setFlagBit(kVyDbAttributeInvisible, on);
}
bool VyDbAttribute::isConstant() const {
  return attrReadable(this)->flagBit(kVyDbAttributeConstant);
}
bool VyDbAttribute::isVerifiable() const {
  return attrReadable(this)->flagBit(kVyDbAttributeVerifiable);
}
bool VyDbAttribute::isPreset() const { return attrReadable(this)->flagBit(kVyDbAttributePreset); }
bool VyDbAttribute::lockPositionInBlock() const {
  return attrReadable(this)->flagBit(kVyDbAttributeLockPosition);
}
void VyDbAttribute::setLockPositionInBlock(bool on) {
  attrWritable(this)->setFlagBit(kVyDbAttributeLockPosition, on);
}
VyString VyDbAttribute::tag() const { return attrReadable(this)->m_tag; }
void VyDbAttribute::setTag(const VyString& tag) { attrWritable(this)->m_tag = tag; }
int16_t VyDbAttribute::fieldLength() const { return attrReadable(this)->m_fieldLength; }
void VyDbAttribute::setFieldLength(int16_t length) { attrWritable(this)->m_fieldLength = length; }

void VyDbAttribute::setTextString(const VyString& text) {
  VyDbText::setTextString(text);
  VyDbAttributeImpl* impl = attributeImpl();
  if (VyDbMText* mtext = impl->embeddedMText())
    mtext->setContents(vyDbAttributeTextToMTextContents(impl->m_text));
}

VyString VyDbAttribute::displayTextString() const {
  return attrReadable(this)->displayTextString();
}

bool VyDbAttribute::isMTextAttribute() const { return attrReadable(this)->isMText(); }

VySmartPtr<VyDbMText> VyDbAttribute::getMTextAttribute() const {
  return VySmartPtr<VyDbMText>(attrReadable(this)->embeddedMText());
}

void VyDbAttribute::setMTextAttribute(VyDbMText* mtext) {
  attrWritable(this)->setEmbeddedMText(mtext);
}

void VyDbAttribute::updateMTextAttribute() { attrWritable(this)->updateMText(this); }

void VyDbAttribute::setAttributeFromBlock(const VyDbAttributeDefinition*, const VyGeMatrix3d&) {
  throw VyError(eNotImplementedYet);
}

// ---- Close, transformation, drawing -------------------------------------------------------------

void VyDbAttribute::subClose() {
  VyDbText::subClose();
  VyDbAttributeImpl* impl = attributeImpl();
  VyDbDatabase* db = database();
  if (!isModified() || isUndoing() || (db && db->isRecomputeSuppressed()))
    return;
  impl->m_bComposedFromRoundTrip = false;
  if (VyDbMText* mtext = impl->embeddedMText()) {
    VyDbMTextImpl* m = VyDbMTextImpl::getImpl(mtext);
    m->m_previousContents.clear();
    m->clearLayoutCache();
    impl->updateMText(this);
  }
}

VyResult VyDbAttribute::subTransformBy(const VyGeMatrix3d& matrix) {
  const VyResult r = VyDbText::subTransformBy(matrix);
  if (r != eOk)
    return r;
  return attributeImpl()->transformEmbeddedMText(matrix, isDatabaseResident());
}

VyResult VyDbAttributeImpl::transformEmbeddedMText(const VyGeMatrix3d& matrix, bool resident) {
  VyDbMText* mtext = embeddedMText();
  if (!mtext)
    return eOk;
  if (!resident)
    return mtext->applyTransform(matrix);
  if (matrix.determinant3x3() >= 0.0)
    return eOk;
  const VyResult m = mtext->applyTransform(matrix);
  if (m != eOk)
    return m;
  const int32_t a = mtext->attachment();
  const int32_t index = a < 1 || a > 9 ? 0 : a - 1;
  m_horizontalMode = uint8_t(index % 3);
  m_verticalMode = uint8_t(3 - index / 3);
  setAlignmentPoint(attrWorldToOcs(mtext->location(), normal()));
  return eOk;
}

bool VyDbAttribute::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  const VyDbAttributeImpl* impl = attributeImpl();
  const VyDbDatabase* db = database();
  const int16_t mode = db ? db->getATTMODE() : int16_t(1);
  if (mode == 0)
    return true;
  if (mode == 1 && impl->flagBit(kVyDbAttributeInvisible))
    return true;
  if (const VyDbMText* mtext = impl->embeddedMText())
    return mtext->worldDraw(worldDraw);
  return VyDbText::worldDrawHook(worldDraw);
}

void VyDbAttribute::viewportDrawHook(VyGiViewportDraw* viewportDraw) const {
  if (const VyDbMText* mtext = attributeImpl()->embeddedMText()) {
    mtext->viewportDraw(viewportDraw);
    return;
  }
  VyDbText::viewportDrawHook(viewportDraw);
}
