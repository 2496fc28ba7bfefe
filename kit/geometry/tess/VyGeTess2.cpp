#include "kit/geometry/tess/VyGeTess2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "kit/geometry/core/VyGeTol.h"
#include "kit/runtime/VyMemory.h"

namespace VyGeTess2 {

// ---------------------------------------------------------------------------------------------
// Records

MemoryHolder::~MemoryHolder() = default;

namespace {

// Keeps one block below 2 GiB whatever the caller asks for.
constexpr uint32_t kTessMaxBlockRecords = 1u << 22;

template <class T> T* tessAllocBlock(uint32_t records) {
  void* p = vyAllocMemory(static_cast<uint32_t>(sizeof(T) * records));
  if (!p)
    throw VyBadAlloc();
  T* block = static_cast<T*>(p);
  for (uint32_t i = 0; i < records; ++i)
    new (block + i) T{};
  return block;
}

} // namespace

template <class T> T* OptimizedHolder::takeRecord(Pool<T>& pool) {
  if (pool.used == pool.blockSize) {
    T* block = tessAllocBlock<T>(pool.blockSize);
    try {
      pool.blocks.push_back(block);
    } catch (...) {
      vyFreeMemory(block);
      throw;
    }
    pool.firstIsCurrent = false;
    pool.used = 0;
  }
  T* current = pool.firstIsCurrent ? pool.firstBlock : pool.blocks.back();
  ++pool.made;
  return current + pool.used++;
}

template <class T> void OptimizedHolder::freePool(Pool<T>& pool) {
  for (T* block : pool.blocks)
    vyFreeMemory(block);
  pool.blocks.clear();
  vyFreeMemory(pool.firstBlock);
  pool.firstBlock = nullptr;
}

OptimizedHolder::OptimizedHolder(uint32_t vertexBlockSize, uint32_t contourBlockSize) {
  m_vertices.blockSize = std::clamp<uint32_t>(vertexBlockSize, 1, kTessMaxBlockRecords);
  m_contours.blockSize = std::clamp<uint32_t>(contourBlockSize, 1, kTessMaxBlockRecords);
  m_vertices.firstBlock = tessAllocBlock<Vertex>(m_vertices.blockSize);
  try {
    m_contours.firstBlock = tessAllocBlock<Contour>(m_contours.blockSize);
  } catch (...) {
    vyFreeMemory(m_vertices.firstBlock);
    throw;
  }
}

OptimizedHolder::~OptimizedHolder() {
  freePool(m_vertices);
  freePool(m_contours);
}

Vertex* OptimizedHolder::newVertex() { return takeRecord(m_vertices); }

Contour* OptimizedHolder::newContour() {
  Contour* c = takeRecord(m_contours);
  c->holder = this;
  return c;
}

// ---------------------------------------------------------------------------------------------
// Contour basics

namespace {

inline const double* tessPointOf(const Vertex* v) {
  const Contour* c = v->contour;
  const size_t stride = (c->flags & Contour::kIs2d) ? 2 : 3;
  return static_cast<const double*>(c->points) + size_t(uint32_t(v->pointIndex)) * stride;
}

struct TessXY {
  double x, y;
};

inline TessXY tessXY(const Vertex* v) {
  const double* p = tessPointOf(v);
  return {p[0], p[1]};
}

inline double tessCross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

Vertex* tessCopyVertex(MemoryHolder* holder, const Vertex* src, Contour* owner, int32_t edgeData) {
  Vertex* v = holder->newVertex();
  v->contour = owner;
  v->next = v->prev = v;
  v->pointIndex = src->pointIndex;
  v->edgeData = edgeData;
  return v;
}

// Inserts v just before at.
inline void tessInsertBefore(Vertex* v, Vertex* at) {
  v->prev = at->prev;
  v->next = at;
  at->prev->next = v;
  at->prev = v;
}

void tessUnlink(Contour* c, Vertex* v) {
  if (v->next == v) {
    c->head = nullptr;
  } else {
    v->prev->next = v->next;
    v->next->prev = v->prev;
    if (c->head == v)
      c->head = v->next;
  }
  v->next = v->prev = nullptr;
  c->holder->releaseVertex(v);
}

void tessSetOwner(Vertex* first, Contour* owner) {
  Vertex* v = first;
  do {
    v->contour = owner;
    v = v->next;
  } while (v != first);
}

} // namespace

Contour* Contour::create(const void* points, bool is2d, MemoryHolder* holder) {
  if (!holder)
    return nullptr;
  Contour* c = holder->newContour();
  c->holder = holder;
  c->head = nullptr;
  c->next = nullptr;
  c->points = points;
  c->flags = is2d ? uint32_t(kIs2d) : 0u;
  c->tolerance = 0.0;
  return c;
}

Vertex* Contour::addVertex(int pointIndex, int edgeData) {
  Vertex* v = holder->newVertex();
  v->contour = this;
  v->pointIndex = pointIndex;
  v->edgeData = edgeData;
  if (!head) {
    v->next = v->prev = v;
    head = v;
  } else {
    tessInsertBefore(v, head);
  }
  return v;
}

uint32_t Contour::vertexCount() const {
  if (!head)
    return 0;
  uint32_t n = 0;
  const Vertex* v = head;
  do {
    ++n;
    v = v->next;
  } while (v != head);
  return n;
}

double Contour::x(const Vertex* v) const { return tessPointOf(v)[0]; }
double Contour::y(const Vertex* v) const { return tessPointOf(v)[1]; }

double Contour::signedArea() const {
  if (!head)
    return 0.0;
  double sum = 0.0;
  const Vertex* v = head;
  TessXY p = tessXY(v);
  do {
    const TessXY q = tessXY(v->next);
    sum += p.y * q.x - p.x * q.y;
    p = q;
    v = v->next;
  } while (v != head);
  return 0.5 * sum;
}

// ---------------------------------------------------------------------------------------------
// The algorithm

namespace {

struct TessCrossing {
  Vertex* start; // start vertex of the crossed edge
  double u;      // parameter along the searching segment
};

// Rounds of the visible-vertex search: each round accepts a candidate no farther than the last,
// so equal distances could alternate for ever.
constexpr int kTessMaxVisibleRounds = 64;

// Marks a piece whose decomposition is over, while the tessellation runs.
constexpr uint32_t kTessFinished = 0x80000000u;

// Buckets of edges, each registered by its start vertex, over uniform grids of growing cell
// size: an edge goes to the finest grid where it passes few cells, so that long diagonals cost
// no more entries than short edges. Crossing searches on large contours then test only the
// edges near the searching segment. An entry whose edge has shrunk or whose vertex went to
// another piece is harmless: every candidate is filtered and tested exactly again, and repeats
// are dropped. Entries of finished pieces are dropped as searches meet them. The edges made
// after the grids were built (diagonals, touching copies) are added as they appear.
class TessGrid {
public:
  // Worth it from this many edges on.
  static constexpr uint64_t kMinEdges = 4096;

  void build(Contour* first, uint64_t edges, double pad) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Contour* c = first; c; c = c->next) {
      if (Vertex* h = c->head) {
        Vertex* v = h;
        do {
          const TessXY p = tessXY(v);
          if (std::isfinite(p.x) && std::isfinite(p.y)) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
          }
          v = v->next;
        } while (v != h);
      }
    }
    if (!(x0 <= x1 && y0 <= y1))
      return;
    const double w = x1 - x0, h = y1 - y0;
    const double cellsWanted = double(std::min<uint64_t>(edges, uint64_t(1) << 22));
    double fx = 1.0, fy = 1.0;
    if (w > 0.0 && h > 0.0) {
      fx = std::clamp(std::sqrt(cellsWanted * w / h), 1.0, cellsWanted);
      fy = std::clamp(std::ceil(cellsWanted / fx), 1.0, cellsWanted);
    } else if (w > 0.0) {
      fx = cellsWanted;
    } else if (h > 0.0) {
      fy = cellsWanted;
    }
    int nx = int(fx), ny = int(fy);
    double cw = w > 0.0 ? w / nx : 1.0, ch = h > 0.0 ? h / ny : 1.0;
    m_pad = pad + 1e-9 * (cw + ch);
    m_baseCell = std::max(cw, ch);
    for (;;) {
      Level lv;
      lv.nx = nx;
      lv.ny = ny;
      lv.minX = x0;
      lv.minY = y0;
      lv.cw = cw;
      lv.ch = ch;
      lv.head.assign(size_t(nx) * size_t(ny), -1);
      m_levels.push_back(std::move(lv));
      if (nx == 1 && ny == 1)
        break;
      nx = (nx + 1) / 2;
      ny = (ny + 1) / 2;
      cw *= 2.0;
      ch *= 2.0;
    }
    m_entries.reserve(size_t(edges) * 4);
    for (Contour* c = first; c; c = c->next) {
      if (Vertex* hv = c->head) {
        Vertex* v = hv;
        do {
          add(v);
          v = v->next;
        } while (v != hv);
      }
    }
  }

  bool ready() const { return !m_levels.empty(); }
  double baseCell() const { return m_baseCell; }
  double pad() const { return m_pad; }

  void add(Vertex* v) {
    const TessXY a = tessXY(v), b = tessXY(v->next);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
      m_wide.push_back(v);
      return;
    }
    for (size_t k = 0; k < m_levels.size(); ++k) {
      Level& lv = m_levels[k];
      int count = 0;
      const bool few = k + 1 == m_levels.size() || cells(lv, a.x, a.y, b.x, b.y, [&count](size_t) {
                         return ++count <= kMaxCells;
                       });
      if (!few)
        continue;
      if (m_entries.size() >= size_t(INT32_MAX) - 64) {
        m_wide.push_back(v);
        return;
      }
      cells(lv, a.x, a.y, b.x, b.y, [this, &lv, v](size_t cell) {
        m_entries.push_back({v, lv.head[cell]});
        lv.head[cell] = int32_t(m_entries.size() - 1);
        return true;
      });
      return;
    }
  }

  // Calls f for every registered start vertex near the segment (repeats possible).
  template <class F> void visit(double ax, double ay, double bx, double by, F&& f) {
    for (Vertex* v : m_wide)
      f(v);
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
      return;
    for (Level& lv : m_levels) {
      cells(lv, ax, ay, bx, by, [&](size_t cell) {
        int32_t* link = &lv.head[cell];
        while (*link >= 0) {
          Entry& e = m_entries[size_t(*link)];
          if (e.v->contour->flags & kTessFinished) {
            *link = e.next; // a finished piece is never searched again
            continue;
          }
          f(e.v);
          link = &e.next;
        }
        return true;
      });
    }
  }

private:
  // Edges that would pass more cells than this go to a coarser grid.
  static constexpr int kMaxCells = 16;

  struct Entry {
    Vertex* v;
    int32_t next;
  };
  struct Level {
    int nx = 1, ny = 1;
    double minX = 0, minY = 0, cw = 1, ch = 1;
    std::vector<int32_t> head;
  };

  // The cells that the segment widened by the pad passes, column by column; f returns false to
  // stop, and so does this.
  template <class F>
  bool cells(const Level& lv, double ax, double ay, double bx, double by, F&& f) const {
    const double lx = std::min(ax, bx) - m_pad, hx = std::max(ax, bx) + m_pad;
    const double ly = std::min(ay, by) - m_pad, hy = std::max(ay, by) + m_pad;
    if (hx < lv.minX || hy < lv.minY || lx > lv.minX + lv.cw * lv.nx ||
        ly > lv.minY + lv.ch * lv.ny)
      return true;
    auto col = [&lv](double x) {
      return int(std::clamp(std::floor((x - lv.minX) / lv.cw), 0.0, double(lv.nx - 1)));
    };
    auto row = [&lv](double y) {
      return int(std::clamp(std::floor((y - lv.minY) / lv.ch), 0.0, double(lv.ny - 1)));
    };
    const int c0 = col(lx), c1 = col(hx);
    const double dx = bx - ax, dy = by - ay;
    for (int c = c0; c <= c1; ++c) {
      double y0 = ly, y1 = hy;
      if (c0 != c1 && dx != 0.0) {
        const double xa = lv.minX + c * lv.cw - m_pad, xb = lv.minX + (c + 1) * lv.cw + m_pad;
        const double ta = std::clamp((xa - ax) / dx, 0.0, 1.0);
        const double tb = std::clamp((xb - ax) / dx, 0.0, 1.0);
        const double ya = ay + ta * dy, yb = ay + tb * dy;
        y0 = std::min(ya, yb) - m_pad;
        y1 = std::max(ya, yb) + m_pad;
      }
      const int r0 = row(y0), r1 = row(y1);
      for (int r = r0; r <= r1; ++r)
        if (!f(size_t(r) * size_t(lv.nx) + size_t(c)))
          return false;
    }
    return true;
  }

  double m_pad = 0, m_baseCell = 1;
  std::vector<Level> m_levels;
  std::vector<Entry> m_entries;
  std::vector<Vertex*> m_wide;
};

struct TessRun {
  double t = 0.0; // contour tolerance (absolute)
  double t2 = 0.0;
  double rayLength = 0.0;
  TessGrid grid; // decomposition only: the chain no longer changes orientation then
  std::vector<TessCrossing> rayList; // crossings of the last ray
  // A ray searched over the grid may hold only its nearest crossings: the first rayCertain
  // entries are sure; the rest is searched when needed.
  bool rayComplete = true;
  size_t rayCertain = 0;
  const Vertex* rayFrom = nullptr;
  double rayToX = 0.0, rayToY = 0.0;
  Contour* rayScope = nullptr;
  std::vector<TessCrossing> segList; // crossings of the last chord

  TessRun() {
    rayList.reserve(30);
    segList.reserve(30);
  }

  // Ray rule; false when the vertex has no ray.
  bool vertexRay(const Vertex* p, double& bx, double& by) const;
  // Crossings of the segment from a to (bx, by) with the edges of one contour or the chain from
  // it; bVertex (may be null) is the vertex at the far end.
  void crossings(const Vertex* a, double bx, double by, const Vertex* bVertex, Contour* scope,
                 bool wholeChain, std::vector<TessCrossing>& out, double reach = 1.0);
  // The ray's crossings with its own contour, nearest first (decomposition).
  void rayCrossings(const Vertex* v, double bx, double by, Contour* scope);
  void completeRay();
  Vertex* visibleVertex(Vertex* v, const std::vector<TessCrossing>& start, bool merging,
                        Contour* scope);

  bool mergeHoles(Contour* outer, double areaTol);
  // One round of the decomposition of c: the new piece of a split, or null when c is done.
  Contour* decomposeStep(Contour* c, uint64_t& splitBudget);
  void decompose(Contour* c, uint64_t& splitBudget);
  Contour* touchingSplit(Contour* c);
};

bool tessVertexRayImpl(const Vertex* p, double& bx, double& by, double rayLength, double t) {
  const TessXY pp = tessXY(p), pv = tessXY(p->prev), pn = tessXY(p->next);
  const double e1x = pp.x - pv.x, e1y = pp.y - pv.y;
  const double e2x = pp.x - pn.x, e2y = pp.y - pn.y;
  const double n1 = std::sqrt(e1x * e1x + e1y * e1y);
  const double n2 = std::sqrt(e2x * e2x + e2y * e2y);
  if (!(n1 > t) || !(n2 > t))
    return false;
  const double s = tessCross(e1x, e1y, e2x, e2y) / (n1 * n2);
  if (!(s <= 0.1))
    return false;
  if (s > 0.0 && e1x * e2x + e1y * e2y > 0.0)
    return false; // a sharp convex spike
  if (s < -0.2) {
    // Clearly reflex: along the bisector, into the polygon.
    double dx = e1x / n1 + e2x / n2, dy = e1y / n1 + e2y / n2;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.0))
      return false;
    bx = pp.x + rayLength * dx / len;
    by = pp.y + rayLength * dy / len;
    return true;
  }
  // Reflex by little or almost straight: along the incoming edge's right-hand normal.
  const double k = rayLength / n1;
  bx = pp.x + k * e1y;
  by = pp.y - k * e1x;
  return true;
}

bool TessRun::vertexRay(const Vertex* p, double& bx, double& by) const {
  return tessVertexRayImpl(p, bx, by, rayLength, t);
}

inline bool tessAccepted(double l, double u, double t2) {
  if (u >= 0.0)
    return u < 1.0 && (1.0 - u) * (1.0 - u) * l > t2;
  return u * u * l <= t2;
}

// The exact chord-edge test; the caller has done the index and box filters.
inline bool tessCrossingAt(double ax, double ay, double sx, double sy, double l, TessXY c, TessXY d,
                           double t2, double& u) {
  const double cax = c.x - ax, cay = c.y - ay;
  const double onLine = tessCross(sx, sy, cax, cay);
  if (std::fabs(onLine) <= t2) {
    u = (cax * sx + cay * sy) / l;
    if (tessAccepted(l, u, t2))
      return true;
  }
  const double ex = d.x - c.x, ey = d.y - c.y;
  const double den = tessCross(sx, sy, ex, ey);
  if (!(std::fabs(den) > t2))
    return false;
  const double v = tessCross(cax, cay, sx, sy) / den;
  if (!tessAccepted(ex * ex + ey * ey, v, t2))
    return false;
  u = tessCross(cax, cay, ex, ey) / den;
  return tessAccepted(l, u, t2);
}

inline bool tessCrossingOrder(const TessCrossing& p, const TessCrossing& q) {
  if (p.u != q.u)
    return p.u < q.u;
  if (p.start->pointIndex != q.start->pointIndex)
    return p.start->pointIndex < q.start->pointIndex;
  if (p.start->next->pointIndex != q.start->next->pointIndex)
    return p.start->next->pointIndex < q.start->next->pointIndex;
  return std::less<const Vertex*>()(p.start, q.start);
}

void TessRun::crossings(const Vertex* a, double bx, double by, const Vertex* bVertex,
                        Contour* scope, bool wholeChain, std::vector<TessCrossing>& out,
                        double reach) {
  out.clear();
  const TessXY pa = tessXY(a);
  const double sx = bx - pa.x, sy = by - pa.y;
  const double l = sx * sx + sy * sy;
  const double minX = std::min(pa.x, bx) - t, maxX = std::max(pa.x, bx) + t;
  const double minY = std::min(pa.y, by) - t, maxY = std::max(pa.y, by) + t;
  const int32_t ia = a->pointIndex;
  const int32_t ib = bVertex ? bVertex->pointIndex : ia;
  auto test = [&](Vertex* e, TessXY pc, TessXY pd) {
    const Vertex* f = e->next;
    if (e->pointIndex == ia || e->pointIndex == ib || f->pointIndex == ia || f->pointIndex == ib)
      return;
    if (std::max(pc.x, pd.x) < minX || std::min(pc.x, pd.x) > maxX || std::max(pc.y, pd.y) < minY ||
        std::min(pc.y, pd.y) > maxY)
      return;
    double u;
    if (tessCrossingAt(pa.x, pa.y, sx, sy, l, pc, pd, t2, u))
      out.push_back({e, u});
  };
  if (!wholeChain && grid.ready()) {
    // Only the cells of the first part of the segment (reach) are searched; the exact test
    // still uses the whole segment, so that every parameter is the one of a full search.
    const double ex = reach < 1.0 ? pa.x + reach * sx : bx;
    const double ey = reach < 1.0 ? pa.y + reach * sy : by;
    grid.visit(pa.x, pa.y, ex, ey, [&](Vertex* e) {
      if (e->next && e->contour == scope)
        test(e, tessXY(e), tessXY(e->next));
    });
    std::sort(out.begin(), out.end(), tessCrossingOrder);
    out.erase(std::unique(
                  out.begin(), out.end(),
                  [](const TessCrossing& p, const TessCrossing& q) { return p.start == q.start; }),
              out.end());
    if (&out == &rayList) {
      rayComplete = reach >= 1.0;
      rayCertain = out.size();
    }
    return;
  }
  for (Contour* c = scope; c; c = wholeChain ? c->next : nullptr) {
    Vertex* first = c->head;
    if (!first)
      continue;
    Vertex* e = first;
    TessXY pc = tessXY(e);
    do {
      const TessXY pd = tessXY(e->next);
      test(e, pc, pd);
      pc = pd;
      e = e->next;
    } while (e != first);
  }
  std::sort(out.begin(), out.end(), tessCrossingOrder);
  if (&out == &rayList) {
    rayComplete = true;
    rayCertain = out.size();
  }
}

void TessRun::rayCrossings(const Vertex* v, double bx, double by, Contour* scope) {
  rayFrom = v;
  rayToX = bx;
  rayToY = by;
  rayScope = scope;
  if (grid.ready()) {
    const TessXY pa = tessXY(v);
    const double len = std::hypot(bx - pa.x, by - pa.y);
    // Search a short stretch first and widen it until a nearest crossing is sure.
    for (double reach = 8.0 * grid.baseCell(); reach < len; reach *= 4.0) {
      crossings(v, bx, by, nullptr, scope, false, rayList, reach / len);
      const double sure = (reach - 2.0 * grid.pad()) / len;
      size_t k = 0;
      while (k < rayList.size() && rayList[k].u < sure)
        ++k;
      if (k > 0) {
        rayComplete = false;
        rayCertain = k;
        return;
      }
    }
  }
  crossings(v, bx, by, nullptr, scope, false, rayList);
  rayComplete = true;
  rayCertain = rayList.size();
}

void TessRun::completeRay() {
  if (rayComplete)
    return;
  crossings(rayFrom, rayToX, rayToY, nullptr, rayScope, false, rayList);
  rayComplete = true;
  rayCertain = rayList.size();
}

inline bool tessIsTriangleImpl(const Contour* c) {
  return c->head && c->head->next->next == c->head->prev;
}

inline bool tessRingAtMostTwoImpl(const Contour* c) {
  return c->head && c->head->next == c->head->prev;
}

inline double tessDist2(const Vertex* p, const Vertex* q) {
  const TessXY a = tessXY(p), b = tessXY(q);
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

bool tessInConeImpl(const Vertex* p, const Vertex* q) {
  const TessXY pp = tessXY(p), pv = tessXY(p->prev), pn = tessXY(p->next), pq = tessXY(q);
  const double ax = pp.x - pv.x, ay = pp.y - pv.y;
  const double bx = pp.x - pn.x, by = pp.y - pn.y;
  // Direction from p towards q; the interior lies to the right of every edge.
  const double qx = pq.x - pp.x, qy = pq.y - pp.y;
  if (tessCross(ax, ay, bx, by) < 0.0) // reflex p: all but the outer wedge
    return !(tessCross(ax, ay, qx, qy) >= 0.0 && tessCross(qx, qy, bx, by) >= 0.0);
  return tessCross(qx, qy, ax, ay) > 0.0 && tessCross(bx, by, qx, qy) > 0.0;
}

Vertex* TessRun::visibleVertex(Vertex* v, const std::vector<TessCrossing>& start, bool merging,
                               Contour* scope) {
  double best = 1e300;
  const std::vector<TessCrossing>* list = &start;
  size_t at = 0;
  Vertex* seen[2] = {nullptr, nullptr};
  for (int round = 0; round < kTessMaxVisibleRounds; ++round) {
    if (list == &rayList && at >= rayCertain)
      completeRay();
    if (at >= list->size())
      return nullptr;
    Vertex* s = (*list)[at].start;
    Vertex* e = s->next;
    if (merging && s->contour == v->contour)
      return nullptr;
    const bool useS = s != v->next && tessInConeImpl(v, s) && tessInConeImpl(s, v);
    const bool useE = e != v->prev && tessInConeImpl(v, e) && tessInConeImpl(e, v);
    Vertex* pick = nullptr;
    if (useS && useE)
      pick = tessDist2(s, v) < tessDist2(e, v) ? s : e;
    else if (useS)
      pick = s;
    else if (useE)
      pick = e;
    if (!pick) {
      // The same edge seen from both sides (a bridge): look past it.
      if (list == &rayList && at + 1 >= rayCertain)
        completeRay();
      if (list->size() - at >= 2) {
        const Vertex* s1 = (*list)[at + 1].start;
        if (s->pointIndex == s1->next->pointIndex && e->pointIndex == s1->pointIndex) {
          ++at;
          continue;
        }
      }
      return nullptr;
    }
    const double h = tessDist2(pick, v);
    if (!(h <= best) || std::fabs(h) <= t)
      return nullptr;
    // Two candidates at one distance whose chords cross each other's edges would alternate.
    if (h == best && (pick == seen[0] || pick == seen[1]))
      return nullptr;
    seen[round & 1] = pick;
    best = h;
    const TessXY pp = tessXY(pick);
    crossings(v, pp.x, pp.y, pick, scope, merging, segList);
    if (segList.empty())
      return pick;
    list = &segList;
    at = 0;
  }
  return nullptr;
}

// Copy of a chain into new records of the same holder.
Contour* tessCopyChain(Contour* first) {
  Contour* result = nullptr;
  Contour* last = nullptr;
  for (Contour* c = first; c; c = c->next) {
    Contour* n = Contour::create(c->points, (c->flags & Contour::kIs2d) != 0, c->holder);
    n->flags |= c->flags & Contour::kClockwise;
    n->tolerance = c->tolerance;
    if (Vertex* h = c->head) {
      Vertex* v = h;
      do {
        n->addVertex(v->pointIndex, v->edgeData);
        v = v->next;
      } while (v != h);
    }
    if (last)
      last->next = n;
    else
      result = n;
    last = n;
  }
  return result;
}

// Sets the orientation bit, or the degenerate bit when the area is within areaTol; true when
// the contour is not degenerate.
bool tessOrient(Contour* c, double areaTol) {
  const double area = c->signedArea();
  if (std::fabs(area) > areaTol) {
    if (area >= 0.0)
      c->flags |= Contour::kClockwise;
    else
      c->flags &= ~uint32_t(Contour::kClockwise);
    return true;
  }
  c->flags |= Contour::kDegenerate;
  return false;
}

void tessReverse(Contour* c) {
  c->flags ^= Contour::kClockwise;
  Vertex* h = c->head;
  if (!h)
    return;
  int32_t carried = h->prev->edgeData;
  Vertex* v = h;
  do {
    Vertex* oldNext = v->next;
    const int32_t own = v->edgeData;
    v->edgeData = carried;
    carried = own;
    std::swap(v->next, v->prev);
    v = oldNext;
  } while (v != h);
}

void tessRemoveDuplicates(Contour* first) {
  for (Contour* c = first; c; c = c->next) {
    const double t2 = c->tolerance * c->tolerance;
    Vertex* v = c->head;
    if (!v)
      continue;
    for (;;) {
      Vertex* n = v->next;
      const TessXY a = tessXY(v), b = tessXY(n);
      const double dx = a.x - b.x, dy = a.y - b.y;
      if (dx * dx + dy * dy <= t2) {
        if (n == c->head) {
          tessUnlink(c, v);
          break;
        }
        tessUnlink(c, n);
        continue;
      }
      v = n;
      if (v == c->head)
        break;
    }
  }
}

// Joins hole h into contour c through two coincident edges a' -> b and b' -> a.
void tessBridge(Contour* c, Vertex* a, Contour* h, Vertex* b) {
  MemoryHolder* holder = c->holder;
  Vertex* a2 = tessCopyVertex(holder, a, c, 0);
  Vertex* b2 = tessCopyVertex(holder, b, c, 0);
  tessSetOwner(b, c);
  Vertex* aPrev = a->prev;
  Vertex* bPrev = b->prev;
  aPrev->next = a2;
  a2->prev = aPrev;
  a2->next = b;
  b->prev = a2;
  bPrev->next = b2;
  b2->prev = bPrev;
  b2->next = a;
  a->prev = b2;
  h->head = nullptr;
}

// Cuts contour c along the diagonal p - q; the ring without p's side goes to a new contour
// linked right behind c. Returns the new contour.
Contour* tessSplit(Contour* c, Vertex* p, Vertex* q) {
  MemoryHolder* holder = c->holder;
  Contour* n = Contour::create(c->points, (c->flags & Contour::kIs2d) != 0, holder);
  n->tolerance = c->tolerance;
  Vertex* p2 = tessCopyVertex(holder, p, c, 0);
  Vertex* q2 = tessCopyVertex(holder, q, c, 0);
  Vertex* pPrev = p->prev;
  Vertex* qPrev = q->prev;
  qPrev->next = q2;
  q2->prev = qPrev;
  q2->next = p;
  p->prev = q2;
  pPrev->next = p2;
  p2->prev = pPrev;
  p2->next = q;
  q->prev = p2;
  // Give the smaller ring to the new contour so that ownership updates stay cheap.
  Vertex* x = p->next;
  Vertex* y = q->next;
  while (x != p && y != q) {
    x = x->next;
    y = y->next;
  }
  if (x == p) {
    c->head = q;
    n->head = p;
  } else {
    c->head = p;
    n->head = q;
  }
  tessSetOwner(n->head, n);
  n->next = c->next;
  c->next = n;
  return n;
}

bool TessRun::mergeHoles(Contour* outer, double areaTol) {
  tessRemoveDuplicates(outer);
  if (!tessOrient(outer, areaTol))
    return false;
  if (!(outer->flags & Contour::kClockwise))
    tessReverse(outer);
  for (Contour* h = outer->next; h; h = h->next) {
    tessOrient(h, areaTol);
    if (h->flags & Contour::kClockwise)
      tessReverse(h);
  }

  while (Contour* h = outer->next) {
    if (!h->head || tessRingAtMostTwoImpl(h)) {
      outer->next = h->next;
      h->next = nullptr;
      continue;
    }
    bool reversed = false;
    for (;;) {
      rayList.clear();
      bool bridged = false;
      Vertex* v = h->head;
      do {
        double bx, by;
        if (vertexRay(v, bx, by)) {
          crossings(v, bx, by, nullptr, outer, true, rayList);
          if (!rayList.empty() && rayList.front().start->contour != h) {
            if (Vertex* w = visibleVertex(v, rayList, true, outer)) {
              Contour* g = w->contour;
              if (g == outer) {
                tessBridge(outer, w, h, v);
                outer->next = h->next;
                h->next = nullptr;
              } else {
                tessBridge(h, v, g, w);
                Contour* before = outer;
                while (before->next != g)
                  before = before->next;
                before->next = g->next;
                g->next = nullptr;
              }
              bridged = true;
              break;
            }
          }
        }
        v = v->next;
      } while (v != h->head);
      if (bridged)
        break;
      // No bridge: an odd count of own crossings means the rays started inside the hole.
      int count = 1;
      for (size_t k = 1; k < rayList.size(); ++k)
        if (rayList[k].start->contour == h)
          ++count;
      if ((count & 1) == 0 || reversed) {
        outer->next = h->next;
        h->next = nullptr;
        break;
      }
      tessReverse(h);
      reversed = true;
    }
  }
  return true;
}

Contour* TessRun::decomposeStep(Contour* c, uint64_t& splitBudget) {
  if (!c->head || tessRingAtMostTwoImpl(c) || tessIsTriangleImpl(c) || splitBudget == 0)
    return nullptr;
  Vertex* v = c->head;
  do {
    double bx, by;
    if (vertexRay(v, bx, by)) {
      c->flags |= Contour::kDegenerate;
      rayCrossings(v, bx, by, c);
      if (!rayList.empty()) {
        if (Vertex* w = visibleVertex(v, rayList, false, c)) {
          c->flags &= ~uint32_t(Contour::kDegenerate);
          Contour* piece = tessSplit(c, v, w);
          if (grid.ready()) {
            grid.add(v->prev); // the diagonal's copy on each side
            grid.add(w->prev);
          }
          --splitBudget;
          return piece;
        }
      }
    }
    v = v->next;
  } while (v != c->head);
  if (!(c->flags & Contour::kDegenerate))
    return nullptr; // convex
  Contour* piece = touchingSplit(c);
  if (piece)
    --splitBudget;
  return piece;
}

// Decomposes c and every piece split from it. A piece is finished before its parent goes on:
// the result does not depend on the order (each piece searches only its own edges), and the
// grid then drops the finished piece's edges early.
void TessRun::decompose(Contour* c, uint64_t& splitBudget) {
  c->flags &= ~uint32_t(Contour::kDegenerate);
  std::vector<Contour*> stack{c};
  while (!stack.empty()) {
    Contour* top = stack.back();
    if (Contour* piece = decomposeStep(top, splitBudget)) {
      stack.push_back(piece);
    } else {
      top->flags |= kTessFinished;
      stack.pop_back();
    }
  }
}

// Whether point p lies on the edge s -> s->next within tol; param receives its parameter.
bool tessOnEdge(const Vertex* s, TessXY p, double tol, double& param) {
  const TessXY ps = tessXY(s), pt = tessXY(s->next);
  const double ex = pt.x - ps.x, ey = pt.y - ps.y;
  const double el = ex * ex + ey * ey;
  const double rx = p.x - ps.x, ry = p.y - ps.y;
  double dist2;
  if (el > 0.0) {
    param = (rx * ex + ry * ey) / el;
    const double k = std::clamp(param, 0.0, 1.0);
    const double dx = rx - k * ex, dy = ry - k * ey;
    dist2 = dx * dx + dy * dy;
  } else {
    param = 1.0; // a zero-length edge: the touching point is its end
    dist2 = rx * rx + ry * ry;
  }
  return dist2 <= tol * tol;
}

Contour* TessRun::touchingSplit(Contour* c) {
  const double tol = gTol.equalPoint();
  Vertex* h = c->head;
  Vertex* r = h;
  std::vector<Vertex*> near;
  do {
    const TessXY pr = tessXY(r);
    Vertex* rPrev = r->prev;
    Vertex* found = nullptr;
    double param = 0.0;
    // Edges from the one starting two vertices after r to the one ending at r's previous vertex;
    // the first in ring order is cut.
    if (grid.ready()) {
      near.clear();
      grid.visit(pr.x, pr.y, pr.x, pr.y, [&](Vertex* s) {
        double p;
        if (s->next && s->contour == c && s != r && s != r->next && s != rPrev &&
            tessOnEdge(s, pr, tol, p))
          near.push_back(s);
      });
      if (!near.empty()) {
        for (Vertex* s = r->next->next; s != rPrev && s != r; s = s->next) {
          if (std::find(near.begin(), near.end(), s) != near.end()) {
            found = s;
            tessOnEdge(s, pr, tol, param);
            break;
          }
        }
      }
    } else {
      for (Vertex* s = r->next->next; s != rPrev && s != r; s = s->next) {
        if (tessOnEdge(s, pr, tol, param)) {
          found = s;
          break;
        }
      }
    }
    if (found) {
      Vertex* s = found;
      Vertex* t = s->next;
      Vertex* m;
      if (std::fabs(param - 1.0) <= 1e-10) {
        m = t;
      } else {
        // The part m -> t of the edge keeps the edge's data.
        m = tessCopyVertex(c->holder, r, c, s->edgeData);
        tessInsertBefore(m, t);
        if (grid.ready())
          grid.add(m);
      }
      // c keeps m -> t -> ... -> rPrev -> m; a new contour takes r -> ... -> s -> r.
      Contour* n = Contour::create(c->points, (c->flags & Contour::kIs2d) != 0, c->holder);
      n->tolerance = c->tolerance;
      rPrev->next = m;
      m->prev = rPrev;
      s->next = r;
      r->prev = s;
      c->head = rPrev;
      n->head = r;
      tessSetOwner(r, n);
      n->next = c->next;
      c->next = n;
      return n;
    }
    r = r->next;
  } while (r != h);
  return nullptr;
}

} // namespace

Contour* Contour::tessellate(uint32_t tessFlags, double tolerance) {
  const double rel = tolerance > 0.0 ? tolerance : 1e-9;
  double diagonal = 0.0;
  const double scale = vyGeTessContourScale(this, diagonal);
  Contour* work = (tessFlags & kWorkOnCopy) ? tessCopyChain(this) : this;
  if (!head || !std::isfinite(diagonal) || !std::isfinite(scale))
    return work; // nothing to measure: no decomposition on NaN or infinite coordinates
  work->tolerance = rel * diagonal;

  TessRun run;
  run.t = work->tolerance;
  run.t2 = run.t * run.t;
  run.rayLength = 1.1 * diagonal;

  if (!(tessFlags & kNoHoles) && !run.mergeHoles(work, scale * rel))
    return work;

  // Each split adds at most two vertices; bound the rounds by what the chain holds.
  uint64_t vertices = 0;
  for (Contour* c = work; c; c = c->next)
    vertices += c->vertexCount();
  uint64_t splitBudget = 2 * vertices + 16;
  if (vertices >= TessGrid::kMinEdges)
    run.grid.build(work, vertices, std::max(run.t, gTol.equalPoint()));
  for (Contour* c = work; c; c = c->next) {
    if (c->flags & kTessFinished)
      continue;
    c->tolerance = work->tolerance;
    run.decompose(c, splitBudget);
  }
  for (Contour* c = work; c; c = c->next)
    c->flags &= ~kTessFinished;
  return work;
}

} // namespace VyGeTess2

// ---------------------------------------------------------------------------------------------
// Free helpers

double vyGeTessContourScale(const VyGeTess2::Contour* contour, double& diagonal) {
  diagonal = 0.0;
  if (!contour || !contour->head)
    return 0.0;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  bool nonFinite = false;
  const VyGeTess2::Vertex* v = contour->head;
  do {
    const double* p = VyGeTess2::tessPointOf(v);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]))
      nonFinite = true;
    minX = std::min(minX, p[0]);
    maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]);
    maxY = std::max(maxY, p[1]);
    v = v->next;
  } while (v != contour->head);
  if (nonFinite) {
    diagonal = std::nan("");
    return diagonal;
  }
  const double dx = maxX - minX, dy = maxY - minY;
  diagonal = std::sqrt(dx * dx + dy * dy);
  double m = diagonal;
  for (double c : {minX, minY, maxX, maxY})
    m = std::max(m, std::fabs(c));
  return m;
}

bool vyGeTessInCone(const VyGeTess2::Vertex* p, const VyGeTess2::Vertex* q) {
  return VyGeTess2::tessInConeImpl(p, q);
}

bool vyGeTessIsTriangle(const VyGeTess2::Contour* contour) {
  return contour && contour->head && contour->head->next->next == contour->head->prev;
}

bool vyGeTessRingAtMostTwo(const VyGeTess2::Contour* contour) {
  return contour && contour->head && contour->head->next == contour->head->prev;
}

bool vyGeTessParamAccepted(double l, double u, double t2) {
  return VyGeTess2::tessAccepted(l, u, t2);
}

bool vyGeTessPointCrossing(const VyGeTess2::Vertex* a, double bx, double by, double l,
                           const VyGeTess2::Vertex* c, const VyGeTess2::Vertex* d, double& u,
                           double t2) {
  const VyGeTess2::TessXY pa = VyGeTess2::tessXY(a);
  return VyGeTess2::tessCrossingAt(pa.x, pa.y, bx - pa.x, by - pa.y, l, VyGeTess2::tessXY(c),
                                   VyGeTess2::tessXY(d), t2, u);
}

bool vyGeTessVertexRay(const VyGeTess2::Vertex* p, double& outX, double& outY, double rayLength,
                       const VyGeTolerance& tol) {
  return VyGeTess2::tessVertexRayImpl(p, outX, outY, rayLength, tol.equalPoint());
}
