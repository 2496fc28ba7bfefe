#pragma once
// EllipImpl: what the 2D and the 3D elliptic arc implementations share, written once over the
// dimension. The parameter is the eccentric angle t: the point at t is
//   center + majorRadius*cos(t)*majorAxis + minorRadius*sin(t)*minorAxis,
// and the interval is [startAngle, startAngle + sweepAngle] with sweepAngle >= 0 (2*pi for a
// full ellipse). "Major" and "minor" are names only: the radii may come in either order and,
// after a non-uniform transform, the axes hold two conjugate semi-diameters that need not be
// perpendicular.
//
// Template arguments: the curve implementation base, point, vector, point array, entity
// implementation base, public elliptic arc handle (for split pieces), matrix, extents and public
// curve handle types. The member definitions live in VyGeEllipArcTemplate.inl, included only by
// the .cpp files that instantiate the template; everyone else sees just this declaration.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGeInterval;

template <class CurveBase, class Pt, class Vec, class PtArray, class EntityImplBase,
          class EllipHandle, class Matrix, class Extents, class CurveHandle>
class EllipImpl : public CurveBase {
public:
  // The full unit circle in the XY plane.
  EllipImpl();
  EllipImpl(const EllipImpl&) = default;
  EllipImpl& operator=(const EllipImpl&) = default;

  using CurveBase::appendSamplePoints;
  using CurveBase::closestPointTo;
  using CurveBase::getInterval;
  using CurveBase::isOn;

  // Same kind, then field by field: centre and angles with equalPoint, axes and radii with
  // equalVector.
  bool isEqualTo(const EntityImplBase& other, const VyGeTolerance& tol = gTol) const override;
  // Maps the centre as a point and both semi-axes as vectors; no re-orthogonalization.
  EntityImplBase& transformBy(const Matrix& matrix) override;
  void getInterval(VyGeInterval& range, Pt& start, Pt& end) const override;
  // Bounds and flags; the interval's own tolerance is left as the caller set it.
  void getInterval(VyGeInterval& range) const override;
  // Same points, run the other way: the point at pi - t is the old point at t.
  CurveBase& reverseParam() override;
  // False (arc unchanged) unless range is bounded on both sides with finite bounds.
  bool setInterval(const VyGeInterval& range) override;
  Pt closestPointTo(const Pt& point, const VyGeTolerance& tol) const override;
  // Exact extents over range (moved by whole turns towards the arc), optionally in the system
  // that xform maps to the world. Throws VyError 5 when range misses the arc.
  Extents getGeomExtents(const VyGeInterval& range, const Matrix* xform) const override;
  bool isOn(double param, const VyGeTolerance& tol) const override;
  bool isClosed(const VyGeTolerance& tol = gTol) const override;
  // Always 2*pi; true when the arc is closed.
  bool isPeriodic(double& period) const override;
  // The area between the ellipse and its chord from startParam to endParam (signed); false for
  // more than a full turn.
  bool area(double startParam, double endParam, double& value,
            const VyGeTolerance& tol) const override;
  // New arcs before and after param (caller owns them); both null at or beyond an end.
  void getSplitCurves(double param, CurveHandle*& piece1, CurveHandle*& piece2) const override;
  bool hasStartPoint(Pt& start) const override;
  bool hasEndPoint(Pt& end) const override;
  // result[0] the point, result[1..] the derivatives; at most three are written.
  void evaluate(double param, int numDeriv, Pt* result) const override;
  // Appends sampleCount + 1 evenly spaced points from fromParam to toParam.
  void appendSamplePoints(double fromParam, double toParam, double approxEps, PtArray& points,
                          VyGeDoubleArray* params) const override;

  // Not in the table.
  // Moves param by whole turns to the representative nearest the arc's interval.
  void adjustParam(double& param) const;
  // Number of chords for sampling [from, to] with chord height approxEps.
  int sampleCount(double approxEps, double from, double to) const;
  // The point of the arc nearest to point and its parameter.
  Pt closestPointAndParam(const Pt& point, double& param, const VyGeTolerance& tol) const;

  // The stored values.
  const Pt& storedCenter() const { return m_center; }
  const Vec& storedMajorAxis() const { return m_majorAxis; }
  const Vec& storedMinorAxis() const { return m_minorAxis; }
  double storedMajorRadius() const { return m_majorRadius; }
  double storedMinorRadius() const { return m_minorRadius; }
  double storedStartAngle() const { return m_startAngle; }
  double storedSweepAngle() const { return m_sweepAngle; }
  // Stores the values as given (no normalization, no check): for conversions that already hold
  // unit axes, non-negative radii and a non-negative sweep.
  void setRaw(const Pt& center, const Vec& majorAxis, const Vec& minorAxis, double majorRadius,
              double minorRadius, double startAngle, double sweepAngle) {
    m_center = center;
    m_majorAxis = majorAxis;
    m_minorAxis = minorAxis;
    m_majorRadius = majorRadius;
    m_minorRadius = minorRadius;
    m_startAngle = startAngle;
    m_sweepAngle = sweepAngle;
  }

protected:
  // start stored; the sweep from end (raised by whole turns when below start). Non-finite angles
  // are reported (VyResult 5) and leave the arc unchanged.
  void setAnglesImpl(double startAngle, double endAngle);
  // The point at param.
  Pt pointAt(double param) const;

  Pt m_center;
  Vec m_majorAxis;
  Vec m_minorAxis;
  double m_majorRadius;
  double m_minorRadius;
  double m_startAngle;
  double m_sweepAngle;
};
