#pragma once
// VyGeLine3d: the unbounded 3D line through a point along a direction.
#include "kit/geometry/curves/VyGeLinearEnt3d.h"

class VyGeLine3dImpl;

class VyGeLine3d : public VyGeLinearEnt3d {
public:
  // Through the origin with a zero direction.
  VyGeLine3d();
  VyGeLine3d(const VyGeLine3d& source);
  VyGeLine3d(const VyGePoint3d& point, const VyGeVector3d& vector);
  // Through point1 with the direction point2 - point1.
  VyGeLine3d(const VyGePoint3d& point1, const VyGePoint3d& point2);
  // Copies the values in place when both are lines.
  VyGeLine3d& operator=(const VyGeLine3d& source);

  VyGeLine3d& set(const VyGePoint3d& point, const VyGeVector3d& vector);
  VyGeLine3d& set(const VyGePoint3d& point1, const VyGePoint3d& point2);

  // The axes through the origin with unit directions. Their implementations live in static
  // storage and are never freed.
  static const VyGeLine3d kXAxis;
  static const VyGeLine3d kYAxis;
  static const VyGeLine3d kZAxis;

private:
  // Takes ownership of pImpl (the constant axes pass static implementations).
  explicit VyGeLine3d(VyGeLine3dImpl* pImpl);
};
