// The stored forms of an arc: the circle's fields followed by the two angles. Angles read from
// files are brought into [0, 2π] as the setters do, so drawing and curve queries agree on them.
#include <cmath>

#include "kit/entities/curves/VyDbArc.h"
#include "kit/entities/curves/VyDbArcImpl.h"
#include "kit/entities/curves/VyDbCurvesSupport.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"

namespace {
// A file angle that is no number reads as 0.
double arcFilingAngle(double angle) {
  return std::isfinite(angle) ? VyDbArcImpl::normalizeAngle(angle) : 0.0;
}
} // namespace

void VyDbArc::readOtherDxfGroup(VyDbObject* object, VyDbDxfFiler* filer, int32_t code) {
  VyUInt8Array dropped;
  static_cast<VyDbArc*>(object)->readDxfGroup(filer, code, dropped);
}

void VyDbArc::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbEntity::writeDwgFields(filer);
  if (vyDbCurvesRefsOnly(filer))
    return;
  const VyDbArcImpl* d = readImpl();
  d->writeCircleDwg(filer);
  filer->writeDouble(d->m_startAngle);
  filer->writeDouble(d->m_endAngle);
}

VyResult VyDbArc::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  if (vyDbCurvesRefsOnly(filer))
    return eOk;
  VyDbArcImpl* d = static_cast<VyDbArcImpl*>(entityImpl());
  d->readCircleDwg(this, filer);
  const double start = filer->readDouble();
  const double end = filer->readDouble();
  d->m_startAngle = arcFilingAngle(start);
  d->m_endAngle = arcFilingAngle(end);
  return eOk;
}

void VyDbArc::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFields(filer);
  const VyDbArcImpl* d = readImpl();
  d->writeCircleDxf(filer);
  filer->writeSubclassMarker(VyString(u"AcDbArc"));
  filer->writeAngle(50, d->m_startAngle);
  filer->writeAngle(51, d->m_endAngle);
}

VyResult VyDbArc::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  VyDbArcImpl* d = static_cast<VyDbArcImpl*>(entityImpl());
  d->readCircleDxf(this, filer, readOtherDxfGroup);
  if (!filer->atSubclassData(u"AcDbArc"))
    return eOk;
  int32_t code = 0;
  // Every pass consumes one group; the end of the subclass ends the loop.
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 50:
      d->m_startAngle = arcFilingAngle(filer->readAngle());
      break;
    case 51:
      d->m_endAngle = arcFilingAngle(filer->readAngle());
      break;
    default:
      readOtherDxfGroup(this, filer, code);
      break;
    }
  }
  return eOk;
}

void VyDbArc::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFieldsR12(filer);
  const VyDbArcImpl* d = readImpl();
  const double angles[2] = {d->m_startAngle, d->m_endAngle};
  d->writeCircleR12(filer, angles);
}

VyResult VyDbArc::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbArcImpl* d = static_cast<VyDbArcImpl*>(entityImpl());
  double angles[2] = {d->m_startAngle, d->m_endAngle};
  d->readCircleR12(this, filer, angles, readOtherDxfGroup);
  d->m_startAngle = arcFilingAngle(angles[0]);
  d->m_endAngle = arcFilingAngle(angles[1]);
  return eOk;
}
