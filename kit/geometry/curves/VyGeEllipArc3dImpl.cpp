#include "kit/geometry/curves/VyGeEllipArc3dImpl.h"

#include <algorithm>
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/nurbs/VyGeArcLength.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeParam.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"

#include "kit/geometry/curves/VyGeEllipArcTemplate.inl"

template class EllipImpl<VyGeCurve3dImpl, VyGePoint3d, VyGeVector3d, VyGePoint3dArray,
                         VyGeEntity3dImpl, VyGeEllipArc3d, VyGeMatrix3d, VyGeExtents3d,
                         VyGeCurve3d>;

VY_GE_DEFINE_POOLED_IMPL(VyGeEllipArc3dImpl)

namespace {

constexpr double kEllip3dPi = VyGeEllipArcMath::kPi;
constexpr double kEllip3dTwoPi = VyGeEllipArcMath::kTwoPi;

bool ellip3dIsFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Of two candidate angles of a point, the one whose whole-turn representative lies on the arc
// [start, start + sweep]; the first when neither or both do.
double ellip3dPickOnArc(double t1, double t2, double start, double sweep) {
  const double p1 = VyGeEllipArcMath::adjustParam(t1, start, sweep);
  if (p1 >= start && p1 <= start + sweep)
    return t1;
  const double p2 = VyGeEllipArcMath::adjustParam(t2, start, sweep);
  if (p2 >= start && p2 <= start + sweep)
    return t2;
  return t1;
}

// Two semi-diameters that span no ellipse: too short, or (nearly) parallel.
bool ellip3dDegeneratePair(const VyGeVector3d& p, const VyGeVector3d& q, double s) {
  const double pp = p.lengthSqrd(), qq = q.lengthSqrd();
  return !(p.crossProduct(q).lengthSqrd() > s * s * pp * qq && pp > s * s && qq > s * s);
}

} // namespace

VyGeEllipArc3dImpl::VyGeEllipArc3dImpl() = default;

VyGeEllipArc3dImpl::~VyGeEllipArc3dImpl() = default;

// ---- entity operations ----------------------------------------------------------------------

bool VyGeEllipArc3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kEllipArc3d || VyGeCurve3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeEllipArc3dImpl::type() const { return kEllipArc3d; }

VyGeEntity3dImpl* VyGeEllipArc3dImpl::copy() const { return new VyGeEllipArc3dImpl(*this); }

bool VyGeEllipArc3dImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  if (!ellip3dIsFinite(point))
    return false;
  if (point.isEqualTo(startPoint(), tol) || point.isEqualTo(endPoint(), tol))
    return true;
  if (!(std::fabs((point - m_center).dotProduct(normal())) <= tol.equalPoint()))
    return false;
  double angle = rawAngleOf(point, tol.equalPoint());
  if (!pointAt(angle).isEqualTo(point, tol))
    return false;
  adjustParam(angle);
  return angle >= m_startAngle && angle <= m_startAngle + m_sweepAngle;
}

// ---- parameters of points -------------------------------------------------------------------

double VyGeEllipArc3dImpl::rawAngleOf(const VyGePoint3d& point, double perpTol) const {
  const VyGeVector3d d = point - m_center;
  const VyGeVector3d u = normal();
  if ((m_center + u * d.dotProduct(u)).isEqualTo(point, gTol))
    return 0.0;
  const double a = m_majorRadius, b = m_minorRadius;
  const bool majorGone = !(a > 0.0) || m_majorAxis.isZeroLength(gTol);
  const bool minorGone = !(b > 0.0) || m_minorAxis.isZeroLength(gTol);
  // A collapsed ellipse is a segment traced back and forth: each point has two angles.
  if (majorGone && minorGone)
    return 0.0;
  if (minorGone) {
    const double x = d.dotProduct(m_majorAxis) / (a * m_majorAxis.lengthSqrd());
    const double t = std::acos(std::clamp(x, -1.0, 1.0));
    return ellip3dPickOnArc(t, -t, m_startAngle, m_sweepAngle);
  }
  if (majorGone) {
    const double y = d.dotProduct(m_minorAxis) / (b * m_minorAxis.lengthSqrd());
    const double t = std::asin(std::clamp(y, -1.0, 1.0));
    return ellip3dPickOnArc(t, kEllip3dPi - t, m_startAngle, m_sweepAngle);
  }
  if (std::fabs(b * m_minorAxis.dotProduct(m_majorAxis)) <= perpTol)
    return std::atan2(d.dotProduct(m_minorAxis) * a, d.dotProduct(m_majorAxis) * b);
  // Conjugate semi-diameters: the coordinates in the dual basis.
  const VyGeVector3d p = m_majorAxis * a, q = m_minorAxis * b;
  const VyGeVector3d nx = m_minorAxis.crossProduct(u), ny = m_majorAxis.crossProduct(u);
  const double denX = p.dotProduct(nx), denY = q.dotProduct(ny);
  if (std::fabs(denX) <= 1e-10 || std::fabs(denY) <= 1e-10)
    return 0.0;
  return std::atan2(d.dotProduct(ny) / denY, d.dotProduct(nx) / denX);
}

double VyGeEllipArc3dImpl::paramOf(const VyGePoint3d& point, const VyGeTolerance&) const {
  if (!ellip3dIsFinite(point)) {
    vyGeReportError(eInvalidInput);
    return m_startAngle;
  }
  // A point on the normal line through the centre has no angle: 0, as it is.
  const VyGeVector3d u = normal();
  if ((m_center + u * (point - m_center).dotProduct(u)).isEqualTo(point, gTol))
    return 0.0;
  double angle = rawAngleOf(point, 1e-10);
  adjustParam(angle);
  return angle;
}

double VyGeEllipArc3dImpl::paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                                   const VyGeTolerance& tol) const {
  VyGeInterval own;
  getInterval(own);
  if (!range)
    range = &own;
  const double param = paramOf(point, tol);
  const VyGeInterval& middleOf = range->isBounded() ? *range : own;
  const double middle = 0.5 * (middleOf.m_lower + middleOf.m_upper);
  return range->clamp(vyGeParamNearMiddle(param, middle, kEllip3dTwoPi));
}

bool VyGeEllipArc3dImpl::isOnArcRange(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  double angle = paramOf(point, tol);
  const double end = m_startAngle + m_sweepAngle;
  angle = VyGeEllipArcMath::lowerBelow(VyGeEllipArcMath::raiseAbove(angle, m_startAngle), end);
  if (angle >= m_startAngle)
    return true;
  return point.isEqualTo(startPoint(), tol) || point.isEqualTo(endPoint(), tol);
}

bool VyGeEllipArc3dImpl::isInside(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  if (!ellip3dIsFinite(point))
    return false;
  if (point.isEqualTo(m_center, tol))
    return true;
  const VyGeVector3d d = point - m_center;
  if (!(std::fabs(d.dotProduct(normal())) <= tol.equalPoint()))
    return false;
  const VyGePoint3d q = pointAt(rawAngleOf(point, 1e-10));
  return (q - m_center).length() + tol.equalPoint() > d.length();
}

// ---- closest points -------------------------------------------------------------------------

VyGePoint3d VyGeEllipArc3dImpl::closestPointTo(const VyGePoint3d& point, double& param,
                                               const VyGeTolerance& tol) const {
  return closestPointAndParam(point, param, tol);
}

VyGePoint3d VyGeEllipArc3dImpl::closestPointTo(const VyGePoint3d& point, double& param,
                                               const VyGeInterval* range,
                                               const VyGeTolerance& tol) const {
  if (!range)
    return closestPointAndParam(point, param, tol);
  VyGeInterval own, common;
  getInterval(own);
  if (!own.finiteIntersect(*range, common)) {
    vyGeReportError(eInvalidInput);
    return closestPointAndParam(point, param, tol);
  }
  VyGeEllipArc3dImpl part(*this);
  part.setRaw(m_center, m_majorAxis, m_minorAxis, m_majorRadius, m_minorRadius, common.m_lower,
              common.m_upper - common.m_lower);
  return part.closestPointAndParam(point, param, tol);
}

void VyGeEllipArc3dImpl::getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                                           const VyGeTolerance& tol) const {
  double param = 0.0;
  closestPointTo(point, param, tol);
  pntOnCrv.setParameter(param);
}

VyGePoint3d VyGeEllipArc3dImpl::closestPointTo(const VyGePlanarEnt&, VyGePoint3d&,
                                               const VyGeTolerance&) const {
  reportNotImplemented("VyGeEllipArc3dImpl::closestPointTo");
  return VyGePoint3d();
}

void VyGeEllipArc3dImpl::getClosestPointTo(const VyGeLinearEnt3d&, VyGePointOnCurve3d&,
                                           VyGePointOnCurve3d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeEllipArc3dImpl::getClosestPointTo");
}

void VyGeEllipArc3dImpl::getClosestPointTo(const VyGeCircArc3d&, VyGePointOnCurve3d&,
                                           VyGePointOnCurve3d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeEllipArc3dImpl::getClosestPointTo");
}

void VyGeEllipArc3dImpl::getClosestPointTo(const VyGeEllipArc3d&, VyGePointOnCurve3d&,
                                           VyGePointOnCurve3d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeEllipArc3dImpl::getClosestPointTo");
}

bool VyGeEllipArc3dImpl::intersectWith(const VyGePlanarEnt&, int& numInt, VyGePoint3d&,
                                       VyGePoint3d&, const VyGeTolerance&) const {
  numInt = 0;
  reportNotImplemented("VyGeEllipArc3dImpl::intersectWith");
  return false;
}

bool VyGeEllipArc3dImpl::intersectWith(const VyGeLinearEnt3d&, int& numInt, VyGePoint3d&,
                                       VyGePoint3d&, const VyGeTolerance&) const {
  numInt = 0;
  reportNotImplemented("VyGeEllipArc3dImpl::intersectWith");
  return false;
}

bool VyGeEllipArc3dImpl::projIntersectWith(const VyGeLinearEnt3d&, const VyGeVector3d&, int& numInt,
                                           VyGePoint3d&, VyGePoint3d&, VyGePoint3d&, VyGePoint3d&,
                                           const VyGeTolerance&) const {
  numInt = 0;
  reportNotImplemented("VyGeEllipArc3dImpl::projIntersectWith");
  return false;
}

// ---- plane, shape and length ----------------------------------------------------------------

VyGeBoundBlock3d VyGeEllipArc3dImpl::orthoBoundBlock() const {
  VyGeExtents3d extents;
  addExtentsPoints(extents);
  return VyGeBoundBlock3d(extents.minPoint(), extents.maxPoint());
}

bool VyGeEllipArc3dImpl::isPlanar(VyGePlane& plane, const VyGeTolerance&) const {
  getPlane(plane);
  return true;
}

bool VyGeEllipArc3dImpl::isLinear(VyGeLine3d&, const VyGeTolerance&) const { return false; }

double VyGeEllipArc3dImpl::length(double fromParam, double toParam, double tol) const {
  if (!std::isfinite(fromParam) || !std::isfinite(toParam))
    throw VyError(eInvalidInput);
  if (fromParam > toParam)
    std::swap(fromParam, toParam);
  if (isCircular(VyGeTolerance(tol, tol)))
    return (toParam - fromParam) * m_minorRadius;
  // The quadrature cannot meet a relative tolerance of 0.
  const double relTol = tol > 0.0 && std::isfinite(tol) ? tol : gTol.equalPoint();
  const VyGeCurve3dSpeed speed(*this);
  // Whole turns are measured once: a long parameter range costs no more than one turn.
  const double turns = std::floor((toParam - fromParam) / kEllip3dTwoPi);
  if (turns >= 1.0) {
    const double full = vyGeArcLength(speed, 0.0, kEllip3dTwoPi, relTol);
    const double restFrom = fromParam + turns * kEllip3dTwoPi;
    const double rest = restFrom < toParam ? vyGeArcLength(speed, restFrom, toParam, relTol) : 0.0;
    return turns * full + rest;
  }
  return vyGeArcLength(speed, fromParam, toParam, relTol);
}

void VyGeEllipArc3dImpl::getPlane(VyGePlane& plane) const {
  if (!ellip3dDegeneratePair(m_majorAxis, m_minorAxis, 1e-10))
    plane.set(m_center, m_majorAxis, m_minorAxis);
  else
    plane.set(m_center, normal());
}

bool VyGeEllipArc3dImpl::isCircular(const VyGeTolerance& tol) const {
  return std::fabs(m_majorAxis.dotProduct(m_minorAxis)) <= tol.equalVector() &&
         std::fabs(m_majorRadius - m_minorRadius) <= tol.equalPoint();
}

// ---- fields ---------------------------------------------------------------------------------

VyGePoint3d VyGeEllipArc3dImpl::center() const { return m_center; }
double VyGeEllipArc3dImpl::minorRadius() const { return m_minorRadius; }
double VyGeEllipArc3dImpl::majorRadius() const { return m_majorRadius; }
VyGeVector3d VyGeEllipArc3dImpl::minorAxis() const { return m_minorAxis; }
VyGeVector3d VyGeEllipArc3dImpl::majorAxis() const { return m_majorAxis; }

VyGeVector3d VyGeEllipArc3dImpl::normal() const {
  VyGeVector3d n = m_majorAxis.crossProduct(m_minorAxis);
  if (n.normalizeGetLength(1e-300) > 0.0)
    return n;
  // Parallel or zero axes span no plane: any direction across the one that is left.
  VyGeVector3d result;
  if (!m_majorAxis.isZeroLength(gTol))
    return VyGeContext::orthoVectorCallback(m_majorAxis, result);
  if (!m_minorAxis.isZeroLength(gTol))
    return VyGeContext::orthoVectorCallback(m_minorAxis, result);
  return VyGeVector3d::kZAxis;
}

double VyGeEllipArc3dImpl::startAngle() const { return m_startAngle; }
double VyGeEllipArc3dImpl::endAngle() const { return m_startAngle + m_sweepAngle; }
VyGePoint3d VyGeEllipArc3dImpl::startPoint() const { return pointAt(m_startAngle); }
VyGePoint3d VyGeEllipArc3dImpl::endPoint() const { return pointAt(m_startAngle + m_sweepAngle); }

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::setCenter(const VyGePoint3d& center) {
  m_center = center;
  return *this;
}

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::setMinorRadius(double radius) {
  if (radius < 0.0)
    m_minorAxis = -m_minorAxis;
  m_minorRadius = std::fabs(radius);
  return *this;
}

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::setMajorRadius(double radius) {
  if (radius < 0.0)
    m_majorAxis = -m_majorAxis;
  m_majorRadius = std::fabs(radius);
  return *this;
}

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::setAxes(const VyGeVector3d& majorAxis,
                                                const VyGeVector3d& minorAxis) {
  if (majorAxis.isZeroLength(gTol) || minorAxis.isZeroLength(gTol)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_majorAxis = majorAxis.normalized(gTol);
  m_minorAxis = minorAxis.normalized(gTol);
  return *this;
}

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::setAngles(double startAngle, double endAngle) {
  setAnglesImpl(startAngle, endAngle);
  return *this;
}

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::set(const VyGePoint3d& center,
                                            const VyGeVector3d& majorAxis,
                                            const VyGeVector3d& minorAxis, double majorRadius,
                                            double minorRadius, double startAngle,
                                            double endAngle) {
  set(center, majorAxis, minorAxis, majorRadius, minorRadius);
  setAnglesImpl(startAngle, endAngle);
  return *this;
}

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::set(const VyGePoint3d& center,
                                            const VyGeVector3d& majorAxis,
                                            const VyGeVector3d& minorAxis, double majorRadius,
                                            double minorRadius) {
  if (majorAxis.isZeroLength(gTol) || minorAxis.isZeroLength(gTol)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_center = center;
  m_majorAxis = majorAxis.normalized(gTol);
  m_minorAxis = minorAxis.normalized(gTol);
  m_majorRadius = 1.0;
  m_minorRadius = 1.0;
  setMajorRadius(majorRadius);
  setMinorRadius(minorRadius);
  m_startAngle = 0.0;
  m_sweepAngle = kEllip3dTwoPi;
  return *this;
}

// ---- joining --------------------------------------------------------------------------------

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::joinWith(const VyGeEllipArc3d& arc,
                                                 const VyGeTolerance& tol) {
  const VyGeEllipArc3dImpl* other = arc.ellipImpl();
  auto fail = [this]() -> VyGeEllipArc3dImpl& {
    vyGeReportError(eInvalidInput);
    return *this;
  };
  if (!other || !m_center.isEqualTo(other->m_center, tol))
    return fail();
  if (!normal().isSameDirectionAs(other->normal(), tol))
    return fail();
  const VyGePoint3d myStart = startPoint(), myEnd = endPoint();
  const VyGePoint3d otherStart = other->startPoint(), otherEnd = other->endPoint();
  if (!myEnd.isEqualTo(otherStart, tol))
    return fail();
  // Overlapping arcs do not join, unless the two close a loop.
  if (!myStart.isEqualTo(otherEnd, tol) && !isClosed(tol)) {
    if (isOn(otherEnd, tol) && !otherEnd.isEqualTo(myEnd, gTol))
      return fail();
    if (other->isOn(myStart, tol) && !myStart.isEqualTo(otherStart, gTol))
      return fail();
  }
  const double eqv = tol.equalVector();
  const VyGeVector3d* otherAxis = nullptr;
  if (std::fabs(m_majorRadius - other->m_majorRadius) <= eqv &&
      std::fabs(m_minorRadius - other->m_minorRadius) <= eqv)
    otherAxis = &other->m_majorAxis;
  else if (std::fabs(m_majorRadius - other->m_minorRadius) <= eqv &&
           std::fabs(m_minorRadius - other->m_majorRadius) <= eqv)
    otherAxis = &other->m_minorAxis;
  else
    return fail();
  if (!isCircular(tol)) {
    const double angle = m_majorAxis.angleTo(*otherAxis);
    if (!(angle <= eqv || std::fabs(angle - kEllip3dPi) <= eqv))
      return fail();
  }
  setAnglesImpl(m_startAngle, m_startAngle + m_sweepAngle + other->m_sweepAngle);
  return *this;
}

// ---- principal axes -------------------------------------------------------------------------

void VyGeEllipArc3dImpl::orthogonalizeAxes(const VyGeTolerance& tol, VyGeStatus& status) {
  const double s = tol.equalPoint();
  VyGeVector3d p = m_majorAxis * m_majorRadius;
  VyGeVector3d q = m_minorAxis * m_minorRadius;
  if (ellip3dDegeneratePair(p, q, s)) {
    status = kGeDegenerate;
    return;
  }
  const VyGePoint3d start = startPoint();
  const VyGeVector3d normalBefore = p.crossProduct(q);
  if (std::fabs(p.dotProduct(q)) <= s) {
    if (p.lengthSqrd() >= q.lengthSqrd()) {
      status = kGeOk;
      return;
    }
  } else {
    // The principal semi-axes are the points of largest and smallest distance from the centre.
    const VyGeEllipArcMath::PrincipalFrame frame =
        VyGeEllipArcMath::principalFrame(p.lengthSqrd(), q.lengthSqrd(), p.dotProduct(q));
    const double c0 = std::cos(frame.t0), s0 = std::sin(frame.t0);
    const VyGeVector3d u = p * c0 + q * s0;
    const VyGeVector3d v = q * c0 - p * s0;
    p = u;
    q = v;
  }
  if (q.lengthSqrd() > p.lengthSqrd())
    std::swap(p, q);
  if (p.crossProduct(q).dotProduct(normalBefore) < 0.0)
    q = -q;
  if (ellip3dDegeneratePair(p, q, s)) {
    status = kGeDegenerate;
    return;
  }
  const double a = p.length(), b = q.length();
  m_majorAxis = p / a;
  m_minorAxis = q / b;
  m_majorRadius = a;
  m_minorRadius = b;
  // The same points keep the same order: only the origin of the parameter moves, so the sweep
  // stays and the start follows its point.
  const VyGeVector3d d = start - m_center;
  double startAngle = std::atan2(d.dotProduct(m_minorAxis) / b, d.dotProduct(m_majorAxis) / a);
  if (startAngle < 0.0)
    startAngle += kEllip3dTwoPi;
  m_startAngle = startAngle;
  status = kGeOk;
}

VyGeVector3d VyGeEllipArc3dImpl::tangentDirAt(double angle) const {
  VyGeVector3d t = m_minorAxis * (m_minorRadius * std::cos(angle)) -
                   m_majorAxis * (m_majorRadius * std::sin(angle));
  t.normalize(gTol);
  return t;
}

int VyGeEllipArc3dImpl::tangentParamsAlong(const VyGeVector3d& direction, double out[2]) const {
  // In the frame (b*N, -a*M, -normal) the tangent at t has the coordinates (cos t, sin t, 0).
  const VyGeVector3d c1 = m_minorAxis * m_minorRadius;
  const VyGeVector3d c2 = m_majorAxis * -m_majorRadius;
  const VyGeVector3d c3 = -normal();
  const VyGeVector3d c23 = c2.crossProduct(c3), c31 = c3.crossProduct(c1);
  const double det = c1.dotProduct(c23);
  if (!(std::fabs(det) > 1e-300))
    return -1;
  const double alpha = direction.dotProduct(c23) / det;
  const double beta = direction.dotProduct(c31) / det;
  const double r = std::max(m_majorRadius, m_minorRadius);
  if (VyGeVector3d(alpha * r, beta * r, 0.0).isZeroLength(gTol) || !std::isfinite(alpha) ||
      !std::isfinite(beta))
    return -1;
  double from = std::fmod(m_startAngle, kEllip3dTwoPi);
  if (from < 0.0)
    from += kEllip3dTwoPi;
  double o = std::atan2(beta, alpha);
  if (o < 0.0)
    o += kEllip3dTwoPi;
  double o2 = o + kEllip3dPi;
  if (o2 >= kEllip3dTwoPi)
    o2 -= kEllip3dTwoPi;
  int count = 0;
  for (double t : {o, o2}) {
    double after = t - from;
    if (after < 0.0)
      after += kEllip3dTwoPi;
    if (after <= m_sweepAngle)
      out[count++] = t;
  }
  return count;
}

VyResult VyGeEllipArc3dImpl::paramsWithTangentAlong(const VyGeVector3d& direction,
                                                    VyGeDoubleArray& params) const {
  double found[2];
  const int count = tangentParamsAlong(direction, found);
  if (count < 0)
    return eDegenerateGeometry;
  for (int i = 0; i < count; ++i)
    params.append(found[i]);
  return eOk;
}

void VyGeEllipArc3dImpl::addExtentsPoints(VyGeExtents3d& extents) const {
  const bool majorGone = m_majorAxis.isZeroLength(gTol) || std::fabs(m_majorRadius) <= 1e-10;
  const bool minorGone = m_minorAxis.isZeroLength(gTol) || std::fabs(m_minorRadius) <= 1e-10;
  if (majorGone && minorGone) {
    extents.addPoint(m_center);
    return;
  }
  const double end = m_startAngle + m_sweepAngle;
  double params[8];
  int count = 0;
  // The extremes of a degenerate ellipse count only where they lie on the arc.
  auto addOnArc = [&](double t) {
    const double p = VyGeEllipArcMath::adjustParam(t, m_startAngle, m_sweepAngle);
    if (p >= m_startAngle && p <= end)
      params[count++] = p;
  };
  if (majorGone) {
    addOnArc(kEllip3dPi / 2.0);
    addOnArc(-kEllip3dPi / 2.0);
  } else if (minorGone) {
    addOnArc(0.0);
    addOnArc(kEllip3dPi);
  } else if (m_majorAxis.isParallelTo(m_minorAxis, gTol)) {
    // A segment: the extremes of a*cos(t) + b*sin(t) (with the sign of the minor axis).
    const double sign = m_majorAxis.dotProduct(m_minorAxis) < 0.0 ? -1.0 : 1.0;
    const double t = std::atan2(sign * m_minorRadius, m_majorRadius);
    addOnArc(t);
    addOnArc(t + kEllip3dPi);
  } else {
    // Each coordinate is extreme where the tangent is parallel to (world axis) x normal.
    const VyGeVector3d n = normal();
    for (const VyGeVector3d& axis :
         {VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, VyGeVector3d::kZAxis}) {
      double found[2];
      const int k = tangentParamsAlong(axis.crossProduct(n), found);
      for (int i = 0; i < k; ++i)
        params[count++] = found[i];
    }
  }
  if (m_sweepAngle < kEllip3dTwoPi) {
    params[count++] = m_startAngle;
    params[count++] = end;
  }
  for (int i = 0; i < count; ++i)
    if (i == 0 || params[i] != params[i - 1])
      extents.addPoint(pointAt(params[i]));
}
