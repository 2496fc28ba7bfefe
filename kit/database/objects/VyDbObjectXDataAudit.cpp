// The audit of extended data's registered applications and the size check of DXF groups.
#include "VyDbObjectXDataAudit.h"

#include "VyDbAuditInfo.h"
#include "VyDbDatabase.h"
#include "VyDbDxfFiler.h"
#include "VyDbHostAppServices.h"
#include "VyDbObject.h"
#include "VyDbObjectImpl.h"
#include "VyDbRegAppTableRecord.h"
#include "VyDbStub.h"
#include "VyDbSymbolTable.h"
#include "VyDbSymbolTableRecord.h"
#include "VyDbXDataBuffer.h"

namespace {

constexpr uint32_t kXDataAuditStreamLimit = 32768;

// The database's registered-application table, open for read; null when there is none.
VySmartPtr<VyDbSymbolTable> xdataAuditOpenAppTable(const VyDbDatabase* db) {
  if (!db || db->regAppTableId().isNull())
    return VySmartPtr<VyDbSymbolTable>();
  VySmartPtr<VyDbObject> object = db->regAppTableId().tryOpenObject(kVyDbForRead);
  return VySmartPtr<VyDbSymbolTable>(VyDbSymbolTable::cast(object.get()));
}

// The registered-application record behind the id (erased ones included); null when none opens.
VySmartPtr<VyDbSymbolTableRecord> xdataAuditOpenApp(const VyDbObjectId& id, VyDbOpenMode mode) {
  if (id.isNull())
    return VySmartPtr<VyDbSymbolTableRecord>();
  VySmartPtr<VyDbObject> object = id.tryOpenObject(mode, true);
  return VySmartPtr<VyDbSymbolTableRecord>(VyDbSymbolTableRecord::cast(object.get()));
}

// Gives the group a live record: the old one un-erased, or a new one under the name, bound to the
// group's former id when that id has no object, else added to the table. Answers the record's id.
VyDbObjectId xdataAuditRepairApp(VyDbDatabase* db, VyDbSymbolTable* table,
                                 const VyDbObjectId& appId, const VyString& name) {
  if (VySmartPtr<VyDbSymbolTableRecord> record = xdataAuditOpenApp(appId, kVyDbForWrite)) {
    if (record->isErased())
      record->erase(false);
    return appId;
  }
  VySmartPtr<VyDbRegAppTableRecord> record = VyDbRegAppTableRecord::createObject();
  record->setName(name);
  // Only an id that is a mere reference can take the record; one whose object is elsewhere or
  // gone for good keeps its state.
  const VyDbStub* stub = appId.stub();
  const bool bindable = stub && !stub->object() &&
                        !stub->hasFlags(VyDbStub::kAnyPlaceholder | VyDbStub::kReadOnDemand |
                                        VyDbStub::kPermanentlyErased);
  if (bindable)
    return db->registerObject(record.get(), db->regAppTableId(), appId.getHandleRef());
  table->promoteToWrite();
  return table->add(record.get());
}

} // namespace

void vyDbAuditXData(VyDbObject* object, VyDbAuditInfo* audit) {
  if (!object || !audit)
    return;
  VyDbObjectImpl* impl = object->impl();
  VyDbXDataBuffer* buf = impl->m_pXData;
  if (!buf || buf->isEmpty())
    return;
  VyDbDatabase* db = object->database();
  VySmartPtr<VyDbSymbolTable> table = xdataAuditOpenAppTable(db);
  if (!table)
    return; // nothing to check the applications against
  VyDbHostAppServices* host = db->getHostServices();
  const bool fix = audit->fixErrors();
  int32_t found = 0;
  VyDbXDataBuffer::Group g;
  for (uint32_t off = 0; buf->groupAt(off, g); off = g.end()) {
    VyDbObjectId appId;
    VyString name;
    if (buf->m_storesIds) {
      appId = buf->groupId(g);
      if (VySmartPtr<VyDbSymbolTableRecord> record = xdataAuditOpenApp(appId, kVyDbForRead))
        name = record->getName();
    } else {
      name = buf->groupName(g);
      table->getAt(name, appId);
    }
    VyDbObjectId entry;
    const bool valid = !appId.isNull() && !name.isEmpty() && !appId.isErased() &&
                       table->getAt(name, entry) == eOk && entry == appId;
    if (valid)
      continue;
    ++found;
    // A group whose record is gone is known only by its id's handle.
    if (name.isEmpty())
      name = vyDbIdKeyText(appId, VyString(u"APP"));
    audit->printError(object, host->formatMessage(568, name.c_str()), host->formatMessage(526),
                      host->formatMessage(544));
    if (!fix || !buf->m_storesIds)
      continue;
    if (!object->isWriteEnabled())
      object->promoteToWrite();
    object->checkWritable(false, true);
    const VyDbObjectId repaired = xdataAuditRepairApp(db, table.get(), appId, name);
    if (repaired != appId) {
      // Same size: the group is rewritten in place and the walk goes on after it.
      buf->putGroup(off, repaired, buf->groupItems(g));
      impl->m_flags |= VyDbObjectImpl::kModifiedXData | VyDbObjectImpl::kModified;
    }
  }
  audit->countErrorsFound(found);
  if (fix)
    audit->countErrorsFixed(found);
}

bool vyDbCheckXDataSizeDxf(uint32_t size, VyDbDxfFiler* filer, VyDbObject* object) {
  if (size < kXDataAuditStreamLimit)
    return true;
  VyDbDatabase* db = object ? object->database() : nullptr;
  if (!db && filer)
    db = filer->database();
  if (!db)
    return false;
  VyDbHostAppServices* host = db->getHostServices();
  if (VyDbAuditInfo* audit = db->auditInfo()) {
    audit->printError(object, host->formatMessage(571, int(size)),
                      host->formatMessage(525, int(kXDataAuditStreamLimit)),
                      host->formatMessage(545));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else {
    host->warning(123, object ? object->objectId() : VyDbObjectId());
  }
  return false;
}
