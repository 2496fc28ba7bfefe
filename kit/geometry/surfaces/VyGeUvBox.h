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

  VyGeInterval u;
  VyGeInterval v;
};
