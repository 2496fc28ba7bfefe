#include <gtest/gtest.h>

#include <cmath>

#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeKnotVector.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/runtime/VyError.h"
#include "tests/kit/gi/GiFakeConveyorContext.h"
#include "tests/kit/gi/GiRecordingSimplifier.h"

namespace {

constexpr double kCurvesTestPi = 3.141592653589793;
using Traits = VyGiSubEntityTraits;

struct GiSimplifierCurves : ::testing::Test {
  GiFakeConveyorContext ctx;
  GiFakeGsView view;
  GiRecordingSimplifier s;

  // Binds the simplifier with a fixed deviation; render mode 0 unless given.
  void bind(double deviation, VyGsView::RenderMode mode = VyGsView::k2DOptimized) {
    view.renderMode = mode;
    ctx.view = &view;
    s.quiet = {"circularArcProc", "ellipArcProc"};
    s.setDrawContext(&ctx);
    VyArray<double> values{deviation, deviation, deviation, deviation, deviation};
    s.setDeviation(values);
  }
  const GiSinkCall& only() const {
    EXPECT_EQ(s.calls.size(), 1u);
    return s.calls.front();
  }
};

// Largest distance from the middle of a chord to the circle.
double chordError(const std::vector<VyGePoint3d>& pts, const VyGePoint3d& center, double r) {
  double worst = 0.0;
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    const VyGePoint3d mid((pts[k].x + pts[k + 1].x) / 2, (pts[k].y + pts[k + 1].y) / 2,
                          (pts[k].z + pts[k + 1].z) / 2);
    worst = std::max(worst, r - mid.distanceTo(center));
  }
  return worst;
}

TEST_F(GiSimplifierCurves, CircularAndEllipticArcsSampleByTheirOwnSteps) {
  struct Case {
    double radius, deviation, sweep;
    size_t circularPoints, ellipticPoints;
  };
  const Case cases[] = {
      // d = R/2: pi/4 steps as a circle, pi/16 as an ellipse.
      {1.0, 0.5, kCurvesTestPi / 2, 3, 9 + 1},
      {4.0, 2.0, kCurvesTestPi / 2, 3, 9 + 1},
      // Very fine deviations: 1000 steps a turn for circles, at most 1500 samples for ellipses.
      {1.0, 1e-7, 2 * kCurvesTestPi, 1001, 1501},
      // 2 acos(0.99) = 0.28379: 23 chords a turn; the ellipse keeps its pi/16 at most.
      {1.0, 0.01, 2 * kCurvesTestPi, 24, 33 + 1},
      {1.0, 0.3, kCurvesTestPi, 5, 17 + 1},
  };
  for (const Case& c : cases) {
    bind(c.deviation);
    s.calls.clear();
    s.circularArcProc(VyGePoint3d::kOrigin, c.radius, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis,
                      c.sweep, kVyGiArcSimple, nullptr);
    ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc"}));
    EXPECT_EQ(s.calls[0].points.size(), c.circularPoints) << c.radius << " " << c.deviation;
    s.calls.clear();
    const VyGeEllipArc3d ellipse(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis,
                                 c.radius, c.radius, 0.0, c.sweep);
    s.ellipArcProc(ellipse, nullptr, kVyGiArcSimple, nullptr);
    ASSERT_FALSE(s.calls.empty());
    EXPECT_EQ(s.calls[0].points.size(), c.ellipticPoints) << c.radius << " " << c.deviation;
  }
}

TEST_F(GiSimplifierCurves, CoarseDeviationDrawsACircleInQuarterTurns) {
  bind(2.0);
  s.circleProc(VyGePoint3d::kOrigin, 1.0, VyGeVector3d::kZAxis, nullptr);
  const GiSinkCall& call = only();
  ASSERT_EQ(call.points.size(), 5u) << "four chords, the first point closing them once";
  EXPECT_TRUE(call.points[1].isEqualTo(VyGePoint3d(0, 1, 0)));
  EXPECT_EQ(call.points.front(), call.points.back());
}

TEST_F(GiSimplifierCurves, SampledCirclesStayWithinTheDeviation) {
  const struct {
    double radius, deviation;
  } cases[] = {{1, 0.1}, {1, 0.001}, {10, 0.05}, {250, 0.3}, {0.01, 0.0001}, {1000, 2.5}};
  for (const auto& c : cases) {
    bind(c.deviation);
    s.calls.clear();
    const VyGePoint3d center(3, -2, 1);
    s.circleProc(center, c.radius, VyGeVector3d::kZAxis, nullptr);
    ASSERT_EQ(s.calls.size(), 1u);
    const std::vector<VyGePoint3d>& pts = s.calls[0].points;
    EXPECT_EQ(pts.front(), pts.back()) << "closed";
    EXPECT_LE(chordError(pts, center, c.radius), c.deviation * (1 + 1e-9))
        << c.radius << " " << c.deviation;
    for (const VyGePoint3d& p : pts)
      EXPECT_NEAR(p.distanceTo(center), c.radius, 1e-9 * c.radius);
  }
}

TEST_F(GiSimplifierCurves, CircleIsFilledWhenTheTraitsSaySoEvenWithFillModeOff) {
  bind(0.1);
  ctx.traits.setFillType(Traits::kFillAlways);
  s.setSimplifierFlags(VyGiGeometrySimplifier::kFillModeOff);
  s.captureTraits = true;
  const VyGeVector3d up(0, 0, 1);
  s.circleProc(VyGePoint3d::kOrigin, 1.0, VyGeVector3d::kZAxis, &up);
  const GiSinkCall& call = only();
  EXPECT_EQ(call.op, "polygonProc");
  EXPECT_TRUE(call.hasExtrusion);
  EXPECT_EQ(s.flagsAt[0] & 0x2000000u, 0x2000000u);
  EXPECT_EQ(ctx.traits.drawFlags(), 0u) << "the flag lasts for the output only";
  // The plain fill decision, outside a curve, declines.
  EXPECT_FALSE(s.decideFill());

  s.calls.clear();
  ctx.traits.setFillType(Traits::kFillNever);
  s.circleProc2(VyGePoint3d::kOrigin, 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kYAxis, nullptr);
  ASSERT_EQ(only().op, "polylineProc");
  EXPECT_EQ(s.calls[0].points.front(), VyGePoint3d(0, 1, 0)) << "starts along the start vector";
}

TEST_F(GiSimplifierCurves, CollinearThreePointCurvesBecomeUnextrudedPolylines) {
  bind(0.1);
  const VyGePoint3d a(0, 0, 0), b(1, 0, 0), c(2, 0, 0);
  const VyGeVector3d up(0, 0, 3);
  s.circleProc(a, b, c, &up);
  s.circularArcProc(a, b, c, kVyGiArcChord, &up);
  ASSERT_EQ(s.ops(), (std::vector<std::string>{"polylineProc", "polylineProc"}));
  for (const GiSinkCall& call : s.calls) {
    EXPECT_EQ(call.points, (std::vector<VyGePoint3d>{a, b, c}));
    EXPECT_FALSE(call.hasExtrusion);
    EXPECT_TRUE(call.hasNormal);
    EXPECT_EQ(call.normal, up) << "the extrusion goes in the normal's place";
  }
}

TEST_F(GiSimplifierCurves, ThreePointCircleUsesItsOwnNormal) {
  bind(0.01);
  s.circleProc(VyGePoint3d(1, 0, 0), VyGePoint3d(0, 1, 0), VyGePoint3d(-1, 0, 0), nullptr);
  const GiSinkCall& call = only();
  EXPECT_TRUE(call.hasNormal);
  EXPECT_NEAR(std::fabs(call.normal.z), 1.0, 1e-12);
  EXPECT_EQ(call.points.front(), call.points.back());
  EXPECT_LE(chordError(call.points, VyGePoint3d::kOrigin, 1.0), 0.01 * (1 + 1e-9));
}

TEST_F(GiSimplifierCurves, ArcNoLargerThanTheDeviationIsItsChord) {
  bind(0.5);
  const VyGeVector3d up(0, 0, 1);
  s.circularArcProc(VyGePoint3d::kOrigin, 0.5, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis,
                    kCurvesTestPi / 2, kVyGiArcSector, &up);
  const GiSinkCall& call = only();
  EXPECT_EQ(call.op, "polylineProc");
  ASSERT_EQ(call.points.size(), 2u);
  EXPECT_TRUE(call.points[0].isEqualTo(VyGePoint3d(0.5, 0, 0)));
  EXPECT_TRUE(call.points[1].isEqualTo(VyGePoint3d(0, 0.5, 0)));
  EXPECT_EQ(call.normal, up);
  EXPECT_FALSE(call.hasExtrusion);
}

TEST_F(GiSimplifierCurves, ArcTypesCloseTheSamples) {
  struct Case {
    VyGiArcType type;
    Traits::FillType fill;
    const char* op;
    size_t points; // of a quarter circle sampled in 2 steps
    bool endsAtCenter, closed;
  };
  const Case cases[] = {
      {kVyGiArcSimple, Traits::kFillAlways, "polylineProc", 3, false, false},
      {kVyGiArcSector, Traits::kFillNever, "polylineProc", 5, false, true},
      {kVyGiArcChord, Traits::kFillNever, "polylineProc", 4, false, true},
      {kVyGiArcSector, Traits::kFillAlways, "polygonProc", 4, true, false},
      {kVyGiArcChord, Traits::kFillAlways, "polygonProc", 3, false, false},
  };
  const VyGePoint3d center(10, 10, 0);
  for (const Case& c : cases) {
    bind(0.5);
    ctx.traits.setFillType(c.fill);
    s.calls.clear();
    s.circularArcProc(center, 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, kCurvesTestPi / 2,
                      c.type, nullptr);
    const GiSinkCall& call = only();
    EXPECT_EQ(call.op, c.op) << c.type;
    ASSERT_EQ(call.points.size(), c.points) << c.type;
    EXPECT_EQ(call.points.back() == center, c.endsAtCenter) << c.type;
    EXPECT_EQ(call.points.back() == call.points.front(), c.closed) << c.type;
    if (c.type == kVyGiArcSector && c.fill == Traits::kFillNever)
      EXPECT_EQ(call.points[3], center);
  }
  s.calls.clear();
  s.circularArcProc(center, 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, kCurvesTestPi / 2,
                    VyGiArcType(3), nullptr);
  EXPECT_TRUE(s.calls.empty()) << "unknown arc types draw nothing";
}

TEST_F(GiSimplifierCurves, ClockwiseSweepTurnsTheOtherWay) {
  bind(0.5);
  s.circularArcProc(VyGePoint3d::kOrigin, 1.0, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis,
                    -kCurvesTestPi / 2, kVyGiArcSimple, nullptr);
  const GiSinkCall& call = only();
  ASSERT_EQ(call.points.size(), 3u);
  EXPECT_TRUE(call.points.back().isEqualTo(VyGePoint3d(0, -1, 0)));
}

TEST_F(GiSimplifierCurves, ThreePointArcKeepsItsExactEnds) {
  bind(0.001);
  const VyGePoint3d a(1, 0, 0), b(std::sqrt(0.5), std::sqrt(0.5), 0), c(0, 1, 0);
  s.circularArcProc(a, b, c, kVyGiArcSimple, nullptr);
  const GiSinkCall& call = only();
  EXPECT_EQ(call.points.front().x, a.x);
  EXPECT_EQ(call.points.front().y, a.y);
  EXPECT_EQ(call.points.back().x, c.x);
  EXPECT_EQ(call.points.back().y, c.y);
  EXPECT_TRUE(call.hasNormal);
}

TEST_F(GiSimplifierCurves, WholeEllipseIsFilledLikeACircleAndAnOpenOneIsAPolyline) {
  bind(0.05);
  ctx.traits.setFillType(Traits::kFillAlways);
  const VyGeEllipArc3d whole(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 3.0,
                             1.0);
  s.ellipArcProc(whole, nullptr, kVyGiArcSimple, nullptr);
  EXPECT_EQ(only().op, "polygonProc");
  EXPECT_TRUE(s.calls[0].hasNormal);

  s.calls.clear();
  const VyGeEllipArc3d open(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 3.0,
                            1.0, 0.0, kCurvesTestPi);
  const VyGePoint3d ends[2] = {{3.5, 0, 0}, {-3.5, 0, 0}};
  s.ellipArcProc(open, ends, kVyGiArcSimple, nullptr);
  const GiSinkCall& call = only();
  EXPECT_EQ(call.op, "polylineProc");
  EXPECT_EQ(call.points.front(), ends[0]);
  EXPECT_EQ(call.points.back(), ends[1]);
}

TEST_F(GiSimplifierCurves, DegenerateEllipseLosesItsNormal) {
  bind(0.05);
  const VyGeEllipArc3d flat(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0,
                            0.0);
  s.ellipArcProc(flat, nullptr, kVyGiArcSimple, nullptr);
  const GiSinkCall& call = only();
  EXPECT_EQ(call.op, "polylineProc");
  EXPECT_FALSE(call.hasNormal);
}

VyGeNurbCurve3d quadraticCurve(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& c) {
  const double knots[] = {0, 0, 0, 1, 1, 1};
  VyGePoint3dArray points;
  points.append(a);
  points.append(b);
  points.append(c);
  return VyGeNurbCurve3d(2, VyGeKnotVector(6, knots), points);
}

TEST_F(GiSimplifierCurves, NurbsDeviationIsFinerInFlatViewsButNotBeyondTheCurveSize) {
  struct Case {
    VyGsView::RenderMode mode;
    double deviation;
    double expected;
  };
  // Control points spanning 100 x 40 x 0: the floor is 1e-5 * 100.
  const Case cases[] = {
      {VyGsView::k2DOptimized, 1.0, 0.007},
      {VyGsView::k2DOptimized, 0.1, 1e-3},
      {VyGsView::kWireframe, 0.1, 0.1},
      {VyGsView::kWireframe, 1e-4, 1e-3},
  };
  const VyGeNurbCurve3d curve =
      quadraticCurve(VyGePoint3d(0, 0, 0), VyGePoint3d(50, 40, 0), VyGePoint3d(100, 0, 0));
  for (const Case& c : cases) {
    bind(c.deviation, c.mode);
    s.calls.clear();
    s.nurbsProc(curve);
    VyGePoint3dArray expected;
    curve.samplePoints(curve.startParam(), curve.endParam(), c.expected, expected);
    const GiSinkCall& call = only();
    EXPECT_EQ(call.op, "polylineProc");
    EXPECT_FALSE(call.hasNormal);
    EXPECT_EQ(call.marker, -1);
    ASSERT_EQ(call.points.size(), expected.length()) << c.mode << " " << c.deviation;
    for (uint32_t k = 0; k < expected.length(); ++k)
      EXPECT_EQ(call.points[k], expected[k]);
  }
  s.calls.clear();
  s.nurbsProc(VyGeNurbCurve3d());
  EXPECT_TRUE(s.calls.empty());
}

TEST(GiSimplifierCurvesUnbound, MissingDeviationKindIsAnError) {
  GiRecordingSimplifier s;
  s.quiet = {"ellipArcProc"};
  s.setDeviation(VyArray<double>{0.1});
  EXPECT_THROW(s.ellipArcProc(VyGeEllipArc3d(), nullptr, kVyGiArcSimple, nullptr),
               VyError_InvalidIndex);
  EXPECT_NO_THROW(s.circleProc(VyGePoint3d::kOrigin, 1.0, VyGeVector3d::kZAxis, nullptr));
}

} // namespace
