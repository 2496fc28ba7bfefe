#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc2dImpl.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/curves/VyGeRay2d.h"

namespace {

constexpr double kArc2dTestPi = 3.14159265358979323846;
constexpr double kArc2dTestTwoPi = 2.0 * kArc2dTestPi;

void geArc2dExpectPoint(const VyGePoint2d& p, double x, double y, double eps = 1e-12) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
}

void geArc2dExpectPoint(const VyGeVector2d& v, double x, double y, double eps = 1e-12) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
}

bool geArc2dFinite(const VyGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The exact stored state of an arc.
struct GeArc2dState {
  VyGePoint2d centre;
  VyGeVector2d refVec;
  double radius, start, sweep;
};

GeArc2dState geArc2dState(const VyGeCircArc2d& arc) {
  const VyGeCircArc2dImpl* a = arc.arcImpl();
  return {a->center(), a->refVec(), a->radius(), a->storedStartAngle(), a->sweep()};
}

void geArc2dExpectSameState(const VyGeCircArc2d& arc, const GeArc2dState& s) {
  const GeArc2dState now = geArc2dState(arc);
  EXPECT_EQ(now.centre.x, s.centre.x);
  EXPECT_EQ(now.centre.y, s.centre.y);
  EXPECT_EQ(now.refVec.x, s.refVec.x);
  EXPECT_EQ(now.refVec.y, s.refVec.y);
  EXPECT_EQ(now.radius, s.radius);
  EXPECT_EQ(now.start, s.start);
  EXPECT_EQ(now.sweep, s.sweep);
}

// The box of many points along the arc's own interval.
VyGeExtents2d geArc2dDenseExtents(const VyGeCircArc2d& arc) {
  VyGeInterval range;
  arc.getInterval(range);
  VyGeExtents2d box;
  const int n = 20000;
  for (int i = 0; i <= n; ++i)
    box.addPoint(arc.pointAtParam(range.lowerBound() + (range.upperBound() - range.lowerBound()) *
                                                           double(i) / double(n)));
  return box;
}

void geArc2dExpectBox(const VyGeExtents2d& got, const VyGeExtents2d& want, double eps) {
  EXPECT_NEAR(got.minPoint().x, want.minPoint().x, eps);
  EXPECT_NEAR(got.minPoint().y, want.minPoint().y, eps);
  EXPECT_NEAR(got.maxPoint().x, want.maxPoint().x, eps);
  EXPECT_NEAR(got.maxPoint().y, want.maxPoint().y, eps);
}

} // namespace

// ---- Construction and the parameter convention ----------------------------------------------

TEST(GeCircArc2dBasics, DefaultIsUnitCircle) {
  VyGeCircArc2d arc;
  EXPECT_EQ(arc.type(), kCircArc2d);
  EXPECT_TRUE(arc.isKindOf(kCircArc2d));
  EXPECT_TRUE(arc.isKindOf(kCurve2d));
  EXPECT_TRUE(arc.isKindOf(kEntity2d));
  EXPECT_FALSE(arc.isKindOf(kCircArc3d));
  geArc2dExpectPoint(arc.center(), 0, 0);
  EXPECT_EQ(arc.radius(), 1.0);
  EXPECT_EQ(arc.startAngle(), 0.0);
  EXPECT_DOUBLE_EQ(arc.endAngle(), kArc2dTestTwoPi);
  EXPECT_FALSE(arc.isClockWise());
  EXPECT_TRUE(arc.isClosed());
  double period = 0;
  EXPECT_TRUE(arc.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, kArc2dTestTwoPi);
  EXPECT_DOUBLE_EQ(arc.length(), kArc2dTestTwoPi);
}

TEST(GeCircArc2dBasics, ClockwiseAnglesAndInterval) {
  VyGeCircArc2d arc(VyGePoint2d(0, 0), 1.0, 0.5, 1.5, VyGeVector2d::kXAxis, true);
  EXPECT_DOUBLE_EQ(arc.arcImpl()->storedStartAngle(), -0.5);
  EXPECT_DOUBLE_EQ(arc.arcImpl()->sweep(), -1.0);
  EXPECT_DOUBLE_EQ(arc.startAngle(), 0.5);
  EXPECT_DOUBLE_EQ(arc.endAngle(), 1.5);
  EXPECT_TRUE(arc.isClockWise());
  VyGeInterval range;
  arc.getInterval(range);
  EXPECT_TRUE(range.isBounded());
  EXPECT_DOUBLE_EQ(range.lowerBound(), -0.5);
  EXPECT_DOUBLE_EQ(range.upperBound(), 0.5);
  // The angles run clockwise from refVec: the start lies at -0.5, the end at -1.5.
  geArc2dExpectPoint(arc.startPoint(), std::cos(-0.5), std::sin(-0.5));
  geArc2dExpectPoint(arc.endPoint(), std::cos(-1.5), std::sin(-1.5));
  // The parameter grows from the start point to the end point.
  geArc2dExpectPoint(arc.pointAtParam(-0.5), std::cos(-0.5), std::sin(-0.5));
  geArc2dExpectPoint(arc.pointAtParam(0.0), std::cos(-1.0), std::sin(-1.0));
  geArc2dExpectPoint(arc.pointAtParam(0.5), std::cos(-1.5), std::sin(-1.5));
}

TEST(GeCircArc2dBasics, FullSetReducesAngles) {
  struct Case {
    double start, end;
    bool clockwise;
    double storedStart, sweep;
  } cases[] = {
      {0.0, kArc2dTestPi / 2, false, 0.0, kArc2dTestPi / 2},
      {1.0, 0.5, false, 1.0, kArc2dTestTwoPi - 0.5}, // a negative span wraps
      {0.0, -kArc2dTestTwoPi, false, 0.0, kArc2dTestTwoPi},
      {0.5, 1.5, true, -0.5, -1.0},
      {1.5, 0.5, true, -1.5, 1.0 - kArc2dTestTwoPi}, // clockwise with a positive span wraps
  };
  for (const Case& c : cases) {
    VyGeCircArc2d arc(VyGePoint2d(1, 2), 3.0, c.start, c.end, VyGeVector2d(0, 2), c.clockwise);
    EXPECT_NEAR(arc.arcImpl()->storedStartAngle(), c.storedStart, 1e-14) << c.start << " " << c.end;
    EXPECT_NEAR(arc.arcImpl()->sweep(), c.sweep, 1e-14) << c.start << " " << c.end;
    geArc2dExpectPoint(arc.refVec(), 0, 1);
  }
}

TEST(GeCircArc2dBasics, SetCentreRadiusKeepsAngles) {
  VyGeCircArc2d arc(VyGePoint2d(0, 0), 1.0, 0.25, 1.0);
  arc.set(VyGePoint2d(5, 5), 2.0);
  geArc2dExpectPoint(arc.center(), 5, 5);
  EXPECT_EQ(arc.radius(), 2.0);
  EXPECT_DOUBLE_EQ(arc.startAngle(), 0.25);
  EXPECT_DOUBLE_EQ(arc.endAngle(), 1.0);
}

TEST(GeCircArc2dBasics, ZeroRefVecIsReportedAndArcKept) {
  VyGeCircArc2d arc(VyGePoint2d(1, 1), 2.0, 0.0, 1.0);
  const GeArc2dState before = geArc2dState(arc);
  EXPECT_EQ(geValueThrownCode([&] { arc.setRefVec(VyGeVector2d(0, 0)); }), eInvalidInput);
  geArc2dExpectSameState(arc, before);
  EXPECT_EQ(geValueThrownCode(
                [&] { arc.set(VyGePoint2d(9, 9), 4.0, 0.0, 2.0, VyGeVector2d(0, 0), false); }),
            eInvalidInput);
  geArc2dExpectSameState(arc, before);
}

TEST(GeCircArc2dBasics, AnglesFromXAxis) {
  VyGeCircArc2d ccw(VyGePoint2d(0, 0), 1.0, 0.5, 1.0, VyGeVector2d(0, 3), false);
  EXPECT_DOUBLE_EQ(ccw.startAngleFromXAxis(), kArc2dTestPi / 2 + 0.5);
  EXPECT_DOUBLE_EQ(ccw.endAngleFromXAxis(), kArc2dTestPi / 2 + 1.0);
  VyGeCircArc2d cw(VyGePoint2d(0, 0), 1.0, 0.5, 1.0, VyGeVector2d(0, 3), true);
  // Stored start -0.5 from refVec at pi/2: the start is at pi/2 - 0.5 counter-clockwise, that is
  // 2*pi - (pi/2 - 0.5) clockwise from the X axis.
  EXPECT_DOUBLE_EQ(cw.startAngleFromXAxis(), kArc2dTestTwoPi - (kArc2dTestPi / 2 - 0.5));
  EXPECT_DOUBLE_EQ(cw.endAngleFromXAxis(), cw.startAngleFromXAxis() + 0.5);
}

// ---- Reversal, intervals, complement ----------------------------------------------------------

TEST(GeCircArc2dEdit, ReverseParamKeepsPoints) {
  VyGeCircArc2d arc(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi / 2);
  arc.reverseParam();
  EXPECT_DOUBLE_EQ(arc.arcImpl()->storedStartAngle(), kArc2dTestPi / 2);
  EXPECT_DOUBLE_EQ(arc.arcImpl()->sweep(), -kArc2dTestPi / 2);
  geArc2dExpectPoint(arc.startPoint(), 0, 1);
  geArc2dExpectPoint(arc.endPoint(), 1, 0);
  EXPECT_TRUE(arc.isOn(VyGePoint2d(std::sqrt(0.5), std::sqrt(0.5))));
  EXPECT_FALSE(arc.isOn(VyGePoint2d(-1, 0)));
}

TEST(GeCircArc2dEdit, SetIntervalMakesCounterClockwise) {
  VyGeCircArc2d arc(VyGePoint2d(0, 0), 1.0, 0.5, 1.5, VyGeVector2d::kXAxis, true);
  EXPECT_FALSE(arc.setInterval(VyGeInterval(true, 0.0)));
  EXPECT_TRUE(arc.isClockWise());
  EXPECT_TRUE(arc.setInterval(VyGeInterval(0.25, 1.0)));
  EXPECT_FALSE(arc.isClockWise());
  EXPECT_DOUBLE_EQ(arc.arcImpl()->storedStartAngle(), 0.25);
  EXPECT_DOUBLE_EQ(arc.arcImpl()->sweep(), 0.75);
  // An upper bound below the lower one gives a zero sweep, not a clockwise arc.
  EXPECT_TRUE(arc.setInterval(VyGeInterval(1.0, 0.5)));
  EXPECT_EQ(arc.arcImpl()->sweep(), 0.0);

  arc.setAngles(1.0, 0.0);
  EXPECT_TRUE(arc.isClockWise());
  arc.setInterval();
  EXPECT_EQ(arc.arcImpl()->storedStartAngle(), 0.0);
  EXPECT_DOUBLE_EQ(arc.arcImpl()->sweep(), -kArc2dTestTwoPi);
}

TEST(GeCircArc2dEdit, ComplementRunsTheOtherWay) {
  VyGeCircArc2d circle;
  circle.setToComplement();
  EXPECT_DOUBLE_EQ(circle.arcImpl()->sweep(), -kArc2dTestTwoPi);

  VyGeCircArc2d quarter(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi / 2);
  quarter.setToComplement();
  EXPECT_DOUBLE_EQ(quarter.arcImpl()->sweep(), -1.5 * kArc2dTestPi);
  geArc2dExpectPoint(quarter.startPoint(), 1, 0);
  geArc2dExpectPoint(quarter.endPoint(), 0, 1);
  EXPECT_TRUE(quarter.isOn(VyGePoint2d(-1, 0)));
  EXPECT_FALSE(quarter.isOn(VyGePoint2d(std::sqrt(0.5), std::sqrt(0.5))));

  // A clockwise quarter becomes the counter-clockwise rest of the circle, never more than a
  // full turn.
  VyGeCircArc2d cw(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi / 2, VyGeVector2d::kXAxis, true);
  const VyGePoint2d s = cw.startPoint(), e = cw.endPoint();
  cw.setToComplement();
  EXPECT_DOUBLE_EQ(cw.arcImpl()->sweep(), 1.5 * kArc2dTestPi);
  EXPECT_NEAR(cw.length(), 1.5 * kArc2dTestPi, 1e-12);
  geArc2dExpectPoint(cw.startPoint(), s.x, s.y);
  geArc2dExpectPoint(cw.endPoint(), e.x, e.y);
}

// ---- Constructions from points ------------------------------------------------------------------

TEST(GeCircArc2dThreePoints, ThroughPointsInOrder) {
  struct Case {
    VyGePoint2d p1, p2, p3;
    VyGePoint2d centre;
    double radius, sweep;
  } cases[] = {
      {{1, 0}, {0, 1}, {-1, 0}, {0, 0}, 1.0, kArc2dTestPi},
      {{-1, 0}, {0, 1}, {1, 0}, {0, 0}, 1.0, -kArc2dTestPi},
      // Three quarters counter-clockwise: through (-1, 0) to (0, -1).
      {{1, 0}, {-1, 0}, {0, -1}, {0, 0}, 1.0, 1.5 * kArc2dTestPi},
      {{3, 2}, {2, 3}, {1, 2}, {2, 2}, 1.0, kArc2dTestPi},
  };
  for (const Case& c : cases) {
    VyGeStatus status = kGeCollinear;
    VyGeCircArc2d arc;
    arc.set(c.p1, c.p2, c.p3, status);
    EXPECT_EQ(status, kGeOk);
    geArc2dExpectPoint(arc.center(), c.centre.x, c.centre.y);
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12);
    EXPECT_NEAR(arc.arcImpl()->sweep(), c.sweep, 1e-12);
    geArc2dExpectPoint(arc.startPoint(), c.p1.x, c.p1.y);
    geArc2dExpectPoint(arc.endPoint(), c.p3.x, c.p3.y);
    EXPECT_TRUE(arc.isOn(c.p2));
  }
}

TEST(GeCircArc2dThreePoints, CollinearOrCoincidentLeaveArcWithStatus) {
  const VyGePoint2d a(0, 0), b(1, 0), c(2, 0);
  const VyGePoint2d triples[][3] = {{a, b, c}, {a, a, c}, {a, b, a}, {a, a, a}, {a, b, b}};
  for (const auto& t : triples) {
    VyGeCircArc2d arc(VyGePoint2d(7, 7), 3.0, 0.1, 0.2);
    const GeArc2dState before = geArc2dState(arc);
    VyGeStatus status = kGeOk;
    arc.set(t[0], t[1], t[2], status);
    EXPECT_EQ(status, kGeCollinear);
    geArc2dExpectSameState(arc, before);
  }
}

TEST(GeCircArc2dThreePoints, PlainFormFallsBack) {
  // Collinear: the half circle from p1 to p3.
  VyGeCircArc2d line3(VyGePoint2d(0, 0), VyGePoint2d(1, 0), VyGePoint2d(2, 0));
  geArc2dExpectPoint(line3.center(), 1, 0);
  EXPECT_DOUBLE_EQ(line3.radius(), 1.0);
  EXPECT_DOUBLE_EQ(line3.arcImpl()->sweep(), kArc2dTestPi);
  geArc2dExpectPoint(line3.startPoint(), 0, 0);
  geArc2dExpectPoint(line3.endPoint(), 2, 0);
  // p3 on p1: the half circle over p1 and p2.
  VyGeCircArc2d back(VyGePoint2d(0, 0), VyGePoint2d(0, 4), VyGePoint2d(0, 0));
  geArc2dExpectPoint(back.center(), 0, 2);
  EXPECT_DOUBLE_EQ(back.radius(), 2.0);
  geArc2dExpectPoint(back.startPoint(), 0, 0);
  // All equal: the unit circle at the origin.
  VyGeCircArc2d same(VyGePoint2d(3, 3), VyGePoint2d(3, 3), VyGePoint2d(3, 3));
  geArc2dExpectPoint(same.center(), 0, 0);
  EXPECT_EQ(same.radius(), 1.0);
  EXPECT_DOUBLE_EQ(same.arcImpl()->sweep(), kArc2dTestTwoPi);
}

TEST(GeCircArc2dBulge, ArcsFromBulge) {
  struct Case {
    double value;
    bool isHeight;
    VyGePoint2d centre;
    double radius, sweep;
    VyGePoint2d middle; // the point halfway along
  } cases[] = {
      {1.0, false, {1, 0}, 1.0, kArc2dTestPi, {1, -1}},
      {-1.0, false, {1, 0}, 1.0, -kArc2dTestPi, {1, 1}},
      {1.0, true, {1, 0}, 1.0, kArc2dTestPi, {1, -1}}, // height 1 over a half chord of 1
      {std::tan(kArc2dTestPi / 8),
       false,
       {1, 1},
       std::sqrt(2.0),
       kArc2dTestPi / 2,
       {1, 1 - std::sqrt(2.0)}},
  };
  for (const Case& c : cases) {
    VyGeCircArc2d arc(VyGePoint2d(0, 0), VyGePoint2d(2, 0), c.value, c.isHeight);
    geArc2dExpectPoint(arc.center(), c.centre.x, c.centre.y);
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12);
    EXPECT_NEAR(arc.arcImpl()->sweep(), c.sweep, 1e-12);
    geArc2dExpectPoint(arc.startPoint(), 0, 0);
    geArc2dExpectPoint(arc.endPoint(), 2, 0);
    VyGeInterval range;
    arc.getInterval(range);
    const VyGePoint2d mid = arc.pointAtParam((range.lowerBound() + range.upperBound()) / 2);
    geArc2dExpectPoint(mid, c.middle.x, c.middle.y);
    EXPECT_NEAR(arc.refVec().length(), 1.0, 1e-15);
  }
}

TEST(GeCircArc2dBulge, InvalidInputKeepsArc) {
  VyGeCircArc2d arc(VyGePoint2d(1, 1), 2.0, 0.0, 1.0);
  const GeArc2dState before = geArc2dState(arc);
  EXPECT_EQ(geValueThrownCode([&] { arc.set(VyGePoint2d(1, 1), VyGePoint2d(1, 1), 1.0); }),
            eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { arc.set(VyGePoint2d(0, 0), VyGePoint2d(1, 0), 0.0); }),
            eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { arc.set(VyGePoint2d(0, 0), VyGePoint2d(1, 0), INFINITY); }),
            eInvalidInput);
  geArc2dExpectSameState(arc, before);
  {
    GeValueErrorRecorder recorder;
    arc.set(VyGePoint2d(0, 0), VyGePoint2d(0, 0), 1.0);
    ASSERT_EQ(GeValueErrorRecorder::codes().size(), 1u);
    EXPECT_EQ(GeValueErrorRecorder::codes()[0], eInvalidInput);
  }
  geArc2dExpectSameState(arc, before);
}

TEST(GeCircArc2dBulge, ThrowingConstructorReturnsBlock) {
  VyGeImplPool& pool = VyGeCircArc2dImpl::implPool();
  const size_t used = pool.usedCount();
  EXPECT_EQ(geValueThrownCode([] { VyGeCircArc2d arc(VyGePoint2d(0, 0), VyGePoint2d(0, 0), 1.0); }),
            eInvalidInput);
  EXPECT_EQ(pool.usedCount(), used);
}

// ---- Evaluation and parameters ----------------------------------------------------------------

TEST(GeCircArc2dEval, DerivativesMatchDifferences) {
  const VyGeCircArc2d arcs[] = {
      VyGeCircArc2d(VyGePoint2d(1, -2), 2.5, 0.3, 2.0, VyGeVector2d(1, 1), false),
      VyGeCircArc2d(VyGePoint2d(1, -2), 2.5, 0.3, 2.0, VyGeVector2d(1, 1), true),
  };
  for (const VyGeCircArc2d& arc : arcs) {
    VyGeInterval range;
    arc.getInterval(range);
    const double t = range.lowerBound() + 0.4;
    VyGePoint2d out[4];
    arc.evaluate(t, 3, out);
    const double h = 1e-5;
    VyGePoint2d lo[4], hi[4];
    arc.evaluate(t - h, 3, lo);
    arc.evaluate(t + h, 3, hi);
    for (int k = 0; k < 3; ++k) {
      // Each derivative is the central difference of the entry before it.
      EXPECT_NEAR(out[k + 1].x, (hi[k].x - lo[k].x) / (2 * h), 1e-6) << k;
      EXPECT_NEAR(out[k + 1].y, (hi[k].y - lo[k].y) / (2 * h), 1e-6) << k;
    }
    EXPECT_TRUE(arc.isOn(out[0]));
  }
}

TEST(GeCircArc2dEval, ParamOfRoundTrips) {
  const VyGeCircArc2d arcs[] = {
      VyGeCircArc2d(VyGePoint2d(0, 0), 2.0, 0.5, 2.5, VyGeVector2d(0, 1), false),
      VyGeCircArc2d(VyGePoint2d(0, 0), 2.0, 0.5, 2.5, VyGeVector2d(0, 1), true),
      VyGeCircArc2d(VyGePoint2d(3, 1), 1.0, 5.0, 8.0, VyGeVector2d(1, 0), false),
      VyGeCircArc2d(VyGePoint2d(3, 1), 1.0, 5.0, 8.0, VyGeVector2d(1, 0), true),
  };
  for (const VyGeCircArc2d& arc : arcs) {
    VyGeInterval range;
    arc.getInterval(range);
    for (int i = 0; i <= 10; ++i) {
      const double t = range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / 10.0;
      const VyGePoint2d p = arc.pointAtParam(t);
      EXPECT_NEAR(arc.paramOf(p), t, 1e-12) << i;
      double param = 0;
      const VyGePoint2d q = arc.closestPointTo(p, param, nullptr);
      EXPECT_NEAR(param, t, 1e-12);
      geArc2dExpectPoint(q, p.x, p.y);
    }
  }
}

TEST(GeCircArc2dEval, ParamOfNearRangeAndClamped) {
  VyGeCircArc2d arc(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi / 2);
  // A point beyond the end clamps into the arc's interval.
  EXPECT_DOUBLE_EQ(arc.paramOf(VyGePoint2d(-1, 0.1), nullptr), kArc2dTestPi / 2);
  EXPECT_DOUBLE_EQ(arc.paramOf(VyGePoint2d(1, -0.1), nullptr), 0.0);
  // Near the middle of another range, a whole number of turns away.
  const VyGeInterval far(4 * kArc2dTestPi, 5 * kArc2dTestPi);
  EXPECT_NEAR(arc.paramOf(VyGePoint2d(0, 1), &far), 4.5 * kArc2dTestPi, 1e-12);
  // Unbounded: only brought near the middle of the stored bounds.
  const VyGeInterval open;
  EXPECT_NEAR(arc.paramOf(VyGePoint2d(0, -1), &open), -kArc2dTestPi / 2, 1e-12);
  // The centre counts as the direction of angle 0.
  EXPECT_EQ(arc.paramOf(VyGePoint2d(0, 0)), 0.0);
}

TEST(GeCircArc2dEval, AngleIntoRange) {
  struct Case {
    double lo, hi, value, want;
  } cases[] = {
      {0.0, 1.0, 0.5, 0.5},
      {0.0, 1.0, 0.5 + kArc2dTestTwoPi, 0.5},
      {0.0, 1.0, 0.5 - 2 * kArc2dTestTwoPi, 0.5},
      {0.0, 1.0, 3.0, 3.0},                   // nearer above the interval
      {0.0, 1.0, 4.0, 4.0 - kArc2dTestTwoPi}, // nearer below it
      {2.0, 2.0, 2.0 - kArc2dTestTwoPi, 2.0}, // a zero interval
  };
  for (const Case& c : cases)
    EXPECT_NEAR(vyGeArcAngleIntoRange(c.lo, c.hi, c.value), c.want, 1e-12) << c.value;
}

TEST(GeCircArc2dEval, IsOnTable) {
  const VyGeCircArc2d ccw(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi / 2);
  const VyGeCircArc2d cw(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi / 2, VyGeVector2d::kXAxis, true);
  const VyGeCircArc2d big(VyGePoint2d(0, 0), 1.0, 3.0, 7.0); // crosses the angle pi
  struct Case {
    const VyGeCircArc2d* arc;
    double angle, distance;
    bool want;
  } cases[] = {
      {&ccw, 0.5, 1.0, true},          {&ccw, -0.5, 1.0, false},
      {&ccw, 0.5, 1.1, false},         {&ccw, kArc2dTestPi / 2 + 1e-11, 1.0, true},
      {&cw, -0.5, 1.0, true},          {&cw, 0.5, 1.0, false},
      {&big, kArc2dTestPi, 1.0, true}, {&big, 6.5, 1.0, true},
      {&big, 2.0, 1.0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        c.arc->isOn(VyGePoint2d(c.distance * std::cos(c.angle), c.distance * std::sin(c.angle))),
        c.want)
        << c.angle;
  // A point circle accepts its centre.
  const VyGeCircArc2d dot(VyGePoint2d(2, 2), 0.0);
  EXPECT_TRUE(dot.isOn(VyGePoint2d(2, 2)));
  EXPECT_FALSE(dot.isOn(VyGePoint2d(2, 3)));
}

TEST(GeCircArc2dEval, LengthsAndArea) {
  VyGeCircArc2d arc(VyGePoint2d(0, 0), 2.0, 0.0, kArc2dTestPi / 2);
  EXPECT_DOUBLE_EQ(arc.length(), kArc2dTestPi);
  EXPECT_DOUBLE_EQ(arc.length(1.0, 0.5), -1.0);
  EXPECT_DOUBLE_EQ(arc.paramAtLength(0.0, 1.0), 0.5);
  EXPECT_DOUBLE_EQ(arc.paramAtLength(1.0, 1.0, false), 0.5);
  double value = 0;
  EXPECT_TRUE(arc.area(0.0, kArc2dTestPi / 2, value));
  EXPECT_NEAR(value, kArc2dTestPi - 2.0, 1e-12);
  // Whole turns beyond 2*pi are dropped.
  EXPECT_TRUE(arc.area(0.0, kArc2dTestPi / 2 + kArc2dTestTwoPi, value));
  EXPECT_NEAR(value, kArc2dTestPi - 2.0, 1e-12);
  // Equal parameters take the signed sweep: a clockwise full circle has a negative area.
  VyGeCircArc2d cw(VyGePoint2d(0, 0), 2.0, 0.0, kArc2dTestTwoPi, VyGeVector2d::kXAxis, true);
  EXPECT_TRUE(cw.area(1.0, 1.0, value));
  EXPECT_NEAR(value, -4.0 * kArc2dTestPi, 1e-12);
}

TEST(GeCircArc2dEval, ZeroRadiusGivesFiniteResults) {
  VyGeCircArc2d dot(VyGePoint2d(1, 2), 0.0, 0.0, 1.0);
  EXPECT_EQ(dot.paramAtLength(0.25, 0.0), 0.25);
  EXPECT_EQ(dot.paramAtLength(0.25, 3.0), 1.0);
  EXPECT_EQ(dot.paramAtLength(0.25, 3.0, false), 0.0);
  EXPECT_TRUE(std::isfinite(dot.paramOf(VyGePoint2d(5, 5))));
  geArc2dExpectPoint(dot.pointAtParam(0.5), 1, 2);
  VyGePoint2dArray points;
  dot.appendSamplePoints(0.0, 1.0, 0.01, points);
  ASSERT_FALSE(points.isEmpty());
  for (const VyGePoint2d& p : points)
    geArc2dExpectPoint(p, 1, 2);
  VyGePoint2d lo, hi;
  dot.boundBlock().getMinMaxPoints(lo, hi);
  geArc2dExpectPoint(lo, 1, 2);
  geArc2dExpectPoint(hi, 1, 2);
  int count = 0;
  VyGePoint2d p1, p2;
  const VyGeCircArc2d other(VyGePoint2d(1, 2), 0.0);
  EXPECT_FALSE(dot.intersectWith(other, count, p1, p2));
  EXPECT_EQ(count, 0);
}

// ---- Sampling ---------------------------------------------------------------------------------

TEST(GeCircArc2dSample, StepRule) {
  EXPECT_DOUBLE_EQ(vyGeArcSampleStep(0.0), kArc2dTestPi / 16);
  EXPECT_DOUBLE_EQ(vyGeArcSampleStep(-1.0), kArc2dTestPi / 16);
  EXPECT_DOUBLE_EQ(vyGeArcSampleStep(NAN), kArc2dTestPi / 16);
  EXPECT_DOUBLE_EQ(vyGeArcSampleStep(1e-6), kArc2dTestTwoPi / 1000);
  EXPECT_DOUBLE_EQ(vyGeArcSampleStep(2.0), kArc2dTestPi / 2);
  EXPECT_NEAR(vyGeArcSampleStep(1.0 - std::cos(0.2)), 0.4, 1e-12);
  EXPECT_DOUBLE_EQ(vyGeArcSampleStep(0.5), kArc2dTestPi / 4);
}

TEST(GeCircArc2dSample, ChordsStayWithinTolerance) {
  const VyGeCircArc2d arcs[] = {
      VyGeCircArc2d(VyGePoint2d(1, 1), 10.0, 0.2, 2.9, VyGeVector2d(1, 2), false),
      VyGeCircArc2d(VyGePoint2d(1, 1), 10.0, 0.2, 2.9, VyGeVector2d(1, 2), true),
  };
  const double eps = 0.01;
  for (const VyGeCircArc2d& arc : arcs) {
    VyGeInterval range;
    arc.getInterval(range);
    VyGePoint2dArray points;
    VyGeDoubleArray params;
    points.append(VyGePoint2d(-100, -100)); // appended to, never cleared
    arc.appendSamplePoints(range.lowerBound(), range.upperBound(), eps, points, &params);
    ASSERT_EQ(points.length(), params.length() + 1);
    ASSERT_GE(params.length(), 3u);
    EXPECT_EQ(points[0].x, -100.0);
    geArc2dExpectPoint(points[1], arc.startPoint().x, arc.startPoint().y, 1e-12);
    geArc2dExpectPoint(points.last(), arc.endPoint().x, arc.endPoint().y, 1e-12);
    EXPECT_EQ(params[0], range.lowerBound());
    EXPECT_EQ(params.last(), range.upperBound());
    for (uint32_t i = 0; i < params.length(); ++i) {
      // The parameters are the points' own, also on a clockwise arc.
      const VyGePoint2d p = arc.pointAtParam(params[i]);
      geArc2dExpectPoint(points[i + 1], p.x, p.y, 1e-11);
      if (i > 0) {
        EXPECT_GT(params[i], params[i - 1]);
        const VyGePoint2d a = points[i], b = points[i + 1];
        const VyGePoint2d mid((a.x + b.x) / 2, (a.y + b.y) / 2);
        EXPECT_LE(10.0 - mid.distanceTo(arc.center()), eps * 1.0001);
      }
    }
  }
}

TEST(GeCircArc2dSample, EmptyRangeGivesOnePoint) {
  const VyGeCircArc2d ccw(VyGePoint2d(0, 0), 1.0, 0.5, 2.0);
  const VyGeCircArc2d cw(VyGePoint2d(0, 0), 1.0, 0.5, 2.0, VyGeVector2d::kXAxis, true);
  struct Case {
    const VyGeCircArc2d* arc;
    double at;
  } cases[] = {{&ccw, 0.5}, {&ccw, 1.0}, {&cw, -0.5}, {&cw, 0.0}};
  for (const Case& c : cases) {
    VyGePoint2dArray points;
    VyGeDoubleArray params;
    c.arc->appendSamplePoints(c.at, c.at, 0.001, points, &params);
    ASSERT_EQ(points.length(), 1u) << c.at;
    ASSERT_EQ(params.length(), 1u);
    EXPECT_EQ(params[0], c.at);
    const VyGePoint2d p = c.arc->pointAtParam(c.at);
    geArc2dExpectPoint(points[0], p.x, p.y);
  }
}

TEST(GeCircArc2dSample, HugeOrInvalidRangesAreBounded) {
  const VyGeCircArc2d arc(VyGePoint2d(0, 0), 1.0);
  VyGePoint2dArray points;
  arc.appendSamplePoints(0.0, 1e12, 1e-9, points);
  EXPECT_LE(points.length(), (1u << 17) + 1);
  for (uint32_t i = 0; i < points.length(); i += 1000)
    EXPECT_TRUE(geArc2dFinite(points[i]));
  VyGePoint2dArray none;
  arc.appendSamplePoints(0.0, INFINITY, 0.01, none);
  arc.appendSamplePoints(NAN, 1.0, 0.01, none);
  EXPECT_TRUE(none.isEmpty());
}

// ---- Intersections and tangents ---------------------------------------------------------------

TEST(GeCircArc2dIntersect, ArcWithArcTable) {
  const double h = std::sqrt(3.0) / 2;
  struct Case {
    VyGePoint2d c1;
    double r1;
    VyGePoint2d c2;
    double r2;
    int count;
    VyGePoint2d p1, p2;
  } cases[] = {
      {{0, 0}, 1.0, {1, 0}, 1.0, 2, {0.5, -h}, {0.5, h}},
      {{0, 0}, 1.0, {3, 0}, 2.0, 1, {1, 0}, {0, 0}},   // touching from outside: c + r1/(r1+r2)*d
      {{0, 0}, 2.0, {1, 0}, 1.0, 1, {2, 0}, {0, 0}},   // touching from inside
      {{0, 0}, 1.0, {0, 0}, 1.0, 0, {0, 0}, {0, 0}},   // coincident
      {{0, 0}, 1.0, {5, 0}, 1.0, 0, {0, 0}, {0, 0}},   // apart
      {{0, 0}, 3.0, {0.5, 0}, 1.0, 0, {0, 0}, {0, 0}}, // one inside the other
  };
  for (const Case& c : cases) {
    const VyGeCircArc2d a(c.c1, c.r1), b(c.c2, c.r2);
    int count = -1;
    VyGePoint2d p1(9, 9), p2(9, 9);
    EXPECT_EQ(a.intersectWith(b, count, p1, p2), c.count > 0);
    EXPECT_EQ(count, c.count);
    geArc2dExpectPoint(p1, c.p1.x, c.p1.y);
    geArc2dExpectPoint(p2, c.p2.x, c.p2.y);
  }
}

TEST(GeCircArc2dIntersect, ArcWithArcKeepsPointsOnBoth) {
  const VyGeCircArc2d upper(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi);
  const VyGeCircArc2d circle(VyGePoint2d(1, 0), 1.0);
  int count = 0;
  VyGePoint2d p1, p2;
  EXPECT_TRUE(upper.intersectWith(circle, count, p1, p2));
  EXPECT_EQ(count, 1);
  geArc2dExpectPoint(p1, 0.5, std::sqrt(3.0) / 2);
}

TEST(GeCircArc2dIntersect, NearTangentCirclesStayFinite) {
  // Circles one unit of rounding from touching (outside, then inside), where the half-chord's
  // square comes out slightly negative: the touching point, never a NaN.
  struct Case {
    double r1, r2, d;
  } cases[] = {
      {7.625178023754841, 0.031039472977595822, 7.656217496732434},
      {2.9049183297589507, 0.22468215560642968, 3.12960048536538},
      {6.700606710387807, 3.0882832113155505, 3.612323499072257},
      {2.36887283707947, 0.24834221061641415, 2.120530626463056},
  };
  for (const Case& c : cases) {
    const VyGeCircArc2d a(VyGePoint2d(0, 0), c.r1), b(VyGePoint2d(c.d, 0), c.r2);
    int count = 0;
    VyGePoint2d p1(9, 9), p2(9, 9);
    EXPECT_TRUE(a.intersectWith(b, count, p1, p2)) << c.r1;
    ASSERT_GE(count, 1);
    EXPECT_TRUE(geArc2dFinite(p1)) << c.r1;
    EXPECT_TRUE(geArc2dFinite(p2)) << c.r1;
    geArc2dExpectPoint(p1, c.r1, 0, 1e-7);
  }
}

TEST(GeCircArc2dIntersect, ArcWithLinearEntities) {
  const VyGeCircArc2d unit(VyGePoint2d(0, 0), 1.0);
  int count = 0;
  VyGePoint2d p1, p2;
  // Two points, ordered by x.
  EXPECT_TRUE(
      unit.intersectWith(VyGeLine2d(VyGePoint2d(5, 0), VyGeVector2d(-3, 0)), count, p1, p2));
  EXPECT_EQ(count, 2);
  geArc2dExpectPoint(p1, -1, 0);
  geArc2dExpectPoint(p2, 1, 0);
  // Equal x: the larger y first.
  EXPECT_TRUE(
      unit.intersectWith(VyGeLine2d(VyGePoint2d(0, -3), VyGeVector2d(0, 1)), count, p1, p2));
  EXPECT_EQ(count, 2);
  geArc2dExpectPoint(p1, 0, 1);
  geArc2dExpectPoint(p2, 0, -1);
  // Only the segment's part counts.
  EXPECT_TRUE(
      unit.intersectWith(VyGeLineSeg2d(VyGePoint2d(0, 0), VyGePoint2d(2, 0)), count, p1, p2));
  EXPECT_EQ(count, 1);
  geArc2dExpectPoint(p1, 1, 0);
  EXPECT_FALSE(unit.intersectWith(VyGeRay2d(VyGePoint2d(2, 0), VyGeVector2d(1, 0)), count, p1, p2));
  EXPECT_EQ(count, 0);
  // Tangent lines give exactly one point, also at the origin.
  EXPECT_TRUE(
      unit.intersectWith(VyGeLine2d(VyGePoint2d(-4, 1), VyGeVector2d(1, 0)), count, p1, p2));
  EXPECT_EQ(count, 1);
  geArc2dExpectPoint(p1, 0, 1);
  const VyGeCircArc2d above(VyGePoint2d(0, 1), 1.0);
  EXPECT_TRUE(above.intersectWith(VyGeLine2d::kXAxis, count, p1, p2));
  EXPECT_EQ(count, 1);
  geArc2dExpectPoint(p1, 0, 0);
  // A zero direction meets nothing.
  EXPECT_FALSE(
      unit.intersectWith(VyGeLine2d(VyGePoint2d(1, 0), VyGeVector2d(0, 0)), count, p1, p2));
  EXPECT_EQ(count, 0);
}

TEST(GeCircArc2dIntersect, Tangent) {
  const VyGeCircArc2d arc(VyGePoint2d(1, 1), 2.0);
  VyGeLine2d line(VyGePoint2d(7, 7), VyGeVector2d(1, 1));
  VyGeStatus status = kGeOk;
  EXPECT_FALSE(arc.tangent(VyGePoint2d(1, 2), line, gTol, status));
  EXPECT_EQ(status, kGePointInside);
  EXPECT_FALSE(arc.tangent(VyGePoint2d(9, 2), line, gTol, status));
  EXPECT_EQ(status, kGePointOutside);
  geArc2dExpectPoint(line.pointOnLine(), 7, 7);
  EXPECT_TRUE(arc.tangent(VyGePoint2d(3, 1), line, gTol, status));
  EXPECT_EQ(status, kGePointOn);
  geArc2dExpectPoint(line.pointOnLine(), 3, 1);
  geArc2dExpectPoint(line.direction(), 0, 1);
  EXPECT_TRUE(arc.tangent(VyGePoint2d(1, 3), line));
  geArc2dExpectPoint(line.direction(), -1, 0);
  EXPECT_TRUE(arc.isInside(VyGePoint2d(2, 1)));
  EXPECT_FALSE(arc.isInside(VyGePoint2d(4, 1)));
}

// ---- Transforms, equality, copies -----------------------------------------------------------

TEST(GeCircArc2dTransform, RotationScaleMirror) {
  VyGeCircArc2d arc(VyGePoint2d(1, 0), 1.0, 0.0, kArc2dTestPi / 2);
  arc.transformBy(VyGeMatrix2d::makeRotation(kArc2dTestPi / 2));
  geArc2dExpectPoint(arc.center(), 0, 1);
  geArc2dExpectPoint(arc.startPoint(), 0, 2);
  geArc2dExpectPoint(arc.endPoint(), -1, 1);
  EXPECT_EQ(arc.startAngle(), 0.0);

  arc.transformBy(VyGeMatrix2d::makeScaling(2.0));
  EXPECT_DOUBLE_EQ(arc.radius(), 2.0);
  geArc2dExpectPoint(arc.startPoint(), 0, 4);

  VyGeCircArc2d m(VyGePoint2d(1, 1), 1.0, 0.25, 1.25);
  const VyGePoint2d s = m.startPoint(), e = m.endPoint();
  m.transformBy(VyGeMatrix2d::makeMirroring(VyGeLine2d::kXAxis));
  EXPECT_TRUE(m.isClockWise());
  geArc2dExpectPoint(m.startPoint(), s.x, -s.y);
  geArc2dExpectPoint(m.endPoint(), e.x, -e.y);
  const VyGePoint2d mid = VyGeCircArc2d(VyGePoint2d(1, 1), 1.0, 0.25, 1.25).pointAtParam(0.75);
  EXPECT_TRUE(m.isOn(VyGePoint2d(mid.x, -mid.y)));

  // A non-uniform scale keeps a circle of the larger axis scale.
  VyGeCircArc2d c;
  VyGeMatrix2d stretch;
  stretch(0, 0) = 3.0;
  c.transformBy(stretch);
  EXPECT_DOUBLE_EQ(c.radius(), 3.0);
}

TEST(GeCircArc2dTransform, EqualityCopyAndAssignment) {
  const VyGeCircArc2d a(VyGePoint2d(1, 2), 3.0, 0.5, 1.5);
  VyGeCircArc2d b(a);
  EXPECT_NE(a.impl(), b.impl());
  EXPECT_TRUE(a.isEqualTo(b));
  b.setRadius(3.0 + 1e-6);
  EXPECT_FALSE(a.isEqualTo(b));
  EXPECT_TRUE(a.isEqualTo(b, VyGeTolerance(1e-5, 1e-5)));
  VyGeCircArc2d c(VyGePoint2d(0, 0), 1.0);
  VyGeEntity2dImpl* before = c.impl();
  c = a;
  EXPECT_EQ(c.impl(), before); // copied in place
  EXPECT_TRUE(c.isEqualTo(a));
  EXPECT_FALSE(a.isEqualTo(VyGeLine2d::kXAxis));
  std::unique_ptr<VyGeEntity2d> copy(a.copy());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isEqualTo(a));
}

// ---- Boxes ----------------------------------------------------------------------------------

namespace {

// Whether p lies in the parallelogram base + s*side1 + t*side2, s, t in [0, 1] (widened by eps).
bool geArc2dInBlock(const VyGeBoundBlock2d& block, const VyGePoint2d& p, double eps) {
  VyGePoint2d base;
  VyGeVector2d s1, s2;
  block.getBaseAndSides(base, s1, s2);
  const VyGeVector2d d = p - base;
  const double det = s1.crossProduct(s2);
  if (std::fabs(det) < 1e-300)
    return false;
  const double s = d.crossProduct(s2) / det, t = s1.crossProduct(d) / det;
  const double es = eps / s1.length(), et = eps / s2.length();
  return s >= -es && s <= 1 + es && t >= -et && t <= 1 + et;
}

} // namespace

TEST(GeCircArc2dBoxes, BoundBlockHoldsArc) {
  struct Case {
    double start, end;
    bool clockwise;
    double area; // of the block
  } cases[] = {
      {0.0, kArc2dTestPi / 2, false, std::sqrt(2.0) * (1 - std::sqrt(0.5))},
      {0.0, kArc2dTestPi, false, 2.0},
      {0.0, kArc2dTestPi, true, 2.0},
      {0.3, 0.3 + 1.5 * kArc2dTestPi, false, 2.0 * (1 + std::sqrt(0.5))},
      {0.0, kArc2dTestTwoPi, false, 4.0}, // a full circle does not collapse
      {1.0, 1.0 + kArc2dTestTwoPi, true, 4.0},
  };
  for (const Case& c : cases) {
    const VyGeCircArc2d arc(VyGePoint2d(2, -1), 1.0, c.start, c.end, VyGeVector2d(1, 1),
                            c.clockwise);
    const VyGeBoundBlock2d block = arc.boundBlock();
    VyGePoint2d base;
    VyGeVector2d s1, s2;
    block.getBaseAndSides(base, s1, s2);
    EXPECT_NEAR(std::fabs(s1.crossProduct(s2)), c.area, 1e-9) << c.start << " " << c.end;
    VyGeInterval range;
    arc.getInterval(range);
    for (int i = 0; i <= 64; ++i) {
      const VyGePoint2d p =
          arc.pointAtParam(range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / 64);
      EXPECT_TRUE(geArc2dInBlock(block, p, 1e-9)) << c.start << " " << c.end << " " << i;
    }
  }
}

TEST(GeCircArc2dBoxes, ExtentsMatchDenseSamples) {
  const VyGeCircArc2d arcs[] = {
      VyGeCircArc2d(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi / 2),
      VyGeCircArc2d(VyGePoint2d(1, 2), 2.0, 0.2, 4.0, VyGeVector2d(-1, 1), false),
      VyGeCircArc2d(VyGePoint2d(1, 2), 2.0, 0.2, 4.0, VyGeVector2d(-1, 1), true),
      VyGeCircArc2d(VyGePoint2d(-3, 0), 0.5, 5.0, 5.5, VyGeVector2d(0, -1), true),
      VyGeCircArc2d(VyGePoint2d(-3, 0), 0.5),
  };
  for (const VyGeCircArc2d& arc : arcs) {
    const VyGeExtents2d want = geArc2dDenseExtents(arc);
    geArc2dExpectBox(arc.getGeomExtents(), want, 1e-7);
    VyGeExtents2d handle;
    arc.getExtents(handle);
    geArc2dExpectBox(handle, want, 1e-7);
  }
}

TEST(GeCircArc2dBoxes, ExtentsOfRanges) {
  const VyGeCircArc2d arc(VyGePoint2d(0, 0), 1.0, 0.0, 1.5 * kArc2dTestPi);
  // A piece of the arc, also when given a whole turn away.
  VyGeExtents2d got = arc.getGeomExtents(VyGeInterval(0.0, kArc2dTestPi / 2));
  geArc2dExpectBox(got, VyGeExtents2d(VyGePoint2d(0, 0), VyGePoint2d(1, 1)), 1e-12);
  got = arc.getGeomExtents(VyGeInterval(kArc2dTestTwoPi, 2.5 * kArc2dTestPi));
  geArc2dExpectBox(got, VyGeExtents2d(VyGePoint2d(0, 0), VyGePoint2d(1, 1)), 1e-12);
  // In the coordinate system that xform describes.
  const VyGeMatrix2d shift = VyGeMatrix2d::makeTranslation(VyGeVector2d(1, 0));
  got = arc.getGeomExtents(VyGeInterval(0.0, kArc2dTestPi / 2), &shift);
  geArc2dExpectBox(got, VyGeExtents2d(VyGePoint2d(-1, 0), VyGePoint2d(0, 1)), 1e-12);
  // A range that misses the arc.
  EXPECT_EQ(geValueThrownCode([&] { arc.getGeomExtents(VyGeInterval(5.0, 6.0)); }), eInvalidInput);
}

TEST(GeCircArc2dBoxes, ZeroSweepArcIsAPoint) {
  const VyGeCircArc2d arc(VyGePoint2d(1, 1), 2.0, 0.5, 0.5);
  const VyGePoint2d s = arc.startPoint();
  geArc2dExpectPoint(s, 1 + 2 * std::cos(0.5), 1 + 2 * std::sin(0.5));
  EXPECT_FALSE(arc.isClosed());
  EXPECT_TRUE(arc.isOn(s));
  EXPECT_EQ(arc.length(), 0.0);
  // Its own extents are that point rather than a range error.
  VyGeExtents2d got;
  EXPECT_EQ(geValueThrownCode([&] { got = arc.getGeomExtents(); }), -1);
  geArc2dExpectBox(got, VyGeExtents2d(s, s), 1e-12);
  VyGePoint2d lo, hi;
  arc.boundBlock().getMinMaxPoints(lo, hi);
  geArc2dExpectPoint(lo, s.x, s.y);
  geArc2dExpectPoint(hi, s.x, s.y);
  VyGePoint2dArray points;
  arc.appendSamplePoints(0.5, 0.5, 0.01, points);
  ASSERT_EQ(points.length(), 1u);
  geArc2dExpectPoint(points[0], s.x, s.y);
  // A range starting at the end point of an open arc gives that end point.
  const VyGeCircArc2d quarter(VyGePoint2d(0, 0), 1.0, 0.0, kArc2dTestPi / 2);
  geArc2dExpectBox(quarter.getGeomExtents(VyGeInterval(kArc2dTestPi / 2, 2.0)),
                   VyGeExtents2d(VyGePoint2d(0, 1), VyGePoint2d(0, 1)), 1e-12);
  // On a full circle a range starting a turn later starts at the beginning.
  const VyGeCircArc2d circle(VyGePoint2d(0, 0), 1.0);
  geArc2dExpectBox(circle.getGeomExtents(VyGeInterval(kArc2dTestTwoPi, kArc2dTestTwoPi + 0.5)),
                   circle.getGeomExtents(VyGeInterval(0.0, 0.5)), 1e-12);
}

// ---- Not provided -----------------------------------------------------------------------------

TEST(GeCircArc2dMissing, TangentToThreeCurvesNotImplemented) {
  VyGeCircArc2d arc;
  const VyGeLine2d l1 = VyGeLine2d::kXAxis, l2 = VyGeLine2d::kYAxis;
  double t1 = 0, t2 = 0, t3 = 0;
  bool success = true;
  EXPECT_EQ(geValueThrownCode([&] { arc.set(l1, l2, l1, t1, t2, t3, success); }),
            eNotImplementedYet);
  EXPECT_FALSE(success);
}
