// The database's small lookups, its file and version bookkeeping and the notification fan-outs.
#include "kit/database/core/VyDbDatabase.h"

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbCoreModuleEvents.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/styles/VyDbVisualStyle.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyString.h"

namespace {

bool dbAccessUsable(const VyDbObjectId& id) { return !id.isNull() && !id.isErased(); }

template <class T> VySmartPtr<T> dbAccessOpen(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
  T* typed = T::cast(object.get());
  if (!typed)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), T::desc());
  return VySmartPtr<T>(typed);
}

// Raises the database's undo suppression for a scope.
class DbAccessUndoSuppression {
public:
  explicit DbAccessUndoSuppression(VyDbDatabase* database) : m_pDatabase(database) {
    m_pDatabase->suppressUndoRecording(true);
  }
  ~DbAccessUndoSuppression() { m_pDatabase->suppressUndoRecording(false); }
  DbAccessUndoSuppression(const DbAccessUndoSuppression&) = delete;
  DbAccessUndoSuppression& operator=(const DbAccessUndoSuppression&) = delete;

private:
  VyDbDatabase* m_pDatabase;
};

} // namespace

// ---- Notifications ------------------------------------------------------------------------------

void VyDbDatabase::fireGoodbye() { dbImpl()->notifyGoodbye(this); }

void VyDbDatabase::fireHeaderSysVarChanged(const VyString& name) {
  dbImpl()->notifyHeaderVariableChanged(this, name);
}

namespace {

VySmartPtr<VyRxEventImpl> dbAccessBroadcaster() {
  VySmartPtr<VyRxEvent> service = vyrxEventService();
  if (!service)
    return VySmartPtr<VyRxEventImpl>();
  VyRxEventImpl* impl = VyRxEventImpl::cast(service.get());
  if (!impl)
    throw VyError_NotThatKindOfClass(service->runtimeClass(), VyRxEventImpl::desc());
  return VySmartPtr<VyRxEventImpl>(impl);
}

} // namespace

void vyDbFireDatabaseConstructed(VyDbDatabase* database) {
  if (VySmartPtr<VyRxEventImpl> events = dbAccessBroadcaster())
    events->fireDatabaseConstructed(database);
}

void vyDbFireDatabaseToBeDestroyed(VyDbDatabase* database) {
  if (VySmartPtr<VyRxEventImpl> events = dbAccessBroadcaster())
    events->fireDatabaseToBeDestroyed(database);
}

void vyDbFirePartialOpenNotice(VyDbDatabase* database) {
  if (VySmartPtr<VyRxEventImpl> events = dbAccessBroadcaster())
    events->firePartialOpenNotice(database);
}

void vyDbFireInitialDwgFileOpenComplete(VyDbDatabase* database) {
  if (VySmartPtr<VyRxEventImpl> events = dbAccessBroadcaster())
    events->fireInitialDwgFileOpenComplete(database);
}

void vyDbFireSysVarWillChange(VyDbDatabase* database, const VyString& name) {
  if (VySmartPtr<VyRxEventImpl> events = dbAccessBroadcaster())
    events->fireSysVarWillChange(database, name);
}

void vyDbFireSysVarChanged(VyDbDatabase* database, const VyString& name) {
  if (VySmartPtr<VyRxEventImpl> events = dbAccessBroadcaster())
    events->fireSysVarChanged(database, name);
}

vyDbObjectFlagGuard::~vyDbObjectFlagGuard() {
  if (m_pImpl)
    m_pImpl->m_flags &= ~static_cast<uint32_t>(m_mask);
}

// ---- Lookups ------------------------------------------------------------------------------------

VyDbObjectId VyDbDatabase::activeViewportId() {
  if (getTILEMODE()) {
    VySmartPtr<VyDbViewportTable> table =
        dbAccessOpen<VyDbViewportTable>(viewportTableId(), kVyDbForRead);
    return table->getIdByName(VyString(u"*Active"));
  }
  // The layout class lives above this library; its active viewport is not reachable yet.
  vyThrowError(eNotImplementedYet);
}

VyDbObjectId vyDbBlockLayoutId(const VyDbObjectId& blockRecordId) {
  VySmartPtr<VyDbBlockTableRecord> record =
      dbAccessOpen<VyDbBlockTableRecord>(blockRecordId, kVyDbForRead);
  return record->layoutId();
}

VySmartPtr<VyDbDictionary> VyDbDatabase::dataLinkDictionary(VyDbOpenMode mode) {
  const VyString key(u"ACAD_DATALINK");
  VySmartPtr<VyDbDictionary> root =
      dbAccessOpen<VyDbDictionary>(namedObjectsDictionaryId(), kVyDbForRead);
  VyDbObjectId id = root->getAt(key);
  if (id.isNull()) {
    if (mode != kVyDbForWrite)
      return VySmartPtr<VyDbDictionary>();
    root->promoteToWrite();
    VySmartPtr<VyDbDictionary> made = VyDbDictionary::createObject();
    id = root->putEntry(key, made.get());
  }
  root.release();
  return dbAccessOpen<VyDbDictionary>(id, mode);
}

VyDbObjectId VyDbDatabase::placeholderBlockId() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (dbAccessUsable(impl->m_placeholderBlockId))
    return impl->m_placeholderBlockId;
  VySmartPtr<VyDbBlockTable> table = dbAccessOpen<VyDbBlockTable>(blockTableId(), kVyDbForWrite);
  VySmartPtr<VyDbBlockTableRecord> record = VyDbBlockTableRecord::createObject();
  record->setName(VyString(u"*U"));
  impl->m_placeholderBlockId = table->add(record.get());
  return impl->m_placeholderBlockId;
}

VyDbObjectId VyDbDatabase::byLayerMaterialId() { return vyDbByLayerMaterialId(this); }
VyDbObjectId VyDbDatabase::byBlockMaterialId() { return vyDbByBlockMaterialId(this); }
VyDbObjectId VyDbDatabase::globalMaterialId() { return vyDbGlobalMaterialId(this); }

VyDbObjectId VyDbDatabase::materialDictionaryId(bool create) {
  VyDbDatabaseImpl* impl = dbImpl();
  if (dbAccessUsable(impl->m_materialDictId))
    return impl->m_materialDictId;
  impl->m_materialDictId = vyDbMaterialDictionaryId(this, false);
  if (create && !dbAccessUsable(impl->m_materialDictId)) {
    DbAccessUndoSuppression suppress(this);
    impl->m_materialDictId = vyDbMaterialDictionaryId(this, true);
  }
  return impl->m_materialDictId;
}

VyDbObjectId VyDbDatabase::visualStyleDictionaryId(bool create) {
  VyDbDatabaseImpl* impl = dbImpl();
  if (dbAccessUsable(impl->m_visualStyleDictId))
    return impl->m_visualStyleDictId;
  const VyString key(u"ACAD_VISUALSTYLE");
  {
    VySmartPtr<VyDbDictionary> root =
        dbAccessOpen<VyDbDictionary>(namedObjectsDictionaryId(), kVyDbForRead);
    impl->m_visualStyleDictId = root->getAt(key);
  }
  if (create && !dbAccessUsable(impl->m_visualStyleDictId)) {
    DbAccessUndoSuppression suppress(this);
    vyDbCreateDefaultVisualStyles(this);
    VySmartPtr<VyDbDictionary> root =
        dbAccessOpen<VyDbDictionary>(namedObjectsDictionaryId(), kVyDbForRead);
    impl->m_visualStyleDictId = root->getAt(key);
  }
  return impl->m_visualStyleDictId;
}

VyDbObjectId VyDbDatabase::sectionManagerId() {
  VySmartPtr<VyDbDictionary> root =
      dbAccessOpen<VyDbDictionary>(namedObjectsDictionaryId(), kVyDbForRead);
  return root->getAt(VyString(u"ACAD_SECTION_MANAGER"));
}

// ---- File and version bookkeeping ---------------------------------------------------------------

namespace {

int32_t dbAccessVersion(int32_t version, int32_t maintenance, int32_t* out) {
  if (out)
    *out = maintenance;
  return version;
}

} // namespace

int32_t VyDbDatabase::originalFileVersion(int32_t* maintenance) const {
  return dbAccessVersion(dbImpl()->m_nFileVersion, dbImpl()->m_nFileMaintVersion, maintenance);
}
void VyDbDatabase::setOriginalFileVersion(int32_t version, int32_t maintenance) {
  dbImpl()->m_nFileVersion = version;
  dbImpl()->m_nFileMaintVersion = maintenance;
}
int32_t VyDbDatabase::originalFileSavedByVersion(int32_t* maintenance) const {
  return dbAccessVersion(dbImpl()->m_nSavedByVersion, dbImpl()->m_nSavedByMaintVersion,
                         maintenance);
}
void VyDbDatabase::setOriginalFileSavedByVersion(int32_t version, int32_t maintenance) {
  dbImpl()->m_nSavedByVersion = version;
  dbImpl()->m_nSavedByMaintVersion = maintenance;
}
int32_t VyDbDatabase::lastSavedAsVersion(int32_t* maintenance) const {
  return dbAccessVersion(dbImpl()->m_nLastSavedAsVersion, dbImpl()->m_nLastSavedAsMaintVersion,
                         maintenance);
}
void VyDbDatabase::setLastSavedAsVersion(int32_t version, int32_t maintenance) {
  dbImpl()->m_nLastSavedAsVersion = version;
  dbImpl()->m_nLastSavedAsMaintVersion = maintenance;
}
int32_t VyDbDatabase::dataVersion(int32_t* maintenance) const {
  return dbAccessVersion(dbImpl()->m_nDataVersion, dbImpl()->m_nDataMaintVersion, maintenance);
}
void VyDbDatabase::setDataVersion(int32_t version, int32_t maintenance) {
  // Undo records of the pair come with the undo controller; none exists yet.
  dbImpl()->m_nDataVersion = version;
  dbImpl()->m_nDataMaintVersion = maintenance;
}
int32_t VyDbDatabase::numberOfSaves() const { return dbImpl()->m_nNumberOfSaves; }
void VyDbDatabase::setNumberOfSaves(int32_t count) { dbImpl()->m_nNumberOfSaves = count; }
