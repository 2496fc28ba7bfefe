// Sampling of 2D polylines and segment chains: vertices of straight runs, arc samples within the
// tolerance, polyline parameters, partial ranges and the curve-base operations built on it.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGePolyline2d.h"
#include "kit/geometry/curves/VyGeSegmentChain2d.h"

namespace {

constexpr double kPolySampleTestPi = 3.14159265358979323846;

VyGePoint2dArray polySampleTestPoints(std::initializer_list<VyGePoint2d> list) {
  VyGePoint2dArray points;
  for (const VyGePoint2d& p : list)
    points.append(p);
  return points;
}

VyGeDoubleArray polySampleTestBulges(std::initializer_list<double> list) {
  VyGeDoubleArray bulges;
  for (double b : list)
    bulges.append(b);
  return bulges;
}

// Every sample is where the polyline puts its parameter, and the parameters never go back.
void polySampleExpectConsistent(const VyGeCurve2d& curve, const VyGePoint2dArray& points,
                                const VyGeDoubleArray& params) {
  ASSERT_EQ(points.length(), params.length());
  for (uint32_t i = 0; i < points.length(); ++i) {
    ASSERT_TRUE(std::isfinite(points[i].x) && std::isfinite(points[i].y)) << i;
    EXPECT_TRUE(curve.pointAtParam(params[i]).isEqualTo(points[i], VyGeTolerance(1e-9))) << i;
    if (i > 0) {
      EXPECT_GE(params[i], params[i - 1]) << i;
    }
  }
}

} // namespace

TEST(GePolylineSampling, StraightPolylineGivesItsVertices) {
  const VyGePoint2dArray v = polySampleTestPoints({{0, 0}, {3, 4}, {3, 0}, {6, 0}});
  VyGePolyline2d poly(v);
  VyGePoint2dArray points;
  VyGeDoubleArray params;
  poly.appendSamplePoints(0.0, 12.0, 0.01, points, &params);
  ASSERT_EQ(points.length(), 4u);
  const double expected[] = {0.0, 5.0, 9.0, 12.0};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(points[i].isEqualTo(v[i])) << i;
    EXPECT_DOUBLE_EQ(params[i], expected[i]) << i;
  }
}

TEST(GePolylineSampling, HalfCircleSamplesRunUpwardsInBothSenses) {
  for (double bulge : {1.0, -1.0}) {
    VyGePolyline2d poly(polySampleTestPoints({{0, 0}, {2, 0}}), polySampleTestBulges({bulge}));
    VyGePoint2dArray points;
    VyGeDoubleArray params;
    poly.appendSamplePoints(0.0, 0.0, 0.01, points, &params);
    ASSERT_GT(points.length(), 8u) << bulge;
    for (const VyGePoint2d& p : points)
      EXPECT_NEAR(p.distanceTo(VyGePoint2d(1, 0)), 1.0, 1e-12);
    // Chords within the tolerance of the circle.
    for (uint32_t i = 1; i < points.length(); ++i) {
      const VyGePoint2d mid((points[i].x + points[i - 1].x) / 2,
                            (points[i].y + points[i - 1].y) / 2);
      EXPECT_LE(1.0 - mid.distanceTo(VyGePoint2d(1, 0)), 0.01 + 1e-12);
    }
    EXPECT_EQ(params[0], 0.0);
    EXPECT_NEAR(params.last(), kPolySampleTestPi, 1e-12);
    EXPECT_TRUE(points.last().isEqualTo(VyGePoint2d(2, 0)));
    polySampleExpectConsistent(poly, points, params);
    // The samples bulge to the side the bulge's sign says.
    EXPECT_LT(points[points.length() / 2].y * bulge, 0.0);
  }
}

TEST(GePolylineSampling, ClosedChainEndsAtItsFirstPoint) {
  const VyGePoint2dArray v = polySampleTestPoints({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  VyGeSegmentChain2d chain(v, polySampleTestBulges({0, 0, 0, 1}), true);
  VyGePoint2dArray points;
  VyGeDoubleArray params;
  chain.appendSamplePoints(0.0, 0.0, 0.01, points, &params);
  EXPECT_TRUE(points.last().isEqualTo(points[0]));
  EXPECT_NEAR(params.last(), 6.0 + kPolySampleTestPi, 1e-12);
  // The closing half circle bulges out to the left of the square.
  bool left = false;
  for (const VyGePoint2d& p : points)
    left = left || p.x < -0.5;
  EXPECT_TRUE(left);
  polySampleExpectConsistent(chain, points, params);

  VyGePolyline2d poly(v, polySampleTestBulges({0, 0, 0, 1}));
  points.clear();
  params.clear();
  poly.appendSamplePoints(0.0, 0.0, 0.01, points, &params);
  ASSERT_EQ(points.length(), 4u);
  EXPECT_TRUE(points.last().isEqualTo(VyGePoint2d(0, 2)));
}

TEST(GePolylineSampling, PartialRanges) {
  // Straight 2, half circle (bulge down) pi, straight 2.
  VyGePolyline2d poly(polySampleTestPoints({{0, 0}, {2, 0}, {4, 0}, {6, 0}}),
                      polySampleTestBulges({0, 1}));
  const double a = 2.0, b = 2.0 + kPolySampleTestPi, end = 4.0 + kPolySampleTestPi;
  struct Case {
    double from, to;
    VyGePoint2d first, last;
  } cases[] = {
      {a, end, {2, 0}, {6, 0}},         // from at a vertex
      {1.0, b + 1e-11, {1, 0}, {4, 0}}, // to within 1e-10 of a vertex
      {1.0, b - 1e-11, {1, 0}, {4, 0}},
      {0.5, 1.5, {0.5, 0}, {1.5, 0}}, // inside one straight segment
      {a + kPolySampleTestPi / 2, b + 1.0, {3, -1}, {5, 0}},
      {a + 0.1, a + 0.2, {3 - std::cos(0.1), -std::sin(0.1)}, {3 - std::cos(0.2), -std::sin(0.2)}},
  };
  for (const Case& c : cases) {
    VyGePoint2dArray points;
    VyGeDoubleArray params;
    poly.appendSamplePoints(c.from, c.to, 0.01, points, &params);
    ASSERT_GE(points.length(), 2u) << c.from;
    EXPECT_TRUE(points[0].isEqualTo(c.first, VyGeTolerance(1e-9))) << c.from;
    EXPECT_TRUE(points.last().isEqualTo(c.last, VyGeTolerance(1e-9))) << c.from;
    EXPECT_EQ(params[0], c.from);
    EXPECT_NEAR(params.last(), c.to, 1e-12);
    EXPECT_FALSE(points[1].isEqualTo(points[0])) << c.from; // a start vertex appears once
    polySampleExpectConsistent(poly, points, params);
  }
}

TEST(GePolylineSampling, NothingForBadRangesOrTooFewVertices) {
  VyGePolyline2d poly(polySampleTestPoints({{0, 0}, {2, 0}}));
  VyGePoint2dArray points;
  VyGeDoubleArray params;
  poly.appendSamplePoints(1.5, 0.5, 0.01, points, &params); // reversed
  poly.appendSamplePoints(1.0, 3.0, 0.01, points, &params); // beyond the end
  poly.appendSamplePoints(-1.0, 1.0, 0.01, points, &params);
  poly.appendSamplePoints(std::nan(""), 1.0, 0.01, points, &params);
  EXPECT_TRUE(points.isEmpty());
  EXPECT_TRUE(params.isEmpty());
  VyGePolyline2d single(polySampleTestPoints({{1, 1}}));
  single.appendSamplePoints(0.0, 0.0, 0.01, points, &params);
  VyGePolyline2d empty;
  empty.appendSamplePoints(0.0, 0.0, 0.01, points, nullptr);
  EXPECT_TRUE(points.isEmpty());
}

TEST(GePolylineSampling, AppendsWithoutClearingAndWithoutParams) {
  VyGePolyline2d poly(polySampleTestPoints({{0, 0}, {2, 0}}));
  VyGePoint2dArray points;
  points.append(VyGePoint2d(9, 9));
  poly.appendSamplePoints(0.0, 0.0, 0.01, points, nullptr);
  ASSERT_EQ(points.length(), 3u);
  EXPECT_TRUE(points[0].isEqualTo(VyGePoint2d(9, 9)));
}

TEST(GePolylineSampling, DegenerateSegmentsGiveFiniteSamples) {
  // A repeated vertex with a bulge, a NaN bulge and an infinite one.
  VyGePolyline2d poly(polySampleTestPoints({{0, 0}, {0, 0}, {2, 0}, {2, 2}, {4, 2}}),
                      polySampleTestBulges({1.0, std::nan(""), HUGE_VAL, 0.0}));
  VyGePoint2dArray points;
  VyGeDoubleArray params;
  poly.appendSamplePoints(0.0, 0.0, 0.001, points, &params);
  ASSERT_GE(points.length(), 4u);
  polySampleExpectConsistent(poly, points, params);
  EXPECT_NEAR(params.last(), 6.0, 1e-12);
}

TEST(GePolylineSampling, CurveBaseOperationsUseTheSampler) {
  VyGePolyline2d poly(polySampleTestPoints({{0, 0}, {2, 0}}), polySampleTestBulges({1}));
  VyGeLine2d line;
  EXPECT_FALSE(poly.isLinear(line));
  VyGePolyline2d straight(polySampleTestPoints({{0, 0}, {3, 4}, {6, 8}}));
  EXPECT_TRUE(straight.isLinear(line));
  // The base's length and paramAtLength walk the samples: exact on straight segments.
  EXPECT_NEAR(straight.length(1.0, 7.0), 6.0, 1e-12);
  EXPECT_NEAR(straight.paramAtLength(1.0, 6.0, true), 7.0, 1e-12);
  VyGePoint2dArray points;
  straight.samplePoints(3, points);
  ASSERT_EQ(points.length(), 3u);
}
