// Viewport records: class record, defaults, accessors and their checks, naming, copying, the DWG
// and DXF forms with the corner check and value repairs, and the audit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/tables/VyDbViewportTableRecordImpl.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbLayerTestSupport.h"
#include "tests/kit/database/DbViewportTestSupport.h"

namespace {

class DbViewportRecordTest : public DbViewportFixture {};

// ---- Class and defaults ----

TEST_F(DbViewportRecordTest, ClassRecordAtFixedType65) {
  VyRxClass* cls = VyDbViewportTableRecord::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(utf8(cls->name()), "AcDbViewportTableRecord");
  EXPECT_EQ(utf8(cls->dxfName()), "VPORT");
  EXPECT_EQ(cls->myParent(), VyDbAbstractViewTableRecord::desc());
  EXPECT_EQ(VyDbAbstractViewTableRecord::desc()->myParent(), VyDbSymbolTableRecord::desc());
  EXPECT_EQ(vyDbClassForFixedType(65), cls);
  VySmartPtr<VyRxObject> made = cls->create();
  EXPECT_NE(VyDbViewportTableRecord::cast(made.get()), nullptr);
}

TEST_F(DbViewportRecordTest, NewRecordDefaults) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  EXPECT_EQ(r->lowerLeftCorner(), VyGePoint2d(0, 0));
  EXPECT_EQ(r->upperRightCorner(), VyGePoint2d(1, 1));
  EXPECT_EQ(r->snapIncrements(), VyGePoint2d(0.5, 0.5));
  EXPECT_EQ(r->gridIncrements(), VyGePoint2d(0.5, 0.5));
  EXPECT_DOUBLE_EQ(r->height(), 9.0);
  EXPECT_DOUBLE_EQ(r->width(), 17.756756755652958);
  EXPECT_DOUBLE_EQ(r->centerPoint().x, 10.42990654205607);
  EXPECT_DOUBLE_EQ(r->centerPoint().y, 4.5);
  EXPECT_DOUBLE_EQ(r->lensLength(), 50.0);
  EXPECT_EQ(r->circleSides(), 100);
  EXPECT_TRUE(r->fastZoomsEnabled());
  EXPECT_TRUE(r->iconEnabled());
  EXPECT_TRUE(r->iconAtOrigin());
  EXPECT_FALSE(r->gridEnabled());
  EXPECT_FALSE(r->snapEnabled());
  EXPECT_FALSE(r->isUcsPerViewport());
  EXPECT_TRUE(r->isUcsSavedWithViewport());
  EXPECT_EQ(r->gridFlags(), 3);
  EXPECT_FALSE(r->isGridBoundToLimits());
  EXPECT_TRUE(r->isGridAdaptive());
  EXPECT_TRUE(r->isGridSubdivisionRestricted());
  EXPECT_EQ(r->gridMajor(), 5);
  EXPECT_TRUE(r->frontClipAtEye());
  EXPECT_EQ(r->viewImpl()->m_viewMode, 16);
  EXPECT_TRUE(r->isDefaultLightingOn());
  EXPECT_EQ(r->defaultLightingType(), 1);
  EXPECT_EQ(r->viewDirection(), VyGeVector3d(0, 0, 1));
  EXPECT_EQ(r->gsView(), nullptr);
}

// ---- Accessors ----

TEST_F(DbViewportRecordTest, CornerSettersRefuseCoordinatesOutsideUnitSquare) {
  const VyGePoint2d bad[] = {
      {-0.1, 0.5}, {0.5, 1.01}, {2.0, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.5}};
  for (const VyGePoint2d& p : bad) {
    VySmartPtr<VyDbViewportTableRecord> r = newVport();
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setLowerLeftCorner(p); }), eInvalidInput);
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setUpperRightCorner(p); }), eInvalidInput);
    EXPECT_EQ(r->lowerLeftCorner(), VyGePoint2d(0, 0));
  }
  // The setters do not order the corners.
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  r->setLowerLeftCorner(VyGePoint2d(0.8, 0.8));
  r->setUpperRightCorner(VyGePoint2d(0.2, 0.2));
  EXPECT_EQ(r->lowerLeftCorner(), VyGePoint2d(0.8, 0.8));
}

TEST_F(DbViewportRecordTest, GridFlagAccessorsAreNegatedWhereNamedSo) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  r->setGridBoundToLimits(true);
  EXPECT_EQ(r->gridFlags(), 2);
  r->setGridSubdivisionRestricted(false);
  r->setGridFollow(true);
  r->setGridAdaptive(false);
  EXPECT_EQ(r->gridFlags(), 0x4 | 0x8);
  EXPECT_FALSE(r->isGridSubdivisionRestricted());
  EXPECT_TRUE(r->isGridFollow());
}

TEST_F(DbViewportRecordTest, UcsFollowIsViewModeBit3) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  r->setUcsFollowMode(true);
  EXPECT_EQ(r->viewImpl()->m_viewMode, 0x18);
  r->setFrontClipAtEye(false);
  EXPECT_TRUE(r->ucsFollowMode());
  EXPECT_EQ(r->viewImpl()->m_viewMode, 0x08);
}

// ---- Names ----

TEST_F(DbViewportRecordTest, ActiveNameAcceptedOtherStarNamesRefused) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport(nullptr);
  for (const char16_t* ok : {u"*Active", u"*ACTIVE", u"Saved1"}) {
    r->setName(VyString(ok));
    EXPECT_EQ(utf8(r->getName()), utf8(VyString(ok)));
  }
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setName(VyString(u"*Other")); }), eInvalidSymbolTableName);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setName(VyString(u"a<b")); }), eInvalidSymbolTableName);
  EXPECT_EQ(utf8(r->getName()), "Saved1");
}

// ---- Copying ----

TEST_F(DbViewportRecordTest, CopyFromCarriesViewportValuesButNotTheGraphicsView) {
  VySmartPtr<VyDbViewportTableRecord> src = newVport();
  src->setLowerLeftCorner(VyGePoint2d(0.25, 0.0));
  src->setSnapAngle(0.5);
  src->setSnapEnabled(true);
  src->setWidth(3.0);
  src->setHeight(2.0);
  src->setUcsPerViewport(true);
  src->viewportImpl()->m_value68 = 7;
  int view = 0;
  src->setGsView(reinterpret_cast<VyGsView*>(&view));
  VySmartPtr<VyDbViewportTableRecord> dst = newVport(nullptr);
  dst->copyFrom(src.get());
  EXPECT_EQ(dst->lowerLeftCorner(), VyGePoint2d(0.25, 0.0));
  EXPECT_DOUBLE_EQ(dst->snapAngle(), 0.5);
  EXPECT_TRUE(dst->snapEnabled());
  EXPECT_DOUBLE_EQ(dst->width(), 3.0);
  EXPECT_DOUBLE_EQ(dst->height(), 2.0);
  EXPECT_TRUE(dst->isUcsPerViewport());
  EXPECT_EQ(dst->viewportImpl()->m_value68, 7);
  EXPECT_EQ(dst->gsView(), nullptr);
}

// ---- DWG ----

TEST_F(DbViewportRecordTest, DwgRoundTripKeepsEveryField) {
  const VyDbObjectId style = dbFilingAddPlain(m_db.get());
  const VyDbObjectId sun = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbViewportTableRecord> src = newVport();
  src->setHeight(4.0);
  src->setWidth(6.0);
  src->setCenterPoint(VyGePoint2d(1, 2));
  src->setTarget(VyGePoint3d(3, 4, 5));
  src->setViewDirection(VyGeVector3d(1, 1, 1));
  src->setLensLength(35.0);
  src->setPerspectiveEnabled(true);
  src->setRenderMode(4);
  src->setVisualStyle(style);
  src->setBrightness(0.25);
  src->setDefaultLightingOn(false);
  src->viewImpl()->m_sunId = sun;
  src->setLowerLeftCorner(VyGePoint2d(0.5, 0.0));
  src->setSnapAngle(0.3);
  src->setSnapBase(VyGePoint2d(7, 8));
  src->setGridIncrements(VyGePoint2d(2, 3));
  src->setCircleSides(250);
  src->setIsometricSnapEnabled(true);
  src->setUcsPerViewport(true);
  src->setElevation(12.0);
  src->setGridMajor(9);
  src->setGridFollow(true);
  VySmartPtr<VyDbViewportTableRecord> back = dwgRoundTrip(src.get(), 33);
  EXPECT_DOUBLE_EQ(back->height(), 4.0);
  EXPECT_DOUBLE_EQ(back->width(), 6.0);
  EXPECT_EQ(back->centerPoint(), VyGePoint2d(1, 2));
  EXPECT_EQ(back->target(), VyGePoint3d(3, 4, 5));
  EXPECT_EQ(back->viewDirection(), VyGeVector3d(1, 1, 1));
  EXPECT_DOUBLE_EQ(back->lensLength(), 35.0);
  EXPECT_TRUE(back->perspectiveEnabled());
  EXPECT_TRUE(back->frontClipAtEye());
  EXPECT_EQ(back->renderMode(), 4);
  EXPECT_EQ(back->visualStyle(), style);
  EXPECT_EQ(back->sunId(), sun);
  EXPECT_DOUBLE_EQ(back->brightness(), 0.25);
  EXPECT_FALSE(back->isDefaultLightingOn());
  EXPECT_EQ(back->lowerLeftCorner(), VyGePoint2d(0.5, 0.0));
  EXPECT_DOUBLE_EQ(back->snapAngle(), 0.3);
  EXPECT_EQ(back->snapBase(), VyGePoint2d(7, 8));
  EXPECT_EQ(back->gridIncrements(), VyGePoint2d(2, 3));
  EXPECT_EQ(back->circleSides(), 250);
  EXPECT_TRUE(back->isometricSnapEnabled());
  EXPECT_TRUE(back->isUcsPerViewport());
  EXPECT_DOUBLE_EQ(back->elevation(), 12.0);
  EXPECT_EQ(back->gridMajor(), 9);
  EXPECT_TRUE(back->isGridFollow());
}

TEST_F(DbViewportRecordTest, DwgFieldsByVersion) {
  const VyDbObjectId style = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbViewportTableRecord> src = newVport();
  src->setRenderMode(3);
  src->setVisualStyle(style);
  src->setSnapAngle(0.7);
  src->setUcsPerViewport(true);
  src->setGridMajor(8);
  struct Case {
    int32_t version;
    uint8_t renderMode;
    bool visualStyle;
    double snapAngle;
    bool ucsPerViewport;
    int16_t gridMajor;
  } cases[] = {{21, 0, false, 0.7, false, 5},
               {25, 3, false, 0.7, true, 5},
               {26, 3, true, 0.0, true, 8},
               {27, 3, true, 0.7, true, 8}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbViewportTableRecord> back = dwgRoundTrip(src.get(), c.version);
    EXPECT_EQ(back->renderMode(), c.renderMode) << c.version;
    EXPECT_EQ(!back->visualStyle().isNull(), c.visualStyle) << c.version;
    EXPECT_DOUBLE_EQ(back->snapAngle(), c.snapAngle) << c.version;
    EXPECT_EQ(back->isUcsPerViewport(), c.ucsPerViewport) << c.version;
    EXPECT_EQ(back->gridMajor(), c.gridMajor) << c.version;
    EXPECT_TRUE(back->isDefaultLightingOn()) << c.version;
  }
}

TEST_F(DbViewportRecordTest, OlderDwgReportsTheSunAsOwnedReference) {
  const VyDbObjectId sun = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbViewportTableRecord> src = newVport();
  src->viewImpl()->m_sunId = sun;
  for (int32_t version : {25, 27}) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_version = version;
    st.m_bTracks = true;
    st.openWrite();
    src->writeDwgFields(&st);
    const bool reported = std::find(st.m_refs.begin(), st.m_refs.end(), sun) != st.m_refs.end();
    EXPECT_EQ(reported, vyDwgIs(version, VyDwgRelease::k2004)) << version;
  }
}

TEST_F(DbViewportRecordTest, DwgCornersOutOfOrderAreReset) {
  VySmartPtr<VyDbViewportTableRecord> src = newVport();
  src->viewportImpl()->m_lowerLeft = VyGePoint2d(0.5, 0.0);
  src->viewportImpl()->m_upperRight = VyGePoint2d(0.5, 1.0);
  VySmartPtr<VyDbViewportTableRecord> back = dwgRoundTrip(src.get(), 33);
  EXPECT_EQ(back->lowerLeftCorner(), VyGePoint2d(0, 0));
  EXPECT_EQ(back->upperRightCorner(), VyGePoint2d(1, 1));

  // In a recovery the repair is reported.
  VyDbAuditInfo audit(true);
  m_db->setAuditInfo(&audit);
  dwgRoundTrip(src.get(), 33);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(utf8(audit.messages()[0].value), "Tilemode Viewport corners (0.5,0)..(0.5,1)");
  EXPECT_EQ(utf8(audit.messages()[0].validation), "Not within (0,0)..(1,1)");
  EXPECT_EQ(utf8(audit.messages()[0].defaultValue), "Set to (0,0)..(1,1)");
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
}

TEST_F(DbViewportRecordTest, PageFilerCarriesTheGraphicsViewAtFullPointerSize) {
  VySmartPtr<VyDbViewportTableRecord> src = newVport();
  int anchor = 0;
  VyGsView* view = reinterpret_cast<VyGsView*>(&anchor);
  src->setGsView(view);
  auto bitsFor = [&](VyDbFilerKind kind) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.openWrite();
    src->writeDwgFields(&st);
    return st.bitPosition();
  };
  // The whole address goes into the stream, not a 32-bit part of it.
  EXPECT_GE(bitsFor(kVyDbPageFiler) - bitsFor(kVyDbCopyFiler), 64u);
  EXPECT_EQ(dwgRoundTrip(src.get(), 33, kVyDbPageFiler)->gsView(), view);
  EXPECT_EQ(dwgRoundTrip(src.get(), 33, kVyDbCopyFiler)->gsView(), nullptr);
}

// ---- DXF ----

class DbViewportDxfTest : public DbViewportFixture {
protected:
  static void start(DbLayerTestDxf& f) {
    f.s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbViewportTableRecord").s(2, u"*Active");
  }
  static DbDxfRecItem& real(DbLayerTestDxf& f, int32_t code, double v) {
    DbDxfRecItem& i = f.add(code);
    i.real = v;
    return i;
  }
  static void point(DbLayerTestDxf& f, int32_t code, double x, double y, double z = 0.0) {
    f.add(code).point = VyGePoint3d(x, y, z);
  }
};

TEST_F(DbViewportDxfTest, GroupsInOrderByVersion) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  const std::vector<int32_t> common = {100, 100, 2,  70, 10, 11, 12, 13, 14, 15, 16, 17, 40, 41,
                                       42,  43,  44, 50, 51, 71, 72, 73, 74, 75, 76, 77, 78};
  DbLayerTestDxf r14(21);
  r->writeDxfFields(&r14);
  EXPECT_EQ(r14.codes(), common);

  DbLayerTestDxf r2000(23);
  r->writeDxfFields(&r2000);
  std::vector<int32_t> expected = common;
  for (int32_t c : {281, 65, 110, 111, 112, 79, 146})
    expected.push_back(c);
  EXPECT_EQ(r2000.codes(), expected);

  DbLayerTestDxf r2007(27);
  r->writeDxfFields(&r2007);
  for (int32_t c : {60, 61, 292, 282, 141, 142, 63})
    expected.push_back(c);
  std::vector<int32_t> got = r2007.codes();
  ASSERT_GE(got.size(), expected.size());
  got.resize(expected.size());
  EXPECT_EQ(got, expected);
  // Front clip at eye (stored 16) is written as 0; the ratio is width / height.
  EXPECT_EQ(r2007.find(71)->integer, 0);
  EXPECT_DOUBLE_EQ(r2007.find(41)->real, 1 / 0.5068493151);
  EXPECT_EQ(r2007.find(74)->integer, 3);
}

TEST_F(DbViewportDxfTest, ZeroHeightWritesZeroRatioInBothForms) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  r->setHeight(0.0);
  DbLayerTestDxf cur(33);
  r->writeDxfFields(&cur);
  DbLayerTestDxf r12(16);
  r->writeDxfFieldsR12(&r12);
  for (const DbLayerTestDxf* f : {&cur, &r12}) {
    ASSERT_NE(f->find(41), nullptr);
    EXPECT_EQ(f->find(41)->real, 0.0);
  }
  // Optional ids are omitted unless defaults are written.
  EXPECT_EQ(cur.find(345), nullptr);
  EXPECT_EQ(cur.find(361), nullptr);
  DbLayerTestDxf withDefaults(33);
  withDefaults.defaults = true;
  r->writeDxfFields(&withDefaults);
  EXPECT_NE(withDefaults.find(361), nullptr);
}

TEST_F(DbViewportDxfTest, WidthComesFromRatioWhateverTheGroupOrder) {
  for (bool ratioFirst : {true, false}) {
    DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
    start(f);
    if (ratioFirst) {
      real(f, 41, 2.0);
      real(f, 40, 5.0);
    } else {
      real(f, 40, 5.0);
      real(f, 41, 2.0);
    }
    f.i(0, 0);
    VySmartPtr<VyDbViewportTableRecord> r = newVport(nullptr);
    ASSERT_EQ(r->readDxfFields(&f), eOk);
    EXPECT_DOUBLE_EQ(r->height(), 5.0) << ratioFirst;
    EXPECT_DOUBLE_EQ(r->width(), 10.0) << ratioFirst;
  }
}

TEST_F(DbViewportDxfTest, ReadsFlagGroups) {
  struct Case {
    int32_t code;
    int64_t value;
    bool (VyDbViewportTableRecord::*get)() const;
    bool expected;
  } cases[] = {
      {71, 0, &VyDbViewportTableRecord::frontClipAtEye, true},
      {71, 16, &VyDbViewportTableRecord::frontClipAtEye, false},
      {71, 8, &VyDbViewportTableRecord::ucsFollowMode, true},
      {74, 7, &VyDbViewportTableRecord::isUcsPerViewport, true},
      {74, 3, &VyDbViewportTableRecord::isUcsPerViewport, false},
      {74, 2, &VyDbViewportTableRecord::iconEnabled, false},
      {73, 2, &VyDbViewportTableRecord::fastZoomsEnabled, false},
      {75, 1, &VyDbViewportTableRecord::snapEnabled, true},
      {65, 0, &VyDbViewportTableRecord::isUcsSavedWithViewport, false},
  };
  for (const Case& c : cases) {
    DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
    start(f);
    f.i(c.code, c.value).i(0, 0);
    VySmartPtr<VyDbViewportTableRecord> r = newVport(nullptr);
    ASSERT_EQ(r->readDxfFields(&f), eOk);
    EXPECT_EQ(((*r).*c.get)(), c.expected) << c.code << "=" << c.value;
  }
}

TEST_F(DbViewportDxfTest, ReadRepairsBadValues) {
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  start(f);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  real(f, 40, nan);
  real(f, 41, std::numeric_limits<double>::infinity());
  real(f, 42, nan);
  point(f, 10, 0.5, 0.5);
  point(f, 11, 0.25, 1.0);
  f.i(281, 9).s(2, u"Renamed").i(0, 0);
  VySmartPtr<VyDbViewportTableRecord> r = newVport(nullptr);
  ASSERT_EQ(r->readDxfFields(&f), eOk);
  EXPECT_DOUBLE_EQ(r->height(), 9.0);
  EXPECT_TRUE(std::isfinite(r->width()));
  EXPECT_DOUBLE_EQ(r->lensLength(), 50.0);
  EXPECT_EQ(r->renderMode(), 0);
  EXPECT_EQ(r->lowerLeftCorner(), VyGePoint2d(0, 0));
  EXPECT_EQ(r->upperRightCorner(), VyGePoint2d(1, 1));
  EXPECT_EQ(utf8(r->getName()), "Renamed");
}

TEST_F(DbViewportDxfTest, WithoutSubclassMarkerNothingMoreIsRead) {
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  f.s(100, u"AcDbSymbolTableRecord");
  real(f, 40, 3.0);
  f.i(0, 0);
  VySmartPtr<VyDbViewportTableRecord> r = newVport(nullptr);
  ASSERT_EQ(r->readDxfFields(&f), eOk);
  EXPECT_DOUBLE_EQ(r->height(), 9.0);
}

TEST_F(DbViewportDxfTest, ReleaseTwelveReaderIgnoresUcsBitAndClearsUcsSaved) {
  DbLayerTestDxf f(16, kVyDbFileFiler, m_db.get());
  f.s(2, u"*ACTIVE").i(74, 7);
  real(f, 40, 2.0);
  real(f, 41, 1.5);
  f.i(0, 0);
  VySmartPtr<VyDbViewportTableRecord> r = newVport(nullptr);
  ASSERT_EQ(r->readDxfFieldsR12(&f), eOk);
  EXPECT_FALSE(r->isUcsPerViewport());
  EXPECT_TRUE(r->iconEnabled());
  EXPECT_FALSE(r->isUcsSavedWithViewport());
  EXPECT_DOUBLE_EQ(r->width(), 3.0);
  EXPECT_EQ(utf8(r->getName()), "*ACTIVE");
  // Written back: bit 2 never goes to the old form.
  r->setUcsPerViewport(true);
  DbLayerTestDxf out(16);
  r->writeDxfFieldsR12(&out);
  EXPECT_EQ(out.find(74)->integer, 3);
}

// ---- Audit ----

TEST_F(DbViewportRecordTest, AuditFixesViewportValues) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  VyDbViewportTableRecordImpl* d = r->viewportImpl();
  d->m_snapSpacing = VyGePoint2d(0, 0);
  d->m_gridSpacing = VyGePoint2d(-1, 2);
  d->m_ucsXAxis = VyGeVector3d(2, 0, 0);
  d->m_ucsYAxis = VyGeVector3d(0, 0, 0);
  d->m_center = VyGePoint2d(1e101, 0);
  VyDbAuditInfo audit(true);
  r->audit(&audit);
  EXPECT_EQ(r->snapIncrements(), VyGePoint2d(0.5, 0.5));
  EXPECT_EQ(r->gridIncrements(), VyGePoint2d(0, 2));
  EXPECT_EQ(d->m_ucsXAxis, VyGeVector3d(1, 0, 0));
  EXPECT_EQ(d->m_ucsYAxis, VyGeVector3d(0, 1, 0));
  EXPECT_EQ(r->centerPoint(), VyGePoint2d(0, 0));
  EXPECT_NE(audit.requestFlag(), 0);
  EXPECT_EQ(audit.numErrors(), 6);
  EXPECT_EQ(audit.numFixes(), 6);
  ASSERT_GE(audit.messages().length(), 1u);
  EXPECT_EQ(utf8(audit.messages()[0].value), "Snap X increment 0");
  EXPECT_EQ(utf8(audit.messages()[0].defaultValue), "Set to 0.5");

  // A clean record reports nothing.
  VyDbAuditInfo again(true);
  r->audit(&again);
  EXPECT_EQ(again.numErrors(), 0);
}

// The snap spacing an audit restores follows the drawing's measurement setting.
TEST_F(DbViewportRecordTest, AuditSnapDefaultFollowsMeasurement) {
  const struct {
    VyDb::MeasurementValue measurement;
    double spacing;
    const char* fixText;
  } cases[] = {{VyDb::kEnglish, 0.5, "Set to 0.5"}, {VyDb::kMetric, 10.0, "Set to 10"}};
  for (const auto& c : cases) {
    m_db->setMEASUREMENT(c.measurement);
    VySmartPtr<VyDbViewportTableRecord> r = newVport();
    m_db->registerObject(r.get());
    r->viewportImpl()->m_snapSpacing = VyGePoint2d(0, 0);
    VyDbAuditInfo audit(true);
    r->audit(&audit);
    EXPECT_EQ(r->snapIncrements(), VyGePoint2d(c.spacing, c.spacing)) << c.fixText;
    ASSERT_EQ(audit.messages().length(), 2u) << c.fixText;
    EXPECT_EQ(utf8(audit.messages()[0].defaultValue), c.fixText);
    EXPECT_EQ(utf8(audit.messages()[1].defaultValue), c.fixText);
    EXPECT_EQ(audit.numFixes(), 2);
  }
}

} // namespace
