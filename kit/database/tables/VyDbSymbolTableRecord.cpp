// The symbol table record base: names and their validity, the flag byte, the external-reference
// dependency, the file forms and the audits of name and dependency.
#include "kit/database/tables/VyDbSymbolTableRecord.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/services/VyDbSymbolUtil.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VyDbSymbolTableRecordImpl* symRecData(const VyDbSymbolTableRecord* r) {
  return static_cast<VyDbSymbolTableRecordImpl*>(r->impl());
}
const VyDbSymbolTableRecordImpl* symRecReadable(const VyDbSymbolTableRecord* r) {
  return static_cast<const VyDbSymbolTableRecordImpl*>(r->checkReadable());
}

// The owner of the record opened as a symbol table (erased allowed); null when it is none.
VySmartPtr<VyDbSymbolTable> symRecOwnerTable(const VyDbObjectId& ownerId, VyDbOpenMode mode) {
  if (ownerId.isNull())
    return VySmartPtr<VyDbSymbolTable>();
  VySmartPtr<VyDbObject> owner = ownerId.tryOpenObject(mode, true);
  return VySmartPtr<VyDbSymbolTable>(VyDbSymbolTable::cast(owner.get()));
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbSymbolTableRecord, VyDbObject)
void VyDbSymbolTableRecord::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbSymbolTableRecord", VyDbObject::desc(),
                vyDbPseudoConstructor<VyDbSymbolTableRecord>, 0, 0, 0, u"SYMBOL_TABLE_RECORD",
                u"AutoCAD 2000", nullptr, 384);
}
void VyDbSymbolTableRecord::rxUninit() { vyrxUninitClass(g_pDesc); }

// ---- Construction and fields --------------------------------------------------------------------

VyDbSymbolTableRecord::VyDbSymbolTableRecord() : VyDbObject(new VyDbSymbolTableRecordImpl()) {}
VyDbSymbolTableRecord::VyDbSymbolTableRecord(VyDbSymbolTableRecordImpl* impl) : VyDbObject(impl) {}
VyDbSymbolTableRecord::~VyDbSymbolTableRecord() = default;

VyDbSymbolTableRecordImpl* VyDbSymbolTableRecord::recordImpl() const { return symRecData(this); }

VyDbSymbolTableRecordImpl::~VyDbSymbolTableRecordImpl() = default;

VyDbSymbolTableRecordImpl* VyDbSymbolTableRecordImpl::getImpl(const VyDbSymbolTableRecord* r) {
  return symRecData(r);
}

VyString VyDbSymbolTableRecord::getName() const { return symRecReadable(this)->name(); }

void VyDbSymbolTableRecord::setName(const VyString& name) {
  checkWritable();
  if (vyDbFindInvalidSymbolNameChar(name, false) >= 0)
    throw VyError(eInvalidSymbolTableName);
  symRecData(this)->setName(this, name);
}

bool VyDbSymbolTableRecord::isDependent() const {
  return (symRecReadable(this)->getFlags() & VyDbSymbolTableRecordImpl::kDependent) != 0;
}
bool VyDbSymbolTableRecord::isResolved() const {
  return (symRecReadable(this)->getFlags() & VyDbSymbolTableRecordImpl::kResolved) != 0;
}
VyDbObjectId VyDbSymbolTableRecord::xrefBlockId() const {
  return symRecReadable(this)->m_xrefBlockId;
}
void VyDbSymbolTableRecord::setXrefBlockId(const VyDbObjectId& id) {
  symRecData(this)->setXrefBlockId(id, this);
}
uint8_t VyDbSymbolTableRecord::flags() const { return symRecReadable(this)->getFlags(); }
void VyDbSymbolTableRecord::setFlags(uint8_t flags) {
  checkWritable();
  symRecData(this)->setFlags(flags);
}

void VyDbSymbolTableRecord::swapIdHook() { vyDbMarkOwnerIndexUnsorted(objectId()); }

void VyDbSymbolTableRecord::subSwapIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                                          bool exchangeExtensionDictionary) {
  VyDbObject::subSwapIdWith(otherId, exchangeXData, exchangeExtensionDictionary);
  swapIdHook();
  vyDbMarkOwnerIndexUnsorted(otherId);
}

// ---- Name validity ------------------------------------------------------------------------------

int32_t vyDbFindInvalidSymbolNameChar(const VyString& name, bool allowAnonymous) {
  const int32_t n = name.length();
  if (n == 0)
    return -1;
  const char16_t* s = name.c_str();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t ch = s[i];
    if (i == 0 && ch == u'*') {
      if (allowAnonymous && n > 1)
        continue;
      return 0;
    }
    if (ch == u' ' || ch == u'|') {
      if (i == 0 || i == n - 1)
        return i;
      continue;
    }
    if (!vyDbNameCharAllowed(ch))
      return i;
  }
  return -1;
}

VyString vyDbGeneratedName(const VyDbObjectId& id) {
  VyString name = vyDbSymtabMessage(id.database(), 512, u"$WX_AUDIT_GENERATED");
  name += u'_';
  name += vyDbIdToHandleText(id);
  return name;
}

// ---- Renaming -----------------------------------------------------------------------------------

void VyDbSymbolTableRecordImpl::setName(VyDbSymbolTableRecord* record, const VyString& name) {
  if (m_name.compare(name) == 0)
    return;
  if (!record->isDatabaseResident()) {
    m_name = name;
    return;
  }
  if (name.isEmpty())
    throw VyError(eEmptyRecordName);
  VySmartPtr<VyDbSymbolTable> table = symRecOwnerTable(record->getOwnerId(), kVyDbForWrite);
  if (!table) {
    m_name = name;
    return;
  }
  table->checkWritable();
  VyDbObjectId existing;
  VyDbSymbolTableImpl* index = table->tableImpl();
  const VyResult r = index->rename(m_name, name, record->objectId());
  if (r == eOk)
    return;
  if (r == eKeyNotFound) {
    m_name = name;
    return;
  }
  if (r == eDuplicateRecordName)
    throw VyError_DuplicateRecordName(table->getIdByName(name));
  throw VyError(r);
}

void VyDbSymbolTableRecordImpl::setXrefBlockId(const VyDbObjectId& id,
                                               VyDbSymbolTableRecord* record) {
  record->checkWritable();
  m_xrefBlockId = id;
  if (id.isNull())
    setFlags(getFlags() & ~kDependent);
  else
    setFlags(getFlags() | kDependent);
}

void VyDbSymbolTableRecordImpl::setXrefBlockIdFromName(const VyDbSymbolTable* blockTable) {
  const int32_t bar = m_name.find(u'|');
  if (bar <= 0 || !blockTable)
    return;
  m_xrefBlockId = blockTable->getIdByName(m_name.left(bar));
}

void VyDbSymbolTableRecordImpl::clearDependencyWithoutBar() {
  if ((getFlags() & kDependent) && m_name.find(u'|') < 0)
    setFlags(getFlags() & ~(kDependent | kResolved));
}

bool VyDbSymbolTableRecordImpl::canEraseForGood() const {
  vyDbMarkOwnerIndexUnsorted(m_id);
  return true;
}

void vyDbMarkOwnerIndexUnsorted(const VyDbObjectId& recordId) {
  VyDbStub* stub = recordId.stub();
  if (!stub)
    return;
  const VyDbObjectId owner = stub->ownerId();
  VyDbStub* ownerStub = owner.stub();
  // The table object in memory is marked directly: no open (the owner may be busy closing).
  if (!ownerStub || ownerStub->hasFlags(VyDbStub::kAnyPlaceholder))
    return;
  if (VyDbSymbolTable* table = VyDbSymbolTable::cast(ownerStub->object()))
    table->tableImpl()->markUnsorted();
}

// ---- Erasing ------------------------------------------------------------------------------------

VyResult VyDbSymbolTableRecord::subErase(bool erasing) {
  if (erasing)
    return eOk;
  VySmartPtr<VyDbSymbolTable> table = symRecOwnerTable(getOwnerId(), kVyDbForRead);
  if (table && table->uniqueNames(this) && table->containsName(symRecData(this)->name()))
    return eDuplicateRecordName;
  return eOk;
}

// ---- DWG and DXF fields -------------------------------------------------------------------------

VyResult VyDbSymbolTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbSymbolTableRecordImpl* d = symRecData(this);
  d->m_name = filer->readString();
  uint8_t flags = d->getFlags();
  if (filer->filerType() != kVyDbFileFiler) {
    flags = filer->readUInt8();
  } else if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2004)) {
    const int16_t word = filer->readInt16();
    flags = (word & 0x100) ? (flags | VyDbSymbolTableRecordImpl::kDependent)
                           : (flags & ~VyDbSymbolTableRecordImpl::kDependent);
  } else {
    flags = filer->readBool() ? (flags | VyDbSymbolTableRecordImpl::kDwgLegacyBit)
                              : (flags & ~VyDbSymbolTableRecordImpl::kDwgLegacyBit);
    flags = (filer->readInt16() & 1) ? (flags | VyDbSymbolTableRecordImpl::kResolved)
                                     : (flags & ~VyDbSymbolTableRecordImpl::kResolved);
    flags = filer->readBool() ? (flags | VyDbSymbolTableRecordImpl::kDependent)
                              : (flags & ~VyDbSymbolTableRecordImpl::kDependent);
  }
  d->setFlags(flags);
  d->m_xrefBlockId = filer->readHardPointerId();
  if (filer->filerType() == kVyDbFileFiler)
    vyDbSymtabNoteFileName(database(), d->m_name);
  return eOk;
}

void VyDbSymbolTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbSymbolTableRecordImpl* d = symRecReadable(this);
  filer->writeString(d->name());
  const uint8_t flags = d->getFlags();
  const bool dependent = (flags & VyDbSymbolTableRecordImpl::kDependent) != 0;
  if (filer->filerType() != kVyDbFileFiler) {
    filer->writeUInt8(flags);
  } else if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2004)) {
    filer->writeInt16(dependent ? 256 : 0);
  } else {
    filer->writeBool(true);
    filer->writeInt16((flags & VyDbSymbolTableRecordImpl::kResolved) ? 1 : 0);
    filer->writeBool(dependent);
  }
  filer->writeHardPointerId(dependent ? d->m_xrefBlockId : VyDbObjectId());
}

VyResult VyDbSymbolTableRecord::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  // Name and flags belong to the derived record's subclass.
  if (filer->atSubclassData(u"AcDbSymbolTableRecord"))
    vyDbDxfSkipFields(filer, true);
  return eOk;
}

void VyDbSymbolTableRecord::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbSymbolTableRecordImpl* d = symRecReadable(this);
  const VyString name = d->name();
  if (name.isEmpty() && !d->allowsEmptyDxfName())
    throw VyError(eInvalidSymbolTableName);
  filer->writeSubclassMarker(VyString(u"AcDbSymbolTableRecord"));
  filer->writeSubclassMarker(runtimeClass()->name());
  filer->writeString(2, name);
  if (d->writesDxfFlags())
    filer->writeInt16(70, static_cast<int16_t>(d->getFlags() & 0xBF));
}

void VyDbSymbolTableRecord::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  const VyDbSymbolTableRecordImpl* d = symRecReadable(this);
  filer->writeString(2, d->name());
  filer->writeInt16(70, static_cast<int16_t>(d->getFlags() & 0xBF));
}

// ---- Audits -------------------------------------------------------------------------------------

namespace {

// The block named by the prefix in the database's block table (live), or null.
VyDbObjectId symRecBlockByName(VyDbDatabase* db, const VyString& name) {
  if (!db)
    return VyDbObjectId();
  VySmartPtr<VyDbObject> t = db->blockTableId().tryOpenObject(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(t.get());
  return table ? table->getIdByName(name) : VyDbObjectId();
}

// The block record behind the id when it opens as a record; its flag byte and path.
struct SymRecBlockInfo {
  bool opened = false;
  uint8_t flags = 0;
  VyString name;
  VyString path;
  VyString description;
};

SymRecBlockInfo symRecBlockInfo(const VyDbObjectId& id) {
  SymRecBlockInfo info;
  if (id.isNull())
    return info;
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
  VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
  if (!rec)
    return info;
  VyDbSymbolTableRecordImpl* d = rec->recordImpl();
  info.opened = true;
  info.flags = d->getFlags();
  info.name = d->name();
  info.path = d->xrefBlockPath();
  info.description = vyDbObjectDescription(rec);
  return info;
}

constexpr uint8_t kSymRecBlockXref = 0x04;
constexpr uint8_t kSymRecBlockOverlay = 0x08;

} // namespace

void vyDbSymtabAuditReport(VyDbAuditInfo* audit, const VyDbObject* object, const VyString& value,
                           const VyString& validation, const VyString& defaultValue) {
  if (!audit)
    return;
  audit->printError(object, value, validation, defaultValue);
  audit->countErrorsFound(1);
  if (audit->fixErrors())
    audit->countErrorsFixed(1);
}

int32_t VyDbSymbolTableRecordImpl::findInvalidChar(const VyString& name) const {
  return vyDbFindInvalidSymbolNameChar(name, false);
}

void VyDbSymbolTableRecord::audit(VyDbAuditInfo* audit) {
  VyDbObject::audit(audit);
  if (!audit)
    return;
  VyDbSymbolTableRecordImpl* d = recordImpl();
  d->auditXrefDependency(this, audit);
  d->auditName(this, audit);
}

void VyDbSymbolTableRecordImpl::auditName(VyDbSymbolTableRecord* record, VyDbAuditInfo* audit) {
  if (!audit)
    return;
  VyDbDatabase* db = record->database();
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  const VyString current = name();
  if (current.isEmpty()) {
    const VyString generated = vyDbGeneratedName(record->objectId());
    vyDbSymtabAuditReport(audit, record,
                          vyDbSymtabMessage(db, eRecordNameIsEmpty, u"Record name is empty"),
                          invalid, generated);
    if (audit->fixErrors()) {
      record->promoteToWrite();
      record->checkWritable();
      setNameRaw(generated);
    }
    return;
  }
  const int32_t bad = findInvalidChar(current);
  if (bad < 0)
    return;
  VyString generated = vyDbGeneratedName(record->objectId());
  const int32_t bar = current.find(u'|');
  if (bar > 0 && bad >= bar && generated.find(u'|') < 0)
    generated = current.left(bar + 1) + generated;
  vyDbSymtabAuditReport(
      audit, record, vyDbSymtabMessage(db, eCharactersInRecordName, u"Character(s) in record name"),
      invalid, generated);
  if (audit->fixErrors()) {
    record->promoteToWrite();
    record->checkWritable();
    setNameRaw(generated);
  }
}

void VyDbSymbolTableRecordImpl::auditXrefDependency(VyDbSymbolTableRecord* record,
                                                    VyDbAuditInfo* audit) {
  if (!audit)
    return;
  VyDbDatabase* db = record->database();
  const bool fix = audit->fixErrors();
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  const VyString current = name();
  const int32_t bar = current.find(u'|');
  const VyString prefix = bar >= 0 ? current.left(bar) : VyString();
  auto writable = [&] {
    record->promoteToWrite();
    record->checkWritable();
  };
  // Not marked dependent, though the name's prefix names a valid external reference block.
  auto reportValidBlockWithBar = [&](const SymRecBlockInfo& valid) {
    vyDbSymtabAuditReport(
        audit, record,
        vyDbSymtabMessage(db, eNotXrefDependentNameHasBar,
                          u"Is not externally dependent on an Xref, but XRefBlockId (%ls) is "
                          u"valid and name has vertical bar",
                          valid.description.c_str()),
        invalid, vyDbSymtabMessage(db, eSetToTrue, u"Set to True"));
  };
  bool dependentPath = false; // step 3 (dependent) or step 4 (not dependent)
  SymRecBlockInfo block;

  if (getFlags() & kDependent) {
    block = symRecBlockInfo(m_xrefBlockId);
    if (!block.opened && bar > 0) {
      const VyDbObjectId found = symRecBlockByName(db, prefix);
      SymRecBlockInfo candidate = symRecBlockInfo(found);
      if (candidate.opened && (candidate.flags & kSymRecBlockXref) && !candidate.path.isEmpty()) {
        vyDbSymtabAuditReport(
            audit, record,
            vyDbSymtabMessage(db, eXrefDependentBadXrefBlockId,
                              u"Is externally dependent on an Xref, but XRefBlockId (%ls)",
                              prefix.c_str()),
            invalid, vyDbSymtabMessage(db, eCreated, u"Created"));
        if (fix) {
          writable();
          m_xrefBlockId = found;
        }
        block = candidate;
      }
    }
    if (!block.opened || !(block.flags & (kSymRecBlockXref | kSymRecBlockOverlay)) ||
        block.path.isEmpty()) {
      const VyString handle = vyDbIdToHandleText(m_xrefBlockId);
      vyDbSymtabAuditReport(
          audit, record,
          vyDbSymtabMessage(db, eXrefDependentBadXrefBlock,
                            u"Is externally dependent on an Xref, but Xref BlockRecord (%ls)",
                            handle.c_str()),
          invalid, vyDbSymtabMessage(db, eRemovedDependence, u"Removed dependence"));
      if (fix) {
        writable();
        setFlags(getFlags() & ~(kDependent | kResolved));
        m_xrefBlockId = VyDbObjectId();
      }
    } else {
      dependentPath = true;
    }
  } else if (!m_xrefBlockId.isNull()) {
    block = symRecBlockInfo(m_xrefBlockId);
    if (block.opened && bar > 0 && prefix.compare(block.name) == 0) {
      reportValidBlockWithBar(block);
      if (fix) {
        writable();
        setFlags(getFlags() | kDependent);
      }
      dependentPath = true;
    } else {
      const VyString handle = vyDbIdToHandleText(m_xrefBlockId);
      vyDbSymtabAuditReport(
          audit, record,
          vyDbSymtabMessage(
              db, eNotXrefDependentButXrefBlockId,
              u"Is not externally dependent on an Xref, but XRefBlockId (%ls) is not Null",
              handle.c_str()),
          invalid, vyDbSymtabMessage(db, eSetToNull, u"Set to Null"));
      if (fix) {
        writable();
        m_xrefBlockId = VyDbObjectId();
      }
      block = SymRecBlockInfo();
    }
  } else if (bar > 0) {
    const VyDbObjectId found = symRecBlockByName(db, prefix);
    SymRecBlockInfo candidate = symRecBlockInfo(found);
    if (candidate.opened && (candidate.flags & (kSymRecBlockXref | kSymRecBlockOverlay))) {
      reportValidBlockWithBar(candidate);
      if (fix) {
        writable();
        uint8_t f = getFlags() | kDependent;
        f = (candidate.flags & kResolved) ? (f | kResolved) : (f & ~kResolved);
        setFlags(f);
        m_xrefBlockId = found;
      }
      block = candidate;
      dependentPath = true;
    }
  }

  if (dependentPath) {
    if (bar < 0 && block.opened && !current.isEmpty()) {
      const VyString fixed = block.name + u"|" + current;
      vyDbSymtabAuditReport(
          audit, record,
          vyDbSymtabMessage(db, eXrefDependentNameHasNoBar,
                            u"Is externally dependent on an Xref, but name (%ls) has no "
                            u"vertical bar",
                            current.c_str()),
          invalid, fixed);
      if (fix) {
        writable();
        setNameRaw(fixed);
      }
    }
    return;
  }
  if (bar > 0) {
    const VyString generated = vyDbGeneratedName(record->objectId());
    vyDbSymtabAuditReport(audit, record,
                          vyDbSymtabMessage(db, eNonXrefRecordHasVerticalBar,
                                            u"Non Xref-dependent record contains vertical bar."),
                          invalid, generated);
    if (fix) {
      writable();
      setNameRaw(generated);
    }
  }
}

// ---- Shared helpers -----------------------------------------------------------------------------

VyDbHostAppServices* vyDbSymtabHost(const VyDbDatabase* database) {
  return database ? database->getHostServices() : vyDbDefaultHostServices();
}

void vyDbSymtabReportReadRepair(VyDbFiler* filer, const VyDbObject* object, const VyString& message,
                                const VyString& outcome, bool outcomeInWarning) {
  VyDbDatabase* db = object->database() ? object->database() : filer->database();
  if (VyDbAuditInfo* audit = filer->controllerAuditInfo()) {
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    audit->printError(object, message, vyDbSymtabMessage(db, eInvalid, u"Invalid"), outcome);
    return;
  }
  VyString text = vyDbObjectDescription(object) + u": " + message;
  if (outcomeInWarning)
    text += VyString(u" - ") + outcome;
  vyDbSymtabHost(db)->warning(text);
}

void vyDbSymtabNoteFileName(const VyDbDatabase* database, const VyString& name) {
  if (vyDbFindInvalidSymbolNameChar(name, true) < 0)
    return;
  vyDbSymtabHost(database)->warning(
      vyDbSymtabMessage(database, eInvalidSymbolTableName, u"Invalid Symbol Table name") + u": " +
      name);
}

bool vyDbSymtabVisRetain(const VyDbDatabase*) { return true; }

int32_t vyDbSymtabCodePage(const VyDbDatabase*) { return vyAnsiCodePage(); }

bool vyDbSymtabRecordName(const VyDbObjectId& id, VyString& name) {
  VyDbStub* stub = id.stub();
  if (!stub)
    return false;
  if (!stub->hasFlags(VyDbStub::kAnyPlaceholder) && !stub->hasFlags(VyDbStub::kPermanentlyErased) &&
      stub->object()) {
    // A record in memory is read without an open: comparisons of a search must not run open
    // hooks once per step.
    if (const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(stub->object())) {
      rec->recordImpl()->getNameInto(name);
      return true;
    }
    return false;
  }
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead, true);
  const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
  if (!rec)
    return false;
  rec->recordImpl()->getNameInto(name);
  return true;
}

bool vyDbSymtabItemErased(const VyDbObjectId& id) {
  VyDbStub* stub = id.stub();
  if (!stub)
    return true;
  if (stub->hasFlags(VyDbStub::kAnyPlaceholder)) {
    // Loading the object tells its erased state.
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead, true);
    if (!obj)
      return true;
  }
  return id.isErased();
}
