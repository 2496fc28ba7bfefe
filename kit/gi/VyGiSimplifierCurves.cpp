// Circles, circular and elliptic arcs and NURBS curves become point sequences sampled within the
// chord deviation of their kind, then polylines or, for closed filled figures, polygons.
#include <algorithm>
#include <cmath>

#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/gi/VyGiGeometrySimplifier.h"
#include "kit/gi/VyGiGeometrySimplifierImpl.h"

namespace {

constexpr double kCurveTwoPi = 6.283185307179586;
constexpr uint32_t kDrawFlagFillModeOffFill = 0x2000000;
// Deviation kinds the curves ask for.
constexpr int32_t kCircleDeviation = 0;
constexpr int32_t kCurveDeviation = 1;

// Lends the simplifier's sample array to one curve call and takes it back at the end, so that
// an output that reaches another curve call gets an array of its own.
class SimplifierBorrowedSamples {
public:
  explicit SimplifierBorrowedSamples(VyArray<VyGePoint3d>& owner) : m_owner(owner) {
    m_points.swap(owner);
  }
  ~SimplifierBorrowedSamples() {
    m_points.clear();
    m_owner.swap(m_points);
  }
  SimplifierBorrowedSamples(const SimplifierBorrowedSamples&) = delete;
  SimplifierBorrowedSamples& operator=(const SimplifierBorrowedSamples&) = delete;
  VyArray<VyGePoint3d>& points() { return m_points; }

private:
  VyArray<VyGePoint3d>& m_owner;
  VyArray<VyGePoint3d> m_points;
};

// The whole parameter range of the curve sampled with the deviation.
void sampleCurveRange(const VyGeCurve3d& curve, double deviation, VyArray<VyGePoint3d>& points) {
  VyGeInterval range;
  curve.getInterval(range);
  curve.samplePoints(range.lowerBound(), range.upperBound(), deviation, points);
}

} // namespace

bool VyGiGeometrySimplifier::setScratchArcThrough(const VyGePoint3d& first,
                                                  const VyGePoint3d& second,
                                                  const VyGePoint3d& third,
                                                  const VyGeVector3d* extrusion) {
  VyGeStatus status = kGeOk;
  tempCircArc3d().set(first, second, third, status);
  if (status == kGeOk)
    return true;
  // Collinear points: the points themselves, not extruded.
  const VyGePoint3d points[3] = {first, second, third};
  polylineProc(3, points, extrusion, nullptr, -1);
  return false;
}

// Arc types: the arc alone, closed through the centre, or closed by its chord.
void VyGiGeometrySimplifier::arcTypeOut(VyArray<VyGePoint3d>& points, const VyGePoint3d& center,
                                        const VyGeVector3d* normal, const VyGeVector3d* extrusion,
                                        VyGiArcType arcType) {
  VyGiDrawFlagsScope fillModeOff(m_pDrawCtx, (m_simplFlags & kFillModeOff) ? m_pTraits : nullptr,
                                 kDrawFlagFillModeOffFill);
  switch (arcType) {
  case kVyGiArcSimple:
    polylineProc(int32_t(points.length()), points.asArrayPtr(), normal, extrusion, -1);
    return;
  case kVyGiArcSector:
    points.append(center);
    [[fallthrough]];
  case kVyGiArcChord:
    if (decideFill()) {
      polygonProc(int32_t(points.length()), points.asArrayPtr(), normal, extrusion);
      return;
    }
    if (points.length() > 2 && !points.last().isEqualTo(points.first(), gTol))
      points.append(VyGePoint3d(points.first()));
    polylineProc(int32_t(points.length()), points.asArrayPtr(), normal, extrusion, -1);
    return;
  default:
    return;
  }
}

// A closed sampled figure: filled when the fill decision says so, else its outline.
void VyGiGeometrySimplifier::closedCurveOut(VyArray<VyGePoint3d>& points,
                                            const VyGeVector3d* normal,
                                            const VyGeVector3d* extrusion) {
  VyGiDrawFlagsScope fillModeOff(m_pDrawCtx, (m_simplFlags & kFillModeOff) ? m_pTraits : nullptr,
                                 kDrawFlagFillModeOffFill);
  if (decideFill() && points.length() > 2)
    polygonProc(int32_t(points.length()), points.asArrayPtr(), normal, extrusion);
  else
    polylineProc(int32_t(points.length()), points.asArrayPtr(), normal, extrusion, -1);
}

void VyGiGeometrySimplifier::sampledCircleOut(const VyGePoint3d& deviationPoint,
                                              const VyGeVector3d* normal,
                                              const VyGeVector3d* extrusion) {
  const VyGeCircArc3d& circle = tempCircArc3d();
  const double d = deviation(kCircleDeviation, deviationPoint);
  SimplifierBorrowedSamples samples(m_curvePoints);
  circle.samplePoints(0.0, kCurveTwoPi, d, samples.points());
  if (samples.points().isEmpty())
    return;
  // Closed by its first point, unless the last sample is that point already.
  if (!samples.points().last().isEqualTo(samples.points().first(), gTol))
    samples.points().append(VyGePoint3d(samples.points().first()));
  closedCurveOut(samples.points(), normal, extrusion);
}

void VyGiGeometrySimplifier::circleProc(const VyGePoint3d& center, double radius,
                                        const VyGeVector3d& normal, const VyGeVector3d* extrusion) {
  tempCircArc3d().set(center, normal, radius);
  sampledCircleOut(center, &normal, extrusion);
}

void VyGiGeometrySimplifier::circleProc2(const VyGePoint3d& center, double radius,
                                         const VyGeVector3d& normal,
                                         const VyGeVector3d& startVector,
                                         const VyGeVector3d* extrusion) {
  tempCircArc3d().set(center, normal, startVector, radius, 0.0, kCurveTwoPi);
  sampledCircleOut(center, &normal, extrusion);
}

void VyGiGeometrySimplifier::circleProc(const VyGePoint3d& first, const VyGePoint3d& second,
                                        const VyGePoint3d& third, const VyGeVector3d* extrusion) {
  if (!setScratchArcThrough(first, second, third, extrusion))
    return;
  VyGeCircArc3d& circle = tempCircArc3d();
  circle.setAngles(0.0, kCurveTwoPi);
  const VyGeVector3d normal = circle.normal();
  sampledCircleOut(second, &normal, extrusion);
}

void VyGiGeometrySimplifier::circularArcProc(const VyGePoint3d& center, double radius,
                                             const VyGeVector3d& normal,
                                             const VyGeVector3d& startVector, double sweepAngle,
                                             VyGiArcType arcType, const VyGeVector3d* extrusion) {
  VyGeCircArc3d& arc = tempCircArc3d();
  // A clockwise sweep is a counter-clockwise one about the reversed normal.
  const double sweep = std::min(std::fabs(sweepAngle), kCurveTwoPi);
  arc.set(center, sweepAngle < 0.0 ? -normal : normal, startVector, radius, 0.0, sweep);
  const double d = deviation(kCircleDeviation, center);
  if (std::fabs(radius) <= d) {
    // Too small to show its curvature: the chord, whatever the arc type.
    const VyGePoint3d chord[2] = {arc.startPoint(), arc.endPoint()};
    polylineProc(2, chord, extrusion, nullptr, -1);
    return;
  }
  SimplifierBorrowedSamples samples(m_curvePoints);
  sampleCurveRange(arc, d, samples.points());
  if (samples.points().isEmpty())
    return;
  arcTypeOut(samples.points(), center, &normal, extrusion, arcType);
}

void VyGiGeometrySimplifier::circularArcProc(const VyGePoint3d& start, const VyGePoint3d& point,
                                             const VyGePoint3d& end, VyGiArcType arcType,
                                             const VyGeVector3d* extrusion) {
  if (!setScratchArcThrough(start, point, end, extrusion))
    return;
  VyGeCircArc3d& arc = tempCircArc3d();
  const VyGePoint3d center = arc.center();
  const double d = deviation(kCircleDeviation, center);
  SimplifierBorrowedSamples samples(m_curvePoints);
  sampleCurveRange(arc, d, samples.points());
  if (samples.points().isEmpty())
    return;
  // The given end points exactly, free of the sampling's rounding.
  samples.points().first() = start;
  samples.points().last() = end;
  const VyGeVector3d normal = arc.normal();
  arcTypeOut(samples.points(), center, &normal, extrusion, arcType);
}

void VyGiGeometrySimplifier::ellipArcProc(const VyGeEllipArc3d& arc,
                                          const VyGePoint3d* endPointOverrides, VyGiArcType arcType,
                                          const VyGeVector3d* extrusion) {
  const VyGePoint3d center = arc.center();
  const double d = deviation(kCurveDeviation, center);
  SimplifierBorrowedSamples samples(m_curvePoints);
  VyArray<VyGePoint3d>& points = samples.points();
  sampleCurveRange(arc, d, points);
  if (points.isEmpty())
    return;
  if (endPointOverrides) {
    points.first() = endPointOverrides[0];
    points.last() = endPointOverrides[1];
  }
  const bool degenerate = !(arc.majorRadius() > 0.0) || !(arc.minorRadius() > 0.0);
  const VyGeVector3d normal = arc.normal();
  const VyGeVector3d* arcNormal = degenerate ? nullptr : &normal;
  if (arcType == kVyGiArcSimple && points.first().isEqualTo(points.last(), gTol) && !degenerate) {
    // A whole ellipse is filled like a circle.
    closedCurveOut(points, arcNormal, extrusion);
    return;
  }
  arcTypeOut(points, center, arcNormal, extrusion, arcType);
}

void VyGiGeometrySimplifier::nurbsProc(const VyGeNurbCurve3d& curve) {
  const int count = curve.numControlPoints();
  if (count <= 0)
    return;
  const VyGePoint3d first = curve.controlPointAt(0);
  double d = deviation(kCurveDeviation, first);
  if (d != 0.0) {
    // Flat views want a finer curve, but never finer than the curve's own size warrants.
    if (m_renderMode == 0)
      d *= 0.007;
    VyGePoint3d lo = first, hi = first;
    for (int i = 1; i < count; ++i) {
      const VyGePoint3d p = curve.controlPointAt(i);
      lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const double dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    double side = dx;
    if (!(dx - dy > 1e-10))
      side = dy;
    if (dz - side > 1e-10)
      side = dz;
    const double floor = 1e-5 * side;
    if (floor - d > 1e-10)
      d = floor;
  }
  SimplifierBorrowedSamples samples(m_curvePoints);
  curve.samplePoints(curve.startParam(), curve.endParam(), d, samples.points());
  if (samples.points().isEmpty())
    return;
  polylineProc(int32_t(samples.points().length()), samples.points().asArrayPtr(), nullptr, nullptr,
               -1);
}
