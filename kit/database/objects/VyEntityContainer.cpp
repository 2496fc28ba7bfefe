// The owned-entity container: appending entities, the stored forms of its list.
#include "VyEntityContainer.h"

#include "VyDbDatabase.h"
#include "VyDbDwgFiler.h"
#include "VyDbEntity.h"
#include "VyDbObjectImpl.h"
#include "VyDbStub.h"
#include "VyError.h"
#include "VyRxClass.h"
#include "VyRxDictionary.h"
#include "VyRxInit.h"

namespace {
constexpr VyResult kEntContNullObject = static_cast<VyResult>(20);
constexpr VyResult kEntContIllegalEntity = static_cast<VyResult>(25);
constexpr VyResult kEntContAlreadyInDb = static_cast<VyResult>(31);
constexpr VyResult kEntContWrongDatabase = static_cast<VyResult>(40);
constexpr VyResult kEntContImproperlyRead = static_cast<VyResult>(83);
constexpr VyResult kEntContSelfReference = static_cast<VyResult>(108);
constexpr VyResult kEntContOwnerNotInDb = static_cast<VyResult>(132);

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
} // namespace

VyEntityContainer::VyEntityContainer(VyDbObject* owner) : m_pOwner(owner) {}

VyEntityContainer::~VyEntityContainer() {
  for (uint32_t i = 0; i < m_nPending; ++i)
    VyDbObject::cast(m_pPending[i])->releaseReference();
  vyFreeMemory(m_pPending);
}

bool VyEntityContainer::acceptsEntity(const VyDbEntity*) const { return true; }

bool VyEntityContainer::isDatabaseLoading(const VyDbDatabase* database) const {
  return database && database->isRecomputeSuppressed();
}

void VyEntityContainer::readRestOfChain(VyDbDwgFiler*) {}

VyDbEntity* VyEntityContainer::pendingEntity(uint32_t index) const {
  if (index >= m_nPending)
    throw VyError(eInvalidIndex);
  return m_pPending[index];
}

void VyEntityContainer::holdPending(VyDbEntity* entity) {
  for (uint32_t i = 0; i < m_nPending; ++i)
    if (m_pPending[i] == entity)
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
  entity->addReference();
  m_pPending[m_nPending++] = entity;
}

void VyEntityContainer::appendEntity(VyDbEntity* entity, VyDbObjectId& outId) {
  outId.setNull();
  if (!entity)
    throw VyError(kEntContNullObject);
  if (!acceptsEntity(entity))
    throw VyError(kEntContIllegalEntity);
  if (static_cast<const VyDbObject*>(entity) == m_pOwner)
    throw VyError(kEntContSelfReference);
  const VyDbObjectId entityId = entContIdOf(entity);
  const VyDbObjectId ownerId = m_pOwner ? entContIdOf(m_pOwner) : VyDbObjectId();

  if (ownerId.isNull()) {
    if (!entityId.isNull())
      throw VyError(kEntContOwnerNotInDb);
    holdPending(entity);
    return;
  }

  VyDbDatabase* database = m_pOwner->database();
  if (entityId.isNull()) {
    outId = database->registerObject(entity, ownerId);
    return;
  }
  if (entity->database() != database)
    throw VyError(kEntContWrongDatabase);
  if (entContIsOwnerOrAbove(entityId, ownerId, database))
    throw VyError(kEntContSelfReference);
  VyDbStub* stub = entityId.stub();
  const VyDbObjectId current = stub ? stub->ownerId() : VyDbObjectId();
  if (current.isNull() || entity->isObjectIdsInFlux()) {
    entContSetOwner(entity, ownerId);
  } else if (!entContSame(current, ownerId)) {
    if (!isDatabaseLoading(database))
      throw VyError(kEntContAlreadyInDb);
    entContSetOwner(entity, ownerId);
  }
  outId = entityId;
}

VyDbObjectId VyEntityContainer::appendAndList(VyDbEntity* entity) {
  VyDbObjectId id;
  appendEntity(entity, id);
  if (!id.isNull() && !m_ids.contains(id))
    m_ids.append(id);
  return id;
}

void VyEntityContainer::addEntityId(const VyDbObjectId& id) {
  if (id.isNull())
    throw VyError(eInvalidInput);
  if (m_pOwner && entContSame(id, entContIdOf(m_pOwner)))
    throw VyError(kEntContSelfReference);
  m_ids.append(id);
}

bool VyEntityContainer::removeEntityId(const VyDbObjectId& id) { return m_ids.remove(id); }

void VyEntityContainer::clearEntityIds() { m_ids.clear(); }

void VyEntityContainer::addPendingToDatabase() {
  const VyDbObjectId ownerId = m_pOwner ? entContIdOf(m_pOwner) : VyDbObjectId();
  if (ownerId.isNull())
    throw VyError(kEntContOwnerNotInDb);
  VyDbDatabase* database = m_pOwner->database();
  // Each entity leaves the held list as soon as it is in the database, so a failure part-way
  // leaves the rest held and nothing held twice.
  while (m_nPending > 0) {
    VyDbEntity* entity = m_pPending[0];
    const VyDbObjectId id = database->registerObject(entity, ownerId);
    for (uint32_t i = 1; i < m_nPending; ++i)
      m_pPending[i - 1] = m_pPending[i];
    --m_nPending;
    VyDbObject::cast(entity)->releaseReference();
    if (!m_ids.contains(id))
      m_ids.append(id);
  }
}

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
    throw VyError(kEntContImproperlyRead);
  const bool file = filer->filerType() == kVyDbFileFiler;
  const VyDbObjectId ownerId = m_pOwner ? entContIdOf(m_pOwner) : VyDbObjectId();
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
}

void VyEntityContainer::readOldEntityChain(VyDbDwgFiler* filer) {
  VyDbObjectId first = filer->readSoftPointerId();
  VyDbObjectId last = filer->readSoftPointerId();
  const VyDbObjectId ownerId = m_pOwner ? entContIdOf(m_pOwner) : VyDbObjectId();
  if (!ownerId.isNull()) {
    if (!first.isNull() && entContSame(first, ownerId))
      first.setNull();
    if (!last.isNull() && entContSame(last, ownerId))
      last.setNull();
  }
  m_firstId = first;
  m_lastId = last;
  readRestOfChain(filer);
}

bool VyEntitySeqEndContainer::acceptsEntity(const VyDbEntity* entity) const {
  return !vyDbCastToSequenceEnd(entity);
}

void VyEntitySeqEndContainer::setSequenceEndId(const VyDbObjectId& id) {
  if (!id.isNull() && owner() && entContSame(id, entContIdOf(owner())))
    throw VyError(kEntContSelfReference);
  m_seqEndId = id;
}

VyDbEntity* vyDbCastToSequenceEnd(const VyDbObject* object) {
  if (!object)
    return nullptr;
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  if (classes.isNull())
    return nullptr;
  VySmartPtr<VyRxObject> record = classes->getAt(VyString(u"AcDbSequenceEnd"));
  const VyRxClass* cls = VyRxClass::cast(record.get());
  if (!cls || !object->isKindOf(cls))
    return nullptr;
  return VyDbEntity::cast(object);
}
