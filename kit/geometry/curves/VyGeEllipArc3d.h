#pragma once
// VyGeEllipArc3d: an ellipse or an elliptic arc in space, parameterized by the eccentric angle t:
//   point(t) = center + majorRadius*cos(t)*majorAxis + minorRadius*sin(t)*minorAxis,
// over [startAngle, endAngle] with endAngle >= startAngle. A circular arc is the case of equal
// radii and perpendicular axes.
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeCircArc3d;
class VyGeEllipArc3dImpl;
class VyGeExtents3d;
class VyGeLinearEnt3d;
class VyGePlane;

class VyGeEllipArc3d : public VyGeCurve3d {
public:
  // The full unit circle in the XY plane.
  VyGeEllipArc3d();
  VyGeEllipArc3d(const VyGeEllipArc3d& source);
  // The same points as the circular arc, with its angles.
  explicit VyGeEllipArc3d(const VyGeCircArc3d& arc);
  // The full ellipse; a negative radius negates its axis, the axes are normalized.
  VyGeEllipArc3d(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                 const VyGeVector3d& minorAxis, double majorRadius, double minorRadius);
  // As the full ellipse, then the angles; an end within 1e-6 of the start gives a zero sweep.
  VyGeEllipArc3d(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                 const VyGeVector3d& minorAxis, double majorRadius, double minorRadius,
                 double startAngle, double endAngle);
  // Copies the values in place when both are elliptic arcs.
  VyGeEllipArc3d& operator=(const VyGeEllipArc3d& source);

  VyGeEllipArc3dImpl* ellipImpl() const;

  // The plane through the centre spanned by the axes.
  void getPlane(VyGePlane& plane) const;
  // Perpendicular axes (equalVector) and equal radii (equalPoint).
  bool isCircular(const VyGeTolerance& tol = gTol) const;
  // Inside the full ellipse, on its plane.
  bool isInside(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  // The angle of the point lies in the arc's range (its distance from the ellipse plays no part).
  bool isOnArcRange(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;

  VyGePoint3d center() const;
  double minorRadius() const;
  double majorRadius() const;
  VyGeVector3d minorAxis() const;
  VyGeVector3d majorAxis() const;
  VyGeVector3d normal() const;
  double startAngle() const;
  double endAngle() const;
  VyGePoint3d startPoint() const;
  VyGePoint3d endPoint() const;

  VyGeEllipArc3d& setCenter(const VyGePoint3d& center);
  VyGeEllipArc3d& setMinorRadius(double radius);
  VyGeEllipArc3d& setMajorRadius(double radius);
  VyGeEllipArc3d& setAxes(const VyGeVector3d& majorAxis, const VyGeVector3d& minorAxis);
  VyGeEllipArc3d& setAngles(double startAngle, double endAngle);
  VyGeEllipArc3d& set(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                      const VyGeVector3d& minorAxis, double majorRadius, double minorRadius);
  VyGeEllipArc3d& set(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                      const VyGeVector3d& minorAxis, double majorRadius, double minorRadius,
                      double startAngle, double endAngle);
  VyGeEllipArc3d& set(const VyGeCircArc3d& arc);

  using VyGeCurve3d::closestPointTo;
  // The closest point of the arc and its parameter.
  VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param,
                             const VyGeTolerance& tol = gTol) const;
  // The points common to the arc and the linear entity (not provided yet: VyResult 3).
  bool intersectWith(const VyGeLinearEnt3d& line, int& numInt, VyGePoint3d& p1, VyGePoint3d& p2,
                     const VyGeTolerance& tol = gTol) const;
  using VyGeCurve3d::intersectWith;

  // Principal axes from conjugate semi-diameters; status kGeDegenerate when they collapse.
  VyGeEllipArc3d& orthogonalizeAxes(const VyGeTolerance& tol, VyGeStatus& status);
  // As above; a degenerate result is reported (VyResult 147).
  VyGeEllipArc3d& orthogonalizeAxes(const VyGeTolerance& tol = gTol);
  // Adds the arc's axis-aligned box to extents.
  void getExtents(VyGeExtents3d& extents) const;
  // The unit tangent direction at the angle.
  VyGeVector3d tangentDirAt(double angle) const;
  // Extends this arc by arc, which continues it on the same ellipse (VyResult 5 otherwise).
  VyGeEllipArc3d& joinWith(const VyGeEllipArc3d& arc, const VyGeTolerance& tol = gTol);
};
