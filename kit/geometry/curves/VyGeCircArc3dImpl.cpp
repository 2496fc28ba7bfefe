#include "kit/geometry/curves/VyGeCircArc3dImpl.h"

#include <cmath>
#include <memory>

#include "kit/runtime/VyError.h"
#include "kit/geometry/util/VyGeArcExtents.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/curves/VyGeCircArc2dImpl.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlanarEnt.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeCircArc3dImpl)

namespace {

constexpr double kCircArc3dPi = 3.14159265358979323846;
constexpr double kCircArc3dTwoPi = 2.0 * kCircArc3dPi;
// Samples per full turn when the critical points of the distance to a line are bracketed. The
// derivative has at most four roots per turn, so this only has to separate close pairs.
constexpr int kCircArc3dLineSamplesPerTurn = 128;

// An angular extent end - start made non-negative by whole turns (a single turn for the usual
// case start > end; more only when the angles are further apart than a turn).
double circArc3dSweepOf(double start, double end) {
  double sweep = end - start;
  if (sweep < 0.0) {
    sweep += kCircArc3dTwoPi;
    if (sweep < 0.0 && std::isfinite(sweep)) {
      sweep = std::fmod(sweep, kCircArc3dTwoPi);
      if (sweep < 0.0)
        sweep += kCircArc3dTwoPi;
    }
  }
  return sweep;
}

// The unit form of v, or the zero vector when v has (practically) no length.
VyGeVector3d circArc3dUnitOrZero(const VyGeVector3d& v) {
  VyGeVector3d u(v);
  if (u.normalizeGetLength(1e-300) == 0.0 || !std::isfinite(u.x + u.y + u.z))
    return VyGeVector3d();
  return u;
}

// The points where the line through base along dir meets the sphere (centre, radius): 0 when it
// misses (or has no direction), 1 for a tangent, else 2 in the order of the direction's far and
// near side of the foot.
int circArc3dSphereLine(const VyGePoint3d& centre, double radius, const VyGePoint3d& base,
                        const VyGeVector3d& dir, const VyGeTolerance& tol, VyGePoint3d out[2]) {
  const VyGeVector3d u = circArc3dUnitOrZero(dir);
  if (u.lengthSqrd() == 0.0)
    return 0;
  const VyGePoint3d foot = base + u * (centre - base).dotProduct(u);
  const double h = foot.distanceTo(centre);
  const double r = std::fabs(radius);
  if (!(h <= r + tol.equalPoint()))
    return 0;
  if (std::fabs(h - r) <= tol.equalPoint()) {
    out[0] = foot;
    return 1;
  }
  const double w = std::sqrt((r - h) * (r + h));
  out[0] = foot + u * w;
  out[1] = foot - u * w;
  return 2;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and entity operations

VyGeCircArc3dImpl::VyGeCircArc3dImpl()
    : m_centre(0.0, 0.0, 0.0), m_normal(0.0, 0.0, 1.0), m_refVec(1.0, 0.0, 0.0), m_radius(1.0),
      m_startAngle(0.0), m_sweep(kCircArc3dTwoPi), m_paramStart(0.0) {}

VyGeCircArc3dImpl::~VyGeCircArc3dImpl() = default;

bool VyGeCircArc3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kCircArc3d || VyGeCurve3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeCircArc3dImpl::type() const { return kCircArc3d; }

VyGeEntity3dImpl* VyGeCircArc3dImpl::copy() const { return new VyGeCircArc3dImpl(*this); }

bool VyGeCircArc3dImpl::isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != kCircArc3d)
    return false;
  const VyGeCircArc3dImpl& arc = static_cast<const VyGeCircArc3dImpl&>(other);
  return std::fabs(m_startAngle - arc.m_startAngle) <= tol.equalPoint() &&
         std::fabs(m_sweep - arc.m_sweep) <= tol.equalPoint() &&
         m_centre.distanceTo(arc.m_centre) <= tol.equalPoint() &&
         m_normal.isEqualTo(arc.m_normal, tol) &&
         std::fabs(m_radius - arc.m_radius) <= tol.equalPoint() &&
         m_refVec.isEqualTo(arc.m_refVec, tol);
}

VyGeEntity3dImpl& VyGeCircArc3dImpl::transformBy(const VyGeMatrix3d& matrix) {
  VyGeVector3d oldX, oldY;
  getAxes(oldX, oldY);
  VyGeVector3d ref = matrix * oldX;
  // The new plane is spanned by the images of both in-plane axes. For a rotation with uniform
  // scale this is the transformed normal, flipped by a mirror (whose determinant is negative), so
  // the arc stays counter-clockwise about it with the same points; for any other affine matrix
  // it is still the plane that the transformed points lie in.
  VyGeVector3d normal = ref.crossProduct(matrix * oldY);
  const double refLength = ref.length();
  VyGeStatus status = kGeOk;
  normal.normalize(gTol, status);
  if (status == kGeOk)
    ref.normalize(gTol, status);
  if (status != kGeOk || !std::isfinite(refLength)) {
    // The matrix collapses the plane of the arc: reported, the arc stays as it was.
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_centre.transformBy(matrix);
  m_radius *= refLength;
  m_normal = normal;
  m_refVec = ref;

  const double turns = std::fmod(m_sweep, kCircArc3dTwoPi);
  if (m_sweep > 1e-10 && (turns < 1e-10 || kCircArc3dTwoPi - turns < 1e-10)) {
    // A full circle has no start of its own.
    m_startAngle = 0.0;
    m_sweep = kCircArc3dTwoPi;
    return *this;
  }
  // The start direction moves with the matrix; a zero sweep stays a zero sweep.
  const VyGeVector3d start =
      matrix * (oldX * std::cos(m_startAngle) + oldY * std::sin(m_startAngle));
  const VyGeVector3d y = m_normal.crossProduct(m_refVec);
  m_startAngle = vyGeArcReduceAngle(std::atan2(start.dotProduct(y), start.dotProduct(m_refVec)));
  if (std::fabs(m_startAngle - m_paramStart) <= 1e-10)
    m_paramStart = m_startAngle;
  return *this;
}

VyGeEntity3dImpl& VyGeCircArc3dImpl::translateBy(const VyGeVector3d& vector) {
  m_centre += vector;
  return *this;
}

bool VyGeCircArc3dImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  double param = 0.0;
  return isOn(point, param, tol);
}

// ---------------------------------------------------------------------------------------------
// Curve operations

void VyGeCircArc3dImpl::getInterval(VyGeInterval& range, VyGePoint3d& start,
                                    VyGePoint3d& end) const {
  getInterval(range);
  start = startPoint();
  end = endPoint();
}

void VyGeCircArc3dImpl::getInterval(VyGeInterval& range) const {
  range.set(m_paramStart, m_paramStart + m_sweep);
}

VyGeCurve3dImpl& VyGeCircArc3dImpl::reverseParam() {
  // With both vectors negated the point at angle a is the old point at pi - a.
  m_normal = -m_normal;
  m_refVec = -m_refVec;
  const double e = kCircArc3dPi - (m_startAngle + m_sweep);
  const double s = kCircArc3dPi - m_startAngle;
  m_startAngle = e;
  m_sweep = e > s ? s - e + kCircArc3dTwoPi : s - e;
  return *this;
}

bool VyGeCircArc3dImpl::setInterval(const VyGeInterval& range) {
  if (!range.isBounded())
    return false;
  m_startAngle += range.m_lower - m_paramStart;
  m_paramStart = range.m_lower;
  m_sweep = circArc3dSweepOf(range.m_lower, range.m_upper);
  return true;
}

VyGeCurve3dImpl& VyGeCircArc3dImpl::setInterval() {
  m_sweep = kCircArc3dTwoPi;
  m_paramStart = 0.0;
  return *this;
}

VyGePoint3d VyGeCircArc3dImpl::closestPointTo(const VyGePoint3d& point, double& param,
                                              const VyGeInterval* range,
                                              const VyGeTolerance& tol) const {
  param = paramOf(point, range, tol);
  return pointAtAngle(angleAtParam(param));
}

VyGePoint3d VyGeCircArc3dImpl::closestPointTo(const VyGePoint3d& point,
                                              const VyGeTolerance& tol) const {
  double param = 0.0;
  return closestPointTo(point, param, nullptr, tol);
}

void VyGeCircArc3dImpl::getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                                          const VyGeTolerance& tol) const {
  double param = 0.0;
  closestPointTo(point, param, tol);
  pntOnCrv.setParameter(param);
}

void VyGeCircArc3dImpl::getClosestPointTo(const VyGeCurve3d& other, VyGePointOnCurve3d& pntOnThis,
                                          VyGePointOnCurve3d& pntOnOther,
                                          const VyGeTolerance& tol) const {
  if (other.isKindOf(kLinearEnt3d))
    getClosestPointTo(static_cast<const VyGeLinearEnt3d&>(other), pntOnThis, pntOnOther, tol);
  else
    VyGeCurve3dImpl::getClosestPointTo(other, pntOnThis, pntOnOther, tol);
}

VyGeBoundBlock3d VyGeCircArc3dImpl::orthoBoundBlock() const {
  VyGePoint3d lo, hi;
  getExtents(lo, hi);
  VyGeExtents3d box;
  box.addPoint(lo);
  box.addPoint(hi);
  return VyGeBoundBlock3d(box.minPoint(), box.maxPoint());
}

VyGeExtents3d VyGeCircArc3dImpl::getGeomExtents(const VyGeInterval& range,
                                                const VyGeMatrix3d* xform) const {
  VyGeInterval own(1e-12);
  getInterval(own);
  double lower = 0.0, upper = 0.0;
  vyGeArcPieceOfRange(own, range, false, lower, upper);
  double a0 = angleAtParam(lower), a1 = angleAtParam(upper);
  if (a1 < a0) {
    const double t = a0;
    a0 = a1;
    a1 = t;
  }
  VyGeVector3d x, y;
  getAxes(x, y);
  if (!xform)
    return vyGeArcExtents(m_centre, x, y, m_radius, m_radius, a0, a1);
  // The extents in the coordinate system that xform describes.
  const VyGeMatrix3d inverse = xform->inverted();
  return vyGeArcExtents(m_centre, x, y, m_radius, m_radius, a0, a1, &inverse);
}

bool VyGeCircArc3dImpl::isOn(const VyGePoint3d& point, double& param,
                             const VyGeTolerance& tol) const {
  const double lower = m_paramStart, upper = m_paramStart + m_sweep;
  const double b = paramOf(point, tol);
  if (b < lower - 1e-12 || b > upper + 1e-12) {
    // Beyond the ends by angle, yet maybe within tolerance of one of them.
    const double e = tol.equalPoint();
    return point.distanceTo(startPoint()) < e || point.distanceTo(endPoint()) < e;
  }
  // Large circles cannot place their points closer than a few units in the last place.
  double eps = std::fabs(m_radius) * 8.881784197001252e-16;
  if (eps < tol.equalPoint())
    eps = tol.equalPoint();
  if (pointAtAngle(angleAtParam(b)).distanceTo(point) <= eps) {
    param = b;
    return true;
  }
  return false;
}

double VyGeCircArc3dImpl::paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                                  const VyGeTolerance& tol) const {
  const double p = paramOf(point, tol);
  return vyGeArcParamNearRange(p, range, m_paramStart, m_paramStart + m_sweep);
}

double VyGeCircArc3dImpl::paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  if (m_normal.length() <= gTol.equalVector())
    vyGeReportError(eInvalidInput);
  const VyGeVector3d u = unitNormal();
  VyGeVector3d x, y;
  getAxes(x, y);
  const VyGeVector3d w = point - m_centre;
  const VyGeVector3d v = w - u * w.dotProduct(u);
  if (!(v.lengthSqrd() > tol.equalVector() * tol.equalVector()))
    return 0.0;
  double a = std::atan2(v.dotProduct(y), v.dotProduct(x));
  if (a < 0.0)
    a += kCircArc3dTwoPi;
  if (!(a < kCircArc3dTwoPi))
    a = 0.0;
  a = vyGeArcAngleIntoRange(m_startAngle, m_startAngle + m_sweep, a);
  return a + (m_paramStart - m_startAngle);
}

bool VyGeCircArc3dImpl::isClosed(const VyGeTolerance& tol) const {
  return std::fabs(m_radius) * std::fabs(m_sweep - kCircArc3dTwoPi) <= tol.equalPoint();
}

bool VyGeCircArc3dImpl::isPlanar(VyGePlane& plane, const VyGeTolerance&) const {
  getPlane(plane);
  return true;
}

bool VyGeCircArc3dImpl::isLinear(VyGeLine3d&, const VyGeTolerance&) const { return false; }

bool VyGeCircArc3dImpl::isPeriodic(double& period) const {
  period = kCircArc3dTwoPi;
  return isClosed(gTol);
}

double VyGeCircArc3dImpl::length(double fromParam, double toParam, double) const {
  return (toParam - fromParam) * m_radius;
}

double VyGeCircArc3dImpl::paramAtLength(double datumParam, double length, bool posParamDir,
                                        double) const {
  return vyGeArcParamAtLength(datumParam, length, posParamDir, m_radius, m_paramStart,
                              m_paramStart + m_sweep);
}

bool VyGeCircArc3dImpl::isDegenerate(VyGeEntityKind& degenerateType,
                                     const VyGeTolerance& tol) const {
  VyGeVector3d x, y;
  getAxes(x, y);
  const bool zeroA = (m_centre + x * m_radius).isEqualTo(m_centre, tol);
  const bool zeroB = (m_centre + y * m_radius).isEqualTo(m_centre, gTol);
  if ((zeroA && zeroB) ||
      (m_sweep < kCircArc3dPi / 4.0 && endPoint().distanceTo(startPoint()) <= tol.equalPoint())) {
    degenerateType = kPosition3d;
    return true;
  }
  if (zeroA != zeroB) {
    degenerateType = kLineSeg3d;
    return true;
  }
  return false;
}

void VyGeCircArc3dImpl::getSplitCurves(double param, VyGeCurve3d*& piece1,
                                       VyGeCurve3d*& piece2) const {
  piece1 = nullptr;
  piece2 = nullptr;
  const double lower = m_paramStart, upper = m_paramStart + m_sweep;
  if (!std::isfinite(param) || std::fabs(param - lower) <= 1e-10 ||
      std::fabs(param - upper) <= 1e-10)
    return;
  // Whole turns up while below the interval, then down while above it.
  if (param < lower)
    param += std::ceil((lower - param) / kCircArc3dTwoPi) * kCircArc3dTwoPi;
  if (param > upper)
    param -= std::ceil((param - upper) / kCircArc3dTwoPi) * kCircArc3dTwoPi;
  const double a = angleAtParam(param);
  const double end = m_startAngle + m_sweep;
  const double lo = m_startAngle < end ? m_startAngle : end;
  const double hi = m_startAngle < end ? end : m_startAngle;
  if (!(a > lo && a < hi))
    return;
  // Both pieces keep the parameters of their points.
  std::unique_ptr<VyGeCircArc3d> first(new VyGeCircArc3d());
  first->arcImpl()->setRaw(m_centre, m_normal, m_refVec, m_radius, m_startAngle, a - m_startAngle,
                           m_paramStart);
  std::unique_ptr<VyGeCircArc3d> second(new VyGeCircArc3d());
  second->arcImpl()->setRaw(m_centre, m_normal, m_refVec, m_radius, a, end - a, param);
  piece1 = first.release();
  piece2 = second.release();
}

bool VyGeCircArc3dImpl::hasStartPoint(VyGePoint3d& start) const {
  start = startPoint();
  return true;
}

bool VyGeCircArc3dImpl::hasEndPoint(VyGePoint3d& end) const {
  end = endPoint();
  return true;
}

void VyGeCircArc3dImpl::evaluate(double param, int numDeriv, VyGePoint3d* result) const {
  if (!result)
    return;
  const int n = numDeriv < kMaxEvalDeriv ? (numDeriv < 0 ? 0 : numDeriv) : kMaxEvalDeriv;
  const double a = angleAtParam(param);
  const double c = std::cos(a), s = std::sin(a);
  VyGeVector3d x, y;
  getAxes(x, y);
  // cos and sin of a + k*pi/2 for k = 0..3.
  const double ck[4] = {c, -s, -c, s};
  const double sk[4] = {s, c, -s, -c};
  for (int k = 0; k <= n; ++k) {
    const VyGeVector3d v = (x * ck[k] + y * sk[k]) * m_radius;
    result[k] = VyGePoint3d(v.x, v.y, v.z);
  }
  result[0] += m_centre.asVector();
}

void VyGeCircArc3dImpl::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                           VyGePoint3dArray& points,
                                           VyGeDoubleArray* params) const {
  if (!std::isfinite(fromParam) || !std::isfinite(toParam))
    return;
  const double a0 = angleAtParam(fromParam);
  const double extent = toParam - fromParam;
  uint32_t n = 0;
  if (m_radius != 0.0 && extent != 0.0) {
    n = vyGeArcSampleSpans(extent, approxEps / std::fabs(m_radius));
  }
  const double h = n ? extent / double(n) : extent;
  const uint32_t base = points.length();
  points.resize(base + n + 1);
  VyGePoint3d* out = points.asArrayPtr() + base;
  VyGeVector3d x, y;
  getAxes(x, y);
  x *= m_radius;
  y *= m_radius;
  // cos and sin of a_i advanced by the angle-addition formulas.
  double c = std::cos(a0), s = std::sin(a0);
  const double ch = std::cos(h), sh = std::sin(h);
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = m_centre + x * c + y * s;
    const double cn = c * ch - s * sh;
    s = s * ch + c * sh;
    c = cn;
  }
  // The last point straight from its angle, free of the recurrence's rounding.
  out[n] = n ? pointAtAngle(a0 + extent) : m_centre + x * c + y * s;
  if (params) {
    const uint32_t pbase = params->length();
    params->resize(pbase + n + 1);
    double* p = params->asArrayPtr() + pbase;
    for (uint32_t i = 0; i < n; ++i)
      p[i] = fromParam + double(i) * h;
    p[n] = n ? toParam : fromParam;
  }
}

bool VyGeCircArc3dImpl::intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                                      VyGeDoubleArray& paramsOnThis, VyGeDoubleArray& paramsOnOther,
                                      VyArray<VyGeInterval>& overlapsOnThis,
                                      VyArray<VyGeInterval>& overlapsOnOther,
                                      const VyGeTolerance& tol) const {
  (void)overlapsOnThis;
  (void)overlapsOnOther;
  const VyGeEntityKind kind = other.type();
  if (kind == kCircArc3d || kind == kLine3d || kind == kLineSeg3d) {
    int count = 0;
    VyGePoint3d p[2];
    const bool found = kind == kCircArc3d
                           ? intersectWith(*static_cast<const VyGeCircArc3dImpl*>(other.impl()),
                                           count, p[0], p[1], tol)
                           : intersectWith(*static_cast<const VyGeLinearEnt3dImpl*>(other.impl()),
                                           count, p[0], p[1], tol);
    for (int i = 0; i < count && i < 2; ++i) {
      points.append(p[i]);
      // The parameters of this arc itself, also when its parameters are offset from its angles.
      paramsOnThis.append(paramOf(p[i], tol));
      paramsOnOther.append(other.paramOf(p[i], tol));
    }
    return found;
  }
  if (kind == kPolyline3d)
    return vyGeCircArc3dIntersectPolyline(*this, other, points, paramsOnThis, paramsOnOther, tol);
  if (kind == kEllipArc3d || kind == kNurbCurve3d) {
    // Both go through the intersection of NURBS curves, which this kit does not have yet.
    reportNotImplemented("VyGeCircArc3dImpl::intersectWith");
    return false;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Closest points

VyGePoint3d VyGeCircArc3dImpl::closestPointTo(const VyGePoint3d& point, double& param,
                                              const VyGeTolerance& tol) const {
  return closestPointTo(point, param, nullptr, tol);
}

// The nearest pair is either an inner critical point of the squared distance to the carrier line
// (its derivative is a trigonometric polynomial of degree 2: at most four roots per turn), an end
// of the arc, or an end of a bounded linear entity. All are compared; ties keep the earliest
// candidate, the start point first.
VyGePoint3d VyGeCircArc3dImpl::closestPointTo(const VyGeLinearEnt3dImpl& line,
                                              VyGePoint3d& pntOnLine,
                                              const VyGeTolerance& tol) const {
  VyGePoint3d bestArc = startPoint();
  VyGePoint3d bestLine = line.closestPointTo(bestArc, tol);
  double best = bestArc.distSqrdTo(bestLine);
  auto consider = [&](const VyGePoint3d& onArc) {
    const VyGePoint3d onLine = line.closestPointTo(onArc, tol);
    const double d2 = onArc.distSqrdTo(onLine);
    // A candidate must be better by more than rounding to displace an earlier one.
    if (d2 < best * (1.0 - 1e-10)) {
      best = d2;
      bestArc = onArc;
      bestLine = onLine;
    }
  };
  consider(endPoint());
  double dummy = 0.0;
  VyGeInterval lineRange;
  line.getInterval(lineRange);
  const VyGeVector3d s = circArc3dUnitOrZero(line.storedDirection());
  if (s.lengthSqrd() == 0.0 || lineRange.isBoundedBelow())
    consider(closestPointTo(line.pointAt(lineRange.isBoundedBelow() ? lineRange.m_lower : 0.0),
                            dummy, nullptr, tol));
  if (lineRange.isBoundedAbove())
    consider(closestPointTo(line.pointAt(lineRange.m_upper), dummy, nullptr, tol));

  VyGeVector3d x, y;
  getAxes(x, y);
  const double r = m_radius;
  if (s.lengthSqrd() != 0.0 && r != 0.0 && std::isfinite(r) && m_sweep > 0.0) {
    const VyGeVector3d w = m_centre - line.basePoint();
    const double a = w.dotProduct(x), b = w.dotProduct(y), k = w.dotProduct(s);
    const double p = x.dotProduct(s), q = y.dotProduct(s);
    // Half the derivative of the squared distance to the carrier line, divided by r.
    auto slope = [&](double t) {
      const double c = std::cos(t), sn = std::sin(t);
      return (b * c - a * sn) - (k + r * (p * c + q * sn)) * (q * c - p * sn);
    };
    const double extent = m_sweep < kCircArc3dTwoPi ? m_sweep : kCircArc3dTwoPi;
    int n = int(std::ceil(kCircArc3dLineSamplesPerTurn * extent / kCircArc3dTwoPi));
    if (n < 8)
      n = 8;
    const double h = extent / n;
    double t0 = m_startAngle, f0 = slope(t0);
    for (int i = 1; i <= n; ++i) {
      const double t1 = m_startAngle + (i == n ? extent : h * i);
      const double f1 = slope(t1);
      if (f0 == 0.0) {
        consider(pointAtAngle(t0));
      } else if ((f0 < 0.0) != (f1 < 0.0) && f1 != 0.0) {
        double lo = t0, hi = t1, flo = f0;
        for (int it = 0; it < 200; ++it) {
          const double mid = 0.5 * (lo + hi);
          if (!(mid > lo && mid < hi))
            break;
          const double fm = slope(mid);
          if (fm == 0.0) {
            lo = hi = mid;
            break;
          }
          if ((fm < 0.0) == (flo < 0.0)) {
            lo = mid;
            flo = fm;
          } else {
            hi = mid;
          }
        }
        consider(pointAtAngle(0.5 * (lo + hi)));
      }
      t0 = t1;
      f0 = f1;
    }
  }
  pntOnLine = bestLine;
  return bestArc;
}

void VyGeCircArc3dImpl::getClosestPointTo(const VyGeLinearEnt3d& line,
                                          VyGePointOnCurve3d& pntOnThis,
                                          VyGePointOnCurve3d& pntOnOther,
                                          const VyGeTolerance& tol) const {
  VyGePoint3d onLine;
  const VyGePoint3d onArc = closestPointTo(*line.linearImpl(), onLine, tol);
  pntOnThis.setParameter(paramOf(onArc, nullptr, tol));
  pntOnOther.setParameter(line.linearImpl()->paramOf(onLine, nullptr, tol));
}

void VyGeCircArc3dImpl::getClosestPointTo(const VyGeCircArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                                          VyGePointOnCurve3d& pntOnOther,
                                          const VyGeTolerance& tol) const {
  VyGeCurve3dImpl::getClosestPointTo(arc, pntOnThis, pntOnOther, tol);
}

// ---------------------------------------------------------------------------------------------
// Intersections

bool VyGeCircArc3dImpl::intersectWith(const VyGePlanarEnt& plane, int& count, VyGePoint3d& p1,
                                      VyGePoint3d& p2, const VyGeTolerance& tol) const {
  count = 0;
  p1 = VyGePoint3d::kOrigin;
  p2 = VyGePoint3d::kOrigin;
  const VyGeVector3d n = unitNormal();
  const VyGeVector3d pn = plane.normal();
  if (n.lengthSqrd() == 0.0 || pn.isParallelTo(n, tol))
    return false;
  // The direction in the arc's plane across the line where the two planes meet.
  const VyGeVector3d v = circArc3dUnitOrZero(pn - n * pn.dotProduct(n));
  if (v.lengthSqrd() == 0.0)
    return false;
  VyGePoint3d foot;
  if (!plane.intersectWith(m_centre, v, foot, tol))
    return false;
  // foot: the point of the common line nearest to the centre.
  const VyGeVector3d toFoot = foot - m_centre;
  const double u = toFoot.length();
  const double r = std::fabs(m_radius);
  if (!(u <= r + tol.equalPoint()))
    return false;
  const double hh = u < r ? std::sqrt((r - u) * (r + u)) : 0.0;
  const VyGeVector3d across = u > 0.0 ? toFoot / u : v;
  VyGeVector3d w = n.crossProduct(across);
  w = circArc3dUnitOrZero(w - n * w.dotProduct(n));
  const VyGePoint3d cand[2] = {foot + w * hh, foot - w * hh};
  for (const VyGePoint3d& c : cand) {
    double param = 0.0;
    if (isOn(c, param, tol)) {
      (count == 0 ? p1 : p2) = c;
      ++count;
    }
  }
  return count > 0;
}

bool VyGeCircArc3dImpl::intersectWith(const VyGeCircArc3dImpl& arc, int& count, VyGePoint3d& p1,
                                      VyGePoint3d& p2, const VyGeTolerance& tol) const {
  count = 0;
  p1 = VyGePoint3d::kOrigin;
  p2 = VyGePoint3d::kOrigin;
  const double r1 = std::fabs(m_radius);
  const double otherR = std::fabs(arc.m_radius);
  const VyGeVector3d between = arc.m_centre - m_centre;
  if (r1 + otherR + tol.equalPoint() < between.length())
    return false;
  // This arc's plane frame: origin at the centre, the in-plane axes and the normal.
  const VyGeVector3d n = unitNormal();
  const VyGeVector3d otherN = arc.unitNormal();
  if (n.lengthSqrd() == 0.0 || otherN.lengthSqrd() == 0.0)
    return false;
  if (!n.isParallelTo(otherN, tol)) {
    // Circles in planes that cross meet only on the other's plane. (Comparing with the other's
    // sphere instead would lose two circles of one sphere: each lies wholly on the other's.)
    int n2 = 0;
    VyGePoint3d cand[2];
    if (!intersectWith(VyGePlane(arc.m_centre, otherN), n2, cand[0], cand[1], tol))
      return false;
    if (n2 == 2 && cand[0].isEqualTo(cand[1], tol))
      n2 = 1; // touching
    for (int i = 0; i < n2; ++i) {
      double param = 0.0;
      if (arc.isOn(cand[i], param, tol)) {
        (count == 0 ? p1 : p2) = cand[i];
        ++count;
      }
    }
    return count > 0;
  }
  VyGeVector3d ex, ey;
  getAxes(ex, ey);
  const double x2 = between.dotProduct(ex), y2 = between.dotProduct(ey);
  const double h = between.dotProduct(n);
  if (otherR < std::fabs(h))
    return false; // the other circle's sphere does not reach this plane
  // The circle in which the other's sphere cuts this plane.
  const double r2 = std::sqrt((otherR - std::fabs(h)) * (otherR + std::fabs(h)));
  double cx[2], cy[2];
  const int nCand =
      vyGeArcCircleMeetings(x2, y2, r1, r2, 2.0 * tol.equalPoint(), tol.equalVector(), cx, cy);
  // The meeting to the left of the line of centres first.
  for (int j = nCand - 1; j >= 0; --j) {
    if (!std::isfinite(cx[j]) || !std::isfinite(cy[j]))
      continue;
    const VyGePoint3d c = m_centre + ex * cx[j] + ey * cy[j];
    double param = 0.0;
    if (isOn(c, param, tol) && arc.isOn(c, param, tol)) {
      (count == 0 ? p1 : p2) = c;
      ++count;
    }
  }
  return count > 0;
}

bool VyGeCircArc3dImpl::intersectWith(const VyGeLinearEnt3dImpl& line, int& count, VyGePoint3d& p1,
                                      VyGePoint3d& p2, const VyGeTolerance& tol) const {
  count = 0;
  VyGePoint3d cand[2];
  const int nCand =
      circArc3dSphereLine(m_centre, m_radius, line.basePoint(), line.storedDirection(), tol, cand);
  for (int i = 0; i < nCand; ++i) {
    double param = 0.0;
    if (isOn(cand[i], param, tol) && line.isOn(cand[i], tol)) {
      (count == 0 ? p1 : p2) = cand[i];
      ++count;
    }
  }
  return count > 0;
}

// Seen along projDir, the line sweeps the plane that holds it and projDir; the arc meets the line
// in projection exactly where it crosses that plane.
bool VyGeCircArc3dImpl::projIntersectWith(const VyGeLinearEnt3dImpl& line,
                                          const VyGeVector3d& projDir, int& count,
                                          VyGePoint3d& pntOnArc1, VyGePoint3d& pntOnArc2,
                                          VyGePoint3d& pntOnLine1, VyGePoint3d& pntOnLine2,
                                          const VyGeTolerance& tol) const {
  count = 0;
  pntOnArc1 = pntOnArc2 = pntOnLine1 = pntOnLine2 = VyGePoint3d::kOrigin;
  const VyGeVector3d s = circArc3dUnitOrZero(line.storedDirection());
  const VyGeVector3d d = circArc3dUnitOrZero(projDir);
  const VyGeVector3d sweepNormal = circArc3dUnitOrZero(s.crossProduct(d));
  if (s.lengthSqrd() == 0.0 || d.lengthSqrd() == 0.0 || !(sweepNormal.length() > 0.5) ||
      s.isParallelTo(d, tol))
    return false; // the line projects to a point
  const VyGePlane sweep(line.basePoint(), sweepNormal);
  int n = 0;
  VyGePoint3d onArc[2];
  if (!intersectWith(sweep, n, onArc[0], onArc[1], tol))
    return false;
  if (n == 2 && onArc[0].isEqualTo(onArc[1], tol))
    n = 1; // touching in projection
  // X - base = alpha*s + beta*d; the point on the line is base + alpha*s.
  const double sd = s.dotProduct(d);
  const double det = 1.0 - sd * sd;
  for (int i = 0; i < n; ++i) {
    const VyGeVector3d g = onArc[i] - line.basePoint();
    const double gs = g.dotProduct(s), gd = g.dotProduct(d);
    const double alpha = (gs - sd * gd) / det;
    const VyGePoint3d onLine = line.basePoint() + s * alpha;
    if (!std::isfinite(alpha) || !line.isOn(onLine, tol))
      continue;
    if (count == 0) {
      pntOnArc1 = onArc[i];
      pntOnLine1 = onLine;
    } else {
      pntOnArc2 = onArc[i];
      pntOnLine2 = onLine;
    }
    ++count;
  }
  return count > 0;
}

bool VyGeCircArc3dImpl::tangent(const VyGePoint3d& point, VyGeLine3d& line,
                                const VyGeTolerance& tol, VyGeStatus& status) const {
  const VyGeVector3d d = point - m_centre;
  const double a = d.length();
  if (!(std::fabs(a - std::fabs(m_radius)) <= tol.equalPoint())) {
    status = a < std::fabs(m_radius) ? kGePointInside : kGePointOutside;
    return false;
  }
  // d turned by pi/2 about the normal.
  const VyGeVector3d n = unitNormal();
  const VyGeVector3d dir = n.crossProduct(d) + n * d.dotProduct(n);
  line.set(point, dir);
  status = kGePointOn;
  return true;
}

bool VyGeCircArc3dImpl::tangent(const VyGePoint3d& point, VyGeLine3d& line,
                                const VyGeTolerance& tol) const {
  VyGeStatus status = kGeOk;
  return tangent(point, line, tol, status);
}

void VyGeCircArc3dImpl::getPlane(VyGePlane& plane) const { plane.set(m_centre, m_normal); }

bool VyGeCircArc3dImpl::isInside(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  const VyGeVector3d w = point - m_centre;
  if (!(std::fabs(w.dotProduct(unitNormal())) <= tol.equalPoint()))
    return false;
  return w.length() < std::fabs(m_radius) + tol.equalPoint();
}

// ---------------------------------------------------------------------------------------------
// Accessors and setters

VyGePoint3d VyGeCircArc3dImpl::center() const { return m_centre; }

VyGeVector3d VyGeCircArc3dImpl::normal() const { return m_normal; }

VyGeVector3d VyGeCircArc3dImpl::refVec() const { return m_refVec; }

double VyGeCircArc3dImpl::radius() const { return m_radius; }

double VyGeCircArc3dImpl::startAngle() const { return m_startAngle; }

double VyGeCircArc3dImpl::endAngle() const { return m_startAngle + m_sweep; }

VyGePoint3d VyGeCircArc3dImpl::startPoint() const { return pointAtAngle(m_startAngle); }

VyGePoint3d VyGeCircArc3dImpl::endPoint() const { return pointAtAngle(m_startAngle + m_sweep); }

VyGePoint3d VyGeCircArc3dImpl::pointAtAngle(double a) const {
  VyGeVector3d x, y;
  getAxes(x, y);
  return m_centre + (x * std::cos(a) + y * std::sin(a)) * m_radius;
}

void VyGeCircArc3dImpl::getAxes(VyGeVector3d& xAxis, VyGeVector3d& yAxis) const {
  const double nn = m_normal.lengthSqrd(), rr = m_refVec.lengthSqrd();
  const double nr = m_normal.dotProduct(m_refVec);
  if (std::fabs(nn - 1.0) <= 1e-12 && std::fabs(rr - 1.0) <= 1e-12 && std::fabs(nr) <= 1e-12) {
    xAxis = m_refVec;
    yAxis = m_normal.crossProduct(m_refVec);
    return;
  }
  const VyGeVector3d n = unitNormal();
  xAxis = circArc3dUnitOrZero(m_refVec - n * m_refVec.dotProduct(n));
  if (xAxis.lengthSqrd() == 0.0) {
    // refVec along the normal or zero: any direction of the plane serves as angle 0.
    xAxis = n.lengthSqrd() != 0.0 ? n.perpendicularVector() : circArc3dUnitOrZero(m_refVec);
  }
  yAxis = n.crossProduct(xAxis);
}

VyGeVector3d VyGeCircArc3dImpl::unitNormal() const {
  const double nn = m_normal.lengthSqrd();
  if (std::fabs(nn - 1.0) <= 1e-12)
    return m_normal;
  return circArc3dUnitOrZero(m_normal);
}

void VyGeCircArc3dImpl::getExtents(VyGePoint3d& minCorner, VyGePoint3d& maxCorner) const {
  if (!(std::fabs(m_radius) > 1e-10)) {
    minCorner = maxCorner = m_centre;
    return;
  }
  VyGeVector3d x, y;
  getAxes(x, y);
  const VyGeExtents3d extents =
      vyGeArcExtents(m_centre, x, y, m_radius, m_radius, m_startAngle, m_startAngle + m_sweep);
  minCorner = extents.minPoint();
  maxCorner = extents.maxPoint();
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::setCenter(const VyGePoint3d& centre) {
  m_centre = centre;
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::setNormalAndRefVector(const VyGeVector3d& normal,
                                                            const VyGeVector3d& refVec) {
  m_normal = normal;
  m_refVec = refVec;
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::setRadius(double radius) {
  m_radius = radius;
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::setAngles(double startAngle, double endAngle) {
  m_paramStart += startAngle - m_startAngle;
  m_startAngle = startAngle;
  m_sweep = circArc3dSweepOf(startAngle, endAngle);
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::set(const VyGeCurve3d&, const VyGeCurve3d&,
                                          const VyGeCurve3d&, double&, double&, double&, bool&) {
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::set(const VyGeCurve3d&, const VyGeCurve3d&, double, double&,
                                          double&, bool& success) {
  success = false;
  reportNotImplemented("VyGeCircArc3dImpl::set");
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::set(const VyGePoint3d& p1, const VyGePoint3d& p2,
                                          const VyGePoint3d& p3, VyGeStatus& status) {
  const VyGeVector3d cross = (p2 - p1).crossProduct(p3 - p2);
  const double length = cross.length();
  if (!(length > gTol.equalVector()) || !std::isfinite(length)) {
    status = kGeCollinear;
    return *this;
  }
  const VyGeVector3d normal = cross / length;
  // In the plane frame of the normal the three points turn counter-clockwise.
  const VyGeMatrix3d toWorld = VyGeMatrix3d::planeToWorldFrame(normal);
  const VyGeMatrix3d toPlane = toWorld.inverted();
  const VyGePoint3d q1 = toPlane * p1, q2 = toPlane * p2, q3 = toPlane * p3;
  VyGeCircArc2dImpl flat;
  status = kGeOk;
  flat.set(VyGePoint2d(q1.x, q1.y), VyGePoint2d(q2.x, q2.y), VyGePoint2d(q3.x, q3.y), status);
  if (status != kGeOk)
    return *this;
  const VyGePoint2d c = flat.center();
  const VyGeVector2d ref = flat.refVec();
  m_centre = toWorld * VyGePoint3d(c.x, c.y, q1.z);
  m_refVec = toWorld * VyGeVector3d(ref.x, ref.y, 0.0);
  m_normal = normal;
  m_radius = flat.radius();
  m_startAngle = flat.startAngle();
  m_sweep = flat.endAngle() - m_startAngle;
  m_paramStart = m_startAngle;
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::set(const VyGePoint3d& p1, const VyGePoint3d& p2,
                                          const VyGePoint3d& p3) {
  VyGeStatus status = kGeOk;
  set(p1, p2, p3, status);
  if (status != kGeOk)
    vyGeReportError(eInvalidInput);
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::set(const VyGePoint3d& centre, const VyGeVector3d& normal,
                                          const VyGeVector3d& refVec, double radius,
                                          double startAngle, double endAngle) {
  VyGeVector3d n = normal, r = refVec;
  VyGeStatus statusN = kGeOk, statusR = kGeOk;
  const VyGeTolerance exact(0.0, 0.0);
  n.normalize(exact, statusN);
  r.normalize(exact, statusR);
  if (statusN != kGeOk || statusR != kGeOk || !std::isfinite(n.x + n.y + n.z + r.x + r.y + r.z)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_centre = centre;
  m_normal = n;
  m_refVec = r;
  m_radius = radius;
  m_startAngle = startAngle;
  m_sweep = circArc3dSweepOf(startAngle, endAngle);
  m_paramStart = startAngle;
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::set(const VyGePoint3d& centre, const VyGeVector3d& normal,
                                          double radius) {
  VyGeVector3d n = normal;
  VyGeStatus status = kGeOk;
  n.normalize(gTol, status);
  if (status != kGeOk) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_centre = centre;
  m_normal = n;
  m_refVec = n.perpendicularVector();
  m_radius = radius;
  m_startAngle = 0.0;
  m_sweep = kCircArc3dTwoPi;
  m_paramStart = 0.0;
  return *this;
}

VyGeCircArc3dImpl& VyGeCircArc3dImpl::joinWith(const VyGeCircArc3dImpl& arc,
                                               const VyGeTolerance& tol) {
  if (!m_centre.isEqualTo(arc.m_centre, tol) || !arc.m_normal.isSameDirectionAs(m_normal, tol) ||
      !(std::fabs(m_radius - arc.m_radius) <= tol.equalVector()) ||
      !endPoint().isEqualTo(arc.startPoint(), tol)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  if (!startPoint().isEqualTo(arc.endPoint(), tol) && !isClosed(tol)) {
    double param = 0.0;
    const VyGePoint3d otherEnd = arc.endPoint();
    const VyGePoint3d thisStart = startPoint();
    if ((isOn(otherEnd, param, tol) && !otherEnd.isEqualTo(endPoint(), gTol)) ||
        (arc.isOn(thisStart, param, tol) && !thisStart.isEqualTo(arc.startPoint(), gTol))) {
      vyGeReportError(eInvalidInput); // the arcs overlap
      return *this;
    }
  }
  double newEnd = endAngle() + (arc.endAngle() - arc.startAngle());
  if (newEnd - m_startAngle > kCircArc3dTwoPi + tol.equalVector())
    newEnd = m_startAngle + kCircArc3dTwoPi;
  return setAngles(m_startAngle, newEnd);
}
