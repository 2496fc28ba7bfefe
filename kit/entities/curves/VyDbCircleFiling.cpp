// The stored forms of a circle, shared with the arc: DWG fields, current and release-12 DXF
// groups. Files hold the center in the OCS of the normal.
#include <cmath>

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbDxfPointGroups.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/entities/curves/VyDbCircleImpl.h"
#include "kit/entities/curves/VyDbCurvesSupport.h"
#include "kit/geometry/core/VyGePoint2d.h"

namespace {
void circleFilingWriteThickness(VyDbDxfFiler* filer, double thickness) {
  if (thickness != 0.0 || filer->includesDefaultValues())
    filer->writeDouble(39, thickness);
}
void circleFilingWriteNormal(VyDbDxfFiler* filer, const VyGeVector3d& normal) {
  if (filer->filerType() == kVyDbBagFiler || filer->includesDefaultValues() ||
      !vyDbCurvesIsUnitZ(normal))
    filer->writeVector3d(210, normal, 16);
}
} // namespace

// ---- Implementation record ----

void VyDbCircleImpl::writeCircleDwg(VyDbDwgFiler* filer) const {
  filer->writePoint3d(ocsCenter());
  filer->writeDouble(m_radius);
  filer->writeThickness(thickness());
  filer->writeExtrusion(m_normal);
}

void VyDbCircleImpl::readCircleDwg(const VyDbObject* object, VyDbDwgFiler* filer) {
  const VyGePoint3d ocs = filer->readPoint3d();
  const double radius = filer->readDouble();
  const double thickness = filer->readThickness();
  const VyGeVector3d normal = filer->readExtrusion();
  vyDbCurvesRequireFinite(ocs);
  vyDbCurvesRequireFinite(thickness);
  // A radius that is no non-negative number cannot describe a circle.
  m_radius = radius >= 0.0 && std::isfinite(radius) ? radius : 0.0;
  setThickness(thickness);
  m_normal = vyDbCurvesCheckReadNormal(filer, object, normal);
  setOcsCenter(ocs);
}

void VyDbCircleImpl::writeCircleDxf(VyDbDxfFiler* filer) const {
  filer->writeSubclassMarker(VyString(u"AcDbCircle"));
  circleFilingWriteThickness(filer, thickness());
  filer->writePoint3d(10, ocsCenter());
  filer->writeDouble(40, m_radius, 16);
  circleFilingWriteNormal(filer, m_normal);
}

void VyDbCircleImpl::readCircleDxf(const VyDbObject* object, VyDbDxfFiler* filer,
                                   void (*readOther)(VyDbObject*, VyDbDxfFiler*, int32_t)) {
  if (!filer->atSubclassData(u"AcDbCircle"))
    return;
  const bool bag = filer->filerType() == kVyDbBagFiler;
  VyGePoint3d ocs = ocsCenter();
  double elevation = 0.0;
  bool elevationGiven = false;
  int32_t code = 0;
  // Every pass consumes one group; the end of the subclass ends the loop.
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 10:
      ocs = filer->readPoint3d();
      break;
    case 39:
      setThickness(filer->readDouble());
      break;
    case 40:
      m_radius = filer->readDouble();
      break;
    case 210:
      m_normal = vyDbCurvesCheckReadNormal(filer, object, filer->readVector3d());
      break;
    case 38:
      if (bag) {
        elevation = filer->readDouble();
        elevationGiven = true;
      }
      break;
    default:
      readOther(const_cast<VyDbObject*>(object), filer, code);
      break;
    }
  }
  if (elevationGiven)
    ocs.z = elevation;
  vyDbCurvesRequireFinite(ocs);
  vyDbCurvesRequireFinite(m_radius);
  setOcsCenter(ocs);
}

void VyDbCircleImpl::writeCircleR12(VyDbDxfFiler* filer, const double* angles) const {
  circleFilingWriteThickness(filer, thickness());
  const VyGePoint3d ocs = ocsCenter();
  const bool modern = vyDwgAfter(filer->dwgVersion(), VyDwgRelease::kR9);
  if (modern)
    filer->writePoint3d(10, ocs);
  else
    filer->writePoint2d(10, VyGePoint2d(ocs.x, ocs.y));
  filer->writeDouble(40, m_radius, 16);
  if (angles) {
    filer->writeAngle(50, angles[0]);
    filer->writeAngle(51, angles[1]);
  }
  if (modern)
    circleFilingWriteNormal(filer, m_normal);
}

void VyDbCircleImpl::readCircleR12(const VyDbObject* object, VyDbDxfFiler* filer, double* angles,
                                   void (*readOther)(VyDbObject*, VyDbDxfFiler*, int32_t)) {
  VyGePoint3d ocs = ocsCenter();
  VyGeVector3d normal;
  double elevation = 0.0;
  bool zGiven = false;
  int32_t code = 0;
  // Every pass consumes one group; the next record or the extended data ends the loop.
  while (vyDbDxfNextField(filer, code, false)) {
    switch (code) {
    case 10:
      vyDbDxfReadFirstCoordinate(filer, ocs);
      break;
    case 20:
      ocs.y = filer->readDouble();
      break;
    case 30:
      ocs.z = filer->readDouble();
      zGiven = true;
      break;
    case 38:
      elevation = filer->readDouble();
      break;
    case 40:
      m_radius = filer->readDouble();
      break;
    case 210:
      vyDbDxfReadFirstCoordinate(filer, normal);
      break;
    case 220:
      normal.y = filer->readDouble();
      break;
    case 230:
      normal.z = filer->readDouble();
      break;
    case 50:
    case 51:
      if (angles) {
        angles[code - 50] = filer->readAngle();
        break;
      }
      readOther(const_cast<VyDbObject*>(object), filer, code);
      break;
    default:
      readOther(const_cast<VyDbObject*>(object), filer, code);
      break;
    }
  }
  if (!normal.isZeroLength(VyGeTolerance()))
    m_normal = vyDbCurvesCheckReadNormal(filer, object, normal);
  if (std::fabs(elevation) > 1e-10 && !zGiven)
    ocs.z = elevation;
  vyDbCurvesRequireFinite(ocs);
  vyDbCurvesRequireFinite(m_radius);
  setOcsCenter(ocs);
}

// ---- Circle ----

void VyDbCircle::readOtherDxfGroup(VyDbObject* object, VyDbDxfFiler* filer, int32_t code) {
  VyUInt8Array dropped;
  static_cast<VyDbCircle*>(object)->readDxfGroup(filer, code, dropped);
}

void VyDbCircle::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbEntity::writeDwgFields(filer);
  if (vyDbCurvesRefsOnly(filer))
    return;
  readImpl()->writeCircleDwg(filer);
}

VyResult VyDbCircle::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  if (vyDbCurvesRefsOnly(filer))
    return eOk;
  static_cast<VyDbCircleImpl*>(entityImpl())->readCircleDwg(this, filer);
  return eOk;
}

void VyDbCircle::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFields(filer);
  readImpl()->writeCircleDxf(filer);
}

VyResult VyDbCircle::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  static_cast<VyDbCircleImpl*>(entityImpl())->readCircleDxf(this, filer, readOtherDxfGroup);
  return eOk;
}

void VyDbCircle::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFieldsR12(filer);
  readImpl()->writeCircleR12(filer, nullptr);
}

VyResult VyDbCircle::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  static_cast<VyDbCircleImpl*>(entityImpl())
      ->readCircleR12(this, filer, nullptr, readOtherDxfGroup);
  return eOk;
}
