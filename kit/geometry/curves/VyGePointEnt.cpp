// The public point-entity handles: each forwards to its implementation (VyGePointEntImpl.h).
#include "kit/geometry/curves/VyGePointEnt2d.h"
#include "kit/geometry/curves/VyGePointEnt3d.h"
#include "kit/geometry/curves/VyGePointEntImpl.h"
#include "kit/geometry/curves/VyGePointOnCurve2d.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/curves/VyGePosition2d.h"
#include "kit/geometry/curves/VyGePosition3d.h"

namespace {

inline VyGePointOnCurve3dImpl* pointOnCurve3dImpl(VyGeEntity3dImpl* p) {
  return static_cast<VyGePointOnCurve3dImpl*>(p);
}
inline VyGePointOnCurve2dImpl* pointOnCurve2dImpl(VyGeEntity2dImpl* p) {
  return static_cast<VyGePointOnCurve2dImpl*>(p);
}

} // namespace

VyGePoint3d VyGePointEnt3d::point3d() const {
  return static_cast<VyGePointEnt3dImpl*>(m_pImpl)->point3d();
}

VyGePoint2d VyGePointEnt2d::point2d() const {
  return static_cast<VyGePointEnt2dImpl*>(m_pImpl)->point2d();
}

// ---- positions ------------------------------------------------------------------------------

VyGePosition3d::VyGePosition3d() : VyGePointEnt3d(new VyGePosition3dImpl()) {}

VyGePosition3d::VyGePosition3d(const VyGePoint3d& point)
    : VyGePointEnt3d(new VyGePosition3dImpl(point)) {}

VyGePosition3d::VyGePosition3d(double x, double y, double z)
    : VyGePointEnt3d(new VyGePosition3dImpl(VyGePoint3d(x, y, z))) {}

VyGePosition3d& VyGePosition3d::set(const VyGePoint3d& point) {
  static_cast<VyGePosition3dImpl*>(m_pImpl)->set(point);
  return *this;
}

VyGePosition3d& VyGePosition3d::set(double x, double y, double z) {
  static_cast<VyGePosition3dImpl*>(m_pImpl)->set(x, y, z);
  return *this;
}

VyGePosition2d::VyGePosition2d() : VyGePointEnt2d(new VyGePosition2dImpl()) {}

VyGePosition2d::VyGePosition2d(const VyGePoint2d& point)
    : VyGePointEnt2d(new VyGePosition2dImpl(point)) {}

VyGePosition2d::VyGePosition2d(double x, double y)
    : VyGePointEnt2d(new VyGePosition2dImpl(VyGePoint2d(x, y))) {}

VyGePosition2d& VyGePosition2d::set(const VyGePoint2d& point) {
  static_cast<VyGePosition2dImpl*>(m_pImpl)->set(point);
  return *this;
}

VyGePosition2d& VyGePosition2d::set(double x, double y) {
  static_cast<VyGePosition2dImpl*>(m_pImpl)->set(x, y);
  return *this;
}

// ---- 3D points on curves --------------------------------------------------------------------

VyGePointOnCurve3d::VyGePointOnCurve3d() : VyGePointEnt3d(new VyGePointOnCurve3dImpl()) {}

VyGePointOnCurve3d::VyGePointOnCurve3d(const VyGeCurve3d& curve, double param)
    : VyGePointEnt3d(new VyGePointOnCurve3dImpl(&curve, param)) {}

const VyGeCurve3d* VyGePointOnCurve3d::curve() const {
  return pointOnCurve3dImpl(m_pImpl)->curve();
}

double VyGePointOnCurve3d::parameter() const { return pointOnCurve3dImpl(m_pImpl)->parameter(); }

VyGePoint3d VyGePointOnCurve3d::point() const { return pointOnCurve3dImpl(m_pImpl)->point(); }

VyGePoint3d VyGePointOnCurve3d::point(double param) {
  return pointOnCurve3dImpl(m_pImpl)->point(param);
}

VyGePoint3d VyGePointOnCurve3d::point(const VyGeCurve3d& curve, double param) {
  return pointOnCurve3dImpl(m_pImpl)->point(curve, param);
}

VyGeVector3d VyGePointOnCurve3d::deriv(int order) const {
  return pointOnCurve3dImpl(m_pImpl)->deriv(order);
}

VyGeVector3d VyGePointOnCurve3d::deriv(int order, double param) {
  return pointOnCurve3dImpl(m_pImpl)->deriv(order, param);
}

VyGeVector3d VyGePointOnCurve3d::deriv(int order, const VyGeCurve3d& curve, double param) {
  return pointOnCurve3dImpl(m_pImpl)->deriv(order, curve, param);
}

bool VyGePointOnCurve3d::isSingular(const VyGeTolerance& tol) const {
  return pointOnCurve3dImpl(m_pImpl)->isSingular(tol);
}

bool VyGePointOnCurve3d::curvature(double& value) const {
  return pointOnCurve3dImpl(m_pImpl)->curvature(value);
}

bool VyGePointOnCurve3d::curvature(double param, double& value) {
  return pointOnCurve3dImpl(m_pImpl)->curvature(param, value);
}

VyGePointOnCurve3d& VyGePointOnCurve3d::setCurve(const VyGeCurve3d& curve) {
  pointOnCurve3dImpl(m_pImpl)->setCurve(curve);
  return *this;
}

VyGePointOnCurve3d& VyGePointOnCurve3d::setCurve(const VyGeCurve3d* curve) {
  pointOnCurve3dImpl(m_pImpl)->setCurvePtr(curve);
  return *this;
}

VyGePointOnCurve3d& VyGePointOnCurve3d::setParameter(double param) {
  pointOnCurve3dImpl(m_pImpl)->setParameter(param);
  return *this;
}

// ---- 2D points on curves --------------------------------------------------------------------

VyGePointOnCurve2d::VyGePointOnCurve2d() : VyGePointEnt2d(new VyGePointOnCurve2dImpl()) {}

VyGePointOnCurve2d::VyGePointOnCurve2d(const VyGeCurve2d& curve, double param)
    : VyGePointEnt2d(new VyGePointOnCurve2dImpl(&curve, param)) {}

const VyGeCurve2d* VyGePointOnCurve2d::curve() const {
  return pointOnCurve2dImpl(m_pImpl)->curve();
}

double VyGePointOnCurve2d::parameter() const { return pointOnCurve2dImpl(m_pImpl)->parameter(); }

VyGePoint2d VyGePointOnCurve2d::point() const { return pointOnCurve2dImpl(m_pImpl)->point(); }

VyGePoint2d VyGePointOnCurve2d::point(double param) {
  return pointOnCurve2dImpl(m_pImpl)->point(param);
}

VyGePoint2d VyGePointOnCurve2d::point(const VyGeCurve2d& curve, double param) {
  return pointOnCurve2dImpl(m_pImpl)->point(curve, param);
}

VyGeVector2d VyGePointOnCurve2d::deriv(int order) const {
  return pointOnCurve2dImpl(m_pImpl)->deriv(order);
}

VyGeVector2d VyGePointOnCurve2d::deriv(int order, double param) {
  return pointOnCurve2dImpl(m_pImpl)->deriv(order, param);
}

VyGeVector2d VyGePointOnCurve2d::deriv(int order, const VyGeCurve2d& curve, double param) {
  return pointOnCurve2dImpl(m_pImpl)->deriv(order, curve, param);
}

bool VyGePointOnCurve2d::isSingular(const VyGeTolerance& tol) const {
  return pointOnCurve2dImpl(m_pImpl)->isSingular(tol);
}

bool VyGePointOnCurve2d::curvature(double& value) const {
  return pointOnCurve2dImpl(m_pImpl)->curvature(value);
}

bool VyGePointOnCurve2d::curvature(double param, double& value) {
  return pointOnCurve2dImpl(m_pImpl)->curvature(param, value);
}

VyGePointOnCurve2d& VyGePointOnCurve2d::setCurve(const VyGeCurve2d& curve) {
  pointOnCurve2dImpl(m_pImpl)->setCurve(curve);
  return *this;
}

VyGePointOnCurve2d& VyGePointOnCurve2d::setCurve(const VyGeCurve2d* curve) {
  pointOnCurve2dImpl(m_pImpl)->setCurvePtr(curve);
  return *this;
}

VyGePointOnCurve2d& VyGePointOnCurve2d::setParameter(double param) {
  pointOnCurve2dImpl(m_pImpl)->setParameter(param);
  return *this;
}
