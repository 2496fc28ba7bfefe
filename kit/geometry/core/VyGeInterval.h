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
    setOneBound(boundedBelow, value);
  }

  double lowerBound() const { return m_lower; }
  double upperBound() const { return m_upper; }
  double tolerance() const { return m_tol; }
  bool isBoundedBelow() const { return m_boundedBelow != 0; }
  bool isBoundedAbove() const { return m_boundedAbove != 0; }
  bool isBounded() const { return m_boundedBelow != 0 && m_boundedAbove != 0; }
  // True unless bounded on both sides.
  bool isOpenEnded() const { return m_boundedBelow == 0 || m_boundedAbove == 0; }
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
  VyGeInterval& setOneBound(bool boundedBelow, double value) {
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

  // The stored bound of a side, whether that side is bounded or not.
  double boundAt(bool upperSide) const { return upperSide ? m_upper : m_lower; }
  // The upper bound when there is one, else the lower one, else 0.
  double anyBound() const { return m_boundedAbove ? m_upper : m_boundedBelow ? m_lower : 0.0; }
  // Bounded on both sides with bounds within the own tolerance.
  bool isSinglePoint() const;

  // Within the bounds widened by the own tolerance (only on bounded sides).
  bool containsParam(double value) const {
    return (!m_boundedBelow || value >= m_lower - m_tol) &&
           (!m_boundedAbove || value <= m_upper + m_tol);
  }
  // Whether the other interval lies inside this one. A bounded interval holds only bounded ones
  // whose both ends it contains; a one-sided interval looks only at the other's bound on its own
  // side (strictly within the larger of the two tolerances); an unbounded one holds everything.
  bool containsInterval(const VyGeInterval& other) const;
  // Both unbounded on that side, or both bounded with bounds within the larger tolerance.
  bool upperEquals(const VyGeInterval& other) const;
  bool lowerEquals(const VyGeInterval& other) const;
  // Bounded on that side with the bound within the own tolerance of the value.
  bool upperEquals(double value) const;
  bool lowerEquals(double value) const;
  // min(value, upper) when bounded above, then max(that, lower) when bounded below.
  double clamp(double value) const {
    if (m_boundedAbove && value > m_upper)
      value = m_upper;
    if (m_boundedBelow && value < m_lower)
      value = m_lower;
    return value;
  }

  // The pieces of this interval outside the other (made for splitting a bounded range at an
  // interior parameter given as [p, p]); returns how many, 0 to 2. The first piece goes to first:
  // [lower, other.lower] when the other starts more than the own tolerance above lower, else
  // [other.upper, upper] when the other ends that far below upper and lies inside this one; with
  // both pieces the right one goes to second. Pieces that do not exist are left untouched, and
  // the pieces keep their own tolerances.
  int subtract(const VyGeInterval& other, VyGeInterval& first, VyGeInterval& second) const;
  // False when one lower bound lies above the other's upper bound (strict, no tolerance; the
  // result is then untouched); otherwise the result takes the tighter bound of each side that
  // has one, and 0 on a side neither has. The result keeps its own tolerance.
  bool intersect(const VyGeInterval& other, VyGeInterval& result) const;
  // The finite form: false unless the two together have a lower and an upper bound; the result is
  // [greatest lower, smallest upper], bounded on both sides; false when that is empty.
  bool finiteIntersect(const VyGeInterval& other, VyGeInterval& result) const;
  // The smallest interval holding both; a side stays bounded only when both are bounded there.
  // The result keeps its own tolerance.
  void hull(const VyGeInterval& other, VyGeInterval& result) const;
  // Bounds every unbounded side: with the other's bound on that side when it has one, else with
  // the default.
  VyGeInterval& closeWith(const VyGeInterval& other, double defaultLower, double defaultUpper);
  // Same bounded flags and bounds within 1e-10 (also compared on unbounded sides).
  bool isEqualTo(const VyGeInterval& other) const;
  bool operator==(const VyGeInterval& other) const { return isEqualTo(other); }
  bool operator!=(const VyGeInterval& other) const { return !isEqualTo(other); }

  // Older names of the operations above, kept for the code that still uses them.
  bool isUnBounded() const { return isOpenEnded(); }
  VyGeInterval& set(bool boundedBelow, double value) { return setOneBound(boundedBelow, value); }
  bool contains(double value) const { return containsParam(value); }
  bool contains(const VyGeInterval& other) const { return containsInterval(other); }
  bool intersectWith(const VyGeInterval& other, VyGeInterval& result) const {
    return intersect(other, result);
  }
  bool intersectWithFinite(const VyGeInterval& other, VyGeInterval& result) const {
    return finiteIntersect(other, result);
  }

  double m_tol;
  double m_upper;
  double m_lower;
  uint8_t m_boundedAbove;
  uint8_t m_boundedBelow;
};
