// The conversion hook around reads and writes, and the read-side sequences of the loaders.
#include "kit/dxf/roundtrip/VyDbRoundTripHooks.h"

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/database/services/VyDbServiceRoutines.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/dxf/roundtrip/VyDbDim2007Vars.h"
#include "kit/dxf/roundtrip/VyDbHeaderRestore.h"
#include "kit/dxf/roundtrip/VyDbHeaderRoundTripXrecord.h"
#include "kit/dxf/roundtrip/VyDbPreSaveConversion.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// The conversion meter the hook gives a database. The host services offer no progress display,
// so the meter keeps its counts and running state for the host to read.
class HooksConversionMeter : public VyDbConversionMeter {
public:
  void start(VyDbDatabase* database, const VyString& caption) override {
    m_pDatabase = database;
    m_caption = caption;
    m_currentShare = m_firstShare;
    m_remainingShare = static_cast<uint8_t>(m_totalTicks - m_firstShare);
    m_ticksShown = 0;
    m_stepsDone = 0;
    m_shareStartStep = 0;
    m_bRunning = true;
  }
  void step() override {
    ++m_stepsDone;
    if (m_stepsExpected > 0 && m_stepsDone - m_shareStartStep >= m_stepsExpected) {
      // The next share is two thirds of what is left, so the display never runs out.
      m_shareStartStep = m_stepsDone;
      m_ticksShown = static_cast<uint8_t>(m_ticksShown + m_currentShare);
      m_currentShare = static_cast<uint8_t>(m_remainingShare * 66 / 100);
      m_remainingShare = static_cast<uint8_t>(m_remainingShare - m_currentShare);
    }
  }
  void stop() override { m_bRunning = false; }

  VyDbDatabase* m_pDatabase = nullptr;
  VyString m_caption;
  uint8_t m_totalTicks = 100;
  uint8_t m_firstShare = 66;
  uint8_t m_currentShare = 66;
  uint8_t m_ticksShown = 0;
  uint8_t m_remainingShare = 34;
  uint32_t m_stepsDone = 0;
  uint32_t m_stepsExpected = 0;
  uint32_t m_shareStartStep = 0;
  bool m_bRunning = false;
};

// Stops the database's meter however the conversion ends.
class HooksMeterRun {
public:
  explicit HooksMeterRun(VyDbDatabase* database) : m_pDatabase(database) {
    VyDbConversionMeter* meter = database->conversionMeter();
    if (!meter)
      return;
    VyString caption;
    if (VyDbHostAppServices* host = database->getHostServices())
      caption = host->formatMessage(eDatabaseConversion);
    meter->start(database, caption);
  }
  ~HooksMeterRun() {
    try {
      stopConversionMeter(m_pDatabase);
    } catch (...) {
    }
  }
  HooksMeterRun(const HooksMeterRun&) = delete;
  HooksMeterRun& operator=(const HooksMeterRun&) = delete;

private:
  VyDbDatabase* m_pDatabase;
};

// Lowers the database's undo suppression however the scope ends.
class HooksUndoSuppression {
public:
  explicit HooksUndoSuppression(VyDbDatabase* database) : m_pDatabase(database) {
    m_pDatabase->suppressUndoRecording(true);
  }
  ~HooksUndoSuppression() { m_pDatabase->suppressUndoRecording(false); }
  HooksUndoSuppression(const HooksUndoSuppression&) = delete;
  HooksUndoSuppression& operator=(const HooksUndoSuppression&) = delete;

private:
  VyDbDatabase* m_pDatabase;
};

// Adds the class of the fixed type to the class list unless it is there; an existing entry keeps
// its place. A fixed type without a registered class has nothing to add.
void hooksEnsureClass(VyDbDatabase* database, int32_t fixedType) {
  VyDbDatabaseLoading(database).ensureClassListEntry(vyDbFixedTypeClassMap()->classAt(fixedType));
}

bool hooksSaveRoundTrip(VyDbDatabase* database) {
  VyDbHostAppServices* host = database->getHostServices();
  return host ? host->getSaveRoundTrip() : true;
}

void hooksAddVersionClasses(VyDbDatabase* database, int32_t version) {
  switch (vyDwgRelease(version)) {
  case VyDwgRelease::kR13:
    hooksEnsureClass(database, VyDbFixedType::kXrecord);
    if (hooksSaveRoundTrip(database)) {
      hooksEnsureClass(database, VyDbFixedType::kPolyline);
      hooksEnsureClass(database, VyDbFixedType::kHatch);
      hooksEnsureClass(database, VyDbFixedType::kPlaceHolder);
      hooksEnsureClass(database, VyDbFixedType::kLayout);
    }
    break;
  case VyDwgRelease::kR14:
    hooksEnsureClass(database, VyDbFixedType::kXrecord);
    hooksEnsureClass(database, VyDbFixedType::kPolyline);
    hooksEnsureClass(database, VyDbFixedType::kHatch);
    if (hooksSaveRoundTrip(database)) {
      hooksEnsureClass(database, VyDbFixedType::kPlaceHolder);
      hooksEnsureClass(database, VyDbFixedType::kLayout);
    }
    break;
  case VyDwgRelease::k2000:
    hooksEnsureClass(database, VyDbFixedType::kPlaceHolder);
    hooksEnsureClass(database, VyDbFixedType::kLayout);
    break;
  default:
    break;
  }
}

// Runs the after-load conversion of the object once (the stub's mark stops a second run).
void hooksConvertObjectAfterLoad(VyDbObject* object, int32_t fileType, int32_t version,
                                 VyDbAuditInfo* audit) {
  object->restoreAfterOlderLoadOnce(fileType, version, audit);
}

} // namespace

int32_t vyDbMaintenanceVersionOf(int32_t version) {
  return vyDwgMaintenanceOf(vyDwgRelease(version));
}

VySmartPtr<VyDbConversionMeter> vyDbCreateConversionMeter() {
  return VySmartPtr<VyDbConversionMeter>(new VyRxObjectImpl<HooksConversionMeter>(),
                                         kVyRxObjAttach);
}

void vyDbConvertDatabase(VyDbDatabase* database, int32_t version, int32_t fileType,
                         bool afterLoad) {
  if (!database)
    throw VyError(eNullObjectPointer);
  const int32_t dataVersion = database->dataVersion();
  if (!database->conversionMeter())
    database->setConversionMeter(vyDbCreateConversionMeter().get());
  HooksMeterRun meterRun(database);

  if (afterLoad)
    vyDbConvertAfterLoad(database, dataVersion, fileType);
  else
    vyDbConvertBeforeSave(database, version, fileType);

  if (vyDwgAfter(version, VyDwgRelease::kR12)) {
    hooksAddVersionClasses(database, version);
    VySmartPtr<VyDbDictionary> named(
        database->namedObjectsDictionaryId().openOrThrow(kVyDbForRead));
    if (!named->getIdByKey(VyString(u"ACAD_VBA")).isNull())
      hooksEnsureClass(database, VyDbFixedType::kVbaProject);
  }
  database->setDataVersion(version, vyDbMaintenanceVersionOf(version));
}

void vyDbConvertAfterLoad(VyDbDatabase* database, int32_t dataVersion, int32_t fileType) {
  if (!database)
    throw VyError(eNullObjectPointer);
  if (vyDwgAtMost(dataVersion, VyDwgRelease::kR14))
    vyDbRestoreHeaderRoundTrip(database);
  if (vyDwgAtMost(dataVersion, VyDwgRelease::k2000))
    vyDbRestoreRoundTripVars(database, fileType);
  // The layout repair belongs to the layouts library, which this one cannot reach yet: the
  // loaders repair layouts themselves (see the report of this change).

  const VyDbDatabaseLoading loading(database);
  // Releases before 2000 and 2000 itself have none of these: they are fixed, without setters.
  if (vyDwgBefore(dataVersion, VyDwgRelease::kR13)) {
    loading.rawDimVars().setDimdec(loading.rawLUPREC());
    loading.rawDimVars().setDimtdec(loading.rawLUPREC());
  }
  if (vyDwgBefore(dataVersion, VyDwgRelease::k2000))
    loading.rawDimVars().setDimtmove(2);
  const VyDbObjectId styleId = database->getTEXTSTYLE();
  if (!styleId.isNull()) {
    VySmartPtr<VyDbTextStyleTableRecord> style(styleId.openOrThrow(kVyDbForRead));
    loading.setRawTEXTSIZE(style->priorSize());
  }

  if (database->fileLoader())
    return;

  VyDbAuditInfo* audit = database->auditInfo();
  VySmartPtr<VyDbDictionary> named(database->namedObjectsDictionaryId().openOrThrow(kVyDbForWrite));
  hooksConvertObjectAfterLoad(named.get(), fileType, dataVersion, audit);

  const VyDbObjectId tableIds[] = {
      database->blockTableId(),    database->layerTableId(),  database->textStyleTableId(),
      database->linetypeTableId(), database->viewTableId(),   database->UCSTableId(),
      database->viewportTableId(), database->regAppTableId(), database->dimStyleTableId(),
  };
  for (const VyDbObjectId& tableId : tableIds) {
    VySmartPtr<VyDbObject> object = tableId.tryOpenObject(kVyDbForWrite);
    if (!object)
      continue; // every database has its tables; a missing one has nothing to convert
    VySmartPtr<VyDbSymbolTable> table(object);
    hooksConvertObjectAfterLoad(table.get(), fileType, dataVersion, audit);
  }
  // Every block, and through it every entity, gets its own after-load step (at most once: the
  // blocks a table's step reached already are passed over). Release 12 too: the table's step does
  // not reach every block of such a drawing (model space among them), and each entity's step
  // decides itself what applies to a drawing that old.
  VySmartPtr<VyDbObject> blockTable = database->blockTableId().tryOpenObject(kVyDbForRead);
  if (blockTable) {
    VySmartPtr<VyDbObject> object = blockTable;
    VySmartPtr<VyDbBlockTable> blocks(object);
    for (VySmartPtr<VyDbSymbolTableIterator> it = blocks->newIterator(); !it->done(); it->step()) {
      VySmartPtr<VyDbObject> block = it->recordId().tryOpenObject(kVyDbForWrite);
      if (block)
        hooksConvertObjectAfterLoad(block.get(), fileType, dataVersion, audit);
    }
  }

  if (database->multiThreadedLoadingMode() == 1) {
    VySmartPtr<VyDbObject> object = database->blockTableId().tryOpenObject(kVyDbForRead);
    if (object) {
      VySmartPtr<VyDbBlockTable> blocks(object);
      for (VySmartPtr<VyDbSymbolTableIterator> it = blocks->newIterator(); !it->done();
           it->step()) {
        VySmartPtr<VyDbBlockTableRecord> block(it->recordId().openOrThrow(kVyDbForWrite));
        if (VyEntityContainer* entities = block->entityContainer())
          entities->convertEntitiesAfterLoad(fileType, dataVersion);
      }
    }
  }
}

void vyDbApplyOlderMsltscale(VyDbDatabase* database, int32_t version, int32_t maintenance) {
  if (vyDwgBefore(version, maintenance, kVyDwgHeaderMsltscale))
    database->setMSLTSCALE(false);
}

void vyDbAfterDxfLoad(VyDbDatabase* database, int32_t version, int32_t maintenance) {
  if (!database)
    throw VyError(eNullObjectPointer);
  database->setDataVersion(version, maintenance);
  HooksUndoSuppression suppress(database);
  vyDbApplyOlderMsltscale(database, version, maintenance);
  if (vyDwgAfter(version, VyDwgRelease::k2000))
    vyDbRestoreVarDictionary(database);
  vyDbConvertDatabase(database, vyDwgNumber(VyDwgRelease::k2018), 1, true);
  vyDbApplyWipeoutFrame(database, version);
}

void vyDbAfterR12Load(VyDbDatabase* database, int32_t version) {
  if (!database)
    throw VyError(eNullObjectPointer);
  database->setDataVersion(version, 0);
  {
    HooksUndoSuppression suppress(database);
    vyDbConvertDatabase(database, vyDwgNumber(VyDwgRelease::k2018), 0, true);
  }
  vyDbApplyWipeoutFrame(database, vyDwgNumber(VyDwgRelease::kR12));
}

void vyDbRestoreDwgHeaderRoundTrip(VyDbDatabase* database, int32_t version, int32_t maintenance) {
  if (!database)
    throw VyError(eNullObjectPointer);
  vyDbApplyOlderMsltscale(database, version, maintenance);
  if (vyDwgAtMost(version, VyDwgRelease::kR14))
    vyDbRestoreHeaderRoundTrip(database);
  if (vyDwgAtMost(version, VyDwgRelease::k2000))
    vyDbRestoreRoundTripVars(database, 0);
  else
    vyDbRestoreVarDictionary(database);
  if (vyDwgBefore(version, VyDwgRelease::k2007))
    vyDbRestore2007DimVars(database);
}

void vyDbFinishDwgLoad(VyDbDatabase* database, int32_t version, int32_t maintenance,
                       bool multiThreaded) {
  if (!database)
    throw VyError(eNullObjectPointer);
  if (multiThreaded) {
    database->setDataVersion(version, maintenance);
    HooksUndoSuppression suppress(database);
    vyDbConvertDatabase(database, vyDwgNumber(VyDwgRelease::k2018), 0, true);
  }
  database->setDataVersion(vyDwgNumber(VyDwgRelease::k2018),
                           vyDbMaintenanceVersionOf(vyDwgNumber(VyDwgRelease::k2018)));
}

void vyDbAfterDwgLoad(VyDbDatabase* database, int32_t version, int32_t maintenance, bool recovering,
                      bool multiThreaded) {
  if (!database)
    throw VyError(eNullObjectPointer);
  database->setDataVersion(version, maintenance);
  if (!recovering)
    vyDbRestoreDwgHeaderRoundTrip(database, version, maintenance);
  vyDbFinishDwgLoad(database, version, maintenance, multiThreaded);
  vyDbApplyWipeoutFrame(database, version);
}

void vyDbApplyWipeoutFrame(VyDbDatabase* database, int32_t version) {
  if (!database)
    throw VyError(eNullObjectPointer);
  if (vyDwgAfter(version, VyDwgRelease::k2010))
    return;
  VySmartPtr<VyDbObject> object = database->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead);
  VySmartPtr<VyDbDictionary> named = VySmartPtr<VyDbDictionary>::query(object.get());
  if (named && named->hasKey(VyString(u"ACAD_WIPEOUT_VARS")))
    return;
  database->setWIPEOUTFRAME(1);
}
