// The lightweight polyline's data model: class record, vertex lists and their defaults,
// accessors and their checks, reset, and the audit.
#include <gtest/gtest.h>

#include "tests/kit/entities/LwPolyTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class LwPolyTest : public LwPolyTestRuntime {};

TEST_F(LwPolyTest, ClassRecordAtFixedType77) {
  ASSERT_NE(VyDbPolyline::desc(), nullptr);
  EXPECT_EQ(VyDbPolyline::desc()->name().compare(u"AcDbPolyline"), 0);
  EXPECT_EQ(VyDbPolyline::desc()->dxfName().compare(u"LWPOLYLINE"), 0);
  EXPECT_EQ(vyDbClassForFixedType(77), VyDbPolyline::desc());
  EXPECT_TRUE(VyDbPolyline::desc()->derivesFrom(VyDbCurve::desc()));
  VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->vertexCount(), 0u);
  EXPECT_EQ(p->normal(), VyGeVector3d(0, 0, 1));
  EXPECT_DOUBLE_EQ(p->thickness(), 0.0);
  EXPECT_DOUBLE_EQ(p->elevation(), 0.0);
  EXPECT_DOUBLE_EQ(p->constantWidth(), 0.0);
  EXPECT_FALSE(p->isClosed());
  EXPECT_FALSE(p->isPlinegen());
  EXPECT_TRUE(p->isOnlyLines());
}

TEST_F(LwPolyTest, ClassRecordGoesWithUninit) {
  VyDbPolyline::rxUninit();
  EXPECT_EQ(vyDbClassForFixedType(77), nullptr);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbPolyline::createNew(); }), eExtendedError);
  VyDbPolyline::rxInit();
}

TEST_F(LwPolyTest, AddVertexStoresListEntriesOnlyWhereNeeded) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 0}, {2, 0, 0.5}});
  VyDbPolylineImpl* d = lwImpl(p.get());
  // A zero bulge beyond the list stores nothing; a bulge at index 2 pads with zeros.
  ASSERT_EQ(d->m_bulges.length(), 3u);
  EXPECT_DOUBLE_EQ(d->m_bulges[0], 0.0);
  EXPECT_DOUBLE_EQ(d->m_bulges[2], 0.5);
  EXPECT_TRUE(d->m_widths.isEmpty());
  EXPECT_TRUE(d->m_identifiers.isEmpty());

  // Inside the bulge list even a zero bulge is inserted, shifting the others.
  p->addVertexAt(1, VyGePoint2d(0.5, 0));
  ASSERT_EQ(d->m_bulges.length(), 4u);
  EXPECT_DOUBLE_EQ(p->bulgeAt(3), 0.5);
  EXPECT_EQ(p->pointAt2d(1), VyGePoint2d(0.5, 0));

  // Widths: a positive one pads with the constant width; a negative partner stores as 0.
  p->setConstantWidth(0.25);
  p->addVertexAt(2, VyGePoint2d(0.7, 0), 0.0, 2.0, -1.0, 9);
  ASSERT_EQ(d->m_widths.length(), 3u);
  double s = 0, e = 0;
  p->widthsAt(0, s, e);
  EXPECT_DOUBLE_EQ(s, 0.25);
  EXPECT_DOUBLE_EQ(e, 0.25);
  p->widthsAt(2, s, e);
  EXPECT_DOUBLE_EQ(s, 2.0);
  EXPECT_DOUBLE_EQ(e, 0.0);
  // Beyond the widths list: the constant width, whatever the index.
  p->widthsAt(100, s, e);
  EXPECT_DOUBLE_EQ(s, 0.25);
  // Identifiers: a non-zero one pads with 0.
  ASSERT_EQ(d->m_identifiers.length(), 3u);
  EXPECT_EQ(p->vertexIdentifierAt(2), 9);
  EXPECT_EQ(p->vertexIdentifierAt(4), 0);
  EXPECT_TRUE(p->hasVertexIdentifiers());

  EXPECT_EQ(dbObjTestErrorCode([&] { p->addVertexAt(7, VyGePoint2d(0, 0)); }), eInvalidIndex);
  EXPECT_EQ(p->vertexCount(), 5u);
}

TEST_F(LwPolyTest, PerVertexAccessorsCheckTheIndex) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 0}});
  EXPECT_EQ(dbObjTestErrorCode([&] { p->pointAt2d(2); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->setPointAt(2, VyGePoint2d()); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->bulgeAt(2); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->setBulgeAt(2, 1.0); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->setVertexIdentifierAt(5, 1); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->removeVertexAt(2); }), eInvalidIndex);
  VyGePoint3d q;
  EXPECT_EQ(dbObjTestErrorCode([&] { p->pointAt(2, q); }), eInvalidIndex);

  p->setBulgeAt(1, -0.3);
  EXPECT_EQ(lwImpl(p.get())->m_bulges.length(), 2u);
  EXPECT_DOUBLE_EQ(p->bulgeAt(0), 0.0);
  EXPECT_DOUBLE_EQ(p->bulgeAt(1), -0.3);
}

TEST_F(LwPolyTest, WidthAndNormalSettersRefuseImpossibleValues) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0, 0, 1, 2}, {1, 0}});
  EXPECT_TRUE(p->hasWidth());
  EXPECT_EQ(dbObjTestErrorCode([&] { p->setConstantWidth(-1.0); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->setConstantWidth(std::nan("")); }), eInvalidInput);
  EXPECT_TRUE(p->hasWidth());
  p->setConstantWidth(0.5);
  EXPECT_FALSE(p->hasWidth());
  double s = 0, e = 0;
  p->widthsAt(0, s, e);
  EXPECT_DOUBLE_EQ(s, 0.5);

  EXPECT_EQ(dbObjTestErrorCode([&] { p->setNormal(VyGeVector3d(0, 0, 1e-12)); }), eInvalidInput);
  EXPECT_EQ(p->normal(), VyGeVector3d(0, 0, 1));
  p->setNormal(VyGeVector3d(0, 3, 4));
  EXPECT_TRUE(curveTestNear(p->normal(), VyGeVector3d(0, 0.6, 0.8)));
  EXPECT_EQ(dbObjTestErrorCode([&] { p->setWidthsAt(0, -1.0, 1.0); }), eInvalidInput);
}

TEST_F(LwPolyTest, FlagQueriesCompareExactly) {
  struct Case {
    const char* name;
    double bulge, startWidth, endWidth;
    int32_t id;
    bool bulges, width, onlyLines, ids;
  };
  const Case cases[] = {
      {"plain", 0, -1, -1, 0, false, false, true, false},
      {"tiny bulge", 1e-12, -1, -1, 0, true, false, false, false},
      {"end width", 0, 0, 1e-12, 0, false, true, false, false},
      {"identifier", 0, -1, -1, 3, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 0}});
    p->setBulgeAt(0, c.bulge);
    if (c.startWidth >= 0)
      p->setWidthsAt(0, c.startWidth, c.endWidth);
    p->setVertexIdentifierAt(1, c.id);
    EXPECT_EQ(p->hasBulges(), c.bulges);
    EXPECT_EQ(p->hasWidth(), c.width);
    EXPECT_EQ(p->isOnlyLines(), c.onlyLines);
    EXPECT_EQ(p->hasVertexIdentifiers(), c.ids);
  }
}

TEST_F(LwPolyTest, PointAtMapsTheEcsPointToWorld) {
  VySmartPtr<VyDbPolyline> p = lwMake({{1, 2}, {3, 4}});
  p->setElevation(5);
  VyGePoint3d q;
  p->pointAt(0, q);
  EXPECT_EQ(q, VyGePoint3d(1, 2, 5));
  p->setNormal(VyGeVector3d(0, 0, -1));
  p->pointAt(0, q);
  // The arbitrary-axis frame of (0,0,-1) has x = (-1,0,0), y = (0,1,0).
  EXPECT_TRUE(curveTestNear(q, VyGePoint3d(-1, 2, -5)));
  p->setNormal(VyGeVector3d(1, 0, 0));
  p->pointAt(1, q);
  VyGePoint3d expected(3, 4, 5);
  expected.transformBy(VyGeMatrix3d::planeToWorldFrame(VyGeVector3d(1, 0, 0)));
  EXPECT_TRUE(curveTestNear(q, expected));
}

TEST_F(LwPolyTest, ResetGivesAddedVerticesADefinedPosition) {
  VySmartPtr<VyDbPolyline> p = lwMake({{1, 1, 0.5, 1, 1, 4}, {2, 2, 0.2, 1, 1, 5}, {3, 3}}, true);
  VyDbPolylineImpl* d = lwImpl(p.get());
  p->reset(true, 1);
  EXPECT_FALSE(p->isClosed());
  EXPECT_EQ(p->vertexCount(), 1u);
  EXPECT_EQ(d->m_bulges.length(), 1u);
  EXPECT_EQ(d->m_widths.length(), 1u);
  EXPECT_EQ(d->m_identifiers.length(), 1u);
  p->reset(true, 4);
  ASSERT_EQ(p->vertexCount(), 4u);
  EXPECT_EQ(p->pointAt2d(0), VyGePoint2d(1, 1));
  for (uint32_t i = 1; i < 4; ++i)
    EXPECT_EQ(p->pointAt2d(i), VyGePoint2d(0, 0)) << i;
  EXPECT_EQ(d->m_bulges.length(), 1u);
  p->reset(false, 10);
  EXPECT_EQ(p->vertexCount(), 0u);
  EXPECT_TRUE(d->m_bulges.isEmpty());
}

TEST_F(LwPolyTest, RemoveVertexDropsItsListEntries) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0, 0.5, 1, 2, 7}, {1, 0, 0.25}, {2, 0}});
  p->removeVertexAt(0);
  EXPECT_EQ(p->vertexCount(), 2u);
  EXPECT_DOUBLE_EQ(p->bulgeAt(0), 0.25);
  EXPECT_FALSE(p->hasVertexIdentifiers());
  EXPECT_FALSE(p->hasWidth());
}

TEST_F(LwPolyTest, EnsureTwoVerticesCompletesShortPolylines) {
  VySmartPtr<VyDbPolyline> empty = VyDbPolyline::createNew();
  lwImpl(empty.get())->ensureTwoVertices();
  ASSERT_EQ(empty->vertexCount(), 2u);
  EXPECT_EQ(empty->pointAt2d(1), VyGePoint2d(0, 0));
  VySmartPtr<VyDbPolyline> one = lwMake({{3, 4, 0, 1, 1}});
  lwImpl(one.get())->ensureTwoVertices();
  ASSERT_EQ(one->vertexCount(), 2u);
  EXPECT_EQ(one->pointAt2d(1), VyGePoint2d(3, 4));
  // Appended beyond the lists: no width or identifier entry.
  EXPECT_EQ(lwImpl(one.get())->m_widths.length(), 1u);
}

TEST_F(LwPolyTest, AuditReportsAndFixesShortPolylinesAndLongLists) {
  VySmartPtr<VyDbPolyline> p = lwMake({{2, 3}});
  VyDbPolylineImpl* d = lwImpl(p.get());
  d->m_bulges = {0.1, 0.2, 0.3};
  d->m_widths = {VyGePoint2d(1, 1), VyGePoint2d(1, 1), VyGePoint2d(1, 1)};
  d->m_identifiers = {1, 2, 3};
  {
    VyDbAuditInfo report(false);
    p->audit(&report);
    EXPECT_EQ(report.numErrors(), 4);
    EXPECT_EQ(report.numFixes(), 0);
    EXPECT_EQ(p->vertexCount(), 1u);
    ASSERT_GE(report.messages().length(), 4u);
    EXPECT_EQ(report.messages()[0].value.compare(u"Has only 1 vertices"), 0);
  }
  VyDbAuditInfo fix(true);
  p->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 4);
  EXPECT_EQ(fix.numFixes(), 4);
  ASSERT_EQ(p->vertexCount(), 2u);
  EXPECT_EQ(p->pointAt2d(1), VyGePoint2d(2, 3));
  EXPECT_EQ(d->m_bulges.length(), 2u);
  EXPECT_EQ(d->m_widths.length(), 2u);
  EXPECT_EQ(d->m_identifiers.length(), 2u);
}

} // namespace
