// The entity iterators: over a list of ids, over the entities held for an owner outside a
// database, and along the links of the chain form.
#include "kit/database/blocks/VyDbObjectIterator.h"

#include "kit/database/blocks/VyDbObjectIteratorImpl.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbObjectIterator, VyRxObject, nullptr)

namespace {

VySmartPtr<VyDbEntity> objIterAsEntity(const VySmartPtr<VyDbObject>& object) {
  return VySmartPtr<VyDbEntity>(VyDbEntity::cast(object.get()));
}

// The id of an entity an iterator is asked to seek: it must be open.
VyDbObjectId objIterSeekIdOf(const VyDbEntity* entity) {
  if (!entity || !entity->isReadEnabled())
    throw VyError(eNotOpenedForRead);
  VyDbObjectId id;
  entity->requireObjectId(id);
  return id;
}
} // namespace

void VyDbObjectIterator::copyFrom(const VyRxObject*) { throw VyError(eNotApplicable); }

// ---- Over a list of ids -------------------------------------------------------------------------

VySmartPtr<VyDbObjectIterator> VyDbObjectIteratorImpl::create(const VyDbIdLinkedArray* list) {
  if (!list)
    throw VyError(eNullObjectPointer);
  return VySmartPtr<VyDbObjectIterator>(
      new VyRxObjectImpl<VyDbObjectIteratorImpl, VyDbObjectIterator>(list), kVyRxObjAttach);
}

VySmartPtr<VyRxObject> VyDbObjectIteratorImpl::clone() const {
  auto* copy = new VyRxObjectImpl<VyDbObjectIteratorImpl, VyDbObjectIterator>(m_pList);
  copy->m_pos = m_pos;
  return VySmartPtr<VyRxObject>(copy, kVyRxObjAttach);
}

void VyDbObjectIteratorImpl::stepPosition(bool forward) {
  VyDbIdLinkedArray::Chunk* chunk = m_pos.chunk;
  if (!chunk)
    return;
  if (forward) {
    VyDbIdLinkedArray::advance(m_pos);
    return;
  }
  while (chunk->prev && m_pos.index == 0) {
    chunk = chunk->prev;
    m_pos.index = chunk->count;
  }
  m_pos.chunk = chunk;
  --m_pos.index; // from 0 on the first chunk this wraps to the done state
}

void VyDbObjectIteratorImpl::start(bool atBeginning, bool skipErased) {
  m_pos = VyDbIdLinkedArray::Position();
  if (m_pList->isEmpty())
    return;
  if (atBeginning) {
    m_pos = VyDbIdLinkedArray::Position{m_pList->head(), 0};
  } else {
    VyDbIdLinkedArray::Chunk* tail = m_pList->tail();
    m_pos = VyDbIdLinkedArray::Position{tail, tail->count};
    stepPosition(false);
  }
  if (skipErased)
    this->skipErased(atBeginning);
}

bool VyDbObjectIteratorImpl::done() const { return m_pos.isEnd(); }

VyDbObjectId VyDbObjectIteratorImpl::objectId() const {
  return m_pos.isEnd() ? VyDbObjectId() : m_pos.id();
}

VySmartPtr<VyDbEntity> VyDbObjectIteratorImpl::entity(VyDbOpenMode mode, bool openErased) {
  const VyDbObjectId id = objectId();
  if (id.isNull())
    return VySmartPtr<VyDbEntity>();
  return objIterAsEntity(id.tryOpenObject(mode, openErased));
}

void VyDbObjectIteratorImpl::step(bool forward, bool skipErased) {
  if (done())
    return;
  stepPosition(forward);
  if (skipErased)
    this->skipErased(forward);
}

bool VyDbObjectIteratorImpl::seekEntity(const VyDbEntity* entity) {
  return seekObjectId(objIterSeekIdOf(entity));
}

bool VyDbObjectIteratorImpl::seekObjectId(const VyDbObjectId& id) {
  m_pos = m_pList->find(id);
  return !m_pos.isEnd();
}

void VyDbObjectIteratorImpl::skipErased(bool forward) {
  // A null entry (left by a repairing audit) counts as erased.
  while (!done() && m_pos.id().isErased())
    stepPosition(forward);
}

// ---- Over held entities -------------------------------------------------------------------------

VySmartPtr<VyDbObjectIterator>
VyDbNonDBROObjectIteratorImpl::create(const VyEntityContainer* container) {
  if (!container)
    throw VyError(eNullObjectPointer);
  return VySmartPtr<VyDbObjectIterator>(
      new VyRxObjectImpl<VyDbNonDBROObjectIteratorImpl, VyDbObjectIterator>(container),
      kVyRxObjAttach);
}

VySmartPtr<VyRxObject> VyDbNonDBROObjectIteratorImpl::clone() const {
  auto* copy = new VyRxObjectImpl<VyDbNonDBROObjectIteratorImpl, VyDbObjectIterator>(m_pContainer);
  copy->m_nIndex = m_nIndex;
  return VySmartPtr<VyRxObject>(copy, kVyRxObjAttach);
}

void VyDbNonDBROObjectIteratorImpl::start(bool atBeginning, bool) {
  const uint32_t n = m_pContainer->pendingCount();
  m_nIndex = n == 0 ? UINT32_MAX : (atBeginning ? 0 : n - 1);
}

bool VyDbNonDBROObjectIteratorImpl::done() const {
  return m_nIndex >= m_pContainer->pendingCount();
}

VyDbObjectId VyDbNonDBROObjectIteratorImpl::objectId() const { throw VyError(eNotApplicable); }

VySmartPtr<VyDbEntity> VyDbNonDBROObjectIteratorImpl::entity(VyDbOpenMode, bool) {
  if (done())
    return VySmartPtr<VyDbEntity>();
  return VySmartPtr<VyDbEntity>(m_pContainer->pendingEntity(m_nIndex));
}

void VyDbNonDBROObjectIteratorImpl::step(bool forward, bool) {
  if (done())
    return;
  if (forward)
    ++m_nIndex;
  else
    --m_nIndex; // from 0 this wraps to the done state
}

bool VyDbNonDBROObjectIteratorImpl::seekEntity(const VyDbEntity* entity) {
  const uint32_t n = m_pContainer->pendingCount();
  for (uint32_t i = 0; i < n; ++i)
    if (m_pContainer->pendingEntity(i) == entity) {
      m_nIndex = i;
      return true;
    }
  m_nIndex = n;
  return false;
}

bool VyDbNonDBROObjectIteratorImpl::seekObjectId(const VyDbObjectId&) {
  m_nIndex = m_pContainer->pendingCount();
  return false;
}

// ---- Along the chain of links -------------------------------------------------------------------

VySmartPtr<VyDbObjectIterator> VyDbAc15ListObjectIteratorImpl::create(const VyDbObjectId& firstId,
                                                                      const VyDbObjectId& lastId) {
  return VySmartPtr<VyDbObjectIterator>(
      new VyRxObjectImpl<VyDbAc15ListObjectIteratorImpl, VyDbObjectIterator>(firstId, lastId),
      kVyRxObjAttach);
}

VySmartPtr<VyRxObject> VyDbAc15ListObjectIteratorImpl::clone() const {
  auto* copy =
      new VyRxObjectImpl<VyDbAc15ListObjectIteratorImpl, VyDbObjectIterator>(m_firstId, m_lastId);
  copy->m_currentId = m_currentId;
  copy->m_nMoves = m_nMoves;
  copy->m_nMoveLimit = m_nMoveLimit;
  return VySmartPtr<VyRxObject>(copy, kVyRxObjAttach);
}

void VyDbAc15ListObjectIteratorImpl::moveAlongLink(bool forward, bool throwOnOpenFailure) {
  // A chain can hold each object of the database once at most; more moves mean a loop.
  if (++m_nMoves > m_nMoveLimit)
    throw VyError(eObjectImproperlyRead);
  VySmartPtr<VyDbObject> object = throwOnOpenFailure
                                      ? m_currentId.openOrThrow(kVyDbForRead, true)
                                      : m_currentId.tryOpenObject(kVyDbForRead, true);
  if (object.isNull()) {
    m_currentId.setNull();
    return;
  }
  const VyDbEntity* entity = VyDbEntity::cast(object.get());
  if (!entity)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbEntity::desc());
  m_currentId = forward ? vyDbNextLinkOf(entity) : vyDbPrevLinkOf(entity);
}

void VyDbAc15ListObjectIteratorImpl::start(bool atBeginning, bool skipErased) {
  m_currentId = atBeginning ? m_firstId : m_lastId;
  m_nMoves = 0;
  const VyDbDatabase* database = m_currentId.isNull() ? nullptr : m_currentId.database();
  m_nMoveLimit = database ? database->stubCount() + 1 : 1;
  if (skipErased)
    this->skipErased(atBeginning);
}

bool VyDbAc15ListObjectIteratorImpl::done() const { return m_currentId.isNull(); }

VyDbObjectId VyDbAc15ListObjectIteratorImpl::objectId() const { return m_currentId; }

VySmartPtr<VyDbEntity> VyDbAc15ListObjectIteratorImpl::entity(VyDbOpenMode mode,
                                                             bool openErased) {
  if (m_currentId.isNull())
    return VySmartPtr<VyDbEntity>();
  return objIterAsEntity(m_currentId.tryOpenObject(mode, openErased));
}

void VyDbAc15ListObjectIteratorImpl::step(bool forward, bool skipErased) {
  if (m_currentId.isNull())
    return;
  moveAlongLink(forward, true);
  if (skipErased)
    this->skipErased(forward);
}

void VyDbAc15ListObjectIteratorImpl::skipErased(bool forward) {
  while (!m_currentId.isNull() && m_currentId.isErased())
    moveAlongLink(forward, false);
}

bool VyDbAc15ListObjectIteratorImpl::seekEntity(const VyDbEntity* entity) {
  return seekObjectId(objIterSeekIdOf(entity));
}

bool VyDbAc15ListObjectIteratorImpl::seekObjectId(const VyDbObjectId& id) {
  // Erased entities are compared too, the first one included.
  start(true, false);
  while (!m_currentId.isNull() && m_currentId.isDifferentObject(id))
    moveAlongLink(true, false);
  return !m_currentId.isNull();
}
