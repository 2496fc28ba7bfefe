#include "kit/geometry/handles/VyGeSurface.h"

#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/util/VyGeReplay.h"
#include "kit/geometry/surfaces/VyGeSurfaceImpl.h"
#include "kit/geometry/surfaces/VyGeUvBox.h"

namespace {
// The replay hooks: the recorder is asked first; no replay operators exist in this kit, so even
// an enabled recorder gets nothing beyond the question and the call only forwards.
void geSurfaceReplayAsk(const char* operationName, const char* qualifier) {
  (void)vyGeReplayEnabled(operationName, qualifier);
}
} // namespace

VyGeSurface::VyGeSurface(VyGeSurfaceImpl* pImpl) : VyGeEntity3d(pImpl) {}

VyGeSurfaceImpl* VyGeSurface::surfaceImpl() const { return static_cast<VyGeSurfaceImpl*>(m_pImpl); }

VyGePoint2d VyGeSurface::paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  geSurfaceReplayAsk("projectpoint", vyGeReplayKindQualifier(type()));
  return surfaceImpl()->paramOf(point, tol);
}

VyGePoint2d VyGeSurface::paramOf(const VyGePoint3d& point, const VyGeUvBox* range,
                                 const VyGeTolerance& tol) const {
  if (!range)
    return surfaceImpl()->paramOf(point, tol);
  return surfaceImpl()->paramOf(point, range, tol);
}

bool VyGeSurface::isOn(const VyGePoint3d& point, VyGePoint2d& param,
                       const VyGeTolerance& tol) const {
  return surfaceImpl()->isOn(point, param, tol);
}

VyGePoint3d VyGeSurface::closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  geSurfaceReplayAsk("closestpoint", nullptr);
  return surfaceImpl()->closestPointTo(point, tol);
}

void VyGeSurface::getClosestPointTo(const VyGePoint3d& point, VyGePointOnSurface& result,
                                    const VyGeTolerance& tol) const {
  geSurfaceReplayAsk("closestpoint", nullptr);
  surfaceImpl()->getClosestPointTo(point, result, tol);
}

double VyGeSurface::distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return surfaceImpl()->distanceTo(point, tol);
}

bool VyGeSurface::isNormalReversed() const { return surfaceImpl()->isNormalReversed(); }

VyGeSurface& VyGeSurface::reverseNormal() {
  surfaceImpl()->reverseNormal();
  return *this;
}

bool VyGeSurface::isLeftHanded() const { return surfaceImpl()->isLeftHanded(); }

void VyGeSurface::getEnvelope(VyGeInterval& uRange, VyGeInterval& vRange) const {
  surfaceImpl()->getEnvelope(uRange, vRange);
}

void VyGeSurface::getEnvelope(VyGeUvBox& range) const {
  surfaceImpl()->getEnvelope(range.u, range.v);
}

bool VyGeSurface::isClosedInU(const VyGeTolerance& tol) const {
  return surfaceImpl()->isClosedInU(tol);
}

bool VyGeSurface::isClosedInV(const VyGeTolerance& tol) const {
  return surfaceImpl()->isClosedInV(tol);
}

VyGePoint3d VyGeSurface::pointAtParam(const VyGePoint2d& param) const {
  return surfaceImpl()->pointAtParam(param);
}

VyGePoint3d VyGeSurface::pointAtParam(const VyGePoint2d& param, int numDeriv,
                                      VyGeVector3dArray& derivatives) const {
  return surfaceImpl()->evalPoint(param, numDeriv, derivatives);
}

VyGePoint3d VyGeSurface::pointAtParam(const VyGePoint2d& param, int numDeriv,
                                      VyGeVector3dArray& derivatives, VyGeVector3d& normal) const {
  return surfaceImpl()->evalPoint(param, numDeriv, derivatives, normal);
}

void VyGeSurface::evaluate(const VyGePoint2d& param, int numDeriv, VyGeVector3d* derivatives,
                           VyGeVector3d* normal) const {
  surfaceImpl()->evaluate(param, numDeriv, derivatives, normal);
}

bool VyGeSurface::project(const VyGePoint3d& point, VyGePoint3d& projected,
                          const VyGeTolerance& tol) const {
  return surfaceImpl()->project(point, projected, tol);
}

VyGeExtents3d VyGeSurface::getGeomExtents(const VyGeUvBox& range, const VyGeMatrix3d* xform) const {
  return surfaceImpl()->getGeomExtents(range, xform);
}

void VyGeSurface::getReparameterization(bool& swap, double& scaleU, double& scaleV, double& offsetU,
                                        double& offsetV) const {
  surfaceImpl()->getReparameterization(swap, scaleU, scaleV, offsetU, offsetV);
}

void VyGeSurface::setReparameterization(bool swap, double scaleU, double scaleV, double offsetU,
                                        double offsetV) {
  VyGeSurfaceImpl* replacement = nullptr;
  const VyResult res =
      surfaceImpl()->setReparameterization(replacement, swap, scaleU, scaleV, offsetU, offsetV);
  if (res != eOk && replacement)
    setImpl(replacement);
}

bool VyGeSurface::getPoles(const VyGeUvBox* range, VyGePoint2dArray& params,
                           VyGePoint3dArray& points, const VyGeTolerance& tol) const {
  return surfaceImpl()->getPoles(range, params, points, tol);
}

VyGeCurve3d* VyGeSurface::makeIsoparamCurve(bool byU, double param) const {
  VyGeInterval uRange, vRange;
  surfaceImpl()->getEnvelope(uRange, vRange);
  return surfaceImpl()->makeIsoparamCurve(byU, param, byU ? vRange : uRange);
}

VyGeCurve3d* VyGeSurface::makeIsoparamCurve(bool byU, double param,
                                            const VyGeInterval& range) const {
  VyGeInterval uRange, vRange;
  surfaceImpl()->getEnvelope(uRange, vRange);
  VyGeInterval along = byU ? vRange : uRange;
  if (along.isBoundedBelow() && along.isBoundedAbove() && along.lowerBound() > along.upperBound())
    along.set(along.upperBound(), along.lowerBound());
  VyGeInterval common;
  if (!along.intersect(range, common))
    return nullptr;
  return surfaceImpl()->makeIsoparamCurve(byU, param, common);
}
