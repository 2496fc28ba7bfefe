#pragma once
// VyGeCompositeCurve3d: the public handle of a chain of 3D curves joined end to end and
// parameterized by arc length as one curve (see VyGeCompositeCurve3dImpl.h).
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/runtime/VySharedPtr.h"

class VyGeCompositeCurve3dImpl;

using VyGeCurve3dSharedArray = VyArray<VySharedPtr<VyGeCurve3d>>;

class VyGeCompositeCurve3d : public VyGeCurve3d {
public:
  // One component: the segment from (0, 0, 0) to (1, 0, 0).
  VyGeCompositeCurve3d();
  // Copies the other's implementation (its components deeply).
  VyGeCompositeCurve3d(const VyGeCompositeCurve3d& source) = default;
  VyGeCompositeCurve3d& operator=(const VyGeCompositeCurve3d& source) = default;
  // Copies of count consecutive curve handles.
  VyGeCompositeCurve3d(const VyGeCurve3d* curves, int count);
  // Shares the array (and through it the component objects).
  explicit VyGeCompositeCurve3d(const VyGeCurve3dSharedArray& curves);

  VyGeCompositeCurve3dImpl* compositeImpl() const;

  void getComponentCurves(VyGeCurve3dSharedArray& curves) const;
  VyGeCompositeCurve3d& setComponentCurves(const VyGeCurve3dSharedArray& curves);
  double globalToLocalParam(double param, int& index) const;
  double localToGlobalParam(double localParam, int index) const;
};
