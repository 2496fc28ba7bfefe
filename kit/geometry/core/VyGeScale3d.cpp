#include "kit/geometry/core/VyGeScale3d.h"

#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

namespace {
// A factor whose reciprocal is a finite number worth having.
bool geScale3dInvertible(double f) { return std::fabs(f) >= 1e-300; }
} // namespace

VyGeScale3d VyGeScale3d::inverse() const {
  VyGeScale3d result(*this);
  return result.invert();
}

VyGeScale3d& VyGeScale3d::invert() {
  // A zero factor has no inverse; reciprocals of it would be infinite.
  if (!geScale3dInvertible(sx) || !geScale3dInvertible(sy) || !geScale3dInvertible(sz)) {
    vyGeReportError(eDegenerateGeometry);
    return *this;
  }
  sx = 1.0 / sx;
  sy = 1.0 / sy;
  sz = 1.0 / sz;
  return *this;
}

bool VyGeScale3d::isProportional(const VyGeTolerance& tol) const {
  const double e = tol.equalVector();
  const double ax = std::fabs(sx), ay = std::fabs(sy), az = std::fabs(sz);
  return std::fabs(ax - ay) <= e && std::fabs(ay - az) <= e;
}

VyGeMatrix3d& VyGeScale3d::getMatrix(VyGeMatrix3d& m) const {
  return m.setToScaling(*this, VyGePoint3d::kOrigin);
}

VyGeScale3d& VyGeScale3d::extractScale(const VyGeMatrix3d& m) {
  sx = m.xAxis().length();
  sy = m.yAxis().length();
  sz = m.zAxis().length();
  if (m.determinant3x3() <= 0.0)
    sz = -sz;
  return *this;
}

VyGeScale3d& VyGeScale3d::removeScale(VyGeMatrix3d& m, bool negateX) {
  VyGeVector3d xAxis = m.xAxis(), yAxis = m.yAxis(), zAxis = m.zAxis();
  sx = xAxis.length();
  sy = yAxis.length();
  sz = zAxis.length();
  if (m.determinant3x3() <= 0.0) {
    if (negateX)
      sx = -sx;
    else
      sz = -sz;
  }
  // A zero column stays zero rather than becoming 0/0.
  if (sx != 0.0)
    xAxis /= sx;
  if (sy != 0.0)
    yAxis /= sy;
  if (sz != 0.0)
    zAxis /= sz;
  const VyGeVector3d t = m.translationPart();
  m.setAxesAndOrigin(VyGePoint3d(t.x, t.y, t.z), xAxis, yAxis, zAxis);
  return *this;
}
