#include "kit/geometry/surfaces/VyGePlanarEntImpl.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/surfaces/VyGeUvBox.h"

VyGePlanarEntImpl::~VyGePlanarEntImpl() = default;

// ---- entity operations

bool VyGePlanarEntImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPlanarEnt || VyGeSurfaceImpl::isKindOf(kind);
}

VyGeEntityKind VyGePlanarEntImpl::type() const { return kPlanarEnt; }

VyGeEntity3dImpl* VyGePlanarEntImpl::copy() const {
  reportNotImplemented("VyGePlanarEntImpl::copy");
  return nullptr;
}

bool VyGePlanarEntImpl::isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != type() || !other.isKindOf(kPlanarEnt))
    return false;
  const VyGePlanarEntImpl& o = static_cast<const VyGePlanarEntImpl&>(other);
  return m_origin.isEqualTo(o.m_origin, tol) && m_uAxis.isEqualTo(o.m_uAxis, tol) &&
         m_vAxis.isEqualTo(o.m_vAxis, tol) && m_normal.isEqualTo(o.m_normal, tol);
}

VyGeEntity3dImpl& VyGePlanarEntImpl::transformBy(const VyGeMatrix3d& matrix) {
  const bool reversed = isNormalReversed();
  m_origin.transformBy(matrix);
  m_uAxis.transformBy(matrix);
  m_vAxis.transformBy(matrix);
  VyGeVector3d n = reversed ? m_vAxis.crossProduct(m_uAxis) : m_uAxis.crossProduct(m_vAxis);
  VyGeStatus status = kGeOk;
  n.normalize(gTol, status);
  // A matrix that flattens the axes leaves no normal to take; the old one stays.
  if (status != kGeOk) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_normal = n;
  return *this;
}

bool VyGePlanarEntImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return std::fabs(signedDistanceTo(point)) <= tol.equalPoint();
}

// ---- surface operations

bool VyGePlanarEntImpl::isLeftHanded() const {
  return m_uAxis.crossProduct(m_vAxis).dotProduct(m_normal) < 0.0;
}

VyGePoint2d VyGePlanarEntImpl::paramOf(const VyGePoint3d& point, const VyGeUvBox* uvBox,
                                       const VyGeTolerance& tol) const {
  const VyGePoint2d p = paramOf(point, tol);
  if (uvBox)
    return VyGePoint2d(uvBox->u.clamp(p.x), uvBox->v.clamp(p.y));
  return VyGePoint2d(m_uEnvelope.clamp(p.x), m_vEnvelope.clamp(p.y));
}

VyGePoint2d VyGePlanarEntImpl::paramOf(const VyGePoint3d& point, const VyGeTolerance&) const {
  const VyGeVector3d d = point - m_origin;
  const double uu = m_uAxis.lengthSqrd();
  const double vv = m_vAxis.lengthSqrd();
  // A zero axis spans nothing: its parameter stays 0 instead of dividing by zero.
  return VyGePoint2d(uu > 0.0 ? d.dotProduct(m_uAxis) / uu : 0.0,
                     vv > 0.0 ? d.dotProduct(m_vAxis) / vv : 0.0);
}

VyGePoint3d VyGePlanarEntImpl::closestPointTo(const VyGePoint3d& point,
                                              const VyGeTolerance& tol) const {
  VyGePoint3d result;
  project(point, result, tol);
  return result;
}

VyGePoint3d VyGePlanarEntImpl::closestPointTo(const VyGePoint3d& point, VyGePoint2d* param,
                                              const VyGeUvBox* uvBox,
                                              const VyGeTolerance& tol) const {
  const VyGePoint2d p = paramOf(point, uvBox, tol);
  if (param)
    *param = p;
  return pointAtParam(p);
}

double VyGePlanarEntImpl::distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return point.distanceTo(closestPointTo(point, tol));
}

bool VyGePlanarEntImpl::isNormalReversed() const {
  VyGeVector3d n = m_uAxis.crossProduct(m_vAxis);
  VyGeStatus status = kGeOk;
  n.normalize(gTol, status);
  // Without two independent axes there is no orientation to be reversed against.
  if (status != kGeOk)
    return false;
  return !m_normal.isEqualTo(n, gTol);
}

VyGeSurfaceImpl& VyGePlanarEntImpl::reverseNormal() {
  m_normal = -m_normal;
  return *this;
}

void VyGePlanarEntImpl::getEnvelope(VyGeInterval& uRange, VyGeInterval& vRange) const {
  uRange = m_uEnvelope;
  vRange = m_vEnvelope;
}

bool VyGePlanarEntImpl::isClosedInU(const VyGeTolerance&) const { return false; }

bool VyGePlanarEntImpl::isClosedInV(const VyGeTolerance&) const { return false; }

void VyGePlanarEntImpl::evaluate(const VyGePoint2d& param, int n, VyGeVector3d* buffer,
                                 VyGeVector3d* normal) const {
  const int stride = n + 1;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; i + j <= n; ++j)
      buffer[i * stride + j] = VyGeVector3d();
  buffer[0] = (m_origin + m_uAxis * param.x + m_vAxis * param.y).asVector();
  if (n > 0) {
    buffer[n + 1] = m_uAxis;
    buffer[1] = m_vAxis;
  }
  if (normal)
    *normal = m_normal;
}

VyGeExtents3d VyGePlanarEntImpl::getGeomExtents(const VyGeUvBox& uvBox,
                                                const VyGeMatrix3d* matrix) const {
  VyGeUvBox box(uvBox);
  const VyGeInterval* envelope[2] = {&m_uEnvelope, &m_vEnvelope};
  for (int k = 0; k < 2; ++k) {
    VyGeInterval& side = box[k];
    const VyGeInterval& env = *envelope[k];
    if (!side.isBoundedBelow()) {
      if (!env.isBoundedBelow())
        throw VyError(eInvalidInput);
      side.setLower(env.lowerBound());
    }
    if (!side.isBoundedAbove()) {
      if (!env.isBoundedAbove())
        throw VyError(eInvalidInput);
      side.setUpper(env.upperBound());
    }
  }
  VyGeInterval uRange, vRange;
  if (!box.u.finiteIntersect(m_uEnvelope, uRange) || !box.v.finiteIntersect(m_vEnvelope, vRange))
    throw VyError(eInvalidInput);
  const VyGePoint2d corners[4] = {
      {uRange.lowerBound(), vRange.lowerBound()},
      {uRange.lowerBound(), vRange.upperBound()},
      {uRange.upperBound(), vRange.lowerBound()},
      {uRange.upperBound(), vRange.upperBound()},
  };
  VyGeMatrix3d toLocal;
  if (matrix)
    toLocal = matrix->inverted();
  VyGeExtents3d extents;
  for (const VyGePoint2d& c : corners) {
    VyGePoint3d p = pointAtParam(c);
    if (matrix)
      p.transformBy(toLocal);
    extents.addPoint(p);
  }
  return extents;
}

bool VyGePlanarEntImpl::project(const VyGePoint3d& point, VyGePoint3d& projected,
                                const VyGeTolerance&) const {
  projected = point + m_normal * (m_origin - point).dotProduct(m_normal);
  return true;
}

bool VyGePlanarEntImpl::setEnvelope(const VyGeInterval& uRange, const VyGeInterval& vRange) {
  m_uEnvelope = uRange;
  m_vEnvelope = vRange;
  return true;
}

bool VyGePlanarEntImpl::getPoles(const VyGeUvBox*, VyGePoint2dArray&, VyGePoint3dArray&,
                                 const VyGeTolerance&) const {
  return true;
}

// ---- planar operations (those with linear entities live in VyGePlaneLinearOps.cpp)

VyGePoint3d VyGePlanarEntImpl::closestPointTo(const VyGePlanarEntImpl& other,
                                              VyGePoint3d& pntOnOther,
                                              const VyGeTolerance& tol) const {
  double a, b, c, d, oa, ob, oc, e;
  getCoefficients(a, b, c, d);
  other.getCoefficients(oa, ob, oc, e);
  const VyGeVector3d N(a, b, c), M(oa, ob, oc);
  const double nn = N.lengthSqrd(), mm = M.lengthSqrd(), nm = N.dotProduct(M);
  const double g = nn * mm - nm * nm;
  if (std::fabs(g) > tol.equalPoint()) {
    // The planes meet: the point of their common line nearest the world origin.
    const double alpha = (mm * d - nm * e) / g;
    const double beta = (nn * e - nm * d) / g;
    const VyGeVector3d p = -(N * alpha + M * beta);
    pntOnOther = VyGePoint3d(p.x, p.y, p.z);
    return pntOnOther;
  }
  const double t = std::fabs(signedDistanceTo(other.pointOnPlane()));
  const double s = std::fabs(other.signedDistanceTo(m_origin));
  if (t - s < -tol.equalPoint()) {
    other.project(m_origin, pntOnOther, gTol);
    return m_origin;
  }
  pntOnOther = other.pointOnPlane();
  VyGePoint3d result;
  project(pntOnOther, result, gTol);
  return result;
}

bool VyGePlanarEntImpl::isParallelTo(const VyGePlanarEntImpl& other,
                                     const VyGeTolerance& tol) const {
  return m_normal.isParallelTo(other.normal(), tol);
}

bool VyGePlanarEntImpl::isPerpendicularTo(const VyGePlanarEntImpl& other,
                                          const VyGeTolerance& tol) const {
  return m_normal.isPerpendicularTo(other.normal(), tol);
}

bool VyGePlanarEntImpl::isCoplanarTo(const VyGePlanarEntImpl& other,
                                     const VyGeTolerance& tol) const {
  if (!isParallelTo(other, tol))
    return false;
  return std::fabs((m_origin - other.pointOnPlane()).dotProduct(m_normal)) <= tol.equalPoint();
}

void VyGePlanarEntImpl::get(VyGePoint3d& uPnt, VyGePoint3d& origin, VyGePoint3d& vPnt) const {
  uPnt = m_origin + m_uAxis;
  origin = m_origin;
  vPnt = m_origin + m_vAxis;
}

void VyGePlanarEntImpl::getCoordSystem(VyGePoint3d& origin, VyGeVector3d& uAxis,
                                       VyGeVector3d& vAxis) const {
  origin = m_origin;
  uAxis = m_uAxis;
  vAxis = m_vAxis;
}

VyGePoint3d VyGePlanarEntImpl::pointOnPlane() const { return m_origin; }

VyGeVector3d VyGePlanarEntImpl::normal() const { return m_normal; }

void VyGePlanarEntImpl::getCoefficients(double& a, double& b, double& c, double& d) const {
  a = m_normal.x;
  b = m_normal.y;
  c = m_normal.z;
  d = -m_normal.dotProduct(m_origin.asVector());
}

void VyGePlanarEntImpl::getUnitCoordSystem(VyGePoint3d& origin, VyGeVector3d& uAxis,
                                           VyGeVector3d& vAxis) const {
  origin = m_origin;
  uAxis = m_uAxis.normalized(gTol);
  vAxis = m_vAxis.normalized(gTol);
}

double VyGePlanarEntImpl::signedDistanceTo(const VyGePoint3d& point) const {
  return (point - m_origin).dotProduct(m_normal);
}

bool VyGePlanarEntImpl::intersectWithLine(const VyGePoint3d& point, const VyGeVector3d& direction,
                                          VyGePoint3d& result, const VyGeTolerance& tol) const {
  const double g = m_normal.dotProduct(direction);
  // A zero tolerance must still keep a parallel line from dividing by zero.
  if (!(std::fabs(g) >= tol.equalVector()) || g == 0.0)
    return false;
  result = point + direction * ((m_origin - point).dotProduct(m_normal) / g);
  return true;
}
