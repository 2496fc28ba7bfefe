#pragma once
// VyGeLineSeg2dImpl: the bounded 2D line segment, the parameters [startParam, endParam] of
// basePoint + t·direction. Built from two points it runs from the start (t = 0) to the end
// (t = 1); setInterval may give it any other pair.
#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"

class VyGeLineSeg2dImpl : public VyGeLinearEnt2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeLineSeg2dImpl)

  VyGeLineSeg2dImpl() = default;
  VyGeLineSeg2dImpl(const VyGePoint2d& start, const VyGePoint2d& end)
      : VyGeLinearEnt2dImpl(start, end - start) {}
  VyGeLineSeg2dImpl(const VyGePoint2d& point, const VyGeVector2d& vector)
      : VyGeLinearEnt2dImpl(point, vector) {}
  VyGeLineSeg2dImpl(const VyGeLineSeg2dImpl&) = default;
  VyGeLineSeg2dImpl& operator=(const VyGeLineSeg2dImpl&) = default;
  ~VyGeLineSeg2dImpl() override;

  using VyGeLinearEnt2dImpl::getInterval;
  using VyGeLinearEnt2dImpl::isOn;
  using VyGeLinearEnt2dImpl::length;
  using VyGeLinearEnt2dImpl::setInterval;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  // The base test and exactly equal parameter bounds.
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // On the carrier line and between (or at) the points at startParam and endParam.
  bool isOn(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const override;
  // [startParam, endParam]; the interval's own tolerance is kept.
  void getInterval(VyGeInterval& range) const override;
  // The point at t moves to startParam + endParam - t: start and end swap.
  VyGeCurve2dImpl& reverseParam() override;
  // Takes both bounds as they are; the bounded flags are not looked at.
  bool setInterval(const VyGeInterval& range) override;
  // Back to [0, 1].
  VyGeCurve2dImpl& setInterval() override;
  bool isClosed(const VyGeTolerance& tol) const override;
  // |direction|·(endParam - startParam).
  double length(double tol) const override;
  // Signed, not clamped to the interval.
  double length(double fromParam, double toParam, double tol) const override;
  bool hasStartPoint(VyGePoint2d& start) const override;
  bool hasEndPoint(VyGePoint2d& end) const override;

  // Tangent constructions; not implemented.
  virtual VyGeLineSeg2dImpl& set(const VyGeCurve2d& curve, const VyGePoint2d& point, double& param,
                                 bool& success);
  virtual VyGeLineSeg2dImpl& set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2,
                                 double& param1, double& param2, bool& success);
  // Both reset the interval to [0, 1].
  virtual VyGeLineSeg2dImpl& set(const VyGePoint2d& start, const VyGePoint2d& end);
  virtual VyGeLineSeg2dImpl& set(const VyGePoint2d& point, const VyGeVector2d& vector);
  virtual void getBisector(VyGeLine2d& line) const;
  virtual VyGePoint2d baryComb(double blend) const;
  virtual VyGePoint2d startPoint() const;
  virtual VyGePoint2d midPoint() const;
  virtual VyGePoint2d endPoint() const;

  double startParam() const { return m_startParam; }
  double endParam() const { return m_endParam; }

protected:
  double m_startParam = 0.0;
  double m_endParam = 1.0;
};
