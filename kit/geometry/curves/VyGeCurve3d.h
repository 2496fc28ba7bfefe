#pragma once
// VyGeCurve3d: the public handle through which the kit queries any 3D curve. Every operation
// forwards to the implementation operation of the same name (VyGeCurve3dImpl.h). The closest-point,
// projection, bound-block and paramOf(point, tol) operations are wrapped by a replay hook: when
// the geometry operation recorder is switched on for them it records inputs and result around the
// forwarded call; otherwise the hook only forwards.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeEntity3d.h"
#include "kit/geometry/core/VyGeInterval.h"

class VyGeCurve3dImpl;
class VyGeCurve2d;
class VyGeBoundBlock3d;
class VyGeExtents3d;
class VyGeLine3d;
class VyGePointOnCurve3d;

class VyGeCurve3d : public VyGeEntity3d {
public:
  // Takes ownership of pImpl (a curve implementation of any class).
  explicit VyGeCurve3d(VyGeCurve3dImpl* pImpl);
  VyGeCurve3d(const VyGeCurve3d& source) = default;
  VyGeCurve3d& operator=(const VyGeCurve3d& source) = default;
  // A new heap handle around pImpl, owned by the caller; null for null.
  static VyGeCurve3d* fromImpl(VyGeCurve3dImpl* pImpl);

  VyGeCurve3dImpl* curveImpl() const;

  void getInterval(VyGeInterval& range) const;
  void getInterval(VyGeInterval& range, VyGePoint3d& start, VyGePoint3d& end) const;
  VyGeCurve3d& reverseParam();
  bool setInterval(const VyGeInterval& range);
  VyGeCurve3d& setInterval(); // back to the natural interval

  double distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  double distanceTo(const VyGeCurve3d& other, const VyGeTolerance& tol = gTol) const;
  VyGePoint3d closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  VyGePoint3d closestPointTo(const VyGeCurve3d& other, VyGePoint3d& pntOnOther,
                             const VyGeTolerance& tol = gTol) const;
  // Not hooked.
  VyGePoint3d closestPointTo(const VyGePoint3d& point, double& param, const VyGeInterval* range,
                             const VyGeTolerance& tol = gTol) const;
  // pntOnCrv (and pntOnThis / pntOnOther) are bound to their curves before the search.
  void getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                         const VyGeTolerance& tol = gTol) const;
  void getClosestPointTo(const VyGeCurve3d& other, VyGePointOnCurve3d& pntOnThis,
                         VyGePointOnCurve3d& pntOnOther, const VyGeTolerance& tol = gTol) const;
  VyGePoint3d projClosestPointTo(const VyGePoint3d& point, const VyGeVector3d& dir,
                                 const VyGeTolerance& tol = gTol) const;
  VyGePoint3d projClosestPointTo(const VyGeCurve3d& other, const VyGeVector3d& dir,
                                 VyGePoint3d& pntOnOther, const VyGeTolerance& tol = gTol) const;
  // The points on curves keep their binding as it was.
  void getProjClosestPointTo(const VyGePoint3d& point, const VyGeVector3d& dir,
                             VyGePointOnCurve3d& pntOnCrv, const VyGeTolerance& tol = gTol) const;
  void getProjClosestPointTo(const VyGeCurve3d& other, const VyGeVector3d& dir,
                             VyGePointOnCurve3d& pntOnThis, VyGePointOnCurve3d& pntOnOther,
                             const VyGeTolerance& tol = gTol) const;
  bool getNormalPoint(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                      const VyGeTolerance& tol = gTol) const;

  VyGeBoundBlock3d boundBlock() const;
  VyGeBoundBlock3d boundBlock(const VyGeInterval& range) const;
  VyGeBoundBlock3d orthoBoundBlock() const;
  VyGeBoundBlock3d orthoBoundBlock(const VyGeInterval& range) const;
  // The default range is unbounded: the whole curve.
  VyGeExtents3d getGeomExtents(const VyGeInterval& range = VyGeInterval(),
                               const VyGeMatrix3d* xform = nullptr) const;
  // New entities owned by the caller.
  VyGeEntity3d* project(const VyGePlane& plane, const VyGeVector3d& dir,
                        const VyGeTolerance& tol = gTol) const;
  VyGeEntity3d* orthoProject(const VyGePlane& plane, const VyGeTolerance& tol = gTol) const;

  using VyGeEntity3d::isOn;
  bool isOn(double param, const VyGeTolerance& tol = gTol) const;
  bool isOn(const VyGePoint3d& point, double& param, const VyGeTolerance& tol = gTol) const;
  double paramOf(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;
  // Not hooked.
  double paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                 const VyGeTolerance& tol = gTol) const;

  void getTrimmedOffset(double distance, const VyGeVector3d& planeNormal,
                        VyArray<VyGeCurve3d*>& offsetCurves, int extensionType = 0,
                        const VyGeTolerance& tol = gTol) const;
  bool isClosed(const VyGeTolerance& tol = gTol) const;
  bool isPlanar(VyGePlane& plane, const VyGeTolerance& tol = gTol) const;
  bool isLinear(VyGeLine3d& line, const VyGeTolerance& tol = gTol) const;
  bool isCoplanarWith(const VyGeCurve3d& other, VyGePlane& plane,
                      const VyGeTolerance& tol = gTol) const;
  bool isPeriodic(double& period) const;
  double length(double tol = gTol.equalPoint()) const;
  double length(double fromParam, double toParam, double tol = gTol.equalPoint()) const;
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
                       double tol = gTol.equalPoint()) const;
  bool area(double startParam, double endParam, double& value,
            const VyGeTolerance& tol = gTol) const;
  bool isDegenerate(VyGeEntity3d*& degenerateEntity, const VyGeTolerance& tol = gTol) const;
  bool isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol = gTol) const;
  // The caller owns the pieces.
  void getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const;
  bool explode(VyArray<VyGeCurve3d*>& explodedCurves, VyArray<int>& newExplodedCurve,
               const VyGeInterval* range = nullptr) const;
  void getLocalClosestPoints(const VyGePoint3d& point, VyGePointOnCurve3d& approx,
                             const VyGeInterval* range = nullptr,
                             const VyGeTolerance& tol = gTol) const;
  void getLocalClosestPoints(const VyGeCurve3d& other, VyGePointOnCurve3d& approxOnThis,
                             VyGePointOnCurve3d& approxOnOther,
                             const VyGeInterval* range1 = nullptr,
                             const VyGeInterval* range2 = nullptr,
                             const VyGeTolerance& tol = gTol) const;
  bool hasStartPoint(VyGePoint3d& start) const;
  bool hasEndPoint(VyGePoint3d& end) const;

  VyGePoint3d pointAtParam(double param) const;
  // At most three derivatives; more are refused with VyResult 5.
  VyGePoint3d pointAtParam(double param, int numDeriv, VyGeVector3dArray& derivs) const;
  // result has four entries; numDeriv at most 3.
  void evaluate(double param, int numDeriv, VyGePoint3d* result) const;

  void samplePoints(const VyGeInterval* range, double approxEps, VyGePoint3dArray& points,
                    VyGeDoubleArray* params = nullptr) const;
  void samplePoints(double fromParam, double toParam, double approxEps, VyGePoint3dArray& points,
                    VyGeDoubleArray* params = nullptr) const;
  void samplePoints(int numSample, VyGePoint3dArray& points, VyGeDoubleArray& params) const;
  void samplePoints(int numSample, VyGePoint3dArray& points) const;
  void samplePoints(double fromParam, double toParam, double approxEps, VyGePoint3dArray& points,
                    VyGeDoubleArray& params, bool forceResampling) const;
  void appendSamplePoints(const VyGeInterval* range, double approxEps, VyGePoint3dArray& points,
                          VyGeDoubleArray* params = nullptr) const;
  void appendSamplePoints(int numSample, VyGePoint3dArray& points,
                          VyGeDoubleArray* params = nullptr) const;
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint3dArray& points, VyGeDoubleArray* params = nullptr) const;

  bool intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                     VyGeDoubleArray& paramsOnThis, VyGeDoubleArray& paramsOnOther,
                     VyArray<VyGeInterval>& overlapsOnThis, VyArray<VyGeInterval>& overlapsOnOther,
                     const VyGeTolerance& tol = gTol) const;

  // The 2D image of the curve (new, caller owns); option reaches the NURBS conversion.
  VyGeCurve2d* convertTo2d(const VyGeTolerance& tol = gTol, int option = 0) const;

protected:
  // For derived handles that build their implementation in steps (setImpl).
  VyGeCurve3d() = default;
};
