#include "kit/geometry/core/VyGeInterval.h"

#include <cmath>

int VyGeInterval::subtract(const VyGeInterval& other, VyGeInterval& piece1,
                           VyGeInterval& piece2) const {
  // Read everything first: a piece may be this interval or the other.
  const double lower = m_lower, upper = m_upper, tol = m_tol;
  const double otherLower = other.m_lower, otherUpper = other.m_upper;
  int written = 0;
  if (otherLower - lower > tol) {
    piece1 = VyGeInterval(lower, otherLower, tol);
    written |= 1;
  }
  if (upper - otherUpper > tol) {
    piece2 = VyGeInterval(otherUpper, upper, tol);
    written |= 2;
  }
  return written;
}

bool VyGeInterval::intersectWith(const VyGeInterval& other, VyGeInterval& result) const {
  if (m_boundedBelow && other.m_boundedAbove && m_lower > other.m_upper)
    return false;
  if (other.m_boundedBelow && m_boundedAbove && other.m_lower > m_upper)
    return false;
  double lower = m_lower, upper = m_upper;
  uint8_t below = 0, above = 0;
  if (m_boundedBelow || other.m_boundedBelow) {
    below = 1;
    if (!m_boundedBelow)
      lower = other.m_lower;
    else if (other.m_boundedBelow && other.m_lower > lower)
      lower = other.m_lower;
  }
  if (m_boundedAbove || other.m_boundedAbove) {
    above = 1;
    if (!m_boundedAbove)
      upper = other.m_upper;
    else if (other.m_boundedAbove && other.m_upper < upper)
      upper = other.m_upper;
  }
  result.m_lower = lower;
  result.m_upper = upper;
  result.m_boundedBelow = below;
  result.m_boundedAbove = above;
  return true;
}

bool VyGeInterval::intersectWithFinite(const VyGeInterval& other, VyGeInterval& result) const {
  if (!(m_boundedBelow || other.m_boundedBelow) || !(m_boundedAbove || other.m_boundedAbove))
    return false;
  double lower, upper;
  if (m_boundedBelow && other.m_boundedBelow)
    lower = m_lower > other.m_lower ? m_lower : other.m_lower;
  else
    lower = m_boundedBelow ? m_lower : other.m_lower;
  if (m_boundedAbove && other.m_boundedAbove)
    upper = m_upper < other.m_upper ? m_upper : other.m_upper;
  else
    upper = m_boundedAbove ? m_upper : other.m_upper;
  if (lower > upper)
    return false;
  result.m_lower = lower;
  result.m_upper = upper;
  result.m_boundedBelow = 1;
  result.m_boundedAbove = 1;
  return true;
}

bool VyGeInterval::isEqualTo(const VyGeInterval& other) const {
  return m_boundedAbove == other.m_boundedAbove && m_boundedBelow == other.m_boundedBelow &&
         std::fabs(m_lower - other.m_lower) <= 1e-10 && std::fabs(m_upper - other.m_upper) <= 1e-10;
}
