#include "kit/geometry/core/VyGeMatrix2d.h"

#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeMatrixRules.h"

VyGeMatrix2d& VyGeMatrix2d::setToIdentity() {
  *this = kIdentity;
  return *this;
}

VyGeMatrix2d& VyGeMatrix2d::setToTranslationBy(const VyGeVector2d& v) {
  *this = kIdentity;
  return setTranslationPart(v);
}

VyGeMatrix2d VyGeMatrix2d::makeTranslation(const VyGeVector2d& v) {
  VyGeMatrix2d m;
  return m.setTranslationPart(v);
}

VyGeMatrix2d& VyGeMatrix2d::setTranslationPart(const VyGeVector2d& v) {
  entry[0][2] = v.x;
  entry[1][2] = v.y;
  return *this;
}

VyGeMatrix2d& VyGeMatrix2d::setAxesAndOrigin(const VyGePoint2d& origin, const VyGeVector2d& xAxis,
                                             const VyGeVector2d& yAxis) {
  entry[0][0] = xAxis.x;
  entry[1][0] = xAxis.y;
  entry[0][1] = yAxis.x;
  entry[1][1] = yAxis.y;
  entry[0][2] = origin.x;
  entry[1][2] = origin.y;
  entry[2][0] = 0.0;
  entry[2][1] = 0.0;
  entry[2][2] = 1.0;
  return *this;
}

void VyGeMatrix2d::getAxesAndOrigin(VyGePoint2d& origin, VyGeVector2d& xAxis,
                                    VyGeVector2d& yAxis) const {
  origin.set(entry[0][2], entry[1][2]);
  xAxis = this->xAxis();
  yAxis = this->yAxis();
}

VyGeMatrix2d& VyGeMatrix2d::setToRotationAbout(double angle, const VyGePoint2d& centre) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double cx = centre.x, cy = centre.y;
  entry[0][0] = c;
  entry[0][1] = -s;
  entry[0][2] = cx - c * cx + s * cy;
  entry[1][0] = s;
  entry[1][1] = c;
  entry[1][2] = cy - s * cx - c * cy;
  entry[2][0] = 0.0;
  entry[2][1] = 0.0;
  entry[2][2] = 1.0;
  return *this;
}

VyGeMatrix2d VyGeMatrix2d::makeRotation(double angle, const VyGePoint2d& centre) {
  VyGeMatrix2d m;
  return m.setToRotationAbout(angle, centre);
}

VyGeMatrix2d& VyGeMatrix2d::setToScaling(double factor, const VyGePoint2d& centre) {
  *this = kIdentity;
  entry[0][0] = entry[1][1] = factor;
  entry[0][2] = centre.x - factor * centre.x;
  entry[1][2] = centre.y - factor * centre.y;
  return *this;
}

VyGeMatrix2d VyGeMatrix2d::makeScaling(double factor, const VyGePoint2d& centre) {
  VyGeMatrix2d m;
  return m.setToScaling(factor, centre);
}

VyGeMatrix2d& VyGeMatrix2d::setToMirroring(const VyGePoint2d& point) {
  *this = kIdentity;
  entry[0][0] = entry[1][1] = -1.0;
  entry[0][2] = 2.0 * point.x;
  entry[1][2] = 2.0 * point.y;
  return *this;
}

VyGeMatrix2d VyGeMatrix2d::makeMirroring(const VyGePoint2d& point) {
  VyGeMatrix2d m;
  return m.setToMirroring(point);
}

VyGeMatrix2d&
VyGeMatrix2d::setToAlignCoordSys(const VyGePoint2d& fromOrigin, const VyGeVector2d& fromXAxis,
                                 const VyGeVector2d& fromYAxis, const VyGePoint2d& toOrigin,
                                 const VyGeVector2d& toXAxis, const VyGeVector2d& toYAxis) {
  VyGeMatrix2d from, to;
  from.setAxesAndOrigin(fromOrigin, fromXAxis, fromYAxis);
  to.setAxesAndOrigin(toOrigin, toXAxis, toYAxis);
  return setToProductOf(to, from.inverted());
}

VyGeMatrix2d VyGeMatrix2d::alignCoordSys(const VyGePoint2d& fromOrigin,
                                         const VyGeVector2d& fromXAxis,
                                         const VyGeVector2d& fromYAxis, const VyGePoint2d& toOrigin,
                                         const VyGeVector2d& toXAxis, const VyGeVector2d& toYAxis) {
  VyGeMatrix2d m;
  return m.setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, toOrigin, toXAxis, toYAxis);
}

VyGeMatrix2d& VyGeMatrix2d::setToProductOf(const VyGeMatrix2d& a, const VyGeMatrix2d& b) {
  VyGeMatrixRules::product(entry, a.entry, b.entry);
  return *this;
}

VyGeMatrix2d VyGeMatrix2d::operator*(const VyGeMatrix2d& other) const {
  VyGeMatrix2d m;
  return m.setToProductOf(*this, other);
}

VyGeMatrix2d& VyGeMatrix2d::multiplyOnRight(const VyGeMatrix2d& other) {
  return setToProductOf(*this, other);
}

VyGeMatrix2d& VyGeMatrix2d::multiplyOnLeft(const VyGeMatrix2d& other) {
  return setToProductOf(other, *this);
}

VyGeMatrix2d VyGeMatrix2d::inverted() const {
  const double d = determinant();
  // Written so that a NaN determinant is refused too.
  if (!(d < -1e-100 || d > 1e-100)) {
    vyGeReportError(eInvalidInput);
    return kIdentity;
  }
  const double(*e)[3] = entry;
  VyGeMatrix2d r;
  r.entry[0][0] = e[1][1] / d;
  r.entry[0][1] = -e[0][1] / d;
  r.entry[1][0] = -e[1][0] / d;
  r.entry[1][1] = e[0][0] / d;
  r.entry[0][2] = (e[1][2] * e[0][1] - e[1][1] * e[0][2]) / d;
  r.entry[1][2] = -(e[0][0] * e[1][2] - e[1][0] * e[0][2]) / d;
  return r;
}

VyGeMatrix2d& VyGeMatrix2d::invert() {
  *this = inverted();
  return *this;
}

bool VyGeMatrix2d::isEqualTo(const VyGeMatrix2d& other, const VyGeTolerance& tol) const {
  return VyGeMatrixRules::entriesEqual(entry, other.entry, tol.equalVector());
}

bool VyGeMatrix2d::isSingular(const VyGeTolerance& tol) const {
  return std::fabs(determinant()) <= tol.equalPoint();
}

bool VyGeMatrix2d::hasUniformScaleOrthogonalAxes(const VyGeTolerance& tol) const {
  const VyGeVector2d x = xAxis(), y = yAxis();
  const double e = tol.equalVector();
  if (x.isZeroLength(tol) || y.isZeroLength(tol) || std::fabs(x.dotProduct(y)) > e)
    return false;
  return std::fabs(x.length() - y.length()) <= e;
}

double VyGeMatrix2d::maxAxisScale() const {
  const double lx = xAxis().length(), ly = yAxis().length();
  return lx > ly ? lx : ly;
}
