#include "kit/geometry/core/VyGeBoundBlock2d.h"

#include <algorithm>
#include <cmath>

#include "kit/geometry/core/VyGeBoundBlockImpl.h"
#include "kit/geometry/core/VyGeMatrix2d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeBoundBlock2dImpl)

namespace {

// Adds min + v and max + v to the box [lo, hi].
void geBoundBlock2dGrow(VyGePoint2d& lo, VyGePoint2d& hi, const VyGeVector2d& v) {
  const VyGePoint2d a = lo + v, b = hi + v;
  lo.set(std::min({lo.x, a.x, b.x}), std::min({lo.y, a.y, b.y}));
  hi.set(std::max({hi.x, a.x, b.x}), std::max({hi.y, a.y, b.y}));
}

} // namespace

// ---- Implementation ----------------------------------------------------------------------------

VyGeBoundBlock2dImpl::VyGeBoundBlock2dImpl() : m_isBox(true) {}

VyGeBoundBlock2dImpl::VyGeBoundBlock2dImpl(const VyGePoint2d& point1, const VyGePoint2d& point2)
    : m_first(point1), m_second(point1), m_isBox(true) {
  extend(point2);
}

VyGeBoundBlock2dImpl::VyGeBoundBlock2dImpl(const VyGePoint2d& base, const VyGeVector2d& side1,
                                           const VyGeVector2d& side2)
    : m_isBox(true) {
  set(base, side1, side2);
}

VyGeBoundBlock2dImpl::~VyGeBoundBlock2dImpl() = default;

bool VyGeBoundBlock2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kBoundBlock2d || VyGeEntity2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeBoundBlock2dImpl::type() const { return kBoundBlock2d; }

VyGeEntity2dImpl* VyGeBoundBlock2dImpl::copy() const { return new VyGeBoundBlock2dImpl(*this); }

bool VyGeBoundBlock2dImpl::isEqualTo(const VyGeEntity2dImpl& other,
                                     const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const VyGeBoundBlock2dImpl&>(other);
  return m_isBox == o.m_isBox && m_first.isEqualTo(o.m_first, tol) &&
         m_second.isEqualTo(o.m_second, tol) && m_side1.isEqualTo(o.m_side1, tol) &&
         m_side2.isEqualTo(o.m_side2, tol);
}

VyGeEntity2dImpl& VyGeBoundBlock2dImpl::transformBy(const VyGeMatrix2d& matrix) {
  if (m_isBox) {
    m_side1.set(m_second.x - m_first.x, 0.0);
    m_side2.set(0.0, m_second.y - m_first.y);
    m_isBox = false;
  }
  VyGePoint2d base = m_first;
  base.transformBy(matrix);
  const VyGeMatrix2d& m = matrix;
  const VyGeVector2d s1(m.entry[0][0] * m_side1.x + m.entry[0][1] * m_side1.y,
                        m.entry[1][0] * m_side1.x + m.entry[1][1] * m_side1.y);
  const VyGeVector2d s2(m.entry[0][0] * m_side2.x + m.entry[0][1] * m_side2.y,
                        m.entry[1][0] * m_side2.x + m.entry[1][1] * m_side2.y);
  // Perpendicular sides keep the parallelogram; the test is relative to the side lengths so that
  // a rotated block of drawing size is not mistaken for a sheared one.
  if (std::fabs(s1.dotProduct(s2)) <= 1e-10 * s1.length() * s2.length()) {
    m_first = m_second = base;
    m_side1 = s1;
    m_side2 = s2;
    return *this;
  }
  VyGePoint2d lo = base, hi = base;
  geBoundBlock2dGrow(lo, hi, s1);
  geBoundBlock2dGrow(lo, hi, s2);
  m_first = lo;
  m_second = hi;
  m_side1 = m_side2 = VyGeVector2d();
  m_isBox = true;
  return *this;
}

VyGeEntity2dImpl& VyGeBoundBlock2dImpl::translateBy(const VyGeVector2d& vector) {
  m_first += vector;
  m_second += vector;
  return *this;
}

void VyGeBoundBlock2dImpl::getMinMaxPoints(VyGePoint2d& minPoint, VyGePoint2d& maxPoint) const {
  if (m_isBox) {
    minPoint = m_first;
    maxPoint = m_second;
    return;
  }
  minPoint = maxPoint = m_first;
  geBoundBlock2dGrow(minPoint, maxPoint, m_side1);
  geBoundBlock2dGrow(minPoint, maxPoint, m_side2);
}

void VyGeBoundBlock2dImpl::getBaseAndSides(VyGePoint2d& base, VyGeVector2d& side1,
                                           VyGeVector2d& side2) const {
  base = m_first;
  if (m_isBox) {
    side1.set(m_second.x - m_first.x, 0.0);
    side2.set(0.0, m_second.y - m_first.y);
  } else {
    side1 = m_side1;
    side2 = m_side2;
  }
}

VyGeBoundBlock2dImpl& VyGeBoundBlock2dImpl::set(const VyGePoint2d& point1,
                                                const VyGePoint2d& point2) {
  // Ordered like the 3D block: unordered corners would make an inverted box that reads as empty.
  m_first.set(std::min(point1.x, point2.x), std::min(point1.y, point2.y));
  m_second.set(std::max(point1.x, point2.x), std::max(point1.y, point2.y));
  m_side1 = m_side2 = VyGeVector2d();
  m_isBox = true;
  return *this;
}

VyGeBoundBlock2dImpl& VyGeBoundBlock2dImpl::set(const VyGePoint2d& base, const VyGeVector2d& side1,
                                                const VyGeVector2d& side2) {
  m_first = m_second = base;
  m_side1 = side1;
  m_side2 = side2;
  m_isBox = false;
  return *this;
}

VyGeBoundBlock2dImpl& VyGeBoundBlock2dImpl::extend(const VyGePoint2d& point) {
  if (m_isBox) {
    m_first.set(std::min(m_first.x, point.x), std::min(m_first.y, point.y));
    m_second.set(std::max(m_second.x, point.x), std::max(m_second.y, point.y));
    return *this;
  }
  // Grow along the sides, as the 3D block does along its directions: the point's coordinates in
  // the sides' basis widen the parameter ranges [0, 1].
  const double det = m_side1.crossProduct(m_side2);
  if (std::fabs(det) > 1e-10 * m_side1.length() * m_side2.length() && det != 0.0) {
    const VyGeVector2d d = point - m_first;
    const double s = d.crossProduct(m_side2) / det;
    const double t = m_side1.crossProduct(d) / det;
    const double s0 = std::min(0.0, s), s1 = std::max(1.0, s);
    const double t0 = std::min(0.0, t), t1 = std::max(1.0, t);
    const VyGePoint2d base = m_first + m_side1 * s0 + m_side2 * t0;
    m_first = m_second = base;
    m_side1 = m_side1 * (s1 - s0);
    m_side2 = m_side2 * (t1 - t0);
    return *this;
  }
  // A flat parallelogram has no second direction to grow along: it becomes its box.
  VyGePoint2d lo, hi;
  getMinMaxPoints(lo, hi);
  m_first = lo;
  m_second = hi;
  m_side1 = m_side2 = VyGeVector2d();
  m_isBox = true;
  return extend(point);
}

// ---- Handle ------------------------------------------------------------------------------------

namespace {
inline VyGeBoundBlock2dImpl* geBoundBlock2dImplOf(VyGeEntity2dImpl* p) {
  return static_cast<VyGeBoundBlock2dImpl*>(p);
}
} // namespace

VyGeBoundBlock2d::VyGeBoundBlock2d() : VyGeEntity2d(new VyGeBoundBlock2dImpl()) {}

VyGeBoundBlock2d::VyGeBoundBlock2d(const VyGeBoundBlock2d& source) : VyGeEntity2d(source) {}

VyGeBoundBlock2d::VyGeBoundBlock2d(const VyGePoint2d& point1, const VyGePoint2d& point2)
    : VyGeEntity2d(new VyGeBoundBlock2dImpl(point1, point2)) {}

VyGeBoundBlock2d::VyGeBoundBlock2d(const VyGePoint2d& base, const VyGeVector2d& side1,
                                   const VyGeVector2d& side2)
    : VyGeEntity2d(new VyGeBoundBlock2dImpl(base, side1, side2)) {}

VyGeBoundBlock2d& VyGeBoundBlock2d::operator=(const VyGeBoundBlock2d& source) {
  if (type() == kBoundBlock2d && source.type() == kBoundBlock2d) {
    *geBoundBlock2dImplOf(m_pImpl) = *geBoundBlock2dImplOf(source.m_pImpl);
    return *this;
  }
  VyGeEntity2d::operator=(source);
  return *this;
}

void VyGeBoundBlock2d::getMinMaxPoints(VyGePoint2d& minPoint, VyGePoint2d& maxPoint) const {
  geBoundBlock2dImplOf(m_pImpl)->getMinMaxPoints(minPoint, maxPoint);
}

void VyGeBoundBlock2d::getBaseAndSides(VyGePoint2d& base, VyGeVector2d& side1,
                                       VyGeVector2d& side2) const {
  geBoundBlock2dImplOf(m_pImpl)->getBaseAndSides(base, side1, side2);
}

VyGeBoundBlock2d& VyGeBoundBlock2d::set(const VyGePoint2d& point1, const VyGePoint2d& point2) {
  geBoundBlock2dImplOf(m_pImpl)->set(point1, point2);
  return *this;
}

VyGeBoundBlock2d& VyGeBoundBlock2d::set(const VyGePoint2d& base, const VyGeVector2d& side1,
                                        const VyGeVector2d& side2) {
  geBoundBlock2dImplOf(m_pImpl)->set(base, side1, side2);
  return *this;
}

VyGeBoundBlock2d& VyGeBoundBlock2d::extend(const VyGePoint2d& point) {
  geBoundBlock2dImplOf(m_pImpl)->extend(point);
  return *this;
}

bool VyGeBoundBlock2d::isBox() const { return geBoundBlock2dImplOf(m_pImpl)->isBox(); }
