#pragma once
// Axis-aligned 2D box. The empty (invalid) box has min above max; the default one is
// min (1e20, 1e20), max (-1e20, -1e20).
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector2d.h"

class VyGeMatrix2d;

class VyGeExtents2d {
public:
  constexpr VyGeExtents2d() : m_min(1e20, 1e20), m_max(-1e20, -1e20) {}
  // Stored as given (no sorting).
  constexpr VyGeExtents2d(const VyGePoint2d& minPoint, const VyGePoint2d& maxPoint)
      : m_min(minPoint), m_max(maxPoint) {}

  static const VyGeExtents2d kInvalid;

  const VyGePoint2d& minPoint() const { return m_min; }
  const VyGePoint2d& maxPoint() const { return m_max; }
  VyGePoint2d center() const {
    return VyGePoint2d((m_min.x + m_max.x) * 0.5, (m_min.y + m_max.y) * 0.5);
  }
  VyGeVector2d diagonal() const { return m_max - m_min; }
  // Stored as given.
  VyGeExtents2d& set(const VyGePoint2d& minPoint, const VyGePoint2d& maxPoint) {
    m_min = minPoint;
    m_max = maxPoint;
    return *this;
  }
  // The box spanning the two points, in any order.
  VyGeExtents2d& comparingSet(const VyGePoint2d& p1, const VyGePoint2d& p2);
  // Back to the empty box.
  VyGeExtents2d& reset() {
    *this = VyGeExtents2d();
    return *this;
  }

  bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y; }

  // An invalid box becomes the point; a valid one widens per coordinate.
  VyGeExtents2d& addPoint(const VyGePoint2d& p);
  VyGeExtents2d& addPoints(const VyGePoint2dArray& points);
  // An invalid box becomes a copy of the other; otherwise the union.
  VyGeExtents2d& addExt(const VyGeExtents2d& other);
  // Adds min + v and max + v to a valid box; an invalid box is unchanged.
  VyGeExtents2d& expandBy(const VyGeVector2d& v);
  // The axis-aligned box of the transformed rectangle; an invalid box is unchanged.
  VyGeExtents2d& transformBy(const VyGeMatrix2d& m);

  // Both invalid, or both valid with equal corners (points within equalPoint).
  bool isEqualTo(const VyGeExtents2d& other, const VyGeTolerance& tol = gTol) const;
  bool contains(const VyGePoint2d& p, const VyGeTolerance& tol = gTol) const;
  bool contains(const VyGeExtents2d& other, const VyGeTolerance& tol = gTol) const;
  bool isDisjoint(const VyGeExtents2d& other, const VyGeTolerance& tol = gTol) const;

  // Without a result: 1 apart, 2 this contains the other, 3 the other contains this, 4 overlap
  // (all within gTol). With a result: the intersection box (no tolerance) and 4, or 0 when empty.
  int intersectWith(const VyGeExtents2d& other, VyGeExtents2d* result = nullptr) const;

  VyGePoint2d m_min;
  VyGePoint2d m_max;
};

inline constexpr VyGeExtents2d VyGeExtents2d::kInvalid{};
