// The arc: class record, angle rules, accessors, drawing, transforms and curve operations.
#include "kit/entities/curves/VyDbArc.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/entities/curves/VyDbArcImpl.h"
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
constexpr double kArcTwoPi = 2.0 * std::numbers::pi;

VySmartPtr<VyRxObject> arcClassPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbArc()), kVyRxObjAttach);
}

bool arcInRange(double t, double s, double e) { return t >= s - 1e-10 && t <= e + 1e-10; }
} // namespace

// ---- Implementation record ----

double VyDbArcImpl::normalizeAngle(double angle) {
  if (!std::isfinite(angle))
    throw VyError(eInvalidInput);
  if (angle < 0.0)
    return std::fmod(angle, kArcTwoPi) + kArcTwoPi;
  if (angle >= kArcTwoPi)
    return std::fmod(angle, kArcTwoPi);
  return angle;
}

double VyDbArcImpl::endParam() const {
  return m_endAngle - kArcTwoPi * std::floor((m_endAngle - m_startAngle) / kArcTwoPi);
}

double VyDbArcImpl::sweep() const { return endParam() - m_startAngle; }

// ---- Class record ----

VY_DB_DEFINE_MEMBERS_FIXED_TYPE(VyDbArc, VyDbCurve, kFixedType, arcClassPseudoConstructor,
                                u"AcDbArc", u"ARC", vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

VySmartPtr<VyDbArc> VyDbArc::createNew() {
  VySmartPtr<VyRxObject> o = vyDbCreateByFixedType(kFixedType, g_pDesc, u"VyDbArc");
  return VySmartPtr<VyDbArc>(static_cast<VyDbArc*>(o.detach()), kVyRxObjAttach);
}

VyDbArc::VyDbArc() : VyDbCurve(new VyDbArcImpl()) {}
VyDbArc::VyDbArc(VyDbArcImpl* impl) : VyDbCurve(impl) {}
VyDbArc::~VyDbArc() = default;

const VyDbArcImpl* VyDbArc::readImpl() const {
  return static_cast<const VyDbArcImpl*>(static_cast<VyDbEntityImpl*>(checkReadable()));
}
VyDbArcImpl* VyDbArc::writeImpl() {
  checkWritable();
  return static_cast<VyDbArcImpl*>(entityImpl());
}

// ---- Accessors ----

VyGePoint3d VyDbArc::center() const { return readImpl()->m_center; }
void VyDbArc::setCenter(const VyGePoint3d& center) { writeImpl()->m_center = center; }
double VyDbArc::radius() const { return readImpl()->m_radius; }
void VyDbArc::setRadius(double radius) { writeImpl()->m_radius = radius; }
double VyDbArc::thickness() const { return readImpl()->thickness(); }
void VyDbArc::setThickness(double thickness) { writeImpl()->setThickness(thickness); }
VyGeVector3d VyDbArc::normal() const { return readImpl()->normal(); }
void VyDbArc::setNormal(const VyGeVector3d& normal) {
  writeImpl()->VyDb2dEntityImpl::setNormal(normal);
}
double VyDbArc::startAngle() const { return readImpl()->m_startAngle; }
double VyDbArc::endAngle() const { return readImpl()->m_endAngle; }
void VyDbArc::setStartAngle(double angle) {
  VyDbArcImpl* d = writeImpl();
  d->m_startAngle = VyDbArcImpl::normalizeAngle(angle);
}
void VyDbArc::setEndAngle(double angle) {
  VyDbArcImpl* d = writeImpl();
  d->m_endAngle = VyDbArcImpl::normalizeAngle(angle);
}

// ---- Entity ----

VyResult VyDbArc::getPlane(VyGePlane& plane, int32_t& kind) const {
  const VyDbArcImpl* d = readImpl();
  plane.set(d->m_center, d->normal());
  kind = 1;
  return eOk;
}

void VyDbArc::coordinateSystem(VyGeMatrix3d& matrix) const {
  matrix = VyGeMatrix3d::planeToWorldFrame(readImpl()->normal());
}

bool VyDbArc::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  const VyDbArcImpl* d = readImpl();
  const VyGeMatrix3d frame = VyGeMatrix3d::planeToWorldFrame(d->normal());
  const VyGeVector3d startVector =
      frame.xAxis() * std::cos(d->m_startAngle) + frame.yAxis() * std::sin(d->m_startAngle);
  // The sweep follows the same rule as the end parameter, so drawing and curve agree.
  worldDraw->geometry().circularArc(d->m_center, d->m_radius, d->normal(), startVector, d->sweep(),
                                    kVyGiArcSimple);
  return true;
}

VyResult VyDbArc::subTransformBy(const VyGeMatrix3d& matrix) {
  VyDbArcImpl* d = writeImpl();
  VyGePoint3d start = d->pointAtAngle(d->m_startAngle);
  VyGePoint3d end = d->pointAtAngle(d->m_endAngle);
  const VyResult r = d->transformCircle(matrix);
  if (r != eOk)
    return r;
  const VyGeMatrix3d toOcs = VyGeMatrix3d::worldToPlaneFrame(d->normal());
  start.transformBy(matrix);
  end.transformBy(matrix);
  start.transformBy(toOcs);
  end.transformBy(toOcs);
  VyGePoint3d c = d->m_center;
  c.transformBy(toOcs);
  const auto angleOf = [&c](const VyGePoint3d& p) {
    double a = std::atan2(p.y - c.y, p.x - c.x);
    if (a < 0.0)
      a += kArcTwoPi;
    return a >= kArcTwoPi ? 0.0 : a;
  };
  double s = angleOf(start);
  double e = angleOf(end);
  if (matrix.det() < 0.0) {
    const double t = s;
    s = e;
    e = t;
  }
  d->m_startAngle = s;
  d->m_endAngle = e;
  transformXData(matrix);
  return eOk;
}

VyResult VyDbArc::subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                        VySmartPtr<VyDbEntity>& copy) const {
  VySmartPtr<VyDbEntity> made;
  const VyResult r = VyDbCurve::subGetTransformedCopy(matrix, made);
  if (r == eOk && made) {
    copy = made;
    return eOk;
  }
  const VyDbArcImpl* d = readImpl();
  if (!vyDbCurvesEllipseCopy(this, d->m_center, d->normal(), d->m_radius, d->m_startAngle,
                             d->endParam(), matrix, made))
    return eCannotTransformByNonUniformScaling;
  copy = made;
  return eOk;
}

VySmartPtr<VyDbEntity> VyDbArc::subEntityForPath(const VyDbFullSubentPath&) const {
  readImpl();
  VySmartPtr<VyRxObject> cloned = clone();
  return VySmartPtr<VyDbEntity>::query(cloned.get());
}

// ---- Curve ----

VyResult VyDbArc::startParam(double& param) const {
  param = readImpl()->m_startAngle;
  return eOk;
}
VyResult VyDbArc::endParam(double& param) const {
  param = readImpl()->endParam();
  return eOk;
}
VyResult VyDbArc::startPoint(VyGePoint3d& point) const {
  const VyDbArcImpl* d = readImpl();
  point = d->pointAtAngle(d->m_startAngle);
  return eOk;
}
VyResult VyDbArc::endPoint(VyGePoint3d& point) const {
  const VyDbArcImpl* d = readImpl();
  point = d->pointAtAngle(d->m_endAngle);
  return eOk;
}

VyResult VyDbArc::pointAtParam(double param, VyGePoint3d& point) const {
  const VyDbArcImpl* d = readImpl();
  const double s = d->m_startAngle;
  if (param < s)
    param += kArcTwoPi;
  if (!arcInRange(param, s, d->endParam()))
    return eInvalidInput;
  point = d->pointAtAngle(param);
  return eOk;
}

VyResult VyDbArc::paramAtPoint(const VyGePoint3d& point, double& param) const {
  const VyDbArcImpl* d = readImpl();
  const VyGeVector3d v = point - d->m_center;
  if (v.isZeroLength(VyGeTolerance()))
    return eInvalidInput;
  const VyGeVector3d n = d->normal();
  const VyGeVector3d x = n.perpendicularVector();
  double angle = std::atan2(n.crossProduct(x).dotProduct(v), x.dotProduct(v));
  if (!std::isfinite(angle))
    return eInvalidInput;
  const double s = d->m_startAngle;
  const double e = d->endParam();
  if (angle < s - 1e-10) {
    angle = std::fmod(angle - s, kArcTwoPi) + s;
    if (angle < s - 1e-10)
      angle += kArcTwoPi;
  } else if (angle > e + 1e-10) {
    angle = std::fmod(angle - e, kArcTwoPi) + e;
    if (angle > e + 1e-10)
      angle -= kArcTwoPi;
  }
  param = angle;
  if (!arcInRange(angle, s, e))
    return eInvalidInput;
  angle = angle < s ? s : (angle > e ? e : angle);
  param = angle;
  const VyGeTolerance& def = VyGeTolerance();
  const double tol = std::max(1.5e-8, def.equalPoint());
  if (d->pointAtAngle(angle).distanceTo(point) > tol)
    return eInvalidInput;
  return eOk;
}

VyResult VyDbArc::distAtParam(double param, double& dist) const {
  const VyDbArcImpl* d = readImpl();
  if (!arcInRange(param, d->m_startAngle, d->endParam()))
    return eInvalidInput;
  dist = (param - d->m_startAngle) * d->m_radius;
  return eOk;
}

VyResult VyDbArc::paramAtDist(double dist, double& param) const {
  const VyDbArcImpl* d = readImpl();
  if (!(dist >= -1e-10))
    return eInvalidInput;
  // An arc without radius has no parameter for any distance.
  if (d->m_radius == 0.0)
    return eDegenerateGeometry;
  const double t = dist / d->m_radius + d->m_startAngle;
  param = t;
  return t > d->endParam() + 1e-10 ? eInvalidInput : eOk;
}

VyResult VyDbArc::firstDeriv(double param, VyGeVector3d& deriv) const {
  const VyDbArcImpl* d = readImpl();
  if (!arcInRange(param, d->m_startAngle, d->endParam()))
    return eInvalidInput;
  deriv = d->firstDerivAt(param);
  return eOk;
}

VyResult VyDbArc::secondDeriv(double param, VyGeVector3d& deriv) const {
  const VyDbArcImpl* d = readImpl();
  if (!arcInRange(param, d->m_startAngle, d->endParam()))
    return eInvalidInput;
  deriv = d->secondDerivAt(param);
  return eOk;
}

VyResult VyDbArc::area(double& area) const {
  const VyDbArcImpl* d = readImpl();
  const double r = d->m_radius;
  if (std::fabs(r) <= 1e-10) {
    area = 0.0;
    return eOk;
  }
  const double theta = d->sweep();
  area = r * r * (theta - std::sin(theta)) / 2.0;
  return eOk;
}

VyResult VyDbArc::reverse() {
  VyDbArcImpl* d = writeImpl();
  const double s = d->m_startAngle;
  const double e = d->m_endAngle;
  d->setNormalUnchecked(-d->normal());
  d->m_startAngle = VyDbArcImpl::normalizeAngle(std::numbers::pi - e);
  d->m_endAngle = VyDbArcImpl::normalizeAngle(std::numbers::pi - s);
  return eOk;
}

VyResult VyDbArc::toGeCurve(VyGeCurve3d*& curve, const VyGeTolerance&) const {
  const VyDbArcImpl* d = readImpl();
  curve = new VyGeCircArc3d(d->m_center, d->normal(), d->ocsXAxis(), d->m_radius, d->m_startAngle,
                            d->endParam());
  return eOk;
}

VyResult VyDbArc::setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d* normal,
                                 const VyGeTolerance&) {
  VyDbArcImpl* d = writeImpl();
  if (curve.type() != kCircArc3d || curve.isClosed(VyGeTolerance()))
    return eWrongObjectType;
  const VyGeCircArc3d& arc = static_cast<const VyGeCircArc3d&>(curve);
  VyGeVector3d n = arc.normal();
  const VyGeVector3d x = VyGeMatrix3d::planeToWorldFrame(n).xAxis();
  const double base = x.angleTo(arc.refVec(), n);
  double start = arc.startAngle() + base;
  double end = arc.endAngle() + base;
  if (normal && !normal->isSameDirectionAs(n, VyGeTolerance())) {
    n = *normal;
    const double s = start;
    start = std::numbers::pi - end;
    end = std::numbers::pi - s;
  }
  d->VyDb2dEntityImpl::setNormal(n);
  d->m_center = arc.center();
  d->m_radius = arc.radius();
  d->m_startAngle = VyDbArcImpl::normalizeAngle(start);
  d->m_endAngle = VyDbArcImpl::normalizeAngle(end);
  return eOk;
}
