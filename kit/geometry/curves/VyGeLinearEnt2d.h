#pragma once
// VyGeLinearEnt2d: the common handle of the 2D straight curves (VyGeLine2d, VyGeRay2d,
// VyGeLineSeg2d). The entity is basePoint + t·direction over its parameter interval.
#include "kit/geometry/curves/VyGeCurve2d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeVector2d.h"

class VyGeLinearEnt2dImpl;
class VyGeLine2d;

class VyGeLinearEnt2d : public VyGeCurve2d {
public:
  VyGeLinearEnt2d(const VyGeLinearEnt2d& source) = default;
  VyGeLinearEnt2d& operator=(const VyGeLinearEnt2d& source) = default;

  VyGeLinearEnt2dImpl* linearImpl() const;

  // True when the carrier lines cross at a point within the bounds of both entities; point is
  // written only then. Parallel directions (the sine of their angle not above tol.equalVector,
  // whatever their lengths) and zero directions never intersect.
  bool intersectWith(const VyGeLinearEnt2d& line, VyGePoint2d& point,
                     const VyGeTolerance& tol = gTol) const;
  // The common part of two colinear entities: a new segment, ray or line owned by the caller, or
  // null (and false) when they do not overlap.
  bool overlap(const VyGeLinearEnt2d& line, VyGeLinearEnt2d*& overlap,
               const VyGeTolerance& tol = gTol) const;
  // Same or opposite directions. A direction not longer than tol.equalVector is reported as
  // invalid input through the error callback.
  bool isParallelTo(const VyGeLinearEnt2d& line, const VyGeTolerance& tol = gTol) const;
  // False when either direction is not longer than tol.equalVector.
  bool isPerpendicularTo(const VyGeLinearEnt2d& line, const VyGeTolerance& tol = gTol) const;
  // Parallel, with the other's base point on this carrier line within tol.equalPoint.
  bool isColinearTo(const VyGeLinearEnt2d& line, const VyGeTolerance& tol = gTol) const;
  // line becomes the line through point along this direction turned by -pi/2 (same length).
  void getPerpLine(const VyGePoint2d& point, VyGeLine2d& line) const;
  // The point at parameter 0.
  VyGePoint2d pointOnLine() const;
  // The unit direction; a (near) zero direction comes back unchanged.
  VyGeVector2d direction() const;
  // The carrier line, with the stored (unnormalized) direction.
  void getLine(VyGeLine2d& line) const;

protected:
  VyGeLinearEnt2d() = default;
  // Takes ownership of pImpl.
  explicit VyGeLinearEnt2d(VyGeLinearEnt2dImpl* pImpl);
};
