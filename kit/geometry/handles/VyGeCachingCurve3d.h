#pragma once
// A 3D curve that keeps samples of the curve it wraps (the curve the linetype generator lays its
// dashes along), at the deviation the view asks for. Kind kExternalCurve3d.
#include "kit/geometry/curves/VyGeCurve3d.h"

class VyGeCachingCurve3d : public VyGeCurve3d {
public:
  // curve is referenced, not copied: it must outlive this curve.
  VyGeCachingCurve3d(const VyGeCurve3d& curve, double approxEps);
  VyGeCachingCurve3d(const VyGeCachingCurve3d& source) = default;
  VyGeCachingCurve3d& operator=(const VyGeCachingCurve3d& source) = default;
};
