#pragma once
// The ordered list of entities that an object owns: a block record's entities, an old-style
// polyline's vertices, a block reference's attributes. The container lives in its owner's data
// and files the list with the owner.
#include <cstdint>

#include "VyDbIdLinkedArray.h"
#include "VyDbObjectId.h"
#include "VyMemory.h"

class VyDbObject;
class VyDbEntity;
class VyDbDatabase;
class VyDbDwgFiler;

class VyEntityContainer {
public:
  // The owner holds the container; the container does not count it.
  explicit VyEntityContainer(VyDbObject* owner);
  virtual ~VyEntityContainer();
  VyEntityContainer(const VyEntityContainer&) = delete;
  VyEntityContainer& operator=(const VyEntityContainer&) = delete;
  VY_HEAP_OPERATORS()

  VyDbObject* owner() const { return m_pOwner; }

  // Makes the entity the owner's: 20 "Null object pointer", 25 "Illegal entity type" (class
  // test), 108 "Entity references itself" when the entity is the owner or one of the owner's own
  // owners, 132 "Owner not in Database" for an entity with id while the owner has none, 40
  // "Wrong Database" for an entity of another database, 31 "Already in Database" for an entity
  // that another object owns (outside a load). An owner outside a database holds the entity
  // object itself until it joins one (outId null). The list is not changed: the caller adds the
  // id (addEntityId) and updates its own state.
  void appendEntity(VyDbEntity* entity, VyDbObjectId& outId);
  // appendEntity, then the id joins the list (pending entities are not listed).
  VyDbObjectId appendAndList(VyDbEntity* entity);

  // The class test; the base accepts every entity.
  virtual bool acceptsEntity(const VyDbEntity* entity) const;

  // The list.
  const VyDbIdLinkedArray& entityIds() const { return m_ids; }
  uint64_t entityCount() const { return m_ids.length(); }
  // 5 "Invalid input" for a null id; 108 for the owner's own id.
  void addEntityId(const VyDbObjectId& id);
  // Removes the id from the list; false when it is not there.
  bool removeEntityId(const VyDbObjectId& id);
  void clearEntityIds();

  // Entities held while the owner is outside a database.
  uint32_t pendingCount() const { return m_nPending; }
  VyDbEntity* pendingEntity(uint32_t index) const;
  // Once the owner is in a database: each held entity is added to it with the owner as owner and
  // joins the list; the held references are dropped. 132 while the owner has no id.
  void addPendingToDatabase();

  // The owned list in DWG data: a 32-bit count and hard-ownership ids. A file gets the live ids;
  // reading drops null ids and the owner's own id from a file, and replaces the list only when
  // every id was read. A negative count throws 83 "Object improperly read".
  void writeEntityIds(VyDbDwgFiler* filer) const;
  void readEntityIds(VyDbDwgFiler* filer);

  // The chain form of older files: the first and the last entity id (soft pointers), then the
  // rest of the chain. The owner's own id is refused (kept null).
  void readOldEntityChain(VyDbDwgFiler* filer);
  const VyDbObjectId& firstEntityId() const { return m_firstId; }
  const VyDbObjectId& lastEntityId() const { return m_lastId; }

  // Whether the database is loading (entities may change owner then). The base asks the
  // process-wide query when one is set, else answers false.
  virtual bool isDatabaseLoading(const VyDbDatabase* database) const;

protected:
  // Reads what follows the first and last ids in the chain form; nothing in the base.
  virtual void readRestOfChain(VyDbDwgFiler* filer);

private:
  void holdPending(VyDbEntity* entity);

  VyDbObject* m_pOwner;
  VyDbIdLinkedArray m_ids;
  VyDbObjectId m_firstId;
  VyDbObjectId m_lastId;
  VyDbEntity** m_pPending = nullptr;
  uint32_t m_nPending = 0;
  uint32_t m_nPendingCapacity = 0;
};

// The container whose list is closed by a sequence-end entity: an old-style polyline's vertices,
// a block reference's attributes. The sequence end is held beside the list, never in it.
class VyEntitySeqEndContainer : public VyEntityContainer {
public:
  explicit VyEntitySeqEndContainer(VyDbObject* owner) : VyEntityContainer(owner) {}

  // A sequence-end entity is refused (25 on append): it closes the list.
  bool acceptsEntity(const VyDbEntity* entity) const override;

  // The sequence end; null until one is set.
  const VyDbObjectId& sequenceEndId() const { return m_seqEndId; }
  // 108 "Entity references itself" for the owner's own id; a null id clears it.
  void setSequenceEndId(const VyDbObjectId& id);
  // Whether the owner must have a sequence end; owners that may go without one answer false.
  virtual bool requiresSequenceEnd() const { return true; }

private:
  VyDbObjectId m_seqEndId;
};

// The object as sequence-end entity (class "AcDbSequenceEnd") when it is one, else null; null for
// a null object or when that class is not registered.
VyDbEntity* vyDbCastToSequenceEnd(const VyDbObject* object);
