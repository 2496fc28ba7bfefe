#pragma once
// VyGeSplineEnt2dImpl: the abstract implementation base of the 2D spline curves (2D NURBS curves
// and 2D polylines). It holds no data; it gives the kind kSplineEnt2d and appends the spline
// operations, each reporting "not implemented" until a derived class provides it. The adaptive
// sampler stays pure: every concrete 2D spline supplies its own.
//
// The order of the virtual functions below is the order of the spline operation table; keep it.
#include "kit/geometry/curves/VyGeCurve2dImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"

class VyGeKnotVector;

class VyGeSplineEnt2dImpl : public VyGeCurve2dImpl {
public:
  VyGeSplineEnt2dImpl() = default;
  VyGeSplineEnt2dImpl(const VyGeSplineEnt2dImpl&) = default;
  VyGeSplineEnt2dImpl& operator=(const VyGeSplineEnt2dImpl&) = default;
  ~VyGeSplineEnt2dImpl() override = default;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override; // not implemented here

  // Spline operations, in table order; here each reports not implemented and, when the error
  // callback returns, gives the neutral value (0, false, the origin, an empty knot vector or
  // this object).
  virtual bool isRational() const;
  virtual int degree() const;
  virtual int order() const;
  virtual int numKnots() const;
  virtual const VyGeKnotVector& knots() const;
  virtual int numControlPoints() const;
  virtual int continuityAtKnot(int index, const VyGeTolerance& tol) const;
  virtual double startParam() const;
  virtual double endParam() const;
  virtual VyGePoint2d startPoint() const;
  virtual VyGePoint2d endPoint() const;
  virtual bool hasFitData() const;
  virtual double knotAt(int index) const;
  virtual VyGeSplineEnt2dImpl& setKnotAt(int index, double value);
  virtual VyGePoint2d controlPointAt(int index) const;
  virtual VyGeSplineEnt2dImpl& setControlPointAt(int index, const VyGePoint2d& point);
};
