#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3dImpl.h"
#include "kit/geometry/curves/VyGeEllipArcMath.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/core/VyGeScale3d.h"

#include "kit/geometry/curves/VyGeCircArc3d.h"

namespace {

constexpr double kGeEllipPi = 3.14159265358979323846;
constexpr double kGeEllipTwoPi = 2.0 * kGeEllipPi;

void geEllipExpectPoint(const VyGePoint3d& p, const VyGePoint3d& q, double eps = 1e-12) {
  EXPECT_NEAR(p.x, q.x, eps);
  EXPECT_NEAR(p.y, q.y, eps);
  EXPECT_NEAR(p.z, q.z, eps);
}

bool geEllipFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double geEllipSweep(const VyGeEllipArc3d& arc) { return arc.endAngle() - arc.startAngle(); }

// The smallest distance from p to the arc by dense sampling, and its parameter.
double geEllipBruteDistance(const VyGeEllipArc3d& arc, const VyGePoint3d& p, double* param) {
  const int n = 20000;
  const double lo = arc.startAngle(), hi = arc.endAngle();
  double best = std::numeric_limits<double>::max();
  double bestT = lo;
  for (int i = 0; i <= n; ++i) {
    const double t = lo + (hi - lo) * i / n;
    const double d = arc.pointAtParam(t).distanceTo(p);
    if (d < best) {
      best = d;
      bestT = t;
    }
  }
  // Golden-section refinement around the best sample, inside the arc.
  double a = std::max(lo, bestT - (hi - lo) / n), b = std::min(hi, bestT + (hi - lo) / n);
  for (int i = 0; i < 100; ++i) {
    const double m1 = a + (b - a) * 0.381966, m2 = b - (b - a) * 0.381966;
    if (arc.pointAtParam(m1).distanceTo(p) < arc.pointAtParam(m2).distanceTo(p))
      b = m2;
    else
      a = m1;
  }
  const double refined = arc.pointAtParam(0.5 * (a + b)).distanceTo(p);
  if (refined < best) {
    best = refined;
    bestT = 0.5 * (a + b);
  }
  if (param)
    *param = bestT;
  return best;
}

// An ellipse of radii 3 and 1 leaning in space, its axes perpendicular.
VyGeEllipArc3d geEllipTilted(double start = 0.0, double end = kGeEllipTwoPi) {
  const VyGeVector3d major = VyGeVector3d(1.0, 1.0, 0.5).normalized();
  const VyGeVector3d minor = VyGeVector3d(-1.0, 1.0, 0.0).normalized();
  return VyGeEllipArc3d(VyGePoint3d(1.0, -2.0, 3.0), major, minor, 3.0, 1.0, start, end);
}

} // namespace

// The elliptic arc of radii 2 and 1 after a shear: its axes hold conjugate semi-diameters.
class GeEllipArcSheared : public ::testing::Test {
protected:
  GeEllipArcSheared()
      : arc(VyGePoint3d(1, 1, 0), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 0.3, 2.5) {
    VyGeMatrix3d shear;
    shear(0, 1) = 0.8; // x += 0.8 y
    arc.transformBy(shear);
  }
  VyGeEllipArc3d arc;
};

// ---- the shared template --------------------------------------------------------------------

TEST(GeEllipArcTemplate, DefaultIsTheFullUnitCircle) {
  VyGeEllipArc3d arc;
  EXPECT_EQ(arc.type(), kEllipArc3d);
  EXPECT_TRUE(arc.isKindOf(kCurve3d));
  EXPECT_TRUE(arc.isClosed());
  double period = 0.0;
  EXPECT_TRUE(arc.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, kGeEllipTwoPi);
  EXPECT_TRUE(arc.isCircular());
  VyGeInterval range;
  arc.getInterval(range);
  EXPECT_EQ(range.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), kGeEllipTwoPi);
  geEllipExpectPoint(arc.pointAtParam(kGeEllipPi / 2.0), VyGePoint3d(0, 1, 0));
  geEllipExpectPoint(VyGePoint3d() + arc.normal(), VyGePoint3d(0, 0, 1));
}

TEST(GeEllipArcTemplate, SettingAnglesKeepsTheSweepNonNegative) {
  struct Case {
    double start, end, sweep;
  } cases[] = {
      {1.0, 1.0, 0.0},
      {1.0, 0.5, kGeEllipTwoPi - 0.5},
      {0.0, 7.0, 7.0}, // nothing bounds the sweep from above
      {1.0, 1.0 - kGeEllipTwoPi, 0.0},
      {0.0, -1000.0, -1000.0 + 160.0 * kGeEllipTwoPi},
  };
  for (const Case& c : cases) {
    VyGeEllipArc3d arc;
    arc.setAngles(c.start, c.end);
    EXPECT_EQ(arc.startAngle(), c.start);
    EXPECT_NEAR(geEllipSweep(arc), c.sweep, 1e-9) << c.start << " " << c.end;
    EXPECT_GE(geEllipSweep(arc), 0.0);
  }
  // A start below the end by a huge amount takes no time and stays a valid sweep.
  VyGeEllipArc3d far;
  far.setAngles(1e15, 0.0);
  EXPECT_GE(geEllipSweep(far), 0.0);
  EXPECT_LE(geEllipSweep(far), kGeEllipTwoPi + 1.0);
}

TEST(GeEllipArcTemplate, NonFiniteAnglesAreRefused) {
  VyGeEllipArc3d arc;
  EXPECT_EQ(geValueThrownCode([&] { arc.setAngles(0.0, std::nan("")); }), eInvalidInput);
  EXPECT_FALSE(arc.setInterval(VyGeInterval(0.0, std::numeric_limits<double>::infinity())));
  EXPECT_FALSE(arc.setInterval(VyGeInterval(true, 1.0)));
  EXPECT_DOUBLE_EQ(geEllipSweep(arc), kGeEllipTwoPi);
  EXPECT_TRUE(arc.setInterval(VyGeInterval(2.0, 1.0)));
  EXPECT_DOUBLE_EQ(geEllipSweep(arc), kGeEllipTwoPi - 1.0);
}

TEST(GeEllipArcTemplate, ReverseParamKeepsThePoints) {
  VyGeEllipArc3d arc(VyGePoint3d(1, 2, 3), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0,
                     0.0, kGeEllipPi / 2.0);
  const VyGePoint3d oldStart = arc.startPoint(), oldEnd = arc.endPoint();
  const VyGePoint3d oldMid = arc.pointAtParam(0.4);
  arc.reverseParam();
  EXPECT_DOUBLE_EQ(arc.startAngle(), kGeEllipPi / 2.0);
  EXPECT_DOUBLE_EQ(arc.endAngle(), kGeEllipPi);
  geEllipExpectPoint(VyGePoint3d() + arc.majorAxis(), VyGePoint3d(-1, 0, 0));
  geEllipExpectPoint(arc.pointAtParam(kGeEllipPi), oldStart);
  geEllipExpectPoint(arc.startPoint(), oldEnd);
  geEllipExpectPoint(arc.pointAtParam(kGeEllipPi - 0.4), oldMid);
}

TEST(GeEllipArcTemplate, EvaluateWritesAtMostThreeDerivatives) {
  const VyGeEllipArc3d arc = geEllipTilted();
  const VyGePoint3d sentinel(-7.0, -7.0, -7.0);
  VyGePoint3d out[6] = {sentinel, sentinel, sentinel, sentinel, sentinel, sentinel};
  const double t = 0.7;
  // The handle refuses more than three; the implementation itself must never write them.
  arc.ellipImpl()->evaluate(t, 5, out);
  EXPECT_EQ(out[4].x, sentinel.x); // the buffer of the curve interface has four entries
  EXPECT_EQ(out[5].x, sentinel.x);
  const VyGeVector3d r = out[0] - arc.center();
  geEllipExpectPoint(out[0], arc.center() + arc.majorAxis() * (3.0 * std::cos(t)) +
                                 arc.minorAxis() * std::sin(t));
  geEllipExpectPoint(out[2], VyGePoint3d() - r);
  geEllipExpectPoint(out[3], VyGePoint3d() - out[1].asVector());
  // The first derivative against a central difference.
  const double h = 1e-6;
  const VyGeVector3d fd = (arc.pointAtParam(t + h) - arc.pointAtParam(t - h)) / (2 * h);
  geEllipExpectPoint(out[1], VyGePoint3d() + fd, 1e-8);
  // A negative count gives just the point; a null buffer is ignored.
  VyGePoint3d one[4] = {sentinel, sentinel, sentinel, sentinel};
  arc.ellipImpl()->evaluate(t, -2, one);
  geEllipExpectPoint(one[0], out[0]);
  EXPECT_EQ(one[1].x, sentinel.x);
  arc.ellipImpl()->evaluate(t, 2, nullptr);
  EXPECT_EQ(geValueThrownCode([&] { arc.evaluate(t, 5, out); }), eInvalidInput);
}

TEST(GeEllipArcTemplate, SampleCount) {
  const VyGeEllipArc3dImpl unit;
  EXPECT_EQ(unit.sampleCount(0.01, 0.0, kGeEllipTwoPi), 33); // step capped at pi/16
  EXPECT_EQ(unit.sampleCount(0.0, 0.0, kGeEllipTwoPi), 32);
  EXPECT_EQ(unit.sampleCount(0.0, 0.0, 1000.0), 32);
  EXPECT_EQ(unit.sampleCount(0.01, 0.0, 1000.0), 1500);
  EXPECT_EQ(unit.sampleCount(0.01, 0.0, 0.0), 1);
  // Out-of-range tolerances fall back to half the radius: 2*acos(0.5) > pi/16.
  EXPECT_EQ(unit.sampleCount(-1.0, 0.0, kGeEllipTwoPi), 33);
  EXPECT_EQ(unit.sampleCount(std::nan(""), 0.0, kGeEllipTwoPi), 33);
  EXPECT_EQ(unit.sampleCount(0.01, 0.0, std::numeric_limits<double>::infinity()), 1500);
  // A fine tolerance on a large ellipse gives a small step.
  VyGeEllipArc3dImpl big;
  big.set(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 1000.0, 10.0);
  EXPECT_EQ(big.sampleCount(1e-3, 0.0, 1.0), int(1.0 / (2.0 * std::acos(1.0 - 1e-6)) + 1.0));
  // Zero radii: a point, sampled with the largest step.
  VyGeEllipArc3dImpl dot;
  dot.setMajorRadius(0.0);
  dot.setMinorRadius(0.0);
  EXPECT_EQ(dot.sampleCount(0.01, 0.0, kGeEllipTwoPi), 33);
}

TEST(GeEllipArcTemplate, AppendSamplePointsAppendsEvenlySpacedPoints) {
  const VyGeEllipArc3d arc = geEllipTilted(0.5, 2.0);
  VyGePoint3dArray points;
  VyGeDoubleArray params;
  points.append(VyGePoint3d(9, 9, 9));
  params.append(-1.0);
  arc.appendSamplePoints(0.5, 2.0, 0.01, points, &params);
  const int n = static_cast<const VyGeEllipArc3dImpl*>(arc.impl())->sampleCount(0.01, 0.5, 2.0);
  ASSERT_EQ(points.length(), uint32_t(n + 2));
  ASSERT_EQ(params.length(), uint32_t(n + 2));
  geEllipExpectPoint(points[0], VyGePoint3d(9, 9, 9));
  EXPECT_EQ(params[0], -1.0);
  EXPECT_EQ(params[1], 0.5);
  EXPECT_EQ(params[n + 1], 2.0);
  for (uint32_t i = 1; i < points.length(); ++i) {
    geEllipExpectPoint(points[i], arc.pointAtParam(params[i]), 1e-12);
    if (i > 1) {
      EXPECT_NEAR(params[i] - params[i - 1], 1.5 / n, 1e-14);
    }
  }
  // from == to gives two equal points.
  VyGePoint3dArray same;
  arc.appendSamplePoints(1.0, 1.0, 0.01, same, nullptr);
  ASSERT_EQ(same.length(), 2u);
  geEllipExpectPoint(same[0], same[1], 0.0);
  // The samplePoints form clears first.
  VyGePoint3dArray cleared;
  cleared.append(VyGePoint3d(9, 9, 9));
  arc.samplePoints(0.5, 2.0, 0.01, cleared, nullptr);
  EXPECT_EQ(cleared.length(), uint32_t(n + 1));
  // Parameters that are not numbers are refused.
  VyGePoint3dArray none;
  EXPECT_EQ(
      geValueThrownCode([&] { arc.appendSamplePoints(std::nan(""), 1.0, 0.01, none, nullptr); }),
      eInvalidInput);
  EXPECT_TRUE(none.isEmpty());
}

TEST(GeEllipArcTemplate, AreaBetweenArcAndChord) {
  const VyGeEllipArc3d arc(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0);
  double value = -5.0;
  EXPECT_TRUE(arc.area(0.0, kGeEllipPi, value));
  EXPECT_NEAR(value, kGeEllipPi, 1e-15);
  EXPECT_TRUE(arc.area(kGeEllipPi, 0.0, value));
  EXPECT_NEAR(value, -kGeEllipPi, 1e-15);
  EXPECT_TRUE(arc.area(0.0, kGeEllipTwoPi, value));
  EXPECT_NEAR(value, 2.0 * kGeEllipPi, 1e-14); // the whole ellipse
  value = -5.0;
  EXPECT_FALSE(arc.area(0.0, kGeEllipTwoPi + 0.1, value));
  EXPECT_FALSE(arc.area(0.0, std::nan(""), value));
  EXPECT_EQ(value, -5.0);
}

TEST(GeEllipArcTemplate, SplitCurves) {
  const VyGeEllipArc3d arc = geEllipTilted(1.0, 4.0);
  struct Case {
    double param;
    bool split;
    double at;
  } cases[] = {
      {1.0 + 1e-11, false, 0.0},        {4.0 - 1e-11, false, 0.0},        {2.5, true, 2.5},
      {2.5 + kGeEllipTwoPi, true, 2.5}, {2.5 - kGeEllipTwoPi, true, 2.5}, {5.0, false, 0.0},
      {std::nan(""), false, 0.0},
  };
  for (const Case& c : cases) {
    VyGeCurve3d* piece1 = reinterpret_cast<VyGeCurve3d*>(1);
    VyGeCurve3d* piece2 = reinterpret_cast<VyGeCurve3d*>(1);
    arc.getSplitCurves(c.param, piece1, piece2);
    std::unique_ptr<VyGeCurve3d> own1(piece1), own2(piece2);
    if (!c.split) {
      EXPECT_EQ(piece1, nullptr) << c.param;
      EXPECT_EQ(piece2, nullptr) << c.param;
      continue;
    }
    ASSERT_NE(piece1, nullptr);
    ASSERT_NE(piece2, nullptr);
    ASSERT_EQ(piece1->type(), kEllipArc3d);
    const auto* a1 = static_cast<const VyGeEllipArc3d*>(piece1);
    const auto* a2 = static_cast<const VyGeEllipArc3d*>(piece2);
    EXPECT_NEAR(a1->startAngle(), 1.0, 1e-15);
    EXPECT_NEAR(a1->endAngle(), c.at, 1e-12);
    EXPECT_NEAR(a2->startAngle(), c.at, 1e-12);
    EXPECT_NEAR(a2->endAngle(), 4.0, 1e-12);
    geEllipExpectPoint(a1->endPoint(), arc.pointAtParam(c.at), 1e-12);
    EXPECT_NEAR(a2->majorRadius(), 3.0, 1e-15);
  }
}

TEST(GeEllipArcTemplate, GeomExtents) {
  VyGeEllipArc3d circle;
  // A range five turns away is moved onto the arc: [5pi, 5.5pi] -> [pi, 1.5pi].
  VyGeExtents3d e = circle.getGeomExtents(VyGeInterval(5.0 * kGeEllipPi, 5.5 * kGeEllipPi));
  geEllipExpectPoint(e.minPoint(), VyGePoint3d(-1, -1, 0));
  geEllipExpectPoint(e.maxPoint(), VyGePoint3d(0, 0, 0));
  // The default range is the whole arc.
  const VyGeEllipArc3d tilted = geEllipTilted();
  e = tilted.getGeomExtents();
  VyGeExtents3d sampled;
  VyGePoint3dArray pts;
  tilted.samplePoints(0.0, kGeEllipTwoPi, 1e-7, pts, nullptr);
  sampled.addPoints(pts);
  geEllipExpectPoint(e.minPoint(), sampled.minPoint(), 2e-5);
  geEllipExpectPoint(e.maxPoint(), sampled.maxPoint(), 2e-5);
  EXPECT_TRUE(e.contains(sampled, VyGeTolerance(1e-12, 1e-12)));
  // With a matrix the extents are taken in the system the matrix maps to the world.
  const VyGeMatrix3d shift = VyGeMatrix3d::makeTranslation(VyGeVector3d(10, 0, 0));
  const VyGeExtents3d moved = tilted.getGeomExtents(VyGeInterval(), &shift);
  geEllipExpectPoint(moved.minPoint(), e.minPoint() - VyGeVector3d(10, 0, 0), 1e-12);
  // A range that misses a partial arc is refused.
  const VyGeEllipArc3d part(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 1.0, 1.0,
                            0.0, 1.0);
  EXPECT_EQ(geValueThrownCode([&] { part.getGeomExtents(VyGeInterval(2.0, 3.0)); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] {
              part.getGeomExtents(VyGeInterval(0.0, std::numeric_limits<double>::infinity()));
            }),
            eInvalidInput);
}

TEST(GeEllipArcTemplate, IsEqualTo) {
  const VyGeEllipArc3d a = geEllipTilted(0.2, 1.0);
  VyGeEllipArc3d b = geEllipTilted(0.2, 1.0);
  EXPECT_TRUE(a.isEqualTo(b));
  b.setMajorRadius(3.0 + 1e-6);
  EXPECT_FALSE(a.isEqualTo(b));
  b = geEllipTilted(0.2, 1.0 + 1e-6);
  EXPECT_FALSE(a.isEqualTo(b));
  EXPECT_TRUE(a.isEqualTo(b, VyGeTolerance(1e-5, 1e-10))); // angles use the point tolerance
  EXPECT_FALSE(a.isEqualTo(VyGeLine3d()));
}

TEST(GeEllipArcTemplate, TransformBy) {
  // A non-uniform scale keeps conjugate semi-diameters, here the scaled axes.
  VyGeEllipArc3d arc(VyGePoint3d(1, 1, 1), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0,
                     0.5, 2.0);
  const VyGePoint3d before = arc.pointAtParam(1.3);
  const VyGeMatrix3d scale = VyGeMatrix3d::makeScaling(VyGeScale3d(3.0, 0.5, 1.0));
  arc.transformBy(scale);
  EXPECT_DOUBLE_EQ(arc.majorRadius(), 6.0);
  EXPECT_DOUBLE_EQ(arc.minorRadius(), 0.5);
  geEllipExpectPoint(arc.pointAtParam(1.3), scale * before);
  // A mirror flips the normal and keeps the points.
  VyGeEllipArc3d mirrored = geEllipTilted(0.0, 2.0);
  const VyGeVector3d n = mirrored.normal();
  const VyGePoint3d p = mirrored.pointAtParam(1.0);
  VyGeMatrix3d mirror = VyGeMatrix3d::makeScaling(VyGeScale3d(1.0, 1.0, -1.0));
  mirrored.transformBy(mirror);
  geEllipExpectPoint(mirrored.pointAtParam(1.0), mirror * p, 1e-12);
  EXPECT_LT(mirrored.normal().dotProduct(mirror * n), 0.0);
  // A matrix that collapses an axis leaves radius 0 and finite results everywhere.
  VyGeEllipArc3d flat(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 0.0,
                      2.0);
  flat.transformBy(VyGeMatrix3d::makeScaling(VyGeScale3d(1.0, 0.0, 1.0)));
  EXPECT_EQ(flat.minorRadius(), 0.0);
  EXPECT_TRUE(geEllipFinite(flat.pointAtParam(1.0)));
  EXPECT_TRUE(geEllipFinite(VyGePoint3d() + flat.normal()));
  double param = 0.0;
  EXPECT_TRUE(geEllipFinite(flat.closestPointTo(VyGePoint3d(0.5, 3, 0), param)));
  EXPECT_TRUE(std::isfinite(param));
  EXPECT_TRUE(std::isfinite(flat.paramOf(VyGePoint3d(1.0, 0.0, 0.0))));
  EXPECT_NEAR(flat.paramOf(VyGePoint3d(1.0, 0.0, 0.0)), kGeEllipPi / 3.0, 1e-12);
  EXPECT_NEAR(flat.length(0.0, kGeEllipPi), 4.0, 1e-9);
}

TEST(GeEllipArcTemplate, IsOnParamMovesByWholeTurns) {
  const VyGeEllipArc3d arc = geEllipTilted(1.0, 2.0);
  EXPECT_TRUE(arc.isOn(1.5 + kGeEllipTwoPi));
  EXPECT_TRUE(arc.isOn(1.5 - 3.0 * kGeEllipTwoPi));
  EXPECT_FALSE(arc.isOn(3.0));
}

// ---- closest points -------------------------------------------------------------------------

TEST(GeEllipArcClosest, PointsOnTheArcComeBackWithTheirParameter) {
  const VyGeEllipArc3d arc = geEllipTilted(0.3, 5.0);
  for (double t : {0.3, 0.31, 1.0, kGeEllipPi / 2.0, 2.7, kGeEllipPi, 4.2, 5.0}) {
    double param = -1.0;
    const VyGePoint3d q = arc.closestPointTo(arc.pointAtParam(t), param);
    EXPECT_NEAR(param, t, 1e-7) << t;
    geEllipExpectPoint(q, arc.pointAtParam(t), 1e-9);
  }
}

TEST(GeEllipArcClosest, MatchesADenseSearch) {
  struct Case {
    double major, minor, start, end;
  } shapes[] = {
      {3.0, 1.0, 0.0, kGeEllipTwoPi}, {3.0, 1.0, 0.3, 2.0}, {1.0, 3.0, 0.0, kGeEllipTwoPi},
      {1.0, 3.0, 4.0, 6.0},           {2.0, 2.0, 1.0, 5.5}, {5.0, 0.2, -1.0, 1.0},
  };
  // A grid through the inside and the outside of the evolutes, plus points on the axis lines.
  std::vector<VyGePoint3d> probes = {
      {0.0, 0.0, 0.0}, {2.0, 0.0, 0.0},  {1.5, 0.0, 0.0},  {-0.5, 0.0, 0.0}, {0.0, -2.0, 0.0},
      {0.0, 0.3, 0.0}, {0.7, -0.4, 2.0}, {1.5, 0.01, 0.0}, {4.0, 2.0, 1.0},  {-5.0, 1.0, 0.0},
  };
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j)
      probes.push_back(VyGePoint3d(0.9 * i + 0.05, 0.45 * j + 0.02, 0.0));
  for (const Case& s : shapes) {
    const VyGeEllipArc3d arc(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, s.major,
                             s.minor, s.start, s.end);
    for (const VyGePoint3d& p : probes) {
      double param = 0.0;
      const VyGePoint3d q = arc.closestPointTo(p, param);
      const double brute = geEllipBruteDistance(arc, p, nullptr);
      EXPECT_NEAR(q.distanceTo(p), brute, 1e-9)
          << s.major << "/" << s.minor << " [" << s.start << "," << s.end << "] at " << p.x << ","
          << p.y << "," << p.z;
      geEllipExpectPoint(q, arc.pointAtParam(param), 1e-12);
      EXPECT_GE(param, s.start - 1e-12);
      EXPECT_LE(param, s.end + 1e-12);
    }
  }
}

TEST(GeEllipArcClosest, CentreOfTheEllipse) {
  // The centre lies on both axis lines: the co-vertex when it is on the arc and nearer than the
  // ends, else the nearer end.
  double param = 0.0;
  const VyGeEllipArc3d onArc(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0,
                             0.0, 3.0);
  geEllipExpectPoint(onArc.closestPointTo(VyGePoint3d(), param), VyGePoint3d(0, 1, 0));
  EXPECT_NEAR(param, kGeEllipPi / 2.0, 1e-15);
  const VyGeEllipArc3d offArc(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0,
                              3.5, 4.0);
  offArc.closestPointTo(VyGePoint3d(), param);
  EXPECT_EQ(param, 4.0); // (2cos 4, sin 4) is nearer than (2cos 3.5, sin 3.5)
  // On a circle every point is as near as the ends, so an end wins.
  const VyGeEllipArc3d circle(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 1.0, 1.0,
                              0.0, 3.0);
  circle.closestPointTo(VyGePoint3d(), param);
  EXPECT_TRUE(param == 0.0 || param == 3.0);
}

TEST_F(GeEllipArcSheared, ClosestPointOfConjugateAxes) {
  ASSERT_GT(std::fabs(arc.majorAxis().dotProduct(arc.minorAxis())), 0.1);
  for (const VyGePoint3d& p : {VyGePoint3d(0, 0, 0), VyGePoint3d(3, 2, 0), VyGePoint3d(-1, 2, 1),
                               VyGePoint3d(1.2, 1.1, 0)}) {
    double param = 0.0;
    const VyGePoint3d q = arc.closestPointTo(p, param);
    EXPECT_NEAR(q.distanceTo(p), geEllipBruteDistance(arc, p, nullptr), 1e-9);
  }
  const double t = 1.7;
  double param = 0.0;
  arc.closestPointTo(arc.pointAtParam(t), param);
  EXPECT_NEAR(param, t, 1e-7);
}

TEST(GeEllipArcClosest, DegenerateEllipsesGiveFiniteResults) {
  // Both radii zero: every point of the arc is the centre.
  VyGeEllipArc3d dot(VyGePoint3d(1, 2, 3), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 0.0, 0.0,
                     0.5, 1.5);
  double param = 0.0;
  geEllipExpectPoint(dot.closestPointTo(VyGePoint3d(5, 5, 5), param), VyGePoint3d(1, 2, 3));
  EXPECT_EQ(param, 0.5);
  EXPECT_EQ(dot.length(0.0, 2.0), 0.0);
  EXPECT_TRUE(std::isfinite(dot.paramOf(VyGePoint3d(2, 2, 3))));
  // Radius ratio 0: a segment traced back and forth.
  const VyGeEllipArc3d seg(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 0.0);
  const VyGePoint3d q = seg.closestPointTo(VyGePoint3d(1.0, 0.5, 0.0), param);
  geEllipExpectPoint(q, VyGePoint3d(1, 0, 0), 1e-12);
  geEllipExpectPoint(seg.closestPointTo(VyGePoint3d(7.0, -3.0, 0.0)), VyGePoint3d(2, 0, 0));
  // Zero sweep: the single point.
  const VyGeEllipArc3d none = geEllipTilted(1.0, 1.0);
  geEllipExpectPoint(none.closestPointTo(VyGePoint3d(0, 0, 0)), none.startPoint());
  EXPECT_NEAR(none.length(), 0.0, 1e-15);
}

TEST(GeEllipArcClosest, RangeAndPointOnCurveForms) {
  const VyGeEllipArc3d arc(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0);
  double param = 0.0;
  const VyGeInterval range(2.0, 3.0);
  const VyGePoint3d q = arc.closestPointTo(VyGePoint3d(5, 0.1, 0), param, &range);
  EXPECT_GE(param, 2.0);
  EXPECT_LE(param, 3.0);
  geEllipExpectPoint(q, arc.pointAtParam(param));
  VyGePointOnCurve3d onCurve;
  arc.getClosestPointTo(VyGePoint3d(0, 3, 0), onCurve);
  EXPECT_NEAR(onCurve.parameter(), kGeEllipPi / 2.0, 1e-12);
  EXPECT_NEAR(arc.distanceTo(VyGePoint3d(0, 3, 0)), 2.0, 1e-12);
}

// ---- the 3D arc -----------------------------------------------------------------------------

TEST(GeEllipArc3d, ConstructorTreatsNearlyEqualAnglesAsOne) {
  const VyGeEllipArc3d ctor(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0,
                            1.0, 1.0 + 1e-7);
  EXPECT_EQ(geEllipSweep(ctor), 0.0);
  VyGeEllipArc3d viaSet;
  viaSet.set(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 1.0, 1.0 + 1e-7);
  EXPECT_NEAR(geEllipSweep(viaSet), 1e-7, 1e-15);
}

TEST(GeEllipArc3d, SetNormalizesAxesAndRadii) {
  VyGeEllipArc3d arc;
  arc.set(VyGePoint3d(1, 0, 0), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 5, 0), 3.0, -1.5);
  EXPECT_EQ(arc.minorRadius(), 1.5);
  geEllipExpectPoint(VyGePoint3d() + arc.minorAxis(), VyGePoint3d(0, -1, 0));
  geEllipExpectPoint(VyGePoint3d() + arc.majorAxis(), VyGePoint3d(1, 0, 0));
  geEllipExpectPoint(VyGePoint3d() + arc.normal(), VyGePoint3d(0, 0, -1));
  EXPECT_EQ(arc.startAngle(), 0.0);
  EXPECT_DOUBLE_EQ(arc.endAngle(), kGeEllipTwoPi);
  // Zero axes are refused and leave the arc as it was.
  EXPECT_EQ(geValueThrownCode(
                [&] { arc.set(VyGePoint3d(), VyGeVector3d(), VyGeVector3d::kYAxis, 1.0, 1.0); }),
            eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { arc.setAxes(VyGeVector3d::kXAxis, VyGeVector3d()); }),
            eInvalidInput);
  EXPECT_EQ(arc.majorRadius(), 3.0);
  arc.setMajorRadius(-4.0);
  EXPECT_EQ(arc.majorRadius(), 4.0);
  geEllipExpectPoint(VyGePoint3d() + arc.majorAxis(), VyGePoint3d(-1, 0, 0));
}

TEST(GeEllipArc3d, Length) {
  const VyGeEllipArc3d circle(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 2.0);
  EXPECT_NEAR(circle.length(0.0, kGeEllipPi), 2.0 * kGeEllipPi, 1e-14);
  EXPECT_NEAR(circle.length(kGeEllipPi, 0.0), 2.0 * kGeEllipPi, 1e-14);
  const VyGeEllipArc3d ellipse(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0);
  const double full = 9.688448220547675;
  EXPECT_NEAR(ellipse.length(0.0, kGeEllipTwoPi), full, 1e-8);
  EXPECT_NEAR(ellipse.length(), full, 1e-8);
  EXPECT_NEAR(ellipse.length(0.0, kGeEllipPi), full / 2.0, 1e-8);
  // A long range costs one turn, not a budget overrun.
  EXPECT_NEAR(ellipse.length(0.5, 0.5 + 1000.0 * kGeEllipTwoPi + 1.0),
              1000.0 * full + ellipse.length(0.5, 1.5), 1e-5);
  EXPECT_EQ(geValueThrownCode([&] { ellipse.length(0.0, std::nan("")); }), eInvalidInput);
  // A tolerance of 0 still converges.
  EXPECT_NEAR(ellipse.length(0.0, kGeEllipTwoPi, 0.0), full, 1e-8);
}

TEST(GeEllipArc3d, ParamOf) {
  const VyGeEllipArc3d arc = geEllipTilted(1.0, 3.0);
  // The centre has no angle: 0, not moved towards the arc.
  EXPECT_EQ(geEllipTilted(5.0, 6.0).paramOf(arc.center() + VyGeVector3d(0, 0, 0)), 0.0);
  EXPECT_EQ(arc.paramOf(arc.center() + arc.normal() * 2.0), 0.0);
  for (double t : {1.0, 1.5, 2.9, 3.0})
    EXPECT_NEAR(arc.paramOf(arc.pointAtParam(t)), t, 1e-12) << t;
  // Off the arc: moved to the nearer side of the interval.
  EXPECT_NEAR(arc.paramOf(arc.pointAtParam(0.5)), 0.5, 1e-12);
  EXPECT_NEAR(arc.paramOf(arc.pointAtParam(3.5)), 3.5, 1e-12);
  // With a range: near its middle, clamped to it.
  const VyGeInterval range(1.0 + kGeEllipTwoPi, 2.0 + kGeEllipTwoPi);
  EXPECT_NEAR(arc.paramOf(arc.pointAtParam(1.5), &range), 1.5 + kGeEllipTwoPi, 1e-12);
  EXPECT_NEAR(arc.paramOf(arc.pointAtParam(2.5), &range), 2.0 + kGeEllipTwoPi, 1e-12);
  // Not a number.
  EXPECT_EQ(geValueThrownCode([&] { arc.paramOf(VyGePoint3d(std::nan(""), 0, 0)); }),
            eInvalidInput);
}

TEST_F(GeEllipArcSheared, ParamOfUsesTheConjugateBasis) {
  for (double t : {0.3, 1.0, 2.2, 2.5})
    EXPECT_NEAR(arc.paramOf(arc.pointAtParam(t)), t, 1e-12) << t;
  EXPECT_TRUE(arc.isOn(arc.pointAtParam(1.3)));
  EXPECT_FALSE(arc.isOn(arc.pointAtParam(1.3) + VyGeVector3d(0, 0.01, 0)));
}

TEST(GeEllipArc3d, OnInsideAndArcRange) {
  const VyGeEllipArc3d arc(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 0.0,
                           kGeEllipPi / 2.0);
  EXPECT_TRUE(arc.isOn(arc.pointAtParam(0.7)));
  EXPECT_TRUE(arc.isOn(VyGePoint3d(2, 0, 0)));
  EXPECT_FALSE(arc.isOn(arc.pointAtParam(2.0))); // on the ellipse, off the arc
  EXPECT_FALSE(arc.isOn(arc.pointAtParam(0.7) + VyGeVector3d(0, 0, 1e-3))); // off the plane
  EXPECT_FALSE(arc.isOn(VyGePoint3d()));
  // The range test ignores the distance from the ellipse.
  EXPECT_TRUE(arc.isOnArcRange(VyGePoint3d(100, 100, 0)));
  EXPECT_FALSE(arc.isOnArcRange(VyGePoint3d(-100, 1, 0)));
  EXPECT_TRUE(arc.isOnArcRange(VyGePoint3d(0, 1, 0)));
  // Inside the full ellipse, whatever the range.
  EXPECT_TRUE(arc.isInside(VyGePoint3d(-1.5, -0.1, 0)));
  EXPECT_TRUE(arc.isInside(VyGePoint3d()));
  EXPECT_FALSE(arc.isInside(VyGePoint3d(1.9, 0.5, 0)));
  EXPECT_FALSE(arc.isInside(VyGePoint3d(0.1, 0.1, 1.0)));
}

TEST(GeEllipArc3d, JoinWith) {
  const VyGePoint3d c(1, 2, 3);
  VyGeEllipArc3d first(c, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 0.0, 1.0);
  const VyGeEllipArc3d second(c, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 1.0, 2.0);
  first.joinWith(second);
  EXPECT_EQ(first.startAngle(), 0.0);
  EXPECT_NEAR(first.endAngle(), 2.0, 1e-15);
  // The same ellipse described with exchanged axes (shifted parameter) joins as well.
  VyGeEllipArc3d third(c, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 2.0, 2.5);
  const VyGeEllipArc3d swapped(c, VyGeVector3d::kYAxis, -VyGeVector3d::kXAxis, 1.0, 2.0,
                               2.5 - kGeEllipPi / 2.0, 3.0 - kGeEllipPi / 2.0);
  third.joinWith(swapped);
  EXPECT_NEAR(third.endAngle(), 3.0, 1e-12);

  struct Bad {
    const char* what;
    VyGeEllipArc3d other;
  } bad[] = {
      {"opposite normals", VyGeEllipArc3d(c, VyGeVector3d::kXAxis, -VyGeVector3d::kYAxis, 2.0, 1.0,
                                          kGeEllipTwoPi - 2.0, kGeEllipTwoPi - 1.0)},
      {"gap", VyGeEllipArc3d(c, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 2.5, 3.0)},
      {"other centre", VyGeEllipArc3d(c + VyGeVector3d(1, 0, 0), VyGeVector3d::kXAxis,
                                      VyGeVector3d::kYAxis, 2.0, 1.0, 2.0, 3.0)},
      {"other radii",
       VyGeEllipArc3d(c, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.5, 2.0, 3.0)},
      {"overlap",
       VyGeEllipArc3d(c, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 2.0, 7.0)},
  };
  for (Bad& b : bad) {
    VyGeEllipArc3d arc(c, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0, 0.0, 2.0);
    if (std::string(b.what) == "opposite normals") {
      ASSERT_TRUE(arc.endPoint().isEqualTo(b.other.startPoint())) << b.what;
    }
    EXPECT_EQ(geValueThrownCode([&] { arc.joinWith(b.other); }), eInvalidInput) << b.what;
    EXPECT_NEAR(arc.endAngle(), 2.0, 1e-15) << b.what;
  }
}

TEST_F(GeEllipArcSheared, OrthogonalizeAxesKeepsThePoints) {
  const VyGePoint3d start = arc.startPoint(), end = arc.endPoint();
  VyGePoint3dArray before;
  arc.samplePoints(arc.startAngle(), arc.endAngle(), 1e-3, before, nullptr);
  VyGeStatus status = kGeDegenerate;
  arc.orthogonalizeAxes(gTol, status);
  EXPECT_EQ(status, kGeOk);
  EXPECT_NEAR(arc.majorAxis().dotProduct(arc.minorAxis()), 0.0, 1e-12);
  EXPECT_GE(arc.majorRadius(), arc.minorRadius());
  geEllipExpectPoint(arc.startPoint(), start, 1e-9);
  geEllipExpectPoint(arc.endPoint(), end, 1e-9);
  geEllipExpectPoint(VyGePoint3d() + arc.normal(), VyGePoint3d(0, 0, 1), 1e-12);
  EXPECT_GE(arc.startAngle(), 0.0);
  EXPECT_LT(arc.startAngle(), kGeEllipTwoPi);
  for (const VyGePoint3d& p : before)
    EXPECT_TRUE(arc.isOn(p, VyGeTolerance(1e-9, 1e-9)));
  // Already principal: nothing changes.
  const VyGeEllipArc3d copy = arc;
  arc.orthogonalizeAxes(gTol, status);
  EXPECT_EQ(status, kGeOk);
  EXPECT_TRUE(arc.isEqualTo(copy));
}

TEST(GeEllipArc3d, OrthogonalizeAxesSwapsAndRefusesDegenerateAxes) {
  VyGeEllipArc3d tall(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 1.0, 3.0, 0.2,
                      1.2);
  const VyGePoint3d start = tall.startPoint(), end = tall.endPoint();
  tall.orthogonalizeAxes();
  EXPECT_DOUBLE_EQ(tall.majorRadius(), 3.0);
  geEllipExpectPoint(tall.startPoint(), start, 1e-12);
  geEllipExpectPoint(tall.endPoint(), end, 1e-12);
  geEllipExpectPoint(VyGePoint3d() + tall.normal(), VyGePoint3d(0, 0, 1));

  VyGeEllipArc3d flat(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0);
  flat.transformBy(VyGeMatrix3d::makeScaling(VyGeScale3d(1.0, 0.0, 1.0)));
  VyGeStatus status = kGeOk;
  flat.orthogonalizeAxes(gTol, status);
  EXPECT_EQ(status, kGeDegenerate);
  EXPECT_EQ(geValueThrownCode([&] { flat.orthogonalizeAxes(); }), eDegenerateGeometry);
}

TEST(GeEllipArc3d, ExtentsAreTheBoxOfTheArc) {
  struct Case {
    double start, end;
  } cases[] = {{0.0, kGeEllipTwoPi}, {0.4, 2.0}, {5.0, 9.0}, {-2.0, -1.5}};
  for (const Case& c : cases) {
    const VyGeEllipArc3d arc = geEllipTilted(c.start, c.end);
    VyGeExtents3d ext;
    arc.getExtents(ext);
    VyGePoint3dArray pts;
    arc.samplePoints(c.start, c.end, 1e-8, pts, nullptr);
    VyGeExtents3d sampled;
    sampled.addPoints(pts);
    // Even samples miss the extremes by up to r*(1 - cos(pi/1500)).
    EXPECT_TRUE(ext.contains(sampled, VyGeTolerance(1e-12, 1e-12)));
    geEllipExpectPoint(ext.minPoint(), sampled.minPoint(), 2e-5);
    geEllipExpectPoint(ext.maxPoint(), sampled.maxPoint(), 2e-5);
    const VyGeBoundBlock3d block = arc.orthoBoundBlock();
    geEllipExpectPoint(block.minPoint(), ext.minPoint(), 0.0);
    geEllipExpectPoint(block.maxPoint(), ext.maxPoint(), 0.0);
    const VyGeExtents3d viaTemplate = arc.getGeomExtents();
    geEllipExpectPoint(viaTemplate.minPoint(), ext.minPoint(), 1e-12);
    geEllipExpectPoint(viaTemplate.maxPoint(), ext.maxPoint(), 1e-12);
  }
  // A degenerate ellipse: only the part of the segment that the arc covers.
  const VyGeEllipArc3d seg(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 0.0, 2.0, 0.0,
                           kGeEllipPi / 2.0);
  VyGeExtents3d ext;
  seg.getExtents(ext);
  geEllipExpectPoint(ext.minPoint(), VyGePoint3d(0, 0, 0));
  geEllipExpectPoint(ext.maxPoint(), VyGePoint3d(0, 2, 0));
  // Parallel axes pointing against each other: the extremes of 2cos(t) - sin(t).
  VyGeEllipArc3d anti;
  anti.setAxes(VyGeVector3d::kXAxis, -VyGeVector3d::kXAxis);
  anti.setMajorRadius(2.0);
  VyGeExtents3d antiExt;
  anti.getExtents(antiExt);
  EXPECT_NEAR(antiExt.maxPoint().x, std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(antiExt.minPoint().x, -std::sqrt(5.0), 1e-12);
}

TEST(GeEllipArc3d, TangentsAndParamsWithTangentAlong) {
  const VyGeEllipArc3d arc(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0);
  const auto* impl = arc.ellipImpl();
  VyGeDoubleArray params;
  EXPECT_EQ(impl->paramsWithTangentAlong(VyGeVector3d::kXAxis, params), eOk);
  ASSERT_EQ(params.length(), 2u);
  EXPECT_NEAR(std::min(params[0], params[1]), kGeEllipPi / 2.0, 1e-12);
  EXPECT_NEAR(std::max(params[0], params[1]), 1.5 * kGeEllipPi, 1e-12);
  EXPECT_EQ(impl->paramsWithTangentAlong(VyGeVector3d::kZAxis, params), eDegenerateGeometry);
  EXPECT_EQ(params.length(), 2u);
  geEllipExpectPoint(VyGePoint3d() + arc.tangentDirAt(0.0), VyGePoint3d(0, 1, 0));
  geEllipExpectPoint(VyGePoint3d() + arc.tangentDirAt(kGeEllipPi / 2.0), VyGePoint3d(-1, 0, 0));
  // A partial arc keeps only the parameters it covers.
  const VyGeEllipArc3d part(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0,
                            7.0, 8.0);
  VyGeDoubleArray some;
  EXPECT_EQ(part.ellipImpl()->paramsWithTangentAlong(VyGeVector3d::kXAxis, some), eOk);
  ASSERT_EQ(some.length(), 1u);
  EXPECT_NEAR(some[0], kGeEllipPi / 2.0, 1e-12);
}

TEST(GeEllipArc3d, PlaneAndNormal) {
  const VyGeEllipArc3d arc = geEllipTilted();
  VyGePlane plane;
  EXPECT_TRUE(arc.isPlanar(plane));
  EXPECT_TRUE(plane.isOn(arc.pointAtParam(2.0)));
  VyGeLine3d line;
  EXPECT_FALSE(arc.isLinear(line));
  // Parallel axes span no plane: the normal is still a unit vector across them.
  VyGeEllipArc3d flat;
  flat.setAxes(VyGeVector3d::kXAxis, VyGeVector3d::kXAxis);
  const VyGeVector3d n = flat.normal();
  EXPECT_NEAR(n.length(), 1.0, 1e-12);
  EXPECT_NEAR(n.dotProduct(VyGeVector3d::kXAxis), 0.0, 1e-12);
  flat.getPlane(plane);
  EXPECT_TRUE(plane.isOn(flat.pointAtParam(1.0)));
}

TEST(GeEllipArc3d, CopiesAndAssignment) {
  VyGeEllipArc3d a = geEllipTilted(0.1, 0.9);
  VyGeEllipArc3d b(a);
  b.setMajorRadius(10.0);
  EXPECT_EQ(a.majorRadius(), 3.0);
  VyGeEllipArc3dImpl* const kept = b.ellipImpl();
  b = a;
  EXPECT_EQ(b.ellipImpl(), kept); // copied in place
  EXPECT_TRUE(b.isEqualTo(a));
  std::unique_ptr<VyGeEntity3d> copy(a.copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isEqualTo(a));
}

TEST(GeEllipArc3d, QueriesNotProvidedReportNotImplemented) {
  const VyGeEllipArc3d arc;
  int n = -1;
  VyGePoint3d p1, p2;
  const VyGeLine3d line(VyGePoint3d(), VyGeVector3d::kXAxis);
  EXPECT_EQ(geValueThrownCode([&] { arc.intersectWith(line, n, p1, p2); }), eNotImplementedYet);
  GeValueErrorRecorder recorder;
  EXPECT_FALSE(arc.intersectWith(line, n, p1, p2));
  EXPECT_EQ(n, 0);
}

TEST(GeEllipArc3d, FromCircularArc) {
  const VyGeCircArc3d circ(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 0, 2), VyGeVector3d(0, 3, 0), 1.5,
                           0.5, 2.0);
  const VyGeEllipArc3d arc(circ);
  EXPECT_TRUE(arc.isCircular());
  EXPECT_DOUBLE_EQ(arc.startAngle(), 0.5);
  EXPECT_DOUBLE_EQ(arc.endAngle(), 2.0);
  for (double t : {0.5, 1.0, 2.0})
    geEllipExpectPoint(arc.pointAtParam(t), circ.pointAtParam(t), 1e-12);
  geEllipExpectPoint(VyGePoint3d() + arc.normal(), VyGePoint3d() + circ.normal(), 1e-12);
}

// Degenerate arcs: every query gives finite values (or reports an error), never a NaN.
TEST(GeEllipArc3d, DegenerateArcsGiveNoNaN) {
  struct Case {
    const char* what;
    VyGeEllipArc3d arc;
  };
  auto collapsed = [](const VyGeScale3d& s) {
    VyGeEllipArc3d arc(VyGePoint3d(1, 1, 1), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0,
                       0.5, 2.5);
    arc.transformBy(VyGeMatrix3d::makeScaling(s, VyGePoint3d(1, 1, 1)));
    return arc;
  };
  VyGeEllipArc3d parallel(VyGePoint3d(), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0, 1.0,
                          0.5, 2.5);
  parallel.setAxes(VyGeVector3d::kXAxis, VyGeVector3d(1, 1e-14, 0));
  Case cases[] = {
      {"zero radii", VyGeEllipArc3d(VyGePoint3d(1, 1, 1), VyGeVector3d::kXAxis,
                                    VyGeVector3d::kYAxis, 0.0, 0.0, 0.5, 2.5)},
      {"zero minor radius", VyGeEllipArc3d(VyGePoint3d(), VyGeVector3d::kXAxis,
                                           VyGeVector3d::kYAxis, 2.0, 0.0, 0.5, 2.5)},
      {"zero major radius", VyGeEllipArc3d(VyGePoint3d(), VyGeVector3d::kXAxis,
                                           VyGeVector3d::kYAxis, 0.0, 2.0, 0.5, 2.5)},
      {"zero sweep", geEllipTilted(1.0, 1.0)},
      {"parallel axes", parallel},
      {"minor axis collapsed", collapsed(VyGeScale3d(1.0, 0.0, 1.0))},
      {"both axes collapsed", collapsed(VyGeScale3d(0.0, 0.0, 1.0))},
  };
  auto finite = [](const VyGePoint3d& p) { return geEllipFinite(p); };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const VyGeEllipArc3d& arc = c.arc;
    const VyGePoint3d probe(1.5, 0.7, 0.2);
    double param = 0.0;
    EXPECT_TRUE(finite(arc.closestPointTo(probe, param)));
    EXPECT_TRUE(std::isfinite(param));
    EXPECT_TRUE(std::isfinite(arc.paramOf(probe)));
    EXPECT_TRUE(std::isfinite(arc.paramOf(arc.pointAtParam(1.0))));
    EXPECT_TRUE(finite(VyGePoint3d() + arc.normal()));
    EXPECT_NEAR(arc.normal().length(), 1.0, 1e-12);
    VyGePlane plane;
    EXPECT_NO_THROW(arc.getPlane(plane));
    VyGeExtents3d ext;
    arc.getExtents(ext);
    EXPECT_TRUE(ext.isValidExtents());
    EXPECT_TRUE(finite(ext.minPoint()) && finite(ext.maxPoint()));
    const VyGeExtents3d geom = arc.getGeomExtents();
    EXPECT_TRUE(finite(geom.minPoint()) && finite(geom.maxPoint()));
    EXPECT_TRUE(ext.contains(arc.pointAtParam(arc.startAngle())));
    VyGePoint3dArray pts;
    arc.samplePoints(arc.startAngle(), arc.endAngle(), 0.01, pts, nullptr);
    for (const VyGePoint3d& p : pts)
      EXPECT_TRUE(finite(p));
    EXPECT_TRUE(arc.isOn(arc.startPoint()));
    EXPECT_NO_THROW(arc.isInside(probe));
    EXPECT_NO_THROW(arc.isOnArcRange(probe));
    double len = -1.0;
    const int code = geValueThrownCode([&] { len = arc.length(); });
    if (code == -1) {
      EXPECT_TRUE(std::isfinite(len));
      EXPECT_GE(len, 0.0);
    } else {
      EXPECT_EQ(code, eNotImplementedYet);
    }
  }
}
