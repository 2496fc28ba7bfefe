#pragma once
// Parameter interval. The fields are public and read and written directly by the curve code;
// the default interval is unbounded on both sides.
#include <cstdint>

class VyGeInterval {
public:
  constexpr VyGeInterval()
      : m_tol(1e-12), m_upper(0.0), m_lower(0.0), m_boundedAbove(0), m_boundedBelow(0) {}
  // Unbounded, with the given own tolerance.
  constexpr explicit VyGeInterval(double tol)
      : m_tol(tol), m_upper(0.0), m_lower(0.0), m_boundedAbove(0), m_boundedBelow(0) {}
  // Bounded on both sides.
  constexpr VyGeInterval(double lower, double upper, double tol = 1e-12)
      : m_tol(tol), m_upper(upper), m_lower(lower), m_boundedAbove(1), m_boundedBelow(1) {}
  // Bounded on one side: [value, +inf) when boundedBelow, else (-inf, value].
  VyGeInterval(bool boundedBelow, double value, double tol = 1e-12) : m_tol(tol) {
    set(boundedBelow, value);
  }

  double lowerBound() const { return m_lower; }
  double upperBound() const { return m_upper; }
  double tolerance() const { return m_tol; }
  bool isBoundedBelow() const { return m_boundedBelow != 0; }
  bool isBoundedAbove() const { return m_boundedAbove != 0; }
  bool isBounded() const { return m_boundedBelow != 0 && m_boundedAbove != 0; }
  bool isUnBounded() const { return m_boundedBelow == 0 || m_boundedAbove == 0; }
  // upper - lower of a bounded interval, -1 otherwise.
  double length() const { return isBounded() ? m_upper - m_lower : -1.0; }
  void getBounds(double& lower, double& upper) const {
    lower = m_lower;
    upper = m_upper;
  }

  VyGeInterval& setTolerance(double tol) {
    m_tol = tol;
    return *this;
  }
  // Bounded on both sides.
  VyGeInterval& set(double lower, double upper) {
    m_lower = lower;
    m_upper = upper;
    m_boundedBelow = 1;
    m_boundedAbove = 1;
    return *this;
  }
  // upper = value and, when boundedBelow, lower = value; bounded on that one side.
  VyGeInterval& set(bool boundedBelow, double value) {
    m_upper = value;
    if (boundedBelow)
      m_lower = value;
    m_boundedBelow = boundedBelow ? 1 : 0;
    m_boundedAbove = boundedBelow ? 0 : 1;
    return *this;
  }
  // Unbounded on both sides (the bounds are kept).
  VyGeInterval& set() {
    m_boundedBelow = 0;
    m_boundedAbove = 0;
    return *this;
  }
  VyGeInterval& setUpper(double upper) {
    m_upper = upper;
    m_boundedAbove = 1;
    return *this;
  }
  VyGeInterval& setLower(double lower) {
    m_lower = lower;
    m_boundedBelow = 1;
    return *this;
  }

  // Within the bounds widened by the own tolerance (only on bounded sides).
  bool contains(double value) const {
    return (!m_boundedBelow || value >= m_lower - m_tol) &&
           (!m_boundedAbove || value <= m_upper + m_tol);
  }
  // min(value, upper) when bounded above, then max(that, lower) when bounded below.
  double clamp(double value) const {
    if (m_boundedAbove && value > m_upper)
      value = m_upper;
    if (m_boundedBelow && value < m_lower)
      value = m_lower;
    return value;
  }

  // The parts of this interval outside the other, bounded on both sides: piece1 = [lower,
  // other.lower] when lower < other.lower - tol, piece2 = [other.upper, upper] when upper >
  // other.upper + tol. A piece that does not exist is left untouched. Returns a bit set: 1 when
  // piece1 was written, 2 when piece2 was.
  int subtract(const VyGeInterval& other, VyGeInterval& piece1, VyGeInterval& piece2) const;
  // False when one lower bound lies above the other's upper bound (strict, no tolerance);
  // otherwise the result takes the tighter bound of each side that has one.
  bool intersectWith(const VyGeInterval& other, VyGeInterval& result) const;
  // The finite form: false unless the two together have a lower and an upper bound; the result is
  // [greatest lower, smallest upper], bounded on both sides; false when that is empty.
  bool intersectWithFinite(const VyGeInterval& other, VyGeInterval& result) const;
  // Same bounded flags and bounds within 1e-10 (also compared on unbounded sides).
  bool isEqualTo(const VyGeInterval& other) const;
  bool operator==(const VyGeInterval& other) const { return isEqualTo(other); }
  bool operator!=(const VyGeInterval& other) const { return !isEqualTo(other); }

  double m_tol;
  double m_upper;
  double m_lower;
  uint8_t m_boundedAbove;
  uint8_t m_boundedBelow;
};
