#pragma once
// VyGeCurve2d: the public handle of any 2D curve; forwards to VyGeCurve2dImpl. The closest-point,
// local-closest-point, bound-block and paramOf(point, tol) operations are wrapped by the replay
// hook (see VyGeCurve3d.h); the 2D handle has no projected forms.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeEntity2d.h"
#include "kit/geometry/core/VyGeInterval.h"

class VyGeCurve2dImpl;
class VyGeCurve3d;
class VyGeSurface;
class VyGeBoundBlock2d;
class VyGeExtents2d;
class VyGeLine2d;
class VyGePointOnCurve2d;

class VyGeCurve2d : public VyGeEntity2d {
public:
  // Takes ownership of pImpl.
  explicit VyGeCurve2d(VyGeCurve2dImpl* pImpl);
  VyGeCurve2d(const VyGeCurve2d& source) = default;
  VyGeCurve2d& operator=(const VyGeCurve2d& source) = default;
  // A new heap handle around pImpl, owned by the caller; null for null.
  static VyGeCurve2d* fromImpl(VyGeCurve2dImpl* pImpl);

  VyGeCurve2dImpl* curveImpl() const;

  void getInterval(VyGeInterval& range) const;
  void getInterval(VyGeInterval& range, VyGePoint2d& start, VyGePoint2d& end) const;
  VyGeCurve2d& reverseParam();
  bool setInterval(const VyGeInterval& range);
  VyGeCurve2d& setInterval();

  double distanceTo(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const;
  double distanceTo(const VyGeCurve2d& other, const VyGeTolerance& tol = gTol) const;
  VyGePoint2d closestPointTo(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const;
  VyGePoint2d closestPointTo(const VyGeCurve2d& other, VyGePoint2d& pntOnOther,
                             const VyGeTolerance& tol = gTol) const;
  // Not hooked.
  VyGePoint2d closestPointTo(const VyGePoint2d& point, double& param, const VyGeInterval* range,
                             const VyGeTolerance& tol = gTol) const;
  void getClosestPointTo(const VyGePoint2d& point, VyGePointOnCurve2d& pntOnCrv,
                         const VyGeTolerance& tol = gTol) const;
  void getClosestPointTo(const VyGeCurve2d& other, VyGePointOnCurve2d& pntOnThis,
                         VyGePointOnCurve2d& pntOnOther, const VyGeTolerance& tol = gTol) const;
  bool getNormalPoint(const VyGePoint2d& point, VyGePointOnCurve2d& pntOnCrv,
                      const VyGeTolerance& tol = gTol) const;

  VyGeBoundBlock2d boundBlock() const;
  VyGeBoundBlock2d boundBlock(const VyGeInterval& range) const;
  VyGeBoundBlock2d orthoBoundBlock() const;
  VyGeBoundBlock2d orthoBoundBlock(const VyGeInterval& range) const;
  VyGeExtents2d getGeomExtents(const VyGeInterval& range = VyGeInterval(),
                               const VyGeMatrix2d* xform = nullptr) const;

  using VyGeEntity2d::isOn;
  bool isOn(double param, const VyGeTolerance& tol = gTol) const;
  bool isOn(const VyGePoint2d& point, double& param, const VyGeTolerance& tol = gTol) const;
  double paramOf(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const;
  // Not hooked.
  double paramOf(const VyGePoint2d& point, const VyGeInterval* range,
                 const VyGeTolerance& tol = gTol) const;

  void getTrimmedOffset(double distance, VyArray<VyGeCurve2d*>& offsetCurves, int extensionType = 0,
                        const VyGeTolerance& tol = gTol) const;
  bool isClosed(const VyGeTolerance& tol = gTol) const;
  bool isPeriodic(double& period) const;
  bool isLinear(VyGeLine2d& line, const VyGeTolerance& tol = gTol) const;
  double length(double tol = gTol.equalPoint()) const;
  double length(double fromParam, double toParam, double tol = gTol.equalPoint()) const;
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
                       double tol = gTol.equalPoint()) const;
  bool area(double startParam, double endParam, double& value,
            const VyGeTolerance& tol = gTol) const;
  bool isDegenerate(VyGeEntity2d*& degenerateEntity, const VyGeTolerance& tol = gTol) const;
  bool isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol = gTol) const;
  // The caller owns the pieces.
  void getSplitCurves(double param, VyGeCurve2d*& piece1, VyGeCurve2d*& piece2) const;
  bool explode(VyArray<VyGeCurve2d*>& explodedCurves, VyArray<int>& newExplodedCurve,
               const VyGeInterval* range = nullptr) const;
  void getLocalClosestPoints(const VyGePoint2d& point, VyGePointOnCurve2d& approx,
                             const VyGeInterval* range = nullptr,
                             const VyGeTolerance& tol = gTol) const;
  void getLocalClosestPoints(const VyGeCurve2d& other, VyGePointOnCurve2d& approxOnThis,
                             VyGePointOnCurve2d& approxOnOther,
                             const VyGeInterval* range1 = nullptr,
                             const VyGeInterval* range2 = nullptr,
                             const VyGeTolerance& tol = gTol) const;
  bool hasStartPoint(VyGePoint2d& start) const;
  bool hasEndPoint(VyGePoint2d& end) const;

  VyGePoint2d pointAtParam(double param) const;
  // At most three derivatives; more are refused with VyResult 5.
  VyGePoint2d pointAtParam(double param, int numDeriv, VyGeVector2dArray& derivs) const;
  // result has four entries; numDeriv at most 3.
  void evaluate(double param, int numDeriv, VyGePoint2d* result) const;

  void samplePoints(double fromParam, double toParam, double approxEps, VyGePoint2dArray& points,
                    VyGeDoubleArray* params = nullptr) const;
  void samplePoints(int numSample, VyGePoint2dArray& points) const;
  void samplePoints(double fromParam, double toParam, double approxEps, VyGePoint2dArray& points,
                    VyGeDoubleArray& params) const;
  void appendSamplePoints(int numSample, VyGePoint2dArray& points) const;
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint2dArray& points, VyGeDoubleArray* params = nullptr) const;

  // The curve in the plane z = 0 (new, caller owns).
  VyGeCurve3d* convertTo3d() const;

  // The curve in the parameter space of surface (new, caller owns); null when the interpolation
  // fails. A null curve or surface throws VyError 5.
  static VyGeCurve2d* restoreUvCurve(const VyGeCurve3d* curve3d, const VyGeSurface* surface,
                                     const VyGeTolerance& tol = gTol);

protected:
  VyGeCurve2d() = default;
};
