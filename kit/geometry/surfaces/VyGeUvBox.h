#pragma once
// A rectangle of surface parameter space: one interval per direction, u first.
#include "kit/geometry/core/VyGeInterval.h"

class VyGeUvBox {
public:
  constexpr VyGeUvBox() = default;
  constexpr VyGeUvBox(const VyGeInterval& uRange, const VyGeInterval& vRange)
      : u(uRange), v(vRange) {}

  // 0 is u, anything else v.
  const VyGeInterval& operator[](int i) const { return i == 0 ? u : v; }
  VyGeInterval& operator[](int i) { return i == 0 ? u : v; }

  // Closes each unbounded side of u and v with the other box's bound, else the default.
  VyGeUvBox& closeWith(const VyGeUvBox& other, double uLower, double uUpper, double vLower,
                       double vUpper) {
    u.closeWith(other.u, uLower, uUpper);
    v.closeWith(other.v, vLower, vUpper);
    return *this;
  }
  // The finite intersection of both directions; the result (whole intervals, tolerances 1e-12)
  // is written only when both succeed.
  bool finiteIntersect(const VyGeUvBox& other, VyGeUvBox& result) const {
    VyGeInterval uCommon, vCommon;
    if (!u.finiteIntersect(other.u, uCommon) || !v.finiteIntersect(other.v, vCommon))
      return false;
    result.u = uCommon;
    result.v = vCommon;
    return true;
  }
  // Older name of finiteIntersect.
  bool intersectWithFinite(const VyGeUvBox& other, VyGeUvBox& result) const {
    return finiteIntersect(other, result);
  }

  VyGeInterval u;
  VyGeInterval v;
};
