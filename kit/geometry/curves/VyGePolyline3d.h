#pragma once
// VyGePolyline3d: the public handle of the 3D polyline, a chain of straight segments through its
// vertices, parameterized by arc length when built (see VyGePolyline3dImpl.h).
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/curves/VyGeCurve3d.h"

class VyGePolyline3dImpl;
class VyGePoint3d;

class VyGePolyline3d : public VyGeCurve3d {
public:
  // Shares the array. No vertices throws VyError_InvalidIndex.
  explicit VyGePolyline3d(const VyGePoint3dArray& vertices);
  // Copies count points. No points throws VyError_InvalidIndex.
  VyGePolyline3d(int count, const VyGePoint3d* points);
  // The curve's samples within approxEps; a curve without a bounded interval is reported
  // (VyResult 5) and gives a polyline without vertices.
  VyGePolyline3d(const VyGeCurve3d& curve, double approxEps);
  VyGePolyline3d(const VyGePolyline3d& source) = default;
  VyGePolyline3d& operator=(const VyGePolyline3d& source) = default;

  VyGePolyline3dImpl* polylineImpl() const;

  int numVertices() const;
  // VyError_InvalidIndex outside [0, numVertices).
  VyGePoint3d vertexAt(int index) const;
  // Outside [0, numVertices): VyResult 5 through the callback, then VyError_InvalidIndex.
  VyGePolyline3d& setVertexAt(int index, const VyGePoint3d& point);
  // The point at param and the index of the start vertex of its segment.
  VyGePoint3d pointAndSegmentAtParam(double param, int& index) const;
};
