#pragma once
// A clip boundary as drawables push it (viewports, clipped block references): a 2D polygon in
// its own plane, the matrices that carry model coordinates into that plane, and the front and
// back clipping planes. The optional further information says how the boundary clips.
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"

class VyGiClipBoundary {
public:
  VyGeVector3d normal = VyGeVector3d::kZAxis;
  VyGePoint3d point;
  VyArray<VyGePoint2d> points;
  VyGeMatrix3d toClipSpace;
  VyGeMatrix3d inverseBlockRefTransform;
  double frontClipDistance = 0.0;
  double backClipDistance = 0.0;
  bool clippingFront = false;
  // Draw the boundary's outline when it is pushed.
  bool drawBoundary = false;
  bool clippingBack = false;
};

class VyGiSectionGeometryOutput;
class VyGiCuttedGeometryOutput;

class VyGiAbstractClipBoundary : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiAbstractClipBoundary);

  enum BoundaryType : int32_t {
    kNormal = 0,
    kInverted = 1,
    kExtended = 2,
    kComplex = 3,
    // Also routes section caps and cut-away geometry to the two outputs below.
    kSectionOutputs = 4
  };
  virtual BoundaryType type() const = 0;
  // Kind 4: where section caps and cut-away geometry go (either may be null).
  virtual VyGiSectionGeometryOutput* sectionOutput() const { return nullptr; }
  virtual VyGiCuttedGeometryOutput* cuttedOutput() const { return nullptr; }

  // Kind 1: the inverted boundary's own points. Kinds 2 and 3: the points of several loops, split
  // by the counts (each count's absolute value is a loop's length).
  VyArray<VyGePoint2d> clipPoints;
  VyArray<int32_t> loopCounts;
};
