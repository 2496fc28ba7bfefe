// The curve base: class record, the protocol's default answers, forwarding to the curve protocol
// extension, the factory from geometry-library curves and the creation by fixed DWG type.
#include "kit/entities/curves/VyDbCurve.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/entities/curves/VyDbCurveImpl.h"
#include "kit/entities/curves/VyDbCurvePE.h"
#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {
// The curve is abstract: its record creates nothing.
VySmartPtr<VyRxObject> curveClassNullConstructor() { return VySmartPtr<VyRxObject>(); }
} // namespace

// The DWG version is that of release 13.
VY_RX_DEFINE_MEMBERS_NAMED(VyDbCurve, VyDbEntity, u"AcDbCurve", curveClassNullConstructor,
                           vyDwgNumber(VyDwgRelease::kR13), 0, 0, nullptr, nullptr, 0)

VyDbCurve::VyDbCurve() : VyDbEntity(new VyDbCurveImpl()) {}
VyDbCurve::VyDbCurve(VyDbEntityImpl* impl) : VyDbEntity(impl) {}

VyDbCurvePE* VyDbCurve::curveExtension() const {
  const VyRxClass* peClass = VyDbCurvePE::desc();
  if (!peClass)
    return nullptr;
  // The class record keeps the extension alive; the query's own reference goes back at once.
  const VySmartPtr<VyRxObject> pe(queryProtocol(peClass), kVyRxObjAttach);
  return static_cast<VyDbCurvePE*>(pe.get());
}

namespace {
// Holds the extension's reference for the length of one forwarded call.
struct CurveExtensionHold {
  explicit CurveExtensionHold(VyDbCurvePE* pe) : m_pe(pe) {}
  ~CurveExtensionHold() {
    if (m_pe)
      m_pe->releaseReference();
  }
  CurveExtensionHold(const CurveExtensionHold&) = delete;
  CurveExtensionHold& operator=(const CurveExtensionHold&) = delete;
  VyDbCurvePE* m_pe;
};
} // namespace

bool VyDbCurve::isClosed() const {
  VyGePoint3d start, end;
  startPoint(start);
  endPoint(end);
  return start.distanceTo(end) <= VyGeTolerance().equalPoint();
}

bool VyDbCurve::isPeriodic() const { return false; }

VyResult VyDbCurve::startParam(double&) const { return eNotImplementedYet; }
VyResult VyDbCurve::endParam(double&) const { return eNotImplementedYet; }
VyResult VyDbCurve::startPoint(VyGePoint3d&) const { return eNotImplementedYet; }
VyResult VyDbCurve::endPoint(VyGePoint3d&) const { return eNotImplementedYet; }
VyResult VyDbCurve::pointAtParam(double, VyGePoint3d&) const { return eNotImplementedYet; }
VyResult VyDbCurve::paramAtPoint(const VyGePoint3d&, double&) const { return eNotImplementedYet; }
VyResult VyDbCurve::distAtParam(double, double&) const { return eNotImplementedYet; }
VyResult VyDbCurve::paramAtDist(double, double&) const { return eNotImplementedYet; }
VyResult VyDbCurve::firstDeriv(double, VyGeVector3d&) const { return eNotImplementedYet; }
VyResult VyDbCurve::secondDeriv(double, VyGeVector3d&) const { return eNotImplementedYet; }

VyResult VyDbCurve::distAtPoint(const VyGePoint3d& point, double& dist) const {
  double param = 0.0;
  VyResult res = paramAtPoint(point, param);
  if (res != eOk)
    return res;
  return distAtParam(param, dist);
}

VyResult VyDbCurve::pointAtDist(double dist, VyGePoint3d& point) const {
  double param = 0.0;
  VyResult res = paramAtDist(dist, param);
  if (res != eOk)
    return res;
  return pointAtParam(param, point);
}

VyResult VyDbCurve::firstDerivAtPoint(const VyGePoint3d& point, VyGeVector3d& deriv) const {
  double param = 0.0;
  VyResult res = paramAtPoint(point, param);
  if (res != eOk)
    return res;
  return firstDeriv(param, deriv);
}

VyResult VyDbCurve::secondDerivAtPoint(const VyGePoint3d& point, VyGeVector3d& deriv) const {
  double param = 0.0;
  VyResult res = paramAtPoint(point, param);
  if (res != eOk)
    return res;
  return secondDeriv(param, deriv);
}

// ---- Forwarded operations ----

VyResult VyDbCurve::closestPointAlongDirection(const VyGePoint3d& given,
                                               const VyGeVector3d& direction, VyGePoint3d& closest,
                                               bool extend) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->closestPointAlongDirection(this, given, direction, closest, extend);
}

VyResult VyDbCurve::closestPoint(const VyGePoint3d& given, VyGePoint3d& closest,
                                 bool extend) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->closestPoint(this, given, closest, extend);
}

VyResult VyDbCurve::toSpline(VySmartPtr<VyDbEntity>& spline) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->toSpline(this, spline);
}

VyResult VyDbCurve::extendToPoint(bool atStart, const VyGePoint3d& point) {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->extendToPoint(this, atStart, point);
}

VyResult VyDbCurve::extendToParam(double param) {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->extendToParam(this, param);
}

VyResult VyDbCurve::area(double&) const { return eNotImplementedYet; }

VyResult VyDbCurve::orthoProjectedCurve(const VyGePlane& plane,
                                        VySmartPtr<VyDbCurve>& projected) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->orthoProjectedCurve(this, plane, projected);
}

VyResult VyDbCurve::projectedCurve(const VyGePlane& plane, const VyGeVector3d& direction,
                                   VySmartPtr<VyDbCurve>& projected) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->projectedCurve(this, plane, direction, projected);
}

VyResult VyDbCurve::offsetCurves(double distance, VyRxObjectPtrArray& curves) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->offsetCurves(this, distance, curves);
}

VyResult VyDbCurve::offsetCurvesInPlane(const VyGeVector3d& planeNormal, double distance,
                                        VyRxObjectPtrArray& curves) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->offsetCurvesInPlane(this, planeNormal, distance, curves);
}

VyResult VyDbCurve::splitAtPoints(const VyGePoint3dArray& points,
                                  VyRxObjectPtrArray& curves) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->splitAtPoints(this, points, curves);
}

VyResult VyDbCurve::splitAtParams(const VyGeDoubleArray& params, VyRxObjectPtrArray& curves) const {
  CurveExtensionHold hold(curveExtension());
  if (!hold.m_pe)
    return eNotImplementedYet;
  return hold.m_pe->splitAtParams(this, params, curves);
}

// ---- Not forwarded ----

VyResult VyDbCurve::reverse() { return eNotImplementedYet; }
VyResult VyDbCurve::toGeCurve(VyGeCurve3d*&, const VyGeTolerance&) const {
  return eNotImplementedYet;
}
VyResult VyDbCurve::setFromGeCurve(const VyGeCurve3d&, const VyGeVector3d*, const VyGeTolerance&) {
  return eNotImplementedYet;
}
int32_t VyDbCurve::vertexIndex(const VyDbEntity*) const { return 0; }

// ---- Creation ----

VySmartPtr<VyRxObject> vyDbCreateByFixedType(int32_t fixedType, const VyRxClass* wanted,
                                             const char16_t* className) {
  VyRxClass* cls = vyDbClassForFixedType(fixedType);
  if (!cls)
    throw VyError(VyString(className) + VyString(u" is not loaded"));
  VySmartPtr<VyRxObject> object = cls->create();
  if (!object)
    return VySmartPtr<VyRxObject>();
  VyRxObject* asked = object->queryProtocol(wanted);
  if (!asked)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), wanted);
  return VySmartPtr<VyRxObject>(asked, kVyRxObjAttach);
}

namespace {
// 20 "Null object pointer": the class record made nothing.

VySmartPtr<VyDbCurve> curveFactoryMake(int32_t fixedType, const char16_t* className) {
  VySmartPtr<VyRxObject> object = vyDbCreateByFixedType(fixedType, VyDbCurve::desc(), className);
  return VySmartPtr<VyDbCurve>(static_cast<VyDbCurve*>(object.detach()), kVyRxObjAttach);
}
} // namespace

VyResult VyDbCurve::createFromGeCurve(const VyGeCurve3d& geCurve, VySmartPtr<VyDbCurve>& curve,
                                      const VyGeVector3d* normal, const VyGeTolerance& tol) {
  VySmartPtr<VyDbCurve> made;
  switch (geCurve.type()) {
  case kCircArc3d:
    if (geCurve.isClosed(VyGeTolerance()))
      made = curveFactoryMake(VyDbFixedType::kCircle, u"VyDbCircle");
    else
      made = curveFactoryMake(VyDbFixedType::kArc, u"VyDbArc");
    break;
  case kEllipArc3d:
    made = curveFactoryMake(VyDbFixedType::kEllipse, u"VyDbEllipse");
    break;
  case kLine3d:
    made = curveFactoryMake(VyDbFixedType::kXline, u"VyDbXline");
    break;
  case kLineSeg3d:
    made = curveFactoryMake(VyDbFixedType::kLine, u"VyDbLine");
    break;
  case kRay3d:
    made = curveFactoryMake(VyDbFixedType::kRay, u"VyDbRay");
    break;
  case kPolyline3d:
    made = curveFactoryMake(VyDbFixedType::k3dPolyline, u"VyDb3dPolyline");
    break;
  case kNurbCurve3d:
    made = curveFactoryMake(VyDbFixedType::kSpline, u"VyDbSpline");
    break;
  case kCompositeCrv3d: {
    // The 3D polyline first, then the lightweight polyline, then the 2D polyline.
    made = curveFactoryMake(VyDbFixedType::k3dPolyline, u"VyDb3dPolyline");
    VyResult res =
        made ? made->setFromGeCurve(geCurve, nullptr, VyGeTolerance()) : eNullObjectPointer;
    if (res != eOk) {
      made = curveFactoryMake(VyDbFixedType::kPolyline, u"VyDbPolyline");
      res = made ? made->setFromGeCurve(geCurve, nullptr, VyGeTolerance()) : eNullObjectPointer;
    }
    if (res != eOk) {
      made = curveFactoryMake(VyDbFixedType::k2dPolyline, u"VyDb2dPolyline");
      res = made ? made->setFromGeCurve(geCurve, normal, tol) : eNullObjectPointer;
    }
    curve = made;
    return res;
  }
  default:
    return eNotImplementedYet;
  }
  if (!made)
    return eNullObjectPointer;
  VyResult res = made->setFromGeCurve(geCurve, normal, tol);
  curve = made;
  return res;
}
