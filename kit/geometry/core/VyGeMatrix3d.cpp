#include "kit/geometry/core/VyGeMatrix3d.h"

#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeMatrixRules.h"
#include "kit/geometry/core/VyGeScale3d.h"

VyGeMatrix3d& VyGeMatrix3d::setToIdentity() {
  *this = kIdentity;
  return *this;
}

VyGeMatrix3d& VyGeMatrix3d::setToTranslationBy(const VyGeVector3d& v) {
  *this = kIdentity;
  return setTranslationPart(v);
}

VyGeMatrix3d VyGeMatrix3d::makeTranslation(const VyGeVector3d& v) {
  VyGeMatrix3d m;
  return m.setTranslationPart(v);
}

VyGeMatrix3d& VyGeMatrix3d::setTranslationPart(const VyGeVector3d& v) {
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

VyGeMatrix3d& VyGeMatrix3d::setAxesAndOrigin(const VyGePoint3d& origin, const VyGeVector3d& xAxis,
                                             const VyGeVector3d& yAxis, const VyGeVector3d& zAxis) {
  entry[0][0] = xAxis.x;
  entry[1][0] = xAxis.y;
  entry[2][0] = xAxis.z;
  entry[0][1] = yAxis.x;
  entry[1][1] = yAxis.y;
  entry[2][1] = yAxis.z;
  entry[0][2] = zAxis.x;
  entry[1][2] = zAxis.y;
  entry[2][2] = zAxis.z;
  entry[0][3] = origin.x;
  entry[1][3] = origin.y;
  entry[2][3] = origin.z;
  entry[3][0] = 0.0;
  entry[3][1] = 0.0;
  entry[3][2] = 0.0;
  entry[3][3] = 1.0;
  return *this;
}

void VyGeMatrix3d::getAxesAndOrigin(VyGePoint3d& origin, VyGeVector3d& xAxis, VyGeVector3d& yAxis,
                                    VyGeVector3d& zAxis) const {
  origin.set(entry[0][3], entry[1][3], entry[2][3]);
  xAxis = this->xAxis();
  yAxis = this->yAxis();
  zAxis = this->zAxis();
}

VyGeMatrix3d& VyGeMatrix3d::setToScaling(double factor, const VyGePoint3d& centre) {
  *this = kIdentity;
  entry[0][0] = entry[1][1] = entry[2][2] = factor;
  entry[0][3] = centre.x - factor * centre.x;
  entry[1][3] = centre.y - factor * centre.y;
  entry[2][3] = centre.z - factor * centre.z;
  return *this;
}

VyGeMatrix3d VyGeMatrix3d::makeScaling(double factor, const VyGePoint3d& centre) {
  VyGeMatrix3d m;
  return m.setToScaling(factor, centre);
}

VyGeMatrix3d& VyGeMatrix3d::setToScaling(const VyGeScale3d& scale, const VyGePoint3d& centre) {
  *this = kIdentity;
  entry[0][0] = scale.sx;
  entry[1][1] = scale.sy;
  entry[2][2] = scale.sz;
  entry[0][3] = centre.x - scale.sx * centre.x;
  entry[1][3] = centre.y - scale.sy * centre.y;
  entry[2][3] = centre.z - scale.sz * centre.z;
  return *this;
}

VyGeMatrix3d VyGeMatrix3d::makeScaling(const VyGeScale3d& scale, const VyGePoint3d& centre) {
  VyGeMatrix3d m;
  return m.setToScaling(scale, centre);
}

VyGeMatrix3d& VyGeMatrix3d::setToProductOf(const VyGeMatrix3d& a, const VyGeMatrix3d& b) {
  VyGeMatrixRules::product(entry, a.entry, b.entry);
  return *this;
}

VyGeMatrix3d VyGeMatrix3d::operator*(const VyGeMatrix3d& other) const {
  VyGeMatrix3d m;
  return m.setToProductOf(*this, other);
}

VyGeMatrix3d& VyGeMatrix3d::multiplyOnRight(const VyGeMatrix3d& other) {
  return setToProductOf(*this, other);
}

VyGeMatrix3d& VyGeMatrix3d::multiplyOnLeft(const VyGeMatrix3d& other) {
  return setToProductOf(other, *this);
}

double VyGeMatrix3d::determinant3x3() const {
  const double(*e)[4] = entry;
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
         e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

bool VyGeMatrix3d::inverse(VyGeMatrix3d& result, double tol) const {
  const double d = determinant3x3();
  // Written so that a NaN determinant is refused too.
  if (!(std::fabs(d) >= tol))
    return false;
  const double(*e)[4] = entry;
  double b[3][3];
  b[0][0] = (e[1][1] * e[2][2] - e[1][2] * e[2][1]) / d;
  b[0][1] = (e[0][2] * e[2][1] - e[0][1] * e[2][2]) / d;
  b[0][2] = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) / d;
  b[1][0] = (e[1][2] * e[2][0] - e[1][0] * e[2][2]) / d;
  b[1][1] = (e[0][0] * e[2][2] - e[0][2] * e[2][0]) / d;
  b[1][2] = (e[0][2] * e[1][0] - e[0][0] * e[1][2]) / d;
  b[2][0] = (e[1][0] * e[2][1] - e[1][1] * e[2][0]) / d;
  b[2][1] = (e[0][1] * e[2][0] - e[0][0] * e[2][1]) / d;
  b[2][2] = (e[0][0] * e[1][1] - e[0][1] * e[1][0]) / d;
  const double tx = e[0][3], ty = e[1][3], tz = e[2][3];
  for (int i = 0; i < 3; ++i) {
    result.entry[i][0] = b[i][0];
    result.entry[i][1] = b[i][1];
    result.entry[i][2] = b[i][2];
    result.entry[i][3] = -(b[i][0] * tx + b[i][1] * ty + b[i][2] * tz);
  }
  return true;
}

VyGeMatrix3d VyGeMatrix3d::inverted() const {
  VyGeMatrix3d result;
  if (!inverse(result, 1e-300)) {
    vyGeReportError(eDegenerateGeometry);
    return kIdentity;
  }
  return result;
}

VyGeMatrix3d& VyGeMatrix3d::invert() {
  *this = inverted();
  return *this;
}

VyGeMatrix3d VyGeMatrix3d::transpose() const {
  VyGeMatrix3d m(*this);
  return m.transposeIt();
}

VyGeMatrix3d& VyGeMatrix3d::transposeIt() {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      const double t = entry[i][j];
      entry[i][j] = entry[j][i];
      entry[j][i] = t;
    }
  return *this;
}

bool VyGeMatrix3d::isEqualTo(const VyGeMatrix3d& other, const VyGeTolerance& tol) const {
  return VyGeMatrixRules::entriesEqual(entry, other.entry, tol.equalVector());
}

bool VyGeMatrix3d::isPerspective(const VyGeTolerance& tol) const {
  const double e = tol.equalVector();
  return std::fabs(entry[3][0]) > e || std::fabs(entry[3][1]) > e || std::fabs(entry[3][2]) > e;
}

bool VyGeMatrix3d::isSingular(const VyGeTolerance& tol) const {
  const VyGeVector3d x = xAxis(), y = yAxis(), z = zAxis();
  if (x.isZeroLength(tol) || y.isZeroLength(tol) || z.isZeroLength(tol))
    return true;
  return x.isParallelTo(y, tol) || y.isParallelTo(z, tol) || z.isParallelTo(x, tol);
}

bool VyGeMatrix3d::isScaledOrtho(const VyGeTolerance& tol) const {
  const VyGeVector3d x = xAxis(), y = yAxis(), z = zAxis();
  return x.isPerpendicularTo(y, tol) && y.isPerpendicularTo(z, tol) && z.isPerpendicularTo(x, tol);
}

bool VyGeMatrix3d::hasUniformScaleOrthogonalAxes(const VyGeTolerance& tol) const {
  const double lx = xAxis().length(), ly = yAxis().length(), lz = zAxis().length();
  const double e = tol.equalVector();
  if (!(std::fabs(lx - ly) <= e && std::fabs(ly - lz) <= e && std::fabs(lz - lx) <= e))
    return false;
  return isScaledOrtho(tol);
}

double VyGeMatrix3d::maxAxisScale() const {
  double m = xAxis().lengthSqrd();
  const double ly = yAxis().lengthSqrd(), lz = zAxis().lengthSqrd();
  if (ly > m)
    m = ly;
  if (lz > m)
    m = lz;
  return std::sqrt(m);
}

VyGeMatrix3d& VyGeMatrix3d::zeroSmallEntries(const VyGeTolerance& tol) {
  const double e = tol.equalPoint();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(entry[i][j]) <= e)
        entry[i][j] = 0.0;
  return *this;
}

VyGeMatrix3d& VyGeMatrix3d::setToRotationAbout(double angle, const VyGeVector3d& axis,
                                               const VyGePoint3d& centre) {
  *this = kIdentity;
  if (std::fabs(angle) < 1e-10)
    return *this;
  // Also refuses a NaN angle, which would fill the matrix with NaN.
  if (!(std::fabs(angle) <= 1e10)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  VyGeMatrix3d rotation;
  const double c = std::cos(angle), s = std::sin(angle);
  rotation.entry[0][0] = c;
  rotation.entry[1][1] = c;
  rotation.entry[1][0] = s;
  rotation.entry[0][1] = -s;
  const VyGeVector3d c3(centre.x, centre.y, centre.z);
  if (axis != VyGeVector3d::kZAxis) {
    const VyGeMatrix3d toWorld = planeToWorldFrame(axis);
    const VyGeMatrix3d toPlane = toWorld.inverted();
    *this = makeTranslation(c3) * toWorld * rotation * toPlane * makeTranslation(-c3);
  } else {
    *this = makeTranslation(c3) * rotation * makeTranslation(-c3);
  }
  return *this;
}

VyGeMatrix3d VyGeMatrix3d::makeRotation(double angle, const VyGeVector3d& axis,
                                        const VyGePoint3d& centre) {
  VyGeMatrix3d m;
  return m.setToRotationAbout(angle, axis, centre);
}

VyGeMatrix3d& VyGeMatrix3d::setToMirroring(const VyGePoint3d& point) {
  *this = kIdentity;
  entry[0][0] = entry[1][1] = entry[2][2] = -1.0;
  entry[0][3] = 2.0 * point.x;
  entry[1][3] = 2.0 * point.y;
  entry[2][3] = 2.0 * point.z;
  return *this;
}

VyGeMatrix3d& VyGeMatrix3d::setToPlaneToWorld(const VyGeVector3d& normal) {
  const VyGeVector3d n = normal.normalized(gTol);
  // The arbitrary-axis rule: near the z axis build x from the world y axis, else from z.
  const VyGeVector3d w = (std::fabs(n.x) < 0.015625 && std::fabs(n.y) < 0.015625)
                             ? VyGeVector3d::kYAxis
                             : VyGeVector3d::kZAxis;
  const VyGeVector3d x = w.crossProduct(n).normalized(gTol);
  const VyGeVector3d y = n.crossProduct(x);
  return setAxesAndOrigin(VyGePoint3d::kOrigin, x, y, n);
}

VyGeMatrix3d VyGeMatrix3d::planeToWorldFrame(const VyGeVector3d& normal) {
  VyGeMatrix3d m;
  return m.setToPlaneToWorld(normal);
}

VyGeMatrix3d& VyGeMatrix3d::setToWorldToPlane(const VyGeVector3d& normal) {
  *this = planeToWorldFrame(normal).inverted();
  return *this;
}

VyGeMatrix3d VyGeMatrix3d::worldToPlaneFrame(const VyGeVector3d& normal) {
  return planeToWorldFrame(normal).inverted();
}

VyGeMatrix3d&
VyGeMatrix3d::setToAlignCoordSys(const VyGePoint3d& fromOrigin, const VyGeVector3d& fromXAxis,
                                 const VyGeVector3d& fromYAxis, const VyGeVector3d& fromZAxis,
                                 const VyGePoint3d& toOrigin, const VyGeVector3d& toXAxis,
                                 const VyGeVector3d& toYAxis, const VyGeVector3d& toZAxis) {
  VyGeMatrix3d from, to;
  from.setAxesAndOrigin(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
  to.setAxesAndOrigin(toOrigin, toXAxis, toYAxis, toZAxis);
  return setToProductOf(to, from.inverted());
}

VyGeMatrix3d VyGeMatrix3d::alignCoordSys(const VyGePoint3d& fromOrigin,
                                         const VyGeVector3d& fromXAxis,
                                         const VyGeVector3d& fromYAxis,
                                         const VyGeVector3d& fromZAxis, const VyGePoint3d& toOrigin,
                                         const VyGeVector3d& toXAxis, const VyGeVector3d& toYAxis,
                                         const VyGeVector3d& toZAxis) {
  VyGeMatrix3d m;
  return m.setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis,
                              toYAxis, toZAxis);
}

VyGeMatrix2d VyGeMatrix3d::localMatrix2d(VyGeVector3d& normal, double& elevation) const {
  const VyGeVector3d n0 = normal;
  const VyGeVector3d n1 = ((*this) * n0).normalized(gTol);
  normal = n1;
  const VyGeMatrix3d h = worldToPlaneFrame(n1) * (*this) * planeToWorldFrame(n0);
  const VyGePoint3d q = h * VyGePoint3d(0.0, 0.0, elevation);
  elevation = q.z;
  VyGeMatrix2d result;
  result.entry[0][0] = h.entry[0][0];
  result.entry[0][1] = h.entry[0][1];
  result.entry[0][2] = q.x;
  result.entry[1][0] = h.entry[1][0];
  result.entry[1][1] = h.entry[1][1];
  result.entry[1][2] = q.y;
  result.entry[2][0] = 0.0;
  result.entry[2][1] = 0.0;
  result.entry[2][2] = 1.0;
  return result;
}
