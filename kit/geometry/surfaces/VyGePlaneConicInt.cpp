#include "kit/geometry/surfaces/VyGePlaneConicInt.h"

#include <cmath>
#include <numbers>

#include "kit/geometry/surfaces/VyGePlanarEntImpl.h"

namespace {

VyGePlaneConicCurve gePlaneConicLine(const VyGePoint3d& point, const VyGeVector3d& direction) {
  VyGePlaneConicCurve c;
  c.kind = VyGePlaneConicCurve::kLine;
  c.point = point;
  c.direction = direction;
  return c;
}

VyGePlaneConicCurve gePlaneConicCircle(const VyGePoint3d& centre, const VyGeVector3d& normal,
                                       double radius) {
  VyGePlaneConicCurve c;
  c.kind = VyGePlaneConicCurve::kCircle;
  c.point = centre;
  c.direction = normal;
  c.majorRadius = radius;
  return c;
}

VyGePlaneConicCurve gePlaneConicEllipse(const VyGePoint3d& centre, const VyGeVector3d& major,
                                        const VyGeVector3d& minor, double majorRadius,
                                        double minorRadius) {
  VyGePlaneConicCurve c;
  c.kind = VyGePlaneConicCurve::kEllipse;
  c.point = centre;
  c.direction = major;
  c.minorAxis = minor;
  c.majorRadius = majorRadius;
  c.minorRadius = minorRadius;
  return c;
}

// A unit copy; false for a zero vector.
bool gePlaneConicUnit(const VyGeVector3d& v, VyGeVector3d& unit) {
  unit = v;
  VyGeStatus status = kGeOk;
  unit.normalize(gTol, status);
  return status == kGeOk;
}

// Where the line through p along the unit direction d meets the plane, by the rule of the plane's
// intersection with a linear entity: none when |d · n| is within equalPoint.
bool gePlaneConicAxisMeetsPlane(const VyGePlanarEntImpl& plane, const VyGePoint3d& p,
                                const VyGeVector3d& d, const VyGeVector3d& n, VyGePoint3d& result,
                                const VyGeTolerance& tol) {
  const double denom = d.dotProduct(n);
  if (!(std::fabs(denom) > tol.equalPoint()))
    return false;
  result = p + d * ((plane.pointOnPlane() - p).dotProduct(n) / denom);
  return true;
}

} // namespace

int VyGePlaneConicInt::intersectLineCone(const VyGeConeData& cone, const VyGePoint3d& point,
                                         const VyGeVector3d& direction, VyGePoint3d& p1,
                                         VyGePoint3d& p2, const VyGeTolerance& tol) {
  VyGeVector3d a, d;
  if (!gePlaneConicUnit(cone.axis, a) || !gePlaneConicUnit(direction, d))
    return 0;
  const double cosAlpha = std::cos(cone.halfAngle);
  const double k = cosAlpha * cosAlpha;
  const VyGeVector3d w = point - cone.apex;
  const double da = d.dotProduct(a), wa = w.dotProduct(a);
  // ((w + s·d)·a)² = k·|w + s·d|², a quadratic in the distance s along the line.
  const double A = da * da - k;
  const double B = 2.0 * (wa * da - k * w.dotProduct(d));
  const double C = wa * wa - k * w.lengthSqrd();
  if (std::fabs(A) <= tol.equalVector()) {
    // Parallel to a generator: one crossing, unless the line is the generator itself.
    if (std::fabs(B) <= tol.equalVector())
      return 0;
    p1 = point + d * (-C / B);
    return 1;
  }
  const double disc = B * B - 4.0 * A * C;
  // Near tangency the roots are ill-conditioned, so decide by distance: the line's point where
  // the quadratic is extreme is tested against the cone. There f = -disc/(4A) = r²·(cos²φ -
  // cos²α) for the point at distance r from the apex and angle φ from the axis, which puts it
  // about |f|/(r·sin 2α) from the cone.
  if (disc <= 0.0 || std::sqrt(disc) / std::fabs(A) <= tol.equalPoint()) {
    const double sMid = -B / (2.0 * A);
    const VyGePoint3d mid = point + d * sMid;
    if (disc > 0.0) {
      p1 = mid; // two roots closer than equalPoint: one touching point
      return 1;
    }
    const double f = std::fabs(-disc / (4.0 * A));
    const double r = mid.distanceTo(cone.apex);
    const double sin2Alpha = std::fabs(std::sin(2.0 * cone.halfAngle));
    const bool touches =
        f == 0.0 || (r > 0.0 && sin2Alpha > 0.0 && f / (r * sin2Alpha) <= tol.equalPoint());
    if (!touches)
      return 0;
    p1 = mid;
    return 1;
  }
  const double root = std::sqrt(disc);
  const double q = -0.5 * (B + (B < 0.0 ? -root : root));
  double s1 = q / A, s2 = C / q;
  if (s1 > s2)
    std::swap(s1, s2);
  p1 = point + d * s1;
  p2 = point + d * s2;
  return 2;
}

int VyGePlaneConicInt::intersectPlaneCylinder(const VyGePlanarEntImpl& plane,
                                              const VyGeCylinderData& cyl,
                                              VyArray<VyGePlaneConicCurve>& curves,
                                              VyGePoint3dArray&, const VyGeTolerance& tol) {
  VyGeVector3d a, n;
  if (!gePlaneConicUnit(cyl.axis, a) || !gePlaneConicUnit(plane.normal(), n))
    return kNoCurve;
  const double r = std::fabs(cyl.radius);
  const double t = tol.equalPoint();

  if (a.isPerpendicularTo(n, tol)) {
    // The axis runs along the plane: two lines, one tangent line or nothing.
    VyGePoint3d h;
    plane.project(cyl.origin, h, tol);
    const double d = cyl.origin.distanceTo(h);
    if (r + t < d)
      return kNoCurve;
    if (std::fabs(d - r) > t) {
      VyGeVector3d w;
      if (!gePlaneConicUnit(n.crossProduct(a), w))
        return kNoCurve;
      const double s2 = r * r - d * d;
      const double s = s2 > 0.0 ? std::sqrt(s2) : 0.0;
      curves.append(gePlaneConicLine(h + w * s, a));
      curves.append(gePlaneConicLine(h - w * s, a));
    } else {
      curves.append(gePlaneConicLine(h, a));
    }
    return kFound;
  }

  VyGePoint3d c;
  if (!gePlaneConicAxisMeetsPlane(plane, cyl.origin, a, n, c, tol))
    return kNoCurve;
  if (a.isParallelTo(n, tol)) {
    curves.append(gePlaneConicCircle(c, a, r));
    return kFound;
  }
  VyGeVector3d minor, major;
  if (!gePlaneConicUnit(n.crossProduct(a), minor) ||
      !gePlaneConicUnit(minor.crossProduct(n), major))
    return kNoCurve;
  // |cos| of the angle between normal and axis; not zero, the axis is not along the plane.
  const double cosTheta = std::fabs(n.dotProduct(a));
  curves.append(gePlaneConicEllipse(c, major, minor, r / cosTheta, r));
  return kFound;
}

int VyGePlaneConicInt::intersectPlaneCone(const VyGePlanarEntImpl& plane, const VyGeConeData& cone,
                                          VyArray<VyGePlaneConicCurve>& curves,
                                          VyGePoint3dArray& points, const VyGeTolerance& tol) {
  constexpr double halfPi = std::numbers::pi / 2.0;
  VyGeVector3d a, n;
  const double alpha = cone.halfAngle;
  if (!gePlaneConicUnit(cone.axis, a) || !gePlaneConicUnit(plane.normal(), n) ||
      !(alpha > 0.0 && alpha < halfPi))
    return kNotHandled;
  const double t = tol.equalPoint();
  const VyGePoint3d& q = cone.apex;

  // The acute angle between the axis and the normal.
  double theta = n.angleTo(a);
  if (theta > halfPi)
    theta = std::numbers::pi - theta;

  // The apex is tested against the plane directly, so that a plane holding the axis (which the
  // axis line never crosses) still gives its two lines.
  if (std::fabs((q - plane.pointOnPlane()).dotProduct(n)) <= t) {
    if (theta + alpha < halfPi - t) {
      // Only the apex touches the plane.
      points.append(q);
      return kFound;
    }
    const double delta = theta + alpha - halfPi;
    if (delta > t || delta < -t) {
      // Two generators through the apex: find one point of each on a line of the plane beside
      // the apex.
      const VyGeVector3d u = n.crossProduct(a);
      if (u.isZeroLength(gTol))
        return kNoCurve;
      VyGePoint3d p1, p2;
      if (intersectLineCone(cone, q + u, u.crossProduct(n), p1, p2, tol) != 2)
        return kNoCurve;
      curves.append(gePlaneConicLine(q, q - p1));
      curves.append(gePlaneConicLine(q, q - p2));
      return kFound;
    }
    // Tangent along one generator: the axis projected into the plane.
    curves.append(gePlaneConicLine(q, n.crossProduct(a).crossProduct(n)));
    return kFound;
  }

  VyGePoint3d c;
  if (!gePlaneConicAxisMeetsPlane(plane, q, a, n, c, tol))
    return kNotHandled; // the axis runs along the plane: a hyperbola
  if (n.isParallelTo(a, tol)) {
    const double e = (c - q).dotProduct(a);
    curves.append(gePlaneConicCircle(c, a, std::tan(alpha) * std::fabs(e)));
    return kFound;
  }
  if (!(theta + alpha < halfPi - t))
    return kNotHandled; // a parabola or a hyperbola

  // An ellipse: its major axis lies in the plane through the cone's axis and the normal.
  VyGePoint3d foot;
  if (!plane.intersectWithLine(q, n, foot, tol))
    return kNoCurve;
  VyGeVector3d minor;
  if (!gePlaneConicUnit(n.crossProduct(a), minor))
    return kNoCurve;
  const VyGeVector3d major = n.crossProduct(minor);
  VyGePoint3d g1, g2;
  if (intersectLineCone(cone, foot, major, g1, g2, tol) != 2)
    return kNoCurve;
  const double majorRadius = g1.distanceTo(g2) / 2.0;
  const VyGePoint3d centre = g1 + (g2 - g1) / 2.0;
  VyGePoint3d m1, m2;
  if (intersectLineCone(cone, centre, minor, m1, m2, tol) != 2)
    return kNoCurve;
  curves.append(gePlaneConicEllipse(centre, major, minor, majorRadius, centre.distanceTo(m1)));
  return kFound;
}
