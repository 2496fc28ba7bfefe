#include "kit/geometry/curves/VyGePolyline2dSampler.h"

#include <cmath>

#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGePolyline2dImpl.h"
#include "kit/geometry/curves/VyGePolyline2dSegment.h"

VyGePolyline2dSampler::VyGePolyline2dSampler(const VyGePolyline2dImpl& polyline, bool closeChain)
    : m_polyline(&polyline), m_closeChain(closeChain), m_closed(polyline.isClosed(gTol)),
      m_vertices(polyline.vertices()), m_bulges(polyline.bulges()) {
  const unsigned n = m_vertices.length();
  // The closing segment of a closed chain becomes an ordinary segment of the walk.
  if (m_closeChain && m_closed && n > 0 &&
      (!m_vertices[n - 1].isEqualTo(m_vertices[0], gTol) || n < m_bulges.length())) {
    const VyGePoint2d first = m_vertices[0];
    m_vertices.append(first);
  }
}

void VyGePolyline2dSampler::segmentAt(unsigned j, VyGePolyline2dSegment& seg) const {
  const VyGePoint2d* v = m_vertices.getPtr();
  seg.set(v[j], v[j + 1], vyGePolyline2dBulgeAt(m_bulges.getPtr(), m_bulges.length(), j),
          gTol.equalVector());
}

void VyGePolyline2dSampler::appendPart(unsigned j, const VyGePolyline2dSegment& seg, double from,
                                       double to, bool withEnd, double approxEps,
                                       VyGePoint2dArray& points, VyGeDoubleArray* params) {
  const double base = m_vertexParams[j];
  if (!seg.arc) {
    points.append(seg.pointAt(from - base));
    if (params)
      params->append(from);
    if (withEnd) {
      points.append(seg.pointAt(to - base));
      if (params)
        params->append(to);
    }
    return;
  }
  // The scratch arc's parameter is the angle turned from the segment's start, growing along
  // the segment whatever the arc's sense: polyline parameter = base + radius * arc parameter.
  m_arc.setRaw(seg.centre, seg.refVec, seg.radius, 0.0, seg.sweep);
  const uint32_t firstParam = params ? params->length() : 0;
  const uint32_t firstPoint = points.length();
  m_arc.appendSamplePoints((from - base) / seg.radius, (to - base) / seg.radius, approxEps, points,
                           params);
  if (params) {
    double* p = params->asArrayPtr();
    for (uint32_t i = firstParam; i < params->length(); ++i)
      p[i] = base + seg.radius * p[i];
    // The ends exactly as asked.
    if (params->length() > firstParam) {
      p[firstParam] = from;
      if (params->length() > firstParam + 1)
        p[params->length() - 1] = to;
    }
  }
  if (!withEnd && points.length() > firstPoint) {
    points.removeLast();
    if (params && params->length() > firstParam)
      params->removeLast();
  }
}

void VyGePolyline2dSampler::appendWhole(unsigned j, const VyGePolyline2dSegment& seg, bool withEnd,
                                        double approxEps, VyGePoint2dArray& points,
                                        VyGeDoubleArray* params) {
  if (!seg.arc) {
    points.append(m_vertices[j]);
    if (params)
      params->append(m_vertexParams[j]);
    if (withEnd) {
      points.append(m_vertices[j + 1]);
      if (params)
        params->append(m_vertexParams[j + 1]);
    }
    return;
  }
  appendPart(j, seg, m_vertexParams[j], m_vertexParams[j + 1], withEnd, approxEps, points, params);
}

void VyGePolyline2dSampler::run(double fromParam, double toParam, double approxEps,
                                VyGePoint2dArray& points, VyGeDoubleArray* params) {
  VyGeInterval range;
  m_polyline->getInterval(range);
  bool whole = false;
  if (toParam == fromParam) {
    whole = true;
    fromParam = range.lowerBound();
    toParam = range.upperBound();
  } else {
    // The negated tests refuse NaN too.
    if (!(toParam > fromParam) || !range.containsParam(fromParam) || !range.containsParam(toParam))
      return;
    whole = fromParam == range.lowerBound() && toParam == range.upperBound();
  }
  const unsigned m = m_vertices.length();
  if (m < 2)
    return;

  // Vertex parameters, and the segments holding the two ends of a partial range.
  m_vertexParams.resize(m);
  double* vp = m_vertexParams.asArrayPtr();
  VyGePolyline2dSegment seg;
  int first = -1, last = -1;
  double c = 0.0;
  for (unsigned j = 0; j + 1 < m; ++j) {
    segmentAt(j, seg);
    const double e = c + seg.length;
    vp[j] = c;
    vp[j + 1] = e;
    if (!whole) {
      if (first < 0 && c <= fromParam && fromParam < e)
        first = int(j);
      if ((c <= toParam && toParam < e) || j + 2 == m) {
        last = int(j);
        break;
      }
    }
    c = e;
  }

  const uint32_t firstPoint = points.length();
  if (whole) {
    for (unsigned j = 0; j + 2 < m; ++j) {
      segmentAt(j, seg);
      appendWhole(j, seg, false, approxEps, points, params);
    }
    segmentAt(m - 2, seg);
    appendWhole(m - 2, seg, true, approxEps, points, params);
    if (m_closed && points.length() > firstPoint) {
      const VyGePoint2d start = points[firstPoint];
      points.setAt(points.length() - 1, start);
    }
    return;
  }

  if (first < 0 || last < 0 || first > last)
    return;
  const unsigned f = unsigned(first), l = unsigned(last);
  segmentAt(f, seg);
  if (f == l) {
    appendPart(f, seg, fromParam, toParam, true, approxEps, points, params);
    return;
  }
  appendPart(f, seg, fromParam, vp[f + 1], false, approxEps, points, params);
  for (unsigned j = f + 1; j < l; ++j) {
    segmentAt(j, seg);
    appendWhole(j, seg, false, approxEps, points, params);
  }
  if (std::fabs(vp[l] - toParam) > 1e-10) {
    segmentAt(l, seg);
    appendPart(l, seg, vp[l], toParam, true, approxEps, points, params);
  } else {
    points.append(m_vertices[l]);
    if (params)
      params->append(toParam);
  }
}
