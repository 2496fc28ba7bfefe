#include "kit/geometry/curves/VyGePointEntImpl.h"

#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve2d.h"
#include "kit/geometry/curves/VyGeCurve3d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGePosition3dImpl)
VY_GE_DEFINE_POOLED_IMPL(VyGePointOnCurve3dImpl)
VY_GE_DEFINE_POOLED_IMPL(VyGePosition2dImpl)
VY_GE_DEFINE_POOLED_IMPL(VyGePointOnCurve2dImpl)

namespace {

// Derivative of the given order (1..3) of curve at param; the zero vector when the order is
// outside what the evaluation gives (after reporting 5).
VyGeVector3d pointEntDeriv3d(const VyGeCurve3d& curve, double param, int order) {
  if (order < 1 || order > 3) {
    vyGeReportError(eInvalidInput);
    return VyGeVector3d();
  }
  VyGeVector3dArray derivs;
  curve.pointAtParam(param, order, derivs);
  return derivs.length() >= uint32_t(order) ? derivs[order - 1] : VyGeVector3d();
}

VyGeVector2d pointEntDeriv2d(const VyGeCurve2d& curve, double param, int order) {
  if (order < 1 || order > 3) {
    vyGeReportError(eInvalidInput);
    return VyGeVector2d();
  }
  VyGeVector2dArray derivs;
  curve.pointAtParam(param, order, derivs);
  return derivs.length() >= uint32_t(order) ? derivs[order - 1] : VyGeVector2d();
}

} // namespace

// ---- 3D ------------------------------------------------------------------------------------

bool VyGePointEnt3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPointEnt3d || VyGeEntity3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGePointEnt3dImpl::type() const { return kPointEnt3d; }

VyGeEntity3dImpl* VyGePointEnt3dImpl::copy() const {
  vyGeReportNotImplemented("VyGePointEnt3dImpl::copy", type());
  return nullptr;
}

VyGePoint3d VyGePointEnt3dImpl::point3d() const {
  vyGeReportNotImplemented("VyGePointEnt3dImpl::point3d", type());
  return VyGePoint3d();
}

VyGePoint3d& VyGePointEnt3dImpl::toPoint3d(VyGePoint3d& result) const {
  result = point3d();
  return result;
}

bool VyGePosition3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPosition3d || VyGePointEnt3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGePosition3dImpl::type() const { return kPosition3d; }

VyGeEntity3dImpl* VyGePosition3dImpl::copy() const { return new VyGePosition3dImpl(*this); }

bool VyGePosition3dImpl::isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  return m_point.isEqualTo(static_cast<const VyGePosition3dImpl&>(other).m_point, tol);
}

VyGePosition3dImpl& VyGePosition3dImpl::set(double x, double y, double z) {
  m_point.set(x, y, z);
  return *this;
}

VyGePosition3dImpl& VyGePosition3dImpl::set(const VyGePoint3d& point) {
  m_point = point;
  return *this;
}

bool VyGePointOnCurve3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPointOnCurve3d || VyGePointEnt3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGePointOnCurve3dImpl::type() const { return kPointOnCurve3d; }

VyGeEntity3dImpl* VyGePointOnCurve3dImpl::copy() const { return new VyGePointOnCurve3dImpl(*this); }

bool VyGePointOnCurve3dImpl::isEqualTo(const VyGeEntity3dImpl& other,
                                       const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const VyGePointOnCurve3dImpl&>(other);
  if (std::fabs(m_param - o.m_param) > tol.equalPoint())
    return false;
  if (!m_pCurve || !o.m_pCurve)
    return false;
  return m_pCurve->isEqualTo(*o.m_pCurve, tol);
}

VyGePoint3d VyGePointOnCurve3dImpl::point3d() const { return point(); }

VyGePoint3d VyGePointOnCurve3dImpl::point(const VyGeCurve3d& curve, double param) {
  m_pCurve = &curve;
  m_param = param;
  return point();
}

VyGePoint3d VyGePointOnCurve3dImpl::point(double param) {
  m_param = param;
  return point();
}

VyGePoint3d VyGePointOnCurve3dImpl::point() const {
  if (!m_pCurve) {
    vyGeReportError(eNotInitializedYet);
    return VyGePoint3d();
  }
  return m_pCurve->pointAtParam(m_param);
}

VyGeVector3d VyGePointOnCurve3dImpl::deriv(int order, const VyGeCurve3d& curve, double param) {
  m_pCurve = &curve;
  m_param = param;
  return deriv(order);
}

VyGeVector3d VyGePointOnCurve3dImpl::deriv(int order, double param) {
  m_param = param;
  return deriv(order);
}

VyGeVector3d VyGePointOnCurve3dImpl::deriv(int order) const {
  if (!m_pCurve) {
    vyGeReportError(eNotInitializedYet);
    return VyGeVector3d();
  }
  return pointEntDeriv3d(*m_pCurve, m_param, order);
}

bool VyGePointOnCurve3dImpl::isSingular(const VyGeTolerance& tol) const {
  if (!m_pCurve) {
    vyGeReportError(eNotInitializedYet);
    return false;
  }
  return pointEntDeriv3d(*m_pCurve, m_param, 1).isZeroLength(tol);
}

bool VyGePointOnCurve3dImpl::curvature(double param, double& value) {
  m_param = param;
  return curvature(value);
}

bool VyGePointOnCurve3dImpl::curvature(double& value) const {
  value = 0.0;
  if (!m_pCurve) {
    vyGeReportError(eNotInitializedYet);
    return false;
  }
  VyGeVector3dArray d;
  m_pCurve->pointAtParam(m_param, 2, d);
  if (d.length() < 2 || d[0].isZeroLength(gTol))
    return false;
  const double speed = d[0].length();
  const double k = d[0].crossProduct(d[1]).length() / (speed * speed * speed);
  if (!std::isfinite(k))
    return false;
  value = k;
  return true;
}

VyGePointOnCurve3dImpl& VyGePointOnCurve3dImpl::setCurve(const VyGeCurve3d& curve) {
  m_pCurve = &curve;
  return *this;
}

VyGePointOnCurve3dImpl& VyGePointOnCurve3dImpl::setParameter(double param) {
  m_param = param;
  return *this;
}

// ---- 2D ------------------------------------------------------------------------------------

bool VyGePointEnt2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPointEnt2d || VyGeEntity2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGePointEnt2dImpl::type() const { return kPointEnt2d; }

VyGeEntity2dImpl* VyGePointEnt2dImpl::copy() const {
  vyGeReportNotImplemented("VyGePointEnt2dImpl::copy", type());
  return nullptr;
}

VyGePoint2d VyGePointEnt2dImpl::point2d() const {
  vyGeReportNotImplemented("VyGePointEnt2dImpl::point2d", type());
  return VyGePoint2d();
}

bool VyGePosition2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPosition2d || VyGePointEnt2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGePosition2dImpl::type() const { return kPosition2d; }

VyGeEntity2dImpl* VyGePosition2dImpl::copy() const { return new VyGePosition2dImpl(*this); }

bool VyGePosition2dImpl::isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  return m_point.isEqualTo(static_cast<const VyGePosition2dImpl&>(other).m_point, tol);
}

VyGePosition2dImpl& VyGePosition2dImpl::set(double x, double y) {
  m_point.x = x;
  m_point.y = y;
  return *this;
}

VyGePosition2dImpl& VyGePosition2dImpl::set(const VyGePoint2d& point) {
  m_point = point;
  return *this;
}

bool VyGePointOnCurve2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPointOnCurve2d || VyGePointEnt2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGePointOnCurve2dImpl::type() const { return kPointOnCurve2d; }

VyGeEntity2dImpl* VyGePointOnCurve2dImpl::copy() const { return new VyGePointOnCurve2dImpl(*this); }

bool VyGePointOnCurve2dImpl::isEqualTo(const VyGeEntity2dImpl& other,
                                       const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const VyGePointOnCurve2dImpl&>(other);
  if (std::fabs(m_param - o.m_param) > tol.equalPoint())
    return false;
  if (!m_pCurve || !o.m_pCurve)
    return false;
  return m_pCurve->isEqualTo(*o.m_pCurve, tol);
}

VyGePoint2d VyGePointOnCurve2dImpl::point2d() const { return point(); }

VyGePoint2d VyGePointOnCurve2dImpl::point(const VyGeCurve2d& curve, double param) {
  m_pCurve = &curve;
  m_param = param;
  return point();
}

VyGePoint2d VyGePointOnCurve2dImpl::point(double param) {
  m_param = param;
  return point();
}

VyGePoint2d VyGePointOnCurve2dImpl::point() const {
  if (!m_pCurve) {
    vyGeReportError(eNotInitializedYet);
    return VyGePoint2d();
  }
  return m_pCurve->pointAtParam(m_param);
}

VyGeVector2d VyGePointOnCurve2dImpl::deriv(int order, const VyGeCurve2d& curve, double param) {
  m_pCurve = &curve;
  m_param = param;
  return deriv(order);
}

VyGeVector2d VyGePointOnCurve2dImpl::deriv(int order, double param) {
  m_param = param;
  return deriv(order);
}

VyGeVector2d VyGePointOnCurve2dImpl::deriv(int order) const {
  if (!m_pCurve) {
    vyGeReportError(eNotInitializedYet);
    return VyGeVector2d();
  }
  return pointEntDeriv2d(*m_pCurve, m_param, order);
}

bool VyGePointOnCurve2dImpl::isSingular(const VyGeTolerance& tol) const {
  if (!m_pCurve) {
    vyGeReportError(eNotInitializedYet);
    return false;
  }
  const VyGeVector2d d = pointEntDeriv2d(*m_pCurve, m_param, 1);
  return d.x * d.x + d.y * d.y <= tol.equalVector() * tol.equalVector();
}

bool VyGePointOnCurve2dImpl::curvature(double param, double& value) {
  m_param = param;
  return curvature(value);
}

bool VyGePointOnCurve2dImpl::curvature(double& value) const {
  value = 0.0;
  if (!m_pCurve) {
    vyGeReportError(eNotInitializedYet);
    return false;
  }
  VyGeVector2dArray d;
  m_pCurve->pointAtParam(m_param, 2, d);
  if (d.length() < 2)
    return false;
  const double speed2 = d[0].x * d[0].x + d[0].y * d[0].y;
  if (speed2 <= gTol.equalVector() * gTol.equalVector())
    return false;
  const double k = (d[0].x * d[1].y - d[0].y * d[1].x) / (speed2 * std::sqrt(speed2));
  if (!std::isfinite(k))
    return false;
  value = k;
  return true;
}

VyGePointOnCurve2dImpl& VyGePointOnCurve2dImpl::setCurve(const VyGeCurve2d& curve) {
  m_pCurve = &curve;
  return *this;
}

VyGePointOnCurve2dImpl& VyGePointOnCurve2dImpl::setParameter(double param) {
  m_param = param;
  return *this;
}
