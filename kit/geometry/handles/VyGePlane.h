#pragma once
// VyGePlane: the unbounded plane. The default plane is the XY plane: origin (0, 0, 0), u axis
// (1, 0, 0), v axis (0, 1, 0), normal (0, 0, 1).
#include "kit/geometry/handles/VyGePlanarEnt.h"

class VyGeLine3d;
class VyGePlaneImpl;

class VyGePlane : public VyGePlanarEnt {
public:
  // The XY plane.
  VyGePlane();
  VyGePlane(const VyGePlane& source) = default;
  // As set with origin and normal.
  VyGePlane(const VyGePoint3d& origin, const VyGeVector3d& normal);
  // As set with three points.
  VyGePlane(const VyGePoint3d& uPnt, const VyGePoint3d& origin, const VyGePoint3d& vPnt);
  // As set with origin and axes.
  VyGePlane(const VyGePoint3d& origin, const VyGeVector3d& uAxis, const VyGeVector3d& vAxis);
  // The plane a·x + b·y + c·z + d = 0: origin -d·(a, b, c)/(a² + b² + c²), the point nearest the
  // world origin, and normal (a, b, c) normalized.
  VyGePlane(double a, double b, double c, double d);
  // Copies the other's planar data in place when both are planes.
  VyGePlane& operator=(const VyGePlane& source);

  VyGePlaneImpl* planeImpl() const;

  // Origin stored; the normal normalized with gTol; u axis from the geometry context's
  // orthogonal-vector callback; v axis = unit normal x u axis. A zero normal is reported (5).
  VyGePlane& set(const VyGePoint3d& origin, const VyGeVector3d& normal);
  // origin and the axes uPnt - origin, vPnt - origin.
  VyGePlane& set(const VyGePoint3d& uPnt, const VyGePoint3d& origin, const VyGePoint3d& vPnt);
  // Origin and axes stored unchanged; normal = unit(unit u axis x unit v axis). A zero axis or
  // parallel axes are reported (5).
  VyGePlane& set(const VyGePoint3d& origin, const VyGeVector3d& uAxis, const VyGeVector3d& vAxis);
  // The plane a·x + b·y + c·z + d = 0; a zero (a, b, c) is reported (5).
  VyGePlane& set(double a, double b, double c, double d);

  using VyGePlanarEnt::intersectWith;
  // The line where the planes meet, along this normal x other normal; false (line untouched)
  // when the planes are parallel within equalVector.
  bool intersectWith(const VyGePlane& other, VyGeLine3d& line,
                     const VyGeTolerance& tol = gTol) const;

  // The coordinate planes through the origin (XY: axes X and Y; YZ: Y and Z; ZX: Z and X). Their
  // implementations live in static storage and are never freed; they are ready once static
  // initialisation of the geometry library has passed them.
  static const VyGePlane kXYPlane;
  static const VyGePlane kYZPlane;
  static const VyGePlane kZXPlane;

private:
  // Takes ownership of pImpl (the constant planes pass static implementations).
  explicit VyGePlane(VyGePlaneImpl* pImpl);
};
