#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeParam.h"
#include "kit/geometry/surfaces/VyGeUvBox.h"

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
  EXPECT_TRUE(seg.containsParam(3.0 + 1e-13));
  EXPECT_FALSE(seg.containsParam(3.0 + 1e-11));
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
  EXPECT_EQ(seg.subtract(VyGeInterval(4.0, 4.0), left, right), 2);
  EXPECT_TRUE(left.isEqualTo(VyGeInterval(0.0, 4.0)));
  EXPECT_TRUE(right.isEqualTo(VyGeInterval(4.0, 10.0)));
  EXPECT_EQ(seg.subtract(seg, left, right), 0);

  // At the very end only the left piece exists; the second is untouched.
  VyGeInterval l2, r2(-1.0, -1.0);
  EXPECT_EQ(seg.subtract(VyGeInterval(10.0 - 1e-13, 10.0 - 1e-13), l2, r2), 1);
  EXPECT_TRUE(l2.isEqualTo(VyGeInterval(0.0, 10.0 - 1e-13)));
  EXPECT_TRUE(r2.isEqualTo(VyGeInterval(-1.0, -1.0)));
  // At the very start the only piece, the right one, is the first.
  VyGeInterval l3, r3(-1.0, -1.0);
  EXPECT_EQ(seg.subtract(VyGeInterval(0.0, 0.0), l3, r3), 1);
  EXPECT_TRUE(l3.isEqualTo(seg));
  EXPECT_TRUE(r3.isEqualTo(VyGeInterval(-1.0, -1.0)));
}

TEST(GeIntervalTest, SubtractWritesBoundsButKeepsThePiecesTolerances) {
  const struct {
    const char* name;
    VyGeInterval cut;
    int count;
    VyGeInterval first, second;
  } cases[] = {
      {"interior range", VyGeInterval(2.0, 3.0), 2, VyGeInterval(0.0, 2.0),
       VyGeInterval(3.0, 10.0)},
      {"from the start", VyGeInterval(0.0, 3.0), 1, VyGeInterval(3.0, 10.0),
       VyGeInterval(7.0, 7.0)},
      {"to the end", VyGeInterval(6.0, 10.0), 1, VyGeInterval(0.0, 6.0), VyGeInterval(7.0, 7.0)},
      // Only a left piece: the part above the ray is not a piece.
      {"ray from inside", VyGeInterval(true, 6.0), 1, VyGeInterval(0.0, 6.0),
       VyGeInterval(7.0, 7.0)},
      {"within the tolerance of both ends", VyGeInterval(1e-13, 10.0 - 1e-13), 0,
       VyGeInterval(7.0, 7.0), VyGeInterval(7.0, 7.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VyGeInterval first(7.0, 7.0, 0.5), second(7.0, 7.0, 0.25);
    EXPECT_EQ(VyGeInterval(0.0, 10.0).subtract(c.cut, first, second), c.count);
    EXPECT_TRUE(first.isEqualTo(c.first));
    EXPECT_TRUE(second.isEqualTo(c.second));
    EXPECT_EQ(first.tolerance(), 0.5);
    EXPECT_EQ(second.tolerance(), 0.25);
  }
  // An unbounded line cut at a parameter: the two rays.
  VyGeInterval below, above;
  EXPECT_EQ(VyGeInterval().subtract(VyGeInterval(4.0, 4.0), below, above), 2);
  EXPECT_TRUE(below.isBoundedAbove());
  EXPECT_FALSE(below.isBoundedBelow());
  EXPECT_EQ(below.upperBound(), 4.0);
  EXPECT_TRUE(above.isBoundedBelow());
  EXPECT_FALSE(above.isBoundedAbove());
  EXPECT_EQ(above.lowerBound(), 4.0);
}

TEST(GeIntervalTest, IntersectGeneralForm) {
  VyGeInterval r;
  EXPECT_TRUE(VyGeInterval(0.0, 5.0).intersect(VyGeInterval(3.0, 8.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(3.0, 5.0)));
  EXPECT_FALSE(VyGeInterval(0.0, 1.0).intersect(VyGeInterval(2.0, 3.0), r));
  // Touching intervals meet in a point (strict test).
  EXPECT_TRUE(VyGeInterval(0.0, 1.0).intersect(VyGeInterval(1.0, 3.0), r));
  EXPECT_EQ(r.lowerBound(), 1.0);
  EXPECT_EQ(r.upperBound(), 1.0);
  // A ray against a segment keeps the segment's bounds; two rays the same way stay open.
  EXPECT_TRUE(VyGeInterval(true, 2.0).intersect(VyGeInterval(0.0, 5.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(2.0, 5.0)));
  EXPECT_TRUE(VyGeInterval(true, 2.0).intersect(VyGeInterval(true, 4.0), r));
  EXPECT_TRUE(r.isBoundedBelow());
  EXPECT_FALSE(r.isBoundedAbove());
  EXPECT_EQ(r.lowerBound(), 4.0);
  EXPECT_FALSE(VyGeInterval(true, 2.0).intersect(VyGeInterval(false, 1.0), r));
  // A side neither input has is cleared; the result's tolerance stays.
  VyGeInterval open(0.5);
  open.m_lower = 8.0;
  open.m_upper = 9.0;
  EXPECT_TRUE(VyGeInterval().intersect(VyGeInterval(true, 1.0), open));
  EXPECT_TRUE(open.isBoundedBelow());
  EXPECT_FALSE(open.isBoundedAbove());
  EXPECT_EQ(open.lowerBound(), 1.0);
  EXPECT_EQ(open.upperBound(), 0.0);
  EXPECT_EQ(open.tolerance(), 0.5);
  EXPECT_TRUE(VyGeInterval().intersect(VyGeInterval(2.0, 3.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(2.0, 3.0)));
  // A failed intersection leaves the result as it was.
  VyGeInterval kept(-4.0, -3.0);
  EXPECT_FALSE(VyGeInterval(0.0, 1.0).intersect(VyGeInterval(1.000001, 2.0), kept));
  EXPECT_TRUE(kept.isEqualTo(VyGeInterval(-4.0, -3.0)));
  // The result may be one of the inputs.
  VyGeInterval a(0.0, 5.0);
  EXPECT_TRUE(a.intersect(VyGeInterval(1.0, 9.0), a));
  EXPECT_TRUE(a.isEqualTo(VyGeInterval(1.0, 5.0)));
}

TEST(GeIntervalTest, IntersectFiniteForm) {
  VyGeInterval r;
  EXPECT_FALSE(VyGeInterval().finiteIntersect(VyGeInterval(true, 1.0), r));
  EXPECT_TRUE(VyGeInterval(true, 1.0).finiteIntersect(VyGeInterval(false, 4.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(1.0, 4.0)));
  EXPECT_TRUE(VyGeInterval().finiteIntersect(VyGeInterval(2.0, 3.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(2.0, 3.0)));
  EXPECT_FALSE(VyGeInterval(true, 5.0).finiteIntersect(VyGeInterval(false, 4.0), r));
}

TEST(GeIntervalTest, IsEqualToComparesFlagsAndStoredBounds) {
  EXPECT_TRUE(VyGeInterval(0.0, 1.0).isEqualTo(VyGeInterval(1e-11, 1.0 - 1e-11)));
  EXPECT_FALSE(VyGeInterval(0.0, 1.0).isEqualTo(VyGeInterval(0.0, 1.0 + 1e-9)));
  EXPECT_FALSE(VyGeInterval(0.0, 1.0).isEqualTo(VyGeInterval(true, 0.0)));
  VyGeInterval a, b;
  b.m_upper = 1.0; // compared even on an unbounded side
  EXPECT_FALSE(a.isEqualTo(b));
}

TEST(GeIntervalTest, EqualityIgnoresTolerancesButNotTwoTenBillionths) {
  EXPECT_TRUE(VyGeInterval(0.0, 1.0, 1e-3) == VyGeInterval(0.0, 1.0, 1e-12));
  EXPECT_TRUE(VyGeInterval(0.0, 1.0, 1.0) != VyGeInterval(0.0, 1.0 + 2e-10, 1.0));
}

TEST(GeIntervalTest, QueriesOfTheDefaultInterval) {
  const VyGeInterval any;
  EXPECT_EQ(any.tolerance(), 1e-12);
  EXPECT_TRUE(any.containsParam(-1e300));
  EXPECT_TRUE(any.containsParam(1e300));
  EXPECT_EQ(any.length(), -1.0);
  EXPECT_TRUE(any.isOpenEnded());
  EXPECT_FALSE(any.isSinglePoint());
  EXPECT_EQ(any.anyBound(), 0.0);
}

TEST(GeIntervalTest, BoundQueriesAndSinglePoints) {
  VyGeInterval back(false, 3.0);
  back.m_lower = -8.0;
  EXPECT_EQ(back.boundAt(true), 3.0);
  EXPECT_EQ(back.boundAt(false), -8.0); // read whatever the flags say
  EXPECT_EQ(back.anyBound(), 3.0);
  EXPECT_EQ(VyGeInterval(true, 2.0).anyBound(), 2.0);
  EXPECT_EQ(VyGeInterval(1.0, 4.0).anyBound(), 4.0);

  EXPECT_TRUE(VyGeInterval(2.0, 2.0).isSinglePoint());
  EXPECT_TRUE(VyGeInterval(2.0, 2.0 + 0.5e-12).isSinglePoint());
  EXPECT_FALSE(VyGeInterval(2.0, 2.0 + 1e-11).isSinglePoint());
  EXPECT_TRUE(VyGeInterval(2.0, 2.1, 0.5).isSinglePoint());
  EXPECT_FALSE(VyGeInterval(true, 2.0).isSinglePoint());

  EXPECT_TRUE(VyGeInterval(0.0, 1.0).containsParam(1.0 + 0.5e-12));
  EXPECT_FALSE(VyGeInterval(0.0, 1.0).containsParam(1.0 + 1e-6));
}

TEST(GeIntervalTest, ContainsAnotherInterval) {
  const struct {
    const char* name;
    VyGeInterval outer, inner;
    bool contains;
  } cases[] = {
      {"bounded holds bounded", VyGeInterval(0.0, 10.0), VyGeInterval(2.0, 3.0), true},
      {"bounded, ends within tolerance", VyGeInterval(0.0, 10.0),
       VyGeInterval(-5e-13, 10.0 + 5e-13), true},
      {"bounded, sticking out", VyGeInterval(0.0, 10.0), VyGeInterval(2.0, 11.0), false},
      {"bounded never holds a ray", VyGeInterval(0.0, 10.0), VyGeInterval(true, 2.0), false},
      {"bounded above, other's upper below", VyGeInterval(false, 5.0), VyGeInterval(-100.0, 4.0),
       true},
      {"bounded above, strict with the larger tolerance", VyGeInterval(false, 5.0),
       VyGeInterval(0.0, 5.0 + 0.4, 0.5), true},
      {"bounded above, other's lower ignored", VyGeInterval(false, 5.0), VyGeInterval(false, 1.0),
       true},
      {"bounded above, other open above", VyGeInterval(false, 5.0), VyGeInterval(true, 1.0), false},
      {"bounded below", VyGeInterval(true, 5.0), VyGeInterval(6.0, 7.0), true},
      {"bounded below, other below", VyGeInterval(true, 5.0), VyGeInterval(4.0, 7.0), false},
      {"unbounded holds anything", VyGeInterval(), VyGeInterval(true, -1e300), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.outer.containsInterval(c.inner), c.contains) << c.name;
}

TEST(GeIntervalTest, SideEquality) {
  EXPECT_TRUE(VyGeInterval().upperEquals(VyGeInterval(true, 3.0)));
  EXPECT_FALSE(VyGeInterval(false, 3.0).upperEquals(VyGeInterval(true, 3.0)));
  EXPECT_TRUE(VyGeInterval(0.0, 3.0).upperEquals(VyGeInterval(1.0, 3.0 + 1e-13)));
  EXPECT_FALSE(VyGeInterval(0.0, 3.0).upperEquals(VyGeInterval(1.0, 3.0 + 1e-11)));
  EXPECT_TRUE(VyGeInterval(0.0, 3.0).upperEquals(VyGeInterval(1.0, 3.1, 0.2)));
  EXPECT_TRUE(VyGeInterval(0.0, 3.0).lowerEquals(VyGeInterval(1e-13, 5.0)));
  EXPECT_FALSE(VyGeInterval(false, 3.0).lowerEquals(VyGeInterval(0.0, 5.0)));
  EXPECT_TRUE(VyGeInterval(0.0, 3.0).upperEquals(3.0 + 1e-13));
  EXPECT_FALSE(VyGeInterval(true, 3.0).upperEquals(3.0));
  EXPECT_TRUE(VyGeInterval(true, 3.0).lowerEquals(3.0));
  EXPECT_FALSE(VyGeInterval(0.0, 3.0).lowerEquals(1e-11));
}

TEST(GeIntervalTest, FiniteIntersectOfRays) {
  VyGeInterval r(-7.0, -7.0);
  EXPECT_TRUE(VyGeInterval(false, 1.0).finiteIntersect(VyGeInterval(true, 0.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(0.0, 1.0)));
  VyGeInterval kept(-7.0, -7.0);
  EXPECT_FALSE(VyGeInterval(false, 1.0).finiteIntersect(VyGeInterval(false, 2.0), kept));
  EXPECT_TRUE(kept.isEqualTo(VyGeInterval(-7.0, -7.0)));
  // Equal bounds succeed.
  EXPECT_TRUE(VyGeInterval(0.0, 1.0).finiteIntersect(VyGeInterval(1.0, 2.0), r));
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(1.0, 1.0)));
}

TEST(GeIntervalTest, HullKeepsASideOnlyWhenBothAreBounded) {
  VyGeInterval r(0.0, 0.0, 0.125);
  VyGeInterval(0.0, 1.0).hull(VyGeInterval(true, 2.0), r);
  EXPECT_TRUE(r.isBoundedBelow());
  EXPECT_FALSE(r.isBoundedAbove());
  EXPECT_EQ(r.lowerBound(), 0.0);
  EXPECT_EQ(r.tolerance(), 0.125);
  VyGeInterval(3.0, 4.0).hull(VyGeInterval(-1.0, 2.0), r);
  EXPECT_TRUE(r.isEqualTo(VyGeInterval(-1.0, 4.0)));
  VyGeInterval(false, 1.0).hull(VyGeInterval(true, 2.0), r);
  EXPECT_TRUE(r.isEqualTo(VyGeInterval()));
}

TEST(GeIntervalTest, OneBoundAndCloseWith) {
  VyGeInterval i(4.0, 9.0);
  i.setOneBound(true, 0.0);
  EXPECT_TRUE(i.isBoundedBelow());
  EXPECT_FALSE(i.isBoundedAbove());
  EXPECT_EQ(i.lowerBound(), 0.0);
  i.setOneBound(false, 0.0);
  EXPECT_FALSE(i.isBoundedBelow());
  EXPECT_TRUE(i.isBoundedAbove());
  EXPECT_EQ(i.upperBound(), 0.0);

  const struct {
    const char* name;
    VyGeInterval self, other, closed;
  } cases[] = {
      {"both open, defaults", VyGeInterval(), VyGeInterval(), VyGeInterval(-1000.0, 1000.0)},
      {"the other's bounds first", VyGeInterval(), VyGeInterval(-2.0, 3.0),
       VyGeInterval(-2.0, 3.0)},
      {"own bounds stay", VyGeInterval(true, 5.0), VyGeInterval(-2.0, 3.0), VyGeInterval(5.0, 3.0)},
      {"mixed", VyGeInterval(false, 5.0), VyGeInterval(false, 7.0), VyGeInterval(-1000.0, 5.0)},
  };
  for (const auto& c : cases) {
    VyGeInterval closed = c.self;
    EXPECT_TRUE(closed.closeWith(c.other, -1000.0, 1000.0).isEqualTo(c.closed)) << c.name;
  }
}

TEST(GeIntervalTest, UvBoxCloseAndFiniteIntersect) {
  VyGeUvBox box(VyGeInterval(), VyGeInterval(true, 1.0));
  box.closeWith(VyGeUvBox(VyGeInterval(false, 4.0), VyGeInterval()), -10, 10, -20, 20);
  EXPECT_TRUE(box.u.isEqualTo(VyGeInterval(-10.0, 4.0)));
  EXPECT_TRUE(box.v.isEqualTo(VyGeInterval(1.0, 20.0)));

  const VyGeUvBox a(VyGeInterval(0.0, 2.0, 0.5), VyGeInterval(0.0, 2.0));
  VyGeUvBox result(VyGeInterval(-9.0, -9.0, 0.25), VyGeInterval(-9.0, -9.0, 0.25));
  // v does not meet: nothing is written, not even u.
  EXPECT_FALSE(
      a.finiteIntersect(VyGeUvBox(VyGeInterval(1.0, 3.0), VyGeInterval(5.0, 6.0)), result));
  EXPECT_TRUE(result.u.isEqualTo(VyGeInterval(-9.0, -9.0)));
  EXPECT_EQ(result.u.tolerance(), 0.25);
  EXPECT_TRUE(
      a.finiteIntersect(VyGeUvBox(VyGeInterval(1.0, 3.0), VyGeInterval(true, 1.5)), result));
  EXPECT_TRUE(result.u.isEqualTo(VyGeInterval(1.0, 2.0)));
  EXPECT_TRUE(result.v.isEqualTo(VyGeInterval(1.5, 2.0)));
  // Whole intervals are written, with the default tolerance.
  EXPECT_EQ(result.u.tolerance(), 1e-12);
  EXPECT_EQ(result.v.tolerance(), 1e-12);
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
