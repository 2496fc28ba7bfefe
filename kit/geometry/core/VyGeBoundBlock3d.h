#pragma once
// Public 3D bound block: an axis-aligned box, or an oriented parallelepiped after rotations and
// general transforms. A default block is the empty box.
#include "kit/geometry/core/VyGeEntity3d.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGePoint3d;
class VyGeVector3d;

class VyGeBoundBlock3d : public VyGeEntity3d {
public:
  VyGeBoundBlock3d();
  VyGeBoundBlock3d(const VyGeBoundBlock3d& source);
  // The box spanning the two points.
  VyGeBoundBlock3d(const VyGePoint3d& point1, const VyGePoint3d& point2);
  // The parallelepiped base + s·side1 + t·side2 + u·side3, s, t, u in [0, 1]; parallel or
  // coplanar non-zero sides throw VyError 5.
  VyGeBoundBlock3d(const VyGePoint3d& base, const VyGeVector3d& side1, const VyGeVector3d& side2,
                   const VyGeVector3d& side3);
  // Copies in place when both are bound blocks.
  VyGeBoundBlock3d& operator=(const VyGeBoundBlock3d& source);

  // The axis-aligned bounds.
  void getMinMaxPoints(VyGePoint3d& minPoint, VyGePoint3d& maxPoint) const;
  VyGePoint3d minPoint() const;
  VyGePoint3d maxPoint() const;
  VyGePoint3d center() const;
  void getBaseAndSides(VyGePoint3d& base, VyGeVector3d& side1, VyGeVector3d& side2,
                       VyGeVector3d& side3) const;

  // The box spanning the points, axes reset.
  VyGeBoundBlock3d& set(const VyGePoint3d& point1, const VyGePoint3d& point2);
  // The parallelepiped; on VyError 5 the block is unchanged.
  VyGeBoundBlock3d& set(const VyGePoint3d& base, const VyGeVector3d& side1,
                        const VyGeVector3d& side2, const VyGeVector3d& side3);
  VyGeBoundBlock3d& extend(const VyGePoint3d& point);
  // Grows by the distance on every side.
  VyGeBoundBlock3d& swell(double distance);
  bool contains(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  bool isDisjoint(const VyGeBoundBlock3d& other, const VyGeTolerance& tol = gTol) const;
  bool isBox() const;
  // To a box: the axis-aligned bounds; to a parallelepiped: the same volume.
  VyGeBoundBlock3d& setToBox(bool toBox);
};
