#include "kit/geometry/curves/VyGeCurve3d.h"

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve2d.h"
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/util/VyGeReplay.h"

namespace {

// The replay hook's question. The recorder has no operator classes to record with, and it never
// switches recording on, so a hooked call always goes on as a plain forward.
inline void curve3dReplayHook(const char* operationName, const char* qualifier = nullptr) {
  (void)vyGeReplayEnabled(operationName, qualifier);
}

} // namespace

VyGeCurve3d::VyGeCurve3d(VyGeCurve3dImpl* pImpl) : VyGeEntity3d(pImpl) {}

VyGeCurve3d* VyGeCurve3d::fromImpl(VyGeCurve3dImpl* pImpl) {
  return pImpl ? new VyGeCurve3d(pImpl) : nullptr;
}

VyGeCurve3dImpl* VyGeCurve3d::curveImpl() const { return static_cast<VyGeCurve3dImpl*>(m_pImpl); }

void VyGeCurve3d::getInterval(VyGeInterval& range) const { curveImpl()->getInterval(range); }

void VyGeCurve3d::getInterval(VyGeInterval& range, VyGePoint3d& start, VyGePoint3d& end) const {
  curveImpl()->getInterval(range, start, end);
}

VyGeCurve3d& VyGeCurve3d::reverseParam() {
  curveImpl()->reverseParam();
  return *this;
}

bool VyGeCurve3d::setInterval(const VyGeInterval& range) { return curveImpl()->setInterval(range); }

VyGeCurve3d& VyGeCurve3d::setInterval() {
  curveImpl()->setInterval();
  return *this;
}

double VyGeCurve3d::distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return curveImpl()->distanceTo(point, tol);
}

double VyGeCurve3d::distanceTo(const VyGeCurve3d& other, const VyGeTolerance& tol) const {
  return curveImpl()->distanceTo(other, tol);
}

VyGePoint3d VyGeCurve3d::closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  return curveImpl()->closestPointTo(point, tol);
}

VyGePoint3d VyGeCurve3d::closestPointTo(const VyGeCurve3d& other, VyGePoint3d& pntOnOther,
                                        const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  return curveImpl()->closestPointTo(other, pntOnOther, tol);
}

VyGePoint3d VyGeCurve3d::closestPointTo(const VyGePoint3d& point, double& param,
                                        const VyGeInterval* range, const VyGeTolerance& tol) const {
  return curveImpl()->closestPointTo(point, param, range, tol);
}

void VyGeCurve3d::getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                                    const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  pntOnCrv.setCurve(*this);
  curveImpl()->getClosestPointTo(point, pntOnCrv, tol);
}

void VyGeCurve3d::getClosestPointTo(const VyGeCurve3d& other, VyGePointOnCurve3d& pntOnThis,
                                    VyGePointOnCurve3d& pntOnOther,
                                    const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  pntOnThis.setCurve(*this);
  pntOnOther.setCurve(other);
  curveImpl()->getClosestPointTo(other, pntOnThis, pntOnOther, tol);
}

VyGePoint3d VyGeCurve3d::projClosestPointTo(const VyGePoint3d& point, const VyGeVector3d& dir,
                                            const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  return curveImpl()->projClosestPointTo(point, dir, tol);
}

VyGePoint3d VyGeCurve3d::projClosestPointTo(const VyGeCurve3d& other, const VyGeVector3d& dir,
                                            VyGePoint3d& pntOnOther,
                                            const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  return curveImpl()->projClosestPointTo(other, dir, pntOnOther, tol);
}

void VyGeCurve3d::getProjClosestPointTo(const VyGePoint3d& point, const VyGeVector3d& dir,
                                        VyGePointOnCurve3d& pntOnCrv,
                                        const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  curveImpl()->getProjClosestPointTo(point, dir, pntOnCrv, tol);
}

void VyGeCurve3d::getProjClosestPointTo(const VyGeCurve3d& other, const VyGeVector3d& dir,
                                        VyGePointOnCurve3d& pntOnThis,
                                        VyGePointOnCurve3d& pntOnOther,
                                        const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  curveImpl()->getProjClosestPointTo(other, dir, pntOnThis, pntOnOther, tol);
}

bool VyGeCurve3d::getNormalPoint(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                                 const VyGeTolerance& tol) const {
  return curveImpl()->getNormalPoint(point, pntOnCrv, tol);
}

VyGeBoundBlock3d VyGeCurve3d::boundBlock() const {
  curve3dReplayHook("findboundingbox");
  return curveImpl()->boundBlock();
}

VyGeBoundBlock3d VyGeCurve3d::boundBlock(const VyGeInterval& range) const {
  curve3dReplayHook("findboundingbox");
  return curveImpl()->boundBlock(range);
}

VyGeBoundBlock3d VyGeCurve3d::orthoBoundBlock() const {
  curve3dReplayHook("findboundingbox");
  return curveImpl()->orthoBoundBlock();
}

VyGeBoundBlock3d VyGeCurve3d::orthoBoundBlock(const VyGeInterval& range) const {
  curve3dReplayHook("findboundingbox");
  return curveImpl()->orthoBoundBlock(range);
}

VyGeExtents3d VyGeCurve3d::getGeomExtents(const VyGeInterval& range,
                                          const VyGeMatrix3d* xform) const {
  return curveImpl()->getGeomExtents(range, xform);
}

VyGeEntity3d* VyGeCurve3d::project(const VyGePlane& plane, const VyGeVector3d& dir,
                                   const VyGeTolerance& tol) const {
  return curveImpl()->project(plane, dir, tol);
}

VyGeEntity3d* VyGeCurve3d::orthoProject(const VyGePlane& plane, const VyGeTolerance& tol) const {
  return curveImpl()->orthoProject(plane, tol);
}

bool VyGeCurve3d::isOn(double param, const VyGeTolerance& tol) const {
  return curveImpl()->isOn(param, tol);
}

bool VyGeCurve3d::isOn(const VyGePoint3d& point, double& param, const VyGeTolerance& tol) const {
  return curveImpl()->isOn(point, param, tol);
}

double VyGeCurve3d::paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  curve3dReplayHook("projectpoint", vyGeReplayKindQualifier(type()));
  return curveImpl()->paramOf(point, tol);
}

double VyGeCurve3d::paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                            const VyGeTolerance& tol) const {
  return curveImpl()->paramOf(point, range, tol);
}

void VyGeCurve3d::getTrimmedOffset(double distance, const VyGeVector3d& planeNormal,
                                   VyArray<VyGeCurve3d*>& offsetCurves, int extensionType,
                                   const VyGeTolerance& tol) const {
  curveImpl()->getTrimmedOffset(distance, planeNormal, offsetCurves, extensionType, tol);
}

bool VyGeCurve3d::isClosed(const VyGeTolerance& tol) const { return curveImpl()->isClosed(tol); }

bool VyGeCurve3d::isPlanar(VyGePlane& plane, const VyGeTolerance& tol) const {
  return curveImpl()->isPlanar(plane, tol);
}

bool VyGeCurve3d::isLinear(VyGeLine3d& line, const VyGeTolerance& tol) const {
  return curveImpl()->isLinear(line, tol);
}

bool VyGeCurve3d::isCoplanarWith(const VyGeCurve3d& other, VyGePlane& plane,
                                 const VyGeTolerance& tol) const {
  return curveImpl()->isCoplanarWith(other, plane, tol);
}

bool VyGeCurve3d::isPeriodic(double& period) const { return curveImpl()->isPeriodic(period); }

double VyGeCurve3d::length(double tol) const { return curveImpl()->length(tol); }

double VyGeCurve3d::length(double fromParam, double toParam, double tol) const {
  return curveImpl()->length(fromParam, toParam, tol);
}

double VyGeCurve3d::paramAtLength(double datumParam, double length, bool posParamDir,
                                  double tol) const {
  return curveImpl()->paramAtLength(datumParam, length, posParamDir, tol);
}

bool VyGeCurve3d::area(double startParam, double endParam, double& value,
                       const VyGeTolerance& tol) const {
  return curveImpl()->area(startParam, endParam, value, tol);
}

bool VyGeCurve3d::isDegenerate(VyGeEntity3d*& degenerateEntity, const VyGeTolerance& tol) const {
  return curveImpl()->isDegenerate(degenerateEntity, tol);
}

bool VyGeCurve3d::isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol) const {
  return curveImpl()->isDegenerate(degenerateType, tol);
}

void VyGeCurve3d::getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const {
  curveImpl()->getSplitCurves(param, piece1, piece2);
}

bool VyGeCurve3d::explode(VyArray<VyGeCurve3d*>& explodedCurves, VyArray<int>& newExplodedCurve,
                          const VyGeInterval* range) const {
  return curveImpl()->explode(explodedCurves, newExplodedCurve, range);
}

void VyGeCurve3d::getLocalClosestPoints(const VyGePoint3d& point, VyGePointOnCurve3d& approx,
                                        const VyGeInterval* range, const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  approx.setCurve(*this);
  curveImpl()->getLocalClosestPoints(point, approx, range, tol);
}

void VyGeCurve3d::getLocalClosestPoints(const VyGeCurve3d& other, VyGePointOnCurve3d& approxOnThis,
                                        VyGePointOnCurve3d& approxOnOther,
                                        const VyGeInterval* range1, const VyGeInterval* range2,
                                        const VyGeTolerance& tol) const {
  curve3dReplayHook("closestpoint");
  approxOnThis.setCurve(*this);
  approxOnOther.setCurve(other);
  curveImpl()->getLocalClosestPoints(other, approxOnThis, approxOnOther, range1, range2, tol);
}

bool VyGeCurve3d::hasStartPoint(VyGePoint3d& start) const {
  return curveImpl()->hasStartPoint(start);
}

bool VyGeCurve3d::hasEndPoint(VyGePoint3d& end) const { return curveImpl()->hasEndPoint(end); }

VyGePoint3d VyGeCurve3d::pointAtParam(double param) const {
  return curveImpl()->pointAtParam(param);
}

VyGePoint3d VyGeCurve3d::pointAtParam(double param, int numDeriv, VyGeVector3dArray& derivs) const {
  return curveImpl()->pointAtParam(param, numDeriv, derivs);
}

void VyGeCurve3d::evaluate(double param, int numDeriv, VyGePoint3d* result) const {
  // The buffer holds the point and three derivatives; an implementation never sees more.
  if (numDeriv > VyGeCurve3dImpl::kMaxEvalDeriv) {
    vyGeReportError(eInvalidInput);
    numDeriv = VyGeCurve3dImpl::kMaxEvalDeriv;
  }
  curveImpl()->evaluate(param, numDeriv < 0 ? 0 : numDeriv, result);
}

void VyGeCurve3d::samplePoints(const VyGeInterval* range, double approxEps,
                               VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  curveImpl()->samplePoints(range, approxEps, points, params);
}

void VyGeCurve3d::samplePoints(double fromParam, double toParam, double approxEps,
                               VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  curveImpl()->samplePoints(fromParam, toParam, approxEps, points, params);
}

void VyGeCurve3d::samplePoints(int numSample, VyGePoint3dArray& points,
                               VyGeDoubleArray& params) const {
  curveImpl()->samplePoints(numSample, points, params);
}

void VyGeCurve3d::samplePoints(int numSample, VyGePoint3dArray& points) const {
  curveImpl()->samplePoints(numSample, points);
}

void VyGeCurve3d::samplePoints(double fromParam, double toParam, double approxEps,
                               VyGePoint3dArray& points, VyGeDoubleArray& params,
                               bool forceResampling) const {
  curveImpl()->samplePoints(fromParam, toParam, approxEps, points, params, forceResampling);
}

void VyGeCurve3d::appendSamplePoints(const VyGeInterval* range, double approxEps,
                                     VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  curveImpl()->appendSamplePoints(range, approxEps, points, params);
}

void VyGeCurve3d::appendSamplePoints(int numSample, VyGePoint3dArray& points,
                                     VyGeDoubleArray* params) const {
  curveImpl()->appendSamplePoints(numSample, points, params);
}

void VyGeCurve3d::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                     VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  curveImpl()->appendSamplePoints(fromParam, toParam, approxEps, points, params);
}

bool VyGeCurve3d::intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                                VyGeDoubleArray& paramsOnThis, VyGeDoubleArray& paramsOnOther,
                                VyArray<VyGeInterval>& overlapsOnThis,
                                VyArray<VyGeInterval>& overlapsOnOther,
                                const VyGeTolerance& tol) const {
  return curveImpl()->intersectWith(other, points, paramsOnThis, paramsOnOther, overlapsOnThis,
                                    overlapsOnOther, tol);
}

// The conversion of 3D curves to 2D is not part of the kit yet.
VyGeCurve2d* VyGeCurve3d::convertTo2d(const VyGeTolerance&, int) const {
  vyGeReportNotImplemented("VyGeCurve3d::convertTo2d", type());
  return nullptr;
}
