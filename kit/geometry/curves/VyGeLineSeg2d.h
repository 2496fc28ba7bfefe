#pragma once
// VyGeLineSeg2d: the bounded 2D line segment. Built from two points it has basePoint = start,
// direction = end - start and the parameter interval [0, 1]; setInterval may give it another.
#include "kit/geometry/curves/VyGeLinearEnt2d.h"

class VyGeLineSeg2dImpl;

class VyGeLineSeg2d : public VyGeLinearEnt2d {
public:
  // At the origin with a zero direction, interval [0, 1].
  VyGeLineSeg2d();
  VyGeLineSeg2d(const VyGeLineSeg2d& source);
  VyGeLineSeg2d(const VyGePoint2d& start, const VyGePoint2d& end);
  VyGeLineSeg2d(const VyGePoint2d& point, const VyGeVector2d& vector);
  // Copies the values (with the interval) in place when both are segments.
  VyGeLineSeg2d& operator=(const VyGeLineSeg2d& source);

  VyGeLineSeg2dImpl* segImpl() const;

  // Both reset the interval to [0, 1].
  VyGeLineSeg2d& set(const VyGePoint2d& start, const VyGePoint2d& end);
  VyGeLineSeg2d& set(const VyGePoint2d& point, const VyGeVector2d& vector);
  // Tangent constructions; not implemented.
  VyGeLineSeg2d& set(const VyGeCurve2d& curve, const VyGePoint2d& point, double& param,
                     bool& success);
  VyGeLineSeg2d& set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2, double& param1,
                     double& param2, bool& success);

  // The points at the ends and in the middle of the interval.
  VyGePoint2d startPoint() const;
  VyGePoint2d midPoint() const;
  VyGePoint2d endPoint() const;
  // The point at the fraction blend of the way from start to end.
  VyGePoint2d baryComb(double blend) const;
  // line becomes the perpendicular bisector: through the mid point along the unit direction
  // turned by +pi/2 (a zero direction for a zero-length segment).
  void getBisector(VyGeLine2d& line) const;
};
