#pragma once
// Axis-aligned 3D box with an explicit empty state: min (1e20, 1e20, 1e20), max (-1e20, -1e20,
// -1e20). Valid when min <= max on every axis; a single point is a valid box. Comparisons use
// equalPoint of the tolerance.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeMatrix3d;
class VyGeExtents2d;

class VyGeExtents3d {
public:
  constexpr VyGeExtents3d() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}
  // Stored as given (no sorting).
  constexpr VyGeExtents3d(const VyGePoint3d& minPoint, const VyGePoint3d& maxPoint)
      : m_min(minPoint), m_max(maxPoint) {}

  static const VyGeExtents3d kInvalid;

  const VyGePoint3d& minPoint() const { return m_min; }
  const VyGePoint3d& maxPoint() const { return m_max; }
  VyGePoint3d center() const {
    return VyGePoint3d((m_min.x + m_max.x) * 0.5, (m_min.y + m_max.y) * 0.5,
                       (m_min.z + m_max.z) * 0.5);
  }
  VyGeVector3d diagonal() const { return m_max - m_min; }
  // Stored as given.
  VyGeExtents3d& set(const VyGePoint3d& minPoint, const VyGePoint3d& maxPoint) {
    m_min = minPoint;
    m_max = maxPoint;
    return *this;
  }
  // The box spanning the two points, in any order.
  VyGeExtents3d& comparingSet(const VyGePoint3d& p1, const VyGePoint3d& p2);
  // Back to the empty box.
  VyGeExtents3d& reset() {
    *this = VyGeExtents3d();
    return *this;
  }

  bool isValidExtents() const {
    return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z;
  }

  // An invalid box becomes the point; a valid one widens per coordinate.
  VyGeExtents3d& addPoint(const VyGePoint3d& point);
  // An invalid box becomes a copy of the other; otherwise the union (an invalid other changes
  // nothing).
  VyGeExtents3d& addExt(const VyGeExtents3d& other);
  // The box of the points, added with addExt; an empty array changes nothing.
  VyGeExtents3d& addPoints(const VyGePoint3dArray& points);
  // Adds the points min + v and max + v.
  VyGeExtents3d& expandBy(const VyGeVector3d& vector);
  // The axis-aligned box of the transformed box (exact for an affine matrix); the empty box
  // stays empty.
  VyGeExtents3d& transformBy(const VyGeMatrix3d& matrix);

  // Both invalid: true; both valid: corners equal as points; otherwise false.
  bool isEqualTo(const VyGeExtents3d& other, const VyGeTolerance& tol = gTol) const;
  bool operator==(const VyGeExtents3d& other) const { return isEqualTo(other, gTol); }
  bool operator!=(const VyGeExtents3d& other) const { return !isEqualTo(other, gTol); }
  bool contains(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  bool contains(const VyGeExtents3d& other, const VyGeTolerance& tol = gTol) const;
  // Apart by more than equalPoint on some axis.
  bool isDisjoint(const VyGeExtents3d& other, const VyGeTolerance& tol = gTol) const;
  // Apart by more than equalPoint as a Euclidean distance.
  bool isDisjointByGap(const VyGeExtents3d& other, const VyGeTolerance& tol = gTol) const;

  // Without a result: 1 apart, 2 this contains the other, 3 the other contains this, 4 overlap
  // (all within gTol). With a result: the intersection box (no tolerance) and 4, or 0 when it is
  // empty (the result is then left inverted).
  int intersectWith(const VyGeExtents3d& other, VyGeExtents3d* result = nullptr) const;

  // The 2D box of two axes: bits 0-1 of code give the 3D axis (0 x, 1 y, 2 z) that becomes the
  // 2D x axis, bits 2-3 the one that becomes the 2D y axis.
  VyGeExtents2d convert2d(int code) const;

  VyGePoint3d m_min;
  VyGePoint3d m_max;
};

inline constexpr VyGeExtents3d VyGeExtents3d::kInvalid{};
