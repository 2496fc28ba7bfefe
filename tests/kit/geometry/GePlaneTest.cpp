#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/surfaces/VyGePlaneImpl.h"
#include "kit/geometry/curves/VyGeRay3d.h"
#include "kit/geometry/surfaces/VyGeUvBox.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr double kGePlaneTestEps = 1e-9;

void gePlaneTestExpectPoint(const VyGePoint3d& p, double x, double y, double z,
                            double eps = kGePlaneTestEps) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

void gePlaneTestExpectVector(const VyGeVector3d& v, double x, double y, double z,
                             double eps = kGePlaneTestEps) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

double gePlaneTestEquation(double a, double b, double c, double d, const VyGePoint3d& p) {
  return a * p.x + b * p.y + c * p.z + d;
}

// The description of the VyError_GeNotImplemted that f throws; empty when it throws none.
template <class F> std::string gePlaneTestNotImplemented(F f) {
  try {
    f();
  } catch (const VyError_GeNotImplemted& e) {
    return e.description().toUtf8();
  }
  return std::string();
}

// A surface implementation of a chosen kind with nothing else of its own, to drive the
// plane's dispatch on the other surface's kind.
class GePlaneTestOtherSurface : public VyGeSurfaceImpl {
public:
  explicit GePlaneTestOtherSurface(VyGeEntityKind kind) : m_kind(kind) {}
  VyGeEntityKind type() const override { return m_kind; }
  VyGeEntityKind m_kind;
};

// A half line over the parameters [5, +inf) whose interval keeps a stale value (-9) on its open
// side, as intervals do: only the bounded side may count as an end.
class GePlaneTestStaleRay : public VyGeLinearEnt3dImpl {
public:
  GePlaneTestStaleRay(const VyGePoint3d& base, const VyGeVector3d& dir)
      : VyGeLinearEnt3dImpl(base, dir) {}
  using VyGeLinearEnt3dImpl::getInterval;
  void getInterval(VyGeInterval& range) const override {
    range = VyGeInterval(5.0, -9.0);
    range.m_boundedAbove = 0;
  }
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const override {
    const double t = (point - m_basePoint).dotProduct(m_direction) / m_direction.lengthSqrd();
    return VyGeLinearEnt3dImpl::isOn(point, tol) && t >= 5.0;
  }
};

// The same for a planar kind (the bounded plane).
class GePlaneTestOtherPlanar : public VyGePlanarEntImpl {
public:
  VyGeEntityKind type() const override { return kBoundedPlane; }
};

} // namespace

TEST(GePlaneTest, DefaultPlaneIsTheXYPlane) {
  const VyGePlane plane;
  VyGePoint3d origin;
  VyGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  gePlaneTestExpectPoint(origin, 0, 0, 0);
  gePlaneTestExpectVector(u, 1, 0, 0);
  gePlaneTestExpectVector(v, 0, 1, 0);
  gePlaneTestExpectVector(plane.normal(), 0, 0, 1);
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(plane.type(), kPlane);
  EXPECT_TRUE(plane.isKindOf(kPlanarEnt));
  EXPECT_TRUE(plane.isKindOf(kSurface));
  EXPECT_TRUE(plane.isKindOf(kEntity3d));
  EXPECT_FALSE(plane.isKindOf(kBoundedPlane));
  gePlaneTestExpectPoint(plane.pointAtParam(VyGePoint2d(2, 3)), 2, 3, 0);
  EXPECT_FALSE(plane.isNormalReversed());
  EXPECT_FALSE(plane.isLeftHanded());
  EXPECT_TRUE(plane.isEqualTo(VyGePlane::kXYPlane));
}

TEST(GePlaneTest, ConstantPlanesHaveTheirAxesAndNormals) {
  struct Case {
    const VyGePlane* plane;
    VyGeVector3d u, v, n;
  } cases[] = {
      {&VyGePlane::kXYPlane, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {&VyGePlane::kYZPlane, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {&VyGePlane::kZXPlane, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    VyGePoint3d origin;
    VyGeVector3d u, v;
    c.plane->getCoordSystem(origin, u, v);
    gePlaneTestExpectPoint(origin, 0, 0, 0);
    gePlaneTestExpectVector(u, c.u.x, c.u.y, c.u.z);
    gePlaneTestExpectVector(v, c.v.x, c.v.y, c.v.z);
    gePlaneTestExpectVector(c.plane->normal(), c.n.x, c.n.y, c.n.z);
    // A copy lives on its own pooled implementation and can be changed freely.
    VyGePlane copy(*c.plane);
    EXPECT_NE(copy.impl(), c.plane->impl());
    copy.set(VyGePoint3d(1, 2, 3), VyGeVector3d(1, 1, 1));
    gePlaneTestExpectVector(c.plane->normal(), c.n.x, c.n.y, c.n.z);
  }
}

// a·x + b·y + c·z + d = 0: the plane holds the points of the equation and gives back the
// coefficients divided by |(a, b, c)|.
TEST(GePlaneTest, CoefficientsRoundTripForUnitAndNonUnitNormals) {
  struct Case {
    double a, b, c, d;
  } cases[] = {
      {0, 0, 1, -5},  // z = 5
      {0, 0, 2, -10}, // z = 5 again, non-unit
      {0, 0, 1, 5},   // z = -5
      {1, 2, 3, -4},  {-3, 0.5, 2, 7}, {0, 4, 0, 0}, {1e-3, 0, 0, 2e-3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a << " " << k.b << " " << k.c << " " << k.d);
    const VyGePlane plane(k.a, k.b, k.c, k.d);
    VyGePoint3d origin;
    VyGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    const double len = std::sqrt(k.a * k.a + k.b * k.b + k.c * k.c);
    // Every parameter point of the plane satisfies the equation.
    for (const VyGePoint2d uv :
         {VyGePoint2d(0, 0), VyGePoint2d(1, 0), VyGePoint2d(0, 1), VyGePoint2d(-7.5, 3.25)})
      EXPECT_NEAR(gePlaneTestEquation(k.a, k.b, k.c, k.d, plane.pointAtParam(uv)) / len, 0.0,
                  1e-12);
    // The origin is the point of the plane nearest the world origin.
    EXPECT_TRUE(origin.asVector().isParallelTo(VyGeVector3d(k.a, k.b, k.c)) ||
                origin.asVector().isZeroLength());
    double a, b, c, d;
    plane.getCoefficients(a, b, c, d);
    EXPECT_NEAR(a, k.a / len, 1e-12);
    EXPECT_NEAR(b, k.b / len, 1e-12);
    EXPECT_NEAR(c, k.c / len, 1e-12);
    EXPECT_NEAR(d, k.d / len, 1e-12);
    // The frame is orthonormal.
    EXPECT_NEAR(u.length(), 1.0, 1e-12);
    EXPECT_NEAR(v.length(), 1.0, 1e-12);
    EXPECT_NEAR(u.dotProduct(v), 0.0, 1e-12);
    EXPECT_NEAR(plane.normal().length(), 1.0, 1e-12);
  }
  const VyGePlane z5(0, 0, 1, -5);
  gePlaneTestExpectPoint(z5.pointOnPlane(), 0, 0, 5);
  gePlaneTestExpectVector(z5.normal(), 0, 0, 1);
  double a, b, c, d;
  z5.getCoefficients(a, b, c, d);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(d, -5.0);
}

TEST(GePlaneTest, ZeroNormalOrDegenerateAxesAreReportedAndLeaveThePlane) {
  EXPECT_EQ(geValueThrownCode([] { VyGePlane p(0, 0, 0, 1); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([] { VyGePlane p{VyGePoint3d(), VyGeVector3d()}; }), eInvalidInput);

  GeValueErrorRecorder recorder;
  VyGePlane plane(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 0, 2));
  plane.set(0, 0, 0, 4);
  plane.set(VyGePoint3d(9, 9, 9), VyGeVector3d(0, 0, 0));
  plane.set(VyGePoint3d(9, 9, 9), VyGeVector3d(1, 0, 0), VyGeVector3d(0, 0, 0));
  plane.set(VyGePoint3d(9, 9, 9), VyGeVector3d(1, 0, 0), VyGeVector3d(-3, 0, 0));
  plane.set(VyGePoint3d(1, 0, 0), VyGePoint3d(9, 9, 9), VyGePoint3d(9, 9, 9));
  ASSERT_EQ(recorder.codes().size(), 5u);
  for (int code : recorder.codes())
    EXPECT_EQ(code, eInvalidInput);
  gePlaneTestExpectPoint(plane.pointOnPlane(), 1, 2, 3);
  gePlaneTestExpectVector(plane.normal(), 0, 0, 1);
}

TEST(GePlaneTest, SetFromThreePointsTakesTheMiddlePointAsOrigin) {
  VyGePlane plane(VyGePoint3d(5, 5, 5), VyGeVector3d(1, 0, 0));
  plane.set(VyGePoint3d(1, 0, 0), VyGePoint3d(0, 0, 0), VyGePoint3d(0, 1, 0));
  EXPECT_TRUE(plane.isEqualTo(VyGePlane::kXYPlane));

  const VyGePlane shifted(VyGePoint3d(3, 1, 2), VyGePoint3d(1, 1, 2), VyGePoint3d(1, 1, 5));
  VyGePoint3d origin;
  VyGeVector3d u, v;
  shifted.getCoordSystem(origin, u, v);
  gePlaneTestExpectPoint(origin, 1, 1, 2);
  gePlaneTestExpectVector(u, 2, 0, 0); // stored as given
  gePlaneTestExpectVector(v, 0, 0, 3);
  gePlaneTestExpectVector(shifted.normal(), 0, -1, 0);
  // get gives the unit axes, or the three points.
  shifted.get(origin, u, v);
  gePlaneTestExpectVector(u, 1, 0, 0);
  gePlaneTestExpectVector(v, 0, 0, 1);
  VyGePoint3d uPnt, vPnt;
  shifted.get(uPnt, origin, vPnt);
  gePlaneTestExpectPoint(uPnt, 3, 1, 2);
  gePlaneTestExpectPoint(vPnt, 1, 1, 5);
}

TEST(GePlaneTest, NonPerpendicularAxesStillGiveAUnitNormal) {
  const VyGePlane plane(VyGePoint3d(), VyGeVector3d(1, 0, 0), VyGeVector3d(1, 1, 0));
  gePlaneTestExpectVector(plane.normal(), 0, 0, 1);
  EXPECT_FALSE(plane.isNormalReversed());
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  EXPECT_NEAR(c, 1.0, 1e-15);
}

namespace {
VyGeVector3d& gePlaneTestFixedOrtho(const VyGeVector3d&, VyGeVector3d& result) {
  result.set(0, 1, 0);
  return result;
}
} // namespace

TEST(GePlaneTest, SetFromOriginAndNormalTakesTheUAxisFromTheContext) {
  // The default callback: near the z axis (both |x|, |y| below 1/64) the x axis direction.
  const VyGePlane nearZ(VyGePoint3d(1, 2, 3), VyGeVector3d(0.01, 0.01, 1));
  VyGePoint3d origin;
  VyGeVector3d u, v;
  nearZ.getCoordSystem(origin, u, v);
  gePlaneTestExpectPoint(origin, 1, 2, 3);
  const VyGeVector3d expectU = VyGeVector3d(1, 0, -0.01).normalized();
  gePlaneTestExpectVector(u, expectU.x, expectU.y, expectU.z);
  const VyGeVector3d n = nearZ.normal();
  EXPECT_NEAR(n.length(), 1.0, 1e-15);
  const VyGeVector3d expectV = n.crossProduct(u);
  gePlaneTestExpectVector(v, expectV.x, expectV.y, expectV.z);

  // A longer normal gives the same unit frame.
  const VyGePlane longNormal(VyGePoint3d(), VyGeVector3d(0, 0, 40));
  longNormal.getCoordSystem(origin, u, v);
  gePlaneTestExpectVector(u, 1, 0, 0);
  gePlaneTestExpectVector(v, 0, 1, 0);

  // A host's callback is used.
  const VyGeContext::OrthoVectorCallback saved = VyGeContext::orthoVectorCallback;
  VyGeContext::orthoVectorCallback = gePlaneTestFixedOrtho;
  const VyGePlane hosted(VyGePoint3d(), VyGeVector3d(0, 0, 1));
  VyGeContext::orthoVectorCallback = saved;
  hosted.getCoordSystem(origin, u, v);
  gePlaneTestExpectVector(u, 0, 1, 0);
  gePlaneTestExpectVector(v, -1, 0, 0);
}

TEST(GePlaneTest, PlanePlaneIntersection) {
  VyGeLine3d line(VyGePoint3d(7, 7, 7), VyGeVector3d(0, 0, 1));
  const VyGePlane lower(0, 0, 1, 0), upper(0, 0, -1, 5);
  EXPECT_FALSE(lower.intersectWith(upper, line));
  gePlaneTestExpectPoint(line.pointOnLine(), 7, 7, 7); // untouched

  const VyGePlane xz(VyGePoint3d(), VyGeVector3d(0, 1, 0));
  ASSERT_TRUE(VyGePlane::kXYPlane.intersectWith(xz, line));
  gePlaneTestExpectPoint(line.pointOnLine(), 0, 0, 0);
  EXPECT_TRUE(line.direction().isParallelTo(VyGeVector3d::kXAxis));

  ASSERT_TRUE(VyGePlane::kXYPlane.intersectWith(VyGePlane::kYZPlane, line));
  gePlaneTestExpectPoint(line.pointOnLine(), 0, 0, 0);
  EXPECT_TRUE(line.direction().isParallelTo(VyGeVector3d::kYAxis));

  // Offset, oblique planes: the line lies in both.
  const VyGePlane p1(1, 2, -1, 4), p2(-2, 0.5, 3, -1);
  ASSERT_TRUE(p1.intersectWith(p2, line));
  for (double t : {-3.0, 0.0, 2.5}) {
    const VyGePoint3d q = line.pointOnLine() + line.direction() * t;
    EXPECT_NEAR(p1.signedDistanceTo(q), 0.0, 1e-12);
    EXPECT_NEAR(p2.signedDistanceTo(q), 0.0, 1e-12);
  }
}

TEST(GePlaneTest, IntersectionWithPointAndDirection) {
  const VyGePlane plane(0, 0, 1, -2);
  VyGePoint3d point(9, 9, 9);
  EXPECT_FALSE(plane.intersectWith(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 1, 0), point));
  gePlaneTestExpectPoint(point, 9, 9, 9);
  ASSERT_TRUE(plane.intersectWith(VyGePoint3d(1, 0, 0), VyGeVector3d(1, 0, 4), point));
  gePlaneTestExpectPoint(point, 1.5, 0, 2);
  // A zero tolerance still refuses a parallel direction instead of dividing by zero.
  EXPECT_FALSE(
      plane.intersectWith(VyGePoint3d(), VyGeVector3d(1, 0, 0), point, VyGeTolerance(0.0, 0.0)));
}

TEST(GePlaneTest, IntersectionWithLinearEntities) {
  const VyGePlane plane(0, 0, 1, 0);
  VyGePoint3d point;
  ASSERT_TRUE(plane.intersectWith(VyGeLine3d(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 1, -1)), point));
  gePlaneTestExpectPoint(point, 1, 5, 0);

  // A segment that stops 1 short of the plane: false, but the point of its carrier is written.
  const VyGeLineSeg3d shortSeg(VyGePoint3d(0, 0, 3), VyGePoint3d(0, 0, 1));
  EXPECT_FALSE(plane.intersectWith(shortSeg, point));
  gePlaneTestExpectPoint(point, 0, 0, 0);
  const VyGeLineSeg3d crossing(VyGePoint3d(1, 1, -1), VyGePoint3d(1, 1, 1));
  EXPECT_TRUE(plane.intersectWith(crossing, point));
  gePlaneTestExpectPoint(point, 1, 1, 0);

  // Rays: towards the plane meets it, away from it does not.
  EXPECT_TRUE(plane.intersectWith(VyGeRay3d(VyGePoint3d(0, 0, 2), VyGeVector3d(0, 0, -1)), point));
  EXPECT_FALSE(plane.intersectWith(VyGeRay3d(VyGePoint3d(0, 0, 2), VyGeVector3d(0, 0, 1)), point));

  // Parallel within the tolerance, and a degenerate entity.
  point.set(4, 4, 4);
  EXPECT_FALSE(
      plane.intersectWith(VyGeLine3d(VyGePoint3d(0, 0, 1), VyGeVector3d(1, 0, 1e-12)), point));
  EXPECT_FALSE(
      plane.intersectWith(VyGeLineSeg3d(VyGePoint3d(0, 0, 1), VyGePoint3d(0, 0, 1)), point));
  gePlaneTestExpectPoint(point, 4, 4, 4);

  EXPECT_TRUE(plane.isParallelTo(VyGeLine3d(VyGePoint3d(), VyGeVector3d(1, 1, 0))));
  EXPECT_FALSE(plane.isParallelTo(VyGeLine3d(VyGePoint3d(), VyGeVector3d(1, 1, 1))));
  EXPECT_TRUE(plane.isPerpendicularTo(VyGeLine3d(VyGePoint3d(), VyGeVector3d(0, 0, -3))));
  // A point has no direction.
  EXPECT_FALSE(plane.isParallelTo(VyGeLineSeg3d(VyGePoint3d(), VyGePoint3d())));
  EXPECT_FALSE(plane.isPerpendicularTo(VyGeLineSeg3d(VyGePoint3d(), VyGePoint3d())));
}

// The point nearest a linear entity that misses the plane is at a bounded end; an unbounded
// side never counts as an end.
TEST(GePlaneTest, ClosestPointToLinearEntities) {
  const VyGePlane plane(0, 0, 1, 0);
  struct Case {
    const char* what;
    std::shared_ptr<VyGeLinearEnt3d> entity;
    VyGePoint3d onEntity, onPlane;
  } cases[] = {
      {"crossing line",
       std::make_shared<VyGeLine3d>(VyGePoint3d(1, 0, 2), VyGeVector3d(0, 1, -1)),
       {1, 2, 0},
       {1, 2, 0}},
      {"segment above, nearer end is its end",
       std::make_shared<VyGeLineSeg3d>(VyGePoint3d(0, 0, 5), VyGePoint3d(2, 0, 3)),
       {2, 0, 3},
       {2, 0, 0}},
      {"segment below, nearer end is its start",
       std::make_shared<VyGeLineSeg3d>(VyGePoint3d(1, 1, -1), VyGePoint3d(4, 1, -6)),
       {1, 1, -1},
       {1, 1, 0}},
      {"ray running away",
       std::make_shared<VyGeRay3d>(VyGePoint3d(3, 0, 4), VyGeVector3d(1, 0, 1)),
       {3, 0, 4},
       {3, 0, 0}},
      {"parallel segment: equal distances, the upper end",
       std::make_shared<VyGeLineSeg3d>(VyGePoint3d(0, 0, 2), VyGePoint3d(6, 0, 2)),
       {6, 0, 2},
       {6, 0, 0}},
      {"parallel line",
       std::make_shared<VyGeLine3d>(VyGePoint3d(-2, 5, 7), VyGeVector3d(1, 1, 0)),
       {-2, 5, 7},
       {-2, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VyGePoint3d onEntity;
    const VyGePoint3d onPlane = plane.closestPointTo(*c.entity, onEntity);
    gePlaneTestExpectPoint(onEntity, c.onEntity.x, c.onEntity.y, c.onEntity.z);
    gePlaneTestExpectPoint(onPlane, c.onPlane.x, c.onPlane.y, c.onPlane.z);
  }

  // A ray running away whose parameters run the other way, (-inf, 0]: its one end is still its
  // start, and the open side is not taken for an end.
  VyGeRay3d reversed(VyGePoint3d(0, 2, 3), VyGeVector3d(1, 0, 1));
  reversed.reverseParam();
  VyGeInterval range;
  reversed.getInterval(range);
  ASSERT_FALSE(range.isBoundedBelow());
  ASSERT_TRUE(range.isBoundedAbove());
  VyGePoint3d onEntity;
  gePlaneTestExpectPoint(plane.closestPointTo(reversed, onEntity), 0, 2, 0);
  gePlaneTestExpectPoint(onEntity, 0, 2, 3);
}

TEST(GePlaneTest, ClosestPointToLinearEntityIgnoresTheOpenSidesStaleBound) {
  const VyGePlaneImpl xy;
  // Running away from the plane from (0, 0, 15); the stale -9 would be (0, 0, 1).
  const GePlaneTestStaleRay away(VyGePoint3d(0, 0, 10), VyGeVector3d(0, 0, 1));
  VyGePoint3d onRay;
  gePlaneTestExpectPoint(xy.closestPointTo(away, onRay, gTol), 0, 0, 0);
  gePlaneTestExpectPoint(onRay, 0, 0, 15);
  // Parallel to the plane: its one end.
  const GePlaneTestStaleRay level(VyGePoint3d(0, 0, 2), VyGeVector3d(1, 0, 0));
  gePlaneTestExpectPoint(xy.closestPointTo(level, onRay, gTol), 5, 0, 0);
  gePlaneTestExpectPoint(onRay, 5, 0, 2);
}

TEST(GePlaneTest, ClosestPointToOtherPlanes) {
  const VyGePlane lower(0, 0, 1, 0);
  const VyGePlane upper(VyGePoint3d(3, 4, 5), VyGeVector3d(0, 0, 1));
  VyGePoint3d onOther;
  const VyGePoint3d onThis = lower.closestPointTo(upper, onOther);
  gePlaneTestExpectPoint(onOther, 3, 4, 5);
  gePlaneTestExpectPoint(onThis, 3, 4, 0);

  const VyGePlane oblique(1, 1, 0, -2);
  const VyGePoint3d common = lower.closestPointTo(oblique, onOther);
  EXPECT_TRUE(common.isEqualTo(onOther));
  EXPECT_NEAR(lower.signedDistanceTo(common), 0.0, 1e-12);
  EXPECT_NEAR(oblique.signedDistanceTo(common), 0.0, 1e-12);
  gePlaneTestExpectPoint(common, 1, 1, 0); // the point of the common line nearest the origin
}

TEST(GePlaneTest, ParallelPerpendicularAndCoplanarTests) {
  const VyGePlane up(VyGePoint3d(), VyGeVector3d(0, 0, 1));
  const VyGePlane down(VyGePoint3d(0, 0, 3), VyGeVector3d(0, 0, -1));
  const VyGePlane downSame(VyGePoint3d(4, 1, 0), VyGeVector3d(0, 0, -2));
  EXPECT_TRUE(up.isParallelTo(down));
  EXPECT_FALSE(up.isCoplanarTo(down));
  EXPECT_TRUE(up.isCoplanarTo(downSame));
  EXPECT_FALSE(up.isPerpendicularTo(down));
  EXPECT_TRUE(up.isPerpendicularTo(VyGePlane::kYZPlane));
  EXPECT_FALSE(up.isParallelTo(VyGePlane::kYZPlane));
  EXPECT_TRUE(up.isOn(VyGePoint3d(5, -3, 0)));
  EXPECT_FALSE(up.isOn(VyGePoint3d(5, -3, 1e-6)));
  EXPECT_NEAR(down.signedDistanceTo(VyGePoint3d(1, 1, 1)), 2.0, 1e-15);
}

TEST(GePlaneTest, ReversedNormalAndTransforms) {
  VyGePlane plane;
  plane.reverseNormal();
  gePlaneTestExpectVector(plane.normal(), 0, 0, -1);
  EXPECT_TRUE(plane.isNormalReversed());
  EXPECT_TRUE(plane.isLeftHanded());
  plane.transformBy(VyGeMatrix3d::kIdentity);
  gePlaneTestExpectVector(plane.normal(), 0, 0, -1);
  plane.reverseNormal();
  EXPECT_FALSE(plane.isNormalReversed());

  // A rotation and a translation move the frame; the normal follows.
  VyGePlane moved;
  moved.rotateBy(std::numbers::pi / 2, VyGeVector3d::kXAxis);
  moved.translateBy(VyGeVector3d(0, 0, 7));
  gePlaneTestExpectPoint(moved.pointOnPlane(), 0, 0, 7);
  gePlaneTestExpectVector(moved.normal(), 0, -1, 0);
  // A mirror flips the handedness of the axes; the normal stays the cross product.
  VyGePlane mirrored(VyGePoint3d(0, 0, 2), VyGeVector3d(0, 0, 1));
  mirrored.mirror(VyGePlane::kXYPlane);
  gePlaneTestExpectPoint(mirrored.pointOnPlane(), 0, 0, -2);
  EXPECT_FALSE(mirrored.isNormalReversed());
}

TEST(GePlaneTest, ParametersInUnitsOfTheAxes) {
  const VyGePlane plane(VyGePoint3d(1, 0, 0), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 0.5, 0));
  const VyGePoint2d p = plane.paramOf(VyGePoint3d(5, 1, 3));
  EXPECT_NEAR(p.x, 2.0, 1e-15);
  EXPECT_NEAR(p.y, 2.0, 1e-15);
  gePlaneTestExpectPoint(plane.closestPointTo(VyGePoint3d(5, 1, 3)), 5, 1, 0);
  EXPECT_NEAR(plane.distanceTo(VyGePoint3d(5, 1, -3)), 3.0, 1e-15);
  VyGePoint2d param;
  EXPECT_TRUE(plane.isOn(VyGePoint3d(-3, 2, 0), param));
  EXPECT_NEAR(param.x, -2.0, 1e-15);
  EXPECT_NEAR(param.y, 4.0, 1e-15);
  EXPECT_FALSE(plane.isOn(VyGePoint3d(-3, 2, 1), param));
  VyGePoint3d projected;
  EXPECT_TRUE(plane.project(VyGePoint3d(8, 8, 8), projected));
  gePlaneTestExpectPoint(projected, 8, 8, 0);
}

TEST(GePlaneTest, EnvelopeClampsParametersAndBoundsExtents) {
  VyGePlaneImpl impl;
  EXPECT_EQ(geValueThrownCode([&] { impl.getGeomExtents(VyGeUvBox(), nullptr); }), eInvalidInput);
  // Open sides of the box take the envelope's bounds.
  impl.setEnvelope(VyGeInterval(0.0, 2.0), VyGeInterval(-1.0, 1.0));
  VyGeExtents3d ext = impl.getGeomExtents(VyGeUvBox(), nullptr);
  gePlaneTestExpectPoint(ext.minPoint(), 0, -1, 0);
  gePlaneTestExpectPoint(ext.maxPoint(), 2, 1, 0);
  ext = impl.getGeomExtents(VyGeUvBox(VyGeInterval(1.0, 5.0), VyGeInterval()), nullptr);
  gePlaneTestExpectPoint(ext.minPoint(), 1, -1, 0);
  gePlaneTestExpectPoint(ext.maxPoint(), 2, 1, 0);
  // In the coordinate system of a matrix: the world box seen from (10, 0, 0).
  const VyGeMatrix3d frame = VyGeMatrix3d::makeTranslation(VyGeVector3d(10, 0, 0));
  ext = impl.getGeomExtents(VyGeUvBox(), &frame);
  gePlaneTestExpectPoint(ext.minPoint(), -10, -1, 0);
  EXPECT_EQ(geValueThrownCode([&] {
              impl.getGeomExtents(VyGeUvBox(VyGeInterval(3.0, 4.0), VyGeInterval()), nullptr);
            }),
            eInvalidInput);

  // paramOf and closestPointTo clamp into the envelope, or into a given box.
  const VyGePoint2d p = impl.paramOf(VyGePoint3d(9, -9, 4), nullptr, gTol);
  EXPECT_EQ(p.x, 2.0);
  EXPECT_EQ(p.y, -1.0);
  const VyGeUvBox box(VyGeInterval(0.0, 0.5), VyGeInterval(false, 10.0));
  VyGePoint2d clamped;
  gePlaneTestExpectPoint(impl.closestPointTo(VyGePoint3d(9, -9, 4), &clamped, &box, gTol), 0.5, -9,
                         0);
  EXPECT_EQ(clamped.x, 0.5);
  EXPECT_EQ(clamped.y, -9.0);
  // Outside the envelope the point is not on the bounded plane.
  EXPECT_FALSE(impl.isOn(VyGePoint3d(3, 0, 0), clamped, gTol));
  EXPECT_TRUE(impl.isOn(VyGePoint3d(1.5, 0.5, 0), clamped, gTol));
}

TEST(GePlaneTest, IsoparametricSegments) {
  VyGePlane plane(VyGePoint3d(1, 1, 1), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 1, 0));
  std::unique_ptr<VyGeCurve3d> curve(plane.makeIsoparamCurve(true, 1.0));
  EXPECT_EQ(curve, nullptr); // the envelope is open

  plane.planeImpl()->setEnvelope(VyGeInterval(0.0, 1.0), VyGeInterval(-2.0, 3.0));
  curve.reset(plane.makeIsoparamCurve(true, 0.5));
  ASSERT_NE(curve, nullptr);
  VyGeInterval range;
  curve->getInterval(range);
  EXPECT_EQ(range.lowerBound(), -2.0);
  EXPECT_EQ(range.upperBound(), 3.0);
  gePlaneTestExpectPoint(curve->pointAtParam(-2.0), 2, -1, 1);
  gePlaneTestExpectPoint(curve->pointAtParam(3.0), 2, 4, 1);

  curve.reset(plane.makeIsoparamCurve(false, 1.0, VyGeInterval(0.5, 7.0)));
  ASSERT_NE(curve, nullptr);
  curve->getInterval(range);
  EXPECT_EQ(range.lowerBound(), 0.5);
  EXPECT_EQ(range.upperBound(), 1.0);
  gePlaneTestExpectPoint(curve->pointAtParam(0.5), 2, 2, 1);
  // A range beyond the envelope.
  EXPECT_EQ(plane.makeIsoparamCurve(false, 1.0, VyGeInterval(5.0, 7.0)), nullptr);
}

TEST(GePlaneTest, AssignmentCopiesInPlaceAndCopiesAreIndependent) {
  VyGePlane a;
  const VyGePlane b(VyGePoint3d(1, 2, 3), VyGeVector3d(1, 0, 0));
  VyGeEntity3dImpl* const before = a.impl();
  a = b;
  EXPECT_EQ(a.impl(), before);
  EXPECT_TRUE(a.isEqualTo(b));
  VyGePlane& alias = a;
  a = alias;
  EXPECT_EQ(a.impl(), before);
  EXPECT_TRUE(a.isEqualTo(b));
  VyGePlane c(a);
  c.set(VyGePoint3d(), VyGeVector3d(0, 1, 0));
  EXPECT_TRUE(a.isEqualTo(b));
  EXPECT_FALSE(c.isEqualTo(b));
}

TEST(GePlaneTest, SurfaceIntersectionDispatchesOnTheOtherKind) {
  const VyGePlaneImpl xy;
  VyGeCurve3dSharedArray curves;
  VyGePoint3dArray points;
  const VyGePlaneImpl xz(VyGePoint3d(), VyGeVector3d(0, 1, 0));
  ASSERT_TRUE(xy.getIntersectWith(xz, curves, points, gTol));
  ASSERT_EQ(curves.length(), 1u);
  EXPECT_EQ(curves[0]->type(), kLine3d);
  EXPECT_TRUE(curves[0]->isOn(VyGePoint3d(5, 0, 0)));
  EXPECT_FALSE(xy.getIntersectWith(VyGePlaneImpl(0, 0, 1, -1), curves, points, gTol));
  EXPECT_EQ(curves.length(), 1u);

  for (VyGeEntityKind kind : {kCylinder, kCone}) {
    const GePlaneTestOtherSurface other(kind);
    const std::string text =
        gePlaneTestNotImplemented([&] { xy.getIntersectWith(other, curves, points, gTol); });
    EXPECT_EQ(text,
              "Not implemented yet method VyGePlaneImpl::getIntersectWith for Ge type kPlane");
  }
  const GePlaneTestOtherPlanar bounded;
  EXPECT_EQ(gePlaneTestNotImplemented([&] { xy.getIntersectWith(bounded, curves, points, gTol); }),
            "Not implemented yet method VyGePlaneImpl::intersectWith for Ge type kPlane");
  EXPECT_FALSE(xy.getIntersectWith(GePlaneTestOtherSurface(kSphere), curves, points, gTol));
  EXPECT_EQ(curves.length(), 1u);
  EXPECT_EQ(points.length(), 0u);
}

TEST(GePlaneTest, CurveIntersectionTakesLinesAndSegmentsOnly) {
  const VyGePlaneImpl xy;
  VyGePoint3dArray points;
  const VyGeLine3d line(VyGePoint3d(1, 1, 1), VyGeVector3d(0, 0, 1));
  EXPECT_TRUE(xy.intersectWithCurve(*static_cast<const VyGeCurve3dImpl*>(line.impl()), nullptr,
                                    points, gTol));
  const VyGeLineSeg3d seg(VyGePoint3d(2, 0, -1), VyGePoint3d(2, 0, 1));
  EXPECT_TRUE(xy.intersectWithCurve(*static_cast<const VyGeCurve3dImpl*>(seg.impl()), nullptr,
                                    points, gTol));
  const VyGeRay3d ray(VyGePoint3d(3, 0, 1), VyGeVector3d(0, 0, -1));
  EXPECT_FALSE(xy.intersectWithCurve(*static_cast<const VyGeCurve3dImpl*>(ray.impl()), nullptr,
                                     points, gTol));
  ASSERT_EQ(points.length(), 2u);
  gePlaneTestExpectPoint(points[0], 1, 1, 0);
  gePlaneTestExpectPoint(points[1], 2, 0, 0);
}

TEST(GePlaneTest, DegenerateFramesGiveNoNaN) {
  // A bare planar entity has zero axes: parameters stay 0 rather than 0/0.
  const VyGePlanarEntImpl bare;
  const VyGePoint2d p = bare.paramOf(VyGePoint3d(1, 2, 3), gTol);
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_FALSE(bare.isNormalReversed());
  EXPECT_EQ(gePlaneTestNotImplemented([&] { delete bare.copy(); }),
            "Not implemented yet method VyGePlanarEntImpl::copy for Ge type kPlanarEnt");
  // A flattening transform is reported and keeps the old normal.
  GeValueErrorRecorder recorder;
  VyGePlane plane;
  VyGeMatrix3d flatten;
  flatten.entry[1][1] = 0.0;
  plane.transformBy(flatten);
  ASSERT_EQ(recorder.codes().size(), 1u);
  EXPECT_EQ(recorder.codes()[0], eInvalidInput);
  gePlaneTestExpectVector(plane.normal(), 0, 0, 1);
}

TEST(GePlaneTest, PoolReusesPlaneBlocks) {
  { VyGePlane warm; }
  VyGeImplPool& pool = VyGePlaneImpl::implPool();
  const size_t freeBefore = pool.freeCount();
  ASSERT_GT(freeBefore, 0u);
  {
    VyGePlane p(1, 0, 0, 0);
    EXPECT_EQ(pool.freeCount(), freeBefore - 1);
  }
  EXPECT_EQ(pool.freeCount(), freeBefore);
}
