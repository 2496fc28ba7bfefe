#pragma once
// VyGeSurfaceImpl: the root of every surface implementation. It fixes the order of the surface
// operations (after the eleven entity operations) and gives each a default: either a generic
// algorithm written in terms of a few primitives (paramOf, closestPointTo, getEnvelope, evaluate,
// getReparameterization) or the not-implemented report. A derived class that supplies the
// primitives gets every other operation for free.
//
// The order of the virtual functions below is the order of the surface operation table; keep it.
//
// Derivative buffer of evaluate(param, n, buffer, normal): (n + 1) x (n + 1) vectors, entry
// i·(n + 1) + j holding d^(i+j)S / du^i dv^j; entry 0 is the point. Only entries with i + j <= n
// are written; the caller clears the buffer first.
#include "kit/runtime/VyArray.h"
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeEntity3dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySharedPtr.h"

class VyGeCurve3d;
class VyGeCurve3dImpl;
class VyGeExtents3d;
class VyGeInterval;
class VyGeMatrix3d;
class VyGePointOnSurface;
class VyGeUvBox;

// The curves an intersection hands back; each entry owns its curve.
using VyGeCurve3dSharedArray = VyArray<VySharedPtr<VyGeCurve3d>>;

class VyGeSurfaceImpl : public VyGeEntity3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeSurfaceImpl)

  VyGeSurfaceImpl() = default;
  VyGeSurfaceImpl(const VyGeSurfaceImpl&) = default;
  VyGeSurfaceImpl& operator=(const VyGeSurfaceImpl&) = default;
  ~VyGeSurfaceImpl() override;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  // Not implemented here: a concrete surface copies itself.
  VyGeEntity3dImpl* copy() const override;
  // isOn(point, scratch parameter, tol).
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const override;

  // Surface operations, in table order.
  // Orientation test by sampling: the derivative cross product against the evaluated normal.
  virtual bool isLeftHanded() const;
  // The parameter of the point, searched within uvBox when one is given. Primitive.
  virtual VyGePoint2d paramOf(const VyGePoint3d& point, const VyGeUvBox* uvBox,
                              const VyGeTolerance& tol) const;
  // Primitive.
  virtual VyGePoint2d paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const;
  // True inside the envelope; outside it, true when the surface point there equals the point at
  // the parameter clamped into the envelope (a closed surface seen beyond its seam).
  virtual bool isInsideEnvelope(const VyGePoint2d& param, const VyGeTolerance& tol) const;
  // The parameter of the point goes to param; true when the surface point there is the point
  // within tol and inside the envelope.
  virtual bool isOn(const VyGePoint3d& point, VyGePoint2d& param, const VyGeTolerance& tol) const;
  virtual VyGePoint3d closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol) const;
  // param and uvBox may be null. Primitive.
  virtual VyGePoint3d closestPointTo(const VyGePoint3d& point, VyGePoint2d* param,
                                     const VyGeUvBox* uvBox, const VyGeTolerance& tol) const;
  // Fills the parameter of the point on surface; not available yet (reports not implemented).
  virtual VyGePointOnSurface& getClosestPointTo(const VyGePoint3d& point,
                                                VyGePointOnSurface& result,
                                                const VyGeTolerance& tol) const;
  virtual double distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const;
  virtual bool isNormalReversed() const;
  virtual VyGeSurfaceImpl& reverseNormal();
  // Primitive; outputs untouched when not implemented.
  virtual void getEnvelope(VyGeInterval& uRange, VyGeInterval& vRange) const;
  virtual bool isClosedInU(const VyGeTolerance& tol) const;
  virtual bool isClosedInV(const VyGeTolerance& tol) const;
  // The point; derivs gets Su, Sv for n = 1 and Su, Suu, Sv, Svv, Suv for n = 2 (nothing for
  // other n). The parameter is not reparameterized.
  virtual VyGePoint3d evalPoint(const VyGePoint2d& param, int n, VyGeVector3dArray& derivs,
                                VyGeVector3d& normal) const;
  virtual VyGePoint3d evalPoint(const VyGePoint2d& param, int n, VyGeVector3dArray& derivs) const;
  // The point at a parameter seen through the reparameterization.
  virtual VyGePoint3d pointAtParam(const VyGePoint2d& param) const;
  // Primitive: fills the derivative buffer (see the top of this file); normal may be null.
  virtual void evaluate(const VyGePoint2d& param, int n, VyGeVector3d* buffer,
                        VyGeVector3d* normal) const;
  // Sampled extents over the box met with the envelope, in the coordinate system that matrix
  // (when given) maps to the world. Throws VyError 5 when the box misses the envelope.
  virtual VyGeExtents3d getGeomExtents(const VyGeUvBox& uvBox, const VyGeMatrix3d* matrix) const;
  // The surface point at paramOf(point); true.
  virtual bool project(const VyGePoint3d& point, VyGePoint3d& projected,
                       const VyGeTolerance& tol) const;
  // Writes the identity (false, 1, 1, 0, 0) and answers false: not reparameterized.
  virtual bool getReparameterization(bool& swap, double& uScale, double& vScale, double& uShift,
                                     double& vShift) const;
  // Never changes this object: a class that supports it hands back, through newImpl, a new
  // implementation that the handle adopts. Not implemented here (answers 3).
  virtual VyResult setReparameterization(VyGeSurfaceImpl*& newImpl, bool swap, double uScale,
                                         double vScale, double uShift, double vShift);
  // The envelope before any reparameterization.
  virtual void getNativeEnvelope(VyGeInterval& uRange, VyGeInterval& vRange) const;
  virtual bool setEnvelope(const VyGeInterval& uRange, const VyGeInterval& vRange);
  // Appends the intersection curves (and, for a single touching point, the point).
  virtual bool getIntersectWith(const VyGeSurfaceImpl& other, VyGeCurve3dSharedArray& curves,
                                VyGePoint3dArray& points, const VyGeTolerance& tol) const;
  // Appends the points where the curve meets the surface and the curves they share.
  virtual bool getIntersectWithCurve(const VyGeCurve3dImpl& curve, VyGePoint3dArray& points,
                                     VyGeCurve3dSharedArray& overlaps,
                                     const VyGeTolerance& tol) const;
  // The curve at a fixed parameter (u when constantU) over the interval of the other direction;
  // new, owned by the caller.
  virtual VyGeCurve3d* makeIsoparamCurve(bool constantU, double value,
                                         const VyGeInterval& interval) const;
  // Appends the parameters and points of the surface's poles within uvBox (all when null).
  virtual bool getPoles(const VyGeUvBox* uvBox, VyGePoint2dArray& params, VyGePoint3dArray& points,
                        const VyGeTolerance& tol) const;

  // Not in the table: the not-implemented report for this surface.
  void reportNotImplemented(const char* qualifiedName) const;

protected:
  bool m_normalReversed = false;
};

// The parameter (u, v) given to a reparameterized surface mapped to its own: swap when asked,
// then (u - uShift) / uScale and (v - vShift) / vScale. A zero scale is reported (5) and taken
// as 1, so no infinity reaches the evaluation.
VyGePoint2d vyGeSurfaceNativeParam(const VyGePoint2d& param, bool swap, double uScale,
                                   double vScale, double uShift, double vShift);
