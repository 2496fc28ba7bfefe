#pragma once
// Public 2D bound block: an axis-aligned box, or a parallelogram after transforms that keep its
// sides perpendicular. A default block is the box of the origin.
#include "kit/geometry/core/VyGeEntity2d.h"

class VyGePoint2d;
class VyGeVector2d;

class VyGeBoundBlock2d : public VyGeEntity2d {
public:
  VyGeBoundBlock2d();
  VyGeBoundBlock2d(const VyGeBoundBlock2d& source);
  // The box spanning the two points.
  VyGeBoundBlock2d(const VyGePoint2d& point1, const VyGePoint2d& point2);
  // The parallelogram base + s·side1 + t·side2, s, t in [0, 1].
  VyGeBoundBlock2d(const VyGePoint2d& base, const VyGeVector2d& side1, const VyGeVector2d& side2);
  // Copies in place when both are bound blocks.
  VyGeBoundBlock2d& operator=(const VyGeBoundBlock2d& source);

  // The axis-aligned bounds.
  void getMinMaxPoints(VyGePoint2d& minPoint, VyGePoint2d& maxPoint) const;
  void getBaseAndSides(VyGePoint2d& base, VyGeVector2d& side1, VyGeVector2d& side2) const;
  // The box spanning the points, in any order.
  VyGeBoundBlock2d& set(const VyGePoint2d& point1, const VyGePoint2d& point2);
  VyGeBoundBlock2d& set(const VyGePoint2d& base, const VyGeVector2d& side1,
                        const VyGeVector2d& side2);
  // Grows to contain the point.
  VyGeBoundBlock2d& extend(const VyGePoint2d& point);
  bool isBox() const;
};
