// The symbol table base: the name index, lookups, adding, the iterator, the file forms of the
// table and its record list, the older-format steps of the records and the list audit.
#include "kit/database/tables/VyDbSymbolTable.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTableEntry.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

// ---- Errors -------------------------------------------------------------------------------------

VyError_DuplicateRecordName::VyError_DuplicateRecordName(const VyDbObjectId& existingId)
    : VyError_WithId(eDuplicateRecordName, existingId) {}

int vyDbCompareSymbolNames(const VyString& a, const VyString& b) { return a.iCompare(b); }

namespace {

VyString symTabNameOf(const VyDbObjectId& id) {
  VyString name;
  vyDbSymtabRecordName(id, name);
  return name;
}

const VyDbSymbolTableImpl* symTabReadable(const VyDbSymbolTable* t) {
  return static_cast<const VyDbSymbolTableImpl*>(t->checkReadable());
}
VyDbSymbolTableImpl* symTabData(const VyDbSymbolTable* t) {
  return static_cast<VyDbSymbolTableImpl*>(t->impl());
}

// Whether the record's id belongs to the database (a host table may list records of an attached
// external reference's database).
bool symTabIdOf(const VyDbObjectId& id, const VyDbDatabase* db) {
  return !id.isNull() && id.database() == db;
}

} // namespace

// ---- Class records ------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbSymbolTable, VyDbObject)
void VyDbSymbolTable::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbSymbolTable", VyDbObject::desc(), nullptr, 0, 0, 0, nullptr, nullptr,
                nullptr, 0);
}
void VyDbSymbolTable::rxUninit() { vyrxUninitClass(g_pDesc); }

VY_RX_DEFINE_MEMBERS(VyDbSymbolTableIterator, VyRxObject, nullptr)

VyDbSymbolTable::VyDbSymbolTable(VyDbSymbolTableImpl* impl) : VyDbObject(impl) {}
VyDbSymbolTable::~VyDbSymbolTable() = default;
VyDbSymbolTableImpl* VyDbSymbolTable::tableImpl() const { return symTabData(this); }

VyDbSymbolTableImpl::~VyDbSymbolTableImpl() = default;
VyDbSymbolTableImpl* VyDbSymbolTableImpl::getImpl(const VyDbSymbolTable* table) {
  return symTabData(table);
}

// ---- The name index -----------------------------------------------------------------------------

bool VyDbSymbolTableImpl::uniqueNames(const VyDbSymbolTableRecord*) const { return true; }
bool VyDbSymbolTableImpl::isRecordClass(const VyRxClass* recordClass) const {
  return recordClass && recordClass->derivesFrom(VyDbSymbolTableRecord::desc());
}
VyString VyDbSymbolTableImpl::dxfTableName() const { return VyString(u"SYMBOL_TABLE_RECORD"); }

void VyDbSymbolTableImpl::sort() {
  if (m_bSorted)
    return;
  // Every name is read once; the sort then compares the copies.
  const uint32_t n = m_sorted.length();
  std::vector<std::pair<VyString, int32_t>> entries;
  entries.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t item = m_sorted[i];
    entries.emplace_back(symTabNameOf(m_items[static_cast<uint32_t>(item)]), item);
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return vyDbCompareSymbolNames(a.first, b.first) < 0;
  });
  int32_t* out = m_sorted.asArrayPtr();
  for (uint32_t i = 0; i < n; ++i)
    out[i] = entries[i].second;
  m_bSorted = true;
}

bool VyDbSymbolTableImpl::findRecord(const VyString& name, int32_t& pos, bool includeErased) {
  sort();
  const int32_t n = static_cast<int32_t>(m_sorted.length());
  auto nameAtSorted = [&](int32_t p) {
    return symTabNameOf(m_items[static_cast<uint32_t>(m_sorted[static_cast<uint32_t>(p)])]);
  };
  int32_t lo = 0, hi = n;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (vyDbCompareSymbolNames(nameAtSorted(mid), name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  pos = lo;
  if (pos >= n || vyDbCompareSymbolNames(name, nameAtSorted(pos)) < 0)
    return false;
  const int32_t first = pos;
  while (
      vyDbSymtabItemErased(m_items[static_cast<uint32_t>(m_sorted[static_cast<uint32_t>(pos)])])) {
    if (pos + 1 < n && vyDbCompareSymbolNames(nameAtSorted(pos + 1), name) == 0) {
      ++pos;
      continue;
    }
    if (includeErased) {
      pos = first;
      return true;
    }
    pos = pos + 1;
    return false;
  }
  return true;
}

VyDbObjectId VyDbSymbolTableImpl::idAt(uint16_t index) const {
  if (index >= m_items.length())
    throw VyError(eInvalidIndex);
  return m_items[index];
}

uint16_t VyDbSymbolTableImpl::indexOfId(const VyDbObjectId& id) const {
  if (id.isNull())
    return VyDbSymbolTable::kNoIndex;
  const uint32_t n = m_sorted.length();
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t item = m_sorted[i];
    if (m_items[static_cast<uint32_t>(item)] == id)
      return item < VyDbSymbolTable::kNoIndex ? static_cast<uint16_t>(item)
                                              : VyDbSymbolTable::kNoIndex;
  }
  return VyDbSymbolTable::kNoIndex;
}

VyString VyDbSymbolTableImpl::nameAt(uint16_t index) const { return symTabNameOf(idAt(index)); }

uint16_t VyDbSymbolTableImpl::indexOfName(const VyString& name) {
  int32_t pos = 0;
  if (!findRecord(name, pos, false))
    return VyDbSymbolTable::kNoIndex;
  const int32_t item = m_sorted[static_cast<uint32_t>(pos)];
  return item < VyDbSymbolTable::kNoIndex ? static_cast<uint16_t>(item) : VyDbSymbolTable::kNoIndex;
}

VyResult VyDbSymbolTableImpl::rename(const VyString& oldName, const VyString& newName,
                                     const VyDbObjectId& id) {
  sort();
  const int32_t n = static_cast<int32_t>(m_sorted.length());
  int32_t lo = 0, hi = n;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (vyDbCompareSymbolNames(
            symTabNameOf(m_items[static_cast<uint32_t>(m_sorted[static_cast<uint32_t>(mid)])]),
            oldName) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  int32_t at = -1;
  for (int32_t p = lo; p < n; ++p) {
    const VyDbObjectId item = m_items[static_cast<uint32_t>(m_sorted[static_cast<uint32_t>(p)])];
    if (vyDbCompareSymbolNames(symTabNameOf(item), oldName) != 0)
      break;
    if (item == id) {
      at = p;
      break;
    }
  }
  if (at < 0)
    return eKeyNotFound;
  const int32_t entry = m_sorted[static_cast<uint32_t>(at)];
  m_sorted.removeAt(static_cast<uint32_t>(at));
  const bool renamedErased = id.isErased();
  int32_t pos = 0;
  if (findRecord(newName, pos, renamedErased) && !renamedErased) {
    m_sorted.insertAt(static_cast<uint32_t>(at), entry);
    return eDuplicateRecordName;
  }
  m_sorted.insertAt(static_cast<uint32_t>(pos), entry);
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForWrite, true);
  if (VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get()))
    rec->recordImpl()->setNameRaw(newName);
  return eOk;
}

void VyDbSymbolTableImpl::appendUnsorted(const VyDbObjectId& id) {
  const bool wasEmpty = m_sorted.isEmpty();
  const uint32_t item = m_items.append(id);
  m_sorted.append(static_cast<int32_t>(item));
  if (!wasEmpty)
    m_bSorted = false;
}

int32_t VyDbSymbolTableImpl::insertSorted(const VyDbObjectId& id, int32_t pos) {
  const uint32_t item = m_items.append(id);
  if (pos < 0 || static_cast<uint32_t>(pos) > m_sorted.length())
    pos = static_cast<int32_t>(m_sorted.length());
  m_sorted.insertAt(static_cast<uint32_t>(pos), static_cast<int32_t>(item));
  return static_cast<int32_t>(item);
}

void VyDbSymbolTableImpl::removeId(const VyDbObjectId& id) {
  if (id.isNull())
    return;
  uint32_t item = 0;
  if (!m_items.find(id, item))
    return;
  m_items.setAt(item, VyDbObjectId());
  m_sorted.remove(static_cast<int32_t>(item));
}

void VyDbSymbolTableImpl::moveToFront(const VyDbObjectId& id) {
  uint32_t item = 0;
  if (id.isNull() || !m_items.find(id, item) || item == 0)
    return;
  const VyDbObjectId first = m_items[0];
  m_items.setAt(0, id);
  m_items.setAt(item, first);
  int32_t* s = m_sorted.asArrayPtr();
  const uint32_t n = m_sorted.length();
  for (uint32_t i = 0; i < n; ++i) {
    if (s[i] == 0)
      s[i] = static_cast<int32_t>(item);
    else if (s[i] == static_cast<int32_t>(item))
      s[i] = 0;
  }
  m_bSorted = false;
}

// ---- Table operations ---------------------------------------------------------------------------

VyDbObjectId VyDbSymbolTable::getIdByName(const VyString& name, bool includeErased) const {
  checkReadable();
  VyDbSymbolTableImpl* d = symTabData(this);
  int32_t pos = 0;
  if (!d->findRecord(name, pos, includeErased))
    return VyDbObjectId();
  return d->m_items[static_cast<uint32_t>(d->m_sorted[static_cast<uint32_t>(pos)])];
}

VySmartPtr<VyDbSymbolTableRecord>
VyDbSymbolTable::openByName(const VyString& name, VyDbOpenMode mode, bool openErased) const {
  const VyDbObjectId id = getIdByName(name, openErased);
  if (id.isNull())
    return VySmartPtr<VyDbSymbolTableRecord>();
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(mode, openErased);
  return VySmartPtr<VyDbSymbolTableRecord>(VyDbSymbolTableRecord::cast(obj.get()));
}

bool VyDbSymbolTable::containsId(const VyDbObjectId& id) const {
  const VyDbSymbolTableImpl* d = symTabReadable(this);
  return d->indexOfId(id) != kNoIndex || (!id.isNull() && d->m_items.contains(id));
}

bool VyDbSymbolTable::containsName(const VyString& name) const {
  return !getIdByName(name, false).isNull();
}

VySmartPtr<VyDbSymbolTableIterator> VyDbSymbolTable::createIterator(bool atStart,
                                                                    bool skipErased) const {
  checkReadable();
  VySmartPtr<VyDbSymbolTableIterator> it =
      VyRxObjectImpl<VyDbSymbolTableIterator>::createObject(this);
  it->start(atStart, skipErased);
  return it;
}

VyDbObjectId VyDbSymbolTable::add(VyDbSymbolTableRecord* record) {
  if (!record)
    throw VyError(eInvalidInput);
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  VyDbSymbolTableImpl* d = symTabData(this);
  if (!d->isRecordClass(record->runtimeClass()))
    throw VyError_NotThatKindOfClass(record->runtimeClass(), VyDbSymbolTableRecord::desc());
  const VyString name = record->recordImpl()->name();
  if (name.isEmpty())
    throw VyError(eEmptyRecordName);
  checkWritable();
  int32_t pos = 0;
  if (d->findRecord(name, pos, false))
    throw VyError_DuplicateRecordName(
        d->m_items[static_cast<uint32_t>(d->m_sorted[static_cast<uint32_t>(pos)])]);
  const VyDbObjectId id = vyDbSymtabEnterRecord(this, db, record);
  d->insertSorted(id, pos);
  return id;
}

VyDbObjectId vyDbSymtabEnterRecord(VyDbSymbolTable* table, VyDbDatabase* db,
                                   VyDbSymbolTableRecord* record) {
  if (record->isDatabaseResident()) {
    record->setOwnerId(table->objectId());
    return record->objectId();
  }
  return db->registerObject(record, table->objectId());
}

VyResult VyDbSymbolTable::getAt(const VyString& name, VyDbObjectId& id, bool getErased) const {
  id = getIdByName(name, getErased);
  return id.isNull() ? eKeyNotFound : eOk;
}

uint32_t VyDbSymbolTable::numItems() const { return symTabReadable(this)->m_items.length(); }
VyDbObjectId VyDbSymbolTable::idAt(uint16_t index) const {
  return symTabReadable(this)->idAt(index);
}
uint16_t VyDbSymbolTable::indexOfId(const VyDbObjectId& id) const {
  return symTabReadable(this)->indexOfId(id);
}
VyString VyDbSymbolTable::nameAt(uint16_t index) const {
  return symTabReadable(this)->nameAt(index);
}
uint16_t VyDbSymbolTable::indexOfName(const VyString& name) const {
  checkReadable();
  return symTabData(this)->indexOfName(name);
}

VyResult VyDbSymbolTable::rename(const VyString& oldName, const VyString& newName,
                                 const VyDbObjectId& id) {
  checkReadable();
  return symTabData(this)->rename(oldName, newName, id);
}
void VyDbSymbolTable::appendUnsorted(const VyDbObjectId& id) {
  checkWritable();
  symTabData(this)->appendUnsorted(id);
}
void VyDbSymbolTable::removeId(const VyDbObjectId& id) {
  checkWritable();
  symTabData(this)->removeId(id);
}
void VyDbSymbolTable::moveToFront(const VyDbObjectId& id) {
  checkWritable();
  symTabData(this)->moveToFront(id);
}
void VyDbSymbolTable::markUnsorted() { symTabData(this)->markUnsorted(); }

void VyDbSymbolTable::removeRecordsOf(const VyDbObjectId& tableId, const VyDbDatabase* database) {
  VySmartPtr<VyDbObject> obj = tableId.openOrThrow(kVyDbForWrite);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbSymbolTable::desc());
  VyDbSymbolTableImpl* d = table->tableImpl();
  const uint32_t n = d->m_items.length();
  for (uint32_t i = 0; i < n; ++i) {
    const VyDbObjectId id = d->m_items[i];
    if (symTabIdOf(id, database))
      d->removeId(id);
  }
}

bool VyDbSymbolTable::uniqueNames(const VyDbSymbolTableRecord* record) const {
  return symTabReadable(this)->uniqueNames(record);
}
bool VyDbSymbolTable::isRecordClass(const VyRxClass* recordClass) const {
  return symTabData(this)->isRecordClass(recordClass);
}
VyString VyDbSymbolTable::dxfTableName() const { return symTabData(this)->dxfTableName(); }

// ---- DWG ----------------------------------------------------------------------------------------

namespace {

// Which items a file filer writes: the item itself or the null id.
VyDbObjectId symTabFiledItem(const VyDbSymbolTable* table, const VyDbObjectId& id, bool visRetain,
                             const VyString& kind) {
  const VyDbDatabase* db = table->database();
  if (visRetain && (kind == u"LAYER" || kind == u"STYLE"))
    return id;
  if (visRetain && kind == u"LTYPE")
    return symTabIdOf(id, db) ? id : VyDbObjectId();
  if (!symTabIdOf(id, db))
    return VyDbObjectId();
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
  const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
  if (!rec || (rec->recordImpl()->getFlags() & VyDbSymbolTableRecordImpl::kDependent))
    return VyDbObjectId();
  return id;
}

// Upper bound of the item count a file may announce before any id is read: every id takes at
// least one bit, so a count beyond the stream cannot be real; this also bounds the reservation.
constexpr int32_t kSymTabMaxReserve = 1 << 16;

} // namespace

void VyDbSymbolTable::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbSymbolTableImpl* d = symTabReadable(this);
  const uint32_t n = d->m_items.length();
  filer->writeInt32(static_cast<int32_t>(n));
  const bool file = filer->filerType() == kVyDbFileFiler;
  const bool visRetain = file && vyDbSymtabVisRetain(database());
  const VyString kind = file ? d->dxfTableName() : VyString();
  for (uint32_t i = 0; i < n; ++i) {
    const VyDbObjectId id = d->m_items[i];
    filer->writeSoftOwnershipId(file ? symTabFiledItem(this, id, visRetain, kind) : id);
  }
}

VyResult VyDbSymbolTable::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbSymbolTableImpl* d = symTabData(this);
  const int32_t n = filer->readInt32();
  if (n < 0)
    throw VyError(eInvalidInput);
  d->m_items.clear();
  d->m_sorted.clear();
  d->m_bSorted = true;
  // The count comes from the file: memory grows with the ids actually read, never ahead of them
  // beyond a fixed bound.
  d->m_items.reserve(static_cast<uint32_t>(std::min(n, kSymTabMaxReserve)));
  for (int32_t i = 0; i < n; ++i) {
    const VyDbObjectId id = filer->readSoftOwnershipId();
    if (id.isNull())
      d->m_items.append(id);
    else
      d->appendUnsorted(id);
  }
  if (filer->filerType() == kVyDbFileFiler) {
    while (!d->m_items.isEmpty() && d->m_items.last().isNull())
      d->m_items.removeLast();
  }
  return eOk;
}

// ---- DXF ----------------------------------------------------------------------------------------

namespace {

// The number of live records of the table's database a file shows (dependent ones only with
// VISRETAIN on).
int16_t symTabDxfCount(const VyDbSymbolTable* table, const VyDbSymbolTableImpl* d) {
  const VyDbDatabase* db = table->database();
  const bool visRetain = vyDbSymtabVisRetain(db);
  int32_t count = 0;
  const uint32_t n = d->m_items.length();
  for (uint32_t i = 0; i < n; ++i) {
    const VyDbObjectId id = d->m_items[i];
    if (!symTabIdOf(id, db) || vyDbSymtabItemErased(id))
      continue;
    if (!visRetain) {
      VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
      const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
      if (!rec || (rec->recordImpl()->getFlags() & VyDbSymbolTableRecordImpl::kDependent))
        continue;
    }
    ++count;
  }
  return static_cast<int16_t>(std::min(count, 32767));
}

} // namespace

void VyDbSymbolTable::writeDxfFields(VyDbDxfFiler* filer) const {
  const VyDbSymbolTableImpl* d = symTabReadable(this);
  filer->writeString(2, d->dxfTableName());
  // The common part follows the table name: handle, reactors, extension dictionary, owner.
  VyDbObject::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(u"AcDbSymbolTable"));
  const int16_t count = filer->filerType() == kVyDbFileFiler
                            ? symTabDxfCount(this, d)
                            : static_cast<int16_t>(std::min<uint32_t>(d->m_items.length(), 32767));
  filer->writeInt16(70, count);
}

void VyDbSymbolTable::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  const VyDbSymbolTableImpl* d = symTabReadable(this);
  filer->writeString(2, d->dxfTableName());
  filer->writeInt16(70, static_cast<int16_t>(std::min<uint32_t>(d->m_items.length(), 32767)));
}

VyResult VyDbSymbolTable::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (filer->atSubclassData(u"AcDbSymbolTable"))
    vyDbDxfSkipFields(filer, true);
  return eOk;
}

VyResult VyDbSymbolTable::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  vyDbDxfSkipFields(filer, false);
  return eOk;
}

void VyDbSymbolTable::writeDxf(VyDbDxfFiler* filer) const {
  const VyDbSymbolTableImpl* d = symTabReadable(this);
  filer->writeString(0, VyString(u"TABLE"));
  if (vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR12))
    writeDxfFieldsR12(filer);
  else
    dxfOut(filer);
  if (filer->filerType() != kVyDbFileFiler)
    return;
  const VyDbDatabase* db = database();
  const bool visRetain = vyDbSymtabVisRetain(db);
  const uint32_t n = d->m_items.length();
  for (uint32_t i = 0; i < n; ++i) {
    const VyDbObjectId id = d->m_items[i];
    if (!symTabIdOf(id, db))
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
    const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
    if (!rec)
      continue;
    if (!visRetain && (rec->recordImpl()->getFlags() & VyDbSymbolTableRecordImpl::kDependent))
      continue;
    filer->writeString(0, rec->runtimeClass()->dxfName());
    if (vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR12))
      rec->writeDxfFieldsR12(filer);
    else
      rec->dxfOut(filer);
  }
  filer->writeString(0, VyString(u"ENDTAB"));
}

namespace {

// Reads the next record through the filer: group 0 names the record's DXF type, which must be
// the table's record class (there is no filer controller to create other classes).
VySmartPtr<VyDbSymbolTableRecord> symTabReadRecord(VyDbSymbolTable* table, VyDbDxfFiler* filer) {
  filer->nextItem();
  const VyString type = filer->readString();
  VyRxClass* cls = table->tableImpl()->recordClass();
  if (!cls || cls->dxfName().compare(type) != 0)
    throw VyError(eBadDxfSequence, "DXF: a %ls record in the %ls table",
                  type.isEmpty() ? u"nameless" : type.c_str(),
                  table->tableImpl()->dxfTableName().c_str());
  VySmartPtr<VyRxObject> obj = cls->create();
  VySmartPtr<VyDbSymbolTableRecord> rec(VyDbSymbolTableRecord::cast(obj.get()));
  if (!rec)
    throw VyError_NotThatKindOfClass(obj ? obj->runtimeClass() : nullptr,
                                     VyDbSymbolTableRecord::desc());
  const VyResult r = rec->dxfIn(filer);
  if (r != eOk)
    throw VyError(r);
  return rec;
}

// Reports a record of the file that did not join the table as read: left out ("Ignored"), or, for
// a repeated name of a release-12 file, merged into the record that has the name ("Updated").
void symTabReportRecord(VyDbSymbolTable* table, VyDbDxfFiler* filer, VyDbSymbolTableRecord* record,
                        bool duplicate, bool merged) {
  VyDbDatabase* db = table->database();
  const VyString name = record->recordImpl()->name();
  VyString message = duplicate ? vyDbSymtabMessage(db, eDuplicateRecordNameAudit,
                                                   u"Duplicate record name \"%ls\"", name.c_str())
                               : vyDbSymtabMessage(db, eRecordNameIsEmpty, u"Record name is empty");
  const VyString outcome = merged ? vyDbSymtabMessage(db, eUpdated, u"Updated")
                                  : vyDbSymtabMessage(db, eIgnored, u"Ignored");
  if (VyDbAuditInfo* audit = filer->controllerAuditInfo()) {
    audit->printError(record, message, vyDbSymtabMessage(db, eInvalid, u"Invalid"), outcome);
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    return;
  }
  vyDbSymtabHost(db)->warning(vyDbObjectDescription(record) + u": " + message + u" - " + outcome);
}

} // namespace

VyRxClass* VyDbSymbolTableImpl::recordClass() const { return nullptr; }

VyResult VyDbSymbolTable::readDxf(VyDbDxfFiler* filer) {
  checkWritable();
  VyResult r = dxfIn(filer);
  if (r != eOk)
    return r;
  VyDbDatabase* db = database();
  const bool skipDependent =
      !vyDbSymtabVisRetain(filer->database()) && filer->filerType() == kVyDbFileFiler;
  for (;;) {
    if (filer->nextItem() != 0)
      throw VyError(eBadDxfSequence);
    if (filer->readString().compare(u"ENDTAB") == 0)
      return eOk;
    filer->pushBackItem();
    VySmartPtr<VyDbSymbolTableRecord> rec = symTabReadRecord(this, filer);
    if (skipDependent && (rec->recordImpl()->getFlags() & VyDbSymbolTableRecordImpl::kDependent))
      continue;
    try {
      add(rec.get());
    } catch (const VyError_DuplicateRecordName& e) {
      if (vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR12) && db) {
        // Release 12 files may repeat a record: the last one's data wins, kept under the record
        // that is already in the table (no record is replaced).
        VySmartPtr<VyDbObject> existing = e.objectId().openOrThrow(kVyDbForWrite);
        existing->copyFrom(rec.get());
        symTabReportRecord(this, filer, rec.get(), true, true);
        continue;
      }
      symTabReportRecord(this, filer, rec.get(), true, false);
    } catch (const VyError& e) {
      if (e.code() != eEmptyRecordName)
        throw;
      symTabReportRecord(this, filer, rec.get(), false, false);
    }
  }
}

// ---- Older formats and audit --------------------------------------------------------------------

void VyDbSymbolTableImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                              int32_t version) {
  VyDbObjectImpl::prepareForOlderSave(object, saveType, version);
  const VyDbDatabase* db = object->database();
  // A copy of the items: renaming records may reorder the sorted index, never the items.
  const VyArray<VyDbObjectId> items = m_items;
  for (uint32_t i = 0; i < items.length(); ++i) {
    const VyDbObjectId id = items[i];
    if (id.isNull() || vyDbSymtabItemErased(id) || id.database() != db)
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForWrite);
    if (VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get()))
      rec->recordImpl()->prepareForOlderSave(rec, saveType, version);
  }
}

void VyDbSymbolTableImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                int32_t version) {
  VyDbObjectImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbDatabase* db = object->database();
  if (db && db->isAfterLoadSuspended())
    return;
  const VyArray<VyDbObjectId> items = m_items;
  for (uint32_t i = 0; i < items.length(); ++i) {
    const VyDbObjectId id = items[i];
    if (vyDbSymtabItemErased(id))
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForWrite);
    if (obj)
      obj->restoreAfterOlderLoadOnce(saveType, version, db ? db->auditInfo() : nullptr);
  }
}

void VyDbSymbolTable::audit(VyDbAuditInfo* info) {
  VyDbObject::audit(info);
  if (info)
    symTabData(this)->audit(this, info);
}

void VyDbSymbolTableImpl::audit(VyDbSymbolTable* table, VyDbAuditInfo* audit) {
  if (!audit)
    return;
  VyDbDatabase* db = table->database();
  const bool fix = audit->fixErrors();
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  const VyString removed = vyDbSymtabMessage(db, eRemoved, u"Removed");
  bool fixed = false;
  // Ids met in this walk (instead of marks on the stubs, which other walks may use).
  std::vector<VyDbStub*> seen;
  // Items reported above and left in place (no fixing): the name check passes them by.
  std::vector<int32_t> reported;
  // A reported entry leaves the table when fixing, else it is remembered as reported.
  auto settleReported = [&](uint32_t i) {
    if (fix) {
      m_items.setAt(i, VyDbObjectId());
      m_sorted.remove(static_cast<int32_t>(i));
      fixed = true;
    } else {
      reported.push_back(static_cast<int32_t>(i));
    }
  };
  const VyArray<VyDbObjectId> items = m_items;
  for (uint32_t i = 0; i < items.length(); ++i) {
    const VyDbObjectId id = items[i];
    if (id.isNull() || vyDbSymtabItemErased(id))
      continue;
    const bool again = std::find(seen.begin(), seen.end(), id.stub()) != seen.end();
    if (again) {
      const VyString handle = vyDbIdToHandleText(id);
      vyDbSymtabAuditReport(audit, table,
                            vyDbSymtabMessage(db, eMultipleEntriesOfReference,
                                              u"Multiple entries of reference %ls", handle.c_str()),
                            invalid, removed);
      settleReported(i); // the later entry goes; the first stays listed
      continue;
    }
    seen.push_back(id.stub());
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
    VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
    if (!rec || !isRecordClass(rec->runtimeClass())) {
      const VyString what = obj ? vyDbObjectDescription(obj.get()) : vyDbIdToHandleText(id);
      vyDbSymtabAuditReport(audit, table,
                            vyDbSymtabMessage(db, eEntryObject, u"Entry object %ls", what.c_str()),
                            invalid, removed);
      settleReported(i);
      continue;
    }
    rec->recordImpl()->auditXrefDependency(rec, audit);
    rec->recordImpl()->auditName(rec, audit);
  }
  if (fixed)
    m_bSorted = false;

  if (!uniqueNames(nullptr))
    return;
  m_bSorted = false;
  sort();
  VyDbObjectId previous;
  VyString previousName;
  const uint32_t n = m_sorted.length();
  for (uint32_t p = 0; p < n; ++p) {
    const int32_t item = m_sorted[p];
    const VyDbObjectId id = m_items[static_cast<uint32_t>(item)];
    if (vyDbSymtabItemErased(id) ||
        std::find(reported.begin(), reported.end(), item) != reported.end())
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
    VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
    if (!rec || !uniqueNames(rec))
      continue;
    const VyString name = rec->recordImpl()->name();
    if (name.isEmpty() || name.getAt(0) == u'*')
      continue;
    if (!previous.isNull() && vyDbCompareSymbolNames(name, previousName) == 0) {
      // Of the two, the one added later is renamed.
      uint32_t prevItem = 0;
      m_items.find(previous, prevItem);
      VySmartPtr<VyDbSymbolTableRecord> later(rec);
      VyDbObjectId keptId = previous;
      if (prevItem > static_cast<uint32_t>(item)) {
        VySmartPtr<VyDbObject> prevObj = previous.tryOpenObject(kVyDbForRead);
        later = VySmartPtr<VyDbSymbolTableRecord>(VyDbSymbolTableRecord::cast(prevObj.get()));
        keptId = id;
      }
      if (!later)
        continue;
      const VyString laterName = later->recordImpl()->name();
      const VyString generated = vyDbGeneratedName(later->objectId());
      vyDbSymtabAuditReport(audit, later.get(),
                            vyDbSymtabMessage(db, eDuplicateRecordNameAudit,
                                              u"Duplicate record name \"%ls\"", laterName.c_str()),
                            invalid, generated);
      if (fix) {
        later->promoteToWrite();
        later->checkWritable();
        later->recordImpl()->setNameRaw(generated);
        m_bSorted = false;
      }
      previous = keptId;
      continue;
    }
    previous = id;
    previousName = name;
  }
}

// ---- Iterator -----------------------------------------------------------------------------------

class VyDbSymbolTableIteratorImpl {
public:
  VY_HEAP_OPERATORS()
  VyArray<VyDbObjectId> m_items;
  int32_t m_pos = -1;
  int32_t m_step = 1;
  bool m_bSkipErased = true;

  bool inside(int32_t p) const { return p >= 0 && p < static_cast<int32_t>(m_items.length()); }
  bool erasedAt(int32_t p) const { return vyDbSymtabItemErased(m_items[static_cast<uint32_t>(p)]); }
  // Moves in the direction while the item is erased or null.
  void skip(int32_t dir) {
    while (inside(m_pos) &&
           (m_items[static_cast<uint32_t>(m_pos)].isNull() || (m_bSkipErased && erasedAt(m_pos))))
      m_pos += dir;
  }
};

VyDbSymbolTableIterator::VyDbSymbolTableIterator(const VyDbSymbolTable* table)
    : m_pImpl(new VyDbSymbolTableIteratorImpl()) {
  if (table)
    m_pImpl->m_items = table->tableImpl()->m_items;
}

VyDbSymbolTableIterator::~VyDbSymbolTableIterator() { delete m_pImpl; }

void VyDbSymbolTableIterator::start(bool atStart, bool skipErased) {
  VyDbSymbolTableIteratorImpl* d = m_pImpl;
  d->m_bSkipErased = skipErased;
  if (atStart) {
    d->m_pos = 0;
    d->m_step = 1;
  } else {
    d->m_pos = static_cast<int32_t>(d->m_items.length()) - 1;
    d->m_step = -1;
  }
  d->skip(d->m_step);
}

bool VyDbSymbolTableIterator::done() const { return !m_pImpl->inside(m_pImpl->m_pos); }

VyDbObjectId VyDbSymbolTableIterator::recordId() const {
  return done() ? VyDbObjectId() : m_pImpl->m_items[static_cast<uint32_t>(m_pImpl->m_pos)];
}

VySmartPtr<VyDbSymbolTableRecord> VyDbSymbolTableIterator::openRecord(VyDbOpenMode mode,
                                                                      bool openErased) const {
  const VyDbObjectId id = recordId();
  if (id.isNull())
    return VySmartPtr<VyDbSymbolTableRecord>();
  VySmartPtr<VyDbObject> obj = id.openOrThrow(mode, openErased);
  VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
  if (!rec)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbSymbolTableRecord::desc());
  return VySmartPtr<VyDbSymbolTableRecord>(rec);
}

void VyDbSymbolTableIterator::step(bool forward, bool skipErased) {
  VyDbSymbolTableIteratorImpl* d = m_pImpl;
  d->m_bSkipErased = skipErased;
  const int32_t n = static_cast<int32_t>(d->m_items.length());
  const int32_t dir = forward ? 1 : -1;
  // Standing outside the items, the iterator first comes back onto the near end item.
  if (forward && d->m_step > 0 && d->m_pos < 0) {
    d->m_pos = 0;
    d->skip(1);
  } else if (!forward && d->m_step < 0 && d->m_pos >= n) {
    d->m_pos = n - 1;
    d->skip(-1);
  }
  if (d->m_pos < 0 && !forward)
    return; // before the first item reads as beyond the end
  d->m_pos += dir;
  if (d->m_pos > n)
    d->m_pos = n;
  d->skip(dir);
}

bool VyDbSymbolTableIterator::seekId(const VyDbObjectId& id) {
  uint32_t at = 0;
  if (id.isNull() || !m_pImpl->m_items.find(id, at))
    return false;
  m_pImpl->m_pos = static_cast<int32_t>(at);
  return true;
}

bool VyDbSymbolTableIterator::seekRecord(const VyDbSymbolTableRecord* record) {
  return record && seekId(record->objectId());
}
