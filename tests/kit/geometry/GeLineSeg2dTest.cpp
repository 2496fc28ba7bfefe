#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/curves/VyGeLineSeg2dImpl.h"
#include "kit/geometry/curves/VyGeRay2d.h"
#include "kit/runtime/VyString.h"

namespace {

void geLineSeg2dExpectPoint(const VyGePoint2d& p, double x, double y, double eps = 1e-12) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
}

bool geLineSeg2dFinite(const VyGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

const VyGePoint2d kGeLineSeg2dSentinel(-7.0, -7.0);

} // namespace

// A segment from (0, 0) to (1, 0) whose interval was widened to [0, 2]: it reaches (2, 0).
class GeLineSeg2dWidened : public ::testing::Test {
protected:
  GeLineSeg2dWidened() : seg(VyGePoint2d(0, 0), VyGePoint2d(1, 0)) {
    seg.setInterval(VyGeInterval(0.0, 2.0));
  }
  VyGeLineSeg2d seg;
};

// A segment of zero length at (1, 2).
class GeLineSeg2dZeroLength : public ::testing::Test {
protected:
  GeLineSeg2dZeroLength() : seg(VyGePoint2d(1, 2), VyGePoint2d(1, 2)) {}
  VyGeLineSeg2d seg;
};

// ---------------------------------------------------------------------------------------------
// Points, length and reversal

TEST(GeLineSeg2dBasics, PointsLengthAndReverse) {
  VyGeLineSeg2d seg(VyGePoint2d(1, 1), VyGePoint2d(3, 1));
  VyGeInterval range;
  seg.getInterval(range);
  EXPECT_TRUE(range.isBounded());
  EXPECT_EQ(range.lowerBound(), 0.0);
  EXPECT_EQ(range.upperBound(), 1.0);
  geLineSeg2dExpectPoint(seg.startPoint(), 1, 1, 0.0);
  geLineSeg2dExpectPoint(seg.endPoint(), 3, 1, 0.0);
  geLineSeg2dExpectPoint(seg.midPoint(), 2, 1, 0.0);
  EXPECT_EQ(seg.length(), 2.0);
  geLineSeg2dExpectPoint(seg.baryComb(0.25), 1.5, 1, 0.0);

  seg.reverseParam();
  geLineSeg2dExpectPoint(seg.pointOnLine(), 3, 1, 0.0);
  const VyGeVector2d d = seg.linearImpl()->storedDirection();
  EXPECT_EQ(d.x, -2.0);
  EXPECT_EQ(d.y, 0.0);
  seg.getInterval(range);
  EXPECT_EQ(range.lowerBound(), 0.0);
  EXPECT_EQ(range.upperBound(), 1.0);
  geLineSeg2dExpectPoint(seg.startPoint(), 3, 1, 0.0);
  geLineSeg2dExpectPoint(seg.endPoint(), 1, 1, 0.0);
}

// Reversal keeps the interval and maps the point at t to startParam + endParam - t.
TEST(GeLineSeg2dBasics, ReverseWithAShiftedInterval) {
  VyGeLineSeg2d seg(VyGePoint2d(0, 0), VyGeVector2d(1, 1));
  seg.setInterval(VyGeInterval(1.0, 3.0));
  const VyGePoint2d atOneAndHalf = seg.pointAtParam(1.5);
  seg.reverseParam();
  geLineSeg2dExpectPoint(seg.pointAtParam(2.5), atOneAndHalf.x, atOneAndHalf.y);
  geLineSeg2dExpectPoint(seg.startPoint(), 3, 3);
  geLineSeg2dExpectPoint(seg.endPoint(), 1, 1);
  EXPECT_DOUBLE_EQ(seg.length(), 2.0 * std::sqrt(2.0));
  // The signed length between two parameters, not clamped to the interval.
  EXPECT_DOUBLE_EQ(seg.length(4.0, 0.0), -4.0 * std::sqrt(2.0));
}

TEST(GeLineSeg2dBasics, SetResetsTheInterval) {
  VyGeLineSeg2d seg(VyGePoint2d(0, 0), VyGePoint2d(1, 0));
  seg.setInterval(VyGeInterval(-1.0, 5.0));
  seg.set(VyGePoint2d(2, 2), VyGePoint2d(4, 2));
  EXPECT_EQ(seg.segImpl()->startParam(), 0.0);
  EXPECT_EQ(seg.segImpl()->endParam(), 1.0);
  seg.setInterval(VyGeInterval(-1.0, 5.0));
  seg.set(VyGePoint2d(2, 2), VyGeVector2d(0, 3));
  EXPECT_EQ(seg.segImpl()->endParam(), 1.0);
  geLineSeg2dExpectPoint(seg.endPoint(), 2, 5, 0.0);
  seg.setInterval(VyGeInterval(-1.0, 5.0));
  seg.setInterval();
  EXPECT_EQ(seg.segImpl()->startParam(), 0.0);
  EXPECT_EQ(seg.segImpl()->endParam(), 1.0);
}

// setInterval takes both bounds whatever the bounded flags say.
TEST(GeLineSeg2dBasics, SetIntervalIgnoresTheBoundedFlags) {
  VyGeLineSeg2d seg(VyGePoint2d(0, 0), VyGePoint2d(1, 0));
  VyGeInterval half(true, 2.0); // [2, +inf), upper bound also 2
  half.m_upper = 4.0;
  EXPECT_TRUE(seg.setInterval(half));
  EXPECT_EQ(seg.segImpl()->startParam(), 2.0);
  EXPECT_EQ(seg.segImpl()->endParam(), 4.0);
}

TEST(GeLineSeg2dBasics, EqualityIncludesTheExactInterval) {
  const VyGeLineSeg2d a(VyGePoint2d(0, 0), VyGePoint2d(1, 0));
  VyGeLineSeg2d b(VyGePoint2d(0, 0), VyGePoint2d(1, 1e-11));
  EXPECT_TRUE(a.isEqualTo(b));
  b.setInterval(VyGeInterval(0.0, 1.0 + 1e-15));
  EXPECT_FALSE(a.isEqualTo(b));
}

TEST(GeLineSeg2dBasics, EndPointsAndBisector) {
  const VyGeLineSeg2d seg(VyGePoint2d(1, 1), VyGePoint2d(5, 1));
  VyGePoint2d p;
  EXPECT_TRUE(seg.hasStartPoint(p));
  geLineSeg2dExpectPoint(p, 1, 1, 0.0);
  EXPECT_TRUE(seg.hasEndPoint(p));
  geLineSeg2dExpectPoint(p, 5, 1, 0.0);
  EXPECT_FALSE(seg.isClosed());

  VyGeLine2d bisector;
  seg.getBisector(bisector);
  geLineSeg2dExpectPoint(bisector.pointOnLine(), 3, 1, 0.0);
  const VyGeVector2d d = bisector.linearImpl()->storedDirection();
  EXPECT_NEAR(d.x, 0.0, 1e-15);
  EXPECT_NEAR(d.y, 1.0, 1e-15); // unit direction turned counter-clockwise
}

TEST(GeLineSeg2dBasics, CurveFormsAndDistanceAreNotImplemented) {
  VyGeLineSeg2d seg(VyGePoint2d(0, 0), VyGePoint2d(1, 0));
  const VyGeLine2d line(VyGePoint2d(0, 1), VyGeVector2d(1, 0));
  double param = 0.0, param2 = 0.0;
  bool ok = true;
  try {
    seg.set(line, VyGePoint2d(0, 0), param, ok);
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
    EXPECT_NE(e.description().toUtf8().find("VyGeLineSeg2dImpl::set"), std::string::npos);
  }
  EXPECT_EQ(geValueThrownCode([&] { seg.set(line, line, param, param2, ok); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { seg.distanceTo(VyGePoint2d(0, 1)); }), eNotImplementedYet);
  // When the callback returns, the segment is unchanged and the construction reports failure.
  GeValueErrorRecorder recorder;
  ok = true;
  seg.set(line, VyGePoint2d(0, 0), param, ok);
  EXPECT_FALSE(ok);
  geLineSeg2dExpectPoint(seg.endPoint(), 1, 0, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Point on segment

TEST(GeLineSeg2dIsOn, NearTheEnds) {
  const VyGeLineSeg2d seg(VyGePoint2d(0, 0), VyGePoint2d(10, 0));
  const VyGeTolerance tol(1e-3, 1e-10);
  struct Case {
    double x, y;
    bool on;
  };
  const Case cases[] = {
      {5, 0, true},       {0, 0, true},        {10, 0, true},       {-0.9e-3, 0, true},
      {10.0009, 0, true}, {-1.1e-3, 0, false}, {10.0011, 0, false}, {5, 0.9e-3, true},
      {5, 1.1e-3, false}, {-1, 0, false},      {11, 0, false},      {0, 0.5e-3, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(seg.isOn(VyGePoint2d(c.x, c.y), tol), c.on) << c.x << ", " << c.y;
}

// The on-test follows the segment's own interval, not [0, 1].
TEST_F(GeLineSeg2dWidened, IsOnWorksOverTheWholeInterval) {
  EXPECT_DOUBLE_EQ(seg.length(), 2.0);
  geLineSeg2dExpectPoint(seg.endPoint(), 2, 0, 0.0);
  EXPECT_TRUE(seg.isOn(VyGePoint2d(1.5, 0)));
  EXPECT_TRUE(seg.isOn(VyGePoint2d(0.5, 0)));
  EXPECT_TRUE(seg.isOn(VyGePoint2d(2, 0)));
  EXPECT_FALSE(seg.isOn(VyGePoint2d(2.5, 0)));
  EXPECT_FALSE(seg.isOn(VyGePoint2d(-0.5, 0)));
  // A shifted interval [1, 2] leaves out the first half.
  seg.setInterval(VyGeInterval(1.0, 2.0));
  EXPECT_FALSE(seg.isOn(VyGePoint2d(0.5, 0)));
  EXPECT_TRUE(seg.isOn(VyGePoint2d(1.5, 0)));
}

TEST_F(GeLineSeg2dWidened, IntersectionAndClosestPointUseTheWholeInterval) {
  VyGePoint2d p = kGeLineSeg2dSentinel;
  ASSERT_TRUE(seg.intersectWith(VyGeLine2d(VyGePoint2d(1.5, 3), VyGeVector2d(0, 1)), p));
  geLineSeg2dExpectPoint(p, 1.5, 0);
  p = kGeLineSeg2dSentinel;
  EXPECT_FALSE(seg.intersectWith(VyGeLine2d(VyGePoint2d(2.5, 3), VyGeVector2d(0, 1)), p));
  geLineSeg2dExpectPoint(p, -7, -7, 0.0);
  double t = 0.0;
  geLineSeg2dExpectPoint(seg.closestPointTo(VyGePoint2d(9, 9), t, nullptr), 2, 0);
  EXPECT_EQ(t, 2.0);
}

// ---------------------------------------------------------------------------------------------
// Intersections of segments

TEST(GeLineSeg2dIntersect, CrossingOnlyOutsideTheBounds) {
  const VyGeLineSeg2d a(VyGePoint2d(0, 0), VyGePoint2d(1, 0));
  const VyGeLineSeg2d b(VyGePoint2d(3, -1), VyGePoint2d(3, 1));
  VyGePoint2d p = kGeLineSeg2dSentinel;
  // The carrier lines meet at (3, 0), outside a: nothing is written.
  EXPECT_FALSE(a.intersectWith(b, p));
  EXPECT_FALSE(b.intersectWith(a, p));
  geLineSeg2dExpectPoint(p, -7, -7, 0.0);

  const VyGeLineSeg2d c(VyGePoint2d(0.25, -1), VyGePoint2d(0.25, 1));
  ASSERT_TRUE(a.intersectWith(c, p));
  geLineSeg2dExpectPoint(p, 0.25, 0);
  // Touching at an end point.
  const VyGeLineSeg2d d(VyGePoint2d(1, 0), VyGePoint2d(2, 5));
  ASSERT_TRUE(a.intersectWith(d, p));
  geLineSeg2dExpectPoint(p, 1, 0);
}

// ---------------------------------------------------------------------------------------------
// Zero-length segments: sound answers, never NaN

TEST_F(GeLineSeg2dZeroLength, QueriesStayFinite) {
  VyGeEntityKind kind = kEntity2d;
  EXPECT_TRUE(seg.isDegenerate(kind));
  EXPECT_EQ(kind, kPosition2d);
  EXPECT_EQ(seg.length(), 0.0);
  EXPECT_EQ(seg.paramOf(VyGePoint2d(7, 7)), 0.0);
  double t = 5.0;
  geLineSeg2dExpectPoint(seg.closestPointTo(VyGePoint2d(7, 7), t, nullptr), 1, 2, 0.0);
  EXPECT_EQ(t, 0.0);
  geLineSeg2dExpectPoint(seg.midPoint(), 1, 2, 0.0);
  EXPECT_TRUE(seg.isOn(VyGePoint2d(1, 2)));
  EXPECT_FALSE(seg.isOn(VyGePoint2d(1.5, 2)));
  const VyGeVector2d dir = seg.direction();
  EXPECT_EQ(dir.x, 0.0);
  EXPECT_EQ(dir.y, 0.0);

  VyGeLine2d bisector;
  seg.getBisector(bisector);
  EXPECT_TRUE(geLineSeg2dFinite(bisector.pointOnLine()));
  const VyGeVector2d b = bisector.linearImpl()->storedDirection();
  EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y));

  VyGeLine2d perp;
  seg.getPerpLine(VyGePoint2d(0, 0), perp);
  EXPECT_TRUE(std::isfinite(perp.linearImpl()->storedDirection().x));
}

TEST_F(GeLineSeg2dZeroLength, IntersectionFailsAndLeavesThePoint) {
  const VyGeLine2d through(VyGePoint2d(0, 2), VyGeVector2d(1, 0));
  const VyGeLineSeg2d other(VyGePoint2d(1, 2), VyGePoint2d(1, 2));
  VyGePoint2d p = kGeLineSeg2dSentinel;
  EXPECT_FALSE(seg.intersectWith(through, p));
  EXPECT_FALSE(through.intersectWith(seg, p));
  EXPECT_FALSE(seg.intersectWith(other, p));
  geLineSeg2dExpectPoint(p, -7, -7, 0.0);
  // Perpendicularity needs a direction; no error, no NaN.
  GeValueErrorRecorder recorder;
  EXPECT_FALSE(seg.isPerpendicularTo(through));
  EXPECT_FALSE(through.isPerpendicularTo(seg));
  EXPECT_TRUE(GeValueErrorRecorder::codes().empty());
}

TEST_F(GeLineSeg2dZeroLength, BoxesAreThePoint) {
  VyGePoint2d lo, hi;
  seg.orthoBoundBlock(VyGeInterval(0.0, 1.0)).getMinMaxPoints(lo, hi);
  geLineSeg2dExpectPoint(lo, 1, 2, 0.0);
  geLineSeg2dExpectPoint(hi, 1, 2, 0.0);
  const VyGeExtents2d ext = seg.getGeomExtents();
  geLineSeg2dExpectPoint(ext.minPoint(), 1, 2, 0.0);
  geLineSeg2dExpectPoint(ext.maxPoint(), 1, 2, 0.0);
}
