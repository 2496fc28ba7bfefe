#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeKnotVector.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/nurbs/VyGeSplineEnt2dImpl.h"
#include "kit/geometry/nurbs/VyGeSplineEnt3dImpl.h"
#include "kit/runtime/VyString.h"

namespace {

// The code and text of what f throws; code -1 when nothing is thrown.
struct SplineBaseTestThrown {
  int code = -1;
  std::string text;
};

SplineBaseTestThrown splineBaseTestCatch(const std::function<void()>& f) {
  SplineBaseTestThrown r;
  try {
    f();
  } catch (const VyError& e) {
    r.code = e.code();
    r.text = e.description().toUtf8();
  }
  return r;
}

// What a polyline-like class does with the base: it owns the knots and the interval.
class SplineBaseTest3dCurve : public VyGeSplineEnt3dImpl {
public:
  void setKnots(std::vector<double> k) { m_knots.set(static_cast<int>(k.size()), k.data()); }
  void setRange(double lo, double hi) { m_interval.set(lo, hi); }
  void setPeriodicFlag(bool on) { m_isPeriodic = on ? 1 : 0; }
  // A straight line along x, so the end points show which parameters were used.
  void evaluate(double param, int, VyGePoint3d* result) const override {
    result[0] = VyGePoint3d(param, 0.0, 0.0);
  }
};

class SplineBaseTest3dWithDegree : public SplineBaseTest3dCurve {
public:
  int degree() const override { return 2; }
};

class SplineBaseTest2dCurve : public VyGeSplineEnt2dImpl {
public:
  void appendSamplePoints(double, double, double, VyGePoint2dArray&,
                          VyGeDoubleArray*) const override {}
};

class SplineBaseTest2dNurbLike : public SplineBaseTest2dCurve {
public:
  VyGeEntityKind type() const override { return kNurbCurve2d; }
  bool isKindOf(VyGeEntityKind kind) const override {
    return kind == kNurbCurve2d || SplineBaseTest2dCurve::isKindOf(kind);
  }
};

std::vector<int> g_splineBaseReported;
void splineBaseTestRecord(VyResult code) { g_splineBaseReported.push_back(code); }

// Replaces the error callback with one that records and returns.
class SplineBaseQuietCallback : public ::testing::Test {
protected:
  void SetUp() override {
    m_saved = VyGeContext::errorCallback;
    VyGeContext::errorCallback = splineBaseTestRecord;
    g_splineBaseReported.clear();
  }
  void TearDown() override { VyGeContext::errorCallback = m_saved; }
  VyGeContext::ErrorCallback m_saved = nullptr;
};

} // namespace

TEST(GeSplineBase, Base3dStartsEmptyAndUnbounded) {
  SplineBaseTest3dCurve c;
  EXPECT_EQ(c.numKnots(), 0);
  EXPECT_TRUE(c.knots().isEmpty());
  EXPECT_DOUBLE_EQ(c.knots().tolerance(), 1e-9);
  VyGeInterval range(5.0, 6.0, 0.5);
  c.getInterval(range);
  EXPECT_FALSE(range.isBoundedBelow());
  EXPECT_FALSE(range.isBoundedAbove());
  EXPECT_DOUBLE_EQ(range.tolerance(), 1e-12);
  EXPECT_EQ(c.startParam(), 0.0);
  EXPECT_EQ(c.endParam(), 0.0);
  double period = 7.0;
  EXPECT_FALSE(c.isPeriodic(period));
  EXPECT_EQ(period, 7.0);
  EXPECT_FALSE(c.isRational());
  EXPECT_EQ(c.type(), kSplineEnt3d);
  EXPECT_TRUE(c.isKindOf(kSplineEnt3d));
  EXPECT_TRUE(c.isKindOf(kCurve3d));
  EXPECT_TRUE(c.isKindOf(kEntity3d));
  EXPECT_FALSE(c.isKindOf(kNurbCurve3d));
}

TEST(GeSplineBase, Base3dRangeAndEndsComeFromTheInterval) {
  SplineBaseTest3dCurve c;
  c.setRange(1.5, 4.0);
  EXPECT_DOUBLE_EQ(c.startParam(), 1.5);
  EXPECT_DOUBLE_EQ(c.endParam(), 4.0);
  VyGeInterval range;
  VyGePoint3d s, e;
  c.getInterval(range, s, e);
  EXPECT_TRUE(range.isBounded());
  EXPECT_DOUBLE_EQ(range.lowerBound(), 1.5);
  EXPECT_DOUBLE_EQ(s.x, 1.5);
  EXPECT_DOUBLE_EQ(e.x, 4.0);
  c.setPeriodicFlag(true);
  double period = 0.0;
  EXPECT_TRUE(c.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, 2.5);
}

TEST(GeSplineBase, Base3dKnotAccessIsBoundsChecked) {
  SplineBaseTest3dCurve c;
  c.setKnots({0.0, 1.0, 3.0});
  EXPECT_EQ(c.numKnots(), 3);
  EXPECT_DOUBLE_EQ(c.knotAt(2), 3.0);
  c.setKnotAt(1, 2.0);
  EXPECT_DOUBLE_EQ(c.knotAt(1), 2.0);
  for (int bad : {-1, 3}) {
    EXPECT_EQ(splineBaseTestCatch([&] { (void)c.knotAt(bad); }).code, 28) << bad;
    EXPECT_EQ(splineBaseTestCatch([&] { c.setKnotAt(bad, 9.0); }).code, 28) << bad;
  }
  EXPECT_EQ(splineBaseTestCatch([&] { (void)SplineBaseTest3dCurve().knotAt(0); }).code, 28);
}

TEST(GeSplineBase, Base3dCopiesShareKnotsUntilWritten) {
  SplineBaseTest3dCurve a;
  a.setKnots({0.0, 1.0});
  SplineBaseTest3dCurve b(a);
  b.setKnotAt(0, -1.0);
  EXPECT_DOUBLE_EQ(a.knotAt(0), 0.0);
  SplineBaseTest3dCurve c;
  c = b;
  EXPECT_DOUBLE_EQ(c.knotAt(0), -1.0);
}

TEST(GeSplineBase, Base3dOrderFollowsTheDerivedDegree) {
  SplineBaseTest3dWithDegree c;
  EXPECT_EQ(c.order(), 3);
}

TEST(GeSplineBase, Base3dMissingOperationsReportTheirNames) {
  SplineBaseTest3dCurve c;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"VyGeSplineEnt3dImpl::degree", [&] { (void)c.degree(); }},
      {"VyGeSplineEnt3dImpl::degree", [&] { (void)c.order(); }},
      {"VyGeSplineEnt3dImpl::numControlPoints", [&] { (void)c.numControlPoints(); }},
      {"VyGeSplineEnt3dImpl::continuityAtKnot", [&] { (void)c.continuityAtKnot(0, gTol); }},
      {"VyGeSplineEnt3dImpl::hasFitData", [&] { (void)c.hasFitData(); }},
      {"VyGeSplineEnt3dImpl::controlPointAt", [&] { (void)c.controlPointAt(0); }},
      {"VyGeSplineEnt3dImpl::setControlPointAt", [&] { c.setControlPointAt(0, VyGePoint3d()); }},
      {"VyGeSplineEnt3dImpl::copy", [&] { delete c.copy(); }},
  };
  for (const auto& [name, call] : cases) {
    const SplineBaseTestThrown t = splineBaseTestCatch(call);
    EXPECT_EQ(t.code, 3) << name;
    EXPECT_NE(t.text.find(name), std::string::npos) << t.text;
    EXPECT_NE(t.text.find("kSplineEnt3d"), std::string::npos) << t.text;
  }
}

TEST_F(SplineBaseQuietCallback, Base3dNeutralResultsWhenTheCallbackReturns) {
  SplineBaseTest3dCurve c;
  EXPECT_EQ(c.degree(), 0);
  EXPECT_EQ(c.numControlPoints(), 0);
  EXPECT_FALSE(c.hasFitData());
  EXPECT_EQ(c.copy(), nullptr);
  EXPECT_EQ(&c.setControlPointAt(0, VyGePoint3d(1, 1, 1)), &c);
  EXPECT_EQ(g_splineBaseReported, (std::vector<int>{3, 3, 3, 3, 3}));
}

TEST(GeSplineBase, Base2dKinds) {
  SplineBaseTest2dCurve c;
  EXPECT_EQ(c.type(), kSplineEnt2d);
  EXPECT_TRUE(c.isKindOf(kSplineEnt2d));
  EXPECT_TRUE(c.isKindOf(kCurve2d));
  EXPECT_TRUE(c.isKindOf(kEntity2d));
  EXPECT_FALSE(c.isKindOf(kNurbCurve2d));
  EXPECT_TRUE(SplineBaseTest2dNurbLike().isKindOf(kNurbCurve2d));
  EXPECT_FALSE(c.isEqualTo(SplineBaseTest2dCurve()));
}

TEST(GeSplineBase, Base2dEveryOperationReportsItsName) {
  SplineBaseTest2dCurve c;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"VyGeSplineEnt2dImpl::isRational", [&] { (void)c.isRational(); }},
      {"VyGeSplineEnt2dImpl::degree", [&] { (void)c.degree(); }},
      {"VyGeSplineEnt2dImpl::order", [&] { (void)c.order(); }},
      {"VyGeSplineEnt2dImpl::numKnots", [&] { (void)c.numKnots(); }},
      {"VyGeSplineEnt2dImpl::knots", [&] { (void)c.knots(); }},
      {"VyGeSplineEnt2dImpl::numControlPoints", [&] { (void)c.numControlPoints(); }},
      {"VyGeSplineEnt2dImpl::continuityAtKnot", [&] { (void)c.continuityAtKnot(0, gTol); }},
      {"VyGeSplineEnt2dImpl::startParam", [&] { (void)c.startParam(); }},
      {"VyGeSplineEnt2dImpl::endParam", [&] { (void)c.endParam(); }},
      {"VyGeSplineEnt2dImpl::startPoint", [&] { (void)c.startPoint(); }},
      {"VyGeSplineEnt2dImpl::endPoint", [&] { (void)c.endPoint(); }},
      {"VyGeSplineEnt2dImpl::hasFitData", [&] { (void)c.hasFitData(); }},
      {"VyGeSplineEnt2dImpl::knotAt", [&] { (void)c.knotAt(0); }},
      {"VyGeSplineEnt2dImpl::setKnotAt", [&] { c.setKnotAt(0, 1.0); }},
      {"VyGeSplineEnt2dImpl::controlPointAt", [&] { (void)c.controlPointAt(0); }},
      {"VyGeSplineEnt2dImpl::setControlPointAt", [&] { c.setControlPointAt(0, VyGePoint2d()); }},
      {"VyGeSplineEnt2dImpl::copy", [&] { delete c.copy(); }},
  };
  for (const auto& [name, call] : cases) {
    const SplineBaseTestThrown t = splineBaseTestCatch(call);
    EXPECT_EQ(t.code, 3) << name;
    EXPECT_NE(t.text.find(name), std::string::npos) << t.text;
    EXPECT_NE(t.text.find("kSplineEnt2d"), std::string::npos) << t.text;
  }
}

TEST(GeSplineBase, Base2dReportNamesTheDerivedKind) {
  SplineBaseTest2dNurbLike c;
  const SplineBaseTestThrown t = splineBaseTestCatch([&] { (void)c.continuityAtKnot(1, gTol); });
  EXPECT_EQ(t.code, 3);
  EXPECT_NE(t.text.find("VyGeSplineEnt2dImpl::continuityAtKnot"), std::string::npos) << t.text;
  EXPECT_NE(t.text.find("kNurbCurve2d"), std::string::npos) << t.text;
}

TEST_F(SplineBaseQuietCallback, Base2dNeutralResultsWhenTheCallbackReturns) {
  SplineBaseTest2dCurve c;
  EXPECT_FALSE(c.isRational());
  EXPECT_EQ(c.degree(), 0);
  EXPECT_EQ(c.order(), 0);
  EXPECT_EQ(c.numKnots(), 0);
  EXPECT_TRUE(c.knots().isEmpty());
  EXPECT_EQ(c.startParam(), 0.0);
  const VyGePoint2d p = c.endPoint();
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_EQ(c.knotAt(3), 0.0);
  EXPECT_EQ(&c.setKnotAt(0, 1.0), &c);
  EXPECT_EQ(c.copy(), nullptr);
  EXPECT_EQ(g_splineBaseReported.size(), 10u);
}
