#pragma once
// VyGeCurve3dImpl: the abstract implementation base of every 3D curve. It fixes the set and the
// order of the curve operations that concrete curves extend, and gives each one a default: either
// a generic algorithm written in terms of the curve's own primitives (getInterval, evaluate,
// pointAtParam, hasStartPoint/hasEndPoint, paramOf, isPeriodic) or the not-implemented report.
//
// The order of the virtual functions below is the order of the curve operation table; keep it.
// Derived classes override by name and argument list.
#include "kit/geometry/core/VyGeEntity3dImpl.h"

class VyGeCurve3d;
class VyGeCurve2d;
class VyGeEntity3d;
class VyGeInterval;
class VyGePlane;
class VyGeLine3d;
class VyGeBoundBlock3d;
class VyGeExtents3d;
class VyGePointOnCurve3d;

#include "kit/geometry/core/VyGeArrays.h"

class VyGeCurve3dImpl : public VyGeEntity3dImpl {
public:
  // evaluate() writes at most this many entries: the point and the first three derivatives.
  // Callers never ask for more than kMaxEvalDeriv derivatives; pointAtParam clamps.
  static constexpr int kMaxEvalDeriv = 3;

  VyGeCurve3dImpl() = default;
  VyGeCurve3dImpl(const VyGeCurve3dImpl&) = default;
  VyGeCurve3dImpl& operator=(const VyGeCurve3dImpl&) = default;
  ~VyGeCurve3dImpl() override = default;

  // Entity base operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override; // not implemented here
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const override;

  // Curve operations, in table order.
  virtual void getInterval(VyGeInterval& range, VyGePoint3d& start, VyGePoint3d& end) const;
  virtual void getInterval(VyGeInterval& range) const;
  virtual VyGeCurve3dImpl& reverseParam();
  virtual bool setInterval(const VyGeInterval& range);
  virtual VyGeCurve3dImpl& setInterval(); // back to the natural interval
  virtual double distanceTo(const VyGeCurve3d& other, const VyGeTolerance& tol) const;
  virtual double distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const;
  virtual VyGePoint3d closestPointTo(const VyGeCurve3d& other, VyGePoint3d& pntOnOther,
                                     const VyGeTolerance& tol) const;
  virtual VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param,
                                     const VyGeInterval* range, const VyGeTolerance& tol) const;
  virtual VyGePoint3d closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGeCurve3d& other, VyGePointOnCurve3d& pntOnThis,
                                 VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol) const;
  virtual void getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                                 const VyGeTolerance& tol) const;
  virtual VyGePoint3d projClosestPointTo(const VyGeCurve3d& other, const VyGeVector3d& dir,
                                         VyGePoint3d& pntOnOther, const VyGeTolerance& tol) const;
  virtual VyGePoint3d projClosestPointTo(const VyGePoint3d& point, const VyGeVector3d& dir,
                                         const VyGeTolerance& tol) const;
  virtual void getProjClosestPointTo(const VyGeCurve3d& other, const VyGeVector3d& dir,
                                     VyGePointOnCurve3d& pntOnThis, VyGePointOnCurve3d& pntOnOther,
                                     const VyGeTolerance& tol) const;
  virtual void getProjClosestPointTo(const VyGePoint3d& point, const VyGeVector3d& dir,
                                     VyGePointOnCurve3d& pntOnCrv, const VyGeTolerance& tol) const;
  virtual bool getNormalPoint(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                              const VyGeTolerance& tol) const;
  virtual VyGeBoundBlock3d boundBlock(const VyGeInterval& range) const;
  virtual VyGeBoundBlock3d boundBlock() const;
  virtual VyGeBoundBlock3d orthoBoundBlock(const VyGeInterval& range) const;
  virtual VyGeBoundBlock3d orthoBoundBlock() const;
  // Extents of the curve over range, in the coordinate system that xform (when given) maps to
  // the world. Throws VyError 5 when range misses the curve's interval.
  virtual VyGeExtents3d getGeomExtents(const VyGeInterval& range, const VyGeMatrix3d* xform) const;
  // New entities; the caller owns them.
  virtual VyGeEntity3d* project(const VyGePlane& plane, const VyGeVector3d& dir,
                                const VyGeTolerance& tol) const;
  virtual VyGeEntity3d* orthoProject(const VyGePlane& plane, const VyGeTolerance& tol) const;
  virtual bool isOn(double param, const VyGeTolerance& tol) const;
  virtual bool isOn(const VyGePoint3d& point, double& param, const VyGeTolerance& tol) const;
  virtual double paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                         const VyGeTolerance& tol) const;
  virtual double paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const;
  // Offset of the curve in the plane with the given normal, trimmed at self-intersections; the
  // new pieces are appended to offsetCurves (caller owns them). extensionType: 0 fillet,
  // 1 chamfer, 2 extend (how the gaps between pieces are closed).
  virtual void getTrimmedOffset(double distance, const VyGeVector3d& planeNormal,
                                VyArray<VyGeCurve3d*>& offsetCurves, int extensionType,
                                const VyGeTolerance& tol) const;
  virtual bool isClosed(const VyGeTolerance& tol) const;
  virtual bool isPlanar(VyGePlane& plane, const VyGeTolerance& tol) const;
  virtual bool isLinear(VyGeLine3d& line, const VyGeTolerance& tol) const;
  virtual bool isCoplanarWith(const VyGeCurve3d& other, VyGePlane& plane,
                              const VyGeTolerance& tol) const;
  virtual bool isPeriodic(double& period) const;
  virtual double length(double tol) const;
  virtual double length(double fromParam, double toParam, double tol) const;
  virtual double paramAtLength(double datumParam, double length, bool posParamDir,
                               double tol) const;
  virtual bool area(double startParam, double endParam, double& value,
                    const VyGeTolerance& tol) const;
  // When the curve degenerates, degenerateEntity receives a new entity of what it degenerates to
  // (a point entity, a line...), owned by the caller.
  virtual bool isDegenerate(VyGeEntity3d*& degenerateEntity, const VyGeTolerance& tol) const;
  virtual bool isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol) const;
  // New pieces, owned by the caller (null where there is none).
  virtual void getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const;
  // The simple curves this curve is made of, over range (whole curve when null) are appended to
  // explodedCurves; newExplodedCurve[i] is 1 when explodedCurves[i] is a new object owned by the
  // caller, 0 when it is a component that the curve keeps.
  virtual bool explode(VyArray<VyGeCurve3d*>& explodedCurves, VyArray<int>& newExplodedCurve,
                       const VyGeInterval* range) const;
  virtual void getLocalClosestPoints(const VyGeCurve3d& other, VyGePointOnCurve3d& approxOnThis,
                                     VyGePointOnCurve3d& approxOnOther, const VyGeInterval* range1,
                                     const VyGeInterval* range2, const VyGeTolerance& tol) const;
  virtual void getLocalClosestPoints(const VyGePoint3d& point, VyGePointOnCurve3d& approx,
                                     const VyGeInterval* range, const VyGeTolerance& tol) const;
  virtual bool hasStartPoint(VyGePoint3d& start) const;
  virtual bool hasEndPoint(VyGePoint3d& end) const;
  // derivs receives min(numDeriv, 3) derivatives; more than three are refused (VyResult 5).
  virtual VyGePoint3d pointAtParam(double param, int numDeriv, VyGeVector3dArray& derivs) const;
  virtual VyGePoint3d pointAtParam(double param) const;
  // result[0] the point, result[1..numDeriv] the derivatives as vectors stored in points.
  // numDeriv is at most kMaxEvalDeriv: the buffer has exactly four entries.
  virtual void evaluate(double param, int numDeriv, VyGePoint3d* result) const;
  virtual void samplePoints(const VyGeInterval* range, double approxEps, VyGePoint3dArray& points,
                            VyGeDoubleArray* params) const;
  virtual void samplePoints(double fromParam, double toParam, double approxEps,
                            VyGePoint3dArray& points, VyGeDoubleArray* params) const;
  virtual void samplePoints(int numSample, VyGePoint3dArray& points, VyGeDoubleArray& params) const;
  virtual void samplePoints(int numSample, VyGePoint3dArray& points) const;
  // forceResampling: a curve that caches samples recomputes them; the base keeps none.
  virtual void samplePoints(double fromParam, double toParam, double approxEps,
                            VyGePoint3dArray& points, VyGeDoubleArray& params,
                            bool forceResampling) const;
  virtual void appendSamplePoints(const VyGeInterval* range, double approxEps,
                                  VyGePoint3dArray& points, VyGeDoubleArray* params) const;
  virtual void appendSamplePoints(int numSample, VyGePoint3dArray& points,
                                  VyGeDoubleArray* params) const;
  virtual void appendSamplePoints(double fromParam, double toParam, double approxEps,
                                  VyGePoint3dArray& points, VyGeDoubleArray* params) const;
  virtual bool intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                             VyGeDoubleArray& paramsOnThis, VyGeDoubleArray& paramsOnOther,
                             VyArray<VyGeInterval>& overlapsOnThis,
                             VyArray<VyGeInterval>& overlapsOnOther,
                             const VyGeTolerance& tol) const;

  // Not in the table: the not-implemented report named "VyGeCurve3dImpl::<op>" for this curve.
  void reportNotImplemented(const char* qualifiedName) const;
};
