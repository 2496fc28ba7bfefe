#pragma once
// VyGeRay2d: the 2D half line from a point along a direction (parameters [0, +inf); after
// reverseParam (-inf, 0] with the direction negated, the same points).
#include "kit/geometry/curves/VyGeLinearEnt2d.h"

class VyGeRay2dImpl;

class VyGeRay2d : public VyGeLinearEnt2d {
public:
  // At the origin along (1, 0).
  VyGeRay2d();
  VyGeRay2d(const VyGeRay2d& source);
  VyGeRay2d(const VyGePoint2d& point, const VyGeVector2d& vector);
  // From point1 through point2.
  VyGeRay2d(const VyGePoint2d& point1, const VyGePoint2d& point2);
  // Copies the values (with the reversed flag) in place when both are rays.
  VyGeRay2d& operator=(const VyGeRay2d& source);

  // Both clear the reversed flag.
  VyGeRay2d& set(const VyGePoint2d& point, const VyGeVector2d& vector);
  VyGeRay2d& set(const VyGePoint2d& point1, const VyGePoint2d& point2);
};
