#include "kit/geometry/core/VyGeVector3d.h"

#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

double VyGeVector3d::length() const {
  // Scaled by the largest coordinate so that squaring can neither overflow nor underflow.
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  double m = ax > ay ? ax : ay;
  if (az > m)
    m = az;
  if (m == 0.0)
    return 0.0;
  const double sx = x / m, sy = y / m, sz = z / m;
  return m * std::sqrt(sx * sx + sy * sy + sz * sz);
}

bool VyGeVector3d::isEqualTo(const VyGeVector3d& other, const VyGeTolerance& tol) const {
  const double e = tol.equalVector();
  return std::fabs(x - other.x) <= e && std::fabs(y - other.y) <= e && std::fabs(z - other.z) <= e;
}

VyGeVector3d& VyGeVector3d::normalize(const VyGeTolerance& tol) {
  const double len = length();
  if (len > tol.equalVector()) {
    x /= len;
    y /= len;
    z /= len;
  } else {
    vyGeReportError(eInvalidInput);
  }
  return *this;
}

VyGeVector3d& VyGeVector3d::normalize(const VyGeTolerance& tol, VyGeStatus& status) {
  const double len = length();
  if (len > tol.equalVector()) {
    x /= len;
    y /= len;
    z /= len;
    status = kGeOk;
  } else {
    status = kGeThisZero;
  }
  return *this;
}

VyGeVector3d VyGeVector3d::normalized(const VyGeTolerance& tol) const {
  VyGeVector3d v(*this);
  return v.normalize(tol);
}

double VyGeVector3d::normalizeGetLength(double eps) {
  const double len = length();
  if (!(len > eps))
    return 0.0;
  x /= len;
  y /= len;
  z /= len;
  return len;
}

VyGeVector3d& VyGeVector3d::setLength(double newLength) {
  const double len = length();
  if (len > 1e-300) {
    x /= len;
    y /= len;
    z /= len;
  }
  x *= newLength;
  y *= newLength;
  z *= newLength;
  return *this;
}

namespace {
// The shared body of the parallel and same-direction tests.
bool geVec3dDirectionTest(const VyGeVector3d& a, const VyGeVector3d& b, const VyGeTolerance& tol,
                          VyGeStatus& status, bool acceptOpposite) {
  const double la = a.length(), lb = b.length();
  const double e = tol.equalVector();
  if (la <= e) {
    status = kGeThisZero;
    return lb <= e;
  }
  if (lb <= e) {
    status = kGeArgZero;
    return false;
  }
  status = kGeOk;
  const VyGeVector3d ua = a / la, ub = b / lb;
  if (ua.isEqualTo(ub, tol))
    return true;
  return acceptOpposite && ua.isEqualTo(-ub, tol);
}
} // namespace

bool VyGeVector3d::isParallelTo(const VyGeVector3d& other, const VyGeTolerance& tol) const {
  VyGeStatus status;
  return geVec3dDirectionTest(*this, other, tol, status, true);
}

bool VyGeVector3d::isParallelTo(const VyGeVector3d& other, const VyGeTolerance& tol,
                                VyGeStatus& status) const {
  return geVec3dDirectionTest(*this, other, tol, status, true);
}

bool VyGeVector3d::isSameDirectionAs(const VyGeVector3d& other, const VyGeTolerance& tol) const {
  VyGeStatus status;
  return geVec3dDirectionTest(*this, other, tol, status, false);
}

bool VyGeVector3d::isSameDirectionAs(const VyGeVector3d& other, const VyGeTolerance& tol,
                                     VyGeStatus& status) const {
  return geVec3dDirectionTest(*this, other, tol, status, false);
}

bool VyGeVector3d::isPerpendicularTo(const VyGeVector3d& other, const VyGeTolerance& tol) const {
  VyGeStatus status;
  return isPerpendicularTo(other, tol, status);
}

bool VyGeVector3d::isPerpendicularTo(const VyGeVector3d& other, const VyGeTolerance& tol,
                                     VyGeStatus& status) const {
  const double la = length(), lb = other.length();
  const double e = tol.equalVector();
  if (la <= e) {
    status = kGeThisZero;
    return true;
  }
  if (lb <= e) {
    status = kGeArgZero;
    return true;
  }
  status = kGeOk;
  return std::fabs((*this / la).dotProduct(other / lb)) <= e;
}

double VyGeVector3d::angleTo(const VyGeVector3d& other) const {
  VyGeVector3d u(*this), v(other);
  const double lu = u.normalizeGetLength(1e-300);
  const double lv = v.normalizeGetLength(1e-300);
  if (std::fabs(lu) <= 1e-10 || std::fabs(lv) <= 1e-10)
    return 0.0;
  return std::atan2(u.crossProduct(v).length(), u.dotProduct(v));
}

double VyGeVector3d::angleTo(const VyGeVector3d& other, const VyGeVector3d& reference) const {
  const double a = angleTo(other);
  if (crossProduct(other).dotProduct(reference) < -1e-10)
    return 2.0 * M_PI - a;
  return a;
}

VyGeVector3d VyGeVector3d::perpendicularVector() const {
  VyGeVector3d result;
  VyGeContext::orthoVectorCallback(*this, result);
  return result;
}

VyGeVector3d& VyGeVector3d::transformBy(const VyGeMatrix3d& m) { return setToProduct(m, *this); }

VyGeVector3d& VyGeVector3d::rotateBy(double angle, const VyGeVector3d& axis) {
  VyGeMatrix3d rotation;
  rotation.setToRotationAbout(angle, axis, VyGePoint3d::kOrigin);
  return transformBy(rotation);
}

VyGeVector3d VyGeVector3d::orthoProject(const VyGeVector3d& planeNormal) const {
  const VyGeVector3d n = planeNormal.normalized(gTol);
  return *this - n * dotProduct(n);
}

unsigned VyGeVector3d::largestElement() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  unsigned index = 0;
  double best = ax;
  if (ay >= best) {
    index = 1;
    best = ay;
  }
  if (az >= best)
    index = 2;
  return index;
}

VyGeVector3d& VyGeVector3d::setToProduct(const VyGeMatrix3d& m, const VyGeVector3d& v) {
  const double vx = v.x, vy = v.y, vz = v.z;
  x = m.entry[0][0] * vx + m.entry[0][1] * vy + m.entry[0][2] * vz;
  y = m.entry[1][0] * vx + m.entry[1][1] * vy + m.entry[1][2] * vz;
  z = m.entry[2][0] * vx + m.entry[2][1] * vy + m.entry[2][2] * vz;
  return *this;
}

VyGeVector3d operator*(const VyGeMatrix3d& m, const VyGeVector3d& v) {
  VyGeVector3d result;
  return result.setToProduct(m, v);
}

VyGeVector3d transformVector(const VyGeMatrix3d& m, const VyGeVector3d& v) { return m * v; }
