#include "kit/geometry/curves/VyGeEllipArcMath.h"

#include <algorithm>
#include <cmath>

namespace VyGeEllipArcMath {

namespace {

// Root searches: at most this many safeguarded Newton steps, and the residual and the half
// bracket below which they stop.
constexpr int kEllipRootMaxSteps = 44;
constexpr double kEllipRootEps = 1.1102230246251565e-15;
// Halvings towards a pole while forming a bracket: enough to reach the pole in floating point.
constexpr int kEllipBracketMaxSteps = 1200;
// A minor radius at most this fraction of the major one makes the ellipse a segment.
constexpr double kEllipFlatRatio = 1e-12;

// F(t) = m/(t+A2)^2 + o/(t+B2)^2 - 1 and its derivative: the feet of the normals through a point
// are the roots of F.
struct EllipFootEquation {
  double m, o, A2, B2;
  double value(double t) const {
    const double u = t + A2, v = t + B2;
    return m / (u * u) + o / (v * v) - 1.0;
  }
  double slope(double t) const {
    const double u = t + A2, v = t + B2;
    return -2.0 * m / (u * u * u) - 2.0 * o / (v * v * v);
  }
};

// Safeguarded Newton iteration on a bracket: F(neg) <= 0 <= F(pos). A Newton step is taken when
// it stays inside the bracket and the residual falls fast enough, a bisection step otherwise.
double ellipSolveBracketed(const EllipFootEquation& eq, double neg, double pos, double t) {
  double f = eq.value(t);
  double d = eq.slope(t);
  double stepOld = std::fabs(pos - neg);
  double step = stepOld;
  for (int i = 0; i < kEllipRootMaxSteps; ++i) {
    if (!std::isfinite(f) || !std::isfinite(d))
      break;
    const bool outside = ((t - pos) * d - f) * ((t - neg) * d - f) > 0.0;
    if (outside || std::fabs(2.0 * f) > std::fabs(stepOld * d)) {
      stepOld = step;
      step = 0.5 * (pos - neg);
      t = neg + step;
      if (t == neg || std::fabs(step) < kEllipRootEps)
        return t;
    } else {
      stepOld = step;
      step = f / d;
      const double before = t;
      t -= step;
      if (t == before)
        return t;
    }
    f = eq.value(t);
    d = eq.slope(t);
    if (std::fabs(f) < kEllipRootEps)
      return t;
    if (f < 0.0)
      neg = t;
    else
      pos = t;
  }
  return t;
}

} // namespace

double raiseAbove(double p, double floor) {
  if (!std::isfinite(p) || !std::isfinite(floor) || p >= floor)
    return p;
  p += std::ceil((floor - p) / kTwoPi) * kTwoPi;
  // The turn count above may be off by one through rounding.
  for (int i = 0; i < 4 && p < floor; ++i)
    p += kTwoPi;
  for (int i = 0; i < 4 && p - kTwoPi >= floor; ++i)
    p -= kTwoPi;
  return p;
}

double lowerBelow(double p, double ceiling) {
  if (!std::isfinite(p) || !std::isfinite(ceiling) || p <= ceiling)
    return p;
  p -= std::ceil((p - ceiling) / kTwoPi) * kTwoPi;
  for (int i = 0; i < 4 && p > ceiling; ++i)
    p -= kTwoPi;
  for (int i = 0; i < 4 && p + kTwoPi <= ceiling; ++i)
    p += kTwoPi;
  return p;
}

double sweepFromAngles(double start, double end) {
  if (!std::isfinite(start) || !std::isfinite(end))
    return 0.0;
  if (end >= start)
    return end - start;
  const double sweep = raiseAbove(end, start) - start;
  return sweep > 0.0 ? sweep : 0.0;
}

double adjustParam(double p, double start, double sweep) {
  const double end = start + sweep;
  const double up = raiseAbove(p, start);
  const double down = up > end ? lowerBelow(up, end) : up;
  if (down < start && start - down > up - end)
    return up;
  return down;
}

int sampleCount(double r, double approxEps, double from, double to) {
  double step = kMaxSampleStep;
  if (r > 0.0 && std::isfinite(r)) {
    if (!(approxEps >= 0.0 && approxEps <= 2.0 * r))
      approxEps = r / 2.0;
    const double f = std::clamp((r - approxEps) / r, -1.0, 1.0);
    step = 2.0 * std::acos(f);
    if (step > kMaxSampleStep)
      step = kMaxSampleStep;
    else if (step <= 1e-10)
      return 32;
  }
  const double n = std::fabs(to - from) / step + 1.0;
  if (!(n < double(kMaxSampleCount)))
    return kMaxSampleCount;
  return n < 1.0 ? 1 : int(n);
}

PrincipalFrame principalFrame(double pp, double qq, double pq) {
  PrincipalFrame frame;
  if (std::fabs(pq) <= 1e-12 * std::max(pp, qq)) {
    if (pp >= qq) {
      frame.exactKeep = true;
    } else {
      frame.exactSwap = true;
      frame.t0 = kPi / 2.0;
    }
    return frame;
  }
  frame.t0 = 0.5 * std::atan2(2.0 * pq, pp - qq);
  return frame;
}

double closestParamInFrame(double A, double B, double t0, double start, double sweep, double X,
                           double Y, double eps) {
  const double end = start + sweep;
  auto distSq = [&](double tf) {
    const double dx = A * std::cos(tf) - X, dy = B * std::sin(tf) - Y;
    return dx * dx + dy * dy;
  };
  double best = start;
  double bestD = distSq(start - t0);
  const double endD = distSq(end - t0);
  if (endD < bestD) {
    best = end;
    bestD = endD;
  }
  // Accepts the frame angle tf when its arc parameter lies on the arc and its point is strictly
  // nearer; answers whether it lies on the arc.
  auto tryCandidate = [&](double tf) {
    double p = tf + t0;
    if (!std::isfinite(p))
      return false;
    p = adjustParam(p, start, sweep);
    if (!(p >= start && p <= end))
      return false;
    const double d = distSq(tf);
    if (d < bestD) {
      bestD = d;
      best = p;
    }
    return true;
  };

  if (!(A > 0.0) || !std::isfinite(A) || !std::isfinite(B) || !std::isfinite(X) ||
      !std::isfinite(Y))
    return best;

  if (!(B > kEllipFlatRatio * A)) {
    // A segment traced back and forth: the foot on it at both parameters of that abscissa.
    const double ta = std::acos(std::clamp(X / A, -1.0, 1.0));
    tryCandidate(ta);
    tryCandidate(-ta);
    return best;
  }

  const double A2 = A * A, B2 = B * B;
  if (std::fabs(X) < eps * A || X == 0.0) {
    // On the line of the minor axis: the nearer co-vertex, else the other one.
    const double tf = Y < -eps * B ? -kPi / 2.0 : kPi / 2.0;
    if (!tryCandidate(tf))
      tryCandidate(-tf);
    return best;
  }
  if (std::fabs(Y) < eps * B || Y == 0.0) {
    // On the line of the major axis.
    const double w = A2 - B2;
    if (std::fabs(X) >= w / A) {
      tryCandidate(X < -eps * A ? kPi : 0.0);
    } else {
      // Inside the evolute: two feet mirrored about the major axis.
      const double xp = X * A2 / w;
      const double r = xp / A;
      const double yp = B * std::sqrt(std::max(0.0, 1.0 - r * r));
      const double tf = std::atan2(yp / B, r);
      if (!tryCandidate(tf))
        tryCandidate(-tf);
    }
    return best;
  }

  // General case: the foot in the point's own quadrant is the root of F above -B2.
  const EllipFootEquation eq{A2 * X * X, B2 * Y * Y, A2, B2};
  auto footAngle = [&](double t) {
    const double x = X * A2 / (t + A2), y = Y * B2 / (t + B2);
    return std::atan2(y / B, x / A);
  };
  const double t0Root = std::max(std::sqrt(2.0 * eq.m) - A2, std::sqrt(2.0 * eq.o) - B2);
  double root = t0Root;
  const double f0 = eq.value(t0Root);
  bool found = std::isfinite(f0);
  if (found && !(f0 > -eps)) {
    // F falls from +inf at -B2: halve the distance to the pole until F is not negative.
    double pos = t0Root;
    found = false;
    for (int i = 0; i < kEllipBracketMaxSteps; ++i) {
      pos = (pos - B2) / 2.0;
      if (eq.value(pos) >= 0.0) {
        found = true;
        break;
      }
    }
    if (found)
      root = ellipSolveBracketed(eq, t0Root, pos, t0Root);
  }
  if (found && tryCandidate(footAngle(root)))
    return best;

  // The foot lies off the arc: a point inside the evolute has a second foot, between the
  // minimum of F (between its poles) and -B2.
  const double k = std::cbrt(eq.m / eq.o);
  const double tm = -(k * B2 + A2) / (k + 1.0);
  const double fm = eq.value(tm);
  if (!(fm <= 0.0))
    return best;
  double pos = tm;
  bool bracketed = false;
  for (int i = 0; i < kEllipBracketMaxSteps; ++i) {
    pos = (pos - B2) / 2.0;
    if (!(pos < -B2)) // reached the pole
      break;
    if (eq.value(pos) >= 0.0) {
      bracketed = true;
      break;
    }
  }
  if (bracketed) {
    const double t = ellipSolveBracketed(eq, tm, pos, 0.5 * (tm + pos));
    tryCandidate(footAngle(t));
  }
  return best;
}

} // namespace VyGeEllipArcMath
