#include "kit/geometry/curves/VyGeRay3d.h"

#include <cmath>
#include <memory>

#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGeRay3dImpl.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeRay3dImpl)

// ---------------------------------------------------------------------------------------------
// VyGeRay3dImpl

VyGeRay3dImpl::~VyGeRay3dImpl() = default;

bool VyGeRay3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kRay3d || VyGeLinearEnt3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeRay3dImpl::type() const { return kRay3d; }

VyGeEntity3dImpl* VyGeRay3dImpl::copy() const { return new VyGeRay3dImpl(*this); }

bool VyGeRay3dImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  if (!VyGeLinearEnt3dImpl::isOn(point, tol))
    return false;
  if (point.isEqualTo(m_basePoint, tol))
    return true;
  const double side = (point - m_basePoint).dotProduct(m_direction);
  return m_reversed ? side <= 0.0 : side >= 0.0;
}

void VyGeRay3dImpl::getInterval(VyGeInterval& range) const {
  range.m_lower = 0.0;
  range.m_upper = 0.0;
  range.m_boundedBelow = m_reversed ? 0 : 1;
  range.m_boundedAbove = m_reversed ? 1 : 0;
}

VyGeCurve3dImpl& VyGeRay3dImpl::reverseParam() {
  m_direction = -m_direction;
  m_reversed = !m_reversed;
  return *this;
}

bool VyGeRay3dImpl::isOn(double param, const VyGeTolerance& tol) const {
  return m_reversed ? param <= tol.equalVector() : param >= -tol.equalVector();
}

void VyGeRay3dImpl::getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const {
  piece1 = nullptr;
  piece2 = nullptr;
  const bool inside = m_reversed ? param <= 0.0 : param >= 0.0;
  if (!inside || !(std::fabs(param) > 1e-10) || !std::isfinite(param))
    return;
  const VyGePoint3d at = pointAt(param);
  const VyGeVector3d dir = direction();
  if (!m_reversed) {
    std::unique_ptr<VyGeCurve3d> first(new VyGeLineSeg3d(m_basePoint, at));
    piece2 = new VyGeRay3d(at, dir);
    piece1 = first.release();
  } else {
    std::unique_ptr<VyGeRay3d> first(new VyGeRay3d(at, -dir));
    first->reverseParam();
    piece2 = new VyGeLineSeg3d(at, m_basePoint);
    piece1 = first.release();
  }
}

bool VyGeRay3dImpl::hasStartPoint(VyGePoint3d& start) const {
  start = m_basePoint;
  return true;
}

bool VyGeRay3dImpl::hasEndPoint(VyGePoint3d&) const { return false; }

VyGeRay3dImpl& VyGeRay3dImpl::set(const VyGePoint3d& point1, const VyGePoint3d& point2) {
  return set(point1, point2 - point1);
}

VyGeRay3dImpl& VyGeRay3dImpl::set(const VyGePoint3d& point, const VyGeVector3d& vector) {
  m_basePoint = point;
  m_direction = vector;
  m_reversed = false;
  return *this;
}

// ---------------------------------------------------------------------------------------------
// VyGeRay3d

VyGeRay3d::VyGeRay3d() : VyGeLinearEnt3d(new VyGeRay3dImpl()) {}

VyGeRay3d::VyGeRay3d(const VyGeRay3d& source) : VyGeLinearEnt3d(source) {}

VyGeRay3d::VyGeRay3d(const VyGePoint3d& point, const VyGeVector3d& vector)
    : VyGeLinearEnt3d(new VyGeRay3dImpl(point, vector)) {}

VyGeRay3d::VyGeRay3d(const VyGePoint3d& point1, const VyGePoint3d& point2)
    : VyGeLinearEnt3d(new VyGeRay3dImpl(point1, point2 - point1)) {}

VyGeRay3d& VyGeRay3d::operator=(const VyGeRay3d& source) {
  if (impl() && source.impl() && impl()->type() == kRay3d && source.impl()->type() == kRay3d) {
    if (impl() != source.impl())
      *static_cast<VyGeRay3dImpl*>(impl()) = *static_cast<const VyGeRay3dImpl*>(source.impl());
  } else {
    VyGeEntity3d::operator=(source);
  }
  return *this;
}

VyGeRay3d& VyGeRay3d::set(const VyGePoint3d& point, const VyGeVector3d& vector) {
  static_cast<VyGeRay3dImpl*>(impl())->set(point, vector);
  return *this;
}

VyGeRay3d& VyGeRay3d::set(const VyGePoint3d& point1, const VyGePoint3d& point2) {
  return set(point1, point2 - point1);
}
