// The lightweight polyline as a geometry-library composite curve and back: the segments that the
// walk makes, round trips with arcs, closed and tilted polylines, and refusals that leave the
// polyline as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/kit/entities/LwPolyTestSupport.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeCompositeCurve3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/curves/VyGePolyline3d.h"

namespace {

class PolylineGeCurveTest : public LwPolyTestRuntime {
protected:
  // The polyline's composite, owned; fails the test when there is none.
  static std::unique_ptr<VyGeCompositeCurve3d> composite(const VyDbPolyline* p) {
    VyGeCurve3d* curve = nullptr;
    EXPECT_EQ(p->toGeCurve(curve), eOk);
    if (!curve)
      return nullptr;
    EXPECT_EQ(curve->type(), kCompositeCrv3d);
    return std::unique_ptr<VyGeCompositeCurve3d>(static_cast<VyGeCompositeCurve3d*>(curve));
  }
  static VyGeCurve3dSharedArray parts(const VyGeCompositeCurve3d& c) {
    VyGeCurve3dSharedArray out;
    c.getComponentCurves(out);
    return out;
  }
  // Both curves pass through the same points at the same arc lengths.
  static void expectSameShape(const VyGeCurve3d& a, const VyGeCurve3d& b) {
    const double length = a.length();
    ASSERT_NEAR(b.length(), length, 1e-9);
    for (int k = 0; k <= 16; ++k) {
      const double s = length * k / 16.0;
      EXPECT_TRUE(curveTestNear(a.pointAtParam(s), b.pointAtParam(s), 1e-8)) << s;
    }
  }
};

VySmartPtr<VyDbPolyline> polylineGeCurveSample() {
  // A line, a counter-clockwise half circle, a clockwise quarter-ish arc, a line.
  VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
  p->addVertexAt(0, VyGePoint2d(0, 0));
  p->addVertexAt(1, VyGePoint2d(4, 0), 1.0);
  p->addVertexAt(2, VyGePoint2d(4, 4), -0.4);
  p->addVertexAt(3, VyGePoint2d(1, 5));
  p->addVertexAt(4, VyGePoint2d(0, 8));
  return p;
}

} // namespace

TEST_F(PolylineGeCurveTest, WalkMakesOneComponentPerSegment) {
  struct Case {
    std::initializer_list<LwVertex> vertices;
    bool closed;
    std::vector<VyGeEntityKind> kinds;
  } cases[] = {
      {{{0, 0}, {3, 0}}, false, {kLineSeg3d}},                 // one segment is still a composite
      {{{0, 0}, {0, 0}, {3, 0}, {3, 0}}, false, {kLineSeg3d}}, // equal vertices make nothing
      {{{0, 0, 1.0}, {2, 0}}, false, {kCircArc3d}},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, {kLineSeg3d, kLineSeg3d, kLineSeg3d, kLineSeg3d}},
      {{{0, 0}, {2, 0, 1.0}}, true, {kLineSeg3d, kCircArc3d}}, // the closing arc
      {{{0, 0}, {2, 0, 1.0}}, false, {kLineSeg3d}}, // the last bulge starts nothing when open
  };
  for (const Case& k : cases) {
    VySmartPtr<VyDbPolyline> p = lwMake(k.vertices, k.closed);
    std::unique_ptr<VyGeCompositeCurve3d> c = composite(p.get());
    ASSERT_TRUE(c);
    const VyGeCurve3dSharedArray list = parts(*c);
    ASSERT_EQ(list.length(), k.kinds.size());
    for (uint32_t i = 0; i < list.length(); ++i)
      EXPECT_EQ(list[i]->type(), k.kinds[i]) << i;
    EXPECT_EQ(c->isClosed(), k.closed);
  }
}

TEST_F(PolylineGeCurveTest, CompositeFollowsTheWorldGeometry) {
  VySmartPtr<VyDbPolyline> p = polylineGeCurveSample();
  p->setNormal(VyGeVector3d(0, 0, -1));
  p->setElevation(2.0);
  std::unique_ptr<VyGeCompositeCurve3d> c = composite(p.get());
  ASSERT_TRUE(c);
  VyGePoint3d start, end, v0, v4;
  ASSERT_TRUE(c->hasStartPoint(start));
  ASSERT_TRUE(c->hasEndPoint(end));
  p->pointAt(0, v0);
  p->pointAt(4, v4);
  EXPECT_TRUE(curveTestNear(start, v0));
  EXPECT_TRUE(curveTestNear(end, v4));
  // Every vertex lies on the composite, and the length is that of the lines and arcs.
  for (uint32_t i = 0; i < p->vertexCount(); ++i) {
    VyGePoint3d v;
    p->pointAt(i, v);
    EXPECT_TRUE(curveTestNear(c->closestPointTo(v), v)) << i;
  }
  const double total = c->length();
  // Half circle of radius 2, arc on chord sqrt(10) with bulge 0.4, two lines.
  const double chord = std::hypot(3.0, 1.0);
  const double angle = 4.0 * std::atan(0.4);
  const double arc = angle * (chord / 2.0) / std::sin(angle / 2.0);
  EXPECT_NEAR(total, 4.0 + 2.0 * std::acos(-1.0) + arc + std::hypot(1.0, 3.0), 1e-9);
}

TEST_F(PolylineGeCurveTest, NoSegmentIsDegenerate) {
  for (bool closed : {false, true}) {
    VySmartPtr<VyDbPolyline> p = lwMake({{1, 1}, {1, 1}, {1, 1}}, closed);
    VyGeCurve3d* curve = nullptr;
    EXPECT_EQ(p->toGeCurve(curve), eDegenerateGeometry);
    EXPECT_EQ(curve, nullptr);
  }
  VySmartPtr<VyDbPolyline> empty = VyDbPolyline::createNew();
  VyGeCurve3d* curve = nullptr;
  EXPECT_EQ(empty->toGeCurve(curve), eDegenerateGeometry);
}

TEST_F(PolylineGeCurveTest, RoundTripKeepsVerticesBulgesAndPlane) {
  VySmartPtr<VyDbPolyline> p = polylineGeCurveSample();
  p->setElevation(5.0);
  std::unique_ptr<VyGeCompositeCurve3d> c = composite(p.get());
  ASSERT_TRUE(c);

  VySmartPtr<VyDbPolyline> q = lwMake({{9, 9}, {7, 7}});
  q->setConstantWidth(0.5);
  q->setThickness(2.0);
  ASSERT_EQ(q->setFromGeCurve(*c), eOk);
  ASSERT_EQ(q->vertexCount(), p->vertexCount());
  EXPECT_FALSE(q->isClosed());
  EXPECT_NEAR(q->elevation(), 5.0, 1e-9);
  EXPECT_TRUE(q->normal().isEqualTo(VyGeVector3d(0, 0, 1)));
  for (uint32_t i = 0; i < p->vertexCount(); ++i) {
    EXPECT_TRUE(lwPolyNear(q->pointAt2d(i), p->pointAt2d(i))) << i;
    // The last vertex starts no segment; only the others' bulges count.
    if (i + 1 < p->vertexCount())
      EXPECT_NEAR(q->bulgeAt(i), p->bulgeAt(i), 1e-9) << i;
  }
  // Widths and thickness are not the curve's business.
  EXPECT_DOUBLE_EQ(q->constantWidth(), 0.5);
  EXPECT_DOUBLE_EQ(q->thickness(), 2.0);
}

TEST_F(PolylineGeCurveTest, TiltedAndClosedPolylinesKeepTheirShape) {
  struct Case {
    VyGeVector3d normal;
    double elevation;
    bool closed;
  } cases[] = {
      {VyGeVector3d(0, 0, 1), 0.0, true},
      {VyGeVector3d(0, 0, -1), 3.0, false},
      {VyGeVector3d(1, 1, 1), -2.0, false},
      {VyGeVector3d(0.2, -1, 0.3), 1.5, true},
  };
  for (const Case& k : cases) {
    VySmartPtr<VyDbPolyline> p = polylineGeCurveSample();
    p->setNormal(k.normal);
    p->setElevation(k.elevation);
    p->setClosed(k.closed);
    std::unique_ptr<VyGeCompositeCurve3d> c = composite(p.get());
    ASSERT_TRUE(c);
    VySmartPtr<VyDbPolyline> q = VyDbPolyline::createNew();
    ASSERT_EQ(q->setFromGeCurve(*c), eOk);
    // A closed polyline comes back open, ending on a copy of its first vertex.
    EXPECT_FALSE(q->isClosed());
    EXPECT_EQ(q->vertexCount(), p->vertexCount() + (k.closed ? 1u : 0u));
    EXPECT_TRUE(q->normal().isParallelTo(k.normal));
    std::unique_ptr<VyGeCompositeCurve3d> back = composite(q.get());
    ASSERT_TRUE(back);
    expectSameShape(*c, *back);
  }
}

TEST_F(PolylineGeCurveTest, LineAndArcInAPlaneAboveTheOrigin) {
  // A line, then a counter-clockwise quarter arc, in the plane z = 5.
  VyGeCurve3dSharedArray chain;
  chain.append(
      VySharedPtr<VyGeCurve3d>(new VyGeLineSeg3d(VyGePoint3d(0, 0, 5), VyGePoint3d(2, 0, 5))));
  chain.append(
      VySharedPtr<VyGeCurve3d>(new VyGeCircArc3d(VyGePoint3d(2, 1, 5), VyGeVector3d::kZAxis,
                                                 VyGeVector3d::kXAxis, 1.0, -std::acos(0.0), 0.0)));
  const VyGeCompositeCurve3d c(chain);
  VySmartPtr<VyDbPolyline> p = VyDbPolyline::createNew();
  ASSERT_EQ(p->setFromGeCurve(c), eOk);
  ASSERT_EQ(p->vertexCount(), 3u);
  EXPECT_NEAR(p->elevation(), 5.0, 1e-9);
  EXPECT_TRUE(p->normal().isEqualTo(VyGeVector3d(0, 0, 1)));
  EXPECT_TRUE(lwPolyNear(p->pointAt2d(0), VyGePoint2d(0, 0)));
  EXPECT_TRUE(lwPolyNear(p->pointAt2d(1), VyGePoint2d(2, 0)));
  EXPECT_TRUE(lwPolyNear(p->pointAt2d(2), VyGePoint2d(3, 1)));
  EXPECT_NEAR(p->bulgeAt(0), 0.0, 1e-12);
  EXPECT_NEAR(p->bulgeAt(1), std::tan(std::acos(0.0) / 4.0), 1e-9);
}

TEST_F(PolylineGeCurveTest, RefusedCurvesLeaveThePolylineAsItWas) {
  // Three segments that leave the plane.
  VyGeCurve3dSharedArray bent;
  bent.append(
      VySharedPtr<VyGeCurve3d>(new VyGeLineSeg3d(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0))));
  bent.append(
      VySharedPtr<VyGeCurve3d>(new VyGeLineSeg3d(VyGePoint3d(1, 0, 0), VyGePoint3d(1, 1, 0))));
  bent.append(
      VySharedPtr<VyGeCurve3d>(new VyGeLineSeg3d(VyGePoint3d(1, 1, 0), VyGePoint3d(1, 1, 1))));
  // A planar chain with a component that has no polyline form.
  VyGeCurve3dSharedArray withEllipse;
  withEllipse.append(
      VySharedPtr<VyGeCurve3d>(new VyGeLineSeg3d(VyGePoint3d(-2, 0, 0), VyGePoint3d(-1, 0, 0))));
  withEllipse.append(VySharedPtr<VyGeCurve3d>(
      new VyGeEllipArc3d(VyGePoint3d(0, 0, 0), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 1.0, 0.5,
                         std::acos(-1.0), 2.0 * std::acos(-1.0))));
  VyGePoint3dArray pts;
  pts.append(VyGePoint3d(0, 0, 0));
  pts.append(VyGePoint3d(1, 0, 0));
  pts.append(VyGePoint3d(1, 1, 0));

  const VyGeCompositeCurve3d nonPlanar(bent);
  const VyGeCompositeCurve3d ellipse(withEllipse);
  const VyGePolyline3d poly3d(pts);
  const VyGeCircArc3d circle(VyGePoint3d(0, 0, 0), VyGeVector3d::kZAxis, 2.0);
  struct Case {
    const VyGeCurve3d* curve;
    int result;
  } cases[] = {{&nonPlanar, 152}, {&poly3d, eNotImplementedYet}, {&circle, 39}, {&ellipse, 25}};
  for (const Case& k : cases) {
    VySmartPtr<VyDbPolyline> p = lwMake({{1, 1, 0.5}, {2, 2}, {3, 1}}, true);
    p->setElevation(4.0);
    EXPECT_EQ(p->setFromGeCurve(*k.curve), k.result);
    ASSERT_EQ(p->vertexCount(), 3u);
    EXPECT_TRUE(p->isClosed());
    EXPECT_TRUE(lwPolyNear(p->pointAt2d(2), VyGePoint2d(3, 1)));
    EXPECT_DOUBLE_EQ(p->bulgeAt(0), 0.5);
    EXPECT_DOUBLE_EQ(p->elevation(), 4.0);
  }
  // A chain without components has no points to find a plane in.
  VySmartPtr<VyDbPolyline> p = lwMake({{1, 1}, {2, 2}});
  const VyGeCompositeCurve3d empty{VyGeCurve3dSharedArray()};
  try {
    p->setFromGeCurve(empty);
    ADD_FAILURE() << "an empty composite was accepted";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_EQ(p->vertexCount(), 2u);
}
