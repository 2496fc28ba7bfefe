#pragma once
// VyGeCompositeCurve2d: the public handle of a chain of 2D curves joined end to end and
// parameterized by arc length as one curve (see VyGeCompositeCurve2dImpl.h).
#include "kit/geometry/curves/VyGeCurve2d.h"
#include "kit/runtime/VySharedPtr.h"

class VyGeCompositeCurve2dImpl;

using VyGeCurve2dSharedArray = VyArray<VySharedPtr<VyGeCurve2d>>;

class VyGeCompositeCurve2d : public VyGeCurve2d {
public:
  // One component: the segment from (0, 0) to (1, 0).
  VyGeCompositeCurve2d();
  VyGeCompositeCurve2d(const VyGeCompositeCurve2d& source) = default;
  VyGeCompositeCurve2d& operator=(const VyGeCompositeCurve2d& source) = default;
  // Shares the array (and through it the component objects).
  explicit VyGeCompositeCurve2d(const VyGeCurve2dSharedArray& curves);

  VyGeCompositeCurve2dImpl* compositeImpl() const;

  void getComponentCurves(VyGeCurve2dSharedArray& curves) const;
  VyGeCompositeCurve2d& setComponentCurves(const VyGeCurve2dSharedArray& curves);
  double globalToLocalParam(double param, int& index) const;
  double localToGlobalParam(double localParam, int index) const;
};
