#include "kit/geometry/tess/VyGeSelfIntersect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/tess/VyGeClipper.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

// Rounds of insertion and pair tests that one call may spend: near-parallel or overlapping
// edges can make rounding produce a fresh meeting point next to each inserted one.
constexpr int64_t kSelfIsectMaxPairTests = int64_t(1) << 27;
constexpr int64_t kSelfIsectMaxInsertions = int64_t(1) << 16;
// Below this size the plain pair scan is cheaper than sorting the edges.
constexpr int kSelfIsectSweepFrom = 64;

struct SelfIsectSeg {
  double ax, ay, bx, by;
};

inline bool selfIsectFinite(const SelfIsectSeg& s) {
  return std::isfinite(s.ax) && std::isfinite(s.ay) && std::isfinite(s.bx) && std::isfinite(s.by);
}

// Steps of the segment test; with out, also the meeting point (parallel: false).
bool selfIsectSegments(const SelfIsectSeg& a, const SelfIsectSeg& b, double m, double* outX,
                       double* outY) {
  if (!selfIsectFinite(a) || !selfIsectFinite(b))
    return false;
  if (std::max(a.ax, a.bx) < std::min(b.ax, b.bx) - m ||
      std::max(b.ax, b.bx) < std::min(a.ax, a.bx) - m)
    return false;
  if (std::max(a.ay, a.by) < std::min(b.ay, b.by) - m ||
      std::max(b.ay, b.by) < std::min(a.ay, a.by) - m)
    return false;
  const double dax = a.bx - a.ax, day = a.by - a.ay;
  const double dbx = b.bx - b.ax, dby = b.by - b.ay;
  const double g = dbx * day - dax * dby;
  const double h = dby * (a.ax - b.bx) - dbx * (a.ay - b.by);
  const double k = (a.ay - b.by) * dax - (a.ax - b.bx) * day;
  if (g > m) {
    if (h < -m || h > g + m || k < -m || k > g + m)
      return false;
  } else {
    if (h > m || h < g - m || k > m || k < g - m)
      return false;
  }
  if (!outX)
    return true;
  if (std::fabs(g) <= m)
    return false;
  const double r = h / g;
  const double x = a.ax + dax * r, y = a.ay + day * r;
  if (!std::isfinite(x) || !std::isfinite(y))
    return false;
  *outX = x;
  *outY = y;
  return true;
}

template <class P> SelfIsectSeg selfIsectEdge(const P* pts, int n, int i) {
  const P& a = pts[i];
  const P& b = pts[i + 1 == n ? 0 : i + 1];
  return {a.x, a.y, b.x, b.y};
}

template <class P> bool selfIsectAnyCrossing(const P* pts, int n, double m) {
  if (!pts || n <= 3)
    return false;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y))
      return true;
  if (n < kSelfIsectSweepFrom) {
    for (int i = 0; i < n; ++i) {
      const SelfIsectSeg a = selfIsectEdge(pts, n, i);
      for (int j = i + 2; j < n; ++j) {
        if (i == 0 && j == n - 1)
          continue;
        if (selfIsectSegments(a, selfIsectEdge(pts, n, j), m, nullptr, nullptr))
          return true;
      }
    }
    return false;
  }
  // The x-range test rejects every pair whose ranges are apart by more than m, so a sweep over
  // the edges sorted by their smaller x tests exactly the pairs that could pass.
  struct Item {
    double minX, maxX;
    int edge;
  };
  std::vector<Item> items(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const SelfIsectSeg s = selfIsectEdge(pts, n, i);
    items[size_t(i)] = {std::min(s.ax, s.bx), std::max(s.ax, s.bx), i};
  }
  std::sort(items.begin(), items.end(),
            [](const Item& p, const Item& q) { return p.minX < q.minX; });
  std::vector<Item> active;
  for (const Item& it : items) {
    const double from = it.minX - m;
    active.erase(std::remove_if(active.begin(), active.end(),
                                [from](const Item& a) { return a.maxX < from; }),
                 active.end());
    const SelfIsectSeg s = selfIsectEdge(pts, n, it.edge);
    for (const Item& a : active) {
      const int i = std::min(a.edge, it.edge), j = std::max(a.edge, it.edge);
      if (j < i + 2 || (i == 0 && j == n - 1))
        continue;
      if (selfIsectSegments(s, selfIsectEdge(pts, n, a.edge), m, nullptr, nullptr))
        return true;
    }
    active.push_back(it);
  }
  return false;
}

// A plane through the points: the normal of the widest triangle spanned from the first point,
// its farthest point and the point farthest from the line between them. False when the points
// lie on one line (or are not finite).
bool selfIsectFitNormal(const VyGePoint3d* pts, int n, VyGeVector3d& normal) {
  if (n < 3)
    return false;
  const VyGePoint3d& p0 = pts[0];
  int far = -1;
  double best = 0.0;
  for (int i = 1; i < n; ++i) {
    const double d = (pts[i] - p0).lengthSqrd();
    if (d > best) {
      best = d;
      far = i;
    }
  }
  if (far < 0 || !std::isfinite(best))
    return false;
  const VyGeVector3d axis = pts[far] - p0;
  VyGeVector3d widest;
  best = 0.0;
  for (int i = 1; i < n; ++i) {
    const VyGeVector3d c = axis.crossProduct(pts[i] - p0);
    const double d = c.lengthSqrd();
    if (d > best) {
      best = d;
      widest = c;
    }
  }
  // Collinear within rounding of the coordinates.
  if (!(best > 1e-24 * axis.lengthSqrd() * axis.lengthSqrd()) || !std::isfinite(best))
    return false;
  normal = widest / std::sqrt(best);
  const VyGeTolerance& tol = gTol;
  if (std::fabs(normal.x) <= tol.equalVector() && std::fabs(normal.y) <= tol.equalVector() &&
      std::fabs(normal.z - 1.0) <= tol.equalVector())
    normal = VyGeVector3d::kZAxis;
  return true;
}

} // namespace

bool vyGeSegmentsIntersect2d(const VyGePoint2d& a0, const VyGePoint2d& a1, const VyGePoint2d& b0,
                             const VyGePoint2d& b1, const VyGeTolerance& tol, VyGePoint2d* point) {
  const SelfIsectSeg a{a0.x, a0.y, a1.x, a1.y}, b{b0.x, b0.y, b1.x, b1.y};
  if (!point)
    return selfIsectSegments(a, b, tol.equalPoint(), nullptr, nullptr);
  double x, y;
  if (!selfIsectSegments(a, b, tol.equalPoint(), &x, &y))
    return false;
  point->set(x, y);
  return true;
}

bool vyGeIsPolygonSelfIntersecting(const VyGePoint2d* points, int count, const VyGeTolerance& tol) {
  return selfIsectAnyCrossing(points, count, tol.equalPoint());
}

bool vyGeIsPolygonSelfIntersecting(const VyGePoint3d* points, int count, const VyGeTolerance& tol) {
  return selfIsectAnyCrossing(points, count, tol.equalPoint());
}

int vyGeInsertSelfIntersections(VyGePoint3dArray& points, int start, int count,
                                const VyGeVector3d& normal, const VyGeTolerance& tol,
                                bool computeNormal) {
  if (count < 4)
    return count;
  if (start < 0 || int64_t(start) + count > int64_t(points.length()))
    throw VyError(eInvalidIndex);
  const VyGePoint3d* src = points.getPtr() + start;

  // The frame of the polygon's plane.
  VyGeVector3d n = normal;
  if (computeNormal) {
    VyGeVector3d fitted;
    try {
      n = selfIsectFitNormal(src, count, fitted) ? fitted : VyGeVector3d::kZAxis;
    } catch (const VyError&) {
      n = VyGeVector3d::kZAxis;
    }
  }
  const double nl = n.length();
  if (!(nl > gTol.equalVector()) || !std::isfinite(nl))
    n = VyGeVector3d::kZAxis;
  else
    n /= nl;
  const bool planar = !n.isParallelTo(VyGeVector3d::kZAxis, gTol);
  VyGeVector3d xAxis(1.0, 0.0, 0.0), yAxis(0.0, 1.0, 0.0), zAxis(0.0, 0.0, 1.0);
  if (planar) {
    xAxis = n.perpendicularVector();
    zAxis = n;
    yAxis = zAxis.crossProduct(xAxis);
  }
  auto toFrame = [&](const VyGePoint3d& p) {
    if (!planar)
      return p;
    const VyGeVector3d v = p.asVector();
    return VyGePoint3d(v.dotProduct(xAxis), v.dotProduct(yAxis), v.dotProduct(zAxis));
  };
  auto fromFrame = [&](const VyGePoint3d& p) {
    if (!planar)
      return p;
    const VyGeVector3d v = xAxis * p.x + yAxis * p.y + zAxis * p.z;
    return VyGePoint3d(v.x, v.y, v.z);
  };

  // Work on the polygon in the frame; original points keep their index so that they are written
  // back untouched, inserted ones carry -1.
  struct Item {
    VyGePoint3d p;
    int original;
  };
  std::vector<Item> poly;
  poly.reserve(size_t(count) + 16);
  for (int i = 0; i < count; ++i)
    poly.push_back({toFrame(src[i]), i});
  const double z0 = poly[0].p.z;
  const double m = tol.equalPoint();
  auto same2d = [m](const VyGePoint3d& a, double x, double y) {
    const double dx = a.x - x, dy = a.y - y;
    return dx * dx + dy * dy <= m * m;
  };
  const int64_t maxInsertions =
      std::min<int64_t>(int64_t(count) * (count - 3) / 2, kSelfIsectMaxInsertions);
  int64_t pairTests = 0, insertions = 0;
  int fromEdge = 0;
  bool stop = false;
  while (!stop && insertions < maxInsertions) {
    bool found = false;
    const int size = int(poly.size());
    for (int i = fromEdge; i < size && !found && !stop; ++i) {
      const VyGePoint3d& a0 = poly[size_t(i)].p;
      const VyGePoint3d& a1 = poly[size_t(i + 1 == size ? 0 : i + 1)].p;
      const SelfIsectSeg a{a0.x, a0.y, a1.x, a1.y};
      for (int j = i + 2; j < size; ++j) {
        if (i == 0 && j == size - 1)
          continue;
        if (++pairTests > kSelfIsectMaxPairTests) {
          stop = true;
          break;
        }
        const VyGePoint3d& b0 = poly[size_t(j)].p;
        const VyGePoint3d& b1 = poly[size_t(j + 1 == size ? 0 : j + 1)].p;
        double x, y;
        if (!selfIsectSegments(a, {b0.x, b0.y, b1.x, b1.y}, m, &x, &y))
          continue;
        if (same2d(a0, x, y) || same2d(a1, x, y) || same2d(b0, x, y) || same2d(b1, x, y))
          continue;
        // The later position first, so that the earlier one stays valid.
        const Item crossing{VyGePoint3d(x, y, z0), -1};
        poly.insert(poly.begin() + (j + 1), crossing);
        poly.insert(poly.begin() + (i + 1), crossing);
        ++insertions;
        // Pairs of earlier edges were all tested against the (now split) edges.
        fromEdge = i;
        found = true;
        break;
      }
    }
    if (!found)
      break;
  }
  if (insertions == 0)
    return count;

  const uint32_t total = points.length();
  VyGePoint3dArray out(uint32_t(total + poly.size() - size_t(count)));
  const VyGePoint3d* all = points.getPtr();
  for (int i = 0; i < start; ++i)
    out.append(all[i]);
  for (const Item& it : poly)
    out.append(it.original >= 0 ? all[start + it.original] : fromFrame(it.p));
  for (uint32_t i = uint32_t(start + count); i < total; ++i)
    out.append(all[i]);
  points = out;
  return int(poly.size());
}

int vyGeTriangulatePolygon(const VyGePoint2d* points, int count, VyIntArray& faces,
                           VyGePoint3dArray& vertices, const VyGeMatrix3d& matrix) {
  faces.clear();
  vertices.clear();
  if (!points || count < 3)
    return 0;
  std::vector<VyClipVertex> ring(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    ring[size_t(i)] = {points[i].x, points[i].y};
  VyClipVertexList contour{count, ring.data()};
  int hole = 0;
  VyClipPolygon clip{1, &hole, &contour};
  VyClipPolygon empty{0, nullptr, nullptr};
  VyClipTristrip strips{0, nullptr};
  vyClipToTristrip(kClipXor, &empty, &clip, &strips);

  int triangles = 0;
  try {
    int64_t vertexTotal = 0;
    for (int s = 0; s < strips.numStrips; ++s) {
      const int nv = strips.strips[s].numVertices;
      vertexTotal += std::max(nv, 0);
      if (nv >= 3)
        triangles += nv - 2;
    }
    vertices.reserve(uint32_t(vertexTotal));
    faces.reserve(uint32_t(4 * triangles));
    for (int s = 0; s < strips.numStrips; ++s) {
      const VyClipVertexList& strip = strips.strips[s];
      const int nv = strip.numVertices;
      const int base = int(vertices.length());
      for (int k = 0; k < nv; ++k) {
        VyGePoint3d p(strip.vertices[k].x, strip.vertices[k].y, 0.0);
        vertices.append(p.transformBy(matrix));
      }
      for (int k = 0; k + 2 < nv; ++k) {
        const int f = base + k;
        faces.append(3);
        faces.append((k & 1) ? f + 1 : f);
        faces.append((k & 1) ? f : f + 1);
        faces.append(f + 2);
      }
    }
  } catch (...) {
    vyFreeClipTristrip(&strips);
    throw;
  }
  vyFreeClipTristrip(&strips);
  return triangles;
}

bool vyGeIntersectPolygons(const VyGePoint2d* pointsA, int countA, const VyGePoint2d* pointsB,
                           int countB, VyGePoint2dArray& result) {
  if (!pointsA || !pointsB || countA <= 2 || countB <= 2)
    return false;
  std::vector<VyClipVertex> ringA(static_cast<size_t>(countA)), ringB(static_cast<size_t>(countB));
  for (int i = 0; i < countA; ++i)
    ringA[size_t(i)] = {pointsA[i].x, pointsA[i].y};
  for (int i = 0; i < countB; ++i)
    ringB[size_t(i)] = {pointsB[i].x, pointsB[i].y};
  VyClipVertexList contourA{countA, ringA.data()}, contourB{countB, ringB.data()};
  int holeA = 0, holeB = 0;
  VyClipPolygon a{1, &holeA, &contourA}, b{1, &holeB, &contourB};
  VyClipPolygon out{0, nullptr, nullptr};
  vyClipPolygons(kClipInt, &a, &b, &out);
  bool ok = false;
  try {
    if (out.numContours == 1 && out.contours[0].numVertices > 2) {
      const VyClipVertexList& c = out.contours[0];
      VyGePoint2dArray pts(uint32_t(c.numVertices));
      for (int i = 0; i < c.numVertices; ++i)
        pts.append(VyGePoint2d(c.vertices[i].x, c.vertices[i].y));
      result = pts;
      ok = true;
    }
  } catch (...) {
    vyFreeClipPolygon(&out);
    throw;
  }
  vyFreeClipPolygon(&out);
  return ok;
}
