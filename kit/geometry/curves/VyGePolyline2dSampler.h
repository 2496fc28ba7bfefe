#pragma once
// Internal to the 2D polyline files: the sampler behind appendSamplePoints of the 2D polyline and
// the segment chain. Built on the stack for one call; straight segments give their end points,
// arc segments the samples of a scratch circular arc, with parameters converted to polyline
// parameters (the arc length from the first vertex).
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/curves/VyGeCircArc2dImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"

class VyGePolyline2dImpl;
struct VyGePolyline2dSegment;

class VyGePolyline2dSampler {
public:
  // closeChain: the polyline is a segment chain whose closed flag adds a closing segment.
  VyGePolyline2dSampler(const VyGePolyline2dImpl& polyline, bool closeChain);
  VyGePolyline2dSampler(const VyGePolyline2dSampler&) = delete;
  VyGePolyline2dSampler& operator=(const VyGePolyline2dSampler&) = delete;

  // Appends the samples of [fromParam, toParam] (the whole polyline when they are equal);
  // nothing for a reversed range, a range outside the interval or fewer than two vertices.
  void run(double fromParam, double toParam, double approxEps, VyGePoint2dArray& points,
           VyGeDoubleArray* params);

private:
  void segmentAt(unsigned j, VyGePolyline2dSegment& seg) const;
  // The samples of segment j between the polyline parameters from and to; withEnd false drops
  // the point at to.
  void appendPart(unsigned j, const VyGePolyline2dSegment& seg, double from, double to,
                  bool withEnd, double approxEps, VyGePoint2dArray& points,
                  VyGeDoubleArray* params);
  void appendWhole(unsigned j, const VyGePolyline2dSegment& seg, bool withEnd, double approxEps,
                   VyGePoint2dArray& points, VyGeDoubleArray* params);

  const VyGePolyline2dImpl* m_polyline;
  bool m_closeChain;
  bool m_closed;
  VyGePoint2dArray m_vertices;
  const VyGeDoubleArray& m_bulges;
  VyGeCircArc2dImpl m_arc; // scratch, reset for each arc segment
  VyGeDoubleArray m_vertexParams;
};
