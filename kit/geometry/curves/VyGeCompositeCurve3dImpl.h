#pragma once
// VyGeCompositeCurve3dImpl: a chain of 3D component curves acting as one curve, parameterized by
// arc length (see VyGeCompositeCurveCore.h). Components are public curve handles, so every call
// on them goes through their public operations. Operations not listed here keep the base
// behaviour: the generic algorithms, or the not-implemented report.
#include "kit/geometry/curves/VyGeCompositeCurveCore.h"
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"

using VyGeCurve3dSharedArray = VyArray<VySharedPtr<VyGeCurve3d>>;

class VyGeCompositeCurve3dImpl : public VyGeCurve3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeCompositeCurve3dImpl)

  // One component: the segment from (0, 0, 0) to (1, 0, 0).
  VyGeCompositeCurve3dImpl();
  // Components copied deeply; lengths and intervals shared; the interval kept as it is.
  VyGeCompositeCurve3dImpl(const VyGeCompositeCurve3dImpl& source);
  // Shares the caller's array (and through it the component objects).
  explicit VyGeCompositeCurve3dImpl(const VyGeCurve3dSharedArray& curves);
  // Copies of count consecutive curve handles.
  VyGeCompositeCurve3dImpl(const VyGeCurve3d* curves, int count);
  VyGeCompositeCurve3dImpl& operator=(const VyGeCompositeCurve3dImpl&) = delete;
  ~VyGeCompositeCurve3dImpl() override;

  using VyGeCurve3dImpl::appendSamplePoints;
  using VyGeCurve3dImpl::closestPointTo;
  using VyGeCurve3dImpl::getInterval;
  using VyGeCurve3dImpl::isOn;
  using VyGeCurve3dImpl::length;
  using VyGeCurve3dImpl::paramOf;
  using VyGeCurve3dImpl::setInterval;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // Every component, then the lengths and the interval again.
  VyGeEntity3dImpl& transformBy(const VyGeMatrix3d& matrix) override;

  void getInterval(VyGeInterval& range) const override;
  // Component order and every component reversed; the interval again [0, sum].
  VyGeCurve3dImpl& reverseParam() override;
  // False, and no change, unless range is bounded on both sides; the components are not trimmed.
  bool setInterval(const VyGeInterval& range) override;
  // [0, length over the current interval]; the interval's tolerance is kept.
  VyGeCurve3dImpl& setInterval() override;
  // The nearest of the components' closest points (the earlier wins a tie); no components:
  // the origin.
  VyGePoint3d closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  // Throws VyError 5 when range misses the interval.
  VyGeExtents3d getGeomExtents(const VyGeInterval& range, const VyGeMatrix3d* xform) const override;
  // No components: VyError_InvalidIndex.
  double paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override; // false
  // toParam - fromParam: the parameter is the arc length.
  double length(double fromParam, double toParam, double tol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir,
                       double tol) const override;
  // Two composites with all the components and the intervals [lower, param] and [param, upper];
  // both null when param lies outside the interval.
  void getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const override;
  bool hasStartPoint(VyGePoint3d& start) const override;
  bool hasEndPoint(VyGePoint3d& end) const override;
  // The component's point; the first derivative is made unit (per unit of arc length); more
  // than one derivative throws VyError 3 after the evaluation.
  void evaluate(double param, int numDeriv, VyGePoint3d* result) const override;
  // The components' samples over the range, parameters converted to the composite's; equal
  // neighbouring points (joints) are kept once.
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint3dArray& points, VyGeDoubleArray* params) const override;

  // Operations of the composite.
  // The caller's array shares the component array.
  virtual void getComponentCurves(VyGeCurve3dSharedArray& curves) const;
  // Copies of count consecutive curve handles; a negative count or null curves with a positive
  // count report VyResult 5 and change nothing.
  virtual VyGeCompositeCurve3dImpl& setComponentCurves(const VyGeCurve3d* curves, int count);
  // Shares the given array in place of the current one.
  virtual VyGeCompositeCurve3dImpl& setComponentCurves(const VyGeCurve3dSharedArray& curves);
  // The component parameter of param and the component's index. No components, or a parameter
  // beyond the end: VyResult 5 reported, result 0.
  virtual double globalToLocalParam(double param, int& index) const;
  // The composite parameter of a parameter of component index; VyError_InvalidIndex outside.
  virtual double localToGlobalParam(double localParam, int index) const;

  // Not in the table.
  const VyGeCompositeChain<VyGeCurve3d>& chain() const { return m_chain; }

private:
  // Closed within {1e-5, 1e-5}: the period test of the parameter reduction.
  bool isClosedForParams() const;

  VyGeCompositeChain<VyGeCurve3d> m_chain;
};
