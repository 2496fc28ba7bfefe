#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeEntity3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeKnotVector.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/geometry/nurbs/VyGeNurbCurve3dImpl.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/curves/VyGePosition3d.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr double kNurbsTestNaN = std::numeric_limits<double>::quiet_NaN();

struct NurbsTestThrown {
  int code = -1;
  std::string text;
};

NurbsTestThrown nurbsTestCatch(const std::function<void()>& f) {
  NurbsTestThrown r;
  try {
    f();
  } catch (const VyError& e) {
    r.code = e.code();
    r.text = e.description().toUtf8();
  }
  return r;
}

VyGeKnotVector nurbsTestKnots(std::initializer_list<double> values) {
  std::vector<double> v(values);
  return VyGeKnotVector(static_cast<int>(v.size()), v.data());
}

VyGePoint3dArray nurbsTestPoints(std::initializer_list<VyGePoint3d> values) {
  VyGePoint3dArray a;
  for (const VyGePoint3d& p : values)
    a.append(p);
  return a;
}

VyGeDoubleArray nurbsTestDoubles(std::initializer_list<double> values) {
  VyGeDoubleArray a;
  for (double d : values)
    a.append(d);
  return a;
}

std::vector<double> nurbsTestKnotValues(const VyGeKnotVector& k) {
  return std::vector<double>(k.getPtr(), k.getPtr() + k.length());
}

// Four points of an open cubic.
VyGePoint3dArray nurbsTestQuad() {
  return nurbsTestPoints({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}});
}

void nurbsTestExpectPoint(const VyGePoint3d& p, const VyGePoint3d& q, double tol = 1e-12) {
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
  EXPECT_NEAR(p.z, q.z, tol);
}

VyGePoint3d nurbsTestMid(const VyGePoint3d& a, const VyGePoint3d& b) {
  return VyGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

// A valid clamped cubic with fit data beside it, as a drawing loads it.
void nurbsTestLoadWithFitData(VyGe_NurbCurve3dImpl& c) {
  ASSERT_TRUE(c.setNurbsAndFitData(
      3, nurbsTestKnots({0, 0, 0, 0, 1, 1, 1, 1}), nurbsTestQuad(), VyGeDoubleArray(), false,
      nurbsTestPoints({{0, 0, 0}, {2, 1.5, 0}, {4, 0, 1}}), VyGeVector3d(1, 0, 0), VyGeVector3d(),
      true, false, VyGeTolerance(1e-6, 1e-6)));
}

std::vector<int> g_nurbsTestReported;
void nurbsTestRecord(VyResult code) { g_nurbsTestReported.push_back(code); }

class NurbsDataQuietCallback : public ::testing::Test {
protected:
  void SetUp() override {
    m_saved = VyGeContext::errorCallback;
    VyGeContext::errorCallback = nurbsTestRecord;
    g_nurbsTestReported.clear();
  }
  void TearDown() override { VyGeContext::errorCallback = m_saved; }
  VyGeContext::ErrorCallback m_saved = nullptr;
};

} // namespace

TEST(GeNurbsData, DefaultCurve) {
  VyGe_NurbCurve3dImpl c;
  EXPECT_EQ(c.degree(), 0);
  EXPECT_EQ(c.numKnots(), 0);
  EXPECT_EQ(c.numControlPoints(), 0);
  EXPECT_EQ(c.startParam(), 0.0);
  EXPECT_EQ(c.endParam(), 0.0);
  EXPECT_FALSE(c.isRational());
  EXPECT_FALSE(c.hasFitData());
  EXPECT_EQ(c.dimension(), 3);
  EXPECT_EQ(c.type(), kNurbCurve3d);
  EXPECT_TRUE(c.isKindOf(kNurbCurve3d));
  EXPECT_TRUE(c.isKindOf(kSplineEnt3d));
  EXPECT_TRUE(c.isKindOf(kCurve3d));
  VyGeTolerance tol;
  EXPECT_FALSE(c.getFitTolerance(tol));
  EXPECT_DOUBLE_EQ(tol.equalPoint(), 1e-10);
  VyGe::VyGeKnotParameterization kind = VyGe::kUniform;
  EXPECT_TRUE(c.getFitKnotParameterization(kind));
  EXPECT_EQ(kind, VyGe::kChord);
  int degree = 7;
  bool rational = true, periodic = true;
  VyGeKnotVector knots = nurbsTestKnots({1, 2});
  VyGePoint3dArray cps = nurbsTestQuad();
  VyGeDoubleArray w = nurbsTestDoubles({1});
  c.getNurbsData(degree, rational, periodic, knots, cps, w);
  EXPECT_EQ(degree, 0);
  EXPECT_FALSE(rational);
  EXPECT_FALSE(periodic);
  EXPECT_TRUE(knots.isEmpty());
  EXPECT_TRUE(cps.isEmpty());
  EXPECT_TRUE(w.isEmpty());
}

TEST(GeNurbsData, ClampedCubicKeepsItsData) {
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(c.set(3, nurbsTestKnots({0, 0, 0, 0, 2, 2, 2, 2}), nurbsTestQuad(), VyGeDoubleArray(),
                    false));
  EXPECT_EQ(c.degree(), 3);
  EXPECT_EQ(c.order(), 4);
  EXPECT_EQ(c.numControlPoints(), 4);
  EXPECT_DOUBLE_EQ(c.startParam(), 0.0);
  EXPECT_DOUBLE_EQ(c.endParam(), 2.0);
  nurbsTestExpectPoint(c.startPoint(), VyGePoint3d(0, 0, 0));
  nurbsTestExpectPoint(c.endPoint(), VyGePoint3d(4, 0, 1));
  VyGeInterval range(0.5);
  VyGePoint3d s, e;
  c.getInterval(range, s, e);
  EXPECT_TRUE(range.isBounded());
  EXPECT_DOUBLE_EQ(range.upperBound(), 2.0);
  EXPECT_DOUBLE_EQ(range.tolerance(), 0.5) << "the caller's tolerance stays";
  nurbsTestExpectPoint(e, VyGePoint3d(4, 0, 1));
  double period = 3.0;
  EXPECT_FALSE(c.isPeriodic(period));
}

TEST(GeNurbsData, OneKnotPerControlPointIsClamped) {
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(c.set(3, nurbsTestKnots({0, 1, 2, 3}), nurbsTestQuad(), VyGeDoubleArray(), false));
  EXPECT_EQ(nurbsTestKnotValues(c.knots()), (std::vector<double>{0, 0, 0, 0, 3, 3, 3, 3}));

  VyGePoint3dArray five = nurbsTestQuad();
  five.append(VyGePoint3d(6, 1, 0));
  ASSERT_TRUE(c.set(3, nurbsTestKnots({0, 1, 2, 3, 4}), five, VyGeDoubleArray(), false));
  EXPECT_EQ(nurbsTestKnotValues(c.knots()), (std::vector<double>{0, 0, 0, 0, 3, 4, 4, 4, 4}));
  EXPECT_EQ(c.numControlPoints(), 5);
}

TEST(GeNurbsData, PeriodicInputIsWrappedAndClampedOverItsRange) {
  const VyGePoint3dArray P = nurbsTestPoints({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(c.set(2, nurbsTestKnots({0, 1, 2, 3, 4}), P, VyGeDoubleArray(), true));
  EXPECT_EQ(nurbsTestKnotValues(c.knots()), (std::vector<double>{0, 0, 0, 1, 2, 3, 4, 4, 4}));
  ASSERT_EQ(c.numControlPoints(), 6);
  // The uniform quadratic over P2 P3 P0 P1 P2 P3, clamped: it starts and ends half-way
  // between P2 and P3, with the middle points unchanged.
  const VyGePoint3d seam = nurbsTestMid(P[2], P[3]);
  nurbsTestExpectPoint(c.controlPointAt(0), seam);
  nurbsTestExpectPoint(c.controlPointAt(1), P[3]);
  nurbsTestExpectPoint(c.controlPointAt(2), P[0]);
  nurbsTestExpectPoint(c.controlPointAt(3), P[1]);
  nurbsTestExpectPoint(c.controlPointAt(4), P[2]);
  nurbsTestExpectPoint(c.controlPointAt(5), seam);
  double period = 0.0;
  EXPECT_TRUE(c.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, 4.0);
}

TEST(GeNurbsData, UnclampedKnotsAreCutToTheNaturalRange) {
  const VyGePoint3dArray P = nurbsTestPoints({{0, 0, 0}, {2, 2, 0}, {4, 2, 0}, {6, 0, 0}});
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(c.set(2, nurbsTestKnots({0, 1, 2, 3, 4, 5, 6}), P, VyGeDoubleArray(), false));
  EXPECT_EQ(nurbsTestKnotValues(c.knots()), (std::vector<double>{2, 2, 2, 3, 4, 4, 4}));
  ASSERT_EQ(c.numControlPoints(), 4);
  nurbsTestExpectPoint(c.controlPointAt(0), nurbsTestMid(P[0], P[1]));
  nurbsTestExpectPoint(c.controlPointAt(1), P[1]);
  nurbsTestExpectPoint(c.controlPointAt(2), P[2]);
  nurbsTestExpectPoint(c.controlPointAt(3), nurbsTestMid(P[2], P[3]));
  EXPECT_DOUBLE_EQ(c.startParam(), 2.0);
  EXPECT_DOUBLE_EQ(c.endParam(), 4.0);
}

TEST(GeNurbsData, RationalUnclampedKeepsItsShape) {
  // The point at the middle of the range of a uniform rational quadratic.
  const VyGePoint3dArray P = nurbsTestPoints({{0, 0, 0}, {2, 2, 0}, {4, 2, 0}, {6, 0, 0}});
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(
      c.set(2, nurbsTestKnots({0, 1, 2, 3, 4, 5, 6}), P, nurbsTestDoubles({1, 2, 2, 1}), false));
  ASSERT_EQ(c.numWeights(), 4);
  // At t = 2 the curve is (w0 P0 + w1 P1) / (w0 + w1) with equal basis values.
  nurbsTestExpectPoint(c.startPoint(), VyGePoint3d((0 + 2 * 2) / 3.0, (0 + 2 * 2) / 3.0, 0));
  EXPECT_NEAR(c.weightAt(0), 1.5, 1e-12);
  EXPECT_NEAR(c.weightAt(1), 2.0, 1e-12);
}

TEST(GeNurbsData, ExcessEndMultiplicityIsRemoved) {
  const VyGePoint3dArray P =
      nurbsTestPoints({{9, 9, 9}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(c.set(2, nurbsTestKnots({0, 0, 0, 0, 1, 2, 2, 2}), P, VyGeDoubleArray(), false));
  EXPECT_EQ(nurbsTestKnotValues(c.knots()), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
  ASSERT_EQ(c.numControlPoints(), 4);
  nurbsTestExpectPoint(c.controlPointAt(0), P[1]);
}

// Knots and counts that make no curve are a modelling failure (144); values that are not numbers,
// weights that are not positive and a degree out of range are invalid input (5).
TEST(GeNurbsData, MalformedDataIsRefusedAndChangesNothing) {
  const VyGePoint3dArray quad = nurbsTestQuad();
  const VyGeKnotVector bezier = nurbsTestKnots({0, 0, 0, 0, 1, 1, 1, 1});
  VyGePoint3dArray nanPoint = quad;
  nanPoint.setAt(2, VyGePoint3d(1, kNurbsTestNaN, 0));
  VyGePoint3dArray many;
  for (int i = 0; i < 30; ++i)
    many.append(VyGePoint3d(i, i % 3, 0));
  std::vector<double> manyKnots(57);
  for (int i = 0; i < 57; ++i)
    manyKnots[i] = i;

  struct Case {
    const char* what;
    int degree;
    VyGeKnotVector knots;
    VyGePoint3dArray points;
    VyGeDoubleArray weights;
    bool periodic;
    int code;
  };
  const Case cases[] = {
      {"decreasing knots",
       1,
       nurbsTestKnots({0, 2, 1, 3}),
       nurbsTestPoints({{0, 0, 0}, {1, 0, 0}}),
       {},
       false, 144},
      {"all knots equal", 3, nurbsTestKnots({1, 1, 1, 1, 1, 1, 1, 1}), quad, {}, false, 144},
      {"knot count", 3, nurbsTestKnots({0, 0, 0, 1, 1, 1}), quad, {}, false, 144},
      {"one knot short", 3, nurbsTestKnots({0, 0, 0, 0, 1, 1, 1}), quad, {}, false, 144},
      {"weight count", 3, bezier, quad, nurbsTestDoubles({1, 1, 1}), false, 144},
      {"NaN knot", 3, nurbsTestKnots({0, 0, 0, 0, kNurbsTestNaN, 1, 1, 1}), quad, {}, false, 144},
      {"NaN control point", 3, bezier, nanPoint, {}, false, 5},
      {"infinite weight", 3, bezier, quad,
       nurbsTestDoubles({1, std::numeric_limits<double>::infinity(), 1, 1}), false, 5},
      {"zero weight", 3, bezier, quad, nurbsTestDoubles({1, 0, 1, 1}), false, 5},
      {"negative weight", 3, bezier, quad, nurbsTestDoubles({1, -1, 1, 1}), false, 5},
      {"degree 0", 0, nurbsTestKnots({0, 1, 2, 3, 4}), quad, {}, false, 5},
      {"negative degree", -1, nurbsTestKnots({0, 1, 2, 3}), quad, {}, false, 5},
      {"degree too large", 26, VyGeKnotVector(57, manyKnots.data()), many, {}, false, 5},
      {"too few control points",
       3,
       nurbsTestKnots({0, 0, 0, 0, 1, 1, 1}),
       nurbsTestPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
       {},
       false, 144},
      {"n + 1 knots without the periodic flag",
       3,
       nurbsTestKnots({0, 1, 2, 3, 4}),
       quad,
       {},
       false, 144},
  };
  for (const Case& k : cases) {
    VyGe_NurbCurve3dImpl c;
    nurbsTestLoadWithFitData(c);
    const NurbsTestThrown t =
        nurbsTestCatch([&] { c.set(k.degree, k.knots, k.points, k.weights, k.periodic); });
    EXPECT_EQ(t.code, k.code) << k.what;
    EXPECT_EQ(c.degree(), 3) << k.what;
    EXPECT_EQ(nurbsTestKnotValues(c.knots()), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}))
        << k.what;
    EXPECT_EQ(c.numControlPoints(), 4) << k.what;
    EXPECT_FALSE(c.isRational()) << k.what;
    EXPECT_TRUE(c.hasFitData()) << k.what << ": the fit data survive a refusal";
    EXPECT_EQ(c.numFitPoints(), 3) << k.what;
  }
}

TEST_F(NurbsDataQuietCallback, RefusalReturnsFalseWhenTheCallbackReturns) {
  VyGe_NurbCurve3dImpl c;
  nurbsTestLoadWithFitData(c);
  EXPECT_FALSE(c.set(3, nurbsTestKnots({0, 2, 1, 3, 4, 5, 6, 7}), nurbsTestQuad(),
                     VyGeDoubleArray(), false));
  EXPECT_EQ(g_nurbsTestReported, (std::vector<int>{144}));
  EXPECT_TRUE(c.hasFitData());
  EXPECT_EQ(c.numControlPoints(), 4);
}

TEST(GeNurbsData, PeriodicThatNeedsAClosingSpanIsNotFaked) {
  VyGe_NurbCurve3dImpl c;
  nurbsTestLoadWithFitData(c);
  const NurbsTestThrown t = nurbsTestCatch([&] {
    c.set(3, nurbsTestKnots({0, 0, 0, 0, 1, 1, 1, 1}), nurbsTestQuad(), VyGeDoubleArray(), true);
  });
  EXPECT_EQ(t.code, 3);
  EXPECT_NE(t.text.find("VyGe_NurbCurve3dImpl::makeClosed"), std::string::npos) << t.text;
  EXPECT_TRUE(c.hasFitData());
  double period = 0.0;
  EXPECT_FALSE(c.isPeriodic(period));
}

TEST(GeNurbsData, StoredPeriodicSplineWithWrappedPointsLoads) {
  // A closed periodic cubic as drawings store it: uniform knots, the first three control points
  // repeated at the end, coordinates far from the origin.
  const double o = 1e6;
  const VyGePoint3dArray P = nurbsTestPoints({{o, o, 0},
                                              {o + 10, o, 0},
                                              {o + 10, o + 10, 0},
                                              {o, o + 10, 0},
                                              {o, o, 0},
                                              {o + 10, o, 0},
                                              {o + 10, o + 10, 0}});
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(
      c.set(3, nurbsTestKnots({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), P, VyGeDoubleArray(), true));
  EXPECT_DOUBLE_EQ(c.startParam(), 3.0);
  EXPECT_DOUBLE_EQ(c.endParam(), 7.0);
  EXPECT_TRUE(c.startPoint().isEqualTo(c.endPoint(), VyGeTolerance(1e-6, 1e-6)));
  double period = 0.0;
  EXPECT_TRUE(c.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, 4.0);
}

TEST(GeNurbsData, KnotsOnlyStateIsBoundsChecked) {
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(c.set(2, nurbsTestKnots({0, 1, 2}), VyGePoint3dArray(), VyGeDoubleArray(), false));
  EXPECT_TRUE(c.isKnotsOnly());
  EXPECT_EQ(c.numControlPoints(), 0);
  EXPECT_DOUBLE_EQ(c.knotAt(2), 2.0);
  EXPECT_EQ(nurbsTestCatch([&] { (void)c.knotAt(3); }).code, 28);
  EXPECT_EQ(nurbsTestCatch([&] { (void)c.knotAt(-1); }).code, 28);
  EXPECT_EQ(
      nurbsTestCatch([&] {
        c.set(2, nurbsTestKnots({0, kNurbsTestNaN}), VyGePoint3dArray(), VyGeDoubleArray(), false);
      }).code,
      144);
  EXPECT_EQ(c.numKnots(), 3);
}

TEST(GeNurbsData, IndexedAccessorsAndSetters) {
  VyGe_NurbCurve3dImpl c;
  nurbsTestLoadWithFitData(c);
  for (int bad : {-1, 4}) {
    EXPECT_EQ(nurbsTestCatch([&] { (void)c.controlPointAt(bad); }).code, 28);
    EXPECT_EQ(nurbsTestCatch([&] { c.setControlPointAt(bad, VyGePoint3d()); }).code, 28);
    EXPECT_EQ(nurbsTestCatch([&] { c.setWeightAt(bad, 1.0); }).code, 28);
  }
  EXPECT_EQ(nurbsTestCatch([&] { (void)c.knotAt(8); }).code, 28);
  EXPECT_EQ(nurbsTestCatch([&] { (void)c.weightAt(0); }).code, 28) << "non-rational";
  EXPECT_TRUE(c.hasFitData()) << "index errors change nothing";

  // A knot out of order or not a number is refused.
  EXPECT_EQ(nurbsTestCatch([&] { c.setKnotAt(4, 2.0); }).code, 144);
  EXPECT_EQ(nurbsTestCatch([&] { c.setKnotAt(4, kNurbsTestNaN); }).code, 144);
  EXPECT_EQ(nurbsTestCatch([&] { c.setControlPointAt(1, VyGePoint3d(kNurbsTestNaN, 0, 0)); }).code,
            5);
  EXPECT_TRUE(c.hasFitData());

  c.setControlPointAt(1, VyGePoint3d(1, 3, 0));
  EXPECT_FALSE(c.hasFitData()) << "editing the control polygon drops the fit data";
  nurbsTestExpectPoint(c.controlPointAt(1), VyGePoint3d(1, 3, 0));
}

TEST(GeNurbsData, SetWeightAtMakesTheCurveRational) {
  VyGe_NurbCurve3dImpl c;
  nurbsTestLoadWithFitData(c);
  c.setWeightAt(1, 2.0);
  EXPECT_FALSE(c.hasFitData());
  ASSERT_EQ(c.numWeights(), 4);
  EXPECT_EQ(c.weightAt(0), 1.0);
  EXPECT_EQ(c.weightAt(1), 2.0);
  EXPECT_EQ(c.weightAt(2), 1.0);
  EXPECT_EQ(c.weightAt(3), 1.0);
  EXPECT_TRUE(c.isRational());
  EXPECT_EQ(nurbsTestCatch([&] { c.setWeightAt(2, kNurbsTestNaN); }).code, 5);
  EXPECT_EQ(nurbsTestCatch([&] { c.setWeightAt(2, 0.0); }).code, 5);
  EXPECT_EQ(c.weightAt(2), 1.0);

  VyGe_NurbCurve3dImpl r;
  ASSERT_TRUE(r.set(3, nurbsTestKnots({0, 0, 0, 0, 1, 1, 1, 1}), nurbsTestQuad(), VyGeDoubleArray(),
                    false));
  r.makeRational(0.5);
  ASSERT_EQ(r.numWeights(), 4);
  EXPECT_EQ(r.weightAt(3), 0.5);
  r.makeRational(2.0);
  EXPECT_EQ(r.weightAt(3), 0.5) << "a rational curve keeps its weights";
}

TEST(GeNurbsData, FitDataAccessorsAndDuplicates) {
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(c.setFitData(nurbsTestPoints({{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}}),
                           VyGeVector3d(1, 0, 0), VyGeVector3d(), VyGeTolerance(1e-3, 1e-3)));
  EXPECT_EQ(c.numFitPoints(), 3);
  VyGePoint3d p;
  EXPECT_TRUE(c.getFitPointAt(2, p));
  nurbsTestExpectPoint(p, VyGePoint3d(2, 0, 0));
  EXPECT_FALSE(c.getFitPointAt(3, p));
  EXPECT_FALSE(c.getFitPointAt(-1, p));

  VyGeVector3d s, e;
  bool sd = false, ed = true;
  EXPECT_TRUE(c.getFitTangents(s, e, sd, ed));
  EXPECT_TRUE(sd);
  EXPECT_FALSE(ed) << "a zero tangent is no boundary condition";

  // The same point again at the end: accepted, nothing changes.
  EXPECT_TRUE(c.addFitPointAt(3, VyGePoint3d(2, 0, 0.0005)));
  EXPECT_EQ(c.numFitPoints(), 3);
  EXPECT_TRUE(c.addFitPointAt(1, VyGePoint3d(0.5, 0.7, 0)));
  EXPECT_EQ(c.numFitPoints(), 4);
  EXPECT_FALSE(c.addFitPointAt(6, VyGePoint3d()));
  EXPECT_TRUE(c.setFitPointAt(0, VyGePoint3d(-1, 0, 0)));
  EXPECT_FALSE(c.setFitPointAt(4, VyGePoint3d()));
  EXPECT_TRUE(c.deleteFitPointAt(1));
  EXPECT_FALSE(c.deleteFitPointAt(3));
  EXPECT_EQ(c.numFitPoints(), 3);

  VyGePoint3dArray pts;
  VyGeTolerance tol;
  bool tangentsExist = false;
  VyGe::VyGeKnotParameterization kind = VyGe::kUniform;
  EXPECT_TRUE(c.getFitData(pts, tol, tangentsExist, s, e, kind));
  EXPECT_EQ(pts.length(), 3u);
  EXPECT_DOUBLE_EQ(tol.equalPoint(), 1e-3);
  EXPECT_TRUE(tangentsExist);
  EXPECT_EQ(kind, VyGe::kChord);

  EXPECT_TRUE(c.setFitTangents(VyGeVector3d(), VyGeVector3d(0, 1, 0)));
  EXPECT_FALSE(c.getFitTangents(s, e, sd, ed) && sd);
  EXPECT_TRUE(ed);
  EXPECT_TRUE(c.setFitTolerance(VyGeTolerance(0.5, 0.5)));

  VyGe_NurbCurve3dImpl empty;
  EXPECT_FALSE(empty.getFitData(pts, tol, tangentsExist, s, e, kind));
  EXPECT_FALSE(empty.getFitData(pts, tol, tangentsExist, s, e));
  EXPECT_TRUE(tangentsExist) << "the short form always reports tangents";
  EXPECT_FALSE(empty.setFitTolerance(VyGeTolerance()));
  EXPECT_FALSE(empty.setFitTangents(VyGeVector3d(1, 0, 0), VyGeVector3d(1, 0, 0)));
  EXPECT_FALSE(empty.purgeFitData());
}

TEST(GeNurbsData, FitDataWithNonFiniteValuesIsRefused) {
  VyGe_NurbCurve3dImpl c;
  nurbsTestLoadWithFitData(c);
  EXPECT_EQ(nurbsTestCatch([&] {
              c.setFitData(nurbsTestPoints({{0, 0, 0}, {kNurbsTestNaN, 1, 0}}), VyGeVector3d(),
                           VyGeVector3d(), gTol);
            }).code,
            5);
  EXPECT_EQ(nurbsTestCatch([&] {
              c.setNurbsAndFitData(3, nurbsTestKnots({0, 0, 0, 0, 1, 1, 1, 1}), nurbsTestQuad(),
                                   VyGeDoubleArray(), false, nurbsTestPoints({{0, 0, 0}}),
                                   VyGeVector3d(kNurbsTestNaN, 0, 0), VyGeVector3d(), true, false,
                                   gTol);
            }).code,
            5);
  EXPECT_EQ(c.numFitPoints(), 3);
  EXPECT_EQ(c.numControlPoints(), 4);
}

TEST(GeNurbsData, LazyNurbsFormIsReportedAsNotImplemented) {
  VyGe_NurbCurve3dImpl c(3, nurbsTestPoints({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), VyGeVector3d(),
                         VyGeVector3d(), false, false, VyGe::kChord, gTol);
  EXPECT_EQ(c.numFitPoints(), 3) << "fit data are read without building anything";
  EXPECT_TRUE(c.hasFitData());
  const NurbsTestThrown t = nurbsTestCatch([&] { (void)c.numControlPoints(); });
  EXPECT_EQ(t.code, 3);
  EXPECT_NE(t.text.find("VyGe_NurbCurve3dImpl::updateNurbsData"), std::string::npos) << t.text;
  EXPECT_EQ(nurbsTestCatch([&] { c.purgeFitData(); }).code, 3);
  EXPECT_TRUE(c.hasFitData()) << "a purge that cannot build the NURBS form keeps the fit data";

  // One fit point, or no parameterization: there is no NURBS form to build, and no error.
  VyGe_NurbCurve3dImpl one(3, nurbsTestPoints({{1, 1, 1}}), VyGeVector3d(), VyGeVector3d(), false,
                           false, VyGe::kChord, gTol);
  EXPECT_EQ(one.numControlPoints(), 0);
  VyGe_NurbCurve3dImpl undefinedParams(3, nurbsTestPoints({{0, 0, 0}, {1, 0, 0}}), VyGeVector3d(),
                                       VyGeVector3d(), false, false, VyGe::kNotDefinedKnotParam,
                                       gTol);
  EXPECT_EQ(undefinedParams.numKnots(), 0);
}

TEST_F(NurbsDataQuietCallback, CustomFitKnotsAndParameterizationValues) {
  VyGe_NurbCurve3dImpl c;
  EXPECT_FALSE(c.setFitData(nurbsTestKnots({0, 0, 0, 0, 1, 1, 1}),
                            nurbsTestPoints({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}), VyGeVector3d(),
                            VyGeVector3d(), gTol, false));
  EXPECT_EQ(g_nurbsTestReported, (std::vector<int>{5}));
  EXPECT_FALSE(c.hasFitData());

  ASSERT_TRUE(c.setFitData(nurbsTestKnots({0, 0, 0, 0, 1, 1, 2, 2, 2}),
                           nurbsTestPoints({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}), VyGeVector3d(),
                           VyGeVector3d(), gTol, true));
  VyGe::VyGeKnotParameterization kind = VyGe::kChord;
  c.getFitKnotParameterization(kind);
  EXPECT_EQ(kind, VyGe::kCustomParameterization);
  EXPECT_EQ(c.numFitPoints(), 2);
  // Reading the knots asks for the NURBS form, which the fit code builds (reported here).
  EXPECT_EQ(c.knots().length(), 8) << "the duplicate point's knot goes with it";
  EXPECT_EQ(g_nurbsTestReported, (std::vector<int>{5, 3}));

  // Values a drawing may hold that are no parameterization fall back to the default.
  VyGe_NurbCurve3dImpl d;
  ASSERT_TRUE(d.setFitData(2, nurbsTestPoints({{0, 0, 0}}), gTol));
  EXPECT_TRUE(d.setFitKnotParameterization(static_cast<VyGe::VyGeKnotParameterization>(7)));
  d.getFitKnotParameterization(kind);
  EXPECT_EQ(kind, VyGe::kChord);
  EXPECT_TRUE(d.setFitKnotParameterization(VyGe::kSqrtChord));
  d.getFitKnotParameterization(kind);
  EXPECT_EQ(kind, VyGe::kSqrtChord);
  EXPECT_EQ(vyGeKnotParameterizationFrom(-3), VyGe::kChord);
  EXPECT_STREQ(vyGeKnotParameterizationName(VyGe::kNotDefinedKnotParam), "notDefinedKnotParam");
}

TEST(GeNurbsData, EqualityCopyAndAssign) {
  VyGe_NurbCurve3dImpl a;
  ASSERT_TRUE(a.set(3, nurbsTestKnots({0, 0, 0, 0, 1, 1, 1, 1}), nurbsTestQuad(),
                    nurbsTestDoubles({1, 2, 2, 1}), false));
  VyGeEntity3dImpl* pCopy = a.copy();
  ASSERT_NE(pCopy, nullptr);
  VyGe_NurbCurve3dImpl& b = *static_cast<VyGe_NurbCurve3dImpl*>(pCopy);
  EXPECT_TRUE(a.isEqualTo(b));
  b.setControlPointAt(0, VyGePoint3d(0, 0, 1e-3));
  EXPECT_FALSE(a.isEqualTo(b));
  nurbsTestExpectPoint(a.controlPointAt(0), VyGePoint3d(0, 0, 0));

  VyGe_NurbCurve3dImpl w(a);
  w.setWeightAt(1, 2.0 + 1e-15);
  EXPECT_FALSE(a.isEqualTo(w)) << "weights compare exactly";
  VyGe_NurbCurve3dImpl k;
  ASSERT_TRUE(k.set(3, nurbsTestKnots({0, 0, 0, 0, 1 + 1e-12, 1 + 1e-12, 1 + 1e-12, 1 + 1e-12}),
                    nurbsTestQuad(), nurbsTestDoubles({1, 2, 2, 1}), false));
  EXPECT_TRUE(a.isEqualTo(k)) << "knots compare within the tolerance";
  VyGe_NurbCurve3dImpl m(a);
  m.setEvalMode(true);
  EXPECT_FALSE(a.isEqualTo(m));

  VyGe_NurbCurve3dImpl f1, f2;
  nurbsTestLoadWithFitData(f1);
  nurbsTestLoadWithFitData(f2);
  EXPECT_TRUE(f1.isEqualTo(f2));
  f2.setFitTangents(VyGeVector3d(0, 1, 0), VyGeVector3d());
  EXPECT_FALSE(f1.isEqualTo(f2));

  // Assigning the NURBS form only leaves this curve's fit data alone.
  VyGe_NurbCurve3dImpl g;
  nurbsTestLoadWithFitData(g);
  g.assign(a, false);
  EXPECT_TRUE(g.hasFitData());
  EXPECT_TRUE(g.isRational());
  g.assign(a, true);
  EXPECT_FALSE(g.hasFitData());
  EXPECT_TRUE(g.isEqualTo(a));
  delete pCopy;
}

TEST(GeNurbsData, DegenerateCurves) {
  VyGe_NurbCurve3dImpl empty;
  VyGeEntityKind kind = kLine3d;
  EXPECT_TRUE(empty.isDegenerate(kind, gTol));
  EXPECT_EQ(kind, kPointEnt3d);
  VyGeEntity3d* entity = nullptr;
  EXPECT_TRUE(empty.isDegenerate(entity, gTol));
  EXPECT_EQ(entity, nullptr);

  VyGe_NurbCurve3dImpl dot;
  ASSERT_TRUE(dot.set(2, nurbsTestKnots({0, 0, 0, 1, 1, 1}),
                      nurbsTestPoints({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}), VyGeDoubleArray(),
                      false));
  kind = kLine3d;
  EXPECT_TRUE(dot.isDegenerate(kind, gTol));
  EXPECT_EQ(kind, kPosition3d);
  EXPECT_TRUE(dot.isDegenerate(entity, gTol));
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->type(), kPosition3d);
  nurbsTestExpectPoint(static_cast<VyGePosition3d*>(entity)->point3d(), VyGePoint3d(5, 5, 5));
  delete entity;

  VyGe_NurbCurve3dImpl open;
  ASSERT_TRUE(open.set(3, nurbsTestKnots({0, 0, 0, 0, 1, 1, 1, 1}), nurbsTestQuad(),
                       VyGeDoubleArray(), false));
  kind = kLine3d;
  EXPECT_FALSE(open.isDegenerate(kind, gTol));
  EXPECT_EQ(kind, kLine3d);
}

TEST(GeNurbsData, EditingOperationsAreReportedNotFaked) {
  VyGe_NurbCurve3dImpl c;
  ASSERT_TRUE(c.set(3, nurbsTestKnots({0, 0, 0, 0, 1, 1, 1, 1}), nurbsTestQuad(), VyGeDoubleArray(),
                    false));
  VyGeDoubleArray params;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"VyGe_NurbCurve3dImpl::getParamsOfC1Discontinuity",
       [&] { c.getParamsOfC1Discontinuity(params, gTol); }},
      {"VyGe_NurbCurve3dImpl::makeNonPeriodic", [&] { c.makeNonPeriodic(); }},
      {"VyGe_NurbCurve3dImpl::makeOpen", [&] { c.makeOpen(); }},
      {"VyGe_NurbCurve3dImpl::insertKnot", [&] { c.insertKnot(0.5); }},
      {"VyGe_NurbCurve3dImpl::elevateDegree", [&] { c.elevateDegree(1); }},
      {"VyGe_NurbCurve3dImpl::buildFitData", [&] { c.buildFitData(VyGe::kChord); }},
  };
  for (const auto& [name, call] : cases) {
    const NurbsTestThrown t = nurbsTestCatch(call);
    EXPECT_EQ(t.code, 3) << name;
    EXPECT_NE(t.text.find(name), std::string::npos) << t.text;
    EXPECT_NE(t.text.find("kNurbCurve3d"), std::string::npos) << t.text;
  }
  EXPECT_EQ(c.numControlPoints(), 4);
  EXPECT_FALSE(VyGe_NurbCurve3dImpl().buildFitData(VyGe::kChord)) << "no knots: plain false";
}

TEST(GeNurbsData, HandleForwardsAndAssigns) {
  VyGeNurbCurve3d empty;
  EXPECT_EQ(empty.type(), kNurbCurve3d);
  EXPECT_EQ(empty.numControlPoints(), 0);

  VyGeNurbCurve3d c(3, nurbsTestKnots({0, 1, 2, 3}), nurbsTestQuad(),
                    nurbsTestDoubles({1, 1, 2, 1}));
  EXPECT_EQ(c.numKnots(), 8);
  EXPECT_TRUE(c.isRational());
  EXPECT_DOUBLE_EQ(c.weightAt(2), 2.0);
  nurbsTestExpectPoint(c.endPoint(), VyGePoint3d(4, 0, 1));

  empty = c;
  EXPECT_TRUE(empty.isEqualTo(c));
  empty.setControlPointAt(0, VyGePoint3d(1, 1, 1));
  nurbsTestExpectPoint(c.controlPointAt(0), VyGePoint3d(0, 0, 0));

  VyGeNurbCurve3d copy(c);
  int degree = 0;
  bool rational = false, periodic = true;
  VyGeKnotVector knots;
  VyGePoint3dArray cps;
  VyGeDoubleArray weights;
  copy.getNurbsData(degree, rational, periodic, knots, cps, weights);
  EXPECT_EQ(degree, 3);
  EXPECT_TRUE(rational);
  EXPECT_FALSE(periodic);
  EXPECT_EQ(cps.length(), 4u);
  EXPECT_EQ(weights.length(), 4u);

  EXPECT_EQ(nurbsTestCatch([&] {
              VyGeNurbCurve3d bad(3, nurbsTestKnots({0, 1}), nurbsTestQuad());
            }).code,
            144);

  VyGeNurbCurve3d fit(nurbsTestPoints({{0, 0, 0}, {1, 0, 0}}), VyGeVector3d(), VyGeVector3d(),
                      false, false, VyGe::kUniform);
  EXPECT_EQ(fit.numFitPoints(), 2);
  VyGe::VyGeKnotParameterization kind = VyGe::kChord;
  EXPECT_TRUE(fit.getFitKnotParameterization(kind));
  EXPECT_EQ(kind, VyGe::kUniform);
}
