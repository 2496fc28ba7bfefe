#pragma once
// VyGeEllipArc3dImpl: an ellipse or a piece of one in space (entity kind kEllipArc3d). The data
// and the shared operations are EllipImpl's (VyGeEllipArcTemplate.h); this class adds what needs
// the third dimension: plane and normal, conversion from a circular arc, joining, the parameter
// of a point, on and inside tests, the arc length, the extents and the conversion of conjugate
// semi-diameters into principal axes.
//
// Plane: through the centre, spanned by the two axes. Normal: majorAxis x minorAxis normalized,
// or a vector perpendicular to the axes when they are parallel or zero.
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/curves/VyGeEllipArcTemplate.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyResult.h"

class VyGeCircArc3d;
class VyGeCurve3d;
class VyGeEllipArc3d;
class VyGeExtents3d;
class VyGeLinearEnt3d;
class VyGeMatrix3d;
class VyGePlanarEnt;
class VyGePlane;
class VyGePointOnCurve3d;

using VyGeEllipArc3dTemplate =
    EllipImpl<VyGeCurve3dImpl, VyGePoint3d, VyGeVector3d, VyGePoint3dArray, VyGeEntity3dImpl,
              VyGeEllipArc3d, VyGeMatrix3d, VyGeExtents3d, VyGeCurve3d>;
extern template class EllipImpl<VyGeCurve3dImpl, VyGePoint3d, VyGeVector3d, VyGePoint3dArray,
                                VyGeEntity3dImpl, VyGeEllipArc3d, VyGeMatrix3d, VyGeExtents3d,
                                VyGeCurve3d>;

class VyGeEllipArc3dImpl : public VyGeEllipArc3dTemplate {
public:
  VY_GE_POOLED_IMPL(VyGeEllipArc3dImpl)

  // The full unit circle in the XY plane.
  VyGeEllipArc3dImpl();
  VyGeEllipArc3dImpl(const VyGeEllipArc3dImpl&) = default;
  VyGeEllipArc3dImpl& operator=(const VyGeEllipArc3dImpl&) = default;
  ~VyGeEllipArc3dImpl() override;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  // On the ellipse within equalPoint and inside the arc's range (or at an end point).
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const override;

  // Curve operations.
  using VyGeEllipArc3dTemplate::closestPointTo;
  using VyGeEllipArc3dTemplate::getClosestPointTo;
  using VyGeEllipArc3dTemplate::isOn;
  using VyGeEllipArc3dTemplate::length;
  using VyGeEllipArc3dTemplate::orthoBoundBlock;
  // range null: the whole arc; otherwise the part of the arc inside range.
  VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param, const VyGeInterval* range,
                             const VyGeTolerance& tol) const override;
  void getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                         const VyGeTolerance& tol) const override;
  // The axis-aligned box of the arc.
  VyGeBoundBlock3d orthoBoundBlock() const override;
  // The parameter of the point brought near the middle of range (the arc's interval when null)
  // and clamped to range's bounded sides.
  double paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                 const VyGeTolerance& tol) const override;
  // The eccentric angle of the point's projection (the centre gives 0), moved by whole turns
  // towards the arc's interval.
  double paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  // The plane of the arc; always true.
  bool isPlanar(VyGePlane& plane, const VyGeTolerance& tol) const override;
  bool isLinear(VyGeLine3d& line, const VyGeTolerance& tol) const override;
  // Between the parameters in either order; VyError 3 when the integration does not converge.
  double length(double fromParam, double toParam, double tol) const override;

  // Operations of the elliptic arc, in table order.
  virtual VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param,
                                     const VyGeTolerance& tol) const;
  // The queries against planes, lines and other arcs below are not provided yet: they report
  // VyResult 3 through the not-implemented report.
  virtual VyGePoint3d closestPointTo(const VyGePlanarEnt& plane, VyGePoint3d& pointOnPlane,
                                     const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGeLinearEnt3d& line, VyGePointOnCurve3d& pntOnThis,
                                 VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGeCircArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                                 VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGeEllipArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                                 VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const;
  virtual bool intersectWith(const VyGePlanarEnt& plane, int& numInt, VyGePoint3d& p1,
                             VyGePoint3d& p2, const VyGeTolerance& tol) const;
  virtual bool intersectWith(const VyGeLinearEnt3d& line, int& numInt, VyGePoint3d& p1,
                             VyGePoint3d& p2, const VyGeTolerance& tol) const;
  virtual bool projIntersectWith(const VyGeLinearEnt3d& line, const VyGeVector3d& projDir,
                                 int& numInt, VyGePoint3d& pntOnArc1, VyGePoint3d& pntOnArc2,
                                 VyGePoint3d& pntOnLine1, VyGePoint3d& pntOnLine2,
                                 const VyGeTolerance& tol) const;
  // The plane through the centre spanned by the axes (by the normal when they are degenerate).
  virtual void getPlane(VyGePlane& plane) const;
  // Perpendicular axes (equalVector) and equal radii (equalPoint).
  virtual bool isCircular(const VyGeTolerance& tol = gTol) const;
  // Inside the full ellipse (or within equalPoint of it), on its plane.
  virtual bool isInside(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  virtual VyGePoint3d center() const;
  virtual double minorRadius() const;
  virtual double majorRadius() const;
  virtual VyGeVector3d minorAxis() const;
  virtual VyGeVector3d majorAxis() const;
  virtual VyGeVector3d normal() const;
  virtual double startAngle() const;
  virtual double endAngle() const;
  virtual VyGePoint3d startPoint() const;
  virtual VyGePoint3d endPoint() const;
  virtual VyGeEllipArc3dImpl& setCenter(const VyGePoint3d& center);
  // Stores abs(radius); a negative radius also negates the axis.
  virtual VyGeEllipArc3dImpl& setMinorRadius(double radius);
  virtual VyGeEllipArc3dImpl& setMajorRadius(double radius);
  // Both normalized with gTol; a zero vector is reported (VyResult 5), arc unchanged.
  virtual VyGeEllipArc3dImpl& setAxes(const VyGeVector3d& majorAxis, const VyGeVector3d& minorAxis);
  // start stored, sweep from end (an end below the start is raised by whole turns).
  virtual VyGeEllipArc3dImpl& setAngles(double startAngle, double endAngle);
  // The same points as the circular arc, with the same angles.
  virtual VyGeEllipArc3dImpl& set(const VyGeCircArc3d& arc);
  virtual VyGeEllipArc3dImpl& set(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                                  const VyGeVector3d& minorAxis, double majorRadius,
                                  double minorRadius, double startAngle, double endAngle);
  // The full ellipse; a negative radius negates its axis.
  virtual VyGeEllipArc3dImpl& set(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                                  const VyGeVector3d& minorAxis, double majorRadius,
                                  double minorRadius);
  // Extends this arc by arc, which must continue it on the same ellipse with the same sense;
  // any failed check is reported (VyResult 5) and leaves the arc unchanged.
  virtual VyGeEllipArc3dImpl& joinWith(const VyGeEllipArc3d& arc, const VyGeTolerance& tol);
  // The angle of the point (as paramOf) lies in the arc's range, or the point is an end point;
  // the point's distance from the ellipse plays no part.
  virtual bool isOnArcRange(const VyGePoint3d& point, const VyGeTolerance& tol) const;

  // Not in the table.
  // Turns two conjugate semi-diameters into principal axes (major first) keeping the points and
  // the sense; status kGeDegenerate (arc unchanged) for collapsed or parallel axes, else kGeOk.
  void orthogonalizeAxes(const VyGeTolerance& tol, VyGeStatus& status);
  // The unit tangent at the angle (VyResult 5 where the tangent vanishes).
  VyGeVector3d tangentDirAt(double angle) const;
  // Adds the points of the arc's axis-aligned box to extents.
  void addExtentsPoints(VyGeExtents3d& extents) const;
  // Appends the parameters in [0, 2*pi) of the arc where the tangent is parallel to direction;
  // eDegenerateGeometry (nothing appended) for a direction across the arc's plane, else eOk.
  VyResult paramsWithTangentAlong(const VyGeVector3d& direction, VyGeDoubleArray& params) const;

private:
  // The (at most two) parameters in [0, 2*pi) of the arc where the tangent is parallel to
  // direction, written to out; -1 for a direction across the plane or degenerate axes.
  int tangentParamsAlong(const VyGeVector3d& direction, double out[2]) const;
  // The eccentric angle of the point's projection; perpTol decides whether the axes count as
  // perpendicular. Not moved into the arc's range.
  double rawAngleOf(const VyGePoint3d& point, double perpTol) const;
};
