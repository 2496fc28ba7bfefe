#pragma once
// Scale factors along x, y and z.
#include "kit/geometry/core/VyGeTol.h"

class VyGeMatrix3d;

class VyGeScale3d {
public:
  constexpr VyGeScale3d() : sx(1.0), sy(1.0), sz(1.0) {}
  constexpr explicit VyGeScale3d(double s) : sx(s), sy(s), sz(s) {}
  constexpr VyGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

  static const VyGeScale3d kIdentity;

  VyGeScale3d& set(double x, double y, double z) {
    sx = x;
    sy = y;
    sz = z;
    return *this;
  }
  double operator[](int i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
  double& operator[](int i) { return i == 0 ? sx : (i == 1 ? sy : sz); }

  VyGeScale3d operator*(const VyGeScale3d& s) const {
    return VyGeScale3d(sx * s.sx, sy * s.sy, sz * s.sz);
  }
  VyGeScale3d& operator*=(const VyGeScale3d& s) {
    sx *= s.sx;
    sy *= s.sy;
    sz *= s.sz;
    return *this;
  }
  VyGeScale3d operator*(double f) const { return VyGeScale3d(sx * f, sy * f, sz * f); }
  VyGeScale3d& operator*=(double f) {
    sx *= f;
    sy *= f;
    sz *= f;
    return *this;
  }
  bool operator==(const VyGeScale3d& s) const { return sx == s.sx && sy == s.sy && sz == s.sz; }
  bool operator!=(const VyGeScale3d& s) const { return !(*this == s); }

  // (1/sx, 1/sy, 1/sz). A factor below 1e-300 in magnitude (or not a number) is reported with 147
  // and the factors are kept as they were.
  VyGeScale3d inverse() const;
  VyGeScale3d& invert();
  bool isProportional(const VyGeTolerance& tol = gTol) const;
  // The scaling matrix about the origin.
  VyGeMatrix3d& getMatrix(VyGeMatrix3d& m) const;
  // The lengths of the three axis columns; the z factor negated for a non-positive determinant.
  VyGeScale3d& extractScale(const VyGeMatrix3d& m);
  // As extractScale (negating x instead of z when negateX), and divides the matrix's axis
  // columns by the factors.
  VyGeScale3d& removeScale(VyGeMatrix3d& m, bool negateX = false);

  double sx;
  double sy;
  double sz;
};

inline constexpr VyGeScale3d VyGeScale3d::kIdentity{1.0, 1.0, 1.0};

inline VyGeScale3d operator*(double f, const VyGeScale3d& s) { return s * f; }
