#include <gtest/gtest.h>

#include <cmath>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/gi/VyGiPolyline.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawable.h"
#include "tests/kit/gi/GiFakeConveyorContext.h"
#include "tests/kit/gi/GiRecordingSimplifier.h"

namespace {

constexpr double kPlineTestPi = 3.141592653589793;
using Traits = VyGiSubEntityTraits;

// A lightweight polyline held as plain vertices with bulges and widths.
class GiFakePolyline : public VyStaticRxObject<VyGiPolyline> {
public:
  struct Vertex {
    double x, y;
    double bulge = 0.0;
    double startWidth = 0.0, endWidth = 0.0;
  };
  std::vector<Vertex> vertices;
  bool closed = false;
  double constantWidth = 0.0;
  bool widths = false;
  double thick = 0.0;
  double elev = 0.0;
  VyGeVector3d planeNormal = VyGeVector3d::kZAxis;

  uint32_t numVerts() const override { return uint32_t(vertices.size()); }
  bool isClosed() const override { return closed; }
  void normal(VyGeVector3d& n) const override { n = planeNormal; }
  double thickness() const override { return thick; }
  double getConstantWidth() const override { return constantWidth; }
  bool hasWidth() const override { return widths; }
  bool hasPlinegen() const override { return false; }
  double elevation() const override { return elev; }
  SegType segType(uint32_t i) const override {
    const uint32_t n = numVerts();
    if (i >= n)
      return kEmpty;
    if (!closed && i + 1 == n)
      return n == 1 ? kPoint : kEmpty;
    if (point(i) == point((i + 1) % n))
      return kCoincident;
    return vertices[i].bulge != 0.0 ? kArc : kLine;
  }
  void getLineSegAt(uint32_t i, VyGeLineSeg2d& line) const override {
    line.set(point(i), point((i + 1) % numVerts()));
  }
  void getLineSegAt(uint32_t i, VyGeLineSeg3d& line) const override {
    line.set(world(point(i)), world(point((i + 1) % numVerts())));
  }
  void getArcSegAt(uint32_t i, VyGeCircArc2d& arc) const override {
    arc.set(point(i), point((i + 1) % numVerts()), vertices[i].bulge);
  }
  void getArcSegAt(uint32_t i, VyGeCircArc3d& arc) const override {
    const VyGePoint2d s = point(i), e = point((i + 1) % numVerts());
    const double b = vertices[i].bulge;
    const double dx = e.x - s.x, dy = e.y - s.y, c = std::hypot(dx, dy);
    // The arc's middle lies off the chord's middle by the sagitta, to the right for b > 0.
    const double sag = b * c / 2;
    const VyGePoint2d m((s.x + e.x) / 2 + dy / c * sag, (s.y + e.y) / 2 - dx / c * sag);
    arc.set(world(s), world(m), world(e));
  }
  void getPointAt(uint32_t i, VyGePoint2d& p) const override { p = point(i); }
  void getBulgeAt(uint32_t i, double& b) const override { b = vertices[i].bulge; }
  void getWidthsAt(uint32_t i, double& s, double& e) const override {
    s = vertices[i].startWidth;
    e = vertices[i].endWidth;
  }
  const VyRxObject* sourceObject() const override { return nullptr; }

private:
  VyGePoint2d point(uint32_t i) const { return VyGePoint2d(vertices[i].x, vertices[i].y); }
  VyGePoint3d world(const VyGePoint2d& p) const {
    VyGePoint3d q(p.x, p.y, elev);
    return q.transformBy(VyGeMatrix3d::planeToWorldFrame(planeNormal));
  }
};

class GiPlotContext : public VyGiDummyContext<VyGiContext> {
public:
  bool plot = false;
  bool isPlotGeneration() const override { return plot; }
};

struct GiSimplifierPline : ::testing::Test {
  GiFakeConveyorContext ctx;
  VyStaticRxObject<GiPlotContext> giContext;
  GiFakeGsView view;
  GiRecordingSimplifier s;
  GiFakePolyline pl;

  void bind(uint32_t flags = 0, VyGsView::RenderMode mode = VyGsView::k2DOptimized) {
    ctx.flags = flags;
    ctx.context = &giContext;
    view.renderMode = mode;
    ctx.view = &view;
    s.setDrawContext(&ctx);
    s.setDeviation(VyArray<double>{0.01, 0.01, 0.01, 0.01, 0.01});
  }
  void vertices(std::initializer_list<GiFakePolyline::Vertex> v) { pl.vertices = v; }
};

std::vector<VyGePoint3d> pts(std::initializer_list<VyGePoint3d> p) { return p; }

bool near(const VyGePoint3d& a, const VyGePoint3d& b) {
  return a.isEqualTo(b, VyGeTolerance(1e-9, 1e-9));
}

TEST_F(GiSimplifierPline, ThinPolylineIsOneRunningPolyline) {
  bind();
  vertices({{0, 0}, {1, 0}, {1, 1}});
  pl.elev = 2;
  s.plineProc(pl);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc"}));
  const GiSinkCall& c = s.calls[0];
  EXPECT_EQ(c.points, pts({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}}));
  EXPECT_EQ(c.marker, 1);
  EXPECT_TRUE(c.hasNormal);
  EXPECT_EQ(c.normal, VyGeVector3d::kZAxis);
  EXPECT_FALSE(c.hasExtrusion);
}

TEST_F(GiSimplifierPline, SegmentRangeAndSingleVertex) {
  bind();
  vertices({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  s.plineProc(pl, nullptr, 2, 3);
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].points, pts({{2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(s.calls[0].marker, 3);

  s.calls.clear();
  vertices({{5, 6}});
  pl.elev = 1;
  s.plineProc(pl);
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].points, pts({{5, 6, 1}}));
  EXPECT_EQ(s.calls[0].marker, -1);

  s.calls.clear();
  pl.vertices.clear();
  s.plineProc(pl);
  EXPECT_TRUE(s.calls.empty());
}

TEST_F(GiSimplifierPline, WideSegmentsAreQuadrilateralsMitredAtTheirJoint) {
  struct Case {
    double turn; // how far the second segment turns from the first
    bool mitred;
  };
  // The joint angle is pi - turn: mitred above 0.50536052, and not for a straight run.
  const Case cases[] = {{kPlineTestPi / 2, true},    {-kPlineTestPi / 2, true},
                        {kPlineTestPi - 0.6, true},  {kPlineTestPi - 0.5, false},
                        {kPlineTestPi - 0.2, false}, {0.005, false}};
  for (const Case& c : cases) {
    bind();
    s.calls.clear();
    vertices({{0, 0}, {10, 0}, {10 + 10 * std::cos(c.turn), 10 * std::sin(c.turn)}});
    pl.constantWidth = 2;
    s.plineProc(pl);
    ASSERT_EQ(s.ops(), (std::vector<std::string>{"shellProc", "shellProc"})) << c.turn;
    const GiSinkCall& first = s.calls[0];
    const GiSinkCall& second = s.calls[1];
    EXPECT_EQ(first.faceList, (std::vector<int32_t>{4, 0, 1, 2, 3}));
    ASSERT_EQ(first.points.size(), 4u);
    EXPECT_EQ(first.points[0], VyGePoint3d(0, -1, 0));
    EXPECT_EQ(first.points[1], VyGePoint3d(0, 1, 0));
    const bool plain = near(first.points[2], VyGePoint3d(10, 1, 0)) &&
                       near(first.points[3], VyGePoint3d(10, -1, 0));
    EXPECT_EQ(!plain, c.mitred) << c.turn;
    if (c.mitred) {
      EXPECT_TRUE(near(second.points[0], first.points[3])) << c.turn;
      EXPECT_TRUE(near(second.points[1], first.points[2])) << c.turn;
      // The mitre point lies on both edges, half a width from each centre line.
      const double h = 1.0 / std::sin((kPlineTestPi - std::fabs(c.turn)) / 2);
      EXPECT_NEAR(first.points[2].distanceTo(VyGePoint3d(10, 0, 0)), h, 1e-9) << c.turn;
    }
  }
  // The worked case: a right turn of width 2 mitres at (9, 1) and (11, -1).
  bind();
  s.calls.clear();
  vertices({{0, 0}, {10, 0}, {10, 10}});
  s.plineProc(pl);
  ASSERT_EQ(s.calls.size(), 2u);
  EXPECT_TRUE(near(s.calls[0].points[2], VyGePoint3d(9, 1, 0)));
  EXPECT_TRUE(near(s.calls[0].points[3], VyGePoint3d(11, -1, 0)));
}

TEST_F(GiSimplifierPline, ClosedWideSquareIsMitredAllRound) {
  bind();
  vertices({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  pl.closed = true;
  pl.constantWidth = 2;
  s.plineProc(pl);
  ASSERT_EQ(s.calls.size(), 4u);
  // The first segment starts at the mitre with the last one.
  EXPECT_TRUE(near(s.calls[0].points[0], VyGePoint3d(-1, -1, 0)));
  EXPECT_TRUE(near(s.calls[0].points[1], VyGePoint3d(1, 1, 0)));
  EXPECT_TRUE(near(s.calls[3].points[2], VyGePoint3d(1, 1, 0)));
  EXPECT_TRUE(near(s.calls[3].points[3], VyGePoint3d(-1, -1, 0)));
}

TEST_F(GiSimplifierPline, ThicknessMakesBoxesAndOppositeWidthsCross) {
  bind();
  vertices({{0, 0}, {10, 0}, {10, 10}});
  pl.constantWidth = 1;
  pl.thick = 3;
  s.plineProc(pl);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"shellProc", "shellProc"}));
  for (const GiSinkCall& c : s.calls) {
    ASSERT_EQ(c.points.size(), 8u);
    EXPECT_EQ(c.faceList, (std::vector<int32_t>{4, 0, 1, 2, 3, 4, 0, 1, 5, 4, 4, 4, 5, 6, 7,
                                                4, 2, 3, 7, 6, 4, 0, 3, 7, 4, 4, 1, 2, 6, 5}));
    for (int k = 0; k < 4; ++k)
      EXPECT_TRUE(near(c.points[4 + k], c.points[k] + VyGeVector3d(0, 0, 3)));
  }

  s.calls.clear();
  pl.thick = 0;
  pl.constantWidth = 0;
  pl.widths = true;
  vertices({{0, 0, 0, -2, 2}, {10, 0}});
  s.plineProc(pl);
  ASSERT_EQ(s.calls.size(), 1u);
  ASSERT_EQ(s.calls[0].points.size(), 5u);
  EXPECT_TRUE(near(s.calls[0].points[4], VyGePoint3d(5, 0, 0)));
  EXPECT_EQ(s.calls[0].faceList, (std::vector<int32_t>{3, 0, 4, 1, 3, 4, 2, 3}));

  s.calls.clear();
  pl.thick = 1;
  s.plineProc(pl);
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].points.size(), 10u);
  EXPECT_EQ(
      s.calls[0].faceList,
      (std::vector<int32_t>{3, 0, 4, 1, 3, 4, 2, 3, 4, 0, 1, 6, 5, 4, 1, 4, 9, 6, 4, 4, 0, 5, 9,
                            3, 5, 6, 9, 4, 4, 3, 8, 9, 4, 3, 2, 7, 8, 4, 2, 4, 9, 7, 3, 9, 7, 8}));
}

TEST_F(GiSimplifierPline, WideArcIsAStripNoWiderThanItsDiameter) {
  bind();
  // A half circle of radius 1 about (1, 0), drawn 5 wide.
  vertices({{0, 0, 1.0}, {2, 0}});
  pl.constantWidth = 5;
  s.plineProc(pl);
  ASSERT_FALSE(s.calls.empty());
  for (const GiSinkCall& c : s.calls) {
    ASSERT_EQ(c.op, "polygonProc");
    ASSERT_EQ(c.points.size(), 4u);
    // Outer edge at twice the radius, inner edge shrunk onto the centre.
    EXPECT_NEAR(c.points[0].distanceTo(VyGePoint3d(1, 0, 0)), 2.0, 1e-9);
    EXPECT_TRUE(near(c.points[2], VyGePoint3d(1, 0, 0)));
    EXPECT_TRUE(near(c.points[3], VyGePoint3d(1, 0, 0)));
  }
}

TEST_F(GiSimplifierPline, ArcsPassAsCurvesWhenTheFlagAsks) {
  bind(kVyGiDrawContextArcsAsCurves);
  vertices({{0, 0}, {1, 0, 1.0}, {3, 0}});
  s.plineProc(pl);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc", "circularArcProc"}));
  EXPECT_EQ(s.calls[0].points, pts({{0, 0, 0}, {1, 0, 0}}));
  const GiSinkCall& arc = s.calls[1];
  EXPECT_TRUE(near(arc.center, VyGePoint3d(2, 0, 0)));
  EXPECT_NEAR(arc.radius, 1.0, 1e-12);
  EXPECT_NEAR(arc.sweep, kPlineTestPi, 1e-9);
  EXPECT_TRUE(near(arc.center + arc.startVector, VyGePoint3d(1, 0, 0)));

  // A constant-width arc is offered to wideArcOut; the strip follows only when it declines.
  for (bool drawn : {true, false}) {
    s.calls.clear();
    s.drawsWideArcs = drawn;
    vertices({{1, 0, 1.0}, {3, 0}});
    pl.constantWidth = 0.5;
    s.plineProc(pl);
    ASSERT_FALSE(s.calls.empty());
    EXPECT_EQ(s.calls[0].op, "wideArcOut");
    EXPECT_EQ(s.calls[0].sweep, 0.5) << "the width";
    EXPECT_EQ(s.calls.size() > 1, !drawn);
  }
  // Without the flag the arc is sampled into the running polyline.
  bind();
  s.calls.clear();
  pl.constantWidth = 0;
  s.plineProc(pl);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc"}));
  EXPECT_GT(s.calls[0].points.size(), 3u);
}

TEST_F(GiSimplifierPline, PassArcsAsCurvesAnswersBitNine) {
  const struct {
    uint32_t flags;
    bool answer;
  } cases[] = {{0, false}, {0x200, true}, {0x1FF, false}, {0xFFFFFFFF, true}};
  GiRecordingSimplifier plain;
  for (const auto& c : cases)
    EXPECT_EQ(plain.VyGiGeometrySimplifier::passArcsAsCurves(c.flags), c.answer) << c.flags;
}

TEST_F(GiSimplifierPline, SegmentMarkersSplitThePolylineOutsidePlotting) {
  vertices({{0, 0}, {1, 0}, {1, 1}});
  bind(kVyGiDrawContextSegmentMarkers | kVyGiDrawContextMarkerNotify);
  s.plineProc(pl);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc", "polylineProc"}));
  EXPECT_EQ(s.calls[0].marker, 1);
  EXPECT_EQ(s.calls[1].marker, 2);
  EXPECT_EQ(ctx.traitsModifiedCount, 2);

  giContext.plot = true;
  bind(kVyGiDrawContextSegmentMarkers);
  s.calls.clear();
  s.plineProc(pl);
  EXPECT_EQ(s.calls.size(), 1u) << "plot output keeps the polyline whole";
}

TEST_F(GiSimplifierPline, ShadedViewsSeeAThickPolylineAsFaces) {
  vertices({{0, 0}, {1, 0}, {1, 1}});
  pl.thick = 2;
  bind(kVyGiDrawContextSegmentMarkers, VyGsView::kFlatShaded);
  s.plineProc(pl);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"meshProc", "meshProc"}));
  EXPECT_EQ(s.calls[0].columns, 2);
  EXPECT_EQ(s.calls[0].rows, 2);
  EXPECT_EQ(s.calls[0].points, pts({{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {1, 0, 2}}));
  EXPECT_EQ(s.calls[0].faceList, (std::vector<int32_t>{1}));
  EXPECT_EQ(s.calls[1].faceList, (std::vector<int32_t>{2}));

  // Wireframe: the polyline keeps its extrusion.
  bind(kVyGiDrawContextSegmentMarkers, VyGsView::kWireframe);
  s.calls.clear();
  s.plineProc(pl);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc", "polylineProc"}));
  EXPECT_EQ(s.calls[0].extrusion, VyGeVector3d(0, 0, 2));
}

TEST_F(GiSimplifierPline, TraitsComeBackAfterTheCallAndAnAbort) {
  bind();
  ctx.traits.setFillType(Traits::kFillAlways);
  vertices({{0, 0}, {1, 0}, {2, 0}});
  s.plineProc(pl);
  EXPECT_EQ(ctx.traits.fillType(), Traits::kFillAlways);
  EXPECT_GE(ctx.traitsModifiedCount, 2) << "set to never for the thin line, then back";

  s.calls.clear();
  pl.constantWidth = 1;
  ctx.abort = true;
  ctx.traits.setFillType(Traits::kFillNever);
  s.plineProc(pl);
  EXPECT_TRUE(s.calls.empty()) << "the abort comes before the first wide segment";
  EXPECT_EQ(ctx.traits.fillType(), Traits::kFillNever);
}

TEST_F(GiSimplifierPline, TransformMovesThePointsAndRecomputesTheNormal) {
  bind();
  vertices({{0, 0}, {1, 0}, {1, 1}});
  const VyGeMatrix3d move =
      VyGeMatrix3d::makeTranslation(VyGeVector3d(5, 0, 0)) * VyGeMatrix3d::makeScaling(2.0);
  s.plineProc(pl, &move);
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].points, pts({{5, 0, 0}, {7, 0, 0}, {7, 2, 0}}));
  EXPECT_TRUE(s.calls[0].normal.isEqualTo(VyGeVector3d::kZAxis));

  s.calls.clear();
  VyGeMatrix3d mirror;
  mirror(0, 0) = -1;
  s.plineProc(pl, &mirror);
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].points[1], VyGePoint3d(-1, 0, 0));
  EXPECT_TRUE(s.calls[0].normal.isEqualTo(-VyGeVector3d::kZAxis));
}

TEST(GiSimplifierPlineWidths, ArcWidthEvaluatorInterpolatesHalfWidthsAlongTheRadius) {
  VyArray<VyGePoint3d> arc{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  const VyGiArcWidthEval eval(arc, 0.2, 0.6, 1.0, VyGePoint3d::kOrigin);
  EXPECT_TRUE(eval.offsetAt(0).isEqualTo(VyGeVector3d(0.1, 0, 0)));
  EXPECT_TRUE(eval.offsetAt(1).isEqualTo(VyGeVector3d(0, 0.2, 0)));
  EXPECT_TRUE(eval.offsetAt(2).isEqualTo(VyGeVector3d(-0.3, 0, 0)));
  EXPECT_THROW(eval.offsetAt(3), VyError_InvalidIndex);

  VyArray<VyGePoint3d> band;
  GiRecordingSimplifier::wideArcOutline(arc, 0.2, 0.6, 1.0, VyGePoint3d::kOrigin, band);
  ASSERT_EQ(band.length(), 6u);
  EXPECT_TRUE(band[0].isEqualTo(VyGePoint3d(1.1, 0, 0)));
  EXPECT_TRUE(band[2].isEqualTo(VyGePoint3d(-1.3, 0, 0)));
  EXPECT_TRUE(band[3].isEqualTo(VyGePoint3d(-0.7, 0, 0)));
  EXPECT_TRUE(band[5].isEqualTo(VyGePoint3d(0.9, 0, 0)));
}

TEST_F(GiSimplifierPline, VariableWidthJoinsOnlyWhereTheMitreStaysShort) {
  struct Case {
    double turn;
    bool joined;
  };
  // Widths 2 at the joint: the mitre reaches about 1 / sin(angle / 2) from the vertex, a little
  // more where the edges close in; at twice the width it is refused.
  const Case cases[] = {{kPlineTestPi / 2, true},
                        {kPlineTestPi - 0.8, true},
                        {kPlineTestPi - 0.6, false},
                        {kPlineTestPi - 0.4, false}};
  for (const Case& c : cases) {
    bind();
    vertices(
        {{0, 0, 0, 1, 2}, {10, 0, 0, 2, 1}, {10 + 10 * std::cos(c.turn), 10 * std::sin(c.turn)}});
    pl.widths = true;
    VyGePoint3d corners[4];
    s.wideSegmentCorners(pl, 0, 1, 2, corners);
    EXPECT_EQ(s.joinWideLines(pl, 0, 1, corners), c.joined) << c.turn;
  }
}

TEST_F(GiSimplifierPline, SingleVertexFollowsTheTransform) {
  bind();
  vertices({{1, 2}});
  const VyGeMatrix3d move = VyGeMatrix3d::makeTranslation(VyGeVector3d(5, 0, 0));
  s.plineProc(pl, &move);
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].points, pts({{6, 2, 0}}));
}

// Whether p lies on the line through a and b.
bool onLine(const VyGePoint3d& p, const VyGePoint3d& a, const VyGePoint3d& b) {
  const VyGeVector3d u = b - a, v = p - a;
  return std::fabs(u.x * v.y - u.y * v.x) <= 1e-9 * u.length() * std::max(1.0, v.length());
}

TEST_F(GiSimplifierPline, WideLineMeetsAWideArcAlongTheArcRadius) {
  bind();
  // A line into an arc that turns left, and back out into a line.
  const double bulge = std::tan(kPlineTestPi / 8);
  vertices({{0, 0}, {10, 0, bulge}, {12, 1}, {12, 8}});
  pl.constantWidth = 1;
  VyGeCircArc2d arc;
  pl.getArcSegAt(1, arc);
  const VyGePoint3d center(arc.center().x, arc.center().y, 0);
  s.plineProc(pl);
  const std::vector<GiSinkCall> shells = s.callsOf("shellProc");
  ASSERT_EQ(shells.size(), 2u);
  // The first line ends on the radius through the arc's start ...
  EXPECT_TRUE(onLine(shells[0].points[2], center, VyGePoint3d(10, 0, 0)));
  EXPECT_TRUE(onLine(shells[0].points[3], center, VyGePoint3d(10, 0, 0)));
  // ... and the last one starts on the radius through its end.
  EXPECT_TRUE(onLine(shells[1].points[0], center, VyGePoint3d(12, 1, 0)));
  EXPECT_TRUE(onLine(shells[1].points[1], center, VyGePoint3d(12, 1, 0)));
  EXPECT_FALSE(s.callsOf("polygonProc").empty()) << "the arc itself is a strip";
}

TEST_F(GiSimplifierPline, WideArcHookGetsTheArcAsTransformed) {
  bind(kVyGiDrawContextArcsAsCurves);
  s.drawsWideArcs = true;
  vertices({{1, 0, 1.0}, {3, 0}});
  pl.constantWidth = 0.5;
  const VyGeMatrix3d scale = VyGeMatrix3d::makeScaling(3.0);
  s.plineProc(pl, &scale);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"wideArcOut"}));
  EXPECT_NEAR(s.calls[0].sweep, 1.5, 1e-12) << "the width scales with the arc";
  EXPECT_NEAR(s.calls[0].radius, 3.0, 1e-12);
  EXPECT_TRUE(near(s.calls[0].center, VyGePoint3d(6, 0, 0)));

  // A transform that does not keep the arc round skips the hook.
  s.calls.clear();
  VyGeMatrix3d stretch;
  stretch(0, 0) = 2;
  s.plineProc(pl, &stretch);
  EXPECT_TRUE(s.callsOf("wideArcOut").empty());
  EXPECT_FALSE(s.callsOf("polygonProc").empty());
}

TEST_F(GiSimplifierPline, StretchedArcPassesAsAnEllipticArc) {
  bind(kVyGiDrawContextArcsAsCurves);
  vertices({{1, 0, 1.0}, {3, 0}});
  VyGeMatrix3d stretch;
  stretch(1, 1) = 2;
  s.plineProc(pl, &stretch);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"ellipArcProc"}));
  EXPECT_EQ(s.calls[0].arcType, kVyGiArcSimple);
  const double a = s.calls[0].ellipse.majorRadius(), b = s.calls[0].ellipse.minorRadius();
  EXPECT_NEAR(std::max(a, b), 2.0, 1e-9);
  EXPECT_NEAR(std::min(a, b), 1.0, 1e-9);
}

} // namespace
