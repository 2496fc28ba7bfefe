#pragma once
// VyGeLine2d: the unbounded 2D line through a point along a direction.
#include "kit/geometry/curves/VyGeLinearEnt2d.h"

class VyGeLine2dImpl;

class VyGeLine2d : public VyGeLinearEnt2d {
public:
  // Through the origin with a zero direction.
  VyGeLine2d();
  VyGeLine2d(const VyGeLine2d& source);
  VyGeLine2d(const VyGePoint2d& point, const VyGeVector2d& vector);
  // Through point1 with the direction point2 - point1.
  VyGeLine2d(const VyGePoint2d& point1, const VyGePoint2d& point2);
  // Copies the values in place when both are lines.
  VyGeLine2d& operator=(const VyGeLine2d& source);

  VyGeLine2d& set(const VyGePoint2d& point, const VyGeVector2d& vector);
  VyGeLine2d& set(const VyGePoint2d& point1, const VyGePoint2d& point2);

  // The axes through the origin with unit directions. Their implementations live in static
  // storage and are never freed.
  static const VyGeLine2d kXAxis;
  static const VyGeLine2d kYAxis;

private:
  // Takes ownership of pImpl (the constant axes pass static implementations).
  explicit VyGeLine2d(VyGeLine2dImpl* pImpl);
};
