#pragma once
// VyGeRay3dImpl: the 3D half line. Not reversed it covers the parameters [0, +inf), reversed
// (-inf, 0]; reverseParam flips the flag and the direction, so the point set stays.
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"

class VyGeRay3dImpl : public VyGeLinearEnt3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeRay3dImpl)

  VyGeRay3dImpl() = default;
  VyGeRay3dImpl(const VyGePoint3d& point, const VyGeVector3d& vector)
      : VyGeLinearEnt3dImpl(point, vector) {}
  VyGeRay3dImpl(const VyGeRay3dImpl&) = default;
  VyGeRay3dImpl& operator=(const VyGeRay3dImpl&) = default;
  ~VyGeRay3dImpl() override;

  using VyGeLinearEnt3dImpl::getInterval;
  using VyGeLinearEnt3dImpl::isOn;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const override;
  void getInterval(VyGeInterval& range) const override;
  VyGeCurve3dImpl& reverseParam() override;
  bool isOn(double param, const VyGeTolerance& tol) const override;
  void getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const override;
  bool hasStartPoint(VyGePoint3d& start) const override;
  bool hasEndPoint(VyGePoint3d& end) const override;

  virtual VyGeRay3dImpl& set(const VyGePoint3d& point1, const VyGePoint3d& point2);
  virtual VyGeRay3dImpl& set(const VyGePoint3d& point, const VyGeVector3d& vector);

  bool isReversed() const { return m_reversed; }

protected:
  bool m_reversed = false;
};
