#pragma once
// VyGeSurface: the public handle of every surface. It forwards to the surface implementation
// (VyGeSurfaceImpl); closestPointTo, getClosestPointTo and paramOf (point, tol) ask the operation
// recorder before they run.
//
// A surface parameter is a VyGePoint2d (u, v); the parameter range is a pair of intervals (a
// VyGeUvBox, u first), the envelope.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeEntity3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeCurve3d;
class VyGeExtents3d;
class VyGeInterval;
class VyGePointOnSurface;
class VyGeSurfaceImpl;
class VyGeUvBox;

class VyGeSurface : public VyGeEntity3d {
public:
  VyGeSurface(const VyGeSurface& source) = default;
  VyGeSurface& operator=(const VyGeSurface& source) = default;

  VyGeSurfaceImpl* surfaceImpl() const;

  // The (u, v) parameter of the point. Hooked ("projectpoint").
  VyGePoint2d paramOf(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  // Searched within range when one is given; with null the plain form above (not hooked).
  VyGePoint2d paramOf(const VyGePoint3d& point, const VyGeUvBox* range,
                      const VyGeTolerance& tol = gTol) const;
  using VyGeEntity3d::isOn;
  bool isOn(const VyGePoint3d& point, VyGePoint2d& param, const VyGeTolerance& tol = gTol) const;
  // The nearest point of the surface. Hooked ("closestpoint").
  VyGePoint3d closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  // The nearest point as a point on this surface. Hooked ("closestpoint").
  void getClosestPointTo(const VyGePoint3d& point, VyGePointOnSurface& result,
                         const VyGeTolerance& tol = gTol) const;
  double distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  bool isNormalReversed() const;
  VyGeSurface& reverseNormal();
  bool isLeftHanded() const;
  void getEnvelope(VyGeInterval& uRange, VyGeInterval& vRange) const;
  void getEnvelope(VyGeUvBox& range) const;
  bool isClosedInU(const VyGeTolerance& tol = gTol) const;
  bool isClosedInV(const VyGeTolerance& tol = gTol) const;
  // The point, after the reparameterization is applied.
  VyGePoint3d pointAtParam(const VyGePoint2d& param) const;
  // The point and its derivatives: Su, Sv for 1; Su, Suu, Sv, Svv, Suv for 2.
  VyGePoint3d pointAtParam(const VyGePoint2d& param, int numDeriv,
                           VyGeVector3dArray& derivatives) const;
  VyGePoint3d pointAtParam(const VyGePoint2d& param, int numDeriv, VyGeVector3dArray& derivatives,
                           VyGeVector3d& normal) const;
  // The implementation's own evaluation (no reparameterization) into a derivative buffer of
  // (numDeriv + 1)² vectors; normal may be null.
  void evaluate(const VyGePoint2d& param, int numDeriv, VyGeVector3d* derivatives,
                VyGeVector3d* normal = nullptr) const;
  bool project(const VyGePoint3d& point, VyGePoint3d& projected,
               const VyGeTolerance& tol = gTol) const;
  // The extents over the range, in the coordinate system that xform maps to the world.
  VyGeExtents3d getGeomExtents(const VyGeUvBox& range, const VyGeMatrix3d* xform = nullptr) const;
  void getReparameterization(bool& swap, double& scaleU, double& scaleV, double& offsetU,
                             double& offsetV) const;
  // A surface that cannot change its own parameterization is replaced by one that can; when
  // there is none the surface stays as it was.
  void setReparameterization(bool swap, double scaleU, double scaleV, double offsetU,
                             double offsetV);
  bool getPoles(const VyGeUvBox* range, VyGePoint2dArray& params, VyGePoint3dArray& points,
                const VyGeTolerance& tol = gTol) const;
  // A new curve at the fixed parameter (u when byU, the curve running along v) over the whole
  // range of the other direction; the caller owns it.
  VyGeCurve3d* makeIsoparamCurve(bool byU, double param) const;
  // The same over the part of the other direction's range inside range; null when they do not
  // overlap.
  VyGeCurve3d* makeIsoparamCurve(bool byU, double param, const VyGeInterval& range) const;

protected:
  VyGeSurface() = default;
  // Takes ownership of pImpl.
  explicit VyGeSurface(VyGeSurfaceImpl* pImpl);
};
