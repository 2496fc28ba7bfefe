#include "kit/geometry/curves/VyGeRay2d.h"

#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeRay2dImpl.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeRay2dImpl)

// ---------------------------------------------------------------------------------------------
// VyGeRay2dImpl

VyGeRay2dImpl::~VyGeRay2dImpl() = default;

bool VyGeRay2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kRay2d || VyGeLinearEnt2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeRay2dImpl::type() const { return kRay2d; }

VyGeEntity2dImpl* VyGeRay2dImpl::copy() const { return new VyGeRay2dImpl(*this); }

bool VyGeRay2dImpl::isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol) const {
  return VyGeLinearEnt2dImpl::isEqualTo(other, tol) &&
         static_cast<const VyGeRay2dImpl&>(other).m_reversed == m_reversed;
}

void VyGeRay2dImpl::getInterval(VyGeInterval& range) const {
  range.m_lower = 0.0;
  range.m_upper = 0.0;
  range.m_boundedBelow = m_reversed ? 0 : 1;
  range.m_boundedAbove = m_reversed ? 1 : 0;
}

VyGeCurve2dImpl& VyGeRay2dImpl::reverseParam() {
  m_direction = -m_direction;
  m_reversed = !m_reversed;
  return *this;
}

bool VyGeRay2dImpl::isClosed(const VyGeTolerance&) const { return false; }

bool VyGeRay2dImpl::hasStartPoint(VyGePoint2d& start) const {
  start = m_basePoint;
  return true;
}

bool VyGeRay2dImpl::hasEndPoint(VyGePoint2d&) const { return false; }

VyGeRay2dImpl& VyGeRay2dImpl::set(const VyGePoint2d& point1, const VyGePoint2d& point2) {
  return set(point1, point2 - point1);
}

VyGeRay2dImpl& VyGeRay2dImpl::set(const VyGePoint2d& point, const VyGeVector2d& vector) {
  m_basePoint = point;
  m_direction = vector;
  m_reversed = false;
  return *this;
}

// ---------------------------------------------------------------------------------------------
// VyGeRay2d

VyGeRay2d::VyGeRay2d() : VyGeLinearEnt2d(new VyGeRay2dImpl()) {}

VyGeRay2d::VyGeRay2d(const VyGeRay2d& source) : VyGeLinearEnt2d(source) {}

VyGeRay2d::VyGeRay2d(const VyGePoint2d& point, const VyGeVector2d& vector)
    : VyGeLinearEnt2d(new VyGeRay2dImpl(point, vector)) {}

VyGeRay2d::VyGeRay2d(const VyGePoint2d& point1, const VyGePoint2d& point2)
    : VyGeLinearEnt2d(new VyGeRay2dImpl(point1, point2 - point1)) {}

VyGeRay2d& VyGeRay2d::operator=(const VyGeRay2d& source) {
  if (impl() && source.impl() && impl()->type() == kRay2d && source.impl()->type() == kRay2d) {
    if (impl() != source.impl())
      *static_cast<VyGeRay2dImpl*>(impl()) = *static_cast<const VyGeRay2dImpl*>(source.impl());
  } else {
    VyGeEntity2d::operator=(source);
  }
  return *this;
}

VyGeRay2d& VyGeRay2d::set(const VyGePoint2d& point, const VyGeVector2d& vector) {
  static_cast<VyGeRay2dImpl*>(impl())->set(point, vector);
  return *this;
}

VyGeRay2d& VyGeRay2d::set(const VyGePoint2d& point1, const VyGePoint2d& point2) {
  return set(point1, point2 - point1);
}
