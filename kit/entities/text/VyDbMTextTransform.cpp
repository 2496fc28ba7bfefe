// The multiline text's transform, audit, annotation-context loading and after-load step.
#include "kit/entities/text/VyDbMText.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/entities/text/VyDbMTextObjectContextData.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyResultTable.h"

namespace {

constexpr double kMTextXformTol = 1e-10;

VyDbHostAppServices* mtextXformHost(const VyDbObject* object) {
  VyDbDatabase* db = object ? object->database() : nullptr;
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  return host ? host : vyDbDefaultHostServices();
}

VyGeVector3d mtextXformNormalizedUnlessShort(const VyGeVector3d& v) {
  const double length = v.length();
  return length < kMTextXformTol ? v : v / length;
}

} // namespace

// ---- Transform ----------------------------------------------------------------------------------

void VyDbMTextImpl::transformData(const VyGeMatrix3d& matrix, bool mirrorText) {
  VyDbMTextData& data = m_data;
  const VyGeVector3d d0 = data.direction;
  const VyGeVector3d n0 = data.normal;
  const VyGeVector3d y0 = n0.crossProduct(d0);
  data.location.transformBy(matrix);
  const VyGeVector3d md = VyGeVector3d(d0).transformBy(matrix);
  const VyGeVector3d my = VyGeVector3d(y0).transformBy(matrix);
  data.direction = mtextXformNormalizedUnlessShort(md);
  data.normal = mtextXformNormalizedUnlessShort(VyGeVector3d(n0).transformBy(matrix));

  const double k = VyGeVector3d(1.0, 0.0, 0.0).transformBy(matrix).length();
  data.textHeight *= k;
  data.width *= k;
  if (m_columns.columnType != 0)
    m_columns.columnWidth *= k;

  if (!(md.crossProduct(my).dotProduct(data.normal) < 0.0))
    return;
  if (mirrorText) {
    data.normal = -data.normal;
    return;
  }
  const double tol = kMTextXformTol;
  const VyGeVector3d r = VyGeVector3d(d0).transformBy(VyGeMatrix3d::worldToPlaneFrame(n0));
  const VyGeVector3d o =
      VyGeVector3d(data.direction).transformBy(VyGeMatrix3d::worldToPlaneFrame(data.normal));
  const bool turn =
      (r.x > tol && (o.x < -tol || (std::fabs(o.x) <= tol && o.y < -1e-10))) ||
      (r.x < -tol && o.x > tol) || (r.x < -tol && std::fabs(o.x) <= tol && o.y > 1e-10) ||
      (std::fabs(r.x) <= tol && r.y > tol && o.x < -tol) ||
      (std::fabs(r.x) <= tol && r.y < -tol && o.x > tol) ||
      (std::fabs(o.x - r.x) <= tol && std::fabs(std::fabs(r.y) + std::fabs(o.y) - 2.0) <= tol &&
       std::fabs(r.y + o.y) <= tol);
  const int32_t a = data.attachment >= 1 && data.attachment <= 9 ? data.attachment : 1;
  const int32_t row = (a - 1) / 3;
  const int32_t column = (a - 1) % 3;
  if (turn) {
    data.direction = -data.direction;
    data.attachment = uint8_t(row * 3 + (2 - column) + 1);
  } else {
    data.attachment = uint8_t((2 - row) * 3 + column + 1);
  }
}

VyResult VyDbMText::subTransformBy(const VyGeMatrix3d& matrix) {
  checkWritable();
  VyDbMTextImpl* d = mtextImpl();
  VyDbDatabase* db = database();
  const bool mirrorText = db ? db->getMIRRTEXT() : false;
  d->clearLayoutCache();
  VyDbObjectContextDataManager* manager = d->contextDataManager();
  VyDbContextDataSubManager* sub =
      manager ? manager->getSubManager(VyString(u"ACDB_ANNOTATIONSCALES")) : nullptr;
  if (!d->m_skipContextTransform && sub && isAnnotative()) {
    VySmartPtr<VyDbMTextObjectContextData> saved(new VyDbMTextObjectContextData(), kVyRxObjAttach);
    saved->copyFromEntity(this);
    const double heightAtEntry = d->m_data.textHeight;
    VySmartPtr<VyDbObjectContextData> last;
    for (uint32_t i = 0; i < sub->count(); ++i) {
      VySmartPtr<VyDbObjectContextData> data = sub->entryAt(i).data;
      VyDbMTextObjectContextData* c = VyDbMTextObjectContextData::cast(data.get());
      if (!c)
        throw VyError(eNotThatKindOfClass);
      d->m_data.textHeight = heightAtEntry;
      d->loadContextData(c, saved.get());
      d->transformData(matrix, mirrorText);
      c->copyFromEntity(this);
      last = data;
    }
    d->m_data.textHeight = heightAtEntry;
    d->loadContextData(saved.get(), last.get());
  }
  d->transformData(matrix, mirrorText);
  transformXData(matrix);
  return eOk;
}

// ---- Context data -------------------------------------------------------------------------------

void VyDbMTextImpl::loadContextData(const VyDbObjectContextData* contextData,
                                    const VyDbObjectContextData* scaleContext) {
  const VyDbMTextObjectContextData* c = VyDbMTextObjectContextData::cast(contextData);
  if (!c)
    throw VyError(eNotThatKindOfClass);
  if (scaleContext) {
    const VyDbAnnotScaleObjectContextData* sc = VyDbAnnotScaleObjectContextData::cast(scaleContext);
    if (!sc)
      throw VyError(eNotThatKindOfClass);
    double s1 = 0.0, s2 = 0.0;
    if (c->getScale(s1) == eOk && sc->getScale(s2) == eOk && std::fabs(s1) > kMTextXformTol &&
        std::fabs(s2) > kMTextXformTol && std::isfinite(s1) && std::isfinite(s2))
      m_data.textHeight = m_data.textHeight * s2 / s1;
  }
  m_data.attachment = uint8_t(c->attachment());
  m_data.direction = c->direction();
  m_data.location = c->location();
  m_data.actualWidth = c->actualWidth();
  m_data.actualHeight = c->actualHeight();
  m_columns.columnType = c->columnType();
  m_data.definedHeight = c->definedHeight();
  m_data.width = c->width();
  if (m_columns.columnType != 0) {
    m_columns.columnCount = c->columnCount();
    m_columns.columnWidth = c->columnWidth();
    m_columns.gutter = c->columnGutter();
    m_columns.autoHeight = c->columnAutoHeight();
    m_columns.flowReversed = c->columnFlowReversed();
  }
  if (m_columns.autoHeight || m_columns.columnType != 2) {
    m_columns.columnHeights.clear();
    return;
  }
  // Only the heights the context data holds are taken: the count alone sizes nothing.
  const uint32_t wanted = m_columns.columnCount > 0 ? uint32_t(m_columns.columnCount) : 0u;
  const uint32_t have = c->columnHeightCount();
  VyArray<double> heights;
  for (uint32_t i = 0; i < wanted && i < have; ++i)
    heights.append(c->columnHeight(int32_t(i)));
  m_columns.columnHeights = heights;
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbMText::audit(VyDbAuditInfo* audit) { VyDbEntity::audit(audit); }

void VyDbMTextImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  TextStyleRef<VyDbEntityImpl>::auditObject(object, audit);
  VyDbMText* mtext = VyDbMText::cast(object);
  if (mtext && audit)
    auditMText(mtext, audit);
}

void VyDbMTextImpl::auditMText(VyDbMText* mtext, VyDbAuditInfo* audit) {
  VyDbHostAppServices* host = mtextXformHost(mtext);
  const bool fix = audit->fixErrors();
  int32_t found = 0;
  VyDbMTextData& data = m_data;

  if (data.lineSpacingStyle < 1 || data.lineSpacingStyle > 2) {
    audit->printError(mtext, host->formatMessage(eLineSpacingStyle, int(data.lineSpacingStyle)),
                      host->formatMessage(eNotOneOfTwo, 1, 2),
                      host->formatMessage(eSetToInteger, 1));
    ++found;
    if (fix)
      data.lineSpacingStyle = 1;
  }
  if (data.attachment == 0 || data.attachment > 9) {
    audit->printError(mtext, host->formatMessage(eAttachmentPoint, int(data.attachment)),
                      host->formatMessage(eNotIntegerInRange, 1, 9),
                      host->formatMessage(eSetToInteger, 1));
    ++found;
    if (fix)
      data.attachment = 1;
  }
  if (data.flowDirection == 0 || data.flowDirection > 5) {
    audit->printError(mtext, host->formatMessage(eDrawingDirection, int(data.flowDirection)),
                      host->formatMessage(eNotIntegerInRange, 1, 5),
                      host->formatMessage(eSetToInteger, 5));
    ++found;
    if (fix)
      data.flowDirection = 5;
  }

  const VyDbObjectId styleId = resolveTextStyle();
  bool styleValid = false;
  try {
    VySmartPtr<VyDbObject> object =
        styleId.isNull() ? VySmartPtr<VyDbObject>() : styleId.tryOpenObject(kVyDbForRead);
    const VyDbTextStyleTableRecord* style = VyDbTextStyleTableRecord::cast(object.get());
    styleValid = style && !style->isShapeFile();
  } catch (const VyError&) {
    styleValid = false;
  }
  if (!styleValid) {
    const VyString handle = vyDbIdToHandleText(styleId);
    audit->printError(mtext, host->formatMessage(eTextStyle, handle.c_str()),
                      host->formatMessage(eInvalid), host->formatMessage(eSetToDefault));
    ++found;
    if (fix) {
      if (!m_pDatabase)
        throw VyError(eNoDatabase);
      m_textStyleId = vyDbFirstLiveTextStyleId(m_pDatabase);
    }
  }

  if (!m_extDictId.isNull()) {
    VySmartPtr<VyDbObject> dictObject = m_extDictId.tryOpenObject(kVyDbForRead);
    VyDbDictionary* dict = VyDbDictionary::cast(dictObject.get());
    const VyString key(u"ACAD_MTEXT_RT");
    VyDbObjectId entryId;
    if (dict && dict->getAt(key, entryId) == eOk && !entryId.isNull()) {
      VySmartPtr<VyDbObject> entry = entryId.tryOpenObject(kVyDbForRead);
      if (entry && !VyDbXrecord::cast(entry.get())) {
        const VyString description = vyDbObjectDescription(entry.get());
        audit->printError(
            mtext, host->formatMessage(eExtensionDictionaryEntry, key.c_str(), description.c_str()),
            host->formatMessage(eInvalid), host->formatMessage(eRemoved));
        ++found;
        if (fix) {
          entry = VySmartPtr<VyDbObject>();
          VySmartPtr<VyDbObject> writable = entryId.tryOpenObject(kVyDbForWrite);
          if (writable)
            writable->erase();
          writable = VySmartPtr<VyDbObject>();
          dictObject = VySmartPtr<VyDbObject>();
          VySmartPtr<VyDbObject> dictWrite = m_extDictId.tryOpenObject(kVyDbForWrite);
          if (VyDbDictionary* dw = VyDbDictionary::cast(dictWrite.get())) {
            dw->remove(key);
            if (dw->numEntries() == 0) {
              dw->erase();
              m_extDictId = VyDbObjectId();
            }
          }
        }
      }
    }
  }

  if (found > 0) {
    audit->countErrorsFound(found);
    if (fix)
      audit->countErrorsFixed(found);
  }
}

// ---- After load ---------------------------------------------------------------------------------

void VyDbMTextImpl::restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType,
                                                 int32_t version, VyDbAuditInfo* audit) {
  // A damaged record of one text must not end the load of the whole drawing: its error is
  // reported and the next object goes on.
  try {
    TextStyleRef<VyDbEntityImpl>::restoreAfterOlderLoadAudited(object, saveType, version, audit);
  } catch (const VyError& error) {
    VyDbHostAppServices* host = mtextXformHost(object);
    const VyString text = vyResultMessage(error.code());
    if (audit) {
      audit->printError(object, text, host->formatMessage(eInvalid), host->formatMessage(eRemoved));
      audit->countErrorsFound(1);
    } else {
      VyString line = vyDbObjectDescription(object);
      line += u": ";
      line += text;
      host->warning(line);
    }
  }
}
