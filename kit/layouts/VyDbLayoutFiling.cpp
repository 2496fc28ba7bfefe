// The DWG and DXF records of a layout: its plot settings first, then the sheet's own fields.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/layouts/VyDbLayout.h"
#include "kit/layouts/VyDbLayoutImpl.h"
#include "kit/runtime/VyError.h"

namespace {

// Ids erased at read time are dropped by every filer but the undo filer.
bool layoutFilingKeepsId(const VyDbObjectId& id, VyDbFilerKind kind) {
  return kind == kVyDbUndoFiler || !id.isErased();
}

// Hands a model layout's last active viewport to the viewport table (files of 2007 and later);
// every error of this step is ignored, since the id is only a hint.
void layoutFilingHandActiveToTable(VyDbDatabase* db, const VyDbObjectId& viewportId,
                                   int32_t version) {
  if (vyDwgBefore(version, VyDwgRelease::k2007) || !db || viewportId.isNull())
    return;
  try {
    VySmartPtr<VyDbObject> object = db->viewportTableId().openOrThrow(kVyDbForWrite);
    if (VyDbViewportTable* table = VyDbViewportTable::cast(object.get()))
      table->setActiveRecord(viewportId);
  } catch (const VyError&) {
  }
}

// A count read from a file bounds nothing by itself: each id needs at least one byte of handle
// data, so a count that the remaining stream cannot hold is refused before anything is read.
void layoutFilingCheckCount(int32_t count) {
  if (count < 0 || count > (1 << 24))
    throw VyError(eDwgFileNeedsRecovery);
}

} // namespace

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbLayout::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbPlotSettings::writeDwgFields(filer);
  VyDbLayoutImpl* d = layoutImpl();
  const VyDbFilerKind kind = filer->filerType();
  if (kind != kVyDbIdXlateFiler)
    d->synchronizeViewportLists();
  const int32_t version = filer->dwgVersion();
  filer->writeString(d->m_layoutName);
  if (kind == kVyDbPurgeFiler)
    filer->writeHardPointerId(d->m_blockTableRecordId);
  else
    filer->writeSoftPointerId(d->m_blockTableRecordId);
  filer->writeInt32(d->m_tabOrder);
  filer->writeInt16(d->m_layoutFlags);
  if (kind == kVyDbFileFiler) {
    VyDbObjectId lastActive;
    for (uint32_t i = 0; i < d->m_viewportStack.length(); ++i) {
      if (!d->m_viewportStack[i].isNull() && !d->m_viewportStack[i].isErased()) {
        lastActive = d->m_viewportStack[i];
        break;
      }
    }
    filer->writeSoftPointerId(lastActive);
  }
  filer->writePoint3d(d->m_insertionBase);
  filer->writePoint2d(d->m_limitsMin);
  filer->writePoint2d(d->m_limitsMax);
  filer->writePoint3d(d->m_ucsOrigin);
  filer->writeVector3d(d->m_ucsXAxis);
  filer->writeVector3d(d->m_ucsYAxis);
  filer->writeDouble(d->m_elevation);
  filer->writeInt16(static_cast<int16_t>(d->m_orthographicUcsType));
  filer->writePoint3d(d->m_extentsMin);
  filer->writePoint3d(d->m_extentsMax);
  filer->writeHardPointerId(d->m_baseUcsId);
  filer->writeHardPointerId(d->m_namedUcsId);
  if (vyDwgAtMost(version, VyDwgRelease::k2000))
    return;
  if (kind == kVyDbFileFiler) {
    // Files keep the count in the value part and the ids in the handle part, so writing the
    // count first gives the same bits there and keeps single-stream filers readable.
    int32_t live = 0;
    for (uint32_t i = 0; i < d->m_viewportIds.length(); ++i)
      if (!d->m_viewportIds[i].isErased())
        ++live;
    filer->writeInt32(live);
    for (uint32_t i = 0; i < d->m_viewportIds.length(); ++i)
      if (!d->m_viewportIds[i].isErased())
        filer->writeSoftPointerId(d->m_viewportIds[i]);
    return;
  }
  filer->writeInt32(static_cast<int32_t>(d->m_viewportIds.length()));
  for (uint32_t i = 0; i < d->m_viewportIds.length(); ++i)
    filer->writeSoftPointerId(d->m_viewportIds[i]);
  filer->writeInt32(static_cast<int32_t>(d->m_viewportStack.length()));
  for (uint32_t i = 0; i < d->m_viewportStack.length(); ++i)
    filer->writeSoftPointerId(d->m_viewportStack[i]);
}

VyResult VyDbLayout::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbPlotSettings::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbLayoutImpl* d = layoutImpl();
  const VyDbFilerKind kind = filer->filerType();
  const int32_t version = filer->dwgVersion();
  d->m_layoutName = filer->readString();
  d->m_blockTableRecordId =
      kind == kVyDbPurgeFiler ? filer->readHardPointerId() : filer->readSoftPointerId();
  d->m_tabOrder = filer->readInt32();
  d->m_layoutFlags = filer->readInt16();
  d->m_viewportStack.clear();
  VyDbObjectId lastActive;
  if (kind == kVyDbFileFiler) {
    lastActive = filer->readSoftPointerId();
    VyDbDatabase* db = filer->database();
    if (!lastActive.isNull() && db && d->m_blockTableRecordId == db->modelSpaceId()) {
      layoutFilingHandActiveToTable(db, lastActive, version);
      // The model layout keeps no viewport lists.
      lastActive = VyDbObjectId();
    }
  }
  d->m_insertionBase = filer->readPoint3d();
  d->m_limitsMin = filer->readPoint2d();
  d->m_limitsMax = filer->readPoint2d();
  d->m_ucsOrigin = filer->readPoint3d();
  d->m_ucsXAxis = filer->readVector3d();
  d->m_ucsYAxis = filer->readVector3d();
  d->m_elevation = filer->readDouble();
  d->m_orthographicUcsType = filer->readInt16();
  d->m_extentsMin = filer->readPoint3d();
  d->m_extentsMax = filer->readPoint3d();
  d->m_baseUcsId = filer->readHardPointerId();
  d->m_namedUcsId = filer->readHardPointerId();
  d->m_viewportIds.clear();
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    d->m_viewportStack.append(lastActive);
    return eOk;
  }
  if (kind == kVyDbFileFiler) {
    // The count comes from the value part before the ids are read from the handle part.
    const int32_t count = filer->readInt32();
    layoutFilingCheckCount(count);
    for (int32_t i = 0; i < count; ++i) {
      const VyDbObjectId id = filer->readSoftPointerId();
      if (layoutFilingKeepsId(id, kind))
        d->m_viewportIds.append(id);
    }
    d->m_viewportStack = d->m_viewportIds;
    const bool activeLive = !lastActive.isNull() && !lastActive.isErased();
    if (!d->m_viewportStack.isEmpty()) {
      if (activeLive && d->m_viewportStack[0] != lastActive) {
        uint32_t at = 0;
        if (d->m_viewportStack.find(lastActive, at)) {
          d->m_viewportStack.removeAt(at);
          d->m_viewportStack.insertAt(0, lastActive);
        }
      }
    } else if (activeLive) {
      d->m_viewportStack.append(lastActive);
    }
    return eOk;
  }
  const int32_t count = filer->readInt32();
  layoutFilingCheckCount(count);
  for (int32_t i = 0; i < count; ++i) {
    const VyDbObjectId id = filer->readSoftPointerId();
    if (layoutFilingKeepsId(id, kind))
      d->m_viewportIds.append(id);
  }
  const int32_t stackCount = filer->readInt32();
  layoutFilingCheckCount(stackCount);
  for (int32_t i = 0; i < stackCount; ++i) {
    const VyDbObjectId id = filer->readSoftPointerId();
    if (layoutFilingKeepsId(id, kind))
      d->m_viewportStack.append(id);
  }
  return eOk;
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDbLayout::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbPlotSettings::writeDxfFields(filer);
  const VyDbLayoutImpl* d = layoutImpl();
  filer->writeSubclassMarker(VyString(u"AcDbLayout"));
  filer->writeString(1, d->m_layoutName);
  filer->writeInt16(70, d->m_layoutFlags);
  filer->writeInt16(71, static_cast<int16_t>(d->m_tabOrder));
  filer->writePoint2d(10, d->m_limitsMin);
  filer->writePoint2d(11, d->m_limitsMax);
  filer->writePoint3d(12, d->m_insertionBase);
  filer->writePoint3d(14, d->m_extentsMin);
  filer->writePoint3d(15, d->m_extentsMax);
  filer->writeDouble(146, d->m_elevation);
  filer->writePoint3d(13, d->m_ucsOrigin);
  filer->writeVector3d(16, d->m_ucsXAxis);
  filer->writeVector3d(17, d->m_ucsYAxis);
  filer->writeInt16(76, static_cast<int16_t>(d->m_orthographicUcsType));
  filer->writeObjectId(330, d->m_blockTableRecordId);
  const VyDbObjectId active = activeViewportId();
  // Null ids are written only by filers that include default values.
  if (!active.isNull() || filer->includesDefaultValues())
    filer->writeObjectId(331, active);
  if (!d->m_namedUcsId.isNull() || filer->includesDefaultValues())
    filer->writeObjectId(345, d->m_namedUcsId);
  if (!d->m_baseUcsId.isNull() || filer->includesDefaultValues())
    filer->writeObjectId(346, d->m_baseUcsId);
}

VyResult VyDbLayout::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbPlotSettings::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbLayout"))
    return eOk;
  VyDbLayoutImpl* d = layoutImpl();
  d->resetViewportLists();
  const bool fileFiler = filer->filerType() == kVyDbFileFiler;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 1:
      d->m_layoutName = filer->readString();
      break;
    case 10:
      d->m_limitsMin = filer->readPoint2d();
      break;
    case 11:
      d->m_limitsMax = filer->readPoint2d();
      break;
    case 12:
      d->m_insertionBase = filer->readPoint3d();
      break;
    case 13:
      d->m_ucsOrigin = filer->readPoint3d();
      break;
    case 14:
      d->m_extentsMin = filer->readPoint3d();
      break;
    case 15:
      d->m_extentsMax = filer->readPoint3d();
      break;
    case 16:
      d->m_ucsXAxis = filer->readVector3d();
      break;
    case 17:
      d->m_ucsYAxis = filer->readVector3d();
      break;
    case 70:
      d->m_layoutFlags = filer->readInt16();
      break;
    case 71:
      d->m_tabOrder = filer->readInt16();
      break;
    case 72:
      d->m_plotPaperUnits = filer->readInt16();
      break;
    case 76:
      d->m_orthographicUcsType = filer->readInt16();
      break;
    case 146:
      d->m_elevation = filer->readDouble();
      break;
    case 330:
      d->m_blockTableRecordId = filer->readObjectId();
      break;
    case 345:
      d->m_namedUcsId = filer->readObjectId();
      break;
    case 346:
      d->m_baseUcsId = filer->readObjectId();
      break;
    case 331: {
      VyDbObjectId active = filer->readObjectId();
      VyDbDatabase* db = filer->database();
      if (fileFiler && !active.isNull() && db && d->m_blockTableRecordId == db->modelSpaceId()) {
        layoutFilingHandActiveToTable(db, active, filer->dwgVersion());
        active = VyDbObjectId();
      }
      d->m_viewportStack.setAt(0, active);
      break;
    }
    default:
      break;
    }
  }
  return eOk;
}
