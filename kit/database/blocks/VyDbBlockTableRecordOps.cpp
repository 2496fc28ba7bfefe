// Block record operations: entities, iterators, draw order, block begin and end, block
// references, external references, drawing, extents, audit, erasing, cloning and the conversions
// for older releases.
#include "kit/database/blocks/VyDbBlockBegin.h"
#include "kit/database/blocks/VyDbBlockEnd.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbBlockTableRecordImpl.h"
#include "kit/database/blocks/VyDbIndex.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSortentsTable.h"
#include "kit/database/blocks/VyDbSortentsTableImpl.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbIdBuffer.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kBlkOpsStubSkipDraw = 0x8;
constexpr uint32_t kBlkOpsStubInherited = 0x200;

VyDbBlockTableRecordImpl* blkOpsData(const VyDbBlockTableRecord* record) {
  return static_cast<VyDbBlockTableRecordImpl*>(record->impl());
}
VyDbBlockTableRecordImpl* blkOpsReadable(const VyDbBlockTableRecord* record) {
  return static_cast<VyDbBlockTableRecordImpl*>(record->checkReadable());
}

// Whether the object's class is (or derives from) the class at the fixed type; false while that
// class is not registered.
bool blkOpsIsFixedKind(const VyRxObject* object, int32_t fixedType) {
  VyRxClass* cls = vyDbClassForFixedType(fixedType);
  return object && cls && object->runtimeClass() && object->runtimeClass()->derivesFrom(cls);
}
bool blkOpsIsExactly(const VyRxObject* object, int32_t fixedType) {
  VyRxClass* cls = vyDbClassForFixedType(fixedType);
  return object && cls && object->runtimeClass() == cls;
}
// Attribute definitions (fixed type 3) answer their own class through protocol queries.
bool blkOpsIsAttributeDefinition(const VyDbObject* object) {
  VyRxClass* cls = vyDbClassForFixedType(VyDbFixedType::kAttributeDefinition);
  if (!object || !cls)
    return false;
  // The query hands out a reference of its own.
  const VySmartPtr<VyRxObject> asked(object->queryProtocol(cls), kVyRxObjAttach);
  return !asked.isNull();
}

// Clears the block flag when the scope ends (recursion guards).
class BlkOpsFlagScope {
public:
  BlkOpsFlagScope(uint16_t& flags, uint16_t bit) : m_flags(flags), m_bit(bit) { m_flags |= bit; }
  ~BlkOpsFlagScope() { m_flags = static_cast<uint16_t>(m_flags & ~m_bit); }
  BlkOpsFlagScope(const BlkOpsFlagScope&) = delete;
  BlkOpsFlagScope& operator=(const BlkOpsFlagScope&) = delete;

private:
  uint16_t& m_flags;
  uint16_t m_bit;
};

VySmartPtr<VyDbBlockTableRecord> blkOpsOpenRecord(const VyDbObjectId& id, VyDbOpenMode mode,
                                                  bool openErased = false) {
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(mode, openErased);
  return VySmartPtr<VyDbBlockTableRecord>(VyDbBlockTableRecord::cast(obj.get()));
}

// The model space record of the database, opened for read; null without one.
VySmartPtr<VyDbBlockTableRecord> blkOpsModelSpace(VyDbDatabase* database) {
  VySmartPtr<VyDbBlockTable> table = vyDbBlkRecOpenBlockTable(database);
  if (!table)
    return VySmartPtr<VyDbBlockTableRecord>();
  VySmartPtr<VyDbObject> ms = table->modelSpaceIdField().openOrThrow(kVyDbForRead);
  VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(ms.get());
  if (!record)
    throw VyError_NotThatKindOfClass(ms->runtimeClass(), VyDbBlockTableRecord::desc());
  return VySmartPtr<VyDbBlockTableRecord>(record);
}

// Whether both frame classes are registered (automatic creation waits for them).
bool blkOpsFramesRegistered() { return VyDbBlockBegin::desc() && VyDbBlockEnd::desc(); }

// A new block begin or end entity in the record's database, owned by the record; 255 while the
// class is not registered.
template <class T> VyDbObjectId blkOpsCreateFrame(VyDbBlockTableRecord* record) {
  if (!T::desc())
    vyrxThrowNotInitialized();
  VyDbDatabase* db = record->database();
  VySmartPtr<T> frame(new T(), kVyRxObjAttach);
  return db->registerObject(frame.get(), record->objectId());
}

// The dictionary behind the id opened in the mode; null when it is none.
VySmartPtr<VyDbDictionary> blkOpsOpenDictionary(const VyDbObjectId& id, VyDbOpenMode mode) {
  if (id.isNull() || id.isErased())
    return VySmartPtr<VyDbDictionary>();
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(mode);
  return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(obj.get()));
}

bool blkRecOpsEqualsNoCase(const VyString& a, const char16_t* b) {
  return vyDbCompareSymbolNames(a, VyString(b)) == 0;
}

// "*Model_Space", or "*Paper_Space" alone or followed by more (ignoring case).
bool blkRecOpsIsModelOrPaper(const VyString& name) {
  if (blkRecOpsEqualsNoCase(name, u"*Model_Space"))
    return true;
  const VyString paper(u"*Paper_Space");
  return name.length() >= paper.length() &&
         vyDbCompareSymbolNames(name.left(paper.length()), paper) == 0;
}

// The extension dictionary of the object opened in the mode; null when it has none.
VySmartPtr<VyDbDictionary> blkOpsExtDict(const VyDbObject* object, VyDbOpenMode mode) {
  return blkOpsOpenDictionary(object->getExtensionDictionaryId(), mode);
}

// Erases the entry of the dictionary under the key and removes it; true when there was one.
bool blkOpsDropEntry(VyDbDictionary* dict, const char16_t* key) {
  const VyDbObjectId id = dict->getIdByKey(VyString(key));
  if (id.isNull())
    return false;
  dict->promoteToWrite();
  dict->removeById(id);
  if (VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForWrite))
    obj->setErased(true);
  return true;
}

} // namespace

// ---- Entities -----------------------------------------------------------------------------------

VyDbObjectId VyDbBlockTableRecord::appendEntity(VyDbEntity* entity) {
  checkWritable(false, true);
  VyDbBlockTableRecordImpl* d = blkOpsData(this);
  const bool hadAttributeDefinitions = (d->getFlags() & kHasAttributeDefinitions) != 0;
  const VyDbObjectId id = d->m_pContainer->appendEntity(entity);
  if (!hadAttributeDefinitions && blkOpsIsAttributeDefinition(entity))
    d->setFlags(static_cast<uint8_t>(d->getFlags() | kHasAttributeDefinitions));
  return id;
}

VySmartPtr<VyDbObjectIterator> VyDbBlockTableRecord::newIterator(bool atBeginning,
                                                                 bool skipErased) const {
  return blkOpsReadable(this)->m_pContainer->newIterator(atBeginning, skipErased);
}

VySmartPtr<VyDbObjectIterator>
VyDbBlockTableRecord::createIteratorInDrawOrder(bool atBeginning, bool skipErased,
                                                bool inDrawOrder) const {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  if (d->m_pXrefDatabase) {
    VySmartPtr<VyDbBlockTableRecord> ms = blkOpsModelSpace(d->m_pXrefDatabase);
    if (ms)
      return ms->createIteratorInDrawOrder(atBeginning, skipErased, inDrawOrder);
  }
  if (inDrawOrder) {
    VySmartPtr<VyDbSortentsTable> table =
        const_cast<VyDbBlockTableRecord*>(this)->sortentsTable(false);
    if (table) {
      if (d->m_blockFlags & kEntityListChanged) {
        table->dropWorkingOrder();
        d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags & ~kEntityListChanged);
      }
      return table->newIterator(this, atBeginning, skipErased);
    }
  }
  return d->m_pContainer->newIterator(atBeginning, skipErased);
}

VyResult VyDbBlockTableRecord::assumeOwnershipOf(const VyArray<VyDbObjectId>& entitiesToMove) {
  if (!isDatabaseResident())
    return eBlockTableRecordNotResident;
  VyDbDatabase* db = database();
  struct Move {
    VySmartPtr<VyDbEntity> entity;
    VySmartPtr<VyDbBlockTableRecord> source;
  };
  std::vector<Move> moves;
  moves.reserve(entitiesToMove.length());
  bool attributeDefinition = false;
  for (uint32_t i = 0; i < entitiesToMove.length(); ++i) {
    VySmartPtr<VyDbObject> obj;
    const VyResult r = entitiesToMove[i].openObjectCore(obj, kVyDbForWrite);
    if (r != eOk)
      return r;
    VyDbEntity* entity = VyDbEntity::cast(obj.get());
    if (!entity)
      return eObjectToMoveNotAnEntity;
    if (!entity->isWriteEnabled())
      return eNotOpenedForWrite;
    if (!entity->database())
      return eNoDatabase;
    if (entity->database() != db)
      return eWrongDatabase;
    if (blkOpsIsFixedKind(entity, VyDbFixedType::kViewport) ||
        blkOpsIsFixedKind(entity, VyDbFixedType::kBlockBegin) ||
        blkOpsIsFixedKind(entity, VyDbFixedType::kBlockEnd))
      return eIllegalEntityType;
    const VyDbObjectId ownerId = entity->getOwnerId();
    VySmartPtr<VyDbBlockTableRecord> owner;
    if (ownerId.isSameObject(objectId()))
      owner = VySmartPtr<VyDbBlockTableRecord>(this);
    else
      owner = blkOpsOpenRecord(ownerId, kVyDbForWrite);
    if (!owner)
      return eNotInBlock;
    if (blkOpsIsAttributeDefinition(entity))
      attributeDefinition = true;
    moves.push_back({VySmartPtr<VyDbEntity>(entity), owner});
  }
  checkWritable();
  VyDbBlockTableRecordImpl* d = blkOpsData(this);
  if (attributeDefinition)
    d->setFlags(static_cast<uint8_t>(d->getFlags() | kHasAttributeDefinitions));
  std::vector<VyDbBlockTableRecord*> sources;
  for (Move& m : moves) {
    VyDbBlockTableRecordImpl* from = blkOpsData(m.source.get());
    const VyDbObjectId id = m.entity->objectId();
    if (m.source.get() != this)
      m.source->checkWritable();
    from->m_pContainer->removeEntityId(id);
    from->m_blockFlags = static_cast<uint16_t>(from->m_blockFlags | kEntityListChanged);
    m.entity->setOwnerId(objectId());
    d->m_pContainer->addEntityId(id);
    if (std::find(sources.begin(), sources.end(), m.source.get()) == sources.end())
      sources.push_back(m.source.get());
  }
  d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags | kEntityListChanged);
  for (VyDbBlockTableRecord* source : sources)
    if (source != this)
      source->syncDrawOrder();
  syncDrawOrder();
  return eOk;
}

// ---- Draw order ---------------------------------------------------------------------------------

VySmartPtr<VyDbSortentsTable> VyDbBlockTableRecord::sortentsTable(bool createIfMissing) {
  checkReadable();
  VyDbObjectId dictId = getExtensionDictionaryId();
  if (dictId.isNull() || dictId.isErased()) {
    if (!createIfMissing)
      return VySmartPtr<VyDbSortentsTable>();
    promoteToWrite();
    checkWritable();
    impl()->ensureExtensionDictionary();
    dictId = getExtensionDictionaryId();
  }
  VySmartPtr<VyDbDictionary> dict = blkOpsOpenDictionary(dictId, kVyDbForRead);
  if (!dict)
    return VySmartPtr<VyDbSortentsTable>();
  VySmartPtr<VyDbSortentsTable> table;
  const VyDbObjectId entry = dict->getIdByKey(VyString(u"ACAD_SORTENTS"));
  if (!entry.isNull()) {
    VySmartPtr<VyDbObject> obj = entry.tryOpenObject(kVyDbForWrite);
    table = VySmartPtr<VyDbSortentsTable>(VyDbSortentsTable::cast(obj.get()));
  }
  VyDbBlockTableRecordImpl* d = blkOpsData(this);
  if (table) {
    if (d->m_blockFlags & kEntityListChanged) {
      table->dropWorkingOrder();
      d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags & ~kEntityListChanged);
    }
  } else {
    if (!createIfMissing)
      return VySmartPtr<VyDbSortentsTable>();
    if (!VyDbSortentsTable::desc())
      vyrxThrowNotInitialized();
    dict->promoteToWrite();
    VySmartPtr<VyDbSortentsTable> made(new VyDbSortentsTable(), kVyRxObjAttach);
    dict->putEntry(VyString(u"ACAD_SORTENTS"), made.get());
    table = made;
  }
  table->sortentsImpl()->m_blockId = objectId();
  return table;
}

void VyDbBlockTableRecord::syncDrawOrder(VyDbSortentsTable* table) {
  VySmartPtr<VyDbSortentsTable> found;
  if (!table) {
    VyDbDatabase* db = database();
    if (!db || db->isRecomputeSuppressed() || !isDatabaseResident())
      return;
    VySmartPtr<VyDbDictionary> dict =
        blkOpsOpenDictionary(getExtensionDictionaryId(), kVyDbForRead);
    if (!dict)
      return;
    const VyDbObjectId entry = dict->getIdByKey(VyString(u"ACAD_SORTENTS"));
    if (entry.isNull())
      return;
    VySmartPtr<VyDbObject> obj = entry.tryOpenObject(kVyDbForWrite);
    found = VySmartPtr<VyDbSortentsTable>(VyDbSortentsTable::cast(obj.get()));
    table = found.get();
    if (!table)
      return;
  }
  table->dropWorkingOrder();
}

// ---- Block begin and end ------------------------------------------------------------------------

VySmartPtr<VyDbBlockBegin> VyDbBlockTableRecord::openBlockBegin(VyDbOpenMode mode) {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  if (d->m_blockBeginId.isNull()) {
    if (!database())
      return VySmartPtr<VyDbBlockBegin>();
    promoteToWrite();
    suppressUndoRecording(true);
    try {
      checkWritable();
      d->m_blockBeginId = blkOpsCreateFrame<VyDbBlockBegin>(this);
    } catch (...) {
      suppressUndoRecording(false);
      throw;
    }
    suppressUndoRecording(false);
  }
  VySmartPtr<VyDbObject> obj = d->m_blockBeginId.openOrThrow(mode);
  VyDbBlockBegin* begin = VyDbBlockBegin::cast(obj.get());
  if (!begin)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockBegin::desc());
  return VySmartPtr<VyDbBlockBegin>(begin);
}

VySmartPtr<VyDbBlockEnd> VyDbBlockTableRecord::openBlockEnd(VyDbOpenMode mode) {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  if (d->m_blockEndId.isNull()) {
    if (!database())
      return VySmartPtr<VyDbBlockEnd>();
    promoteToWrite();
    suppressUndoRecording(true);
    try {
      checkWritable();
      d->m_blockEndId = blkOpsCreateFrame<VyDbBlockEnd>(this);
    } catch (...) {
      suppressUndoRecording(false);
      throw;
    }
    suppressUndoRecording(false);
  }
  VySmartPtr<VyDbObject> obj = d->m_blockEndId.openOrThrow(mode);
  VyDbBlockEnd* end = VyDbBlockEnd::cast(obj.get());
  if (!end)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockEnd::desc());
  return VySmartPtr<VyDbBlockEnd>(end);
}

// ---- Block references ---------------------------------------------------------------------------

bool VyDbBlockTableRecord::addBlockReferenceId(const VyDbObjectId& id) {
  if (id.isNull())
    return false;
  checkWritable(false, true);
  VyDbBlockTableRecordImpl* d = blkOpsData(this);
  d->m_blockRefs.append(id);
  d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags | kReferencesChanged);
  return true;
}

bool VyDbBlockTableRecord::removeBlockReferenceId(const VyDbObjectId& id) {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  if (id.isNull())
    return false;
  uint32_t at = 0;
  if (!d->m_blockRefs.find(id, at))
    return false;
  checkWritable(false, true);
  // The slot stays: null entries count as erased.
  d->m_blockRefs.setAt(at, VyDbObjectId());
  d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags | kReferencesChanged);
  return true;
}

void VyDbBlockTableRecord::updateFromReference(const VyDbObjectId& referenceId) {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  if (referenceId.isNull())
    return;
  if (isErased()) {
    uint32_t at = 0;
    if (d->m_blockRefs.find(referenceId, at))
      d->m_blockRefs.setAt(at, VyDbObjectId());
    return;
  }
  uint32_t at = 0;
  if (d->m_blockRefs.find(referenceId, at))
    return;
  d->m_blockRefs.append(referenceId);
  d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags | kReferencesChanged);
}

const VyArray<VyDbObjectId>& VyDbBlockTableRecord::blockReferenceList() const {
  return blkOpsReadable(this)->m_blockRefs;
}

void VyDbBlockTableRecord::clearBlockReferenceIds() { blkOpsData(this)->m_blockRefs.clear(); }

void VyDbBlockTableRecord::getBlockReferenceIds(VyArray<VyDbObjectId>& ids, bool directOnly,
                                                bool forceValidity) {
  if (forceValidity) {
    if (!database())
      throw VyError(eNoDatabase);
    // The database keeps no block-reference tracker: the lists are what the references entered.
    checkWritable(false, false);
  } else {
    checkReadable();
  }
  ids.clear();
  const VyArray<VyDbObjectId>& own = blkOpsData(this)->m_blockRefs;
  if (directOnly) {
    for (uint32_t i = 0; i < own.length(); ++i)
      if (!own[i].isErased())
        ids.append(own[i]);
    return;
  }
  // Transitively: the references of this block, then those of every block that owns one of
  // them. The work list holds each block once, so the walk ends.
  std::vector<VyDbStub*> work;
  work.push_back(objectId().stub());
  for (size_t w = 0; w < work.size(); ++w) {
    VySmartPtr<VyDbBlockTableRecord> block;
    if (w == 0)
      block = VySmartPtr<VyDbBlockTableRecord>(this);
    else
      block = blkOpsOpenRecord(VyDbObjectId(work[w]), kVyDbForRead);
    if (!block)
      continue;
    const VyArray<VyDbObjectId> refs = blkOpsData(block.get())->m_blockRefs;
    for (uint32_t i = 0; i < refs.length(); ++i) {
      const VyDbObjectId& ref = refs[i];
      if (ref.isErased())
        continue;
      ids.append(ref);
      VyDbStub* ownerStub = ref.stub()->ownerId().stub();
      if (ownerStub && std::find(work.begin(), work.end(), ownerStub) == work.end())
        work.push_back(ownerStub);
    }
  }
}

bool VyDbBlockTableRecord::hasReferences() {
  const VyArray<VyDbObjectId>& refs = blkOpsReadable(this)->m_blockRefs;
  for (uint32_t i = 0; i < refs.length(); ++i)
    if (!refs[i].isErased())
      return true;
  return false;
}

const VyArray<VyDbObjectId>& VyDbBlockTableRecord::secondReferenceList() const {
  return blkOpsReadable(this)->m_secondRefs;
}
void VyDbBlockTableRecord::appendSecondReferenceId(const VyDbObjectId& id) {
  blkOpsData(this)->m_secondRefs.append(id);
}
void VyDbBlockTableRecord::removeSecondReferenceId(const VyDbObjectId& id) {
  VyArray<VyDbObjectId>& list = blkOpsData(this)->m_secondRefs;
  uint32_t at = 0;
  if (list.find(id, at))
    list.removeAt(at);
}
void VyDbBlockTableRecord::clearSecondReferenceIds() { blkOpsData(this)->m_secondRefs.clear(); }
void VyDbBlockTableRecord::copySecondReferenceIdsFrom(const VyDbBlockTableRecord* other) {
  if (other)
    blkOpsData(this)->m_secondRefs = blkOpsData(other)->m_secondRefs;
}

// ---- External references ------------------------------------------------------------------------

void VyDbBlockTableRecord::setXrefDatabase(VyDbDatabase* xrefDb) {
  checkWritable();
  VyDbBlockTableRecordImpl* d = blkOpsData(this);
  if (xrefDb != d->m_pXrefDatabase) {
    if (xrefDb)
      xrefDb->addReference();
    if (d->m_pXrefDatabase)
      d->m_pXrefDatabase->releaseReference();
    d->m_pXrefDatabase = xrefDb;
  }
  // The referenced database's insertion base and units are header values the database does not
  // keep yet: origin and units stay.
  uint8_t flags = d->getFlags();
  flags =
      xrefDb ? static_cast<uint8_t>(flags | kResolved) : static_cast<uint8_t>(flags & ~kResolved);
  d->setFlags(flags);
  d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags & ~kLoaderManaged);
}

VyDbBlockTableRecord::XrefStatus VyDbBlockTableRecord::xrefStatus() {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  const uint8_t flags = d->getFlags();
  if ((flags & kFromExternalReference) == 0)
    return kXrfNotAnXref;
  if (d->m_blockFlags & kUnloaded)
    return kXrfUnloaded;
  if (flags & kResolved)
    return kXrfResolved;
  if (d->m_blockFlags & kFileNotFound)
    return kXrfFileNotFound;
  if ((flags & kReferenced) == 0) {
    VyArray<VyDbObjectId> all;
    getBlockReferenceIds(all, false, false);
    if (all.isEmpty())
      return kXrfUnreferenced;
  }
  return kXrfUnresolved;
}

// ---- Drawing and extents ------------------------------------------------------------------------

VyResult VyDbBlockTableRecord::geomExtents(VyGeExtents3d& extents) const {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  if (d->m_blockFlags & kComputingExtents)
    return eInvalidExtents;
  BlkOpsFlagScope guard(d->m_blockFlags, kComputingExtents);
  VyGeExtents3d total;
  VySmartPtr<VyDbObjectIterator> it = d->m_pContainer->newIterator(true, true);
  for (; it && !it->done(); it->step(true, true)) {
    VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead);
    if (!entity)
      continue;
    VyGeExtents3d part;
    if (entity->geomExtents(part) == eOk && part.isValidExtents())
      total.addExt(part);
  }
  if (!total.isValidExtents())
    return eInvalidExtents;
  const VyGePoint3d& o = d->m_origin;
  if (!o.isEqualTo(VyGePoint3d::kOrigin)) {
    const VyGeVector3d shift(-o.x, -o.y, -o.z);
    total.set(total.minPoint() + shift, total.maxPoint() + shift);
  }
  extents = total;
  return eOk;
}

uint32_t VyDbBlockTableRecord::setAttributesHook(VyGiDrawableTraits* traits) const {
  return VyDbSymbolTableRecord::setAttributesHook(traits) | 2u;
}

bool VyDbBlockTableRecord::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  if (d->m_blockFlags & kBeingDrawn)
    return true;
  BlkOpsFlagScope guard(d->m_blockFlags, kBeingDrawn);
  VyDbDatabase* db = database();
  const bool drawOrder = db && worldDraw && worldDraw->regenType() != 5;
  VySmartPtr<VyDbObjectIterator> it = createIteratorInDrawOrder(true, true, drawOrder);
  VyDbStub* ownStub = objectId().stub();
  const bool inherit = ownStub && ownStub->hasFlags(kBlkOpsStubInherited);
  const bool resident = isDatabaseResident();
  for (; it && !it->done(); it->step(true, true)) {
    if (worldDraw && worldDraw->regenAbort())
      break;
    VyDbStub* stub = it->objectId().stub();
    if (stub && inherit)
      stub->setFlags(kBlkOpsStubInherited);
    if (resident && stub && stub->hasFlags(kBlkOpsStubSkipDraw))
      continue;
    VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead);
    if (!entity)
      continue;
    if (!resident && blkOpsIsAttributeDefinition(entity.get()))
      continue;
    // The geometry decides how (and whether) the entity is drawn; without a draw context the
    // entity is asked directly, so that measuring and counting walks still reach it.
    if (worldDraw)
      worldDraw->geometry().draw(entity.get());
    else
      entity->worldDraw(worldDraw);
  }
  return true;
}

void VyDbBlockTableRecord::viewportDrawHook(VyGiViewportDraw*) const {}

// ---- Audit --------------------------------------------------------------------------------------

namespace {

// Checks one frame entity (begin or end) of the record; answers the findings.
template <class T>
int32_t blkOpsAuditFrame(VyDbBlockTableRecord* record, VyDbAuditInfo* audit, VyDbObjectId& frameId,
                         int32_t fixedType, int32_t msgId, int32_t msgErased, int32_t msgOwner,
                         const char16_t* textId, const char16_t* textErased,
                         const char16_t* textOwner) {
  VyDbDatabase* db = record->database();
  const bool fix = audit->fixErrors();
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  const VyString created = vyDbSymtabMessage(db, eCreated, u"Created");
  VySmartPtr<VyDbObject> frame =
      frameId.isNull() ? VySmartPtr<VyDbObject>() : frameId.tryOpenObject(kVyDbForRead, true);
  auto recreate = [&]() {
    if (!fix || !db)
      return;
    record->promoteToWrite();
    record->checkWritable();
    frameId = blkOpsCreateFrame<T>(record);
  };
  if (!frame || !blkOpsIsExactly(frame.get(), fixedType)) {
    audit->printError(record, vyDbSymtabMessage(db, msgId, textId), invalid, created);
    frame = nullptr;
    recreate();
    return 1;
  }
  if (frame->isErased()) {
    audit->printError(record, vyDbSymtabMessage(db, msgErased, textErased), invalid,
                      vyDbSymtabMessage(db, eUnErased, u"UnErased"));
    frame = nullptr;
    if (fix) {
      VySmartPtr<VyDbObject> w = frameId.tryOpenObject(kVyDbForWrite, true);
      if (w)
        w->setErased(false);
    }
    return 1;
  }
  const VyDbObjectId owner = frame->getOwnerId();
  if (!owner.isSameObject(record->objectId())) {
    const VyString handle = vyDbIdToHandleText(owner);
    audit->printError(record, vyDbSymtabMessage(db, msgOwner, textOwner, handle.c_str()), invalid,
                      created);
    frame = nullptr;
    recreate();
    return 1;
  }
  return 0;
}

} // namespace

void VyDbBlockTableRecord::audit(VyDbAuditInfo* audit) {
  VyDbSymbolTableRecord::audit(audit);
  if (!audit)
    return;
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  VyDbDatabase* db = database();
  const bool fix = audit->fixErrors();
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  int32_t findings = 0;

  // 1, 2. Block begin and block end.
  findings += blkOpsAuditFrame<VyDbBlockBegin>(this, audit, d->m_blockBeginId, 4, 637, 638, 639,
                                               u"BlockBegin Id", u"BlockBegin Id is erased",
                                               u"BlockBegin owner Id is invalid %ls");
  findings +=
      blkOpsAuditFrame<VyDbBlockEnd>(this, audit, d->m_blockEndId, 5, 640, 641, 642, u"BlockEnd Id",
                                     u"BlockEnd Id is erased", u"BlockEnd owner Id is invalid %ls");

  // 3. The entity list (it counts its own findings).
  d->m_pContainer->audit(audit);

  // 4. The has-attribute-definitions flag of a block without layout.
  if (d->m_layoutId.isNull()) {
    bool found = false;
    VySmartPtr<VyDbObjectIterator> it = d->m_pContainer->newIterator(true, true);
    VyRxClass* attdef = vyDbClassForFixedType(VyDbFixedType::kAttributeDefinition);
    for (; attdef && it && !it->done() && !found; it->step(true, true)) {
      VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead);
      found = entity && entity->runtimeClass() == attdef;
    }
    const bool flag = (d->getFlags() & kHasAttributeDefinitions) != 0;
    if (flag != found) {
      ++findings;
      audit->printError(
          this,
          found ? vyDbSymtabMessage(db, eAttDefsFlagFalseButHasAttDefs,
                                    u"hasAttributeDefinitions flag is false, but record has "
                                    u"AttributeDefinitions")
                : vyDbSymtabMessage(db, eAttDefsFlagTrueButNoAttDefs,
                                    u"hasAttributeDefinitions flag is true, but record has no "
                                    u"AttributeDefinitions"),
          vyDbSymtabMessage(db, eDisparity, u"Disparity"),
          found ? vyDbSymtabMessage(db, eSetToTrue, u"Set to True")
                : vyDbSymtabMessage(db, eSetToFalse, u"Set to False"));
      if (fix) {
        promoteToWrite();
        checkWritable();
        d->setFlags(static_cast<uint8_t>(d->getFlags() ^ kHasAttributeDefinitions));
      }
    }
  }

  // 5. The extension dictionary and its draw-order entry.
  const VyDbObjectId dictId = getExtensionDictionaryId();
  if (!dictId.isNull() && !dictId.isErased()) {
    VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
    if (obj) {
      VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
      if (!dict)
        throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbDictionary::desc());
      const VyDbObjectId entry = dict->getIdByKey(VyString(u"ACAD_SORTENTS"));
      if (!entry.isNull()) {
        VySmartPtr<VyDbObject> table = entry.tryOpenObject(kVyDbForRead);
        VyRxDictionary* classes = vyrxCachedClassDictionary();
        VyRxClass* sortents =
            classes ? VyRxClass::cast(classes->getByKey(VyString(u"AcDbSortentsTable")).get())
                    : nullptr;
        const bool good = table && sortents && table->runtimeClass()->derivesFrom(sortents);
        if (!good) {
          ++findings;
          const VyString handle = vyDbIdToHandleText(entry);
          audit->printError(this,
                            vyDbSymtabMessage(db, eNotSortentsTable,
                                              u"Object Id %ls is not an VyDbSortentsTable object",
                                              handle.c_str()),
                            invalid, vyDbSymtabMessage(db, eRemoved, u"Removed"));
          if (fix) {
            dict->promoteToWrite();
            dict->checkWritable();
            dict->removeById(entry);
          }
        }
      }
    }
  }

  // 6. The anonymous flag.
  const VyString name = d->m_fullName;
  bool expected = false;
  if (!blkRecOpsIsModelOrPaper(name))
    expected = name.length() > 1 && name.getAt(0) == u'*';
  const bool anonymous = (d->getFlags() & kAnonymous) != 0;
  if (expected != anonymous) {
    ++findings;
    audit->printError(this,
                      vyDbSymtabMessage(db, eRecordName, u"\"%ls\" record name \"%ls\"",
                                        u"<Invalid Anonymous Flag>", name.c_str()),
                      invalid,
                      expected ? vyDbSymtabMessage(db, eSetToTrue, u"Set to True")
                               : vyDbSymtabMessage(db, eSetToFalse, u"Set to False"));
    if (fix) {
      promoteToWrite();
      checkWritable();
      d->setFlags(static_cast<uint8_t>(d->getFlags() ^ kAnonymous));
    }
  }

  // 7. Counts.
  audit->countErrorsFound(findings);
  if (fix)
    audit->countErrorsFixed(findings);
}

void VyDbBlockTableRecordImpl::auditName(VyDbSymbolTableRecord* record, VyDbAuditInfo* audit) {
  if (!audit)
    return;
  // The key name: a numbered paper-space block ("*Paper_Space0") keys as "*Paper_Space".
  const VyString key = m_name;
  if (key.isEmpty() || key.getAt(0) != u'*') {
    VyDbSymbolTableRecordImpl::auditName(record, audit);
    return;
  }
  if (key.length() < 2)
    return;
  VyString expected = key;
  const char16_t second = key.getAt(1);
  if (second == u'M' || second == u'm') {
    if (!blkRecOpsEqualsNoCase(key, u"*Model_Space"))
      expected = VyString(u"*N");
  } else if (second == u'P' || second == u'p') {
    if (!blkRecOpsEqualsNoCase(key, u"*Paper_Space"))
      expected = VyString(u"*N");
  } else if (key.length() > 2 && key.getAt(2) != u'|') {
    expected = key.left(2);
  }
  if (expected.compare(key) == 0)
    return;
  VyDbDatabase* db = record->database();
  vyDbSymtabAuditReport(
      audit, record, vyDbSymtabMessage(db, eCharactersInRecordName, u"Character(s) in record name"),
      vyDbSymtabMessage(db, eInvalid, u"Invalid"), expected);
  if (audit->fixErrors()) {
    record->promoteToWrite();
    record->checkWritable();
    m_name = expected;
  }
}

// ---- Erasing, closing, cloning ------------------------------------------------------------------

VyResult VyDbBlockTableRecord::subErase(bool erasing) {
  if (!isUndoing()) {
    const VyResult r = VyDbSymbolTableRecord::subErase(erasing);
    if (r != eOk)
      return r;
  }
  return eOk;
}

void VyDbBlockTableRecord::subClose() {
  VyDbSymbolTableRecord::subClose();
  VyDbBlockTableRecordImpl* d = blkOpsData(this);
  VyDbDatabase* db = database();
  if (!isWriteEnabled() || !isModified() || !db || db->isRecomputeSuppressed() ||
      !isDatabaseResident() || isErased())
    return;
  // Missing frame entities are made while the record is still open for write.
  if (blkOpsFramesRegistered() && d->m_blockBeginId.isNull())
    d->m_blockBeginId = blkOpsCreateFrame<VyDbBlockBegin>(this);
  if (blkOpsFramesRegistered() && d->m_blockEndId.isNull())
    d->m_blockEndId = blkOpsCreateFrame<VyDbBlockEnd>(this);
  if (d->m_blockFlags & kEntityListChanged) {
    syncDrawOrder();
    d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags & ~kEntityListChanged);
  }
}

void VyDbBlockTableRecord::copyFrom(const VyRxObject* other) {
  VyDbSymbolTableRecord::copyFrom(other);
  const VyDbBlockTableRecord* source = VyDbBlockTableRecord::cast(other);
  if (!source)
    return;
  VyDbBlockTableRecordImpl* d = blkOpsData(this);
  d->m_pContainer->copyFrom(*blkOpsData(source)->m_pContainer);
}

VySmartPtr<VyDbObject> VyDbBlockTableRecord::subWblockClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                                            bool isPrimary) const {
  VyDbBlockTableRecordImpl* d = blkOpsReadable(this);
  const uint8_t flags = d->getFlags();
  if (flags & (kFromExternalReference | kFromOverlayReference)) {
    // Mapping external-reference blocks onto the destination's records is not done yet.
    throw VyError(eNotImplementedYet);
  }
  return VyDbSymbolTableRecord::subWblockClone(owner, idMap, isPrimary);
}

void VyDbBlockTableRecord::subSwapIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                                         bool exchangeExtensionDictionary) {
  VyDbSymbolTableRecord::subSwapIdWith(otherId, exchangeXData, exchangeExtensionDictionary);
  VySmartPtr<VyDbObject> other = otherId.tryOpenObject(kVyDbForWrite, true);
  VyDbBlockTableRecord* otherRecord = VyDbBlockTableRecord::cast(other.get());
  if (!otherRecord)
    return;
  VyArray<VyDbObjectId> mine = blkOpsData(this)->m_blockRefs;
  blkOpsData(this)->m_blockRefs = blkOpsData(otherRecord)->m_blockRefs;
  blkOpsData(otherRecord)->m_blockRefs = mine;
}

// ---- Older releases -----------------------------------------------------------------------------

void VyDbBlockTableRecordImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                   int32_t version) {
  VyDbSymbolTableRecordImpl::prepareForOlderSave(object, saveType, version);
  VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(object);
  if (!record)
    return;
  if (vyDwgAtMost(version, VyDwgRelease::kR12) && (saveType == 1 || saveType == 2)) {
    if (blkRecOpsEqualsNoCase(m_fullName, u"*Model_Space") ||
        blkRecOpsEqualsNoCase(m_fullName, u"*Paper_Space")) {
      record->setErased(true);
      return;
    }
  }
  if (record->database() && record->isDatabaseResident() && blkOpsFramesRegistered()) {
    if (m_blockBeginId.isNull())
      m_blockBeginId = blkOpsCreateFrame<VyDbBlockBegin>(record);
    if (m_blockEndId.isNull())
      m_blockEndId = blkOpsCreateFrame<VyDbBlockEnd>(record);
  }
  VyDbDatabase* db = record->database();
  // Explodable and scaling travel in an "Edit" xrecord to releases that have no field for them,
  // when the host keeps round-trip data.
  const bool anonymous = (getFlags() & VyDbBlockTableRecord::kAnonymous) != 0;
  const bool space = blkRecOpsIsModelOrPaper(m_fullName);
  if (vyDwgAfter(version, VyDwgRelease::kR12) && vyDwgAtMost(version, VyDwgRelease::k2004) &&
      !anonymous && !space && db && record->isDatabaseResident() &&
      db->getHostServices()->getSaveRoundTrip() && (!m_explodable || m_blockScaling != 0) &&
      VyDbXrecord::desc()) {
    record->promoteToWrite();
    record->checkWritable();
    ensureExtensionDictionary();
    VySmartPtr<VyDbDictionary> ext = blkOpsExtDict(record, kVyDbForWrite);
    if (ext) {
      VySmartPtr<VyDbDictionary> data;
      const VyDbObjectId dataId = ext->getIdByKey(VyString(u"AcDbBlockTableRecordData"));
      if (!dataId.isNull())
        data = blkOpsOpenDictionary(dataId, kVyDbForWrite);
      if (!data) {
        VySmartPtr<VyDbDictionary> made(new VyDbDictionary(), kVyRxObjAttach);
        ext->putEntry(VyString(u"AcDbBlockTableRecordData"), made.get());
        data = made;
      }
      VySmartPtr<VyResBuf> chain = VyResBuf::createWithType(1070);
      chain->setInt16(0);
      VySmartPtr<VyResBuf> scaling = VyResBuf::createWithType(1070);
      scaling->setInt16(m_blockScaling);
      VySmartPtr<VyResBuf> explode = VyResBuf::createWithType(1070);
      explode->setInt16(m_explodable ? 1 : 0);
      chain->setNext(scaling.get());
      scaling->setNext(explode.get());
      VySmartPtr<VyDbXrecord> edit(new VyDbXrecord(), kVyRxObjAttach);
      edit->setFromRbChain(chain.get(), db);
      data->putEntry(VyString(u"Edit"), edit.get());
    }
  }
  const bool xref = (getFlags() & VyDbBlockTableRecord::kFromExternalReference) != 0;
  if (xref) {
    // An unloaded reference tells older releases so by an id buffer under "ACAD_UNLOAD".
    if ((m_blockFlags & VyDbBlockTableRecord::kUnloaded) &&
        vyDwgAtMost(version, VyDwgRelease::kR14) && db && record->isDatabaseResident() &&
        VyDbIdBuffer::desc()) {
      record->promoteToWrite();
      record->checkWritable();
      ensureExtensionDictionary();
      VySmartPtr<VyDbDictionary> ext = blkOpsExtDict(record, kVyDbForWrite);
      if (ext && !ext->hasKey(VyString(u"ACAD_UNLOAD"))) {
        VySmartPtr<VyDbIdBuffer> marker(new VyDbIdBuffer(), kVyRxObjAttach);
        ext->putEntry(VyString(u"ACAD_UNLOAD"), marker.get());
      }
    }
  } else if ((getFlags() & VyDbBlockTableRecord::kFromOverlayReference) == 0) {
    m_pContainer->prepareEntitiesForOlderSave(saveType, version);
  }
}

void VyDbBlockTableRecordImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                     int32_t version) {
  VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(object);
  if (record && record->database() && record->isDatabaseResident() && blkOpsFramesRegistered()) {
    if (m_blockBeginId.isNull())
      m_blockBeginId = blkOpsCreateFrame<VyDbBlockBegin>(record);
    if (m_blockEndId.isNull())
      m_blockEndId = blkOpsCreateFrame<VyDbBlockEnd>(record);
  }
  if (vyDwgAtMost(version, VyDwgRelease::kR12)) {
    if (m_name.compare(u"$MODEL_SPACE") == 0 || blkRecOpsEqualsNoCase(m_name, u"$MODEL_SPACE")) {
      m_name = VyString(u"*Model_Space");
      m_fullName = m_name;
    } else if (blkRecOpsEqualsNoCase(m_name, u"$PAPER_SPACE")) {
      m_name = VyString(u"*Paper_Space");
      m_fullName = m_name;
    } else {
      VyString key;
      VyString full;
      if (!vyDbNormalizeBlockName(m_fullName, vyDwgNumber(VyDwgRelease::k2018), key, full)) {
        m_name = VyString(u"*U");
        m_fullName = m_name;
      }
    }
  }
  if (record && record->isDatabaseResident()) {
    if (VySmartPtr<VyDbDictionary> ext = blkOpsExtDict(record, kVyDbForRead)) {
      if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
        blkOpsDropEntry(ext.get(), u"ACAD_BLKREFS");
        if ((getFlags() & VyDbBlockTableRecord::kFromExternalReference) &&
            blkOpsDropEntry(ext.get(), u"ACAD_UNLOAD"))
          m_blockFlags = static_cast<uint16_t>(m_blockFlags | VyDbBlockTableRecord::kUnloaded);
      }
      if (vyDwgAtMost(version, VyDwgRelease::k2004)) {
        const VyDbObjectId dataId = ext->getIdByKey(VyString(u"AcDbBlockTableRecordData"));
        VySmartPtr<VyDbDictionary> data = blkOpsOpenDictionary(dataId, kVyDbForRead);
        const VyDbObjectId editId = data ? data->getIdByKey(VyString(u"Edit")) : VyDbObjectId();
        VySmartPtr<VyDbObject> editObj =
            editId.isNull() ? VySmartPtr<VyDbObject>() : editId.tryOpenObject(kVyDbForRead);
        if (VyDbXrecord* edit = VyDbXrecord::cast(editObj.get())) {
          // The second value is the scaling, the third whether the block may be exploded.
          VySmartPtr<VyResBuf> rb = edit->rbChain(record->database());
          for (int32_t i = 0; rb && i < 3; ++i, rb = rb->next()) {
            if (rb->restype() != 1070)
              continue;
            if (i == 1)
              m_blockScaling = static_cast<uint8_t>(rb->getInt16() == 1 ? 1 : 0);
            else if (i == 2)
              m_explodable = rb->getInt16() != 0;
          }
          editObj = nullptr;
          blkOpsDropEntry(data.get(), u"Edit");
        }
      }
    }
  }
  VyDbSymbolTableRecordImpl::restoreAfterOlderLoad(object, saveType, version);
  if (!record || !record->isDatabaseResident())
    return;
  VyDbDatabase* db = record->database();
  if (db && db->isAfterLoadSuspended())
    return;
  m_pContainer->convertEntitiesAfterLoad(saveType, version);
  if (!m_layoutId.isNull()) {
    VySmartPtr<VyDbObject> layout = m_layoutId.tryOpenObject(kVyDbForRead);
    VyRxDictionary* classes = vyrxCachedClassDictionary();
    VyRxClass* layoutClass =
        classes ? VyRxClass::cast(classes->getByKey(VyString(u"AcDbLayout")).get()) : nullptr;
    if (!layout || !layoutClass || !layout->runtimeClass()->derivesFrom(layoutClass))
      m_layoutId = VyDbObjectId();
  }
}

// ---- Indexes ------------------------------------------------------------------------------------

void VyDbBlockTableRecordImpl::subObjectModified(VyDbObject* object, const VyDbObject* subObject) {
  VyDbSymbolTableRecordImpl::subObjectModified(object, subObject);
  // Only the block's entities count (its extension dictionary reports here too).
  if (!m_pChangeRecord || !object || !VyDbEntity::cast(subObject))
    return;
  if (vyDbIndexCount(object) > 0)
    m_pChangeRecord->add(subObject->objectId());
}

namespace {

// The first text (group 1000) of the application's extended data; empty when there is none or
// the data cannot be read.
VyString blkRecDynamicTrueName(const VyDbBlockTableRecord* block, const char16_t* app) {
  VyUInt8Array items;
  if (!block->xDataGroup(VyString(app), items))
    return VyString();
  const VyDbXDataBuffer* buf = block->impl()->m_pXData;
  try {
    VySmartPtr<VyXDataIterator> it =
        VyXDataIterator::create(buf ? buf->layout() : VyXDataLayout::kR21, items);
    for (; !it->atEnd(); it->next())
      if (it->restype() == 1000)
        return it->getString();
  } catch (const VyError&) {
    // Damaged extended data names nothing.
  }
  return VyString();
}

} // namespace

bool VyDbBlockTableRecord::restoreDynamicBlockName() {
  checkWritable();
  if (!isAnonymous() || keyName().iCompare(VyString(u"*U")) != 0)
    return false;
  VyString trueName = blkRecDynamicTrueName(this, u"AcDbDynamicBlockTrueName");
  if (trueName.isEmpty())
    trueName = blkRecDynamicTrueName(this, u"AcDbDynamicBlockTrueName2");
  if (trueName.isEmpty())
    return false;
  if (isDatabaseResident()) {
    VySmartPtr<VyDbObject> tableObject;
    if (ownerId().openObjectCore(tableObject, kVyDbForRead) != eOk)
      return false;
    const VyDbSymbolTable* table = VyDbSymbolTable::cast(tableObject.get());
    if (!table || table->has(trueName))
      return false;
  }
  try {
    setName(trueName);
  } catch (const VyError&) {
    // A true name the table refuses (a character a block name cannot hold, say) leaves the block
    // as it was loaded.
    return false;
  }
  return !isAnonymous();
}
