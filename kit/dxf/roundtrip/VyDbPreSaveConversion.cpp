// The pre-save conversion for older releases.
#include "kit/dxf/roundtrip/VyDbPreSaveConversion.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/database/services/VyDbRecomposeData.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/dxf/roundtrip/VyDbDwgProps.h"
#include "kit/dxf/roundtrip/VyDbHeaderRestore.h"
#include "kit/dxf/roundtrip/VyDbHeaderRoundTripXrecord.h"
#include "kit/dxf/roundtrip/VyDbRoundTripHooks.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"

void vyDbWriteRoundTripVars(VyDbDatabase* /*database*/) { throw VyError(eNotImplementedYet); }

void vyDbUpdateVXTable(VyDbDatabase* /*database*/) { throw VyError(eNotImplementedYet); }

namespace {

// The id mark of external-reference blocks whose dependent records have long names.
constexpr uint32_t kPreSaveLongNameMark = 0x10;

bool preSaveRoundTrip(VyDbDatabase* database) {
  VyDbHostAppServices* host = database->getHostServices();
  return host ? host->getSaveRoundTrip() : true;
}

bool preSaveIsDxf(int32_t fileType) { return fileType == 1 || fileType == 2; }

void preSaveErase(const VyDbObjectId& id) {
  if (id.isNull())
    return;
  if (VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForWrite))
    object->setErased(true);
}

// Lowers the database's undo suppression however the scope ends.
class PreSaveUndoSuppression {
public:
  explicit PreSaveUndoSuppression(VyDbDatabase* database) : m_pDatabase(database) {
    m_pDatabase->suppressUndoRecording(true);
  }
  ~PreSaveUndoSuppression() { m_pDatabase->suppressUndoRecording(false); }
  PreSaveUndoSuppression(const PreSaveUndoSuppression&) = delete;
  PreSaveUndoSuppression& operator=(const PreSaveUndoSuppression&) = delete;

private:
  VyDbDatabase* m_pDatabase;
};

// ---- Set-if-changed of dictionary variables: a missing entry stands for the default, and an
// entry that already holds the value is never opened for write. ----

VySmartPtr<VyDbDictionaryVar> preSaveEntryForWrite(VyDbDatabase* database,
                                                   VySmartPtr<VyDbDictionary>& varDict,
                                                   VySmartPtr<VyDbDictionaryVar>& found,
                                                   const VyString& name) {
  if (found) {
    found->promoteToWrite();
    return found;
  }
  return vyDbVarDictEntry(database, varDict, name, kVyDbForWrite);
}

void preSaveSetIfChanged(VyDbDatabase* database, VySmartPtr<VyDbDictionary>& varDict,
                         const VyString& name, const VyString& value,
                         const VyString& defaultValue) {
  VySmartPtr<VyDbDictionaryVar> entry;
  if (varDict)
    entry = vyDbVarDictEntry(database, varDict, name, kVyDbForRead);
  VyString current = defaultValue;
  if (entry)
    current = entry->value();
  if (value.compare(current) == 0)
    return;
  preSaveEntryForWrite(database, varDict, entry, name)->setValue(value);
}

void preSaveSetIfChanged(VyDbDatabase* database, VySmartPtr<VyDbDictionary>& varDict,
                         const VyString& name, bool value, bool defaultValue) {
  VySmartPtr<VyDbDictionaryVar> entry;
  if (varDict)
    entry = vyDbVarDictEntry(database, varDict, name, kVyDbForRead);
  bool current = defaultValue;
  if (entry)
    entry->boolValue(current);
  if (value == current)
    return;
  preSaveEntryForWrite(database, varDict, entry, name)->setBoolValue(value);
}

void preSaveSetIfChanged(VyDbDatabase* database, VySmartPtr<VyDbDictionary>& varDict,
                         const VyString& name, int32_t value, int32_t defaultValue) {
  VySmartPtr<VyDbDictionaryVar> entry;
  if (varDict)
    entry = vyDbVarDictEntry(database, varDict, name, kVyDbForRead);
  int32_t current = defaultValue;
  if (entry)
    entry->intValue(current);
  if (value == current)
    return;
  preSaveEntryForWrite(database, varDict, entry, name)->setIntValue(value);
}

// The symbol tables in the order of the record conversions.
void preSaveTableIds(VyDbDatabase* database, VyDbObjectId (&ids)[9], bool dimStyleBeforeRegApp) {
  ids[0] = database->blockTableId();
  ids[1] = database->layerTableId();
  ids[2] = database->textStyleTableId();
  ids[3] = database->linetypeTableId();
  ids[4] = database->viewTableId();
  ids[5] = database->UCSTableId();
  ids[6] = database->viewportTableId();
  ids[7] = dimStyleBeforeRegApp ? database->dimStyleTableId() : database->regAppTableId();
  ids[8] = dimStyleBeforeRegApp ? database->regAppTableId() : database->dimStyleTableId();
}

// Marks the external-reference blocks of dependent records whose names are longer than 31
// characters, once per block.
void preSaveMarkLongDependentNames(VyDbSymbolTable* table, VyArray<VyDbObjectId>& marked) {
  for (VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(); !it->done(); it->step()) {
    VySmartPtr<VyDbSymbolTableRecord> record = it->getRecord(kVyDbForRead);
    if (!record || !(record->flags() & 0x10) || record->getName().length() <= 31)
      continue;
    const VyDbObjectId blockId = record->xrefBlockId();
    VyDbStub* stub = blockId.stub();
    if (!stub || stub->hasFlags(kPreSaveLongNameMark))
      continue;
    stub->setFlags(kPreSaveLongNameMark);
    marked.append(blockId);
  }
}

// Every layout entry leaves the layout dictionary of a release-14 DXF file; the blocks of the
// layouts other than model space and paper space go with them.
void preSaveDropLayouts(VyDbDatabase* database) {
  VySmartPtr<VyDbObject> object = database->layoutDictionaryId(false).tryOpenObject(kVyDbForWrite);
  if (!object)
    return;
  VySmartPtr<VyDbDictionary> layouts(object);
  const VyDbObjectId modelId = database->modelSpaceId();
  const VyDbObjectId paperId = database->paperSpaceVportId();
  VyArray<VyDbObjectId> entries;
  for (VySmartPtr<VyDbDictionaryIterator> it = layouts->createIterator(); !it->done(); it->next())
    entries.append(it->objectId());
  for (uint32_t i = 0; i < entries.length(); ++i) {
    VySmartPtr<VyDbObject> layout = entries[i].openOrThrow(kVyDbForRead, true);
    VyDbLayoutData data;
    vyDbReadLayoutData(layout.get(), data);
    layout = nullptr;
    const VyDbObjectId blockId = data.blockTableRecordId;
    if (blockId != modelId && blockId != paperId)
      blockId.openOrThrow(kVyDbForWrite)->setErased(true);
    layouts->removeById(entries[i]);
  }
}

} // namespace

void vyDbConvertBeforeSave(VyDbDatabase* database, int32_t version, int32_t fileType) {
  if (!database)
    throw VyError(eNullObjectPointer);
  const VyDbDatabaseLoading loading(database);
  const bool dxf = preSaveIsDxf(fileType);

  // 1. The recompose list starts empty.
  loading.clearRecomposeObjects();

  // 2 to 4. Dictionaries the target cannot hold, and the layouts of release-14 DXF.
  if (vyDwgAtMost(version, VyDwgRelease::k2004) && !preSaveRoundTrip(database))
    preSaveErase(database->visualStyleDictionaryId(false));
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    if (fileType == 0)
      vyDbUpdateVXTable(database);
    if (!preSaveRoundTrip(database)) {
      preSaveErase(database->colorDictionaryId(false));
      preSaveErase(database->materialDictionaryId(false));
      preSaveErase(database->tableStyleDictionaryId(false));
      preSaveErase(database->mleaderStyleDictionaryId(false));
    }
  }
  if (vyDwgAfter(version, VyDwgRelease::kR12) && vyDwgAtMost(version, VyDwgRelease::kR14)) {
    if (!preSaveRoundTrip(database)) {
      preSaveErase(database->layoutDictionaryId(false));
      preSaveErase(database->plotSettingsDictionaryId(false));
      preSaveErase(database->plotStyleNameDictionaryId(false));
    } else if (dxf) {
      preSaveDropLayouts(database);
    }
    if (dxf)
      preSaveErase(database->plotStyleNameDictionaryId(false));
    if (preSaveRoundTrip(database) &&
        (fileType == 0 || (fileType == 1 && vyDwgAfter(version, VyDwgRelease::kR13))))
      vyDbSaveHeaderRoundTrip(database);
    if (dxf)
      preSaveErase(database->tableStyleDictionaryId(false));
  }

  // 5. External-reference blocks whose dependent records need shortened names.
  VyArray<VyDbObjectId> marked;
  VyDbObjectId tableIds[9];
  if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
    preSaveTableIds(database, tableIds, false);
    for (const VyDbObjectId& tableId : tableIds) {
      VySmartPtr<VyDbObject> object = tableId.tryOpenObject(kVyDbForRead);
      if (!object)
        continue;
      VySmartPtr<VyDbSymbolTable> table(object);
      preSaveMarkLongDependentNames(table.get(), marked);
    }
  }

  // 6 and 7. Round-trip variables and the drawing-properties record.
  if (vyDwgBefore(version, VyDwgRelease::k2004)) {
    if (preSaveRoundTrip(database))
      vyDbWriteRoundTripVars(database);
    else
      vyDbStripVarDictRoundTrip(database);
  }
  if (vyDwgAfter(version, VyDwgRelease::kR12) && vyDwgAtMost(version, VyDwgRelease::k2000))
    vyDbWriteDwgProps(database, fileType);

  // 8. The symbol tables convert themselves and their records.
  preSaveTableIds(database, tableIds, true);
  for (const VyDbObjectId& tableId : tableIds) {
    VySmartPtr<VyDbObject> object = tableId.tryOpenObject(kVyDbForWrite);
    if (!object)
      continue; // every database has its tables; a missing one has nothing to convert
    VySmartPtr<VyDbSymbolTable> table(object);
    table->impl()->prepareForOlderSave(table.get(), fileType, version);
    table->downgradeToRead();
  }
  if (!database->VXTableId().isNull()) {
    if (VySmartPtr<VyDbObject> object = database->VXTableId().tryOpenObject(kVyDbForWrite)) {
      VySmartPtr<VyDbSymbolTable> table(object);
      table->impl()->prepareForOlderSave(table.get(), fileType, version);
      table->downgradeToRead();
    }
  }

  // 9. Dictionary variables of step 9 and the named objects' own conversion.
  if (vyDwgAfter(version, VyDwgRelease::kR12)) {
    VySmartPtr<VyDbDictionary> named(
        database->namedObjectsDictionaryId().openOrThrow(kVyDbForWrite));
    {
      PreSaveUndoSuppression suppress(database);
      VySmartPtr<VyDbDictionary> varDict(
          named->getAtAndOpen(VyString(u"AcDbVariableDictionary"), kVyDbForWrite));
      const bool roundTrip = preSaveRoundTrip(database);
      if (loading.hasCurrentAnnotationScale() &&
          (vyDwgAtLeast(version, VyDwgRelease::k2004) || roundTrip)) {
        VySmartPtr<VyDbAnnotationScale> scale = database->getCANNOSCALE();
        preSaveSetIfChanged(database, varDict, VyString(u"CANNOSCALE"),
                            scale ? scale->getName() : VyString(), VyString());
      }
      // A reader of a release without MSLTSCALE in its header sets it to false and takes an
      // entry only when there is one: false is what a missing entry stands for.
      if (vyDwgBefore(version, vyDbMaintenanceVersionOf(version), kVyDwgHeaderMsltscale) &&
          roundTrip)
        preSaveSetIfChanged(database, varDict, VyString(u"MSLTSCALE"), database->getMSLTSCALE(),
                            false);
      if (vyDwgAfter(version, VyDwgRelease::k2000) && vyDwgBefore(version, VyDwgRelease::k2010) &&
          database->getXCLIPFRAME() == 2 && roundTrip)
        preSaveSetIfChanged(database, varDict, VyString(u"XCLIPFRAME"), int32_t(2), int32_t(0));
    }
    named->impl()->prepareForOlderSave(named.get(), fileType, version);
  }

  // 10. The marks of step 5 are taken off.
  for (uint32_t i = 0; i < marked.length(); ++i)
    if (VyDbStub* stub = marked[i].stub())
      stub->clearFlags(kPreSaveLongNameMark);

  // 11. The recompose record.
  vyDbSaveRecomposeData(database);

  // 12. The wipeout frame of releases up to 2010 lives in the wipeout-variables object, which
  // cannot be made yet.
  if (vyDwgAfter(version, VyDwgRelease::kR12) && vyDwgAtMost(version, VyDwgRelease::k2010)) {
    VySmartPtr<VyDbDictionary> named(
        database->namedObjectsDictionaryId().openOrThrow(kVyDbForRead));
    if (database->getWIPEOUTFRAME() == 0 || named->hasKey(VyString(u"ACAD_WIPEOUT_VARS")))
      throw VyError(eNotImplementedYet);
  }
}
