#pragma once
// VyGeCircArc2d: a circle or a circular arc in the plane, parameterized by angle in radians.
// A positive sweep runs counter-clockwise; a clockwise arc measures its public angles clockwise
// from the reference vector. The parameter grows from the start point to the end point.
#include "kit/geometry/curves/VyGeCurve2d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeVector2d.h"

class VyGeCircArc2dImpl;
class VyGeExtents2d;
class VyGeLine2d;
class VyGeLinearEnt2d;

class VyGeCircArc2d : public VyGeCurve2d {
public:
  // The unit circle at the origin.
  VyGeCircArc2d();
  VyGeCircArc2d(const VyGeCircArc2d& source);
  // The full circle; angles from (1, 0).
  VyGeCircArc2d(const VyGePoint2d& centre, double radius);
  // The angles of a clockwise arc are measured clockwise from refVec.
  VyGeCircArc2d(const VyGePoint2d& centre, double radius, double startAngle, double endAngle,
                const VyGeVector2d& refVec = VyGeVector2d::kXAxis, bool isClockWise = false);
  // Through the three points in order (collinear points: the half circle from p1).
  VyGeCircArc2d(const VyGePoint2d& p1, const VyGePoint2d& p2, const VyGePoint2d& p3);
  // From startPoint to endPoint with a bulge (or, isHeight, the height over the chord).
  VyGeCircArc2d(const VyGePoint2d& startPoint, const VyGePoint2d& endPoint, double value,
                bool isHeight = false);
  // Copies the values in place when both are circular arcs.
  VyGeCircArc2d& operator=(const VyGeCircArc2d& source);

  VyGeCircArc2dImpl* arcImpl() const;

  // count receives 0, 1 or 2; false when there is no common point.
  bool intersectWith(const VyGeLinearEnt2d& line, int& count, VyGePoint2d& p1, VyGePoint2d& p2,
                     const VyGeTolerance& tol = gTol) const;
  bool intersectWith(const VyGeCircArc2d& arc, int& count, VyGePoint2d& p1, VyGePoint2d& p2,
                     const VyGeTolerance& tol = gTol) const;
  // The tangent line at a point on the circle; false (line unchanged) otherwise.
  bool tangent(const VyGePoint2d& point, VyGeLine2d& line, const VyGeTolerance& tol = gTol) const;
  // status: kGePointOn on success, kGePointInside or kGePointOutside otherwise.
  bool tangent(const VyGePoint2d& point, VyGeLine2d& line, const VyGeTolerance& tol,
               VyGeStatus& status) const;
  bool isInside(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const;

  VyGePoint2d center() const;
  double radius() const;
  double startAngle() const;
  double endAngle() const;
  bool isClockWise() const;
  VyGeVector2d refVec() const;
  VyGePoint2d startPoint() const;
  VyGePoint2d endPoint() const;
  // The start angle measured from the X axis (clockwise on a clockwise arc), in [0, 2*pi).
  double startAngleFromXAxis() const;
  // startAngleFromXAxis + |sweep|, not reduced.
  double endAngleFromXAxis() const;
  // The axis-aligned box of the arc, added to extents.
  void getExtents(VyGeExtents2d& extents) const;

  VyGeCircArc2d& setCenter(const VyGePoint2d& centre);
  VyGeCircArc2d& setRadius(double radius);
  VyGeCircArc2d& setAngles(double startAngle, double endAngle);
  VyGeCircArc2d& setToComplement();
  VyGeCircArc2d& setRefVec(const VyGeVector2d& vector);
  VyGeCircArc2d& set(const VyGePoint2d& centre, double radius);
  VyGeCircArc2d& set(const VyGePoint2d& centre, double radius, double startAngle, double endAngle,
                     const VyGeVector2d& refVec = VyGeVector2d::kXAxis, bool isClockWise = false);
  VyGeCircArc2d& set(const VyGePoint2d& p1, const VyGePoint2d& p2, const VyGePoint2d& p3);
  VyGeCircArc2d& set(const VyGePoint2d& p1, const VyGePoint2d& p2, const VyGePoint2d& p3,
                     VyGeStatus& status);
  VyGeCircArc2d& set(const VyGePoint2d& startPoint, const VyGePoint2d& endPoint, double value,
                     bool isHeight = false);
  // The fillet of the given radius between two curves; param1 and param2 are hints on input.
  VyGeCircArc2d& set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2, double radius,
                     double& param1, double& param2, bool& success);
  // The circle tangent to three curves; not implemented.
  VyGeCircArc2d& set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2,
                     const VyGeCurve2d& curve3, double& param1, double& param2, double& param3,
                     bool& success);
};
