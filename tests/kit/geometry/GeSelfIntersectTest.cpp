#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/kit/runtime/RuntimeTestSupport.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/tess/VyGeSelfIntersect.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

const double kSelfIsectNaN = std::numeric_limits<double>::quiet_NaN();

VyGePoint3dArray selfIsectArray(const std::vector<VyGePoint3d>& pts) {
  VyGePoint3dArray a;
  for (const auto& p : pts)
    a.append(p);
  return a;
}

struct SelfIsectSegCase {
  const char* name;
  VyGePoint2d a0, a1, b0, b1;
  bool meets;          // without an output point
  bool meetsWithPoint; // with one
  VyGePoint2d at;
};

class GeSelfIsectSegTest : public ::testing::TestWithParam<SelfIsectSegCase> {};

TEST_P(GeSelfIsectSegTest, MeetsAsExpected) {
  const auto& c = GetParam();
  const VyGeTolerance tol(1e-10, 1e-10);
  EXPECT_EQ(vyGeSegmentsIntersect2d(c.a0, c.a1, c.b0, c.b1, tol), c.meets);
  VyGePoint2d p(-99, -99);
  EXPECT_EQ(vyGeSegmentsIntersect2d(c.a0, c.a1, c.b0, c.b1, tol, &p), c.meetsWithPoint);
  if (c.meetsWithPoint) {
    EXPECT_NEAR(p.x, c.at.x, 1e-12);
    EXPECT_NEAR(p.y, c.at.y, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeSelfIsectSegTest,
    ::testing::Values(
        SelfIsectSegCase{"cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, {1, 1}},
        SelfIsectSegCase{"touchAtEnd", {0, 0}, {1, 1}, {0, 2}, {2, 0}, true, true, {1, 1}},
        SelfIsectSegCase{"tJunction", {0, 0}, {2, 0}, {1, 0}, {1, 3}, true, true, {1, 0}},
        SelfIsectSegCase{"apart", {0, 0}, {1, 0}, {0, 1}, {1, 2}, false, false, {}},
        SelfIsectSegCase{"boxesApart", {0, 0}, {1, 1}, {3, 3}, {4, 5}, false, false, {}},
        SelfIsectSegCase{"missShort", {0, 0}, {1, 1}, {0, 3}, {3, 0}, false, false, {}},
        SelfIsectSegCase{"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, false, {}},
        // Collinear overlap meets, but has no single meeting point.
        SelfIsectSegCase{"overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true, false, {}},
        SelfIsectSegCase{"zeroLengthOnSegment", {1, 0}, {1, 0}, {0, 0}, {2, 0}, true, false, {}},
        SelfIsectSegCase{"nan", {0, 0}, {2, 2}, {0, kSelfIsectNaN}, {2, 0}, false, false, {}}),
    [](const ::testing::TestParamInfo<SelfIsectSegCase>& info) {
      return std::string(info.param.name);
    });

TEST(GeSelfIsect, ToleranceAppliesToTheUnnormalizedProducts) {
  // B ends 1e-3 short of A; its cross product H is then 2e-3 outside the range.
  const VyGePoint2d a0(0, 0), a1(2, 0), b0(1, 2), b1(1, 1e-3);
  EXPECT_FALSE(vyGeSegmentsIntersect2d(a0, a1, b0, b1, VyGeTolerance(1e-3, 1e-10)));
  EXPECT_TRUE(vyGeSegmentsIntersect2d(a0, a1, b0, b1, VyGeTolerance(3e-3, 1e-10)));
}

TEST(GeSelfIsect, PolygonsOfThreePointsNeverCross) {
  const VyGePoint2d tri[] = {{0, 0}, {1, 1}, {2, 0}};
  EXPECT_FALSE(vyGeIsPolygonSelfIntersecting(tri, 3));
  const VyGePoint2d flat[] = {{0, 0}, {2, 0}, {1, 0}};
  EXPECT_FALSE(vyGeIsPolygonSelfIntersecting(flat, 3));
  EXPECT_FALSE(vyGeIsPolygonSelfIntersecting(static_cast<const VyGePoint2d*>(nullptr), 0));
  EXPECT_FALSE(vyGeIsPolygonSelfIntersecting(tri, -5));
}

TEST(GeSelfIsect, FigureEightCrossesSquareDoesNot) {
  const VyGePoint2d eight[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  EXPECT_TRUE(vyGeIsPolygonSelfIntersecting(eight, 4));
  const VyGePoint2d square[] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  EXPECT_FALSE(vyGeIsPolygonSelfIntersecting(square, 4));
  // 3D points: only x and y count.
  const VyGePoint3d eight3[] = {{0, 0, 0}, {2, 2, 5}, {2, 0, -5}, {0, 2, 1}};
  EXPECT_TRUE(vyGeIsPolygonSelfIntersecting(eight3, 4));
  const VyGePoint3d square3[] = {{0, 0, 9}, {0, 2, 0}, {2, 2, 3}, {2, 0, 1}};
  EXPECT_FALSE(vyGeIsPolygonSelfIntersecting(square3, 4));
  // A point that is not finite makes the polygon unusable.
  const VyGePoint2d bad[] = {{0, 0}, {0, 2}, {kSelfIsectNaN, 2}, {2, 0}};
  EXPECT_TRUE(vyGeIsPolygonSelfIntersecting(bad, 4));
}

// Large polygons take the sweep; it must agree with the plain pair scan.
TEST(GeSelfIsect, SweepAgreesWithPairScanOnLargePolygons) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(-1.0, 1.0);
  auto pairScan = [](const std::vector<VyGePoint2d>& p) {
    const int n = int(p.size());
    for (int i = 0; i < n; ++i)
      for (int j = i + 2; j < n; ++j) {
        if (i == 0 && j == n - 1)
          continue;
        if (vyGeSegmentsIntersect2d(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
          return true;
      }
    return false;
  };
  int crossing = 0;
  for (int round = 0; round < 30; ++round) {
    const int n = 100 + 20 * round;
    std::vector<VyGePoint2d> p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n;
      // A circle, with spikes in some rounds that poke across neighbours.
      const double r = 10 + ((round % 3 == 0) ? 30 * std::fabs(jitter(rng)) : 0.01 * jitter(rng));
      p.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    if (round % 5 == 1)
      p[n / 2] = VyGePoint2d(0, 0) + (p[0] - VyGePoint2d(0, 0)) * 2.0; // reaches across
    const bool expected = pairScan(p);
    crossing += expected;
    EXPECT_EQ(vyGeIsPolygonSelfIntersecting(p.data(), n), expected) << round;
  }
  EXPECT_GT(crossing, 0);
  EXPECT_LT(crossing, 30);
}

TEST(GeSelfIsect, FigureEightGainsTheCrossingTwice) {
  VyGePoint3dArray a = selfIsectArray({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
  const int n = vyGeInsertSelfIntersections(a, 0, 4, VyGeVector3d::kZAxis, VyGeTolerance(), false);
  ASSERT_EQ(n, 6);
  ASSERT_EQ(a.length(), 6u);
  const VyGePoint3d expected[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {2, 0, 0}, {1, 1, 0}, {0, 2, 0}};
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(a[i].isEqualTo(expected[i], VyGeTolerance(1e-12, 1e-12))) << i;
  // No crossing is left away from the vertices.
  VyGePoint3dArray again = a;
  EXPECT_EQ(vyGeInsertSelfIntersections(again, 0, 6, VyGeVector3d::kZAxis, VyGeTolerance(), false),
            6);
}

TEST(GeSelfIsect, SimplePolygonsStayUnchanged) {
  const std::vector<VyGePoint3d> square = {
      {0.1, 0.3, 2}, {0.1, 2.7, 2}, {2.9, 2.7, 2}, {2.9, 0.3, 2}, {1.5, 1.0, 2}};
  VyGePoint3dArray a = selfIsectArray(square);
  EXPECT_EQ(vyGeInsertSelfIntersections(a, 0, 5, VyGeVector3d::kZAxis, VyGeTolerance(), false), 5);
  ASSERT_EQ(a.length(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a[i].x, square[i].x);
    EXPECT_EQ(a[i].y, square[i].y);
    EXPECT_EQ(a[i].z, square[i].z);
  }
  // Below four points nothing is examined, not even the range.
  VyGePoint3dArray small = selfIsectArray({{0, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(vyGeInsertSelfIntersections(small, 5, 3, VyGeVector3d::kZAxis, VyGeTolerance(), true),
            3);
}

TEST(GeSelfIsect, InsertionWorksOnARangeAndLeavesTheRestAlone) {
  VyGePoint3dArray a =
      selfIsectArray({{9, 9, 9}, {0, 0, 1}, {2, 2, 1}, {2, 0, 1}, {0, 2, 1}, {7, 7, 7}});
  EXPECT_EQ(vyGeInsertSelfIntersections(a, 1, 4, VyGeVector3d::kZAxis, VyGeTolerance(), false), 6);
  ASSERT_EQ(a.length(), 8u);
  EXPECT_EQ(a[0].x, 9.0);
  EXPECT_EQ(a[7].x, 7.0);
  EXPECT_TRUE(a[2].isEqualTo(VyGePoint3d(1, 1, 1)));
  EXPECT_TRUE(a[5].isEqualTo(VyGePoint3d(1, 1, 1)));
  EXPECT_EQ(vyTestErrorCode([&] {
              vyGeInsertSelfIntersections(a, 5, 4, VyGeVector3d::kZAxis, VyGeTolerance(), false);
            }),
            int(eInvalidIndex));
  EXPECT_EQ(vyTestErrorCode([&] {
              vyGeInsertSelfIntersections(a, -1, 4, VyGeVector3d::kZAxis, VyGeTolerance(), false);
            }),
            int(eInvalidIndex));
}

TEST(GeSelfIsect, TiltedPlaneUsesItsFrame) {
  // A figure eight in the plane x = z, seen edge-on from the z axis only as a line.
  const std::vector<VyGePoint3d> eight = {{0, 0, 0}, {2, 2, 2}, {2, 0, 2}, {0, 2, 0}};
  for (bool fit : {true, false}) {
    VyGePoint3dArray a = selfIsectArray(eight);
    const VyGeVector3d normal = VyGeVector3d(1, 0, -1) / std::sqrt(2.0);
    EXPECT_EQ(vyGeInsertSelfIntersections(a, 0, 4, normal, VyGeTolerance(), fit), 6) << fit;
    ASSERT_EQ(a.length(), 6u);
    EXPECT_TRUE(a[1].isEqualTo(VyGePoint3d(1, 1, 1), VyGeTolerance(1e-9, 1e-9))) << fit;
    EXPECT_TRUE(a[4].isEqualTo(VyGePoint3d(1, 1, 1), VyGeTolerance(1e-9, 1e-9))) << fit;
    // Original points come back exactly.
    EXPECT_EQ(a[2].x, 2.0);
    EXPECT_EQ(a[2].z, 2.0);
  }
  // A zero normal falls back to the z axis.
  VyGePoint3dArray b = selfIsectArray({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
  EXPECT_EQ(vyGeInsertSelfIntersections(b, 0, 4, VyGeVector3d(), VyGeTolerance(), false), 6);
}

TEST(GeSelfIsect, PentagramGainsAllFiveCrossings) {
  std::vector<VyGePoint3d> star;
  for (int i = 0; i < 5; ++i) {
    const double a = M_PI / 2 + 4 * M_PI * i / 5;
    star.emplace_back(std::cos(a), std::sin(a), 0);
  }
  VyGePoint3dArray a = selfIsectArray(star);
  EXPECT_EQ(vyGeInsertSelfIntersections(a, 0, 5, VyGeVector3d::kZAxis, VyGeTolerance(), false), 15);
  EXPECT_EQ(vyGeInsertSelfIntersections(a, 0, 15, VyGeVector3d::kZAxis, VyGeTolerance(), false),
            15);
}

// Overlapping, coincident and nearly parallel edges: the work is bounded and no point is NaN.
TEST(GeSelfIsect, AdversarialInputEndsWithoutNaN) {
  struct Case {
    const char* name;
    std::vector<VyGePoint3d> pts;
  };
  std::vector<Case> cases;
  {
    Case c{"backAndForth", {}};
    for (int i = 0; i < 200; ++i)
      c.pts.emplace_back((i % 2) ? 10.0 : 0.0, 1e-13 * i, 0.0);
    cases.push_back(c);
  }
  {
    Case c{"nearlyParallelFan", {}};
    for (int i = 0; i < 150; ++i)
      c.pts.emplace_back((i % 2) ? 1000.0 : -1000.0, (i % 2) ? 1e-9 * i : -1e-9 * i, 0.0);
    cases.push_back(c);
  }
  {
    Case c{"allSame", std::vector<VyGePoint3d>(50, VyGePoint3d(1, 1, 1))};
    cases.push_back(c);
  }
  {
    Case c{"withNaN", {{0, 0, 0}, {2, 2, 0}, {kSelfIsectNaN, 0, 0}, {0, 2, 0}, {1, -1, 0}}};
    cases.push_back(c);
  }
  {
    Case c{"zigzagStar", {}};
    for (int i = 0; i < 120; ++i) {
      const double a = 2 * M_PI * 37 * i / 120;
      c.pts.emplace_back(std::cos(a), std::sin(a), 0.0);
    }
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    for (bool fit : {false, true}) {
      VyGePoint3dArray a = selfIsectArray(c.pts);
      const int n = vyGeInsertSelfIntersections(a, 0, int(c.pts.size()), VyGeVector3d::kZAxis,
                                                VyGeTolerance(), fit);
      EXPECT_EQ(uint32_t(n), a.length()) << c.name;
      EXPECT_GE(n, int(c.pts.size())) << c.name;
      int nanCount = 0;
      for (const auto& p : a)
        nanCount += std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
      int nanInput = 0;
      for (const auto& p : c.pts)
        nanInput += std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
      EXPECT_EQ(nanCount, nanInput) << c.name;
    }
  }
}

TEST(GeSelfIsect, TriangulatingASquareGivesTwoTriangles) {
  const VyGePoint2d square[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  VyIntArray faces;
  faces.append(42);
  VyGePoint3dArray verts;
  const VyGeMatrix3d move = VyGeMatrix3d::makeTranslation(VyGeVector3d(10, 0, 5));
  const int n = vyGeTriangulatePolygon(square, 4, faces, verts, move);
  ASSERT_EQ(n, 2);
  ASSERT_EQ(faces.length(), 8u);
  double area = 0;
  int sign = 0;
  for (int t = 0; t < n; ++t) {
    EXPECT_EQ(faces[4 * t], 3);
    const VyGePoint3d& a = verts.at(uint32_t(faces[4 * t + 1]));
    const VyGePoint3d& b = verts.at(uint32_t(faces[4 * t + 2]));
    const VyGePoint3d& c = verts.at(uint32_t(faces[4 * t + 3]));
    EXPECT_DOUBLE_EQ(a.z, 5.0);
    EXPECT_GE(a.x, 10.0);
    const double cr = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const int s = cr > 0 ? 1 : -1;
    if (sign == 0)
      sign = s;
    EXPECT_EQ(s, sign); // one orientation
    area += 0.5 * std::fabs(cr);
  }
  EXPECT_NEAR(area, 1.0, 1e-12);
}

TEST(GeSelfIsect, TriangulatedLShapeKeepsOneOrientationAndItsArea) {
  const VyGePoint2d ell[] = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  VyIntArray faces;
  VyGePoint3dArray verts;
  const int n = vyGeTriangulatePolygon(ell, 6, faces, verts, VyGeMatrix3d());
  ASSERT_GE(n, 4);
  ASSERT_EQ(faces.length(), uint32_t(4 * n));
  double signedSum = 0, absSum = 0;
  for (int t = 0; t < n; ++t) {
    const VyGePoint3d& a = verts.at(uint32_t(faces[4 * t + 1]));
    const VyGePoint3d& b = verts.at(uint32_t(faces[4 * t + 2]));
    const VyGePoint3d& c = verts.at(uint32_t(faces[4 * t + 3]));
    const double cr = 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    signedSum += cr;
    absSum += std::fabs(cr);
  }
  EXPECT_NEAR(std::fabs(signedSum), 3.0, 1e-12);
  EXPECT_NEAR(absSum, 3.0, 1e-12);
}

TEST(GeSelfIsect, TriangulatingFewerThanThreePointsGivesNothing) {
  const VyGePoint2d two[] = {{0, 0}, {1, 1}};
  VyIntArray faces;
  faces.append(1);
  VyGePoint3dArray verts;
  verts.append(VyGePoint3d(1, 2, 3));
  EXPECT_EQ(vyGeTriangulatePolygon(two, 2, faces, verts, VyGeMatrix3d()), 0);
  EXPECT_EQ(faces.length(), 0u);
  EXPECT_EQ(verts.length(), 0u);
  EXPECT_EQ(vyGeTriangulatePolygon(nullptr, 0, faces, verts, VyGeMatrix3d()), 0);
  const VyGePoint2d bad[] = {{0, 0}, {kSelfIsectNaN, 1}, {1, 0}};
  EXPECT_EQ(vyGeTriangulatePolygon(bad, 3, faces, verts, VyGeMatrix3d()), 0);
}

TEST(GeSelfIsect, OverlappingSquaresIntersectToASquare) {
  const VyGePoint2d a[] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  const VyGePoint2d b[] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
  VyGePoint2dArray result;
  result.append(VyGePoint2d(7, 7));
  ASSERT_TRUE(vyGeIntersectPolygons(a, 4, b, 4, result));
  ASSERT_EQ(result.length(), 4u);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto& p : result) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_DOUBLE_EQ(minX, 1.0);
  EXPECT_DOUBLE_EQ(maxX, 2.0);
  EXPECT_DOUBLE_EQ(minY, 1.0);
  EXPECT_DOUBLE_EQ(maxY, 2.0);
}

TEST(GeSelfIsect, DisjointOrTooSmallPolygonsDoNotIntersect) {
  const VyGePoint2d a[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const VyGePoint2d far[] = {{5, 5}, {5, 6}, {6, 6}, {6, 5}};
  VyGePoint2dArray result;
  result.append(VyGePoint2d(7, 7));
  EXPECT_FALSE(vyGeIntersectPolygons(a, 4, far, 4, result));
  EXPECT_FALSE(vyGeIntersectPolygons(a, 2, a, 4, result));
  EXPECT_FALSE(vyGeIntersectPolygons(a, 4, a, 2, result));
  ASSERT_EQ(result.length(), 1u); // untouched on failure
  EXPECT_EQ(result[0].x, 7.0);
  // Two separate pieces are not one contour.
  const VyGePoint2d bar[] = {{-1, 0.4}, {-1, 0.6}, {2, 0.6}, {2, 0.4}};
  const VyGePoint2d u[] = {{0.2, 0},   {0.2, 1}, {0.3, 1}, {0.3, 0.1},
                           {0.7, 0.1}, {0.7, 1}, {0.8, 1}, {0.8, 0}};
  EXPECT_FALSE(vyGeIntersectPolygons(bar, 4, u, 8, result));
}

} // namespace
