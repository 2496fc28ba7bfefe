#pragma once
// VyGeSplineEnt3dImpl: the implementation base of the 3D spline curves (NURBS curves and 3D
// polylines). It holds the knot vector, an optional restriction of the parameter range and the
// periodic flag, and appends the spline operations to the curve operation table.
//
// The order of the virtual functions below is the order of the spline operation table; keep it.
#include <cstdint>

#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeKnotVector.h"
#include "kit/geometry/core/VyGePoint3d.h"

class VyGeSplineEnt3dImpl : public VyGeCurve3dImpl {
public:
  VyGeSplineEnt3dImpl();
  VyGeSplineEnt3dImpl(const VyGeSplineEnt3dImpl&) = default;
  // Assigns the spline part only.
  VyGeSplineEnt3dImpl& operator=(const VyGeSplineEnt3dImpl&) = default;
  ~VyGeSplineEnt3dImpl() override = default;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override; // not implemented here

  // Curve operations.
  // The stored interval, then startPoint and endPoint.
  void getInterval(VyGeInterval& range, VyGePoint3d& start, VyGePoint3d& end) const override;
  // The stored interval.
  void getInterval(VyGeInterval& range) const override;
  // False when the curve is not periodic (period untouched); else period = endParam - startParam.
  bool isPeriodic(double& period) const override;

  // Spline operations, in table order.
  virtual bool isRational() const;
  virtual int degree() const; // not implemented here
  virtual int order() const;  // degree() + 1
  virtual int numKnots() const;
  virtual const VyGeKnotVector& knots() const;
  virtual int numControlPoints() const;                                    // not implemented here
  virtual int continuityAtKnot(int index, const VyGeTolerance& tol) const; // not implemented here
  virtual double startParam() const; // the interval's lower bound
  virtual double endParam() const;   // the interval's upper bound
  virtual VyGePoint3d startPoint() const;
  virtual VyGePoint3d endPoint() const;
  virtual bool hasFitData() const; // not implemented here
  // Knot index; VyError_InvalidIndex outside [0, numKnots).
  virtual double knotAt(int index) const;
  virtual VyGeSplineEnt3dImpl& setKnotAt(int index, double value);
  virtual VyGePoint3d controlPointAt(int index) const;                                 // n. i. here
  virtual VyGeSplineEnt3dImpl& setControlPointAt(int index, const VyGePoint3d& point); // n. i.

  // Not in the table.
  bool isPeriodicFlag() const { return m_isPeriodic != 0; }
  const VyGeInterval& storedInterval() const { return m_interval; }

protected:
  VyGeKnotVector m_knots;   // tolerance 1e-9
  VyGeInterval m_interval;  // tolerance 1e-12, unbounded until set
  uint8_t m_isPeriodic = 0; // set by the derived classes
};
