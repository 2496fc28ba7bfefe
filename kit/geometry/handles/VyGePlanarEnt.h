#pragma once
// VyGePlanarEnt: the public handle of flat surfaces: an origin, two in-plane axes (stored as the
// plane was set) and a unit normal.
#include "kit/geometry/handles/VyGeSurface.h"

class VyGeLinearEnt3d;
class VyGePlanarEntImpl;

class VyGePlanarEnt : public VyGeSurface {
public:
  VyGePlanarEnt(const VyGePlanarEnt& source) = default;
  VyGePlanarEnt& operator=(const VyGePlanarEnt& source) = default;

  VyGePlanarEntImpl* planarImpl() const;

  // Where the line carrying the entity meets the plane, written also when it lies beyond the
  // entity's bounds; true when the point is on the entity. False when |normal · direction| is
  // within equalPoint (parallel).
  bool intersectWith(const VyGeLinearEnt3d& line, VyGePoint3d& point,
                     const VyGeTolerance& tol = gTol) const;
  // Where the line through pointOnLine along direction meets the plane; false when
  // |normal · direction| is below equalVector.
  bool intersectWith(const VyGePoint3d& pointOnLine, const VyGeVector3d& direction,
                     VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;

  using VyGeSurface::closestPointTo;
  // The point of this plane nearest the linear entity; pntOnLine gets the entity's point.
  VyGePoint3d closestPointTo(const VyGeLinearEnt3d& line, VyGePoint3d& pntOnLine,
                             const VyGeTolerance& tol = gTol) const;
  // The point of this plane nearest the other; pntOnOther gets the other's point.
  VyGePoint3d closestPointTo(const VyGePlanarEnt& other, VyGePoint3d& pntOnOther,
                             const VyGeTolerance& tol = gTol) const;

  // The normal is perpendicular to the line's direction.
  bool isParallelTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol = gTol) const;
  // The normals are parallel or opposite.
  bool isParallelTo(const VyGePlanarEnt& other, const VyGeTolerance& tol = gTol) const;
  bool isPerpendicularTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol = gTol) const;
  bool isPerpendicularTo(const VyGePlanarEnt& other, const VyGeTolerance& tol = gTol) const;
  // The same plane within the tolerance.
  bool isCoplanarTo(const VyGePlanarEnt& other, const VyGeTolerance& tol = gTol) const;

  // The origin and the two axes normalized with gTol.
  void get(VyGePoint3d& origin, VyGeVector3d& uAxis, VyGeVector3d& vAxis) const;
  // origin + u axis, origin, origin + v axis.
  void get(VyGePoint3d& uPnt, VyGePoint3d& origin, VyGePoint3d& vPnt) const;
  // The stored origin and axes.
  void getCoordSystem(VyGePoint3d& origin, VyGeVector3d& axis1, VyGeVector3d& axis2) const;
  // The origin.
  VyGePoint3d pointOnPlane() const;
  // The unit normal.
  VyGeVector3d normal() const;
  // a, b, c = the normal; d = -(normal · origin).
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  // (point - origin) · normal: positive on the normal's side.
  double signedDistanceTo(const VyGePoint3d& point) const;

protected:
  VyGePlanarEnt() = default;
  // Takes ownership of pImpl.
  explicit VyGePlanarEnt(VyGePlanarEntImpl* pImpl);
};
