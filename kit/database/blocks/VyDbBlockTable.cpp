// The block table's own behaviour: the model space and paper space records beside the name
// index, adding block records, its DWG fields, reading its DXF table, its audit, the release-12
// names and switching the current paper space block.
#include "kit/database/blocks/VyDbBlockTable.h"

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbBlockTableRecordImpl.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/tables/VyDbSymbolTableEntry.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

bool blkTabEqualsNoCase(const VyString& a, const char16_t* b) {
  return vyDbCompareSymbolNames(a, VyString(b)) == 0;
}

// The record behind the id as the class; null for a null id or a failed open; an object of
// another class throws.
template <class RecordT>
VySmartPtr<RecordT> blkTabOpenRecordAs(const VyDbObjectId& id, VyDbOpenMode mode, bool openErased) {
  if (id.isNull())
    return VySmartPtr<RecordT>();
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(mode, openErased);
  if (!obj)
    return VySmartPtr<RecordT>();
  RecordT* record = RecordT::cast(obj.get());
  if (!record)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), RecordT::desc());
  return VySmartPtr<RecordT>(record);
}

// The record behind a distinguished id, opened with erased records allowed.
VySmartPtr<VyDbBlockTableRecord> blkTabOpenSpecial(const VyDbObjectId& id,
                                                   VyDbOpenMode mode = kVyDbForRead) {
  return blkTabOpenRecordAs<VyDbBlockTableRecord>(id, mode, true);
}

// Reads the next record of the table (group 0 names its DXF type).
VySmartPtr<VyDbBlockTableRecord> blkTabReadRecord(VyDbDxfFiler* filer) {
  filer->nextItem();
  const VyString type = filer->readString();
  VySmartPtr<VyDbBlockTableRecord> record = VyDbBlockTableRecord::createNew();
  VyRxClass* cls = record->runtimeClass();
  if (!cls || cls->dxfName().compare(type) != 0)
    throw VyError(eBadDxfSequence);
  const VyResult r = record->dxfIn(filer);
  if (r != eOk)
    throw VyError(r);
  return record;
}

} // namespace

const char16_t* vyDbModelSpaceName(int32_t version) {
  return vyDwgAtMost(version, VyDwgRelease::kR12) ? u"$MODEL_SPACE" : u"*Model_Space";
}
const char16_t* vyDbPaperSpaceName(int32_t version) {
  return vyDwgAtMost(version, VyDwgRelease::kR12) ? u"$PAPER_SPACE" : u"*Paper_Space";
}

// ---- The distinguished records ------------------------------------------------------------------

VyDbObjectId& VyDbBlockTable::modelSpaceIdField() { return m_modelSpaceId; }
VyDbObjectId& VyDbBlockTable::paperSpaceIdField() { return m_paperSpaceId; }
const VyDbObjectId& VyDbBlockTable::modelSpaceIdField() const { return m_modelSpaceId; }
const VyDbObjectId& VyDbBlockTable::paperSpaceIdField() const { return m_paperSpaceId; }

// ---- Lookups ------------------------------------------------------------------------------------

VyDbObjectId VyDbBlockTable::getIdByName(const VyString& name, bool includeErased) const {
  checkReadable();
  for (const VyDbObjectId* id : {&m_modelSpaceId, &m_paperSpaceId}) {
    VySmartPtr<VyDbBlockTableRecord> record = blkTabOpenSpecial(*id);
    if (record && vyDbCompareSymbolNames(record->getName(), name) == 0)
      return *id;
  }
  return VyDbSymbolTable::getIdByName(name, includeErased);
}

VySmartPtr<VyDbSymbolTableRecord>
VyDbBlockTable::openByName(const VyString& name, VyDbOpenMode mode, bool openErased) const {
  checkReadable();
  VyDbObjectId id;
  if (blkTabEqualsNoCase(name, u"*Model_Space"))
    id = m_modelSpaceId;
  else if (blkTabEqualsNoCase(name, u"*Paper_Space"))
    id = m_paperSpaceId;
  else
    id = VyDbSymbolTable::getIdByName(name, openErased);
  return blkTabOpenRecordAs<VyDbSymbolTableRecord>(id, mode, openErased);
}

bool VyDbBlockTable::containsId(const VyDbObjectId& id) const {
  checkReadable();
  if (id.isNull())
    return false;
  if (id.isSameObject(m_modelSpaceId) || id.isSameObject(m_paperSpaceId))
    return true;
  return tableImpl()->m_items.contains(id);
}

bool VyDbBlockTable::containsName(const VyString& name) const {
  checkReadable();
  VyString upper = name;
  upper.makeUpper();
  VyString model(u"*Model_Space");
  VyString paper(u"*Paper_Space");
  model.makeUpper();
  paper.makeUpper();
  if (upper.compare(model) == 0 || upper.compare(paper) == 0)
    return true;
  return VyDbSymbolTable::containsName(name);
}

VySmartPtr<VyDbSymbolTableIterator> VyDbBlockTable::createIterator(bool atStart,
                                                                   bool skipErased) const {
  return VySmartPtr<VyDbSymbolTableIterator>(newIterator(atStart, skipErased));
}

VySmartPtr<VyDbBlockTableIterator> VyDbBlockTable::newIterator(bool atStart,
                                                               bool skipErased) const {
  checkReadable();
  VySmartPtr<VyDbBlockTableIterator> it =
      VyRxObjectImpl<VyDbBlockTableIterator>::createObject(this);
  it->start(atStart, skipErased);
  return it;
}

// ---- Adding records -----------------------------------------------------------------------------

VyDbObjectId VyDbBlockTable::add(VyDbSymbolTableRecord* record) {
  checkWritable(false, false);
  if (!record)
    throw VyError(eInvalidInput);
  VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(record);
  if (!block)
    throw VyError_NotThatKindOfClass(record->runtimeClass(), VyDbBlockTableRecord::desc());
  VyDbBlockTableRecordImpl* d = block->blockImpl();
  const VyString stem = d->m_name;
  if (!stem.isEmpty() && stem.getAt(0) == u'*') {
    const VyDbObjectId ownId = block->objectId();
    if (!ownId.isNull() && tableImpl()->m_items.contains(ownId))
      throw VyError_DuplicateRecordName(ownId);
    const bool anonymousStem = stem.length() == 2 || (stem.length() > 2 && stem.getAt(2) == u'|');
    if (anonymousStem) {
      d->setFlags(static_cast<uint8_t>(d->getFlags() | VyDbBlockTableRecord::kAnonymous));
    } else {
      // Only the space's own name makes a record the space: a numbered layout block
      // ("*Paper_Space0") shares the stem but is an ordinary record.
      const VyString full = d->m_fullName.isEmpty() ? stem : d->m_fullName;
      VyDbObjectId* field = nullptr;
      if (blkTabEqualsNoCase(full, u"*Model_Space") && m_modelSpaceId.isNull())
        field = &m_modelSpaceId;
      else if (blkTabEqualsNoCase(full, u"*Paper_Space") && m_paperSpaceId.isNull())
        field = &m_paperSpaceId;
      if (field) {
        VyDbDatabase* db = database();
        if (!db)
          throw VyError(eNoDatabase);
        const VyDbObjectId id = vyDbSymtabEnterRecord(this, db, block);
        checkWritable();
        *field = id;
        return id;
      }
    }
    if (d->m_blockFlags & VyDbBlockTableRecord::kNameNotNormalised)
      d->m_fullName.format(u"%ls%d", stem.c_str(), static_cast<int>(tableImpl()->m_items.length()));
  }
  return VyDbSymbolTable::add(record);
}

// ---- Files --------------------------------------------------------------------------------------

VyResult VyDbBlockTable::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbSymbolTable::readDwgFields(filer);
  if (r != eOk)
    return r;
  m_modelSpaceId = filer->readHardOwnershipId();
  m_paperSpaceId = filer->readHardOwnershipId();
  return eOk;
}

void VyDbBlockTable::writeDwgFields(VyDbDwgFiler* filer) const {
  checkReadable();
  VyDbSymbolTable::writeDwgFields(filer);
  filer->writeHardOwnershipId(m_modelSpaceId);
  filer->writeHardOwnershipId(m_paperSpaceId);
}

void VyDbBlockTable::writeDxf(VyDbDxfFiler* filer) const {
  checkReadable();
  filer->writeString(0, VyString(u"TABLE"));
  if (vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR12))
    writeDxfFieldsR12(filer);
  else
    dxfOut(filer);
  if (filer->filerType() != kVyDbFileFiler)
    return;
  VySmartPtr<VyDbBlockTableIterator> it = newIterator(true, true);
  for (; !it->done(); it->step(true, true)) {
    const VyDbObjectId id = it->recordId();
    if (id.isNull())
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
    const VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(obj.get());
    if (!record)
      continue;
    filer->writeString(0, record->runtimeClass()->dxfName());
    if (vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR12))
      record->writeDxfFieldsR12(filer);
    else
      record->dxfOut(filer);
  }
  filer->writeString(0, VyString(u"ENDTAB"));
}

VyResult VyDbBlockTable::readDxf(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = dxfIn(filer);
  if (r != eOk)
    return r;
  VyDbDatabase* db = database() ? database() : filer->database();
  const int32_t version = filer->dwgVersion();
  for (;;) {
    if (filer->nextItem() != 0)
      throw VyError(eBadDxfSequence);
    if (filer->readString().compare(u"ENDTAB") == 0)
      return eOk;
    filer->pushBackItem();
    VySmartPtr<VyDbBlockTableRecord> record = blkTabReadRecord(filer);
    if (!record || !record->isNewObject() || containsId(record->objectId()))
      continue;
    VyDbBlockTableRecordImpl* d = record->blockImpl();
    VyString name = d->m_fullName;
    if (name.isEmpty()) {
      VyString generated;
      generated.format(u"%ls_%d",
                       vyDbSymtabMessage(db, eWxAuditGenerated, u"$WX_AUDIT_GENERATED").c_str(), 0);
      record->setNameAndKeyRaw(generated, generated);
      vyDbSymtabReportReadRepair(filer, record.get(),
                                 vyDbSymtabMessage(db, eRecordNameIsEmpty, u"Record name is empty"),
                                 generated);
      name = generated;
    }
    if (blkTabEqualsNoCase(name, vyDbModelSpaceName(version)) ||
        blkTabEqualsNoCase(name, vyDbPaperSpaceName(version))) {
      add(record.get());
    } else if (openByName(name, kVyDbForWrite, false)) {
      vyDbSymtabReportReadRepair(filer, record.get(),
                                 vyDbSymtabMessage(db, eDuplicateRecordNameAudit,
                                                   u"Duplicate record name \"%ls\"", name.c_str()),
                                 vyDbSymtabMessage(db, eIgnored, u"Ignored"));
      continue;
    } else {
      VyDbSymbolTable::add(record.get());
    }
    if (d->m_fullName.compare(name) != 0) {
      VyString key;
      VyString full;
      vyDbNormalizeBlockName(name, version, key, full);
      record->setNameAndKeyRaw(name, key);
      tableImpl()->markUnsorted();
    }
  }
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbBlockTable::audit(VyDbAuditInfo* info) {
  VyDbSymbolTable::audit(info);
  if (!info)
    return;
  checkReadable();
  VyDbDatabase* db = database();
  const bool fix = info->fixErrors();
  int32_t n = 0;
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  VyDbSymbolTableImpl* d = tableImpl();

  const uint32_t count = d->m_items.length();
  for (uint32_t i = 0; i < count && i < d->m_items.length(); ++i) {
    const VyDbObjectId id = d->m_items[i];
    if (id.isNull() || id.isErased())
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
    VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(obj.get());
    VyString finding;
    if (!record) {
      const VyString what = obj ? vyDbObjectDescription(obj.get()) : vyDbIdToHandleText(id);
      finding = vyDbSymtabMessage(db, eEntryObject, u"Entry object %ls", what.c_str());
    } else if (id.isSameObject(m_modelSpaceId) || id.isSameObject(m_paperSpaceId)) {
      const char16_t* which = id.isSameObject(m_modelSpaceId) ? u"*Model_Space" : u"*Paper_Space";
      finding = vyDbSymtabMessage(db, eDuplicateBlockRecordEntry,
                                  u"Duplicate entry of \"%ls\" in BlockRecord Table", which);
    }
    if (!finding.isEmpty()) {
      ++n;
      info->printError(this, finding, invalid, vyDbSymtabMessage(db, eRemoved, u"Removed"));
      if (fix) {
        promoteToWrite();
        checkWritable();
        d->m_items.setAt(i, VyDbObjectId());
        uint32_t at = 0;
        if (d->m_sorted.find(static_cast<int32_t>(i), at))
          d->m_sorted.removeAt(at);
      }
      continue;
    }
    if (fix) {
      record->setListPosition(static_cast<int32_t>(i));
      record->promoteToWrite();
      record->checkWritable();
      record->clearBlockReferenceIds();
    }
  }

  const int32_t version = db ? db->fileVersion() : vyDwgNumber(VyDwgRelease::k2018);
  struct Special {
    VyDbObjectId* id;
    const char16_t* name;
  } specials[] = {{&m_modelSpaceId, u"*Model_Space"}, {&m_paperSpaceId, u"*Paper_Space"}};
  for (const Special& s : specials) {
    VySmartPtr<VyDbObject> obj =
        s.id->isNull() ? VySmartPtr<VyDbObject>() : s.id->tryOpenObject(kVyDbForRead);
    if (obj && !VyDbBlockTableRecord::cast(obj.get()))
      throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockTableRecord::desc());
    VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(obj.get());
    if (!record) {
      ++n;
      info->printError(this,
                       vyDbSymtabMessage(db, eBlockTableRecordIsMissing,
                                         u"BlockTableRecord %ls is missing", s.name),
                       invalid, vyDbSymtabMessage(db, eCreated, u"Created"));
      if (fix && db) {
        VySmartPtr<VyDbBlockTableRecord> made = VyDbBlockTableRecord::createNew();
        made->setName(VyString(s.name));
        promoteToWrite();
        checkWritable();
        *s.id = db->registerObject(made.get());
      }
      continue;
    }
    if (fix) {
      record->promoteToWrite();
      record->checkWritable();
      record->clearBlockReferenceIds();
    }
    const VyString current = record->getName();
    const bool model = s.id == &m_modelSpaceId;
    const char16_t* expected = model ? vyDbModelSpaceName(version) : vyDbPaperSpaceName(version);
    if (!blkTabEqualsNoCase(current, expected)) {
      ++n;
      info->printError(this,
                       vyDbSymtabMessage(db, eRecordName, u"\"%ls\" record name \"%ls\"", s.name,
                                         current.c_str()),
                       invalid, vyDbSymtabMessage(db, eRepaired, u"Repaired"));
      if (fix) {
        record->promoteToWrite();
        record->checkWritable();
        record->setNameAndKeyRaw(VyString(s.name), VyString(s.name));
      }
    }
  }
  if (n > 0) {
    info->countErrorsFound(n);
    if (fix)
      info->countErrorsFixed(n);
  }
}

// ---- Older releases -----------------------------------------------------------------------------

void VyDbBlockTable::prepareForOlderSave(int32_t saveType, int32_t version) {
  if (saveType != 0 && vyDwgAtMost(version, VyDwgRelease::kR12)) {
    struct Special {
      const VyDbObjectId* id;
      const char16_t* name;
    } specials[] = {{&m_modelSpaceId, u"$MODEL_SPACE"}, {&m_paperSpaceId, u"$PAPER_SPACE"}};
    for (const Special& s : specials) {
      const VyDbObjectId listed = VyDbSymbolTable::getIdByName(VyString(s.name), false);
      if (!listed.isNull()) {
        VySmartPtr<VyDbObject> obj = listed.openOrThrow(kVyDbForWrite);
        obj->setErased(true);
      }
      if (s.id->isNull())
        continue;
      VySmartPtr<VyDbObject> obj = s.id->openOrThrow(kVyDbForWrite);
      VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(obj.get());
      if (!record)
        throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockTableRecord::desc());
      // The distinguished records are outside the name index: renaming needs no re-keying.
      record->setNameAndKeyRaw(VyString(s.name), VyString(s.name));
    }
  }
  tableImpl()->prepareForOlderSave(this, saveType, version);
}

void VyDbBlockTable::updateRecordPositions() {
  checkWritable(false, false);
  VyDbSymbolTableImpl* d = tableImpl();
  const VyArray<VyDbObjectId> items = d->m_items;
  for (uint32_t i = 0; i < items.length(); ++i) {
    if (items[i].isNull())
      continue;
    VySmartPtr<VyDbObject> obj = items[i].tryOpenObject(kVyDbForWrite, true);
    if (VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(obj.get()))
      record->setListPosition(static_cast<int32_t>(i));
  }
  d->markUnsorted();
}

void vyDbSetPaperSpaceBlock(VyDbBlockTable* table, const VyDbObjectId& id) {
  if (!table)
    throw VyError(eInvalidInput);
  table->checkReadable();
  VyDbSymbolTableImpl* d = table->tableImpl();
  uint32_t at = 0;
  if (id.isNull() || !d->m_items.find(id, at))
    throw VyError(eInvalidDrawing);
  VyDbObjectId& current = table->paperSpaceIdField();
  VySmartPtr<VyDbObject> oldObj;
  VyDbBlockTableRecord* oldRecord = nullptr;
  if (!current.isNull()) {
    oldObj = current.openOrThrow(kVyDbForWrite, true);
    oldRecord = VyDbBlockTableRecord::cast(oldObj.get());
    if (!oldRecord)
      throw VyError_NotThatKindOfClass(oldObj->runtimeClass(), VyDbBlockTableRecord::desc());
  }
  VySmartPtr<VyDbObject> newObj = id.openOrThrow(kVyDbForWrite, true);
  VyDbBlockTableRecord* newRecord = VyDbBlockTableRecord::cast(newObj.get());
  if (!newRecord)
    throw VyError_NotThatKindOfClass(newObj->runtimeClass(), VyDbBlockTableRecord::desc());
  table->promoteToWrite();
  table->checkWritable();
  const VyDbObjectId oldId = current;
  d->m_items.setAt(at, oldId);
  current = id;
  d->markUnsorted();
  const VyString newStem = newRecord->blockImpl()->m_name;
  newRecord->setNameAndKeyRaw(newStem, newStem);
  if (oldRecord) {
    const VyString oldStem = oldRecord->blockImpl()->m_name;
    VyString numbered;
    numbered.format(u"%ls%d", oldStem.c_str(), static_cast<int>(at));
    oldRecord->setNameAndKeyRaw(numbered, oldStem);
  }
}

// ---- Iterator -----------------------------------------------------------------------------------

VY_RX_DEFINE_COMMON_MEMBERS(VyDbBlockTableIterator, VyDbSymbolTableIterator)

VySmartPtr<VyDbBlockTableIterator> VyDbBlockTableIterator::createObject() {
  vyrxThrowNotInitialized();
}
void VyDbBlockTableIterator::rxInit() {
  vyrxInitClass(g_pDesc, u"VyDbBlockTableIterator", VyDbSymbolTableIterator::desc(), nullptr, 0, 0,
                0, nullptr);
}
void VyDbBlockTableIterator::rxUninit() { vyrxUninitClass(g_pDesc); }
VyRxClass* VyDbBlockTableIterator::runtimeClass() const {
  return g_pDesc ? g_pDesc : VyDbSymbolTableIterator::runtimeClass();
}

VyDbBlockTableIterator::VyDbBlockTableIterator(const VyDbBlockTable* table)
    : VyDbSymbolTableIterator(table) {
  if (table) {
    m_modelSpaceId = table->modelSpaceIdField();
    m_paperSpaceId = table->paperSpaceIdField();
  }
}

VyDbBlockTableIterator::~VyDbBlockTableIterator() = default;

void VyDbBlockTableIterator::start(bool atStart, bool skipErased) {
  m_phase = atStart ? 0 : 2;
  VyDbSymbolTableIterator::start(atStart, skipErased);
}

bool VyDbBlockTableIterator::done() const {
  if (m_phase == 3)
    return true;
  if (m_phase == 2)
    return VyDbSymbolTableIterator::done();
  return false;
}

VyDbObjectId VyDbBlockTableIterator::recordId() const {
  switch (m_phase) {
  case 0:
    return m_modelSpaceId;
  case 1:
    return m_paperSpaceId;
  case 2:
    return VyDbSymbolTableIterator::recordId();
  default:
    return VyDbObjectId();
  }
}

VySmartPtr<VyDbSymbolTableRecord> VyDbBlockTableIterator::openRecord(VyDbOpenMode mode,
                                                                     bool openErased) const {
  const VyDbObjectId id = recordId();
  return blkTabOpenRecordAs<VyDbSymbolTableRecord>(id, mode, openErased);
}

void VyDbBlockTableIterator::step(bool forward, bool skipErased) {
  if (forward) {
    if (m_phase == 0) {
      m_phase = 1;
    } else if (m_phase == 1) {
      m_phase = 2;
      VyDbSymbolTableIterator::start(true, skipErased);
    } else {
      VyDbSymbolTableIterator::step(true, skipErased);
    }
    return;
  }
  switch (m_phase) {
  case 2:
    VyDbSymbolTableIterator::step(false, skipErased);
    if (VyDbSymbolTableIterator::done())
      m_phase = 1;
    break;
  case 1:
    m_phase = 0;
    break;
  case 0:
    m_phase = 3;
    break;
  default:
    break;
  }
}

bool VyDbBlockTableIterator::seekId(const VyDbObjectId& id) {
  if (!id.isNull() && id.isSameObject(m_modelSpaceId)) {
    m_phase = 0;
    return true;
  }
  if (!id.isNull() && id.isSameObject(m_paperSpaceId)) {
    m_phase = 1;
    return true;
  }
  m_phase = 2;
  return VyDbSymbolTableIterator::seekId(id);
}

bool VyDbBlockTableIterator::seekRecord(const VyDbSymbolTableRecord* record) {
  return record && seekId(record->objectId());
}
