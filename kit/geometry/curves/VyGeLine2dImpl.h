#pragma once
// VyGeLine2dImpl: the unbounded 2D line.
#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"

class VyGeLine2dImpl : public VyGeLinearEnt2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeLine2dImpl)

  VyGeLine2dImpl() = default;
  VyGeLine2dImpl(const VyGePoint2d& point, const VyGeVector2d& vector)
      : VyGeLinearEnt2dImpl(point, vector) {}
  VyGeLine2dImpl(const VyGeLine2dImpl&) = default;
  VyGeLine2dImpl& operator=(const VyGeLine2dImpl&) = default;
  ~VyGeLine2dImpl() override;

  using VyGeLinearEnt2dImpl::distanceTo;
  using VyGeLinearEnt2dImpl::getInterval;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  // Unbounded on both sides; the interval's own tolerance is kept.
  void getInterval(VyGeInterval& range) const override;
  // The perpendicular distance to the line.
  double distanceTo(const VyGePoint2d& point, const VyGeTolerance& tol) const override;
  bool isClosed(const VyGeTolerance& tol) const override;
  bool hasStartPoint(VyGePoint2d& start) const override;
  bool hasEndPoint(VyGePoint2d& end) const override;
  bool isWithinBounds(const VyGePoint2d& point, const VyGeTolerance& tol) const override;

  virtual VyGeLine2dImpl& set(const VyGePoint2d& point1, const VyGePoint2d& point2);
  virtual VyGeLine2dImpl& set(const VyGePoint2d& point, const VyGeVector2d& vector);
};
