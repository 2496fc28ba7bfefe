#pragma once
// The per-coordinate rules shared by VyGeExtents2d and VyGeExtents3d. Included only by their .cpp
// files; Pt is VyGePoint2d or VyGePoint3d, Ext the matching extents class.
#include "kit/geometry/core/VyGeTol.h"

namespace VyGeExtentsRules {

template <class Pt> constexpr int dimensionOf() { return int(sizeof(Pt) / sizeof(double)); }

// Widens the box [lo, hi] so that it takes in the box [otherLo, otherHi] (a point: both the same).
template <class Pt> void widen(Pt& lo, Pt& hi, const Pt& otherLo, const Pt& otherHi) {
  for (int k = 0; k < dimensionOf<Pt>(); ++k) {
    if (otherLo[k] < lo[k])
      lo[k] = otherLo[k];
    if (otherHi[k] > hi[k])
      hi[k] = otherHi[k];
  }
}

// Whether [lo, hi] holds [otherLo, otherHi] with the tolerance e on every side.
template <class Pt>
bool holds(const Pt& lo, const Pt& hi, const Pt& otherLo, const Pt& otherHi, double e) {
  for (int k = 0; k < dimensionOf<Pt>(); ++k) {
    if (!(otherLo[k] + e >= lo[k] && otherHi[k] - e <= hi[k]))
      return false;
  }
  return true;
}

// Whether the boxes are apart by more than e along some axis.
template <class Pt>
bool apart(const Pt& lo, const Pt& hi, const Pt& otherLo, const Pt& otherHi, double e) {
  for (int k = 0; k < dimensionOf<Pt>(); ++k) {
    if (otherLo[k] - e > hi[k] || otherHi[k] + e < lo[k])
      return true;
  }
  return false;
}

// The relation of two boxes under the global tolerance: 1 disjoint, 2 the first holds the
// second, 3 the second holds the first, 4 they overlap.
template <class Ext> int relation(const Ext& box, const Ext& other) {
  if (box.isDisjoint(other, gTol))
    return 1;
  if (box.contains(other, gTol))
    return 2;
  if (other.contains(box, gTol))
    return 3;
  return 4;
}

} // namespace VyGeExtentsRules
