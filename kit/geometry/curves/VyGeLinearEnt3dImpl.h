#pragma once
// VyGeLinearEnt3dImpl: the common implementation of the 3D straight curves (line, ray, segment).
// Every linear entity is the point set {basePoint + t·direction} for the parameters t of its
// interval; the direction is stored as given (never normalized, may be zero).
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeLinearEnt3d;
class VyGePlanarEnt;

class VyGeLinearEnt3dImpl : public VyGeCurve3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeLinearEnt3dImpl)

  VyGeLinearEnt3dImpl() = default;
  VyGeLinearEnt3dImpl(const VyGePoint3d& basePoint, const VyGeVector3d& direction)
      : m_basePoint(basePoint), m_direction(direction) {}
  VyGeLinearEnt3dImpl(const VyGeLinearEnt3dImpl&) = default;
  VyGeLinearEnt3dImpl& operator=(const VyGeLinearEnt3dImpl&) = default;
  ~VyGeLinearEnt3dImpl() override;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override; // not implemented for the bare base
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const override;
  VyGeEntity3dImpl& transformBy(const VyGeMatrix3d& matrix) override;
  // On the carrier line within tol.equalPoint; the derived classes add their bounds.
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const override;

  // Curve operations.
  using VyGeCurve3dImpl::closestPointTo;
  using VyGeCurve3dImpl::getClosestPointTo;
  using VyGeCurve3dImpl::isDegenerate;
  using VyGeCurve3dImpl::isOn;
  using VyGeCurve3dImpl::orthoBoundBlock;
  using VyGeCurve3dImpl::paramOf;
  VyGeCurve3dImpl& reverseParam() override;
  VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param, const VyGeInterval* range,
                             const VyGeTolerance& tol) const override;
  VyGePoint3d closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  void getClosestPointTo(const VyGeCurve3d& other, VyGePointOnCurve3d& pntOnThis,
                         VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const override;
  void getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                         const VyGeTolerance& tol) const override;
  VyGeBoundBlock3d boundBlock(const VyGeInterval& range) const override;
  // Throws VyError 461 when range is not bounded on both sides.
  VyGeBoundBlock3d orthoBoundBlock(const VyGeInterval& range) const override;
  // The box of the points at the parameters 0 and 1, for every kind.
  VyGeBoundBlock3d orthoBoundBlock() const override;
  // Throws VyError 5 when the interval and range do not meet in a finite interval.
  VyGeExtents3d getGeomExtents(const VyGeInterval& range, const VyGeMatrix3d* xform) const override;
  bool isOn(double param, const VyGeTolerance& tol) const override;
  bool isOn(const VyGePoint3d& point, double& param, const VyGeTolerance& tol) const override;
  // The parameter of the point's foot, clamped into range (the own interval when null).
  double paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                 const VyGeTolerance& tol) const override;
  // The parameter of the point's foot on the carrier line; 0 for a zero direction.
  double paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  bool isClosed(const VyGeTolerance& tol) const override;
  bool isPlanar(VyGePlane& plane, const VyGeTolerance& tol) const override;
  bool isLinear(VyGeLine3d& line, const VyGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir,
                       double tol) const override;
  bool isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol) const override;
  // Lines and segments; the ray has its own.
  void getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const override;
  void evaluate(double param, int numDeriv, VyGePoint3d* result) const override;

  // Operations of the linear entities, in table order.
  virtual VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param,
                                     const VyGeTolerance& tol) const;
  // Whether the whole entity lies in the plane; not implemented.
  virtual bool isOn(const VyGePlanarEnt& plane, const VyGeTolerance& tol) const;
  virtual bool intersectWith(const VyGePlanarEnt& plane, VyGePoint3d& point,
                             const VyGeTolerance& tol) const;
  // True when the two entities meet within their bounds; point is written only then.
  virtual bool intersectWith(const VyGeLinearEnt3dImpl& line, VyGePoint3d& point,
                             const VyGeTolerance& tol) const;
  // Not implemented.
  virtual bool projIntersectWith(const VyGeLinearEnt3dImpl& line, const VyGeVector3d& projDir,
                                 VyGePoint3d& pntOnThis, VyGePoint3d& pntOnOther,
                                 const VyGeTolerance& tol) const;
  // The common part of two colinear entities as a new handle owned by the caller (null and false
  // when there is none).
  virtual bool overlap(const VyGeLinearEnt3dImpl& line, VyGeLinearEnt3d*& overlap,
                       const VyGeTolerance& tol) const;
  virtual bool isParallelTo(const VyGePlanarEnt& plane, const VyGeTolerance& tol) const;
  // False when either direction is zero-length.
  virtual bool isParallelTo(const VyGeLinearEnt3dImpl& line, const VyGeTolerance& tol) const;
  virtual bool isPerpendicularTo(const VyGePlanarEnt& plane, const VyGeTolerance& tol) const;
  // False when either direction is zero-length.
  virtual bool isPerpendicularTo(const VyGeLinearEnt3dImpl& line, const VyGeTolerance& tol) const;
  virtual bool isColinearTo(const VyGeLinearEnt3dImpl& line, const VyGeTolerance& tol) const;
  // The plane through point normal to the stored direction.
  virtual void getPerpPlane(const VyGePoint3d& point, VyGePlane& plane) const;
  virtual VyGePoint3d pointOnLine() const;
  // The unit direction; a direction not longer than gTol.equalVector comes back unchanged.
  virtual VyGeVector3d direction() const;
  // Sets line to (pointOnLine, direction): a unit direction.
  virtual void getLine(VyGeLine3d& line) const;

  // The stored data, for the implementations of other entities.
  const VyGePoint3d& basePoint() const { return m_basePoint; }
  const VyGeVector3d& storedDirection() const { return m_direction; }
  // basePoint + param·direction, without a virtual call.
  VyGePoint3d pointAt(double param) const { return m_basePoint + m_direction * param; }
  // The own interval with tolerance tolOwn.
  VyGeInterval ownInterval(double tolOwn) const;

protected:
  VyGePoint3d m_basePoint;
  VyGeVector3d m_direction;
};
