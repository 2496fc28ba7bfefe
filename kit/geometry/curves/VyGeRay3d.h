#pragma once
// VyGeRay3d: the 3D half line from a point along a direction (parameters [0, +inf); after
// reverseParam (-inf, 0] with the direction negated, the same points).
#include "kit/geometry/curves/VyGeLinearEnt3d.h"

class VyGeRay3dImpl;

class VyGeRay3d : public VyGeLinearEnt3d {
public:
  // At the origin with a zero direction.
  VyGeRay3d();
  VyGeRay3d(const VyGeRay3d& source);
  VyGeRay3d(const VyGePoint3d& point, const VyGeVector3d& vector);
  // From point1 through point2.
  VyGeRay3d(const VyGePoint3d& point1, const VyGePoint3d& point2);
  // Copies the values (with the reversed flag) in place when both are rays.
  VyGeRay3d& operator=(const VyGeRay3d& source);

  // Both clear the reversed flag.
  VyGeRay3d& set(const VyGePoint3d& point, const VyGeVector3d& vector);
  VyGeRay3d& set(const VyGePoint3d& point1, const VyGePoint3d& point2);
};
