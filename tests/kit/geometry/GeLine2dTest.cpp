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
#include "kit/geometry/curves/VyGeLine2dImpl.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/curves/VyGeLineSeg2dImpl.h"
#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/curves/VyGeRay2d.h"
#include "kit/geometry/curves/VyGeRay2dImpl.h"

namespace {

void geLine2dExpectPoint(const VyGePoint2d& p, double x, double y, double eps = 1e-12) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
}

void geLine2dExpectVector(const VyGeVector2d& v, double x, double y, double eps = 1e-12) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
}

const VyGePoint2d kGeLine2dSentinel(-7.0, -7.0);

const VyGeLinearEnt2dImpl& geLine2dImpl(const VyGeLinearEnt2d& e) { return *e.linearImpl(); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, kinds and intervals

TEST(GeLine2dBasics, DefaultsOfTheThreeKinds) {
  const VyGeLine2d line;
  geLine2dExpectPoint(line.pointOnLine(), 0, 0, 0.0);
  geLine2dExpectVector(geLine2dImpl(line).storedDirection(), 0, 0, 0.0);

  const VyGeRay2d ray;
  geLine2dExpectPoint(ray.pointOnLine(), 0, 0, 0.0);
  geLine2dExpectVector(geLine2dImpl(ray).storedDirection(), 1, 0, 0.0);
  EXPECT_FALSE(static_cast<const VyGeRay2dImpl*>(ray.impl())->isReversed());

  const VyGeLineSeg2d seg;
  geLine2dExpectVector(geLine2dImpl(seg).storedDirection(), 0, 0, 0.0);
  EXPECT_EQ(seg.segImpl()->startParam(), 0.0);
  EXPECT_EQ(seg.segImpl()->endParam(), 1.0);
}

TEST(GeLine2dBasics, KindsAndTheirParents) {
  struct Case {
    std::unique_ptr<VyGeLinearEnt2d> entity;
    VyGeEntityKind kind;
    VyGeEntityKind notKind;
  };
  Case cases[3];
  cases[0] = {std::make_unique<VyGeLine2d>(), kLine2d, kRay2d};
  cases[1] = {std::make_unique<VyGeRay2d>(), kRay2d, kLineSeg2d};
  cases[2] = {std::make_unique<VyGeLineSeg2d>(), kLineSeg2d, kLine2d};
  for (const Case& c : cases) {
    EXPECT_EQ(c.entity->type(), c.kind);
    for (VyGeEntityKind k : {c.kind, kLinearEnt2d, kCurve2d, kEntity2d})
      EXPECT_TRUE(c.entity->isKindOf(k)) << k;
    EXPECT_FALSE(c.entity->isKindOf(c.notKind));
    EXPECT_FALSE(c.entity->isKindOf(kLine3d));
  }
}

TEST(GeLine2dBasics, IntervalsKeepTheirOwnTolerance) {
  VyGeInterval range(0.5);
  range.set(3.0, 4.0);
  VyGeLine2d(VyGePoint2d(1, 1), VyGeVector2d(1, 0)).getInterval(range);
  EXPECT_FALSE(range.isBoundedBelow());
  EXPECT_FALSE(range.isBoundedAbove());
  EXPECT_EQ(range.tolerance(), 0.5);

  VyGeRay2d ray(VyGePoint2d(0, 0), VyGeVector2d(1, 0));
  ray.getInterval(range);
  EXPECT_TRUE(range.isBoundedBelow());
  EXPECT_FALSE(range.isBoundedAbove());
  EXPECT_EQ(range.lowerBound(), 0.0);

  ray.reverseParam();
  ray.getInterval(range);
  EXPECT_FALSE(range.isBoundedBelow());
  EXPECT_TRUE(range.isBoundedAbove());
  EXPECT_EQ(range.upperBound(), 0.0);
  geLine2dExpectVector(geLine2dImpl(ray).storedDirection(), -1, 0, 0.0);
  EXPECT_EQ(range.tolerance(), 0.5);

  // set clears the reversed flag.
  ray.set(VyGePoint2d(2, 2), VyGePoint2d(3, 2));
  EXPECT_FALSE(static_cast<const VyGeRay2dImpl*>(ray.impl())->isReversed());
}

TEST(GeLine2dBasics, GetIntervalWithPointsGivesParametersZeroAndOne) {
  const VyGeRay2d ray(VyGePoint2d(1, 2), VyGeVector2d(3, 0));
  VyGeInterval range;
  VyGePoint2d start, end;
  ray.getInterval(range, start, end);
  geLine2dExpectPoint(start, 1, 2, 0.0);
  geLine2dExpectPoint(end, 4, 2, 0.0);
}

TEST(GeLine2dBasics, SetIntervalOfLineAndRayIsNotImplemented) {
  VyGeLine2d line(VyGePoint2d(0, 0), VyGeVector2d(1, 0));
  EXPECT_EQ(geValueThrownCode([&] { line.setInterval(VyGeInterval(0.0, 1.0)); }),
            eNotImplementedYet);
  VyGeRay2d ray;
  EXPECT_EQ(geValueThrownCode([&] { ray.setInterval(); }), eNotImplementedYet);
  // The ray and the segment measure no distances.
  EXPECT_EQ(geValueThrownCode([&] { ray.distanceTo(VyGePoint2d(1, 1)); }), eNotImplementedYet);
}

TEST(GeLine2dBasics, StartAndEndPoints) {
  VyGePoint2d p = kGeLine2dSentinel;
  const VyGeLine2d line(VyGePoint2d(1, 1), VyGeVector2d(1, 0));
  EXPECT_FALSE(line.hasStartPoint(p));
  EXPECT_FALSE(line.hasEndPoint(p));
  geLine2dExpectPoint(p, -7, -7, 0.0);
  EXPECT_FALSE(line.isClosed());

  const VyGeRay2d ray(VyGePoint2d(1, 1), VyGeVector2d(1, 0));
  EXPECT_TRUE(ray.hasStartPoint(p));
  geLine2dExpectPoint(p, 1, 1, 0.0);
  EXPECT_FALSE(ray.hasEndPoint(p));
  EXPECT_FALSE(ray.isClosed());
}

// ---------------------------------------------------------------------------------------------
// Parameters, closest points and distances

TEST(GeLine2dParam, ParameterOfTheFootOfThePerpendicular) {
  const VyGeLine2d line(VyGePoint2d(1, 1), VyGeVector2d(2, 0));
  EXPECT_DOUBLE_EQ(line.paramOf(VyGePoint2d(4, 7)), 1.5);
  EXPECT_DOUBLE_EQ(line.paramOf(VyGePoint2d(-1, -3)), -1.0);
  EXPECT_DOUBLE_EQ(line.distanceTo(VyGePoint2d(4, 7)), 6.0);
}

// The ray clamps to its own interval, a given range replaces it.
TEST(GeLine2dParam, ClampedParameterAndClosestPoint) {
  const VyGeRay2d ray(VyGePoint2d(0, 0), VyGeVector2d(1, 0));
  double t = 99.0;
  geLine2dExpectPoint(ray.closestPointTo(VyGePoint2d(-3, 2), t, nullptr), 0, 0);
  EXPECT_EQ(t, 0.0);
  geLine2dExpectPoint(ray.closestPointTo(VyGePoint2d(3, 2), t, nullptr), 3, 0);
  EXPECT_EQ(t, 3.0);
  const VyGeInterval range(1.0, 2.0);
  geLine2dExpectPoint(ray.closestPointTo(VyGePoint2d(3, 2), t, &range), 2, 0);
  EXPECT_EQ(t, 2.0);
  EXPECT_EQ(ray.paramOf(VyGePoint2d(0.5, 9), &range), 1.0);

  VyGeRay2d back(ray);
  back.reverseParam();
  EXPECT_EQ(back.paramOf(VyGePoint2d(3, 1), nullptr), -3.0);
  EXPECT_EQ(back.paramOf(VyGePoint2d(-3, 1), nullptr), 0.0);
}

// Without a direction the entity is its base point: parameters are 0 and finite, never NaN.
TEST(GeLine2dParam, ZeroAndTinyDirectionsGiveFiniteParameters) {
  const VyGeLine2d zero(VyGePoint2d(1, 2), VyGeVector2d(0, 0));
  EXPECT_EQ(zero.paramOf(VyGePoint2d(5, 5)), 0.0);
  double t = 42.0;
  geLine2dExpectPoint(zero.closestPointTo(VyGePoint2d(5, 5), t, nullptr), 1, 2, 0.0);
  EXPECT_EQ(t, 0.0);
  EXPECT_DOUBLE_EQ(zero.distanceTo(VyGePoint2d(4, 6)), 5.0);

  // Squaring these directions underflows; the parameter is still exact enough and finite.
  for (double len : {1e-160, 1e-200, 1e-310}) {
    const VyGeLine2d tiny(VyGePoint2d(0, 0), VyGeVector2d(len, 0));
    const double p = tiny.paramOf(VyGePoint2d(3, 1));
    ASSERT_TRUE(std::isfinite(p)) << len;
    EXPECT_GT(p, 0.0);
  }
  const VyGeLine2d small(VyGePoint2d(0, 0), VyGeVector2d(1e-160, 0));
  EXPECT_NEAR(small.paramOf(VyGePoint2d(3, 1)) * 1e-160, 3.0, 1e-12);
  // A parameter beyond the doubles stays finite and on its side.
  const VyGeLine2d sub(VyGePoint2d(0, 0), VyGeVector2d(1e-310, 0));
  EXPECT_EQ(sub.paramOf(VyGePoint2d(1e10, 0)), 1.7976931348623157e308);
  EXPECT_EQ(sub.paramOf(VyGePoint2d(-1e10, 0)), -1.7976931348623157e308);
}

// ---------------------------------------------------------------------------------------------
// Point on entity

TEST(GeLine2dIsOn, CarrierLineWithinEqualPoint) {
  const VyGeLine2d line(VyGePoint2d(0, 0), VyGeVector2d(5, 5));
  const VyGeTolerance tol(1e-3, 1e-10);
  const double h = std::sqrt(0.5);
  EXPECT_TRUE(line.isOn(VyGePoint2d(-100, -100), tol));
  EXPECT_TRUE(line.isOn(VyGePoint2d(3 - 0.9e-3 * h, 3 + 0.9e-3 * h), tol));
  EXPECT_FALSE(line.isOn(VyGePoint2d(3 - 1.1e-3 * h, 3 + 1.1e-3 * h), tol));

  const VyGeRay2d ray(VyGePoint2d(0, 0), VyGeVector2d(2, 0));
  EXPECT_TRUE(ray.isOn(VyGePoint2d(100, 0)));
  EXPECT_FALSE(ray.isOn(VyGePoint2d(-1, 0)));
  // Within equalPoint of the start point, behind it.
  EXPECT_TRUE(ray.isOn(VyGePoint2d(-0.5e-3, 0), tol));
  EXPECT_FALSE(ray.isOn(VyGePoint2d(-2e-3, 0), tol));
}

TEST(GeLine2dIsOn, ZeroDirectionIsItsBasePoint) {
  const VyGeLine2d line(VyGePoint2d(1, 1), VyGeVector2d(0, 0));
  EXPECT_TRUE(line.isOn(VyGePoint2d(1, 1)));
  EXPECT_FALSE(line.isOn(VyGePoint2d(2, 1)));
  VyGeEntityKind kind = kEntity2d;
  EXPECT_TRUE(line.isDegenerate(kind));
  EXPECT_EQ(kind, kPosition2d);
  kind = kEntity2d;
  EXPECT_FALSE(VyGeLine2d(VyGePoint2d(1, 1), VyGeVector2d(1, 0)).isDegenerate(kind));
  EXPECT_EQ(kind, kEntity2d);
}

// ---------------------------------------------------------------------------------------------
// Intersections

TEST(GeLine2dIntersect, CrossingParallelAndOutOfBounds) {
  struct Case {
    const char* name;
    std::unique_ptr<VyGeLinearEnt2d> a, b;
    bool hit;
    double x, y;
  };
  Case cases[7];
  cases[0] = {"crossing lines",
              std::make_unique<VyGeLine2d>(VyGePoint2d(0, 0), VyGeVector2d(1, 1)),
              std::make_unique<VyGeLine2d>(VyGePoint2d(4, 0), VyGeVector2d(0, 3)),
              true,
              4,
              4};
  cases[1] = {"parallel lines",
              std::make_unique<VyGeLine2d>(VyGePoint2d(0, 0), VyGeVector2d(1, 0)),
              std::make_unique<VyGeLine2d>(VyGePoint2d(0, 1), VyGeVector2d(-3, 0)),
              false,
              0,
              0};
  cases[2] = {"ray behind",
              std::make_unique<VyGeRay2d>(VyGePoint2d(0, 0), VyGeVector2d(1, 0)),
              std::make_unique<VyGeLine2d>(VyGePoint2d(-1, 0), VyGeVector2d(0, 1)),
              false,
              0,
              0};
  cases[3] = {"ray ahead",
              std::make_unique<VyGeRay2d>(VyGePoint2d(0, 0), VyGeVector2d(1, 0)),
              std::make_unique<VyGeLine2d>(VyGePoint2d(1, 0), VyGeVector2d(0, 1)),
              true,
              1,
              0};
  cases[4] = {"line meets ray behind",
              std::make_unique<VyGeLine2d>(VyGePoint2d(-1, 0), VyGeVector2d(0, 1)),
              std::make_unique<VyGeRay2d>(VyGePoint2d(0, 0), VyGeVector2d(1, 0)),
              false,
              0,
              0};
  cases[5] = {"segments apart",
              std::make_unique<VyGeLineSeg2d>(VyGePoint2d(0, 0), VyGePoint2d(1, 0)),
              std::make_unique<VyGeLineSeg2d>(VyGePoint2d(3, -1), VyGePoint2d(3, 1)),
              false,
              0,
              0};
  cases[6] = {"ray at its start",
              std::make_unique<VyGeRay2d>(VyGePoint2d(2, 0), VyGeVector2d(0, 1)),
              std::make_unique<VyGeLineSeg2d>(VyGePoint2d(0, 0), VyGePoint2d(3, 0)),
              true,
              2,
              0};
  for (const Case& c : cases) {
    VyGePoint2d p = kGeLine2dSentinel;
    EXPECT_EQ(c.a->intersectWith(*c.b, p), c.hit) << c.name;
    if (c.hit)
      geLine2dExpectPoint(p, c.x, c.y);
    else // a failed intersection leaves the point as it was
      geLine2dExpectPoint(p, -7, -7, 0.0);
  }
}

// A reversed ray covers the same points and gives the same answers.
TEST(GeLine2dIntersect, ReversedRayKeepsItsAnswers) {
  VyGeRay2d ray(VyGePoint2d(0, 0), VyGeVector2d(1, 0));
  ray.reverseParam();
  geLine2dExpectVector(geLine2dImpl(ray).storedDirection(), -1, 0, 0.0);
  VyGePoint2d p = kGeLine2dSentinel;
  EXPECT_FALSE(ray.intersectWith(VyGeLine2d(VyGePoint2d(-1, 0), VyGeVector2d(0, 1)), p));
  geLine2dExpectPoint(p, -7, -7, 0.0);
  ASSERT_TRUE(ray.intersectWith(VyGeLine2d(VyGePoint2d(1, 0), VyGeVector2d(0, 1)), p));
  geLine2dExpectPoint(p, 1, 0);
}

// The parallel threshold is the sine of the angle: it depends neither on the lengths of the
// directions nor on which entity asks, rays included.
TEST(GeLine2dIntersect, ParallelTestIsScaleFreeAndSymmetric) {
  const double lengths[][2] = {{1e-6, 1e-6}, {1e-6, 1e6}, {1e6, 1e-6}, {1.0, 1.0}, {1e5, 1e5}};
  for (const auto& len : lengths) {
    const VyGeRay2d a(VyGePoint2d(0, 0), VyGeVector2d(len[0], 0));
    const VyGeRay2d b(VyGePoint2d(2, -1), VyGeVector2d(0, len[1]));
    VyGePoint2d pab = kGeLine2dSentinel, pba = kGeLine2dSentinel;
    EXPECT_TRUE(a.intersectWith(b, pab)) << len[0] << " " << len[1];
    EXPECT_TRUE(b.intersectWith(a, pba)) << len[0] << " " << len[1];
    geLine2dExpectPoint(pab, 2, 0, 1e-9);
    geLine2dExpectPoint(pba, 2, 0, 1e-9);

    // Nearly parallel (angle 1e-12 rad): parallel within 1e-10 whatever the lengths.
    const VyGeRay2d c(VyGePoint2d(-5, 1), VyGeVector2d(len[1], -len[1] * 1e-12));
    VyGePoint2d q = kGeLine2dSentinel;
    EXPECT_FALSE(a.intersectWith(c, q));
    EXPECT_FALSE(c.intersectWith(a, q));
    geLine2dExpectPoint(q, -7, -7, 0.0);

    // Clearly crossing at an angle of 1e-6 rad: found both ways.
    const VyGeLine2d d(VyGePoint2d(-1e6, 1), VyGeVector2d(len[1], -len[1] * 1e-6));
    EXPECT_TRUE(a.intersectWith(d, q));
    EXPECT_TRUE(d.intersectWith(a, q));
  }
}

TEST(GeLine2dIntersect, ZeroDirectionsNeverMeet) {
  const VyGeLine2d point(VyGePoint2d(1, 0), VyGeVector2d(0, 0));
  const VyGeLine2d axis(VyGePoint2d(0, 0), VyGeVector2d(1, 0));
  const VyGeRay2d ray(VyGePoint2d(1, -1), VyGeVector2d(0, 1));
  VyGePoint2d p = kGeLine2dSentinel;
  EXPECT_FALSE(point.intersectWith(axis, p));
  EXPECT_FALSE(axis.intersectWith(point, p));
  EXPECT_FALSE(ray.intersectWith(point, p));
  EXPECT_FALSE(point.intersectWith(point, p));
  geLine2dExpectPoint(p, -7, -7, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Direction tests

TEST(GeLine2dDirection, ParallelPerpendicularColinear) {
  const VyGeLine2d a(VyGePoint2d(0, 0), VyGeVector2d(2, 0));
  const VyGeLine2d opposite(VyGePoint2d(0, 1), VyGeVector2d(-5, 0));
  const VyGeLine2d same(VyGePoint2d(7, 0), VyGeVector2d(-0.5, 0));
  const VyGeLine2d up(VyGePoint2d(3, 3), VyGeVector2d(0, 1e-6));
  const VyGeLine2d slanted(VyGePoint2d(3, 3), VyGeVector2d(1, 1));
  EXPECT_TRUE(a.isParallelTo(opposite));
  EXPECT_FALSE(a.isParallelTo(slanted));
  EXPECT_FALSE(a.isColinearTo(opposite)); // parallel, a unit apart
  EXPECT_TRUE(a.isColinearTo(same));
  EXPECT_TRUE(a.isPerpendicularTo(up));
  EXPECT_TRUE(up.isPerpendicularTo(a));
  EXPECT_FALSE(a.isPerpendicularTo(slanted));
  // The perpendicular test does not depend on the lengths.
  const VyGeLine2d longLine(VyGePoint2d(0, 0), VyGeVector2d(1e6, 0));
  EXPECT_TRUE(longLine.isPerpendicularTo(VyGeLine2d(VyGePoint2d(0, 0), VyGeVector2d(1e-14, 1e-3))));
  EXPECT_FALSE(
      longLine.isPerpendicularTo(VyGeLine2d(VyGePoint2d(0, 0), VyGeVector2d(1e-12, 1e-3))));
}

TEST(GeLine2dDirection, ZeroDirections) {
  const VyGeLine2d a(VyGePoint2d(0, 0), VyGeVector2d(2, 0));
  const VyGeLine2d zero(VyGePoint2d(0, 0), VyGeVector2d(0, 0));
  // Parallelism needs two directions.
  EXPECT_EQ(geValueThrownCode([&] { a.isParallelTo(zero); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { zero.isColinearTo(a); }), eInvalidInput);
  // A point is perpendicular to nothing, without an error.
  GeValueErrorRecorder recorder;
  EXPECT_FALSE(a.isPerpendicularTo(zero));
  EXPECT_FALSE(zero.isPerpendicularTo(a));
  EXPECT_FALSE(zero.isPerpendicularTo(zero));
  // direction() of a zero vector is the zero vector, without an error.
  geLine2dExpectVector(zero.direction(), 0, 0, 0.0);
  EXPECT_TRUE(GeValueErrorRecorder::codes().empty());
}

TEST(GeLine2dDirection, UnitDirectionPerpLineAndCarrier) {
  const VyGeLine2d line(VyGePoint2d(5, 5), VyGeVector2d(2, 0));
  geLine2dExpectVector(VyGeLine2d(VyGePoint2d(0, 0), VyGeVector2d(3, 4)).direction(), 0.6, 0.8);

  VyGeLine2d perp;
  line.getPerpLine(VyGePoint2d(5, 5), perp);
  geLine2dExpectPoint(perp.pointOnLine(), 5, 5, 0.0);
  geLine2dExpectVector(geLine2dImpl(perp).storedDirection(), 0, -2, 0.0);

  VyGeLine2d carrier;
  VyGeLineSeg2d(VyGePoint2d(1, 2), VyGePoint2d(4, 6)).getLine(carrier);
  geLine2dExpectPoint(carrier.pointOnLine(), 1, 2, 0.0);
  geLine2dExpectVector(geLine2dImpl(carrier).storedDirection(), 3, 4, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Boxes, evaluation and sampling

TEST(GeLine2dBoxes, BoundBlockNeedsABoundedRange) {
  const VyGeLine2d line(VyGePoint2d(1, 1), VyGeVector2d(1, -2));
  EXPECT_EQ(geValueThrownCode([&] { line.orthoBoundBlock(VyGeInterval()); }),
            eInfiniteUnboundedObject);
  EXPECT_EQ(geValueThrownCode([&] { line.boundBlock(VyGeInterval(true, 0.0)); }),
            eInfiniteUnboundedObject);
  VyGePoint2d lo, hi;
  line.orthoBoundBlock(VyGeInterval(-1.0, 2.0)).getMinMaxPoints(lo, hi);
  geLine2dExpectPoint(lo, 0, -3);
  geLine2dExpectPoint(hi, 3, 3);
  // The forms without a range are not implemented.
  EXPECT_EQ(geValueThrownCode([&] { line.boundBlock(); }), eNotImplementedYet);
}

TEST(GeLine2dBoxes, GeomExtentsOverTheCommonInterval) {
  const VyGeRay2d ray(VyGePoint2d(1, 1), VyGeVector2d(2, 1));
  const VyGeExtents2d ext = ray.getGeomExtents(VyGeInterval(-5.0, 2.0));
  geLine2dExpectPoint(ext.minPoint(), 1, 1);
  geLine2dExpectPoint(ext.maxPoint(), 5, 3);
  // The ray and (-inf, -1] do not meet; a line over an unbounded range is infinite.
  EXPECT_EQ(geValueThrownCode([&] { ray.getGeomExtents(VyGeInterval(false, -1.0)); }),
            eInvalidInput);
  const VyGeLine2d line(VyGePoint2d(0, 0), VyGeVector2d(1, 0));
  EXPECT_EQ(geValueThrownCode([&] { line.getGeomExtents(VyGeInterval()); }), eInvalidInput);
  // With a matrix, the points go through its inverse.
  const VyGeMatrix2d shift = VyGeMatrix2d::makeTranslation(VyGeVector2d(10, 0));
  const VyGeExtents2d moved = line.getGeomExtents(VyGeInterval(0.0, 1.0), &shift);
  geLine2dExpectPoint(moved.minPoint(), -10, 0);
  geLine2dExpectPoint(moved.maxPoint(), -9, 0);
}

TEST(GeLine2dEval, EvaluateAndSamples) {
  const VyGeLine2d line(VyGePoint2d(1, 2), VyGeVector2d(3, -1));
  VyGePoint2d out[4] = {kGeLine2dSentinel, kGeLine2dSentinel, kGeLine2dSentinel, kGeLine2dSentinel};
  line.evaluate(2.0, 3, out);
  geLine2dExpectPoint(out[0], 7, 0, 0.0);
  geLine2dExpectPoint(out[1], 3, -1, 0.0);
  geLine2dExpectPoint(out[2], 0, 0, 0.0);
  geLine2dExpectPoint(out[3], 0, 0, 0.0);
  line.evaluate(0.0, 1, nullptr); // nothing to write to

  VyGePoint2dArray points;
  points.append(kGeLine2dSentinel);
  VyGeDoubleArray params;
  line.appendSamplePoints(-1.0, 1.0, 1e-3, points, &params);
  ASSERT_EQ(points.length(), 3u);
  geLine2dExpectPoint(points[1], -2, 3, 0.0);
  geLine2dExpectPoint(points[2], 4, 1, 0.0);
  ASSERT_EQ(params.length(), 2u);
  EXPECT_EQ(params[0], -1.0);
  EXPECT_EQ(params[1], 1.0);
}

// ---------------------------------------------------------------------------------------------
// Equality, transforms and handles

TEST(GeLine2dHandles, EqualityComparesLengthsAndTypes) {
  const VyGeLine2d a(VyGePoint2d(1, 1), VyGeVector2d(1, 0));
  EXPECT_TRUE(a.isEqualTo(VyGeLine2d(VyGePoint2d(1, 1), VyGeVector2d(1, 1e-11))));
  EXPECT_FALSE(a.isEqualTo(VyGeLine2d(VyGePoint2d(1, 1), VyGeVector2d(2, 0))));
  EXPECT_FALSE(a.isEqualTo(VyGeLineSeg2d(VyGePoint2d(1, 1), VyGeVector2d(1, 0))));
  EXPECT_FALSE(a.isEqualTo(VyGeRay2d(VyGePoint2d(1, 1), VyGeVector2d(1, 0))));

  // Same data, opposite halves of the line.
  VyGeRay2d reversed(VyGePoint2d(1, 1), VyGeVector2d(-1, 0));
  reversed.reverseParam();
  const VyGeRay2d forward(VyGePoint2d(1, 1), VyGeVector2d(1, 0));
  EXPECT_FALSE(reversed.isEqualTo(forward));
  EXPECT_TRUE(forward.isOn(VyGePoint2d(5, 1)));
  EXPECT_FALSE(reversed.isOn(VyGePoint2d(5, 1)));
  reversed.reverseParam();
  EXPECT_TRUE(reversed.isEqualTo(VyGeRay2d(VyGePoint2d(1, 1), VyGeVector2d(-1, 0))));
}

TEST(GeLine2dHandles, TransformMovesTheBasePointOnly) {
  VyGeLine2d line(VyGePoint2d(1, 0), VyGeVector2d(0, 2));
  line.transformBy(VyGeMatrix2d::makeTranslation(VyGeVector2d(5, 5)));
  geLine2dExpectPoint(line.pointOnLine(), 6, 5, 0.0);
  geLine2dExpectVector(geLine2dImpl(line).storedDirection(), 0, 2, 0.0);
  line.rotateBy(std::acos(-1.0) / 2.0, VyGePoint2d(6, 5));
  geLine2dExpectPoint(line.pointOnLine(), 6, 5);
  geLine2dExpectVector(geLine2dImpl(line).storedDirection(), -2, 0);
  line.scaleBy(3.0, VyGePoint2d(0, 0));
  geLine2dExpectPoint(line.pointOnLine(), 18, 15);
  geLine2dExpectVector(geLine2dImpl(line).storedDirection(), -6, 0);
  // Mirroring in the X axis flips y.
  line.mirror(VyGeLine2d::kXAxis);
  geLine2dExpectPoint(line.pointOnLine(), 18, -15, 1e-9);
  geLine2dExpectVector(geLine2dImpl(line).storedDirection(), -6, 0, 1e-9);
}

TEST(GeLine2dHandles, AssignmentCopiesInPlaceBetweenLines) {
  VyGeLine2d a(VyGePoint2d(1, 1), VyGeVector2d(1, 0));
  const VyGeLine2d b(VyGePoint2d(2, 3), VyGeVector2d(0, 4));
  const VyGeEntity2dImpl* own = a.impl();
  a = b;
  EXPECT_EQ(a.impl(), own);
  EXPECT_NE(a.impl(), b.impl());
  EXPECT_TRUE(a.isEqualTo(b));

  VyGeLineSeg2d s(VyGePoint2d(0, 0), VyGePoint2d(1, 0));
  const VyGeLineSeg2d t(VyGePoint2d(5, 5), VyGePoint2d(6, 6));
  const VyGeEntity2dImpl* segOwn = s.impl();
  s = t;
  EXPECT_EQ(s.impl(), segOwn);
  EXPECT_TRUE(s.isEqualTo(t));

  VyGeLine2d c(b);
  EXPECT_NE(c.impl(), b.impl());
  EXPECT_TRUE(c.isEqualTo(b));
  c.set(VyGePoint2d(0, 0), VyGePoint2d(2, 2));
  geLine2dExpectVector(geLine2dImpl(c).storedDirection(), 2, 2, 0.0);
}

TEST(GeLine2dHandles, ConstantAxes) {
  geLine2dExpectPoint(VyGeLine2d::kXAxis.pointOnLine(), 0, 0, 0.0);
  geLine2dExpectVector(VyGeLine2d::kXAxis.direction(), 1, 0, 0.0);
  geLine2dExpectVector(VyGeLine2d::kYAxis.direction(), 0, 1, 0.0);
  EXPECT_EQ(VyGeLine2d::kYAxis.type(), kLine2d);
  // Copies are independent of the constant's static implementation.
  {
    VyGeLine2d copy(VyGeLine2d::kXAxis);
    EXPECT_NE(copy.impl(), VyGeLine2d::kXAxis.impl());
    copy.translateBy(VyGeVector2d(0, 1));
  }
  geLine2dExpectPoint(VyGeLine2d::kXAxis.pointOnLine(), 0, 0, 0.0);
  // Deleting a static implementation leaves it alive.
  VyGeEntity2dImpl* axisImpl = VyGeLine2d::kYAxis.impl();
  delete axisImpl;
  geLine2dExpectVector(VyGeLine2d::kYAxis.direction(), 0, 1, 0.0);
}

TEST(GeLine2dHandles, CopiesComeFromTheClassPools) {
  VyGeImplPool& pool = VyGeRay2dImpl::implPool();
  { VyGeRay2d warm(VyGePoint2d(0, 0), VyGeVector2d(1, 0)); }
  const size_t freeBefore = pool.freeCount();
  ASSERT_GE(freeBefore, 1u);
  {
    VyGeRay2d ray(VyGePoint2d(0, 0), VyGeVector2d(1, 0));
    EXPECT_EQ(pool.freeCount(), freeBefore - 1);
  }
  EXPECT_EQ(pool.freeCount(), freeBefore);
  VyGeRay2d ray(VyGePoint2d(1, 0), VyGeVector2d(1, 1));
  ray.reverseParam();
  std::unique_ptr<VyGeEntity2d> copy(ray.copy());
  EXPECT_EQ(copy->type(), kRay2d);
  EXPECT_TRUE(copy->isEqualTo(ray));
  EXPECT_TRUE(static_cast<const VyGeRay2dImpl*>(copy->impl())->isReversed());
}

// ---------------------------------------------------------------------------------------------
// Overlap

TEST(GeLine2dOverlap, ColinearEntitiesShareAPiece) {
  VyGeLinearEnt2d* common = nullptr;
  const VyGeLineSeg2d a(VyGePoint2d(0, 0), VyGePoint2d(4, 0));
  const VyGeLineSeg2d b(VyGePoint2d(6, 0), VyGePoint2d(2, 0));
  ASSERT_TRUE(a.overlap(b, common));
  std::unique_ptr<VyGeLinearEnt2d> owned(common);
  ASSERT_NE(common, nullptr);
  ASSERT_EQ(common->type(), kLineSeg2d);
  const auto* seg = static_cast<const VyGeLineSeg2d*>(common);
  geLine2dExpectPoint(seg->startPoint(), 2, 0);
  geLine2dExpectPoint(seg->endPoint(), 4, 0);

  // A line and a ray share the ray.
  const VyGeLine2d line(VyGePoint2d(0, 1), VyGeVector2d(1, 0));
  const VyGeRay2d ray(VyGePoint2d(3, 1), VyGeVector2d(-2, 0));
  ASSERT_TRUE(line.overlap(ray, common));
  owned.reset(common);
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->type(), kRay2d);
  EXPECT_TRUE(common->isOn(VyGePoint2d(-100, 1)));
  EXPECT_FALSE(common->isOn(VyGePoint2d(3.5, 1)));
  EXPECT_FALSE(common->isOn(VyGePoint2d(0, 0)));
}

TEST(GeLine2dOverlap, ReversedRayAndWidenedSegment) {
  // Reversed, the ray from (0,0) covers x >= 0 still.
  VyGeRay2d ray(VyGePoint2d(0, 0), VyGeVector2d(1, 0));
  ray.reverseParam();
  // The segment's interval [0, 2] reaches from (-1, 0) to (3, 0).
  VyGeLineSeg2d seg(VyGePoint2d(-1, 0), VyGePoint2d(1, 0));
  seg.setInterval(VyGeInterval(0.0, 2.0));
  VyGeLinearEnt2d* common = nullptr;
  ASSERT_TRUE(ray.overlap(seg, common));
  std::unique_ptr<VyGeLinearEnt2d> owned(common);
  ASSERT_NE(common, nullptr);
  ASSERT_EQ(common->type(), kLineSeg2d);
  VyGePoint2d s, e;
  ASSERT_TRUE(common->hasStartPoint(s));
  ASSERT_TRUE(common->hasEndPoint(e));
  EXPECT_NEAR(std::fmin(s.x, e.x), 0.0, 1e-12);
  EXPECT_NEAR(std::fmax(s.x, e.x), 3.0, 1e-12);
  EXPECT_NEAR(common->length(), 3.0, 1e-12);
}

TEST(GeLine2dOverlap, NoOverlapGivesNull) {
  struct Case {
    const char* name;
    std::unique_ptr<VyGeLinearEnt2d> a, b;
  };
  Case cases[4];
  cases[0] = {"parallel", std::make_unique<VyGeLine2d>(VyGePoint2d(0, 0), VyGeVector2d(1, 0)),
              std::make_unique<VyGeLine2d>(VyGePoint2d(0, 1), VyGeVector2d(1, 0))};
  cases[1] = {"crossing", std::make_unique<VyGeLine2d>(VyGePoint2d(0, 0), VyGeVector2d(1, 0)),
              std::make_unique<VyGeLine2d>(VyGePoint2d(0, 0), VyGeVector2d(0, 1))};
  cases[2] = {"apart", std::make_unique<VyGeLineSeg2d>(VyGePoint2d(0, 0), VyGePoint2d(1, 0)),
              std::make_unique<VyGeLineSeg2d>(VyGePoint2d(2, 0), VyGePoint2d(3, 0))};
  cases[3] = {"zero length", std::make_unique<VyGeLineSeg2d>(VyGePoint2d(1, 0), VyGePoint2d(1, 0)),
              std::make_unique<VyGeLineSeg2d>(VyGePoint2d(0, 0), VyGePoint2d(3, 0))};
  for (const Case& c : cases) {
    VyGeLine2d marker;
    VyGeLinearEnt2d* common = &marker;
    EXPECT_FALSE(c.a->overlap(*c.b, common)) << c.name;
    EXPECT_EQ(common, nullptr) << c.name;
  }
}
