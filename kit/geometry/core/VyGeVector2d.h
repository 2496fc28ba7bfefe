#pragma once
// 2D vector value type. Unlike the 3D vector, equality is a distance and the direction tests
// report zero vectors through the error callback.
#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGeMatrix2d;

class VyGeVector2d {
public:
  constexpr VyGeVector2d() : x(0.0), y(0.0) {}
  constexpr VyGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  static const VyGeVector2d kIdentity; // the zero vector
  static const VyGeVector2d kXAxis;
  static const VyGeVector2d kYAxis;

  VyGeVector2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }

  double length() const;
  double lengthSqrd() const { return x * x + y * y; }
  bool isZeroLength(const VyGeTolerance& tol = gTol) const {
    return x * x + y * y <= tol.equalVector() * tol.equalVector();
  }
  // The length of the difference at most equalVector.
  bool isEqualTo(const VyGeVector2d& other, const VyGeTolerance& tol = gTol) const;
  bool operator==(const VyGeVector2d& other) const { return isEqualTo(other, gTol); }
  bool operator!=(const VyGeVector2d& other) const { return !isEqualTo(other, gTol); }

  VyGeVector2d& normalize(const VyGeTolerance& tol = gTol);
  VyGeVector2d& normalize(const VyGeTolerance& tol, VyGeStatus& status);
  VyGeVector2d normalized(const VyGeTolerance& tol = gTol) const;
  double normalizeGetLength(double eps = 1e-300);

  bool isParallelTo(const VyGeVector2d& other, const VyGeTolerance& tol = gTol) const;
  bool isParallelTo(const VyGeVector2d& other, const VyGeTolerance& tol, VyGeStatus& status) const;
  bool isSameDirectionAs(const VyGeVector2d& other, const VyGeTolerance& tol = gTol) const;
  // On the unnormalized vectors.
  bool isPerpendicularTo(const VyGeVector2d& other, const VyGeTolerance& tol = gTol) const {
    const double d = x * other.x + y * other.y;
    return (d < 0.0 ? -d : d) <= tol.equalVector();
  }

  // In [0, 2pi); the zero vector has the angle 3pi/2.
  double angle() const;
  // In [0, pi].
  double angleTo(const VyGeVector2d& other) const;
  VyGeVector2d& rotateBy(double angle);
  // The 2x2 block times this vector.
  VyGeVector2d& transformBy(const VyGeMatrix2d& m);

  double dotProduct(const VyGeVector2d& v) const { return x * v.x + y * v.y; }
  double crossProduct(const VyGeVector2d& v) const { return x * v.y - y * v.x; }
  // The vector turned a quarter counter-clockwise.
  VyGeVector2d perpVector() const { return VyGeVector2d(-y, x); }

  VyGeVector2d operator-() const { return VyGeVector2d(-x, -y); }
  VyGeVector2d operator+(const VyGeVector2d& v) const { return VyGeVector2d(x + v.x, y + v.y); }
  VyGeVector2d operator-(const VyGeVector2d& v) const { return VyGeVector2d(x - v.x, y - v.y); }
  VyGeVector2d operator*(double s) const { return VyGeVector2d(x * s, y * s); }
  VyGeVector2d operator/(double s) const { return VyGeVector2d(x / s, y / s); }
  VyGeVector2d& operator+=(const VyGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  VyGeVector2d& operator-=(const VyGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  VyGeVector2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  VyGeVector2d& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }

  double x;
  double y;
};

inline constexpr VyGeVector2d VyGeVector2d::kIdentity{0.0, 0.0};
inline constexpr VyGeVector2d VyGeVector2d::kXAxis{1.0, 0.0};
inline constexpr VyGeVector2d VyGeVector2d::kYAxis{0.0, 1.0};

inline VyGeVector2d operator*(double s, const VyGeVector2d& v) { return v * s; }
// The 2x2 block of the matrix times the vector.
VyGeVector2d operator*(const VyGeMatrix2d& m, const VyGeVector2d& v);
VyGeVector2d transformVector(const VyGeMatrix2d& m, const VyGeVector2d& v);
