// 2D polylines with bulges and segment chains: arc-length parameter, evaluation, areas, the
// free routines and degenerate input (repeated vertices, NaN bulges, no vertices).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/curves/VyGePolyline2d.h"
#include "kit/geometry/curves/VyGePolyline2dImpl.h"
#include "kit/geometry/curves/VyGeSegmentChain2d.h"
#include "kit/geometry/curves/VyGeSegmentChain2dImpl.h"

namespace {

constexpr double kPolyline2dTestPi = 3.14159265358979323846;

VyGePoint2dArray polyline2dTestPoints(std::initializer_list<VyGePoint2d> list) {
  VyGePoint2dArray points;
  for (const VyGePoint2d& p : list)
    points.append(p);
  return points;
}

VyGeDoubleArray polyline2dTestBulges(std::initializer_list<double> list) {
  VyGeDoubleArray bulges;
  for (double b : list)
    bulges.append(b);
  return bulges;
}

void polyline2dExpectNear(const VyGePoint2d& actual, const VyGePoint2d& expected,
                          double eps = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
}

double polyline2dUpper(const VyGeCurve2d& curve) {
  VyGeInterval range;
  curve.getInterval(range);
  EXPECT_TRUE(range.isBounded());
  EXPECT_EQ(range.lowerBound(), 0.0);
  return range.upperBound();
}

// The square of side 2, counter-clockwise, closed by repeating its first vertex.
VyGePoint2dArray polyline2dTestSquare() {
  return polyline2dTestPoints({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
}

} // namespace

TEST(GePolyline2d, BulgeOneIsAHalfCircle) {
  struct Case {
    double bulge;
    VyGePoint2d middle;
  } cases[] = {{1.0, {1, -1}}, {-1.0, {1, 1}}};
  for (const Case& c : cases) {
    VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}}), polyline2dTestBulges({c.bulge}));
    EXPECT_NEAR(polyline2dUpper(poly), kPolyline2dTestPi, 1e-12);
    polyline2dExpectNear(poly.pointAtParam(kPolyline2dTestPi / 2), c.middle);
    polyline2dExpectNear(poly.pointAtParam(kPolyline2dTestPi), VyGePoint2d(2, 0));
    EXPECT_NEAR(poly.paramOf(c.middle), kPolyline2dTestPi / 2, 1e-12);
    EXPECT_NEAR(poly.paramOf(VyGePoint2d(2, 0)), kPolyline2dTestPi, 1e-12);
  }
}

TEST(GePolyline2d, DerivativesAreWithRespectToArcLength) {
  // Counter-clockwise half circle around (1, 0) starting at (0, 0): it heads down first.
  VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}, {2, 3}}), polyline2dTestBulges({1}));
  VyGeVector2dArray d;
  poly.pointAtParam(0.0, 2, d);
  ASSERT_EQ(d.length(), 2u);
  EXPECT_TRUE(d[0].isEqualTo(VyGeVector2d(0, -1)));
  EXPECT_TRUE(d[1].isEqualTo(VyGeVector2d(1, 0))); // towards the centre, curvature 1
  poly.pointAtParam(kPolyline2dTestPi + 1.0, 2, d);
  EXPECT_TRUE(d[0].isEqualTo(VyGeVector2d(0, 1)));
  EXPECT_TRUE(d[1].isZeroLength());
}

TEST(GePolyline2d, AreaOfASquareWithAndWithoutArcs) {
  struct Case {
    double bulge;
    double area;
  } cases[] = {{0.0, 4.0}, {1.0, 4.0 + kPolyline2dTestPi / 2}, {-1.0, 4.0 - kPolyline2dTestPi / 2}};
  for (const Case& c : cases) {
    VyGePolyline2d poly(polyline2dTestSquare(), polyline2dTestBulges({c.bulge}));
    EXPECT_TRUE(poly.isClosed());
    double area = -1.0;
    ASSERT_TRUE(poly.area(0.0, polyline2dUpper(poly), area));
    EXPECT_NEAR(area, c.area, 1e-12) << c.bulge;
    ASSERT_TRUE(poly.area(1.0, 1.0, area));
    EXPECT_NEAR(area, c.area, 1e-12) << c.bulge;
    EXPECT_NEAR(vyGePolyline2dSignedArea(poly.vertices(), poly.bulges()), c.area, 1e-12);
  }
  // Clockwise outline: negative signed area, positive area.
  VyGePoint2dArray cw = polyline2dTestPoints({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
  EXPECT_NEAR(vyGePolyline2dSignedArea(cw, VyGeDoubleArray()), -4.0, 1e-12);
  VyGePolyline2d open(cw);
  double area = 0.0;
  ASSERT_TRUE(open.area(0.0, 0.0, area));
  EXPECT_NEAR(area, 4.0, 1e-12);
}

TEST(GePolyline2d, AreaOfAPartClosedByItsChord) {
  // Half circle (0,0) -> (2,0) bulging down, then a straight run to (4,0).
  VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}, {4, 0}}), polyline2dTestBulges({1}));
  double area = -1.0;
  ASSERT_TRUE(poly.area(0.0, kPolyline2dTestPi, area));
  EXPECT_NEAR(area, kPolyline2dTestPi / 2, 1e-12);
  // The quarter arc from the bottom to (2,0), then the straight piece to (3,0): the triangle
  // (1,-1), (2,0), (3,0) less the circular segment of the quarter, which bulges into it.
  ASSERT_TRUE(poly.area(kPolyline2dTestPi / 2, kPolyline2dTestPi + 1.0, area));
  EXPECT_NEAR(area, 0.5 - (kPolyline2dTestPi / 2 - 1.0) / 2, 1e-12);
  EXPECT_FALSE(poly.area(-1.0, 2.0, area));
  EXPECT_FALSE(poly.area(3.0, 2.0, area));
}

TEST(GePolyline2d, SegmentChainClosingSegment) {
  const VyGePoint2dArray open = polyline2dTestPoints({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  VyGeSegmentChain2d closedChain(open, VyGeDoubleArray(), true);
  VyGeSegmentChain2d openChain(open, VyGeDoubleArray(), false);
  VyGePolyline2d poly(open);
  EXPECT_NEAR(polyline2dUpper(closedChain), 8.0, 1e-12);
  EXPECT_NEAR(polyline2dUpper(openChain), 6.0, 1e-12);
  EXPECT_NEAR(polyline2dUpper(poly), 6.0, 1e-12);
  EXPECT_TRUE(closedChain.isClosed());
  EXPECT_FALSE(openChain.isClosed());
  EXPECT_FALSE(poly.isClosed());
  EXPECT_EQ(closedChain.type(), kGeSegmentChain2d);
  EXPECT_TRUE(closedChain.isKindOf(kPolyline2d));
  EXPECT_TRUE(closedChain.isKindOf(kGeSegmentChain2d));
  EXPECT_FALSE(poly.isKindOf(kGeSegmentChain2d));
  // The closing segment is evaluated and wraps around.
  polyline2dExpectNear(closedChain.pointAtParam(7.0), VyGePoint2d(0, 1));
  polyline2dExpectNear(closedChain.pointAtParam(9.0), VyGePoint2d(1, 0));
  double area = 0.0;
  ASSERT_TRUE(closedChain.area(0.0, 0.0, area));
  EXPECT_NEAR(area, 4.0, 1e-12);
  // A closing arc (bulge of the last vertex) counts.
  VyGeSegmentChain2d arcChain(open, polyline2dTestBulges({0, 0, 0, 1}), true);
  EXPECT_NEAR(polyline2dUpper(arcChain), 6.0 + kPolyline2dTestPi, 1e-12);
  EXPECT_FALSE(arcChain.isEqualTo(closedChain));
  EXPECT_FALSE(closedChain.isEqualTo(openChain));
  VyGeSegmentChain2d copy(closedChain);
  EXPECT_TRUE(copy.isEqualTo(closedChain));
  EXPECT_TRUE(copy.closed());
}

TEST(GePolyline2d, ClosedPolylineWrapsAroundWithoutLooping) {
  VyGePolyline2d poly(polyline2dTestSquare());
  struct Case {
    double param;
    VyGePoint2d point;
  } cases[] = {{8.0 + 1.0, {1, 0}},
               {8.0 + 3.0, {2, 1}},
               {8.0 * 1e15 + 1.0, {1, 0}}, // a million turns and more: one division
               {16.0, {0, 0}}};
  for (const Case& c : cases)
    polyline2dExpectNear(poly.pointAtParam(c.param), c.point, 1e-9);
  const VyGePoint2d far = poly.pointAtParam(1e300);
  EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.y));
  EXPECT_EQ(geValueThrownCode([&] { poly.pointAtParam(HUGE_VAL); }), eInvalidInput);
}

TEST(GePolyline2d, OpenPolylineReportsParametersOutside) {
  VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}}));
  EXPECT_EQ(geValueThrownCode([&] { poly.pointAtParam(-1.0); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { poly.pointAtParam(3.0); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { poly.pointAtParam(std::nan("")); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { poly.paramOf(VyGePoint2d(1, 1)); }), eInvalidInput);
  GeValueErrorRecorder recorder;
  polyline2dExpectNear(poly.pointAtParam(-1.0), VyGePoint2d(0, 0));
  polyline2dExpectNear(poly.pointAtParam(3.0), VyGePoint2d(2, 0));
  polyline2dExpectNear(poly.pointAtParam(2.0 + 1e-11), VyGePoint2d(2, 0));
  EXPECT_EQ(poly.paramOf(VyGePoint2d(1, 1)), 2.0);
  EXPECT_EQ(GeValueErrorRecorder::codes(),
            std::vector<int>({eInvalidInput, eInvalidInput, eInvalidInput}));
}

TEST(GePolyline2d, TransformNegatesBulgesOnlyForMirrors) {
  VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}}), polyline2dTestBulges({0.5}));
  poly.transformBy(VyGeMatrix2d::makeRotation(kPolyline2dTestPi / 2));
  EXPECT_EQ(poly.bulges()[0], 0.5);
  polyline2dExpectNear(poly.vertexAt(1), VyGePoint2d(0, 2));
  VyGeMatrix2d mirror;
  mirror(0, 0) = -1.0; // x -> -x
  poly.transformBy(mirror);
  EXPECT_EQ(poly.bulges()[0], -0.5);
  // The arc still bulges to the same side of the mirrored chord.
  VyGePolyline2d original(polyline2dTestPoints({{0, 0}, {2, 0}}), polyline2dTestBulges({0.5}));
  const VyGePoint2d m0 = original.pointAtParam(polyline2dUpper(original) / 2);
  const VyGePoint2d m1 = poly.pointAtParam(polyline2dUpper(poly) / 2);
  polyline2dExpectNear(m1, VyGePoint2d(m0.y, m0.x), 1e-12); // rotation then mirror swaps x, y
}

TEST(GePolyline2d, VertexAccessAndIndexErrors) {
  VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}}));
  EXPECT_EQ(poly.numVertices(), 2);
  EXPECT_EQ(geValueThrownCode([&] { poly.vertexAt(2); }), eInvalidIndex);
  EXPECT_EQ(geValueThrownCode([&] { poly.setVertexAt(2, VyGePoint2d(5, 5)); }), eInvalidInput);
  {
    GeValueErrorRecorder recorder;
    poly.setVertexAt(2, VyGePoint2d(5, 5));
    EXPECT_EQ(GeValueErrorRecorder::codes(), std::vector<int>({eInvalidInput}));
  }
  EXPECT_EQ(poly.numVertices(), 2);
  VyGePolyline2d copy(poly);
  poly.setVertexAt(1, VyGePoint2d(3, 0));
  polyline2dExpectNear(copy.vertexAt(1), VyGePoint2d(2, 0)); // copies share until written
  EXPECT_FALSE(copy.isEqualTo(poly));
  EXPECT_NEAR(polyline2dUpper(poly), 3.0, 1e-12);
}

TEST(GePolyline2d, RepeatedVerticesWithBulgesAreZeroLengthSegments) {
  // Vertex 0 repeated with a bulge, and a closed outline whose closing vertex carries a bulge.
  VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {0, 0}, {2, 0}}),
                      polyline2dTestBulges({1.0, 0.0}));
  EXPECT_NEAR(polyline2dUpper(poly), 2.0, 1e-12);
  polyline2dExpectNear(poly.pointAtParam(1.0), VyGePoint2d(1, 0));
  EXPECT_NEAR(poly.paramOf(VyGePoint2d(1, 0)), 1.0, 1e-12);
  double area = -1.0;
  ASSERT_TRUE(poly.area(0.0, 0.0, area));
  EXPECT_EQ(area, 0.0);

  VyGePolyline2d closed(polyline2dTestSquare(), polyline2dTestBulges({0, 0, 0, 0, 0.5}));
  EXPECT_NEAR(polyline2dUpper(closed), 8.0, 1e-12);
  polyline2dExpectNear(closed.pointAtParam(8.0 + 2.0), VyGePoint2d(2, 0));
  ASSERT_TRUE(closed.area(0.0, 0.0, area));
  EXPECT_NEAR(area, 4.0, 1e-12);
  VyGeSegmentChain2d chain(polyline2dTestSquare(), polyline2dTestBulges({0, 0, 0, 0, 0.5}), true);
  EXPECT_NEAR(polyline2dUpper(chain), 8.0, 1e-12);
}

TEST(GePolyline2d, NonFiniteBulgesCountAsStraight) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}, {2, 2}}),
                        polyline2dTestBulges({bad, bad}));
    EXPECT_NEAR(polyline2dUpper(poly), 4.0, 1e-12);
    polyline2dExpectNear(poly.pointAtParam(3.0), VyGePoint2d(2, 1));
    double area = -1.0;
    ASSERT_TRUE(poly.area(0.0, 0.0, area));
    EXPECT_NEAR(area, 2.0, 1e-12);
    ASSERT_TRUE(poly.area(1.0, 3.0, area));
    EXPECT_NEAR(area, 0.5, 1e-12);
    EXPECT_FALSE(poly.hasBulges());
  }
}

TEST(GePolyline2d, EmptyAndSingleVertexPolylines) {
  VyGePolyline2d empty;
  EXPECT_EQ(polyline2dUpper(empty), 0.0);
  EXPECT_TRUE(empty.isClosed());
  VyGePoint2d p;
  EXPECT_FALSE(empty.hasStartPoint(p));
  EXPECT_FALSE(empty.hasEndPoint(p));
  EXPECT_EQ(geValueThrownCode([&] { empty.pointAtParam(0.0); }), eInvalidIndex);
  EXPECT_EQ(geValueThrownCode([&] { empty.paramOf(VyGePoint2d()); }), eInvalidIndex);
  EXPECT_EQ(geValueThrownCode([&] { empty.polylineImpl()->startPoint(); }), eInvalidIndex);
  EXPECT_EQ(geValueThrownCode([&] { empty.polylineImpl()->endPoint(); }), eInvalidIndex);
  EXPECT_EQ(empty.polylineImpl()->startParam(), 0.0);
  EXPECT_EQ(empty.polylineImpl()->endParam(), 0.0);
  double area = -1.0;
  ASSERT_TRUE(empty.area(0.0, 0.0, area));
  EXPECT_EQ(area, 0.0);

  VyGePolyline2d single(polyline2dTestPoints({{1, 2}}));
  polyline2dExpectNear(single.pointAtParam(0.0), VyGePoint2d(1, 2));
  EXPECT_EQ(single.paramOf(VyGePoint2d(1, 2)), 0.0);
  EXPECT_EQ(geValueThrownCode([&] { single.pointAtParam(1.0); }), eInvalidInput);
  ASSERT_TRUE(single.area(0.0, 0.0, area));
  EXPECT_EQ(area, 0.0);
}

TEST(GePolyline2d, StartAndEndParameters) {
  VyGePolyline2d closed(polyline2dTestSquare());
  EXPECT_EQ(closed.polylineImpl()->startParam(), 0.0);
  // The end of the interval, not the parameter of the last vertex (which is also the first).
  EXPECT_NEAR(closed.polylineImpl()->endParam(), 8.0, 1e-12);
  polyline2dExpectNear(closed.polylineImpl()->endPoint(), VyGePoint2d(0, 0));
}

TEST(GePolyline2d, NotImplementedOperations) {
  VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}}));
  EXPECT_EQ(geValueThrownCode([&] { poly.polylineImpl()->degree(); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { poly.polylineImpl()->knotAt(0); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { poly.reverseParam(); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { poly.orthoBoundBlock(); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { poly.distanceTo(VyGePoint2d()); }), eNotImplementedYet);
}

TEST(GePolyline2d, HasBulgesLooksForASignificantOne) {
  EXPECT_FALSE(
      VyGePolyline2d(polyline2dTestSquare(), polyline2dTestBulges({0, 1e-12})).hasBulges());
  EXPECT_TRUE(VyGePolyline2d(polyline2dTestSquare(), polyline2dTestBulges({0, -0.2})).hasBulges());
}

TEST(GePolyline2d, FromCurveSamplesIt) {
  VyGeCircArc2d arc(VyGePoint2d(0, 0), VyGePoint2d(2, 0), 1.0);
  VyGePolyline2d poly(arc, 0.001);
  ASSERT_GT(poly.numVertices(), 2);
  for (int i = 0; i < poly.numVertices(); ++i)
    EXPECT_NEAR(poly.vertexAt(i).distanceTo(VyGePoint2d(1, 0)), 1.0, 1e-12);
  VyGeLineSeg2d seg(VyGePoint2d(0, 0), VyGePoint2d(3, 4));
  VyGePolyline2d line(seg, 0.001);
  EXPECT_NEAR(polyline2dUpper(line), 5.0, 1e-12);
}

TEST(GePolyline2dRoutines, VertexParamsAndPointInSegment) {
  const VyGePoint2dArray v = polyline2dTestPoints({{0, 0}, {2, 0}, {4, 0}});
  const VyGeDoubleArray b = polyline2dTestBulges({1});
  VyGeDoubleArray lengths;
  lengths.append(99.0); // replaced
  vyGePolyline2dVertexParams(v, b, lengths);
  ASSERT_EQ(lengths.length(), 2u);
  EXPECT_NEAR(lengths[0], kPolyline2dTestPi, 1e-12);
  EXPECT_NEAR(lengths[1], kPolyline2dTestPi + 2.0, 1e-12);

  VyGePoint2d p;
  double bulge = 0.0;
  vyGePolyline2dPointInSegment(b, lengths, 0, kPolyline2dTestPi / 2, true, v, p, bulge);
  polyline2dExpectNear(p, VyGePoint2d(1, -1));
  EXPECT_NEAR(bulge, std::tan(kPolyline2dTestPi / 8), 1e-12); // the remaining quarter
  vyGePolyline2dPointInSegment(b, lengths, 1, kPolyline2dTestPi + 0.5, false, v, p, bulge);
  polyline2dExpectNear(p, VyGePoint2d(2.5, 0));
  EXPECT_EQ(bulge, 0.0);
  vyGePolyline2dPointInSegment(b, lengths, 2, 0.0, false, v, p, bulge);
  polyline2dExpectNear(p, VyGePoint2d(4, 0));
  EXPECT_EQ(geValueThrownCode([&] {
              vyGePolyline2dPointInSegment(b, lengths, 0, 0.0, true, VyGePoint2dArray(), p, bulge);
            }),
            eInvalidIndex);
}

TEST(GePolyline2dRoutines, SubCurve) {
  const VyGePoint2dArray v = polyline2dTestPoints({{0, 0}, {2, 0}, {4, 0}});
  const VyGeDoubleArray b = polyline2dTestBulges({1});
  VyGePoint2dArray ov;
  VyGeDoubleArray ob;
  // Within the arc: one arc of a quarter turn.
  ASSERT_TRUE(vyGePolyline2dSubCurve(v, b, kPolyline2dTestPi / 2, kPolyline2dTestPi, ov, ob));
  ASSERT_EQ(ov.length(), 2u);
  polyline2dExpectNear(ov[0], VyGePoint2d(1, -1));
  polyline2dExpectNear(ov[1], VyGePoint2d(2, 0));
  ASSERT_EQ(ob.length(), 2u);
  EXPECT_NEAR(ob[0], std::tan(kPolyline2dTestPi / 8), 1e-12);
  EXPECT_EQ(ob[1], 0.0);
  // Across the corner.
  ASSERT_TRUE(vyGePolyline2dSubCurve(v, b, kPolyline2dTestPi / 2, kPolyline2dTestPi + 1.0, ov, ob));
  ASSERT_EQ(ov.length(), 3u);
  polyline2dExpectNear(ov[2], VyGePoint2d(3, 0));
  ASSERT_EQ(ob.length(), 3u);
  EXPECT_NEAR(ob[0], std::tan(kPolyline2dTestPi / 8), 1e-12);
  EXPECT_EQ(ob[1], 0.0);
  // Straight only: no bulges; an end beyond the last vertex is clamped.
  ASSERT_TRUE(vyGePolyline2dSubCurve(v, b, kPolyline2dTestPi + 0.5, 100.0, ov, ob));
  EXPECT_TRUE(ob.isEmpty());
  polyline2dExpectNear(ov.last(), VyGePoint2d(4, 0));
  // Refused ranges.
  EXPECT_FALSE(vyGePolyline2dSubCurve(v, b, -1.0, 1.0, ov, ob));
  EXPECT_FALSE(vyGePolyline2dSubCurve(v, b, 2.0, 1.0, ov, ob));
  EXPECT_FALSE(vyGePolyline2dSubCurve(v, b, kPolyline2dTestPi + 2.0, 10.0, ov, ob));
  EXPECT_FALSE(vyGePolyline2dSubCurve(v, b, std::nan(""), 1.0, ov, ob));
  EXPECT_FALSE(vyGePolyline2dSubCurve(v, b, 0.0, std::nan(""), ov, ob));
  EXPECT_FALSE(vyGePolyline2dSubCurve(polyline2dTestPoints({{0, 0}}), b, 0.0, 1.0, ov, ob));
}

TEST(GePolyline2dRoutines, ArcSegmentSignedArea) {
  EXPECT_NEAR(vyGeArcSegmentSignedArea(VyGeCircArc2d(VyGePoint2d(0, 0), VyGePoint2d(2, 0), 1.0)),
              kPolyline2dTestPi / 2, 1e-12);
  EXPECT_NEAR(vyGeArcSegmentSignedArea(VyGeCircArc2d(VyGePoint2d(0, 0), VyGePoint2d(2, 0), -1.0)),
              -kPolyline2dTestPi / 2, 1e-12);
}

// The parameter is the arc length, so lengths of arcs are exact rather than those of a sampled
// approximation, and an open polyline measures only what lies within its interval.
TEST(GePolyline2d, LengthIsExactWithArcs) {
  VyGePolyline2d poly(polyline2dTestPoints({{0, 0}, {2, 0}, {4, 0}}),
                      polyline2dTestBulges({1.0, 0.0}));
  const double half = kPolyline2dTestPi;
  EXPECT_NEAR(poly.length(0.0, half, 0.0), half, 1e-12);
  EXPECT_NEAR(poly.length(half / 2, half + 1.0, 0.0), half / 2 + 1.0, 1e-12);
  EXPECT_NEAR(poly.length(-5.0, 100.0, 0.0), half + 2.0, 1e-12);
  EXPECT_NEAR(poly.length(half + 1.0, half / 2, 0.0), half / 2 + 1.0, 1e-12);
}
