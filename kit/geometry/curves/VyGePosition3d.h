#pragma once
// A fixed 3D point as an entity (kind kPosition3d).
#include "kit/geometry/curves/VyGePointEnt3d.h"

class VyGePosition3d : public VyGePointEnt3d {
public:
  VyGePosition3d(); // the origin
  explicit VyGePosition3d(const VyGePoint3d& point);
  VyGePosition3d(double x, double y, double z);
  VyGePosition3d(const VyGePosition3d& source) = default;
  VyGePosition3d& operator=(const VyGePosition3d& source) = default;

  VyGePosition3d& set(const VyGePoint3d& point);
  VyGePosition3d& set(double x, double y, double z);
};
