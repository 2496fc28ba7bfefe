// The tiled viewport record: its class record, defaults, accessors, naming rules, the corner
// check done after every read and its older-release steps.
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/database/objects/VyDbFixedTypes.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbViewportTableRecordImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VySmartPtr<VyRxObject> vportRecPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbViewportTableRecord()),
                                kVyRxObjAttach);
}

VyDbViewportTableRecordImpl* vportRecData(const VyDbViewportTableRecord* r) {
  return static_cast<VyDbViewportTableRecordImpl*>(r->impl());
}
VyDbViewportTableRecordImpl* vportRecReadable(const VyDbViewportTableRecord* r) {
  return static_cast<VyDbViewportTableRecordImpl*>(r->checkReadable());
}
VyDbViewportTableRecordImpl* vportRecWritable(VyDbViewportTableRecord* r) {
  r->checkWritable();
  return vportRecData(r);
}

// The default aspect ratio of a new drawing's viewport (width = height / this).
constexpr double kVportRecDefaultAspectDivisor = 0.5068493151;

bool vportRecInUnitRange(const VyGePoint2d& p) {
  return p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0;
}

void vportRecSetGridFlag(VyDbViewportTableRecord* r, int16_t bit, bool on) {
  VyDbViewportTableRecordImpl* d = vportRecWritable(r);
  d->m_gridFlags = on ? int16_t(d->m_gridFlags | bit) : int16_t(d->m_gridFlags & ~bit);
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDbViewportTableRecord, VyDbAbstractViewTableRecord,
                                       VyDbFixedType::kViewportTableRecord,
                                       vportRecPseudoConstructor, u"AcDbViewportTableRecord",
                                       u"VPORT", vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

// ---- Construction -------------------------------------------------------------------------------

VyDbViewportTableRecordImpl::VyDbViewportTableRecordImpl() {
  m_height = 9.0;
  m_width = 9.0 / kVportRecDefaultAspectDivisor;
  m_center = VyGePoint2d(10.42990654205607, 4.5);
  m_lensLength = 50.0;
  m_bUcsAssociated = true;
}
VyDbViewportTableRecordImpl::~VyDbViewportTableRecordImpl() = default;

VyDbViewportTableRecordImpl*
VyDbViewportTableRecordImpl::getImpl(const VyDbViewportTableRecord* record) {
  return vportRecData(record);
}

VyDbViewportTableRecord::VyDbViewportTableRecord()
    : VyDbAbstractViewTableRecord(new VyDbViewportTableRecordImpl()) {}
VyDbViewportTableRecord::~VyDbViewportTableRecord() = default;

VyDbViewportTableRecordImpl* VyDbViewportTableRecord::viewportImpl() const {
  return vportRecData(this);
}

// ---- Naming -------------------------------------------------------------------------------------

int32_t VyDbViewportTableRecordImpl::findInvalidChar(const VyString& name) const {
  if (name.iCompare(u"*Active") == 0)
    return -1;
  return vyDbFindInvalidSymbolNameChar(name, false);
}

void VyDbViewportTableRecordImpl::setName(VyDbSymbolTableRecord* record, const VyString& name) {
  setNameRaw(name);
  vyDbMarkOwnerIndexUnsorted(record->objectId());
}

void VyDbViewportTableRecord::setName(const VyString& name) {
  checkWritable();
  VyDbViewportTableRecordImpl* d = vportRecData(this);
  if (d->findInvalidChar(name) >= 0)
    throw VyError(eInvalidSymbolTableName);
  d->setName(this, name);
}

// ---- Accessors ----------------------------------------------------------------------------------

VyGePoint2d VyDbViewportTableRecord::lowerLeftCorner() const {
  return vportRecReadable(this)->m_lowerLeft;
}
VyGePoint2d VyDbViewportTableRecord::upperRightCorner() const {
  return vportRecReadable(this)->m_upperRight;
}
void VyDbViewportTableRecord::setLowerLeftCorner(const VyGePoint2d& pt) {
  if (!vportRecInUnitRange(pt))
    throw VyError(eInvalidInput);
  vportRecWritable(this)->m_lowerLeft = pt;
}
void VyDbViewportTableRecord::setUpperRightCorner(const VyGePoint2d& pt) {
  if (!vportRecInUnitRange(pt))
    throw VyError(eInvalidInput);
  vportRecWritable(this)->m_upperRight = pt;
}
VyGePoint2d VyDbViewportTableRecord::snapBase() const { return vportRecReadable(this)->m_snapBase; }
void VyDbViewportTableRecord::setSnapBase(const VyGePoint2d& base) {
  vportRecWritable(this)->m_snapBase = base;
}
VyGePoint2d VyDbViewportTableRecord::snapIncrements() const {
  return vportRecReadable(this)->m_snapSpacing;
}
void VyDbViewportTableRecord::setSnapIncrements(const VyGePoint2d& increments) {
  vportRecWritable(this)->m_snapSpacing = increments;
}
VyGePoint2d VyDbViewportTableRecord::gridIncrements() const {
  return vportRecReadable(this)->m_gridSpacing;
}
void VyDbViewportTableRecord::setGridIncrements(const VyGePoint2d& increments) {
  vportRecWritable(this)->m_gridSpacing = increments;
}
double VyDbViewportTableRecord::snapAngle() const { return vportRecReadable(this)->m_snapAngle; }
void VyDbViewportTableRecord::setSnapAngle(double angle) {
  vportRecWritable(this)->m_snapAngle = angle;
}
int16_t VyDbViewportTableRecord::circleSides() const {
  return vportRecReadable(this)->m_circleZoom;
}
void VyDbViewportTableRecord::setCircleSides(int16_t percent) {
  vportRecWritable(this)->m_circleZoom = percent;
}
int16_t VyDbViewportTableRecord::snapPair() const { return vportRecReadable(this)->m_snapIsoPair; }
void VyDbViewportTableRecord::setSnapPair(int16_t pair) {
  vportRecWritable(this)->m_snapIsoPair = pair;
}
bool VyDbViewportTableRecord::fastZoomsEnabled() const {
  return vportRecReadable(this)->m_bFastZoom;
}
void VyDbViewportTableRecord::setFastZoomsEnabled(bool on) {
  vportRecWritable(this)->m_bFastZoom = on;
}
bool VyDbViewportTableRecord::iconEnabled() const { return vportRecReadable(this)->m_bIconOn; }
void VyDbViewportTableRecord::setIconEnabled(bool on) { vportRecWritable(this)->m_bIconOn = on; }
bool VyDbViewportTableRecord::iconAtOrigin() const {
  return vportRecReadable(this)->m_bIconAtOrigin;
}
void VyDbViewportTableRecord::setIconAtOrigin(bool on) {
  vportRecWritable(this)->m_bIconAtOrigin = on;
}
bool VyDbViewportTableRecord::gridEnabled() const { return vportRecReadable(this)->m_bGridOn; }
void VyDbViewportTableRecord::setGridEnabled(bool on) { vportRecWritable(this)->m_bGridOn = on; }
bool VyDbViewportTableRecord::snapEnabled() const { return vportRecReadable(this)->m_bSnapOn; }
void VyDbViewportTableRecord::setSnapEnabled(bool on) { vportRecWritable(this)->m_bSnapOn = on; }
bool VyDbViewportTableRecord::isometricSnapEnabled() const {
  return vportRecReadable(this)->m_bIsoSnap;
}
void VyDbViewportTableRecord::setIsometricSnapEnabled(bool on) {
  vportRecWritable(this)->m_bIsoSnap = on;
}
bool VyDbViewportTableRecord::ucsFollowMode() const {
  return (vportRecReadable(this)->m_viewMode & VyViInfo::kUcsFollow) != 0;
}
void VyDbViewportTableRecord::setUcsFollowMode(bool on) {
  vportRecWritable(this)->setViewModeBit(VyViInfo::kUcsFollow, on);
}
int16_t VyDbViewportTableRecord::gridMajor() const { return vportRecReadable(this)->m_gridMajor; }
void VyDbViewportTableRecord::setGridMajor(int16_t count) {
  vportRecWritable(this)->m_gridMajor = count;
}
bool VyDbViewportTableRecord::isUcsPerViewport() const {
  return vportRecReadable(this)->m_bUcsPerViewport;
}
void VyDbViewportTableRecord::setUcsPerViewport(bool on) {
  vportRecWritable(this)->m_bUcsPerViewport = on;
}
bool VyDbViewportTableRecord::isUcsSavedWithViewport() const {
  return vportRecReadable(this)->m_bUcsAssociated;
}
VyGsView* VyDbViewportTableRecord::gsView() const { return vportRecReadable(this)->m_pGsView; }
void VyDbViewportTableRecord::setGsView(VyGsView* view) {
  // Transient: no undo, no modification.
  checkReadable();
  vportRecData(this)->m_pGsView = view;
}
bool VyDbViewportTableRecord::isGridBoundToLimits() const {
  return (vportRecReadable(this)->m_gridFlags & VyDbViewportTableRecordImpl::kGridBeyondLimits) ==
         0;
}
void VyDbViewportTableRecord::setGridBoundToLimits(bool on) {
  vportRecSetGridFlag(this, VyDbViewportTableRecordImpl::kGridBeyondLimits, !on);
}
bool VyDbViewportTableRecord::isGridAdaptive() const {
  return (vportRecReadable(this)->m_gridFlags & VyDbViewportTableRecordImpl::kGridAdaptive) != 0;
}
void VyDbViewportTableRecord::setGridAdaptive(bool on) {
  vportRecSetGridFlag(this, VyDbViewportTableRecordImpl::kGridAdaptive, on);
}
bool VyDbViewportTableRecord::isGridSubdivisionRestricted() const {
  return (vportRecReadable(this)->m_gridFlags &
          VyDbViewportTableRecordImpl::kGridSubdivisionAllowed) == 0;
}
void VyDbViewportTableRecord::setGridSubdivisionRestricted(bool on) {
  vportRecSetGridFlag(this, VyDbViewportTableRecordImpl::kGridSubdivisionAllowed, !on);
}
bool VyDbViewportTableRecord::isGridFollow() const {
  return (vportRecReadable(this)->m_gridFlags & VyDbViewportTableRecordImpl::kGridFollow) != 0;
}
void VyDbViewportTableRecord::setGridFollow(bool on) {
  vportRecSetGridFlag(this, VyDbViewportTableRecordImpl::kGridFollow, on);
}
int16_t VyDbViewportTableRecord::gridFlags() const { return vportRecReadable(this)->m_gridFlags; }

// ---- Copying ------------------------------------------------------------------------------------

void VyDbViewportTableRecord::copyFrom(const VyRxObject* other) {
  VyDbAbstractViewTableRecord::copyFrom(other);
  const VyDbViewportTableRecord* src = VyDbViewportTableRecord::cast(other);
  if (!src || src == this)
    return;
  const VyDbViewportTableRecordImpl* s = vportRecData(src);
  VyDbViewportTableRecordImpl* d = vportRecData(this);
  d->m_lowerLeft = s->m_lowerLeft;
  d->m_upperRight = s->m_upperRight;
  d->m_snapBase = s->m_snapBase;
  d->m_snapSpacing = s->m_snapSpacing;
  d->m_gridSpacing = s->m_gridSpacing;
  d->m_snapAngle = s->m_snapAngle;
  d->m_value68 = s->m_value68;
  d->m_value69 = s->m_value69;
  d->m_circleZoom = s->m_circleZoom;
  d->m_snapIsoPair = s->m_snapIsoPair;
  d->m_bFastZoom = s->m_bFastZoom;
  d->m_bIconOn = s->m_bIconOn;
  d->m_bIconAtOrigin = s->m_bIconAtOrigin;
  d->m_bGridOn = s->m_bGridOn;
  d->m_bSnapOn = s->m_bSnapOn;
  d->m_bIsoSnap = s->m_bIsoSnap;
  d->m_bUcsPerViewport = s->m_bUcsPerViewport;
  d->m_gridFlags = s->m_gridFlags;
}

// ---- Checks after reading -----------------------------------------------------------------------

double VyDbViewportTableRecordImpl::aspectRatio() const {
  if (!(m_height > 0.0) || !std::isfinite(m_height))
    return 0.0;
  const double ratio = m_width / m_height;
  // A tiny height may overflow the ratio: no infinity goes to a file.
  return std::isfinite(ratio) ? ratio : 0.0;
}

void VyDbViewportTableRecordImpl::checkCorners(const VyDbFiler* filer, const VyDbObject* record) {
  // NaN fails the range tests, so it is replaced too.
  if (vportRecInUnitRange(m_lowerLeft) && vportRecInUnitRange(m_upperRight) &&
      m_lowerLeft.x < m_upperRight.x && m_lowerLeft.y < m_upperRight.y)
    return;
  // A recovery listens through the filer's controller or the database's audit information.
  VyDbAuditInfo* audit = filer ? filer->controllerAuditInfo() : nullptr;
  if (!audit && filer && filer->database())
    audit = filer->database()->auditInfo();
  if (audit) {
    VyString value;
    value.format(u"Tilemode Viewport corners (%g,%g)..(%g,%g)", m_lowerLeft.x, m_lowerLeft.y,
                 m_upperRight.x, m_upperRight.y);
    audit->printError(record, value, VyString(u"Not within (0,0)..(1,1)"),
                      VyString(u"Set to (0,0)..(1,1)"));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  }
  m_lowerLeft = VyGePoint2d(0.0, 0.0);
  m_upperRight = VyGePoint2d(1.0, 1.0);
}

void VyDbViewportTableRecordImpl::repairValues() {
  const VyDbViewportTableRecordImpl fresh;
  vyDbRepairViewValues(this, fresh);
  auto pt = [](VyGePoint2d& p, const VyGePoint2d& def) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      p = def;
  };
  pt(m_snapBase, fresh.m_snapBase);
  pt(m_snapSpacing, fresh.m_snapSpacing);
  pt(m_gridSpacing, fresh.m_gridSpacing);
  if (!std::isfinite(m_snapAngle))
    m_snapAngle = fresh.m_snapAngle;
}

// ---- Older releases -----------------------------------------------------------------------------

namespace {

// The entry of the visual-style dictionary under the key; null when there is none.
VyDbObjectId vportRecVisualStyleId(VyDbDatabase* db, const char16_t* key) {
  VySmartPtr<VyDbObject> nodObj = db->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead);
  const VyDbDictionary* nod = VyDbDictionary::cast(nodObj.get());
  if (!nod)
    return VyDbObjectId();
  VySmartPtr<VyDbObject> dictObj =
      nod->getIdByKey(VyString(u"ACAD_VISUALSTYLE")).tryOpenObject(kVyDbForRead);
  const VyDbDictionary* styles = VyDbDictionary::cast(dictObj.get());
  return styles ? styles->getIdByKey(VyString(key)) : VyDbObjectId();
}

VySmartPtr<VyResBuf> vportRecRtPoint(int32_t code, const VyGePoint3d& point) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
  rb->setPoint3d(point);
  return rb;
}

// The UCS and render mode that releases 13 and 14 cannot hold, parked for the round trip.
void vportRecWriteRoundTrip(VyDbViewportTableRecord* record, VyDbViewportTableRecordImpl* d) {
  int32_t orthoType = 0;
  record->isUcsOrthographic(orthoType, d->m_pDatabase);
  VyDbRoundTripItems items;
  items.append(vyDbRtText(102, VyString(u"UCS")));
  items.append(vyDbRtInt(74, d->m_bUcsPerViewport ? 1 : 0));
  items.append(vyDbRtInt(71, d->m_bUcsAssociated ? 1 : 0));
  items.append(vportRecRtPoint(10, d->m_ucsOrigin));
  items.append(vportRecRtPoint(10, VyGePoint3d(d->m_ucsXAxis.x, d->m_ucsXAxis.y, d->m_ucsXAxis.z)));
  items.append(vportRecRtPoint(10, VyGePoint3d(d->m_ucsYAxis.x, d->m_ucsYAxis.y, d->m_ucsYAxis.z)));
  items.append(vyDbRtReal(146, d->m_elevation));
  items.append(vyDbRtInt(79, orthoType));
  items.append(vyDbRtText(102, VyString(u"VIEW")));
  items.append(vyDbRtInt(281, d->m_renderMode));
  vyDbRtWriteXrecord(record, VyString(kVyDbRoundTripKey), items);
}

// Takes the parked UCS back: the items after the "UCS" key strictly in their order. A missing or
// wrong item ends the reading there; what was read so far stays set.
void vportRecReadRoundTrip(VyDbViewportTableRecord* record, VyDbViewportTableRecordImpl* d) {
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(record, VyString(kVyDbRoundTripKey), false);
  if (!x)
    return;
  VyResult decoded = eOk;
  VyDbRoundTripItems items = vyDbRtItemsOf(x->rbChain(d->m_pDatabase, &decoded).get());
  const int32_t at = vyDbRtFindKey(items, VyString(u"UCS"));
  if (at < 0)
    return;
  uint32_t pos = static_cast<uint32_t>(at) + 1;
  auto next = [&](int32_t code) -> const VyResBuf* {
    if (pos >= items.length() || items[pos]->restype() != code)
      throw VyError(eInvalidResBuf);
    return items[pos++].get();
  };
  auto vec = [](const VyGePoint3d& p) { return VyGeVector3d(p.x, p.y, p.z); };
  try {
    d->m_bUcsPerViewport = vyDbRtIntOf(next(74)) != 0;
    d->m_bUcsAssociated = vyDbRtIntOf(next(71)) != 0;
    d->m_ucsOrigin = next(10)->getPoint3d();
    d->m_ucsXAxis = vec(next(10)->getPoint3d());
    d->m_ucsYAxis = vec(next(10)->getPoint3d());
    d->m_elevation = next(146)->getDouble();
    if (pos < items.length() && items[pos]->restype() == 340)
      d->m_namedUcsId = next(340)->getObjectId(d->m_pDatabase);
    if (pos < items.length() && items[pos]->restype() == 341)
      d->m_baseUcsId = next(341)->getObjectId(d->m_pDatabase);
    d->m_orthoUcsType = static_cast<int32_t>(vyDbRtIntOf(next(79)));
    if (next(102)->getString() != u"VIEW")
      throw VyError(eInvalidResBuf);
    d->m_renderMode = static_cast<uint8_t>(vyDbRtIntOf(next(281)));
  } catch (const VyError& e) {
    if (e.code() != eInvalidResBuf)
      throw;
  }
  items.removeSubArray(static_cast<uint32_t>(at), pos - 1);
  vyDbRtPutBackOrRemove(record, x, items, d->m_pDatabase);
}

} // namespace

void VyDbViewportTableRecordImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                      int32_t version) {
  VyDbAbstractViewTableRecordImpl::prepareForOlderSave(object, saveType, version);
  VyDbViewportTableRecord* record = VyDbViewportTableRecord::cast(object);
  if (record && saveType == 0 && vyDwgAtLeast(version, VyDwgRelease::kAC1010) &&
      vyDwgAtMost(version, VyDwgRelease::kR14) && m_pDatabase &&
      m_pDatabase->getHostServices()->getSaveRoundTrip())
    vportRecWriteRoundTrip(record, this);
  // An AC1021 save of a drawing read from an older file gives the ambient colour index 250.
  if (vyDwgIs(version, VyDwgRelease::k2007) && m_pDatabase &&
      vyDwgBefore(m_pDatabase->fileVersion(), VyDwgRelease::k2007))
    m_ambientColor.setColorIndex(250);
}

void VyDbViewportTableRecordImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                        int32_t version) {
  VyDbAbstractViewTableRecordImpl::restoreAfterOlderLoad(object, saveType, version);
  if (VyDbViewportTableRecord* record = VyDbViewportTableRecord::cast(object))
    vportRecReadRoundTrip(record, this);
  if (!m_visualStyleId.isNull() || !m_pDatabase)
    return;
  // The visual style that matches the render mode, from the visual-style dictionary.
  const char16_t* key = u"2dWireframe";
  if (vyDwgAfter(version, VyDwgRelease::k2004))
    m_renderMode = 0;
  else
    key = vyDbVisualStyleNameForRenderMode(m_renderMode);
  m_visualStyleId = vportRecVisualStyleId(m_pDatabase, key);
}

void VyDbViewportTableRecord::subClose() {
  VyDbViewportTableRecordImpl* d = vportRecData(this);
  VyDbDatabase* db = database();
  // The active record's UCS would become the drawing's UCS here while tile mode is on; the
  // database cannot set its current UCS yet, so that step waits for it.
  if (db && isModified() && !isUndoing() && !db->isRecomputeSuppressed() && isNewObject() &&
      !isErased() && d->m_visualStyleId.isNull())
    d->m_visualStyleId = vportRecVisualStyleId(db, u"2dWireframe");
  VyDbAbstractViewTableRecord::subClose();
}
