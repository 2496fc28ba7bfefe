#pragma once
// A point given by a 3D curve and a parameter on it: the out-argument of the closest-point
// operations. The curve is referenced, not owned or copied: it must outlive the point.
#include "kit/geometry/curves/VyGePointEnt3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeCurve3d;

class VyGePointOnCurve3d : public VyGePointEnt3d {
public:
  VyGePointOnCurve3d(); // no curve, parameter 0
  explicit VyGePointOnCurve3d(const VyGeCurve3d& curve, double param = 0.0);
  VyGePointOnCurve3d(const VyGePointOnCurve3d& source) = default;
  VyGePointOnCurve3d& operator=(const VyGePointOnCurve3d& source) = default;

  const VyGeCurve3d* curve() const;
  double parameter() const;
  // The curve's point at the parameter; without a curve VyResult 255 "Not initialized yet"
  // through the error callback, then the origin.
  VyGePoint3d point() const;
  VyGePoint3d point(double param);
  VyGePoint3d point(const VyGeCurve3d& curve, double param);
  // Derivative of order 1 to 3 at the parameter.
  VyGeVector3d deriv(int order) const;
  VyGeVector3d deriv(int order, double param);
  VyGeVector3d deriv(int order, const VyGeCurve3d& curve, double param);
  bool isSingular(const VyGeTolerance& tol = gTol) const;
  // Curvature at the parameter into value; false at a singular point.
  bool curvature(double& value) const;
  bool curvature(double param, double& value);

  VyGePointOnCurve3d& setCurve(const VyGeCurve3d& curve);
  // Null unbinds.
  VyGePointOnCurve3d& setCurve(const VyGeCurve3d* curve);
  VyGePointOnCurve3d& setParameter(double param);
};
