#pragma once
// VyGeLinearEnt2dImpl: the common implementation of the 2D straight curves (line, ray, segment).
// Every linear entity is the point set {basePoint + t·direction} for the parameters t of its
// interval; the direction is stored as given (never normalized, may be zero).
#include "kit/geometry/curves/VyGeCurve2dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeVector2d.h"

class VyGeLinearEnt2d;

class VyGeLinearEnt2dImpl : public VyGeCurve2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeLinearEnt2dImpl)

  VyGeLinearEnt2dImpl() = default;
  VyGeLinearEnt2dImpl(const VyGePoint2d& basePoint, const VyGeVector2d& direction)
      : m_basePoint(basePoint), m_direction(direction) {}
  VyGeLinearEnt2dImpl(const VyGeLinearEnt2dImpl&) = default;
  VyGeLinearEnt2dImpl& operator=(const VyGeLinearEnt2dImpl&) = default;
  ~VyGeLinearEnt2dImpl() override;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override; // not implemented for the bare base
  // Same type, base points within equalPoint, directions within equalVector (lengths count).
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // The base point by the whole matrix, the direction by its 2x2 block.
  VyGeEntity2dImpl& transformBy(const VyGeMatrix2d& matrix) override;
  // On the carrier line within tol.equalPoint and within the bounds.
  bool isOn(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const override;

  // Curve operations.
  using VyGeCurve2dImpl::appendSamplePoints;
  using VyGeCurve2dImpl::boundBlock;
  using VyGeCurve2dImpl::closestPointTo;
  using VyGeCurve2dImpl::getInterval;
  using VyGeCurve2dImpl::isDegenerate;
  using VyGeCurve2dImpl::isOn;
  using VyGeCurve2dImpl::orthoBoundBlock;
  // start and end are the points at the parameters 0 and 1, whatever the interval.
  void getInterval(VyGeInterval& range, VyGePoint2d& start, VyGePoint2d& end) const override;
  VyGeCurve2dImpl& reverseParam() override;
  // The point at the clamped parameter of the point's foot (paramOf with range).
  VyGePoint2d closestPointTo(const VyGePoint2d& point, double& param, const VyGeInterval* range,
                             const VyGeTolerance& tol) const override;
  // The parameter of the point's foot clamped into range (the own interval when null).
  double paramOf(const VyGePoint2d& point, const VyGeInterval* range,
                 const VyGeTolerance& tol) const override;
  // The parameter of the point's foot on the carrier line; 0 (the base point) for a zero
  // direction. Always finite for a finite point.
  double paramOf(const VyGePoint2d& point, const VyGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override;
  // True, with kPosition2d, when the direction is not longer than tol.equalVector.
  bool isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol) const override;
  VyGeBoundBlock2d boundBlock(const VyGeInterval& range) const override;
  // Throws VyError 461 when range is not bounded on both sides.
  VyGeBoundBlock2d orthoBoundBlock(const VyGeInterval& range) const override;
  // Throws VyError 5 when the own interval and range do not meet in a finite interval.
  VyGeExtents2d getGeomExtents(const VyGeInterval& range, const VyGeMatrix2d* xform) const override;
  void evaluate(double param, int numDeriv, VyGePoint2d* result) const override;
  // The points at from and to: a straight span needs no more.
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint2dArray& points, VyGeDoubleArray* params) const override;

  // Operations of the linear entities, in table order.
  // True when the carrier lines cross within the bounds of both; point is written only then.
  virtual bool intersectWith(const VyGeLinearEnt2dImpl& line, VyGePoint2d& point,
                             const VyGeTolerance& tol) const;
  // The common part of two colinear entities as a new handle owned by the caller (null and false
  // when there is none).
  virtual bool overlap(const VyGeLinearEnt2dImpl& line, VyGeLinearEnt2d*& overlap,
                       const VyGeTolerance& tol) const;
  // Reports invalid input for a direction not longer than tol.equalVector.
  virtual bool isParallelTo(const VyGeLinearEnt2dImpl& line, const VyGeTolerance& tol) const;
  // False when either direction is not longer than tol.equalVector.
  virtual bool isPerpendicularTo(const VyGeLinearEnt2dImpl& line, const VyGeTolerance& tol) const;
  virtual bool isColinearTo(const VyGeLinearEnt2dImpl& line, const VyGeTolerance& tol) const;
  // line = (point, direction turned by -pi/2), same length.
  virtual void getPerpLine(const VyGePoint2d& point, VyGeLine2d& line) const;
  virtual VyGePoint2d pointOnLine() const;
  // The unit direction; unchanged when not longer than 1e-300.
  virtual VyGeVector2d direction() const;
  // line = (basePoint, stored direction).
  virtual void getLine(VyGeLine2d& line) const;
  // For a point on the carrier line: whether its parameter lies in the interval (inclusive), or
  // the point equals an end point within tol.equalPoint.
  virtual bool isWithinBounds(const VyGePoint2d& point, const VyGeTolerance& tol) const;

  // The stored data, for the implementations of other entities.
  const VyGePoint2d& basePoint() const { return m_basePoint; }
  const VyGeVector2d& storedDirection() const { return m_direction; }
  // basePoint + param·direction, without a virtual call.
  VyGePoint2d pointAt(double param) const { return m_basePoint + m_direction * param; }
  // The own interval with tolerance tolOwn.
  VyGeInterval ownInterval(double tolOwn) const;

protected:
  // Whether point lies on the carrier line within tol.equalPoint (the point itself for a zero
  // direction).
  bool isOnCarrier(const VyGePoint2d& point, const VyGeTolerance& tol) const;

  VyGePoint2d m_basePoint;
  VyGeVector2d m_direction;
};
