#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/tess/VyGeTess2.h"
#include "kit/geometry/core/VyGeTol.h"

namespace {

using VyGeTess2::Contour;
using VyGeTess2::OptimizedHolder;
using VyGeTess2::Vertex;

struct Tess2TestPiece {
  std::vector<int> idx;
  std::vector<int> data;
};

// Builds chains over one 2D point array and reads the pieces back.
class GeTess2Fixture : public ::testing::Test {
protected:
  OptimizedHolder holder{16, 4};
  std::vector<VyGePoint2d> pts;

  int addPoint(double x, double y) {
    pts.emplace_back(x, y);
    return int(pts.size()) - 1;
  }

  // Adds a loop of new points; edge data = 100 * loop + position + 1.
  Contour* addLoop(Contour* behind, const std::vector<std::pair<double, double>>& loop,
                   int loopNo) {
    Contour* c = Contour::create(nullptr, true, &holder);
    int k = 0;
    for (auto [x, y] : loop)
      c->addVertex(addPoint(x, y), 100 * loopNo + (++k));
    if (behind)
      behind->next = c;
    return c;
  }

  // Points must be complete before contours read them: the array may move while it grows.
  void bindPoints(Contour* first) {
    for (Contour* c = first; c; c = c->next)
      c->points = pts.data();
  }

  static std::vector<Tess2TestPiece> readPieces(Contour* first) {
    std::vector<Tess2TestPiece> out;
    for (Contour* c = first; c; c = c->next) {
      Tess2TestPiece p;
      if (Vertex* h = c->head) {
        Vertex* v = h;
        do {
          p.idx.push_back(v->pointIndex);
          p.data.push_back(v->edgeData);
          v = v->next;
        } while (v != h);
      }
      out.push_back(p);
    }
    return out;
  }

  double area(const Tess2TestPiece& p) const {
    double s = 0;
    for (size_t i = 0; i < p.idx.size(); ++i) {
      const VyGePoint2d& a = pts[p.idx[i]];
      const VyGePoint2d& b = pts[p.idx[(i + 1) % p.idx.size()]];
      s += a.y * b.x - a.x * b.y;
    }
    return 0.5 * s;
  }

  // No vertex turns left (reflex for a clockwise ring) beyond a small tolerance.
  bool convexClockwise(const Tess2TestPiece& p, double eps = 1e-9) const {
    const size_t n = p.idx.size();
    for (size_t i = 0; i < n; ++i) {
      const VyGePoint2d& a = pts[p.idx[(i + n - 1) % n]];
      const VyGePoint2d& b = pts[p.idx[i]];
      const VyGePoint2d& c = pts[p.idx[(i + 1) % n]];
      const double cr = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      if (cr > eps)
        return false;
    }
    return area(p) >= -eps;
  }

  // Strictly inside a clockwise convex piece.
  bool strictlyInside(const Tess2TestPiece& p, double x, double y) const {
    const size_t n = p.idx.size();
    if (n < 3)
      return false;
    for (size_t i = 0; i < n; ++i) {
      const VyGePoint2d& a = pts[p.idx[i]];
      const VyGePoint2d& b = pts[p.idx[(i + 1) % n]];
      if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) >= -1e-12)
        return false;
    }
    return true;
  }

  // Every edge of a piece is either a diagonal or bridge (data 0) or an input edge from point i
  // to point j that carries its input data.
  void expectEdgeData(const std::vector<Tess2TestPiece>& pieces,
                      const std::map<std::pair<int, int>, int>& inputEdges) const {
    for (const auto& p : pieces) {
      for (size_t i = 0; i < p.idx.size(); ++i) {
        const int a = p.idx[i], b = p.idx[(i + 1) % p.idx.size()];
        auto it = inputEdges.find({a, b});
        if (p.data[i] == 0)
          continue;
        ASSERT_NE(it, inputEdges.end()) << "edge " << a << "->" << b << " data " << p.data[i];
        EXPECT_EQ(it->second, p.data[i]);
      }
    }
  }

  std::map<std::pair<int, int>, int> edgesOf(Contour* first) const {
    std::map<std::pair<int, int>, int> m;
    for (auto& p : readPieces(first))
      for (size_t i = 0; i < p.idx.size(); ++i)
        m[{p.idx[i], p.idx[(i + 1) % p.idx.size()]}] = p.data[i];
    return m;
  }
};

TEST_F(GeTess2Fixture, HolderHandsOutFreshRecordsAcrossBlocks) {
  OptimizedHolder small(2, 1);
  std::set<Vertex*> seen;
  for (int i = 0; i < 7; ++i) {
    Vertex* v = small.newVertex();
    EXPECT_TRUE(seen.insert(v).second);
    EXPECT_EQ(v->contour, nullptr);
    EXPECT_EQ(v->next, nullptr);
    EXPECT_EQ(v->pointIndex, 0);
    EXPECT_EQ(v->edgeData, 0);
  }
  Contour* a = small.newContour();
  Contour* b = small.newContour();
  EXPECT_NE(a, b);
  for (Contour* c : {a, b}) {
    EXPECT_EQ(c->holder, &small);
    EXPECT_EQ(c->head, nullptr);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->points, nullptr);
    EXPECT_EQ(c->flags, 0u);
    EXPECT_EQ(c->tolerance, 0.0);
  }
  EXPECT_EQ(small.verticesMade(), 7u);
  EXPECT_EQ(small.contoursMade(), 2u);
  // A zero block size still works (one record per block).
  OptimizedHolder tiny(0, 0);
  EXPECT_NE(tiny.newVertex(), tiny.newVertex());
}

TEST_F(GeTess2Fixture, CreateAndAddVertexBuildTheRing) {
  const double xy[] = {0, 0, 1, 0, 1, 1};
  Contour* c = Contour::create(xy, true, &holder);
  EXPECT_EQ(c->flags, uint32_t(Contour::kIs2d));
  EXPECT_EQ(c->holder, &holder);
  EXPECT_EQ(c->vertexCount(), 0u);
  Vertex* v0 = c->addVertex(0, 7);
  Vertex* v1 = c->addVertex(1, 8);
  Vertex* v2 = c->addVertex(2, 9);
  EXPECT_EQ(c->head, v0);
  EXPECT_EQ(v0->next, v1);
  EXPECT_EQ(v1->next, v2);
  EXPECT_EQ(v2->next, v0);
  EXPECT_EQ(v0->prev, v2);
  EXPECT_EQ(v2->contour, c);
  EXPECT_EQ(c->vertexCount(), 3u);
  EXPECT_DOUBLE_EQ(c->x(v2), 1.0);
  EXPECT_DOUBLE_EQ(c->y(v2), 1.0);
  // Counter-clockwise in a y-up frame: negative.
  EXPECT_DOUBLE_EQ(c->signedArea(), -0.5);
  EXPECT_EQ(Contour::create(xy, true, nullptr), nullptr);

  // 3D points: three doubles each, z ignored.
  const double xyz[] = {0, 0, 5, 0, 2, 5, 2, 0, 5};
  Contour* d = Contour::create(xyz, false, &holder);
  d->addVertex(0, 1);
  d->addVertex(1, 2);
  d->addVertex(2, 3);
  EXPECT_DOUBLE_EQ(d->signedArea(), 2.0);
  EXPECT_DOUBLE_EQ(d->y(d->head->next), 2.0);
}

TEST_F(GeTess2Fixture, ClockwiseSquareIsOnePiece) {
  Contour* c = addLoop(nullptr, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0);
  bindPoints(c);
  Contour* r = c->tessellate(0, -1.0);
  auto pieces = readPieces(r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].idx, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(pieces[0].data, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_NEAR(c->tolerance, 1e-9 * std::sqrt(2.0), 1e-20);
}

TEST_F(GeTess2Fixture, CounterClockwiseSquareIsReversedFirst) {
  Contour* c = addLoop(nullptr, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0);
  bindPoints(c);
  const auto input = edgesOf(c);
  Contour* r = c->tessellate(0, -1.0);
  auto pieces = readPieces(r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_GT(area(pieces[0]), 0.0);
  EXPECT_NE(r->flags & Contour::kClockwise, 0u);
  // The data stay with their edges, now walked the other way.
  std::map<std::pair<int, int>, int> reversed;
  for (auto& [e, d] : input)
    reversed[{e.second, e.first}] = d;
  expectEdgeData(pieces, reversed);
  for (int d : pieces[0].data)
    EXPECT_NE(d, 0);
}

TEST_F(GeTess2Fixture, LShapeSplitsAtItsReflexVertex) {
  Contour* c = addLoop(nullptr, {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 0);
  bindPoints(c);
  const auto input = edgesOf(c);
  auto pieces = readPieces(c->tessellate(0, -1.0));
  ASSERT_GE(pieces.size(), 2u);
  double total = 0;
  int diagonalSides = 0;
  for (auto& p : pieces) {
    EXPECT_TRUE(convexClockwise(p));
    total += area(p);
    for (int d : p.data)
      diagonalSides += d == 0;
  }
  EXPECT_NEAR(total, 3.0, 1e-12);
  EXPECT_EQ(diagonalSides, 2 * int(pieces.size() - 1));
  expectEdgeData(pieces, input);
  // Every input edge survives, whole or in parts that carry its data.
  std::set<int> kept;
  for (auto& p : pieces)
    for (int d : p.data)
      if (d)
        kept.insert(d);
  EXPECT_EQ(kept, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(GeTess2Fixture, EqualCandidatesChooseTheCrossedEdgesEnd) {
  // The reflex notch's bisector hits the bottom edge 4 -> 0 at its middle.
  Contour* c = addLoop(nullptr, {{-2, -1}, {-2, 2}, {0, 1}, {2, 2}, {2, -1}}, 0);
  bindPoints(c);
  auto pieces = readPieces(c->tessellate(0, -1.0));
  ASSERT_EQ(pieces.size(), 2u);
  std::set<std::pair<int, int>> diagonals;
  for (auto& p : pieces)
    for (size_t i = 0; i < p.idx.size(); ++i)
      if (p.data[i] == 0)
        diagonals.insert({p.idx[i], p.idx[(i + 1) % p.idx.size()]});
  EXPECT_EQ(diagonals, (std::set<std::pair<int, int>>{{2, 0}, {0, 2}}));
}

TEST_F(GeTess2Fixture, SquareWithSquareHoleCoversTheRing) {
  Contour* outer = addLoop(nullptr, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, 0);
  // The hole is given clockwise as well; it is turned around.
  addLoop(outer, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 1);
  bindPoints(outer);
  std::map<std::pair<int, int>, int> input;
  for (auto& [e, d] : edgesOf(outer))
    input[e.first < 4 ? e : std::make_pair(e.second, e.first)] = d;
  auto pieces = readPieces(outer->tessellate(0, -1.0));
  ASSERT_GE(pieces.size(), 2u);
  double total = 0;
  std::set<int> kept;
  for (auto& p : pieces) {
    EXPECT_TRUE(convexClockwise(p));
    EXPECT_FALSE(strictlyInside(p, 2.0, 2.0));
    total += area(p);
    for (int i : p.idx)
      EXPECT_LT(i, 8);
    for (int d : p.data)
      if (d)
        kept.insert(d);
  }
  EXPECT_NEAR(total, 12.0, 1e-12);
  expectEdgeData(pieces, input);
  EXPECT_EQ(kept, (std::set<int>{1, 2, 3, 4, 101, 102, 103, 104}));
}

TEST_F(GeTess2Fixture, CopyLeavesTheCallersChainAlone) {
  Contour* c = addLoop(nullptr, {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 0);
  addLoop(c, {{0.2, 0.2}, {0.4, 0.2}, {0.4, 0.4}, {0.2, 0.4}}, 1);
  bindPoints(c);
  auto before = readPieces(c);
  Contour* r = c->tessellate(Contour::kWorkOnCopy, -1.0);
  EXPECT_NE(r, c);
  auto after = readPieces(c);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].idx, before[i].idx);
    EXPECT_EQ(after[i].data, before[i].data);
  }
  double total = 0;
  for (auto& p : readPieces(r))
    total += area(p);
  EXPECT_NEAR(total, 3.0 - 0.04, 1e-12);
}

TEST_F(GeTess2Fixture, DuplicatePointsCountAsOne) {
  Contour* c = addLoop(nullptr, {{0, 0}, {0, 1}, {0, 1 + 1e-12}, {1, 1}, {1, 0}, {0, 0}}, 0);
  bindPoints(c);
  auto pieces = readPieces(c->tessellate(0, -1.0));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].idx.size(), 4u);
  EXPECT_NEAR(area(pieces[0]), 1.0, 1e-11);
}

TEST_F(GeTess2Fixture, CollinearOuterIsReturnedUndecomposed) {
  Contour* c = addLoop(nullptr, {{0, 0}, {1, 1}, {1, 1}, {2, 2}, {3, 3}, {1.5, 1.5}}, 0);
  bindPoints(c);
  Contour* r = c->tessellate(0, -1.0);
  EXPECT_EQ(r, c);
  EXPECT_EQ(r->next, nullptr);
  EXPECT_NE(r->flags & Contour::kDegenerate, 0u);
  EXPECT_EQ(readPieces(r)[0].idx, (std::vector<int>{0, 1, 3, 4, 5}));
}

TEST_F(GeTess2Fixture, HoleWithTwoVerticesDisappears) {
  Contour* outer = addLoop(nullptr, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, 0);
  addLoop(outer, {{1, 1}, {2, 2}}, 1);
  bindPoints(outer);
  auto pieces = readPieces(outer->tessellate(0, -1.0));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].idx, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(GeTess2Fixture, RingTouchingItselfIsCutAtTheTouchingPoint) {
  // Vertex 3 sits on the closing edge 6 -> 0.
  Contour* c = addLoop(nullptr, {{0, 0}, {0, 4}, {1, 4}, {2, 0}, {3, 4}, {4, 4}, {4, 0}}, 0);
  bindPoints(c);
  auto pieces = readPieces(c->tessellate(0, -1.0));
  ASSERT_EQ(pieces.size(), 2u);
  double total = 0;
  for (auto& p : pieces) {
    EXPECT_EQ(p.idx.size(), 4u);
    EXPECT_TRUE(convexClockwise(p));
    total += area(p);
    for (int d : p.data)
      EXPECT_NE(d, 0); // a touching cut makes no new edge
  }
  EXPECT_NEAR(total, 12.0, 1e-12);
}

TEST_F(GeTess2Fixture, NoHolesFlagTakesContoursAsSeparatePolygons) {
  Contour* a = addLoop(nullptr, {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 0);
  addLoop(a, {{5, 5}, {5, 6}, {6, 6}, {6, 5}}, 1);
  bindPoints(a);
  auto pieces = readPieces(a->tessellate(Contour::kNoHoles, -1.0));
  double total = 0;
  for (auto& p : pieces) {
    EXPECT_TRUE(convexClockwise(p));
    total += area(p);
  }
  EXPECT_NEAR(total, 4.0, 1e-12);
}

// Degenerate input: every case must end, and every piece must name input points only.
struct Tess2DegenerateCase {
  const char* name;
  std::vector<std::vector<std::pair<double, double>>> loops;
  uint32_t flags;
};

class GeTess2DegenerateTest : public GeTess2Fixture,
                              public ::testing::WithParamInterface<Tess2DegenerateCase> {};

TEST_P(GeTess2DegenerateTest, EndsAndNamesInputPointsOnly) {
  const auto& param = GetParam();
  Contour* first = nullptr;
  Contour* last = nullptr;
  int k = 0;
  for (auto& loop : param.loops) {
    last = addLoop(last, loop, k++);
    if (!first)
      first = last;
  }
  bindPoints(first);
  Contour* r = first->tessellate(param.flags, -1.0);
  ASSERT_NE(r, nullptr);
  int pieces = 0;
  for (auto& p : readPieces(r)) {
    ++pieces;
    for (int i : p.idx) {
      EXPECT_GE(i, 0);
      EXPECT_LT(i, int(pts.size()));
    }
  }
  EXPECT_LT(pieces, 1000);
}

const double kTess2NaN = std::numeric_limits<double>::quiet_NaN();
const double kTess2Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, GeTess2DegenerateTest,
    ::testing::Values(
        Tess2DegenerateCase{"empty", {{}}, 0}, Tess2DegenerateCase{"onePoint", {{{1, 1}}}, 0},
        Tess2DegenerateCase{"twoPoints", {{{1, 1}, {2, 2}}}, 0},
        Tess2DegenerateCase{"onePointNoHoles", {{{1, 1}}}, Contour::kNoHoles},
        Tess2DegenerateCase{"allSame", {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, 0},
        Tess2DegenerateCase{
            "allSameNoHoles", {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, Contour::kNoHoles},
        Tess2DegenerateCase{"collinearNoHoles",
                            {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 0}, {0.5, 0}}},
                            Contour::kNoHoles},
        Tess2DegenerateCase{"backAndForth", {{{0, 0}, {0, 2}, {0, 1}, {0, 3}, {0, 0.5}}}, 0},
        Tess2DegenerateCase{"nanPoint", {{{0, 0}, {0, kTess2NaN}, {1, 1}, {1, 0}}}, 0},
        Tess2DegenerateCase{
            "nanPointNoHoles", {{{0, 0}, {0, kTess2NaN}, {1, 1}, {1, 0}}}, Contour::kNoHoles},
        Tess2DegenerateCase{"infPoint", {{{0, 0}, {0, kTess2Inf}, {1, 1}, {1, 0}}}, 0},
        Tess2DegenerateCase{
            "nanHole",
            {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {kTess2NaN, 2}, {2, 2}, {2, 1}}},
            0},
        Tess2DegenerateCase{"zeroAreaHole",
                            {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {2, 2}, {3, 3}, {2, 2}}},
                            0},
        Tess2DegenerateCase{"holeOnOuterEdge",
                            {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{0, 1}, {0, 3}, {1, 3}, {1, 1}}},
                            0},
        Tess2DegenerateCase{
            "holeOutside", {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{10, 10}, {10, 11}, {11, 11}}}, 0},
        Tess2DegenerateCase{"holeEqualsOuter",
                            {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}},
                            0},
        Tess2DegenerateCase{"twoIdenticalHoles",
                            {{{0, 0}, {0, 4}, {4, 4}, {4, 0}},
                             {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
                             {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
                            0},
        Tess2DegenerateCase{"coincidentEdges",
                            {{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}, {0, 2}, {2, 2}, {2, 0}}},
                            0},
        Tess2DegenerateCase{"bowTie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 0},
        Tess2DegenerateCase{"slitToCentre",
                            {{{0, 0}, {0, 4}, {2, 4}, {2, 2}, {2, 4}, {4, 4}, {4, 0}}},
                            0}),
    [](const ::testing::TestParamInfo<Tess2DegenerateCase>& info) {
      return std::string(info.param.name);
    });

// Random star-shaped polygons with small square holes: pieces are convex and cover the area.
TEST_F(GeTess2Fixture, RandomStarsWithHolesAreCoveredByConvexPieces) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> radius(3.0, 10.0);
  for (int round = 0; round < 60; ++round) {
    pts.clear();
    OptimizedHolder h(64, 8);
    const int n = 5 + round * 7; // past a hundred, the searches go through the edge grid
    Contour* outer = Contour::create(nullptr, true, &h);
    std::vector<std::pair<double, double>> ring;
    for (int i = 0; i < n; ++i) {
      const double a = -2.0 * M_PI * i / n; // clockwise
      const double r = radius(rng);
      outer->addVertex(addPoint(r * std::cos(a), r * std::sin(a)), i + 1);
    }
    // Holes near the centre, inside every star (radius >= 3).
    double holeArea = 0;
    Contour* last = outer;
    const int holes = round % 4;
    for (int k = 0; k < holes; ++k) {
      const double cx = -1.5 + k * 1.0, cy = (k % 2) ? 0.5 : -0.5;
      Contour* hc = Contour::create(nullptr, true, &h);
      hc->addVertex(addPoint(cx, cy), 1000 + 4 * k);
      hc->addVertex(addPoint(cx + 0.4, cy), 1001 + 4 * k);
      hc->addVertex(addPoint(cx + 0.4, cy + 0.4), 1002 + 4 * k);
      hc->addVertex(addPoint(cx, cy + 0.4), 1003 + 4 * k);
      last->next = hc;
      last = hc;
      holeArea += 0.16;
    }
    bindPoints(outer);
    const double expected = outer->signedArea() - holeArea;
    auto pieces = readPieces(outer->tessellate(0, -1.0));
    double total = 0;
    for (auto& p : pieces) {
      EXPECT_TRUE(convexClockwise(p)) << "round " << round;
      total += area(p);
    }
    EXPECT_NEAR(total, expected, 1e-9) << "round " << round;
  }
}

TEST(GeTess2Helpers, ParamAccepted) {
  struct Row {
    double l, u, t2;
    bool expected;
  };
  const Row rows[] = {
      {4.0, 0.0, 1e-6, true},          {4.0, 0.5, 1e-6, true},   {4.0, 0.9999999, 1e-6, false},
      {4.0, 1.0, 0.0, false},          {4.0, -1e-4, 1e-6, true}, {4.0, -1e-2, 1e-6, false},
      {4.0, std::nan(""), 1.0, false}, {0.0, 0.5, 0.0, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(vyGeTessParamAccepted(r.l, r.u, r.t2), r.expected) << r.u;
}

TEST_F(GeTess2Fixture, HelpersOnAnLShape) {
  // 0(0,0) 1(0,2) 2(1,2) 3(1,1) 4(2,1) 5(2,0): clockwise, 3 is reflex.
  Contour* c = addLoop(nullptr, {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {5, 5}}, 0);
  bindPoints(c);
  Vertex* v[7];
  Vertex* x = c->head;
  for (int i = 0; i < 7; ++i, x = x->next)
    v[i] = x;
  // Drop the stray point 6 again, it only served as a cone target.
  v[6]->prev->next = v[6]->next;
  v[6]->next->prev = v[6]->prev;

  double diag = 0;
  EXPECT_DOUBLE_EQ(vyGeTessContourScale(c, diag), std::sqrt(8.0));
  EXPECT_DOUBLE_EQ(diag, std::sqrt(8.0));

  EXPECT_TRUE(vyGeTessInCone(v[3], v[0]));  // reflex vertex sees across
  EXPECT_FALSE(vyGeTessInCone(v[3], v[6])); // but not into its notch
  EXPECT_TRUE(vyGeTessInCone(v[0], v[3]));  // convex corner, strictly inside
  EXPECT_FALSE(vyGeTessInCone(v[2], v[6]));
  EXPECT_FALSE(vyGeTessInCone(v[1], v[2])); // along an edge is not strictly inside

  double bx = 0, by = 0;
  const VyGeTolerance tol(1e-9, 1e-9);
  ASSERT_TRUE(vyGeTessVertexRay(v[3], bx, by, 10.0, tol));
  EXPECT_NEAR(bx, 1 - 10 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(by, 1 - 10 / std::sqrt(2.0), 1e-12);
  EXPECT_FALSE(vyGeTessVertexRay(v[0], bx, by, 10.0, tol)); // a right angle

  double u = -1;
  // The ray from 3 crosses edge 5 -> 0 at its start? No: it passes through point 0 itself.
  EXPECT_TRUE(vyGeTessPointCrossing(v[3], -2, -2, 18.0, v[0], v[1], u, 1e-18));
  EXPECT_NEAR(u, 1.0 / 3.0, 1e-12);
  EXPECT_FALSE(vyGeTessPointCrossing(v[3], -2, -2, 18.0, v[1], v[2], u, 1e-18));

  EXPECT_FALSE(vyGeTessIsTriangle(c));
  EXPECT_FALSE(vyGeTessRingAtMostTwo(c));
  Contour* t = addLoop(nullptr, {{0, 0}, {0, 1}, {1, 0}}, 1);
  Contour* two = addLoop(nullptr, {{0, 0}, {0, 1}}, 2);
  EXPECT_TRUE(vyGeTessIsTriangle(t));
  EXPECT_TRUE(vyGeTessRingAtMostTwo(two));
}

// A long ring whose notch touches the bottom edge: the touching cut on a large contour.
TEST_F(GeTess2Fixture, LongRingTouchingItselfIsCoveredByConvexPieces) {
  // Over four thousand vertices: the searches go through the edge grid.
  std::vector<std::pair<double, double>> loop = {{0, 0}, {0, 4}};
  for (int k = 1; k < 4000; ++k)
    loop.emplace_back(0.05 * k, 4);
  loop.emplace_back(200, 0); // touches the edge (400, 0) -> (0, 0)
  for (int k = 4001; k <= 8000; ++k)
    loop.emplace_back(0.05 * k, 4);
  loop.emplace_back(400, 0);
  Contour* c = addLoop(nullptr, loop, 0);
  bindPoints(c);
  double total = 0;
  for (auto& p : readPieces(c->tessellate(0, -1.0))) {
    EXPECT_TRUE(convexClockwise(p));
    total += area(p);
  }
  EXPECT_NEAR(total, 1600.0 - 0.2, 1e-9);
}

// A large star with holes: the decomposition searches through the edge grid.
TEST_F(GeTess2Fixture, LargeStarWithHolesIsCoveredByConvexPieces) {
  const int n = 6000;
  Contour* outer = Contour::create(nullptr, true, &holder);
  for (int i = 0; i < n; ++i) {
    const double a = -2.0 * M_PI * i / n;
    const double r = (i % 2) ? 9.0 : 10.0 + 0.5 * std::sin(7.0 * a);
    outer->addVertex(addPoint(r * std::cos(a), r * std::sin(a)), i + 1);
  }
  Contour* last = outer;
  for (int k = 0; k < 3; ++k) {
    Contour* h = Contour::create(nullptr, true, &holder);
    const double x = -4.0 + 3.0 * k;
    h->addVertex(addPoint(x, -1), 0);
    h->addVertex(addPoint(x + 1, -1), 0);
    h->addVertex(addPoint(x + 1, 1), 0);
    h->addVertex(addPoint(x, 1), 0);
    last->next = h;
    last = h;
  }
  bindPoints(outer);
  const double expected = outer->signedArea() - 3 * 2.0;
  double total = 0;
  int pieces = 0;
  for (auto& p : readPieces(outer->tessellate(0, -1.0))) {
    EXPECT_TRUE(convexClockwise(p));
    for (double hx : {-3.5, -0.5, 2.5})
      EXPECT_FALSE(strictlyInside(p, hx, 0.0));
    total += area(p);
    ++pieces;
  }
  EXPECT_NEAR(total, expected, 1e-9);
  EXPECT_GT(pieces, n / 4);
}

// A slightly perturbed regular polygon: every vertex is nearly straight and has a ray.
TEST_F(GeTess2Fixture, ManyNearlyStraightVerticesEndConvex) {
  const int n = 400;
  Contour* c = Contour::create(nullptr, true, &holder);
  for (int i = 0; i < n; ++i) {
    const double a = -2.0 * M_PI * i / n;
    c->addVertex(addPoint(std::cos(a), std::sin(a)), i + 1);
  }
  bindPoints(c);
  const double expected = c->signedArea();
  double total = 0;
  for (auto& p : readPieces(c->tessellate(0, -1.0))) {
    EXPECT_TRUE(convexClockwise(p));
    total += area(p);
  }
  EXPECT_NEAR(total, expected, 1e-12);
}

} // namespace
