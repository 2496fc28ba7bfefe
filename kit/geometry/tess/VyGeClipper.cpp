#include "kit/geometry/tess/VyGeClipper.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyResult.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace VyGeClipperDetail {

// The only tolerance of the clipper: coincidence of edges and parallelism of crossing edges.
constexpr double kClipEps = 2.220446049250313e-16;
// Beyond this magnitude coordinate differences could overflow.
constexpr double kClipMaxCoord = 1e300;

enum : int { kAbove = 0, kBelow = 1 };
enum : int { kPolyClip = 0, kPolySubj = 1 };
enum : int { kSideLeft = 0, kSideRight = 1 };
enum : unsigned char { kUnbundled = 0, kBundleHead = 1, kBundleTail = 2 };
enum : int { kHorNone = 0, kHorBottom = 1, kHorTop = 2 };

// Vertex classes: top-right + 2 top-left + 4 bottom-right + 8 bottom-left.
enum : int {
  kClsExtMax = 1,
  kClsExtLeftInter = 2,
  kClsExtRightInter = 4,
  kClsRightEdge = 5,
  kClsIntMaxMin = 6,
  kClsIntMin = 7,
  kClsExtMin = 8,
  kClsExtMaxMin = 9,
  kClsLeftEdge = 10,
  kClsIntLeftInter = 11,
  kClsIntRightInter = 13,
  kClsIntMax = 14
};

// Horizontal state after a bundle: [state][2 x (existence - 1) + parity].
constexpr int kClipNextHorState[3][6] = {
    {kHorBottom, kHorTop, kHorTop, kHorBottom, kHorNone, kHorNone},
    {kHorNone, kHorNone, kHorNone, kHorNone, kHorTop, kHorTop},
    {kHorNone, kHorNone, kHorNone, kHorNone, kHorBottom, kHorBottom}};

[[noreturn]] void clipOutOfMemory() { throw VyError(eOutOfMemory); }

size_t clipArrayBytes(size_t count, size_t elementSize) {
  if (elementSize && count > SIZE_MAX / elementSize)
    clipOutOfMemory();
  return count * elementSize;
}

void* clipHeapAlloc(size_t bytes) {
  if (bytes == 0)
    bytes = 1;
  if (bytes > UINT32_MAX)
    clipOutOfMemory();
  void* p = vyAllocMemory(static_cast<uint32_t>(bytes));
  if (!p)
    clipOutOfMemory();
  return p;
}

// All working nodes of one call live in a few large heap blocks released together, so an
// exception thrown half-way leaks nothing.
class ClipArena {
public:
  ClipArena() = default;
  ClipArena(const ClipArena&) = delete;
  ClipArena& operator=(const ClipArena&) = delete;
  ~ClipArena() {
    while (m_blocks) {
      Block* next = m_blocks->next;
      vyFreeMemory(m_blocks);
      m_blocks = next;
    }
  }

  void* take(size_t bytes) {
    bytes = (bytes + (kAlign - 1)) & ~(kAlign - 1);
    if (bytes > m_left)
      grow(bytes);
    void* p = m_cursor;
    m_cursor += bytes;
    m_left -= bytes;
    return p;
  }

  template <class T> T* make() { return new (take(sizeof(T))) T(); }

  // Uninitialised room for count records; the caller sets every field it uses.
  template <class T> T* takeArray(size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    return static_cast<T*>(take(clipArrayBytes(count, sizeof(T))));
  }

private:
  static constexpr size_t kAlign = 8; // doubles and pointers only
  static constexpr size_t kHeader = 16;
  // Small clips stay in one small block; big ones grow geometrically.
  static constexpr size_t kFirstBlock = 8 * 1024;
  static constexpr size_t kMaxBlock = 1024 * 1024;
  struct Block {
    Block* next;
  };

  void grow(size_t bytes) {
    if (bytes > SIZE_MAX - kHeader)
      clipOutOfMemory();
    size_t size = std::max(m_nextBlock, bytes + kHeader);
    m_nextBlock = std::min(m_nextBlock * 2, kMaxBlock);
    Block* b = static_cast<Block*>(clipHeapAlloc(size));
    b->next = m_blocks;
    m_blocks = b;
    m_cursor = reinterpret_cast<char*>(b) + kHeader;
    m_left = size - kHeader;
  }

  Block* m_blocks = nullptr;
  char* m_cursor = nullptr;
  size_t m_left = 0;
  size_t m_nextBlock = kFirstBlock;
};

// A growable array of plain records on the kit heap.
template <class T> class ClipBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

public:
  ClipBuffer() = default;
  ClipBuffer(const ClipBuffer&) = delete;
  ClipBuffer& operator=(const ClipBuffer&) = delete;
  ~ClipBuffer() {
    if (m_data)
      vyFreeMemory(m_data);
  }

  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* data() { return m_data; }
  T& operator[](size_t i) { return m_data[i]; }
  const T& operator[](size_t i) const { return m_data[i]; }
  void clear() { m_size = 0; }
  void resize(size_t n) {
    reserve(n);
    m_size = n;
  }

  void reserve(size_t n) {
    if (n <= m_capacity)
      return;
    T* fresh = static_cast<T*>(clipHeapAlloc(clipArrayBytes(n, sizeof(T))));
    if (m_size)
      std::memcpy(static_cast<void*>(fresh), m_data, m_size * sizeof(T));
    if (m_data)
      vyFreeMemory(m_data);
    m_data = fresh;
    m_capacity = n;
  }

  void push(const T& value) {
    if (m_size == m_capacity)
      reserve(m_capacity ? m_capacity * 2 : 16);
    m_data[m_size++] = value;
  }

  void insertAt(size_t pos, const T& value) {
    push(value);
    if (pos + 1 < m_size) {
      std::memmove(static_cast<void*>(m_data + pos + 1), m_data + pos,
                   (m_size - 1 - pos) * sizeof(T));
      m_data[pos] = value;
    }
  }

private:
  T* m_data = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

struct ClipOutVertex {
  double x;
  double y;
  ClipOutVertex* next;
};

// An output contour (vertex list with two open ends) or a triangle strip (left and right
// vertex lists).
struct ClipOutPoly {
  int active;
  bool hole;
  ClipOutVertex* v[2];    // contour: left and right end; strip: heads of the two lists
  ClipOutVertex* tail[2]; // strip: tails of the two lists
  ClipOutPoly* proxy;     // contour: the node owning the merged list (resolved lazily)
  ClipOutPoly* next;
};

struct ClipEdge {
  VyClipVertex bot;
  VyClipVertex top;
  double xb; // x at the bottom of the current scanbeam
  double xt; // x at its top
  double dx;
  int type;
  bool bundle[2][2]; // [above/below][clip/subject]
  bool bside[2];     // [clip/subject]: the parity on the edge's left side
  unsigned char bstate[2];
  ClipOutPoly* outp[2];
  ClipEdge* prev;
  ClipEdge* next;
  ClipEdge* succ;
};

struct ClipBound {
  double y;
  double x;
  double dx;
  size_t seq;
  ClipEdge* first;
};

struct ClipSortedEdge {
  ClipEdge* edge;
  double xb;
  double xt;
  double dx;
};

struct ClipCrossing {
  ClipEdge* e0;
  ClipEdge* e1;
  double x;
  double y; // above the scanbeam bottom
  size_t seq;
};

struct ClipBox {
  double xmin, ymin, xmax, ymax;
};

bool clipContourUsable(const VyClipVertexList& contour) {
  if (contour.numVertices <= 0 || !contour.vertices)
    return false;
  for (int i = 0; i < contour.numVertices; ++i) {
    const VyClipVertex& v = contour.vertices[i];
    if (!(std::fabs(v.x) <= kClipMaxCoord) || !(std::fabs(v.y) <= kClipMaxCoord))
      return false; // also rejects NaN
  }
  return true;
}

int clipContourCount(const VyClipPolygon* p) {
  return (p->contours && p->numContours > 0) ? p->numContours : 0;
}

double clipEdgeXAt(const ClipEdge* e, double y) {
  double x = e->bot.x + e->dx * (y - e->bot.y);
  if (!std::isfinite(x)) // an almost horizontal edge with an overflowing slope
    x = e->bot.x + (e->top.x - e->bot.x) * ((y - e->bot.y) / (e->top.y - e->bot.y));
  return x;
}

void clipReleasePolygon(VyClipPolygon* p) {
  if (!p)
    return;
  if (p->contours) {
    for (int c = 0; c < p->numContours; ++c)
      if (p->contours[c].vertices)
        vyFreeMemory(p->contours[c].vertices);
    vyFreeMemory(p->contours);
  }
  if (p->holes)
    vyFreeMemory(p->holes);
  p->numContours = 0;
  p->holes = nullptr;
  p->contours = nullptr;
}

void clipReleaseTristrip(VyClipTristrip* t) {
  if (!t)
    return;
  if (t->strips) {
    for (int s = 0; s < t->numStrips; ++s)
      if (t->strips[s].vertices)
        vyFreeMemory(t->strips[s].vertices);
    vyFreeMemory(t->strips);
  }
  t->numStrips = 0;
  t->strips = nullptr;
}

// One clipping operation: the edge tables, the sweep and the collected output.
class ClipSweep {
public:
  ClipSweep(VyClipOp op, bool strips) : m_op(op), m_strips(strips) {}

  // Steps up to the scanbeam table. False when no contour contributes an edge.
  bool build(VyClipPolygon* subject, VyClipPolygon* clip);
  void sweep();
  bool crossingsFound() const { return m_crossingsFound; }
  void emitContours(VyClipPolygon* result);
  void emitStrips(VyClipTristrip* result);

private:
  void markContributing(VyClipPolygon* subject, VyClipPolygon* clip);
  void buildEdges(const VyClipPolygon* poly, const unsigned char* use, int type);
  void addToAet(ClipEdge* edge);
  void quadrants(const bool c[4], const bool s[4], bool out[4]) const;
  void processRowContour(ClipEdge* edge, int vclass, double yb, double& px, ClipOutPoly*& cf);
  void processRowStrip(ClipEdge* edge, int vclass, double yb, ClipEdge*& cf, int& cft);
  void buildCrossings(double dy);
  void processCrossing(const ClipCrossing& node, double yb);
  void crossingContour(ClipEdge* e0, ClipEdge* e1, int vclass, double ix, double iy);
  void crossingStrip(ClipEdge* e0, ClipEdge* e1, int vclass, double ix, double iy);
  void swapInAet(ClipEdge* e0, ClipEdge* e1);

  // contour output
  ClipOutVertex* newVertex(double x, double y);
  static ClipOutPoly* root(ClipOutPoly* p);
  void addLocalMin(ClipEdge* edge, double x, double y);
  void addLeft(ClipOutPoly* p, double x, double y);
  void addRight(ClipOutPoly* p, double x, double y);
  void mergeLeft(ClipOutPoly* p, ClipOutPoly* q);
  void mergeRight(ClipOutPoly* p, ClipOutPoly* q);
  // strip output
  void newStrip(ClipEdge* edge, double x, double y);
  void stripVertex(ClipEdge* edge, int which, int side, double x, double y);
  static ClipEdge* stripEdgeLeftOf(ClipEdge* e);
  static ClipEdge* stripEdgeRightOf(ClipEdge* e);

  VyClipOp m_op;
  bool m_strips;
  bool m_crossingsFound = false;
  ClipArena m_arena;
  ClipBuffer<double> m_beams;
  ClipBuffer<ClipBound> m_bounds;
  ClipBuffer<VyClipVertex> m_kept;
  ClipBuffer<unsigned char> m_use[2];
  ClipBuffer<ClipSortedEdge> m_sorted;
  ClipBuffer<ClipCrossing> m_crossings;
  size_t m_boundSeq = 0;
  ClipEdge* m_aet = nullptr;
  ClipOutPoly* m_out = nullptr;
};

void ClipSweep::markContributing(VyClipPolygon* subject, VyClipPolygon* clip) {
  // A contour whose box meets no box of the other polygon cannot add to an intersection, nor a
  // clip contour to a difference.
  const int ns = clipContourCount(subject);
  const int nc = clipContourCount(clip);
  ClipBuffer<ClipBox> boxes[2];
  const VyClipPolygon* polys[2] = {clip, subject};
  const int counts[2] = {nc, ns};
  for (int k = 0; k < 2; ++k) {
    boxes[k].resize(static_cast<size_t>(counts[k]));
    for (int c = 0; c < counts[k]; ++c) {
      ClipBox b = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
      if (m_use[k][c]) {
        const VyClipVertexList& ct = polys[k]->contours[c];
        for (int i = 0; i < ct.numVertices; ++i) {
          b.xmin = std::min(b.xmin, ct.vertices[i].x);
          b.ymin = std::min(b.ymin, ct.vertices[i].y);
          b.xmax = std::max(b.xmax, ct.vertices[i].x);
          b.ymax = std::max(b.ymax, ct.vertices[i].y);
        }
      }
      boxes[k][c] = b;
    }
  }
  auto overlap = [](const ClipBox& a, const ClipBox& b) {
    return !(a.xmax < b.xmin || b.xmax < a.xmin) && !(a.ymax < b.ymin || b.ymax < a.ymin);
  };
  for (int k = 0; k < 2; ++k) {
    if (k == kPolySubj && m_op != kClipInt)
      break;
    const int other = 1 - k;
    for (int c = 0; c < counts[k]; ++c) {
      if (!m_use[k][c])
        continue;
      bool any = false;
      for (int o = 0; o < counts[other] && !any; ++o)
        any = m_use[other][o] && overlap(boxes[k][c], boxes[other][o]);
      if (!any)
        m_use[k][c] = 0;
    }
  }
}

void ClipSweep::buildEdges(const VyClipPolygon* poly, const unsigned char* use, int type) {
  const int nc = clipContourCount(poly);
  for (int c = 0; c < nc; ++c) {
    if (!use[c])
      continue;
    const VyClipVertexList& ct = poly->contours[c];
    const int n = ct.numVertices;
    const VyClipVertex* v = ct.vertices;
    // Keep the vertices whose y differs from a neighbour's: the inner vertices of a horizontal
    // run add nothing.
    m_kept.clear();
    for (int i = 0; i < n; ++i) {
      const int prev = i ? i - 1 : n - 1;
      const int next = i + 1 < n ? i + 1 : 0;
      if (v[prev].y != v[i].y || v[next].y != v[i].y) {
        m_kept.push(v[i]);
        m_beams.push(v[i].y);
      }
    }
    const size_t nv = m_kept.size();
    if (nv < 2)
      continue;
    const VyClipVertex* k = m_kept.data();
    auto nextOf = [nv](size_t i) { return i + 1 < nv ? i + 1 : 0; };
    auto prevOf = [nv](size_t i) { return i ? i - 1 : nv - 1; };

    // Every non-horizontal edge belongs to exactly one bound, so nv edges suffice.
    ClipEdge* edges = m_arena.takeArray<ClipEdge>(nv);
    size_t used = 0;
    auto makeBound = [&](size_t minIndex, bool forward) {
      size_t count = 1;
      size_t mx = forward ? nextOf(minIndex) : prevOf(minIndex);
      while (count < nv) {
        const size_t after = forward ? nextOf(mx) : prevOf(mx);
        if (!(k[after].y > k[mx].y))
          break;
        ++count;
        mx = after;
      }
      if (used + count > nv)
        return; // cannot happen for a consistent contour; never write past the table
      ClipEdge* e = edges + used;
      used += count;
      size_t vi = minIndex;
      for (size_t i = 0; i < count; ++i) {
        e[i] = ClipEdge();
        e[i].xb = k[vi].x;
        e[i].bot = k[vi];
        vi = forward ? nextOf(vi) : prevOf(vi);
        e[i].top = k[vi];
        e[i].dx = (e[i].top.x - e[i].bot.x) / (e[i].top.y - e[i].bot.y);
        e[i].type = type;
        e[i].succ = i + 1 < count ? &e[i + 1] : nullptr;
        e[i].bside[kPolyClip] = m_op == kClipDiff ? kSideRight : kSideLeft;
        e[i].bside[kPolySubj] = kSideLeft;
      }
      m_bounds.push({k[minIndex].y, e[0].bot.x, e[0].dx, m_boundSeq++, e});
    };
    for (size_t i = 0; i < nv; ++i)
      if (k[prevOf(i)].y >= k[i].y && k[nextOf(i)].y > k[i].y)
        makeBound(i, true);
    for (size_t i = 0; i < nv; ++i)
      if (k[prevOf(i)].y > k[i].y && k[nextOf(i)].y >= k[i].y)
        makeBound(i, false);
  }
}

bool ClipSweep::build(VyClipPolygon* subject, VyClipPolygon* clip) {
  const VyClipPolygon* polys[2] = {clip, subject};
  for (int k = 0; k < 2; ++k) {
    const int n = clipContourCount(polys[k]);
    m_use[k].resize(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
      m_use[k][c] = clipContourUsable(polys[k]->contours[c]) ? 1 : 0;
  }
  if ((m_op == kClipInt || m_op == kClipDiff) && clipContourCount(subject) > 0 &&
      clipContourCount(clip) > 0)
    markContributing(subject, clip);

  buildEdges(subject, m_use[kPolySubj].data(), kPolySubj);
  buildEdges(clip, m_use[kPolyClip].data(), kPolyClip);
  if (m_bounds.empty())
    return false;

  // Scanbeam table: the distinct vertex heights, ascending.
  std::sort(m_beams.data(), m_beams.data() + m_beams.size());
  size_t unique = 0;
  for (size_t i = 0; i < m_beams.size(); ++i)
    if (unique == 0 || m_beams[i] != m_beams[unique - 1])
      m_beams[unique++] = m_beams[i];
  m_beams.resize(unique);

  // Local minima by height, then bottom x, then slope; equal ones keep their order.
  std::sort(m_bounds.data(), m_bounds.data() + m_bounds.size(),
            [](const ClipBound& a, const ClipBound& b) {
              if (a.y != b.y)
                return a.y < b.y;
              if (a.x != b.x)
                return a.x < b.x;
              if (a.dx != b.dx)
                return a.dx < b.dx;
              return a.seq < b.seq;
            });
  return true;
}

void ClipSweep::addToAet(ClipEdge* edge) {
  // Before the first edge whose bottom x is greater, or equal with a greater slope.
  ClipEdge* prev = nullptr;
  ClipEdge* cur = m_aet;
  while (cur && !(edge->xb < cur->xb || (edge->xb == cur->xb && edge->dx < cur->dx))) {
    prev = cur;
    cur = cur->next;
  }
  edge->prev = prev;
  edge->next = cur;
  if (cur)
    cur->prev = edge;
  if (prev)
    prev->next = edge;
  else
    m_aet = edge;
}

// Combines the clip and subject values of the four quadrants [tr, tl, br, bl].
void ClipSweep::quadrants(const bool c[4], const bool s[4], bool out[4]) const {
  for (int i = 0; i < 4; ++i) {
    switch (m_op) {
    case kClipDiff:
    case kClipInt:
      out[i] = c[i] && s[i];
      break;
    case kClipXor:
      out[i] = c[i] != s[i];
      break;
    case kClipUnion:
      out[i] = c[i] || s[i];
      break;
    }
  }
}

ClipOutVertex* ClipSweep::newVertex(double x, double y) {
  ClipOutVertex* v = m_arena.make<ClipOutVertex>();
  v->x = x;
  v->y = y;
  return v;
}

ClipOutPoly* ClipSweep::root(ClipOutPoly* p) {
  while (p->proxy != p) {
    p->proxy = p->proxy->proxy;
    p = p->proxy;
  }
  return p;
}

void ClipSweep::addLocalMin(ClipEdge* edge, double x, double y) {
  ClipOutPoly* p = m_arena.make<ClipOutPoly>();
  ClipOutVertex* v = newVertex(x, y);
  p->proxy = p;
  p->active = 1;
  p->v[kSideLeft] = v;
  p->v[kSideRight] = v;
  p->next = m_out;
  m_out = p;
  edge->outp[kAbove] = p;
}

void ClipSweep::addLeft(ClipOutPoly* p, double x, double y) {
  if (!p)
    return;
  ClipOutPoly* r = root(p);
  ClipOutVertex* v = newVertex(x, y);
  v->next = r->v[kSideLeft];
  r->v[kSideLeft] = v;
}

void ClipSweep::addRight(ClipOutPoly* p, double x, double y) {
  if (!p)
    return;
  ClipOutPoly* r = root(p);
  ClipOutVertex* v = newVertex(x, y);
  r->v[kSideRight]->next = v;
  r->v[kSideRight] = v;
}

// p's list goes before q's; q becomes a hole.
void ClipSweep::mergeLeft(ClipOutPoly* p, ClipOutPoly* q) {
  if (!p || !q)
    return;
  ClipOutPoly* rp = root(p);
  ClipOutPoly* rq = root(q);
  rq->hole = true;
  if (rp != rq) {
    rp->v[kSideRight]->next = rq->v[kSideLeft];
    rq->v[kSideLeft] = rp->v[kSideLeft];
    rp->proxy = rq;
    rp->active = 0;
  }
}

// p's list goes after q's; q becomes an outer contour.
void ClipSweep::mergeRight(ClipOutPoly* p, ClipOutPoly* q) {
  if (!p || !q)
    return;
  ClipOutPoly* rp = root(p);
  ClipOutPoly* rq = root(q);
  rq->hole = false;
  if (rp != rq) {
    rq->v[kSideRight]->next = rp->v[kSideLeft];
    rq->v[kSideRight] = rp->v[kSideRight];
    rp->proxy = rq;
    rp->active = 0;
  }
}

void ClipSweep::newStrip(ClipEdge* edge, double x, double y) {
  ClipOutPoly* p = m_arena.make<ClipOutPoly>();
  ClipOutVertex* v = newVertex(x, y);
  p->proxy = p;
  p->active = 1;
  p->v[kSideLeft] = v;
  p->tail[kSideLeft] = v;
  p->next = m_out;
  m_out = p;
  edge->outp[kAbove] = p;
}

void ClipSweep::stripVertex(ClipEdge* edge, int which, int side, double x, double y) {
  if (!edge || !edge->outp[which])
    return;
  ClipOutPoly* p = edge->outp[which];
  ClipOutVertex* v = newVertex(x, y);
  if (p->tail[side])
    p->tail[side]->next = v;
  else
    p->v[side] = v;
  p->tail[side] = v;
  if (p->active < INT_MAX)
    ++p->active;
}

ClipEdge* ClipSweep::stripEdgeLeftOf(ClipEdge* e) {
  for (ClipEdge* d = e->prev; d; d = d->prev)
    if (d->outp[kAbove])
      return d;
  return nullptr;
}

ClipEdge* ClipSweep::stripEdgeRightOf(ClipEdge* e) {
  for (ClipEdge* d = e->next; d; d = d->next)
    if (d->outp[kAbove])
      return d;
  return nullptr;
}

void ClipSweep::processRowContour(ClipEdge* edge, int vclass, double yb, double& px,
                                  ClipOutPoly*& cf) {
  const double xb = edge->xb;
  switch (vclass) {
  case kClsExtMin:
  case kClsIntMin:
    addLocalMin(edge, xb, yb);
    px = xb;
    cf = edge->outp[kAbove];
    break;
  case kClsExtRightInter:
    if (xb != px) {
      addRight(cf, xb, yb);
      px = xb;
    }
    edge->outp[kAbove] = cf;
    cf = nullptr;
    break;
  case kClsExtLeftInter:
    addLeft(edge->outp[kBelow], xb, yb);
    px = xb;
    cf = edge->outp[kBelow];
    break;
  case kClsExtMax:
    if (xb != px) {
      addLeft(cf, xb, yb);
      px = xb;
    }
    mergeRight(cf, edge->outp[kBelow]);
    cf = nullptr;
    break;
  case kClsIntLeftInter:
    if (xb != px) {
      addLeft(cf, xb, yb);
      px = xb;
    }
    edge->outp[kAbove] = cf;
    cf = nullptr;
    break;
  case kClsIntRightInter:
    addRight(edge->outp[kBelow], xb, yb);
    px = xb;
    cf = edge->outp[kBelow];
    edge->outp[kBelow] = nullptr;
    break;
  case kClsIntMax:
    if (xb != px) {
      addRight(cf, xb, yb);
      px = xb;
    }
    mergeLeft(cf, edge->outp[kBelow]);
    cf = nullptr;
    edge->outp[kBelow] = nullptr;
    break;
  case kClsIntMaxMin:
    if (xb != px) {
      addRight(cf, xb, yb);
      px = xb;
    }
    mergeLeft(cf, edge->outp[kBelow]);
    edge->outp[kBelow] = nullptr;
    addLocalMin(edge, xb, yb);
    cf = edge->outp[kAbove];
    break;
  case kClsExtMaxMin:
    if (xb != px) {
      addLeft(cf, xb, yb);
      px = xb;
    }
    mergeRight(cf, edge->outp[kBelow]);
    edge->outp[kBelow] = nullptr;
    addLocalMin(edge, xb, yb);
    cf = edge->outp[kAbove];
    break;
  case kClsLeftEdge:
    if (edge->bot.y == yb)
      addLeft(edge->outp[kBelow], xb, yb);
    edge->outp[kAbove] = edge->outp[kBelow];
    px = xb;
    break;
  case kClsRightEdge:
    if (edge->bot.y == yb)
      addRight(edge->outp[kBelow], xb, yb);
    edge->outp[kAbove] = edge->outp[kBelow];
    px = xb;
    break;
  default:
    break;
  }
}

void ClipSweep::processRowStrip(ClipEdge* edge, int vclass, double yb, ClipEdge*& cf, int& cft) {
  const double xb = edge->xb;
  // Closes the strip left of a new hole or gap with a rung at this height and starts the strip
  // that continues above it.
  auto restartAtLeft = [&]() {
    if (cft == kClsLeftEdge && cf) {
      if (cf->bot.y != yb)
        stripVertex(cf, kBelow, kSideLeft, cf->xb, yb);
      newStrip(cf, cf->xb, yb);
    }
  };
  switch (vclass) {
  case kClsExtMin:
    newStrip(edge, xb, yb);
    cf = edge;
    break;
  case kClsExtRightInter:
    edge->outp[kAbove] = cf ? cf->outp[kAbove] : nullptr;
    if (!cf || xb != cf->xb)
      stripVertex(edge, kAbove, kSideRight, xb, yb);
    cf = nullptr;
    break;
  case kClsExtLeftInter:
    stripVertex(edge, kBelow, kSideLeft, xb, yb);
    edge->outp[kAbove] = nullptr;
    cf = edge;
    break;
  case kClsExtMax:
    // The apex is already in the strip when its left edge ended at the same point; any other
    // current edge at this x belongs to another strip and the right list still needs the apex.
    if (!cf || xb != cf->xb || cf->outp[kBelow] != edge->outp[kBelow])
      stripVertex(edge, kBelow, kSideRight, xb, yb);
    edge->outp[kAbove] = nullptr;
    cf = nullptr;
    break;
  case kClsIntMin:
    restartAtLeft();
    edge->outp[kAbove] = cf ? cf->outp[kAbove] : nullptr;
    stripVertex(edge, kAbove, kSideRight, xb, yb);
    break;
  case kClsIntLeftInter:
    newStrip(edge, xb, yb);
    cf = edge;
    cft = kClsIntLeftInter;
    break;
  case kClsIntRightInter:
    restartAtLeft();
    stripVertex(edge, kBelow, kSideRight, xb, yb);
    edge->outp[kAbove] = nullptr;
    break;
  case kClsIntMax:
    stripVertex(edge, kBelow, kSideLeft, xb, yb);
    edge->outp[kAbove] = nullptr;
    cft = kClsIntMax;
    break;
  case kClsIntMaxMin:
    stripVertex(edge, kBelow, kSideLeft, xb, yb);
    edge->outp[kAbove] = cf ? cf->outp[kAbove] : nullptr;
    if (!cf || xb != cf->xb)
      stripVertex(edge, kAbove, kSideRight, xb, yb);
    cf = edge;
    break;
  case kClsExtMaxMin:
    stripVertex(edge, kBelow, kSideRight, xb, yb);
    edge->outp[kAbove] = nullptr;
    newStrip(edge, xb, yb);
    cf = edge;
    break;
  case kClsLeftEdge:
    if (edge->bot.y == yb)
      stripVertex(edge, kBelow, kSideLeft, xb, yb);
    edge->outp[kAbove] = edge->outp[kBelow];
    cf = edge;
    cft = kClsLeftEdge;
    break;
  case kClsRightEdge:
    edge->outp[kAbove] = cf ? cf->outp[kAbove] : nullptr;
    if (cft == kClsLeftEdge && cf) {
      if (cf->bot.y == yb) {
        stripVertex(edge, kBelow, kSideRight, xb, yb);
      } else if (edge->bot.y == yb) {
        stripVertex(cf, kBelow, kSideLeft, cf->xb, yb);
        stripVertex(edge, kBelow, kSideRight, xb, yb);
      }
    } else {
      stripVertex(edge, kBelow, kSideRight, xb, yb);
      stripVertex(edge, kAbove, kSideRight, xb, yb);
    }
    cf = nullptr;
    break;
  default:
    break;
  }
}

void ClipSweep::buildCrossings(double dy) {
  // Sift the edges, in active order, into a table ordered by x at the scanbeam top; every
  // entry an edge passes on its way down is a crossing inside the scanbeam.
  m_sorted.clear();
  m_crossings.clear();
  size_t seq = 0;
  for (ClipEdge* edge = m_aet; edge; edge = edge->next) {
    if (edge->bstate[kAbove] != kBundleHead && !edge->bundle[kAbove][kPolyClip] &&
        !edge->bundle[kAbove][kPolySubj])
      continue;
    size_t pos = m_sorted.size();
    while (pos > 0) {
      const ClipSortedEdge& entry = m_sorted[pos - 1];
      const double den = (entry.xt - entry.xb) - (edge->xt - edge->xb);
      if (edge->xt >= entry.xt || edge->dx == entry.dx || !(std::fabs(den) > kClipEps))
        break;
      double r = (edge->xb - entry.xb) / den;
      r = std::clamp(r, 0.0, 1.0); // rounding must not move the crossing out of the beam
      const double x = entry.xb + r * (entry.xt - entry.xb);
      m_crossings.push({entry.edge, edge, x, r * dy, seq++});
      --pos;
    }
    m_sorted.insertAt(pos, {edge, edge->xb, edge->xt, edge->dx});
  }
  if (!m_crossings.empty())
    m_crossingsFound = true;
  std::sort(m_crossings.data(), m_crossings.data() + m_crossings.size(),
            [](const ClipCrossing& a, const ClipCrossing& b) {
              if (a.y != b.y)
                return a.y < b.y;
              return a.seq < b.seq;
            });
}

// True when e1's bundle directly follows e0 in the active edge table.
bool clipBundlesAdjacent(const ClipEdge* e0, const ClipEdge* e1) {
  const ClipEdge* n = e0->next;
  while (n && n != e1 && n->bstate[kAbove] == kBundleTail)
    n = n->next;
  return n == e1;
}

void ClipSweep::swapInAet(ClipEdge* e0, ClipEdge* e1) {
  // e0 with the tails of its bundle moves to just after e1.
  ClipEdge* prev = e0->prev;
  if (e0->bstate[kAbove] == kBundleHead)
    while (prev && prev->bstate[kAbove] == kBundleTail)
      prev = prev->prev;
  ClipEdge* first0 = prev ? prev->next : m_aet;
  ClipEdge* first1 = e0->next;
  ClipEdge* after = e1->next;
  if (prev)
    prev->next = first1;
  else
    m_aet = first1;
  first1->prev = prev;
  e1->next = first0;
  first0->prev = e1;
  e0->next = after;
  if (after)
    after->prev = e0;
}

void ClipSweep::crossingContour(ClipEdge* e0, ClipEdge* e1, int vclass, double ix, double iy) {
  ClipOutPoly* p = e0->outp[kAbove];
  ClipOutPoly* q = e1->outp[kAbove];
  switch (vclass) {
  case kClsExtMin:
  case kClsIntMin:
    addLocalMin(e0, ix, iy);
    e1->outp[kAbove] = e0->outp[kAbove];
    break;
  case kClsExtRightInter:
    if (p) {
      addRight(p, ix, iy);
      e1->outp[kAbove] = p;
      e0->outp[kAbove] = nullptr;
    }
    break;
  case kClsExtLeftInter:
    if (q) {
      addLeft(q, ix, iy);
      e0->outp[kAbove] = q;
      e1->outp[kAbove] = nullptr;
    }
    break;
  case kClsExtMax:
    if (p && q) {
      addLeft(p, ix, iy);
      mergeRight(p, q);
      e0->outp[kAbove] = nullptr;
      e1->outp[kAbove] = nullptr;
    }
    break;
  case kClsIntLeftInter:
    if (p) {
      addLeft(p, ix, iy);
      e1->outp[kAbove] = p;
      e0->outp[kAbove] = nullptr;
    }
    break;
  case kClsIntRightInter:
    if (q) {
      addRight(q, ix, iy);
      e0->outp[kAbove] = q;
      e1->outp[kAbove] = nullptr;
    }
    break;
  case kClsIntMax:
    if (p && q) {
      addRight(p, ix, iy);
      mergeLeft(p, q);
      e0->outp[kAbove] = nullptr;
      e1->outp[kAbove] = nullptr;
    }
    break;
  case kClsIntMaxMin:
    if (p && q) {
      addRight(p, ix, iy);
      mergeLeft(p, q);
      addLocalMin(e0, ix, iy);
      e1->outp[kAbove] = e0->outp[kAbove];
    }
    break;
  case kClsExtMaxMin:
    if (p && q) {
      addLeft(p, ix, iy);
      mergeRight(p, q);
      addLocalMin(e0, ix, iy);
      e1->outp[kAbove] = e0->outp[kAbove];
    }
    break;
  default:
    break;
  }
}

void ClipSweep::crossingStrip(ClipEdge* e0, ClipEdge* e1, int vclass, double ix, double iy) {
  ClipOutPoly* p = e0->outp[kAbove];
  ClipOutPoly* q = e1->outp[kAbove];
  // The edges that bound the strips around the crossing, and their x at its height.
  ClipEdge* left = nullptr;
  ClipEdge* right = nullptr;
  double lx = 0.0;
  double rx = 0.0;
  auto findLeft = [&]() {
    left = stripEdgeLeftOf(e0);
    if (left)
      lx = clipEdgeXAt(left, iy);
    return left != nullptr;
  };
  auto findRight = [&]() {
    right = stripEdgeRightOf(e1);
    if (right)
      rx = clipEdgeXAt(right, iy);
    return right != nullptr;
  };
  switch (vclass) {
  case kClsExtMin:
    newStrip(e1, ix, iy);
    e0->outp[kAbove] = e1->outp[kAbove];
    break;
  case kClsExtRightInter:
    if (p) {
      if (findLeft())
        stripVertex(left, kAbove, kSideLeft, lx, iy);
      stripVertex(e0, kAbove, kSideRight, ix, iy);
      e1->outp[kAbove] = p;
      e0->outp[kAbove] = nullptr;
    }
    break;
  case kClsExtLeftInter:
    if (q) {
      findRight();
      stripVertex(e1, kAbove, kSideLeft, ix, iy);
      stripVertex(right, kAbove, kSideRight, rx, iy);
      e0->outp[kAbove] = q;
      e1->outp[kAbove] = nullptr;
    }
    break;
  case kClsExtMax:
    if (p && q) {
      stripVertex(e0, kAbove, kSideLeft, ix, iy);
      e0->outp[kAbove] = nullptr;
      e1->outp[kAbove] = nullptr;
    }
    break;
  case kClsIntMin:
    if (findLeft() && findRight()) {
      stripVertex(left, kAbove, kSideLeft, lx, iy);
      stripVertex(right, kAbove, kSideRight, rx, iy);
      newStrip(left, lx, iy);
      e1->outp[kAbove] = left->outp[kAbove];
      stripVertex(e1, kAbove, kSideRight, ix, iy);
      newStrip(e0, ix, iy);
      right->outp[kAbove] = e0->outp[kAbove];
      stripVertex(right, kAbove, kSideRight, rx, iy);
    }
    break;
  case kClsIntLeftInter:
    if (p) {
      stripVertex(e0, kAbove, kSideLeft, ix, iy);
      if (findRight())
        stripVertex(right, kAbove, kSideRight, rx, iy);
      e1->outp[kAbove] = p;
      e0->outp[kAbove] = nullptr;
    }
    break;
  case kClsIntRightInter:
    if (q) {
      stripVertex(e1, kAbove, kSideRight, ix, iy);
      if (findLeft())
        stripVertex(left, kAbove, kSideLeft, lx, iy);
      e0->outp[kAbove] = q;
      e1->outp[kAbove] = nullptr;
    }
    break;
  case kClsIntMax:
    if (p && q) {
      stripVertex(e0, kAbove, kSideRight, ix, iy);
      stripVertex(e1, kAbove, kSideLeft, ix, iy);
      e0->outp[kAbove] = nullptr;
      e1->outp[kAbove] = nullptr;
      if (findLeft() && findRight()) {
        stripVertex(left, kAbove, kSideLeft, lx, iy);
        newStrip(left, lx, iy);
        stripVertex(right, kAbove, kSideRight, rx, iy);
        right->outp[kAbove] = left->outp[kAbove];
        stripVertex(right, kAbove, kSideRight, rx, iy);
      }
    }
    break;
  case kClsIntMaxMin:
    if (p && q) {
      stripVertex(e0, kAbove, kSideRight, ix, iy);
      stripVertex(e1, kAbove, kSideLeft, ix, iy);
      if (findLeft() && findRight()) {
        stripVertex(left, kAbove, kSideLeft, lx, iy);
        newStrip(left, lx, iy);
        stripVertex(right, kAbove, kSideRight, rx, iy);
        e1->outp[kAbove] = left->outp[kAbove];
        stripVertex(e1, kAbove, kSideRight, ix, iy);
        newStrip(e0, ix, iy);
        right->outp[kAbove] = e0->outp[kAbove];
        stripVertex(right, kAbove, kSideRight, rx, iy);
      }
    }
    break;
  case kClsExtMaxMin:
    if (p && q) {
      stripVertex(e0, kAbove, kSideLeft, ix, iy);
      newStrip(e1, ix, iy);
      e0->outp[kAbove] = e1->outp[kAbove];
    }
    break;
  default:
    break;
  }
}

void ClipSweep::processCrossing(const ClipCrossing& node, double yb) {
  ClipEdge* e0 = node.e0;
  ClipEdge* e1 = node.e1;
  const bool a0[2] = {e0->bundle[kAbove][kPolyClip], e0->bundle[kAbove][kPolySubj]};
  const bool a1[2] = {e1->bundle[kAbove][kPolyClip], e1->bundle[kAbove][kPolySubj]};
  if ((a0[0] || a0[1]) && (a1[0] || a1[1])) {
    bool quad[2][4]; // [clip/subject][tr, tl, br, bl]
    for (int t = 0; t < 2; ++t) {
      const bool in =
          (a0[t] && e0->bside[t] == kSideLeft) || (a1[t] && e1->bside[t] == kSideRight) ||
          (!a0[t] && !a1[t] && e0->bside[t] == kSideRight && e1->bside[t] == kSideRight);
      quad[t][0] = in;
      quad[t][1] = in != a1[t];
      quad[t][2] = in != a0[t];
      quad[t][3] = (in != a1[t]) != a0[t];
    }
    bool out[4];
    quadrants(quad[kPolyClip], quad[kPolySubj], out);
    const int vclass = out[0] + 2 * out[1] + 4 * out[2] + 8 * out[3];
    const double iy = node.y + yb;
    if (m_strips)
      crossingStrip(e0, e1, vclass, node.x, iy);
    else
      crossingContour(e0, e1, vclass, node.x, iy);
  }
  // Crossing an edge of a polygon flips the other edge's side of that polygon.
  for (int t = 0; t < 2; ++t) {
    if (a0[t])
      e1->bside[t] = !e1->bside[t];
    if (a1[t])
      e0->bside[t] = !e0->bside[t];
  }
  swapInAet(e0, e1);
}

void ClipSweep::sweep() {
  const size_t nBeams = m_beams.size();
  const size_t nBounds = m_bounds.size();
  size_t boundIndex = 0;
  const int parityStart[2] = {m_op == kClipDiff ? kSideRight : kSideLeft, kSideLeft};

  for (size_t beam = 0; beam < nBeams;) {
    const double yb = m_beams[beam++];
    const bool hasTop = beam < nBeams;
    const double yt = hasTop ? m_beams[beam] : yb;
    const double dy = yt - yb;

    while (boundIndex < nBounds && m_bounds[boundIndex].y <= yb)
      addToAet(m_bounds[boundIndex++].first);
    if (!m_aet)
      continue;

    // Group coincident edges into bundles: the rightmost edge of a group (the head) carries the
    // combined flags, the others (tails) none.
    ClipEdge* e0 = m_aet;
    for (ClipEdge* e = m_aet; e; e = e->next) {
      e->bundle[kAbove][e->type] = e->top.y != yb;
      e->bundle[kAbove][!e->type] = false;
      e->bstate[kAbove] = kUnbundled;
      if (e == m_aet || !e->bundle[kAbove][e->type])
        continue;
      if (std::fabs(e0->xb - e->xb) <= kClipEps && std::fabs(e0->dx - e->dx) <= kClipEps &&
          e0->top.y != yb) {
        e->bundle[kAbove][e->type] = e->bundle[kAbove][e->type] != e0->bundle[kAbove][e->type];
        e->bundle[kAbove][!e->type] = e0->bundle[kAbove][!e->type];
        e->bstate[kAbove] = kBundleHead;
        e0->bundle[kAbove][kPolyClip] = false;
        e0->bundle[kAbove][kPolySubj] = false;
        e0->bstate[kAbove] = kBundleTail;
      }
      e0 = e;
    }

    // Walk the bundles along the row.
    int parity[2] = {parityStart[0], parityStart[1]};
    int horiz[2] = {kHorNone, kHorNone};
    double px = -DBL_MAX;
    ClipOutPoly* cfPoly = nullptr;
    ClipEdge* cfEdge = nullptr;
    int cft = 0;
    for (ClipEdge* e = m_aet; e; e = e->next) {
      int exists[2];
      for (int t = 0; t < 2; ++t)
        exists[t] = e->bundle[kAbove][t] + 2 * e->bundle[kBelow][t];
      if (!exists[kPolyClip] && !exists[kPolySubj])
        continue;
      e->bside[kPolyClip] = parity[kPolyClip] != 0;
      e->bside[kPolySubj] = parity[kPolySubj] != 0;

      bool contributing = false;
      const bool hc = horiz[kPolyClip] != kHorNone;
      const bool hs = horiz[kPolySubj] != kHorNone;
      const bool pc = parity[kPolyClip] != 0;
      const bool ps = parity[kPolySubj] != 0;
      const bool ec = exists[kPolyClip] != 0;
      const bool es = exists[kPolySubj] != 0;
      switch (m_op) {
      case kClipDiff:
      case kClipInt:
        contributing = (ec && (ps || hs)) || (es && (pc || hc)) || (ec && es && pc == ps);
        break;
      case kClipXor:
        contributing = true;
        break;
      case kClipUnion:
        contributing = (ec && (!ps || hs)) || (es && (!pc || hc)) || (ec && es && pc == ps);
        break;
      }
      bool quad[2][4]; // [clip/subject][tr, tl, br, bl]
      for (int t = 0; t < 2; ++t) {
        const bool b = parity[t] != 0;
        const bool h = horiz[t] != kHorNone;
        quad[t][0] = b != h;
        quad[t][1] = (b != h) != e->bundle[kBelow][t];
        quad[t][2] = b;
        quad[t][3] = b != e->bundle[kAbove][t];
      }
      bool out[4];
      quadrants(quad[kPolyClip], quad[kPolySubj], out);

      for (int t = 0; t < 2; ++t) {
        parity[t] ^= e->bundle[kAbove][t] ? 1 : 0;
        if (exists[t])
          horiz[t] = kClipNextHorState[horiz[t]][(exists[t] - 1) * 2 + parity[t]];
      }
      if (!contributing)
        continue;
      const int vclass = out[0] + 2 * out[1] + 4 * out[2] + 8 * out[3];
      if (m_strips)
        processRowStrip(e, vclass, yb, cfEdge, cft);
      else
        processRowContour(e, vclass, yb, px, cfPoly);
    }

    // Drop the edges that end here; move the others to the top of the scanbeam.
    for (ClipEdge* e = m_aet; e;) {
      ClipEdge* next = e->next;
      if (e->top.y == yb) {
        ClipEdge* prev = e->prev;
        if (prev)
          prev->next = next;
        else
          m_aet = next;
        if (next)
          next->prev = prev;
        // A bundle below that loses its head hands the head's contour to the adjacent tail.
        if (e->bstate[kBelow] == kBundleHead && prev && prev->bstate[kBelow] == kBundleTail) {
          prev->outp[kBelow] = e->outp[kBelow];
          prev->bstate[kBelow] = kUnbundled;
          if (prev->prev && prev->prev->bstate[kBelow] == kBundleTail)
            prev->bstate[kBelow] = kBundleHead;
        }
      } else if (hasTop) {
        e->xt = e->top.y == yt ? e->top.x : clipEdgeXAt(e, yt);
      }
      e = next;
    }
    if (!hasTop)
      break;

    // Crossings inside the scanbeam, bottom to top. Rounding can list two crossings in an
    // order in which the second pair is not yet adjacent; such a pair waits for its turn, and a
    // pair that never becomes adjacent is dropped rather than corrupting the table.
    buildCrossings(dy);
    const size_t nCross = m_crossings.size();
    for (size_t i = 0; i < nCross; ++i) {
      if (!clipBundlesAdjacent(m_crossings[i].e0, m_crossings[i].e1)) {
        size_t j = i + 1;
        while (j < nCross && !clipBundlesAdjacent(m_crossings[j].e0, m_crossings[j].e1))
          ++j;
        if (j == nCross)
          continue;
        std::swap(m_crossings[i], m_crossings[j]);
      }
      processCrossing(m_crossings[i], yb);
    }

    // Hand each edge that ends at the top to its successor in the bound.
    for (ClipEdge* e = m_aet; e;) {
      ClipEdge* next = e->next;
      ClipEdge* succ = e->succ;
      if (e->top.y == yt && succ) {
        succ->outp[kBelow] = e->outp[kAbove];
        succ->bstate[kBelow] = e->bstate[kAbove];
        succ->bundle[kBelow][kPolyClip] = e->bundle[kAbove][kPolyClip];
        succ->bundle[kBelow][kPolySubj] = e->bundle[kAbove][kPolySubj];
        ClipEdge* prev = e->prev;
        if (prev)
          prev->next = succ;
        else
          m_aet = succ;
        if (next)
          next->prev = succ;
        succ->prev = prev;
        succ->next = next;
      } else {
        e->outp[kBelow] = e->outp[kAbove];
        e->bstate[kBelow] = e->bstate[kAbove];
        e->bundle[kBelow][kPolyClip] = e->bundle[kAbove][kPolyClip];
        e->bundle[kBelow][kPolySubj] = e->bundle[kAbove][kPolySubj];
        e->xb = e->xt;
      }
      e->outp[kAbove] = nullptr;
      e = next;
    }
  }
}

void ClipSweep::emitContours(VyClipPolygon* result) {
  // Count the contours that keep at least three vertices.
  size_t contours = 0;
  for (ClipOutPoly* p = m_out; p; p = p->next) {
    if (p->proxy != p || !p->active)
      continue;
    size_t n = 0;
    for (ClipOutVertex* v = p->v[kSideLeft]; v; v = v->next)
      ++n;
    if (n > 2 && n <= static_cast<size_t>(INT_MAX)) {
      p->active = static_cast<int>(n);
      ++contours;
    } else {
      p->active = 0;
    }
  }
  if (contours > static_cast<size_t>(INT_MAX))
    clipOutOfMemory();

  VyClipPolygon out = {0, nullptr, nullptr};
  if (contours) {
    try {
      out.contours = static_cast<VyClipVertexList*>(
          clipHeapAlloc(clipArrayBytes(contours, sizeof(VyClipVertexList))));
      out.holes = static_cast<int*>(clipHeapAlloc(clipArrayBytes(contours, sizeof(int))));
      size_t c = 0;
      for (ClipOutPoly* p = m_out; p; p = p->next) {
        if (p->proxy != p || !p->active)
          continue;
        VyClipVertex* vs = static_cast<VyClipVertex*>(
            clipHeapAlloc(clipArrayBytes(static_cast<size_t>(p->active), sizeof(VyClipVertex))));
        out.contours[c].numVertices = p->active;
        out.contours[c].vertices = vs;
        out.holes[c] = p->hole ? 1 : 0;
        ++c;
        out.numContours = static_cast<int>(c);
        // The list runs opposite to the orientation the contour is returned in.
        size_t i = static_cast<size_t>(p->active);
        for (ClipOutVertex* v = p->v[kSideLeft]; v && i > 0; v = v->next) {
          --i;
          vs[i].x = v->x;
          vs[i].y = v->y;
        }
      }
    } catch (...) {
      clipReleasePolygon(&out);
      throw;
    }
  }
  *result = out;
}

void ClipSweep::emitStrips(VyClipTristrip* result) {
  size_t strips = 0;
  for (ClipOutPoly* p = m_out; p; p = p->next)
    if (p->active > 2)
      ++strips;
  if (strips > static_cast<size_t>(INT_MAX))
    clipOutOfMemory();

  VyClipTristrip out = {0, nullptr};
  if (strips) {
    try {
      out.strips = static_cast<VyClipVertexList*>(
          clipHeapAlloc(clipArrayBytes(strips, sizeof(VyClipVertexList))));
      size_t s = 0;
      for (ClipOutPoly* p = m_out; p; p = p->next) {
        if (p->active <= 2)
          continue;
        const size_t n = static_cast<size_t>(p->active);
        VyClipVertex* vs =
            static_cast<VyClipVertex*>(clipHeapAlloc(clipArrayBytes(n, sizeof(VyClipVertex))));
        out.strips[s].numVertices = p->active;
        out.strips[s].vertices = vs;
        ++s;
        out.numStrips = static_cast<int>(s);
        // Alternate between the two sides so that consecutive triples span the strip.
        size_t i = 0;
        ClipOutVertex* lt = p->v[kSideLeft];
        ClipOutVertex* rt = p->v[kSideRight];
        while ((lt || rt) && i < n) {
          if (lt) {
            vs[i++] = {lt->x, lt->y};
            lt = lt->next;
          }
          if (rt && i < n) {
            vs[i++] = {rt->x, rt->y};
            rt = rt->next;
          }
        }
      }
    } catch (...) {
      clipReleaseTristrip(&out);
      throw;
    }
  }
  *result = out;
}

bool clipSamePoint(const VyClipVertex& a, const VyClipVertex& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy < 1e-16;
}

// The single result contour equals the single clip contour as a cycle, read either way.
bool clipSameCycle(const VyClipVertexList& res, const VyClipVertexList& clip) {
  const int n = res.numVertices;
  if (n <= 0 || !res.vertices || !clip.vertices)
    return false;
  if (clip.numVertices != n) {
    if (clip.numVertices != n + 1 ||
        !clipSamePoint(clip.vertices[0], clip.vertices[clip.numVertices - 1]))
      return false;
  }
  const VyClipVertex* r = res.vertices;
  const VyClipVertex* c = clip.vertices;
  for (int start = 0; start < n; ++start) {
    if (!clipSamePoint(r[0], c[start]))
      continue;
    for (int dir = 1; dir >= -1; dir -= 2) {
      int i = 1;
      for (; i < n; ++i) {
        int j = (start + dir * i) % n;
        if (j < 0)
          j += n;
        if (!clipSamePoint(r[i], c[j]))
          break;
      }
      if (i == n)
        return true;
    }
  }
  return false;
}

bool clipValidOp(VyClipOp op) {
  return op == kClipDiff || op == kClipInt || op == kClipXor || op == kClipUnion;
}

// Empty results without a sweep: nothing in either polygon, or nothing to keep.
bool clipTriviallyEmpty(VyClipOp op, const VyClipPolygon* subject, const VyClipPolygon* clip) {
  const int ns = clipContourCount(subject);
  const int nc = clipContourCount(clip);
  return (ns == 0 && nc == 0) || (ns == 0 && (op == kClipInt || op == kClipDiff)) ||
         (nc == 0 && op == kClipInt);
}

void clipReleaseInputsThatAreResult(VyClipPolygon* subject, VyClipPolygon* clip,
                                    VyClipPolygon* result) {
  if (subject == result)
    clipReleasePolygon(subject);
  if (clip == result)
    clipReleasePolygon(clip);
}

} // namespace VyGeClipperDetail

int vyClipPolygonsEx(VyClipOp op, VyClipPolygon* subject, VyClipPolygon* clip,
                     VyClipPolygon* result, int detect) {
  namespace d = VyGeClipperDetail;
  if (!subject || !clip || !result || !d::clipValidOp(op))
    return 0;
  if (d::clipTriviallyEmpty(op, subject, clip)) {
    d::clipReleaseInputsThatAreResult(subject, clip, result);
    *result = {0, nullptr, nullptr};
    return 0;
  }
  d::ClipSweep sweep(op, false);
  if (!sweep.build(subject, clip)) {
    d::clipReleaseInputsThatAreResult(subject, clip, result);
    *result = {0, nullptr, nullptr};
    return 0;
  }
  d::clipReleaseInputsThatAreResult(subject, clip, result);
  sweep.sweep();
  sweep.emitContours(result);

  if (!detect || op != kClipInt || sweep.crossingsFound() || result->numContours != 1 ||
      clip == result || clip->numContours != 1 || !clip->contours)
    return 0;
  const int resultHole = result->holes && result->holes[0] ? 1 : 0;
  const int clipHole = clip->holes && clip->holes[0] ? 1 : 0;
  if (resultHole != clipHole)
    return 0;
  return d::clipSameCycle(result->contours[0], clip->contours[0]) ? 1 : 0;
}

int vyClipPolygons(VyClipOp op, VyClipPolygon* subject, VyClipPolygon* clip,
                   VyClipPolygon* result) {
  return vyClipPolygonsEx(op, subject, clip, result, 0);
}

int vyClipPolygonsCheckContained(VyClipOp op, VyClipPolygon* subject, VyClipPolygon* clip,
                                 VyClipPolygon* result) {
  return vyClipPolygonsEx(op, subject, clip, result, 1);
}

void vyClipToTristrip(VyClipOp op, VyClipPolygon* subject, VyClipPolygon* clip,
                      VyClipTristrip* result) {
  namespace d = VyGeClipperDetail;
  if (!subject || !clip || !result || !d::clipValidOp(op))
    return;
  if (d::clipTriviallyEmpty(op, subject, clip)) {
    *result = {0, nullptr};
    return;
  }
  d::ClipSweep sweep(op, true);
  if (!sweep.build(subject, clip)) {
    *result = {0, nullptr};
    return;
  }
  sweep.sweep();
  sweep.emitStrips(result);
}

void vyFreeClipPolygon(VyClipPolygon* polygon) { VyGeClipperDetail::clipReleasePolygon(polygon); }

void vyFreeClipTristrip(VyClipTristrip* tristrip) {
  VyGeClipperDetail::clipReleaseTristrip(tristrip);
}
