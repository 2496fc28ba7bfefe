// The stored forms of the attribute and the attribute definition: the attribute part after the
// single-line text's part in DWG and DXF, the definition part after it, the embedded multiline
// text of the multiline form, and the release-12 DXF records.
#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/entities/text/VyDbAttribute.h"
#include "kit/entities/text/VyDbAttributeDefinition.h"
#include "kit/entities/text/VyDbAttributeImpl.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"

namespace {

// The fixed annotative data block of a multiline attribute in DWG: the extended-data encoding of
// 1000 "AnnotativeData", 1002 "{", 1070 1, 1070 1, 1002 "}".
const uint8_t kAttrFileAnnotativeBlock[VyDbAttributeImpl::kAnnotativeBlockSize] = {
    0x00, 0x0E, 0x00, 'A',  0,    'n',  0,    'n',  0,    'o',  0,    't',  0,   'a',
    0,    't',  0,    'i',  0,    'v',  0,    'e',  0,    'D',  0,    'a',  0,   't',
    0,    'a',  0,    0x02, 0x00, 0x46, 0x01, 0x00, 0x46, 0x01, 0x00, 0x02, 0x01};

double attrFileFinite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

uint8_t attrFileMode(int32_t value, int32_t maximum) {
  return value < 0 || value > maximum ? uint8_t(0) : uint8_t(value);
}

// Reads and drops a count of bytes read from the file, a small buffer at a time: the count sizes
// nothing, and reading past the data fails in the filer.
void attrFileSkipBytes(VyDbDwgFiler* filer, int32_t count) {
  uint8_t scratch[64];
  while (count > 0) {
    const uint32_t n = count > 64 ? 64u : uint32_t(count);
    filer->readBytes(scratch, n);
    count -= int32_t(n);
  }
}

// Consumes group 101 "Embedded Object" when it comes next; any other group stays.
bool attrFileAtEmbeddedObject(VyDbDxfFiler* filer) {
  if (filer->nextItem() == 101 && filer->readString() == VyString(u"Embedded Object"))
    return true;
  filer->pushBackItem();
  return false;
}

} // namespace

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbAttributeImpl::readDwgAttributePart(VyDbText*, VyDbDwgFiler* filer) {
  const int32_t v = filer->dwgVersion();
  if (vyDwgAfter(v, VyDwgRelease::k2007))
    m_classVersion = filer->readUInt8();
  if (vyDwgAfter(v, VyDwgRelease::k2013)) {
    const uint8_t type = filer->readUInt8();
    if (type != 1) {
      VyDbMText* mtext = m_pEmbeddedMText;
      if (mtext)
        VyDbMTextImpl::getImpl(mtext)->clearLayoutCache();
      else
        mtext = createEmbeddedMText();
      VyDbMTextImpl* m = VyDbMTextImpl::getImpl(mtext);
      if (VyDbDatabase* db = filer->database())
        m->m_pDatabase = db;
      // A multiline text that could not be read is not kept: the attribute stays single-line and
      // the read fails.
      try {
        m->readDwg(mtext, filer);
      } catch (...) {
        releaseEmbeddedMText();
        throw;
      }
      const int16_t size = filer->readInt16();
      if (size < 0)
        throw VyError(eInvalidInput);
      if (size != 0) {
        attrFileSkipBytes(filer, size);
        m_annotationAppId = filer->readHardPointerId();
        filer->readInt16();
      }
      m_tag = filer->readString();
      filer->readInt16();
      setFlags(filer->readUInt8());
      setFlagBit(kLockPositionBit, filer->readBool());
      return;
    }
    releaseEmbeddedMText();
  }
  m_tag = filer->readString();
  m_fieldLength = filer->readInt16();
  setFlags(filer->readUInt8());
  if (vyDwgAfter(v, VyDwgRelease::k2004))
    setFlagBit(kLockPositionBit, filer->readBool());
}

void VyDbAttributeImpl::writeDwgAttributePart(const VyDbText* entity, VyDbDwgFiler* filer) const {
  const int32_t v = filer->dwgVersion();
  if (vyDwgAfter(v, VyDwgRelease::k2007))
    filer->writeUInt8(m_classVersion);
  const bool multiline = isMText();
  if (vyDwgAfter(v, VyDwgRelease::k2013)) {
    const int32_t type = attributeType();
    filer->writeUInt8(uint8_t(type));
    if (type != 1) {
      VyDbMTextImpl::getImpl(m_pEmbeddedMText)->writeDwg(m_pEmbeddedMText, filer);
      const bool annotative = isAnnotativeByXData(entity);
      filer->writeInt16(annotative ? int16_t(kAnnotativeBlockSize) : int16_t(0));
      if (annotative) {
        filer->writeBytes(kAttrFileAnnotativeBlock, kAnnotativeBlockSize);
        filer->writeHardPointerId(m_annotationAppId);
        filer->writeInt16(0);
      }
    }
  }
  filer->writeString(m_tag);
  filer->writeInt16(multiline ? int16_t(0) : m_fieldLength);
  filer->writeUInt8(flags());
  if (vyDwgAfter(v, VyDwgRelease::k2004))
    filer->writeBool(flagBit(kLockPositionBit));
}

VyResult VyDbAttribute::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbText::readDwgFields(filer);
  if (r != eOk)
    return r;
  attributeImpl()->readDwgAttributePart(this, filer);
  return eOk;
}

void VyDbAttribute::writeDwgFields(VyDbDwgFiler* filer) const {
  checkReadable();
  VyDbText::writeDwgFields(filer);
  attributeImpl()->writeDwgAttributePart(this, filer);
}

VyResult VyDbAttributeDefinition::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbText::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbAttributeDefinitionImpl* impl = definitionImpl();
  impl->readDwgAttributePart(this, filer);
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2007))
    impl->m_definitionClassVersion = filer->readUInt8();
  impl->m_prompt = filer->readString();
  return eOk;
}

void VyDbAttributeDefinition::writeDwgFields(VyDbDwgFiler* filer) const {
  checkReadable();
  VyDbText::writeDwgFields(filer);
  const VyDbAttributeDefinitionImpl* impl = definitionImpl();
  impl->writeDwgAttributePart(this, filer);
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2007))
    filer->writeUInt8(impl->m_definitionClassVersion);
  filer->writeString(impl->m_prompt);
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDbAttributeImpl::writeDxfMultilineItems(const VyDbText*, VyDbDxfFiler* filer) const {
  const int32_t v = filer->dwgVersion();
  const VyDbFilerKind kind = filer->filerType();
  if (kind == kVyDbFileFiler && vyDwgAfter(v, VyDwgRelease::k2013)) {
    filer->writeInt16(71, int16_t(attributeType()));
    filer->writeInt16(72, 0);
    filer->writePoint3d(11, VyGePoint3d(m_alignmentPoint.x, m_alignmentPoint.y, m_elevation));
  }
  if (isMText() &&
      (kind == kVyDbBagFiler || (kind == kVyDbFileFiler && vyDwgAfter(v, VyDwgRelease::k2013)))) {
    filer->writeEmbeddedObjectStart();
    VyDbMTextImpl::getImpl(m_pEmbeddedMText)->writeDxf(m_pEmbeddedMText, filer);
  }
}

void VyDbAttributeImpl::readDxfEmbeddedObject(VyDbText* entity, VyDbDxfFiler* filer) {
  const VyDbFilerKind kind = filer->filerType();
  if (kind != kVyDbFileFiler && kind != kVyDbBagFiler)
    return;
  if (!attrFileAtEmbeddedObject(filer))
    return;
  updateMText(entity);
  VyDbMText* mtext = m_pEmbeddedMText;
  try {
    VyDbMTextImpl::getImpl(mtext)->readDxf(mtext, filer);
  } catch (...) {
    releaseEmbeddedMText();
    throw;
  }
}

void VyDbAttribute::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDxfFields(filer);
  const VyDbAttributeImpl* impl = attributeImpl();
  impl->writeDxfTextPart(this, filer);
  const int32_t v = filer->dwgVersion();
  filer->writeSubclassMarker(VyString(u"AcDbAttribute"));
  filer->writeString(2, impl->m_tag);
  filer->writeInt16(70, int16_t(impl->flags()));
  if (filer->filerType() == kVyDbBagFiler)
    filer->writeInt16(73, impl->m_fieldLength);
  if (impl->m_verticalMode != 0 || filer->includesDefaultValues())
    filer->writeInt16(74, int16_t(impl->m_verticalMode));
  if (vyDwgAfter(v, VyDwgRelease::k2004))
    filer->writeUInt8(280, impl->flagBit(VyDbAttributeImpl::kLockPositionBit) ? 1 : 0);
  impl->writeDxfMultilineItems(this, filer);
}

VyResult VyDbAttribute::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbText::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbAttribute"))
    return eOk;
  VyDbAttributeImpl* impl = attributeImpl();
  const int32_t v = filer->dwgVersion();
  VyUInt8Array dropped;
  int32_t code = 0;
  // Every pass consumes one group; the end of the subclass ends the loop.
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 2:
      impl->m_tag = filer->readString();
      break;
    case 7:
      impl->setTextStyleByName(filer->readString(), filer, this);
      break;
    case 11:
      filer->readPoint3d();
      break;
    case 41:
      impl->m_widthFactor = attrFileFinite(filer->readDouble(), 1.0);
      break;
    case 50:
      impl->m_rotation = attrFileFinite(filer->readAngle(), 0.0);
      break;
    case 51:
      impl->m_oblique = attrFileFinite(filer->readAngle(), 0.0);
      break;
    case 70:
      impl->setFlags(uint8_t(filer->readInt16()));
      break;
    case 71: {
      const int16_t g = filer->readInt16();
      if (vyDwgAtMost(v, VyDwgRelease::k2013))
        impl->m_generationFlags = uint8_t(g & VyDbTextImpl::kValidGenerationBits);
      break;
    }
    case 72: {
      const int16_t h = filer->readInt16();
      if (vyDwgAtMost(v, VyDwgRelease::k2013))
        impl->m_horizontalMode = attrFileMode(h, 5);
      break;
    }
    case 73:
      impl->m_fieldLength = filer->readInt16();
      break;
    case 74:
      impl->m_verticalMode = attrFileMode(filer->readInt16(), 3);
      break;
    case 210:
      filer->readVector3d();
      break;
    case 280:
      impl->setFlagBit(VyDbAttributeImpl::kLockPositionBit, filer->readInt8() != 0);
      break;
    default:
      readDxfGroup(filer, code, dropped);
      break;
    }
  }
  impl->readDxfEmbeddedObject(this, filer);
  return eOk;
}

void VyDbAttributeDefinition::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDxfFields(filer);
  const VyDbAttributeDefinitionImpl* impl = definitionImpl();
  impl->writeDxfTextPart(this, filer);
  const int32_t v = filer->dwgVersion();
  filer->writeSubclassMarker(VyString(u"AcDbAttributeDefinition"));
  filer->writeString(3, impl->m_prompt);
  filer->writeString(2, impl->m_tag);
  filer->writeInt16(70, int16_t(impl->flags()));
  if (vyDwgAfter(v, VyDwgRelease::kR13)) {
    if (filer->filerType() == kVyDbBagFiler) {
      filer->writeInt16(73, impl->m_fieldLength);
      filer->writeInt16(74, int16_t(impl->m_verticalMode));
    } else if (impl->m_verticalMode != 0) {
      filer->writeInt16(74, int16_t(impl->m_verticalMode));
    }
    if (vyDwgAfter(v, VyDwgRelease::k2004))
      filer->writeUInt8(280, impl->flagBit(VyDbAttributeImpl::kLockPositionBit) ? 1 : 0);
  }
  impl->writeDxfMultilineItems(this, filer);
}

VyResult VyDbAttributeDefinition::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbText::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbAttributeDefinition"))
    return eOk;
  VyDbAttributeDefinitionImpl* impl = definitionImpl();
  int32_t code = 0;
  // Every pass consumes one group; the end of the subclass ends the loop.
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 2:
      impl->m_tag = filer->readString();
      break;
    case 3:
      impl->m_prompt = filer->readString();
      break;
    case 11:
      filer->readPoint3d();
      break;
    case 70:
      impl->setFlags(uint8_t(filer->readInt16()));
      break;
    case 73:
      impl->m_fieldLength = filer->readInt16();
      break;
    case 74:
      impl->m_verticalMode = attrFileMode(filer->readInt16(), 3);
      break;
    case 280:
      impl->setFlagBit(VyDbAttributeImpl::kLockPositionBit, filer->readInt8() != 0);
      break;
    default:
      // 71, 72 and any other group are passed over.
      break;
    }
  }
  impl->readDxfEmbeddedObject(this, filer);
  return eOk;
}

// ---- Release-12 DXF -----------------------------------------------------------------------------

void VyDbAttributeImpl::readDxfR12(VyDbText* entity, VyDbDxfFiler* filer, bool isAttribute) {
  setFlagBit(kLockPositionBit, false);
  VyGePoint2d position = m_position;
  VyGePoint2d alignment = m_alignmentPoint;
  VyGeVector3d n(0.0, 0.0, 0.0);
  double elevation38 = 0.0;
  bool have38 = false, have30 = false;
  double lastZ = m_elevation;
  bool haveZ = false;
  VyUInt8Array dropped;
  // Every pass consumes one group; the object's end or its extended data ends the loop.
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 1001 || code < 0) {
      filer->pushBackItem();
      break;
    }
    switch (code) {
    case 1:
      m_text = filer->readString();
      break;
    case 2:
      m_tag = filer->readString();
      break;
    case 3:
      if (isAttribute)
        filer->readString();
      else
        static_cast<VyDbAttributeDefinitionImpl*>(this)->m_prompt = filer->readString();
      break;
    case 7:
      setTextStyleByName(filer->readString(), filer, entity);
      break;
    case 10:
      position.x = attrFileFinite(filer->readDouble(), 0.0);
      break;
    case 20:
      position.y = attrFileFinite(filer->readDouble(), 0.0);
      break;
    case 30:
      lastZ = attrFileFinite(filer->readDouble(), 0.0);
      have30 = haveZ = true;
      break;
    case 11:
      alignment.x = attrFileFinite(filer->readDouble(), 0.0);
      break;
    case 21:
      alignment.y = attrFileFinite(filer->readDouble(), 0.0);
      break;
    case 31:
      lastZ = attrFileFinite(filer->readDouble(), 0.0);
      haveZ = true;
      break;
    case 38:
      elevation38 = attrFileFinite(filer->readDouble(), 0.0);
      have38 = true;
      break;
    case 40:
      m_height = attrFileFinite(filer->readDouble(), 0.0);
      break;
    case 41:
      m_widthFactor = attrFileFinite(filer->readDouble(), 1.0);
      break;
    case 50:
      m_rotation = attrFileFinite(filer->readAngle(), 0.0);
      break;
    case 51:
      m_oblique = attrFileFinite(filer->readAngle(), 0.0);
      break;
    case 67:
      if (isAttribute)
        filer->readInt16();
      break;
    case 70:
      setFlags(uint8_t(filer->readInt16()));
      break;
    case 71:
      m_generationFlags = uint8_t(filer->readInt16() & kValidGenerationBits);
      break;
    case 72:
      m_horizontalMode = attrFileMode(filer->readInt16(), 5);
      break;
    case 73:
      m_fieldLength = filer->readInt16();
      break;
    case 74:
      m_verticalMode = attrFileMode(filer->readInt16(), 3);
      break;
    case 210:
      n.x = attrFileFinite(filer->readDouble(), 0.0);
      break;
    case 220:
      n.y = attrFileFinite(filer->readDouble(), 0.0);
      break;
    case 230:
      n.z = attrFileFinite(filer->readDouble(), 0.0);
      break;
    default:
      if (isAttribute)
        static_cast<VyDbAttribute*>(entity)->readDxfGroup(filer, code, dropped);
      break;
    }
  }
  if (!n.isZeroLength())
    setNormalUnchecked(vyDbCheckNormal(n));
  double elevation = m_elevation;
  if (have38 && std::fabs(elevation38) > 1e-10 && !have30)
    elevation = elevation38;
  else if (haveZ)
    elevation = lastZ;
  m_position = position;
  m_alignmentPoint = alignment;
  m_elevation = elevation;
  if (isAttribute && !(m_height > 0.0)) {
    VyDbDatabase* db = m_pDatabase ? m_pDatabase : filer->database();
    if (db)
      m_height = db->getTEXTSIZE();
  }
}

// The text groups of a release-12 record. The text entity's own writer ends with its vertical
// mode in group 73, which in an attribute record is the field length: the attribute writes the
// groups itself and carries its vertical mode in 74.
void VyDbAttributeImpl::writeDxfR12TextPart(VyDbDxfFiler* filer) const {
  const int32_t version = filer->dwgVersion();
  const bool all = filer->includesDefaultValues();
  const bool flat = vyDwgAtMost(version, VyDwgRelease::kR9);
  if (all || thickness() != 0.0)
    filer->writeDouble(39, thickness());
  if (flat && (all || m_elevation != 0.0))
    filer->writeDouble(38, m_elevation);
  if (flat)
    filer->writePoint2d(10, m_position);
  else
    filer->writePoint3d(10, VyGePoint3d(m_position.x, m_position.y, m_elevation));
  filer->writeDouble(40, m_height);
  filer->writeString(1, m_text);
  if (all || m_rotation != 0.0)
    filer->writeAngle(50, m_rotation);
  if (all || m_widthFactor != 1.0)
    filer->writeDouble(41, m_widthFactor);
  if (all || m_oblique != 0.0)
    filer->writeAngle(51, m_oblique);
  const bool defaultStyle = m_pDatabase ? isDefaultTextStyle() : resolveTextStyle().isNull();
  if (all || !defaultStyle)
    filer->writeString(7, textStyleName());
  const int16_t generation = int16_t(m_generationFlags & kValidGenerationBits);
  if (all || generation != 0)
    filer->writeInt16(71, generation);
  if (all || m_horizontalMode != 0)
    filer->writeInt16(72, m_horizontalMode);
  if (m_horizontalMode != 0 || (m_verticalMode != 0 && vyDwgAfter(version, VyDwgRelease::kR10))) {
    if (flat)
      filer->writePoint2d(11, m_alignmentPoint);
    else
      filer->writePoint3d(11, VyGePoint3d(m_alignmentPoint.x, m_alignmentPoint.y, m_elevation));
  }
  const VyGeVector3d& n = normal();
  const bool zAxis =
      std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z - 1.0) <= 1e-10;
  if (vyDwgAfter(version, VyDwgRelease::kR9) && (all || !zAxis))
    filer->writeVector3d(210, n, 16);
}

VyResult VyDbAttribute::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  attributeImpl()->readDxfR12(this, filer, true);
  return eOk;
}

void VyDbAttribute::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDxfFieldsR12(filer);
  const VyDbAttributeImpl* impl = attributeImpl();
  impl->writeDxfR12TextPart(filer);
  filer->writeString(2, impl->m_tag);
  filer->writeInt16(70, int16_t(impl->flags()));
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::kR9) && impl->m_verticalMode != 0)
    filer->writeInt16(74, int16_t(impl->m_verticalMode));
}

VyResult VyDbAttributeDefinition::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  definitionImpl()->readDxfR12(this, filer, false);
  return eOk;
}

void VyDbAttributeDefinition::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDxfFieldsR12(filer);
  const VyDbAttributeDefinitionImpl* impl = definitionImpl();
  impl->writeDxfR12TextPart(filer);
  filer->writeString(3, impl->m_prompt);
  filer->writeString(2, impl->m_tag);
  filer->writeInt16(70, int16_t(impl->flags()));
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::kR10) && impl->m_verticalMode != 0)
    filer->writeInt16(74, int16_t(impl->m_verticalMode));
}
