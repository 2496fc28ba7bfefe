#pragma once
// Public handles of the 3D point entities (base of VyGePosition3d and VyGePointOnCurve3d).
#include "kit/geometry/core/VyGeEntity3d.h"
#include "kit/geometry/core/VyGePoint3d.h"

class VyGePointEnt3d : public VyGeEntity3d {
public:
  VyGePointEnt3d(const VyGePointEnt3d& source) = default;
  VyGePointEnt3d& operator=(const VyGePointEnt3d& source) = default;

  VyGePoint3d point3d() const;
  operator VyGePoint3d() const { return point3d(); }

protected:
  VyGePointEnt3d() = default;
  explicit VyGePointEnt3d(VyGeEntity3dImpl* pImpl) : VyGeEntity3d(pImpl) {}
};
