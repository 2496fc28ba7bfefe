#pragma once
// VyGeLineSeg3dImpl: the bounded 3D line segment, the parameters [startParam, endParam] of
// basePoint + t·direction. Built from two points it runs from the start (t = 0) to the end
// (t = 1); setInterval may give it any other pair.
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"

class VyGeLineSeg3dImpl : public VyGeLinearEnt3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeLineSeg3dImpl)

  VyGeLineSeg3dImpl() = default;
  VyGeLineSeg3dImpl(const VyGePoint3d& start, const VyGePoint3d& end)
      : VyGeLinearEnt3dImpl(start, end - start) {}
  VyGeLineSeg3dImpl(const VyGePoint3d& point, const VyGeVector3d& vector)
      : VyGeLinearEnt3dImpl(point, vector) {}
  VyGeLineSeg3dImpl(const VyGeLineSeg3dImpl&) = default;
  VyGeLineSeg3dImpl& operator=(const VyGeLineSeg3dImpl&) = default;
  ~VyGeLineSeg3dImpl() override;

  using VyGeLinearEnt3dImpl::appendSamplePoints;
  using VyGeLinearEnt3dImpl::distanceTo;
  using VyGeLinearEnt3dImpl::intersectWith;
  using VyGeLinearEnt3dImpl::isOn;
  using VyGeLinearEnt3dImpl::length;
  using VyGeLinearEnt3dImpl::setInterval;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  // The base test and exactly equal parameter bounds.
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // On the carrier line and between (or at) the start and end points.
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const override;
  void getInterval(VyGeInterval& range, VyGePoint3d& start, VyGePoint3d& end) const override;
  void getInterval(VyGeInterval& range) const override;
  VyGeCurve3dImpl& reverseParam() override;
  // Takes both bounds as they are; the bounded flags are not looked at.
  bool setInterval(const VyGeInterval& range) override;
  VyGeCurve3dImpl& setInterval() override;
  // The distance to the nearest point of the segment.
  double distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  // The foot of the perpendicular, when it lies on the segment.
  bool getNormalPoint(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                      const VyGeTolerance& tol) const override;
  bool isOn(double param, const VyGeTolerance& tol) const override;
  double length(double tol) const override;
  // Signed, not clamped to the interval.
  double length(double fromParam, double toParam, double tol) const override;
  bool hasStartPoint(VyGePoint3d& start) const override;
  bool hasEndPoint(VyGePoint3d& end) const override;
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint3dArray& points, VyGeDoubleArray* params) const override;
  // The exact intersections with other curve kinds are not available: not implemented.
  bool intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                     VyGeDoubleArray& paramsOnThis, VyGeDoubleArray& paramsOnOther,
                     VyArray<VyGeInterval>& overlapsOnThis, VyArray<VyGeInterval>& overlapsOnOther,
                     const VyGeTolerance& tol) const override;
  VyGeVector3d direction() const override;

  // The plane that bisects the segment.
  virtual void getBisector(VyGePlane& plane) const;
  virtual VyGePoint3d baryComb(double blend) const;
  virtual VyGePoint3d startPoint() const;
  virtual VyGePoint3d midPoint() const;
  virtual VyGePoint3d endPoint() const;
  // Tangent constructions; not implemented.
  virtual VyGeLineSeg3dImpl& set(const VyGeCurve3d& curve, const VyGePoint3d& point, double& param,
                                 bool& success);
  virtual VyGeLineSeg3dImpl& set(const VyGeCurve3d& curve1, const VyGeCurve3d& curve2,
                                 double& param1, double& param2, bool& success);
  virtual VyGeLineSeg3dImpl& set(const VyGePoint3d& start, const VyGePoint3d& end);
  virtual VyGeLineSeg3dImpl& set(const VyGePoint3d& point, const VyGeVector3d& vector);
  // Extends this segment by a parallel one that starts at its end.
  virtual VyGeLineSeg3dImpl& joinWith(const VyGeLineSeg3dImpl& other, const VyGeTolerance& tol);

  double startParam() const { return m_startParam; }
  double endParam() const { return m_endParam; }

protected:
  double m_startParam = 0.0;
  double m_endParam = 1.0;
};
