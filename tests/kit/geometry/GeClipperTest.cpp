#include "kit/geometry/tess/VyGeClipper.h"

#include "kit/runtime/VyMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using ClipperTestContour = std::vector<VyClipVertex>;

// A polygon record whose arrays come from the kit heap, as the clipper expects of any record it
// may release; the destructor frees whatever the record holds at the end of the test.
struct ClipperTestPolygon {
  VyClipPolygon rec = {0, nullptr, nullptr};

  ClipperTestPolygon() = default;
  ClipperTestPolygon(const std::vector<ClipperTestContour>& contours,
                     const std::vector<int>& holes = {}) {
    set(contours, holes);
  }
  ClipperTestPolygon(const ClipperTestPolygon&) = delete;
  ClipperTestPolygon& operator=(const ClipperTestPolygon&) = delete;
  ~ClipperTestPolygon() { vyFreeClipPolygon(&rec); }

  void set(const std::vector<ClipperTestContour>& contours, const std::vector<int>& holes) {
    vyFreeClipPolygon(&rec);
    const int n = static_cast<int>(contours.size());
    if (n == 0)
      return;
    rec.numContours = n;
    rec.contours = static_cast<VyClipVertexList*>(vyAllocMemory(sizeof(VyClipVertexList) * n));
    rec.holes = static_cast<int*>(vyAllocMemory(sizeof(int) * n));
    for (int c = 0; c < n; ++c) {
      const int nv = static_cast<int>(contours[c].size());
      rec.contours[c].numVertices = nv;
      rec.contours[c].vertices =
          nv ? static_cast<VyClipVertex*>(vyAllocMemory(sizeof(VyClipVertex) * nv)) : nullptr;
      for (int i = 0; i < nv; ++i)
        rec.contours[c].vertices[i] = contours[c][i];
      rec.holes[c] = c < static_cast<int>(holes.size()) ? holes[c] : 0;
    }
  }
};

struct ClipperTestStrips {
  VyClipTristrip rec = {0, nullptr};
  ClipperTestStrips() = default;
  ClipperTestStrips(const ClipperTestStrips&) = delete;
  ClipperTestStrips& operator=(const ClipperTestStrips&) = delete;
  ~ClipperTestStrips() { vyFreeClipTristrip(&rec); }
};

ClipperTestContour clipperTestRect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

double clipperTestSignedArea(const VyClipVertexList& c) {
  double a = 0.0;
  for (int i = 0; i < c.numVertices; ++i) {
    const VyClipVertex& p = c.vertices[i];
    const VyClipVertex& q = c.vertices[(i + 1) % c.numVertices];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2.0;
}

// Area of a result, holes counted negative by their flags.
double clipperTestArea(const VyClipPolygon& p) {
  double a = 0.0;
  for (int c = 0; c < p.numContours; ++c)
    a += (p.holes[c] ? -1.0 : 1.0) * std::fabs(clipperTestSignedArea(p.contours[c]));
  return a;
}

double clipperTestStripArea(const VyClipTristrip& t) {
  double a = 0.0;
  for (int s = 0; s < t.numStrips; ++s) {
    const VyClipVertexList& st = t.strips[s];
    for (int i = 0; i + 2 < st.numVertices; ++i) {
      const VyClipVertex& p = st.vertices[i];
      const VyClipVertex& q = st.vertices[i + 1];
      const VyClipVertex& r = st.vertices[i + 2];
      a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2.0;
    }
  }
  return a;
}

bool clipperTestInsideContour(const VyClipVertex* v, int n, double x, double y) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    if ((v[i].y > y) != (v[j].y > y)) {
      const double xc = v[j].x + (y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y);
      if (x < xc)
        in = !in;
    }
  }
  return in;
}

// Even-odd membership over all contours.
bool clipperTestInside(const VyClipPolygon& p, double x, double y) {
  bool in = false;
  for (int c = 0; c < p.numContours; ++c)
    if (clipperTestInsideContour(p.contours[c].vertices, p.contours[c].numVertices, x, y))
      in = !in;
  return in;
}

int clipperTestTrianglesAt(const VyClipTristrip& t, double x, double y) {
  int count = 0;
  for (int s = 0; s < t.numStrips; ++s) {
    const VyClipVertexList& st = t.strips[s];
    for (int i = 0; i + 2 < st.numVertices; ++i) {
      const VyClipVertex* v = st.vertices + i;
      if (clipperTestInsideContour(v, 3, x, y))
        ++count;
    }
  }
  return count;
}

bool clipperTestExpected(VyClipOp op, bool s, bool c) {
  switch (op) {
  case kClipDiff:
    return s && !c;
  case kClipInt:
    return s && c;
  case kClipXor:
    return s != c;
  case kClipUnion:
    return s || c;
  }
  return false;
}

const VyClipOp kClipperTestOps[] = {kClipDiff, kClipInt, kClipXor, kClipUnion};

// --- Two overlapping squares -------------------------------------------------------------------

struct ClipperTestAreaCase {
  VyClipOp op;
  double area;
};

class ClipperTestOverlap : public ::testing::TestWithParam<ClipperTestAreaCase> {};

TEST_P(ClipperTestOverlap, AreaOfEachOperation) {
  ClipperTestPolygon a({clipperTestRect(0, 0, 2, 2)});
  ClipperTestPolygon b({clipperTestRect(1, 1, 3, 3)});
  ClipperTestPolygon r;
  EXPECT_EQ(vyClipPolygons(GetParam().op, &a.rec, &b.rec, &r.rec), 0);
  ASSERT_GE(r.rec.numContours, 1);
  EXPECT_DOUBLE_EQ(clipperTestArea(r.rec), GetParam().area);
  for (int c = 0; c < r.rec.numContours; ++c)
    EXPECT_EQ(r.rec.holes[c], 0);
  // The inputs are left as they were.
  EXPECT_EQ(a.rec.numContours, 1);
  EXPECT_EQ(b.rec.contours[0].numVertices, 4);

  ClipperTestStrips t;
  vyClipToTristrip(GetParam().op, &a.rec, &b.rec, &t.rec);
  EXPECT_NEAR(clipperTestStripArea(t.rec), GetParam().area, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(ClipperTestOps, ClipperTestOverlap,
                         ::testing::Values(ClipperTestAreaCase{kClipUnion, 7.0},
                                           ClipperTestAreaCase{kClipInt, 1.0},
                                           ClipperTestAreaCase{kClipDiff, 3.0},
                                           ClipperTestAreaCase{kClipXor, 6.0}));

TEST(ClipperTest, IntersectionOfOverlappingSquaresIsTheCommonSquare) {
  ClipperTestPolygon a({clipperTestRect(0, 0, 2, 2)});
  ClipperTestPolygon b({clipperTestRect(1, 1, 3, 3)});
  ClipperTestPolygon r;
  vyClipPolygons(kClipInt, &a.rec, &b.rec, &r.rec);
  ASSERT_EQ(r.rec.numContours, 1);
  ASSERT_EQ(r.rec.contours[0].numVertices, 4);
  for (int i = 0; i < 4; ++i) {
    const VyClipVertex& v = r.rec.contours[0].vertices[i];
    EXPECT_TRUE(v.x == 1.0 || v.x == 2.0);
    EXPECT_TRUE(v.y == 1.0 || v.y == 2.0);
  }
}

// --- Containment and detection -----------------------------------------------------------------

TEST(ClipperTest, SmallSquareInsideLargeIsDetectedOnlyAsClip) {
  ClipperTestPolygon big({clipperTestRect(0, 0, 10, 10)});
  ClipperTestPolygon small({clipperTestRect(2, 3, 5, 7)});
  ClipperTestPolygon r;
  EXPECT_EQ(vyClipPolygonsCheckContained(kClipInt, &big.rec, &small.rec, &r.rec), 1);
  ASSERT_EQ(r.rec.numContours, 1);
  EXPECT_DOUBLE_EQ(clipperTestArea(r.rec), 12.0);

  // The same intersection without detection answers 0.
  ClipperTestPolygon r2;
  EXPECT_EQ(vyClipPolygons(kClipInt, &big.rec, &small.rec, &r2.rec), 0);
  EXPECT_DOUBLE_EQ(clipperTestArea(r2.rec), 12.0);

  // Swapped: the result is the subject, not the clip.
  ClipperTestPolygon r3;
  EXPECT_EQ(vyClipPolygonsCheckContained(kClipInt, &small.rec, &big.rec, &r3.rec), 0);
  EXPECT_DOUBLE_EQ(clipperTestArea(r3.rec), 12.0);

  // Detection belongs to intersection only.
  ClipperTestPolygon r4;
  EXPECT_EQ(vyClipPolygonsCheckContained(kClipUnion, &big.rec, &small.rec, &r4.rec), 0);
}

TEST(ClipperTest, DetectionAcceptsAnyStartReversedOrderAndClosingVertex) {
  ClipperTestPolygon big({clipperTestRect(0, 0, 10, 10)});
  const std::vector<ClipperTestContour> clips = {
      {{5, 7}, {2, 7}, {2, 3}, {5, 3}},         // other start
      {{2, 3}, {2, 7}, {5, 7}, {5, 3}},         // clockwise
      {{2, 3}, {5, 3}, {5, 7}, {2, 7}, {2, 3}}, // repeated closing vertex
      {{2, 3}, {4, 5}, {2, 7}, {8, 5}},         // concave
  };
  for (const ClipperTestContour& c : clips) {
    ClipperTestPolygon clip({c});
    ClipperTestPolygon r;
    EXPECT_EQ(vyClipPolygonsCheckContained(kClipInt, &big.rec, &clip.rec, &r.rec), 1);
  }
}

TEST(ClipperTest, DetectionIsRefusedWhenTheClipIsCutOrChanged) {
  ClipperTestPolygon big({clipperTestRect(0, 0, 10, 10)});
  struct Case {
    ClipperTestContour clip;
    std::vector<int> holes;
  };
  const Case cases[] = {
      {clipperTestRect(5, 5, 15, 15), {0}},            // crosses the subject
      {{{2, 3}, {3, 3}, {5, 3}, {5, 7}, {2, 7}}, {0}}, // the collinear vertex is dropped
      {clipperTestRect(2, 3, 5, 7), {1}},              // hole flag differs from the result's
  };
  for (const Case& c : cases) {
    ClipperTestPolygon clip({c.clip}, c.holes);
    ClipperTestPolygon r;
    EXPECT_EQ(vyClipPolygonsCheckContained(kClipInt, &big.rec, &clip.rec, &r.rec), 0);
    EXPECT_GE(r.rec.numContours, 1);
  }
  // Two clip contours: never detected.
  ClipperTestPolygon two({clipperTestRect(1, 1, 2, 2), clipperTestRect(4, 4, 5, 5)});
  ClipperTestPolygon r;
  EXPECT_EQ(vyClipPolygonsCheckContained(kClipInt, &big.rec, &two.rec, &r.rec), 0);
  EXPECT_EQ(r.rec.numContours, 2);
}

// --- Empty and trivial results -----------------------------------------------------------------

TEST(ClipperTest, DifferenceOfIdenticalPolygonsIsEmpty) {
  const ClipperTestContour star = {{0, 0}, {4, 1}, {8, 0}, {6, 4}, {8, 8}, {4, 6}, {0, 8}, {2, 4}};
  ClipperTestPolygon a({star});
  ClipperTestPolygon b({star});
  ClipperTestPolygon r;
  vyClipPolygons(kClipDiff, &a.rec, &b.rec, &r.rec);
  EXPECT_EQ(r.rec.numContours, 0);
  EXPECT_EQ(r.rec.contours, nullptr);
  EXPECT_EQ(r.rec.holes, nullptr);
  ClipperTestPolygon x;
  vyClipPolygons(kClipXor, &a.rec, &b.rec, &x.rec);
  EXPECT_EQ(x.rec.numContours, 0);
  ClipperTestPolygon i;
  vyClipPolygons(kClipInt, &a.rec, &b.rec, &i.rec);
  EXPECT_DOUBLE_EQ(clipperTestArea(i.rec), 36.0);
}

TEST(ClipperTest, UnionOfDisjointSquaresGivesTwoOuterContours) {
  ClipperTestPolygon a({clipperTestRect(0, 0, 1, 1)});
  ClipperTestPolygon b({clipperTestRect(3, 0, 4, 1)});
  ClipperTestPolygon r;
  vyClipPolygons(kClipUnion, &a.rec, &b.rec, &r.rec);
  ASSERT_EQ(r.rec.numContours, 2);
  EXPECT_EQ(r.rec.holes[0], 0);
  EXPECT_EQ(r.rec.holes[1], 0);
  EXPECT_DOUBLE_EQ(clipperTestArea(r.rec), 2.0);
  // Boxes that do not meet: intersection and difference need no sweep.
  ClipperTestPolygon i;
  vyClipPolygons(kClipInt, &a.rec, &b.rec, &i.rec);
  EXPECT_EQ(i.rec.numContours, 0);
  ClipperTestPolygon d;
  vyClipPolygons(kClipDiff, &a.rec, &b.rec, &d.rec);
  ASSERT_EQ(d.rec.numContours, 1);
  EXPECT_DOUBLE_EQ(clipperTestArea(d.rec), 1.0);
}

TEST(ClipperTest, EmptyInputsFollowTheOperation) {
  ClipperTestPolygon square({clipperTestRect(0, 0, 2, 2)});
  ClipperTestPolygon empty;
  struct Case {
    VyClipOp op;
    bool emptySubject;
    double area;
  };
  const Case cases[] = {
      {kClipDiff, true, 0.0},  {kClipInt, true, 0.0},    {kClipXor, true, 4.0},
      {kClipUnion, true, 4.0}, {kClipDiff, false, 4.0},  {kClipInt, false, 0.0},
      {kClipXor, false, 4.0},  {kClipUnion, false, 4.0},
  };
  for (const Case& c : cases) {
    ClipperTestPolygon r;
    if (c.emptySubject)
      vyClipPolygons(c.op, &empty.rec, &square.rec, &r.rec);
    else
      vyClipPolygons(c.op, &square.rec, &empty.rec, &r.rec);
    EXPECT_DOUBLE_EQ(clipperTestArea(r.rec), c.area) << c.op << c.emptySubject;
  }
  ClipperTestPolygon r;
  vyClipPolygons(kClipUnion, &empty.rec, &empty.rec, &r.rec);
  EXPECT_EQ(r.rec.numContours, 0);
  EXPECT_EQ(r.rec.contours, nullptr);
}

TEST(ClipperTest, NullArgumentsAndUnknownOperationChangeNothing) {
  ClipperTestPolygon a({clipperTestRect(0, 0, 2, 2)});
  VyClipPolygon untouched = {7, nullptr, nullptr};
  EXPECT_EQ(vyClipPolygonsEx(kClipInt, nullptr, &a.rec, &untouched, 1), 0);
  EXPECT_EQ(vyClipPolygonsEx(kClipInt, &a.rec, nullptr, &untouched, 1), 0);
  EXPECT_EQ(vyClipPolygonsEx(kClipInt, &a.rec, &a.rec, nullptr, 1), 0);
  EXPECT_EQ(vyClipPolygonsEx(static_cast<VyClipOp>(9), &a.rec, &a.rec, &untouched, 1), 0);
  EXPECT_EQ(untouched.numContours, 7);
  VyClipTristrip strips = {5, nullptr};
  vyClipToTristrip(kClipXor, nullptr, &a.rec, &strips);
  vyClipToTristrip(kClipXor, &a.rec, nullptr, &strips);
  vyClipToTristrip(kClipXor, &a.rec, &a.rec, nullptr);
  EXPECT_EQ(strips.numStrips, 5);
  vyFreeClipPolygon(nullptr);
  vyFreeClipTristrip(nullptr);
  EXPECT_EQ(a.rec.numContours, 1);
}

TEST(ClipperTest, FreeLeavesRecordsEmpty) {
  ClipperTestPolygon a({clipperTestRect(0, 0, 1, 1), clipperTestRect(2, 2, 3, 3)});
  vyFreeClipPolygon(&a.rec);
  EXPECT_EQ(a.rec.numContours, 0);
  EXPECT_EQ(a.rec.contours, nullptr);
  EXPECT_EQ(a.rec.holes, nullptr);
  vyFreeClipPolygon(&a.rec); // a second release is harmless

  ClipperTestPolygon e;
  ClipperTestPolygon s({clipperTestRect(0, 0, 1, 1)});
  ClipperTestStrips t;
  vyClipToTristrip(kClipXor, &e.rec, &s.rec, &t.rec);
  ASSERT_GT(t.rec.numStrips, 0);
  vyFreeClipTristrip(&t.rec);
  EXPECT_EQ(t.rec.numStrips, 0);
  EXPECT_EQ(t.rec.strips, nullptr);
}

// --- Holes -------------------------------------------------------------------------------------

TEST(ClipperTest, SquareWithHoleKeepsTheHoleFlag) {
  ClipperTestPolygon ring({clipperTestRect(0, 0, 10, 10), clipperTestRect(3, 3, 6, 6)}, {0, 1});
  ClipperTestPolygon big({clipperTestRect(-5, -5, 20, 20)});
  ClipperTestPolygon r;
  vyClipPolygons(kClipInt, &ring.rec, &big.rec, &r.rec);
  ASSERT_EQ(r.rec.numContours, 2);
  int holes = 0;
  for (int c = 0; c < 2; ++c) {
    holes += r.rec.holes[c];
    const double a = std::fabs(clipperTestSignedArea(r.rec.contours[c]));
    EXPECT_DOUBLE_EQ(a, r.rec.holes[c] ? 9.0 : 100.0);
  }
  EXPECT_EQ(holes, 1);
  EXPECT_DOUBLE_EQ(clipperTestArea(r.rec), 91.0);

  // The input hole flags play no part: even-odd decides.
  ClipperTestPolygon flagless({clipperTestRect(0, 0, 10, 10), clipperTestRect(3, 3, 6, 6)});
  ClipperTestPolygon r2;
  vyClipPolygons(kClipInt, &flagless.rec, &big.rec, &r2.rec);
  EXPECT_DOUBLE_EQ(clipperTestArea(r2.rec), 91.0);

  // Difference punching a hole.
  ClipperTestPolygon square({clipperTestRect(0, 0, 10, 10)});
  ClipperTestPolygon hole({clipperTestRect(3, 3, 6, 6)});
  ClipperTestPolygon r3;
  vyClipPolygons(kClipDiff, &square.rec, &hole.rec, &r3.rec);
  ASSERT_EQ(r3.rec.numContours, 2);
  EXPECT_EQ(r3.rec.holes[0] + r3.rec.holes[1], 1);
  EXPECT_DOUBLE_EQ(clipperTestArea(r3.rec), 91.0);

  ClipperTestStrips t;
  vyClipToTristrip(kClipDiff, &square.rec, &hole.rec, &t.rec);
  EXPECT_NEAR(clipperTestStripArea(t.rec), 91.0, 1e-12);
  EXPECT_EQ(clipperTestTrianglesAt(t.rec, 4.5, 4.5), 0);
  EXPECT_EQ(clipperTestTrianglesAt(t.rec, 1.5, 4.5), 1);
}

// --- Degenerate input --------------------------------------------------------------------------

TEST(ClipperTest, HorizontalRunLosesItsInnerVertices) {
  ClipperTestPolygon s({{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {0, 2}}});
  ClipperTestPolygon empty;
  ClipperTestPolygon r;
  vyClipPolygons(kClipUnion, &s.rec, &empty.rec, &r.rec);
  ASSERT_EQ(r.rec.numContours, 1);
  EXPECT_EQ(r.rec.contours[0].numVertices, 4);
  EXPECT_DOUBLE_EQ(clipperTestArea(r.rec), 6.0);
}

TEST(ClipperTest, SquareTracedTwiceCancelsUnderEvenOdd) {
  ClipperTestContour twice = clipperTestRect(0, 0, 4, 4);
  const ClipperTestContour once = twice;
  twice.insert(twice.end(), once.begin(), once.end());
  ClipperTestPolygon s({twice});
  ClipperTestPolygon empty;
  ClipperTestPolygon r;
  vyClipPolygons(kClipUnion, &s.rec, &empty.rec, &r.rec);
  EXPECT_EQ(r.rec.numContours, 0);
  ClipperTestStrips t;
  vyClipToTristrip(kClipXor, &empty.rec, &s.rec, &t.rec);
  EXPECT_EQ(clipperTestStripArea(t.rec), 0.0);

  // Two coincident contours of one polygon cancel as well.
  ClipperTestPolygon pair({once, once});
  ClipperTestPolygon big({clipperTestRect(-1, -1, 5, 5)});
  ClipperTestPolygon r2;
  vyClipPolygons(kClipInt, &pair.rec, &big.rec, &r2.rec);
  EXPECT_EQ(r2.rec.numContours, 0);
}

TEST(ClipperTest, CoincidentEdgesBetweenPolygons) {
  struct Case {
    ClipperTestContour a;
    ClipperTestContour b;
    double areas[4]; // diff, int, xor, union
  };
  const Case cases[] = {
      // identical squares
      {clipperTestRect(0, 0, 2, 2), clipperTestRect(0, 0, 2, 2), {0, 4, 0, 4}},
      // sharing one vertical edge
      {clipperTestRect(0, 0, 2, 2), clipperTestRect(2, 0, 4, 2), {4, 0, 8, 8}},
      // sharing part of a horizontal edge
      {clipperTestRect(0, 0, 2, 2), clipperTestRect(1, 2, 3, 4), {4, 0, 8, 8}},
      // sharing a slanted edge
      {{{0, 0}, {4, 0}, {4, 4}}, {{0, 0}, {4, 4}, {0, 4}}, {8, 0, 16, 16}},
      // one square inside another along two edges
      {clipperTestRect(0, 0, 4, 4), clipperTestRect(0, 0, 2, 2), {12, 4, 12, 16}},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 4; ++k) {
      ClipperTestPolygon a({c.a});
      ClipperTestPolygon b({c.b});
      ClipperTestPolygon r;
      vyClipPolygons(kClipperTestOps[k], &a.rec, &b.rec, &r.rec);
      EXPECT_NEAR(clipperTestArea(r.rec), c.areas[k], 1e-12) << "op " << k;
      ClipperTestStrips t;
      vyClipToTristrip(kClipperTestOps[k], &a.rec, &b.rec, &t.rec);
      EXPECT_NEAR(clipperTestStripArea(t.rec), c.areas[k], 1e-12) << "op " << k;
    }
  }
}

TEST(ClipperTest, DegenerateContoursVanish) {
  const std::vector<ClipperTestContour> degenerate = {
      {},                               // no vertices
      {{1, 1}},                         // one vertex
      {{1, 1}, {2, 2}},                 // a segment
      {{0, 0}, {1, 1}, {2, 2}},         // collinear
      {{0, 0}, {3, 0}, {1, 0}},         // all on one horizontal
      {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, // one repeated point
      {{0, 0}, {2, 2}, {0, 0}, {2, 2}}, // back and forth
  };
  ClipperTestPolygon empty;
  for (const ClipperTestContour& c : degenerate) {
    ClipperTestPolygon s({c});
    for (VyClipOp op : kClipperTestOps) {
      ClipperTestPolygon r;
      vyClipPolygons(op, &s.rec, &empty.rec, &r.rec);
      EXPECT_EQ(r.rec.numContours, 0);
      ClipperTestStrips t;
      vyClipToTristrip(op, &empty.rec, &s.rec, &t.rec);
      EXPECT_EQ(clipperTestStripArea(t.rec), 0.0);
    }
  }
}

TEST(ClipperTest, RepeatedVerticesDoNotChangeTheRegion) {
  ClipperTestPolygon s({{{0, 0}, {0, 0}, {4, 0}, {4, 4}, {4, 4}, {4, 4}, {2, 6}, {0, 4}, {0, 0}}});
  ClipperTestPolygon c({clipperTestRect(2, -1, 6, 5)});
  ClipperTestPolygon r;
  vyClipPolygons(kClipInt, &s.rec, &c.rec, &r.rec);
  EXPECT_NEAR(clipperTestArea(r.rec), 8.0 + 1.5, 1e-12);
  ClipperTestPolygon u;
  vyClipPolygons(kClipUnion, &s.rec, &c.rec, &u.rec);
  EXPECT_NEAR(clipperTestArea(u.rec), 20.0 + 24.0 - 9.5, 1e-12);
}

TEST(ClipperTest, NonFiniteContoursAreIgnored) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<ClipperTestContour> bad = {
      {{0, 0}, {nan, 0}, {1, 1}},
      {{0, 0}, {1, inf}, {1, 1}},
      {{-inf, -inf}, {inf, -inf}, {inf, inf}},
      {{0, 0}, {1e308, 0}, {0, 1e308}},
  };
  for (const ClipperTestContour& b : bad) {
    ClipperTestPolygon s({clipperTestRect(0, 0, 2, 2), b});
    ClipperTestPolygon c({clipperTestRect(1, 1, 3, 3)});
    for (VyClipOp op : kClipperTestOps) {
      ClipperTestPolygon r;
      vyClipPolygons(op, &s.rec, &c.rec, &r.rec);
      const double expected[] = {3.0, 1.0, 6.0, 7.0};
      EXPECT_DOUBLE_EQ(clipperTestArea(r.rec), expected[op]);
      for (int k = 0; k < r.rec.numContours; ++k)
        for (int i = 0; i < r.rec.contours[k].numVertices; ++i)
          EXPECT_TRUE(std::isfinite(r.rec.contours[k].vertices[i].x));
      ClipperTestStrips t;
      vyClipToTristrip(op, &s.rec, &c.rec, &t.rec);
      EXPECT_NEAR(clipperTestStripArea(t.rec), expected[op], 1e-12);
    }
  }
  // Only bad contours: nothing contributes.
  ClipperTestPolygon s({bad[0], bad[2]});
  ClipperTestPolygon empty;
  ClipperTestPolygon r;
  vyClipPolygons(kClipUnion, &s.rec, &empty.rec, &r.rec);
  EXPECT_EQ(r.rec.numContours, 0);
}

TEST(ClipperTest, ResultMayBeTheSubjectOrTheClip) {
  ClipperTestPolygon a({clipperTestRect(0, 0, 2, 2)});
  ClipperTestPolygon b({clipperTestRect(1, 1, 3, 3)});
  vyClipPolygons(kClipUnion, &a.rec, &b.rec, &a.rec);
  EXPECT_DOUBLE_EQ(clipperTestArea(a.rec), 7.0);
  vyClipPolygons(kClipDiff, &a.rec, &b.rec, &b.rec);
  EXPECT_DOUBLE_EQ(clipperTestArea(b.rec), 3.0);
  // Released inputs also when the result turns out empty.
  ClipperTestPolygon c({clipperTestRect(0, 0, 2, 2)});
  ClipperTestPolygon d({clipperTestRect(5, 5, 6, 6)});
  vyClipPolygons(kClipInt, &c.rec, &d.rec, &c.rec);
  EXPECT_EQ(c.rec.numContours, 0);
  ClipperTestPolygon empty;
  vyClipPolygons(kClipDiff, &empty.rec, &d.rec, &d.rec);
  EXPECT_EQ(d.rec.numContours, 0);
  // Subject, clip and result all one record: a union with itself.
  ClipperTestPolygon e({clipperTestRect(0, 0, 2, 2)});
  vyClipPolygons(kClipUnion, &e.rec, &e.rec, &e.rec);
  EXPECT_DOUBLE_EQ(clipperTestArea(e.rec), 4.0);
}

TEST(ClipperTest, ResultRunsOppositeToTheSweepOrder) {
  // The sweep builds a square's list as top-right, top-left, bottom-left, bottom-right and
  // returns it reversed: outer contours come out clockwise, whatever the input's orientation.
  const ClipperTestContour inputs[] = {clipperTestRect(0, 0, 1, 1),
                                       {{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
  const VyClipVertex expected[] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
  for (const ClipperTestContour& in : inputs) {
    ClipperTestPolygon s({in});
    ClipperTestPolygon empty;
    ClipperTestPolygon r;
    vyClipPolygons(kClipUnion, &s.rec, &empty.rec, &r.rec);
    ASSERT_EQ(r.rec.numContours, 1);
    ASSERT_EQ(r.rec.contours[0].numVertices, 4);
    const VyClipVertex* v = r.rec.contours[0].vertices;
    int start = 0;
    while (start < 4 && !(v[start].x == 1.0 && v[start].y == 0.0))
      ++start;
    ASSERT_LT(start, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[(start + i) % 4].x, expected[i].x);
      EXPECT_EQ(v[(start + i) % 4].y, expected[i].y);
    }
  }

  // Holes run the other way.
  ClipperTestPolygon squares({clipperTestRect(0, 0, 10, 10), clipperTestRect(20, 0, 30, 10)});
  ClipperTestPolygon hole({clipperTestRect(3, 3, 6, 6)});
  ClipperTestPolygon r;
  vyClipPolygons(kClipDiff, &squares.rec, &hole.rec, &r.rec);
  ASSERT_EQ(r.rec.numContours, 3);
  for (int c = 0; c < 3; ++c) {
    const double a = clipperTestSignedArea(r.rec.contours[c]);
    if (r.rec.holes[c])
      EXPECT_GT(a, 0.0);
    else
      EXPECT_LT(a, 0.0);
  }
}

// --- Triangle strips ---------------------------------------------------------------------------

TEST(ClipperTest, StripsOfAConcavePolygonCoverItExactly) {
  // A comb with three teeth, a notch from above and a slanted side.
  const ClipperTestContour comb = {{0, 0}, {10, 0}, {10, 8}, {8, 8}, {8, 3}, {6, 3},
                                   {6, 8}, {4, 8},  {4, 3},  {2, 3}, {3, 8}, {0, 8}};
  ClipperTestPolygon s({comb});
  ClipperTestPolygon empty;
  ClipperTestStrips t;
  vyClipToTristrip(kClipXor, &empty.rec, &s.rec, &t.rec);
  ASSERT_GT(t.rec.numStrips, 0);
  for (int k = 0; k < t.rec.numStrips; ++k)
    EXPECT_GE(t.rec.strips[k].numVertices, 3);
  const double area = std::fabs(clipperTestSignedArea(s.rec.contours[0]));
  EXPECT_NEAR(clipperTestStripArea(t.rec), area, 1e-12);
  // No triangle overlaps another and none leaves the polygon.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 11.0);
  for (int i = 0; i < 2000; ++i) {
    const double x = u(rng);
    const double y = u(rng);
    const bool inside = clipperTestInsideContour(comb.data(), static_cast<int>(comb.size()), x, y);
    EXPECT_EQ(clipperTestTrianglesAt(t.rec, x, y), inside ? 1 : 0) << x << "," << y;
  }
}

TEST(ClipperTest, StripsOfAConvexPolygonFormOneStrip) {
  ClipperTestPolygon s({{{0, 0}, {4, -1}, {6, 2}, {3, 5}, {-1, 3}}});
  ClipperTestPolygon empty;
  ClipperTestStrips t;
  vyClipToTristrip(kClipXor, &empty.rec, &s.rec, &t.rec);
  ASSERT_EQ(t.rec.numStrips, 1);
  EXPECT_NEAR(clipperTestStripArea(t.rec), std::fabs(clipperTestSignedArea(s.rec.contours[0])),
              1e-12);
}

// --- Random cross-checks -----------------------------------------------------------------------

ClipperTestContour clipperTestRandomContour(std::mt19937& rng, int n, bool grid, double lo,
                                            double hi) {
  ClipperTestContour c;
  std::uniform_real_distribution<double> u(lo, hi);
  std::uniform_int_distribution<int> g(static_cast<int>(lo), static_cast<int>(hi));
  for (int i = 0; i < n; ++i) {
    if (grid)
      c.push_back({static_cast<double>(g(rng)), static_cast<double>(g(rng))});
    else
      c.push_back({u(rng), u(rng)});
  }
  return c;
}

// Self-intersecting random polygons, on a coarse grid (many coincident and horizontal edges and
// shared vertices) or with free coordinates: every operation agrees with even-odd membership,
// and the strips cover the same region once.
TEST(ClipperTest, RandomPolygonsAgreeWithPointMembership) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> sample(-0.5, 8.5);
  int mismatches = 0;
  int stripMismatches = 0;
  for (int round = 0; round < 300; ++round) {
    const bool grid = round % 2 == 0;
    const int ns = 3 + round % 9;
    const int nc = 3 + (round / 3) % 7;
    ClipperTestPolygon s({clipperTestRandomContour(rng, ns, grid, 0, 8),
                          clipperTestRandomContour(rng, 3 + round % 4, grid, 0, 8)});
    ClipperTestPolygon c({clipperTestRandomContour(rng, nc, grid, 0, 8)});
    for (VyClipOp op : kClipperTestOps) {
      ClipperTestPolygon r;
      vyClipPolygons(op, &s.rec, &c.rec, &r.rec);
      ClipperTestStrips t;
      vyClipToTristrip(op, &s.rec, &c.rec, &t.rec);
      for (int i = 0; i < 60; ++i) {
        const double x = sample(rng);
        const double y = sample(rng);
        const bool expected =
            clipperTestExpected(op, clipperTestInside(s.rec, x, y), clipperTestInside(c.rec, x, y));
        if (clipperTestInside(r.rec, x, y) != expected)
          ++mismatches;
        if (clipperTestTrianglesAt(t.rec, x, y) != (expected ? 1 : 0))
          ++stripMismatches;
      }
      EXPECT_NEAR(clipperTestStripArea(t.rec), clipperTestArea(r.rec), 1e-9)
          << "round " << round << " op " << op;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(stripMismatches, 0);
}

} // namespace
