#pragma once
// The optional record handed to the geometry together with a clip boundary. Its type tells a
// plain record (0) from an inverted one (1), which carries the boundary whose outside is shown,
// and from an extended one (2). The geometry keeps a clone when it needs the record beyond the
// push.
#include <cstdint>
#include <memory>

#include "kit/runtime/VyArray.h"
#include "kit/geometry/core/VyGePoint2d.h"

class VyGiAbstractClipBoundary {
public:
  enum BoundaryType : int32_t { kNormal = 0, kInverted = 1, kExtended = 2 };

  virtual ~VyGiAbstractClipBoundary() = default;
  virtual int32_t type() const { return kNormal; }
  virtual std::unique_ptr<VyGiAbstractClipBoundary> clone() const {
    return std::make_unique<VyGiAbstractClipBoundary>();
  }
};

// The boundary of an inverted clip: what lies outside these points is shown. Block references
// and underlay references hand it with their inverted clips.
class VyGiInvertedClipBoundary : public VyGiAbstractClipBoundary {
public:
  VyGiInvertedClipBoundary() = default;
  explicit VyGiInvertedClipBoundary(const VyArray<VyGePoint2d>& points) : m_points(points) {}

  int32_t type() const override { return kInverted; }
  // The copy shares the points (the array copies on write).
  std::unique_ptr<VyGiAbstractClipBoundary> clone() const override {
    return std::make_unique<VyGiInvertedClipBoundary>(m_points);
  }
  const VyArray<VyGePoint2d>& points() const { return m_points; }
  void setPoints(const VyArray<VyGePoint2d>& points) { m_points = points; }

private:
  VyArray<VyGePoint2d> m_points;
};
