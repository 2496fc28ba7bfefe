#pragma once
// Public handles of the 2D point entities (base of VyGePosition2d and VyGePointOnCurve2d).
#include "kit/geometry/core/VyGeEntity2d.h"
#include "kit/geometry/core/VyGePoint2d.h"

class VyGePointEnt2d : public VyGeEntity2d {
public:
  VyGePointEnt2d(const VyGePointEnt2d& source) = default;
  VyGePointEnt2d& operator=(const VyGePointEnt2d& source) = default;

  VyGePoint2d point2d() const;
  operator VyGePoint2d() const { return point2d(); }

protected:
  VyGePointEnt2d() = default;
  explicit VyGePointEnt2d(VyGeEntity2dImpl* pImpl) : VyGeEntity2d(pImpl) {}
};
