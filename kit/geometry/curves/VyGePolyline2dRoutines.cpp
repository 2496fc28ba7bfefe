// Free routines on the vertex and bulge arrays of 2D polylines: signed area, vertex parameters
// and the part between two parameters.
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGePolyline2d.h"
#include "kit/geometry/curves/VyGePolyline2dSegment.h"

namespace {

// A partial arc of a segment takes a bulge above this.
constexpr double kPolyline2dRoutineArcBulge = 1e-10;

double polyline2dRoutineBulge(const VyGeDoubleArray& bulges, unsigned i) {
  const double b = vyGePolyline2dBulgeAt(bulges.getPtr(), bulges.length(), i);
  return std::isfinite(b) ? b : 0.0;
}

// The bulge of the arc of the turned angle m (its magnitude), in the sense of sweep.
double polyline2dRoutinePartBulge(double m, double sweep) {
  const double b = std::tan(m / 4.0);
  return sweep < 0.0 ? -b : b;
}

} // namespace

double vyGePolyline2dSignedArea(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges) {
  const unsigned n = vertices.length();
  if (n < 2)
    return 0.0;
  const VyGePoint2d* p = vertices.getPtr();
  VyGePolyline2dSegment seg;
  double a = 0.0;
  // Segment 0 adds only its arc: its fan triangle from p[0] is empty.
  if (polyline2dRoutineBulge(bulges, 0) != 0.0) {
    seg.set(p[0], p[1], polyline2dRoutineBulge(bulges, 0), 0.0);
    a = seg.signedArcArea();
  }
  for (unsigned k = 1; k < n; ++k) {
    const VyGePoint2d& q = k + 1 < n ? p[k + 1] : p[0];
    if (p[k].isEqualTo(q, gTol))
      continue;
    const double b = polyline2dRoutineBulge(bulges, k);
    if (b != 0.0) {
      seg.set(p[k], q, b, 0.0);
      a += seg.signedArcArea();
    }
    a += (p[k] - p[0]).crossProduct(q - p[0]) / 2.0;
  }
  return a;
}

double vyGeArcSegmentSignedArea(const VyGeCircArc2d& arc) {
  VyGeInterval range;
  arc.getInterval(range);
  double value = 0.0;
  arc.area(range.lowerBound(), range.upperBound(), value, gTol);
  return arc.isClockWise() ? -value : value;
}

void vyGePolyline2dVertexParams(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges,
                                VyGeDoubleArray& lengths) {
  const unsigned n = vertices.length();
  lengths.clear();
  if (n < 2)
    return;
  lengths.resize(n - 1);
  double* out = lengths.asArrayPtr();
  const VyGePoint2d* p = vertices.getPtr();
  VyGePolyline2dSegment seg;
  double sum = 0.0;
  for (unsigned i = 0; i + 1 < n; ++i) {
    seg.set(p[i], p[i + 1], polyline2dRoutineBulge(bulges, i), 0.0);
    sum += seg.length;
    out[i] = sum;
  }
}

void vyGePolyline2dPointInSegment(const VyGeDoubleArray& bulges, const VyGeDoubleArray& lengths,
                                  int index, double param, bool fromPointToEnd,
                                  const VyGePoint2dArray& vertices, VyGePoint2d& point,
                                  double& bulge) {
  const unsigned n = vertices.length();
  if (n == 0 || index < 0)
    throw VyError_InvalidIndex();
  const unsigned b = unsigned(index);
  const VyGePoint2d* p = vertices.getPtr();
  if (b + 1 >= n) {
    point = p[n - 1];
    bulge = 0.0;
    return;
  }
  const double d = b == 0 ? 0.0 : lengths[b - 1];
  const double s = lengths[b] - d;
  const double f = polyline2dRoutineBulge(bulges, b);
  bulge = f;
  if (!(std::fabs(s) > 1e-10)) {
    point = p[b];
    return;
  }
  if (std::fabs(f) > kPolyline2dRoutineArcBulge) {
    VyGePolyline2dSegment seg;
    seg.set(p[b], p[b + 1], f, kPolyline2dRoutineArcBulge);
    if (seg.arc) {
      const double w = std::fabs(seg.sweep);
      const double h = w * (param - d) / s; // the angle turned from the segment's start
      point = seg.pointAt(h * seg.radius);
      bulge = polyline2dRoutinePartBulge(fromPointToEnd ? w - h : h, seg.sweep);
      return;
    }
  }
  point = p[b] + (p[b + 1] - p[b]) * ((param - d) / s);
}

bool vyGePolyline2dSubCurve(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges,
                            double startParam, double endParam, VyGePoint2dArray& outVertices,
                            VyGeDoubleArray& outBulges) {
  const unsigned n = vertices.length();
  // The negated tests also refuse NaN parameters.
  if (!(startParam >= 0.0) || !(startParam <= endParam) || n <= 1)
    return false;
  VyGeDoubleArray lengths;
  vyGePolyline2dVertexParams(vertices, bulges, lengths);
  const double total = lengths[n - 2];
  if (!(startParam < total - 1e-10))
    return false;
  if (endParam > total + 1e-10 || !std::isfinite(endParam))
    endParam = total;
  const double* len = lengths.getPtr();
  unsigned i = 0;
  while (i + 1 < n - 1 && len[i] < startParam)
    ++i;
  unsigned k = i;
  while (k + 1 < n - 1 && len[k] < endParam)
    ++k;
  VyGePoint2d s, e;
  double bs = 0.0, be = 0.0;
  vyGePolyline2dPointInSegment(bulges, lengths, int(i), startParam, true, vertices, s, bs);
  vyGePolyline2dPointInSegment(bulges, lengths, int(k), endParam, false, vertices, e, be);
  const VyGePoint2d* p = vertices.getPtr();
  outVertices.clear();
  outBulges.clear();
  if (i == k) {
    outVertices.append(s);
    outVertices.append(e);
    const double f = polyline2dRoutineBulge(bulges, i);
    if (std::fabs(f) > kPolyline2dRoutineArcBulge) {
      VyGePolyline2dSegment seg;
      seg.set(p[i], p[i + 1], f, kPolyline2dRoutineArcBulge);
      if (seg.arc) {
        outBulges.append(
            polyline2dRoutinePartBulge((endParam - startParam) / seg.radius, seg.sweep));
        outBulges.append(0.0);
      }
    }
    return true;
  }
  outVertices.reserve(k - i + 2);
  outVertices.append(s);
  for (unsigned j = i + 1; j <= k; ++j)
    outVertices.append(p[j]);
  outVertices.append(e);
  bool curved = std::fabs(bs) > 1e-10 || std::fabs(be) > 1e-10;
  for (unsigned j = i; j <= k && !curved; ++j)
    curved = std::fabs(polyline2dRoutineBulge(bulges, j)) > 1e-10;
  if (curved) {
    outBulges.reserve(k - i + 2);
    outBulges.append(bs);
    for (unsigned j = i + 1; j < k; ++j)
      outBulges.append(polyline2dRoutineBulge(bulges, j));
    outBulges.append(be);
    outBulges.append(0.0);
  }
  return true;
}
