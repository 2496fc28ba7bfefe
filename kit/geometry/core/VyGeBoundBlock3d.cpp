#include "kit/geometry/core/VyGeBoundBlock3d.h"

#include <algorithm>
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlockImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeBoundBlock3dImpl)

namespace {

const VyGeVector3d kGeBoundBlock3dAxes[3] = {VyGeVector3d::kXAxis, VyGeVector3d::kYAxis,
                                             VyGeVector3d::kZAxis};

// The 3x3 block of the matrix applied to a vector (translation and perspective ignored).
VyGeVector3d geBoundBlock3dLinear(const VyGeMatrix3d& m, const VyGeVector3d& v) {
  return VyGeVector3d(m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
                      m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
                      m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z);
}

// A unit vector perpendicular to r (r not zero): r crossed with the coordinate axis of r's
// smallest absolute component. Ties go to the earlier of Y, Z, X, so r along an axis never
// meets its own axis.
VyGeVector3d geBoundBlock3dPerpendicular(const VyGeVector3d& r) {
  const double ax = std::fabs(r.x), ay = std::fabs(r.y), az = std::fabs(r.z);
  const VyGeVector3d& a = (ay <= ax && ay <= az)   ? VyGeVector3d::kYAxis
                          : (az <= ax && az <= ay) ? VyGeVector3d::kZAxis
                                                   : VyGeVector3d::kXAxis;
  VyGeVector3d n = r.crossProduct(a);
  n.normalizeGetLength();
  return n;
}

// Gives the directions flagged missing a direction from the others: one missing, the cross
// product of the other two; two missing, perpendiculars of the remaining one; all three, the
// coordinate axes.
void geBoundBlock3dRebuild(VyGeVector3d dir[3], bool missing[3]) {
  const int count = int(missing[0]) + int(missing[1]) + int(missing[2]);
  if (count == 3) {
    for (int i = 0; i < 3; ++i)
      dir[i] = kGeBoundBlock3dAxes[i];
    return;
  }
  if (count == 1) {
    const int z = missing[0] ? 0 : (missing[1] ? 1 : 2);
    const int a = z == 0 ? 1 : 0;
    const int b = z == 2 ? 1 : 2;
    VyGeVector3d n = dir[a].crossProduct(dir[b]);
    if (n.normalizeGetLength() > 0.0) {
      dir[z] = n;
      return;
    }
    // The other two are parallel (a rank-one transform): fall through as if only one were left.
    missing[b] = true;
  }
  const int r = !missing[0] ? 0 : (!missing[1] ? 1 : 2);
  int first = -1;
  for (int i = 0; i < 3; ++i) {
    if (i == r || !missing[i])
      continue;
    if (first < 0) {
      dir[i] = geBoundBlock3dPerpendicular(dir[r]);
      first = i;
    } else {
      VyGeVector3d n = dir[r].crossProduct(dir[first]);
      n.normalizeGetLength();
      dir[i] = n;
    }
  }
}

} // namespace

// ---- Implementation ----------------------------------------------------------------------------

VyGeBoundBlock3dImpl::VyGeBoundBlock3dImpl()
    : m_isBox(true), m_first(1e20, 1e20, 1e20),
      m_second(-1e20, -1e20, -1e20), m_dir{VyGeVector3d::kXAxis, VyGeVector3d::kYAxis,
                                           VyGeVector3d::kZAxis} {}

VyGeBoundBlock3dImpl::VyGeBoundBlock3dImpl(const VyGePoint3d& point1, const VyGePoint3d& point2)
    : VyGeBoundBlock3dImpl() {
  set(point1, point2);
}

VyGeBoundBlock3dImpl::VyGeBoundBlock3dImpl(const VyGePoint3d& base, const VyGeVector3d& side1,
                                           const VyGeVector3d& side2, const VyGeVector3d& side3)
    : VyGeBoundBlock3dImpl() {
  set(base, side1, side2, side3);
}

VyGeBoundBlock3dImpl::~VyGeBoundBlock3dImpl() = default;

bool VyGeBoundBlock3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kBoundBlock3d || VyGeEntity3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeBoundBlock3dImpl::type() const { return kBoundBlock3d; }

VyGeEntity3dImpl* VyGeBoundBlock3dImpl::copy() const { return new VyGeBoundBlock3dImpl(*this); }

bool VyGeBoundBlock3dImpl::isEqualTo(const VyGeEntity3dImpl& other,
                                     const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const VyGeBoundBlock3dImpl&>(other);
  if (m_isBox != o.m_isBox || !m_first.isEqualTo(o.m_first, tol) ||
      !m_second.isEqualTo(o.m_second, tol))
    return false;
  for (int i = 0; i < 3; ++i) {
    if (!m_dir[i].isEqualTo(o.m_dir[i], tol))
      return false;
  }
  return true;
}

void VyGeBoundBlock3dImpl::centreAndHalves(VyGePoint3d& centre, VyGeVector3d& halves) const {
  if (m_isBox) {
    halves = (m_second - m_first) * 0.5;
    centre = m_first + halves;
  } else {
    centre = m_first;
    halves = m_second.asVector();
  }
}

VyGeEntity3dImpl& VyGeBoundBlock3dImpl::transformBy(const VyGeMatrix3d& matrix) {
  // The empty box stays empty: its +1e20 / -1e20 corners are no geometry.
  if (isEmptyBox())
    return *this;
  transformDirections(matrix, true);
  for (int i = 0; i < 3; ++i) {
    bool onAxis = false;
    for (int k = 0; k < 3 && !onAxis; ++k)
      onAxis = m_dir[i].isParallelTo(kGeBoundBlock3dAxes[k], gTol);
    if (!onAxis)
      return *this;
  }
  setToBox(true);
  return *this;
}

void VyGeBoundBlock3dImpl::transformDirections(const VyGeMatrix3d& matrix, bool rescale) {
  setToBox(false);
  m_first.transformBy(matrix);
  bool missing[3] = {false, false, false};
  for (int i = 0; i < 3; ++i) {
    VyGeVector3d v = geBoundBlock3dLinear(matrix, m_dir[i]);
    if (!rescale) {
      m_dir[i] = v;
      continue;
    }
    const double length = v.normalizeGetLength();
    if (length > 0.0) {
      m_dir[i] = v;
      m_second[i] *= length;
    } else {
      // A singular matrix flattened this direction: no extent along it, and a direction
      // rebuilt from the others instead of a division by zero.
      m_second[i] = 0.0;
      missing[i] = true;
    }
  }
  if (missing[0] || missing[1] || missing[2])
    geBoundBlock3dRebuild(m_dir, missing);
}

VyGeEntity3dImpl& VyGeBoundBlock3dImpl::translateBy(const VyGeVector3d& vector) {
  if (isEmptyBox())
    return *this;
  m_first += vector;
  if (m_isBox)
    m_second += vector;
  return *this;
}

VyGeEntity3dImpl& VyGeBoundBlock3dImpl::rotateBy(double angle, const VyGeVector3d& axis,
                                                 const VyGePoint3d& centre) {
  if (isEmptyBox())
    return *this;
  transformDirections(VyGeMatrix3d().setToRotationAbout(angle, axis, centre), false);
  return *this;
}

VyGeEntity3dImpl& VyGeBoundBlock3dImpl::mirror(const VyGePlane& plane) {
  if (isEmptyBox())
    return *this;
  transformDirections(VyGeMatrix3d().setToMirroring(plane), false);
  return *this;
}

VyGeEntity3dImpl& VyGeBoundBlock3dImpl::scaleBy(double factor, const VyGePoint3d& centre) {
  if (isEmptyBox())
    return *this;
  const VyGeMatrix3d matrix = VyGeMatrix3d().setToScaling(factor, centre);
  m_first.transformBy(matrix);
  if (m_isBox) {
    m_second.transformBy(matrix);
    // A negative factor swaps the corners; keep min below max.
    for (int k = 0; k < 3; ++k) {
      if (m_first[k] > m_second[k])
        std::swap(m_first[k], m_second[k]);
    }
  } else {
    // The solid is symmetric about its centre, so a negative factor only flips the signs of the
    // half-lengths, which must stay non-negative.
    const double f = std::fabs(factor);
    m_second.set(m_second.x * f, m_second.y * f, m_second.z * f);
  }
  return *this;
}

void VyGeBoundBlock3dImpl::getMinMaxPoints(VyGePoint3d& minPoint, VyGePoint3d& maxPoint) const {
  if (m_isBox) {
    minPoint = m_first;
    maxPoint = m_second;
    return;
  }
  VyGeVector3d e;
  for (int k = 0; k < 3; ++k) {
    e[k] = std::fabs(m_dir[0][k] * m_second.x) + std::fabs(m_dir[1][k] * m_second.y) +
           std::fabs(m_dir[2][k] * m_second.z);
  }
  minPoint = m_first - e;
  maxPoint = m_first + e;
}

VyGePoint3d VyGeBoundBlock3dImpl::minPoint() const {
  VyGePoint3d lo, hi;
  getMinMaxPoints(lo, hi);
  return lo;
}

VyGePoint3d VyGeBoundBlock3dImpl::maxPoint() const {
  VyGePoint3d lo, hi;
  getMinMaxPoints(lo, hi);
  return hi;
}

VyGePoint3d VyGeBoundBlock3dImpl::center() const {
  if (m_isBox) {
    return VyGePoint3d((m_first.x + m_second.x) * 0.5, (m_first.y + m_second.y) * 0.5,
                       (m_first.z + m_second.z) * 0.5);
  }
  return m_first;
}

void VyGeBoundBlock3dImpl::getBaseAndSides(VyGePoint3d& base, VyGeVector3d& side1,
                                           VyGeVector3d& side2, VyGeVector3d& side3) const {
  if (m_isBox) {
    base = m_first;
    side1 = m_dir[0] * (m_second.x - m_first.x);
    side2 = m_dir[1] * (m_second.y - m_first.y);
    side3 = m_dir[2] * (m_second.z - m_first.z);
    return;
  }
  side1 = m_dir[0] * (2.0 * m_second.x);
  side2 = m_dir[1] * (2.0 * m_second.y);
  side3 = m_dir[2] * (2.0 * m_second.z);
  base = m_first - (side1 + side2 + side3) * 0.5;
}

VyGeBoundBlock3dImpl& VyGeBoundBlock3dImpl::set(const VyGePoint3d& base, const VyGeVector3d& side1,
                                                const VyGeVector3d& side2,
                                                const VyGeVector3d& side3) {
  // Everything is computed aside and stored only once the checks have passed, so an error leaves
  // the block as it was.
  const VyGeVector3d* sides[3] = {&side1, &side2, &side3};
  VyGeVector3d dir[3];
  double half[3];
  bool zero[3];
  for (int i = 0; i < 3; ++i) {
    dir[i] = *sides[i];
    zero[i] = sides[i]->isZeroLength(gTol);
    if (zero[i]) {
      half[i] = 0.0;
    } else {
      const double length = sides[i]->length();
      dir[i] /= length;
      half[i] = length * 0.5;
    }
  }
  if (zero[0] && zero[1] && zero[2])
    return set(base, base);

  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      if (!zero[i] && !zero[j] && dir[i].isParallelTo(dir[j], gTol))
        throw VyError(eInvalidInput);
    }
  }
  if (!zero[0] && !zero[1] && !zero[2] &&
      dir[2].crossProduct(dir[1]).isPerpendicularTo(dir[0], gTol))
    throw VyError(eInvalidInput);

  geBoundBlock3dRebuild(dir, zero);

  m_isBox = false;
  m_first = base + side1 * 0.5 + side2 * 0.5 + side3 * 0.5;
  m_second.set(half[0], half[1], half[2]);
  for (int i = 0; i < 3; ++i)
    m_dir[i] = dir[i];
  return *this;
}

VyGeBoundBlock3dImpl& VyGeBoundBlock3dImpl::set(const VyGePoint3d& point1,
                                                const VyGePoint3d& point2) {
  m_isBox = true;
  m_first.set(std::min(point1.x, point2.x), std::min(point1.y, point2.y),
              std::min(point1.z, point2.z));
  m_second.set(std::max(point1.x, point2.x), std::max(point1.y, point2.y),
               std::max(point1.z, point2.z));
  for (int i = 0; i < 3; ++i)
    m_dir[i] = kGeBoundBlock3dAxes[i];
  return *this;
}

VyGeBoundBlock3dImpl& VyGeBoundBlock3dImpl::extend(const VyGePoint3d& point) {
  if (m_isBox) {
    if (isEmptyBox()) {
      m_first = m_second = point;
      return *this;
    }
    for (int k = 0; k < 3; ++k) {
      m_first[k] = std::min(m_first[k], point[k]);
      m_second[k] = std::max(m_second[k], point[k]);
    }
    return *this;
  }
  const VyGePoint3d c0 = m_first;
  for (int i = 0; i < 3; ++i) {
    const double o = (point - c0).dotProduct(m_dir[i]);
    const double h = m_second[i];
    if (o > h) {
      const double delta = (o - h) * 0.5;
      m_second[i] = h + delta;
      m_first += m_dir[i] * delta;
    } else if (o < -h) {
      const double delta = (-o - h) * 0.5;
      m_second[i] = h + delta;
      m_first -= m_dir[i] * delta;
    }
  }
  return *this;
}

VyGeBoundBlock3dImpl& VyGeBoundBlock3dImpl::swell(double distance) {
  if (m_isBox) {
    m_first -= VyGeVector3d(distance, distance, distance);
    m_second += VyGeVector3d(distance, distance, distance);
  } else {
    m_second += VyGeVector3d(distance, distance, distance);
  }
  return *this;
}

bool VyGeBoundBlock3dImpl::contains(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  const double e = tol.equalPoint();
  if (m_isBox) {
    for (int k = 0; k < 3; ++k) {
      if (!(m_first[k] - e <= point[k] && point[k] <= m_second[k] + e))
        return false;
    }
    return true;
  }
  const VyGeVector3d d = point - m_first;
  // Projections on the directions give the solid's coordinates only while the directions are
  // perpendicular; after a shear the coordinates come from the dual basis instead.
  const double ev = tol.equalVector();
  const bool perpendicular = std::fabs(m_dir[0].dotProduct(m_dir[1])) <= ev &&
                             std::fabs(m_dir[1].dotProduct(m_dir[2])) <= ev &&
                             std::fabs(m_dir[2].dotProduct(m_dir[0])) <= ev;
  const VyGeVector3d c12 = m_dir[1].crossProduct(m_dir[2]);
  const double det = m_dir[0].dotProduct(c12);
  for (int i = 0; i < 3; ++i) {
    double t;
    if (perpendicular || std::fabs(det) <= 1e-12) {
      t = d.dotProduct(m_dir[i]);
    } else {
      const VyGeVector3d dual = i == 0   ? c12
                                : i == 1 ? m_dir[2].crossProduct(m_dir[0])
                                         : m_dir[0].crossProduct(m_dir[1]);
      t = d.dotProduct(dual) / det;
    }
    if (!(std::fabs(t) <= m_second[i] + e))
      return false;
  }
  return true;
}

bool VyGeBoundBlock3dImpl::isDisjoint(const VyGeBoundBlock3dImpl& other,
                                      const VyGeTolerance& tol) const {
  const double e = tol.equalPoint();
  if (m_isBox && other.m_isBox) {
    for (int k = 0; k < 3; ++k) {
      if (other.m_first[k] - e > m_second[k] || other.m_second[k] + e < m_first[k])
        return true;
    }
    return false;
  }
  // The empty box meets nothing; its negative half sizes would read as a huge block below.
  if (isEmptyBox() || other.isEmptyBox())
    return true;
  if (!m_isBox && other.m_isBox)
    return other.isDisjoint(*this, tol);

  VyGePoint3d c1, c2;
  VyGeVector3d h1, h2;
  centreAndHalves(c1, h1);
  other.centreAndHalves(c2, h2);
  const VyGeVector3d delta = c2 - c1;
  auto separates = [&](const VyGeVector3d& n) {
    double r = e;
    for (int i = 0; i < 3; ++i) {
      r += std::fabs(n.dotProduct(m_dir[i]) * h1[i]);
      r += std::fabs(n.dotProduct(other.m_dir[i]) * h2[i]);
    }
    return std::fabs(n.dotProduct(delta)) > r;
  };
  for (int i = 0; i < 3; ++i) {
    if (separates(m_dir[i]))
      return true;
  }
  for (int i = 0; i < 3; ++i) {
    if (separates(other.m_dir[i]))
      return true;
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (separates(m_dir[j].crossProduct(other.m_dir[i])))
        return true;
    }
  }
  return false;
}

bool VyGeBoundBlock3dImpl::isBox() const { return m_isBox; }

VyGeBoundBlock3dImpl& VyGeBoundBlock3dImpl::setToBox(bool toBox) {
  if (toBox == m_isBox)
    return *this;
  if (toBox) {
    VyGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    m_first = lo;
    m_second = hi;
    m_isBox = true;
  } else {
    // The empty box has no parallelepiped form (its half sizes would be negative).
    if (isEmptyBox())
      return *this;
    const VyGeVector3d halves = (m_second - m_first) * 0.5;
    m_first += halves;
    m_second.set(halves.x, halves.y, halves.z);
    m_isBox = false;
  }
  for (int i = 0; i < 3; ++i)
    m_dir[i] = kGeBoundBlock3dAxes[i];
  return *this;
}

// ---- Handle ------------------------------------------------------------------------------------

namespace {
inline VyGeBoundBlock3dImpl* geBoundBlock3dImplOf(VyGeEntity3dImpl* p) {
  return static_cast<VyGeBoundBlock3dImpl*>(p);
}
} // namespace

VyGeBoundBlock3d::VyGeBoundBlock3d() : VyGeEntity3d(new VyGeBoundBlock3dImpl()) {}

VyGeBoundBlock3d::VyGeBoundBlock3d(const VyGeBoundBlock3d& source) : VyGeEntity3d(source) {}

VyGeBoundBlock3d::VyGeBoundBlock3d(const VyGePoint3d& point1, const VyGePoint3d& point2)
    : VyGeEntity3d(new VyGeBoundBlock3dImpl(point1, point2)) {}

VyGeBoundBlock3d::VyGeBoundBlock3d(const VyGePoint3d& base, const VyGeVector3d& side1,
                                   const VyGeVector3d& side2, const VyGeVector3d& side3)
    : VyGeEntity3d(new VyGeBoundBlock3dImpl(base, side1, side2, side3)) {}

VyGeBoundBlock3d& VyGeBoundBlock3d::operator=(const VyGeBoundBlock3d& source) {
  if (type() == kBoundBlock3d && source.type() == kBoundBlock3d) {
    *geBoundBlock3dImplOf(m_pImpl) = *geBoundBlock3dImplOf(source.m_pImpl);
    return *this;
  }
  VyGeEntity3d::operator=(source);
  return *this;
}

void VyGeBoundBlock3d::getMinMaxPoints(VyGePoint3d& minPoint, VyGePoint3d& maxPoint) const {
  geBoundBlock3dImplOf(m_pImpl)->getMinMaxPoints(minPoint, maxPoint);
}

VyGePoint3d VyGeBoundBlock3d::minPoint() const { return geBoundBlock3dImplOf(m_pImpl)->minPoint(); }

VyGePoint3d VyGeBoundBlock3d::maxPoint() const { return geBoundBlock3dImplOf(m_pImpl)->maxPoint(); }

VyGePoint3d VyGeBoundBlock3d::center() const { return geBoundBlock3dImplOf(m_pImpl)->center(); }

void VyGeBoundBlock3d::getBaseAndSides(VyGePoint3d& base, VyGeVector3d& side1, VyGeVector3d& side2,
                                       VyGeVector3d& side3) const {
  geBoundBlock3dImplOf(m_pImpl)->getBaseAndSides(base, side1, side2, side3);
}

VyGeBoundBlock3d& VyGeBoundBlock3d::set(const VyGePoint3d& point1, const VyGePoint3d& point2) {
  geBoundBlock3dImplOf(m_pImpl)->set(point1, point2);
  return *this;
}

VyGeBoundBlock3d& VyGeBoundBlock3d::set(const VyGePoint3d& base, const VyGeVector3d& side1,
                                        const VyGeVector3d& side2, const VyGeVector3d& side3) {
  geBoundBlock3dImplOf(m_pImpl)->set(base, side1, side2, side3);
  return *this;
}

VyGeBoundBlock3d& VyGeBoundBlock3d::extend(const VyGePoint3d& point) {
  geBoundBlock3dImplOf(m_pImpl)->extend(point);
  return *this;
}

VyGeBoundBlock3d& VyGeBoundBlock3d::swell(double distance) {
  geBoundBlock3dImplOf(m_pImpl)->swell(distance);
  return *this;
}

bool VyGeBoundBlock3d::contains(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return geBoundBlock3dImplOf(m_pImpl)->contains(point, tol);
}

bool VyGeBoundBlock3d::isDisjoint(const VyGeBoundBlock3d& other, const VyGeTolerance& tol) const {
  return geBoundBlock3dImplOf(m_pImpl)->isDisjoint(*geBoundBlock3dImplOf(other.m_pImpl), tol);
}

bool VyGeBoundBlock3d::isBox() const { return geBoundBlock3dImplOf(m_pImpl)->isBox(); }

VyGeBoundBlock3d& VyGeBoundBlock3d::setToBox(bool toBox) {
  geBoundBlock3dImplOf(m_pImpl)->setToBox(toBox);
  return *this;
}
