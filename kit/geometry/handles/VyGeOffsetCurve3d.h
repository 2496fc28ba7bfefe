#pragma once
// The offset of a 3D curve by a distance in the plane with a given normal. Kind kOffsetCurve3d.
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeOffsetCurve3d : public VyGeCurve3d {
public:
  // makeCopy: the curve keeps a private copy of baseCurve; otherwise it refers to baseCurve,
  // which must then outlive it. The normal is stored normalized.
  VyGeOffsetCurve3d(const VyGeCurve3d& baseCurve, const VyGeVector3d& planeNormal,
                    double offsetDistance, bool makeCopy = true);
  VyGeOffsetCurve3d(const VyGeOffsetCurve3d& source) = default;
  VyGeOffsetCurve3d& operator=(const VyGeOffsetCurve3d& source) = default;

  double offsetDistance() const;
  VyGeVector3d normal() const;
};
