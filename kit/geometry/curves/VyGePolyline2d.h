#pragma once
// VyGePolyline2d: the public handle of the 2D polyline with bulges (see VyGePolyline2dImpl.h),
// and the free routines on vertex and bulge arrays that the drawing database shares with it.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/curves/VyGeCurve2d.h"

class VyGePolyline2dImpl;
class VyGePoint2d;
class VyGeCircArc2d;

class VyGePolyline2d : public VyGeCurve2d {
public:
  // No vertices.
  VyGePolyline2d();
  // Shares the array; no bulges.
  explicit VyGePolyline2d(const VyGePoint2dArray& vertices);
  // Shares both arrays; bulge i belongs to the segment that starts at vertex i.
  VyGePolyline2d(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges);
  // The curve's samples within approxEps (VyResult 5 and no vertices for an unbounded curve).
  VyGePolyline2d(const VyGeCurve2d& curve, double approxEps);
  VyGePolyline2d(const VyGePolyline2d& source) = default;
  VyGePolyline2d& operator=(const VyGePolyline2d& source) = default;

  VyGePolyline2dImpl* polylineImpl() const;

  int numVertices() const;
  // VyError_InvalidIndex outside [0, numVertices).
  VyGePoint2d vertexAt(int index) const;
  // Outside [0, numVertices): VyResult 5 through the callback, nothing changes.
  VyGePolyline2d& setVertexAt(int index, const VyGePoint2d& point);
  const VyGePoint2dArray& vertices() const;
  const VyGeDoubleArray& bulges() const;
  // Some finite bulge's magnitude exceeds 1e-10.
  bool hasBulges() const;

protected:
  // Takes ownership of pImpl (the segment chain passes its own implementation).
  explicit VyGePolyline2d(VyGePolyline2dImpl* pImpl);
};

// The signed area enclosed by the outline through the vertices (closed from the last vertex to
// the first), arcs of nonzero bulges included: positive when counter-clockwise.
double vyGePolyline2dSignedArea(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges);
// The area between the arc and its chord over the arc's whole interval, negative when the arc is
// clockwise.
double vyGeArcSegmentSignedArea(const VyGeCircArc2d& arc);
// lengths[i] = the length from the first vertex to the end of segment i (n - 1 values, no
// closing segment); the array's contents are replaced.
void vyGePolyline2dVertexParams(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges,
                                VyGeDoubleArray& lengths);
// The point of segment index (lengths from vyGePolyline2dVertexParams) at polyline parameter
// param, and the bulge of the part of the segment from that point to its end (fromPointToEnd)
// or from its start to the point. Beyond the last segment: the last vertex and bulge 0. No
// vertices, or a negative index, throw VyError_InvalidIndex.
void vyGePolyline2dPointInSegment(const VyGeDoubleArray& bulges, const VyGeDoubleArray& lengths,
                                  int index, double param, bool fromPointToEnd,
                                  const VyGePoint2dArray& vertices, VyGePoint2d& point,
                                  double& bulge);
// The part of the polyline between the two parameters (the closing segment not included), as new
// vertex and bulge arrays (no bulges when it is all straight). False for a reversed or
// out-of-range range or fewer than two vertices.
bool vyGePolyline2dSubCurve(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges,
                            double startParam, double endParam, VyGePoint2dArray& outVertices,
                            VyGeDoubleArray& outBulges);
