#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/geometry/surfaces/VyGePlaneConicInt.h"
#include "kit/geometry/surfaces/VyGePlaneImpl.h"

namespace {

constexpr double kGePlaneConicPi = std::numbers::pi;

using GePlaneConicCurves = VyArray<VyGePlaneConicCurve>;

void gePlaneConicExpectPoint(const VyGePoint3d& p, double x, double y, double z,
                             double eps = 1e-9) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

// The point of an ellipse or circle record at angle t.
VyGePoint3d gePlaneConicPointAt(const VyGePlaneConicCurve& c, double t) {
  if (c.kind == VyGePlaneConicCurve::kCircle) {
    const VyGeVector3d x = c.direction.perpendicularVector();
    const VyGeVector3d y = c.direction.normalized().crossProduct(x);
    return c.point + x * (c.majorRadius * std::cos(t)) + y * (c.majorRadius * std::sin(t));
  }
  return c.point + c.direction * (c.majorRadius * std::cos(t)) +
         c.minorAxis * (c.minorRadius * std::sin(t));
}

// Distance of a point from the axis line of a cylinder.
double gePlaneConicAxisDistance(const VyGeCylinderData& cyl, const VyGePoint3d& p) {
  const VyGeVector3d a = cyl.axis.normalized();
  const VyGeVector3d w = p - cyl.origin;
  return (w - a * w.dotProduct(a)).length();
}

// Angle between X - apex and the cone's axis line (folded to [0, pi/2]).
double gePlaneConicConeAngle(const VyGeConeData& cone, const VyGePoint3d& p) {
  double angle = (p - cone.apex).angleTo(cone.axis);
  if (angle > kGePlaneConicPi / 2)
    angle = kGePlaneConicPi - angle;
  return angle;
}

} // namespace

TEST(GePlaneConicTest, CylinderAlongThePlaneGivesLinesOrNothing) {
  const VyGePlaneImpl xy; // z = 0
  struct Case {
    double axisHeight;
    int result;
    unsigned lines;
    double offset; // |y| of the lines
  } cases[] = {
      {3.0, VyGePlaneConicInt::kNoCurve, 0, 0.0},
      {2.0, VyGePlaneConicInt::kFound, 1, 0.0}, // tangent
      {1.0, VyGePlaneConicInt::kFound, 2, std::sqrt(3.0)},
      {-1.0, VyGePlaneConicInt::kFound, 2, std::sqrt(3.0)},
      {0.0, VyGePlaneConicInt::kFound, 2, 2.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.axisHeight);
    const VyGeCylinderData cyl{2.0, VyGePoint3d(5, 0, k.axisHeight), VyGeVector3d(1, 0, 0)};
    GePlaneConicCurves curves;
    VyGePoint3dArray points;
    EXPECT_EQ(VyGePlaneConicInt::intersectPlaneCylinder(xy, cyl, curves, points, gTol), k.result);
    ASSERT_EQ(curves.length(), k.lines);
    EXPECT_EQ(points.length(), 0u);
    for (unsigned i = 0; i < curves.length(); ++i) {
      EXPECT_EQ(curves[i].kind, VyGePlaneConicCurve::kLine);
      EXPECT_TRUE(curves[i].direction.isParallelTo(VyGeVector3d::kXAxis));
      EXPECT_NEAR(curves[i].point.z, 0.0, 1e-12);
      EXPECT_NEAR(std::fabs(curves[i].point.y), k.offset, 1e-12);
    }
    if (k.lines == 2) {
      EXPECT_NEAR(curves[0].point.y, -curves[1].point.y, 1e-12);
    }
  }
}

TEST(GePlaneConicTest, CylinderAcrossThePlaneGivesCircleOrEllipse) {
  const VyGeCylinderData cyl{1.0, VyGePoint3d(0, 0, -4), VyGeVector3d(0, 0, 3)};
  GePlaneConicCurves curves;
  VyGePoint3dArray points;
  ASSERT_EQ(VyGePlaneConicInt::intersectPlaneCylinder(VyGePlaneImpl(0, 0, 1, -5), cyl, curves,
                                                      points, gTol),
            VyGePlaneConicInt::kFound);
  ASSERT_EQ(curves.length(), 1u);
  EXPECT_EQ(curves[0].kind, VyGePlaneConicCurve::kCircle);
  gePlaneConicExpectPoint(curves[0].point, 0, 0, 5);
  EXPECT_EQ(curves[0].majorRadius, 1.0);

  const double h = std::sqrt(0.5);
  const VyGePlaneImpl tilted(VyGePoint3d(), VyGeVector3d(0, 1, 1));
  curves.clear();
  ASSERT_EQ(VyGePlaneConicInt::intersectPlaneCylinder(tilted, cyl, curves, points, gTol),
            VyGePlaneConicInt::kFound);
  ASSERT_EQ(curves.length(), 1u);
  const VyGePlaneConicCurve& e = curves[0];
  EXPECT_EQ(e.kind, VyGePlaneConicCurve::kEllipse);
  gePlaneConicExpectPoint(e.point, 0, 0, 0);
  EXPECT_NEAR(e.majorRadius, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(e.minorRadius, 1.0, 1e-12);
  EXPECT_TRUE(e.minorAxis.isParallelTo(VyGeVector3d(1, 0, 0)));
  EXPECT_TRUE(e.direction.isParallelTo(VyGeVector3d(0, -h, h)));
  // Every point of the ellipse is on the plane and on the cylinder.
  for (double t = 0.0; t < 2 * kGePlaneConicPi; t += 0.3) {
    const VyGePoint3d p = gePlaneConicPointAt(e, t);
    EXPECT_NEAR(tilted.signedDistanceTo(p), 0.0, 1e-12);
    EXPECT_NEAR(gePlaneConicAxisDistance(cyl, p), 1.0, 1e-12);
  }
}

TEST(GePlaneConicTest, CylinderWithoutAxisGivesNothing) {
  GePlaneConicCurves curves;
  VyGePoint3dArray points;
  const VyGeCylinderData cyl{1.0, VyGePoint3d(), VyGeVector3d()};
  EXPECT_EQ(VyGePlaneConicInt::intersectPlaneCylinder(VyGePlaneImpl(), cyl, curves, points, gTol),
            VyGePlaneConicInt::kNoCurve);
  EXPECT_EQ(curves.length(), 0u);
}

TEST(GePlaneConicTest, ConeCutAcrossItsAxisGivesCircles) {
  const VyGeConeData cone{VyGePoint3d(), VyGeVector3d(0, 0, 1), kGePlaneConicPi / 4};
  struct Case {
    double height;
    double radius;
  } cases[] = {{1.0, 1.0}, {-2.0, 2.0}, {0.5, 0.5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.height);
    GePlaneConicCurves curves;
    VyGePoint3dArray points;
    ASSERT_EQ(VyGePlaneConicInt::intersectPlaneCone(VyGePlaneImpl(0, 0, 1, -k.height), cone, curves,
                                                    points, gTol),
              VyGePlaneConicInt::kFound);
    ASSERT_EQ(curves.length(), 1u);
    EXPECT_EQ(curves[0].kind, VyGePlaneConicCurve::kCircle);
    gePlaneConicExpectPoint(curves[0].point, 0, 0, k.height);
    EXPECT_NEAR(curves[0].majorRadius, k.radius, 1e-12);
    EXPECT_EQ(points.length(), 0u);
  }
}

TEST(GePlaneConicTest, ConeCutThroughItsApex) {
  const VyGeConeData cone{VyGePoint3d(1, 2, 3), VyGeVector3d(0, 0, 2), kGePlaneConicPi / 4};
  GePlaneConicCurves curves;
  VyGePoint3dArray points;

  // Across the axis: only the apex.
  ASSERT_EQ(
      VyGePlaneConicInt::intersectPlaneCone(
          VyGePlaneImpl(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 0.2, 1)), cone, curves, points, gTol),
      VyGePlaneConicInt::kFound);
  EXPECT_EQ(curves.length(), 0u);
  ASSERT_EQ(points.length(), 1u);
  gePlaneConicExpectPoint(points[0], 1, 2, 3);

  // Holding the axis (the axis never crosses the plane): two lines through the apex in it.
  points.clear();
  const VyGePlaneImpl holding(VyGePoint3d(1, 2, 3), VyGeVector3d(1, 0, 0));
  ASSERT_EQ(VyGePlaneConicInt::intersectPlaneCone(holding, cone, curves, points, gTol),
            VyGePlaneConicInt::kFound);
  ASSERT_EQ(curves.length(), 2u);
  EXPECT_EQ(points.length(), 0u);
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_EQ(curves[i].kind, VyGePlaneConicCurve::kLine);
    gePlaneConicExpectPoint(curves[i].point, 1, 2, 3);
    EXPECT_NEAR(curves[i].direction.x, 0.0, 1e-12);
    EXPECT_NEAR(gePlaneConicConeAngle(cone, curves[i].point + curves[i].direction),
                kGePlaneConicPi / 4, 1e-12);
  }
  EXPECT_FALSE(curves[0].direction.isParallelTo(curves[1].direction));

  // Tilted past the generators but through the apex: two lines again, on the cone.
  curves.clear();
  const VyGePlaneImpl steep(VyGePoint3d(1, 2, 3), VyGeVector3d(1, 0, 0.3));
  ASSERT_EQ(VyGePlaneConicInt::intersectPlaneCone(steep, cone, curves, points, gTol),
            VyGePlaneConicInt::kFound);
  ASSERT_EQ(curves.length(), 2u);
  for (unsigned i = 0; i < 2; ++i) {
    const VyGePoint3d p = curves[i].point + curves[i].direction * 3.0;
    EXPECT_NEAR(steep.signedDistanceTo(p), 0.0, 1e-12);
    EXPECT_NEAR(gePlaneConicConeAngle(cone, p), kGePlaneConicPi / 4, 1e-12);
  }

  // Tangent along a generator: one line, the generator (1, 0, 1).
  curves.clear();
  const VyGePlaneImpl tangent(VyGePoint3d(1, 2, 3), VyGeVector3d(1, 0, -1));
  ASSERT_EQ(VyGePlaneConicInt::intersectPlaneCone(tangent, cone, curves, points, gTol),
            VyGePlaneConicInt::kFound);
  ASSERT_EQ(curves.length(), 1u);
  EXPECT_TRUE(curves[0].direction.isParallelTo(VyGeVector3d(1, 0, 1), VyGeTolerance(1e-9, 1e-9)));
}

TEST(GePlaneConicTest, ConeEllipseLiesOnPlaneAndCone) {
  const VyGeConeData cone{VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 1), kGePlaneConicPi / 6};
  const double tilt = 20.0 * kGePlaneConicPi / 180.0;
  const VyGePlaneImpl plane(VyGePoint3d(0, 0, 3), VyGeVector3d(0, std::sin(tilt), std::cos(tilt)));
  GePlaneConicCurves curves;
  VyGePoint3dArray points;
  ASSERT_EQ(VyGePlaneConicInt::intersectPlaneCone(plane, cone, curves, points, gTol),
            VyGePlaneConicInt::kFound);
  ASSERT_EQ(curves.length(), 1u);
  const VyGePlaneConicCurve& e = curves[0];
  EXPECT_EQ(e.kind, VyGePlaneConicCurve::kEllipse);
  EXPECT_GT(e.majorRadius, e.minorRadius);
  EXPECT_TRUE(e.minorAxis.isParallelTo(VyGeVector3d::kXAxis));
  EXPECT_NEAR(e.direction.dotProduct(plane.normal()), 0.0, 1e-12);
  for (double t = 0.0; t < 2 * kGePlaneConicPi; t += 0.25) {
    const VyGePoint3d p = gePlaneConicPointAt(e, t);
    EXPECT_NEAR(plane.signedDistanceTo(p), 0.0, 1e-9);
    EXPECT_NEAR(gePlaneConicConeAngle(cone, p), kGePlaneConicPi / 6, 1e-9);
    EXPECT_GT(p.z, 0.0); // one nappe
  }
}

TEST(GePlaneConicTest, ConeSectionsItDoesNotHandle) {
  const VyGeConeData cone{VyGePoint3d(), VyGeVector3d(0, 0, 1), kGePlaneConicPi / 4};
  const double h = std::sqrt(0.5);
  struct Case {
    const char* what;
    VyGePlaneImpl plane;
    VyGeConeData cone;
  } cases[] = {
      {"parabola: parallel to a generator, off the apex",
       VyGePlaneImpl(VyGePoint3d(0, 0, 1), VyGeVector3d(h, 0, -h)), cone},
      {"hyperbola: steeper than the generators",
       VyGePlaneImpl(VyGePoint3d(0, 0, 1), VyGeVector3d(1, 0, -0.2)), cone},
      {"hyperbola: the axis runs along the plane", VyGePlaneImpl(1, 0, 0, -1), cone},
      {"no cone: zero half angle", VyGePlaneImpl(0, 0, 1, -1),
       VyGeConeData{VyGePoint3d(), VyGeVector3d(0, 0, 1), 0.0}},
      {"no cone: zero axis", VyGePlaneImpl(0, 0, 1, -1),
       VyGeConeData{VyGePoint3d(), VyGeVector3d(), 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GePlaneConicCurves curves;
    VyGePoint3dArray points;
    EXPECT_EQ(VyGePlaneConicInt::intersectPlaneCone(c.plane, c.cone, curves, points, gTol),
              VyGePlaneConicInt::kNotHandled);
    EXPECT_EQ(curves.length(), 0u);
    EXPECT_EQ(points.length(), 0u);
  }
}

TEST(GePlaneConicTest, LineMeetsTheDoubleCone) {
  const VyGeConeData cone{VyGePoint3d(), VyGeVector3d(0, 0, 1), kGePlaneConicPi / 4};
  VyGePoint3d p1, p2;
  // Along the axis direction beside the apex: one point on each nappe, in line order.
  ASSERT_EQ(VyGePlaneConicInt::intersectLineCone(cone, VyGePoint3d(0, -1, 0), VyGeVector3d(0, 0, 1),
                                                 p1, p2, gTol),
            2);
  gePlaneConicExpectPoint(p1, 0, -1, -1);
  gePlaneConicExpectPoint(p2, 0, -1, 1);
  // Across the cone at height 2.
  ASSERT_EQ(VyGePlaneConicInt::intersectLineCone(cone, VyGePoint3d(-5, 0, 2), VyGeVector3d(3, 0, 0),
                                                 p1, p2, gTol),
            2);
  gePlaneConicExpectPoint(p1, -2, 0, 2);
  gePlaneConicExpectPoint(p2, 2, 0, 2);
  // Touching: the line z = 2 tangent to the circle of radius 2 there.
  ASSERT_EQ(VyGePlaneConicInt::intersectLineCone(cone, VyGePoint3d(-5, 2, 2), VyGeVector3d(1, 0, 0),
                                                 p1, p2, gTol),
            1);
  gePlaneConicExpectPoint(p1, 0, 2, 2, 1e-6);
  // Parallel to a generator: one crossing.
  ASSERT_EQ(VyGePlaneConicInt::intersectLineCone(cone, VyGePoint3d(1, 0, 0), VyGeVector3d(1, 0, 1),
                                                 p1, p2, gTol),
            1);
  EXPECT_NEAR(gePlaneConicConeAngle(cone, p1), kGePlaneConicPi / 4, 1e-12);
  // Missing, and degenerate input.
  EXPECT_EQ(VyGePlaneConicInt::intersectLineCone(cone, VyGePoint3d(-5, 3, 1), VyGeVector3d(1, 0, 0),
                                                 p1, p2, gTol),
            0);
  EXPECT_EQ(VyGePlaneConicInt::intersectLineCone(cone, VyGePoint3d(-5, 3, 1), VyGeVector3d(), p1,
                                                 p2, gTol),
            0);
}
