// 3D polylines: arc-length parameters, evaluation, splitting, planarity, area, sampling and the
// segment-by-segment intersections.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePolyline3d.h"
#include "kit/geometry/curves/VyGePolyline3dImpl.h"

namespace {

VyGePoint3dArray polyline3dTestPoints(std::initializer_list<VyGePoint3d> list) {
  VyGePoint3dArray points;
  for (const VyGePoint3d& p : list)
    points.append(p);
  return points;
}

void polyline3dExpectNear(const VyGePoint3d& actual, const VyGePoint3d& expected,
                          double eps = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

} // namespace

// The polyline (0,0,0) -> (3,4,0) -> (3,4,12): segment lengths 5 and 12.
class GePolyline3dBent : public ::testing::Test {
protected:
  VyGePolyline3d poly{polyline3dTestPoints({{0.0, 0.0, 0.0}, {3.0, 4.0, 0.0}, {3.0, 4.0, 12.0}})};
};

TEST_F(GePolyline3dBent, KnotsAreChordLengthsAndIntervalIsWholeLength) {
  const VyGePolyline3dImpl* impl = poly.polylineImpl();
  ASSERT_EQ(impl->numKnots(), 3);
  EXPECT_EQ(impl->knotAt(0), 0.0);
  EXPECT_EQ(impl->knotAt(1), 5.0);
  EXPECT_EQ(impl->knotAt(2), 17.0);
  VyGeInterval range;
  poly.getInterval(range);
  EXPECT_TRUE(range.isBounded());
  EXPECT_EQ(range.lowerBound(), 0.0);
  EXPECT_EQ(range.upperBound(), 17.0);
  EXPECT_EQ(poly.type(), kPolyline3d);
  EXPECT_TRUE(poly.isKindOf(kSplineEnt3d));
  EXPECT_TRUE(poly.isKindOf(kCurve3d));
  EXPECT_EQ(impl->order(), 1);
  EXPECT_FALSE(impl->isRational());
}

TEST_F(GePolyline3dBent, EvaluatesPointsAndFirstDerivative) {
  struct Case {
    double param;
    VyGePoint3d point;
    VyGeVector3d deriv;
  } cases[] = {
      {0.0, {0, 0, 0}, {0.6, 0.8, 0}}, {2.5, {1.5, 2, 0}, {0.6, 0.8, 0}},
      {5.0, {3, 4, 0}, {0, 0, 1}},     {11.0, {3, 4, 6}, {0, 0, 1}},
      {17.0, {3, 4, 12}, {0, 0, 1}},   {-1e-11, {0, 0, 0}, {0.6, 0.8, 0}},
  };
  for (const Case& c : cases) {
    VyGeVector3dArray derivs;
    const VyGePoint3d p = poly.pointAtParam(c.param, 2, derivs);
    polyline3dExpectNear(p, c.point);
    ASSERT_EQ(derivs.length(), 2u);
    EXPECT_TRUE(derivs[0].isEqualTo(c.deriv)) << c.param;
    EXPECT_TRUE(derivs[1].isZeroLength()) << c.param; // straight segments do not bend
  }
}

TEST_F(GePolyline3dBent, ParametersOutsideReportInvalidInput) {
  EXPECT_EQ(geValueThrownCode([&] { poly.pointAtParam(17.5); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { poly.pointAtParam(-1.0); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { poly.pointAtParam(std::nan("")); }), eInvalidInput);
  GeValueErrorRecorder recorder;
  EXPECT_TRUE(poly.pointAtParam(17.5).isEqualTo(VyGePoint3d(0, 0, 0)));
  EXPECT_TRUE(poly.pointAtParam(17.0 + 1e-11).isEqualTo(VyGePoint3d(3, 4, 12)));
  EXPECT_EQ(GeValueErrorRecorder::codes(), std::vector<int>({eInvalidInput}));
}

TEST_F(GePolyline3dBent, ParamOfProjectsOnTheNearestSegment) {
  EXPECT_NEAR(poly.paramOf(VyGePoint3d(3, 4, 6)), 11.0, 1e-12);
  // One unit off the first segment, beside its middle.
  EXPECT_NEAR(poly.paramOf(VyGePoint3d(1.5 + 0.8, 2 - 0.6, 0)), 2.5, 1e-12);
  EXPECT_NEAR(poly.paramOf(VyGePoint3d(4, 4, 6)), 11.0, 1e-12);
  // Beyond the end: the end.
  EXPECT_NEAR(poly.paramOf(VyGePoint3d(3, 4, 20)), 17.0, 1e-12);
}

TEST_F(GePolyline3dBent, IsOnParamInsideAndNearTheEndsOnly) {
  EXPECT_TRUE(poly.isOn(8.0));
  EXPECT_TRUE(poly.isOn(17.0 + 1e-11));
  EXPECT_FALSE(poly.isOn(40.0)); // no error for a parameter far away
  EXPECT_FALSE(poly.isOn(-3.0));
}

TEST_F(GePolyline3dBent, SplitAtVertexInsideAndAtTheEnds) {
  VyGeCurve3d* a = nullptr;
  VyGeCurve3d* b = nullptr;
  poly.getSplitCurves(5.0, a, b);
  ASSERT_TRUE(a && b);
  auto* pa = static_cast<VyGePolyline3d*>(a);
  auto* pb = static_cast<VyGePolyline3d*>(b);
  ASSERT_EQ(pa->numVertices(), 2);
  ASSERT_EQ(pb->numVertices(), 2);
  EXPECT_TRUE(pa->vertexAt(1).isEqualTo(VyGePoint3d(3, 4, 0)));
  EXPECT_TRUE(pb->vertexAt(0).isEqualTo(VyGePoint3d(3, 4, 0)));
  VyGeInterval range;
  pb->getInterval(range);
  EXPECT_EQ(range.lowerBound(), 0.0); // the pieces start again at 0
  EXPECT_EQ(range.upperBound(), 12.0);
  delete a;
  delete b;

  poly.getSplitCurves(2.5, a, b);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(static_cast<VyGePolyline3d*>(a)->vertexAt(1).isEqualTo(VyGePoint3d(1.5, 2, 0)));
  EXPECT_EQ(static_cast<VyGePolyline3d*>(b)->numVertices(), 3);
  delete a;
  delete b;

  poly.getSplitCurves(0.0, a, b);
  EXPECT_EQ(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<VyGePolyline3d*>(b)->numVertices(), 3);
  delete b;

  poly.getSplitCurves(17.0, a, b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr); // the second piece would be the last vertex alone
  delete a;

  poly.getSplitCurves(30.0, a, b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  delete a;
}

TEST_F(GePolyline3dBent, SamplesAreVerticesAndRangeEnds) {
  VyGePoint3dArray points;
  VyGeDoubleArray params;
  poly.samplePoints(0.0, 17.0, 0.0, points, &params);
  ASSERT_EQ(points.length(), 3u);
  EXPECT_EQ(params[0], 0.0);
  EXPECT_EQ(params[1], 5.0);
  EXPECT_EQ(params[2], 17.0);

  poly.samplePoints(2.5, 10.0, 0.0, points, &params);
  ASSERT_EQ(points.length(), 3u);
  polyline3dExpectNear(points[0], VyGePoint3d(1.5, 2, 0));
  polyline3dExpectNear(points[1], VyGePoint3d(3, 4, 0));
  polyline3dExpectNear(points[2], VyGePoint3d(3, 4, 5));
  EXPECT_EQ(params[2], 10.0);

  // A range starting at a vertex has that vertex once.
  poly.samplePoints(5.0, 17.0, 0.0, points, &params);
  ASSERT_EQ(points.length(), 2u);
  EXPECT_EQ(params[0], 5.0);
  EXPECT_EQ(params[1], 17.0);
}

TEST_F(GePolyline3dBent, ExtentsOfAPartAndOfTheWhole) {
  const VyGeExtents3d part = poly.getGeomExtents(VyGeInterval(2.5, 10.0));
  polyline3dExpectNear(part.minPoint(), VyGePoint3d(1.5, 2, 0));
  polyline3dExpectNear(part.maxPoint(), VyGePoint3d(3, 4, 5));
  const VyGeExtents3d whole = poly.getGeomExtents();
  polyline3dExpectNear(whole.maxPoint(), VyGePoint3d(3, 4, 12));
  EXPECT_EQ(geValueThrownCode([&] { poly.getGeomExtents(VyGeInterval(20.0, 30.0)); }),
            eInvalidInput);
  const VyGeBoundBlock3d block = poly.orthoBoundBlock();
  polyline3dExpectNear(block.minPoint(), VyGePoint3d(0, 0, 0));
  polyline3dExpectNear(block.maxPoint(), VyGePoint3d(3, 4, 12));
}

TEST_F(GePolyline3dBent, LengthIsTheParameterDifference) {
  EXPECT_DOUBLE_EQ(poly.length(), 17.0);
  EXPECT_DOUBLE_EQ(poly.length(2.0, 9.0), 7.0);
  EXPECT_DOUBLE_EQ(poly.paramAtLength(2.0, 3.0, true), 5.0);
  EXPECT_DOUBLE_EQ(poly.paramAtLength(2.0, 3.0, false), -1.0);
  EXPECT_EQ(geValueThrownCode([&] { poly.length(9.0, 2.0); }), eInvalidInput);
}

TEST_F(GePolyline3dBent, IndexErrors) {
  EXPECT_EQ(geValueThrownCode([&] { poly.vertexAt(3); }), eInvalidIndex);
  EXPECT_EQ(geValueThrownCode([&] { poly.vertexAt(-1); }), eInvalidIndex);
  {
    GeValueErrorRecorder recorder;
    EXPECT_EQ(geValueThrownCode([&] { poly.setVertexAt(3, VyGePoint3d(9, 9, 9)); }), eInvalidIndex);
    EXPECT_EQ(GeValueErrorRecorder::codes(), std::vector<int>({eInvalidInput}));
  }
  EXPECT_EQ(geValueThrownCode([&] { poly.polylineImpl()->knotAt(3); }), eInvalidIndex);
}

TEST_F(GePolyline3dBent, CopiesShareVerticesUntilWritten) {
  VyGePolyline3d other(poly);
  EXPECT_TRUE(other.isEqualTo(poly));
  other.setVertexAt(2, VyGePoint3d(3, 4, 13));
  EXPECT_FALSE(other.isEqualTo(poly));
  EXPECT_TRUE(poly.vertexAt(2).isEqualTo(VyGePoint3d(3, 4, 12)));
  // Knots stay as they were.
  EXPECT_EQ(other.polylineImpl()->knotAt(2), 17.0);
}

TEST_F(GePolyline3dBent, TransformMovesVerticesAndKeepsKnots) {
  poly.transformBy(VyGeMatrix3d::makeScaling(2.0));
  EXPECT_TRUE(poly.vertexAt(2).isEqualTo(VyGePoint3d(6, 8, 24)));
  EXPECT_EQ(poly.polylineImpl()->knotAt(2), 17.0);
  // The stored parameters still describe the (scaled) segments.
  polyline3dExpectNear(poly.pointAtParam(11.0), VyGePoint3d(6, 8, 12));
  EXPECT_NEAR(poly.paramOf(VyGePoint3d(6, 8, 12)), 11.0, 1e-12);
  VyGeCurve3d* a = nullptr;
  VyGeCurve3d* b = nullptr;
  poly.getSplitCurves(11.0, a, b);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(static_cast<VyGePolyline3d*>(a)->vertexAt(2).isEqualTo(VyGePoint3d(6, 8, 12)));
  delete a;
  delete b;
}

TEST(GePolyline3d, RepeatedVertexMakesAnEmptySegmentThatEvaluationPasses) {
  VyGePolyline3d poly(polyline3dTestPoints({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 2, 0}}));
  EXPECT_EQ(poly.polylineImpl()->knotAt(2), 1.0);
  VyGeVector3dArray derivs;
  polyline3dExpectNear(poly.pointAtParam(1.0, 1, derivs), VyGePoint3d(1, 0, 0));
  EXPECT_TRUE(derivs[0].isEqualTo(VyGeVector3d(0, 1, 0))); // from the segment after the gap
  polyline3dExpectNear(poly.pointAtParam(2.0), VyGePoint3d(1, 1, 0));
  VyGePoint3dArray points;
  VyGeDoubleArray params;
  poly.samplePoints(0.0, 3.0, 0.0, points, &params);
  EXPECT_EQ(points.length(), 3u); // the repeated vertex once
  VyGeCurve3d* a = nullptr;
  VyGeCurve3d* b = nullptr;
  poly.getSplitCurves(1.0, a, b);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(static_cast<VyGePolyline3d*>(b)->vertexAt(1).isEqualTo(VyGePoint3d(1, 2, 0)));
  delete a;
  delete b;
}

TEST(GePolyline3d, PlanarityLooksAtEveryVertexIncludingTheLast) {
  VyGePlane plane;
  // The first three vertices are in z = 0 and give the normal estimate (the right turn at the
  // third shortens the sum); only the last vertex leaves the plane.
  VyGePolyline3d lifted(
      polyline3dTestPoints({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {11, 10, 0.001}}));
  EXPECT_FALSE(lifted.isPlanar(plane));
  double area = -1.0;
  EXPECT_FALSE(lifted.area(0.0, 0.0, area));

  VyGePolyline3d square(
      polyline3dTestPoints({{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}, {0, 0, 1}}));
  ASSERT_TRUE(square.isPlanar(plane));
  EXPECT_TRUE(plane.normal().isParallelTo(VyGeVector3d(0, 0, 1)));
  EXPECT_TRUE(plane.isOn(VyGePoint3d(5, 7, 1)));
  ASSERT_TRUE(square.area(0.0, 0.0, area));
  EXPECT_NEAR(area, 4.0, 1e-12);
  ASSERT_TRUE(square.area(0.0, 8.0, area));
  EXPECT_NEAR(area, 4.0, 1e-12);
  // The part from the middle of the first side to the middle of the third, closed by its chord.
  ASSERT_TRUE(square.area(1.0, 5.0, area));
  EXPECT_NEAR(area, 2.0, 1e-12);
}

TEST(GePolyline3d, CollinearVerticesArePlanarAndLinear) {
  VyGePolyline3d poly(polyline3dTestPoints({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}));
  VyGePlane plane;
  ASSERT_TRUE(poly.isPlanar(plane));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(plane.isOn(poly.vertexAt(i)));
  VyGeLine3d line;
  ASSERT_TRUE(poly.isLinear(line));
  EXPECT_TRUE(line.isOn(VyGePoint3d(2, 2, 2)));
  // Out and back along one line.
  VyGePolyline3d back(polyline3dTestPoints({{0, 0, 0}, {2, 0, 0}, {0, 0, 0}}));
  EXPECT_TRUE(back.isLinear(line));
  VyGePolyline3d bent(polyline3dTestPoints({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}));
  EXPECT_FALSE(bent.isLinear(line));
}

TEST(GePolyline3d, TinyNonPlanarPolylineIsNotPlanar) {
  // Corners far smaller than the vector tolerance: the plane still comes from the corners.
  const double s = 1e-6;
  VyGePolyline3d poly(polyline3dTestPoints({{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, s}}));
  VyGePlane plane;
  EXPECT_FALSE(poly.isPlanar(plane));
  VyGePolyline3d flat(polyline3dTestPoints({{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}}));
  ASSERT_TRUE(flat.isPlanar(plane));
  EXPECT_TRUE(plane.normal().isParallelTo(VyGeVector3d(0, 0, 1)));
}

TEST(GePolyline3d, IntersectionWithPolylineGivesPolylineParameters) {
  VyGePolyline3d poly(polyline3dTestPoints({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}));
  // A U crossing the first segment twice, and a segment through the corner vertex.
  VyGePolyline3d other(polyline3dTestPoints({{1, -1, 0}, {1, 1, 0}, {3, 1, 0}, {3, -1, 0}}));
  VyGePoint3dArray points;
  VyGeDoubleArray onThis, onOther;
  VyArray<VyGeInterval> o1, o2;
  ASSERT_TRUE(poly.intersectWith(other, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 2u);
  EXPECT_NEAR(onThis[0], 1.0, 1e-12);
  EXPECT_NEAR(onOther[0], 1.0, 1e-12);
  EXPECT_NEAR(onThis[1], 3.0, 1e-12);
  EXPECT_NEAR(onOther[1], 5.0, 1e-12);
  for (uint32_t i = 0; i < points.length(); ++i) {
    EXPECT_TRUE(poly.pointAtParam(onThis[i]).isEqualTo(points[i]));
    EXPECT_TRUE(other.pointAtParam(onOther[i]).isEqualTo(points[i]));
  }

  VyGePolyline3d corner(polyline3dTestPoints({{5, -1, 0}, {3, 1, 0}}));
  points.clear();
  onThis.clear();
  onOther.clear();
  ASSERT_TRUE(poly.intersectWith(corner, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 1u); // met on both segments at the shared vertex, recorded once
  EXPECT_NEAR(onThis[0], 4.0, 1e-12);

  VyGePolyline3d away(polyline3dTestPoints({{0, 1, 1}, {4, 1, 1}}));
  points.clear();
  onThis.clear();
  onOther.clear();
  EXPECT_FALSE(poly.intersectWith(away, points, onThis, onOther, o1, o2));
  EXPECT_TRUE(points.isEmpty());
}

TEST(GePolyline3d, IntersectionParametersFollowTheStoredKnots) {
  VyGePolyline3d poly(polyline3dTestPoints({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}));
  poly.transformBy(VyGeMatrix3d::makeScaling(2.0)); // knots stay 0, 4, 8
  VyGePolyline3d other(polyline3dTestPoints({{8, 2, -1}, {8, 2, 1}}));
  VyGePoint3dArray points;
  VyGeDoubleArray onThis, onOther;
  VyArray<VyGeInterval> o1, o2;
  ASSERT_TRUE(poly.intersectWith(other, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 1u);
  EXPECT_NEAR(onThis[0], 5.0, 1e-12);
  EXPECT_TRUE(poly.pointAtParam(onThis[0]).isEqualTo(VyGePoint3d(8, 2, 0)));
}

TEST(GePolyline3d, IntersectionWithLinearEntities) {
  VyGePolyline3d poly(polyline3dTestPoints({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}));
  VyGeLineSeg3d seg(VyGePoint3d(2, -1, 0), VyGePoint3d(2, 1, 0));
  VyGePoint3dArray points;
  VyGeDoubleArray onThis, onOther;
  VyArray<VyGeInterval> o1, o2;
  ASSERT_TRUE(poly.intersectWith(seg, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 1u);
  EXPECT_NEAR(onThis[0], 2.0, 1e-12);
  EXPECT_NEAR(onOther[0], 0.5, 1e-12);

  // The line y = x - 2 crosses both segments: (2, 0) and (4, 2).
  VyGeLine3d line(VyGePoint3d(2, 0, 0), VyGeVector3d(1, 1, 0));
  points.clear();
  onThis.clear();
  onOther.clear();
  ASSERT_TRUE(poly.intersectWith(line, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 2u);
  EXPECT_NEAR(onThis[0], 2.0, 1e-12);
  EXPECT_NEAR(onThis[1], 6.0, 1e-12);
  EXPECT_TRUE(line.pointAtParam(onOther[1]).isEqualTo(VyGePoint3d(4, 2, 0)));
}

TEST(GePolyline3d, IntersectionWithCircleSegmentBySegment) {
  VyGePolyline3d poly(polyline3dTestPoints({{-2, 0, 0}, {2, 0, 0}, {2, 3, 0}}));
  VyGeCircArc3d circle(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 1), 1.0);
  VyGePoint3dArray points;
  VyGeDoubleArray onThis, onOther;
  VyArray<VyGeInterval> o1, o2;
  ASSERT_TRUE(poly.intersectWith(circle, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(poly.pointAtParam(onThis[i]).isEqualTo(points[i]));
    EXPECT_TRUE(circle.pointAtParam(onOther[i]).isEqualTo(points[i]));
    EXPECT_NEAR(std::fabs(points[i].x), 1.0, 1e-12);
  }
  // Scaled: the knots stay, the parameters still give the points back.
  poly.transformBy(VyGeMatrix3d::makeScaling(0.5)); // crossings now on the second segment
  VyGeCircArc3d small(VyGePoint3d(1, 1, 0), VyGeVector3d(0, 0, 1), 0.5);
  points.clear();
  onThis.clear();
  onOther.clear();
  ASSERT_TRUE(poly.intersectWith(small, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 2u);
  for (uint32_t i = 0; i < 2; ++i)
    EXPECT_TRUE(poly.pointAtParam(onThis[i]).isEqualTo(points[i], VyGeTolerance(1e-9)));
}

TEST(GePolyline3d, IntersectionWithNurbsIsReportedNotImplemented) {
  VyGePolyline3d poly(polyline3dTestPoints({{0, 0, 0}, {4, 0, 0}}));
  VyGeNurbCurve3d nurbs;
  VyGePoint3dArray points;
  VyGeDoubleArray onThis, onOther;
  VyArray<VyGeInterval> o1, o2;
  EXPECT_EQ(geValueThrownCode([&] { poly.intersectWith(nurbs, points, onThis, onOther, o1, o2); }),
            eNotImplementedYet);
  EXPECT_TRUE(points.isEmpty());
}

TEST(GePolyline3d, EmptyAndSingleVertexPolylines) {
  EXPECT_EQ(geValueThrownCode([] { VyGePolyline3d p{VyGePoint3dArray()}; }), eInvalidIndex);
  EXPECT_EQ(geValueThrownCode([] { VyGePolyline3d p(0, nullptr); }), eInvalidIndex);

  const VyGePoint3d only(1, 2, 3);
  VyGePolyline3d single(1, &only);
  polyline3dExpectNear(single.pointAtParam(0.0), only);
  VyGePlane plane;
  EXPECT_TRUE(single.isPlanar(plane));
  double area = -1.0;
  ASSERT_TRUE(single.area(0.0, 0.0, area));
  EXPECT_EQ(area, 0.0);
  VyGePoint3dArray points;
  single.samplePoints(0.0, 0.0, 0.0, points);
  ASSERT_EQ(points.length(), 1u);
  EXPECT_EQ(geValueThrownCode([&] { single.paramOf(only); }), eInvalidIndex);
  VyGeCurve3d* a = nullptr;
  VyGeCurve3d* b = nullptr;
  single.getSplitCurves(0.5, a, b);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  delete a;
}

TEST(GePolyline3d, FromCurveSamplesItOrReportsAnUnboundedOne) {
  VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(2, 0, 0));
  VyGePolyline3d poly(seg, 0.01);
  ASSERT_GE(poly.numVertices(), 2);
  EXPECT_NEAR(poly.length(), 2.0, 1e-12);
  polyline3dExpectNear(poly.pointAtParam(1.5), VyGePoint3d(1.5, 0, 0));

  VyGeLine3d line(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  EXPECT_EQ(geValueThrownCode([&] { VyGePolyline3d p(line, 0.01); }), eInvalidInput);
  GeValueErrorRecorder recorder;
  VyGePolyline3d empty(line, 0.01);
  EXPECT_EQ(empty.numVertices(), 0);
  // Without vertices nothing breaks.
  VyGePoint3d p;
  EXPECT_FALSE(empty.hasStartPoint(p));
  VyGePoint3dArray points;
  empty.appendSamplePoints(0.0, 1.0, 0.0, points);
  EXPECT_TRUE(points.isEmpty());
  EXPECT_FALSE(empty.getGeomExtents().isValidExtents());
  VyGePlane plane;
  EXPECT_FALSE(empty.isPlanar(plane));
  VyGeCurve3d* a = nullptr;
  VyGeCurve3d* b = nullptr;
  empty.getSplitCurves(0.5, a, b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(geValueThrownCode([&] { empty.pointAtParam(0.0); }), eInvalidIndex);
  EXPECT_EQ(geValueThrownCode([&] { empty.orthoBoundBlock(); }), eInvalidIndex);
}

TEST(GePolyline3d, NotImplementedSplineOperations) {
  VyGePolyline3d poly(polyline3dTestPoints({{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(geValueThrownCode([&] { poly.polylineImpl()->degree(); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { poly.reverseParam(); }), eNotImplementedYet);
}
