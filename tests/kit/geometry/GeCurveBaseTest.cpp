#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/kit/geometry/GeCurveTestSupport.h"
#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/curves/VyGeIsoparametricCurveImpl.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/runtime/VyString.h"

namespace {

// A curve that supplies nothing but evaluation: every other primitive is the base's.
class GeCurveBaseBareImpl : public VyGeCurve3dImpl {
public:
  void evaluate(double t, int, VyGePoint3d* result) const override { result[0].set(t, 0, 0); }
};

std::string geCurveBaseThrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.description().toUtf8();
  }
  return std::string();
}

class GeCurveBaseTest : public ::testing::Test {
protected:
  void SetUp() override { GeCurveTestStats::reset(); }
};

} // namespace

TEST_F(GeCurveBaseTest, KindAndEntityBase) {
  GeCurveBaseBareImpl c;
  EXPECT_EQ(c.type(), kCurve3d);
  EXPECT_TRUE(c.isKindOf(kCurve3d));
  EXPECT_TRUE(c.isKindOf(kEntity3d));
  EXPECT_FALSE(c.isKindOf(kCurve2d));
  GeCurveTestCircle2dImpl c2(1, 0, 1);
  EXPECT_TRUE(c2.isKindOf(kCurve2d));
  EXPECT_TRUE(c2.isKindOf(kEntity2d));
  EXPECT_FALSE(c2.isKindOf(kCurve3d));
}

TEST_F(GeCurveBaseTest, NotImplementedDefaultsNameTheOperation) {
  GeCurveBaseBareImpl c;
  VyGeInterval range;
  VyGePoint3d p;
  double d = 0.0;
  VyGeEntityKind kind = kEntity3d;
  VyGeCurve3d* piece1 = nullptr;
  VyGeCurve3d* piece2 = nullptr;
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"VyGeCurve3dImpl::copy", [&] { c.copy(); }},
      {"VyGeCurve3dImpl::getInterval", [&] { c.getInterval(range); }},
      {"VyGeCurve3dImpl::reverseParam", [&] { c.reverseParam(); }},
      {"VyGeCurve3dImpl::setInterval", [&] { c.setInterval(); }},
      {"VyGeCurve3dImpl::closestPointTo", [&] { c.closestPointTo(p, d, nullptr, gTol); }},
      {"VyGeCurve3dImpl::boundBlock", [&] { c.boundBlock(); }},
      {"VyGeCurve3dImpl::paramOf", [&] { c.paramOf(p, gTol); }},
      {"VyGeCurve3dImpl::isPeriodic", [&] { c.isPeriodic(d); }},
      {"VyGeCurve3dImpl::isDegenerate", [&] { c.isDegenerate(kind, gTol); }},
      {"VyGeCurve3dImpl::getSplitCurves", [&] { c.getSplitCurves(0.5, piece1, piece2); }},
      {"VyGeCurve3dImpl::hasStartPoint", [&] { c.hasStartPoint(p); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string text = geCurveBaseThrownText(k.call);
    EXPECT_NE(text.find(k.name), std::string::npos) << text;
    EXPECT_NE(text.find("kCurve3d"), std::string::npos) << text;
    EXPECT_EQ(geValueThrownCode(k.call), eNotImplementedYet);
  }
  // With a callback that returns, the neutral results come back.
  GeValueErrorRecorder rec;
  EXPECT_EQ(c.copy(), nullptr);
  EXPECT_FALSE(c.isPeriodic(d));
  EXPECT_EQ(&c.reverseParam(), &c);
  c.getSplitCurves(0.5, piece1, piece2);
  EXPECT_EQ(piece1, nullptr);
  EXPECT_FALSE(GeValueErrorRecorder::codes().empty());
}

TEST_F(GeCurveBaseTest, TwoDimensionalDistanceIsNotImplemented) {
  GeCurveTestCircle2dImpl c(1, 0, 1);
  const std::string text = geCurveBaseThrownText([&] { c.distanceTo(VyGePoint2d(), gTol); });
  EXPECT_NE(text.find("VyGeCurve2dImpl::distanceTo"), std::string::npos) << text;
}

// pointAtParam asks the evaluation for at most three derivatives, whatever the caller wants.
TEST_F(GeCurveBaseTest, PointAtParamNeverAsksMoreThanThreeDerivatives) {
  GeCurveTestCircle3dImpl c(2.0, 0, 1);
  VyGeVector3dArray derivs;
  const VyGePoint3d p = c.pointAtParam(0.0, 2, derivs);
  EXPECT_TRUE(p.isEqualTo(VyGePoint3d(2, 0, 0)));
  ASSERT_EQ(derivs.length(), 2u);
  EXPECT_TRUE(derivs[0].isEqualTo(VyGeVector3d(0, 2, 0)));
  EXPECT_TRUE(derivs[1].isEqualTo(VyGeVector3d(-2, 0, 0)));

  EXPECT_EQ(geValueThrownCode([&] { c.pointAtParam(0.0, 6, derivs); }), eInvalidInput);
  EXPECT_LE(GeCurveTestStats::get().maxDerivAsked, 3);

  GeValueErrorRecorder rec;
  c.pointAtParam(0.0, 6, derivs);
  EXPECT_EQ(GeValueErrorRecorder::codes(), std::vector<int>{eInvalidInput});
  ASSERT_EQ(derivs.length(), 6u);
  EXPECT_TRUE(derivs[2].isEqualTo(VyGeVector3d(0, -2, 0)));
  EXPECT_TRUE(derivs[3].isEqualTo(VyGeVector3d()));
  EXPECT_TRUE(derivs[5].isEqualTo(VyGeVector3d()));
  EXPECT_LE(GeCurveTestStats::get().maxDerivAsked, 3);

  // Negative counts ask for no derivative.
  c.pointAtParam(0.0, -4, derivs);
  EXPECT_EQ(derivs.length(), 0u);
}

TEST_F(GeCurveBaseTest, AdaptiveSamplingOfAStraightSpanGivesItsEnds) {
  GeCurveTestLine3dImpl line(VyGePoint3d(1, 2, 3), VyGeVector3d(4, -1, 2));
  VyGePoint3dArray pts;
  VyGeDoubleArray prm;
  line.samplePoints(0.0, 1.0, 0.0, pts, &prm);
  ASSERT_EQ(pts.length(), 2u);
  EXPECT_EQ(prm[0], 0.0);
  EXPECT_EQ(prm[1], 1.0);
  // Far from the origin the rounding of the chord points must not look like curvature.
  GeCurveTestLine3dImpl far(VyGePoint3d(1e7, -3e6, 2e6), VyGeVector3d(1e3, 7, -3));
  far.samplePoints(0.0, 1.0, 0.0, pts, &prm);
  EXPECT_EQ(pts.length(), 2u);
}

TEST_F(GeCurveBaseTest, AdaptiveSamplingKeepsChordsWithinTolerance) {
  GeCurveTestCircle3dImpl arc(5.0, 0.3, 2.5);
  VyGePoint3dArray pts;
  VyGeDoubleArray prm;
  const double eps = 1e-3;
  arc.samplePoints(0.3, 2.5, eps, pts, &prm);
  ASSERT_EQ(pts.length(), prm.length());
  ASSERT_GT(pts.length(), 2u);
  EXPECT_EQ(prm[0], 0.3);
  EXPECT_EQ(prm.last(), 2.5);
  for (uint32_t i = 1; i < prm.length(); ++i) {
    ASSERT_LT(prm[i - 1], prm[i]);
    for (double f : {0.5, 0.3102637180713, 0.6897362819287}) {
      const VyGePoint3d onCurve = arc.pointAtParam(prm[i - 1] + (prm[i] - prm[i - 1]) * f);
      const VyGePoint3d onChord = pts[i - 1] + (pts[i] - pts[i - 1]) * f;
      EXPECT_LE(onCurve.distanceTo(onChord), eps);
    }
  }
  // The sampler appends: a second call adds behind the first.
  const uint32_t n = pts.length();
  arc.appendSamplePoints(0.3, 2.5, eps, pts, &prm);
  EXPECT_EQ(pts.length(), 2 * n);
}

// A tolerance of 0 used to split every curved span to depth 20 (about a million evaluations
// per span); the length of a full circle now costs a bounded number of evaluations.
TEST_F(GeCurveBaseTest, LengthWithZeroToleranceIsBoundedAndAccurate) {
  GeCurveTestCircle3dImpl circle(3.0, 0.0, 2 * kGeCurveTestPi);
  const double len = circle.length(0.0, 2 * kGeCurveTestPi, 0.0);
  EXPECT_NEAR(len, 6 * kGeCurveTestPi, 6 * kGeCurveTestPi * 1e-7);
  EXPECT_LT(GeCurveTestStats::get().evaluations, 600000);
  EXPECT_NEAR(circle.length(gTol.equalPoint()), len, 1e-12);
}

TEST_F(GeCurveBaseTest, AdaptiveSamplingHasABudget) {
  GeCurveTestWiggle3dImpl wiggle(1e-3, 1e6);
  VyGePoint3dArray pts;
  VyGeDoubleArray prm;
  wiggle.samplePoints(0.0, 1.0, 1e-14, pts, &prm);
  EXPECT_LE(pts.length(), (1u << 17) + 1);
  EXPECT_LT(GeCurveTestStats::get().evaluations, 1000000);
  for (uint32_t i = 1; i < prm.length(); ++i)
    ASSERT_LT(prm[i - 1], prm[i]);
}

TEST_F(GeCurveBaseTest, AdaptiveSamplingRefusesNonFiniteRange) {
  GeCurveTestCircle3dImpl circle(1.0, 0.0, 1.0);
  VyGePoint3dArray pts;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(geValueThrownCode([&] { circle.samplePoints(0.0, nan, 1e-3, pts, nullptr); }),
            eInvalidInput);
  GeValueErrorRecorder rec;
  circle.samplePoints(nan, 1.0, 1e-3, pts, nullptr);
  EXPECT_TRUE(pts.isEmpty());
}

TEST_F(GeCurveBaseTest, UniformSamplingAndClosure) {
  VyGePoint3dArray pts;
  VyGeDoubleArray prm;
  {
    SCOPED_TRACE("closed periodic circle: no repeated end point");
    GeCurveTestCircle3dImpl circle(1.0, 0.0, 2 * kGeCurveTestPi);
    circle.periodic = GeCurveTestPeriodic::kYes;
    circle.samplePoints(5, pts, prm);
    ASSERT_EQ(pts.length(), 4u);
    EXPECT_NEAR(prm[1], kGeCurveTestPi / 2, 1e-15);
    EXPECT_TRUE(pts[2].isEqualTo(VyGePoint3d(-1, 0, 0), VyGeTolerance(1e-12, 1e-12)));
  }
  {
    SCOPED_TRACE("closed curve that does not know its period counts as periodic");
    GeCurveTestCircle3dImpl circle(1.0, 0.0, 2 * kGeCurveTestPi);
    circle.periodic = GeCurveTestPeriodic::kNotImplemented;
    circle.samplePoints(5, pts, prm);
    EXPECT_EQ(pts.length(), 4u);
  }
  {
    SCOPED_TRACE("closed, not periodic, with a corner: the end point is repeated");
    GeCurveTestTriangle3dImpl tri;
    EXPECT_TRUE(tri.isClosed(gTol));
    tri.samplePoints(5, pts, prm);
    ASSERT_EQ(pts.length(), 5u);
    EXPECT_TRUE(pts[4].isEqualTo(pts[0]));
    EXPECT_EQ(prm[4], 3.0);
  }
  {
    SCOPED_TRACE("open curve, one and three samples");
    GeCurveTestCircle3dImpl arc(1.0, 0.0, 1.0);
    arc.samplePoints(1, pts);
    ASSERT_EQ(pts.length(), 1u);
    EXPECT_TRUE(pts[0].isEqualTo(VyGePoint3d(1, 0, 0)));
    arc.samplePoints(3, pts, prm);
    ASSERT_EQ(prm.length(), 3u);
    EXPECT_EQ(prm[1], 0.5);
    EXPECT_EQ(prm[2], 1.0);
    arc.samplePoints(0, pts);
    EXPECT_TRUE(pts.isEmpty());
  }
  {
    SCOPED_TRACE("2D: one sample gives nothing, the closed circle no end point");
    GeCurveTestCircle2dImpl c2(1.0, 0.0, 2 * kGeCurveTestPi);
    VyGePoint2dArray p2;
    c2.samplePoints(1, p2);
    EXPECT_TRUE(p2.isEmpty());
    c2.samplePoints(5, p2);
    EXPECT_EQ(p2.length(), 4u);
  }
}

TEST_F(GeCurveBaseTest, IsOnParameterUsesTheIntervalToleranceAndTheEnds) {
  GeCurveTestCircle3dImpl arc(1.0, 0.0, 1.0);
  EXPECT_TRUE(arc.isOn(1.0 + 1e-13, gTol));
  EXPECT_TRUE(arc.isOn(0.5, gTol));
  EXPECT_FALSE(arc.isOn(1.1, gTol));
  // A parameter outside the interval whose point is an end point is on the curve.
  GeCurveTestCircle3dImpl full(1.0, 0.0, 2 * kGeCurveTestPi);
  EXPECT_TRUE(full.isOn(4 * kGeCurveTestPi, gTol));
}

TEST_F(GeCurveBaseTest, IsOnPoint) {
  GeCurveTestCircle3dImpl arc(1.0, 0.0, kGeCurveTestPi);
  double param = -1.0;
  EXPECT_TRUE(arc.isOn(VyGePoint3d(0, 1, 0), param, gTol));
  EXPECT_NEAR(param, kGeCurveTestPi / 2, 1e-12);
  EXPECT_FALSE(arc.isOn(VyGePoint3d(0, -1, 0), param, gTol));
  EXPECT_FALSE(arc.isOn(VyGePoint3d(0, 1.5, 0), gTol));

  // 2D: a paramOf that throws 5 means "not on the curve".
  GeCurveTestCircle2dImpl c2(1.0, 0.0, kGeCurveTestPi);
  EXPECT_FALSE(c2.isOn(VyGePoint2d(0, 2), param, gTol));
  EXPECT_TRUE(c2.isOn(VyGePoint2d(0, 1), param, gTol));
  EXPECT_TRUE(c2.isClosed(VyGeTolerance(2.5, 2.5)));
  EXPECT_FALSE(c2.isClosed(gTol));
}

TEST_F(GeCurveBaseTest, ParamAtLengthForward) {
  GeCurveTestCircle3dImpl arc(2.0, 0.0, kGeCurveTestPi); // length 2 pi
  EXPECT_NEAR(arc.paramAtLength(0.0, 0.0, true, 1e-9), 0.0, 1e-12);
  EXPECT_NEAR(arc.paramAtLength(0.5, 1.0, true, 1e-9), 1.0, 1e-6);
  EXPECT_EQ(arc.paramAtLength(0.0, 100.0, true, 1e-9), kGeCurveTestPi);
}

TEST_F(GeCurveBaseTest, ParamAtLengthBackwardWalksFromTheDatum) {
  GeCurveTestCircle3dImpl arc(2.0, 0.0, kGeCurveTestPi);
  EXPECT_NEAR(arc.paramAtLength(2.0, 2.0, false, 1e-9), 1.0, 1e-6);
  EXPECT_NEAR(arc.paramAtLength(2.0, 0.0, false, 1e-9), 2.0, 1e-12);
  // A negative length walks the other way.
  EXPECT_NEAR(arc.paramAtLength(2.0, -1.0, true, 1e-9), 1.5, 1e-6);
  EXPECT_NEAR(arc.paramAtLength(1.0, -1.0, false, 1e-9), 1.5, 1e-6);
  // A datum outside the interval starts from the nearest end.
  EXPECT_NEAR(arc.paramAtLength(10.0, 2.0, false, 1e-9), kGeCurveTestPi - 1.0, 1e-6);
  // Beyond the start: 5, and the lower bound when the callback returns.
  EXPECT_EQ(geValueThrownCode([&] { arc.paramAtLength(1.0, 5.0, false, 1e-9); }), eInvalidInput);
  GeValueErrorRecorder rec;
  EXPECT_EQ(arc.paramAtLength(1.0, 5.0, false, 1e-9), 0.0);
  EXPECT_EQ(GeValueErrorRecorder::codes(), std::vector<int>{eInvalidInput});
  // Just short of the available length, within tol: no report.
  GeValueErrorRecorder::codes().clear();
  EXPECT_EQ(arc.paramAtLength(1.0, 2.0 + 1e-12, false, 1e-9), 0.0);
  EXPECT_TRUE(GeValueErrorRecorder::codes().empty());
  // NaN never comes back as an answer.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(arc.paramAtLength(1.0, nan, true, 1e-9), 1.0);
  EXPECT_EQ(GeValueErrorRecorder::codes(), std::vector<int>{eInvalidInput});
}

TEST_F(GeCurveBaseTest, ParamAtLengthOnAnOpenSideIsRefused) {
  GeCurveTestLine3dImpl ray(VyGePoint3d(), VyGeVector3d(1, 0, 0), 0.0, 0.0, false);
  EXPECT_EQ(geValueThrownCode([&] { ray.paramAtLength(0.0, 1.0, true, 1e-9); }), eInvalidInput);
}

TEST_F(GeCurveBaseTest, LengthOfAnUnboundedCurveIsNotImplemented) {
  GeCurveTestLine3dImpl line(VyGePoint3d(), VyGeVector3d(1, 0, 0), 0.0, 0.0, false);
  const std::string text = geCurveBaseThrownText([&] { line.length(1e-10); });
  EXPECT_NE(text.find("VyGeCurve3dImpl::length"), std::string::npos) << text;
}

TEST_F(GeCurveBaseTest, ExtentsOfPeriodicRangesAndMisses) {
  GeCurveTestCircle3dImpl circle(1.0, 0.0, 2 * kGeCurveTestPi);
  circle.periodic = GeCurveTestPeriodic::kYes;
  const VyGeExtents3d upper = circle.getGeomExtents(VyGeInterval(0.0, kGeCurveTestPi), nullptr);
  const VyGeExtents3d moved =
      circle.getGeomExtents(VyGeInterval(2 * kGeCurveTestPi, 3 * kGeCurveTestPi), nullptr);
  const VyGeTolerance loose(1e-6, 1e-6);
  EXPECT_TRUE(upper.isEqualTo(moved, loose));
  EXPECT_TRUE(upper.isEqualTo(VyGeExtents3d(VyGePoint3d(-1, 0, 0), VyGePoint3d(1, 1, 0)), loose));
  // An open range means the whole curve (the period shift needs a bounded range).
  const VyGeExtents3d whole = circle.getGeomExtents(VyGeInterval(), nullptr);
  EXPECT_TRUE(whole.isEqualTo(VyGeExtents3d(VyGePoint3d(-1, -1, 0), VyGePoint3d(1, 1, 0)), loose));

  GeCurveTestCircle3dImpl arc(1.0, 0.0, 1.0);
  EXPECT_EQ(geValueThrownCode([&] { arc.getGeomExtents(VyGeInterval(2.0, 3.0), nullptr); }),
            eInvalidInput);

  // In the coordinate system that the matrix maps to the world.
  VyGeMatrix3d shift;
  shift.setToTranslationBy(VyGeVector3d(10, 0, 0));
  const VyGeExtents3d local = circle.getGeomExtents(VyGeInterval(0.0, kGeCurveTestPi), &shift);
  EXPECT_TRUE(local.isEqualTo(VyGeExtents3d(VyGePoint3d(-11, 0, 0), VyGePoint3d(-9, 1, 0)), loose));
}

TEST_F(GeCurveBaseTest, ExtentsWorkWithoutIsPeriodic) {
  GeCurveTestCircle3dImpl arc(1.0, 0.0, kGeCurveTestPi);
  arc.periodic = GeCurveTestPeriodic::kNotImplemented;
  const VyGeExtents3d e = arc.getGeomExtents(VyGeInterval(), nullptr);
  EXPECT_TRUE(e.isEqualTo(VyGeExtents3d(VyGePoint3d(-1, 0, 0), VyGePoint3d(1, 1, 0)),
                          VyGeTolerance(1e-6, 1e-6)));
}

TEST_F(GeCurveBaseTest, TwoDimensionalExtentsAndArea) {
  GeCurveTestCircle2dImpl c2(2.0, 0.0, 2 * kGeCurveTestPi);
  const VyGeExtents2d e = c2.getGeomExtents(VyGeInterval(0.0, kGeCurveTestPi / 2), nullptr);
  EXPECT_TRUE(
      e.isEqualTo(VyGeExtents2d(VyGePoint2d(0, 0), VyGePoint2d(2, 2)), VyGeTolerance(1e-6, 1e-6)));
  double a = 0.0;
  const VyGeTolerance fine(1e-6, 1e-6);
  ASSERT_TRUE(c2.area(0.0, 2 * kGeCurveTestPi, a, fine));
  EXPECT_NEAR(a, 4 * kGeCurveTestPi, 1e-4);
  ASSERT_TRUE(c2.area(1.0, 1.0, a, fine));
  EXPECT_NEAR(a, 4 * kGeCurveTestPi, 1e-4);
  // Half the disc: the segment between the half circle and its chord.
  ASSERT_TRUE(c2.area(0.0, kGeCurveTestPi, a, fine));
  EXPECT_NEAR(a, 2 * kGeCurveTestPi, 1e-4);
}

TEST_F(GeCurveBaseTest, PlanarityOfSampledCurves) {
  GeCurveTestCircle3dImpl arc(1.0, 0.0, kGeCurveTestPi);
  VyGePlane plane;
  ASSERT_TRUE(arc.isPlanar(plane, gTol));
  EXPECT_TRUE(plane.normal().isParallelTo(VyGeVector3d(0, 0, 1)));
  GeCurveTestWiggle3dImpl flat(0.1, 3.0);
  EXPECT_TRUE(flat.isPlanar(plane, gTol));
  // A straight curve lies in a plane through its start.
  GeCurveTestLine3dImpl seg(VyGePoint3d(1, 1, 1), VyGeVector3d(2, 0, 0));
  ASSERT_TRUE(seg.isPlanar(plane, gTol));
  EXPECT_TRUE(plane.isOn(VyGePoint3d(1, 1, 1)));
  EXPECT_TRUE(plane.isOn(VyGePoint3d(3, 1, 1)));
}

TEST_F(GeCurveBaseTest, AreaLinearityAndBoxOfSampledPolyline) {
  GeCurveTestCircle3dImpl arc(1.0, 0.0, kGeCurveTestPi);
  double a = 0.0;
  ASSERT_TRUE(arc.area(0.0, kGeCurveTestPi, a, VyGeTolerance(1e-6, 1e-6)));
  EXPECT_NEAR(a, kGeCurveTestPi / 2, 1e-4);

  VyGeLine3d line;
  EXPECT_FALSE(arc.isLinear(line, gTol));
  GeCurveTestLine3dImpl seg(VyGePoint3d(1, 1, 1), VyGeVector3d(2, 0, 0));
  EXPECT_TRUE(seg.isLinear(line, gTol));

  const VyGeBoundBlock3d box = arc.orthoBoundBlock();
  VyGePoint3d lo, hi;
  box.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(lo.isEqualTo(VyGePoint3d(-1, 0, 0), VyGeTolerance(1e-6, 1e-6)));
  EXPECT_TRUE(hi.isEqualTo(VyGePoint3d(1, 1, 0), VyGeTolerance(1e-6, 1e-6)));
}

// An isoparametric curve supplies only evaluation; the defaults do the rest.
TEST_F(GeCurveBaseTest, IsoparametricCurveOnAPlane) {
  const VyGePlane plane(VyGePoint3d(1, 2, 3), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 3, 0));
  VyGeIsoparametricCurveImpl iso(&plane, 0.5);
  EXPECT_EQ(iso.fixedParam(), 0.5);
  VyGeVector3dArray d;
  const VyGePoint3d p = iso.pointAtParam(1.0, 3, d);
  EXPECT_TRUE(p.isEqualTo(VyGePoint3d(2, 5, 3)));
  ASSERT_EQ(d.length(), 3u);
  EXPECT_TRUE(d[0].isEqualTo(VyGeVector3d(0, 3, 0)));
  EXPECT_TRUE(d[2].isEqualTo(VyGeVector3d()));
  EXPECT_NEAR(iso.length(0.0, 2.0, 0.0), 6.0, 1e-12);
  VyGePoint3dArray pts;
  iso.samplePoints(0.0, 2.0, 0.0, pts, nullptr);
  EXPECT_EQ(pts.length(), 2u);

  VyGeIsoparametricCurveImpl unbound(nullptr, 0.5);
  EXPECT_EQ(geValueThrownCode([&] { unbound.pointAtParam(0.0); }), eNotInitializedYet);
}
