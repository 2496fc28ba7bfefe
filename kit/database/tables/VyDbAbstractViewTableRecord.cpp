// The shared view record: its class record, its view and UCS parameters, their DWG form, the
// view checks of its audit and its older-release steps.
#include "kit/database/tables/VyDbAbstractViewTableRecord.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/tables/VyDbAbstractViewTableRecordImpl.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VyDbAbstractViewTableRecordImpl* absViewData(const VyDbAbstractViewTableRecord* r) {
  return static_cast<VyDbAbstractViewTableRecordImpl*>(r->impl());
}
VyDbAbstractViewTableRecordImpl* absViewReadable(const VyDbAbstractViewTableRecord* r) {
  return static_cast<VyDbAbstractViewTableRecordImpl*>(r->checkReadable());
}
VyDbAbstractViewTableRecordImpl* absViewWritable(VyDbAbstractViewTableRecord* r) {
  r->checkWritable();
  return absViewData(r);
}

// The drawing's current base UCS (model or paper space). The database does not keep the UCSBASE
// header values yet, so every drawing has the world as its base.
VyDbObjectId absViewCurrentBaseUcs(const VyDbDatabase*) { return VyDbObjectId(); }

bool absViewFinite(const VyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool absViewFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbAbstractViewTableRecord, VyDbSymbolTableRecord,
                           u"AcDbAbstractViewTableRecord", nullptr, 0, 0, 0, nullptr, nullptr, 0)

// ---- Construction -------------------------------------------------------------------------------

VyDbAbstractViewTableRecordImpl::~VyDbAbstractViewTableRecordImpl() = default;

VyDbAbstractViewTableRecordImpl*
VyDbAbstractViewTableRecordImpl::getImpl(const VyDbAbstractViewTableRecord* record) {
  return absViewData(record);
}

VyDbAbstractViewTableRecord::VyDbAbstractViewTableRecord(VyDbAbstractViewTableRecordImpl* impl)
    : VyDbSymbolTableRecord(impl) {}
VyDbAbstractViewTableRecord::~VyDbAbstractViewTableRecord() = default;

VyDbAbstractViewTableRecordImpl* VyDbAbstractViewTableRecord::viewImpl() const {
  return absViewData(this);
}

// ---- View parameters ----------------------------------------------------------------------------

VyGePoint2d VyDbAbstractViewTableRecord::centerPoint() const {
  return absViewReadable(this)->m_center;
}
void VyDbAbstractViewTableRecord::setCenterPoint(const VyGePoint2d& center) {
  absViewWritable(this)->m_center = center;
}
double VyDbAbstractViewTableRecord::height() const { return absViewReadable(this)->m_height; }
void VyDbAbstractViewTableRecord::setHeight(double height) {
  // NaN fails the comparison too: only a real, non-negative height is kept.
  if (!(height >= 0.0) || !std::isfinite(height))
    throw VyError(eInvalidInput);
  absViewWritable(this)->m_height = height;
}
double VyDbAbstractViewTableRecord::width() const { return absViewReadable(this)->m_width; }
void VyDbAbstractViewTableRecord::setWidth(double width) {
  if (!(width >= 0.0) || !std::isfinite(width))
    throw VyError(eInvalidInput);
  absViewWritable(this)->m_width = width;
}
VyGePoint3d VyDbAbstractViewTableRecord::target() const { return absViewReadable(this)->m_target; }
void VyDbAbstractViewTableRecord::setTarget(const VyGePoint3d& target) {
  absViewWritable(this)->m_target = target;
}
VyGeVector3d VyDbAbstractViewTableRecord::viewDirection() const {
  return absViewReadable(this)->m_viewDirection;
}
void VyDbAbstractViewTableRecord::setViewDirection(const VyGeVector3d& direction) {
  absViewWritable(this)->m_viewDirection = direction;
}
double VyDbAbstractViewTableRecord::viewTwist() const { return absViewReadable(this)->m_viewTwist; }
void VyDbAbstractViewTableRecord::setViewTwist(double angle) {
  absViewWritable(this)->m_viewTwist = angle;
}
double VyDbAbstractViewTableRecord::lensLength() const {
  return absViewReadable(this)->m_lensLength;
}
void VyDbAbstractViewTableRecord::setLensLength(double length) {
  absViewWritable(this)->m_lensLength = length;
}
double VyDbAbstractViewTableRecord::frontClipDistance() const {
  return absViewReadable(this)->m_frontClip;
}
void VyDbAbstractViewTableRecord::setFrontClipDistance(double distance) {
  absViewWritable(this)->m_frontClip = distance;
}
double VyDbAbstractViewTableRecord::backClipDistance() const {
  return absViewReadable(this)->m_backClip;
}
void VyDbAbstractViewTableRecord::setBackClipDistance(double distance) {
  absViewWritable(this)->m_backClip = distance;
}
bool VyDbAbstractViewTableRecord::perspectiveEnabled() const {
  return (absViewReadable(this)->m_viewMode & VyViInfo::kPerspective) != 0;
}
void VyDbAbstractViewTableRecord::setPerspectiveEnabled(bool on) {
  absViewWritable(this)->setViewModeBit(VyViInfo::kPerspective, on);
}
bool VyDbAbstractViewTableRecord::frontClipEnabled() const {
  return (absViewReadable(this)->m_viewMode & VyViInfo::kFrontClip) != 0;
}
void VyDbAbstractViewTableRecord::setFrontClipEnabled(bool on) {
  absViewWritable(this)->setViewModeBit(VyViInfo::kFrontClip, on);
}
bool VyDbAbstractViewTableRecord::backClipEnabled() const {
  return (absViewReadable(this)->m_viewMode & VyViInfo::kBackClip) != 0;
}
void VyDbAbstractViewTableRecord::setBackClipEnabled(bool on) {
  absViewWritable(this)->setViewModeBit(VyViInfo::kBackClip, on);
}
bool VyDbAbstractViewTableRecord::frontClipAtEye() const {
  return (absViewReadable(this)->m_viewMode & VyViInfo::kFrontClipAtEye) != 0;
}
void VyDbAbstractViewTableRecord::setFrontClipAtEye(bool on) {
  absViewWritable(this)->setViewModeBit(VyViInfo::kFrontClipAtEye, on);
}
uint8_t VyDbAbstractViewTableRecord::renderMode() const {
  return absViewReadable(this)->m_renderMode;
}
void VyDbAbstractViewTableRecord::setRenderMode(uint8_t mode) {
  absViewWritable(this)->m_renderMode = mode > 6 ? 0 : mode;
}

// ---- UCS ----------------------------------------------------------------------------------------

void VyDbAbstractViewTableRecord::getUcs(VyGePoint3d& origin, VyGeVector3d& xAxis,
                                         VyGeVector3d& yAxis) const {
  const VyDbAbstractViewTableRecordImpl* d = absViewReadable(this);
  if (d->isNamedView() && !d->m_bUcsAssociated)
    throw VyError(eBadUcs);
  origin = d->m_ucsOrigin;
  xAxis = d->m_ucsXAxis;
  yAxis = d->m_ucsYAxis;
}

bool VyDbAbstractViewTableRecord::isUcsOrthographic(int32_t& type, const VyDbDatabase* db) const {
  const VyDbAbstractViewTableRecordImpl* d = absViewReadable(this);
  type = d->m_orthoUcsType;
  if (d->isNamedView() && !d->m_bUcsAssociated)
    return false;
  const VyDbDatabase* where = d->m_pDatabase ? d->m_pDatabase : db;
  return type >= 1 && type <= 6 && d->m_baseUcsId == absViewCurrentBaseUcs(where);
}

VyDbObjectId VyDbAbstractViewTableRecord::ucsName() const {
  const VyDbAbstractViewTableRecordImpl* d = absViewReadable(this);
  if (d->isNamedView() && !d->m_bUcsAssociated)
    return VyDbObjectId();
  return d->m_namedUcsId;
}

void VyDbAbstractViewTableRecord::setUcs(const VyGePoint3d& origin, const VyGeVector3d& xAxis,
                                         const VyGeVector3d& yAxis) {
  checkWritable();
  // A zero axis counts as perpendicular to anything; it is no UCS axis either.
  if (!absViewFinite(xAxis) || !absViewFinite(yAxis) || !absViewFinite(origin) ||
      xAxis.isZeroLength() || yAxis.isZeroLength())
    throw VyError(eInvalidAxis);
  const VyGeVector3d x = xAxis.normalized();
  const VyGeVector3d y = yAxis.normalized();
  if (std::fabs(x.dotProduct(y)) > gTol.equalPoint())
    throw VyError(eInvalidAxis);
  VyDbAbstractViewTableRecordImpl* d = absViewData(this);
  d->m_ucsOrigin = origin;
  d->m_ucsXAxis = x;
  d->m_ucsYAxis = y;
  d->m_namedUcsId = VyDbObjectId();
  d->m_baseUcsId = VyDbObjectId();
  d->m_orthoUcsType = 0;
  if (d->isNamedView())
    d->m_bUcsAssociated = true;
}

void vyDbOrthoUcsAxes(int32_t orthoType, const VyGeVector3d& baseX, const VyGeVector3d& baseY,
                      VyGeVector3d& xAxis, VyGeVector3d& yAxis) {
  const VyGeVector3d z = baseX.crossProduct(baseY);
  switch (orthoType) {
  case 1:
    xAxis = baseX;
    yAxis = baseY;
    break;
  case 2:
    xAxis = -baseX;
    yAxis = baseY;
    break;
  case 3:
    xAxis = baseX;
    yAxis = z;
    break;
  case 4:
    xAxis = -baseX;
    yAxis = z;
    break;
  case 5:
    xAxis = -baseY;
    yAxis = z;
    break;
  case 6:
    xAxis = baseY;
    yAxis = z;
    break;
  default:
    throw VyError(eInvalidInput);
  }
}

void VyDbAbstractViewTableRecord::setUcs(int32_t orthoType, const VyDbDatabase* db) {
  checkWritable();
  VyDbAbstractViewTableRecordImpl* d = absViewData(this);
  const VyDbDatabase* where = d->m_pDatabase ? d->m_pDatabase : db;
  const VyDbObjectId base = absViewCurrentBaseUcs(where);
  // Without a base UCS record: the world axes, and the world origin (the database keeps no
  // per-type origins yet).
  VyGeVector3d x, y;
  vyDbOrthoUcsAxes(orthoType, VyGeVector3d(1.0, 0.0, 0.0), VyGeVector3d(0.0, 1.0, 0.0), x, y);
  setUcs(VyGePoint3d(), x, y);
  d->m_orthoUcsType = orthoType;
  d->m_baseUcsId = base;
}

void VyDbAbstractViewTableRecord::setUcs(const VyDbObjectId& ucsRecordId) {
  checkWritable();
  VySmartPtr<VyDbObject> obj = ucsRecordId.openOrThrow(kVyDbForRead);
  const VyRxClass* cls = obj->runtimeClass();
  if (!cls || cls->name().compare(u"AcDbUCSTableRecord") != 0)
    throw VyError(eNotThatKindOfClass);
  // The UCS record class does not exist yet, so its origin and axes cannot be read.
  throw VyError(eNotImplementedYet);
}

void VyDbAbstractViewTableRecord::setUcsToWorld() {
  setUcs(VyGePoint3d(), VyGeVector3d(1.0, 0.0, 0.0), VyGeVector3d(0.0, 1.0, 0.0));
}

double VyDbAbstractViewTableRecord::elevation() const { return absViewReadable(this)->m_elevation; }
void VyDbAbstractViewTableRecord::setElevation(double elevation) {
  absViewWritable(this)->m_elevation = elevation;
}

// ---- Environment and lighting -------------------------------------------------------------------

VyDbObjectId VyDbAbstractViewTableRecord::background() const {
  return absViewReadable(this)->m_backgroundId;
}
void VyDbAbstractViewTableRecord::setBackground(const VyDbObjectId& id) {
  absViewWritable(this)->m_backgroundId = id;
}
VyDbObjectId VyDbAbstractViewTableRecord::visualStyle() const {
  return absViewReadable(this)->m_visualStyleId;
}
void VyDbAbstractViewTableRecord::setVisualStyle(const VyDbObjectId& id) {
  absViewWritable(this)->m_visualStyleId = id;
}
bool VyDbAbstractViewTableRecord::isDefaultLightingOn() const {
  return absViewReadable(this)->m_bDefaultLightingOn;
}
void VyDbAbstractViewTableRecord::setDefaultLightingOn(bool on) {
  absViewWritable(this)->m_bDefaultLightingOn = on;
}
uint8_t VyDbAbstractViewTableRecord::defaultLightingType() const {
  return absViewReadable(this)->m_defaultLightingType;
}
void VyDbAbstractViewTableRecord::setDefaultLightingType(uint8_t type) {
  absViewWritable(this)->m_defaultLightingType = type;
}
double VyDbAbstractViewTableRecord::brightness() const {
  return absViewReadable(this)->m_brightness;
}
void VyDbAbstractViewTableRecord::setBrightness(double brightness) {
  absViewWritable(this)->m_brightness = brightness;
}
double VyDbAbstractViewTableRecord::contrast() const { return absViewReadable(this)->m_contrast; }
void VyDbAbstractViewTableRecord::setContrast(double contrast) {
  absViewWritable(this)->m_contrast = contrast;
}
VyCmColor VyDbAbstractViewTableRecord::ambientLightColor() const {
  return absViewReadable(this)->m_ambientColor;
}
void VyDbAbstractViewTableRecord::setAmbientLightColor(const VyCmColor& color) {
  absViewWritable(this)->m_ambientColor = color;
}
VyDbObjectId VyDbAbstractViewTableRecord::sunId() const { return absViewReadable(this)->m_sunId; }

VyDbObjectId VyDbAbstractViewTableRecord::setSun(VyDbObject* sun) {
  checkWritable();
  VyDbDatabase* db = database();
  if (!db || objectId().isNull())
    throw VyError(eNoDatabase);
  if (!sun)
    throw VyError(eInvalidInput);
  const VyDbObjectId id =
      sun->objectId().isNull() ? db->addObject(sun, objectId()) : sun->objectId();
  absViewData(this)->m_sunId = id;
  return id;
}

// ---- Copying ------------------------------------------------------------------------------------

void VyDbAbstractViewTableRecord::copyFrom(const VyRxObject* other) {
  VyDbSymbolTableRecord::copyFrom(other);
  const VyDbAbstractViewTableRecord* src = VyDbAbstractViewTableRecord::cast(other);
  if (!src || src == this)
    return;
  const VyDbAbstractViewTableRecordImpl* s = absViewData(src);
  VyDbAbstractViewTableRecordImpl* d = absViewData(this);
  d->m_bUcsAssociated = s->m_bUcsAssociated;
  d->m_width = s->m_width;
}

// ---- DWG ----------------------------------------------------------------------------------------

void vyDbRepairViewValues(VyDbAbstractViewTableRecordImpl* d,
                          const VyDbAbstractViewTableRecordImpl& fresh) {
  auto real = [](double& v, double def) {
    if (!std::isfinite(v))
      v = def;
  };
  real(d->m_height, fresh.m_height);
  real(d->m_width, fresh.m_width);
  real(d->m_lensLength, fresh.m_lensLength);
  real(d->m_frontClip, fresh.m_frontClip);
  real(d->m_backClip, fresh.m_backClip);
  real(d->m_viewTwist, fresh.m_viewTwist);
  real(d->m_brightness, fresh.m_brightness);
  real(d->m_contrast, fresh.m_contrast);
  real(d->m_elevation, fresh.m_elevation);
  if (!std::isfinite(d->m_center.x) || !std::isfinite(d->m_center.y))
    d->m_center = fresh.m_center;
  if (!absViewFinite(d->m_target))
    d->m_target = fresh.m_target;
  if (!absViewFinite(d->m_viewDirection))
    d->m_viewDirection = fresh.m_viewDirection;
  if (!absViewFinite(d->m_ucsOrigin))
    d->m_ucsOrigin = fresh.m_ucsOrigin;
  if (!absViewFinite(d->m_ucsXAxis))
    d->m_ucsXAxis = fresh.m_ucsXAxis;
  if (!absViewFinite(d->m_ucsYAxis))
    d->m_ucsYAxis = fresh.m_ucsYAxis;
}

VyResult VyDbAbstractViewTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbAbstractViewTableRecordImpl* d = absViewData(this);
  const int32_t version = filer->fileVersion();
  d->m_height = filer->readDouble();
  d->m_width = filer->readDouble();
  d->m_center = filer->readPoint2d();
  d->m_target = filer->readPoint3d();
  d->m_viewDirection = filer->readVector3d();
  d->m_viewTwist = filer->readDouble();
  d->m_lensLength = filer->readDouble();
  d->m_frontClip = filer->readDouble();
  d->m_backClip = filer->readDouble();
  d->setViewModeBit(VyViInfo::kPerspective, filer->readBool());
  d->setViewModeBit(VyViInfo::kFrontClip, filer->readBool());
  d->setViewModeBit(VyViInfo::kBackClip, filer->readBool());
  d->setViewModeBit(VyViInfo::kFrontClipAtEye, filer->readBool());
  d->m_renderMode = 0;
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    d->m_renderMode = filer->readUInt8();
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    d->m_backgroundId = filer->readSoftPointerId();
    d->m_visualStyleId = filer->readHardPointerId();
    d->m_bDefaultLightingOn = filer->readBool();
    d->m_defaultLightingType = filer->readUInt8();
    d->m_brightness = filer->readDouble();
    d->m_contrast = filer->readDouble();
    d->m_ambientColor.readDwg(filer, this);
    d->m_sunId = filer->readHardOwnershipId();
  }
  // The derived records repair against their own defaults once their fields are read.
  if (d->isNamedView())
    vyDbRepairViewValues(d, VyDbAbstractViewTableRecordImpl());
  return eOk;
}

void VyDbAbstractViewTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTableRecord::writeDwgFields(filer);
  const VyDbAbstractViewTableRecordImpl* d = absViewReadable(this);
  const int32_t version = filer->fileVersion();
  filer->writeDouble(d->m_height);
  filer->writeDouble(d->m_width);
  filer->writePoint2d(d->m_center);
  filer->writePoint3d(d->m_target);
  filer->writeVector3d(d->m_viewDirection);
  filer->writeDouble(d->m_viewTwist);
  filer->writeDouble(d->m_lensLength);
  filer->writeDouble(d->m_frontClip);
  filer->writeDouble(d->m_backClip);
  filer->writeBool((d->m_viewMode & VyViInfo::kPerspective) != 0);
  filer->writeBool((d->m_viewMode & VyViInfo::kFrontClip) != 0);
  filer->writeBool((d->m_viewMode & VyViInfo::kBackClip) != 0);
  filer->writeBool((d->m_viewMode & VyViInfo::kFrontClipAtEye) != 0);
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    filer->writeUInt8(d->m_renderMode);
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    filer->writeSoftPointerId(d->m_backgroundId);
    filer->writeHardPointerId(d->m_visualStyleId);
    filer->writeBool(d->m_bDefaultLightingOn);
    filer->writeUInt8(d->m_defaultLightingType);
    filer->writeDouble(d->m_brightness);
    filer->writeDouble(d->m_contrast);
    d->m_ambientColor.writeDwg(filer);
    filer->writeHardOwnershipId(d->m_sunId);
  } else if (vyDwgAfter(version, VyDwgRelease::kR12) && !d->m_sunId.isNull()) {
    // Older files cannot hold the sun; filers that follow references must still reach it.
    filer->addReference(d->m_sunId, kVyDbHardOwnershipRef);
  }
}

// ---- Audit --------------------------------------------------------------------------------------

int32_t VyDbAbstractViewTableRecordImpl::auditView(VyDbAbstractViewTableRecord* record,
                                                   VyDbAuditInfo* audit) {
  const bool fix = audit->fixErrors();
  int32_t findings = 0;
  auto report = [&](const VyString& value, const VyString& check, const VyString& fixText) {
    audit->printError(record, value, check, fixText);
    ++findings;
    if (fix)
      record->promoteToWrite();
    return fix;
  };
  auto fmt = [](const char16_t* pattern, auto value) {
    VyString s;
    s.format(pattern, value);
    return s;
  };
  // NaN fails every "above" test, so it is reported and fixed like a too small value.
  if (!(m_height > 1e-10) || !std::isfinite(m_height))
    if (report(fmt(u"View height %g", m_height), VyString(u"Not >0"), fmt(u"Set to %g", 1.0)))
      m_height = 1.0;
  if (!(m_lensLength > 1e-10) || !std::isfinite(m_lensLength))
    if (report(fmt(u"Lens length %g", m_lensLength), VyString(u"Not >0"), fmt(u"Set to %g", 50.0)))
      m_lensLength = 50.0;
  const VyGeVector3d& dir = m_viewDirection;
  if (!absViewFinite(dir) || dir.length() < 0.001 || std::fabs(dir.x) > 1e100 ||
      std::fabs(dir.y) > 1e100 || std::fabs(dir.z) > 1e100)
    if (report(VyString(u"View direction"), VyString(u"Invalid"), VyString(u"Set to (0 0 1)")))
      m_viewDirection = VyGeVector3d(0.0, 0.0, 1.0);
  if (m_viewMode > 31) {
    const uint8_t corrected = m_viewMode & 0x1F;
    if (report(fmt(u"View mode %d", int(m_viewMode)), VyString(u"Invalid"),
               fmt(u"Set to %#x", unsigned(corrected))))
      m_viewMode = corrected;
  }
  if (m_renderMode > 6) {
    VyString check;
    check.format(u"Not %d..%d", 0, 6);
    if (report(fmt(u"Render mode %d", int(m_renderMode)), check, fmt(u"Set to %d", 0)))
      m_renderMode = 0;
  }
  if (!std::isfinite(m_viewTwist) || std::fabs(m_viewTwist) > 1e100)
    if (report(fmt(u"Twist angle %g", m_viewTwist), VyString(u"Invalid"), fmt(u"Set to %g", 0.0)))
      m_viewTwist = 0.0;
  if (!(m_width > 1e-10) || !std::isfinite(m_width))
    if (report(fmt(u"View width %g", m_width), VyString(u"Not >0"), fmt(u"Set to %g", 1.0)))
      m_width = 1.0;
  return findings;
}

void VyDbAbstractViewTableRecord::audit(VyDbAuditInfo* audit) {
  VyDbSymbolTableRecord::audit(audit);
  if (!audit)
    return;
  checkReadable();
  const int32_t findings = absViewData(this)->auditView(this, audit);
  audit->countErrorsFound(findings);
  if (audit->fixErrors())
    audit->countErrorsFixed(findings);
}

// ---- Older releases -----------------------------------------------------------------------------

namespace {

// Runs a step on the record's sun when it opens.
template <class Step> void absViewOnSun(const VyDbObjectId& sunId, Step step) {
  if (sunId.isNull())
    return;
  VySmartPtr<VyDbObject> sun = sunId.tryOpenObject(kVyDbForWrite);
  if (sun)
    step(sun.get());
}

} // namespace

void VyDbAbstractViewTableRecordImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                          int32_t version) {
  VyDbSymbolTableRecordImpl::prepareForOlderSave(object, saveType, version);
  absViewOnSun(m_sunId,
               [&](VyDbObject* sun) { sun->impl()->prepareForOlderSave(sun, saveType, version); });
}

void VyDbAbstractViewTableRecordImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                            int32_t version) {
  VyDbSymbolTableRecordImpl::restoreAfterOlderLoad(object, saveType, version);
  absViewOnSun(m_sunId, [&](VyDbObject* sun) {
    sun->impl()->restoreAfterOlderLoadAudited(sun, saveType, version,
                                              m_pDatabase ? m_pDatabase->auditInfo() : nullptr);
  });
}

const char16_t* vyDbVisualStyleNameForRenderMode(uint8_t renderMode) {
  switch (renderMode) {
  case 1:
    return u"Wireframe";
  case 2:
    return u"Hidden";
  case 3:
    return u"Flat";
  case 4:
    return u"Gouraud";
  case 5:
    return u"FlatWithEdges";
  case 6:
    return u"GouraudWithEdges";
  default:
    return u"2dWireframe";
  }
}
