#pragma once
// The base of every curve entity (class "AcDbCurve", abstract): the curve protocol of parameters,
// points, distances and derivatives in world coordinates and radians. It holds no data; the
// concrete curves keep theirs in their implementation records and override what they support.
// Operations answer VyResult codes; only the open-state checks, the class records and the
// pseudo-constructors throw.
#include "kit/runtime/VyArray.h"
#include "kit/entities/curves/VyDbCurveImpl.h" // kept while implementation records reach it through here
#include "kit/database/objects/VyDbEntity.h"
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"

class VyGeCurve3d;
class VyGePlane;
class VyGePoint3d;
class VyGeVector3d;
class VyDbCurvePE;

class VyDbCurve : public VyDbEntity {
public:
  // Registered as "AcDbCurve"; abstract (its record creates nothing, custom flags 0).
  VY_RX_DECLARE_MEMBERS(VyDbCurve);

  // The protocol query (queryProtocol): asking for the curve class answers the curve itself;
  // otherwise the extension the class record (or a parent's) holds for the wanted class.

  // ---- Shape of the curve ----
  // Base: start point equals end point within 1e-10.
  virtual bool isClosed() const;
  // Base: false.
  virtual bool isPeriodic() const;

  // ---- Parameters, points, distances (base: 3 "Not implemented yet") ----
  virtual VyResult startParam(double& param) const;
  virtual VyResult endParam(double& param) const;
  virtual VyResult startPoint(VyGePoint3d& point) const;
  virtual VyResult endPoint(VyGePoint3d& point) const;
  virtual VyResult pointAtParam(double param, VyGePoint3d& point) const;
  virtual VyResult paramAtPoint(const VyGePoint3d& point, double& param) const;
  virtual VyResult distAtParam(double param, double& dist) const;
  virtual VyResult paramAtDist(double dist, double& param) const;
  // Base: paramAtPoint, then distAtParam (the first failure is answered unchanged).
  virtual VyResult distAtPoint(const VyGePoint3d& point, double& dist) const;
  // Base: paramAtDist, then pointAtParam.
  virtual VyResult pointAtDist(double dist, VyGePoint3d& point) const;
  // Base: paramAtPoint, then firstDeriv.
  virtual VyResult firstDerivAtPoint(const VyGePoint3d& point, VyGeVector3d& deriv) const;
  virtual VyResult firstDeriv(double param, VyGeVector3d& deriv) const;
  // Base: paramAtPoint, then secondDeriv.
  virtual VyResult secondDerivAtPoint(const VyGePoint3d& point, VyGeVector3d& deriv) const;
  virtual VyResult secondDeriv(double param, VyGeVector3d& deriv) const;

  // ---- Forwarded to the curve protocol extension (3 when the class has none) ----
  virtual VyResult closestPointAlongDirection(const VyGePoint3d& given,
                                              const VyGeVector3d& direction, VyGePoint3d& closest,
                                              bool extend = false) const;
  virtual VyResult closestPoint(const VyGePoint3d& given, VyGePoint3d& closest,
                                bool extend = false) const;
  // The new spline entity, not database-resident.
  virtual VyResult toSpline(VySmartPtr<VyDbEntity>& spline) const;
  virtual VyResult extendToPoint(bool atStart, const VyGePoint3d& point);
  virtual VyResult extendToParam(double param);

  // Base: 3 (not forwarded).
  virtual VyResult area(double& area) const;

  // Forwarded; the new curves are not database-resident.
  virtual VyResult orthoProjectedCurve(const VyGePlane& plane,
                                       VySmartPtr<VyDbCurve>& projected) const;
  virtual VyResult projectedCurve(const VyGePlane& plane, const VyGeVector3d& direction,
                                  VySmartPtr<VyDbCurve>& projected) const;
  virtual VyResult offsetCurves(double distance, VyRxObjectPtrArray& curves) const;
  virtual VyResult offsetCurvesInPlane(const VyGeVector3d& planeNormal, double distance,
                                       VyRxObjectPtrArray& curves) const;
  virtual VyResult splitAtPoints(const VyGePoint3dArray& points, VyRxObjectPtrArray& curves) const;
  virtual VyResult splitAtParams(const VyGeDoubleArray& params, VyRxObjectPtrArray& curves) const;

  // ---- Not forwarded (base: 3) ----
  virtual VyResult reverse();
  // The caller owns the new curve.
  virtual VyResult toGeCurve(VyGeCurve3d*& curve, const VyGeTolerance& tol = VyGeTolerance()) const;
  // The concrete classes answer 39 "Wrong object type" for a curve of another kind.
  virtual VyResult setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d* normal = nullptr,
                                  const VyGeTolerance& tol = VyGeTolerance());
  // Base: 0.
  virtual int32_t vertexIndex(const VyDbEntity* vertex) const;

  // The database curve matching the kind of a geometry-library curve; the caller receives the
  // new entity (also when filling it failed) and the answer of its setFromGeCurve. Kinds without
  // a matching entity answer 3 and leave the out pointer alone.
  static VyResult createFromGeCurve(const VyGeCurve3d& geCurve, VySmartPtr<VyDbCurve>& curve,
                                    const VyGeVector3d* normal = nullptr,
                                    const VyGeTolerance& tol = VyGeTolerance());

protected:
  // A curve with a plain curve record (VyDbCurveImpl).
  VyDbCurve();
  explicit VyDbCurve(VyDbEntityImpl* impl);

private:
  // The protocol extension of the curve's class (or a parent's), with one reference; null if none.
  VyDbCurvePE* curveExtension() const;
};

// Creates a new, not database-resident entity through the class record registered at a fixed
// DWG type. Nothing registered: VyError 313 "<className> is not loaded". A created object of
// another class throws VyError_NotThatKindOfClass. className is the class's own name, e.g.
// u"VyDbXline".
VySmartPtr<VyRxObject> vyDbCreateByFixedType(int32_t fixedType, const VyRxClass* wanted,
                                             const char16_t* className);
