#pragma once
// VyGeRay2dImpl: the 2D half line. Not reversed it covers the parameters [0, +inf), reversed
// (-inf, 0]; reverseParam flips the flag and the direction, so the point set stays.
#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"

class VyGeRay2dImpl : public VyGeLinearEnt2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeRay2dImpl)

  VyGeRay2dImpl() : VyGeLinearEnt2dImpl(VyGePoint2d::kOrigin, VyGeVector2d::kXAxis) {}
  VyGeRay2dImpl(const VyGePoint2d& point, const VyGeVector2d& vector)
      : VyGeLinearEnt2dImpl(point, vector) {}
  VyGeRay2dImpl(const VyGeRay2dImpl&) = default;
  VyGeRay2dImpl& operator=(const VyGeRay2dImpl&) = default;
  ~VyGeRay2dImpl() override;

  using VyGeLinearEnt2dImpl::getInterval;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  // The base test and the same reversed flag (rays on the same data but with opposite flags
  // cover opposite halves of their line).
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // [0, +inf), or (-inf, 0] when reversed; the interval's own tolerance is kept.
  void getInterval(VyGeInterval& range) const override;
  VyGeCurve2dImpl& reverseParam() override;
  bool isClosed(const VyGeTolerance& tol) const override;
  bool hasStartPoint(VyGePoint2d& start) const override;
  bool hasEndPoint(VyGePoint2d& end) const override;

  // Both clear the reversed flag.
  virtual VyGeRay2dImpl& set(const VyGePoint2d& point1, const VyGePoint2d& point2);
  virtual VyGeRay2dImpl& set(const VyGePoint2d& point, const VyGeVector2d& vector);

  bool isReversed() const { return m_reversed; }

protected:
  bool m_reversed = false;
};
