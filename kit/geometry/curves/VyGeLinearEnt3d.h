#pragma once
// VyGeLinearEnt3d: the common handle of the 3D straight curves (VyGeLine3d, VyGeRay3d,
// VyGeLineSeg3d). The entity is basePoint + t·direction over its parameter interval.
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeLinearEnt3dImpl;
class VyGeLine3d;
class VyGePlanarEnt;
class VyGePlane;

class VyGeLinearEnt3d : public VyGeCurve3d {
public:
  VyGeLinearEnt3d(const VyGeLinearEnt3d& source) = default;
  VyGeLinearEnt3d& operator=(const VyGeLinearEnt3d& source) = default;

  VyGeLinearEnt3dImpl* linearImpl() const;

  using VyGeCurve3d::intersectWith;
  // True when the two entities meet within both their bounds; point is written only then
  // (parallel, skew or out-of-bounds lines leave it as it was).
  bool intersectWith(const VyGeLinearEnt3d& line, VyGePoint3d& point,
                     const VyGeTolerance& tol = gTol) const;
  // The planar entity's own intersection with this entity.
  bool intersectWith(const VyGePlanarEnt& plane, VyGePoint3d& point,
                     const VyGeTolerance& tol = gTol) const;
  // Not implemented.
  bool projIntersectWith(const VyGeLinearEnt3d& line, const VyGeVector3d& projDir,
                         VyGePoint3d& pntOnThis, VyGePoint3d& pntOnOther,
                         const VyGeTolerance& tol = gTol) const;
  // The common part of two colinear entities: a new segment, ray or line owned by the caller, or
  // null (and false) when they do not overlap.
  bool overlap(const VyGeLinearEnt3d& line, VyGeLinearEnt3d*& overlap,
               const VyGeTolerance& tol = gTol) const;
  // Whether the whole entity lies in the plane; not implemented.
  bool isOn(const VyGePlanarEnt& plane, const VyGeTolerance& tol = gTol) const;
  using VyGeCurve3d::isOn;

  // The direction tests answer false for a zero-length direction.
  bool isParallelTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol = gTol) const;
  bool isParallelTo(const VyGePlanarEnt& plane, const VyGeTolerance& tol = gTol) const;
  bool isPerpendicularTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol = gTol) const;
  bool isPerpendicularTo(const VyGePlanarEnt& plane, const VyGeTolerance& tol = gTol) const;
  bool isColinearTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol = gTol) const;

  // The plane through point normal to the direction.
  void getPerpPlane(const VyGePoint3d& point, VyGePlane& plane) const;
  // The point at parameter 0.
  VyGePoint3d pointOnLine() const;
  // The unit direction; a direction not longer than gTol.equalVector comes back unchanged.
  VyGeVector3d direction() const;
  // The carrier line, with a unit direction.
  void getLine(VyGeLine3d& line) const;

protected:
  VyGeLinearEnt3d() = default;
  // Takes ownership of pImpl.
  explicit VyGeLinearEnt3d(VyGeLinearEnt3dImpl* pImpl);
};

// The parameter range that the bound block covers along the line: from the least to the greatest
// parameter of the block's eight corners (closestPointTo with tol). range becomes bounded on both
// sides; its own tolerance stays as it was.
void vyGeLineParamRangeOfBlock(const VyGeLinearEnt3d& line, const VyGeBoundBlock3d& block,
                               VyGeInterval& range, const VyGeTolerance& tol = gTol);
