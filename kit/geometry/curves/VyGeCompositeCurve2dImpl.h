#pragma once
// VyGeCompositeCurve2dImpl: the 2D composite curve, one design with the 3D class
// (VyGeCompositeCurve3dImpl.h). Differences: paramOf does not clamp into the component's
// interval, equality compares lengths and intervals within 1e-10, evaluate passes the component's
// derivatives on unchanged, sampling keeps the repeated points at joints, and there is no
// setInterval(), closest-point search or split of its own.
#include "kit/geometry/curves/VyGeCompositeCurveCore.h"
#include "kit/geometry/curves/VyGeCurve2dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"

using VyGeCurve2dSharedArray = VyArray<VySharedPtr<VyGeCurve2d>>;

class VyGeCompositeCurve2dImpl : public VyGeCurve2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeCompositeCurve2dImpl)

  // One component: the segment from (0, 0) to (1, 0).
  VyGeCompositeCurve2dImpl();
  // Components copied deeply; lengths and intervals shared; the interval kept as it is.
  VyGeCompositeCurve2dImpl(const VyGeCompositeCurve2dImpl& source);
  // Shares the caller's array.
  explicit VyGeCompositeCurve2dImpl(const VyGeCurve2dSharedArray& curves);
  VyGeCompositeCurve2dImpl& operator=(const VyGeCompositeCurve2dImpl&) = delete;
  ~VyGeCompositeCurve2dImpl() override;

  using VyGeCurve2dImpl::appendSamplePoints;
  using VyGeCurve2dImpl::getInterval;
  using VyGeCurve2dImpl::isOn;
  using VyGeCurve2dImpl::length;
  using VyGeCurve2dImpl::paramOf;
  using VyGeCurve2dImpl::setInterval;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const override;
  VyGeEntity2dImpl& transformBy(const VyGeMatrix2d& matrix) override;

  void getInterval(VyGeInterval& range) const override;
  VyGeCurve2dImpl& reverseParam() override;
  bool setInterval(const VyGeInterval& range) override;
  double paramOf(const VyGePoint2d& point, const VyGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override; // false
  double length(double fromParam, double toParam, double tol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir,
                       double tol) const override;
  VyGeExtents2d getGeomExtents(const VyGeInterval& range, const VyGeMatrix2d* xform) const override;
  bool hasStartPoint(VyGePoint2d& start) const override;
  bool hasEndPoint(VyGePoint2d& end) const override;
  void evaluate(double param, int numDeriv, VyGePoint2d* result) const override;
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint2dArray& points, VyGeDoubleArray* params) const override;

  // Operations of the composite (see the 3D class).
  virtual void getComponentCurves(VyGeCurve2dSharedArray& curves) const;
  virtual VyGeCompositeCurve2dImpl& setComponentCurves(const VyGeCurve2dSharedArray& curves);
  virtual double globalToLocalParam(double param, int& index) const;
  virtual double localToGlobalParam(double localParam, int index) const;

  // Not in the table.
  const VyGeCompositeChain<VyGeCurve2d>& chain() const { return m_chain; }

private:
  bool isClosedForParams() const;

  VyGeCompositeChain<VyGeCurve2d> m_chain;
};
