#pragma once
// VyGeCircArc3dImpl: a circle or a piece of one lying in a plane in space.
//
// The point at angle a is centre + radius*(cos(a)*refVec + sin(a)*Y) with Y = normal x refVec;
// the arc runs counter-clockwise about the normal from startAngle over sweep (>= 0 after every
// setter). The parameter interval is [paramStart, paramStart + sweep]; the angle at parameter t
// is t + (startAngle - paramStart). The offset is zero after every set; transforms and the
// interval setters keep the parameters of the points.
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeCircArc3d;
class VyGeEllipArc3d;
class VyGeLine3d;
class VyGeLinearEnt3d;
class VyGeLinearEnt3dImpl;
class VyGePlanarEnt;

class VyGeCircArc3dImpl : public VyGeCurve3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeCircArc3dImpl)

  // The unit circle at the origin in the XY plane, angles from (1, 0, 0).
  VyGeCircArc3dImpl();
  VyGeCircArc3dImpl(const VyGeCircArc3dImpl&) = default;
  VyGeCircArc3dImpl& operator=(const VyGeCircArc3dImpl&) = default;
  ~VyGeCircArc3dImpl() override;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  // paramStart is not compared.
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // A non-uniform scale keeps a circle whose radius follows refVec; a mirror flips the normal so
  // that the arc keeps its points and stays counter-clockwise. The parameters of the points
  // survive the transform.
  VyGeEntity3dImpl& transformBy(const VyGeMatrix3d& matrix) override;
  VyGeEntity3dImpl& translateBy(const VyGeVector3d& vector) override;
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const override;

  // Curve operations.
  using VyGeCurve3dImpl::appendSamplePoints;
  using VyGeCurve3dImpl::closestPointTo;
  using VyGeCurve3dImpl::getClosestPointTo;
  using VyGeCurve3dImpl::intersectWith;
  using VyGeCurve3dImpl::isDegenerate;
  using VyGeCurve3dImpl::isOn;
  using VyGeCurve3dImpl::length;
  using VyGeCurve3dImpl::orthoBoundBlock;
  using VyGeCurve3dImpl::paramOf;
  void getInterval(VyGeInterval& range, VyGePoint3d& start, VyGePoint3d& end) const override;
  void getInterval(VyGeInterval& range) const override;
  // The same points run the other way about the negated normal; paramStart unchanged.
  VyGeCurve3dImpl& reverseParam() override;
  // False (arc unchanged) unless range is bounded on both sides.
  bool setInterval(const VyGeInterval& range) override;
  // The full circle from the same start angle, paramStart 0.
  VyGeCurve3dImpl& setInterval() override;
  VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param, const VyGeInterval* range,
                             const VyGeTolerance& tol) const override;
  // Exact: the point at the parameter of the given point.
  VyGePoint3d closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  void getClosestPointTo(const VyGeCurve3d& other, VyGePointOnCurve3d& pntOnThis,
                         VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const override;
  void getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                         const VyGeTolerance& tol) const override;
  VyGeBoundBlock3d orthoBoundBlock() const override;
  VyGeExtents3d getGeomExtents(const VyGeInterval& range, const VyGeMatrix3d* xform) const override;
  bool isOn(const VyGePoint3d& point, double& param, const VyGeTolerance& tol) const override;
  double paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                 const VyGeTolerance& tol) const override;
  // The parameter of the point's projection into the arc's plane (0 on the normal axis).
  double paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  bool isClosed(const VyGeTolerance& tol = gTol) const override;
  bool isPlanar(VyGePlane& plane, const VyGeTolerance& tol) const override;
  bool isLinear(VyGeLine3d& line, const VyGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override;
  // Signed, not clamped to the interval.
  double length(double fromParam, double toParam, double tol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir,
                       double tol) const override;
  bool isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol) const override;
  void getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const override;
  bool hasStartPoint(VyGePoint3d& start) const override;
  bool hasEndPoint(VyGePoint3d& end) const override;
  void evaluate(double param, int numDeriv, VyGePoint3d* result) const override;
  // Evenly spaced points whose chords stay within approxEps of the circle.
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint3dArray& points, VyGeDoubleArray* params) const override;
  bool intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                     VyGeDoubleArray& paramsOnThis, VyGeDoubleArray& paramsOnOther,
                     VyArray<VyGeInterval>& overlapsOnThis, VyArray<VyGeInterval>& overlapsOnOther,
                     const VyGeTolerance& tol) const override;

  // Operations of the arc, in table order.
  virtual VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param,
                                     const VyGeTolerance& tol) const;
  // The point of the arc nearest to the line; pntOnLine receives its partner on the line.
  virtual VyGePoint3d closestPointTo(const VyGeLinearEnt3dImpl& line, VyGePoint3d& pntOnLine,
                                     const VyGeTolerance& tol) const;
  // The three below go through elliptic arcs; not implemented while that class is missing.
  virtual void getClosestPointTo(const VyGeLinearEnt3d& line, VyGePointOnCurve3d& pntOnThis,
                                 VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGeCircArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                                 VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGeEllipArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                                 VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const;
  // A tangent plane gives count 2 with two equal points.
  virtual bool intersectWith(const VyGePlanarEnt& plane, int& count, VyGePoint3d& p1,
                             VyGePoint3d& p2, const VyGeTolerance& tol) const;
  // Coincident circles give no point.
  virtual bool intersectWith(const VyGeCircArc3dImpl& arc, int& count, VyGePoint3d& p1,
                             VyGePoint3d& p2, const VyGeTolerance& tol) const;
  // p1 and p2 keep their values until written.
  virtual bool intersectWith(const VyGeLinearEnt3dImpl& line, int& count, VyGePoint3d& p1,
                             VyGePoint3d& p2, const VyGeTolerance& tol) const;
  virtual bool projIntersectWith(const VyGeLinearEnt3dImpl& line, const VyGeVector3d& projDir,
                                 int& count, VyGePoint3d& pntOnArc1, VyGePoint3d& pntOnArc2,
                                 VyGePoint3d& pntOnLine1, VyGePoint3d& pntOnLine2,
                                 const VyGeTolerance& tol) const;
  // The tangent line at a point on the circle; status kGePointOn then, otherwise
  // kGePointInside / kGePointOutside and the line unchanged.
  virtual bool tangent(const VyGePoint3d& point, VyGeLine3d& line, const VyGeTolerance& tol,
                       VyGeStatus& status) const;
  virtual bool tangent(const VyGePoint3d& point, VyGeLine3d& line, const VyGeTolerance& tol) const;
  virtual void getPlane(VyGePlane& plane) const;
  virtual bool isInside(const VyGePoint3d& point, const VyGeTolerance& tol) const;
  virtual VyGePoint3d center() const;
  virtual VyGeVector3d normal() const;
  virtual VyGeVector3d refVec() const;
  virtual double radius() const;
  virtual double startAngle() const;
  virtual double endAngle() const;
  virtual VyGePoint3d startPoint() const;
  virtual VyGePoint3d endPoint() const;
  virtual VyGeCircArc3dImpl& setCenter(const VyGePoint3d& centre);
  // Stored as given (no normalization).
  virtual VyGeCircArc3dImpl& setNormalAndRefVector(const VyGeVector3d& normal,
                                                   const VyGeVector3d& refVec);
  virtual VyGeCircArc3dImpl& setRadius(double radius);
  // The sweep is end - start, plus 2*pi when start > end; the parameters move with the angles.
  virtual VyGeCircArc3dImpl& setAngles(double startAngle, double endAngle);
  // The circle tangent to three curves: no behaviour, the arc is returned unchanged.
  virtual VyGeCircArc3dImpl& set(const VyGeCurve3d& curve1, const VyGeCurve3d& curve2,
                                 const VyGeCurve3d& curve3, double& param1, double& param2,
                                 double& param3, bool& success);
  // The fillet of the given radius between two curves; not implemented.
  virtual VyGeCircArc3dImpl& set(const VyGeCurve3d& curve1, const VyGeCurve3d& curve2,
                                 double radius, double& param1, double& param2, bool& success);
  // Through p1, p2, p3 in that order. Collinear or coincident points: status kGeCollinear and
  // the arc unchanged.
  virtual VyGeCircArc3dImpl& set(const VyGePoint3d& p1, const VyGePoint3d& p2,
                                 const VyGePoint3d& p3, VyGeStatus& status);
  // As above; a failure is reported (VyResult 5).
  virtual VyGeCircArc3dImpl& set(const VyGePoint3d& p1, const VyGePoint3d& p2,
                                 const VyGePoint3d& p3);
  // normal and refVec are normalized; only an exactly zero vector is reported (VyResult 5).
  virtual VyGeCircArc3dImpl& set(const VyGePoint3d& centre, const VyGeVector3d& normal,
                                 const VyGeVector3d& refVec, double radius, double startAngle,
                                 double endAngle);
  // The full circle; refVec perpendicular to the normal. A normal not longer than
  // gTol.equalVector is reported (VyResult 5).
  virtual VyGeCircArc3dImpl& set(const VyGePoint3d& centre, const VyGeVector3d& normal,
                                 double radius);
  // Appends arc when it continues this one; otherwise VyResult 5 and no change.
  virtual VyGeCircArc3dImpl& joinWith(const VyGeCircArc3dImpl& arc, const VyGeTolerance& tol);

  // Not in the table: the stored values, for the other curve classes.
  double sweep() const { return m_sweep; }
  double paramStart() const { return m_paramStart; }
  // The angle from refVec at parameter param.
  double angleAtParam(double param) const { return param + (m_startAngle - m_paramStart); }
  // The point at the angle a from refVec.
  VyGePoint3d pointAtAngle(double a) const;
  // The unit in-plane axes of the angles 0 and pi/2: refVec and normal x refVec when both are
  // unit vectors and perpendicular, otherwise unit vectors made from them (refVec projected into
  // the plane). A zero normal gives a zero yAxis, so nothing divides by zero.
  void getAxes(VyGeVector3d& xAxis, VyGeVector3d& yAxis) const;
  // The normal as a unit vector; the zero vector when it has no length.
  VyGeVector3d unitNormal() const;
  // The corners of the axis-aligned box of the whole arc; both the centre for |radius| <= 1e-10.
  void getExtents(VyGePoint3d& minCorner, VyGePoint3d& maxCorner) const;
  // All seven fields as given (no normalization, no check).
  void setRaw(const VyGePoint3d& centre, const VyGeVector3d& normal, const VyGeVector3d& refVec,
              double radius, double startAngle, double sweep, double paramStart) {
    m_centre = centre;
    m_normal = normal;
    m_refVec = refVec;
    m_radius = radius;
    m_startAngle = startAngle;
    m_sweep = sweep;
    m_paramStart = paramStart;
  }

private:
  VyGePoint3d m_centre;
  VyGeVector3d m_normal;
  VyGeVector3d m_refVec;
  double m_radius;
  double m_startAngle;
  double m_sweep;
  double m_paramStart;
};

// The intersections of the arc with a 3D polyline (kPolyline3d): each point is appended with its
// parameter on the arc and its parameter on the polyline (the length of the polyline from its
// first vertex); a point at a shared vertex is appended once. True when any segment met the arc.
// The polyline's own intersection with an arc uses it with the two parameter arrays exchanged.
bool vyGeCircArc3dIntersectPolyline(const VyGeCircArc3dImpl& arc, const VyGeCurve3d& polyline,
                                    VyGePoint3dArray& points, VyGeDoubleArray& paramsOnArc,
                                    VyGeDoubleArray& paramsOnPolyline, const VyGeTolerance& tol);
