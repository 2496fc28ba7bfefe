// Intersections of a 3D polyline with other curves, computed segment by segment. The parameters
// reported on the polyline are polyline parameters (the knot of the segment's start vertex plus
// the fraction of the segment), so pointAtParam gives the points back.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGeLineSeg3dImpl.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"
#include "kit/geometry/curves/VyGePolyline3dImpl.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

// The fraction of segment a -> b at the foot of point, within [0, 1] (0 for an empty segment).
double polyline3dIsectFraction(const VyGePoint3d& a, const VyGePoint3d& b,
                               const VyGePoint3d& point) {
  const VyGeVector3d d = b - a;
  const double len2 = d.lengthSqrd();
  if (!(len2 > 0.0))
    return 0.0;
  return std::clamp((point - a).dotProduct(d) / len2, 0.0, 1.0);
}

// Collects the hits of one call: a point met on two neighbouring segments (at their shared
// vertex) is recorded once.
class VyGePolyline3dHitList {
public:
  VyGePolyline3dHitList(VyGePoint3dArray& points, VyGeDoubleArray& onThis, VyGeDoubleArray& onOther,
                        const VyGeTolerance& tol)
      : m_points(points), m_onThis(onThis), m_onOther(onOther), m_eps(tol.equalPoint()) {}

  void add(const VyGePoint3d& point, double tThis, double tOther) {
    if (!std::isfinite(tThis) || !std::isfinite(tOther))
      return;
    for (const Hit& h : m_hits)
      if (same(h.tThis, tThis) && same(h.tOther, tOther))
        return;
    m_hits.push_back({tThis, tOther});
    m_points.append(point);
    m_onThis.append(tThis);
    m_onOther.append(tOther);
  }
  bool found() const { return !m_hits.empty(); }

private:
  struct Hit {
    double tThis, tOther;
  };
  bool same(double a, double b) const {
    const double scale = std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= std::fmax(m_eps, 1e-10 * scale);
  }

  VyGePoint3dArray& m_points;
  VyGeDoubleArray& m_onThis;
  VyGeDoubleArray& m_onOther;
  double m_eps;
  std::vector<Hit> m_hits;
};

// Axis-aligned box of one segment, widened by a margin.
struct VyGePolyline3dSpanBox {
  VyGePoint3d lo, hi;
  void set(const VyGePoint3d& a, const VyGePoint3d& b, double margin) {
    lo.set(std::fmin(a.x, b.x) - margin, std::fmin(a.y, b.y) - margin,
           std::fmin(a.z, b.z) - margin);
    hi.set(std::fmax(a.x, b.x) + margin, std::fmax(a.y, b.y) + margin,
           std::fmax(a.z, b.z) + margin);
  }
  bool meets(const VyGePolyline3dSpanBox& o) const {
    return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y && lo.z <= o.hi.z &&
           o.lo.z <= hi.z;
  }
};

} // namespace

bool VyGePolyline3dImpl::intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                                       VyGeDoubleArray& paramsOnThis,
                                       VyGeDoubleArray& paramsOnOther, VyArray<VyGeInterval>&,
                                       VyArray<VyGeInterval>&, const VyGeTolerance& tol) const {
  const VyGeEntityKind kind = other.type();
  if (kind == kNurbCurve3d) {
    // Needs the intersection of a NURBS curve with a segment, which the kit does not have.
    vyGeReportNotImplemented("VyGePolyline3dImpl::intersectWith", type());
    return false;
  }
  const bool linear = kind == kLine3d || kind == kLineSeg3d;
  const bool arc = kind == kCircArc3d || kind == kEllipArc3d;
  const bool polyline = kind == kPolyline3d;
  if (!linear && !arc && !polyline)
    return false;

  const int n = std::min(numVertices(), m_knots.length());
  const VyGePoint3d* v = m_vertices.getPtr();
  VyGePolyline3dHitList hits(points, paramsOnThis, paramsOnOther, tol);

  if (linear) {
    const auto* line = static_cast<const VyGeLinearEnt3dImpl*>(other.impl());
    for (int i = 1; i < n; ++i) {
      const VyGeLineSeg3dImpl span(v[i - 1], v[i]);
      VyGePoint3d hit;
      if (!line->intersectWith(span, hit, tol))
        continue;
      hits.add(hit, segmentParam(i, polyline3dIsectFraction(v[i - 1], v[i], hit)),
               other.paramOf(hit, tol));
    }
    return hits.found();
  }

  if (arc) {
    // The arc's own intersection with each segment.
    VyGeLineSeg3d span;
    VyGePoint3dArray pts;
    VyGeDoubleArray onArc, onSpan;
    VyArray<VyGeInterval> overlapsOnArc, overlapsOnSpan;
    for (int i = 1; i < n; ++i) {
      if (v[i].isEqualTo(v[i - 1], tol))
        continue; // an empty segment: its point is met by the neighbours
      span.set(v[i - 1], v[i]);
      pts.clear();
      onArc.clear();
      onSpan.clear();
      if (!other.intersectWith(span, pts, onArc, onSpan, overlapsOnArc, overlapsOnSpan, tol))
        continue;
      for (uint32_t j = 0; j < pts.length() && j < onArc.length(); ++j)
        hits.add(pts[j], segmentParam(i, polyline3dIsectFraction(v[i - 1], v[i], pts[j])),
                 onArc[j]);
    }
    return hits.found();
  }

  // Polyline against polyline: every pair of segments whose boxes meet.
  const auto& o = *static_cast<const VyGePolyline3dImpl*>(other.impl());
  const int m = std::min(o.numVertices(), o.m_knots.length());
  if (n < 2 || m < 2)
    return false;
  const VyGePoint3d* w = o.m_vertices.getPtr();
  const double margin = tol.equalPoint();
  std::vector<VyGePolyline3dSpanBox> otherBoxes(size_t(m - 1));
  for (int j = 1; j < m; ++j)
    otherBoxes[size_t(j - 1)].set(w[j - 1], w[j], margin);
  VyGePolyline3dSpanBox box;
  for (int i = 1; i < n; ++i) {
    box.set(v[i - 1], v[i], margin);
    const VyGeLineSeg3dImpl span(v[i - 1], v[i]);
    for (int j = 1; j < m; ++j) {
      if (!box.meets(otherBoxes[size_t(j - 1)]))
        continue;
      const VyGeLineSeg3dImpl otherSpan(w[j - 1], w[j]);
      VyGePoint3d hit;
      if (!span.intersectWith(otherSpan, hit, tol))
        continue;
      hits.add(hit, segmentParam(i, polyline3dIsectFraction(v[i - 1], v[i], hit)),
               o.segmentParam(j, polyline3dIsectFraction(w[j - 1], w[j], hit)));
    }
  }
  return hits.found();
}
