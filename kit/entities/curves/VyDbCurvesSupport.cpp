// Helpers shared by the curve entities.
#include "kit/entities/curves/VyDbCurvesSupport.h"

#include <cmath>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/entities/curves/VyDbCurve.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/runtime/VyError.h"

bool vyDbCurvesIsUnitZ(const VyGeVector3d& n) {
  return std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z - 1.0) <= 1e-10;
}

bool vyDbCurvesMatrixFinite(const VyGeMatrix3d& matrix) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(matrix.entry[r][c]))
        return false;
  return true;
}

void vyDbCurvesRequireFinite(const VyGePoint3d& point) {
  if (!(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)))
    throw VyError(eObjectImproperlyRead);
}

void vyDbCurvesRequireFinite(double value) {
  if (!std::isfinite(value))
    throw VyError(eObjectImproperlyRead);
}

bool vyDbCurvesRefsOnly(const VyDbFiler* filer) {
  const VyDbFilerKind kind = filer->filerType();
  return kind == kVyDbIdXlateFiler || kind == kVyDbIdFiler || kind == kVyDbPurgeFiler;
}

VyDwgStream* vyDbCurvesCompressedStream(VyDbDwgFiler* filer) {
  if (filer->filerType() != kVyDbFileFiler || vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR14))
    return nullptr;
  return dynamic_cast<VyDwgStream*>(filer);
}

VyGeVector3d vyDbCurvesCheckReadNormal(const VyDbFiler* filer, const VyDbObject* object,
                                       const VyGeVector3d& normal) {
  bool repaired = false;
  const VyGeVector3d n = vyDbCheckNormal(normal, &repaired);
  if (!repaired)
    return n;
  const double length = normal.length();
  const bool reset = !(std::isfinite(length) && length >= 2e-8);
  VyDbHostAppServices* texts = vyDbFilerHostServices(filer);
  if (texts)
    vyDbReportRepairedValue(
        filer, object, texts->formatMessage(eNormalDirection, normal.x, normal.y, normal.z),
        texts->formatMessage(eInvalid), texts->formatMessage(reset ? eSetToUnitZ : eNormalized));
  return n;
}

void vyDbCopyEntityCommonData(const VyDbEntity* source, VyDbEntity* target) {
  target->copyPropertiesFrom(source);
  VyArray<VyString, VyObjectsAllocator<VyString>> apps;
  source->xDataApplications(apps);
  for (uint32_t i = 0; i < apps.length(); ++i) {
    VyArray<uint8_t, VyMemoryAllocator<uint8_t>> items;
    if (source->xDataGroup(apps[i], items))
      target->setXDataGroup(apps[i], items);
  }
}

// ---- Ellipse replacement ----

bool vyDbCurvesEllipseCopy(const VyDbEntity* source, const VyGePoint3d& center,
                           const VyGeVector3d& normal, double radius, double startAngle,
                           double endAngle, const VyGeMatrix3d& matrix,
                           VySmartPtr<VyDbEntity>& copy) {
  if (!(radius > 0.0) || !vyDbClassForFixedType(VyDbFixedType::kEllipse))
    return false;
  try {
    VySmartPtr<VyRxObject> object =
        vyDbCreateByFixedType(VyDbFixedType::kEllipse, VyDbCurve::desc(), u"VyDbEllipse");
    VyDbCurve* ellipse = static_cast<VyDbCurve*>(object.get());
    if (!ellipse)
      return false;
    vyDbCopyEntityCommonData(source, ellipse);
    const VyGeMatrix3d frame = VyGeMatrix3d::planeToWorldFrame(normal);
    const VyGeVector3d x = frame.xAxis();
    const VyGeVector3d y = frame.yAxis();
    const VyGeEllipArc3d shape(center, x, y, radius, radius, startAngle, endAngle);
    if (ellipse->setFromGeCurve(shape, &normal) != eOk)
      return false;
    if (ellipse->applyTransform(matrix) != eOk)
      return false;
    copy = VySmartPtr<VyDbEntity>(ellipse);
    return true;
  } catch (const VyError&) {
    return false;
  }
}
