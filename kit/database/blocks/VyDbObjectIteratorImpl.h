#pragma once
// The three iterators an entity container hands out: over its list of ids, over the entities it
// holds while its owner is outside a database, and over the chain of links that older files
// give (the first and last entity, then each entity's previous and next link).
#include <cstdint>

#include "kit/database/objects/VyDbIdLinkedArray.h"
#include "kit/database/blocks/VyDbObjectIterator.h"

class VyEntityContainer;

// Walks a list of ids. The list is not owned: the caller keeps the container alive and starts
// the iterator again after changing the list.
class VyDbObjectIteratorImpl : public VyDbObjectIterator {
public:
  // 20 "Null object pointer" for a null list. The iterator is done until started.
  static VySmartPtr<VyDbObjectIterator> create(const VyDbIdLinkedArray* list);

  VySmartPtr<VyRxObject> clone() const override;
  void start(bool atBeginning = true, bool skipErased = true) override;
  bool done() const override;
  VyDbObjectId objectId() const override;
  VySmartPtr<VyDbEntity> entity(VyDbOpenMode mode = kVyDbForRead,
                                bool openErased = false) override;
  void step(bool forward = true, bool skipErased = true) override;
  // 61 "Not opened for read" for a null entity or one that is not open.
  bool seekEntity(const VyDbEntity* entity) override;
  // Erased entries are found like any other.
  bool seekObjectId(const VyDbObjectId& id) override;
  // Passes over erased (and null) entries in the direction.
  virtual void skipErased(bool forward);

protected:
  explicit VyDbObjectIteratorImpl(const VyDbIdLinkedArray* list) : m_pList(list) {}
  // One position in the direction. Backwards from the first entry the index wraps, which leaves
  // the iterator done.
  void stepPosition(bool forward);

  const VyDbIdLinkedArray* m_pList;
  VyDbIdLinkedArray::Position m_pos;
};

// Walks the entities a container holds for an owner outside a database. They have no ids:
// objectId throws 4 "Not applicable", entity answers the held entity whatever the mode, and
// nothing counts as erased.
class VyDbNonDBROObjectIteratorImpl : public VyDbObjectIterator {
public:
  // 20 "Null object pointer" for a null container.
  static VySmartPtr<VyDbObjectIterator> create(const VyEntityContainer* container);

  VySmartPtr<VyRxObject> clone() const override;
  void start(bool atBeginning = true, bool skipErased = true) override;
  bool done() const override;
  VyDbObjectId objectId() const override;
  VySmartPtr<VyDbEntity> entity(VyDbOpenMode mode = kVyDbForRead,
                                bool openErased = false) override;
  void step(bool forward = true, bool skipErased = true) override;
  // The same entity object; it need not be open.
  bool seekEntity(const VyDbEntity* entity) override;
  // No entry is an id: false, and done.
  bool seekObjectId(const VyDbObjectId& id) override;

protected:
  explicit VyDbNonDBROObjectIteratorImpl(const VyEntityContainer* container)
      : m_pContainer(container) {}

  const VyEntityContainer* m_pContainer;
  // Past the end (or wrapped below 0) means done.
  uint32_t m_nIndex = UINT32_MAX;
};

// Follows the entities' own links from the first id (or back from the last). The links come from
// files and may be damaged: a walk that has made more moves since it was placed than the
// database holds objects has met a loop, and throws 83 "Object improperly read" rather than
// going round for ever.
class VyDbAc15ListObjectIteratorImpl : public VyDbObjectIterator {
public:
  static VySmartPtr<VyDbObjectIterator> create(const VyDbObjectId& firstId,
                                               const VyDbObjectId& lastId);

  VySmartPtr<VyRxObject> clone() const override;
  void start(bool atBeginning = true, bool skipErased = true) override;
  bool done() const override;
  VyDbObjectId objectId() const override;
  VySmartPtr<VyDbEntity> entity(VyDbOpenMode mode = kVyDbForRead,
                                bool openErased = false) override;
  // The current entity must open (VyError_WithId otherwise) and be an entity
  // (VyError_NotThatKindOfClass).
  void step(bool forward = true, bool skipErased = true) override;
  bool seekEntity(const VyDbEntity* entity) override;
  // Walks from the first id, erased entities included, to the first one that is the id.
  bool seekObjectId(const VyDbObjectId& id) override;
  void skipErased(bool forward);

protected:
  VyDbAc15ListObjectIteratorImpl(const VyDbObjectId& firstId, const VyDbObjectId& lastId)
      : m_firstId(firstId), m_lastId(lastId) {}
  // Moves to the current entity's link in the direction; null when it has none. The entity is
  // opened through the open function that the caller's rule asks for.
  void moveAlongLink(bool forward, bool throwOnOpenFailure);

  VyDbObjectId m_currentId;
  VyDbObjectId m_firstId;
  VyDbObjectId m_lastId;
  uint64_t m_nMoves = 0;
  uint64_t m_nMoveLimit = 0;
};
