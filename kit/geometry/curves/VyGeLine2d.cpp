#include "kit/geometry/curves/VyGeLine2d.h"

#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine2dImpl.h"
#include "kit/geometry/core/VyGeStaticImpl.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeLine2dImpl)

// ---------------------------------------------------------------------------------------------
// VyGeLine2dImpl

VyGeLine2dImpl::~VyGeLine2dImpl() = default;

bool VyGeLine2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kLine2d || VyGeLinearEnt2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeLine2dImpl::type() const { return kLine2d; }

VyGeEntity2dImpl* VyGeLine2dImpl::copy() const { return new VyGeLine2dImpl(*this); }

void VyGeLine2dImpl::getInterval(VyGeInterval& range) const {
  range.m_lower = 0.0;
  range.m_upper = 0.0;
  range.m_boundedBelow = 0;
  range.m_boundedAbove = 0;
}

double VyGeLine2dImpl::distanceTo(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  return (pointAt(paramOf(point, tol)) - point).length();
}

bool VyGeLine2dImpl::isClosed(const VyGeTolerance&) const { return false; }

bool VyGeLine2dImpl::hasStartPoint(VyGePoint2d&) const { return false; }

bool VyGeLine2dImpl::hasEndPoint(VyGePoint2d&) const { return false; }

bool VyGeLine2dImpl::isWithinBounds(const VyGePoint2d&, const VyGeTolerance&) const { return true; }

VyGeLine2dImpl& VyGeLine2dImpl::set(const VyGePoint2d& point1, const VyGePoint2d& point2) {
  return set(point1, point2 - point1);
}

VyGeLine2dImpl& VyGeLine2dImpl::set(const VyGePoint2d& point, const VyGeVector2d& vector) {
  m_basePoint = point;
  m_direction = vector;
  return *this;
}

// ---------------------------------------------------------------------------------------------
// VyGeLine2d

VyGeLine2d::VyGeLine2d() : VyGeLinearEnt2d(new VyGeLine2dImpl()) {}

VyGeLine2d::VyGeLine2d(const VyGeLine2d& source) : VyGeLinearEnt2d(source) {}

VyGeLine2d::VyGeLine2d(const VyGePoint2d& point, const VyGeVector2d& vector)
    : VyGeLinearEnt2d(new VyGeLine2dImpl(point, vector)) {}

VyGeLine2d::VyGeLine2d(const VyGePoint2d& point1, const VyGePoint2d& point2)
    : VyGeLinearEnt2d(new VyGeLine2dImpl(point1, point2 - point1)) {}

VyGeLine2d::VyGeLine2d(VyGeLine2dImpl* pImpl) : VyGeLinearEnt2d(pImpl) {}

VyGeLine2d& VyGeLine2d::operator=(const VyGeLine2d& source) {
  if (impl() && source.impl() && impl()->type() == kLine2d && source.impl()->type() == kLine2d) {
    if (impl() != source.impl())
      *static_cast<VyGeLine2dImpl*>(impl()) = *static_cast<const VyGeLine2dImpl*>(source.impl());
  } else {
    VyGeEntity2d::operator=(source);
  }
  return *this;
}

VyGeLine2d& VyGeLine2d::set(const VyGePoint2d& point, const VyGeVector2d& vector) {
  static_cast<VyGeLine2dImpl*>(impl())->set(point, vector);
  return *this;
}

VyGeLine2d& VyGeLine2d::set(const VyGePoint2d& point1, const VyGePoint2d& point2) {
  return set(point1, point2 - point1);
}

// The constant axes. Each implementation is defined before its handle, so at exit the handle
// goes first; deleting a static implementation does nothing.
static const VyGeLine2dImpl s_vyGeLine2dXAxisSource(VyGePoint2d::kOrigin, VyGeVector2d::kXAxis);
static VyGeStaticImpl<VyGeLine2dImpl> s_vyGeLine2dXAxisImpl(s_vyGeLine2dXAxisSource);
const VyGeLine2d VyGeLine2d::kXAxis(&s_vyGeLine2dXAxisImpl);

static const VyGeLine2dImpl s_vyGeLine2dYAxisSource(VyGePoint2d::kOrigin, VyGeVector2d::kYAxis);
static VyGeStaticImpl<VyGeLine2dImpl> s_vyGeLine2dYAxisImpl(s_vyGeLine2dYAxisSource);
const VyGeLine2d VyGeLine2d::kYAxis(&s_vyGeLine2dYAxisImpl);
