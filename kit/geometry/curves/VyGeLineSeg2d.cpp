#include "kit/geometry/curves/VyGeLineSeg2d.h"

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLineSeg2dImpl.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeLineSeg2dImpl)

// ---------------------------------------------------------------------------------------------
// VyGeLineSeg2dImpl

VyGeLineSeg2dImpl::~VyGeLineSeg2dImpl() = default;

bool VyGeLineSeg2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kLineSeg2d || VyGeLinearEnt2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeLineSeg2dImpl::type() const { return kLineSeg2d; }

VyGeEntity2dImpl* VyGeLineSeg2dImpl::copy() const { return new VyGeLineSeg2dImpl(*this); }

bool VyGeLineSeg2dImpl::isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol) const {
  if (!VyGeLinearEnt2dImpl::isEqualTo(other, tol))
    return false;
  const auto& seg = static_cast<const VyGeLineSeg2dImpl&>(other);
  return m_startParam == seg.m_startParam && m_endParam == seg.m_endParam;
}

bool VyGeLineSeg2dImpl::isOn(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  if (!VyGeLinearEnt2dImpl::isOn(point, tol))
    return false;
  // Between the ends of the segment's own interval, or at one of them.
  const VyGePoint2d start = startPoint();
  const VyGePoint2d end = endPoint();
  if (point.isEqualTo(start, tol) || point.isEqualTo(end, tol))
    return true;
  return (point - start).dotProduct(point - end) < 0.0;
}

void VyGeLineSeg2dImpl::getInterval(VyGeInterval& range) const {
  range.set(m_startParam, m_endParam);
}

VyGeCurve2dImpl& VyGeLineSeg2dImpl::reverseParam() {
  m_basePoint += m_direction * (m_startParam + m_endParam);
  m_direction = -m_direction;
  return *this;
}

bool VyGeLineSeg2dImpl::setInterval(const VyGeInterval& range) {
  m_startParam = range.lowerBound();
  m_endParam = range.upperBound();
  return true;
}

VyGeCurve2dImpl& VyGeLineSeg2dImpl::setInterval() {
  m_startParam = 0.0;
  m_endParam = 1.0;
  return *this;
}

bool VyGeLineSeg2dImpl::isClosed(const VyGeTolerance&) const { return false; }

double VyGeLineSeg2dImpl::length(double) const {
  return m_direction.length() * (m_endParam - m_startParam);
}

double VyGeLineSeg2dImpl::length(double fromParam, double toParam, double) const {
  return m_direction.length() * (toParam - fromParam);
}

bool VyGeLineSeg2dImpl::hasStartPoint(VyGePoint2d& start) const {
  start = startPoint();
  return true;
}

bool VyGeLineSeg2dImpl::hasEndPoint(VyGePoint2d& end) const {
  end = endPoint();
  return true;
}

VyGeLineSeg2dImpl& VyGeLineSeg2dImpl::set(const VyGeCurve2d&, const VyGePoint2d&, double&,
                                          bool& success) {
  vyGeReportNotImplemented("VyGeLineSeg2dImpl::set", type());
  success = false;
  return *this;
}

VyGeLineSeg2dImpl& VyGeLineSeg2dImpl::set(const VyGeCurve2d&, const VyGeCurve2d&, double&, double&,
                                          bool& success) {
  vyGeReportNotImplemented("VyGeLineSeg2dImpl::set", type());
  success = false;
  return *this;
}

VyGeLineSeg2dImpl& VyGeLineSeg2dImpl::set(const VyGePoint2d& start, const VyGePoint2d& end) {
  return set(start, end - start);
}

VyGeLineSeg2dImpl& VyGeLineSeg2dImpl::set(const VyGePoint2d& point, const VyGeVector2d& vector) {
  m_basePoint = point;
  m_direction = vector;
  m_startParam = 0.0;
  m_endParam = 1.0;
  return *this;
}

void VyGeLineSeg2dImpl::getBisector(VyGeLine2d& line) const {
  line.set(midPoint(), direction().perpVector());
}

VyGePoint2d VyGeLineSeg2dImpl::baryComb(double blend) const {
  return pointAtParam(m_startParam + (m_endParam - m_startParam) * blend);
}

VyGePoint2d VyGeLineSeg2dImpl::startPoint() const {
  return m_startParam == 0.0 ? m_basePoint : pointAtParam(m_startParam);
}

VyGePoint2d VyGeLineSeg2dImpl::midPoint() const {
  return pointAtParam((m_startParam + m_endParam) / 2.0);
}

VyGePoint2d VyGeLineSeg2dImpl::endPoint() const {
  return m_endParam == 1.0 ? m_basePoint + m_direction : pointAtParam(m_endParam);
}

// ---------------------------------------------------------------------------------------------
// VyGeLineSeg2d

VyGeLineSeg2d::VyGeLineSeg2d() : VyGeLinearEnt2d(new VyGeLineSeg2dImpl()) {}

VyGeLineSeg2d::VyGeLineSeg2d(const VyGeLineSeg2d& source) : VyGeLinearEnt2d(source) {}

VyGeLineSeg2d::VyGeLineSeg2d(const VyGePoint2d& start, const VyGePoint2d& end)
    : VyGeLinearEnt2d(new VyGeLineSeg2dImpl(start, end)) {}

VyGeLineSeg2d::VyGeLineSeg2d(const VyGePoint2d& point, const VyGeVector2d& vector)
    : VyGeLinearEnt2d(new VyGeLineSeg2dImpl(point, vector)) {}

VyGeLineSeg2d& VyGeLineSeg2d::operator=(const VyGeLineSeg2d& source) {
  if (impl() && source.impl() && impl()->type() == kLineSeg2d &&
      source.impl()->type() == kLineSeg2d) {
    if (impl() != source.impl())
      *segImpl() = *source.segImpl();
  } else {
    VyGeEntity2d::operator=(source);
  }
  return *this;
}

VyGeLineSeg2dImpl* VyGeLineSeg2d::segImpl() const {
  return static_cast<VyGeLineSeg2dImpl*>(impl());
}

VyGeLineSeg2d& VyGeLineSeg2d::set(const VyGePoint2d& start, const VyGePoint2d& end) {
  segImpl()->set(start, end);
  return *this;
}

VyGeLineSeg2d& VyGeLineSeg2d::set(const VyGePoint2d& point, const VyGeVector2d& vector) {
  segImpl()->set(point, vector);
  return *this;
}

VyGeLineSeg2d& VyGeLineSeg2d::set(const VyGeCurve2d& curve, const VyGePoint2d& point, double& param,
                                  bool& success) {
  segImpl()->set(curve, point, param, success);
  return *this;
}

VyGeLineSeg2d& VyGeLineSeg2d::set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2,
                                  double& param1, double& param2, bool& success) {
  segImpl()->set(curve1, curve2, param1, param2, success);
  return *this;
}

VyGePoint2d VyGeLineSeg2d::startPoint() const { return segImpl()->startPoint(); }

VyGePoint2d VyGeLineSeg2d::midPoint() const { return segImpl()->midPoint(); }

VyGePoint2d VyGeLineSeg2d::endPoint() const { return segImpl()->endPoint(); }

VyGePoint2d VyGeLineSeg2d::baryComb(double blend) const { return segImpl()->baryComb(blend); }

void VyGeLineSeg2d::getBisector(VyGeLine2d& line) const { segImpl()->getBisector(line); }
