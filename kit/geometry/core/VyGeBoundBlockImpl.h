#pragma once
// Implementations behind VyGeBoundBlock3d and VyGeBoundBlock2d.
#include "kit/geometry/core/VyGeEntity2dImpl.h"
#include "kit/geometry/core/VyGeEntity3dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"

// Box form: first = minimum, second = maximum, the directions are X, Y, Z.
// Parallelepiped form: first = centre, second = half-lengths along dir[0..2]; the solid is
// centre + t1·h1·dir1 + t2·h2·dir2 + t3·h3·dir3, -1 <= ti <= 1.
class VyGeBoundBlock3dImpl : public VyGeEntity3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeBoundBlock3dImpl)

  // The empty box.
  VyGeBoundBlock3dImpl();
  VyGeBoundBlock3dImpl(const VyGeBoundBlock3dImpl& source) = default;
  VyGeBoundBlock3dImpl& operator=(const VyGeBoundBlock3dImpl& source) = default;
  VyGeBoundBlock3dImpl(const VyGePoint3d& point1, const VyGePoint3d& point2);
  VyGeBoundBlock3dImpl(const VyGePoint3d& base, const VyGeVector3d& side1,
                       const VyGeVector3d& side2, const VyGeVector3d& side3);
  ~VyGeBoundBlock3dImpl() override;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const override;
  VyGeEntity3dImpl& transformBy(const VyGeMatrix3d& matrix) override;
  VyGeEntity3dImpl& translateBy(const VyGeVector3d& vector) override;
  VyGeEntity3dImpl& rotateBy(double angle, const VyGeVector3d& axis,
                             const VyGePoint3d& centre) override;
  VyGeEntity3dImpl& mirror(const VyGePlane& plane) override;
  VyGeEntity3dImpl& scaleBy(double factor, const VyGePoint3d& centre) override;

  virtual void getMinMaxPoints(VyGePoint3d& minPoint, VyGePoint3d& maxPoint) const;
  virtual void getBaseAndSides(VyGePoint3d& base, VyGeVector3d& side1, VyGeVector3d& side2,
                               VyGeVector3d& side3) const;
  // Parallel or coplanar non-zero sides throw VyError 5 and leave the block unchanged.
  virtual VyGeBoundBlock3dImpl& set(const VyGePoint3d& base, const VyGeVector3d& side1,
                                    const VyGeVector3d& side2, const VyGeVector3d& side3);
  virtual VyGeBoundBlock3dImpl& set(const VyGePoint3d& point1, const VyGePoint3d& point2);
  virtual VyGeBoundBlock3dImpl& extend(const VyGePoint3d& point);
  virtual VyGeBoundBlock3dImpl& swell(double distance);
  virtual bool contains(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  virtual bool isDisjoint(const VyGeBoundBlock3dImpl& other, const VyGeTolerance& tol = gTol) const;
  virtual bool isBox() const;
  virtual VyGeBoundBlock3dImpl& setToBox(bool toBox);

  VyGePoint3d minPoint() const;
  VyGePoint3d maxPoint() const;
  VyGePoint3d center() const;
  // A box with min above max on some axis (the default state).
  bool isEmptyBox() const {
    return m_isBox && (m_first.x > m_second.x || m_first.y > m_second.y || m_first.z > m_second.z);
  }

  bool m_isBox;
  VyGePoint3d m_first;
  VyGePoint3d m_second;
  VyGeVector3d m_dir[3];

private:
  // Centre and half-lengths of either form.
  void centreAndHalves(VyGePoint3d& centre, VyGeVector3d& halves) const;
  // A rigid or general transform of the parallelepiped form, the box converted first.
  void transformDirections(const VyGeMatrix3d& matrix, bool rescale);
};

// Box form: first = minimum, second = maximum, zero sides.
// Parallelogram form: first = second = base; the solid is base + s·side1 + t·side2, 0 <= s, t <= 1.
class VyGeBoundBlock2dImpl : public VyGeEntity2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeBoundBlock2dImpl)

  // The box of the origin.
  VyGeBoundBlock2dImpl();
  VyGeBoundBlock2dImpl(const VyGeBoundBlock2dImpl& source) = default;
  VyGeBoundBlock2dImpl& operator=(const VyGeBoundBlock2dImpl& source) = default;
  VyGeBoundBlock2dImpl(const VyGePoint2d& point1, const VyGePoint2d& point2);
  VyGeBoundBlock2dImpl(const VyGePoint2d& base, const VyGeVector2d& side1,
                       const VyGeVector2d& side2);
  ~VyGeBoundBlock2dImpl() override;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const override;
  VyGeEntity2dImpl& transformBy(const VyGeMatrix2d& matrix) override;
  VyGeEntity2dImpl& translateBy(const VyGeVector2d& vector) override;

  void getMinMaxPoints(VyGePoint2d& minPoint, VyGePoint2d& maxPoint) const;
  void getBaseAndSides(VyGePoint2d& base, VyGeVector2d& side1, VyGeVector2d& side2) const;
  // The box spanning the points, in any order.
  VyGeBoundBlock2dImpl& set(const VyGePoint2d& point1, const VyGePoint2d& point2);
  VyGeBoundBlock2dImpl& set(const VyGePoint2d& base, const VyGeVector2d& side1,
                            const VyGeVector2d& side2);
  VyGeBoundBlock2dImpl& extend(const VyGePoint2d& point);
  bool isBox() const { return m_isBox; }

  VyGePoint2d m_first;
  VyGePoint2d m_second;
  VyGeVector2d m_side1;
  VyGeVector2d m_side2;
  bool m_isBox;
};
