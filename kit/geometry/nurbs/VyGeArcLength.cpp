#include "kit/geometry/nurbs/VyGeArcLength.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGePoint3d.h"

namespace {
// 4-point Gauss-Legendre rule on [-1/2, 1/2].
constexpr double kArcLenNode0 = 0.169990521792427;
constexpr double kArcLenNode1 = 0.430568155797026;
constexpr double kArcLenWeight0 = 0.326072577431272;
constexpr double kArcLenWeight1 = 0.173927422568727;
constexpr double kArcLenCorrection = 0.00390625; // 1/256

double arcLenSpeedChecked(const VyGeArcLengthIntegrand& integrand, double t) {
  const double s = integrand.speed(t);
  if (!std::isfinite(s))
    throw VyError(eInvalidInput);
  return s;
}

// The rule on the half of width h centred on m.
double arcLenGaussHalf(const VyGeArcLengthIntegrand& integrand, double m, double h) {
  const double x0 = kArcLenNode0 * h, x1 = kArcLenNode1 * h;
  const double sum =
      kArcLenWeight0 *
          (arcLenSpeedChecked(integrand, m - x0) + arcLenSpeedChecked(integrand, m + x0)) +
      kArcLenWeight1 *
          (arcLenSpeedChecked(integrand, m - x1) + arcLenSpeedChecked(integrand, m + x1));
  return h * sum;
}
} // namespace

double VyGeCurve3dSpeed::speed(double param) const {
  VyGePoint3d buf[VyGeCurve3dImpl::kMaxEvalDeriv + 1];
  m_curve.evaluate(param, 1, buf);
  return buf[1].asVector().length();
}

void VyGeArcLengthState::init(double tol, double from, double to) {
  tolerance = tol;
  start = from;
  totalLength = to - from;
  total = 0.0;
  result = 0.0;
  correction = 0.0;
  maxEvaluations = kDefaultMaxEvaluations;
  evaluations = 0;
  pieces = 1;
  depth = 0;
}

void integrateArcLength(const VyGeArcLengthIntegrand& integrand, double a, double b, double c,
                        double coarse, VyGeArcLengthState& state) {
  if (state.depth > VyGeArcLengthState::kMaxDepth)
    throw VyError(eNotImplementedYet);
  state.evaluations += 8;
  state.pieces *= 2;
  state.depth += 1;

  const double m0 = (a + b) / 2.0;
  const double m1 = (b + c) / 2.0;
  const double h = state.totalLength / state.pieces;
  const double i0 = arcLenGaussHalf(integrand, m0, h);
  const double i1 = arcLenGaussHalf(integrand, m1, h);

  const double d = i0 + i1 - coarse;
  state.correction = d * kArcLenCorrection;
  state.total += d;

  if (std::fabs(state.correction) <= state.total * state.tolerance / state.pieces) {
    state.result += state.correction;
  } else {
    if (state.evaluations >= state.maxEvaluations)
      throw VyError(eNotImplementedYet);
    integrateArcLength(integrand, b, m1, c, i1, state);
    integrateArcLength(integrand, a, m0, b, i0, state);
    // A refined piece adds nothing more: its halves have replaced its estimate and each
    // accepted sub-piece has added its own correction already.
  }
  state.pieces /= 2;
  state.depth -= 1;
}

double vyGeArcLength(const VyGeArcLengthIntegrand& integrand, double fromParam, double toParam,
                     double tol, VyGeArcLengthState* stateOut) {
  if (!std::isfinite(fromParam) || !std::isfinite(toParam))
    throw VyError(eInvalidInput);
  if (fromParam > toParam) {
    const double t = fromParam;
    fromParam = toParam;
    toParam = t;
  }
  VyGeArcLengthState state;
  state.init(tol, fromParam, toParam);
  double len = 0.0;
  if (toParam > fromParam) {
    integrateArcLength(integrand, fromParam, (fromParam + toParam) / 2.0, toParam, 0.0, state);
    len = state.length();
  }
  if (stateOut)
    *stateOut = state;
  if (!std::isfinite(len))
    throw VyError(eInvalidInput);
  return len;
}
