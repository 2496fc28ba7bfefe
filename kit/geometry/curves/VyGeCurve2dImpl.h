#pragma once
// VyGeCurve2dImpl: the abstract implementation base of every 2D curve. Same model as the 3D base
// (VyGeCurve3dImpl.h), with a smaller operation set in its own order: no projections, planar
// tests, range forms of sampling or intersectWith.
//
// The order of the virtual functions below is the order of the curve operation table; keep it.
#include "kit/geometry/core/VyGeEntity2dImpl.h"

class VyGeCurve2d;
class VyGeCurve3d;
class VyGeEntity2d;
class VyGeInterval;
class VyGeLine2d;
class VyGeBoundBlock2d;
class VyGeExtents2d;
class VyGePointOnCurve2d;

#include "kit/geometry/core/VyGeArrays.h"

class VyGeCurve2dImpl : public VyGeEntity2dImpl {
public:
  // evaluate() writes at most this many derivatives after the point (a buffer of four entries).
  static constexpr int kMaxEvalDeriv = 3;

  VyGeCurve2dImpl() = default;
  VyGeCurve2dImpl(const VyGeCurve2dImpl&) = default;
  VyGeCurve2dImpl& operator=(const VyGeCurve2dImpl&) = default;
  ~VyGeCurve2dImpl() override = default;

  // Entity base operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override; // not implemented here
  bool isOn(const VyGePoint2d& point, const VyGeTolerance& tol) const override;

  // Curve operations, in table order.
  virtual void getInterval(VyGeInterval& range, VyGePoint2d& start, VyGePoint2d& end) const;
  virtual void getInterval(VyGeInterval& range) const;
  virtual VyGeCurve2dImpl& reverseParam();
  virtual bool setInterval(const VyGeInterval& range);
  virtual VyGeCurve2dImpl& setInterval(); // back to the natural interval
  virtual double distanceTo(const VyGeCurve2d& other, const VyGeTolerance& tol) const;
  virtual double distanceTo(const VyGePoint2d& point, const VyGeTolerance& tol) const;
  virtual VyGePoint2d closestPointTo(const VyGeCurve2d& other, VyGePoint2d& pntOnOther,
                                     const VyGeTolerance& tol) const;
  virtual VyGePoint2d closestPointTo(const VyGePoint2d& point, double& param,
                                     const VyGeInterval* range, const VyGeTolerance& tol) const;
  virtual VyGePoint2d closestPointTo(const VyGePoint2d& point, const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGeCurve2d& other, VyGePointOnCurve2d& pntOnThis,
                                 VyGePointOnCurve2d& pntOnOther, const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGePoint2d& point, VyGePointOnCurve2d& pntOnCrv,
                                 const VyGeTolerance& tol) const;
  virtual bool getNormalPoint(const VyGePoint2d& point, VyGePointOnCurve2d& pntOnCrv,
                              const VyGeTolerance& tol) const;
  virtual bool isOn(double param, const VyGeTolerance& tol) const;
  virtual bool isOn(const VyGePoint2d& point, double& param, const VyGeTolerance& tol) const;
  virtual double paramOf(const VyGePoint2d& point, const VyGeInterval* range,
                         const VyGeTolerance& tol) const;
  virtual double paramOf(const VyGePoint2d& point, const VyGeTolerance& tol) const;
  // Offset trimmed at self-intersections; new pieces appended to offsetCurves (caller owns
  // them). extensionType: 0 fillet, 1 chamfer, 2 extend.
  virtual void getTrimmedOffset(double distance, VyArray<VyGeCurve2d*>& offsetCurves,
                                int extensionType, const VyGeTolerance& tol) const;
  virtual bool isClosed(const VyGeTolerance& tol) const;
  virtual bool isPeriodic(double& period) const;
  virtual bool isLinear(VyGeLine2d& line, const VyGeTolerance& tol) const;
  virtual double length(double tol) const;
  virtual double length(double fromParam, double toParam, double tol) const;
  virtual double paramAtLength(double datumParam, double length, bool posParamDir,
                               double tol) const;
  virtual bool area(double startParam, double endParam, double& value,
                    const VyGeTolerance& tol) const;
  // degenerateEntity receives a new entity (caller owns it) when the curve degenerates.
  virtual bool isDegenerate(VyGeEntity2d*& degenerateEntity, const VyGeTolerance& tol) const;
  virtual bool isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol) const;
  // New pieces, owned by the caller (null where there is none).
  virtual void getSplitCurves(double param, VyGeCurve2d*& piece1, VyGeCurve2d*& piece2) const;
  // See VyGeCurve3dImpl::explode.
  virtual bool explode(VyArray<VyGeCurve2d*>& explodedCurves, VyArray<int>& newExplodedCurve,
                       const VyGeInterval* range) const;
  virtual void getLocalClosestPoints(const VyGeCurve2d& other, VyGePointOnCurve2d& approxOnThis,
                                     VyGePointOnCurve2d& approxOnOther, const VyGeInterval* range1,
                                     const VyGeInterval* range2, const VyGeTolerance& tol) const;
  virtual void getLocalClosestPoints(const VyGePoint2d& point, VyGePointOnCurve2d& approx,
                                     const VyGeInterval* range, const VyGeTolerance& tol) const;
  virtual VyGeBoundBlock2d boundBlock(const VyGeInterval& range) const;
  virtual VyGeBoundBlock2d boundBlock() const;
  virtual VyGeBoundBlock2d orthoBoundBlock(const VyGeInterval& range) const;
  virtual VyGeBoundBlock2d orthoBoundBlock() const;
  // Throws VyError 5 when range misses the curve's interval.
  virtual VyGeExtents2d getGeomExtents(const VyGeInterval& range, const VyGeMatrix2d* xform) const;
  virtual bool hasStartPoint(VyGePoint2d& start) const;
  virtual bool hasEndPoint(VyGePoint2d& end) const;
  // derivs receives min(numDeriv, 3) derivatives; more than three are refused (VyResult 5).
  virtual VyGePoint2d pointAtParam(double param, int numDeriv, VyGeVector2dArray& derivs) const;
  virtual VyGePoint2d pointAtParam(double param) const;
  // result[0] the point, result[1..numDeriv] the derivatives; numDeriv <= kMaxEvalDeriv.
  virtual void evaluate(double param, int numDeriv, VyGePoint2d* result) const;
  virtual void samplePoints(double fromParam, double toParam, double approxEps,
                            VyGePoint2dArray& points, VyGeDoubleArray* params) const;
  virtual void samplePoints(int numSample, VyGePoint2dArray& points) const;
  virtual void samplePoints(double fromParam, double toParam, double approxEps,
                            VyGePoint2dArray& points, VyGeDoubleArray& params) const;
  virtual void appendSamplePoints(int numSample, VyGePoint2dArray& points) const;
  // Every 2D curve class supplies its own adaptive sampler; appendSamplePointsAdaptive below is
  // the generic algorithm a class may call from it.
  virtual void appendSamplePoints(double fromParam, double toParam, double approxEps,
                                  VyGePoint2dArray& points, VyGeDoubleArray* params) const = 0;

  // Not in the table.
  // The generic adaptive sampler (chord probes at the midpoint and two interior fractions),
  // bounded in depth and in evaluations; see the 3D base.
  void appendSamplePointsAdaptive(double fromParam, double toParam, double approxEps,
                                  VyGePoint2dArray& points, VyGeDoubleArray* params) const;
  // The not-implemented report named "VyGeCurve2dImpl::<op>" for this curve.
  void reportNotImplemented(const char* qualifiedName) const;
};
