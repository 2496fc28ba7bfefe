#include "kit/geometry/curves/VyGeLine3d.h"

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3dImpl.h"
#include "kit/geometry/core/VyGeStaticImpl.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeLine3dImpl)

// ---------------------------------------------------------------------------------------------
// VyGeLine3dImpl

VyGeLine3dImpl::~VyGeLine3dImpl() = default;

bool VyGeLine3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kLine3d || VyGeLinearEnt3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeLine3dImpl::type() const { return kLine3d; }

VyGeEntity3dImpl* VyGeLine3dImpl::copy() const { return new VyGeLine3dImpl(*this); }

bool VyGeLine3dImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  const double len = m_direction.length();
  if (!(len > gTol.equalVector())) {
    // The direction cannot be normalized; should the callback return, a point is all there is.
    vyGeReportError(eInvalidInput);
    return m_basePoint.isEqualTo(point, tol);
  }
  const VyGeVector3d u = m_direction / len;
  const double eqP = tol.equalPoint();
  return u.crossProduct(point - m_basePoint).lengthSqrd() <= eqP * eqP;
}

void VyGeLine3dImpl::getInterval(VyGeInterval& range) const {
  range.m_lower = 0.0;
  range.m_upper = 0.0;
  range.m_boundedBelow = 0;
  range.m_boundedAbove = 0;
}

bool VyGeLine3dImpl::isOn(double, const VyGeTolerance&) const { return true; }

bool VyGeLine3dImpl::hasStartPoint(VyGePoint3d&) const { return false; }

bool VyGeLine3dImpl::hasEndPoint(VyGePoint3d&) const { return false; }

void VyGeLine3dImpl::appendSamplePoints(double fromParam, double toParam, double,
                                        VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  points.append(pointAt(fromParam));
  points.append(pointAt(toParam));
  if (params) {
    params->append(fromParam);
    params->append(toParam);
  }
}

bool VyGeLine3dImpl::intersectWith(const VyGeCurve3d&, VyGePoint3dArray&, VyGeDoubleArray&,
                                   VyGeDoubleArray&, VyArray<VyGeInterval>&, VyArray<VyGeInterval>&,
                                   const VyGeTolerance&) const {
  vyGeReportNotImplemented("VyGeLine3dImpl::intersectWith", type());
  return false;
}

VyGeLine3dImpl& VyGeLine3dImpl::set(const VyGePoint3d& point1, const VyGePoint3d& point2) {
  return set(point1, point2 - point1);
}

VyGeLine3dImpl& VyGeLine3dImpl::set(const VyGePoint3d& point, const VyGeVector3d& vector) {
  m_basePoint = point;
  m_direction = vector;
  return *this;
}

// ---------------------------------------------------------------------------------------------
// VyGeLine3d

VyGeLine3d::VyGeLine3d() : VyGeLinearEnt3d(new VyGeLine3dImpl()) {}

VyGeLine3d::VyGeLine3d(const VyGeLine3d& source) : VyGeLinearEnt3d(source) {}

VyGeLine3d::VyGeLine3d(const VyGePoint3d& point, const VyGeVector3d& vector)
    : VyGeLinearEnt3d(new VyGeLine3dImpl(point, vector)) {}

VyGeLine3d::VyGeLine3d(const VyGePoint3d& point1, const VyGePoint3d& point2)
    : VyGeLinearEnt3d(new VyGeLine3dImpl(point1, point2 - point1)) {}

VyGeLine3d::VyGeLine3d(VyGeLine3dImpl* pImpl) : VyGeLinearEnt3d(pImpl) {}

VyGeLine3d& VyGeLine3d::operator=(const VyGeLine3d& source) {
  if (impl() && source.impl() && impl()->type() == kLine3d && source.impl()->type() == kLine3d) {
    if (impl() != source.impl())
      *static_cast<VyGeLine3dImpl*>(impl()) = *static_cast<const VyGeLine3dImpl*>(source.impl());
  } else {
    VyGeEntity3d::operator=(source);
  }
  return *this;
}

VyGeLine3d& VyGeLine3d::set(const VyGePoint3d& point, const VyGeVector3d& vector) {
  static_cast<VyGeLine3dImpl*>(impl())->set(point, vector);
  return *this;
}

VyGeLine3d& VyGeLine3d::set(const VyGePoint3d& point1, const VyGePoint3d& point2) {
  return set(point1, point2 - point1);
}

// The constant axes. Each implementation is defined before its handle, so at exit the handle
// goes first; deleting a static implementation does nothing.
static const VyGeLine3dImpl s_vyGeLine3dXAxisSource(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis);
static VyGeStaticImpl<VyGeLine3dImpl> s_vyGeLine3dXAxisImpl(s_vyGeLine3dXAxisSource);
const VyGeLine3d VyGeLine3d::kXAxis(&s_vyGeLine3dXAxisImpl);

static const VyGeLine3dImpl s_vyGeLine3dYAxisSource(VyGePoint3d::kOrigin, VyGeVector3d::kYAxis);
static VyGeStaticImpl<VyGeLine3dImpl> s_vyGeLine3dYAxisImpl(s_vyGeLine3dYAxisSource);
const VyGeLine3d VyGeLine3d::kYAxis(&s_vyGeLine3dYAxisImpl);

static const VyGeLine3dImpl s_vyGeLine3dZAxisSource(VyGePoint3d::kOrigin, VyGeVector3d::kZAxis);
static VyGeStaticImpl<VyGeLine3dImpl> s_vyGeLine3dZAxisImpl(s_vyGeLine3dZAxisSource);
const VyGeLine3d VyGeLine3d::kZAxis(&s_vyGeLine3dZAxisImpl);
