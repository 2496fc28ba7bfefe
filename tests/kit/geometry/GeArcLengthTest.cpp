#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/runtime/VyError.h"
#include "kit/geometry/nurbs/VyGeArcLength.h"
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGePoint3d.h"

namespace {

constexpr double kArcTestPi = 3.14159265358979323846;
// Perimeter of the ellipse with radii 2 and 1.
constexpr double kArcTestPerimeter21 = 9.688448220547676;

template <class F> int arcTestErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

// Speed of the ellipse (a cos t, b sin t).
class ArcTestEllipseSpeed final : public VyGeArcLengthIntegrand {
public:
  ArcTestEllipseSpeed(double a, double b) : m_a(a), m_b(b) {}
  double speed(double t) const override { return std::hypot(m_a * std::sin(t), m_b * std::cos(t)); }

private:
  double m_a, m_b;
};

// t^8: the 4-point rule is off by a known factor per halving, which the 1/256 correction
// removes almost exactly; a correction added twice shows up at once.
class ArcTestPowerSpeed final : public VyGeArcLengthIntegrand {
public:
  double speed(double t) const override { return std::pow(t, 8); }
};

class ArcTestNanSpeed final : public VyGeArcLengthIntegrand {
public:
  double speed(double t) const override {
    return t > 0.7 ? std::numeric_limits<double>::quiet_NaN() : 1.0;
  }
};

// A minimal 3D curve: the ellipse (2 cos t, sin t, 0) through the curve interface.
class ArcTestEllipseCurve final : public VyGeCurve3dImpl {
public:
  void evaluate(double t, int numDeriv, VyGePoint3d* result) const override {
    result[0] = VyGePoint3d(2.0 * std::cos(t), std::sin(t), 0.0);
    if (numDeriv >= 1)
      result[1] = VyGePoint3d(-2.0 * std::sin(t), std::cos(t), 0.0);
  }
};

} // namespace

TEST(GeArcLength, FullEllipseMatchesPerimeterAndEvaluationCounts) {
  const ArcTestEllipseSpeed ellipse(2.0, 1.0);
  struct Case {
    double tol;
    uint32_t evaluations;
    double maxError;
  } cases[] = {{1e-10, 248, 1e-9}, {1e-6, 24, 1e-3}};
  for (const Case& c : cases) {
    VyGeArcLengthState state;
    const double len = vyGeArcLength(ellipse, 0.0, 2.0 * kArcTestPi, c.tol, &state);
    EXPECT_NEAR(len, kArcTestPerimeter21, c.maxError) << c.tol;
    EXPECT_EQ(state.evaluations, c.evaluations) << c.tol;
    EXPECT_EQ(state.depth, 0u);
    EXPECT_EQ(state.pieces, 1u);
  }
}

TEST(GeArcLength, RefinedPieceAddsItsCorrectionOnlyOnce) {
  const ArcTestPowerSpeed power;
  VyGeArcLengthState state;
  const double len = vyGeArcLength(power, 0.0, 1.0, 1e-6, &state);
  EXPECT_EQ(state.evaluations, 24u);
  // Counting the last sub-piece's correction again would be off by about 1.7e-10.
  EXPECT_NEAR(len, 1.0 / 9.0, 1e-11);
}

TEST(GeArcLength, OrderOfParametersDoesNotMatter) {
  const ArcTestEllipseSpeed ellipse(3.0, 1.5);
  const double ab = vyGeArcLength(ellipse, 0.3, 2.1, 1e-10);
  const double ba = vyGeArcLength(ellipse, 2.1, 0.3, 1e-10);
  EXPECT_DOUBLE_EQ(ab, ba);
  EXPECT_GT(ab, 0.0);
  EXPECT_EQ(vyGeArcLength(ellipse, 1.0, 1.0, 1e-10), 0.0);
}

TEST(GeArcLength, CircleSpeedGivesSpanTimesRadius) {
  const ArcTestEllipseSpeed circle(2.5, 2.5);
  EXPECT_NEAR(vyGeArcLength(circle, 0.5, 2.0, 1e-10), 1.5 * 2.5, 1e-12);
}

TEST(GeArcLength, ZeroToleranceHitsALimit) {
  const ArcTestEllipseSpeed ellipse(2.0, 1.0);
  EXPECT_EQ(arcTestErrorCode([&] { vyGeArcLength(ellipse, 0.0, 2.0 * kArcTestPi, 0.0); }),
            eNotImplementedYet);
}

TEST(GeArcLength, EvaluationBudgetIsHonoured) {
  const ArcTestEllipseSpeed ellipse(2.0, 1.0);
  VyGeArcLengthState state;
  state.init(1e-10, 0.0, 2.0 * kArcTestPi);
  state.maxEvaluations = 100;
  EXPECT_EQ(arcTestErrorCode([&] {
              integrateArcLength(ellipse, 0.0, kArcTestPi, 2.0 * kArcTestPi, 0.0, state);
            }),
            eNotImplementedYet);
  // Accepted pieces are not stopped by the budget, only pieces that need more work.
  EXPECT_GE(state.evaluations, 100u);
  EXPECT_LT(state.evaluations, 100u + 8u * 31u);
}

TEST(GeArcLength, DepthLimitOnEntry) {
  const ArcTestEllipseSpeed ellipse(2.0, 1.0);
  VyGeArcLengthState state;
  state.init(1e-10, 0.0, 1.0);
  state.depth = 31;
  EXPECT_EQ(arcTestErrorCode([&] { integrateArcLength(ellipse, 0.0, 0.5, 1.0, 0.0, state); }),
            eNotImplementedYet);
  EXPECT_EQ(state.evaluations, 0u);
}

TEST(GeArcLength, NonFiniteSpeedIsNeverALength) {
  const ArcTestNanSpeed nan;
  EXPECT_EQ(arcTestErrorCode([&] { vyGeArcLength(nan, 0.0, 1.0, 1e-8); }), eInvalidInput);
  EXPECT_EQ(arcTestErrorCode([&] {
              vyGeArcLength(ArcTestEllipseSpeed(1.0, 1.0), 0.0,
                            std::numeric_limits<double>::infinity(), 1e-8);
            }),
            eInvalidInput);
}

TEST(GeArcLength, CurveSpeedUsesFirstDerivative) {
  const ArcTestEllipseCurve curve;
  const VyGeCurve3dSpeed speed(curve);
  EXPECT_NEAR(speed.speed(0.0), 1.0, 1e-15);
  EXPECT_NEAR(speed.speed(kArcTestPi / 2), 2.0, 1e-15);
  EXPECT_NEAR(vyGeArcLength(speed, 0.0, 2.0 * kArcTestPi, 1e-10), kArcTestPerimeter21, 1e-9);
}
