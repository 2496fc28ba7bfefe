#include "kit/geometry/curves/VyGeCurve2d.h"

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve2dImpl.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/curves/VyGePointOnCurve2d.h"
#include "kit/geometry/util/VyGeReplay.h"

namespace {

// See VyGeCurve3d.cpp: the hook asks the recorder, which never switches recording on.
inline void curve2dReplayHook(const char* operationName, const char* qualifier = nullptr) {
  (void)vyGeReplayEnabled(operationName, qualifier);
}

} // namespace

VyGeCurve2d::VyGeCurve2d(VyGeCurve2dImpl* pImpl) : VyGeEntity2d(pImpl) {}

VyGeCurve2d* VyGeCurve2d::fromImpl(VyGeCurve2dImpl* pImpl) {
  return pImpl ? new VyGeCurve2d(pImpl) : nullptr;
}

VyGeCurve2dImpl* VyGeCurve2d::curveImpl() const { return static_cast<VyGeCurve2dImpl*>(m_pImpl); }

void VyGeCurve2d::getInterval(VyGeInterval& range) const { curveImpl()->getInterval(range); }

void VyGeCurve2d::getInterval(VyGeInterval& range, VyGePoint2d& start, VyGePoint2d& end) const {
  curveImpl()->getInterval(range, start, end);
}

VyGeCurve2d& VyGeCurve2d::reverseParam() {
  curveImpl()->reverseParam();
  return *this;
}

bool VyGeCurve2d::setInterval(const VyGeInterval& range) { return curveImpl()->setInterval(range); }

VyGeCurve2d& VyGeCurve2d::setInterval() {
  curveImpl()->setInterval();
  return *this;
}

double VyGeCurve2d::distanceTo(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  return curveImpl()->distanceTo(point, tol);
}

double VyGeCurve2d::distanceTo(const VyGeCurve2d& other, const VyGeTolerance& tol) const {
  return curveImpl()->distanceTo(other, tol);
}

VyGePoint2d VyGeCurve2d::closestPointTo(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  curve2dReplayHook("closestpoint");
  return curveImpl()->closestPointTo(point, tol);
}

VyGePoint2d VyGeCurve2d::closestPointTo(const VyGeCurve2d& other, VyGePoint2d& pntOnOther,
                                        const VyGeTolerance& tol) const {
  curve2dReplayHook("closestpoint");
  return curveImpl()->closestPointTo(other, pntOnOther, tol);
}

VyGePoint2d VyGeCurve2d::closestPointTo(const VyGePoint2d& point, double& param,
                                        const VyGeInterval* range, const VyGeTolerance& tol) const {
  return curveImpl()->closestPointTo(point, param, range, tol);
}

void VyGeCurve2d::getClosestPointTo(const VyGePoint2d& point, VyGePointOnCurve2d& pntOnCrv,
                                    const VyGeTolerance& tol) const {
  curve2dReplayHook("closestpoint");
  pntOnCrv.setCurve(*this);
  curveImpl()->getClosestPointTo(point, pntOnCrv, tol);
}

void VyGeCurve2d::getClosestPointTo(const VyGeCurve2d& other, VyGePointOnCurve2d& pntOnThis,
                                    VyGePointOnCurve2d& pntOnOther,
                                    const VyGeTolerance& tol) const {
  curve2dReplayHook("closestpoint");
  pntOnThis.setCurve(*this);
  pntOnOther.setCurve(other);
  curveImpl()->getClosestPointTo(other, pntOnThis, pntOnOther, tol);
}

bool VyGeCurve2d::getNormalPoint(const VyGePoint2d& point, VyGePointOnCurve2d& pntOnCrv,
                                 const VyGeTolerance& tol) const {
  return curveImpl()->getNormalPoint(point, pntOnCrv, tol);
}

VyGeBoundBlock2d VyGeCurve2d::boundBlock() const {
  curve2dReplayHook("findboundingbox");
  return curveImpl()->boundBlock();
}

VyGeBoundBlock2d VyGeCurve2d::boundBlock(const VyGeInterval& range) const {
  curve2dReplayHook("findboundingbox");
  return curveImpl()->boundBlock(range);
}

VyGeBoundBlock2d VyGeCurve2d::orthoBoundBlock() const {
  curve2dReplayHook("findboundingbox");
  return curveImpl()->orthoBoundBlock();
}

VyGeBoundBlock2d VyGeCurve2d::orthoBoundBlock(const VyGeInterval& range) const {
  curve2dReplayHook("findboundingbox");
  return curveImpl()->orthoBoundBlock(range);
}

VyGeExtents2d VyGeCurve2d::getGeomExtents(const VyGeInterval& range,
                                          const VyGeMatrix2d* xform) const {
  return curveImpl()->getGeomExtents(range, xform);
}

bool VyGeCurve2d::isOn(double param, const VyGeTolerance& tol) const {
  return curveImpl()->isOn(param, tol);
}

bool VyGeCurve2d::isOn(const VyGePoint2d& point, double& param, const VyGeTolerance& tol) const {
  return curveImpl()->isOn(point, param, tol);
}

double VyGeCurve2d::paramOf(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  curve2dReplayHook("projectpoint", vyGeReplayKindQualifier(type()));
  return curveImpl()->paramOf(point, tol);
}

double VyGeCurve2d::paramOf(const VyGePoint2d& point, const VyGeInterval* range,
                            const VyGeTolerance& tol) const {
  return curveImpl()->paramOf(point, range, tol);
}

void VyGeCurve2d::getTrimmedOffset(double distance, VyArray<VyGeCurve2d*>& offsetCurves,
                                   int extensionType, const VyGeTolerance& tol) const {
  curveImpl()->getTrimmedOffset(distance, offsetCurves, extensionType, tol);
}

bool VyGeCurve2d::isClosed(const VyGeTolerance& tol) const { return curveImpl()->isClosed(tol); }

bool VyGeCurve2d::isPeriodic(double& period) const { return curveImpl()->isPeriodic(period); }

bool VyGeCurve2d::isLinear(VyGeLine2d& line, const VyGeTolerance& tol) const {
  return curveImpl()->isLinear(line, tol);
}

double VyGeCurve2d::length(double tol) const { return curveImpl()->length(tol); }

double VyGeCurve2d::length(double fromParam, double toParam, double tol) const {
  return curveImpl()->length(fromParam, toParam, tol);
}

double VyGeCurve2d::paramAtLength(double datumParam, double length, bool posParamDir,
                                  double tol) const {
  return curveImpl()->paramAtLength(datumParam, length, posParamDir, tol);
}

bool VyGeCurve2d::area(double startParam, double endParam, double& value,
                       const VyGeTolerance& tol) const {
  return curveImpl()->area(startParam, endParam, value, tol);
}

bool VyGeCurve2d::isDegenerate(VyGeEntity2d*& degenerateEntity, const VyGeTolerance& tol) const {
  return curveImpl()->isDegenerate(degenerateEntity, tol);
}

bool VyGeCurve2d::isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol) const {
  return curveImpl()->isDegenerate(degenerateType, tol);
}

void VyGeCurve2d::getSplitCurves(double param, VyGeCurve2d*& piece1, VyGeCurve2d*& piece2) const {
  curveImpl()->getSplitCurves(param, piece1, piece2);
}

bool VyGeCurve2d::explode(VyArray<VyGeCurve2d*>& explodedCurves, VyArray<int>& newExplodedCurve,
                          const VyGeInterval* range) const {
  return curveImpl()->explode(explodedCurves, newExplodedCurve, range);
}

void VyGeCurve2d::getLocalClosestPoints(const VyGePoint2d& point, VyGePointOnCurve2d& approx,
                                        const VyGeInterval* range, const VyGeTolerance& tol) const {
  curve2dReplayHook("closestpoint");
  approx.setCurve(*this);
  curveImpl()->getLocalClosestPoints(point, approx, range, tol);
}

void VyGeCurve2d::getLocalClosestPoints(const VyGeCurve2d& other, VyGePointOnCurve2d& approxOnThis,
                                        VyGePointOnCurve2d& approxOnOther,
                                        const VyGeInterval* range1, const VyGeInterval* range2,
                                        const VyGeTolerance& tol) const {
  curve2dReplayHook("closestpoint");
  approxOnThis.setCurve(*this);
  approxOnOther.setCurve(other);
  curveImpl()->getLocalClosestPoints(other, approxOnThis, approxOnOther, range1, range2, tol);
}

bool VyGeCurve2d::hasStartPoint(VyGePoint2d& start) const {
  return curveImpl()->hasStartPoint(start);
}

bool VyGeCurve2d::hasEndPoint(VyGePoint2d& end) const { return curveImpl()->hasEndPoint(end); }

VyGePoint2d VyGeCurve2d::pointAtParam(double param) const {
  return curveImpl()->pointAtParam(param);
}

VyGePoint2d VyGeCurve2d::pointAtParam(double param, int numDeriv, VyGeVector2dArray& derivs) const {
  return curveImpl()->pointAtParam(param, numDeriv, derivs);
}

void VyGeCurve2d::evaluate(double param, int numDeriv, VyGePoint2d* result) const {
  if (numDeriv > VyGeCurve2dImpl::kMaxEvalDeriv) {
    vyGeReportError(eInvalidInput);
    numDeriv = VyGeCurve2dImpl::kMaxEvalDeriv;
  }
  curveImpl()->evaluate(param, numDeriv < 0 ? 0 : numDeriv, result);
}

void VyGeCurve2d::samplePoints(double fromParam, double toParam, double approxEps,
                               VyGePoint2dArray& points, VyGeDoubleArray* params) const {
  curveImpl()->samplePoints(fromParam, toParam, approxEps, points, params);
}

void VyGeCurve2d::samplePoints(int numSample, VyGePoint2dArray& points) const {
  curveImpl()->samplePoints(numSample, points);
}

void VyGeCurve2d::samplePoints(double fromParam, double toParam, double approxEps,
                               VyGePoint2dArray& points, VyGeDoubleArray& params) const {
  curveImpl()->samplePoints(fromParam, toParam, approxEps, points, params);
}

void VyGeCurve2d::appendSamplePoints(int numSample, VyGePoint2dArray& points) const {
  curveImpl()->appendSamplePoints(numSample, points);
}

void VyGeCurve2d::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                     VyGePoint2dArray& points, VyGeDoubleArray* params) const {
  curveImpl()->appendSamplePoints(fromParam, toParam, approxEps, points, params);
}

// The conversion of 2D curves to 3D is not part of the kit yet.
VyGeCurve3d* VyGeCurve2d::convertTo3d() const {
  vyGeReportNotImplemented("VyGeCurve2d::convertTo3d", type());
  return nullptr;
}

// The interpolation of a curve in a surface's parameter space is not part of the kit yet.
VyGeCurve2d* VyGeCurve2d::restoreUvCurve(const VyGeCurve3d* curve3d, const VyGeSurface* surface,
                                         const VyGeTolerance&) {
  if (!curve3d || !surface)
    throw VyError(eInvalidInput);
  curve2dReplayHook("Curve2d_RestoreUvCurve");
  vyGeReportNotImplemented("VyGeCurve2d::restoreUvCurve", kCurve2d);
  return nullptr;
}
