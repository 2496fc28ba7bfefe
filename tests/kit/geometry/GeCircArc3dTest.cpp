#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/curves/VyGeCircArc2dImpl.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeCircArc3dImpl.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/curves/VyGePolyline3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeRay3d.h"
#include "kit/geometry/core/VyGeScale3d.h"

namespace {

constexpr double kGeArc3dPi = 3.14159265358979323846;
constexpr double kGeArc3dTwoPi = 2.0 * kGeArc3dPi;

// The VyResult code of the VyError that fn throws; -1 when it throws none.
int geArc3dErrorCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const VyError& e) {
    return int(e.code());
  }
  return -1;
}

bool geArc3dFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void geArc3dExpectNear(const VyGePoint3d& actual, const VyGePoint3d& expected, double eps = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

void geArc3dExpectNear(const VyGeVector3d& actual, const VyGeVector3d& expected,
                       double eps = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// The arc from startAngle to endAngle on the circle of radius r about the Z axis through c.
VyGeCircArc3d geArc3dXY(double startAngle, double endAngle, double r = 1.0,
                        const VyGePoint3d& c = VyGePoint3d(0, 0, 0)) {
  return VyGeCircArc3d(c, VyGeVector3d(0, 0, 1), VyGeVector3d(1, 0, 0), r, startAngle, endAngle);
}

} // namespace

// Error callbacks that return record the codes instead of throwing.
class GeCircArc3dQuietErrors : public ::testing::Test {
protected:
  static std::vector<int>& codes() {
    static std::vector<int> s_codes;
    return s_codes;
  }
  static void record(VyResult code) { codes().push_back(int(code)); }
  void SetUp() override {
    codes().clear();
    m_saved = VyGeContext::errorCallback;
    VyGeContext::errorCallback = &GeCircArc3dQuietErrors::record;
  }
  void TearDown() override { VyGeContext::errorCallback = m_saved; }

private:
  VyGeContext::ErrorCallback m_saved = nullptr;
};

// ---- construction, data and evaluation ------------------------------------------------------

TEST(GeCircArc3d, DefaultIsUnitCircleInXYPlane) {
  const VyGeCircArc3d arc;
  EXPECT_EQ(arc.type(), kCircArc3d);
  EXPECT_TRUE(arc.isKindOf(kCurve3d));
  geArc3dExpectNear(arc.center(), VyGePoint3d(0, 0, 0));
  geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 0, 1));
  geArc3dExpectNear(arc.refVec(), VyGeVector3d(1, 0, 0));
  EXPECT_EQ(arc.radius(), 1.0);
  EXPECT_EQ(arc.startAngle(), 0.0);
  EXPECT_DOUBLE_EQ(arc.endAngle(), kGeArc3dTwoPi);
  EXPECT_TRUE(arc.isClosed());
  double period = 0.0;
  EXPECT_TRUE(arc.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, kGeArc3dTwoPi);
  VyGeInterval range;
  arc.getInterval(range);
  EXPECT_TRUE(range.isBounded());
  EXPECT_DOUBLE_EQ(range.upperBound(), kGeArc3dTwoPi);
}

TEST(GeCircArc3d, EvaluateGivesPointAndPeriodicDerivatives) {
  // Circle of radius 2 about (1, 2, 3) in the YZ plane: refVec Y, normal X, so Y' = X x Y = Z.
  const VyGeCircArc3d arc(VyGePoint3d(1, 2, 3), VyGeVector3d(1, 0, 0), VyGeVector3d(0, 1, 0), 2.0,
                          0.0, kGeArc3dPi);
  VyGePoint3d out[4];
  arc.evaluate(kGeArc3dPi / 2, 3, out);
  geArc3dExpectNear(out[0], VyGePoint3d(1, 2, 5));
  geArc3dExpectNear(out[1], VyGePoint3d(0, -2, 0));
  geArc3dExpectNear(out[2], VyGePoint3d(0, 0, -2));
  geArc3dExpectNear(out[3], VyGePoint3d(0, 2, 0));
  geArc3dExpectNear(arc.startPoint(), VyGePoint3d(1, 4, 3));
  geArc3dExpectNear(arc.endPoint(), VyGePoint3d(1, 0, 3));
  VyGeVector3dArray derivs;
  geArc3dExpectNear(arc.pointAtParam(0.0, 1, derivs), VyGePoint3d(1, 4, 3));
  ASSERT_EQ(derivs.length(), 1u);
  geArc3dExpectNear(derivs[0], VyGeVector3d(0, 0, 2));
}

TEST(GeCircArc3d, SixArgumentSetNormalizesAndKeepsSweepNonNegative) {
  const struct {
    double start, end, sweep;
  } cases[] = {
      {0.0, kGeArc3dPi / 2, kGeArc3dPi / 2},
      {3.0, 1.0, kGeArc3dTwoPi - 2.0}, // end below start: one more turn
      {0.0, 7.0, 7.0},                 // no reduction beyond a turn
      {1.0, 1.0, 0.0},                 // a zero sweep stays zero
      {5.0, -10.0, std::fmod(-15.0 + 3 * kGeArc3dTwoPi, kGeArc3dTwoPi)},
  };
  for (const auto& c : cases) {
    const VyGeCircArc3d arc(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 3), VyGeVector3d(2, 0, 0), 1.0,
                            c.start, c.end);
    EXPECT_NEAR(arc.endAngle() - arc.startAngle(), c.sweep, 1e-12) << c.start << " " << c.end;
    EXPECT_GE(arc.endAngle() - arc.startAngle(), 0.0);
    geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 0, 1));
    geArc3dExpectNear(arc.refVec(), VyGeVector3d(1, 0, 0));
    VyGeInterval range;
    arc.getInterval(range);
    EXPECT_DOUBLE_EQ(range.lowerBound(), c.start);
  }
}

TEST(GeCircArc3d, SetAnglesMovesParametersWithTheAngles) {
  VyGeCircArc3d arc = geArc3dXY(0.0, 1.0);
  arc.setAngles(3.0, 1.0);
  EXPECT_DOUBLE_EQ(arc.endAngle() - arc.startAngle(), kGeArc3dTwoPi - 2.0);
  arc.setAngles(0.0, 7.0);
  EXPECT_DOUBLE_EQ(arc.endAngle() - arc.startAngle(), 7.0);
  VyGeInterval range;
  arc.getInterval(range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), 7.0);
}

TEST(GeCircArc3d, ThreeArgumentSetMakesFullCircle) {
  VyGeCircArc3d arc;
  arc.set(VyGePoint3d(1, 1, 1), VyGeVector3d(0, 5, 0), 3.0);
  geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 1, 0));
  EXPECT_NEAR(arc.refVec().dotProduct(arc.normal()), 0.0, 1e-15);
  EXPECT_NEAR(arc.refVec().length(), 1.0, 1e-15);
  EXPECT_TRUE(arc.isClosed());
  EXPECT_NEAR(arc.startPoint().distanceTo(VyGePoint3d(1, 1, 1)), 3.0, 1e-12);
  EXPECT_EQ(geArc3dErrorCode([&] { arc.set(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 0), 1.0); }),
            int(eInvalidInput));
  EXPECT_EQ(geArc3dErrorCode([&] {
              arc.set(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 0), VyGeVector3d(1, 0, 0), 1.0, 0,
                      1);
            }),
            int(eInvalidInput));
  EXPECT_EQ(arc.radius(), 3.0); // unchanged by the refused calls
}

TEST(GeCircArc3d, SixArgumentSetNormalizesTinyButNonZeroVectors) {
  const VyGeCircArc3d arc(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 1e-30),
                          VyGeVector3d(1e-30, 0, 0), 1.0, 0.0, 1.0);
  geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 0, 1));
  geArc3dExpectNear(arc.refVec(), VyGeVector3d(1, 0, 0));
}

TEST(GeCircArc3d, CopiesAreIndependent) {
  VyGeCircArc3d a = geArc3dXY(0.0, 1.0, 2.0);
  VyGeCircArc3d b(a);
  b.setRadius(5.0);
  EXPECT_EQ(a.radius(), 2.0);
  VyGeCircArc3d c;
  c = a;
  EXPECT_TRUE(c.isEqualTo(a));
  c.setCenter(VyGePoint3d(1, 0, 0));
  EXPECT_FALSE(c.isEqualTo(a));
  std::unique_ptr<VyGeEntity3d> copy(a.copy());
  EXPECT_TRUE(copy->isEqualTo(a));
  EXPECT_FALSE(a.isEqualTo(VyGeLineSeg3d(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0))));
}

TEST(GeCircArc3d, IsEqualToIgnoresParamStart) {
  VyGeCircArc3d a = geArc3dXY(0.0, 1.0);
  VyGeCircArc3d b = geArc3dXY(10.0, 11.0);
  b.setInterval(); // parameters from 0, angles kept: offset 10
  b.setAngles(0.0, 1.0);
  VyGeInterval range;
  b.getInterval(range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), -10.0);
  EXPECT_TRUE(a.isEqualTo(b));
}

// ---- parameters -----------------------------------------------------------------------------

TEST(GeCircArc3d, ParamOfProjectsIntoThePlane) {
  const VyGeCircArc3d arc = geArc3dXY(0.0, kGeArc3dPi);
  EXPECT_NEAR(arc.paramOf(VyGePoint3d(0, 5, 7)), kGeArc3dPi / 2, 1e-12);
  EXPECT_EQ(arc.paramOf(VyGePoint3d(0, 0, 4)), 0.0); // on the normal axis
  // Below the start, the nearer representative.
  EXPECT_NEAR(arc.paramOf(VyGePoint3d(std::cos(-0.1), std::sin(-0.1), 0)), -0.1, 1e-12);
}

TEST(GeCircArc3d, ParamOfIsScaleFree) {
  for (double r : {1e-9, 1.0, 1e9}) {
    const VyGeCircArc3d arc = geArc3dXY(0.0, kGeArc3dTwoPi, r);
    const VyGePoint3d p(r * std::cos(4.0), r * std::sin(4.0), 0);
    EXPECT_NEAR(arc.paramOf(p, VyGeTolerance(1e-20, 1e-20)), 4.0, 1e-9) << r;
  }
}

TEST(GeCircArc3d, IsOnNearTheEndsLeavesParamUnwritten) {
  const VyGeCircArc3d arc = geArc3dXY(0.0, 1.0);
  const VyGeTolerance tol(1e-3, 1e-10);
  const double a = 1.0 + 5e-4; // beyond the end, within tol of the end point
  double param = -99.0;
  EXPECT_TRUE(arc.isOn(VyGePoint3d(std::cos(a), std::sin(a), 0), param, tol));
  EXPECT_EQ(param, -99.0);
  EXPECT_FALSE(arc.isOn(VyGePoint3d(std::cos(1.1), std::sin(1.1), 0), param, tol));
  EXPECT_TRUE(arc.isOn(VyGePoint3d(std::cos(0.5), std::sin(0.5), 0), param, tol));
  EXPECT_NEAR(param, 0.5, 1e-12);
  EXPECT_FALSE(arc.isOn(VyGePoint3d(std::cos(0.5), std::sin(0.5), 0.01), param, tol));
}

TEST(GeCircArc3d, IsOnHugeCircleUsesRelativeFloor) {
  const double r = 1e9;
  const VyGeCircArc3d arc = geArc3dXY(0.0, 2.0, r);
  double param = 0.0;
  // Rounding of cos/sin at this radius exceeds 1e-10, not r * 2^-50.
  EXPECT_TRUE(arc.isOn(VyGePoint3d(r * std::cos(1.3), r * std::sin(1.3), 0), param));
  EXPECT_NEAR(param, 1.3, 1e-12);
}

TEST(GeCircArc3d, ClosestPointToPointStaysOnTheArc) {
  const VyGeCircArc3d quarter = geArc3dXY(0.0, kGeArc3dPi / 2, 2.0);
  double param = -1.0;
  geArc3dExpectNear(quarter.closestPointTo(VyGePoint3d(1, 1, 5), param, nullptr),
                    VyGePoint3d(std::sqrt(2.0), std::sqrt(2.0), 0));
  EXPECT_NEAR(param, kGeArc3dPi / 4, 1e-12);
  // Outside the arc's angles: the nearer end.
  geArc3dExpectNear(quarter.closestPointTo(VyGePoint3d(1, -3, 0)), VyGePoint3d(2, 0, 0));
  geArc3dExpectNear(quarter.closestPointTo(VyGePoint3d(-3, 0.5, 0)), VyGePoint3d(0, 2, 0));
  VyGePointOnCurve3d onArc;
  quarter.getClosestPointTo(VyGePoint3d(0, 5, 0), onArc);
  EXPECT_EQ(onArc.curve(), &quarter);
  EXPECT_NEAR(onArc.parameter(), kGeArc3dPi / 2, 1e-12);
  EXPECT_NEAR(quarter.distanceTo(VyGePoint3d(0, 5, 0)), 3.0, 1e-12);
  const VyGeInterval range(0.0, 0.1);
  EXPECT_NEAR(quarter.paramOf(VyGePoint3d(1, 1, 0), &range), 0.1, 1e-15);
}

TEST(GeCircArc3d, LengthAndParamAtLength) {
  const VyGeCircArc3d arc = geArc3dXY(0.0, kGeArc3dPi, 2.0);
  EXPECT_DOUBLE_EQ(arc.length(0.0, kGeArc3dPi), 2.0 * kGeArc3dPi);
  EXPECT_DOUBLE_EQ(arc.length(), 2.0 * kGeArc3dPi);
  EXPECT_DOUBLE_EQ(arc.paramAtLength(1.0, 2.0, true), 2.0);
  EXPECT_DOUBLE_EQ(arc.paramAtLength(1.0, 2.0, false), 0.0);
  const VyGeCircArc3d point = geArc3dXY(0.0, 1.0, 0.0);
  EXPECT_EQ(point.paramAtLength(0.5, 0.0, true), 0.5);
  EXPECT_EQ(point.paramAtLength(0.5, 3.0, true), 1.0);
  EXPECT_EQ(point.paramAtLength(0.5, 3.0, false), 0.0);
}

TEST(GeCircArc3d, SetIntervalKeepsOrResetsTheOffset) {
  VyGeCircArc3d arc = geArc3dXY(1.0, 2.0);
  EXPECT_FALSE(arc.setInterval(VyGeInterval(true, 0.0)));
  EXPECT_DOUBLE_EQ(arc.startAngle(), 1.0);
  ASSERT_TRUE(arc.setInterval(VyGeInterval(5.0, 6.5)));
  EXPECT_DOUBLE_EQ(arc.startAngle(), 5.0);
  EXPECT_DOUBLE_EQ(arc.endAngle(), 6.5);
  arc.setInterval();
  EXPECT_TRUE(arc.isClosed());
  VyGeInterval range;
  arc.getInterval(range);
  EXPECT_EQ(range.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(arc.startAngle(), 5.0);
  // The parameter 0 is the point at angle 5.
  geArc3dExpectNear(arc.pointAtParam(0.0), VyGePoint3d(std::cos(5.0), std::sin(5.0), 0));
}

// ---- reversal and transforms ----------------------------------------------------------------

TEST(GeCircArc3d, ReverseParamOfQuarterArc) {
  VyGeCircArc3d arc = geArc3dXY(0.0, kGeArc3dPi / 2);
  const VyGePoint3d s = arc.startPoint(), e = arc.endPoint();
  arc.reverseParam();
  EXPECT_NEAR(arc.startAngle(), kGeArc3dPi / 2, 1e-15);
  EXPECT_NEAR(arc.endAngle() - arc.startAngle(), kGeArc3dPi / 2, 1e-15);
  geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 0, -1));
  geArc3dExpectNear(arc.refVec(), VyGeVector3d(-1, 0, 0));
  geArc3dExpectNear(arc.startPoint(), e);
  geArc3dExpectNear(arc.endPoint(), s);
  // The middle stays the middle; the interval is unchanged.
  const double h = std::sqrt(0.5);
  geArc3dExpectNear(arc.pointAtParam(kGeArc3dPi / 4), VyGePoint3d(h, h, 0));
  VyGeInterval range;
  arc.getInterval(range);
  EXPECT_EQ(range.lowerBound(), 0.0);
}

TEST(GeCircArc3d, RotationAboutNormalKeepsParametersOfPoints) {
  VyGeCircArc3d arc = geArc3dXY(1.0, 2.0, 3.0, VyGePoint3d(1, 1, 0));
  VyGeInterval before;
  arc.getInterval(before);
  const VyGeMatrix3d rot = VyGeMatrix3d::makeRotation(0.3, VyGeVector3d(0, 0, 1));
  const VyGePoint3d start = rot * arc.startPoint();
  const VyGePoint3d mid = rot * arc.pointAtParam(1.5);
  arc.transformBy(rot);
  VyGeInterval after;
  arc.getInterval(after);
  EXPECT_DOUBLE_EQ(after.lowerBound(), before.lowerBound());
  EXPECT_DOUBLE_EQ(after.upperBound(), before.upperBound());
  geArc3dExpectNear(arc.pointAtParam(before.lowerBound()), start);
  geArc3dExpectNear(arc.pointAtParam(1.5), mid);
  // refVec turns with the arc, so the angle of the start from it is unchanged.
  EXPECT_NEAR(arc.startAngle(), 1.0, 1e-12);
  geArc3dExpectNear(arc.refVec(), VyGeVector3d(std::cos(0.3), std::sin(0.3), 0));
}

TEST(GeCircArc3d, GeneralTransformMovesEveryPointAndKeepsParameters) {
  VyGeCircArc3d arc(VyGePoint3d(1, 2, 3), VyGeVector3d(1, 1, 1), VyGeVector3d(1, -1, 0), 2.0, 0.5,
                    2.5);
  const VyGeMatrix3d m = VyGeMatrix3d::makeTranslation(VyGeVector3d(4, -2, 1)) *
                         VyGeMatrix3d::makeRotation(1.1, VyGeVector3d(0.3, -1, 2)) *
                         VyGeMatrix3d::makeScaling(2.5);
  std::vector<VyGePoint3d> expected;
  for (double t : {0.5, 1.0, 2.0, 2.5})
    expected.push_back(m * arc.pointAtParam(t));
  arc.transformBy(m);
  EXPECT_NEAR(arc.radius(), 5.0, 1e-12);
  EXPECT_NEAR(arc.normal().length(), 1.0, 1e-14);
  EXPECT_NEAR(arc.normal().dotProduct(arc.refVec()), 0.0, 1e-14);
  int i = 0;
  for (double t : {0.5, 1.0, 2.0, 2.5})
    geArc3dExpectNear(arc.pointAtParam(t), expected[i++], 1e-9);
}

TEST(GeCircArc3d, MirrorFlipsNormalAndKeepsPoints) {
  VyGeCircArc3d arc = geArc3dXY(0.2, 1.7, 2.0);
  const VyGeMatrix3d mirror = VyGeMatrix3d().setToMirroring(VyGePlane::kYZPlane);
  const VyGePoint3d s = mirror * arc.startPoint(), m = mirror * arc.pointAtParam(1.0),
                    e = mirror * arc.endPoint();
  arc.transformBy(mirror);
  geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 0, -1));
  geArc3dExpectNear(arc.startPoint(), s);
  geArc3dExpectNear(arc.pointAtParam(1.0), m);
  geArc3dExpectNear(arc.endPoint(), e);
  EXPECT_NEAR(arc.endAngle() - arc.startAngle(), 1.5, 1e-15);
}

TEST(GeCircArc3d, TransformKeepsZeroSweepAndFullCircle) {
  const VyGeMatrix3d rot = VyGeMatrix3d::makeRotation(0.7, VyGeVector3d(1, 0, 0));
  VyGeCircArc3d point = geArc3dXY(1.0, 1.0);
  const VyGePoint3d where = rot * point.startPoint();
  point.transformBy(rot);
  EXPECT_EQ(point.endAngle() - point.startAngle(), 0.0);
  EXPECT_FALSE(point.isClosed());
  geArc3dExpectNear(point.startPoint(), where);
  geArc3dExpectNear(point.endPoint(), where);

  VyGeCircArc3d circle = geArc3dXY(1.0, 1.0 + kGeArc3dTwoPi);
  circle.transformBy(rot);
  EXPECT_TRUE(circle.isClosed());
  EXPECT_EQ(circle.startAngle(), 0.0);
}

TEST(GeCircArc3d, NonUniformScaleFollowsRefVec) {
  VyGeCircArc3d arc = geArc3dXY(0.0, 1.0);
  arc.transformBy(VyGeMatrix3d::makeScaling(VyGeScale3d(2.0, 1.0, 1.0)));
  EXPECT_DOUBLE_EQ(arc.radius(), 2.0);
  geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 0, 1));
  geArc3dExpectNear(arc.startPoint(), VyGePoint3d(2, 0, 0));
}

TEST_F(GeCircArc3dQuietErrors, CollapsingTransformIsReportedAndLeavesArc) {
  VyGeCircArc3d arc(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 1, 0), VyGeVector3d(1, 0, 0), 1.0, 0, 1);
  const VyGeCircArc3d before = arc;
  // Flattening onto the XY plane collapses the XZ plane of the arc.
  arc.transformBy(VyGeMatrix3d::makeScaling(VyGeScale3d(1.0, 1.0, 0.0)));
  ASSERT_EQ(codes().size(), 1u);
  EXPECT_EQ(codes()[0], int(eInvalidInput));
  EXPECT_TRUE(arc.isEqualTo(before));
}

TEST(GeCircArc3d, TranslateMovesCentreOnly) {
  VyGeCircArc3d arc = geArc3dXY(0.0, 1.0);
  arc.translateBy(VyGeVector3d(1, 2, 3));
  geArc3dExpectNear(arc.center(), VyGePoint3d(1, 2, 3));
  EXPECT_EQ(arc.startAngle(), 0.0);
}

// ---- degenerate shapes ----------------------------------------------------------------------

TEST(GeCircArc3d, IsDegenerateKinds) {
  const struct {
    double radius, start, end;
    bool degenerate;
    VyGeEntityKind kind;
  } cases[] = {
      {0.0, 0.0, 1.0, true, kPosition3d},   // zero radius
      {1.0, 0.0, 1e-12, true, kPosition3d}, // tiny sweep, short chord
      {1.0, 0.5, 0.5, true, kPosition3d},   // zero sweep
      {1.0, 0.0, 0.5, false, kPosition3d},  // a real arc
      {1e-12, 0.0, kGeArc3dPi, true, kPosition3d},
  };
  for (const auto& c : cases) {
    const VyGeCircArc3d arc = geArc3dXY(c.start, c.end, c.radius);
    VyGeEntityKind kind = kCircArc3d;
    EXPECT_EQ(arc.isDegenerate(kind), c.degenerate) << c.radius << " " << c.end;
    if (c.degenerate) {
      EXPECT_EQ(kind, c.kind);
    }
  }
}

TEST(GeCircArc3d, ZeroRadiusGivesFiniteResults) {
  const VyGeCircArc3d arc = geArc3dXY(0.0, kGeArc3dPi, 0.0, VyGePoint3d(1, 2, 3));
  VyGePoint3dArray points;
  VyGeDoubleArray params;
  arc.appendSamplePoints(0.0, kGeArc3dPi, 0.01, points, &params);
  ASSERT_EQ(points.length(), 1u);
  geArc3dExpectNear(points[0], VyGePoint3d(1, 2, 3));
  EXPECT_EQ(arc.paramOf(VyGePoint3d(5, 5, 5)), arc.paramOf(VyGePoint3d(5, 5, 5)));
  EXPECT_TRUE(geArc3dFinite(arc.closestPointTo(VyGePoint3d(4, 4, 4))));
  int count = 0;
  VyGePoint3d p1, p2;
  const VyGeCircArc3d other = geArc3dXY(0.0, kGeArc3dPi, 0.0, VyGePoint3d(1, 2, 3));
  arc.intersectWith(other, count, p1, p2);
  EXPECT_TRUE(geArc3dFinite(p1) && geArc3dFinite(p2));
  VyGePoint3d onLine;
  const VyGePoint3d near =
      arc.closestPointTo(VyGeLine3d(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0)), onLine);
  geArc3dExpectNear(near, VyGePoint3d(1, 2, 3));
  geArc3dExpectNear(onLine, VyGePoint3d(1, 0, 0));
  VyGePoint3d lo, hi;
  arc.getExtents(lo, hi);
  geArc3dExpectNear(lo, VyGePoint3d(1, 2, 3));
  geArc3dExpectNear(hi, VyGePoint3d(1, 2, 3));
}

TEST(GeCircArc3d, NonUnitStoredVectorsStillDescribeTheCircle) {
  VyGeCircArc3d arc;
  // Stored as given; the geometry uses their directions.
  arc.setNormalAndRefVector(VyGeVector3d(0, 0, 2), VyGeVector3d(3, 0, 0.5));
  geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 0, 2));
  geArc3dExpectNear(arc.pointAtParam(0.0), VyGePoint3d(1, 0, 0));
  geArc3dExpectNear(arc.pointAtParam(kGeArc3dPi / 2), VyGePoint3d(0, 1, 0));
  EXPECT_NEAR(arc.paramOf(VyGePoint3d(0, -1, 0)), 1.5 * kGeArc3dPi, 1e-12);
  EXPECT_TRUE(arc.isOn(VyGePoint3d(-1, 0, 0)));
}

TEST_F(GeCircArc3dQuietErrors, ZeroNormalIsReportedAndGivesNoNaN) {
  VyGeCircArc3d arc;
  arc.setNormalAndRefVector(VyGeVector3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  VyGePoint3dArray points;
  arc.appendSamplePoints(0.0, kGeArc3dTwoPi, 0.01, points, nullptr);
  for (const VyGePoint3d& p : points)
    EXPECT_TRUE(geArc3dFinite(p));
  EXPECT_TRUE(std::isfinite(arc.paramOf(VyGePoint3d(0.3, 0.4, 0))));
  EXPECT_FALSE(codes().empty()); // the missing normal is reported
  int count = 0;
  VyGePoint3d p1, p2;
  EXPECT_FALSE(arc.intersectWith(VyGePlane::kYZPlane, count, p1, p2));
}

// ---- splitting and sampling -----------------------------------------------------------------

TEST(GeCircArc3d, SplitAtTheStartGivesNullPieces) {
  const VyGeCircArc3d arc = geArc3dXY(0.0, kGeArc3dPi);
  VyGeCurve3d* p1 = reinterpret_cast<VyGeCurve3d*>(1);
  VyGeCurve3d* p2 = reinterpret_cast<VyGeCurve3d*>(1);
  arc.getSplitCurves(0.0, p1, p2);
  EXPECT_EQ(p1, nullptr);
  EXPECT_EQ(p2, nullptr);
  arc.getSplitCurves(std::nan(""), p1, p2);
  EXPECT_EQ(p1, nullptr);
  EXPECT_EQ(p2, nullptr);
}

TEST(GeCircArc3d, SplitHalfCircleKeepsParameters) {
  VyGeCircArc3d arc = geArc3dXY(-10.0, -9.0);
  arc.setInterval(); // parameters offset from angles by -10
  arc.setAngles(0.0, kGeArc3dPi);
  VyGeCurve3d* raw1 = nullptr;
  VyGeCurve3d* raw2 = nullptr;
  // Given one turn too high: brought back into the interval.
  arc.getSplitCurves(10.0 + kGeArc3dPi / 2 + kGeArc3dTwoPi, raw1, raw2);
  std::unique_ptr<VyGeCurve3d> p1(raw1), p2(raw2);
  ASSERT_TRUE(p1 && p2);
  VyGeInterval r1, r2;
  p1->getInterval(r1);
  p2->getInterval(r2);
  EXPECT_DOUBLE_EQ(r1.lowerBound(), 10.0);
  EXPECT_NEAR(r1.upperBound(), 10.0 + kGeArc3dPi / 2, 1e-12);
  EXPECT_NEAR(r2.lowerBound(), 10.0 + kGeArc3dPi / 2, 1e-12);
  EXPECT_NEAR(r2.upperBound(), 10.0 + kGeArc3dPi, 1e-12);
  geArc3dExpectNear(p1->pointAtParam(10.0), VyGePoint3d(1, 0, 0));
  geArc3dExpectNear(p1->pointAtParam(r1.upperBound()), VyGePoint3d(0, 1, 0));
  geArc3dExpectNear(p2->pointAtParam(r2.upperBound()), VyGePoint3d(-1, 0, 0));
  EXPECT_EQ(p1->type(), kCircArc3d);
}

TEST(GeCircArc3d, SamplePointsFollowTheCircleAndAppend) {
  const VyGeCircArc3d arc(VyGePoint3d(1, 0, 0), VyGeVector3d(0, 1, 0), VyGeVector3d(0, 0, 1), 2.0,
                          0.0, kGeArc3dTwoPi);
  VyGePoint3dArray points;
  VyGeDoubleArray params;
  points.append(VyGePoint3d(9, 9, 9));
  params.append(-1.0);
  arc.appendSamplePoints(0.0, kGeArc3dTwoPi, 0.01, points, &params);
  const double step = vyGeArcSampleStep(0.01 / 2.0);
  const uint32_t n = uint32_t(std::ceil(kGeArc3dTwoPi / step));
  ASSERT_EQ(points.length(), n + 2);
  ASSERT_EQ(params.length(), n + 2);
  EXPECT_EQ(points[0], VyGePoint3d(9, 9, 9)); // appended, not cleared
  for (uint32_t i = 1; i < points.length(); ++i) {
    EXPECT_NEAR(points[i].distanceTo(VyGePoint3d(1, 0, 0)), 2.0, 1e-12);
    EXPECT_NEAR(points[i].y, 0.0, 1e-12);
    geArc3dExpectNear(points[i], arc.pointAtParam(params[i]), 1e-12);
  }
  EXPECT_EQ(params[1], 0.0);
  EXPECT_EQ(params[n + 1], kGeArc3dTwoPi);
  // Chords stay within the tolerance.
  const VyGePoint3d mid = (points[1] + points[2].asVector()) / 2.0;
  EXPECT_LE(2.0 - mid.distanceTo(VyGePoint3d(1, 0, 0)), 0.01 + 1e-12);
}

TEST(GeCircArc3d, SampleEmptyOrHugeRanges) {
  const VyGeCircArc3d arc = geArc3dXY(0.0, 1.0);
  VyGePoint3dArray points;
  arc.appendSamplePoints(0.5, 0.5, 0.01, points, nullptr);
  ASSERT_EQ(points.length(), 1u);
  geArc3dExpectNear(points[0], VyGePoint3d(std::cos(0.5), std::sin(0.5), 0));
  points.clear();
  arc.appendSamplePoints(0.0, 1e12, 1e-9, points, nullptr); // bounded allocation
  EXPECT_LE(points.length(), (1u << 17) + 1);
  points.clear();
  arc.appendSamplePoints(0.0, std::nan(""), 0.01, points, nullptr);
  EXPECT_EQ(points.length(), 0u);
}

// ---- extents --------------------------------------------------------------------------------

TEST(GeCircArc3d, ExtentsOfQuarterAndTiltedArcs) {
  const VyGeCircArc3d quarter = geArc3dXY(0.0, kGeArc3dPi / 2, 2.0, VyGePoint3d(1, 1, 1));
  VyGePoint3d lo, hi;
  quarter.getExtents(lo, hi);
  geArc3dExpectNear(lo, VyGePoint3d(1, 1, 1));
  geArc3dExpectNear(hi, VyGePoint3d(3, 3, 1));
  const VyGeBoundBlock3d block = quarter.orthoBoundBlock();
  geArc3dExpectNear(block.minPoint(), lo);
  geArc3dExpectNear(block.maxPoint(), hi);
  // The same quarter by range: from pi/4 only.
  const VyGeExtents3d part = quarter.getGeomExtents(VyGeInterval(kGeArc3dPi / 4, kGeArc3dPi));
  geArc3dExpectNear(part.minPoint(), VyGePoint3d(1, 1 + std::sqrt(2.0), 1));
  geArc3dExpectNear(part.maxPoint(), VyGePoint3d(1 + std::sqrt(2.0), 3, 1));
  // A full circle tilted about X by 45 degrees.
  const VyGeCircArc3d tilted(VyGePoint3d(0, 0, 0), VyGeVector3d(0, -1, 1), VyGeVector3d(1, 0, 0),
                             1.0, 0.0, kGeArc3dTwoPi);
  tilted.getExtents(lo, hi);
  const double h = std::sqrt(0.5);
  geArc3dExpectNear(lo, VyGePoint3d(-1, -h, -h));
  geArc3dExpectNear(hi, VyGePoint3d(1, h, h));
  EXPECT_EQ(geArc3dErrorCode([&] { quarter.getGeomExtents(VyGeInterval(3.0, 3.5)); }),
            int(eInvalidInput));
}

TEST(GeCircArc3d, GeomExtentsInAnotherCoordinateSystem) {
  const VyGeCircArc3d circle = geArc3dXY(0.0, kGeArc3dTwoPi, 1.0, VyGePoint3d(5, 0, 0));
  const VyGeMatrix3d xform = VyGeMatrix3d::makeTranslation(VyGeVector3d(5, 0, 0));
  const VyGeExtents3d ext = circle.getGeomExtents(VyGeInterval(), &xform);
  geArc3dExpectNear(ext.minPoint(), VyGePoint3d(-1, -1, 0));
  geArc3dExpectNear(ext.maxPoint(), VyGePoint3d(1, 1, 0));
}

// ---- intersections --------------------------------------------------------------------------

TEST(GeCircArc3d, ArcWithArc) {
  const struct {
    VyGeCircArc3d other;
    int count;
    VyGePoint3d p1, p2;
  } cases[] = {
      // Touching from outside.
      {geArc3dXY(0, kGeArc3dTwoPi, 1.0, VyGePoint3d(2, 0, 0)), 1, VyGePoint3d(1, 0, 0), {}},
      // Two equal concentric circles.
      {geArc3dXY(0, kGeArc3dTwoPi), 0, {}, {}},
      // Crossing circles.
      {geArc3dXY(0, kGeArc3dTwoPi, 1.0, VyGePoint3d(1, 0, 0)), 2,
       VyGePoint3d(0.5, std::sqrt(0.75), 0), VyGePoint3d(0.5, -std::sqrt(0.75), 0)},
      // Too far apart.
      {geArc3dXY(0, kGeArc3dTwoPi, 1.0, VyGePoint3d(3, 0, 0)), 0, {}, {}},
      // Only the upper half of the other circle.
      {geArc3dXY(0, kGeArc3dPi, 1.0, VyGePoint3d(1, 0, 0)),
       1,
       VyGePoint3d(0.5, std::sqrt(0.75), 0),
       {}},
      // The unit circle of the XZ plane.
      {VyGeCircArc3d(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 1, 0), VyGeVector3d(1, 0, 0), 1.0, 0,
                     kGeArc3dTwoPi),
       2, VyGePoint3d(1, 0, 0), VyGePoint3d(-1, 0, 0)},
  };
  const VyGeCircArc3d unit;
  int n = 0;
  for (const auto& c : cases) {
    int count = -1;
    VyGePoint3d p1(7, 7, 7), p2(7, 7, 7);
    EXPECT_EQ(unit.intersectWith(c.other, count, p1, p2), c.count > 0) << n;
    ASSERT_EQ(count, c.count) << n;
    if (count == 1)
      geArc3dExpectNear(p1, c.p1);
    if (count > 1) {
      // The order depends on the frame; compare as a set.
      if (p1.distanceTo(c.p1) > 1e-6)
        std::swap(p1, p2);
      geArc3dExpectNear(p1, c.p1);
      geArc3dExpectNear(p2, c.p2);
    }
    ++n;
  }
}

TEST(GeCircArc3d, ArcWithPlane) {
  const VyGeCircArc3d unit;
  int count = -1;
  VyGePoint3d p1, p2;
  // x = 0.5
  ASSERT_TRUE(
      unit.intersectWith(VyGePlane(VyGePoint3d(0.5, 0, 0), VyGeVector3d(1, 0, 0)), count, p1, p2));
  ASSERT_EQ(count, 2);
  if (p1.y < 0)
    std::swap(p1, p2);
  geArc3dExpectNear(p1, VyGePoint3d(0.5, 0.8660254037844386, 0));
  geArc3dExpectNear(p2, VyGePoint3d(0.5, -0.8660254037844386, 0));
  // Tangent plane: two equal points.
  ASSERT_TRUE(
      unit.intersectWith(VyGePlane(VyGePoint3d(1, 0, 0), VyGeVector3d(1, 0, 0)), count, p1, p2));
  EXPECT_EQ(count, 2);
  geArc3dExpectNear(p1, VyGePoint3d(1, 0, 0));
  geArc3dExpectNear(p2, VyGePoint3d(1, 0, 0));
  // Through the centre (the nearest point of the common line is the centre itself).
  ASSERT_TRUE(unit.intersectWith(VyGePlane::kYZPlane, count, p1, p2));
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(std::fabs(p1.y), 1.0, 1e-12);
  EXPECT_NEAR(p1.y + p2.y, 0.0, 1e-12);
  // Parallel plane and a plane that misses.
  p1.set(7, 7, 7);
  EXPECT_FALSE(
      unit.intersectWith(VyGePlane(VyGePoint3d(0, 0, 1), VyGeVector3d(0, 0, 1)), count, p1, p2));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(p1, VyGePoint3d(0, 0, 0));
  EXPECT_FALSE(
      unit.intersectWith(VyGePlane(VyGePoint3d(2, 0, 0), VyGeVector3d(1, 0, 1)), count, p1, p2));
  // A tilted plane through a tilted circle.
  const VyGeCircArc3d tilted(VyGePoint3d(0, 0, 5), VyGeVector3d(0, 1, 1), VyGeVector3d(1, 0, 0),
                             2.0, 0.0, kGeArc3dTwoPi);
  const VyGePlane cut(VyGePoint3d(1, 0, 0), VyGeVector3d(1, 0.2, 0.1));
  ASSERT_TRUE(tilted.intersectWith(cut, count, p1, p2));
  ASSERT_EQ(count, 2);
  for (const VyGePoint3d& p : {p1, p2}) {
    EXPECT_TRUE(tilted.isOn(p));
    EXPECT_NEAR(cut.signedDistanceTo(p), 0.0, 1e-12);
  }
  // Only half of the circle: one of the two.
  ASSERT_TRUE(
      geArc3dXY(0, kGeArc3dPi)
          .intersectWith(VyGePlane(VyGePoint3d(0.5, 0, 0), VyGeVector3d(1, 0, 0)), count, p1, p2));
  EXPECT_EQ(count, 1);
  geArc3dExpectNear(p1, VyGePoint3d(0.5, 0.8660254037844386, 0));
}

TEST(GeCircArc3d, ArcWithLine) {
  const VyGeCircArc3d unit;
  int count = -1;
  VyGePoint3d p1(7, 7, 7), p2(7, 7, 7);
  ASSERT_TRUE(
      unit.intersectWith(VyGeLine3d(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0)), count, p1, p2));
  ASSERT_EQ(count, 2);
  geArc3dExpectNear(p1, VyGePoint3d(1, 0, 0));
  geArc3dExpectNear(p2, VyGePoint3d(-1, 0, 0));
  p2.set(7, 7, 7);
  ASSERT_TRUE(
      unit.intersectWith(VyGeLineSeg3d(VyGePoint3d(0, 0, 0), VyGePoint3d(2, 0, 0)), count, p1, p2));
  EXPECT_EQ(count, 1);
  geArc3dExpectNear(p1, VyGePoint3d(1, 0, 0));
  EXPECT_EQ(p2, VyGePoint3d(7, 7, 7)); // not written
  // Tangent line y = 1.
  ASSERT_TRUE(
      unit.intersectWith(VyGeLine3d(VyGePoint3d(0, 1, 0), VyGeVector3d(1, 0, 0)), count, p1, p2));
  EXPECT_EQ(count, 1);
  geArc3dExpectNear(p1, VyGePoint3d(0, 1, 0));
  // Through the circle's plane away from the circle, and off the arc.
  EXPECT_FALSE(
      unit.intersectWith(VyGeLine3d(VyGePoint3d(0.5, 0, 0), VyGeVector3d(0, 0, 1)), count, p1, p2));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(geArc3dXY(0, 1).intersectWith(
      VyGeLine3d(VyGePoint3d(-2, 0, 0), VyGeVector3d(0, 1, 0)), count, p1, p2));
  // A line crossing the plane at a circle point.
  ASSERT_TRUE(
      unit.intersectWith(VyGeLine3d(VyGePoint3d(0, 0, -1), VyGeVector3d(0, 1, 1)), count, p1, p2));
  EXPECT_EQ(count, 1);
  geArc3dExpectNear(p1, VyGePoint3d(0, 1, 0));
  // A zero direction finds nothing.
  EXPECT_FALSE(
      unit.intersectWith(VyGeLine3d(VyGePoint3d(1, 0, 0), VyGeVector3d(0, 0, 0)), count, p1, p2));
}

TEST(GeCircArc3d, ProjectedIntersectionWithLine) {
  const VyGeCircArc3d unit;
  const VyGeLine3d above(VyGePoint3d(0.5, 0, 5), VyGeVector3d(0, 2, 0));
  int count = -1;
  VyGePoint3d a1, a2, l1, l2;
  ASSERT_TRUE(unit.projIntersectWith(above, VyGeVector3d(0, 0, 1), count, a1, a2, l1, l2));
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(a1.x, 0.5, 1e-12);
  EXPECT_NEAR(std::fabs(a1.y), 0.8660254037844386, 1e-12);
  EXPECT_NEAR(a1.y + a2.y, 0.0, 1e-12);
  geArc3dExpectNear(l1, VyGePoint3d(a1.x, a1.y, 5));
  geArc3dExpectNear(l2, VyGePoint3d(a2.x, a2.y, 5));
  // Along an oblique direction: x - z = 0.5 - 5 on the line's sweep.
  const VyGeVector3d dir(1, 0, 1);
  const VyGeLine3d aside(VyGePoint3d(5.5, 0, 5), VyGeVector3d(0, 1, 0));
  ASSERT_TRUE(unit.projIntersectWith(aside, dir, count, a1, a2, l1, l2));
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(a1.x, 0.5, 1e-12);
  for (const auto& pair : {std::make_pair(a1, l1), std::make_pair(a2, l2)}) {
    EXPECT_TRUE(unit.isOn(pair.first));
    EXPECT_TRUE(aside.isOn(pair.second));
    EXPECT_TRUE((pair.second - pair.first).isParallelTo(dir));
  }
  // A segment that ends before the circle, and a line along the projection.
  EXPECT_FALSE(
      unit.projIntersectWith(VyGeLineSeg3d(VyGePoint3d(0.5, -0.1, 5), VyGePoint3d(0.5, 0.1, 5)),
                             VyGeVector3d(0, 0, 1), count, a1, a2, l1, l2));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(a1, VyGePoint3d(0, 0, 0));
  EXPECT_FALSE(unit.projIntersectWith(VyGeLine3d(VyGePoint3d(0.5, 0, 5), VyGeVector3d(0, 0, 1)),
                                      VyGeVector3d(0, 0, 1), count, a1, a2, l1, l2));
}

TEST(GeCircArc3d, CurveIntersectionReportsParametersOfBothCurves) {
  VyGeCircArc3d arc = geArc3dXY(-100.0, -99.0);
  arc.setInterval(); // parameters offset from angles by -100
  arc.setAngles(0.0, kGeArc3dPi);
  VyGePoint3dArray points;
  VyGeDoubleArray onThis, onOther;
  VyArray<VyGeInterval> o1, o2;
  const VyGeLineSeg3d seg(VyGePoint3d(-2, 0.5, 0), VyGePoint3d(2, 0.5, 0));
  ASSERT_TRUE(arc.intersectWith(seg, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    geArc3dExpectNear(arc.pointAtParam(onThis[i]), points[i]);
    geArc3dExpectNear(seg.pointAtParam(onOther[i]), points[i]);
    EXPECT_GE(onThis[i], 100.0);
  }
  const VyGeCircArc3d other = geArc3dXY(0, kGeArc3dTwoPi, 1.0, VyGePoint3d(1, 0, 0));
  ASSERT_TRUE(arc.intersectWith(other, points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 3u); // appended
  geArc3dExpectNear(points[2], VyGePoint3d(0.5, std::sqrt(0.75), 0));
  geArc3dExpectNear(arc.pointAtParam(onThis[2]), points[2]);
  geArc3dExpectNear(other.pointAtParam(onOther[2]), points[2]);
  EXPECT_EQ(o1.length(), 0u);
  // A ray is not among the handled kinds.
  EXPECT_FALSE(arc.intersectWith(VyGeRay3d(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 1, 0)), points,
                                 onThis, onOther, o1, o2));
  EXPECT_EQ(points.length(), 3u);
}

TEST(GeCircArc3d, PolylineIntersectionCountsLengthAlongThePolyline) {
  const VyGeCircArc3d unit;
  VyGePoint3dArray points;
  VyGeDoubleArray onThis, onOther;
  VyArray<VyGeInterval> o1, o2;
  const VyGePoint3d corner[] = {VyGePoint3d(-2, 0, 0), VyGePoint3d(0, 0, 0), VyGePoint3d(0, 2, 0)};
  ASSERT_TRUE(unit.intersectWith(VyGePolyline3d(3, corner), points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 2u);
  geArc3dExpectNear(points[0], VyGePoint3d(-1, 0, 0));
  EXPECT_NEAR(onOther[0], 1.0, 1e-12);
  EXPECT_NEAR(onThis[0], kGeArc3dPi, 1e-12);
  geArc3dExpectNear(points[1], VyGePoint3d(0, 1, 0));
  EXPECT_NEAR(onOther[1], 3.0, 1e-12);
  EXPECT_NEAR(onThis[1], kGeArc3dPi / 2, 1e-12);
  // Touching at a shared vertex: found on both spans, kept once.
  const VyGePoint3d touch[] = {VyGePoint3d(1, -1, 0), VyGePoint3d(1, 0, 0), VyGePoint3d(1, 1, 0)};
  points.clear();
  onThis.clear();
  onOther.clear();
  ASSERT_TRUE(unit.intersectWith(VyGePolyline3d(3, touch), points, onThis, onOther, o1, o2));
  ASSERT_EQ(points.length(), 1u);
  EXPECT_NEAR(onOther[0], 1.0, 1e-12);
}

TEST(GeCircArc3d, NurbsIntersectionIsNotImplemented) {
  const VyGeCircArc3d arc;
  VyGePoint3dArray points;
  VyGeDoubleArray onThis, onOther;
  VyArray<VyGeInterval> o1, o2;
  const VyGeNurbCurve3d nurbs;
  EXPECT_EQ(geArc3dErrorCode([&] { arc.intersectWith(nurbs, points, onThis, onOther, o1, o2); }),
            int(eNotImplementedYet));
}

// ---- closest points and tangents ------------------------------------------------------------

TEST(GeCircArc3d, ClosestPointToLineIsScaleFree) {
  for (double r : {1e-9, 1.0, 1e9}) {
    const VyGeCircArc3d circle = geArc3dXY(0.0, kGeArc3dTwoPi, r);
    // A line above the plane, parallel to X, beyond the circle in Y.
    const VyGeLine3d line(VyGePoint3d(0, 2 * r, r), VyGeVector3d(1, 0, 0));
    VyGePoint3d onLine;
    const VyGePoint3d onArc = circle.closestPointTo(line, onLine);
    geArc3dExpectNear(onArc, VyGePoint3d(0, r, 0), 1e-12 * r);
    geArc3dExpectNear(onLine, VyGePoint3d(0, 2 * r, r), 1e-12 * r);
    // A skew line crossing the circle: distance 0 at the crossing.
    const VyGeLine3d crossing(VyGePoint3d(0.3 * r, 0.7 * r, -r), VyGeVector3d(0.3, 0.1, 1));
    const VyGePoint3d hit = circle.closestPointTo(crossing, onLine);
    EXPECT_NEAR(hit.distanceTo(onLine), 0.0, 1e-9 * r);
    geArc3dExpectNear(hit, VyGePoint3d(0.6 * r, 0.8 * r, 0), 1e-9 * r);
  }
}

TEST(GeCircArc3d, ClosestPointToLineAgainstDenseSearch) {
  const VyGeCircArc3d arc(VyGePoint3d(1, -2, 0.5), VyGeVector3d(0.2, 0.3, 1), VyGeVector3d(1, 0, 0),
                          3.0, 0.4, 4.0);
  const VyGeLine3d lines[] = {
      VyGeLine3d(VyGePoint3d(5, 5, 5), VyGeVector3d(1, -1, 0.3)),
      VyGeLine3d(VyGePoint3d(-3, 0, -2), VyGeVector3d(0, 0.2, 1)),
      VyGeLine3d(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 1, 1)),
  };
  for (const VyGeLine3d& line : lines) {
    VyGePoint3d onLine;
    const VyGePoint3d onArc = arc.closestPointTo(line, onLine);
    EXPECT_TRUE(arc.isOn(onArc));
    EXPECT_TRUE(line.isOn(onLine));
    const double d = onArc.distanceTo(onLine);
    double best = 1e300;
    for (int i = 0; i <= 20000; ++i) {
      const VyGePoint3d p = arc.pointAtParam(0.4 + 3.6 * i / 20000.0);
      best = std::min(best, p.distanceTo(line.closestPointTo(p)));
    }
    EXPECT_LE(d, best + 1e-9);
    EXPECT_GE(d, best - 1e-4);
  }
}

TEST(GeCircArc3d, ClosestPointToPerpendicularAndBoundedLines) {
  const VyGeCircArc3d circle;
  VyGePoint3d onLine;
  // Along the normal through the centre: every point ties, the start point is kept.
  geArc3dExpectNear(
      circle.closestPointTo(VyGeLine3d(VyGePoint3d(0, 0, 3), VyGeVector3d(0, 0, 1)), onLine),
      VyGePoint3d(1, 0, 0));
  geArc3dExpectNear(onLine, VyGePoint3d(0, 0, 0));
  // Along the normal off the axis: the circle point towards it.
  geArc3dExpectNear(
      circle.closestPointTo(VyGeLine3d(VyGePoint3d(0, -3, 0), VyGeVector3d(0, 0, 1)), onLine),
      VyGePoint3d(0, -1, 0));
  geArc3dExpectNear(onLine, VyGePoint3d(0, -3, 0));
  // A segment that stops short of the circle: its end decides.
  geArc3dExpectNear(
      circle.closestPointTo(VyGeLineSeg3d(VyGePoint3d(5, 0, 0), VyGePoint3d(6, 0, 0)), onLine),
      VyGePoint3d(1, 0, 0));
  geArc3dExpectNear(onLine, VyGePoint3d(5, 0, 0));
  // A quarter arc whose nearest point is its start.
  const VyGeCircArc3d quarter = geArc3dXY(kGeArc3dPi / 2, kGeArc3dPi);
  geArc3dExpectNear(
      quarter.closestPointTo(VyGeLine3d(VyGePoint3d(3, 0, 1), VyGeVector3d(0, 1, 0)), onLine),
      VyGePoint3d(0, 1, 0));
  geArc3dExpectNear(onLine, VyGePoint3d(3, 1, 1));
}

TEST(GeCircArc3d, GetClosestPointToLineBindsParameters) {
  const VyGeCircArc3d circle = geArc3dXY(0.0, kGeArc3dTwoPi, 2.0);
  const VyGeLineSeg3d seg(VyGePoint3d(-1, 3, 0), VyGePoint3d(1, 3, 0));
  VyGePointOnCurve3d onThis, onOther;
  circle.getClosestPointTo(seg, onThis, onOther);
  EXPECT_EQ(onThis.curve(), &circle);
  EXPECT_NEAR(onThis.parameter(), kGeArc3dPi / 2, 1e-9);
  EXPECT_NEAR(onOther.parameter(), 0.5, 1e-9);
  // Through the curve handle's dispatch as well.
  const VyGeCurve3d& asCurve = circle;
  asCurve.getClosestPointTo(static_cast<const VyGeCurve3d&>(seg), onThis, onOther);
  EXPECT_NEAR(onThis.parameter(), kGeArc3dPi / 2, 1e-9);
  EXPECT_NEAR(onOther.parameter(), 0.5, 1e-9);
}

TEST(GeCircArc3d, GetClosestPointToArcUsesTheGeneralSearch) {
  const VyGeCircArc3d a;
  const VyGeCircArc3d b = geArc3dXY(0.0, kGeArc3dTwoPi, 1.0, VyGePoint3d(3, 0, 1));
  VyGePointOnCurve3d onA, onB;
  a.getClosestPointTo(b, onA, onB);
  geArc3dExpectNear(a.pointAtParam(onA.parameter()), VyGePoint3d(1, 0, 0), 1e-6);
  geArc3dExpectNear(b.pointAtParam(onB.parameter()), VyGePoint3d(2, 0, 1), 1e-6);
  const VyGeEllipArc3d ellip(b);
  a.getClosestPointTo(ellip, onA, onB);
  geArc3dExpectNear(a.pointAtParam(onA.parameter()), VyGePoint3d(1, 0, 0), 1e-6);
}

TEST(GeCircArc3d, TangentStatus) {
  const VyGeCircArc3d circle = geArc3dXY(0.0, kGeArc3dTwoPi, 2.0, VyGePoint3d(1, 1, 1));
  VyGeLine3d line(VyGePoint3d(9, 9, 9), VyGeVector3d(1, 0, 0));
  VyGeStatus status = kGeOk;
  ASSERT_TRUE(circle.tangent(VyGePoint3d(3, 1, 1), line, gTol, status));
  EXPECT_EQ(status, kGePointOn);
  EXPECT_TRUE(line.isOn(VyGePoint3d(3, 1, 1)));
  EXPECT_TRUE(line.direction().isParallelTo(VyGeVector3d(0, 1, 0)));
  EXPECT_FALSE(circle.tangent(VyGePoint3d(2, 1, 1), line, gTol, status));
  EXPECT_EQ(status, kGePointInside);
  EXPECT_FALSE(circle.tangent(VyGePoint3d(9, 1, 1), line, gTol, status));
  EXPECT_EQ(status, kGePointOutside);
  EXPECT_TRUE(line.isOn(VyGePoint3d(3, 1, 1))); // unchanged by the refusals
}

TEST(GeCircArc3d, InsideAndPlane) {
  const VyGeCircArc3d circle = geArc3dXY(0.0, 1.0, 2.0, VyGePoint3d(0, 0, 1));
  EXPECT_TRUE(circle.isInside(VyGePoint3d(-1, 0, 1))); // the whole disc, not only the arc
  EXPECT_FALSE(circle.isInside(VyGePoint3d(-1, 0, 1.1)));
  EXPECT_FALSE(circle.isInside(VyGePoint3d(0, 3, 1)));
  VyGePlane plane;
  EXPECT_TRUE(circle.isPlanar(plane));
  EXPECT_NEAR(plane.signedDistanceTo(VyGePoint3d(5, 5, 1)), 0.0, 1e-15);
  geArc3dExpectNear(plane.normal(), VyGeVector3d(0, 0, 1));
  VyGeLine3d line;
  EXPECT_FALSE(circle.isLinear(line));
}

// ---- three-point construction and joining ---------------------------------------------------

TEST(GeCircArc3d, ThroughThreePoints) {
  const VyGePoint3d p1(1, 0, 2), p2(0, 1, 2), p3(-1, 0, 2);
  const VyGeCircArc3d arc(p1, p2, p3);
  geArc3dExpectNear(arc.center(), VyGePoint3d(0, 0, 2));
  geArc3dExpectNear(arc.normal(), VyGeVector3d(0, 0, 1));
  EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
  geArc3dExpectNear(arc.startPoint(), p1);
  geArc3dExpectNear(arc.endPoint(), p3);
  EXPECT_TRUE(arc.isOn(p2));
  EXPECT_NEAR(arc.endAngle() - arc.startAngle(), kGeArc3dPi, 1e-12);
  // In a tilted plane, turning the other way round.
  const VyGePoint3d q1(3, 1, 0), q2(1, 2, 5), q3(-2, 0, 1);
  const VyGeCircArc3d tilted(q1, q2, q3);
  geArc3dExpectNear(tilted.startPoint(), q1);
  geArc3dExpectNear(tilted.endPoint(), q3);
  EXPECT_TRUE(tilted.isOn(q2));
  EXPECT_NEAR(tilted.center().distanceTo(q2), tilted.radius(), 1e-12);
  VyGeInterval range;
  tilted.getInterval(range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), tilted.startAngle());
}

TEST(GeCircArc3d, ThreePointFallbacks) {
  // Collinear: the half circle from p1 to p3.
  const VyGeCircArc3d half(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1), VyGePoint3d(2, 2, 2));
  geArc3dExpectNear(half.startPoint(), VyGePoint3d(0, 0, 0));
  geArc3dExpectNear(half.endPoint(), VyGePoint3d(2, 2, 2));
  EXPECT_NEAR(half.radius(), std::sqrt(3.0), 1e-12);
  geArc3dExpectNear(half.center(), VyGePoint3d(1, 1, 1));
  // p1 = p3: over p1 and p2.
  const VyGeCircArc3d back(VyGePoint3d(0, 0, 0), VyGePoint3d(0, 2, 0), VyGePoint3d(0, 0, 0));
  geArc3dExpectNear(back.center(), VyGePoint3d(0, 1, 0));
  // All equal: the default arc.
  const VyGeCircArc3d same(VyGePoint3d(3, 3, 3), VyGePoint3d(3, 3, 3), VyGePoint3d(3, 3, 3));
  EXPECT_TRUE(same.isEqualTo(VyGeCircArc3d()));
  // set reports and leaves the arc.
  VyGeCircArc3d arc = geArc3dXY(0.0, 1.0, 5.0);
  VyGeStatus status = kGeOk;
  arc.set(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1), VyGePoint3d(2, 2, 2), status);
  EXPECT_EQ(status, kGeCollinear);
  EXPECT_EQ(geArc3dErrorCode(
                [&] { arc.set(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1), VyGePoint3d(2, 2, 2)); }),
            int(eInvalidInput));
  EXPECT_TRUE(arc.isEqualTo(geArc3dXY(0.0, 1.0, 5.0)));
}

TEST(GeCircArc3d, JoinWith) {
  const struct {
    double s1, e1, s2, e2;
    int error; // -1: joined
    double sweep;
  } cases[] = {
      {0.0, kGeArc3dPi, kGeArc3dPi, kGeArc3dTwoPi, -1, kGeArc3dTwoPi}, // closes the circle
      {0.0, 1.0, 1.0, 2.5, -1, 2.5},
      {0.0, 3.0, 3.0, 7.0, int(eInvalidInput), 3.0},     // the other's end lies on this arc
      {0.0, kGeArc3dTwoPi, 0.0, 1.0, -1, kGeArc3dTwoPi}, // a full circle stays full
      {0.0, 1.0, 1.5, 2.0, int(eInvalidInput), 1.0},     // a gap
  };
  for (const auto& c : cases) {
    VyGeCircArc3d a = geArc3dXY(c.s1, c.e1);
    const VyGeCircArc3d b = geArc3dXY(c.s2, c.e2);
    EXPECT_EQ(geArc3dErrorCode([&] { a.joinWith(b); }), c.error) << c.s2 << " " << c.e2;
    EXPECT_NEAR(a.endAngle() - a.startAngle(), c.sweep, 1e-12) << c.s2 << " " << c.e2;
  }
  VyGeCircArc3d a = geArc3dXY(0.0, 1.0);
  EXPECT_EQ(geArc3dErrorCode([&] { a.joinWith(geArc3dXY(1.0, 2.0, 2.0)); }), int(eInvalidInput));
  EXPECT_EQ(geArc3dErrorCode([&] {
              a.joinWith(VyGeCircArc3d(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, -1),
                                       VyGeVector3d(std::cos(1.0), -std::sin(1.0), 0), 1.0, 0.0,
                                       0.5));
            }),
            int(eInvalidInput)); // opposite normal
}

TEST(GeCircArc3d, FilletIsNotImplemented) {
  VyGeCircArc3d arc;
  double p1 = 0.0, p2 = 0.0;
  bool success = true;
  const VyGeLine3d l1(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  const VyGeLine3d l2(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 1, 0));
  EXPECT_EQ(geArc3dErrorCode([&] { arc.set(l1, l2, 1.0, p1, p2, success); }),
            int(eNotImplementedYet));
  EXPECT_FALSE(success);
}
