// The linetype table's slots for "ByBlock" and "ByLayer": lookups, adding, the iterator, the
// file forms, the save and load steps of the slot records, and the table's audit.
#include "kit/database/tables/VyDbLinetypeTable.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VyDbLinetypeTableImpl* linetypeTabData(const VyDbSymbolTable* table) {
  return static_cast<VyDbLinetypeTableImpl*>(table->impl());
}

bool linetypeTabIsRecordClass(const VyRxClass* cls) {
  VyRxClass* wanted = VyDbLinetypeTableRecord::desc();
  return cls && wanted && cls->derivesFrom(wanted);
}

bool linetypeTabLive(const VyDbObjectId& id) { return !id.isNull() && !id.isErased(); }

} // namespace

bool vyDbIsByBlockLinetypeName(const VyString& name) { return name.iCompare(u"ByBlock") == 0; }
bool vyDbIsByLayerLinetypeName(const VyString& name) { return name.iCompare(u"ByLayer") == 0; }

// ---- Data part ----------------------------------------------------------------------------------

VyDbLinetypeTableImpl::~VyDbLinetypeTableImpl() = default;

VyDbObjectId VyDbLinetypeTableImpl::idAt(uint16_t index) const {
  if (index == kVyDbLinetypeIndexByLayer)
    return m_byLayerId;
  if (index == kVyDbLinetypeIndexByBlock)
    return m_byBlockId;
  return VyDbSymbolTableImpl::idAt(index);
}

uint16_t VyDbLinetypeTableImpl::indexOfId(const VyDbObjectId& id) const {
  if (id.isNull() || id == m_byLayerId)
    return kVyDbLinetypeIndexByLayer;
  if (id == m_byBlockId)
    return kVyDbLinetypeIndexByBlock;
  return VyDbSymbolTableImpl::indexOfId(id);
}

VyString VyDbLinetypeTableImpl::nameAt(uint16_t index) const {
  if (index == kVyDbLinetypeIndexByLayer)
    return VyString(u"ByLayer");
  if (index == kVyDbLinetypeIndexByBlock)
    return VyString(u"ByBlock");
  return VyDbSymbolTableImpl::nameAt(index);
}

uint16_t VyDbLinetypeTableImpl::indexOfName(const VyString& name) {
  if (vyDbIsByLayerLinetypeName(name))
    return kVyDbLinetypeIndexByLayer;
  if (vyDbIsByBlockLinetypeName(name))
    return kVyDbLinetypeIndexByBlock;
  return VyDbSymbolTableImpl::indexOfName(name);
}

bool VyDbLinetypeTableImpl::isRecordClass(const VyRxClass* recordClass) const {
  return linetypeTabIsRecordClass(recordClass);
}
VyString VyDbLinetypeTableImpl::dxfTableName() const { return VyString(u"LTYPE"); }
VyRxClass* VyDbLinetypeTableImpl::recordClass() const { return VyDbLinetypeTableRecord::desc(); }

void VyDbLinetypeTableImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                int32_t version) {
  VyDbSymbolTableImpl::prepareForOlderSave(object, saveType, version);
  const VyDbDatabase* db = object->database();
  for (const VyDbObjectId& id : {m_byBlockId, m_byLayerId}) {
    if (!linetypeTabLive(id) || id.database() != db)
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForWrite);
    if (VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get()))
      rec->recordImpl()->prepareForOlderSave(rec, saveType, version);
  }
}

void VyDbLinetypeTableImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                  int32_t version) {
  VyDbSymbolTableImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbDatabase* db = object->database();
  if (db && db->isAfterLoadSuspended())
    return;
  for (const VyDbObjectId& id : {m_byBlockId, m_byLayerId}) {
    if (!linetypeTabLive(id))
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForWrite);
    if (obj)
      obj->restoreAfterOlderLoadOnce(saveType, version, db ? db->auditInfo() : nullptr);
  }
}

// ---- Audit --------------------------------------------------------------------------------------

namespace {

// What the audit learns of one slot.
struct LinetypeTabSlotCheck {
  VyDbObjectId* slot;
  const char16_t* name;
  int32_t invalidNameMessage;
  const char16_t* invalidNameText;
  int32_t inListMessage;
  const char16_t* inListText;
  // The ordinary record of the slot's name, when the name index holds one.
  VyDbObjectId ordinary;
  // A misnamed record of the other slot that carries this slot's name.
  VyDbObjectId candidate;
  bool ordinaryTaken = false;
};

bool linetypeTabNameIs(const VyString& name, const char16_t* special) {
  return name.iCompare(special) == 0;
}

} // namespace

void VyDbLinetypeTableImpl::audit(VyDbSymbolTable* table, VyDbAuditInfo* info) {
  VyDbSymbolTableImpl::audit(table, info);
  if (!info)
    return;
  VyDbDatabase* db = table->database();
  const bool fix = info->fixErrors();
  int32_t errors = 0;
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  const VyString removed = vyDbSymtabMessage(db, eRemoved, u"Removed");
  const VyString created = vyDbSymtabMessage(db, eCreated, u"Created");
  auto writable = [&] {
    table->promoteToWrite();
    table->checkWritable();
  };

  LinetypeTabSlotCheck checks[2] = {
      {&m_byBlockId, u"ByBlock", 496, u"LineType ByBlock has invalid name \"%ls\"", 497,
       u"LineType ByBlock placed in ordinary list", VyDbObjectId(), VyDbObjectId(), false},
      {&m_byLayerId, u"ByLayer", 498, u"LineType ByLayer has invalid name %ls", 499,
       u"LineType ByLayer placed in ordinary list", VyDbObjectId(), VyDbObjectId(), false}};

  for (int which = 0; which < 2; ++which) {
    LinetypeTabSlotCheck& s = checks[which];
    LinetypeTabSlotCheck& other = checks[1 - which];
    int32_t pos = 0;
    if (findRecord(VyString(s.name), pos, false))
      s.ordinary = m_items[static_cast<uint32_t>(m_sorted[static_cast<uint32_t>(pos)])];
    VySmartPtr<VyDbObject> obj =
        s.slot->isNull() ? VySmartPtr<VyDbObject>() : s.slot->tryOpenObject(kVyDbForRead);
    VyDbLinetypeTableRecord* rec = VyDbLinetypeTableRecord::cast(obj.get());
    if (rec && linetypeTabNameIs(rec->recordImpl()->name(), s.name))
      continue;
    if (!rec) {
      // An empty slot, or one whose object does not open as a linetype: it is filled below.
      ++errors;
      info->printError(table,
                       vyDbSymtabMessage(db, eLineTypeMissing, u"LineType %ls missing", s.name),
                       invalid, s.ordinary.isNull() ? created : VyString(s.name));
      if (fix) {
        writable();
        *s.slot = VyDbObjectId();
      }
    } else {
      const VyString name = rec->recordImpl()->name();
      ++errors;
      info->printError(table,
                       vyDbSymtabMessage(db, s.invalidNameMessage, s.invalidNameText, name.c_str()),
                       VyString(s.name), VyString(s.name));
      if (fix) {
        writable();
        const VyDbObjectId misnamed = *s.slot;
        *s.slot = VyDbObjectId();
        if (linetypeTabNameIs(name, other.name)) {
          if (other.ordinary.isNull())
            other.candidate = misnamed;
        } else {
          int32_t at = 0;
          if (!findRecord(name, at, false)) {
            obj.release();
            VySmartPtr<VyDbObject> w = misnamed.tryOpenObject(kVyDbForWrite);
            if (VyDbSymbolTableRecord* r = VyDbSymbolTableRecord::cast(w.get()))
              table->VyDbSymbolTable::add(r);
          }
        }
      }
    }
    if (!s.ordinary.isNull()) {
      ++errors;
      info->printError(table, vyDbSymtabMessage(db, s.inListMessage, s.inListText), invalid,
                       removed);
    }
  }

  if (fix) {
    for (LinetypeTabSlotCheck& s : checks) {
      if (linetypeTabLive(*s.slot))
        continue;
      writable();
      if (!s.ordinary.isNull()) {
        *s.slot = s.ordinary;
        s.ordinaryTaken = true;
      } else if (!s.candidate.isNull()) {
        *s.slot = s.candidate;
      } else if (VyDbLinetypeTableRecord::desc()) {
        *s.slot = VyDbObjectId();
        VySmartPtr<VyDbLinetypeTableRecord> made(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
        made->setName(VyString(s.name));
        table->add(made.get());
      }
    }
    for (LinetypeTabSlotCheck& s : checks)
      if (s.ordinaryTaken)
        removeId(*s.slot);
  }

  int32_t pos = 0;
  VyDbObjectId continuous;
  if (findRecord(VyString(u"Continuous"), pos, false))
    continuous = m_items[static_cast<uint32_t>(m_sorted[static_cast<uint32_t>(pos)])];
  if (continuous.isNull()) {
    ++errors;
    info->printError(
        table, vyDbSymtabMessage(db, eLineTypeMissing, u"LineType %ls missing", u"Continuous"),
        invalid, created);
    if (fix && VyDbLinetypeTableRecord::desc()) {
      writable();
      VySmartPtr<VyDbLinetypeTableRecord> made(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
      made->setName(VyString(u"Continuous"));
      continuous = table->add(made.get());
    }
  }
  uint32_t at = 0;
  if (!continuous.isNull() && m_items.find(continuous, at) && at != 0) {
    ++errors;
    info->printError(table,
                     vyDbSymtabMessage(db, eLineTypeContinuousHasInvalidIndex,
                                       u"LineType Continuous has invalid index %d",
                                       static_cast<int>(at)),
                     vyDbSymtabMessage(db, eNotInteger, u"Not %d", 0),
                     vyDbSymtabMessage(db, eSetToInteger, u"Set to %d", 0));
    if (fix) {
      writable();
      moveToFront(continuous);
    }
  }
  info->countErrorsFound(errors);
  if (fix)
    info->countErrorsFixed(errors);
}

// ---- Table --------------------------------------------------------------------------------------

VyDbLinetypeTableImpl* VyDbLinetypeTable::linetypeTableImpl() const {
  return linetypeTabData(this);
}

VyDbObjectId VyDbLinetypeTable::byBlockRecordId() const {
  checkReadable();
  return linetypeTabData(this)->m_byBlockId;
}

VyDbObjectId VyDbLinetypeTable::byLayerRecordId() const {
  checkReadable();
  return linetypeTabData(this)->m_byLayerId;
}

VyDbObjectId VyDbLinetypeTable::getIdByName(const VyString& name, bool includeErased) const {
  checkReadable();
  if (vyDbIsByBlockLinetypeName(name))
    return linetypeTabData(this)->m_byBlockId;
  if (vyDbIsByLayerLinetypeName(name))
    return linetypeTabData(this)->m_byLayerId;
  return VyDbSymbolTable::getIdByName(name, includeErased);
}

VySmartPtr<VyDbSymbolTableRecord>
VyDbLinetypeTable::openByName(const VyString& name, VyDbOpenMode mode, bool openErased) const {
  checkReadable();
  const bool special = vyDbIsByBlockLinetypeName(name) || vyDbIsByLayerLinetypeName(name);
  if (!special)
    return VyDbSymbolTable::openByName(name, mode, openErased);
  const VyDbObjectId id = getIdByName(name);
  if (id.isNull())
    return VySmartPtr<VyDbSymbolTableRecord>();
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(mode, openErased);
  if (!obj)
    return VySmartPtr<VyDbSymbolTableRecord>();
  VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
  if (!rec)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbSymbolTableRecord::desc());
  return VySmartPtr<VyDbSymbolTableRecord>(rec);
}

bool VyDbLinetypeTable::containsId(const VyDbObjectId& id) const {
  checkReadable();
  if (id.isNull())
    return false;
  const VyDbLinetypeTableImpl* d = linetypeTabData(this);
  if (id == d->m_byBlockId || id == d->m_byLayerId)
    return true;
  return VyDbSymbolTable::containsId(id);
}

bool VyDbLinetypeTable::containsName(const VyString& name) const {
  checkReadable();
  if (vyDbIsByBlockLinetypeName(name) || vyDbIsByLayerLinetypeName(name))
    return true;
  return VyDbSymbolTable::containsName(name);
}

VySmartPtr<VyDbLinetypeTableIterator>
VyDbLinetypeTable::newLinetypeIterator(bool atStart, bool skipErased) const {
  checkReadable();
  VySmartPtr<VyDbLinetypeTableIterator> it =
      VyRxObjectImpl<VyDbLinetypeTableIterator>::createObject(this);
  it->start(atStart, skipErased);
  return it;
}

VySmartPtr<VyDbSymbolTableIterator> VyDbLinetypeTable::createIterator(bool atStart,
                                                                      bool skipErased) const {
  return VySmartPtr<VyDbSymbolTableIterator>(newLinetypeIterator(atStart, skipErased).get());
}

VyDbObjectId VyDbLinetypeTable::add(VyDbSymbolTableRecord* record) {
  if (!record)
    throw VyError(eInvalidInput);
  if (!linetypeTabIsRecordClass(record->runtimeClass()))
    throw VyError_NotThatKindOfClass(record->runtimeClass(), VyDbLinetypeTableRecord::desc());
  checkWritable();
  VyDbLinetypeTableImpl* d = linetypeTabData(this);
  const VyString name = record->recordImpl()->name();
  VyDbObjectId* slot = vyDbIsByBlockLinetypeName(name)   ? &d->m_byBlockId
                       : vyDbIsByLayerLinetypeName(name) ? &d->m_byLayerId
                                                         : nullptr;
  if (!slot)
    return VyDbSymbolTable::add(record);
  if (linetypeTabLive(*slot))
    throw VyError_DuplicateRecordName(*slot);
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  VyDbObjectId id;
  if (record->isDatabaseResident()) {
    id = record->objectId();
    record->setOwnerId(objectId());
  } else {
    id = db->registerObject(record, objectId());
  }
  // The database does not keep its own copies of the two ids yet: the slots are the only place.
  *slot = id;
  return id;
}

VyResult VyDbLinetypeTable::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTable::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbLinetypeTableImpl* d = linetypeTabData(this);
  d->m_byBlockId = filer->readHardOwnershipId();
  d->m_byLayerId = filer->readHardOwnershipId();
  return eOk;
}

void VyDbLinetypeTable::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTable::writeDwgFields(filer);
  const VyDbLinetypeTableImpl* d = linetypeTabData(this);
  filer->writeHardOwnershipId(d->m_byBlockId);
  filer->writeHardOwnershipId(d->m_byLayerId);
}

void VyDbLinetypeTable::writeDxfFields(VyDbDxfFiler* filer) const {
  if (filer->filerType() != kVyDbFileFiler) {
    VyDbSymbolTable::writeDxfFields(filer);
    return;
  }
  checkReadable();
  const VyDbLinetypeTableImpl* d = linetypeTabData(this);
  filer->writeString(2, d->dxfTableName());
  VyDbObject::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(u"AcDbSymbolTable"));
  const VyDbDatabase* db = database();
  int32_t count = 0;
  for (const VyDbObjectId& id : {d->m_byBlockId, d->m_byLayerId})
    if (linetypeTabLive(id) && id.database() == db)
      ++count;
  const uint32_t n = d->m_items.length();
  for (uint32_t i = 0; i < n; ++i) {
    const VyDbObjectId id = d->m_items[i];
    if (id.database() == db && !vyDbSymtabItemErased(id))
      ++count;
  }
  filer->writeInt16(70, static_cast<int16_t>(count < 32767 ? count : 32767));
}

void VyDbLinetypeTable::writeDxf(VyDbDxfFiler* filer) const {
  checkReadable();
  const bool r12 = vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR12);
  filer->writeString(0, VyString(u"TABLE"));
  if (r12)
    writeDxfFieldsR12(filer);
  else
    dxfOut(filer);
  if (filer->filerType() != kVyDbFileFiler)
    return;
  const VyDbDatabase* db = database();
  VySmartPtr<VyDbLinetypeTableIterator> it = newLinetypeIterator(true, true);
  // The walk visits each item at most once: two slots, then each ordinary position.
  for (; !it->done(); it->step(true, true)) {
    const VyDbObjectId id = it->recordId();
    if (!linetypeTabLive(id) || id.database() != db)
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
    const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
    if (!rec)
      continue;
    const VyString name = rec->recordImpl()->name();
    if (r12 && (vyDbIsByBlockLinetypeName(name) || vyDbIsByLayerLinetypeName(name)))
      continue;
    filer->writeString(0, rec->runtimeClass()->dxfName());
    if (r12)
      rec->writeDxfFieldsR12(filer);
    else
      rec->dxfOut(filer);
  }
  filer->writeString(0, VyString(u"ENDTAB"));
}

// The slot repairs run in the data part's audit, after the common ones.
void VyDbLinetypeTable::audit(VyDbAuditInfo* info) { VyDbSymbolTable::audit(info); }

// ---- Iterator -----------------------------------------------------------------------------------

VY_RX_DEFINE_COMMON_MEMBERS(VyDbLinetypeTableIterator, VyDbSymbolTableIterator)

VySmartPtr<VyDbLinetypeTableIterator> VyDbLinetypeTableIterator::createObject() {
  // An iterator needs its table.
  throw VyError(eNotApplicable);
}
void VyDbLinetypeTableIterator::rxInit() {
  if (g_pDesc)
    throw VyError(eExtendedError);
  vyrxInitClass(g_pDesc, u"VyDbLinetypeTableIterator", VyDbSymbolTableIterator::desc());
}
void VyDbLinetypeTableIterator::rxUninit() {
  if (!g_pDesc)
    vyrxThrowNotInitialized();
  vyrxUninitClass(g_pDesc);
}
VyRxClass* VyDbLinetypeTableIterator::runtimeClass() const {
  return g_pDesc ? g_pDesc : VyDbSymbolTableIterator::desc();
}

VyDbLinetypeTableIterator::VyDbLinetypeTableIterator(const VyDbLinetypeTable* table)
    : VyDbSymbolTableIterator(table) {
  if (!table)
    return;
  const VyDbLinetypeTableImpl* d = table->linetypeTableImpl();
  m_items = d->m_items;
  m_byBlockId = d->m_byBlockId;
  m_byLayerId = d->m_byLayerId;
}

VyDbLinetypeTableIterator::~VyDbLinetypeTableIterator() = default;

bool VyDbLinetypeTableIterator::inside(int32_t p) const {
  return p >= 0 && p < static_cast<int32_t>(m_items.length());
}

void VyDbLinetypeTableIterator::skip(int32_t dir) {
  while (inside(m_pos) &&
         (m_items[static_cast<uint32_t>(m_pos)].isNull() ||
          (m_bSkipErased && vyDbSymtabItemErased(m_items[static_cast<uint32_t>(m_pos)]))))
    m_pos += dir;
}

void VyDbLinetypeTableIterator::start(bool atStart, bool skipErased) {
  m_bSkipErased = skipErased;
  m_bFromStart = atStart;
  if (atStart) {
    m_state = kAtByBlock;
    m_pos = 0;
    skip(1);
    return;
  }
  m_state = kInOrdinary;
  m_pos = static_cast<int32_t>(m_items.length()) - 1;
  skip(-1);
  // Without ordinary records, a backward walk begins at ByLayer.
  if (!inside(m_pos))
    m_state = kAtByLayer;
}

bool VyDbLinetypeTableIterator::done() const {
  return m_state == kFinished || (m_state == kInOrdinary && !inside(m_pos));
}

VyDbObjectId VyDbLinetypeTableIterator::recordId() const {
  switch (m_state) {
  case kAtByBlock:
    return m_byBlockId;
  case kAtByLayer:
    return m_byLayerId;
  case kInOrdinary:
    if (!inside(m_pos))
      throw VyError(eInvalidIndex);
    return m_items[static_cast<uint32_t>(m_pos)];
  default:
    return VyDbObjectId();
  }
}

void VyDbLinetypeTableIterator::step(bool forward, bool skipErased) {
  m_bSkipErased = skipErased;
  const int32_t n = static_cast<int32_t>(m_items.length());
  if (forward) {
    switch (m_state) {
    case kAtByBlock:
      m_state = kAtByLayer;
      break;
    case kAtByLayer:
      m_state = kInOrdinary;
      m_pos = 0;
      skip(1);
      break;
    case kInOrdinary:
      if (m_pos < n)
        ++m_pos;
      skip(1);
      break;
    default:
      break;
    }
    return;
  }
  switch (m_state) {
  case kInOrdinary:
    if (inside(m_pos)) {
      --m_pos;
      skip(-1);
    }
    // Leaving the first ordinary record reaches ByLayer directly.
    if (!inside(m_pos))
      m_state = kAtByLayer;
    break;
  case kAtByLayer:
    m_state = kAtByBlock;
    break;
  case kAtByBlock:
    m_state = kFinished;
    break;
  default:
    break;
  }
}

bool VyDbLinetypeTableIterator::seekId(const VyDbObjectId& id) {
  if (id.isNull())
    return false;
  if (id == m_byLayerId) {
    m_state = kAtByLayer;
    return true;
  }
  if (id == m_byBlockId) {
    m_state = kAtByBlock;
    return true;
  }
  uint32_t at = 0;
  if (!m_items.find(id, at))
    return false;
  m_state = kInOrdinary;
  m_pos = static_cast<int32_t>(at);
  return true;
}
