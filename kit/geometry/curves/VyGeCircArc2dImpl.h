#pragma once
// VyGeCircArc2dImpl: a circle or a piece of one in the plane.
//
// The point at angle a is centre + radius*(cos(a)*refVec + sin(a)*Y) with Y = refVec turned by
// +pi/2. The stored sweep is signed (negative: clockwise). The parameter interval is
// [startAngle, startAngle + |sweep|] for both senses; on a clockwise arc the angle at parameter t
// is 2*startAngle - t, so the parameter always grows from the start point to the end point.
#include "kit/geometry/curves/VyGeCurve2dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeVector2d.h"

class VyGeLinearEnt2dImpl;
class VyGeCurve2d;

// The representative of value modulo period inside [lo, hi] when there is one, otherwise the
// nearer of the two representatives around the interval. Shared by the 2D and 3D arcs.
double vyGeArcAngleIntoRange(double lo, double hi, double value, double period = 6.283185307179586);
// The largest angular step of arc sampling for x = approxEps / radius: the chord of the step
// deviates from the circle by approxEps, never more than pi/4 (pi/16 when x is not positive).
double vyGeArcSampleStep(double x);
// The number of evenly spaced spans that sample an angular extent with steps of at most
// vyGeArcSampleStep(x): at least 1, and bounded so that a huge extent cannot make a sampling call
// allocate without end (the step then grows beyond the requested accuracy).
unsigned vyGeArcSampleSpans(double extent, double x);
// value reduced into [0, 2*pi); a value that is not finite gives 0.
double vyGeArcReduceAngle(double value);
// The parameter at the given arc length from datumParam on a circle of the radius; a point circle
// (no finite turn) gives the datum when nothing is asked, else lower or upper in the direction
// of travel.
double vyGeArcParamAtLength(double datumParam, double length, bool posParamDir, double radius,
                            double lower, double upper);
// The points where the circle of radius r1 about the origin meets the circle of radius r2 about
// (x, y), as offsets from the origin: none for coincident circles (centres and radii within
// coincidentTol) or circles apart by more than slack (in squared distances), one where they touch,
// else two (the one to the right of the line of centres first). Not filtered for finiteness.
int vyGeArcCircleMeetings(double x, double y, double r1, double r2, double slack,
                          double coincidentTol, double outX[2], double outY[2]);
// The parameters [lower, upper] of the piece of an arc with the interval own that an extents
// query for range covers: a default range means the whole arc; a range bounded below is first
// moved by whole turns towards own, and one that then starts where own ends starts a turn back
// (with onlyOntoArc, only when that still meets own). Throws eInvalidInput when the range misses.
void vyGeArcPieceOfRange(const VyGeInterval& own, const VyGeInterval& range, bool onlyOntoArc,
                         double& lower, double& upper);
// The parameter of the periodic value p brought near the middle of range (the arc's own interval
// [lower, upper] when range is null) and clamped into range's bounded sides.
double vyGeArcParamNearRange(double p, const VyGeInterval* range, double ownLower, double ownUpper);

class VyGeCircArc2dImpl : public VyGeCurve2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeCircArc2dImpl)

  // The unit circle at the origin, counter-clockwise from (1, 0).
  VyGeCircArc2dImpl();
  VyGeCircArc2dImpl(const VyGeCircArc2dImpl&) = default;
  VyGeCircArc2dImpl& operator=(const VyGeCircArc2dImpl&) = default;
  ~VyGeCircArc2dImpl() override;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // A non-uniform scale keeps a circle, of the larger axis scale; a mirror flips the sense.
  VyGeEntity2dImpl& transformBy(const VyGeMatrix2d& matrix) override;
  bool isOn(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const override;

  // Curve operations.
  using VyGeCurve2dImpl::appendSamplePoints;
  using VyGeCurve2dImpl::boundBlock;
  using VyGeCurve2dImpl::closestPointTo;
  using VyGeCurve2dImpl::isOn;
  void getInterval(VyGeInterval& range, VyGePoint2d& start, VyGePoint2d& end) const override;
  void getInterval(VyGeInterval& range) const override;
  VyGeCurve2dImpl& reverseParam() override;
  // False (arc unchanged) unless range is bounded on both sides; makes the arc counter-clockwise.
  bool setInterval(const VyGeInterval& range) override;
  // The full circle from angle 0, keeping the sense.
  VyGeCurve2dImpl& setInterval() override;
  VyGePoint2d closestPointTo(const VyGePoint2d& point, double& param, const VyGeInterval* range,
                             const VyGeTolerance& tol) const override;
  double paramOf(const VyGePoint2d& point, const VyGeInterval* range,
                 const VyGeTolerance& tol) const override;
  // The angular parameter of the point's direction from the centre (the centre itself gives
  // angle 0), brought into the interval.
  double paramOf(const VyGePoint2d& point, const VyGeTolerance& tol) const override;
  bool isClosed(const VyGeTolerance& tol = gTol) const override;
  bool isPeriodic(double& period) const override;
  double length(double tol) const override;
  // Signed, not clamped to the interval.
  double length(double fromParam, double toParam, double tol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir,
                       double tol) const override;
  // The circular segment between chord and arc; a zero range means the whole (signed) sweep.
  bool area(double startParam, double endParam, double& value,
            const VyGeTolerance& tol) const override;
  // The chord-aligned box.
  VyGeBoundBlock2d boundBlock() const override;
  VyGeExtents2d getGeomExtents(const VyGeInterval& range, const VyGeMatrix2d* xform) const override;
  bool hasStartPoint(VyGePoint2d& start) const override;
  bool hasEndPoint(VyGePoint2d& end) const override;
  void evaluate(double param, int numDeriv, VyGePoint2d* result) const override;
  // Evenly spaced points whose chords stay within approxEps of the circle; an empty range gives
  // the one point at fromParam. params receives the parameters of the points.
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint2dArray& points, VyGeDoubleArray* params) const override;

  // Operations of the arc, in table order.
  // The points common to both arcs, count 0, 1 or 2; coincident circles give none.
  virtual bool intersectWith(const VyGeCircArc2dImpl& arc, int& count, VyGePoint2d& p1,
                             VyGePoint2d& p2, const VyGeTolerance& tol) const;
  // The points common to the arc and the linear entity, ordered by x (on equal x the larger y
  // first); a tangent line gives one point.
  virtual bool intersectWith(const VyGeLinearEnt2dImpl& line, int& count, VyGePoint2d& p1,
                             VyGePoint2d& p2, const VyGeTolerance& tol) const;
  // The tangent line at a point on the circle; status kGePointOn then, otherwise
  // kGePointInside / kGePointOutside and the line unchanged.
  virtual bool tangent(const VyGePoint2d& point, VyGeLine2d& line, const VyGeTolerance& tol,
                       VyGeStatus& status) const;
  virtual bool tangent(const VyGePoint2d& point, VyGeLine2d& line, const VyGeTolerance& tol) const;
  // Strictly nearer to the centre than radius + tol.equalPoint.
  virtual bool isInside(const VyGePoint2d& point, const VyGeTolerance& tol) const;
  virtual VyGePoint2d center() const;
  virtual double radius() const;
  // Measured clockwise from refVec on a clockwise arc, reduced into [0, 2*pi).
  virtual double startAngle() const;
  virtual double endAngle() const;
  virtual bool isClockWise() const;
  virtual VyGeVector2d refVec() const;
  virtual VyGePoint2d startPoint() const;
  virtual VyGePoint2d endPoint() const;
  virtual VyGeCircArc2dImpl& setCenter(const VyGePoint2d& centre);
  virtual VyGeCircArc2dImpl& setRadius(double radius);
  // Counter-clockwise when end >= start, clockwise otherwise.
  virtual VyGeCircArc2dImpl& setAngles(double startAngle, double endAngle);
  // A full circle reverses; any other arc becomes the rest of its circle, run from the same
  // start point the other way.
  virtual VyGeCircArc2dImpl& setToComplement();
  // Normalized; a zero vector is reported (VyResult 5) and leaves refVec unchanged.
  virtual VyGeCircArc2dImpl& setRefVec(const VyGeVector2d& vector);
  // The circle tangent to three curves; not implemented.
  virtual VyGeCircArc2dImpl& set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2,
                                 const VyGeCurve2d& curve3, double& param1, double& param2,
                                 double& param3, bool& success);
  // The fillet of the given radius between two curves.
  virtual VyGeCircArc2dImpl& set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2,
                                 double radius, double& param1, double& param2, bool& success);
  // From startPoint to endPoint with the bulge value (isHeight: value is the height of the arc
  // over the chord). Coincident points or a zero bulge are reported (VyResult 5), arc unchanged.
  virtual VyGeCircArc2dImpl& set(const VyGePoint2d& startPoint, const VyGePoint2d& endPoint,
                                 double value, bool isHeight);
  // Through p1, p2, p3 in that order. Collinear or coincident points: status kGeCollinear and
  // the arc unchanged.
  virtual VyGeCircArc2dImpl& set(const VyGePoint2d& p1, const VyGePoint2d& p2,
                                 const VyGePoint2d& p3, VyGeStatus& status);
  // As above; collinear points give the half circle over p1 and the farther end point, coincident
  // points the unit circle at the origin.
  virtual VyGeCircArc2dImpl& set(const VyGePoint2d& p1, const VyGePoint2d& p2,
                                 const VyGePoint2d& p3);
  // The angles of a clockwise arc are measured clockwise from refVec.
  virtual VyGeCircArc2dImpl& set(const VyGePoint2d& centre, double radius, double startAngle,
                                 double endAngle, const VyGeVector2d& refVec, bool isClockWise);
  // Angles and refVec unchanged.
  virtual VyGeCircArc2dImpl& set(const VyGePoint2d& centre, double radius);

  // Not in the table: the stored values, for the other arc and polyline classes.
  double storedStartAngle() const { return m_startAngle; }
  double sweep() const { return m_sweep; }
  // The angle from refVec at parameter param.
  double angleAtParam(double param) const {
    return m_sweep < 0.0 ? 2.0 * m_startAngle - param : param;
  }
  // The point at the angle a from refVec.
  VyGePoint2d pointAtAngle(double a) const;
  // The angle of d from refVec, in (-pi, pi].
  double angleFromRefVec(const VyGeVector2d& d) const;
  // startAngle and sweep as given (no reduction, no check); refVec must already be a unit vector.
  void setRaw(const VyGePoint2d& centre, const VyGeVector2d& unitRefVec, double radius,
              double startAngle, double sweep) {
    m_centre = centre;
    m_refVec = unitRefVec;
    m_radius = radius;
    m_startAngle = startAngle;
    m_sweep = sweep;
  }

private:
  VyGePoint2d m_centre;
  VyGeVector2d m_refVec;
  double m_radius;
  double m_startAngle;
  double m_sweep;
};
