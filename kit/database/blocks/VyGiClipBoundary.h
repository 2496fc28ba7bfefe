#pragma once
// The clip boundary record that a spatial filter fills and a block reference pushes into the draw
// geometry before it draws its block: the boundary in clip space, the matrices around it and the
// front and back planes. A clipping distance of 1e300 stands for a plane that is off.
#include "kit/runtime/VyArray.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

struct VyGiClipBoundary {
  static constexpr double kPlaneOff = 1e300;

  // Normal and origin of the clip plane (world).
  VyGeVector3d normal{0.0, 0.0, 0.0};
  VyGePoint3d origin{0.0, 0.0, 0.0};
  // Two points are the opposite corners of a rectangle, three or more a closed polygon.
  VyArray<VyGePoint2d> points;
  // World to clip space.
  VyGeMatrix3d toClipSpace;
  // The inverse of the block reference's transform when the clip was made.
  VyGeMatrix3d inverseBlockTransform;
  double frontClipZ = kPlaneOff;
  double backClipZ = kPlaneOff;
  bool clipFront = false;
  // The vectorizer draws the boundary frame.
  bool drawBoundary = false;
  bool clipBack = false;
};
