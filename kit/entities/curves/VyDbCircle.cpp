// The circle: class record, the OCS geometry shared with the arc, accessors, drawing,
// transforms and the curve operations.
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <cmath>
#include <numbers>

#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/entities/curves/VyDbCircleImpl.h"
#include "kit/entities/curves/VyDbCurvesSupport.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {
constexpr double kCircleTwoPi = 2.0 * std::numbers::pi;

VySmartPtr<VyRxObject> circleClassPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbCircle()), kVyRxObjAttach);
}
} // namespace

// ---- Implementation record ----

VyGeVector3d VyDbCircleImpl::ocsXAxis() const {
  return VyGeMatrix3d::planeToWorldFrame(m_normal).xAxis();
}
VyGeVector3d VyDbCircleImpl::ocsYAxis() const {
  return VyGeMatrix3d::planeToWorldFrame(m_normal).yAxis();
}

VyGePoint3d VyDbCircleImpl::ocsCenter() const {
  if (vyDbCurvesIsUnitZ(m_normal))
    return m_center;
  VyGePoint3d p = m_center;
  p.transformBy(VyGeMatrix3d::worldToPlaneFrame(m_normal));
  return p;
}

void VyDbCircleImpl::setOcsCenter(const VyGePoint3d& ocs) {
  m_center = ocs;
  if (!vyDbCurvesIsUnitZ(m_normal))
    m_center.transformBy(VyGeMatrix3d::planeToWorldFrame(m_normal));
}

VyGePoint3d VyDbCircleImpl::pointAtAngle(double angle) const {
  const VyGeMatrix3d frame = VyGeMatrix3d::planeToWorldFrame(m_normal);
  return m_center + frame.xAxis() * (m_radius * std::cos(angle)) +
         frame.yAxis() * (m_radius * std::sin(angle));
}

VyGeVector3d VyDbCircleImpl::firstDerivAt(double angle) const {
  const VyGeMatrix3d frame = VyGeMatrix3d::planeToWorldFrame(m_normal);
  return frame.xAxis() * (-m_radius * std::sin(angle)) +
         frame.yAxis() * (m_radius * std::cos(angle));
}

VyGeVector3d VyDbCircleImpl::secondDerivAt(double angle) const {
  const VyGeMatrix3d frame = VyGeMatrix3d::planeToWorldFrame(m_normal);
  return frame.xAxis() * (-m_radius * std::cos(angle)) +
         frame.yAxis() * (-m_radius * std::sin(angle));
}

VyResult VyDbCircleImpl::transformCircle(const VyGeMatrix3d& matrix) {
  if (!vyDbCurvesMatrixFinite(matrix))
    return eInvalidInput;
  const VyGeMatrix3d frame = VyGeMatrix3d::planeToWorldFrame(m_normal);
  VyGeVector3d x = frame.xAxis();
  VyGeVector3d y = frame.yAxis();
  x.transformBy(matrix);
  y.transformBy(matrix);
  const double a = x.length();
  const double b = y.length();
  // Written so that a degenerate or non-finite matrix (NaN ratios) is refused too.
  if (!(std::fabs(a / b - 1.0) <= 1e-10))
    return eCannotTransformByNonUniformScaling;
  if (!(std::fabs(x.dotProduct(y)) <= 1e-10 * a * b))
    return eCannotTransformByNonUniformScaling;
  transformNormal(matrix);
  m_center.transformBy(matrix);
  m_radius *= a;
  return eOk;
}

// ---- Class record ----

VY_DB_DEFINE_MEMBERS_FIXED_TYPE(VyDbCircle, VyDbCurve, kFixedType, circleClassPseudoConstructor,
                                u"AcDbCircle", u"CIRCLE", vyDwgNumber(VyDwgRelease::kR13), 0, 0,
                                387)

VySmartPtr<VyDbCircle> VyDbCircle::createNew() {
  VySmartPtr<VyRxObject> o = vyDbCreateByFixedType(kFixedType, g_pDesc, u"VyDbCircle");
  return VySmartPtr<VyDbCircle>(static_cast<VyDbCircle*>(o.detach()), kVyRxObjAttach);
}

VyDbCircle::VyDbCircle() : VyDbCurve(new VyDbCircleImpl()) {}
VyDbCircle::VyDbCircle(VyDbCircleImpl* impl) : VyDbCurve(impl) {}
VyDbCircle::~VyDbCircle() = default;

const VyDbCircleImpl* VyDbCircle::readImpl() const {
  return static_cast<const VyDbCircleImpl*>(static_cast<VyDbEntityImpl*>(checkReadable()));
}
VyDbCircleImpl* VyDbCircle::writeImpl() {
  checkWritable();
  return static_cast<VyDbCircleImpl*>(entityImpl());
}

// ---- Accessors ----

VyGePoint3d VyDbCircle::center() const { return readImpl()->m_center; }
void VyDbCircle::setCenter(const VyGePoint3d& center) { writeImpl()->m_center = center; }
double VyDbCircle::radius() const { return readImpl()->m_radius; }
void VyDbCircle::setRadius(double radius) { writeImpl()->m_radius = radius; }
double VyDbCircle::thickness() const { return readImpl()->thickness(); }
void VyDbCircle::setThickness(double thickness) { writeImpl()->setThickness(thickness); }
VyGeVector3d VyDbCircle::normal() const { return readImpl()->normal(); }
void VyDbCircle::setNormal(const VyGeVector3d& normal) {
  writeImpl()->VyDb2dEntityImpl::setNormal(normal);
}

// ---- Entity ----

VyResult VyDbCircle::getPlane(VyGePlane& plane, int32_t& kind) const {
  const VyDbCircleImpl* d = readImpl();
  plane.set(d->m_center, d->normal());
  kind = 1;
  return eOk;
}

void VyDbCircle::coordinateSystem(VyGeMatrix3d& matrix) const {
  matrix = VyGeMatrix3d::planeToWorldFrame(readImpl()->normal());
}

bool VyDbCircle::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  const VyDbCircleImpl* d = readImpl();
  worldDraw->geometry().circle(d->m_center, d->m_radius, d->normal());
  return true;
}

VyResult VyDbCircle::subTransformBy(const VyGeMatrix3d& matrix) {
  const VyResult r = writeImpl()->transformCircle(matrix);
  if (r == eOk)
    transformXData(matrix);
  return r;
}

VyResult VyDbCircle::subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                           VySmartPtr<VyDbEntity>& copy) const {
  VySmartPtr<VyDbEntity> made;
  const VyResult r = VyDbCurve::subGetTransformedCopy(matrix, made);
  if (r == eOk && made) {
    copy = made;
    return eOk;
  }
  // The circle cannot take the matrix: the copy is an ellipse, or nothing at all.
  const VyDbCircleImpl* d = readImpl();
  if (!vyDbCurvesEllipseCopy(this, d->m_center, d->normal(), d->m_radius, 0.0, kCircleTwoPi, matrix,
                             made))
    return r != eOk ? r : eCannotTransformByNonUniformScaling;
  copy = made;
  return eOk;
}

// ---- Curve ----

VyResult VyDbCircle::startParam(double& param) const {
  readImpl();
  param = 0.0;
  return eOk;
}
VyResult VyDbCircle::endParam(double& param) const {
  readImpl();
  param = kCircleTwoPi;
  return eOk;
}
VyResult VyDbCircle::startPoint(VyGePoint3d& point) const {
  point = readImpl()->pointAtAngle(0.0);
  return eOk;
}
VyResult VyDbCircle::endPoint(VyGePoint3d& point) const {
  point = readImpl()->pointAtAngle(0.0);
  return eOk;
}
VyResult VyDbCircle::pointAtParam(double param, VyGePoint3d& point) const {
  const VyDbCircleImpl* d = readImpl();
  if (!std::isfinite(param))
    return eInvalidInput;
  point = d->pointAtAngle(param);
  return eOk;
}

VyResult VyDbCircle::paramAtPoint(const VyGePoint3d& point, double& param) const {
  const VyDbCircleImpl* d = readImpl();
  const VyGeMatrix3d toOcs = VyGeMatrix3d::worldToPlaneFrame(d->normal());
  VyGePoint3d p = point;
  p.transformBy(toOcs);
  VyGePoint3d c = d->m_center;
  c.transformBy(toOcs);
  if (!(std::fabs(p.z - c.z) <= 1e-10))
    return eInvalidInput;
  const double dx = p.x - c.x;
  const double dy = p.y - c.y;
  if (!(std::fabs(dx) > 1e-10 || std::fabs(dy) > 1e-10))
    return eInvalidInput;
  double t = std::atan2(dy, dx);
  if (t < 0.0)
    t += kCircleTwoPi;
  param = t;
  return eOk;
}

VyResult VyDbCircle::distAtParam(double param, double& dist) const {
  dist = readImpl()->m_radius * param;
  return eOk;
}

VyResult VyDbCircle::paramAtDist(double dist, double& param) const {
  const VyDbCircleImpl* d = readImpl();
  // A circle without radius has no parameter for any distance.
  if (d->m_radius == 0.0)
    return eDegenerateGeometry;
  param = dist / d->m_radius;
  return eOk;
}

VyResult VyDbCircle::firstDeriv(double param, VyGeVector3d& deriv) const {
  deriv = readImpl()->firstDerivAt(param);
  return eOk;
}
VyResult VyDbCircle::secondDeriv(double param, VyGeVector3d& deriv) const {
  deriv = readImpl()->secondDerivAt(param);
  return eOk;
}
VyResult VyDbCircle::area(double& area) const {
  const double r = readImpl()->m_radius;
  area = std::numbers::pi * r * r;
  return eOk;
}

VyResult VyDbCircle::toGeCurve(VyGeCurve3d*& curve, const VyGeTolerance&) const {
  const VyDbCircleImpl* d = readImpl();
  curve =
      new VyGeCircArc3d(d->m_center, d->normal(), d->ocsXAxis(), d->m_radius, 0.0, kCircleTwoPi);
  return eOk;
}

VyResult VyDbCircle::setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d*,
                                    const VyGeTolerance&) {
  VyDbCircleImpl* d = writeImpl();
  if (curve.type() != kCircArc3d || !curve.isClosed(VyGeTolerance()))
    return eWrongObjectType;
  const VyGeCircArc3d& arc = static_cast<const VyGeCircArc3d&>(curve);
  d->VyDb2dEntityImpl::setNormal(arc.normal());
  d->m_center = arc.center();
  d->m_radius = arc.radius();
  return eOk;
}
