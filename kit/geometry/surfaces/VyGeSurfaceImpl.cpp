#include "kit/geometry/surfaces/VyGeSurfaceImpl.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/surfaces/VyGeUvBox.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeSurfaceImpl)

namespace {

// Sample fractions of the orientation test, spread over the middle of the parameter range where
// a surface is least likely to be degenerate.
constexpr double kGeSurfLeftHandedSamples[5][2] = {
    {0.61695324047886, 0.42991253516824},   {0.49538134002008, 0.458926038553608},
    {0.588252313691587, 0.720884815828878}, {0.484376226056007, 0.720667761924444},
    {0.498524688421029, 0.383856774569213},
};

// The parameter at fraction f of an interval bounded on both sides; the raw fraction otherwise.
double geSurfFractionOf(const VyGeInterval& range, double f) {
  if (range.isBoundedBelow() && range.isBoundedAbove())
    return (1.0 - f) * range.lowerBound() + f * range.upperBound();
  return f;
}

// Extents sampling grid: 11 x 11 points.
constexpr int kGeSurfExtentSteps = 10;

} // namespace

VyGePoint2d vyGeSurfaceNativeParam(const VyGePoint2d& param, bool swap, double uScale,
                                   double vScale, double uShift, double vShift) {
  if (uScale == 0.0 || vScale == 0.0) {
    vyGeReportError(eInvalidInput);
    if (uScale == 0.0)
      uScale = 1.0;
    if (vScale == 0.0)
      vScale = 1.0;
  }
  const double u = swap ? param.y : param.x;
  const double v = swap ? param.x : param.y;
  return VyGePoint2d((u - uShift) / uScale, (v - vShift) / vScale);
}

VyGeSurfaceImpl::~VyGeSurfaceImpl() = default;

void VyGeSurfaceImpl::reportNotImplemented(const char* qualifiedName) const {
  vyGeReportNotImplemented(qualifiedName, type());
}

// ---- entity operations

bool VyGeSurfaceImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kSurface || VyGeEntity3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeSurfaceImpl::type() const { return kSurface; }

VyGeEntity3dImpl* VyGeSurfaceImpl::copy() const {
  reportNotImplemented("VyGeSurfaceImpl::copy");
  return nullptr;
}

bool VyGeSurfaceImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  VyGePoint2d scratch;
  return isOn(point, scratch, tol);
}

// ---- surface operations

bool VyGeSurfaceImpl::isLeftHanded() const {
  VyGeInterval uRange, vRange;
  getEnvelope(uRange, vRange);
  double bestWeight = -1.0;
  double bestDot = 0.0;
  for (const auto& sample : kGeSurfLeftHandedSamples) {
    const VyGePoint2d param(geSurfFractionOf(uRange, sample[0]),
                            geSurfFractionOf(vRange, sample[1]));
    VyGeVector3d buffer[4];
    VyGeVector3d normal;
    evaluate(param, 1, buffer, &normal);
    // Entry 2 is d/du, entry 1 d/dv.
    VyGeVector3d cross = buffer[2].crossProduct(buffer[1]);
    cross.normalize(gTol);
    const double weight = cross.lengthSqrd() * normal.lengthSqrd();
    if (weight > bestWeight) {
      bestWeight = weight;
      bestDot = cross.dotProduct(normal);
    }
  }
  return bestDot < 0.0;
}

VyGePoint2d VyGeSurfaceImpl::paramOf(const VyGePoint3d&, const VyGeUvBox*,
                                     const VyGeTolerance&) const {
  reportNotImplemented("VyGeSurfaceImpl::paramOf");
  return VyGePoint2d();
}

VyGePoint2d VyGeSurfaceImpl::paramOf(const VyGePoint3d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeSurfaceImpl::paramOf");
  return VyGePoint2d();
}

bool VyGeSurfaceImpl::isInsideEnvelope(const VyGePoint2d& param, const VyGeTolerance& tol) const {
  VyGeInterval uRange, vRange;
  getEnvelope(uRange, vRange);
  const VyGePoint2d clamped(uRange.clamp(param.x), vRange.clamp(param.y));
  if (clamped.x == param.x && clamped.y == param.y)
    return true;
  return pointAtParam(param).isEqualTo(pointAtParam(clamped), tol);
}

bool VyGeSurfaceImpl::isOn(const VyGePoint3d& point, VyGePoint2d& param,
                           const VyGeTolerance& tol) const {
  param = paramOf(point, tol);
  const VyGePoint3d onSurface = pointAtParam(param);
  if (!onSurface.isEqualTo(point, tol))
    return false;
  return isInsideEnvelope(param, tol);
}

VyGePoint3d VyGeSurfaceImpl::closestPointTo(const VyGePoint3d& point,
                                            const VyGeTolerance& tol) const {
  VyGePoint2d scratch;
  return closestPointTo(point, &scratch, nullptr, tol);
}

VyGePoint3d VyGeSurfaceImpl::closestPointTo(const VyGePoint3d&, VyGePoint2d*, const VyGeUvBox*,
                                            const VyGeTolerance&) const {
  reportNotImplemented("VyGeSurfaceImpl::closestPointTo");
  return VyGePoint3d();
}

VyGePointOnSurface& VyGeSurfaceImpl::getClosestPointTo(const VyGePoint3d&,
                                                       VyGePointOnSurface& result,
                                                       const VyGeTolerance&) const {
  // The point-on-surface entity has no implementation in this kit yet.
  reportNotImplemented("VyGeSurfaceImpl::getClosestPointTo");
  return result;
}

double VyGeSurfaceImpl::distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return point.distanceTo(closestPointTo(point, tol));
}

bool VyGeSurfaceImpl::isNormalReversed() const { return m_normalReversed; }

VyGeSurfaceImpl& VyGeSurfaceImpl::reverseNormal() {
  m_normalReversed = !m_normalReversed;
  return *this;
}

void VyGeSurfaceImpl::getEnvelope(VyGeInterval&, VyGeInterval&) const {
  reportNotImplemented("VyGeSurfaceImpl::getEnvelope");
}

bool VyGeSurfaceImpl::isClosedInU(const VyGeTolerance&) const {
  reportNotImplemented("VyGeSurfaceImpl::isClosedInU");
  return false;
}

bool VyGeSurfaceImpl::isClosedInV(const VyGeTolerance&) const {
  reportNotImplemented("VyGeSurfaceImpl::isClosedInV");
  return false;
}

VyGePoint3d VyGeSurfaceImpl::evalPoint(const VyGePoint2d& param, int n, VyGeVector3dArray& derivs,
                                       VyGeVector3d& normal) const {
  // Only the first two orders are handed out, so nothing beyond them is evaluated.
  const int order = n < 0 ? 0 : (n > 2 ? 2 : n);
  VyGeVector3d buffer[9];
  evaluate(param, order, buffer, &normal);
  derivs.resize(0);
  if (n == 1) {
    if (derivs.capacity() < 2)
      derivs.reserve(2);
    derivs.append(buffer[2]);
    derivs.append(buffer[1]);
  } else if (n == 2) {
    if (derivs.capacity() < 5)
      derivs.reserve(5);
    derivs.append(buffer[3]);
    derivs.append(buffer[6]);
    derivs.append(buffer[1]);
    derivs.append(buffer[2]);
    derivs.append(buffer[4]);
  }
  return VyGePoint3d(buffer[0].x, buffer[0].y, buffer[0].z);
}

VyGePoint3d VyGeSurfaceImpl::evalPoint(const VyGePoint2d& param, int n,
                                       VyGeVector3dArray& derivs) const {
  const int order = n < 0 ? 0 : (n > 2 ? 2 : n);
  VyGeVector3d buffer[9];
  evaluate(param, order, buffer, nullptr);
  derivs.resize(0);
  if (n == 1) {
    derivs.append(buffer[2]);
    derivs.append(buffer[1]);
  } else if (n == 2) {
    derivs.append(buffer[3]);
    derivs.append(buffer[6]);
    derivs.append(buffer[1]);
    derivs.append(buffer[2]);
    derivs.append(buffer[4]);
  }
  return VyGePoint3d(buffer[0].x, buffer[0].y, buffer[0].z);
}

VyGePoint3d VyGeSurfaceImpl::pointAtParam(const VyGePoint2d& param) const {
  bool swap = false;
  double uScale = 1.0, vScale = 1.0, uShift = 0.0, vShift = 0.0;
  getReparameterization(swap, uScale, vScale, uShift, vShift);
  const VyGePoint2d native = vyGeSurfaceNativeParam(param, swap, uScale, vScale, uShift, vShift);
  VyGeVector3d buffer[1];
  evaluate(native, 0, buffer, nullptr);
  return VyGePoint3d(buffer[0].x, buffer[0].y, buffer[0].z);
}

void VyGeSurfaceImpl::evaluate(const VyGePoint2d&, int, VyGeVector3d*, VyGeVector3d*) const {
  reportNotImplemented("VyGeSurfaceImpl::evaluate");
}

VyGeExtents3d VyGeSurfaceImpl::getGeomExtents(const VyGeUvBox& uvBox,
                                              const VyGeMatrix3d* matrix) const {
  VyGeInterval uEnv, vEnv;
  getEnvelope(uEnv, vEnv);
  VyGeInterval uRange, vRange;
  if (!uvBox.u.finiteIntersect(uEnv, uRange) || !uvBox.v.finiteIntersect(vEnv, vRange))
    throw VyError(eInvalidInput);
  VyGeMatrix3d toLocal;
  if (matrix)
    toLocal = matrix->inverted();
  VyGeExtents3d extents;
  const double u0 = uRange.lowerBound(), du = uRange.upperBound() - u0;
  const double v0 = vRange.lowerBound(), dv = vRange.upperBound() - v0;
  for (int i = 0; i <= kGeSurfExtentSteps; ++i) {
    const double u = u0 + du * i / kGeSurfExtentSteps;
    for (int j = 0; j <= kGeSurfExtentSteps; ++j) {
      VyGePoint3d p = pointAtParam(VyGePoint2d(u, v0 + dv * j / kGeSurfExtentSteps));
      if (matrix)
        p.transformBy(toLocal);
      extents.addPoint(p);
    }
  }
  return extents;
}

bool VyGeSurfaceImpl::project(const VyGePoint3d& point, VyGePoint3d& projected,
                              const VyGeTolerance&) const {
  projected = pointAtParam(paramOf(point, gTol));
  return true;
}

bool VyGeSurfaceImpl::getReparameterization(bool& swap, double& uScale, double& vScale,
                                            double& uShift, double& vShift) const {
  swap = false;
  uScale = 1.0;
  vScale = 1.0;
  uShift = 0.0;
  vShift = 0.0;
  return false;
}

VyResult VyGeSurfaceImpl::setReparameterization(VyGeSurfaceImpl*&, bool, double, double, double,
                                                double) {
  reportNotImplemented("VyGeSurfaceImpl::setReparameterization");
  return eNotImplementedYet;
}

void VyGeSurfaceImpl::getNativeEnvelope(VyGeInterval& uRange, VyGeInterval& vRange) const {
  getEnvelope(uRange, vRange);
}

bool VyGeSurfaceImpl::setEnvelope(const VyGeInterval&, const VyGeInterval&) {
  reportNotImplemented("VyGeSurfaceImpl::setEnvelope");
  return false;
}

bool VyGeSurfaceImpl::getIntersectWith(const VyGeSurfaceImpl&, VyGeCurve3dSharedArray&,
                                       VyGePoint3dArray&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeSurfaceImpl::getIntersectWith");
  return false;
}

bool VyGeSurfaceImpl::getIntersectWithCurve(const VyGeCurve3dImpl&, VyGePoint3dArray&,
                                            VyGeCurve3dSharedArray&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeSurfaceImpl::getIntersectWithCurve");
  return false;
}

VyGeCurve3d* VyGeSurfaceImpl::makeIsoparamCurve(bool, double, const VyGeInterval&) const {
  // The generic form traces a parameter-space segment on a copy of the surface; the curve class
  // that does so is not available yet.
  reportNotImplemented("VyGeSurfaceImpl::makeIsoparamCurve");
  return nullptr;
}

bool VyGeSurfaceImpl::getPoles(const VyGeUvBox*, VyGePoint2dArray&, VyGePoint3dArray&,
                               const VyGeTolerance&) const {
  reportNotImplemented("VyGeSurfaceImpl::getPoles");
  return false;
}
