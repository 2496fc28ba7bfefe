#pragma once
// Implementations of the point entities: a fixed position, or a point given by a curve and a
// parameter on it. A point on a curve refers to its curve (not owned, not copied): the curve
// handle must outlive every point bound to it. Position, derivatives and curvature are computed
// on demand from the curve and never cached.
#include "kit/geometry/core/VyGeEntity2dImpl.h"
#include "kit/geometry/core/VyGeEntity3dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeCurve3d;
class VyGeCurve2d;

class VyGePointEnt3dImpl : public VyGeEntity3dImpl {
public:
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override; // not implemented here
  // Not implemented here: (0, 0, 0) when the error callback returns.
  virtual VyGePoint3d point3d() const;
  VyGePoint3d& toPoint3d(VyGePoint3d& result) const;
};

class VyGePosition3dImpl : public VyGePointEnt3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGePosition3dImpl)
  VyGePosition3dImpl() = default;
  explicit VyGePosition3dImpl(const VyGePoint3d& point) : m_point(point) {}

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const override;
  VyGePoint3d point3d() const override { return m_point; }
  virtual VyGePosition3dImpl& set(double x, double y, double z);
  virtual VyGePosition3dImpl& set(const VyGePoint3d& point);

private:
  VyGePoint3d m_point;
};

class VyGePointOnCurve3dImpl : public VyGePointEnt3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGePointOnCurve3dImpl)
  VyGePointOnCurve3dImpl() = default;
  VyGePointOnCurve3dImpl(const VyGeCurve3d* curve, double param)
      : m_pCurve(curve), m_param(param) {}

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const override;
  VyGePoint3d point3d() const override;

  virtual const VyGeCurve3d* curve() const { return m_pCurve; }
  virtual double parameter() const { return m_param; }
  // The curve's point at the parameter; without a curve VyResult 255 and the origin.
  virtual VyGePoint3d point(const VyGeCurve3d& curve, double param);
  virtual VyGePoint3d point(double param);
  virtual VyGePoint3d point() const;
  // Derivative of order 1..3 at the parameter (from the curve's evaluation); another order
  // reports VyResult 5, no curve 255; the zero vector when the error callback returns.
  virtual VyGeVector3d deriv(int order, const VyGeCurve3d& curve, double param);
  virtual VyGeVector3d deriv(int order, double param);
  virtual VyGeVector3d deriv(int order) const;
  // True when the first derivative is zero-length within tol.equalVector.
  virtual bool isSingular(const VyGeTolerance& tol) const;
  // Curvature |P' x P''| / |P'|^3 into value; false (value 0) at a singular point.
  virtual bool curvature(double param, double& value);
  virtual bool curvature(double& value) const;
  virtual VyGePointOnCurve3dImpl& setCurve(const VyGeCurve3d& curve);
  virtual VyGePointOnCurve3dImpl& setParameter(double param);

  // Not in the table: binds to a curve given by pointer (null unbinds).
  void setCurvePtr(const VyGeCurve3d* curve) { m_pCurve = curve; }

private:
  const VyGeCurve3d* m_pCurve = nullptr;
  double m_param = 0.0;
};

class VyGePointEnt2dImpl : public VyGeEntity2dImpl {
public:
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override; // not implemented here
  // Not implemented here: (0, 0) when the error callback returns.
  virtual VyGePoint2d point2d() const;
};

// A fixed 2D point (kind kPosition2d), the counterpart of VyGePosition3dImpl.
class VyGePosition2dImpl : public VyGePointEnt2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGePosition2dImpl)
  VyGePosition2dImpl() = default;
  explicit VyGePosition2dImpl(const VyGePoint2d& point) : m_point(point) {}

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol) const override;
  VyGePoint2d point2d() const override { return m_point; }
  virtual VyGePosition2dImpl& set(double x, double y);
  virtual VyGePosition2dImpl& set(const VyGePoint2d& point);

private:
  VyGePoint2d m_point;
};

class VyGePointOnCurve2dImpl : public VyGePointEnt2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGePointOnCurve2dImpl)
  VyGePointOnCurve2dImpl() = default;
  VyGePointOnCurve2dImpl(const VyGeCurve2d* curve, double param)
      : m_pCurve(curve), m_param(param) {}

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol) const override;
  // The bound curve's point, like point(); unbound: VyResult 255 and the origin.
  VyGePoint2d point2d() const override;

  virtual const VyGeCurve2d* curve() const { return m_pCurve; }
  virtual double parameter() const { return m_param; }
  virtual VyGePoint2d point(const VyGeCurve2d& curve, double param);
  virtual VyGePoint2d point(double param);
  virtual VyGePoint2d point() const;
  virtual VyGeVector2d deriv(int order, const VyGeCurve2d& curve, double param);
  virtual VyGeVector2d deriv(int order, double param);
  virtual VyGeVector2d deriv(int order) const;
  virtual bool isSingular(const VyGeTolerance& tol) const;
  // Signed curvature (P'.x P''.y - P'.y P''.x) / |P'|^3 into value; false at a singular point.
  virtual bool curvature(double param, double& value);
  virtual bool curvature(double& value) const;
  virtual VyGePointOnCurve2dImpl& setCurve(const VyGeCurve2d& curve);
  virtual VyGePointOnCurve2dImpl& setParameter(double param);

  void setCurvePtr(const VyGeCurve2d* curve) { m_pCurve = curve; }

private:
  const VyGeCurve2d* m_pCurve = nullptr;
  double m_param = 0.0;
};
