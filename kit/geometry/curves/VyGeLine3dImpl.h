#pragma once
// VyGeLine3dImpl: the unbounded 3D line.
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"

class VyGeLine3dImpl : public VyGeLinearEnt3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeLine3dImpl)

  VyGeLine3dImpl() = default;
  VyGeLine3dImpl(const VyGePoint3d& point, const VyGeVector3d& vector)
      : VyGeLinearEnt3dImpl(point, vector) {}
  VyGeLine3dImpl(const VyGeLine3dImpl&) = default;
  VyGeLine3dImpl& operator=(const VyGeLine3dImpl&) = default;
  ~VyGeLine3dImpl() override;

  using VyGeLinearEnt3dImpl::appendSamplePoints;
  using VyGeLinearEnt3dImpl::getInterval;
  using VyGeLinearEnt3dImpl::intersectWith;
  using VyGeLinearEnt3dImpl::isOn;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  // Reports VyResult 5 for a direction not longer than gTol.equalVector; when the callback
  // returns, only the base point is on the line.
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const override;
  void getInterval(VyGeInterval& range) const override;
  bool isOn(double param, const VyGeTolerance& tol) const override;
  bool hasStartPoint(VyGePoint3d& start) const override;
  bool hasEndPoint(VyGePoint3d& end) const override;
  // The points at from and to: a straight span needs no more.
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint3dArray& points, VyGeDoubleArray* params) const override;
  // The exact intersections with other curve kinds are not available: not implemented.
  bool intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                     VyGeDoubleArray& paramsOnThis, VyGeDoubleArray& paramsOnOther,
                     VyArray<VyGeInterval>& overlapsOnThis, VyArray<VyGeInterval>& overlapsOnOther,
                     const VyGeTolerance& tol) const override;

  virtual VyGeLine3dImpl& set(const VyGePoint3d& point1, const VyGePoint3d& point2);
  virtual VyGeLine3dImpl& set(const VyGePoint3d& point, const VyGeVector3d& vector);
};
