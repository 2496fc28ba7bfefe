#include "kit/geometry/core/VyGeParam.h"

#include <cmath>

double vyGeParamNearMiddle(double value, double middle, double period) {
  // Nothing sensible to wrap by, and nothing to wrap: give the value back rather than loop.
  if (!(period > 0.0) || !std::isfinite(period) || !std::isfinite(value) || !std::isfinite(middle))
    return value;
  // fmod first, so the stepping below needs at most a turn or two whatever the distance.
  if (std::fabs(value - middle) > period)
    value = middle + std::fmod(value - middle, period);
  const double half = period * 0.5;
  // Bounded: when period is below the resolution of middle a step may change nothing.
  for (int i = 0; i < 4 && value >= middle + half; ++i)
    value -= period;
  for (int i = 0; i < 4 && value < middle - half; ++i)
    value += period;
  return value;
}

double vyGeParamIntoRange(double value, double lower, double upper) {
  return vyGeParamNearMiddle(value, (lower + upper) * 0.5, upper - lower);
}
