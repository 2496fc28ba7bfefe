// The base filer controller, class-number lookups, demand loading and the header trailer.
#include "kit/database/services/VyDbFilerController.h"

#include <vector>

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyStreamBuf.h"

VY_RX_DEFINE_MEMBERS(VyDbFilerController, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbCrypt, VyRxObject, nullptr)

void vyDbFilerControllerRxInit() { VyDbFilerController::rxInit(); }
void vyDbFilerControllerRxUninit() { VyDbFilerController::rxUninit(); }
void vyDbCryptRxInit() { VyDbCrypt::rxInit(); }
void vyDbCryptRxUninit() { VyDbCrypt::rxUninit(); }

VyDbFilerController::VyDbFilerController() = default;
VyDbFilerController::~VyDbFilerController() = default;

void VyDbFilerController::notImplemented() { throw VyError(eNotImplementedYet); }

int32_t VyDbFilerController::fileVersion(int32_t* maintenanceVersion) const {
  if (maintenanceVersion)
    *maintenanceVersion = m_maintenanceVersion;
  return m_fileVersion;
}

void VyDbFilerController::setFileVersion(int32_t version, int32_t maintenanceVersion) {
  m_fileVersion = version;
  m_maintenanceVersion = maintenanceVersion;
}

namespace {

// Suppresses undo recording on the database for the scope, also when an exception passes.
class FilerCtlUndoSuppression {
public:
  explicit FilerCtlUndoSuppression(VyDbDatabase* db) : m_pDb(db) {
    db->suppressUndoRecording(true);
  }
  ~FilerCtlUndoSuppression() { m_pDb->suppressUndoRecording(false); }
  FilerCtlUndoSuppression(const FilerCtlUndoSuppression&) = delete;
  FilerCtlUndoSuppression& operator=(const FilerCtlUndoSuppression&) = delete;

private:
  VyDbDatabase* m_pDb;
};

// Calls f with every block record of the block table, opened in the mode.
template <class F> void filerCtlForEachBlock(VyDbDatabase* db, VyDbOpenMode mode, F f) {
  const VyDbObjectId tableId = db->blockTableId();
  if (tableId.isNull())
    return;
  VySmartPtr<VyDbObject> tableObject;
  if (tableId.openObjectCore(tableObject, kVyDbForRead) != eOk)
    return;
  VyDbSymbolTable* table = VyDbSymbolTable::cast(tableObject.get());
  if (!table)
    return;
  for (VySmartPtr<VyDbSymbolTableIterator> it = table->createIterator(true, true); !it->done();
       it->step(true, true)) {
    VySmartPtr<VyDbObject> object;
    if (it->recordId().openObjectCore(object, mode) != eOk)
      continue;
    if (VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(object.get()))
      f(block);
  }
}

} // namespace

void VyDbFilerController::endDbLoading() {
  if (!m_pDatabase)
    return;
  VySmartPtr<VyDbDatabase> db(m_pDatabase);
  VyDbFilerController* current = db->fileLoader();
  if (!current)
    return;
  // The database lets its controller go below; this call may be running on it.
  VySmartPtr<VyRxObject> keep(current);
  FilerCtlUndoSuppression suppression(db.get());
  const bool decomposition = current->decomposition();
  const int32_t version = current->fileVersion();
  VyDbAuditInfo* audit = current->auditInfo();
  const bool skipBlockTable = current->skipBlockTable();
  current->loadingWillEnd();
  // Every block record learns its place in the table; anonymous names that were read without
  // their number take it from there. Anonymous blocks that nothing referenced during the load
  // are kept: the readers do not report every reference yet, and erasing a block that is in use
  // would lose it.
  if (!skipBlockTable) {
    VySmartPtr<VyDbObject> tableObject;
    const VyDbObjectId tableId = db->blockTableId();
    if (!tableId.isNull() && tableId.openObjectCore(tableObject, kVyDbForWrite) == eOk)
      if (VyDbBlockTable* table = VyDbBlockTable::cast(tableObject.get()))
        table->updateRecordPositions();
  }
  db->attachFileLoader(nullptr);

  // Files up to version 23 chain the entities of a block: make the lists now, so that a broken
  // chain is reported to a recovering read.
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    filerCtlForEachBlock(db.get(), kVyDbForRead, [audit](VyDbBlockTableRecord* block) {
      VyEntityContainer* list = block->entityContainer();
      if (list && list->hasPendingLinks())
        list->resolveLinks(audit);
    });
  }
  // Dynamic blocks that an older release kept as anonymous blocks take their names back. The
  // renames wait until the walk over the table is over, since a rename changes the table.
  std::vector<VyDbObjectId> renamed;
  filerCtlForEachBlock(db.get(), kVyDbForRead, [&renamed](VyDbBlockTableRecord* block) {
    if (block->isAnonymous() && (block->hasXData(VyString(u"AcDbDynamicBlockTrueName")) ||
                                 block->hasXData(VyString(u"AcDbDynamicBlockTrueName2"))))
      renamed.push_back(block->objectId());
  });
  for (const VyDbObjectId& id : renamed) {
    VySmartPtr<VyDbObject> object;
    if (id.openObjectCore(object, kVyDbForWrite) != eOk)
      continue;
    if (VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(object.get()))
      block->restoreDynamicBlockName();
  }
  if (decomposition) {
    const VyDbObjectId nodId = db->namedObjectsDictionaryId();
    VySmartPtr<VyDbObject> nodObject;
    if (!nodId.isNull() && nodId.openObjectCore(nodObject, kVyDbForWrite) == eOk)
      if (VyDbDictionary* nod = VyDbDictionary::cast(nodObject.get()))
        nod->remove(VyString(u"AcDsDecomposeData"));
  }
}

void VyDbFilerController::refreshSymbolTableNames() {
  VyDbDatabase* db = m_pDatabase;
  if (!db)
    return;
  VyRxSystemServices* services = vyrxSystemServices();
  const int32_t systemCodePage = services ? services->systemCodePage() : 0;
  if (static_cast<int32_t>(db->getDWGCODEPAGE()) == systemCodePage)
    return;
  const VyDbObjectId tables[] = {db->blockTableId(),    db->layerTableId(),  db->textStyleTableId(),
                                 db->linetypeTableId(), db->viewTableId(),   db->UCSTableId(),
                                 db->viewportTableId(), db->regAppTableId(), db->dimStyleTableId()};
  for (const VyDbObjectId& id : tables) {
    VySmartPtr<VyDbObject> object;
    if (id.isNull() || id.openObjectCore(object, kVyDbForWrite) != eOk)
      continue;
    if (VyDbSymbolTable* table = VyDbSymbolTable::cast(object.get()))
      table->markUnsorted();
  }
}

int32_t VyDbFilerController::unsupportedForObject(VyDbObject*, int32_t, int32_t) {
  return 13; // "Unsupported method"
}

void VyDbFilerController::setStream(VyStreamBuf* stream) { m_pStream = stream; }

void VyDbFilerController::setStreamEx(VyStreamBuf* stream, void* companion) {
  m_pStream = stream;
  m_pCompanion = companion;
}

void VyDbFilerController::startDbLoading(VyDbDatabase* database, void* progressMeter) {
  m_pDatabase = database;
  m_pProgressMeter = progressMeter;
}

void VyDbFilerController::startDbSaving(VyDbDatabase* database) {
  m_pDatabase = database;
  if (database) {
    m_fileVersion = database->fileVersion();
    // The database keeps no maintenance version of its own yet; a saved file is written with
    // the current one.
    m_maintenanceVersion = vyDwgMaintenanceOf(VyDwgRelease::k2018);
  }
}

void VyDbFilerController::queueOwnedId(const VyDbObjectId& id) {
  if (!m_bNoQueue && !id.isNull())
    m_ownedIds.push_back(id);
}

void VyDbFilerController::addReference(const VyDbObjectId& id, VyDbReferenceKind kind) {
  VyDbStub* stub = id.stub();
  if (!stub || !m_pDatabase || id.database() != m_pDatabase)
    return;
  if (kind == kVyDbHardPointerRef) {
    stub->setFlags(VyDbStub::kHardPointed);
    return;
  }
  if (kind != kVyDbSoftOwnershipRef && kind != kVyDbHardOwnershipRef)
    return;
  // The erase flags only: while a file loads, a target has no object yet.
  if (m_bNoQueue || stub->hasFlags(VyDbStub::kErased | VyDbStub::kPermanentlyErased) ||
      stub->hasFlags(VyDbStub::kHandledInSave))
    return;
  m_ownedIds.push_back(id);
  stub->setFlags(VyDbStub::kHandledInSave);
}

bool VyDbFilerController::popOwnedId(VyDbObjectId& id) {
  if (m_ownedIds.empty())
    return false;
  id = m_ownedIds.front();
  m_ownedIds.pop_front();
  return true;
}

// ---- Class numbers --------------------------------------------------------------------------

VyRxClass* vyDbClassForIndex(int32_t typeNumber, int32_t fileVersion, int32_t maintenanceVersion,
                             const VyArray<VyRxClass*>& fileClasses) {
  if (typeNumber == 0)
    throw VyError(eInvalidInput);
  VyRxClass* cls = nullptr;
  if (typeNumber >= 1 && typeNumber < VyDbFixedType::kCount) {
    cls = vyDbClassForFixedType(typeNumber);
  } else if (typeNumber == 83) {
    if (!vyDwgIs(fileVersion, maintenanceVersion, kVyDwgColorObjectType))
      throw VyError(eDwgFileNeedsRecovery);
    VySmartPtr<VyRxObject> rec = vyrxClassDictionary()->getAt(VyString(u"AcDbColor"));
    cls = static_cast<VyRxClass*>(rec.get());
  } else if (typeNumber == VyDbFixedType::kFileProxyEntity) {
    cls = vyDbClassForFixedType(VyDbDwgClassMap::kProxyEntityType);
  } else if (typeNumber == VyDbFixedType::kFileProxyObject) {
    cls = vyDbClassForFixedType(VyDbDwgClassMap::kProxyObjectType);
  } else if (typeNumber >= 500 && uint32_t(typeNumber - 500) < fileClasses.length()) {
    cls = fileClasses[typeNumber - 500];
  }
  if (!cls)
    throw VyError(eDwgFileNeedsRecovery);
  return cls;
}

// ---- Demand loading -------------------------------------------------------------------------

VyString vyDbDemandLoadAppName(const VyString& appName) {
  VyString name = appName;
  name.trimLeft(u'"');
  const int32_t bar = name.find(u'|');
  if (bar >= 0)
    name = name.left(bar);
  name.trimRight(u'"');
  name.trimLeft();
  name.trimRight();
  return name;
}

namespace {
// Only a name that the program's own module table lists may be started; a path, or anything
// else, selects nothing.
bool filerCtlIsBuiltInModule(const VyString& name) {
  if (name.isEmpty() || name.findOneOf(u"/\\:") >= 0)
    return false;
  for (const VyRxStaticModuleEntry* e = vyrxStaticModuleTable(); e && e->name; ++e) {
    VyString entry(e->name);
    if (entry == name || entry + u".nx" == name)
      return true;
  }
  return false;
}
} // namespace

bool vyDbDemandLoadClass(const VyDbHostAppServices* host, const VyString& className,
                         const VyString& appName) {
  if (!host || (host->getDEMANDLOAD() & 1) == 0 || appName.isEmpty())
    return false;
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  if (!classes || classes->has(className))
    return false;
  const VyString module = vyDbDemandLoadAppName(appName);
  if (!filerCtlIsBuiltInModule(module))
    return false;
  VyRxDynamicLinker* linker = vyrxDynamicLinker();
  if (!linker)
    return false;
  try {
    return !linker->loadModule(module, true).isNull();
  } catch (const VyError&) {
    return false; // demand loading never fails the load
  }
}

// ---- Header trailer -------------------------------------------------------------------------

void vyDbReadHeaderTrailer(VyDbDwgFiler* filer) {
  const int32_t version = filer->dwgVersion();
  try {
    if (vyDwgAfter(version, VyDwgRelease::kR13)) {
      for (int i = 0; i < 4; ++i)
        (void)filer->readInt16();
    }
    if (vyDwgAfter(version, VyDwgRelease::k2000)) {
      (void)filer->readInt32();
      (void)filer->readInt32();
      (void)filer->readBool();
    }
  } catch (const VyError& e) {
    if (e.code() != eObjectImproperlyRead) // "Object improperly read": end of the data
      throw;
  }
}

void vyDbWriteHeaderTrailer(VyDbDwgFiler* filer) {
  const int32_t version = filer->dwgVersion();
  if (vyDwgAfter(version, VyDwgRelease::kR13)) {
    for (int i = 0; i < 4; ++i)
      filer->writeInt16(-1);
  }
  if (vyDwgAfter(version, VyDwgRelease::k2000)) {
    filer->writeInt32(0);
    filer->writeInt32(0);
    filer->writeBool(false);
  }
}

void VyDbFilerController::addResolver(DxfLoadResolver* resolver) {
  if (!resolver)
    return;
  resolver->addRef();
  try {
    resolver->resolve();
  } catch (...) {
    resolver->release();
    throw;
  }
  resolver->release();
}
