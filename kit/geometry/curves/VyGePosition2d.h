#pragma once
// A fixed 2D point as an entity (kind kPosition2d).
#include "kit/geometry/curves/VyGePointEnt2d.h"

class VyGePosition2d : public VyGePointEnt2d {
public:
  VyGePosition2d(); // the origin
  explicit VyGePosition2d(const VyGePoint2d& point);
  VyGePosition2d(double x, double y);
  VyGePosition2d(const VyGePosition2d& source) = default;
  VyGePosition2d& operator=(const VyGePosition2d& source) = default;

  VyGePosition2d& set(const VyGePoint2d& point);
  VyGePosition2d& set(double x, double y);
};
