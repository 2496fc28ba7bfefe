#pragma once
// A 3D curve on a surface at a fixed first parameter: only evaluation is its own, everything
// else is the curve base's default computed from it. Built in place by the sweep and
// interpolation code; the surface must outlive it.
#include "kit/geometry/curves/VyGeCurve3dImpl.h"

class VyGeSurface;

class VyGeIsoparametricCurveImpl : public VyGeCurve3dImpl {
public:
  VyGeIsoparametricCurveImpl(const VyGeSurface* surface, double fixedParam)
      : m_pSurface(surface), m_fixedParam(fixedParam) {}
  const VyGeSurface* surface() const { return m_pSurface; }
  double fixedParam() const { return m_fixedParam; }
  // The surface's point at (fixed parameter, param) and its first derivative in the second
  // parameter; further derivatives asked for are zero vectors.
  void evaluate(double param, int numDeriv, VyGePoint3d* result) const override;

private:
  const VyGeSurface* m_pSurface;
  double m_fixedParam;
};
