#pragma once
// Closed-form sections of a circular cylinder and a circular cone by a plane. The routines read
// only what they need of the quadric (cylinder: radius, a point on the axis, the axis; cone:
// apex, axis, half angle) and describe each resulting curve as a plain record, which the caller
// turns into curve entities.
#include "kit/runtime/VyArray.h"
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGePlanarEntImpl;

// One section curve.
struct VyGePlaneConicCurve {
  enum Kind : int { kLine = 0, kCircle = 1, kEllipse = 2 };
  Kind kind = kLine;
  // Line: a point on it. Circle, ellipse: the centre.
  VyGePoint3d point;
  // Line: its direction. Circle: its normal. Ellipse: its unit major axis.
  VyGeVector3d direction;
  // Ellipse: its unit minor axis.
  VyGeVector3d minorAxis;
  // Circle: the radius. Ellipse: the major radius.
  double majorRadius = 0.0;
  // Ellipse: the minor radius.
  double minorRadius = 0.0;
};

// A circular cylinder: every point at distance |radius| from the axis line.
struct VyGeCylinderData {
  double radius = 0.0;
  VyGePoint3d origin; // a point on the axis
  VyGeVector3d axis;  // the axis direction (any length but zero)
};

// A circular cone (both nappes): the points X with angle(X - apex, ±axis) = halfAngle.
struct VyGeConeData {
  VyGePoint3d apex;
  VyGeVector3d axis;      // any length but zero
  double halfAngle = 0.0; // in (0, pi/2)
};

class VyGePlaneConicInt {
public:
  // Answers of the routines.
  enum Result : int { kNoCurve = 0, kFound = 1, kNotHandled = 2 };

  // Appends the lines, circle or ellipse where the plane meets the cylinder; kNoCurve when the
  // plane misses it. points is neither read nor written. A zero axis gives kNoCurve.
  static int intersectPlaneCylinder(const VyGePlanarEntImpl& plane, const VyGeCylinderData& cyl,
                                    VyArray<VyGePlaneConicCurve>& curves, VyGePoint3dArray& points,
                                    const VyGeTolerance& tol);

  // Appends the two lines through the apex, the tangent line, the circle or the ellipse where the
  // plane meets the cone, or the apex alone to points when the plane touches the cone only there
  // (kFound in each case). kNotHandled, with nothing appended, for the parabolic and hyperbolic
  // sections and for a cone that is not one (zero axis, half angle outside (0, pi/2)).
  // tol.equalPoint serves as distance and as angle tolerance.
  static int intersectPlaneCone(const VyGePlanarEntImpl& plane, const VyGeConeData& cone,
                                VyArray<VyGePlaneConicCurve>& curves, VyGePoint3dArray& points,
                                const VyGeTolerance& tol);

  // Where the line through point along direction meets the double cone: 0, 1 (tangent, or a
  // line parallel to a generator) or 2 points (p1 nearer the start of the direction).
  static int intersectLineCone(const VyGeConeData& cone, const VyGePoint3d& point,
                               const VyGeVector3d& direction, VyGePoint3d& p1, VyGePoint3d& p2,
                               const VyGeTolerance& tol);
};
