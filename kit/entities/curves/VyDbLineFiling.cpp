// The stored forms of a line: DWG fields (with the compressed point pair of release 2000 and
// later file streams), current and release-12 DXF groups.
#include <cmath>

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbDxfPointGroups.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/entities/curves/VyDbCurvesSupport.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/entities/curves/VyDbLineImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"

// ---- DWG ----

void VyDbLine::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbEntity::writeDwgFields(filer);
  if (vyDbCurvesRefsOnly(filer))
    return;
  const VyDbLineImpl* d = readImpl();
  if (VyDwgStream* s = vyDbCurvesCompressedStream(filer)) {
    const bool flatZ = d->m_start.z == 0.0 && d->m_end.z == 0.0;
    s->writeBool(flatZ);
    s->writeRawDouble(d->m_start.x);
    s->writeDoubleWithDefault(d->m_end.x, d->m_start.x);
    s->writeRawDouble(d->m_start.y);
    s->writeDoubleWithDefault(d->m_end.y, d->m_start.y);
    if (!flatZ) {
      s->writeRawDouble(d->m_start.z);
      s->writeDoubleWithDefault(d->m_end.z, d->m_start.z);
    }
  } else {
    filer->writePoint3d(d->m_start);
    filer->writePoint3d(d->m_end);
  }
  filer->writeThickness(d->thickness());
  filer->writeExtrusion(d->normal());
}

VyResult VyDbLine::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  if (vyDbCurvesRefsOnly(filer))
    return eOk;
  VyDbLineImpl* d = static_cast<VyDbLineImpl*>(entityImpl());
  VyGePoint3d start, end;
  if (VyDwgStream* s = vyDbCurvesCompressedStream(filer)) {
    const bool flatZ = s->readBool();
    start.x = s->readRawDouble();
    end.x = s->readDoubleWithDefault(start.x);
    start.y = s->readRawDouble();
    end.y = s->readDoubleWithDefault(start.y);
    if (!flatZ) {
      start.z = s->readRawDouble();
      end.z = s->readDoubleWithDefault(start.z);
    }
  } else {
    start = filer->readPoint3d();
    end = filer->readPoint3d();
  }
  const double thickness = filer->readThickness();
  const VyGeVector3d normal = filer->readExtrusion();
  vyDbCurvesRequireFinite(start);
  vyDbCurvesRequireFinite(end);
  vyDbCurvesRequireFinite(thickness);
  d->setThickness(thickness);
  d->setNormalUnchecked(vyDbCurvesCheckReadNormal(filer, this, normal));
  d->m_start = start;
  d->m_end = end;
  return eOk;
}

// ---- DXF ----

namespace {
void lineFilingWriteNormal(VyDbDxfFiler* filer, const VyGeVector3d& normal) {
  if (filer->filerType() == kVyDbBagFiler || filer->includesDefaultValues() ||
      !vyDbCurvesIsUnitZ(normal))
    filer->writeVector3d(210, normal, 16);
}
void lineFilingWriteThickness(VyDbDxfFiler* filer, double thickness) {
  if (thickness != 0.0 || filer->includesDefaultValues())
    filer->writeDouble(39, thickness);
}
} // namespace

void VyDbLine::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFields(filer);
  const VyDbLineImpl* d = readImpl();
  filer->writeSubclassMarker(VyString(u"AcDbLine"));
  lineFilingWriteThickness(filer, d->thickness());
  filer->writePoint3d(10, d->m_start);
  filer->writePoint3d(11, d->m_end);
  lineFilingWriteNormal(filer, d->normal());
}

VyResult VyDbLine::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbLine"))
    return eOk;
  VyDbLineImpl* d = static_cast<VyDbLineImpl*>(entityImpl());
  VyGePoint3d start = d->m_start, end = d->m_end;
  VyUInt8Array dropped;
  int32_t code = 0;
  // Every pass consumes one group; the end of the subclass ends the loop.
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 10:
      start = filer->readPoint3d();
      break;
    case 11:
      end = filer->readPoint3d();
      break;
    case 39:
      d->setThickness(filer->readDouble());
      break;
    case 210:
      d->setNormalUnchecked(vyDbCurvesCheckReadNormal(filer, this, filer->readVector3d()));
      break;
    default:
      readDxfGroup(filer, code, dropped);
      break;
    }
  }
  vyDbCurvesRequireFinite(start);
  vyDbCurvesRequireFinite(end);
  d->m_start = start;
  d->m_end = end;
  return eOk;
}

void VyDbLine::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFieldsR12(filer);
  const VyDbLineImpl* d = readImpl();
  lineFilingWriteThickness(filer, d->thickness());
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::kR9)) {
    filer->writePoint3d(10, d->m_start);
    filer->writePoint3d(11, d->m_end);
    lineFilingWriteNormal(filer, d->normal());
  } else {
    filer->writePoint2d(10, VyGePoint2d(d->m_start.x, d->m_start.y));
    filer->writePoint2d(11, VyGePoint2d(d->m_end.x, d->m_end.y));
  }
}

VyResult VyDbLine::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbLineImpl* d = static_cast<VyDbLineImpl*>(entityImpl());
  VyGePoint3d start, end;
  VyGeVector3d normal;
  double elevation = 0.0;
  bool zGiven = false;
  VyUInt8Array dropped;
  int32_t code = 0;
  // Every pass consumes one group; the next record or the extended data ends the loop.
  while (vyDbDxfNextField(filer, code, false)) {
    switch (code) {
    case 10:
      vyDbDxfReadFirstCoordinate(filer, start);
      break;
    case 20:
      start.y = filer->readDouble();
      break;
    case 30:
      start.z = filer->readDouble();
      zGiven = true;
      break;
    case 11:
      vyDbDxfReadFirstCoordinate(filer, end);
      break;
    case 21:
      end.y = filer->readDouble();
      break;
    case 31:
      end.z = filer->readDouble();
      zGiven = true;
      break;
    case 38:
      elevation = filer->readDouble();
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
    default:
      readDxfGroup(filer, code, dropped);
      break;
    }
  }
  if (!normal.isZeroLength(VyGeTolerance()))
    d->setNormalUnchecked(vyDbCurvesCheckReadNormal(filer, this, normal));
  if (std::fabs(elevation) > 1e-10 && !zGiven) {
    start.z = elevation;
    end.z = elevation;
  }
  vyDbCurvesRequireFinite(start);
  vyDbCurvesRequireFinite(end);
  d->m_start = start;
  d->m_end = end;
  return eOk;
}
