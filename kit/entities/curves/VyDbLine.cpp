// The line: class record, accessors, drawing, extents, transform and the curve operations.
#include "kit/entities/curves/VyDbLine.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <cmath>

#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/entities/curves/VyDbCurvesSupport.h"
#include "kit/entities/curves/VyDbLineImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {
VySmartPtr<VyRxObject> lineClassPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbLine()), kVyRxObjAttach);
}
} // namespace

VY_DB_DEFINE_MEMBERS_FIXED_TYPE(VyDbLine, VyDbCurve, kFixedType, lineClassPseudoConstructor,
                                u"AcDbLine", u"LINE", vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

VySmartPtr<VyDbLine> VyDbLine::createNew() {
  VySmartPtr<VyRxObject> o = vyDbCreateByFixedType(kFixedType, g_pDesc, u"VyDbLine");
  return VySmartPtr<VyDbLine>(static_cast<VyDbLine*>(o.detach()), kVyRxObjAttach);
}

VyDbLine::VyDbLine() : VyDbCurve(new VyDbLineImpl()) {}
VyDbLine::VyDbLine(VyDbLineImpl* impl) : VyDbCurve(impl) {}
VyDbLine::~VyDbLine() = default;

const VyDbLineImpl* VyDbLine::readImpl() const {
  return static_cast<const VyDbLineImpl*>(static_cast<VyDbEntityImpl*>(checkReadable()));
}
VyDbLineImpl* VyDbLine::writeImpl() {
  checkWritable();
  return static_cast<VyDbLineImpl*>(entityImpl());
}

// ---- Accessors ----

VyGePoint3d VyDbLine::start() const { return readImpl()->m_start; }
VyGePoint3d VyDbLine::end() const { return readImpl()->m_end; }
double VyDbLine::thickness() const { return readImpl()->thickness(); }
VyGeVector3d VyDbLine::normal() const { return readImpl()->normal(); }
void VyDbLine::setStartPoint(const VyGePoint3d& point) { writeImpl()->m_start = point; }
void VyDbLine::setEndPoint(const VyGePoint3d& point) { writeImpl()->m_end = point; }
void VyDbLine::setThickness(double thickness) { writeImpl()->setThickness(thickness); }
void VyDbLine::setNormal(const VyGeVector3d& normal) {
  writeImpl()->VyDb2dEntityImpl::setNormal(normal);
}

// ---- Entity ----

VyResult VyDbLine::getPlane(VyGePlane& plane, int32_t& kind) const {
  const VyDbLineImpl* d = readImpl();
  plane.set(d->m_start, d->normal());
  kind = 2;
  return eOk;
}

void VyDbLine::coordinateSystem(VyGeMatrix3d& matrix) const {
  matrix = VyGeMatrix3d::planeToWorldFrame(readImpl()->normal());
}

bool VyDbLine::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  const VyDbLineImpl* d = readImpl();
  const VyGePoint3d points[2] = {d->m_start, d->m_end};
  const VyGeVector3d n = d->normal();
  worldDraw->geometry().polyline(2, points, &n, -1);
  return true;
}

VyResult VyDbLine::subGetGeomExtents(VyGeExtents3d& extents) const {
  const VyDbLineImpl* d = readImpl();
  VyGeExtents3d box;
  box.addPoint(d->m_start);
  box.addPoint(d->m_end);
  const double t = d->thickness();
  if (std::fabs(t) > 1e-10) {
    const VyGeVector3d offset = d->normal() * t;
    box.addPoint(d->m_start + offset);
    box.addPoint(d->m_end + offset);
  }
  extents = box;
  return eOk;
}

VyResult VyDbLine::subTransformBy(const VyGeMatrix3d& matrix) {
  VyDbLineImpl* d = writeImpl();
  // Any finite matrix is taken; one with a non-number entry would leave no usable geometry.
  if (!vyDbCurvesMatrixFinite(matrix))
    return eInvalidInput;
  d->m_start.transformBy(matrix);
  d->m_end.transformBy(matrix);
  d->transformNormal(matrix);
  transformXData(matrix);
  return eOk;
}

// ---- Curve ----

VyResult VyDbLine::startParam(double& param) const {
  readImpl();
  param = 0.0;
  return eOk;
}

VyResult VyDbLine::endParam(double& param) const {
  const VyDbLineImpl* d = readImpl();
  param = (d->m_end - d->m_start).length();
  return eOk;
}

VyResult VyDbLine::startPoint(VyGePoint3d& point) const {
  point = readImpl()->m_start;
  return eOk;
}

VyResult VyDbLine::endPoint(VyGePoint3d& point) const {
  point = readImpl()->m_end;
  return eOk;
}

VyResult VyDbLine::pointAtParam(double param, VyGePoint3d& point) const {
  const VyDbLineImpl* d = readImpl();
  VyGeVector3d dir = d->m_end - d->m_start;
  const double length = dir.normalizeGetLength(1e-300);
  if (length == 0.0)
    return eDegenerateGeometry;
  if (!std::isfinite(param))
    return eInvalidInput;
  point = d->m_start + dir * param;
  return (param >= 0.0 && param <= length) ? eOk : eInvalidInput;
}

VyResult VyDbLine::paramAtPoint(const VyGePoint3d& point, double& param) const {
  const VyDbLineImpl* d = readImpl();
  VyGeVector3d dir = d->m_end - d->m_start;
  const double length = dir.normalizeGetLength(1e-300);
  if (length == 0.0)
    return eDegenerateGeometry;
  double t = dir.dotProduct(point - d->m_start);
  if (!std::isfinite(t))
    return eInvalidInput;
  param = t;
  if (t < -1e-10 || t > length + 1e-10)
    return eInvalidInput;
  if ((d->m_start + dir * t).distanceTo(point) > VyGeTolerance().equalPoint())
    return eInvalidInput;
  t = t < 0.0 ? 0.0 : (t > length ? length : t);
  param = t;
  return eOk;
}

VyResult VyDbLine::distAtParam(double param, double& dist) const {
  readImpl();
  dist = param;
  return eOk;
}

VyResult VyDbLine::paramAtDist(double dist, double& param) const {
  readImpl();
  param = dist;
  return eOk;
}

VyResult VyDbLine::firstDeriv(double, VyGeVector3d& deriv) const {
  const VyDbLineImpl* d = readImpl();
  deriv = d->m_end - d->m_start;
  return eOk;
}

VyResult VyDbLine::secondDeriv(double, VyGeVector3d& deriv) const {
  readImpl();
  deriv = VyGeVector3d();
  return eOk;
}

VyResult VyDbLine::area(double& area) const {
  readImpl();
  area = 0.0;
  return eOk;
}

VyResult VyDbLine::reverse() {
  VyDbLineImpl* d = writeImpl();
  const VyGePoint3d s = d->m_start;
  d->m_start = d->m_end;
  d->m_end = s;
  return eOk;
}

VyResult VyDbLine::toGeCurve(VyGeCurve3d*& curve, const VyGeTolerance&) const {
  const VyDbLineImpl* d = readImpl();
  VyGeVector3d dir = d->m_end - d->m_start;
  const double length = dir.normalizeGetLength(1e-300);
  if (std::fabs(length) <= 1e-10)
    return eInvalidInput;
  VyGeLineSeg3d* seg = new VyGeLineSeg3d(d->m_start, dir);
  seg->setInterval(VyGeInterval(0.0, length, 1e-12));
  curve = seg;
  return eOk;
}

VyResult VyDbLine::setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d* normal,
                                  const VyGeTolerance&) {
  VyDbLineImpl* d = writeImpl();
  if (curve.type() != kLineSeg3d)
    return eWrongObjectType;
  const VyGeLineSeg3d& seg = static_cast<const VyGeLineSeg3d&>(curve);
  const VyGePoint3d s = seg.startPoint();
  const VyGePoint3d e = seg.endPoint();
  if (normal)
    d->VyDb2dEntityImpl::setNormal(*normal);
  else
    d->VyDb2dEntityImpl::setNormal((e - s).normalized().perpendicularVector());
  d->m_start = s;
  d->m_end = e;
  return eOk;
}
