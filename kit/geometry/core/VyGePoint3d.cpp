#include "kit/geometry/core/VyGePoint3d.h"

#include <cmath>

#include "kit/geometry/core/VyGeMatrix3d.h"

double VyGePoint3d::distanceTo(const VyGePoint3d& other) const {
  return std::sqrt(distSqrdTo(other));
}

VyGePoint3d& VyGePoint3d::setToProduct(const VyGeMatrix3d& m, const VyGePoint3d& p) {
  const double px = p.x, py = p.y, pz = p.z;
  const double(*e)[4] = m.entry;
  const double w = e[3][0] * px + e[3][1] * py + e[3][2] * pz + e[3][3];
  const double nx = e[0][0] * px + e[0][1] * py + e[0][2] * pz + e[0][3];
  const double ny = e[1][0] * px + e[1][1] * py + e[1][2] * pz + e[1][3];
  const double nz = e[2][0] * px + e[2][1] * py + e[2][2] * pz + e[2][3];
  if (w == 1.0) {
    x = nx;
    y = ny;
    z = nz;
  } else {
    x = nx / w;
    y = ny / w;
    z = nz / w;
  }
  return *this;
}

VyGePoint3d& VyGePoint3d::transformBy(const VyGeMatrix3d& m) { return setToProduct(m, *this); }

VyGePoint3d& VyGePoint3d::rotateBy(double angle, const VyGeVector3d& axis,
                                   const VyGePoint3d& centre) {
  VyGeMatrix3d rotation;
  rotation.setToRotationAbout(angle, axis, centre);
  return transformBy(rotation);
}

VyGePoint3d& VyGePoint3d::scaleBy(double factor, const VyGePoint3d& centre) {
  x = (x - centre.x) * factor + centre.x;
  y = (y - centre.y) * factor + centre.y;
  z = (z - centre.z) * factor + centre.z;
  return *this;
}

VyGePoint3d operator*(const VyGeMatrix3d& m, const VyGePoint3d& p) {
  VyGePoint3d result;
  return result.setToProduct(m, p);
}

VyGePoint3d transformPoint(const VyGeMatrix3d& m, const VyGePoint3d& p) { return m * p; }

void transformPoints(VyGePoint3d* first, VyGePoint3d* last, const VyGeMatrix3d& m) {
  for (; first != last; ++first)
    first->transformBy(m);
}
