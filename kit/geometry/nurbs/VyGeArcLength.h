#pragma once
// Arc length of a curve between two parameters by adaptive Gauss-Legendre quadrature of its
// speed |C'(t)|: a 4-point rule on both halves of each piece, a 1/256 correction of the change,
// and a relative error test per piece, bounded in depth and in evaluations. Used for curves
// without a closed-form length (elliptic arcs); any curve can supply its speed.
#include <cstdint>

class VyGeCurve3dImpl;

// What the quadrature integrates: the speed of a curve at a parameter.
class VyGeArcLengthIntegrand {
public:
  virtual double speed(double param) const = 0;

protected:
  ~VyGeArcLengthIntegrand() = default;
};

// The speed of a 3D curve from its point-with-first-derivative evaluation.
class VyGeCurve3dSpeed final : public VyGeArcLengthIntegrand {
public:
  explicit VyGeCurve3dSpeed(const VyGeCurve3dImpl& curve) : m_curve(curve) {}
  double speed(double param) const override;

private:
  const VyGeCurve3dImpl& m_curve;
};

// The record shared by all levels of one computation.
struct VyGeArcLengthState {
  static constexpr uint32_t kDefaultMaxEvaluations = 500000;
  static constexpr uint16_t kMaxDepth = 30;

  double tolerance = 0.0;   // relative tolerance of the error test
  double start = 0.0;       // lower parameter, kept for reference
  double totalLength = 0.0; // width of the whole parameter interval
  double total = 0.0;       // running sum of the estimate changes (fine - coarse)
  double result = 0.0;      // running sum of the accepted corrections
  double correction = 0.0;  // correction of the piece evaluated last
  uint32_t maxEvaluations = kDefaultMaxEvaluations;
  uint32_t evaluations = 0; // speed evaluations made so far
  uint32_t pieces = 1;      // pieces of the current width
  uint16_t depth = 0;       // recursion depth

  // The state for the interval [from, to] (from <= to) with a relative tolerance.
  void init(double tol, double from, double to);
  // The length computed so far: the telescoped estimates plus the corrections.
  double length() const { return total + result; }
};

// Refines the piece [a, c] with midpoint b, whose current estimate is coarse. Throws VyError
// code 3 past depth 30 or when the evaluation budget runs out while a piece still needs work, and
// code 5 when the speed is not a finite number.
void integrateArcLength(const VyGeArcLengthIntegrand& integrand, double a, double b, double c,
                        double coarse, VyGeArcLengthState& state);

// The length between two parameters in either order (0 for equal ones) with the relative
// tolerance tol; a parameter that is not finite throws VyError code 5. state, when given, receives
// the final record (evaluation count and so on).
double vyGeArcLength(const VyGeArcLengthIntegrand& integrand, double fromParam, double toParam,
                     double tol, VyGeArcLengthState* state = nullptr);
