#pragma once
// VyGeLineSeg3d: the bounded 3D line segment. Built from two points it has basePoint = start,
// direction = end - start and the parameter interval [0, 1].
#include "kit/geometry/curves/VyGeLinearEnt3d.h"

class VyGeLineSeg3dImpl;

class VyGeLineSeg3d : public VyGeLinearEnt3d {
public:
  // At the origin with a zero direction, interval [0, 1].
  VyGeLineSeg3d();
  VyGeLineSeg3d(const VyGeLineSeg3d& source);
  VyGeLineSeg3d(const VyGePoint3d& start, const VyGePoint3d& end);
  VyGeLineSeg3d(const VyGePoint3d& point, const VyGeVector3d& vector);
  // Copies the values (with the interval) in place when both are segments.
  VyGeLineSeg3d& operator=(const VyGeLineSeg3d& source);

  VyGeLineSeg3dImpl* segImpl() const;

  // Both reset the interval to [0, 1].
  VyGeLineSeg3d& set(const VyGePoint3d& point, const VyGeVector3d& vector);
  VyGeLineSeg3d& set(const VyGePoint3d& start, const VyGePoint3d& end);
  // Tangent constructions; not implemented.
  VyGeLineSeg3d& set(const VyGeCurve3d& curve, const VyGePoint3d& point, double& param,
                     bool& success);
  VyGeLineSeg3d& set(const VyGeCurve3d& curve1, const VyGeCurve3d& curve2, double& param1,
                     double& param2, bool& success);

  VyGePoint3d startPoint() const;
  VyGePoint3d midPoint() const;
  VyGePoint3d endPoint() const;
  // The point at the fraction blend of the way from start to end.
  VyGePoint3d baryComb(double blend) const;
  // The plane through the mid point normal to the segment.
  void getBisector(VyGePlane& plane) const;
  // The distance from the point to the carrier line (tol is not used).
  double distanceToInfiniteLine(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  // When other is parallel and starts at this end and reaches beyond it, this segment becomes
  // the segment from its start to the other's end, interval [0, 1]; otherwise nothing changes.
  VyGeLineSeg3d& joinWith(const VyGeLineSeg3d& other, const VyGeTolerance& tol = gTol);
};
