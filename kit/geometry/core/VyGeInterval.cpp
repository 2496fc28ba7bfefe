#include "kit/geometry/core/VyGeInterval.h"

#include <algorithm>
#include <cmath>

namespace {

void setBounds(VyGeInterval& target, double lower, bool boundedBelow, double upper,
               bool boundedAbove) {
  target.m_lower = lower;
  target.m_upper = upper;
  target.m_boundedBelow = boundedBelow ? 1 : 0;
  target.m_boundedAbove = boundedAbove ? 1 : 0;
}

} // namespace

bool VyGeInterval::isSinglePoint() const {
  return isBounded() && std::fabs(m_upper - m_lower) <= m_tol;
}

bool VyGeInterval::containsInterval(const VyGeInterval& other) const {
  const double tol = std::max(m_tol, other.m_tol);
  if (isBounded())
    return other.isBounded() && containsParam(other.m_lower) && containsParam(other.m_upper);
  if (m_boundedAbove)
    return other.m_boundedAbove && other.m_upper < m_upper + tol;
  if (m_boundedBelow)
    return other.m_boundedBelow && other.m_lower > m_lower - tol;
  return true;
}

bool VyGeInterval::upperEquals(const VyGeInterval& other) const {
  if (!m_boundedAbove || !other.m_boundedAbove)
    return !m_boundedAbove && !other.m_boundedAbove;
  return std::fabs(m_upper - other.m_upper) <= std::max(m_tol, other.m_tol);
}

bool VyGeInterval::lowerEquals(const VyGeInterval& other) const {
  if (!m_boundedBelow || !other.m_boundedBelow)
    return !m_boundedBelow && !other.m_boundedBelow;
  return std::fabs(m_lower - other.m_lower) <= std::max(m_tol, other.m_tol);
}

bool VyGeInterval::upperEquals(double value) const {
  return m_boundedAbove && std::fabs(m_upper - value) <= m_tol;
}

bool VyGeInterval::lowerEquals(double value) const {
  return m_boundedBelow && std::fabs(m_lower - value) <= m_tol;
}

int VyGeInterval::subtract(const VyGeInterval& other, VyGeInterval& first,
                           VyGeInterval& second) const {
  // Read everything first: a piece may be this interval or the other.
  const VyGeInterval self = *this;
  const VyGeInterval cut = other;
  const double tol = self.m_tol;
  if (!self.isBounded()) {
    // Not needed by the kit's callers; any set difference will do. The part below the other
    // and the part above it, each keeping this interval's side.
    int count = 0;
    VyGeInterval* target = &first;
    if (cut.m_boundedBelow && (!self.m_boundedBelow || cut.m_lower - self.m_lower > tol)) {
      setBounds(*target, self.m_lower, self.m_boundedBelow, cut.m_lower, true);
      target = &second;
      ++count;
    }
    if (cut.m_boundedAbove && (!self.m_boundedAbove || self.m_upper - cut.m_upper > tol)) {
      setBounds(*target, cut.m_upper, true, self.m_upper, self.m_boundedAbove);
      ++count;
    }
    return count;
  }
  const bool sameUpper = std::fabs(self.m_upper - cut.m_upper) <= tol;
  const bool sameLower = std::fabs(self.m_lower - cut.m_lower) <= tol;
  if (sameUpper && sameLower)
    return 0;
  int count = 0;
  if (!sameLower && cut.m_lower > self.m_lower) {
    setBounds(first, self.m_lower, true, cut.m_lower, true);
    count = 1;
  }
  if (!sameUpper && cut.m_upper < self.m_upper) {
    if (count == 1 && cut.isBounded()) {
      setBounds(second, cut.m_upper, true, self.m_upper, true);
      count = 2;
    } else if (count == 0 && self.containsInterval(cut)) {
      setBounds(first, cut.m_upper, true, self.m_upper, true);
      count = 1;
    }
  }
  return count;
}

bool VyGeInterval::intersect(const VyGeInterval& other, VyGeInterval& result) const {
  if (m_boundedBelow && other.m_boundedAbove && m_lower > other.m_upper)
    return false;
  if (other.m_boundedBelow && m_boundedAbove && other.m_lower > m_upper)
    return false;
  double lower = 0.0, upper = 0.0;
  uint8_t below = 0, above = 0;
  if (m_boundedBelow || other.m_boundedBelow) {
    below = 1;
    if (!m_boundedBelow)
      lower = other.m_lower;
    else if (!other.m_boundedBelow)
      lower = m_lower;
    else
      lower = std::max(m_lower, other.m_lower);
  }
  if (m_boundedAbove || other.m_boundedAbove) {
    above = 1;
    if (!m_boundedAbove)
      upper = other.m_upper;
    else if (!other.m_boundedAbove)
      upper = m_upper;
    else
      upper = std::min(m_upper, other.m_upper);
  }
  result.m_lower = lower;
  result.m_upper = upper;
  result.m_boundedBelow = below;
  result.m_boundedAbove = above;
  return true;
}

bool VyGeInterval::finiteIntersect(const VyGeInterval& other, VyGeInterval& result) const {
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

void VyGeInterval::hull(const VyGeInterval& other, VyGeInterval& result) const {
  const bool above = m_boundedAbove && other.m_boundedAbove;
  const bool below = m_boundedBelow && other.m_boundedBelow;
  const double upper = above ? std::max(m_upper, other.m_upper) : 0.0;
  const double lower = below ? std::min(m_lower, other.m_lower) : 0.0;
  setBounds(result, lower, below, upper, above);
}

VyGeInterval& VyGeInterval::closeWith(const VyGeInterval& other, double defaultLower,
                                      double defaultUpper) {
  if (!m_boundedBelow) {
    m_lower = other.m_boundedBelow ? other.m_lower : defaultLower;
    m_boundedBelow = 1;
  }
  if (!m_boundedAbove) {
    m_upper = other.m_boundedAbove ? other.m_upper : defaultUpper;
    m_boundedAbove = 1;
  }
  return *this;
}
