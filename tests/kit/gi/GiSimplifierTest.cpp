#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawable.h"
#include "tests/kit/gi/GiFakeConveyorContext.h"
#include "tests/kit/gi/GiRecordingSimplifier.h"

namespace {

using Traits = VyGiSubEntityTraits;

// A drawing context whose fill mode is off and that records the text and shapes handed to it.
class GiTextContext : public VyGiDummyContext<VyGiContext> {
public:
  bool fill = true;
  mutable std::vector<std::string> calls;
  mutable const VyGiConveyorGeometry* sink = nullptr;
  mutable std::u16string text;
  mutable int32_t shape = 0;
  mutable VyGePoint3d position;

  bool fillMode() const override { return fill; }
  void drawTextToGeometry(VyGiConveyorGeometry* s, const VyGePoint3d& p, const VyGeVector3d&,
                          const VyGeVector3d&, const char16_t* chars, int32_t length, bool,
                          const VyGiTextStyle*, const VyGeVector3d*) const override {
    calls.push_back("text");
    sink = s;
    position = p;
    text.assign(chars, size_t(length));
  }
  void drawShapeToGeometry(VyGiConveyorGeometry* s, const VyGePoint3d& p, const VyGeVector3d&,
                           const VyGeVector3d&, int32_t number, const VyGiTextStyle*,
                           const VyGeVector3d*) const override {
    calls.push_back("shape");
    sink = s;
    position = p;
    shape = number;
  }
};

struct GiSimplifierFixture : ::testing::Test {
  GiFakeConveyorContext ctx;
  VyStaticRxObject<GiTextContext> giContext;
  GiFakeGsView view;
  GiRecordingSimplifier simplifier;

  void bind(VyGsView::RenderMode mode = VyGsView::k2DOptimized) {
    ctx.context = &giContext;
    view.renderMode = mode;
    ctx.view = &view;
    simplifier.setDrawContext(&ctx);
  }

  struct FillCase {
    int renderMode;
    Traits::FillType fillType;
    uint32_t drawFlags;
    bool fillModeOff;
    bool fill, edges, secondary;
  };
  void setFillCase(const FillCase& c) {
    simplifier.setDrawContext(&ctx);
    if (c.fillModeOff)
      simplifier.setSimplifierFlags(VyGiGeometrySimplifier::kFillModeOff);
    simplifier.setRenderModeForTest(c.renderMode);
    ctx.traits.setFillType(c.fillType);
    ctx.traits.setDrawFlags(c.drawFlags);
  }
  template <size_t N>
  void checkFillCases(const FillCase (&cases)[N],
                      bool (VyGiGeometrySimplifier::*decide)(bool&, bool&) const) {
    bind();
    for (const FillCase& c : cases) {
      setFillCase(c);
      bool edges = false, secondary = true;
      EXPECT_EQ((simplifier.*decide)(edges, secondary), c.fill)
          << c.renderMode << " " << c.drawFlags;
      EXPECT_EQ(edges, c.edges) << c.renderMode << " " << c.drawFlags;
      EXPECT_EQ(secondary, c.secondary) << c.renderMode << " " << c.drawFlags;
    }
  }
};

TEST(GiSimplifier, StartsUnboundWithZeroDeviationsOfFiveKinds) {
  GiRecordingSimplifier s;
  EXPECT_EQ(s.drawContext(), nullptr);
  EXPECT_EQ(s.traits(), nullptr);
  EXPECT_EQ(s.baseSubEntMarker(), -1);
  EXPECT_EQ(s.simplifierFlags(), 0u);
  EXPECT_EQ(s.renderMode(), 0);
  EXPECT_EQ(s.vertexDataCount(), 0);
  for (int32_t kind = 0; kind < 5; ++kind)
    EXPECT_EQ(s.deviation(kind, VyGePoint3d::kOrigin), 0.0) << kind;
  EXPECT_THROW(s.deviation(5, VyGePoint3d::kOrigin), VyError_InvalidIndex);
  EXPECT_THROW(s.deviation(-1, VyGePoint3d::kOrigin), VyError_InvalidIndex);
}

TEST(GiSimplifier, DeviationObjectAnswersUntilValuesReplaceIt) {
  GiRecordingSimplifier s;
  GiFixedDeviation object(0.25);
  s.setDeviation(&object);
  EXPECT_EQ(s.deviation(0, VyGePoint3d::kOrigin), 0.25);
  // The object answers every kind, even those beyond the stored values.
  EXPECT_EQ(s.deviation(7, VyGePoint3d::kOrigin), 0.25);
  VyArray<double> values{0.1, 0.2, 0.3};
  s.setDeviation(values);
  EXPECT_EQ(s.deviation(1, VyGePoint3d::kOrigin), 0.2);
  EXPECT_THROW(s.deviation(3, VyGePoint3d::kOrigin), VyError_InvalidIndex);
}

TEST_F(GiSimplifierFixture, BindingTakesRenderModeTraitsAndFillMode) {
  giContext.fill = false;
  bind(VyGsView::kFlatShaded);
  EXPECT_EQ(simplifier.renderMode(), 3);
  EXPECT_EQ(simplifier.traits(), &ctx.subEntityTraits());
  EXPECT_TRUE(simplifier.simplifierFlags() & VyGiGeometrySimplifier::kFillModeOff);

  giContext.fill = true;
  ctx.view = nullptr;
  simplifier.setDrawContext(&ctx);
  EXPECT_EQ(simplifier.renderMode(), 0);
  EXPECT_FALSE(simplifier.simplifierFlags() & VyGiGeometrySimplifier::kFillModeOff);

  simplifier.setDrawContext(nullptr);
  EXPECT_EQ(simplifier.traits(), nullptr);
  EXPECT_EQ(simplifier.drawContext(), nullptr);
}

TEST_F(GiSimplifierFixture, FillDecisionFollowsModeFillTypeAndDrawFlags) {
  const Traits::FillType A = Traits::kFillAlways, N = Traits::kFillNever;
  const FillCase cases[] = {
      // Secondary-colour fill and fill with edges override the render mode.
      {3, A, 0x8000, false, true, false, true},
      {3, N, 0x8000, false, false, true, false},
      {0, A, 0x100000, false, true, false, false},
      {1, A, 0x100000, false, true, true, false},
      {0, N, 0x100000, false, false, true, false},
      // Mode 0: the fill mode, unless the draw flags ask for the fill anyway.
      {0, A, 0, false, true, false, false},
      {0, A, 0, true, false, true, false},
      {0, A, 0x2000000, true, true, false, false},
      {0, N, 0, false, false, true, false},
      // Mode 1 fills only with draw flag 0x10; mode 2 only without it.
      {1, A, 0, false, false, true, false},
      {1, A, 0x10, false, true, false, false},
      {2, A, 0, false, true, true, false},
      {2, A, 0x10, false, false, true, false},
      {3, A, 0, false, true, false, false},
      {4, N, 0, false, false, true, false},
      {5, A, 0, false, true, true, false},
      {6, N, 0, false, false, true, false},
      // No render mode: the draw flags do not count.
      {-1, A, 0x8000, false, false, true, false},
      {7, A, 0, false, false, true, false},
  };
  checkFillCases(cases, &VyGiGeometrySimplifier::decideFill);
  for (const FillCase& c : cases) {
    setFillCase(c);
    EXPECT_EQ(simplifier.decideFill(), c.fill);
  }
}

TEST_F(GiSimplifierFixture, ShellFillDecisionReadsTheTraitsDrawFlags) {
  const Traits::FillType A = Traits::kFillAlways, N = Traits::kFillNever;
  const FillCase cases[] = {
      // Any of the polygon bits hands the decision to decideFill.
      {3, N, 0x800000, false, false, true, false}, {3, A, 0x8000, false, true, false, true},
      {0, A, 0, false, true, false, false},        {0, A, 0, true, false, true, false},
      {1, N, 0x10, false, true, true, false},      {1, N, 0x18, false, true, false, false},
      {2, N, 0, false, true, true, false},         {2, N, 0x1000000, false, true, false, false},
      {2, N, 0x10, false, false, true, false},     {3, N, 0, false, true, false, false},
      {4, N, 0x10, false, true, true, false},      {4, N, 0x18, false, true, false, false},
      {5, N, 0, false, true, true, false},         {6, N, 0x8, false, true, false, false},
      {9, A, 0, false, false, true, false},
  };
  checkFillCases(cases, &VyGiGeometrySimplifier::decideShellFill);
}

TEST(GiSimplifier, PolylineWithoutLengthyExtrusionGoesOutWithItsMarker) {
  const VyGePoint3d pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const VyGeVector3d zero(0, 0, 0);
  for (const VyGeVector3d* extrusion : {static_cast<const VyGeVector3d*>(nullptr), &zero}) {
    GiRecordingSimplifier s;
    s.forward = {"polylineProc"};
    s.polylineProc(3, pts, nullptr, extrusion, 7);
    ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc", "polylineOut"}));
    EXPECT_EQ(s.calls[1].points.size(), 3u);
    EXPECT_EQ(s.calls[1].marker, 7);
    EXPECT_EQ(s.baseSubEntMarker(), -1);
  }
}

TEST(GiSimplifier, ExtrudedPolylineBecomesALineOrAMesh) {
  const VyGeVector3d up(0, 0, 2);
  GiRecordingSimplifier s;
  s.forward = {"polylineProc"};
  const VyGePoint3d one[1] = {{1, 2, 3}};
  s.polylineProc(1, one, nullptr, &up, 4);
  const VyGePoint3d same[2] = {{1, 2, 3}, {1, 2, 3}};
  s.polylineProc(2, same, nullptr, &up, 4);
  for (int k : {1, 3}) {
    ASSERT_EQ(s.calls[k].op, "polylineOut");
    EXPECT_EQ(s.calls[k].points, (std::vector<VyGePoint3d>{{1, 2, 3}, {1, 2, 5}}));
    EXPECT_EQ(s.calls[k].marker, -1) << "the marker is not set for an extruded point";
  }
  const VyGePoint3d three[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  s.calls.clear();
  s.polylineProc(3, three, nullptr, &up, 4);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc", "meshProc"}));
  const GiSinkCall& mesh = s.calls[1];
  EXPECT_EQ(mesh.rows, 3);
  EXPECT_EQ(mesh.columns, 2);
  EXPECT_EQ(mesh.points, (std::vector<VyGePoint3d>{
                             {0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {1, 0, 2}, {1, 1, 0}, {1, 1, 2}}));
  EXPECT_EQ(mesh.edgeData, nullptr);
  EXPECT_EQ(mesh.faceData, nullptr);
}

// polylineOut that throws: the base marker must still come back.
class GiThrowingSimplifier : public GiRecordingSimplifier {
public:
  void polylineOut(int32_t, const VyGePoint3d*) override { throw std::runtime_error("out"); }
};

TEST(GiSimplifier, BaseMarkerComesBackWhenTheOutputThrows) {
  GiThrowingSimplifier s;
  s.forward = {"polylineProc"};
  const VyGePoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_THROW(s.polylineProc(2, pts, nullptr, nullptr, 9), std::runtime_error);
  EXPECT_EQ(s.baseSubEntMarker(), -1);
}

TEST(GiSimplifier, ExtrudedPolygonBecomesAPrism) {
  GiRecordingSimplifier s;
  s.forward = {"polygonProc"};
  const VyGePoint3d square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const VyGeVector3d up(0, 0, 1);
  s.polygonProc(4, square, nullptr, &up);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polygonProc", "shellProc"}));
  const GiSinkCall& shell = s.calls[1];
  ASSERT_EQ(shell.points.size(), 8u);
  EXPECT_EQ(shell.points[5], VyGePoint3d(1, 0, 1));
  EXPECT_EQ(shell.faceList, (std::vector<int32_t>{4, 0, 1, 2, 3, 4, 7, 6, 5, 4, 4, 1, 0, 4, 5,
                                                  4, 2, 1, 5, 6, 4, 3, 2, 6, 7, 4, 0, 3, 7, 4}));
  EXPECT_EQ(shell.edgeData, nullptr);
  EXPECT_EQ(shell.faceData, nullptr);
  EXPECT_EQ(shell.vertexData, nullptr);
}

TEST_F(GiSimplifierFixture, SecondaryFillDrawsTheFillInTheSecondaryColourThenTheOutline) {
  bind(VyGsView::kFlatShaded);
  const VyCmEntityColor primary = VyCmEntityColor::fromRawWord(0xC2000001u);
  const VyCmEntityColor secondary = VyCmEntityColor::fromRawWord(0xC2000005u);
  ctx.traits.setTrueColor(primary);
  ctx.traits.setSecondaryTrueColor(secondary);
  ctx.traits.setFillType(Traits::kFillAlways);
  ctx.traits.setDrawFlags(0x8000);
  simplifier.captureTraits = true;
  simplifier.forward = {"polygonProc"};
  const VyGePoint3d tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  simplifier.polygonProc(3, tri, nullptr, nullptr);
  ASSERT_EQ(simplifier.ops(),
            (std::vector<std::string>{"polygonProc", "polygonOut", "polylineOut"}));
  EXPECT_EQ(simplifier.colorAt[1].color(), secondary.color());
  EXPECT_EQ(simplifier.colorAt[2].color(), primary.color());
  EXPECT_EQ(simplifier.calls[2].points.size(), 4u);
  EXPECT_EQ(simplifier.calls[2].points.back(), tri[0]);
  // Draw flag 0x800000 holds during the output only.
  EXPECT_EQ(simplifier.flagsAt[1], 0x808000u);
  EXPECT_EQ(ctx.traits.drawFlags(), 0x8000u);
  EXPECT_EQ(ctx.traits.trueColor().color(), primary.color());

  // In the hidden-line mode the polygon goes out once, in its own colour.
  view.renderMode = VyGsView::kHiddenLine;
  simplifier.setDrawContext(&ctx);
  simplifier.calls.clear();
  simplifier.colorAt.clear();
  simplifier.flagsAt.clear();
  simplifier.polygonProc(3, tri, nullptr, nullptr);
  EXPECT_EQ(simplifier.ops(), (std::vector<std::string>{"polygonProc", "polygonOut"}));
}

TEST_F(GiSimplifierFixture, PolypointsTakeTheirOwnTraitsForTheCallOnly) {
  bind();
  const VyCmEntityColor before = VyCmEntityColor::fromRawWord(0xC2000003u);
  ctx.traits.setTrueColor(before);
  simplifier.captureTraits = true;
  const VyGePoint3d pts[2] = {{0, 0, 0}, {5, 0, 0}};
  const VyCmEntityColor colors[2] = {VyCmEntityColor::fromRawWord(0xC2000001u),
                                     VyCmEntityColor::fromRawWord(0xC2000002u)};
  const int32_t markers[2] = {11, 12};
  simplifier.polypointProc(2, pts, colors, nullptr, nullptr, nullptr, markers, 0);
  ASSERT_EQ(simplifier.ops(), (std::vector<std::string>{"polylineProc", "polylineProc"}));
  EXPECT_EQ(simplifier.colorAt[0].color(), colors[0].color());
  EXPECT_EQ(simplifier.colorAt[1].color(), colors[1].color());
  EXPECT_EQ(simplifier.calls[1].points, (std::vector<VyGePoint3d>{pts[1], pts[1]}));
  EXPECT_EQ(simplifier.calls[1].marker, -1);
  EXPECT_EQ(ctx.traits.trueColor().color(), before.color());

  // Without a draw context the markers go with the points.
  GiRecordingSimplifier bare;
  bare.polypointProc(2, pts, colors, nullptr, nullptr, nullptr, markers, 0);
  ASSERT_EQ(bare.calls.size(), 2u);
  EXPECT_EQ(bare.calls[0].marker, 11);
  EXPECT_EQ(bare.calls[1].marker, 12);
}

TEST(GiSimplifier, RowOfDotsGivesOneDotPerStep) {
  GiRecordingSimplifier s;
  s.rowOfDotsProc(3, VyGePoint3d(1, 1, 0), VyGeVector3d(2, 0, 0));
  ASSERT_EQ(s.calls.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const VyGePoint3d p(1 + 2 * k, 1, 0);
    EXPECT_EQ(s.calls[k].points, (std::vector<VyGePoint3d>{p, p}));
    EXPECT_FALSE(s.calls[k].hasNormal);
    EXPECT_EQ(s.calls[k].marker, -1);
  }
  s.calls.clear();
  s.rowOfDotsProc(0, VyGePoint3d(1, 1, 0), VyGeVector3d(2, 0, 0));
  EXPECT_TRUE(s.calls.empty());
}

TEST(GiSimplifier, IndexedPolylineReadsTheCurrentVertices) {
  GiRecordingSimplifier s;
  const VyGePoint3d vertices[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  s.setVertexData(3, vertices, nullptr);
  const int32_t indices[3] = {2, 0, 1};
  s.polylineOut(3, indices);
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].points, (std::vector<VyGePoint3d>{vertices[2], vertices[0], vertices[1]}));
  const int32_t beyond[2] = {0, 3};
  EXPECT_THROW(s.polylineOut(2, beyond), VyError_InvalidIndex);
  const int32_t negative[1] = {-1};
  EXPECT_THROW(s.polylineOut(1, negative), VyError_InvalidIndex);
}

TEST(GiSimplifier, PolygonOutRoutesToAShellOrAPolyline) {
  GiRecordingSimplifier s;
  s.forward = {"polygonOut"};
  const VyGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const VyGeVector3d normal(0, 0, 1);
  s.polygonOut(4, pts, &normal);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polygonOut", "shellProc"}));
  EXPECT_EQ(s.calls[1].faceList, (std::vector<int32_t>{4, 0, 1, 2, 3}));
  EXPECT_TRUE(s.calls[1].hasNormal);
  EXPECT_EQ(s.calls[1].normal, normal);
  EXPECT_EQ(s.calls[1].edgeData, nullptr);

  s.calls.clear();
  s.polygonOut(4, pts, nullptr);
  ASSERT_EQ(s.calls.size(), 2u);
  EXPECT_EQ(s.calls[1].faceData, nullptr);

  s.calls.clear();
  s.polygonOut(2, pts, &normal);
  EXPECT_EQ(s.ops(), (std::vector<std::string>{"polygonOut", "polylineOut"}));
}

// Replaces only polylineOut: the default routing of filled polygons must end.
class GiOutlineOnlySimplifier : public VyGiGeometrySimplifier {
public:
  std::vector<std::vector<VyGePoint3d>> polylines;
  void polylineOut(int32_t count, const VyGePoint3d* points) override {
    polylines.emplace_back(points, points + count);
  }
  using VyGiGeometrySimplifier::polylineOut;
};

TEST_F(GiSimplifierFixture, FilledPolygonWithDefaultRoutingEndsInOutlines) {
  ctx.traits.setFillType(Traits::kFillAlways);
  GiOutlineOnlySimplifier s;
  s.setDrawContext(&ctx);
  ASSERT_TRUE(s.decideShellFill());
  const VyGePoint3d pts[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  s.polygonProc(4, pts, nullptr, nullptr);
  ASSERT_FALSE(s.polylines.empty());
  for (const auto& line : s.polylines) {
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.front(), line.back()) << "each outline is closed";
    for (const VyGePoint3d& p : line)
      EXPECT_TRUE(p == pts[0] || p == pts[1] || p == pts[2] || p == pts[3]);
  }
  // The route is open again afterwards.
  const size_t before = s.polylines.size();
  s.polygonProc(4, pts, nullptr, nullptr);
  EXPECT_EQ(s.polylines.size(), 2 * before);
}

TEST(GiSimplifier, UnboundedLinesDrawNothing) {
  GiRecordingSimplifier s;
  s.xlineProc(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  s.rayProc(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  s.xlineProc2(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  s.rayProc2(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  EXPECT_TRUE(s.calls.empty());
  EXPECT_EQ(s.reservedQuery(nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(GiSimplifier, ScratchCurvesAreMadeOnceAndKept) {
  GiRecordingSimplifier s;
  EXPECT_EQ(&s.tempLineSeg2d(0), &s.tempLineSeg2d(0));
  EXPECT_NE(&s.tempLineSeg2d(0), &s.tempLineSeg2d(2));
  EXPECT_EQ(&s.tempLine2d(3), &s.tempLine2d(3));
  EXPECT_EQ(&s.tempCircArc2d(), &s.tempCircArc2d());
  EXPECT_EQ(&s.tempCircArc3d(), &s.tempCircArc3d());
  EXPECT_EQ(&s.tempEllipArc3d(), &s.tempEllipArc3d());
  EXPECT_THROW(s.tempLineSeg2d(3), VyError_InvalidIndex);
  EXPECT_THROW(s.tempLine2d(4), VyError_InvalidIndex);
}

TEST_F(GiSimplifierFixture, TextAndShapesGoBackToTheDrawingContextWithTheSimplifierAsSink) {
  bind();
  const char16_t chars[] = u"AB";
  simplifier.textProc2(VyGePoint3d(1, 2, 0), VyGeVector3d(1, 0, 0), VyGeVector3d(0, 1, 0), chars, 2,
                       false, nullptr, nullptr, nullptr);
  simplifier.shapeProc(VyGePoint3d(3, 4, 0), VyGeVector3d(1, 0, 0), VyGeVector3d(0, 1, 0), 135,
                       nullptr, nullptr);
  EXPECT_EQ(giContext.calls, (std::vector<std::string>{"text", "shape"}));
  EXPECT_EQ(giContext.sink, &simplifier);
  EXPECT_EQ(giContext.text, u"AB");
  EXPECT_EQ(giContext.shape, 135);
  EXPECT_EQ(giContext.position, VyGePoint3d(3, 4, 0));
}

class GiImageHookSimplifier : public GiRecordingSimplifier {
public:
  std::vector<std::string> hooks;
  void rasterImageOut(const VyGePoint3d&, const VyGeVector3d&, const VyGeVector3d&,
                      const VyGiRasterImage*, const VyGePoint2d*, uint32_t count, bool, double,
                      double, double) override {
    hooks.push_back("out" + std::to_string(count));
  }
  void rasterImageEnd() override { hooks.push_back("end"); }
};

TEST(GiSimplifier, RasterImagesReachBothHooksAndEdgesDrawNothing) {
  GiImageHookSimplifier s;
  const VyGePoint2d boundary[2] = {{0, 0}, {4, 4}};
  s.rasterImageProc(VyGePoint3d::kOrigin, VyGeVector3d(1, 0, 0), VyGeVector3d(0, 1, 0), nullptr,
                    boundary, 2, false, 50, 50, 0);
  EXPECT_EQ(s.hooks, (std::vector<std::string>{"out2", "end"}));
  VyArray<VyGeCurve2d*> edges;
  s.edgeProc(edges, nullptr);
  EXPECT_TRUE(s.calls.empty());
}

} // namespace
