#pragma once
// 2D point value type.
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector2d.h"

class VyGeMatrix2d;
class VyGeLinearEnt2d;

class VyGePoint2d {
public:
  constexpr VyGePoint2d() : x(0.0), y(0.0) {}
  constexpr VyGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  static const VyGePoint2d kOrigin;

  VyGePoint2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }

  // Distance at most equalPoint.
  bool isEqualTo(const VyGePoint2d& other, const VyGeTolerance& tol = gTol) const {
    const double dx = x - other.x, dy = y - other.y;
    return dx * dx + dy * dy <= tol.equalPoint() * tol.equalPoint();
  }
  bool operator==(const VyGePoint2d& other) const { return isEqualTo(other, gTol); }
  bool operator!=(const VyGePoint2d& other) const { return !isEqualTo(other, gTol); }

  double distanceTo(const VyGePoint2d& other) const;
  double distSqrdTo(const VyGePoint2d& other) const {
    const double dx = x - other.x, dy = y - other.y;
    return dx * dx + dy * dy;
  }

  // Affine: row 2 is never used to divide.
  VyGePoint2d& transformBy(const VyGeMatrix2d& m);
  VyGePoint2d& setToProduct(const VyGeMatrix2d& m, const VyGePoint2d& p);
  VyGePoint2d& rotateBy(double angle, const VyGePoint2d& centre = VyGePoint2d(0.0, 0.0));
  VyGePoint2d& scaleBy(double factor, const VyGePoint2d& centre = VyGePoint2d(0.0, 0.0));
  // Reflection in the line.
  VyGePoint2d& mirror(const VyGeLinearEnt2d& line);

  VyGeVector2d asVector() const { return VyGeVector2d(x, y); }

  VyGePoint2d operator+(const VyGeVector2d& v) const { return VyGePoint2d(x + v.x, y + v.y); }
  VyGePoint2d operator-(const VyGeVector2d& v) const { return VyGePoint2d(x - v.x, y - v.y); }
  VyGeVector2d operator-(const VyGePoint2d& p) const { return VyGeVector2d(x - p.x, y - p.y); }
  VyGePoint2d operator*(double s) const { return VyGePoint2d(x * s, y * s); }
  VyGePoint2d operator/(double s) const { return VyGePoint2d(x / s, y / s); }
  VyGePoint2d& operator+=(const VyGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  VyGePoint2d& operator-=(const VyGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }

  double x;
  double y;
};

inline constexpr VyGePoint2d VyGePoint2d::kOrigin{0.0, 0.0};

VyGePoint2d operator*(const VyGeMatrix2d& m, const VyGePoint2d& p);
VyGePoint2d transformPoint(const VyGeMatrix2d& m, const VyGePoint2d& p);
