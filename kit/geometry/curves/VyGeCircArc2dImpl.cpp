#include "kit/geometry/curves/VyGeCircArc2dImpl.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/util/VyGeArcExtents.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLine2dImpl.h"
#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"
#include "kit/geometry/core/VyGeMatrix2d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeCircArc2dImpl)

namespace {

constexpr double kCircArc2dPi = 3.14159265358979323846;
constexpr double kCircArc2dTwoPi = 2.0 * kCircArc2dPi;
// One sampling call appends at most this many spans.
constexpr double kCircArc2dMaxSampleSpans = double(1u << 17);

// The unit form of v, or v itself when it is shorter than 1e-300.
VyGeVector2d circArc2dUnitOrSelf(const VyGeVector2d& v) {
  VyGeVector2d u(v);
  u.normalizeGetLength(1e-300);
  return u;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared angle rules

double vyGeArcAngleIntoRange(double lo, double hi, double value, double period) {
  if (lo > value) {
    value = lo - std::fmod(lo - value, period);
    if (value < lo)
      value += period;
  }
  if (hi < value) {
    value = hi + std::fmod(value - hi, period);
    if (value > hi)
      value -= period;
  }
  if (value < lo && lo - value > std::fabs(hi - value - period))
    value += period;
  return value;
}

double vyGeArcSampleStep(double x) {
  if (!(x > 0.0))
    return kCircArc2dPi / 16.0;
  if (x < 5e-6)
    return kCircArc2dTwoPi / 1000.0;
  if (1.0 - x <= -1.0)
    return kCircArc2dPi / 2.0;
  const double step = 2.0 * std::acos(1.0 - x);
  return step < kCircArc2dPi / 4.0 ? step : kCircArc2dPi / 4.0;
}

unsigned vyGeArcSampleSpans(double extent, double x) {
  double spans = std::ceil(std::fabs(extent) / vyGeArcSampleStep(x));
  if (!(spans >= 1.0))
    spans = 1.0;
  if (spans > kCircArc2dMaxSampleSpans)
    spans = kCircArc2dMaxSampleSpans;
  return unsigned(spans);
}

double vyGeArcReduceAngle(double value) {
  if (!std::isfinite(value))
    return 0.0;
  double r = value - std::floor(value / kCircArc2dTwoPi) * kCircArc2dTwoPi;
  if (r >= kCircArc2dTwoPi)
    r -= kCircArc2dTwoPi;
  if (r < 0.0)
    r = 0.0;
  return r;
}

double vyGeArcParamAtLength(double datumParam, double length, bool posParamDir, double radius,
                            double lower, double upper) {
  const double turn = length / radius;
  if (std::isfinite(turn))
    return posParamDir ? datumParam + turn : datumParam - turn;
  if (length == 0.0 || std::isnan(length))
    return datumParam;
  const bool forward = posParamDir != (length < 0.0);
  return forward ? upper : lower;
}

int vyGeArcCircleMeetings(double x, double y, double r1, double r2, double slack,
                          double coincidentTol, double outX[2], double outY[2]) {
  const double dd = x * x + y * y;
  if (std::fabs(dd) <= coincidentTol && std::fabs(r1 - r2) <= coincidentTol)
    return 0;
  const double sum = r1 + r2, diff = r1 - r2;
  if (dd - sum * sum > slack || dd - diff * diff < -slack)
    return 0;
  if (dd >= sum * sum) {
    // Touching from outside; two point circles meet at their common centre.
    if (sum == 0.0 && r1 != 0.0)
      return 0;
    const double f = sum != 0.0 ? r1 / sum : 0.0;
    outX[0] = f * x;
    outY[0] = f * y;
    return 1;
  }
  if (dd > diff * diff) {
    const double k = ((r1 * r1 - r2 * r2) / dd + 1.0) / 2.0;
    const double mx = k * x, my = k * y;
    // Rounding near tangency can push the square slightly below zero.
    const double hh = r1 * r1 / dd - k * k;
    const double h = hh > 0.0 ? std::sqrt(hh) : 0.0;
    outX[0] = mx + h * y;
    outY[0] = my - h * x;
    outX[1] = mx - h * y;
    outY[1] = my + h * x;
    return 2;
  }
  if (diff == 0.0)
    return 0;
  // Touching from inside.
  outX[0] = (r1 / diff) * x;
  outY[0] = (r1 / diff) * y;
  return 1;
}

void vyGeArcPieceOfRange(const VyGeInterval& own, const VyGeInterval& range, bool onlyOntoArc,
                         double& lower, double& upper) {
  VyGeInterval work = range;
  if (range.isEqualTo(VyGeInterval()))
    work = own;
  if (work.isBoundedBelow()) {
    double lo = vyGeArcAngleIntoRange(own.m_lower, own.m_upper, work.m_lower);
    const double width = work.isBoundedAbove() ? work.m_upper - work.m_lower : 0.0;
    if (std::fabs(lo - own.m_upper) <= 1e-13 &&
        (!onlyOntoArc || lo - kCircArc2dTwoPi + width >= own.m_lower))
      lo -= kCircArc2dTwoPi;
    if (work.isBoundedAbove())
      work.set(lo, lo + (work.m_upper - work.m_lower));
    else
      work.setLower(lo);
  }
  VyGeInterval common;
  if (!own.finiteIntersect(work, common))
    throw VyError(eInvalidInput);
  lower = common.m_lower;
  upper = common.m_upper;
}

double vyGeArcParamNearRange(double p, const VyGeInterval* range, double ownLower,
                             double ownUpper) {
  const double m = range ? (range->m_lower + range->m_upper) * 0.5 : (ownLower + ownUpper) * 0.5;
  if (std::fabs(p - m) > 5.0 * kCircArc2dTwoPi)
    p = m + std::fmod(p - m, kCircArc2dTwoPi);
  // After the reduction a few turns at most remain; the bound only matters at magnitudes where
  // adding a turn no longer changes the value.
  for (int i = 0; i < 8 && p >= m + kCircArc2dPi; ++i)
    p -= kCircArc2dTwoPi;
  for (int i = 0; i < 8 && p < m - kCircArc2dPi; ++i)
    p += kCircArc2dTwoPi;
  const bool above = range ? range->isBoundedAbove() : true;
  const bool below = range ? range->isBoundedBelow() : true;
  const double upper = range ? range->m_upper : ownUpper;
  const double lower = range ? range->m_lower : ownLower;
  if (above && !(p < upper))
    p = upper;
  if (below && !(p > lower))
    p = lower;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Construction and entity operations

VyGeCircArc2dImpl::VyGeCircArc2dImpl()
    : m_centre(0.0, 0.0), m_refVec(1.0, 0.0), m_radius(1.0), m_startAngle(0.0),
      m_sweep(kCircArc2dTwoPi) {}

VyGeCircArc2dImpl::~VyGeCircArc2dImpl() = default;

bool VyGeCircArc2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kCircArc2d || VyGeCurve2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeCircArc2dImpl::type() const { return kCircArc2d; }

VyGeEntity2dImpl* VyGeCircArc2dImpl::copy() const { return new VyGeCircArc2dImpl(*this); }

bool VyGeCircArc2dImpl::isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != kCircArc2d)
    return false;
  const VyGeCircArc2dImpl& arc = static_cast<const VyGeCircArc2dImpl&>(other);
  return std::fabs(m_startAngle - arc.m_startAngle) <= tol.equalPoint() &&
         std::fabs(m_sweep - arc.m_sweep) <= tol.equalPoint() &&
         m_centre.distanceTo(arc.m_centre) <= tol.equalPoint() &&
         (m_refVec - arc.m_refVec).length() <= tol.equalVector() &&
         std::fabs(m_radius - arc.m_radius) <= tol.equalVector();
}

VyGeEntity2dImpl& VyGeCircArc2dImpl::transformBy(const VyGeMatrix2d& matrix) {
  // refVec turns with the arc, so the stored angles stay valid after a rotation. A matrix that
  // collapses it is reported before anything changes.
  VyGeVector2d ref = matrix * m_refVec;
  VyGeStatus status = kGeOk;
  ref.normalize(gTol, status);
  if (status != kGeOk)
    vyGeReportError(eInvalidInput);
  else
    m_refVec = ref;
  m_centre.transformBy(matrix);
  const double sx = matrix.xAxis().length(), sy = matrix.yAxis().length();
  m_radius *= sx > sy ? sx : sy;
  if (matrix.determinant() < 0.0) {
    // A mirror keeps the points and flips the sense.
    m_startAngle = -m_startAngle;
    m_sweep = -m_sweep;
  }
  return *this;
}

bool VyGeCircArc2dImpl::isOn(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  const VyGeVector2d d = point - m_centre;
  if (!(std::fabs(d.length() - m_radius) <= tol.equalPoint()))
    return false;
  if (std::fabs(m_radius) <= tol.equalVector())
    return true;
  const double e = tol.equalPoint() / m_radius;
  double a = angleFromRefVec(d);
  const double moved = vyGeArcAngleIntoRange(m_startAngle, m_startAngle + std::fabs(m_sweep), a);
  if (std::fabs(moved - a) > 1e-10)
    a = moved;
  if (m_sweep > 0.0) {
    const double lo = m_startAngle - e, hi = m_startAngle + m_sweep + e;
    return (lo <= a && a <= hi) || (lo <= a + kCircArc2dTwoPi && a + kCircArc2dTwoPi <= hi);
  }
  const double lo = m_startAngle + m_sweep - e, hi = m_startAngle + e;
  return (lo <= a && a <= hi) || (lo <= a - kCircArc2dTwoPi && a - kCircArc2dTwoPi <= hi);
}

// ---------------------------------------------------------------------------------------------
// Curve operations

void VyGeCircArc2dImpl::getInterval(VyGeInterval& range, VyGePoint2d& start,
                                    VyGePoint2d& end) const {
  getInterval(range);
  start = startPoint();
  end = endPoint();
}

void VyGeCircArc2dImpl::getInterval(VyGeInterval& range) const {
  range.set(m_startAngle, m_startAngle + std::fabs(m_sweep));
}

VyGeCurve2dImpl& VyGeCircArc2dImpl::reverseParam() {
  m_startAngle = vyGeArcReduceAngle(m_startAngle + m_sweep);
  m_sweep = -m_sweep;
  return *this;
}

bool VyGeCircArc2dImpl::setInterval(const VyGeInterval& range) {
  if (!range.isBounded())
    return false;
  setAngles(range.m_lower, range.m_upper > range.m_lower ? range.m_upper : range.m_lower);
  return true;
}

VyGeCurve2dImpl& VyGeCircArc2dImpl::setInterval() {
  m_startAngle = 0.0;
  m_sweep = m_sweep < 0.0 ? -kCircArc2dTwoPi : kCircArc2dTwoPi;
  return *this;
}

VyGePoint2d VyGeCircArc2dImpl::closestPointTo(const VyGePoint2d& point, double& param,
                                              const VyGeInterval* range,
                                              const VyGeTolerance& tol) const {
  param = paramOf(point, range, tol);
  return pointAtAngle(angleAtParam(param));
}

double VyGeCircArc2dImpl::paramOf(const VyGePoint2d& point, const VyGeInterval* range,
                                  const VyGeTolerance& tol) const {
  const double p = paramOf(point, tol);
  return vyGeArcParamNearRange(p, range, m_startAngle, m_startAngle + std::fabs(m_sweep));
}

double VyGeCircArc2dImpl::paramOf(const VyGePoint2d& point, const VyGeTolerance&) const {
  const double a = angleFromRefVec(point - m_centre);
  double t = m_sweep < 0.0 ? m_startAngle - (a - m_startAngle) : a;
  if (t < 0.0)
    t += (std::floor(std::fabs(t) / kCircArc2dTwoPi) + 1.0) * kCircArc2dTwoPi;
  if (t >= kCircArc2dTwoPi)
    t -= kCircArc2dTwoPi;
  return vyGeArcAngleIntoRange(m_startAngle, m_startAngle + std::fabs(m_sweep), t);
}

bool VyGeCircArc2dImpl::isClosed(const VyGeTolerance& tol) const {
  return std::fabs(std::fabs(m_sweep) - kCircArc2dTwoPi) * std::fabs(m_radius) <= tol.equalPoint();
}

bool VyGeCircArc2dImpl::isPeriodic(double& period) const {
  period = kCircArc2dTwoPi;
  return isClosed(gTol);
}

double VyGeCircArc2dImpl::length(double) const { return std::fabs(m_sweep) * m_radius; }

double VyGeCircArc2dImpl::length(double fromParam, double toParam, double) const {
  return (toParam - fromParam) * m_radius;
}

double VyGeCircArc2dImpl::paramAtLength(double datumParam, double length, bool posParamDir,
                                        double) const {
  return vyGeArcParamAtLength(datumParam, length, posParamDir, m_radius, m_startAngle,
                              m_startAngle + std::fabs(m_sweep));
}

bool VyGeCircArc2dImpl::area(double startParam, double endParam, double& value,
                             const VyGeTolerance&) const {
  double a = std::fabs(endParam - startParam);
  if (a > kCircArc2dTwoPi)
    a -= std::trunc(a / kCircArc2dTwoPi) * kCircArc2dTwoPi;
  if (std::fabs(a) <= 1e-10)
    a = m_sweep;
  value = m_radius * ((a - std::sin(a)) * m_radius) / 2.0;
  return true;
}

VyGeBoundBlock2d VyGeCircArc2dImpl::boundBlock() const {
  const VyGePoint2d s = startPoint(), e = endPoint();
  const VyGeVector2d q = e - s;
  const double sweep = std::fabs(m_sweep);
  const VyGePoint2d mid(0.5 * (s.x + e.x), 0.5 * (s.y + e.y));
  if (std::fabs(sweep - kCircArc2dPi) <= 1e-10) {
    VyGeVector2d side2 = (s - m_centre).perpVector();
    if (m_sweep < 0.0)
      side2 = -side2;
    return VyGeBoundBlock2d(s, q, side2);
  }
  if (sweep < kCircArc2dPi) {
    const VyGeVector2d toMid = mid - m_centre;
    const double g = m_radius - toMid.length();
    return VyGeBoundBlock2d(s, q, circArc2dUnitOrSelf(toMid) * g);
  }
  const VyGeVector2d away = m_centre - mid;
  const double qLength = q.length();
  // A (nearly) closed arc has no usable chord direction; the chord is perpendicular to the line
  // from its midpoint to the centre, so take that perpendicular instead of a collapsed box.
  VyGeVector2d qUnit;
  if (qLength > 1e-9 * std::fabs(m_radius) && qLength > 1e-300)
    qUnit = q / qLength;
  else
    qUnit = circArc2dUnitOrSelf((s - m_centre).perpVector());
  const double h = m_radius - qLength / 2.0;
  const VyGePoint2d base = s - qUnit * h;
  const VyGeVector2d side1 = (e + qUnit * h) - base;
  const VyGeVector2d side2 = circArc2dUnitOrSelf(away) * (away.length() + m_radius);
  return VyGeBoundBlock2d(base, side1, side2);
}

VyGeExtents2d VyGeCircArc2dImpl::getGeomExtents(const VyGeInterval& range,
                                                const VyGeMatrix2d* xform) const {
  VyGeInterval own(1e-12);
  getInterval(own);
  // A range that starts where a closed arc ends starts at its beginning; the turn back is not
  // taken when the range would then miss the arc (a zero sweep, or a range that starts at the end
  // point of an open arc).
  double lower = 0.0, upper = 0.0;
  vyGeArcPieceOfRange(own, range, true, lower, upper);
  double a0 = angleAtParam(lower), a1 = angleAtParam(upper);
  if (a1 < a0) {
    const double t = a0;
    a0 = a1;
    a1 = t;
  }
  const VyGeVector2d yAxis = m_refVec.perpVector();
  if (!xform)
    return vyGeArcExtents(m_centre, m_refVec, yAxis, m_radius, m_radius, a0, a1);
  // The extents in the coordinate system that xform describes.
  const VyGeMatrix2d inverse = xform->inverted();
  return vyGeArcExtents(m_centre, m_refVec, yAxis, m_radius, m_radius, a0, a1, &inverse);
}

bool VyGeCircArc2dImpl::hasStartPoint(VyGePoint2d& start) const {
  start = startPoint();
  return true;
}

bool VyGeCircArc2dImpl::hasEndPoint(VyGePoint2d& end) const {
  end = endPoint();
  return true;
}

void VyGeCircArc2dImpl::evaluate(double param, int numDeriv, VyGePoint2d* result) const {
  if (!result)
    return;
  const int n = numDeriv < kMaxEvalDeriv ? numDeriv : kMaxEvalDeriv;
  const double a = angleAtParam(param);
  const double c = std::cos(a), s = std::sin(a);
  const VyGeVector2d y = m_refVec.perpVector();
  // cos and sin of a + k*pi/2 for k = 0..3.
  const double ck[4] = {c, -s, -c, s};
  const double sk[4] = {s, c, -s, -c};
  // On a clockwise arc the angle falls as the parameter grows.
  const double odd = m_sweep < 0.0 ? -1.0 : 1.0;
  for (int k = 0; k <= n; ++k) {
    VyGeVector2d v = (m_refVec * ck[k] + y * sk[k]) * m_radius;
    if (k & 1)
      v *= odd;
    result[k] = VyGePoint2d(v.x, v.y);
  }
  result[0] += m_centre.asVector();
}

void VyGeCircArc2dImpl::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                           VyGePoint2dArray& points,
                                           VyGeDoubleArray* params) const {
  if (!std::isfinite(fromParam) || !std::isfinite(toParam))
    return;
  const bool clockwise = m_sweep < 0.0;
  const double a0 = clockwise ? m_startAngle - (fromParam - m_startAngle) : fromParam;
  const double extent = clockwise ? fromParam - toParam : toParam - fromParam;
  uint32_t n = 0;
  if (extent != 0.0) {
    if (std::fabs(m_radius) <= 1e-10) {
      n = 1;
    } else {
      n = vyGeArcSampleSpans(extent, approxEps / m_radius);
    }
  }
  const double h = n ? extent / double(n) : 0.0;
  const uint32_t base = points.length();
  points.resize(base + n + 1);
  VyGePoint2d* out = points.asArrayPtr() + base;
  const VyGeVector2d y = m_refVec.perpVector();
  VyGeVector2d v = (m_refVec * std::cos(a0) + y * std::sin(a0)) * m_radius;
  const double ch = std::cos(h), sh = std::sin(h);
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = m_centre + v;
    v = VyGeVector2d(v.x * ch - v.y * sh, v.x * sh + v.y * ch);
  }
  // The last point straight from its angle, free of the rotations' rounding.
  out[n] = n ? pointAtAngle(a0 + extent) : m_centre + v;
  if (params) {
    const uint32_t pbase = params->length();
    params->resize(pbase + n + 1);
    double* p = params->asArrayPtr() + pbase;
    const double dt = n ? (toParam - fromParam) / double(n) : 0.0;
    for (uint32_t i = 0; i < n; ++i)
      p[i] = fromParam + double(i) * dt;
    p[n] = n ? toParam : fromParam;
  }
}

// ---------------------------------------------------------------------------------------------
// Intersections and tangents

bool VyGeCircArc2dImpl::intersectWith(const VyGeCircArc2dImpl& arc, int& count, VyGePoint2d& p1,
                                      VyGePoint2d& p2, const VyGeTolerance& tol) const {
  count = 0;
  p1 = VyGePoint2d::kOrigin;
  p2 = VyGePoint2d::kOrigin;
  const VyGeVector2d d = arc.m_centre - m_centre;
  const double t = tol.equalVector();
  double cx[2], cy[2];
  const int nCand = vyGeArcCircleMeetings(d.x, d.y, m_radius, arc.m_radius, t, t, cx, cy);
  for (int i = 0; i < nCand; ++i) {
    const VyGePoint2d c(m_centre.x + cx[i], m_centre.y + cy[i]);
    if (!std::isfinite(c.x) || !std::isfinite(c.y))
      continue;
    if (isOn(c, tol) && arc.isOn(c, tol)) {
      (count == 0 ? p1 : p2) = c;
      ++count;
    }
  }
  return count > 0;
}

bool VyGeCircArc2dImpl::intersectWith(const VyGeLinearEnt2dImpl& line, int& count, VyGePoint2d& p1,
                                      VyGePoint2d& p2, const VyGeTolerance& tol) const {
  count = 0;
  p1 = VyGePoint2d::kOrigin;
  p2 = VyGePoint2d::kOrigin;
  const VyGeVector2d dir = line.storedDirection();
  if (dir.x == 0.0 && dir.y == 0.0)
    return false;
  const double dirLength = dir.length();
  if (!(dirLength > 0.0) || !std::isfinite(dirLength))
    return false;
  const VyGeVector2d u = dir / dirLength;
  const VyGePoint2d p0 = line.basePoint();
  const VyGeVector2d w = p0 - m_centre;
  const double f = u.dotProduct(w);
  const double disc = f * f - (w.lengthSqrd() - m_radius * m_radius);
  const double g = 20.0 * tol.equalPoint();
  if (!(disc > -g))
    return false;
  const bool two = disc > g;
  const double root = two ? std::sqrt(disc) : 0.0;
  const VyGePoint2d a = two ? p0 + u * (root - f) : p0 - u * f;
  const VyGePoint2d b = p0 - u * (f + root);
  const int nCand = two ? 2 : 1;
  for (int i = 0; i < nCand; ++i) {
    const VyGePoint2d& c = i == 0 ? a : b;
    if (isOn(c, tol) && line.isOn(c, tol)) {
      // The stored point lies exactly on the arc.
      (count == 0 ? p1 : p2) = pointAtAngle(angleAtParam(paramOf(c, gTol)));
      ++count;
    }
  }
  if (count > 0 && two && a.isEqualTo(b, tol)) {
    count = 1;
    return true;
  }
  if (count == 2 && (b.x < a.x || (b.x == a.x && a.y < b.y))) {
    const VyGePoint2d first = p2;
    p2 = p1;
    p1 = first;
  }
  return count > 0;
}

bool VyGeCircArc2dImpl::tangent(const VyGePoint2d& point, VyGeLine2d& line,
                                const VyGeTolerance& tol, VyGeStatus& status) const {
  const VyGeVector2d d = point - m_centre;
  const double a = d.length();
  if (!(std::fabs(a - m_radius) <= tol.equalPoint())) {
    status = a < m_radius ? kGePointInside : kGePointOutside;
    return false;
  }
  line.set(point, d.perpVector());
  status = kGePointOn;
  return true;
}

bool VyGeCircArc2dImpl::tangent(const VyGePoint2d& point, VyGeLine2d& line,
                                const VyGeTolerance& tol) const {
  VyGeStatus status = kGeOk;
  return tangent(point, line, tol, status);
}

bool VyGeCircArc2dImpl::isInside(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  return point.distanceTo(m_centre) < m_radius + tol.equalPoint();
}

// ---------------------------------------------------------------------------------------------
// Queries

VyGePoint2d VyGeCircArc2dImpl::center() const { return m_centre; }

double VyGeCircArc2dImpl::radius() const { return m_radius; }

double VyGeCircArc2dImpl::startAngle() const {
  return m_sweep < 0.0 ? vyGeArcReduceAngle(-m_startAngle) : m_startAngle;
}

double VyGeCircArc2dImpl::endAngle() const { return startAngle() + std::fabs(m_sweep); }

bool VyGeCircArc2dImpl::isClockWise() const { return m_sweep < 0.0; }

VyGeVector2d VyGeCircArc2dImpl::refVec() const { return m_refVec; }

VyGePoint2d VyGeCircArc2dImpl::startPoint() const { return pointAtAngle(m_startAngle); }

VyGePoint2d VyGeCircArc2dImpl::endPoint() const { return pointAtAngle(m_startAngle + m_sweep); }

VyGePoint2d VyGeCircArc2dImpl::pointAtAngle(double a) const {
  const VyGeVector2d y = m_refVec.perpVector();
  return m_centre + (m_refVec * std::cos(a) + y * std::sin(a)) * m_radius;
}

double VyGeCircArc2dImpl::angleFromRefVec(const VyGeVector2d& d) const {
  return std::atan2(m_refVec.x * d.y - m_refVec.y * d.x, m_refVec.x * d.x + m_refVec.y * d.y);
}

// ---------------------------------------------------------------------------------------------
// Setters

VyGeCircArc2dImpl& VyGeCircArc2dImpl::setCenter(const VyGePoint2d& centre) {
  m_centre = centre;
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::setRadius(double radius) {
  m_radius = radius;
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::setAngles(double startAngle, double endAngle) {
  m_startAngle = startAngle;
  m_sweep = endAngle - startAngle;
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::setToComplement() {
  if (isClosed(gTol))
    m_sweep = -m_sweep;
  else
    // The rest of the circle, run from the same start point in the other sense.
    m_sweep = m_sweep < 0.0 ? m_sweep + kCircArc2dTwoPi : m_sweep - kCircArc2dTwoPi;
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::setRefVec(const VyGeVector2d& vector) {
  VyGeVector2d unit(vector);
  VyGeStatus status = kGeOk;
  unit.normalize(gTol, status);
  if (status != kGeOk) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_refVec = unit;
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::set(const VyGeCurve2d&, const VyGeCurve2d&,
                                          const VyGeCurve2d&, double&, double&, double&,
                                          bool& success) {
  success = false;
  reportNotImplemented("VyGeCircArc2dImpl::set");
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::set(const VyGePoint2d& startPoint,
                                          const VyGePoint2d& endPoint, double value,
                                          bool isHeight) {
  if (startPoint.isEqualTo(endPoint, gTol)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  const VyGeVector2d h = (startPoint - endPoint) / 2.0;
  const double e = h.length();
  const double b = isHeight ? value / e : value;
  if (!(std::fabs(b) > gTol.equalVector()) || !std::isfinite(b)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  const double k = (1.0 / b - b) / 2.0;
  VyGeVector2d ref(h.x - k * h.y, h.y + k * h.x); // from the centre to startPoint
  m_centre = startPoint - ref;
  m_radius = ref.normalizeGetLength(1e-300);
  m_refVec = ref;
  m_startAngle = 0.0;
  m_sweep = 4.0 * std::atan(b);
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::set(const VyGePoint2d& p1, const VyGePoint2d& p2,
                                          const VyGePoint2d& p3, VyGeStatus& status) {
  // The centre is where the perpendicular bisectors of p1p2 and p2p3 meet.
  const VyGeVector2d s1 = p2 - p1, s2 = p3 - p2;
  const VyGeLine2dImpl bisector1(VyGePoint2d((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0),
                                 s1.perpVector());
  const VyGeLine2dImpl bisector2(VyGePoint2d((p2.x + p3.x) / 2.0, (p2.y + p3.y) / 2.0),
                                 s2.perpVector());
  VyGePoint2d centre;
  if (!bisector1.intersectWith(bisector2, centre, gTol)) {
    status = kGeCollinear;
    return *this;
  }
  VyGeVector2d ref = p1 - centre;
  const VyGeVector2d toEnd = p3 - centre;
  double sweep = std::atan2(ref.crossProduct(toEnd), ref.dotProduct(toEnd));
  if (s1.crossProduct(s2) > 0.0) {
    if (sweep < 0.0)
      sweep += kCircArc2dTwoPi;
  } else if (sweep > 0.0) {
    sweep -= kCircArc2dTwoPi;
  }
  const double radius = ref.normalizeGetLength(1e-300);
  if (radius == 0.0) {
    status = kGeCollinear;
    return *this;
  }
  setRaw(centre, ref, radius, 0.0, sweep);
  status = kGeOk;
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::set(const VyGePoint2d& p1, const VyGePoint2d& p2,
                                          const VyGePoint2d& p3) {
  VyGeStatus status = kGeOk;
  set(p1, p2, p3, status);
  if (status == kGeOk)
    return *this;
  VyGeVector2d v = p1 - p3;
  if (v.isZeroLength(gTol)) {
    v = p1 - p2;
    if (v.isZeroLength(gTol)) {
      *this = VyGeCircArc2dImpl();
      return *this;
    }
  }
  v /= 2.0;
  // The half circle over the chord, counter-clockwise from p1.
  return set(p1 - v, v.length(), 0.0, kCircArc2dPi, v, false);
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::set(const VyGePoint2d& centre, double radius,
                                          double startAngle, double endAngle,
                                          const VyGeVector2d& refVec, bool isClockWise) {
  VyGeVector2d unit(refVec);
  VyGeStatus status = kGeOk;
  unit.normalize(gTol, status);
  if (status != kGeOk) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_centre = centre;
  m_radius = radius;
  m_refVec = unit;
  if (!isClockWise) {
    m_startAngle = startAngle;
    m_sweep = endAngle - startAngle;
    if (m_sweep < 0.0)
      m_sweep = std::fmod(m_sweep, kCircArc2dTwoPi) + kCircArc2dTwoPi;
  } else {
    m_startAngle = -startAngle;
    m_sweep = startAngle - endAngle;
    if (m_sweep > 0.0)
      m_sweep = std::fmod(m_sweep, kCircArc2dTwoPi) - kCircArc2dTwoPi;
  }
  return *this;
}

VyGeCircArc2dImpl& VyGeCircArc2dImpl::set(const VyGePoint2d& centre, double radius) {
  setCenter(centre);
  setRadius(radius);
  return *this;
}
