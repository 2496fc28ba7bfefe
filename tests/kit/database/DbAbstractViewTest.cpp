// The shared view record (through the viewport record): setters and their checks, the UCS
// setters and orthographic axes, and the view checks of the audit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/kit/database/DbViewportTestSupport.h"
#include "kit/database/tables/VyDbAbstractViewTableRecordImpl.h"
#include "kit/database/objects/VyDbAuditInfo.h"

namespace {

class DbAbstractViewTest : public DbViewportFixture {};

TEST_F(DbAbstractViewTest, HeightAndWidthRefuseNegativeAndNonFinite) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {-1.0, -1e-300, nan, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setHeight(bad); }), eInvalidInput) << bad;
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setWidth(bad); }), eInvalidInput) << bad;
  }
  EXPECT_DOUBLE_EQ(r->height(), 9.0);
  r->setHeight(0.0);
  EXPECT_EQ(r->height(), 0.0);
}

TEST_F(DbAbstractViewTest, RenderModeAboveSixStoredAsZero) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  r->setRenderMode(6);
  EXPECT_EQ(r->renderMode(), 6);
  r->setRenderMode(7);
  EXPECT_EQ(r->renderMode(), 0);
}

TEST_F(DbAbstractViewTest, ViewModeBitsAreIndependent) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  r->setPerspectiveEnabled(true);
  r->setBackClipEnabled(true);
  r->setFrontClipAtEye(false);
  EXPECT_EQ(r->viewImpl()->m_viewMode, 0x05);
  r->setFrontClipEnabled(true);
  r->setPerspectiveEnabled(false);
  EXPECT_EQ(r->viewImpl()->m_viewMode, 0x06);
}

TEST_F(DbAbstractViewTest, SetUcsNormalisesAndChecksAxes) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  EXPECT_EQ(dbObjTestErrorCode(
                [&] { r->setUcs(VyGePoint3d(), VyGeVector3d(1, 0, 0), VyGeVector3d(1, 1, 0)); }),
            eInvalidAxis);
  EXPECT_EQ(dbObjTestErrorCode(
                [&] { r->setUcs(VyGePoint3d(), VyGeVector3d(0, 0, 0), VyGeVector3d(0, 1, 0)); }),
            eInvalidAxis);
  r->setUcs(VyGePoint3d(1, 2, 3), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 3, 0));
  VyGePoint3d o;
  VyGeVector3d x, y;
  r->getUcs(o, x, y);
  EXPECT_EQ(o, VyGePoint3d(1, 2, 3));
  EXPECT_EQ(x, VyGeVector3d(1, 0, 0));
  EXPECT_EQ(y, VyGeVector3d(0, 1, 0));
  int32_t type = -1;
  EXPECT_FALSE(r->isUcsOrthographic(type));
  EXPECT_EQ(type, 0);
}

TEST_F(DbAbstractViewTest, OrthographicUcsAxesOnWorldBase) {
  struct Case {
    int32_t type;
    VyGeVector3d x, y;
  } cases[] = {{1, {1, 0, 0}, {0, 1, 0}},  {2, {-1, 0, 0}, {0, 1, 0}}, {3, {1, 0, 0}, {0, 0, 1}},
               {4, {-1, 0, 0}, {0, 0, 1}}, {5, {0, -1, 0}, {0, 0, 1}}, {6, {0, 1, 0}, {0, 0, 1}}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbViewportTableRecord> r = newVport();
    r->setUcs(c.type, m_db.get());
    VyGePoint3d o;
    VyGeVector3d x, y;
    r->getUcs(o, x, y);
    EXPECT_EQ(x, c.x) << c.type;
    EXPECT_EQ(y, c.y) << c.type;
    int32_t type = 0;
    EXPECT_TRUE(r->isUcsOrthographic(type, m_db.get())) << c.type;
    EXPECT_EQ(type, c.type);
  }
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  for (int32_t bad : {0, 7, -1})
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setUcs(bad, m_db.get()); }), eInvalidInput) << bad;
  r->setUcs(3, m_db.get());
  r->setUcsToWorld();
  int32_t type = -1;
  EXPECT_FALSE(r->isUcsOrthographic(type));
  EXPECT_EQ(type, 0);
}

TEST_F(DbAbstractViewTest, SetSunNeedsResidentRecord) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  VySmartPtr<VyDbObject> sun(new DbFilingPlainObject(), kVyRxObjAttach);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setSun(sun.get()); }), eNoDatabase);
  EXPECT_TRUE(r->sunId().isNull());
}

TEST_F(DbAbstractViewTest, AuditFixesViewParameters) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  VyDbAbstractViewTableRecordImpl* d = r->viewImpl();
  d->m_height = 0.0;
  d->m_lensLength = -2.0;
  d->m_viewDirection = VyGeVector3d(0, 0, 0);
  d->m_viewMode = 0x3F;
  d->m_renderMode = 9;
  d->m_viewTwist = 1e101;
  d->m_width = std::numeric_limits<double>::quiet_NaN();
  VyDbAuditInfo report(false);
  r->audit(&report);
  EXPECT_EQ(report.numErrors(), 7);
  EXPECT_EQ(report.numFixes(), 0);
  EXPECT_EQ(d->m_height, 0.0);

  VyDbAuditInfo fixing(true);
  r->audit(&fixing);
  EXPECT_EQ(fixing.numFixes(), 7);
  EXPECT_EQ(r->height(), 1.0);
  EXPECT_EQ(r->lensLength(), 50.0);
  EXPECT_EQ(r->viewDirection(), VyGeVector3d(0, 0, 1));
  EXPECT_EQ(d->m_viewMode, 0x1F);
  EXPECT_EQ(r->renderMode(), 0);
  EXPECT_EQ(r->viewTwist(), 0.0);
  EXPECT_EQ(r->width(), 1.0);
  ASSERT_EQ(fixing.messages().length(), 7u);
  EXPECT_EQ(utf8(fixing.messages()[0].value), "View height 0");
  EXPECT_EQ(utf8(fixing.messages()[0].validation), "Not >0");
  EXPECT_EQ(utf8(fixing.messages()[0].defaultValue), "Set to 1");
  EXPECT_EQ(utf8(fixing.messages()[3].value), "View mode 63");
  EXPECT_EQ(utf8(fixing.messages()[3].defaultValue), "Set to 0x1f");
  EXPECT_EQ(utf8(fixing.messages()[4].validation), "Not 0..6");
  EXPECT_EQ(utf8(fixing.messages()[6].value).rfind("View width ", 0), 0u);
}

} // namespace
