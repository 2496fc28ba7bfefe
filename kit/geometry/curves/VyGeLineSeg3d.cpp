#include "kit/geometry/curves/VyGeLineSeg3d.h"

#include <algorithm>
#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLineSeg3dImpl.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/util/VyGeReplay.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeLineSeg3dImpl)

// ---------------------------------------------------------------------------------------------
// VyGeLineSeg3dImpl

VyGeLineSeg3dImpl::~VyGeLineSeg3dImpl() = default;

bool VyGeLineSeg3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kLineSeg3d || VyGeLinearEnt3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeLineSeg3dImpl::type() const { return kLineSeg3d; }

VyGeEntity3dImpl* VyGeLineSeg3dImpl::copy() const { return new VyGeLineSeg3dImpl(*this); }

bool VyGeLineSeg3dImpl::isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const {
  if (!VyGeLinearEnt3dImpl::isEqualTo(other, tol))
    return false;
  const auto& o = static_cast<const VyGeLineSeg3dImpl&>(other);
  return m_startParam == o.m_startParam && m_endParam == o.m_endParam;
}

bool VyGeLineSeg3dImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  if (!VyGeLinearEnt3dImpl::isOn(point, tol))
    return false;
  // Between the end points of the interval, whatever parameters it has.
  const VyGePoint3d start = startPoint();
  const VyGePoint3d end = endPoint();
  if (point.isEqualTo(start, tol) || point.isEqualTo(end, tol))
    return true;
  return (point - start).dotProduct(point - end) < 0.0;
}

void VyGeLineSeg3dImpl::getInterval(VyGeInterval& range, VyGePoint3d& start,
                                    VyGePoint3d& end) const {
  getInterval(range);
  start = startPoint();
  end = endPoint();
}

void VyGeLineSeg3dImpl::getInterval(VyGeInterval& range) const {
  range.set(m_startParam, m_endParam);
}

VyGeCurve3dImpl& VyGeLineSeg3dImpl::reverseParam() {
  m_basePoint += m_direction * (m_startParam + m_endParam);
  m_direction = -m_direction;
  return *this;
}

bool VyGeLineSeg3dImpl::setInterval(const VyGeInterval& range) {
  m_startParam = range.lowerBound();
  m_endParam = range.upperBound();
  return true;
}

VyGeCurve3dImpl& VyGeLineSeg3dImpl::setInterval() {
  m_startParam = 0.0;
  m_endParam = 1.0;
  return *this;
}

double VyGeLineSeg3dImpl::distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  // The foot's parameter kept within the segment's own interval (0 for a zero direction).
  const double lo = std::min(m_startParam, m_endParam);
  const double hi = std::max(m_startParam, m_endParam);
  const double m = std::clamp(paramOf(point, tol), lo, hi);
  return pointAt(m).distanceTo(point);
}

bool VyGeLineSeg3dImpl::getNormalPoint(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                                       const VyGeTolerance& tol) const {
  const VyGePoint3d S = startPoint();
  const VyGePoint3d E = endPoint();
  const VyGeVector3d SE = E - S;
  const double h1 = point.distanceTo(S);
  const double h2 = point.distanceTo(E);
  const double L = SE.length();
  VyGePoint3d foot = S;
  if (L > 1e-10)
    foot = S + SE * ((L * L + h1 * h1 - h2 * h2) / (2.0 * L) / L);
  if (!isOn(foot, tol))
    return false;
  // The fraction of the way from the start point, as a parameter of this segment.
  const double fraction = L > 1e-10 ? foot.distanceTo(S) / L : 0.0;
  const double param = m_startParam + fraction * (m_endParam - m_startParam);
  pntOnCrv.setParameter(param);
  return true;
}

bool VyGeLineSeg3dImpl::isOn(double param, const VyGeTolerance& tol) const {
  return m_startParam - tol.equalVector() <= param && param <= m_endParam + tol.equalVector();
}

double VyGeLineSeg3dImpl::length(double) const {
  return m_direction.length() * (m_endParam - m_startParam);
}

double VyGeLineSeg3dImpl::length(double fromParam, double toParam, double) const {
  return m_direction.length() * (toParam - fromParam);
}

bool VyGeLineSeg3dImpl::hasStartPoint(VyGePoint3d& start) const {
  start = startPoint();
  return true;
}

bool VyGeLineSeg3dImpl::hasEndPoint(VyGePoint3d& end) const {
  end = endPoint();
  return true;
}

void VyGeLineSeg3dImpl::appendSamplePoints(double fromParam, double toParam, double,
                                           VyGePoint3dArray& points,
                                           VyGeDoubleArray* params) const {
  points.append(pointAt(fromParam));
  points.append(pointAt(toParam));
  if (params) {
    params->append(fromParam);
    params->append(toParam);
  }
}

bool VyGeLineSeg3dImpl::intersectWith(const VyGeCurve3d&, VyGePoint3dArray&, VyGeDoubleArray&,
                                      VyGeDoubleArray&, VyArray<VyGeInterval>&,
                                      VyArray<VyGeInterval>&, const VyGeTolerance&) const {
  vyGeReportNotImplemented("VyGeLineSeg3dImpl::intersectWith", type());
  return false;
}

VyGeVector3d VyGeLineSeg3dImpl::direction() const { return VyGeLinearEnt3dImpl::direction(); }

void VyGeLineSeg3dImpl::getBisector(VyGePlane& plane) const { plane.set(midPoint(), direction()); }

VyGePoint3d VyGeLineSeg3dImpl::baryComb(double blend) const {
  return pointAt(m_startParam + (m_endParam - m_startParam) * blend);
}

VyGePoint3d VyGeLineSeg3dImpl::startPoint() const {
  return m_startParam == 0.0 ? m_basePoint : pointAt(m_startParam);
}

VyGePoint3d VyGeLineSeg3dImpl::midPoint() const {
  return pointAt((m_startParam + m_endParam) / 2.0);
}

VyGePoint3d VyGeLineSeg3dImpl::endPoint() const {
  return m_endParam == 1.0 ? m_basePoint + m_direction : pointAt(m_endParam);
}

VyGeLineSeg3dImpl& VyGeLineSeg3dImpl::set(const VyGeCurve3d&, const VyGePoint3d&, double&, bool&) {
  vyGeReportNotImplemented("VyGeLineSeg3dImpl::set", type());
  return *this;
}

VyGeLineSeg3dImpl& VyGeLineSeg3dImpl::set(const VyGeCurve3d&, const VyGeCurve3d&, double&, double&,
                                          bool&) {
  vyGeReportNotImplemented("VyGeLineSeg3dImpl::set", type());
  return *this;
}

VyGeLineSeg3dImpl& VyGeLineSeg3dImpl::set(const VyGePoint3d& start, const VyGePoint3d& end) {
  return set(start, end - start);
}

VyGeLineSeg3dImpl& VyGeLineSeg3dImpl::set(const VyGePoint3d& point, const VyGeVector3d& vector) {
  m_basePoint = point;
  m_direction = vector;
  setInterval();
  return *this;
}

VyGeLineSeg3dImpl& VyGeLineSeg3dImpl::joinWith(const VyGeLineSeg3dImpl& other,
                                               const VyGeTolerance& tol) {
  if (!isParallelTo(other, tol))
    return *this;
  if (!endPoint().isEqualTo(other.startPoint(), tol))
    return *this;
  const VyGePoint3d otherEnd = other.endPoint();
  // The other adds nothing when its far end is already on this segment.
  if (isOn(otherEnd, tol))
    return *this;
  return set(startPoint(), otherEnd);
}

// ---------------------------------------------------------------------------------------------
// VyGeLineSeg3d

VyGeLineSeg3d::VyGeLineSeg3d() : VyGeLinearEnt3d(new VyGeLineSeg3dImpl()) {}

VyGeLineSeg3d::VyGeLineSeg3d(const VyGeLineSeg3d& source) : VyGeLinearEnt3d(source) {}

VyGeLineSeg3d::VyGeLineSeg3d(const VyGePoint3d& start, const VyGePoint3d& end)
    : VyGeLinearEnt3d(new VyGeLineSeg3dImpl(start, end)) {}

VyGeLineSeg3d::VyGeLineSeg3d(const VyGePoint3d& point, const VyGeVector3d& vector)
    : VyGeLinearEnt3d(new VyGeLineSeg3dImpl(point, vector)) {}

VyGeLineSeg3d& VyGeLineSeg3d::operator=(const VyGeLineSeg3d& source) {
  if (impl() && source.impl() && impl()->type() == kLineSeg3d &&
      source.impl()->type() == kLineSeg3d) {
    if (impl() != source.impl())
      *segImpl() = *source.segImpl();
  } else {
    VyGeEntity3d::operator=(source);
  }
  return *this;
}

VyGeLineSeg3dImpl* VyGeLineSeg3d::segImpl() const {
  return static_cast<VyGeLineSeg3dImpl*>(impl());
}

VyGeLineSeg3d& VyGeLineSeg3d::set(const VyGePoint3d& point, const VyGeVector3d& vector) {
  segImpl()->set(point, vector);
  return *this;
}

VyGeLineSeg3d& VyGeLineSeg3d::set(const VyGePoint3d& start, const VyGePoint3d& end) {
  segImpl()->set(start, end);
  return *this;
}

VyGeLineSeg3d& VyGeLineSeg3d::set(const VyGeCurve3d& curve, const VyGePoint3d& point, double& param,
                                  bool& success) {
  segImpl()->set(curve, point, param, success);
  return *this;
}

VyGeLineSeg3d& VyGeLineSeg3d::set(const VyGeCurve3d& curve1, const VyGeCurve3d& curve2,
                                  double& param1, double& param2, bool& success) {
  segImpl()->set(curve1, curve2, param1, param2, success);
  return *this;
}

VyGePoint3d VyGeLineSeg3d::startPoint() const { return segImpl()->startPoint(); }

VyGePoint3d VyGeLineSeg3d::midPoint() const { return segImpl()->midPoint(); }

VyGePoint3d VyGeLineSeg3d::endPoint() const { return segImpl()->endPoint(); }

VyGePoint3d VyGeLineSeg3d::baryComb(double blend) const { return segImpl()->baryComb(blend); }

void VyGeLineSeg3d::getBisector(VyGePlane& plane) const { segImpl()->getBisector(plane); }

double VyGeLineSeg3d::distanceToInfiniteLine(const VyGePoint3d& point, const VyGeTolerance&) const {
  const VyGePoint3d start = startPoint();
  const VyGePoint3d end = endPoint();
  const VyGeVector3d along = end - start;
  const double L = along.length();
  // A segment without length has no line: the distance is the one to its point.
  if (L <= 1e-10)
    return point.distanceTo(start);
  // |along × (point - start)| / |along|: exact also for far points at small angles.
  return along.crossProduct(point - start).length() / L;
}

VyGeLineSeg3d& VyGeLineSeg3d::joinWith(const VyGeLineSeg3d& other, const VyGeTolerance& tol) {
  // Replay hook "joinwith": the recorder has no join operator to record into, so a call only
  // asks and then forwards.
  (void)vyGeReplayEnabled("joinwith");
  segImpl()->joinWith(*other.segImpl(), tol);
  return *this;
}
