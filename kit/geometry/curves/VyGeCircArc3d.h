#pragma once
// VyGeCircArc3d: a circle or a circular arc lying in a plane in space, parameterized by angle in
// radians. The arc turns counter-clockwise about its unit normal, from refVec (angle 0) towards
// normal x refVec; the parameter grows from the start point to the end point.
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeCircArc3dImpl;
class VyGeEllipArc3d;
class VyGeLine3d;
class VyGeLinearEnt3d;
class VyGePlanarEnt;
class VyGePlane;
class VyGePointOnCurve3d;

class VyGeCircArc3d : public VyGeCurve3d {
public:
  // The unit circle at the origin in the XY plane.
  VyGeCircArc3d();
  VyGeCircArc3d(const VyGeCircArc3d& source);
  // The full circle; refVec is a vector perpendicular to the normal.
  VyGeCircArc3d(const VyGePoint3d& centre, const VyGeVector3d& normal, double radius);
  // Angles counter-clockwise about normal from refVec; both vectors are normalized as given.
  VyGeCircArc3d(const VyGePoint3d& centre, const VyGeVector3d& normal, const VyGeVector3d& refVec,
                double radius, double startAngle, double endAngle);
  // Through the three points in order; collinear points give the half circle from p1 to the
  // farther point, three equal points the default arc.
  VyGeCircArc3d(const VyGePoint3d& p1, const VyGePoint3d& p2, const VyGePoint3d& p3);
  // Copies the values in place when both are circular arcs.
  VyGeCircArc3d& operator=(const VyGeCircArc3d& source);

  VyGeCircArc3dImpl* arcImpl() const;

  using VyGeCurve3d::closestPointTo;
  using VyGeCurve3d::getClosestPointTo;
  using VyGeCurve3d::intersectWith;

  // The point of the arc nearest to the line; pntOnLine receives its partner on the line.
  VyGePoint3d closestPointTo(const VyGeLinearEnt3d& line, VyGePoint3d& pntOnLine,
                             const VyGeTolerance& tol = gTol) const;
  // Through the elliptic arc equal to this arc; not implemented while that class is missing.
  void getClosestPointTo(const VyGeLinearEnt3d& line, VyGePointOnCurve3d& pntOnThis,
                         VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol = gTol) const;
  void getClosestPointTo(const VyGeCircArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                         VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol = gTol) const;
  void getClosestPointTo(const VyGeEllipArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                         VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol = gTol) const;

  // count receives 0, 1 or 2; false when there is no common point.
  bool intersectWith(const VyGeLinearEnt3d& line, int& count, VyGePoint3d& p1, VyGePoint3d& p2,
                     const VyGeTolerance& tol = gTol) const;
  bool intersectWith(const VyGeCircArc3d& arc, int& count, VyGePoint3d& p1, VyGePoint3d& p2,
                     const VyGeTolerance& tol = gTol) const;
  // A plane tangent to the circle gives count 2 with two equal points.
  bool intersectWith(const VyGePlanarEnt& plane, int& count, VyGePoint3d& p1, VyGePoint3d& p2,
                     const VyGeTolerance& tol = gTol) const;
  // The points where the arc and the line meet when seen along projDir.
  bool projIntersectWith(const VyGeLinearEnt3d& line, const VyGeVector3d& projDir, int& count,
                         VyGePoint3d& pntOnArc1, VyGePoint3d& pntOnArc2, VyGePoint3d& pntOnLine1,
                         VyGePoint3d& pntOnLine2, const VyGeTolerance& tol = gTol) const;
  // The tangent line at a point on the circle; false (line unchanged) otherwise.
  bool tangent(const VyGePoint3d& point, VyGeLine3d& line, const VyGeTolerance& tol = gTol) const;
  // status: kGePointOn on success, kGePointInside or kGePointOutside otherwise.
  bool tangent(const VyGePoint3d& point, VyGeLine3d& line, const VyGeTolerance& tol,
               VyGeStatus& status) const;
  // The plane through the centre with the arc's normal.
  void getPlane(VyGePlane& plane) const;
  // On the arc's plane and strictly nearer to the centre than radius + tol.equalPoint.
  bool isInside(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;

  VyGePoint3d center() const;
  VyGeVector3d normal() const;
  VyGeVector3d refVec() const;
  double radius() const;
  double startAngle() const;
  // startAngle + sweep, not reduced.
  double endAngle() const;
  VyGePoint3d startPoint() const;
  VyGePoint3d endPoint() const;
  // The corners of the axis-aligned box of the arc (both the centre for a zero radius).
  void getExtents(VyGePoint3d& minCorner, VyGePoint3d& maxCorner) const;

  VyGeCircArc3d& setCenter(const VyGePoint3d& centre);
  // Stored as given (not normalized).
  VyGeCircArc3d& setNormalAndRefVector(const VyGeVector3d& normal, const VyGeVector3d& refVec);
  VyGeCircArc3d& setRadius(double radius);
  // The sweep is end - start, plus 2*pi when start > end.
  VyGeCircArc3d& setAngles(double startAngle, double endAngle);
  VyGeCircArc3d& set(const VyGePoint3d& centre, const VyGeVector3d& normal, double radius);
  VyGeCircArc3d& set(const VyGePoint3d& centre, const VyGeVector3d& normal,
                     const VyGeVector3d& refVec, double radius, double startAngle, double endAngle);
  // Collinear points are reported (VyResult 5) and leave the arc unchanged.
  VyGeCircArc3d& set(const VyGePoint3d& p1, const VyGePoint3d& p2, const VyGePoint3d& p3);
  // Collinear points: status kGeCollinear and the arc unchanged.
  VyGeCircArc3d& set(const VyGePoint3d& p1, const VyGePoint3d& p2, const VyGePoint3d& p3,
                     VyGeStatus& status);
  // The fillet of the given radius between two curves; not implemented.
  VyGeCircArc3d& set(const VyGeCurve3d& curve1, const VyGeCurve3d& curve2, double radius,
                     double& param1, double& param2, bool& success);
  // Appends arc, which must continue this one (same circle, starting at this end point, not
  // overlapping it); otherwise VyResult 5 and no change.
  VyGeCircArc3d& joinWith(const VyGeCircArc3d& arc, const VyGeTolerance& tol = gTol);
};
