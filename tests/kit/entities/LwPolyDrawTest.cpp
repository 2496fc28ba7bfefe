// The lightweight polyline drawn and taken apart: segment kinds and segments, the pline primitive
// with its adapter, fill settings, explode into lines and arcs, sub-entities, plane and transform.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/entities/GiRecorder.h"
#include "tests/kit/entities/LwPolyTestSupport.h"
#include "kit/entities/polylines/VyDbPolylineGi.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/runtime/VyGiContext.h"

namespace {

class LwPolyDrawTest : public LwPolyTestRuntime {};

// A drawing context whose database is a given drawing database.
class LwPolyDrawContext : public VyGiDummyContext<> {
public:
  VyDbDatabase* db = nullptr;
  VyDbBaseDatabase* database() const override { return static_cast<VyDbBaseDatabase*>(db); }
};

TEST_F(LwPolyDrawTest, SegmentKindsFollowTheVertexTable) {
  VySmartPtr<VyDbPolyline> open = lwMake({{0, 0, 0.5}, {1, 0}, {1, 1}});
  struct Case {
    uint32_t index;
    VyDbPolyline::SegType kind;
  };
  for (const Case& c : {Case{0, VyDbPolyline::kArc}, Case{1, VyDbPolyline::kLine},
                        Case{2, VyDbPolyline::kPoint}, Case{3, VyDbPolyline::kEmpty}})
    EXPECT_EQ(open->segmentKind(c.index), c.kind) << c.index;
  open->setClosed(true);
  EXPECT_EQ(open->segmentKind(2), VyDbPolyline::kLine);

  VySmartPtr<VyDbPolyline> single = lwMake({{3, 3}}, true);
  EXPECT_EQ(single->segmentKind(0), VyDbPolyline::kPoint);
  // Closed, its only vertex runs back to itself.
  VyGeLineSeg2d selfSeg;
  single->lineSegAt2d(0, selfSeg);
  EXPECT_EQ(selfSeg.endPoint(), VyGePoint2d(3, 3));
  // Equal neighbours are coincident whatever their bulge; a tiny bulge is still an arc here.
  VySmartPtr<VyDbPolyline> odd = lwMake({{0, 0, 0.7}, {0, 0, 5e-7}, {2, 0}});
  EXPECT_EQ(odd->segmentKind(0), VyDbPolyline::kCoincident);
  EXPECT_EQ(odd->segmentKind(1), VyDbPolyline::kArc);
}

TEST_F(LwPolyDrawTest, SegmentGettersBuildTheSegmentsInBothSpaces) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0, 1.0}, {2, 0, -1.0}, {4, 0}}, true);
  p->setElevation(3);
  VyGeLineSeg2d l2;
  p->lineSegAt2d(2, l2);
  EXPECT_EQ(l2.startPoint(), VyGePoint2d(4, 0));
  EXPECT_EQ(l2.endPoint(), VyGePoint2d(0, 0));
  VyGeLineSeg3d l3;
  p->lineSegAt(0, l3);
  EXPECT_EQ(l3.endPoint(), VyGePoint3d(2, 0, 3));

  // Bulge 1: a counter-clockwise half circle below the chord.
  VyGeCircArc2d a2;
  p->arcSegAt2d(0, a2);
  EXPECT_TRUE(lwPolyNear(a2.center(), VyGePoint2d(1, 0)));
  EXPECT_NEAR(a2.radius(), 1.0, 1e-12);
  VyGeCircArc3d a3;
  p->arcSegAt(0, a3);
  EXPECT_TRUE(curveTestNear(a3.startPoint(), VyGePoint3d(0, 0, 3)));
  EXPECT_TRUE(curveTestNear(a3.endPoint(), VyGePoint3d(2, 0, 3)));
  EXPECT_TRUE(
      curveTestNear(a3.pointAtParam((a3.startAngle() + a3.endAngle()) / 2), VyGePoint3d(1, -1, 3)));
  // Bulge -1 turns clockwise: the 3D arc turns about the reversed normal.
  p->arcSegAt(1, a3);
  EXPECT_TRUE(curveTestNear(a3.normal(), VyGeVector3d(0, 0, -1)));
  EXPECT_TRUE(
      curveTestNear(a3.pointAtParam((a3.startAngle() + a3.endAngle()) / 2), VyGePoint3d(3, 1, 3)));

  EXPECT_EQ(dbObjTestErrorCode([&] { p->arcSegAt2d(2, a2); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->lineSegAt2d(3, l2); }), eInvalidIndex);
  p->setClosed(false);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->lineSegAt(2, l3); }), eInvalidIndex);
}

TEST_F(LwPolyDrawTest, WorldDrawHandsTheWholePolylineToThePipeline) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0, 0.5, 1, 2}, {4, 0, 0, 2, 2}, {4, 4, -0.25}}, true);
  p->setElevation(1.5);
  p->setThickness(2);
  p->setConstantWidth(0.0);
  p->setWidthsAt(0, 1, 2);
  p->setWidthsAt(1, 2, 2);
  p->setNormal(VyGeVector3d(0, 0, -1));
  GiRecordingDraw draw;
  EXPECT_TRUE(p->worldDraw(&draw));
  const auto plines = draw.geom.ofKind("pline");
  ASSERT_EQ(plines.size(), 1u);
  const GiRecordedPrimitive& r = *plines[0];
  EXPECT_EQ(r.fromIndex, 0u);
  EXPECT_EQ(r.numSegments, 0u);
  EXPECT_TRUE(r.closed);
  EXPECT_DOUBLE_EQ(r.elevation, 1.5);
  EXPECT_DOUBLE_EQ(r.thickness, 2.0);
  EXPECT_EQ(r.normal, VyGeVector3d(0, 0, -1));
  ASSERT_EQ(r.plinePoints.size(), 3u);
  EXPECT_EQ(r.plinePoints[2], VyGePoint2d(4, 4));
  EXPECT_EQ(r.bulges, (std::vector<double>{0.5, 0, -0.25}));
  EXPECT_EQ(r.startWidths, (std::vector<double>{1, 2, 0}));
  EXPECT_EQ(r.endWidths, (std::vector<double>{2, 2, 0}));
  // Filled always without a database; the fill plane is gone after the draw.
  EXPECT_EQ(r.traits.fillType, VyGiSubEntityTraits::kFillAlways);
  VyGeVector3d plane;
  EXPECT_FALSE(draw.traits.fillPlane(plane));
  EXPECT_TRUE(draw.geom.ofKind("polyline").empty());
}

TEST_F(LwPolyDrawTest, FillModeOffGivesNeverFill) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyStaticRxObject<LwPolyDrawContext> context;
  context.db = db.get();
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {1, 0}, {1, 1}}, true);
  for (bool fill : {true, false}) {
    db->setFILLMODE(fill);
    GiRecordingDraw draw;
    draw.giContext = &context;
    p->worldDraw(&draw);
    ASSERT_EQ(draw.geom.ofKind("pline").size(), 1u);
    EXPECT_EQ(draw.geom.ofKind("pline")[0]->traits.fillType,
              fill ? VyGiSubEntityTraits::kFillAlways : VyGiSubEntityTraits::kFillNever);
  }
}

TEST_F(LwPolyDrawTest, AdapterForwardsChecksAndKeepsItsPolylineAlive) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0, 0.5}, {1, 0}}, false);
  p->setPlinegen(true);
  const uint32_t before = p->referenceCount();
  VySmartPtr<VyRxObject> copy;
  {
    VyStaticRxObject<VyGiPolylineImplForDbPolyline> adapter(p.get());
    EXPECT_EQ(p->referenceCount(), before + 1);
    EXPECT_EQ(adapter.numVerts(), 2u);
    EXPECT_TRUE(adapter.hasPlinegen());
    EXPECT_EQ(adapter.segType(0), VyGiPolyline::kArc);
    EXPECT_EQ(adapter.segType(1), VyGiPolyline::kPoint);
    EXPECT_EQ(adapter.segType(2), VyGiPolyline::kEmpty);
    VyGeCircArc2d arc2;
    adapter.getArcSegAt(0, arc2);
    EXPECT_TRUE(lwPolyNear(arc2.startPoint(), VyGePoint2d(0, 0)));
    EXPECT_TRUE(lwPolyNear(arc2.endPoint(), VyGePoint2d(1, 0)));
    VyGeCircArc3d arc3;
    adapter.getArcSegAt(0, arc3);
    EXPECT_TRUE(curveTestNear(arc3.endPoint(), VyGePoint3d(1, 0, 0)));
    VyGeLineSeg3d chord;
    adapter.getLineSegAt(0, chord);
    EXPECT_EQ(chord.endPoint(), VyGePoint3d(1, 0, 0));
    VyGeLineSeg2d none;
    EXPECT_EQ(dbObjTestErrorCode([&] { adapter.getLineSegAt(1, none); }), eInvalidIndex);
    double b = 0, s = 0, e = 0;
    EXPECT_EQ(dbObjTestErrorCode([&] { adapter.getBulgeAt(2, b); }), eInvalidIndex);
    EXPECT_EQ(dbObjTestErrorCode([&] { adapter.getWidthsAt(2, s, e); }), eInvalidIndex);
    copy = adapter.clone();
    const VyRxObject* source = adapter.sourceObject();
    EXPECT_EQ(source, p.get());
    const_cast<VyRxObject*>(source)->releaseReference();
  }
  // The clone holds its own reference; releasing it gives it back.
  EXPECT_EQ(p->referenceCount(), before + 1);
  ASSERT_TRUE(copy);
  EXPECT_EQ(static_cast<VyGiPolyline*>(copy.get())->numVerts(), 2u);
  copy = VySmartPtr<VyRxObject>();
  EXPECT_EQ(p->referenceCount(), before);
}

TEST_F(LwPolyDrawTest, ExplodeMakesLinesAndArcsThroughTheVertices) {
  VySmartPtr<VyDbPolyline> p =
      lwMake({{0, 0, 0.4142135623730950}, {2, 0, -1.0}, {4, 0, 5e-7}, {4, 3}}, true);
  p->setElevation(2);
  p->setThickness(0.5);
  p->setNormal(VyGeVector3d(0, 1, 1));
  p->setColorIndex(3);
  VyRxObjectPtrArray out;
  ASSERT_EQ(p->explode(out), eOk);
  ASSERT_EQ(out.length(), 4u);
  const char* kinds[] = {"arc", "arc", "line", "line"};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    VyGePoint3d s, e, ps, pe;
    p->pointAt(i, ps);
    p->pointAt((i + 1) % 4, pe);
    VyDbCurve* c = VyDbCurve::cast(out[i].get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(VyDbArc::cast(c) ? "arc" : "line"), kinds[i]);
    ASSERT_EQ(c->startPoint(s), eOk);
    ASSERT_EQ(c->endPoint(e), eOk);
    // A clockwise segment becomes an arc running the other way.
    const bool reversed = i == 1;
    EXPECT_TRUE(curveTestNear(reversed ? e : s, ps, 1e-9));
    EXPECT_TRUE(curveTestNear(reversed ? s : e, pe, 1e-9));
    EXPECT_EQ(static_cast<VyDbEntity*>(c)->colorIndex(), 3);
  }
  VyDbArc* arc = VyDbArc::cast(out[0].get());
  EXPECT_DOUBLE_EQ(arc->thickness(), 0.5);
  EXPECT_TRUE(curveTestNear(arc->normal(), VyGeVector3d(0, 1, 1).normalized()));
}

TEST_F(LwPolyDrawTest, ExplodeEdgeCases) {
  VyRxObjectPtrArray out;
  EXPECT_EQ(VyDbPolyline::createNew()->explode(out), eDegenerateGeometry);
  EXPECT_TRUE(out.isEmpty());
  // A single vertex explodes into one zero-length line; so does a pair of equal vertices.
  for (bool closed : {false, true}) {
    VyRxObjectPtrArray one;
    ASSERT_EQ(lwMake({{1, 2}}, closed)->explode(one), eOk);
    ASSERT_EQ(one.length(), 1u);
    VyDbLine* line = VyDbLine::cast(one[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->start(), line->end());
  }
  VyRxObjectPtrArray twins;
  ASSERT_EQ(lwMake({{1, 2, 0.9}, {1, 2}})->explode(twins), eOk);
  ASSERT_EQ(twins.length(), 1u);
  EXPECT_NE(VyDbLine::cast(twins[0].get()), nullptr);
}

TEST_F(LwPolyDrawTest, SubEntitiesAreEdgesAndVerticesByIndex) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0}, {2, 0, 1.0}, {4, 0}});
  struct Case {
    int32_t type;
    int64_t index;
    VyResult result;
  };
  const Case cases[] = {{2, 1, eOk},
                        {3, 3, eOk},
                        {2, 4, eInvalidInput},
                        {2, 0, eInvalidInput},
                        {1, 1, eInvalidInput}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    VyDbSubentId id;
    id.type = c.type;
    id.index = c.index;
    VyIntArray markers;
    EXPECT_EQ(p->markersForPath(VyDbFullSubentPath(VyArray<VyDbObjectId>(), id), markers),
              c.result);
    if (c.result == eOk) {
      ASSERT_EQ(markers.length(), 1u);
      EXPECT_EQ(markers[0], int(c.index));
    }
    VyDbFullSubentPathArray paths;
    EXPECT_EQ(p->subentityOperation6(c.type, int32_t(c.index), VyGePoint3d(),
                                     VyGeMatrix3d::kIdentity, paths, nullptr),
              c.result);
    if (c.result == eOk) {
      ASSERT_EQ(paths.length(), 1u);
      EXPECT_EQ(paths[0].subentId().type, c.type);
      EXPECT_EQ(paths[0].subentId().index, c.index);
    }
  }
  auto edge = [&](int64_t index) {
    VyDbSubentId id;
    id.type = VyDbSubentId::kEdge;
    id.index = index;
    return p->entityForPath(VyDbFullSubentPath(VyArray<VyDbObjectId>(), id));
  };
  VySmartPtr<VyDbEntity> first = edge(1);
  ASSERT_NE(VyDbLine::cast(first.get()), nullptr);
  EXPECT_EQ(VyDbLine::cast(first.get())->end(), VyGePoint3d(2, 0, 0));
  VySmartPtr<VyDbEntity> second = edge(2);
  ASSERT_NE(VyDbArc::cast(second.get()), nullptr);
  EXPECT_NEAR(VyDbArc::cast(second.get())->radius(), 1.0, 1e-12);
  // The last index of an open polyline names no segment.
  EXPECT_EQ(dbObjTestErrorCode([&] { edge(3); }), eInvalidIndex);
  EXPECT_FALSE(edge(4));
}

TEST_F(LwPolyDrawTest, PlaneAndCoordinateSystemComeFromTheNormal) {
  VySmartPtr<VyDbPolyline> p = lwMake({{1, 2}, {3, 4}});
  p->setNormal(VyGeVector3d(1, 0, 0));
  VyGePlane plane;
  int32_t kind = 0;
  ASSERT_EQ(p->getPlane(plane, kind), eOk);
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(curveTestNear(plane.normal(), VyGeVector3d(1, 0, 0)));
  VyGePoint3d start;
  p->pointAt(0, start);
  EXPECT_TRUE(plane.isOn(start));
  VyGeMatrix3d m;
  p->coordinateSystem(m);
  EXPECT_TRUE(m.isEqualTo(VyGeMatrix3d::planeToWorldFrame(VyGeVector3d(1, 0, 0))));
  EXPECT_EQ(VyDbPolyline::createNew()->getPlane(plane, kind), eDegenerateGeometry);
}

TEST_F(LwPolyDrawTest, TransformMovesVerticesScalesWidthsAndMirrorsBulges) {
  VySmartPtr<VyDbPolyline> p = lwMake({{0, 0, 0.5, 1, 2}, {2, 0}, {2, 2}});
  p->setElevation(1);
  p->setConstantWidth(0.5);
  p->setWidthsAt(0, 1, 2);
  VyGePoint3d before[3];
  for (uint32_t i = 0; i < 3; ++i)
    p->pointAt(i, before[i]);
  const VyGeMatrix3d m = VyGeMatrix3d::makeTranslation(VyGeVector3d(5, -1, 2)) *
                         VyGeMatrix3d::makeRotation(0.7, VyGeVector3d(1, 1, 0)) *
                         VyGeMatrix3d::makeScaling(2.0);
  ASSERT_EQ(p->applyTransform(m), eOk);
  for (uint32_t i = 0; i < 3; ++i) {
    VyGePoint3d after;
    p->pointAt(i, after);
    EXPECT_TRUE(curveTestNear(after, VyGePoint3d(before[i]).transformBy(m), 1e-9)) << i;
  }
  double s = 0, e = 0;
  p->widthsAt(0, s, e);
  EXPECT_NEAR(s, 2.0, 1e-12);
  EXPECT_NEAR(e, 4.0, 1e-12);
  EXPECT_NEAR(p->constantWidth(), 1.0, 1e-12);
  EXPECT_NEAR(p->bulgeAt(0), 0.5, 1e-12);

  // A mirror keeps the plane's normal direction where it can and flips the arcs.
  VySmartPtr<VyDbPolyline> q = lwMake({{0, 0, 0.5}, {2, 0}});
  ASSERT_EQ(q->applyTransform(VyGeMatrix3d::makeScaling(VyGeScale3d(-1, 1, 1))), eOk);
  EXPECT_TRUE(curveTestNear(q->normal(), VyGeVector3d(0, 0, 1)));
  EXPECT_NEAR(q->bulgeAt(0), -0.5, 1e-12);
  EXPECT_EQ(q->pointAt2d(1), VyGePoint2d(-2, 0));

  const VyGeMatrix3d skew = VyGeMatrix3d::makeScaling(VyGeScale3d(1, 2, 1));
  EXPECT_EQ(q->applyTransform(skew), eCannotTransformByNonUniformScaling);
  VySmartPtr<VyDbEntity> copy;
  EXPECT_EQ(q->transformedCopy(skew, copy), eExplodeBeforeTransform);
  ASSERT_EQ(q->transformedCopy(VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 0, 0)), copy), eOk);
  EXPECT_EQ(VyDbPolyline::cast(copy.get())->pointAt2d(1), VyGePoint2d(-1, 0));
}

} // namespace
