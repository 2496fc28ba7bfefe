#include "kit/database/services/VyDbDatabasePE.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSortentsTable.h"
#include "kit/database/core/VyApLongTransactionManager.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/services/VyDbBlockPE.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/database/services/VyDbLayerPE.h"
#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/database/services/VyDbLongTransactionPE.h"
#include "kit/database/services/VyDbTextIterator.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/styles/VyDbVisualStyle.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTable.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyTimeStamp.h"

namespace {

VyStaticRxObject<VyDbDatabasePE> s_databasePEInstance;

// Counts every createMaterial call of the process, failed ones included.
std::atomic<int32_t> s_databasePEMaterialCounter{0};

constexpr double kDatabasePETiny = 1e-10;
const char16_t* const kDatabasePEAnnoScales = u"ACDB_ANNOTATIONSCALES";

// The database argument converted by query and held for the call.
VySmartPtr<VyDbDatabase> databasePEConvert(const VyRxObject* object) {
  if (!object)
    throw VyError(eNoDatabase);
  VySmartPtr<VyDbDatabase> db = VySmartPtr<VyDbDatabase>::query(object);
  if (!db)
    vyrxThrowNotThatKindOfClass(object, VyDbDatabase::desc());
  return db;
}

[[noreturn]] void databasePENotYet() { throw VyError(eNotImplementedYet); }

// The layout of a block record; null when the block does not open.
VyDbObjectId databasePELayoutOfBlock(const VyDbObjectId& blockId) {
  VySmartPtr<VyDbObject> opened = blockId.tryOpenObject(kVyDbForRead);
  const VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(opened.get());
  return block ? block->layoutId() : VyDbObjectId();
}

VyDbObjectId databasePEActiveBlock(VyDbDatabase* db) {
  return db->getTILEMODE() ? db->modelSpaceId() : db->paperSpaceVportId();
}

VyDbObjectId databasePEByBlockLinetype(VyDbDatabase* db) {
  if (db->linetypeTableId().isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> opened = db->linetypeTableId().tryOpenObject(kVyDbForRead);
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(opened.get());
  return table ? table->getIdByName(VyString(u"ByBlock")) : VyDbObjectId();
}

// The annotation scale the database's context manager reports as current for the record; 1 when
// there is none, it fails, or it is (nearly) zero or not finite.
double databasePEAnnotationDivisor(VyDbDatabase* db, const VyDbObject* record) {
  VyDbObjectContextManager* manager = db->objectContextManager();
  VyDbObjectContextCollection* collection =
      manager ? manager->contextCollection(VyString(kDatabasePEAnnoScales)) : nullptr;
  if (!collection)
    return 1.0;
  VySmartPtr<VyDbObjectContext> current = collection->currentContext(record);
  const VyDbAnnotationScale* scale = VyDbAnnotationScale::cast(current.get());
  double factor = 1.0;
  if (!scale || scale->getScale(factor) != eOk)
    return 1.0;
  if (!std::isfinite(factor) || std::fabs(factor) <= kDatabasePETiny)
    return 1.0;
  return factor;
}

// A date kept in universal time, in local time; kept unchanged when it cannot be converted.
VyDbDate databasePEToLocal(const VyDbDate& universal) {
  // Day numbers outside the years 1 to 32767 would be read as the nearest end of that range:
  // such a date cannot be converted and is answered as kept.
  VyTimeStamp first;
  first.setDate(1, 1, 1);
  VyTimeStamp last;
  last.setDate(12, 31, 32767);
  if (universal.julianDay() < first.julianDay() || universal.julianDay() > last.julianDay())
    return universal;
  try {
    VyTimeStamp stamp;
    stamp.setJulianDayAndMsecs(universal.julianDay(), universal.msecsPastMidnight());
    stamp.toLocal();
    return VyDbDate(stamp.julianDay(), stamp.msecsPastMidnight());
  } catch (const VyError& e) {
    if (e.code() != eOutOfRange)
      throw;
  }
  return universal;
}

} // namespace

VyDbDatabasePE* vyDbDatabasePE() { return &s_databasePEInstance; }

// ---- Linetype transfer --------------------------------------------------------------------------

void vyDbFillGiLinetype(const VyDbLinetypeTableRecord* record, double divisor, VyGiLinetype& out) {
  const double s = divisor;
  out.dashes.clear();
  const int32_t count = record->numDashes();
  for (int32_t i = 0; i < count; ++i) {
    VyGiLinetypeDash dash;
    dash.length = record->dashLengthAt(i) / s;
    dash.shapeNumber = record->shapeNumberAt(i);
    dash.styleId = record->shapeStyleAt(i);
    const VyGeVector2d offset = record->shapeOffsetAt(i);
    dash.offset = VyGeVector2d(offset.x / s, offset.y / s);
    dash.rotation = record->shapeRotationAt(i);
    dash.scale = record->shapeScaleAt(i) / s;
    dash.text = record->textAt(i);
    dash.flags = record->shapeIsUcsOrientedAt(i) ? VyGiLinetypeDash::kUcsOriented : 0;
    out.dashes.append(dash);
  }
  out.patternLength = count > 0 ? record->patternLength() / s : 0.0;
  out.flags &= ~static_cast<uint32_t>(VyGiLinetype::kHasPattern);
}

// ---- Plot style table ---------------------------------------------------------------------------

VySmartPtr<VyStreamBuf> vyDbOpenPlotStyleTable(VyDbDatabase* database, const VyString& name) {
  if (!database || name.isEmpty())
    return VySmartPtr<VyStreamBuf>();
  VyDbHostAppServices* host = database->getHostServices();
  const VyString path = host->findFile(name, nullptr, 0);
  bool regular = false;
  if (!path.isEmpty()) {
    std::error_code ec;
    regular = std::filesystem::is_regular_file(std::filesystem::path(path.toUtf8()), ec);
  }
  if (!regular) {
    host->warning(VyString(u"Plot style table ") + name + VyString(u" not found"));
    return VySmartPtr<VyStreamBuf>();
  }
  VySmartPtr<VyStreamBuf> stream;
  VyRxSystemServices* services = vyrxSystemServices();
  try {
    if (services)
      stream = services->createFile(path, kVyFileRead, kVyShareDenyNo, kVyOpenExisting);
  } catch (const VyError&) {
    stream = nullptr;
  }
  if (!stream)
    host->warning(VyString(u"Plot style table ") + name + VyString(u" could not be opened"));
  return stream;
}

// ---- Unload reactor -----------------------------------------------------------------------------

void VyDbGsXrefUnloadReactor::goodbye(const VyDbDatabase* database) {
  if (m_pCallback)
    m_pCallback->databaseUnloading(const_cast<VyDbDatabase*>(database));
}

// ---- Layout iterator ----------------------------------------------------------------------------

void VyDbLayoutIterator::append(VyRxObject* layout, int32_t tabOrder) {
  Entry entry;
  entry.layout = layout;
  entry.tabOrder = tabOrder;
  m_entries.append(entry);
}

void VyDbLayoutIterator::sortByTabOrder() {
  if (m_entries.length() < 2)
    return;
  Entry* first = m_entries.asArrayPtr();
  std::stable_sort(first, first + m_entries.length(),
                   [](const Entry& a, const Entry& b) { return a.tabOrder < b.tabOrder; });
}

bool VyDbLayoutIterator::done() const { return m_position >= m_entries.length(); }

bool VyDbLayoutIterator::next() {
  if (done())
    return false;
  ++m_position;
  return !done();
}

VySmartPtr<VyRxObject> VyDbLayoutIterator::object() const {
  return done() ? VySmartPtr<VyRxObject>() : m_entries[m_position].layout;
}

// ---- The extension ------------------------------------------------------------------------------

VyDbHostAppServices* VyDbDatabasePE::hostServices(const VyRxObject* database) const {
  return databasePEConvert(database)->getHostServices();
}

VyString VyDbDatabasePE::fileName(const VyRxObject* database) const {
  return databasePEConvert(database)->fileName();
}

void VyDbDatabasePE::startTransaction(VyRxObject* database) const {
  databasePEConvert(database)->beginTransaction();
}

void VyDbDatabasePE::abortTransaction(VyRxObject* database) const {
  databasePEConvert(database)->abortTransaction();
}

VyResult VyDbDatabasePE::setUndoMark(VyRxObject* database) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  // Inside a transaction this does nothing.
  if (db->transactionDepth() == 0)
    db->startUndoStep();
  return eOk;
}

VyResult VyDbDatabasePE::evaluateFields(VyRxObject* database, int32_t) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  VyRxDynamicLinker* linker = vyrxDynamicLinker();
  VyRxModulePtr module =
      linker ? linker->loadModule(VyString(u"WX_DbEntities"), true) : VyRxModulePtr();
  if (!module)
    return eNxApplicationError;
  // The entities module's field evaluation entry is not part of this build.
  databasePENotYet();
}

VyResult VyDbDatabasePE::undo(VyRxObject* database) const {
  databasePEConvert(database)->undo();
  return eOk;
}

VySmartPtr<VyRxObject> VyDbDatabasePE::createGiContext(VyRxObject* database) const {
  databasePEConvert(database);
  // The drawing context for databases belongs to the graphics system, not in this build.
  databasePENotYet();
}

void VyDbDatabasePE::getNamedViewsInfo(VyRxObject* database, const VyDbObjectId&, VyDbStringList&,
                                       VyDbPointList&) const {
  databasePEConvert(database);
  // View records (their layout id and paper-space flag) are not in this build.
  databasePENotYet();
}

VySmartPtr<VyRxObject> VyDbDatabasePE::createTextIterator(VyRxObject* database,
                                                          const char16_t* characters,
                                                          int32_t length, bool raw,
                                                          const VyGiTextStyle* style) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  // The vectorizer's text style carries no code page: the drawing's applies.
  VySmartPtr<VyDbTextIterator> iterator;
  vyDbCreateTextIterator(iterator, characters, length, raw, db->getDWGCODEPAGE(), style);
  return VySmartPtr<VyRxObject>(iterator.detach(), kVyRxObjAttach);
}

VySmartPtr<VyRxObject> VyDbDatabasePE::setupActiveLayoutViews(VyRxObject*, VyRxObject*) const {
  databasePENotYet();
}

VySmartPtr<VyRxObject> VyDbDatabasePE::setupLayoutViews(VyRxObject*, VyRxObject*,
                                                        const VyDbObjectId&) const {
  databasePENotYet();
}

void VyDbDatabasePE::setupPalette(VyRxObject*, VyRxObject*, const VyDbObjectId&, bool) const {
  databasePENotYet();
}

VySmartPtr<VyRxObject> VyDbDatabasePE::nullObjectQuery(const VyRxObject*, const VyRxObject*) const {
  return VySmartPtr<VyRxObject>();
}

VyResult VyDbDatabasePE::applyPlotSettings(VyDbPixelRect&, VyRxObject*, VyRxObject* database,
                                           uint32_t, uint32_t) const {
  databasePEConvert(database);
  // Layout helpers, Gs views and the abstract-view extension are not in this build; the
  // arithmetic is vyDbComputePlotView.
  databasePENotYet();
}

void VyDbDatabasePE::zoomToExtents(const VyDbPixelRect&, VyRxObject*, VyRxObject* database,
                                   VyGeExtents3d&, uint32_t) const {
  databasePEConvert(database);
  databasePENotYet();
}

void VyDbDatabasePE::loadPlotStyleTable(VyRxObject*, VyRxObject* database) const {
  databasePEConvert(database);
  // The drawing context that reads the table is not in this build; the file side is
  // vyDbOpenPlotStyleTable.
  databasePENotYet();
}

VySmartPtr<VyRxIterator> VyDbDatabasePE::newLayerIterator(VyRxObject* database) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  VySmartPtr<VyDbObject> opened = db->layerTableId().openOrThrow(kVyDbForRead);
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(opened.get());
  if (!table)
    vyrxThrowNotThatKindOfClass(opened.get(), VyDbSymbolTable::desc());
  VySmartPtr<VyDbSymbolTableIterator> inner = table->createIterator(true, true);
  return VySmartPtr<VyRxIterator>(new VyRxObjectImpl<VyDbSymbolTableIteratorWrapper>(inner.get()),
                                  kVyRxObjAttach);
}

VySmartPtr<VyRxIterator> VyDbDatabasePE::newVisualStyleIterator(VyRxObject* database) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  vyDbCreateDefaultVisualStyles(db.get());
  VySmartPtr<VyDbObject> root = db->namedObjectsDictionaryId().openOrThrow(kVyDbForRead);
  const VyDbDictionary* nod = VyDbDictionary::cast(root.get());
  if (!nod)
    vyrxThrowNotThatKindOfClass(root.get(), VyDbDictionary::desc());
  VySmartPtr<VyDbObject> opened = nod->getAtAndOpen(VyString(u"ACAD_VISUALSTYLE"), kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(opened.get());
  if (!dict)
    vyrxThrowNotThatKindOfClass(opened.get(), VyDbDictionary::desc());
  VySmartPtr<VyDbDictionaryIterator> it = dict->createIterator(VyDbDictionary::kInsertionOrder);
  return VySmartPtr<VyRxIterator>(it.detach(), kVyRxObjAttach);
}

VyDbObjectId VyDbDatabasePE::visualStyleIdByName(VyRxObject* database, const VyString& name) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  VySmartPtr<VyDbObject> root = db->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead);
  const VyDbDictionary* nod = VyDbDictionary::cast(root.get());
  if (!nod)
    return VyDbObjectId();
  VySmartPtr<VyDbObject> opened = nod->getAtAndOpen(VyString(u"ACAD_VISUALSTYLE"), kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(opened.get());
  return dict ? dict->getIdByKey(name) : VyDbObjectId();
}

void VyDbDatabasePE::setCurrentLayout(VyRxObject* database, const VyString& name) const {
  databasePEConvert(database)->setCurrentLayoutByName(name);
}

VySmartPtr<VyRxIterator> VyDbDatabasePE::newLayoutIterator(VyRxObject* database) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  VySmartPtr<VyDbLayoutIterator> iterator(new VyRxObjectImpl<VyDbLayoutIterator>(), kVyRxObjAttach);
  VySmartPtr<VyDbObject> opened = db->layoutDictionaryId(false).tryOpenObject(kVyDbForRead);
  if (const VyDbDictionary* dict = VyDbDictionary::cast(opened.get())) {
    // Dictionary (key) order first, so that layouts of equal tab order keep a defined order.
    VySmartPtr<VyDbDictionaryIterator> it = dict->createIterator(VyDbDictionary::kKeyOrder);
    for (; !it->done(); it->next()) {
      VySmartPtr<VyDbObject> layout = it->objectId().tryOpenObject(kVyDbForRead);
      if (!layout || !VySmartPtr<VyDbLayoutDataPE>::query(layout.get()))
        continue;
      VyDbLayoutData data;
      vyDbReadLayoutData(layout.get(), data);
      iterator->append(layout.get(), data.tabOrder);
    }
  }
  iterator->sortByTabOrder();
  return VySmartPtr<VyRxIterator>(iterator.detach(), kVyRxObjAttach);
}

VySmartPtr<VyRxObject> VyDbDatabasePE::openLayout(VyRxObject* database,
                                                  const VyString& name) const {
  const VyDbObjectId id = layoutIdByName(database, name);
  return id.isNull() ? VySmartPtr<VyRxObject>() : openObjectForRead(id);
}

VyDbObjectId VyDbDatabasePE::layoutIdForViewport(VyRxObject* database,
                                                 const VyDbObjectId& viewportId) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  VySmartPtr<VyDbObject> viewport = viewportId.tryOpenObject(kVyDbForRead);
  if (!viewport)
    return VyDbObjectId();
  if (VyDbViewportTableRecord::cast(viewport.get()))
    return databasePELayoutOfBlock(db->modelSpaceId());
  const VyRxClass* viewportClass = vyDbClassForFixedType(VyDbFixedType::kViewport);
  if (!viewportClass || !viewport->isKindOf(viewportClass))
    return VyDbObjectId();
  const VyDbObjectId layoutId = databasePELayoutOfBlock(viewport->ownerId());
  VySmartPtr<VyDbObject> layout = layoutId.tryOpenObject(kVyDbForRead);
  if (!layout)
    return VyDbObjectId();
  VyDbLayoutData data;
  vyDbReadLayoutData(layout.get(), data);
  // Only the overall viewport shows the paper layout itself; the others show model space.
  if (data.blockTableRecordId != db->modelSpaceId() && data.overallViewportId != viewportId)
    return databasePELayoutOfBlock(db->modelSpaceId());
  return layoutId;
}

VyDbObjectId VyDbDatabasePE::layoutIdByName(VyRxObject* database, const VyString& name) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  VySmartPtr<VyDbObject> opened = db->layoutDictionaryId(false).tryOpenObject(kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(opened.get());
  return dict ? dict->getIdByKey(name) : VyDbObjectId();
}

VyDbObjectId VyDbDatabasePE::modelLayoutId(VyRxObject* database) const {
  return databasePELayoutOfBlock(databasePEConvert(database)->modelSpaceId());
}

VyDbDate VyDbDatabasePE::creationTime(const VyRxObject* database) const {
  return databasePEToLocal(databasePEConvert(database)->getTDUCREATE());
}

VyDbDate VyDbDatabasePE::updateTime(const VyRxObject* database) const {
  return databasePEToLocal(databasePEConvert(database)->getTDUUPDATE());
}

VyString VyDbDatabasePE::fingerprintGuid(const VyRxObject* database) const {
  return databasePEConvert(database)->getFINGERPRINTGUID();
}

VyString VyDbDatabasePE::versionGuid(const VyRxObject* database) const {
  return databasePEConvert(database)->getVERSIONGUID();
}

int32_t VyDbDatabasePE::insertionUnits(const VyRxObject* database) const {
  return static_cast<int32_t>(databasePEConvert(database)->getINSUNITS());
}

VyUnitsFormatter* VyDbDatabasePE::unitsFormatter(VyRxObject* database) const {
  databasePEConvert(database);
  // The database's own units formatter is not in this build.
  databasePENotYet();
}

int32_t VyDbDatabasePE::measurement(const VyRxObject* database) const {
  return static_cast<int32_t>(databasePEConvert(database)->getMEASUREMENT());
}

bool VyDbDatabasePE::getLineTypeById(const VyDbObjectId& linetypeId, VyGiLinetype& out) const {
  VySmartPtr<VyDbObject> opened = linetypeId.tryOpenObject(kVyDbForRead);
  if (!opened) {
    out.flags &= ~static_cast<uint32_t>(VyGiLinetype::kHasPattern | VyGiLinetype::kByLayer);
    out.patternLength = 0.0;
    out.dashes.clear();
    return false;
  }
  const VyDbLinetypeTableRecord* record = VyDbLinetypeTableRecord::cast(opened.get());
  if (!record)
    vyrxThrowNotThatKindOfClass(opened.get(), VyDbLinetypeTableRecord::desc());
  VyDbDatabase* db = record->database();
  const VyDbObjectId byLayer = db ? db->byLayerLinetypeId() : VyDbObjectId();
  const VyDbObjectId byBlock = db ? databasePEByBlockLinetype(db) : VyDbObjectId();
  double divisor = 1.0;
  if (db && linetypeId != byLayer && linetypeId != byBlock && db->getTILEMODE() &&
      db->getMSLTSCALE())
    divisor = databasePEAnnotationDivisor(db, record);
  vyDbFillGiLinetype(record, divisor, out);
  out.flags &= ~static_cast<uint32_t>(VyGiLinetype::kByBlock | VyGiLinetype::kByLayer);
  if (linetypeId == byLayer)
    out.flags |= VyGiLinetype::kByLayer;
  else if (linetypeId == byBlock)
    out.flags |= VyGiLinetype::kByBlock;
  return true;
}

bool VyDbDatabasePE::textStyleDescription(const VyDbObjectId& textStyleId,
                                          VyGiTextStyle& style) const {
  VySmartPtr<VyDbObject> opened = textStyleId.tryOpenObject(kVyDbForRead);
  if (!opened)
    return false;
  const VyDbTextStyleTableRecord* record = VyDbTextStyleTableRecord::cast(opened.get());
  if (!record)
    vyrxThrowNotThatKindOfClass(opened.get(), VyDbTextStyleTableRecord::desc());
  vyGiFromDbTextStyle(record, style);
  return true;
}

VyDbObjectId VyDbDatabasePE::objectIdOf(const VyRxObject* object) const {
  const VyDbObject* dbObject = VyDbObject::cast(object);
  return dbObject ? dbObject->objectId() : VyDbObjectId();
}

VyDbStub* VyDbDatabasePE::idForHandle(VyRxObject* database, uint64_t handle) const {
  return databasePEConvert(database)->idForHandle(VyDbHandle(handle), false).stub();
}

uint64_t VyDbDatabasePE::handleOf(VyDbStub* id) const {
  return id ? VyDbObjectId(id).handle().value() : 0;
}

VyRxObject* VyDbDatabasePE::databaseOfId(VyDbStub* id) const {
  return id ? VyDbObjectId(id).database() : nullptr;
}

VyDbStub* VyDbDatabasePE::ownerIdOf(VyDbStub* id) const {
  return id ? id->ownerId().stub() : nullptr;
}

int32_t VyDbDatabasePE::codePage(const VyRxObject* database) const {
  return databasePEConvert(database)->getDWGCODEPAGE();
}

VyDbObjectId VyDbDatabasePE::modelSpaceBlockId(VyRxObject* database) const {
  return databasePEConvert(database)->modelSpaceId();
}

VyDbObjectId VyDbDatabasePE::paperSpaceBlockId(VyRxObject* database) const {
  return databasePEConvert(database)->paperSpaceVportId();
}

VyDbObjectId VyDbDatabasePE::currentLayoutId(VyRxObject* database) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  return databasePELayoutOfBlock(databasePEActiveBlock(db.get()));
}

VyDbObjectId VyDbDatabasePE::xrefBlockId(const VyRxObject* database) const {
  return databasePEConvert(database)->xrefBlockId();
}

void VyDbDatabasePE::setMultiThreadedMode(VyRxObject* database, bool on) const {
  if (!database)
    return;
  databasePEConvert(database)->setMultiThreadedMode(on ? 2 : 0);
}

bool VyDbDatabasePE::isProxy(const VyRxObject* object) const {
  const VyDbObject* dbObject = VyDbObject::cast(object);
  return dbObject && dbObject->isAProxy();
}

VySmartPtr<VyRxObject> VyDbDatabasePE::openObjectForRead(const VyDbObjectId& id) const {
  if (id.isNull())
    return VySmartPtr<VyRxObject>();
  VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead, false);
  return VySmartPtr<VyRxObject>(object.detach(), kVyRxObjAttach);
}

bool VyDbDatabasePE::upgradeToWrite(VyRxObject* object) const {
  VyDbObject* dbObject = VyDbObject::cast(object);
  if (!dbObject)
    return false;
  dbObject->promoteToWrite();
  // A refused write open leaves it open for read only: that is no upgrade.
  return dbObject->isWriteEnabled();
}

void VyDbDatabasePE::downgradeToRead(VyRxObject* object) const {
  if (VyDbObject* dbObject = VyDbObject::cast(object))
    dbObject->downgradeToRead();
}

bool VyDbDatabasePE::getAnnotationScaleIds(const VyDbObjectId& id, VyDbIdList& scaleIds,
                                           VyDbObjectId& defaultId) const {
  VySmartPtr<VyRxObject> opened = openObjectForRead(id);
  const VyDbObject* object = VyDbObject::cast(opened.get());
  if (!object || !object->impl())
    return false;
  const VyDbObjectContextDataManager* manager = object->impl()->contextDataManager();
  const VyDbContextDataSubManager* sub =
      manager ? manager->getSubManager(VyString(kDatabasePEAnnoScales)) : nullptr;
  if (!sub)
    return false;
  VyDbIdList ids;
  VyDbObjectId found;
  for (uint32_t i = 0; i < sub->count(); ++i) {
    const VyDbAnnotScaleObjectContextData* data =
        VyDbAnnotScaleObjectContextData::cast(sub->entryAt(i).data.get());
    if (!data)
      continue;
    ids.append(data->scaleId());
    if (found.isNull() && data->isDefaultContextData())
      found = data->scaleId();
  }
  if (ids.length() > 1) {
    VyDbObjectId* first = ids.asArrayPtr();
    std::sort(first, first + ids.length());
  }
  scaleIds = ids;
  defaultId = found;
  return true;
}

VyDbObjectId VyDbDatabasePE::currentLongTransactionId(const VyRxObject* database) const {
  if (!database)
    return VyDbObjectId();
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  // Without a manager nothing can have been checked out.
  VySmartPtr<VyApLongTransactionManager> manager = vyApGetLongTransactionManager();
  return manager ? manager->currentLongTransactionFor(db.get()) : VyDbObjectId();
}

VySmartPtr<VyRxObject> VyDbDatabasePE::addUnloadReactor(VyRxObject* database, VyRxObject* reactor,
                                                        DatabaseUnloadReactor* callback) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  VySmartPtr<VyDbDatabaseReactor> attached;
  if (!reactor) {
    attached = VySmartPtr<VyDbDatabaseReactor>(
        new VyRxObjectImpl<VyDbGsXrefUnloadReactor>(callback), kVyRxObjAttach);
  } else {
    attached = VySmartPtr<VyDbDatabaseReactor>(static_cast<const VyRxObject*>(reactor));
  }
  db->addReactor(attached.get());
  return VySmartPtr<VyRxObject>(attached.detach(), kVyRxObjAttach);
}

void VyDbDatabasePE::removeUnloadReactor(VyRxObject* database, VyRxObject* reactor) const {
  VySmartPtr<VyDbDatabase> db = databasePEConvert(database);
  if (VyDbDatabaseReactor* r = VyDbDatabaseReactor::cast(reactor))
    db->removeReactor(r);
}

VyResult VyDbDatabasePE::createMaterial(VyDbObjectId&, VyRxObject* database,
                                        const VyGiMaterialTraits*) const {
  s_databasePEMaterialCounter.fetch_add(1, std::memory_order_relaxed);
  if (!VyDbDatabase::cast(database))
    return eInvalidInput;
  // The vectorizer's material traits have no getters in this build: nothing to copy from.
  databasePENotYet();
}

bool VyDbDatabasePE::alwaysFalseQuery(const VyRxObject*) const { return false; }

void VyDbDatabasePE::unsupportedOperation() const { databasePENotYet(); }

// ---- Attachment ---------------------------------------------------------------------------------

namespace {

// A class record by its DWG fixed type (null when no class is registered there).
template <int32_t FixedType> VyRxClass* databasePEFixedClass() {
  return vyDbClassForFixedType(FixedType);
}

struct DatabasePEAttachment {
  VyRxClass* (*target)();
  VyRxClass* (*protocol)();
  VyRxObject* (*instance)();
  // The layout class lives in the layouts library, which attaches these itself when it registers
  // the class after this start; here they are attached only when the record already exists.
  bool targetMayBeAbsent;
};

// In attachment order.
const DatabasePEAttachment kDatabasePEAttachments[] = {
    {&VyDbDatabase::desc, &VyDbBaseDatabasePE::desc,
     [] { return static_cast<VyRxObject*>(vyDbDatabasePE()); }, false},
    {&databasePEFixedClass<VyDbFixedType::kLayerTableRecord>, &VyDbBaseLayerPE::desc,
     [] { return static_cast<VyRxObject*>(vyDbBaseLayerPE()); }, false},
    {&VyDbVisualStyle::desc, &VyDbBaseVisualStylePE::desc,
     [] { return static_cast<VyRxObject*>(vyDbBaseVisualStylePE()); }, false},
    {&databasePEFixedClass<VyDbFixedType::kLayout>, &VyDbBaseLayoutPE::desc,
     [] { return static_cast<VyRxObject*>(vyDbBaseLayoutPE()); }, true},
    {&databasePEFixedClass<VyDbFixedType::kLayout>, &VyDbSetBasePlotSettingsPE::desc,
     [] { return static_cast<VyRxObject*>(vyDbSetBasePlotSettingsPE()); }, true},
    {&databasePEFixedClass<VyDbFixedType::kBlockTableRecord>, &VyDbBaseBlockPE::desc,
     [] { return static_cast<VyRxObject*>(vyDbBaseBlockPE()); }, false},
    {&databasePEFixedClass<VyDbFixedType::kBlockReference>, &VyDbBaseBlockRefPE::desc,
     [] { return static_cast<VyRxObject*>(vyDbBaseBlockRefPE()); }, false},
    {&VyDbSortentsTable::desc, &VyDbBaseSortEntsPE::desc,
     [] { return static_cast<VyRxObject*>(vyDbBaseSortEntsPE()); }, false},
    {&databasePEFixedClass<VyDbFixedType::kLongTransaction>, &VyDbBaseLongTransactionPE::desc,
     [] { return static_cast<VyRxObject*>(vyDbBaseLongTransactionPE()); }, false},
    {&VyDbMaterial::desc, &VyDbBaseMaterialPE::desc,
     [] { return static_cast<VyRxObject*>(vyDbBaseMaterialPE()); }, false},
};

// The rows above in the order they are taken off: database, layer, visual style, material, the two
// layout extensions, block, block reference, draw order, long transaction.
const size_t kDatabasePEDetachOrder[] = {0, 1, 2, 9, 4, 3, 5, 6, 7, 8};

} // namespace

void vyDbAttachCorePEs() {
  // All or nothing: every record is checked before the first extension goes on.
  for (const DatabasePEAttachment& a : kDatabasePEAttachments) {
    if ((!a.target() && !a.targetMayBeAbsent) || !a.protocol())
      throw VyError(eNotInitializedYet);
  }
  for (const DatabasePEAttachment& a : kDatabasePEAttachments) {
    if (VyRxClass* target = a.target())
      target->addExtension(a.protocol(), a.instance());
  }
}

void vyDbDetachCorePEs() {
  for (size_t index : kDatabasePEDetachOrder) {
    const DatabasePEAttachment& a = kDatabasePEAttachments[index];
    VyRxClass* target = a.target();
    VyRxClass* protocol = a.protocol();
    if (target && protocol)
      target->removeExtension(protocol);
  }
}
