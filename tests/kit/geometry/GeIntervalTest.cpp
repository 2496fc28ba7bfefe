#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeParam.h"

namespace {

constexpr double geIntervalTwoPi = 2 * std::numbers::pi;

TEST(GeIntervalTest, ConstructionAndOneSidedSet) {
  const VyGeInterval unbounded;
  EXPECT_EQ(unbounded.m_tol, 1e-12);
  EXPECT_FALSE(unbounded.isBoundedAbove());
  EXPECT_FALSE(unbounded.isBoundedBelow());
  EXPECT_EQ(unbounded.length(), -1.0);

  const VyGeInterval ray(true, 0.0); // [0, +inf)
  EXPECT_TRUE(ray.isBoundedBelow());
  EXPECT_FALSE(ray.isBoundedAbove());
  EXPECT_EQ(ray.lowerBound(), 0.0);
  const VyGeInterval back(false, 0.0); // (-inf, 0]
  EXPECT_FALSE(back.isBoundedBelow());
  EXPECT_TRUE(back.isBoundedAbove());
  EXPECT_EQ(back.upperBound(), 0.0);

  const VyGeInterval seg(1.0, 3.0);
  EXPECT_TRUE(seg.isBounded());
  EXPECT_EQ(seg.length(), 2.0);
  EXPECT_TRUE(seg.contains(3.0 + 1e-13));
  EXPECT_FALSE(seg.contains(3.0 + 1e-11));
}

TEST(GeIntervalTest, ClampUpperThenLower) {
  const VyGeInterval seg(1.0, 3.0);
  EXPECT_EQ(seg.clamp(5.0), 3.0);
  EXPECT_EQ(seg.clamp(-5.0), 1.0);
  EXPECT_EQ(seg.clamp(2.0), 2.0);
  EXPECT_EQ(VyGeInterval(true, 0.0).clamp(-2.0), 0.0);
  EXPECT_EQ(VyGeInterval(true, 0.0).clamp(1e300), 1e300);
  EXPECT_EQ(VyGeInterval().clamp(-7.0), -7.0);
  // A reversed interval ends on its lower bound.
  EXPECT_EQ(VyGeInterval(3.0, 1.0).clamp(2.0), 3.0);
}

TEST(GeIntervalTest, SubtractSplitsAtAParameter) {
  const VyGeInterval seg(0.0, 10.0);
  VyGeInterval left, right;
  EXPECT_EQ(seg.subtract(VyGeInterval(4.0, 4.0), left, right), 3);
  EXPECT_TRUE(left.isEqualTo(VyGeInterval(0.0, 4.0)));
  EXPECT_TRUE(right.isEqualTo(VyGeInterval(4.0, 10.0)));

  // At the very end only the left piece exists; the right one is untouched.
  VyGeInterval l2, r2(-1.0, -1.0);
  EXPECT_EQ(seg.subtract(VyGeInterval(10.0 - 1e-13, 10.0 - 1e-13), l2, r2), 1);
  EXPECT_TRUE(r2.isEqualTo(VyGeInterval(-1.0, -1.0)));
  VyGeInterval l3(-1.0, -1.0), r3;
  EXPECT_EQ(seg.subtract(VyGeInterval(0.0, 0.0), l3, r3), 2);
  EXPECT_TRUE(l3.isEqualTo(VyGeInterval(-1.0, -1.0)));
  EXPECT_TRUE(r3.isEqualTo(seg));
}

TEST(GeIntervalTest, IntersectGeneralForm) {
  VyGeInterval r;
  EXPECT_TRUE(VyGeInterval(0.0, 5.0).intersectWith(VyGeInterval(3.0, 8.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(3.0, 5.0)));
  EXPECT_FALSE(VyGeInterval(0.0, 1.0).intersectWith(VyGeInterval(2.0, 3.0), r));
  // Touching intervals meet in a point (strict test).
  EXPECT_TRUE(VyGeInterval(0.0, 1.0).intersectWith(VyGeInterval(1.0, 3.0), r));
  EXPECT_EQ(r.lowerBound(), 1.0);
  EXPECT_EQ(r.upperBound(), 1.0);
  // A ray against a segment keeps the segment's bounds; two rays the same way stay open.
  EXPECT_TRUE(VyGeInterval(true, 2.0).intersectWith(VyGeInterval(0.0, 5.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(2.0, 5.0)));
  EXPECT_TRUE(VyGeInterval(true, 2.0).intersectWith(VyGeInterval(true, 4.0), r));
  EXPECT_TRUE(r.isBoundedBelow());
  EXPECT_FALSE(r.isBoundedAbove());
  EXPECT_EQ(r.lowerBound(), 4.0);
  EXPECT_FALSE(VyGeInterval(true, 2.0).intersectWith(VyGeInterval(false, 1.0), r));
  // The result may be one of the inputs.
  VyGeInterval a(0.0, 5.0);
  EXPECT_TRUE(a.intersectWith(VyGeInterval(1.0, 9.0), a));
  EXPECT_TRUE(a.isEqualTo(VyGeInterval(1.0, 5.0)));
}

TEST(GeIntervalTest, IntersectFiniteForm) {
  VyGeInterval r;
  EXPECT_FALSE(VyGeInterval().intersectWithFinite(VyGeInterval(true, 1.0), r));
  EXPECT_TRUE(VyGeInterval(true, 1.0).intersectWithFinite(VyGeInterval(false, 4.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(1.0, 4.0)));
  EXPECT_TRUE(VyGeInterval().intersectWithFinite(VyGeInterval(2.0, 3.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(2.0, 3.0)));
  EXPECT_FALSE(VyGeInterval(true, 5.0).intersectWithFinite(VyGeInterval(false, 4.0), r));
}

TEST(GeIntervalTest, IsEqualToComparesFlagsAndStoredBounds) {
  EXPECT_TRUE(VyGeInterval(0.0, 1.0).isEqualTo(VyGeInterval(1e-11, 1.0 - 1e-11)));
  EXPECT_FALSE(VyGeInterval(0.0, 1.0).isEqualTo(VyGeInterval(0.0, 1.0 + 1e-9)));
  EXPECT_FALSE(VyGeInterval(0.0, 1.0).isEqualTo(VyGeInterval(true, 0.0)));
  VyGeInterval a, b;
  b.m_upper = 1.0; // compared even on an unbounded side
  EXPECT_FALSE(a.isEqualTo(b));
}

struct GeIntervalNearMiddleCase {
  double value, middle, period, expected;
};

TEST(GeIntervalTest, ParamNearMiddle) {
  const double tp = geIntervalTwoPi;
  const GeIntervalNearMiddleCase cases[] = {
      {1.0, 0.0, tp, 1.0},
      {1.0 + tp, 0.0, tp, 1.0},
      {1.0 - 3 * tp, 0.0, tp, 1.0},
      {1.0 + 1000 * tp, 0.0, tp, 1.0},
      // The upper end of the range is open.
      {0.5, 0.0, 1.0, -0.5},
      {-0.5, 0.0, 1.0, -0.5},
      {7.25, 10.0, 1.0, 10.25},
  };
  for (const auto& c : cases) {
    const double r = vyGeParamNearMiddle(c.value, c.middle, c.period);
    EXPECT_NEAR(r, c.expected, 1e-9) << c.value << " " << c.middle << " " << c.period;
    EXPECT_GE(r, c.middle - c.period / 2);
    EXPECT_LT(r, c.middle + c.period / 2);
  }
  EXPECT_DOUBLE_EQ(vyGeParamIntoRange(-1.0, 0.0, tp), tp - 1.0);
  EXPECT_DOUBLE_EQ(vyGeParamIntoRange(tp, 0.0, tp), 0.0);
  EXPECT_DOUBLE_EQ(vyGeParamIntoRange(3.0, 2.0, 4.0), 3.0);
}

TEST(GeIntervalTest, ParamNearMiddleNeverLoopsOnBadInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(vyGeParamNearMiddle(5.0, 0.0, 0.0), 5.0);
  EXPECT_EQ(vyGeParamNearMiddle(5.0, 0.0, -1.0), 5.0);
  EXPECT_EQ(vyGeParamNearMiddle(5.0, 0.0, nan), 5.0);
  EXPECT_EQ(vyGeParamNearMiddle(5.0, 0.0, inf), 5.0);
  EXPECT_EQ(vyGeParamNearMiddle(inf, 0.0, 1.0), inf);
  EXPECT_TRUE(std::isnan(vyGeParamNearMiddle(nan, 0.0, 1.0)));
  EXPECT_EQ(vyGeParamNearMiddle(5.0, nan, 1.0), 5.0);
  EXPECT_EQ(vyGeParamIntoRange(5.0, 1.0, 1.0), 5.0);
  // A period below the resolution of the middle: the result stays finite and the call returns.
  const double r = vyGeParamNearMiddle(3e20, 1e20, 1e-5);
  EXPECT_TRUE(std::isfinite(r));
  // A huge distance is reduced in one step.
  EXPECT_NEAR(vyGeParamNearMiddle(1e15 + 0.25, 0.0, 1.0), 0.25, 1e-9);
}

} // namespace
