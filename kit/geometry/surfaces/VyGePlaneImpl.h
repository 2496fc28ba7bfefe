#pragma once
// VyGePlaneImpl: the unbounded plane (kind kPlane). It adds the setters, the plane-plane and
// plane-line intersections and the dispatch of surface-surface intersections to the planar
// entity. Objects live in the class's pool; the constant coordinate planes live in static
// storage as VyGeStaticImpl<VyGePlaneImpl>.
#include "kit/geometry/surfaces/VyGePlanarEntImpl.h"

class VyGeLine3d;
class VyGeLineSeg3d;

class VyGePlaneImpl : public VyGePlanarEntImpl {
public:
  VY_GE_POOLED_IMPL(VyGePlaneImpl)

  // The XY plane: origin 0, axes X and Y, normal Z.
  VyGePlaneImpl();
  VyGePlaneImpl(const VyGePlaneImpl&) = default;
  // A copy of another planar entity's frame and envelopes.
  explicit VyGePlaneImpl(const VyGePlanarEntImpl& source) : VyGePlanarEntImpl(source) {}
  // Each of these runs the setter with the same arguments on a zero frame.
  VyGePlaneImpl(const VyGePoint3d& origin, const VyGeVector3d& normal);
  VyGePlaneImpl(const VyGePoint3d& uPnt, const VyGePoint3d& origin, const VyGePoint3d& vPnt);
  VyGePlaneImpl(const VyGePoint3d& origin, const VyGeVector3d& uAxis, const VyGeVector3d& vAxis);
  VyGePlaneImpl(double a, double b, double c, double d);
  VyGePlaneImpl& operator=(const VyGePlaneImpl&) = default;
  ~VyGePlaneImpl() override;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;

  // Surface operations.
  // Planes and (not yet) bounded planes give lines and segments; the cylinder and cone kinds
  // are reported as not implemented until their classes exist; any other kind answers false.
  bool getIntersectWith(const VyGeSurfaceImpl& other, VyGeCurve3dSharedArray& curves,
                        VyGePoint3dArray& points, const VyGeTolerance& tol) const override;

  // Plane operations, in table order.
  using VyGePlanarEntImpl::intersectWith;
  // Not implemented.
  virtual bool intersectWith(const VyGePlanarEntImpl& boundedPlane, VyGeLineSeg3d& segment,
                             const VyGeTolerance& tol) const;
  // The line where the planes meet, along this normal x other normal; false when parallel.
  virtual bool intersectWith(const VyGePlaneImpl& other, VyGeLine3d& line,
                             const VyGeTolerance& tol) const;
  // Origin and axes stored as given; normal = unit(unit(uAxis) x unit(vAxis)). A zero axis or
  // parallel axes are reported with 5 and leave the plane unchanged.
  virtual VyGePlaneImpl& set(const VyGePoint3d& origin, const VyGeVector3d& uAxis,
                             const VyGeVector3d& vAxis);
  // The plane a·x + b·y + c·z + d = 0: origin -d·(a, b, c)/(a² + b² + c²), the point nearest the
  // world origin, and normal (a, b, c). A zero (a, b, c) is reported with 5.
  virtual VyGePlaneImpl& set(double a, double b, double c, double d);
  // set(origin, uPnt - origin, vPnt - origin).
  virtual VyGePlaneImpl& set(const VyGePoint3d& uPnt, const VyGePoint3d& origin,
                             const VyGePoint3d& vPnt);
  // Origin stored; unit normal (gTol); u axis from the context's orthogonal-vector callback;
  // v axis = normal x u axis. A zero normal is reported with 5 and leaves the plane unchanged.
  virtual VyGePlaneImpl& set(const VyGePoint3d& origin, const VyGeVector3d& normal);
  // Lines and segments only: their meeting point with the plane is appended. Other curve kinds
  // answer false.
  virtual bool intersectWithCurve(const VyGeCurve3dImpl& curve, const void* unused,
                                  VyGePoint3dArray& points, const VyGeTolerance& tol) const;

  // Copies the other's frame and envelopes in place.
  void assignPlanar(const VyGePlanarEntImpl& other) {
    if (&other != this)
      VyGePlanarEntImpl::operator=(other);
  }
};
