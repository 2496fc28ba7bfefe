// The owned-entity container: owning entities, the list and its iterators, the stored forms of
// the list, its audit and the property changes passed on to the owned entities.
#include "kit/database/objects/VyEntityContainer.h"

#include <unordered_set>
#include <vector>

#include "kit/database/blocks/VyDbObjectIteratorImpl.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// Host message numbers of the audit reports.
// Host warnings.

const VyDbObjectId& entContIdOf(const VyDbObject* object) {
  return VyDbObjectImpl::getImpl(object)->m_id;
}

bool entContSame(const VyDbObjectId& a, const VyDbObjectId& b) {
  return a.stub() == b.stub() || a.isSameObject(b);
}

// True when the id is the owner or stands above it in its ownership chain. The walk reads the
// owners from the stubs and stops after as many steps as the database has stubs, so a damaged
// chain that loops on itself cannot hold it.
bool entContIsOwnerOrAbove(const VyDbObjectId& id, const VyDbObjectId& owner,
                           const VyDbDatabase* database) {
  uint64_t steps = database ? database->stubCount() + 1 : 1;
  for (VyDbObjectId at = owner; !at.isNull() && steps > 0; --steps) {
    if (entContSame(at, id))
      return true;
    VyDbStub* stub = at.stub();
    if (!stub)
      break;
    at = stub->ownerId();
  }
  return false;
}

void entContSetOwner(VyDbEntity* entity, const VyDbObjectId& owner) {
  if (entity->isWriteEnabled()) {
    entity->setOwnerId(owner);
    return;
  }
  VySmartPtr<VyDbObject> writable = entContIdOf(entity).openOrThrow(kVyDbForWrite);
  writable->setOwnerId(owner);
}

VyDbHostAppServices* entContHostOf(const VyDbObject* owner) {
  VyDbDatabase* database = owner ? owner->database() : nullptr;
  VyDbHostAppServices* host = database ? database->getHostServices() : nullptr;
  return host ? host : vyDbDefaultHostServices();
}

VyString entContHandleText(const VyDbObjectId& id) {
  return id.isNull() ? VyString(u"0") : id.handle().ascii();
}

// The entity's whole DXF record: its record name, then its fields and extended data. A file of
// release 12 or older only knows the entity kinds that have a type of their own there; any
// other entity is left out whole, record name included.
void entContDxfOutRecord(const VyDbEntity* entity, VyDbDxfFiler* filer) {
  const VyRxClass* cls = entity->runtimeClass();
  if (vyDwgAtMost(filer->dwgVersion(nullptr), VyDwgRelease::kR12)) {
    const int32_t type = vyDbFixedTypeClassMap()->fixedTypeOf(cls);
    if (type < VyDbFixedType::kText || type > VyDbFixedType::kRegion)
      return;
  }
  filer->writeString(0, cls ? cls->dxfName() : VyString());
  entity->dxfOut(filer);
}
} // namespace

VyEntityContainer::VyEntityContainer(VyDbObject* owner) : m_pOwner(owner) {}

VyEntityContainer::~VyEntityContainer() {
  dropCachedIterator();
  for (uint32_t i = 0; i < m_nPending; ++i)
    VyDbObject::cast(m_pPending[i])->releaseReference();
  vyFreeMemory(m_pPending);
}

VyDbObjectImpl* VyEntityContainer::ownerImpl() const {
  return m_pOwner ? VyDbObjectImpl::getImpl(m_pOwner) : nullptr;
}

VyDbObjectId VyEntityContainer::ownerObjectId() const {
  return m_pOwner ? entContIdOf(m_pOwner) : VyDbObjectId();
}

bool VyEntityContainer::ownerIsResident() const { return !ownerObjectId().isNull(); }

bool VyEntityContainer::isAllowedEntityClass(const VyRxClass*) const { return true; }

bool VyEntityContainer::acceptsEntity(const VyDbEntity* entity) const {
  return isAllowedEntityClass(entity->runtimeClass());
}

bool VyEntityContainer::isDatabaseLoading(const VyDbDatabase* database) const {
  return database && database->isRecomputeSuppressed();
}

void VyEntityContainer::readRestOfChain(VyDbDwgFiler*) {}

void VyEntityContainer::dropCachedIterator() {
  if (m_pCachedIter) {
    m_pCachedIter->releaseReference();
    m_pCachedIter = nullptr;
  }
}

// ---- Held entities ------------------------------------------------------------------------------

VyDbEntity* VyEntityContainer::pendingEntity(uint32_t index) const {
  if (index >= m_nPending)
    throw VyError(eInvalidIndex);
  return m_pPending[index];
}

uint32_t VyEntityContainer::pendingIndexOf(const VyDbEntity* entity) const {
  for (uint32_t i = 0; i < m_nPending; ++i)
    if (m_pPending[i] == entity)
      return i;
  return m_nPending;
}

void VyEntityContainer::holdPending(VyDbEntity* entity, uint32_t at) {
  if (pendingIndexOf(entity) < m_nPending)
    return;
  if (m_nPending == m_nPendingCapacity) {
    const uint32_t capacity = m_nPendingCapacity ? m_nPendingCapacity * 2 : 4;
    if (capacity <= m_nPendingCapacity || capacity > UINT32_MAX / sizeof(VyDbEntity*))
      throw VyError(eOutOfMemory);
    void* grown = vyReallocMemory(m_pPending, uint32_t(capacity * sizeof(VyDbEntity*)),
                                  uint32_t(m_nPendingCapacity * sizeof(VyDbEntity*)));
    if (!grown)
      throw VyError(eOutOfMemory);
    m_pPending = static_cast<VyDbEntity**>(grown);
    m_nPendingCapacity = capacity;
  }
  if (at > m_nPending)
    at = m_nPending;
  for (uint32_t i = m_nPending; i > at; --i)
    m_pPending[i] = m_pPending[i - 1];
  entity->addReference();
  m_pPending[at] = entity;
  ++m_nPending;
  dropCachedIterator();
}

void VyEntityContainer::addPendingToDatabase() {
  const VyDbObjectId ownerId = ownerObjectId();
  if (ownerId.isNull())
    throw VyError(eOwnerNotInDatabase);
  VyDbDatabase* database = m_pOwner->database();
  dropCachedIterator();
  // Each entity leaves the held list as soon as it is in the database, so a failure part-way
  // leaves the rest held and nothing held twice.
  while (m_nPending > 0) {
    VyDbEntity* entity = m_pPending[0];
    const VyDbObjectId id = database->registerObject(entity, ownerId);
    for (uint32_t i = 1; i < m_nPending; ++i)
      m_pPending[i - 1] = m_pPending[i];
    --m_nPending;
    VyDbObject::cast(entity)->releaseReference();
    m_ids.append(id);
  }
}

void VyEntityContainer::makeDbResident() {
  if (holdsIds()) {
    const VyDbIdLinkedArray::Position first = m_ids.begin();
    if (!first.isEnd() && !first.id().isNull() && m_pOwner &&
        first.id().database() != m_pOwner->database())
      throw VyError(eIllegalReplacement);
    return;
  }
  addPendingToDatabase();
}

// ---- Owning and adding --------------------------------------------------------------------------

VyDbObjectId VyEntityContainer::ownEntity(VyDbEntity* entity) {
  if (!entity)
    throw VyError(eNullObjectPointer);
  if (!acceptsEntity(entity))
    throw VyError(eIllegalEntityType);
  if (static_cast<const VyDbObject*>(entity) == m_pOwner)
    throw VyError(eEntityReferencesItself);
  const VyDbObjectId entityId = entContIdOf(entity);
  const VyDbObjectId ownerId = ownerObjectId();

  if (ownerId.isNull()) {
    if (!entityId.isNull())
      throw VyError(eOwnerNotInDatabase);
    holdPending(entity, m_nPending);
    return VyDbObjectId();
  }

  VyDbDatabase* database = m_pOwner->database();
  if (entityId.isNull())
    return database->registerObject(entity, ownerId);
  if (entity->database() != database)
    throw VyError(eWrongDatabase);
  if (entContIsOwnerOrAbove(entityId, ownerId, database))
    throw VyError(eEntityReferencesItself);
  VyDbStub* stub = entityId.stub();
  const VyDbObjectId current = stub ? stub->ownerId() : VyDbObjectId();
  if (current.isNull() || entity->isObjectIdsInFlux()) {
    entContSetOwner(entity, ownerId);
  } else if (!entContSame(current, ownerId)) {
    if (!isDatabaseLoading(database))
      throw VyError(eAlreadyInDatabase);
    entContSetOwner(entity, ownerId);
  }
  return entityId;
}

VyDbObjectId VyEntityContainer::appendEntity(VyDbEntity* entity) {
  resolvePendingLinks();
  const bool resident = ownerIsResident();
  if (!resident && !m_ids.isEmpty())
    throw VyError(eObjectNotInDatabase);
  // Only an entity this owner already owns can be listed already; others skip the search.
  bool mayBeListed = false;
  if (entity && resident) {
    const VyDbObjectId before = entContIdOf(entity);
    VyDbStub* stub = before.stub();
    mayBeListed = stub && entContSame(stub->ownerId(), ownerObjectId());
  }
  const VyDbObjectId id = ownEntity(entity);
  if (!id.isNull() && !(mayBeListed && m_ids.contains(id)))
    m_ids.append(id);
  dropCachedIterator();
  return id;
}

VyDbObjectId VyEntityContainer::insertEntityAfter(const VyDbEntity* afterEntity,
                                                  VyDbEntity* entity) {
  resolvePendingLinks();
  const bool resident = ownerIsResident();
  if (!resident && !m_ids.isEmpty())
    throw VyError(eObjectNotInDatabase);
  const VyDbObjectId anchorId = afterEntity ? entContIdOf(afterEntity) : VyDbObjectId();
  if (!resident) {
    if (afterEntity && !anchorId.isNull())
      throw VyError(eOwnerNotInDatabase);
    uint32_t at = 0;
    if (afterEntity) {
      const uint32_t anchor = pendingIndexOf(afterEntity);
      at = anchor < m_nPending ? anchor + 1 : m_nPending;
    }
    const uint32_t before = m_nPending;
    ownEntity(entity);
    // ownEntity holds a new entity at the end; it moves to its place.
    if (m_nPending > before && at < before) {
      VyDbEntity* held = m_pPending[before];
      for (uint32_t i = before; i > at; --i)
        m_pPending[i] = m_pPending[i - 1];
      m_pPending[at] = held;
    }
    dropCachedIterator();
    return VyDbObjectId();
  }
  if (afterEntity && anchorId.isNull())
    throw VyError(eObjectNotInDatabase);
  const VyDbObjectId id = ownEntity(entity);
  if (!afterEntity) {
    m_ids.insertAt(m_ids.head(), 0, id);
  } else {
    VyDbIdLinkedArray::Position pos = m_ids.find(anchorId);
    if (pos.isEnd())
      m_ids.append(id);
    else
      m_ids.insertAt(pos.chunk, pos.index + 1, id);
  }
  dropCachedIterator();
  return id;
}

void VyEntityContainer::insertEntitiesAfter(const VyDbEntity* afterEntity,
                                            VyDbEntity* const* entities, uint32_t count,
                                            VyDbObjectId* outIds) {
  if (count > 0 && !entities)
    throw VyError(eNullObjectPointer);
  const VyDbEntity* anchor = afterEntity;
  for (uint32_t i = 0; i < count; ++i) {
    const VyDbObjectId id = insertEntityAfter(anchor, entities[i]);
    if (outIds)
      outIds[i] = id;
    anchor = entities[i];
  }
}

// ---- The list -----------------------------------------------------------------------------------

void VyEntityContainer::addEntityId(const VyDbObjectId& id) {
  if (id.isNull())
    throw VyError(eInvalidInput);
  if (m_pOwner && entContSame(id, ownerObjectId()))
    throw VyError(eEntityReferencesItself);
  m_ids.append(id);
  dropCachedIterator();
}

bool VyEntityContainer::removeEntityId(const VyDbObjectId& id) {
  return !removeEntity(id).isNull();
}

VyDbObjectId VyEntityContainer::removeEntity(const VyDbObjectId& id) {
  resolvePendingLinks();
  if (id.isNull())
    return VyDbObjectId();
  const VyDbIdLinkedArray::Position pos = m_ids.find(id);
  if (pos.isEnd())
    return VyDbObjectId();
  dropCachedIterator();
  return m_ids.removeAt(pos.chunk, pos.index);
}

void VyEntityContainer::insertIdAtIndex(uint64_t index, const VyDbObjectId& id) {
  resolvePendingLinks();
  dropCachedIterator();
  uint64_t live = 0;
  for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p)) {
    if (live == index) {
      if (!p.id().isNull() && p.id().getHandleRef() == id.getHandleRef())
        return;
      m_ids.insertAt(p.chunk, p.index, id);
      return;
    }
    if (!p.id().isErased())
      ++live;
  }
  m_ids.append(id);
}

int64_t VyEntityContainer::indexOf(const VyDbObjectId& id) {
  resolvePendingLinks();
  int64_t live = 0;
  for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p)) {
    if (entContSame(p.id(), id))
      return live;
    if (!p.id().isErased())
      ++live;
  }
  return -1;
}

void VyEntityContainer::clearEntityIds() {
  m_ids.clear();
  dropCachedIterator();
}

void VyEntityContainer::clear() {
  dropCachedIterator();
  while (m_nPending > 0)
    VyDbObject::cast(m_pPending[--m_nPending])->releaseReference();
  m_ids.clear();
  m_firstId.setNull();
  m_lastId.setNull();
}

void VyEntityContainer::copyFrom(const VyEntityContainer& other) {
  if (&other == this)
    return;
  clear();
  VyEntityContainer& source = const_cast<VyEntityContainer&>(other);
  // The source's entities are collected first: appending may open them again.
  std::vector<VySmartPtr<VyDbEntity>> clones;
  for (VySmartPtr<VyDbObjectIterator> it = source.newIterator(true, true); !it->done();
       it->step(true, true)) {
    VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead, false);
    if (entity.isNull())
      continue;
    VySmartPtr<VyRxObject> copy = entity->clone();
    if (VyDbEntity* e = VyDbEntity::cast(copy.get()))
      clones.emplace_back(e);
  }
  for (const VySmartPtr<VyDbEntity>& e : clones)
    appendEntity(e.get());
}

// ---- Iteration ----------------------------------------------------------------------------------

VySmartPtr<VyDbObjectIterator> VyEntityContainer::newIterator(bool atBeginning, bool skipErased) {
  VySmartPtr<VyDbObjectIterator> it;
  if (!m_firstId.isNull())
    it = VyDbAc15ListObjectIteratorImpl::create(m_firstId, m_lastId);
  else if (holdsIds())
    it = VyDbObjectIteratorImpl::create(&m_ids);
  else
    it = VyDbNonDBROObjectIteratorImpl::create(this);
  it->start(atBeginning, skipErased);
  return it;
}

VyDbObjectId VyEntityContainer::firstEntityId() {
  if (!m_firstId.isNull())
    return m_firstId;
  if (!ownerIsResident())
    return VyDbObjectId();
  for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
    if (!p.id().isErased())
      return p.id();
  return VyDbObjectId();
}

VyDbObjectId VyEntityContainer::nextEntityId(const VyDbObjectId& id) {
  // Held entities have no ids.
  if (!holdsIds())
    return VyDbObjectId();
  if (!m_pCachedIter) {
    VySmartPtr<VyDbObjectIterator> it = newIterator(true, false);
    m_pCachedIter = it.get();
    m_pCachedIter->addReference();
  }
  VyDbObjectIterator* it = m_pCachedIter;
  if (id.isNull()) {
    it->start(true, true);
    return it->done() ? VyDbObjectId() : it->objectId();
  }
  if (it->done() || !entContSame(it->objectId(), id)) {
    if (!it->seekObjectId(id))
      return VyDbObjectId();
  }
  it->step(true, true);
  return it->done() ? VyDbObjectId() : it->objectId();
}

// ---- The chain of links -------------------------------------------------------------------------

void VyEntityContainer::resolvePendingLinks() {
  if (!m_firstId.isNull() || !m_lastId.isNull())
    resolveLinks(nullptr);
}

void VyEntityContainer::resolveLinks(VyDbAuditInfo* auditInfo) {
  const VyDbObjectId first = m_firstId;
  const VyDbObjectId last = m_lastId;
  // Cleared first: nothing the walk calls can start it again.
  m_firstId.setNull();
  m_lastId.setNull();
  dropCachedIterator();
  if (first.isNull() && last.isNull())
    return;

  // Each object joins once: a chain that comes back to an entity it passed ends there.
  std::unordered_set<const VyDbStub*> seen;
  VyDbObjectId lastAppended;
  for (VyDbObjectId at = first; !at.isNull();) {
    if (!seen.insert(at.stub()).second)
      break;
    VySmartPtr<VyDbObject> object = at.tryOpenObject(kVyDbForRead, true);
    if (object.isNull())
      break;
    const VyDbEntity* entity = VyDbEntity::cast(object.get());
    if (!entity) {
      if (auditInfo)
        break;
      throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbEntity::desc());
    }
    m_ids.append(at);
    lastAppended = at;
    at = vyDbNextLinkOf(entity);
  }
  if (entContSame(lastAppended, last))
    return;

  VyDbHostAppServices* host = entContHostOf(m_pOwner);
  if (!auditInfo) {
    host->warning(eInvalidInput, ownerObjectId());
    return;
  }
  const VyString lastEntry = entContHandleText(lastAppended);
  const VyString lastLink = entContHandleText(last);
  auditInfo->printError(
      m_pOwner,
      host->formatMessage(eLastEntityNotLastReference, lastEntry.c_str(), lastLink.c_str()),
      host->formatMessage(eInvalid), host->formatMessage(eRepaired));
  auditInfo->countErrorsFound(1);
  auditInfo->countErrorsFixed(1);
  // Back from the last link to where the forward walk stopped; those entities follow the
  // forward ones in chain order.
  std::vector<VyDbObjectId> backward;
  for (VyDbObjectId at = last; !at.isNull() && !entContSame(at, lastAppended);) {
    if (!seen.insert(at.stub()).second)
      break;
    VySmartPtr<VyDbObject> object = at.tryOpenObject(kVyDbForRead, true);
    const VyDbEntity* entity = object.isNull() ? nullptr : VyDbEntity::cast(object.get());
    if (!entity)
      break;
    backward.push_back(at);
    at = vyDbPrevLinkOf(entity);
  }
  for (auto i = backward.rbegin(); i != backward.rend(); ++i)
    m_ids.append(*i);
}

void VyEntityContainer::readOldEntityChain(VyDbDwgFiler* filer) {
  VyDbObjectId first = filer->readSoftPointerId();
  VyDbObjectId last = filer->readSoftPointerId();
  const VyDbObjectId ownerId = ownerObjectId();
  if (!ownerId.isNull()) {
    if (!first.isNull() && entContSame(first, ownerId))
      first.setNull();
    if (!last.isNull() && entContSame(last, ownerId))
      last.setNull();
  }
  dropCachedIterator();
  m_firstId = first;
  m_lastId = last;
  readRestOfChain(filer);
}

// ---- DWG form -----------------------------------------------------------------------------------

void VyEntityContainer::writeEntityIds(VyDbDwgFiler* filer) const {
  const bool file = filer->filerType() == kVyDbFileFiler;
  uint64_t count = 0;
  for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
    if (!file || !p.id().isErased())
      ++count;
  if (count > uint64_t(INT32_MAX))
    throw VyError(eInvalidInput);
  filer->writeInt32(int32_t(count));
  for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
    if (!file || !p.id().isErased())
      filer->writeHardOwnershipId(p.id());
}

void VyEntityContainer::readEntityIds(VyDbDwgFiler* filer) {
  const int32_t count = filer->readInt32();
  if (count < 0)
    throw VyError(eObjectImproperlyRead);
  const bool file = filer->filerType() == kVyDbFileFiler;
  const VyDbObjectId ownerId = ownerObjectId();
  // Nothing is reserved from the count: the data's end stops a count that claims more ids than
  // it holds.
  VyDbIdLinkedArray read(m_ids.chunkCapacity());
  for (int32_t i = 0; i < count; ++i) {
    const VyDbObjectId id = filer->readHardOwnershipId();
    if (file && id.isNull())
      continue;
    // An object cannot own itself.
    if (!id.isNull() && !ownerId.isNull() && entContSame(id, ownerId))
      continue;
    read.append(id);
  }
  m_ids.swap(read);
  dropCachedIterator();
}

void VyEntityContainer::writeDwgEntities(VyDbDwgFiler* filer) {
  resolvePendingLinks();
  const VyDbFilerKind kind = filer->filerType();
  if (kind == kVyDbFileFiler && vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::k2000)) {
    // The chain form: the ends, then each live entity's links, written with its own fields.
    std::vector<VyDbObjectId> live;
    for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
      if (!p.id().isErased())
        live.push_back(p.id());
    filer->writeSoftPointerId(live.empty() ? VyDbObjectId() : live.front());
    filer->writeSoftPointerId(live.empty() ? VyDbObjectId() : live.back());
    VyDbHostAppServices* host = entContHostOf(m_pOwner);
    for (size_t i = 0; i < live.size(); ++i) {
      VySmartPtr<VyDbObject> object = live[i].tryOpenObject(kVyDbForRead, false);
      if (VyDbEntity* entity = VyDbEntity::cast(object.get())) {
        VyDbEntityImpl* impl = entity->entityImpl();
        if (!impl->hasNoLinks())
          host->warning(eEntityReferencesItself, live[i]);
        impl->setLinks(i > 0 ? live[i - 1] : VyDbObjectId(),
                       i + 1 < live.size() ? live[i + 1] : VyDbObjectId());
      }
      filer->addReference(live[i], kVyDbHardOwnershipRef);
    }
    return;
  }
  if (kind == kVyDbFileFiler) {
    writeEntityIds(filer);
    return;
  }
  if (kind == kVyDbUndoFiler) {
    filer->writeBool(true);
    writeEntityIds(filer); // every entry, erased ones included
    return;
  }
  if (!holdsIds()) {
    filer->writeInt32(0);
    return;
  }
  const bool keepErased = kind == kVyDbIdXlateFiler;
  uint64_t count = 0;
  for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
    if (keepErased || !p.id().isErased())
      ++count;
  if (count > uint64_t(INT32_MAX))
    throw VyError(eInvalidInput);
  filer->writeInt32(int32_t(count));
  for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
    if (keepErased || !p.id().isErased())
      filer->writeHardOwnershipId(p.id());
}

void VyEntityContainer::readDwgEntities(VyDbDwgFiler* filer) {
  const VyDbFilerKind kind = filer->filerType();
  dropCachedIterator();
  if (kind == kVyDbFileFiler && vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::k2000)) {
    readOldEntityChain(filer);
    return;
  }
  m_firstId.setNull();
  m_lastId.setNull();
  if (kind == kVyDbUndoFiler) {
    if (filer->readBool())
      readEntityIds(filer);
    return;
  }
  if (kind == kVyDbCopyFiler) {
    // The copy keeps its own list: the ids are only consumed.
    const int32_t count = filer->readInt32();
    if (count < 0)
      throw VyError(eObjectImproperlyRead);
    for (int32_t i = 0; i < count; ++i)
      filer->readHardOwnershipId();
    return;
  }
  readEntityIds(filer);
}

// ---- DXF form -----------------------------------------------------------------------------------

void VyEntityContainer::dxfOutEntities(VyDbDxfFiler* filer) {
  if (filer->filerType() != kVyDbFileFiler)
    return;
  resolvePendingLinks();
  for (VySmartPtr<VyDbObjectIterator> it = newIterator(true, true); !it->done();
       it->step(true, true)) {
    VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead, false);
    if (!entity.isNull())
      entContDxfOutRecord(entity.get(), filer);
  }
}

void VyEntityContainer::notifySubEntityModified(VyDbObject*, const VyDbEntity*) {
  throw VyError(eNotImplementedYet);
}

// ---- Audit --------------------------------------------------------------------------------------

void VyEntityContainer::audit(VyDbAuditInfo* auditInfo) {
  if (!auditInfo)
    return;
  if (!m_firstId.isNull() || !m_lastId.isNull())
    resolveLinks(auditInfo);
  if (!m_pOwner)
    return;
  VyDbHostAppServices* host = entContHostOf(m_pOwner);
  const bool fix = auditInfo->fixErrors();
  std::unordered_set<const VyDbStub*> seen;
  int32_t errors = 0;
  for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p)) {
    const VyDbObjectId id = p.id();
    if (id.isErased())
      continue;
    VyString value;
    if (!seen.insert(id.stub()).second) {
      const VyString handle = entContHandleText(id);
      value = host->formatMessage(eMultipleEntriesOfReference, handle.c_str());
    } else {
      VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead, false);
      if (object.isNull())
        continue;
      const VyRxClass* cls = object->runtimeClass();
      if (VyDbEntity::cast(object.get()) && isAllowedEntityClass(cls))
        continue;
      const VyString name = cls ? cls->name() : VyString();
      value = host->formatMessage(eInvalidSubentityType, name.c_str());
    }
    auditInfo->printError(m_pOwner, value, host->formatMessage(eInvalid),
                          host->formatMessage(eRemoved));
    ++errors;
    if (fix)
      m_ids.replaceAt(p, VyDbObjectId());
  }
  if (errors > 0) {
    dropCachedIterator();
    auditInfo->countErrorsFound(errors);
    if (fix)
      auditInfo->countErrorsFixed(errors);
  }
}

// ---- Property changes and conversions -----------------------------------------------------------

template <class Fn> void VyEntityContainer::forEachOwnedForWrite(bool skipErased, Fn&& fn) {
  resolvePendingLinks();
  if (!holdsIds()) {
    for (uint32_t i = 0; i < m_nPending; ++i)
      fn(m_pPending[i], false);
  } else {
    for (VyDbIdLinkedArray::Position p = m_ids.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p)) {
      const VyDbObjectId id = p.id();
      if (id.isNull() || (skipErased && id.isErased()))
        continue;
      VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForWrite, true);
      if (VyDbEntity* entity = VyDbEntity::cast(object.get()))
        fn(entity, false);
    }
  }
  const VyDbObjectId trailing = trailingEntityId();
  if (trailing.isNull() || (skipErased && trailing.isErased()))
    return;
  VySmartPtr<VyDbObject> object = trailing.tryOpenObject(kVyDbForWrite, true);
  if (VyDbEntity* entity = VyDbEntity::cast(object.get()))
    fn(entity, true);
}

void VyEntityContainer::setColorIndexForAll(int16_t index) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setColorIndex(index, false); });
}
void VyEntityContainer::setColorForAll(const VyCmEntityColor& color) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setColor(color, false); });
}
void VyEntityContainer::setTransparencyForAll(uint32_t transparency) {
  forEachOwnedForWrite(false,
                       [&](VyDbEntity* e, bool) { e->setTransparency(transparency, false); });
}
void VyEntityContainer::applyDefaultsForAll(VyDbDatabase* database) {
  // The owned entities pass the defaults on to their own parts; the sequence end has none.
  forEachOwnedForWrite(
      false, [&](VyDbEntity* e, bool trailing) { e->applyDatabaseDefaults(database, !trailing); });
}
void VyEntityContainer::setColorIdForAll(const VyDbObjectId& colorId) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setColorId(colorId, false); });
}
void VyEntityContainer::setLayerForAll(const VyDbObjectId& layerId) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setLayer(layerId, false, true); });
}
void VyEntityContainer::setLinetypeForAll(const VyDbObjectId& linetypeId) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setLinetype(linetypeId, false); });
}
void VyEntityContainer::setMaterialForAll(const VyDbObjectId& materialId) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setMaterial(materialId, false); });
}
void VyEntityContainer::setVisualStyleForAll(const VyDbObjectId& styleId, int32_t kind) {
  forEachOwnedForWrite(false,
                       [&](VyDbEntity* e, bool) { e->setVisualStyle(styleId, kind, false); });
}
void VyEntityContainer::setPlotStyleNameForAll(int32_t kind, const VyDbObjectId& plotStyleId) {
  forEachOwnedForWrite(
      false, [&](VyDbEntity* e, bool) { e->setPlotStyleNameById(kind, plotStyleId, false); });
}
void VyEntityContainer::setMaterialMapperForAll(const VyDbMaterialMapperData* mapper) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setMaterialMapper(mapper, false); });
}
void VyEntityContainer::setLinetypeScaleForAll(double scale) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setLinetypeScale(scale, false); });
}
void VyEntityContainer::setVisibilityForAll(VyDbVisibility visibility) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setVisibility(visibility, false); });
}
void VyEntityContainer::setLineWeightForAll(int32_t lineweight) {
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) { e->setLineWeight(lineweight, false); });
}
void VyEntityContainer::copyPropertiesForAll(const VyDbEntity* source) {
  if (!source)
    throw VyError(eNullObjectPointer);
  forEachOwnedForWrite(false, [&](VyDbEntity* e, bool) {
    if (e != source)
      e->copyPropertiesFrom(source, false);
  });
}
void VyEntityContainer::convertEntitiesAfterLoad(int32_t format, int32_t version) {
  // The whole after-load step of each entity (at most once; it takes the round-trip extended data
  // back as well): a DXF load reaches the entities only through here.
  // One entity whose step fails is reported and the others go on: the drawing stays loaded.
  forEachOwnedForWrite(true, [&](VyDbEntity* e, bool) {
    VyDbDatabase* db = e->database();
    try {
      e->restoreAfterOlderLoadOnce(format, version, db ? db->auditInfo() : nullptr);
    } catch (const VyError& error) {
      VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
      if (!host)
        host = vyDbDefaultHostServices();
      VyString line = vyDbObjectDescription(e);
      line += u": ";
      line += error.description();
      host->warning(line);
    }
  });
}
void VyEntityContainer::prepareEntitiesForOlderSave(int32_t format, int32_t version) {
  forEachOwnedForWrite(true, [&](VyDbEntity* e, bool) { e->prepareForOlderSave(format, version); });
}

// ---- The sequence-end container -----------------------------------------------------------------

bool VyEntitySeqEndContainer::isAllowedEntityClass(const VyRxClass* cls) const {
  const VyRxClass* seqEnd = VyDbSequenceEnd::desc();
  return !(seqEnd && cls && cls->derivesFrom(seqEnd));
}

void VyEntitySeqEndContainer::setSequenceEndId(const VyDbObjectId& id) {
  if (!id.isNull() && owner() && entContSame(id, ownerObjectId()))
    throw VyError(eEntityReferencesItself);
  m_seqEndId = id;
}

void VyEntitySeqEndContainer::ensureSequenceEnd() {
  if (!m_seqEndId.isNull() || !owner())
    return;
  const VyDbObjectId ownerId = ownerObjectId();
  if (ownerId.isNull())
    throw VyError(eObjectNotInDatabase);
  if (ownerId.isErased())
    return;
  VySmartPtr<VyDbSequenceEnd> seqEnd = VyDbSequenceEnd::createObject();
  if (const VyDbEntity* ownerEntity = VyDbEntity::cast(owner()))
    seqEnd->copyPropertiesFrom(ownerEntity, false);
  m_seqEndId = owner()->database()->registerObject(seqEnd.get(), ownerId);
}

VyDbObjectId VyEntitySeqEndContainer::nextEntityId(const VyDbObjectId& id) {
  if (!id.isNull() && !m_seqEndId.isNull() && entContSame(id, m_seqEndId))
    return VyDbObjectId();
  const VyDbObjectId next = VyEntityContainer::nextEntityId(id);
  return next.isNull() ? m_seqEndId : next;
}

void VyEntitySeqEndContainer::writeDwgEntities(VyDbDwgFiler* filer) {
  VyEntityContainer::writeDwgEntities(filer);
  filer->writeHardOwnershipId(m_seqEndId);
}

void VyEntitySeqEndContainer::readDwgEntities(VyDbDwgFiler* filer) {
  VyEntityContainer::readDwgEntities(filer);
  VyDbObjectId id = filer->readHardOwnershipId();
  // A copy keeps no sequence end of its own; an object cannot close its own list.
  if (filer->filerType() == kVyDbCopyFiler || (!id.isNull() && entContSame(id, ownerObjectId())))
    id.setNull();
  m_seqEndId = id;
}

int32_t VyEntitySeqEndContainer::dxfOutEntitiesAndSequenceEnd(VyDbDxfFiler* filer) {
  const int32_t kind = filer->filerType();
  if (kind != kVyDbFileFiler)
    return kind;
  dxfOutEntities(filer);
  VySmartPtr<VyDbObject> object = m_seqEndId.tryOpenObject(kVyDbForRead, false);
  if (const VyDbEntity* seqEnd = VyDbEntity::cast(object.get()))
    entContDxfOutRecord(seqEnd, filer);
  return kind;
}

void VyEntitySeqEndContainer::audit(VyDbAuditInfo* auditInfo) {
  VyEntityContainer::audit(auditInfo);
  if (!auditInfo || !owner() || (!requiresSequenceEnd() && m_seqEndId.isNull()))
    return;
  VySmartPtr<VyDbObject> object = m_seqEndId.tryOpenObject(kVyDbForRead, false);
  if (VyDbSequenceEnd::desc() && VyDbSequenceEnd::cast(object.get()))
    return;
  object.release();
  VyDbHostAppServices* host = entContHostOf(owner());
  auditInfo->printError(owner(), host->formatMessage(eEntryObject, u"SEQEND"),
                        host->formatMessage(eInvalid), host->formatMessage(eCreated));
  auditInfo->countErrorsFound(1);
  if (!auditInfo->fixErrors())
    return;
  m_seqEndId.setNull();
  ensureSequenceEnd();
  auditInfo->countErrorsFixed(1);
}

VyDbEntity* vyDbCastToSequenceEnd(const VyDbObject* object) {
  if (!object || !VyDbSequenceEnd::desc())
    return nullptr;
  return VyDbSequenceEnd::cast(object);
}
