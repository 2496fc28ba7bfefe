#pragma once
// A point given by a 2D curve and a parameter on it; see VyGePointOnCurve3d.h.
#include "kit/geometry/curves/VyGePointEnt2d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector2d.h"

class VyGeCurve2d;

class VyGePointOnCurve2d : public VyGePointEnt2d {
public:
  VyGePointOnCurve2d(); // no curve, parameter 0
  explicit VyGePointOnCurve2d(const VyGeCurve2d& curve, double param = 0.0);
  VyGePointOnCurve2d(const VyGePointOnCurve2d& source) = default;
  VyGePointOnCurve2d& operator=(const VyGePointOnCurve2d& source) = default;

  const VyGeCurve2d* curve() const;
  double parameter() const;
  VyGePoint2d point() const;
  VyGePoint2d point(double param);
  VyGePoint2d point(const VyGeCurve2d& curve, double param);
  VyGeVector2d deriv(int order) const;
  VyGeVector2d deriv(int order, double param);
  VyGeVector2d deriv(int order, const VyGeCurve2d& curve, double param);
  bool isSingular(const VyGeTolerance& tol = gTol) const;
  bool curvature(double& value) const;
  bool curvature(double param, double& value);

  VyGePointOnCurve2d& setCurve(const VyGeCurve2d& curve);
  VyGePointOnCurve2d& setCurve(const VyGeCurve2d* curve);
  VyGePointOnCurve2d& setParameter(double param);
};
