#pragma once
// The geometric tolerance and the default one every computation falls back to.

// Two thresholds: equalVector for vectors, directions and matrix entries; equalPoint for
// positions and boxes. A quantity is within tolerance when it is at most the threshold.
class VyGeTolerance {
public:
  // Note the argument order (point first), unlike the layout.
  constexpr VyGeTolerance(double equalPoint = 1e-10, double equalVector = 1e-10)
      : m_equalVector(equalVector), m_equalPoint(equalPoint) {}

  constexpr double equalVector() const { return m_equalVector; }
  constexpr double equalPoint() const { return m_equalPoint; }
  void setEqualVector(double value) { m_equalVector = value; }
  void setEqualPoint(double value) { m_equalPoint = value; }

  double m_equalVector;
  double m_equalPoint;
};

// The default tolerance, {1e-10, 1e-10}. Each thread has its own copy starting from the default,
// so one thread widening it for a computation cannot disturb another; change it through
// VyGeTolScope so that the old value comes back even when an exception passes.
extern thread_local constinit VyGeTolerance gTol;

// Sets gTol of the calling thread for the scope and restores the previous value on exit.
class VyGeTolScope {
public:
  explicit VyGeTolScope(const VyGeTolerance& tol) : m_saved(gTol) { gTol = tol; }
  VyGeTolScope(double equalPoint, double equalVector) : m_saved(gTol) {
    gTol = VyGeTolerance(equalPoint, equalVector);
  }
  ~VyGeTolScope() { gTol = m_saved; }
  VyGeTolScope(const VyGeTolScope&) = delete;
  VyGeTolScope& operator=(const VyGeTolScope&) = delete;

  const VyGeTolerance& saved() const { return m_saved; }

private:
  VyGeTolerance m_saved;
};
