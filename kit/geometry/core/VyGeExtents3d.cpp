#include "kit/geometry/core/VyGeExtents3d.h"

#include <algorithm>
#include <cmath>

#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeExtentsRules.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

VyGeExtents3d& VyGeExtents3d::comparingSet(const VyGePoint3d& p1, const VyGePoint3d& p2) {
  m_min.set(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z));
  m_max.set(std::max(p1.x, p2.x), std::max(p1.y, p2.y), std::max(p1.z, p2.z));
  return *this;
}

VyGeExtents3d& VyGeExtents3d::addPoint(const VyGePoint3d& point) {
  if (!isValidExtents()) {
    m_min = m_max = point;
    return *this;
  }
  VyGeExtentsRules::widen(m_min, m_max, point, point);
  return *this;
}

VyGeExtents3d& VyGeExtents3d::addExt(const VyGeExtents3d& other) {
  if (!isValidExtents()) {
    *this = other;
    return *this;
  }
  // An invalid other, with its +1e20 / -1e20 corners, leaves min and max as they are.
  VyGeExtentsRules::widen(m_min, m_max, other.m_min, other.m_max);
  return *this;
}

VyGeExtents3d& VyGeExtents3d::addPoints(const VyGePoint3dArray& points) {
  const uint32_t n = points.length();
  if (n == 0)
    return *this;
  VyGeExtents3d box;
  const VyGePoint3d* p = points.getPtr();
  for (uint32_t i = 0; i < n; ++i)
    box.addPoint(p[i]);
  return addExt(box);
}

VyGeExtents3d& VyGeExtents3d::expandBy(const VyGeVector3d& vector) {
  const VyGePoint3d lo = m_min + vector;
  const VyGePoint3d hi = m_max + vector;
  addPoint(lo);
  addPoint(hi);
  return *this;
}

VyGeExtents3d& VyGeExtents3d::transformBy(const VyGeMatrix3d& matrix) {
  // Transforming the +1e20 / -1e20 corners would turn the empty box into a huge valid one.
  if (!isValidExtents())
    return *this;
  const VyGeVector3d size = m_max - m_min;
  VyGePoint3d corner = m_min;
  corner.transformBy(matrix);
  m_min = m_max = corner;
  for (int axis = 0; axis < 3; ++axis) {
    const double d = size[axis];
    if (std::fabs(d) > 1e-200) {
      // The edge along this axis through the 3x3 block (translation ignored).
      expandBy(VyGeVector3d(matrix.entry[0][axis] * d, matrix.entry[1][axis] * d,
                            matrix.entry[2][axis] * d));
    }
  }
  return *this;
}

bool VyGeExtents3d::isEqualTo(const VyGeExtents3d& other, const VyGeTolerance& tol) const {
  const bool valid = isValidExtents();
  if (valid != other.isValidExtents())
    return false;
  if (!valid)
    return true;
  return m_min.isEqualTo(other.m_min, tol) && m_max.isEqualTo(other.m_max, tol);
}

bool VyGeExtents3d::contains(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return VyGeExtentsRules::holds(m_min, m_max, point, point, tol.equalPoint());
}

bool VyGeExtents3d::contains(const VyGeExtents3d& other, const VyGeTolerance& tol) const {
  return VyGeExtentsRules::holds(m_min, m_max, other.m_min, other.m_max, tol.equalPoint());
}

bool VyGeExtents3d::isDisjoint(const VyGeExtents3d& other, const VyGeTolerance& tol) const {
  return VyGeExtentsRules::apart(m_min, m_max, other.m_min, other.m_max, tol.equalPoint());
}

bool VyGeExtents3d::isDisjointByGap(const VyGeExtents3d& other, const VyGeTolerance& tol) const {
  double gap2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double g =
        std::min(0.0, std::min(m_max[k], other.m_max[k]) - std::max(m_min[k], other.m_min[k]));
    gap2 += g * g;
  }
  const double e = tol.equalPoint();
  return gap2 > e * e;
}

int VyGeExtents3d::intersectWith(const VyGeExtents3d& other, VyGeExtents3d* result) const {
  if (!result)
    return VyGeExtentsRules::relation(*this, other);
  VyGeExtents3d box(VyGePoint3d(std::max(m_min.x, other.m_min.x), std::max(m_min.y, other.m_min.y),
                                std::max(m_min.z, other.m_min.z)),
                    VyGePoint3d(std::min(m_max.x, other.m_max.x), std::min(m_max.y, other.m_max.y),
                                std::min(m_max.z, other.m_max.z)));
  *result = box;
  return box.isValidExtents() ? 4 : 0;
}

VyGeExtents2d VyGeExtents3d::convert2d(int code) const {
  // An index of 3 has no axis; VyGePoint3d's operator[] reads it as z.
  const int i = code & 3;
  const int j = (code >> 2) & 3;
  return VyGeExtents2d(VyGePoint2d(m_min[i], m_min[j]), VyGePoint2d(m_max[i], m_max[j]));
}
