#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLine3dImpl.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/curves/VyGeRay3d.h"

namespace {

void geLine3dExpectPoint(const VyGePoint3d& p, double x, double y, double z, double eps = 1e-12) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

bool geLine3dFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

const VyGePoint3d kGeLine3dSentinel(-7.0, -7.0, -7.0);

} // namespace

// ---------------------------------------------------------------------------------------------
// Intersection of two linear entities

TEST(GeLine3dIntersect, SkewLinesFailAndLeaveThePoint) {
  const VyGeLine3d a(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  const VyGeLine3d skew(VyGePoint3d(0, 1, 0), VyGeVector3d(0, 0, 1));
  VyGePoint3d p = kGeLine3dSentinel;
  EXPECT_FALSE(a.intersectWith(skew, p));
  geLine3dExpectPoint(p, -7, -7, -7, 0.0);

  const VyGeLine3d meets(VyGePoint3d(5, 1, 0), VyGeVector3d(0, 1, 0));
  ASSERT_TRUE(a.intersectWith(meets, p));
  geLine3dExpectPoint(p, 5, 0, 0);
}

TEST(GeLine3dIntersect, ParallelAndColinearLinesFail) {
  const VyGeLine3d a(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  VyGePoint3d p = kGeLine3dSentinel;
  EXPECT_FALSE(a.intersectWith(VyGeLine3d(VyGePoint3d(0, 1, 0), VyGeVector3d(-3, 0, 0)), p));
  EXPECT_FALSE(a.intersectWith(VyGeLine3d(VyGePoint3d(2, 0, 0), VyGeVector3d(1, 0, 0)), p));
  geLine3dExpectPoint(p, -7, -7, -7, 0.0);
}

// The parallel threshold is the sine of the angle: it depends neither on the lengths of the
// directions nor on which entity asks.
TEST(GeLine3dIntersect, ParallelTestIsScaleFreeAndSymmetric) {
  struct Case {
    double lenA, lenB;
  };
  const Case cases[] = {{1e-6, 1e-6}, {1e-6, 1e6}, {1e6, 1e-6}, {1.0, 1.0}, {1e5, 1e5}};
  for (const Case& c : cases) {
    const VyGeLine3d a(VyGePoint3d(0, 0, 0), VyGeVector3d(c.lenA, 0, 0));
    const VyGeLine3d b(VyGePoint3d(2, -1, 0), VyGeVector3d(0, c.lenB, 0));
    VyGePoint3d pab = kGeLine3dSentinel, pba = kGeLine3dSentinel;
    EXPECT_TRUE(a.intersectWith(b, pab)) << c.lenA << " " << c.lenB;
    EXPECT_TRUE(b.intersectWith(a, pba)) << c.lenA << " " << c.lenB;
    geLine3dExpectPoint(pab, 2, 0, 0, 1e-9);
    geLine3dExpectPoint(pba, 2, 0, 0, 1e-9);

    // Nearly parallel (angle 1e-12 rad): parallel within 1e-10 whatever the lengths.
    const VyGeLine3d c2(VyGePoint3d(0, 1, 0), VyGeVector3d(c.lenB, c.lenB * 1e-12, 0));
    VyGePoint3d q = kGeLine3dSentinel;
    EXPECT_FALSE(a.intersectWith(c2, q));
    EXPECT_FALSE(c2.intersectWith(a, q));
    geLine3dExpectPoint(q, -7, -7, -7, 0.0);
  }
}

TEST(GeLine3dIntersect, ZeroDirectionNeverSucceedsOrLeaksNaN) {
  const VyGeLine3d a(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  const VyGeLineSeg3d dot(VyGePoint3d(2, 0, 0), VyGePoint3d(2, 0, 0));
  const VyGeLine3d zero(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 0));
  VyGePoint3d p = kGeLine3dSentinel;
  EXPECT_FALSE(a.intersectWith(dot, p));
  EXPECT_FALSE(dot.intersectWith(a, p));
  EXPECT_FALSE(zero.intersectWith(zero, p));
  geLine3dExpectPoint(p, -7, -7, -7, 0.0);
  EXPECT_TRUE(geLine3dFinite(zero.closestPointTo(VyGePoint3d(1, 2, 3))));
  EXPECT_TRUE(geLine3dFinite(dot.closestPointTo(VyGePoint3d(1, 2, 3))));
}

// Lines that pass within equalPoint of each other meet, also when one direction is long.
TEST(GeLine3dIntersect, SkewDecisionUsesTheDistanceOfTheLines) {
  const VyGeLine3d a(VyGePoint3d(0, 0, 5e-11), VyGeVector3d(1, 0, 0));
  const VyGeLine3d longB(VyGePoint3d(0, -1, 0), VyGeVector3d(0, 1000, 0));
  VyGePoint3d p = kGeLine3dSentinel;
  EXPECT_TRUE(a.intersectWith(longB, p));
  geLine3dExpectPoint(p, 0, 0, 5e-11, 1e-15);

  const VyGeLine3d farther(VyGePoint3d(0, 0, 3e-10), VyGeVector3d(1, 0, 0));
  p = kGeLine3dSentinel;
  EXPECT_FALSE(farther.intersectWith(longB, p));
  geLine3dExpectPoint(p, -7, -7, -7, 0.0);
}

TEST(GeLine3dIntersect, RayBoundsAreHonoured) {
  const VyGeRay3d ray(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  VyGePoint3d p = kGeLine3dSentinel;
  EXPECT_FALSE(ray.intersectWith(VyGeLine3d(VyGePoint3d(-1, 0, 0), VyGeVector3d(0, 1, 1)), p));
  geLine3dExpectPoint(p, -7, -7, -7, 0.0);
  EXPECT_TRUE(ray.intersectWith(VyGeLine3d(VyGePoint3d(1, 5, 0), VyGeVector3d(0, 1, 0)), p));
  geLine3dExpectPoint(p, 1, 0, 0);

  // Reversed, it covers the same points with the opposite parameters.
  VyGeRay3d reversed(ray);
  reversed.reverseParam();
  p = kGeLine3dSentinel;
  EXPECT_FALSE(reversed.intersectWith(VyGeLine3d(VyGePoint3d(-1, 0, 0), VyGeVector3d(0, 1, 1)), p));
  EXPECT_TRUE(reversed.intersectWith(VyGeLine3d(VyGePoint3d(1, 5, 0), VyGeVector3d(0, 1, 0)), p));
  geLine3dExpectPoint(p, 1, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Parameters, directions, on-tests

TEST(GeLine3dParam, ParamOfAndClosestPoint) {
  const VyGeLine3d line(VyGePoint3d(1, 1, 1), VyGeVector3d(0, 2, 0));
  EXPECT_DOUBLE_EQ(line.paramOf(VyGePoint3d(7, 6, -3)), 2.5);
  double param = 0.0;
  geLine3dExpectPoint(line.closestPointTo(VyGePoint3d(7, 6, -3), param, nullptr), 1, 6, 1);
  EXPECT_DOUBLE_EQ(param, 2.5);
  const VyGeInterval range(0.0, 1.0);
  geLine3dExpectPoint(line.closestPointTo(VyGePoint3d(7, 6, -3), param, &range), 1, 3, 1);
  EXPECT_DOUBLE_EQ(param, 1.0);
}

TEST(GeLine3dParam, ZeroDirectionGivesParameterZero) {
  const VyGeLine3d line(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 0, 0));
  EXPECT_EQ(line.paramOf(VyGePoint3d(5, 5, 5)), 0.0);
  double param = 9.0;
  geLine3dExpectPoint(line.closestPointTo(VyGePoint3d(5, 5, 5), param, nullptr), 1, 2, 3, 0.0);
  EXPECT_EQ(param, 0.0);
  VyGeEntityKind kind = kEntity3d;
  EXPECT_TRUE(line.isDegenerate(kind));
  EXPECT_EQ(kind, kPosition3d);
}

TEST(GeLine3dParam, ParamAtLength) {
  const VyGeLine3d line(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 2, 0));
  EXPECT_DOUBLE_EQ(line.paramAtLength(1.0, 3.0, true), 2.5);
  EXPECT_DOUBLE_EQ(line.paramAtLength(1.0, 3.0, false), -0.5);

  // A point has no length to walk: reported, and the datum comes back (never inf or NaN).
  const VyGeLine3d zero(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 0));
  GeValueErrorRecorder recorder;
  EXPECT_EQ(zero.paramAtLength(1.0, 0.0, true), 1.0);
  EXPECT_TRUE(GeValueErrorRecorder::codes().empty());
  EXPECT_EQ(zero.paramAtLength(1.0, 3.0, true), 1.0);
  ASSERT_EQ(GeValueErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(GeValueErrorRecorder::codes()[0], eInvalidInput);
}

TEST(GeLine3dParam, DirectionIsUnitUnlessTooShort) {
  EXPECT_EQ(VyGeLineSeg3d(VyGePoint3d(1, 1, 1), VyGeVector3d(0, 0, 5)).direction(),
            VyGeVector3d(0, 0, 1));
  const VyGeVector3d zero = VyGeLine3d(VyGePoint3d(1, 1, 1), VyGeVector3d(0, 0, 0)).direction();
  EXPECT_EQ(zero.x, 0.0);
  EXPECT_EQ(zero.y, 0.0);
  EXPECT_EQ(zero.z, 0.0);
  VyGeLine3d carrier;
  VyGeLineSeg3d(VyGePoint3d(1, 1, 1), VyGeVector3d(3, 0, 0)).getLine(carrier);
  EXPECT_EQ(carrier.direction(), VyGeVector3d(1, 0, 0));
  geLine3dExpectPoint(carrier.pointOnLine(), 1, 1, 1, 0.0);
}

TEST(GeLine3dOn, LineOnTestAndZeroDirectionReport) {
  const VyGeLine3d line(VyGePoint3d(0, 0, 0), VyGeVector3d(2, 0, 0));
  EXPECT_TRUE(line.isOn(VyGePoint3d(-100, 5e-11, 0)));
  EXPECT_FALSE(line.isOn(VyGePoint3d(3, 2e-10, 0)));
  EXPECT_TRUE(line.isOn(1e30, gTol));

  const VyGeLine3d zero(VyGePoint3d(1, 0, 0), VyGeVector3d(0, 0, 0));
  EXPECT_EQ(geValueThrownCode([&] { (void)zero.isOn(VyGePoint3d(1, 0, 0)); }), eInvalidInput);
  // With a callback that returns, only the point itself is on it.
  GeValueErrorRecorder recorder;
  EXPECT_TRUE(zero.isOn(VyGePoint3d(1, 0, 0)));
  EXPECT_FALSE(zero.isOn(VyGePoint3d(2, 0, 0)));
}

TEST(GeLine3dOn, RayReversedByReverseParam) {
  VyGeRay3d ray(VyGePoint3d(1, 0, 0), VyGeVector3d(2, 0, 0));
  VyGeInterval range;
  ray.getInterval(range);
  EXPECT_TRUE(range.isBoundedBelow());
  EXPECT_FALSE(range.isBoundedAbove());
  EXPECT_TRUE(ray.isOn(VyGePoint3d(5, 0, 0)));
  EXPECT_FALSE(ray.isOn(VyGePoint3d(0, 0, 0)));

  ray.reverseParam();
  ray.getInterval(range);
  EXPECT_FALSE(range.isBoundedBelow());
  EXPECT_TRUE(range.isBoundedAbove());
  EXPECT_EQ(range.upperBound(), 0.0);
  EXPECT_EQ(ray.direction(), VyGeVector3d(-1, 0, 0));
  // Same points: those opposite to the stored direction are on it, the ones behind are not.
  EXPECT_TRUE(ray.isOn(VyGePoint3d(5, 0, 0)));
  EXPECT_TRUE(ray.isOn(VyGePoint3d(1, 0, 0)));
  EXPECT_FALSE(ray.isOn(VyGePoint3d(0, 0, 0)));
  EXPECT_TRUE(ray.isOn(-3.0, gTol));
  EXPECT_FALSE(ray.isOn(0.5, gTol));

  ray.set(VyGePoint3d(0, 0, 0), VyGePoint3d(0, 1, 0)); // set clears the flag
  ray.getInterval(range);
  EXPECT_TRUE(range.isBoundedBelow());
}

TEST(GeLine3dOn, DefaultRayHasZeroDirection) {
  const VyGeRay3d ray;
  EXPECT_EQ(ray.type(), kRay3d);
  EXPECT_EQ(ray.direction(), VyGeVector3d(0, 0, 0));
  EXPECT_TRUE(ray.isOn(VyGePoint3d(0, 0, 0)));
  EXPECT_FALSE(ray.isOn(VyGePoint3d(1, 0, 0)));
}

// ---------------------------------------------------------------------------------------------
// Direction tests

TEST(GeLine3dDirections, ParallelPerpendicularColinear) {
  const VyGeLine3d x(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  const VyGeLine3d xBack(VyGePoint3d(0, 1, 0), VyGeVector3d(-5, 0, 0));
  const VyGeLine3d y(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 3, 0));
  const VyGeLine3d zero(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 0));
  EXPECT_TRUE(x.isParallelTo(xBack));
  EXPECT_FALSE(x.isParallelTo(y));
  EXPECT_TRUE(x.isPerpendicularTo(y));
  EXPECT_FALSE(x.isPerpendicularTo(xBack));
  EXPECT_FALSE(x.isColinearTo(xBack)); // a unit apart
  EXPECT_TRUE(x.isColinearTo(VyGeLineSeg3d(VyGePoint3d(4, 0, 0), VyGePoint3d(2, 0, 0))));

  // A zero direction is neither parallel, perpendicular nor colinear, and nothing is reported.
  GeValueErrorRecorder recorder;
  EXPECT_FALSE(x.isParallelTo(zero));
  EXPECT_FALSE(zero.isParallelTo(x));
  EXPECT_FALSE(x.isPerpendicularTo(zero));
  EXPECT_FALSE(zero.isPerpendicularTo(x));
  EXPECT_FALSE(x.isColinearTo(zero));
  EXPECT_FALSE(zero.isColinearTo(x));
  EXPECT_TRUE(GeValueErrorRecorder::codes().empty());
}

// ---------------------------------------------------------------------------------------------
// Planes

TEST(GeLine3dPlanes, PlaneOperations) {
  const VyGePlane xy; // z = 0
  const VyGeLineSeg3d down(VyGePoint3d(1, 2, 3), VyGePoint3d(1, 2, 1));
  VyGePoint3d p = kGeLine3dSentinel;
  EXPECT_FALSE(down.intersectWith(xy, p)); // stops short of the plane
  const VyGeLine3d through(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 0, -2));
  ASSERT_TRUE(through.intersectWith(xy, p));
  geLine3dExpectPoint(p, 1, 2, 0);
  EXPECT_TRUE(through.isPerpendicularTo(xy));
  EXPECT_FALSE(through.isParallelTo(xy));
  const VyGeLine3d flat(VyGePoint3d(0, 0, 4), VyGeVector3d(1, 1, 0));
  EXPECT_TRUE(flat.isParallelTo(xy));
  EXPECT_FALSE(flat.isPerpendicularTo(xy));
  // A point has no direction.
  EXPECT_FALSE(VyGeLine3d(VyGePoint3d(0, 0, 4), VyGeVector3d(0, 0, 0)).isParallelTo(xy));

  VyGePlane plane;
  ASSERT_TRUE(flat.isPlanar(plane));
  EXPECT_TRUE(plane.isOn(VyGePoint3d(0, 0, 4)));
  EXPECT_TRUE(plane.isOn(VyGePoint3d(7, 7, 4)));
  ASSERT_TRUE(VyGeLine3d(VyGePoint3d(1, 1, 1), VyGeVector3d(0, 0, 0)).isPlanar(plane));
  EXPECT_TRUE(plane.isOn(VyGePoint3d(1, 1, 1)));

  flat.getPerpPlane(VyGePoint3d(1, 0, 0), plane);
  EXPECT_TRUE(plane.normal().isParallelTo(VyGeVector3d(1, 1, 0)));
  EXPECT_TRUE(plane.isOn(VyGePoint3d(0, 1, 9)));

  VyGeLineSeg3d(VyGePoint3d(0, 0, 0), VyGePoint3d(4, 0, 0)).getBisector(plane);
  EXPECT_TRUE(plane.isOn(VyGePoint3d(2, 5, -3)));
  EXPECT_EQ(plane.normal(), VyGeVector3d(1, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Overlap

TEST(GeLine3dOverlap, SegmentsRaysAndLines) {
  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(4, 0, 0));
  VyGeLinearEnt3d* result = nullptr;

  ASSERT_TRUE(seg.overlap(VyGeLineSeg3d(VyGePoint3d(6, 0, 0), VyGePoint3d(2, 0, 0)), result));
  std::unique_ptr<VyGeLinearEnt3d> owned(result);
  ASSERT_EQ(result->type(), kLineSeg3d);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(result)->startPoint(), 2, 0, 0);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(result)->endPoint(), 4, 0, 0);

  ASSERT_TRUE(seg.overlap(VyGeRay3d(VyGePoint3d(3, 0, 0), VyGeVector3d(1, 0, 0)), result));
  owned.reset(result);
  ASSERT_EQ(result->type(), kLineSeg3d);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(result)->startPoint(), 3, 0, 0);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(result)->endPoint(), 4, 0, 0);

  result = reinterpret_cast<VyGeLinearEnt3d*>(&owned); // must be replaced by null
  EXPECT_FALSE(VyGeLine3d(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0))
                   .overlap(VyGeLine3d(VyGePoint3d(0, 1, 0), VyGeVector3d(1, 0, 0)), result));
  EXPECT_EQ(result, nullptr);

  // Two lines on one carrier: a line; a line and a ray: the ray, running as the ray does.
  const VyGeLine3d line(VyGePoint3d(0, 0, 0), VyGeVector3d(2, 0, 0));
  ASSERT_TRUE(line.overlap(VyGeLine3d(VyGePoint3d(7, 0, 0), VyGeVector3d(-1, 0, 0)), result));
  owned.reset(result);
  EXPECT_EQ(result->type(), kLine3d);
  ASSERT_TRUE(line.overlap(VyGeRay3d(VyGePoint3d(3, 0, 0), VyGeVector3d(-1, 0, 0)), result));
  owned.reset(result);
  ASSERT_EQ(result->type(), kRay3d);
  EXPECT_TRUE(result->isOn(VyGePoint3d(-10, 0, 0)));
  EXPECT_TRUE(result->isOn(VyGePoint3d(3, 0, 0)));
  EXPECT_FALSE(result->isOn(VyGePoint3d(3.5, 0, 0)));

  // Opposite rays that face each other share the stretch between their points.
  const VyGeRay3d right(VyGePoint3d(1, 0, 0), VyGeVector3d(1, 0, 0));
  ASSERT_TRUE(right.overlap(VyGeRay3d(VyGePoint3d(5, 0, 0), VyGeVector3d(-1, 0, 0)), result));
  owned.reset(result);
  ASSERT_EQ(result->type(), kLineSeg3d);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(result)->startPoint(), 1, 0, 0);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(result)->endPoint(), 5, 0, 0);
  EXPECT_FALSE(right.overlap(VyGeRay3d(VyGePoint3d(0, 0, 0), VyGeVector3d(-1, 0, 0)), result));
  EXPECT_EQ(result, nullptr);
}

TEST(GeLine3dOverlap, DegenerateEntitiesDoNotOverlap) {
  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(4, 0, 0));
  const VyGeLineSeg3d dot(VyGePoint3d(1, 0, 0), VyGePoint3d(1, 0, 0));
  VyGeLinearEnt3d* result = nullptr;
  GeValueErrorRecorder recorder;
  EXPECT_FALSE(seg.overlap(dot, result));
  EXPECT_EQ(result, nullptr);
  EXPECT_FALSE(dot.overlap(seg, result));
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(GeValueErrorRecorder::codes().empty());
}

// ---------------------------------------------------------------------------------------------
// Splitting

TEST(GeLine3dSplit, LineAndRay) {
  const VyGeLine3d line(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  VyGeCurve3d* p1 = nullptr;
  VyGeCurve3d* p2 = nullptr;
  line.getSplitCurves(3.0, p1, p2);
  std::unique_ptr<VyGeCurve3d> o1(p1), o2(p2);
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  ASSERT_EQ(p1->type(), kRay3d);
  ASSERT_EQ(p2->type(), kRay3d);
  VyGeInterval range;
  p1->getInterval(range);
  EXPECT_TRUE(range.isBoundedAbove());
  EXPECT_FALSE(range.isBoundedBelow());
  VyGePoint3d start;
  ASSERT_TRUE(p1->hasStartPoint(start));
  geLine3dExpectPoint(start, 3, 0, 0);
  EXPECT_TRUE(p1->isOn(VyGePoint3d(-50, 0, 0)));
  EXPECT_FALSE(p1->isOn(VyGePoint3d(4, 0, 0)));
  p2->getInterval(range);
  EXPECT_TRUE(range.isBoundedBelow());
  ASSERT_TRUE(p2->hasStartPoint(start));
  geLine3dExpectPoint(start, 3, 0, 0);
  EXPECT_TRUE(p2->isOn(VyGePoint3d(50, 0, 0)));

  // A ray split at its base point gives nothing; inside it gives a segment and a ray.
  const VyGeRay3d ray(VyGePoint3d(1, 0, 0), VyGeVector3d(0, 2, 0));
  ray.getSplitCurves(5e-11, p1, p2);
  EXPECT_EQ(p1, nullptr);
  EXPECT_EQ(p2, nullptr);
  ray.getSplitCurves(-1.0, p1, p2);
  EXPECT_EQ(p1, nullptr);
  EXPECT_EQ(p2, nullptr);
  ray.getSplitCurves(1.0, p1, p2);
  o1.reset(p1);
  o2.reset(p2);
  ASSERT_NE(p1, nullptr);
  ASSERT_EQ(p1->type(), kLineSeg3d);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(p1)->endPoint(), 1, 2, 0);
  ASSERT_EQ(p2->type(), kRay3d);
  ASSERT_TRUE(p2->hasStartPoint(start));
  geLine3dExpectPoint(start, 1, 2, 0);

  VyGeRay3d back(ray);
  back.reverseParam(); // covers the same points, parameters <= 0
  back.getSplitCurves(-1.0, p1, p2);
  o1.reset(p1);
  o2.reset(p2);
  ASSERT_NE(p1, nullptr);
  ASSERT_EQ(p1->type(), kRay3d);
  EXPECT_TRUE(p1->isOn(VyGePoint3d(1, 10, 0)));
  EXPECT_FALSE(p1->isOn(VyGePoint3d(1, 1, 0)));
  ASSERT_EQ(p2->type(), kLineSeg3d);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(p2)->startPoint(), 1, 2, 0);
  geLine3dExpectPoint(static_cast<VyGeLineSeg3d*>(p2)->endPoint(), 1, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Closest points of two linear entities

TEST(GeLine3dClosest, PairsOfLinearEntities) {
  struct Case {
    const char* name;
    VyGePoint3d a0, a1, b0, b1;
    double t, s;
  };
  const Case cases[] = {
      {"crossing above", {0, 0, 0}, {4, 0, 0}, {2, 1, -1}, {2, 1, 1}, 0.5, 0.5},
      {"one end clamped", {0, 0, 0}, {1, 0, 0}, {3, -1, 1}, {3, 1, 1}, 1.0, 0.5},
      // Short perpendicular pieces are not parallel.
      {"short", {0, 0, 0}, {1e-5, 0, 0}, {5e-6, -5e-6, 1}, {5e-6, 5e-6, 1}, 0.5, 0.5},
      // Parallel pieces side by side: the facing ends.
      {"parallel apart", {0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {6, 1, 0}, 1.0, 0.0},
      {"parallel behind", {5, 1, 0}, {6, 1, 0}, {0, 0, 0}, {1, 0, 0}, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    const VyGeLineSeg3d a(c.a0, c.a1);
    const VyGeLineSeg3d b(c.b0, c.b1);
    VyGePointOnCurve3d onA, onB;
    a.getClosestPointTo(b, onA, onB);
    EXPECT_NEAR(onA.parameter(), c.t, 1e-9) << c.name;
    EXPECT_NEAR(onB.parameter(), c.s, 1e-9) << c.name;
  }

  // Parallel overlapping pieces: any pair at the perpendicular distance.
  const VyGeLineSeg3d a(VyGePoint3d(0, 0, 0), VyGePoint3d(4, 0, 0));
  const VyGeLineSeg3d b(VyGePoint3d(2, 1, 0), VyGePoint3d(9, 1, 0));
  VyGePointOnCurve3d onA, onB;
  a.getClosestPointTo(b, onA, onB);
  EXPECT_NEAR(a.pointAtParam(onA.parameter()).distanceTo(b.pointAtParam(onB.parameter())), 1.0,
              1e-12);

  // A degenerate other: its point.
  const VyGeLineSeg3d dot(VyGePoint3d(1, 3, 0), VyGePoint3d(1, 3, 0));
  a.getClosestPointTo(dot, onA, onB);
  EXPECT_NEAR(onA.parameter(), 0.25, 1e-12);
  EXPECT_EQ(onB.parameter(), 0.0);
  dot.getClosestPointTo(a, onB, onA);
  EXPECT_NEAR(onA.parameter(), 0.25, 1e-12);
  EXPECT_TRUE(std::isfinite(onB.parameter()));
}

// ---------------------------------------------------------------------------------------------
// Boxes, extents, parameter range of a block

TEST(GeLine3dBoxes, BoundBlocksAndExtents) {
  const VyGeLine3d line(VyGePoint3d(1, 1, 1), VyGeVector3d(1, -1, 0));
  EXPECT_EQ(geValueThrownCode([&] { (void)line.orthoBoundBlock(VyGeInterval()); }),
            eInfiniteUnboundedObject);
  EXPECT_EQ(geValueThrownCode([&] { (void)line.boundBlock(VyGeInterval(true, 0.0)); }),
            eInfiniteUnboundedObject);
  const VyGeBoundBlock3d block = line.orthoBoundBlock(VyGeInterval(-1.0, 2.0));
  geLine3dExpectPoint(block.minPoint(), 0, -1, 1);
  geLine3dExpectPoint(block.maxPoint(), 3, 2, 1);
  const VyGeBoundBlock3d unit = line.orthoBoundBlock();
  geLine3dExpectPoint(unit.minPoint(), 1, 0, 1);
  geLine3dExpectPoint(unit.maxPoint(), 2, 1, 1);

  EXPECT_EQ(geValueThrownCode([&] { (void)line.getGeomExtents(); }), eInvalidInput);
  const VyGeExtents3d ext = line.getGeomExtents(VyGeInterval(0.0, 2.0));
  geLine3dExpectPoint(ext.minPoint(), 1, -1, 1);
  geLine3dExpectPoint(ext.maxPoint(), 3, 1, 1);
  // In the coordinate system that the matrix maps to the world.
  const VyGeMatrix3d shift = VyGeMatrix3d::makeTranslation(VyGeVector3d(10, 0, 0));
  const VyGeExtents3d local = line.getGeomExtents(VyGeInterval(0.0, 2.0), &shift);
  geLine3dExpectPoint(local.minPoint(), -9, -1, 1);
}

TEST(GeLine3dBoxes, ParamRangeOfBlock) {
  const VyGeLine3d line(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 1, 0));
  VyGeInterval range(0.5);
  vyGeLineParamRangeOfBlock(line, VyGeBoundBlock3d(VyGePoint3d(1, 1, 1), VyGePoint3d(0, 0, 0)),
                            range);
  EXPECT_TRUE(range.isBounded());
  EXPECT_NEAR(range.lowerBound(), 0.0, 1e-15);
  EXPECT_NEAR(range.upperBound(), 1.0, 1e-15);
  EXPECT_EQ(range.tolerance(), 0.5);
}

// ---------------------------------------------------------------------------------------------
// Evaluation, transforms, handles

TEST(GeLine3dEval, EvaluateAndDerivatives) {
  const VyGeLine3d line(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 1, -1));
  VyGeVector3dArray derivs;
  geLine3dExpectPoint(line.pointAtParam(2.0, 3, derivs), 1, 4, 1);
  ASSERT_EQ(derivs.length(), 3u);
  EXPECT_EQ(derivs[0], VyGeVector3d(0, 1, -1));
  EXPECT_EQ(derivs[1], VyGeVector3d(0, 0, 0));
  EXPECT_EQ(derivs[2], VyGeVector3d(0, 0, 0));
  VyGePoint3dArray points;
  VyGeDoubleArray params;
  line.appendSamplePoints(-1.0, 1.0, 0.0, points, &params);
  ASSERT_EQ(points.length(), 2u);
  geLine3dExpectPoint(points[0], 1, 1, 4);
  geLine3dExpectPoint(points[1], 1, 3, 2);
  EXPECT_EQ(params[1], 1.0);
  EXPECT_FALSE(line.isClosed());
  double period = 0.0;
  EXPECT_FALSE(line.isPeriodic(period));
  VyGeLine3d asLine;
  EXPECT_TRUE(line.isLinear(asLine));
  EXPECT_TRUE(asLine.isEqualTo(line));
}

TEST(GeLine3dEval, TransformAndEquality) {
  VyGeLine3d line(VyGePoint3d(1, 0, 0), VyGeVector3d(0, 1, 0));
  line.transformBy(VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 0, 5)));
  geLine3dExpectPoint(line.pointOnLine(), 1, 0, 5, 0.0);
  line.scaleBy(2.0, VyGePoint3d(0, 0, 0));
  geLine3dExpectPoint(line.pointOnLine(), 2, 0, 10, 1e-15);
  EXPECT_EQ(line.linearImpl()->storedDirection(), VyGeVector3d(0, 2, 0));

  EXPECT_TRUE(line.isEqualTo(VyGeLine3d(VyGePoint3d(2, 0, 10), VyGeVector3d(0, 2, 0))));
  // Same carrier, other direction length: not equal.
  EXPECT_FALSE(line.isEqualTo(VyGeLine3d(VyGePoint3d(2, 0, 10), VyGeVector3d(0, 1, 0))));
  EXPECT_FALSE(line.isEqualTo(VyGeRay3d(VyGePoint3d(2, 0, 10), VyGeVector3d(0, 2, 0))));
}

TEST(GeLine3dHandles, AxesAssignmentAndCopies) {
  EXPECT_EQ(VyGeLine3d::kXAxis.direction(), VyGeVector3d(1, 0, 0));
  EXPECT_EQ(VyGeLine3d::kYAxis.direction(), VyGeVector3d(0, 1, 0));
  EXPECT_EQ(VyGeLine3d::kZAxis.direction(), VyGeVector3d(0, 0, 1));
  EXPECT_EQ(VyGeLine3d::kZAxis.type(), kLine3d);
  {
    VyGeLine3d copy(VyGeLine3d::kXAxis); // a fresh implementation; the axis keeps its own
    EXPECT_NE(copy.impl(), VyGeLine3d::kXAxis.impl());
    copy.set(VyGePoint3d(1, 1, 1), VyGeVector3d(0, 0, 1));
  }
  EXPECT_EQ(VyGeLine3d::kXAxis.direction(), VyGeVector3d(1, 0, 0));

  VyGeLine3d a(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 2, 3));
  EXPECT_EQ(a.linearImpl()->storedDirection(), VyGeVector3d(1, 2, 3));
  const VyGeEntity3dImpl* before = a.impl();
  a = VyGeLine3d::kYAxis; // in place
  EXPECT_EQ(a.impl(), before);
  EXPECT_EQ(a.direction(), VyGeVector3d(0, 1, 0));

  VyGeRay3d r(VyGePoint3d(1, 0, 0), VyGeVector3d(1, 0, 0));
  r.reverseParam();
  VyGeRay3d r2;
  const VyGeEntity3dImpl* rBefore = r2.impl();
  r2 = r;
  EXPECT_EQ(r2.impl(), rBefore);
  VyGeInterval range;
  r2.getInterval(range);
  EXPECT_TRUE(range.isBoundedAbove()); // the flag came along

  std::unique_ptr<VyGeEntity3d> c(r.copy());
  ASSERT_EQ(c->type(), kRay3d);
  EXPECT_TRUE(c->isEqualTo(r));
  EXPECT_TRUE(c->isKindOf(kLinearEnt3d));
  EXPECT_TRUE(c->isKindOf(kCurve3d));
  EXPECT_FALSE(c->isKindOf(kLine3d));
}

TEST(GeLine3dHandles, NotImplementedOperations) {
  const VyGeLine3d line(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  VyGePoint3dArray points;
  VyGeDoubleArray p1, p2;
  VyArray<VyGeInterval> o1, o2;
  EXPECT_EQ(geValueThrownCode([&] { line.intersectWith(seg, points, p1, p2, o1, o2); }),
            eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { seg.intersectWith(line, points, p1, p2, o1, o2); }),
            eNotImplementedYet);
  VyGePoint3d a, b;
  EXPECT_EQ(geValueThrownCode([&] { line.projIntersectWith(seg, VyGeVector3d(0, 0, 1), a, b); }),
            eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { (void)line.length(); }), eNotImplementedYet);
}
