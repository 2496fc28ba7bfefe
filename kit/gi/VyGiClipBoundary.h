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

#include <memory>

struct VyGiClipBoundary {
  // A clipping distance that stands for a plane that is off.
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
  // The vectorizer draws the boundary's outline when it is pushed.
  bool drawBoundary = false;
  bool clipBack = false;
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

  // A copy that the geometry keeps beyond the push (null: the record cannot be copied).
  virtual std::unique_ptr<VyGiAbstractClipBoundary> cloneRecord() const { return nullptr; }
};

// The record of an inverted clip: what lies outside its points is shown. Block references hand
// it with their inverted clips; it lives as long as the push, on the caller's stack.
class VyGiInvertedClipBoundary : public VyStaticRxObject<VyGiAbstractClipBoundary> {
public:
  VyGiInvertedClipBoundary() = default;
  explicit VyGiInvertedClipBoundary(const VyArray<VyGePoint2d>& points) { clipPoints = points; }

  BoundaryType type() const override { return kInverted; }
  // The copy shares the points (the array copies on write).
  std::unique_ptr<VyGiAbstractClipBoundary> cloneRecord() const override {
    return std::make_unique<VyGiInvertedClipBoundary>(clipPoints);
  }
  const VyArray<VyGePoint2d>& points() const { return clipPoints; }
  void setPoints(const VyArray<VyGePoint2d>& points) { clipPoints = points; }
};
