#include "kit/geometry/core/VyGePoint2d.h"

#include <cmath>

#include "kit/geometry/core/VyGeMatrix2d.h"

double VyGePoint2d::distanceTo(const VyGePoint2d& other) const {
  return std::sqrt(distSqrdTo(other));
}

VyGePoint2d& VyGePoint2d::setToProduct(const VyGeMatrix2d& m, const VyGePoint2d& p) {
  const double px = p.x, py = p.y;
  x = m.entry[0][0] * px + m.entry[0][1] * py + m.entry[0][2];
  y = m.entry[1][0] * px + m.entry[1][1] * py + m.entry[1][2];
  return *this;
}

VyGePoint2d& VyGePoint2d::transformBy(const VyGeMatrix2d& m) { return setToProduct(m, *this); }

VyGePoint2d& VyGePoint2d::rotateBy(double angle, const VyGePoint2d& centre) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = x - centre.x, dy = y - centre.y;
  x = centre.x + (dx * c - dy * s);
  y = centre.y + (dx * s + dy * c);
  return *this;
}

VyGePoint2d& VyGePoint2d::scaleBy(double factor, const VyGePoint2d& centre) {
  x = (x - centre.x) * factor + centre.x;
  y = (y - centre.y) * factor + centre.y;
  return *this;
}

VyGePoint2d operator*(const VyGeMatrix2d& m, const VyGePoint2d& p) {
  VyGePoint2d result;
  return result.setToProduct(m, p);
}

VyGePoint2d transformPoint(const VyGeMatrix2d& m, const VyGePoint2d& p) { return m * p; }
