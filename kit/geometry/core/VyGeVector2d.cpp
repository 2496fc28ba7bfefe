#include "kit/geometry/core/VyGeVector2d.h"

#include <cmath>
#include <numbers>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeMatrix2d.h"

double VyGeVector2d::length() const {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double m = ax > ay ? ax : ay;
  if (m == 0.0)
    return 0.0;
  const double sx = x / m, sy = y / m;
  return m * std::sqrt(sx * sx + sy * sy);
}

bool VyGeVector2d::isEqualTo(const VyGeVector2d& other, const VyGeTolerance& tol) const {
  return (*this - other).length() <= tol.equalVector();
}

VyGeVector2d& VyGeVector2d::normalize(const VyGeTolerance& tol, VyGeStatus& status) {
  const double len = length();
  if (len > tol.equalVector()) {
    x /= len;
    y /= len;
    status = kGeOk;
  } else {
    status = kGeThisZero;
  }
  return *this;
}

VyGeVector2d& VyGeVector2d::normalize(const VyGeTolerance& tol) {
  VyGeStatus status;
  normalize(tol, status);
  if (status != kGeOk)
    vyGeReportError(eInvalidInput);
  return *this;
}

VyGeVector2d VyGeVector2d::normalized(const VyGeTolerance& tol) const {
  VyGeVector2d v(*this);
  return v.normalize(tol);
}

double VyGeVector2d::normalizeGetLength(double eps) {
  const double len = length();
  if (!(len > eps))
    return 0.0;
  x /= len;
  y /= len;
  return len;
}

bool VyGeVector2d::isParallelTo(const VyGeVector2d& other, const VyGeTolerance& tol) const {
  if (isZeroLength(tol) && other.isZeroLength(tol))
    return true;
  const VyGeVector2d u = normalized(tol), v = other.normalized(tol);
  const double e = tol.equalVector();
  return (u - v).length() <= e || (u + v).length() <= e;
}

bool VyGeVector2d::isParallelTo(const VyGeVector2d& other, const VyGeTolerance& tol,
                                VyGeStatus& status) const {
  if (isZeroLength(tol)) {
    status = kGeThisZero;
    return false;
  }
  if (other.isZeroLength(tol)) {
    status = kGeArgZero;
    return false;
  }
  status = kGeOk;
  return isParallelTo(other, tol);
}

bool VyGeVector2d::isSameDirectionAs(const VyGeVector2d& other, const VyGeTolerance& tol) const {
  const VyGeVector2d u = normalized(tol), v = other.normalized(tol);
  return u.isEqualTo(v, tol);
}

double VyGeVector2d::angle() const {
  constexpr double pi = std::numbers::pi;
  double a = std::atan2(y, x);
  if (a < 0.0) {
    a += 2.0 * pi;
    // A tiny negative angle rounds up to a full turn; the range is half-open.
    return a < 2.0 * pi ? a : 0.0;
  }
  if (a != 0.0)
    return a;
  if (std::fabs(x) > 1e-10)
    return x < 0.0 ? pi : 0.0;
  return y <= 1e-10 ? 1.5 * pi : 0.5 * pi;
}

double VyGeVector2d::angleTo(const VyGeVector2d& other) const {
  // A zero tolerance: only an exactly zero vector is reported.
  const VyGeTolerance exact(0.0, 0.0);
  const VyGeVector2d u = normalized(exact), v = other.normalized(exact);
  const double d = u.dotProduct(v);
  if (d >= 1.0)
    return 0.0;
  if (d <= -1.0)
    return std::numbers::pi;
  return std::acos(d);
}

VyGeVector2d& VyGeVector2d::rotateBy(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double nx = c * x - s * y;
  y = c * y + s * x;
  x = nx;
  return *this;
}

VyGeVector2d& VyGeVector2d::transformBy(const VyGeMatrix2d& m) {
  *this = m * *this;
  return *this;
}

VyGeVector2d operator*(const VyGeMatrix2d& m, const VyGeVector2d& v) {
  return VyGeVector2d(m.entry[0][0] * v.x + m.entry[0][1] * v.y,
                      m.entry[1][0] * v.x + m.entry[1][1] * v.y);
}

VyGeVector2d transformVector(const VyGeMatrix2d& m, const VyGeVector2d& v) { return m * v; }
