#pragma once
// The planar part shared by the implementation records of planar entities (line, circle, arc,
// point, lightweight polyline, shape, text): the unit normal of the entity's plane and the
// extrusion thickness along it. It is a second base beside the entity's implementation record.
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeMatrix3d;

class VyDb2dEntityImpl {
public:
  virtual ~VyDb2dEntityImpl() = default;

  const VyGeVector3d& normal() const { return m_normal; }
  // 5 "Invalid input" for a vector not longer than 1e-10 (the normal stays); otherwise the vector
  // divided by its length becomes the normal.
  void setNormal(const VyGeVector3d& normal);
  // Stores the vector as it is: for readers whose value already passed the normal check.
  void setNormalUnchecked(const VyGeVector3d& normal) { m_normal = normal; }

  virtual double thickness() const { return m_thickness; }
  virtual void setThickness(double thickness) { m_thickness = thickness; }

  // Maps the normal by the rotation and scale part of the matrix and scales the thickness by the
  // mapped normal's length; the normal becomes the mapped one normalised unless that length is
  // within 1e-10 of zero. Always succeeds.
  virtual void transformNormal(const VyGeMatrix3d& matrix);

protected:
  VyGeVector3d m_normal = VyGeVector3d::kZAxis;
  double m_thickness = 0.0;
};
