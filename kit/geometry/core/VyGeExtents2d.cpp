#include "kit/geometry/core/VyGeExtents2d.h"

#include "kit/geometry/core/VyGeExtentsRules.h"
#include "kit/geometry/core/VyGeMatrix2d.h"

VyGeExtents2d& VyGeExtents2d::comparingSet(const VyGePoint2d& p1, const VyGePoint2d& p2) {
  m_min.set(p1.x < p2.x ? p1.x : p2.x, p1.y < p2.y ? p1.y : p2.y);
  m_max.set(p1.x < p2.x ? p2.x : p1.x, p1.y < p2.y ? p2.y : p1.y);
  return *this;
}

VyGeExtents2d& VyGeExtents2d::addPoint(const VyGePoint2d& p) {
  if (!isValidExtents()) {
    m_min = p;
    m_max = p;
    return *this;
  }
  VyGeExtentsRules::widen(m_min, m_max, p, p);
  return *this;
}

VyGeExtents2d& VyGeExtents2d::addPoints(const VyGePoint2dArray& points) {
  const uint32_t n = points.length();
  const VyGePoint2d* p = points.asArrayPtr();
  for (uint32_t i = 0; i < n; ++i)
    addPoint(p[i]);
  return *this;
}

VyGeExtents2d& VyGeExtents2d::addExt(const VyGeExtents2d& other) {
  if (!isValidExtents()) {
    *this = other;
    return *this;
  }
  VyGeExtentsRules::widen(m_min, m_max, other.m_min, other.m_max);
  return *this;
}

VyGeExtents2d& VyGeExtents2d::expandBy(const VyGeVector2d& v) {
  if (!isValidExtents())
    return *this;
  const VyGePoint2d a = m_min + v, b = m_max + v;
  addPoint(a);
  addPoint(b);
  return *this;
}

VyGeExtents2d& VyGeExtents2d::transformBy(const VyGeMatrix2d& m) {
  if (!isValidExtents())
    return *this;
  const double dx = m_max.x - m_min.x, dy = m_max.y - m_min.y;
  const VyGePoint2d corner = m * m_min;
  m_min = corner;
  m_max = corner;
  expandBy(m * VyGeVector2d(dx, 0.0));
  expandBy(m * VyGeVector2d(0.0, dy));
  return *this;
}

bool VyGeExtents2d::isEqualTo(const VyGeExtents2d& other, const VyGeTolerance& tol) const {
  const bool valid = isValidExtents(), otherValid = other.isValidExtents();
  if (!valid && !otherValid)
    return true;
  if (valid != otherValid)
    return false;
  return m_min.isEqualTo(other.m_min, tol) && m_max.isEqualTo(other.m_max, tol);
}

bool VyGeExtents2d::contains(const VyGePoint2d& p, const VyGeTolerance& tol) const {
  return VyGeExtentsRules::holds(m_min, m_max, p, p, tol.equalPoint());
}

bool VyGeExtents2d::contains(const VyGeExtents2d& other, const VyGeTolerance& tol) const {
  return VyGeExtentsRules::holds(m_min, m_max, other.m_min, other.m_max, tol.equalPoint());
}

bool VyGeExtents2d::isDisjoint(const VyGeExtents2d& other, const VyGeTolerance& tol) const {
  return VyGeExtentsRules::apart(m_min, m_max, other.m_min, other.m_max, tol.equalPoint());
}

int VyGeExtents2d::intersectWith(const VyGeExtents2d& other, VyGeExtents2d* result) const {
  if (!result)
    return VyGeExtentsRules::relation(*this, other);
  const VyGePoint2d lo(m_min.x > other.m_min.x ? m_min.x : other.m_min.x,
                       m_min.y > other.m_min.y ? m_min.y : other.m_min.y);
  const VyGePoint2d hi(m_max.x < other.m_max.x ? m_max.x : other.m_max.x,
                       m_max.y < other.m_max.y ? m_max.y : other.m_max.y);
  result->m_min = lo;
  result->m_max = hi;
  return lo.x <= hi.x && lo.y <= hi.y ? 4 : 0;
}
