#include "kit/geometry/util/VyGeArcExtents.h"

#include <algorithm>
#include <cmath>

#include "kit/geometry/curves/VyGeEllipArcMath.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

// The representative of t modulo 2*pi in [lo, lo + 2*pi): t may lie whole turns above lo too.
double arcExtentsFirstFrom(double t, double lo) {
  return VyGeEllipArcMath::raiseAbove(VyGeEllipArcMath::lowerBelow(t, lo), lo);
}

// The range of c + p*cos(t) + q*sin(t) over t in [lo, hi] (lo <= hi).
void arcExtentsCoordinateRange(double c, double p, double q, double lo, double hi, double& minValue,
                               double& maxValue) {
  const double atLo = c + p * std::cos(lo) + q * std::sin(lo);
  const double atHi = c + p * std::cos(hi) + q * std::sin(hi);
  minValue = std::min(atLo, atHi);
  maxValue = std::max(atLo, atHi);
  if (p == 0.0 && q == 0.0)
    return;
  // The coordinate is largest at atan2(q, p) and smallest half a turn later.
  const double tMax = std::atan2(q, p);
  const double amplitude = std::hypot(p, q);
  if (arcExtentsFirstFrom(tMax, lo) <= hi)
    maxValue = std::max(maxValue, c + amplitude);
  if (arcExtentsFirstFrom(tMax + VyGeEllipArcMath::kPi, lo) <= hi)
    minValue = std::min(minValue, c - amplitude);
}

template <class Extents, class Pt, class Vec, class Matrix>
Extents arcExtentsOf(const Pt& centre, const Vec& axis1, const Vec& axis2, double radius1,
                     double radius2, double lower, double upper, const Matrix* xform) {
  Pt c = centre;
  Vec p = axis1 * radius1;
  Vec q = axis2 * radius2;
  if (xform) {
    c.transformBy(*xform);
    p.transformBy(*xform);
    q.transformBy(*xform);
  }
  Pt lo, hi;
  constexpr int dimension = int(sizeof(Pt) / sizeof(double));
  for (int i = 0; i < dimension; ++i)
    arcExtentsCoordinateRange(c[i], p[i], q[i], lower, upper, lo[i], hi[i]);
  return Extents(lo, hi);
}

} // namespace

VyGeExtents3d vyGeArcExtents(const VyGePoint3d& centre, const VyGeVector3d& axis1,
                             const VyGeVector3d& axis2, double radius1, double radius2,
                             double lower, double upper, const VyGeMatrix3d* xform) {
  return arcExtentsOf<VyGeExtents3d>(centre, axis1, axis2, radius1, radius2, lower, upper, xform);
}

VyGeExtents2d vyGeArcExtents(const VyGePoint2d& centre, const VyGeVector2d& axis1,
                             const VyGeVector2d& axis2, double radius1, double radius2,
                             double lower, double upper, const VyGeMatrix2d* xform) {
  return arcExtentsOf<VyGeExtents2d>(centre, axis1, axis2, radius1, radius2, lower, upper, xform);
}
