// The audit of extended data's registered applications and the size check of DXF groups.
#include "kit/database/objects/VyDbObjectXDataAudit.h"

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"

#include <cmath>
#include <cstring>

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

namespace {

// Values at or above this magnitude (and values that are no finite number) are damage.
constexpr double kXDataAuditMaxMagnitude = 1e100;

double xdataAuditLoadDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

bool xdataAuditBadReal(double d) { return !(std::fabs(d) < kXDataAuditMaxMagnitude); }

// Raises the object to write once, the first time a fix changes it.
void xdataAuditMakeWritable(VyDbObject* object) {
  if (!object->isWriteEnabled())
    object->promoteToWrite();
  object->checkWritable(false, true);
}

// Whether the handle names an object that opens (erased ones included).
bool xdataAuditHandleOpens(VyDbObject* object, VyDbDatabase* db, const VyDbHandle& handle) {
  VyDbObjectId id = db->idForHandle(handle, false);
  if (id.isNull())
    return false;
  if (id == object->impl()->m_id)
    return true; // the object itself, open already
  VySmartPtr<VyDbObject> target = id.tryOpenObject(kVyDbForRead, true);
  return target.get() != nullptr;
}

struct XDataAuditItemsResult {
  int32_t found = 0;
  bool changed = false;     // values were set to 0 or handles to null in `items`
  bool removeGroup = false; // unpaired braces: the whole group goes when fixing
};

// Checks the items of one group, printing one error per problem. With fix, `items` is repaired in
// place (bad values zeroed, the items from an invalid one on cut off).
XDataAuditItemsResult xdataAuditItems(VyDbObject* object, VyDbDatabase* db,
                                      VyDbHostAppServices* host, VyDbAuditInfo* audit,
                                      VyXDataLayout layout, VyUInt8Array& items, bool fix) {
  XDataAuditItemsResult r;
  const uint32_t size = items.length();
  uint32_t validEnd = size;
  const bool itemsOk = vyXDataCheckItems(items.getPtr(), size, layout, &validEnd) == eOk;
  if (itemsOk)
    validEnd = size;
  const VyString invalid = host->formatMessage(eInvalid);
  int32_t depth = 0;
  bool unpaired = false;
  bool invalidItem = !itemsOk;
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layout, items, validEnd);
  // Every step moves past one whole item of the checked range, so the walk ends with it.
  while (!it->atEnd()) {
    const uint32_t pos = it->position();
    const int32_t code = it->restype();
    const VyXDataValueKind kind = it->valueKind();
    const uint8_t* value = items.getPtr() + pos + 1;
    if (kind == kVyXDataKindDouble || kind == kVyXDataKindAngle) {
      const double d = xdataAuditLoadDouble(value);
      if (xdataAuditBadReal(d)) {
        ++r.found;
        audit->printError(object, host->formatMessage(eXDataReal, int(code), d), invalid,
                          host->formatMessage(eSetToReal, 0.0));
        if (fix) {
          std::memset(items.asArrayPtr() + pos + 1, 0, 8);
          r.changed = true;
        }
      }
    } else if (kind == kVyXDataKindPoint) {
      double c[3];
      bool bad = false;
      for (int i = 0; i < 3; ++i) {
        c[i] = xdataAuditLoadDouble(value + 8 * i);
        bad = bad || xdataAuditBadReal(c[i]);
      }
      if (bad) {
        ++r.found;
        audit->printError(object, host->formatMessage(eXDataPoint, int(code), c[0], c[1], c[2]),
                          invalid, host->formatMessage(eSetToReal, 0.0));
        if (fix) {
          for (int i = 0; i < 3; ++i)
            if (xdataAuditBadReal(c[i]))
              std::memset(items.asArrayPtr() + pos + 1 + 8 * i, 0, 8);
          r.changed = true;
        }
      }
    } else if (code == 1005) {
      const VyDbHandle handle = it->getHandle();
      if (!handle.isNull() && db && !xdataAuditHandleOpens(object, db, handle)) {
        ++r.found;
        audit->printError(object, host->formatMessage(eXDataHandle, handle.ascii().c_str()),
                          invalid, host->formatMessage(eSetToNull));
        if (fix) {
          std::memset(items.asArrayPtr() + pos + 1, 0, 8);
          r.changed = true;
        }
      }
    } else if (code == 1002) {
      if (value[0] == 0) {
        ++depth;
      } else if (depth == 0) {
        // A closing brace without an open one: nothing after it can be trusted to pair.
        unpaired = true;
        invalidItem = false;
        break;
      } else {
        --depth;
      }
    }
    // The iterator keeps its own copy of the bytes; fixes above went to `items` only.
    it->next();
  }
  if (invalidItem) {
    ++r.found;
    audit->printError(
        object, host->formatMessage(eXDataContainsInvalidGroupcode, int(1000 + items[validEnd])),
        invalid, host->formatMessage(eRemoved));
    if (fix) {
      items.resize(validEnd);
      r.changed = true;
    }
  }
  if (unpaired || depth != 0) {
    ++r.found;
    audit->printError(object, host->formatMessage(eXDataContainsUnpairedBrackets), invalid,
                      host->formatMessage(eRemoved));
    r.removeGroup = true;
  }
  return r;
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
  // Without a table there is nothing to check the applications against; the items still are.
  VySmartPtr<VyDbSymbolTable> table = xdataAuditOpenAppTable(db);
  VyDbHostAppServices* host = db ? db->getHostServices() : vyDbDefaultHostServices();
  const bool fix = audit->fixErrors();
  int32_t found = 0;
  VyDbXDataBuffer::Group g;
  // Each pass either moves past the group or removes it, so the walk ends with the data.
  for (uint32_t off = 0; buf->groupAt(off, g);) {
    VyDbObjectId appId;
    bool appRepaired = false;
    if (buf->m_storesIds)
      appId = buf->groupId(g);
    if (table) {
      VyString name;
      if (buf->m_storesIds) {
        if (VySmartPtr<VyDbSymbolTableRecord> record = xdataAuditOpenApp(appId, kVyDbForRead))
          name = record->getName();
      } else {
        name = buf->groupName(g);
        table->getAt(name, appId);
      }
      VyDbObjectId entry;
      const bool valid = !appId.isNull() && !name.isEmpty() && !appId.isErased() &&
                         table->getAt(name, entry) == eOk && entry == appId;
      if (!valid) {
        ++found;
        // A group whose record is gone is known only by its id's handle.
        if (name.isEmpty())
          name = vyDbIdKeyText(appId, VyString(u"APP"));
        audit->printError(object, host->formatMessage(eXDataItemRegApp, name.c_str()),
                          host->formatMessage(eInvalid), host->formatMessage(eCreated));
        if (fix && buf->m_storesIds) {
          xdataAuditMakeWritable(object);
          const VyDbObjectId repaired = xdataAuditRepairApp(db, table.get(), appId, name);
          if (repaired != appId) {
            appId = repaired;
            appRepaired = true;
          }
        }
      }
    }

    VyUInt8Array items = buf->groupItems(g);
    const XDataAuditItemsResult r =
        xdataAuditItems(object, db, host, audit, buf->layout(), items, fix);
    found += r.found;
    const bool rewrite = fix && (appRepaired || r.changed || r.removeGroup);
    if (!rewrite) {
      off = g.end();
      continue;
    }
    xdataAuditMakeWritable(object);
    // The repair may have moved the buffer's record: take it afresh.
    buf = impl->m_pXData;
    if (r.removeGroup)
      items.clear();
    if (buf->m_storesIds)
      buf->putGroup(off, appId, items);
    else
      buf->putGroup(off, buf->groupName(g), items);
    impl->m_flags |= VyDbObjectImpl::kModifiedXData | VyDbObjectImpl::kModified;
    if (items.isEmpty())
      continue; // the group is gone: the next one starts here
    VyDbXDataBuffer::Group now;
    buf->groupAt(off, now);
    off = now.end();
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
    audit->printError(object, host->formatMessage(eXDataSizeExceededAudit, int(size)),
                      host->formatMessage(eNotAtMost, int(kXDataAuditStreamLimit)),
                      host->formatMessage(eRemoved));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else {
    host->warning(eXDataSizeExceeded, object ? object->objectId() : VyDbObjectId());
  }
  return false;
}
