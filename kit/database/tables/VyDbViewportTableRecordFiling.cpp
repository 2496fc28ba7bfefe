// The viewport record's DWG, DXF and release-12 DXF forms and its audit.
#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecordImpl.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/runtime/VyError.h"

namespace {

VyDbViewportTableRecordImpl* vportFileData(const VyDbViewportTableRecord* r) {
  return static_cast<VyDbViewportTableRecordImpl*>(r->impl());
}

// Group 74: bit 0 icon on, bit 1 icon at origin, bit 2 UCS per viewport (current form only).
void vportFileSetIconBits(VyDbViewportTableRecordImpl* d, int32_t bits, bool withUcsBit) {
  d->m_bIconOn = (bits & 1) != 0;
  d->m_bIconAtOrigin = (bits & 2) != 0;
  if (withUcsBit)
    d->m_bUcsPerViewport = (bits & 4) != 0;
}

int16_t vportFileIconBits(const VyDbViewportTableRecordImpl* d, bool withUcsBit) {
  int16_t bits = 0;
  if (d->m_bIconOn)
    bits |= 1;
  if (d->m_bIconAtOrigin)
    bits |= 2;
  if (withUcsBit && d->m_bUcsPerViewport)
    bits |= 4;
  return bits;
}

// The groups that the current and the release-12 forms share. False when the code is not one.
// The aspect ratio of group 41 is kept aside: the width is computed once all groups are read,
// whatever their order.
bool vportFileReadCommon(VyDbViewportTableRecordImpl* d, VyDbDxfFiler* filer, int32_t code,
                         double& aspect, bool& haveAspect, bool withUcsBit) {
  switch (code) {
  case 2:
    d->setNameRaw(filer->readString());
    return true;
  case 10:
    d->m_lowerLeft = filer->readPoint2d();
    return true;
  case 11:
    d->m_upperRight = filer->readPoint2d();
    return true;
  case 12:
    d->m_center = filer->readPoint2d();
    return true;
  case 13:
    d->m_snapBase = filer->readPoint2d();
    return true;
  case 14:
    d->m_snapSpacing = filer->readPoint2d();
    return true;
  case 15:
    d->m_gridSpacing = filer->readPoint2d();
    return true;
  case 16:
    d->m_viewDirection = filer->readVector3d();
    return true;
  case 17:
    d->m_target = filer->readPoint3d();
    return true;
  case 40:
    d->m_height = filer->readDouble();
    return true;
  case 41:
    aspect = filer->readDouble();
    haveAspect = true;
    return true;
  case 42:
    d->m_lensLength = filer->readDouble();
    return true;
  case 43:
    d->m_frontClip = filer->readDouble();
    return true;
  case 44:
    d->m_backClip = filer->readDouble();
    return true;
  case 50:
    d->m_snapAngle = filer->readAngle();
    return true;
  case 51:
    d->m_viewTwist = filer->readAngle();
    return true;
  case 68:
    d->m_value68 = filer->readInt16();
    return true;
  case 69:
    d->m_value69 = filer->readInt16();
    return true;
  case 70:
    d->setFlags(static_cast<uint8_t>(filer->readInt16()));
    return true;
  case 71:
    d->m_viewMode = static_cast<uint8_t>(filer->readInt16() ^ VyViInfo::kFrontClipAtEye);
    return true;
  case 72:
    d->m_circleZoom = filer->readInt16();
    return true;
  case 73:
    d->m_bFastZoom = filer->readInt16() == 1;
    return true;
  case 74:
    vportFileSetIconBits(d, filer->readInt16(), withUcsBit);
    return true;
  case 75:
    d->m_bSnapOn = filer->readInt16() == 1;
    return true;
  case 76:
    d->m_bGridOn = filer->readInt16() == 1;
    return true;
  case 77:
    d->m_bIsoSnap = filer->readInt16() == 1;
    return true;
  case 78:
    d->m_snapIsoPair = filer->readInt16();
    return true;
  default:
    return false;
  }
}

// The width from the aspect ratio and the final height. A ratio that is not finite leaves the
// width as it was; the product is kept only when finite.
void vportFileApplyAspect(VyDbViewportTableRecordImpl* d, double aspect, bool haveAspect) {
  if (!haveAspect || !std::isfinite(aspect))
    return;
  const double width = aspect * d->m_height;
  if (std::isfinite(width))
    d->m_width = width;
}

void vportFileWriteCommon(const VyDbViewportTableRecordImpl* d, VyDbDxfFiler* filer) {
  filer->writePoint2d(10, d->m_lowerLeft);
  filer->writePoint2d(11, d->m_upperRight);
  filer->writePoint2d(12, d->m_center);
  filer->writePoint2d(13, d->m_snapBase);
  filer->writePoint2d(14, d->m_snapSpacing);
  filer->writePoint2d(15, d->m_gridSpacing);
  filer->writeVector3d(16, d->m_viewDirection);
  filer->writePoint3d(17, d->m_target);
  filer->writeDouble(40, d->m_height);
  filer->writeDouble(41, d->aspectRatio());
  filer->writeDouble(42, d->m_lensLength);
  filer->writeDouble(43, d->m_frontClip);
  filer->writeDouble(44, d->m_backClip);
  filer->writeAngle(50, d->m_snapAngle);
  filer->writeAngle(51, d->m_viewTwist);
}

void vportFileWriteFlags(const VyDbViewportTableRecordImpl* d, VyDbDxfFiler* filer,
                         bool withUcsBit) {
  filer->writeInt16(71, static_cast<int16_t>(d->m_viewMode ^ VyViInfo::kFrontClipAtEye));
  filer->writeInt16(72, d->m_circleZoom);
  filer->writeInt16(73, d->m_bFastZoom ? 1 : 0);
  filer->writeInt16(74, vportFileIconBits(d, withUcsBit));
  filer->writeInt16(75, d->m_bSnapOn ? 1 : 0);
  filer->writeInt16(76, d->m_bGridOn ? 1 : 0);
  filer->writeInt16(77, d->m_bIsoSnap ? 1 : 0);
  filer->writeInt16(78, d->m_snapIsoPair);
}

} // namespace

// ---- DWG ----------------------------------------------------------------------------------------

VyResult VyDbViewportTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbAbstractViewTableRecord::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbViewportTableRecordImpl* d = vportFileData(this);
  const int32_t version = filer->fileVersion();
  d->m_lowerLeft = filer->readPoint2d();
  d->m_upperRight = filer->readPoint2d();
  d->setViewModeBit(VyViInfo::kUcsFollow, filer->readBool());
  d->m_circleZoom = filer->readInt16();
  d->m_bFastZoom = filer->readBool();
  d->m_bIconOn = filer->readBool();
  d->m_bIconAtOrigin = filer->readBool();
  d->m_bGridOn = filer->readBool();
  d->m_gridSpacing = filer->readPoint2d();
  d->m_bSnapOn = filer->readBool();
  d->m_bIsoSnap = filer->readBool();
  d->m_snapIsoPair = filer->readInt16();
  if (!vyDwgIs(version, VyDwgRelease::k2007Beta)) {
    d->m_snapAngle = filer->readDouble();
    d->m_snapBase = filer->readPoint2d();
  }
  d->m_snapSpacing = filer->readPoint2d();
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    d->m_bUcsPerViewport = filer->readBool();
    d->m_bUcsAssociated = filer->readBool();
    d->m_ucsOrigin = filer->readPoint3d();
    d->m_ucsXAxis = filer->readVector3d();
    d->m_ucsYAxis = filer->readVector3d();
    d->m_elevation = filer->readDouble();
    d->m_orthoUcsType = filer->readInt16();
    d->m_namedUcsId = filer->readHardPointerId();
    d->m_baseUcsId = filer->readHardPointerId();
  }
  d->repairValues();
  d->checkCorners(filer, this);
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    d->m_gridFlags = filer->readInt16();
    d->m_gridMajor = filer->readInt16();
  }
  // Only in-memory page filers carry the graphics view, at its full pointer size.
  if (filer->filerKind() == kVyDbPageFiler)
    d->m_pGsView = static_cast<VyGsView*>(filer->readAddress());
  return eOk;
}

void VyDbViewportTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbAbstractViewTableRecord::writeDwgFields(filer);
  const VyDbViewportTableRecordImpl* d = vportFileData(this);
  const int32_t version = filer->fileVersion();
  filer->writePoint2d(d->m_lowerLeft);
  filer->writePoint2d(d->m_upperRight);
  filer->writeBool((d->m_viewMode & VyViInfo::kUcsFollow) != 0);
  filer->writeInt16(d->m_circleZoom);
  filer->writeBool(d->m_bFastZoom);
  filer->writeBool(d->m_bIconOn);
  filer->writeBool(d->m_bIconAtOrigin);
  filer->writeBool(d->m_bGridOn);
  filer->writePoint2d(d->m_gridSpacing);
  filer->writeBool(d->m_bSnapOn);
  filer->writeBool(d->m_bIsoSnap);
  filer->writeInt16(d->m_snapIsoPair);
  if (!vyDwgIs(version, VyDwgRelease::k2007Beta)) {
    filer->writeDouble(d->m_snapAngle);
    filer->writePoint2d(d->m_snapBase);
  }
  filer->writePoint2d(d->m_snapSpacing);
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    filer->writeBool(d->m_bUcsPerViewport);
    filer->writeBool(d->m_bUcsAssociated);
    filer->writePoint3d(d->m_ucsOrigin);
    filer->writeVector3d(d->m_ucsXAxis);
    filer->writeVector3d(d->m_ucsYAxis);
    filer->writeDouble(d->m_elevation);
    filer->writeInt16(static_cast<int16_t>(d->m_orthoUcsType));
    filer->writeHardPointerId(d->m_namedUcsId);
    filer->writeHardPointerId(d->m_baseUcsId);
  }
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    filer->writeInt16(d->m_gridFlags);
    filer->writeInt16(d->m_gridMajor);
  }
  if (filer->filerKind() == kVyDbPageFiler)
    filer->writeAddress(d->m_pGsView);
}

// ---- DXF ----------------------------------------------------------------------------------------

VyResult VyDbViewportTableRecord::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbViewportTableRecord"))
    return eOk;
  VyDbViewportTableRecordImpl* d = vportFileData(this);
  double aspect = 0.0;
  bool haveAspect = false;
  // Every pass consumes one group; the end of the object's data ends the loop.
  while (!vyDbDxfAtFieldsEnd(filer, true)) {
    const int32_t code = filer->nextItem();
    if (vportFileReadCommon(d, filer, code, aspect, haveAspect, true))
      continue;
    switch (code) {
    case 65:
      d->m_bUcsAssociated = filer->readInt16() == 1;
      break;
    case 79:
      d->m_orthoUcsType = filer->readInt16();
      break;
    case 110:
      d->m_ucsOrigin = filer->readPoint3d();
      break;
    case 111:
      d->m_ucsXAxis = filer->readVector3d();
      break;
    case 112:
      d->m_ucsYAxis = filer->readVector3d();
      break;
    case 146:
      d->m_elevation = filer->readDouble();
      break;
    case 281: {
      const int32_t mode = filer->readInt16();
      d->m_renderMode = mode < 0 || mode > 6 ? 0 : static_cast<uint8_t>(mode);
      break;
    }
    case 345:
      d->m_namedUcsId = filer->readObjectId();
      break;
    case 346:
      d->m_baseUcsId = filer->readObjectId();
      break;
    case 332:
      d->m_backgroundId = filer->readObjectId();
      break;
    case 348:
      d->m_visualStyleId = filer->readObjectId();
      break;
    case 60:
      d->m_gridFlags = filer->readInt16();
      break;
    case 61:
      d->m_gridMajor = filer->readInt16();
      break;
    case 292:
      d->m_bDefaultLightingOn = filer->readBool();
      break;
    case 282:
      d->m_defaultLightingType = static_cast<uint8_t>(filer->readInt16());
      break;
    case 141:
      d->m_brightness = filer->readDouble();
      break;
    case 142:
      d->m_contrast = filer->readDouble();
      break;
    case 63:
    case 421:
    case 431:
      filer->pushBackItem();
      d->m_ambientColor.readDxf(filer, 1, this);
      break;
    case 361:
      d->m_sunId = filer->readObjectId();
      break;
    default:
      break;
    }
  }
  vportFileApplyAspect(d, aspect, haveAspect);
  d->repairValues();
  d->checkCorners(filer, this);
  return eOk;
}

void VyDbViewportTableRecord::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFields(filer);
  const VyDbViewportTableRecordImpl* d = static_cast<VyDbViewportTableRecordImpl*>(checkReadable());
  const int32_t version = filer->fileVersion();
  vportFileWriteCommon(d, filer);
  vportFileWriteFlags(d, filer, true);
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    filer->writeInt16(281, d->m_renderMode);
    filer->writeInt16(65, d->m_bUcsAssociated ? 1 : 0);
    filer->writePoint3d(110, d->m_ucsOrigin, 16);
    filer->writeVector3d(111, d->m_ucsXAxis, 16);
    filer->writeVector3d(112, d->m_ucsYAxis, 16);
    filer->writeObjectIdUnlessNull(345, d->m_namedUcsId);
    if (d->m_orthoUcsType != 0 && !d->m_baseUcsId.isNull())
      filer->writeObjectId(346, d->m_baseUcsId);
    filer->writeInt16(79, static_cast<int16_t>(d->m_orthoUcsType));
    filer->writeDouble(146, d->m_elevation);
  }
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    filer->writeObjectIdUnlessNull(332, d->m_backgroundId);
    filer->writeObjectIdUnlessNull(348, d->m_visualStyleId);
    filer->writeInt16(60, d->m_gridFlags);
    filer->writeInt16(61, d->m_gridMajor);
    filer->writeBool(292, d->m_bDefaultLightingOn);
    filer->writeInt16(282, d->m_defaultLightingType);
    filer->writeDouble(141, d->m_brightness);
    filer->writeDouble(142, d->m_contrast);
    d->m_ambientColor.writeDxf(filer, 1);
    filer->writeObjectIdUnlessNull(361, d->m_sunId);
  }
}

VyResult VyDbViewportTableRecord::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbViewportTableRecordImpl* d = vportFileData(this);
  d->m_bUcsAssociated = false;
  double aspect = 0.0;
  bool haveAspect = false;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    vportFileReadCommon(d, filer, code, aspect, haveAspect, false);
  }
  vportFileApplyAspect(d, aspect, haveAspect);
  d->repairValues();
  d->checkCorners(filer, this);
  return eOk;
}

void VyDbViewportTableRecord::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFieldsR12(filer);
  const VyDbViewportTableRecordImpl* d = vportFileData(this);
  vportFileWriteCommon(d, filer);
  vportFileWriteFlags(d, filer, false);
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbViewportTableRecord::audit(VyDbAuditInfo* audit) {
  // The record's checks and the view checks ("*Active" passes the viewport's own name rule).
  VyDbAbstractViewTableRecord::audit(audit);
  if (!audit)
    return;
  checkReadable();
  VyDbViewportTableRecordImpl* d = vportFileData(this);
  int32_t findings = 0;
  const bool fix = audit->fixErrors();
  auto report = [&](const VyString& value, const VyString& check, const VyString& fixText) {
    audit->printError(this, value, check, fixText);
    ++findings;
    if (fix)
      promoteToWrite();
    return fix;
  };
  auto fmt = [](const char16_t* pattern, double value) {
    VyString s;
    s.format(pattern, value);
    return s;
  };
  // A metric drawing spaces its snap by 10 units, an imperial one by half a unit.
  VyDbDatabase* db = database();
  const double defaultSpacing = db && db->getMEASUREMENT() == VyDb::kMetric ? 10.0 : 0.5;
  VyGePoint2d& snap = d->m_snapSpacing;
  if (!(snap.x >= 1e-13))
    if (report(fmt(u"Snap X increment %g", snap.x), VyString(u"Not >0"),
               fmt(u"Set to %g", defaultSpacing)))
      snap.x = snap.y >= 1e-13 ? snap.y : defaultSpacing;
  if (!(snap.y >= 1e-13))
    if (report(fmt(u"Snap Y increment %g", snap.y), VyString(u"Not >0"),
               fmt(u"Set to %g", defaultSpacing)))
      snap.y = snap.x >= 1e-13 ? snap.x : defaultSpacing;
  VyGePoint2d& grid = d->m_gridSpacing;
  if (!(grid.x >= 0.0))
    if (report(fmt(u"Grid X increment %g", grid.x), VyString(u"Not >=0"), fmt(u"Set to %g", 0.0)))
      grid.x = 0.0;
  if (!(grid.y >= 0.0))
    if (report(fmt(u"Grid Y increment %g", grid.y), VyString(u"Not >=0"), fmt(u"Set to %g", 0.0)))
      grid.y = 0.0;
  const double tol = gTol.equalVector();
  auto axisCheck = [&](VyGeVector3d& axis, const char16_t* text, const VyGeVector3d& unit) {
    const double len = axis.length();
    if (len > 0.0 && std::isfinite(len) && std::fabs(len - 1.0) <= tol)
      return;
    if (report(VyString(text), VyString(), VyString(u"Resized"))) {
      if (len > 0.0 && std::isfinite(len))
        axis = axis / len;
      else
        axis = unit;
    }
  };
  axisCheck(d->m_ucsXAxis, u"UCS X-Axis non-unit length", VyGeVector3d(1.0, 0.0, 0.0));
  axisCheck(d->m_ucsYAxis, u"UCS Y-Axis non-unit length", VyGeVector3d(0.0, 1.0, 0.0));
  if (std::fabs(d->m_ucsXAxis.dotProduct(d->m_ucsYAxis)) > tol)
    if (report(VyString(u"Non-perpendicular UCS X and Y axes"), VyString(),
               VyString(u"Normalized")))
      d->m_ucsYAxis = d->m_ucsXAxis.perpendicularVector();
  const VyGePoint2d c = d->m_center;
  if (!(std::fabs(c.x) <= 1e100) || !(std::fabs(c.y) <= 1e100)) {
    VyString value;
    value.format(u"Viewport center (%g. %g)", c.x, c.y);
    if (report(value, VyString(u"Invalid"), VyString(u"Set to (0, 0)"))) {
      d->m_center = VyGePoint2d(0.0, 0.0);
      // The caller fits the view to the drawing extents.
      audit->setRequestFlag(uint8_t(audit->requestFlag() | 1));
    }
  }
  audit->countErrorsFound(findings);
  if (fix)
    audit->countErrorsFixed(findings);
}
