#pragma once
// The ordered list of entities that an object owns: a block record's entities, an old-style
// polyline's vertices, a block reference's attributes. The container lives in its owner's data
// and files the list with the owner.
//
// It is in one of three states: ids (an owner in a database), held entities (an owner outside a
// database; makeDbResident turns them into ids) and a pending chain of links (after reading an
// older file; every operation but the link readers and newIterator first turns the chain into
// ids).
#include <cstdint>

#include "kit/database/objects/VyDbIdLinkedArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbObject;
class VyDbObjectImpl;
class VyDbEntity;
class VyDbDatabase;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbAuditInfo;
class VyDbObjectIterator;
class VyRxClass;
class VyCmEntityColor;
struct VyDbMaterialMapperData;
enum VyDbVisibility : int32_t;

class VyEntityContainer {
public:
  // The owner holds the container; the container does not count it.
  explicit VyEntityContainer(VyDbObject* owner);
  virtual ~VyEntityContainer();
  VyEntityContainer(const VyEntityContainer&) = delete;
  VyEntityContainer& operator=(const VyEntityContainer&) = delete;
  VY_HEAP_OPERATORS()

  VyDbObject* owner() const { return m_pOwner; }
  // The owner's data part; null without owner.
  virtual VyDbObjectImpl* ownerImpl() const;

  // ---- Owning entities ----
  // Makes the entity the owner's and answers its entry id (null while the owner is outside a
  // database: the container then holds the entity itself). The list is not changed.
  // 20 "Null object pointer", 25 "Illegal entity type" (class test), 108 "Entity references
  // itself" when the entity is the owner or one of the owner's own owners, 132 "Owner not in
  // Database" for an entity with id while the owner has none, 40 "Wrong Database" for an entity
  // of another database, 31 "Already in Database" for an entity that another object owns
  // (outside a load).
  virtual VyDbObjectId ownEntity(VyDbEntity* entity);
  // ownEntity with the id in an out parameter; the caller adds the id (addEntityId).
  void appendEntity(VyDbEntity* entity, VyDbObjectId& outId) { outId = ownEntity(entity); }
  // The whole append: a pending chain is resolved, the entity is owned and its entry joins the
  // end of the list. 138 "Object not in Database" for an owner outside a database whose list
  // already holds ids. Answers the id (null while the owner is outside a database).
  VyDbObjectId appendEntity(VyDbEntity* entity);
  VyDbObjectId appendAndList(VyDbEntity* entity) { return appendEntity(entity); }
  // Inserts after the anchor (first when the anchor is null). A resident owner needs a resident
  // anchor (138); an owner outside a database an anchor without id (132), which it looks for
  // among its held entities. An anchor that is not in the list appends.
  VyDbObjectId insertEntityAfter(const VyDbEntity* afterEntity, VyDbEntity* entity);
  // The same for several entities, kept in their order. Null entries throw 20 (those before
  // stay inserted).
  void insertEntitiesAfter(const VyDbEntity* afterEntity, VyDbEntity* const* entities,
                           uint32_t count, VyDbObjectId* outIds = nullptr);

  // The class test: the base accepts every entity class; acceptsEntity asks it with the
  // entity's class.
  virtual bool isAllowedEntityClass(const VyRxClass* cls) const;
  virtual bool acceptsEntity(const VyDbEntity* entity) const;

  // ---- The list ----
  const VyDbIdLinkedArray& entityIds() const { return m_ids; }
  uint64_t entityCount() const { return m_ids.length(); }
  // 5 "Invalid input" for a null id; 108 for the owner's own id.
  void addEntityId(const VyDbObjectId& id);
  // Removes the id from the list; false when it is not there.
  bool removeEntityId(const VyDbObjectId& id);
  // As removeEntityId; answers the removed id, null when it was not there.
  VyDbObjectId removeEntity(const VyDbObjectId& id);
  // Inserts before the first entry that has index non-erased entries before it; nothing when
  // that entry is the same object; appends when the list ends first.
  void insertIdAtIndex(uint64_t index, const VyDbObjectId& id);
  // The position among non-erased entries (an erased id: the number of non-erased entries
  // before it); -1 when the id is not listed.
  int64_t indexOf(const VyDbObjectId& id);
  void clearEntityIds();
  // Drops everything: ids, held entities, the pending chain and the cached iterator.
  void clear();
  // Refills the list with clones of the other container's non-erased entities.
  void copyFrom(const VyEntityContainer& other);

  // A started iterator: along the chain while one is pending, else over the ids, else over the
  // held entities.
  VySmartPtr<VyDbObjectIterator> newIterator(bool atBeginning = true, bool skipErased = true);
  // The first link while a chain is pending, the first non-erased entry of a resident owner,
  // else null.
  VyDbObjectId firstEntityId();
  // The first non-erased entry after the id (after nothing for a null id); null at the end.
  // Walking entity by entity costs one step each: one iterator is kept between calls.
  virtual VyDbObjectId nextEntityId(const VyDbObjectId& id);

  // ---- Entities held while the owner is outside a database ----
  uint32_t pendingCount() const { return m_nPending; }
  VyDbEntity* pendingEntity(uint32_t index) const;
  bool holdsIds() const { return m_nPending == 0; }
  // Once the owner is in a database: each held entity is added to it with the owner as owner and
  // joins the list; the held references are dropped. 132 while the owner has no id.
  void addPendingToDatabase();
  // The same, called when the owner has just joined a database; a list of ids whose first entry
  // is of another database throws 44 "Illegal replacement".
  virtual void makeDbResident();

  // ---- Stored forms ----
  // The list in DWG data as the filer's kind and release want it: the chain's first and last
  // entity (files up to release 23, with each entity's links set), a count and hard-ownership
  // ids (newer files and the other filers), a flag, count and ids (undo). A copy filer's read
  // consumes the ids and keeps the list.
  virtual void writeDwgEntities(VyDbDwgFiler* filer);
  virtual void readDwgEntities(VyDbDwgFiler* filer);
  // The count form alone. A file gets the live ids; reading drops null ids and the owner's own
  // id from a file, and replaces the list only when every id was read. A negative count throws
  // 83 "Object improperly read".
  void writeEntityIds(VyDbDwgFiler* filer) const;
  void readEntityIds(VyDbDwgFiler* filer);
  // The chain form of older files: the first and the last entity id (soft pointers), then the
  // rest of the chain. The owner's own id is refused (kept null). The chain stays pending until
  // the list is next used, when the entities it names can be opened.
  void readOldEntityChain(VyDbDwgFiler* filer);
  void readDwgLinks(VyDbDwgFiler* filer) { readOldEntityChain(filer); }
  // The pending chain's ends.
  const VyDbObjectId& firstLink() const { return m_firstId; }
  const VyDbObjectId& lastEntityId() const { return m_lastId; }
  const VyDbObjectId& lastLink() const { return m_lastId; }
  bool hasPendingLinks() const { return !m_firstId.isNull(); }
  // Turns a pending chain into list entries. Without audit information an object in the chain
  // that is not an entity throws VyError_NotThatKindOfClass, one that does not open ends the
  // chain; a chain that does not end at its last link warns the host (5). With audit
  // information a bad object ends the walk quietly, and a chain that misses its last link is
  // reported, repaired by walking back from the last link, and counted. A chain that comes back
  // to an entity it has passed ends there.
  virtual void resolveLinks(VyDbAuditInfo* auditInfo = nullptr);
  // Each non-erased entity's whole DXF record, for file filers.
  virtual void dxfOutEntities(VyDbDxfFiler* filer);

  // Tells the owner's reactors that one of its entities changed (raised by polylines for their
  // vertices). Not built yet: throws 3 "Not implemented yet".
  virtual void notifySubEntityModified(VyDbObject* owner, const VyDbEntity* subEntity);

  // ---- Audit ----
  // Each non-erased entry is checked once: a repeated entry and an entity whose class the owner
  // does not take are reported against the owner and, when fixing, become null entries.
  virtual void audit(VyDbAuditInfo* auditInfo);

  // ---- Property changes passed to every owned entity (erased ones included) ----
  // Each entity is opened for write and changed without passing the change on to its own parts.
  virtual void setColorIndexForAll(int16_t index);
  virtual void setColorForAll(const VyCmEntityColor& color);
  virtual void setTransparencyForAll(uint32_t transparency);
  virtual void applyDefaultsForAll(VyDbDatabase* database);
  virtual void setColorIdForAll(const VyDbObjectId& colorId);
  virtual void setLayerForAll(const VyDbObjectId& layerId);
  virtual void setLinetypeForAll(const VyDbObjectId& linetypeId);
  virtual void setMaterialForAll(const VyDbObjectId& materialId);
  virtual void setVisualStyleForAll(const VyDbObjectId& styleId, int32_t kind);
  virtual void setPlotStyleNameForAll(int32_t kind, const VyDbObjectId& plotStyleId);
  virtual void setMaterialMapperForAll(const VyDbMaterialMapperData* mapper);
  virtual void setLinetypeScaleForAll(double scale);
  virtual void setVisibilityForAll(VyDbVisibility visibility);
  virtual void setLineWeightForAll(int32_t lineweight);
  virtual void copyPropertiesForAll(const VyDbEntity* source);
  // Load and save conversions of every non-erased owned entity.
  virtual void convertEntitiesAfterLoad(int32_t format, int32_t version);
  virtual void prepareEntitiesForOlderSave(int32_t format, int32_t version);

  // Whether the database is loading (entities may change owner then). The base asks the
  // process-wide query when one is set, else answers false.
  virtual bool isDatabaseLoading(const VyDbDatabase* database) const;

protected:
  // Reads what follows the first and last ids in the chain form; nothing in the base.
  virtual void readRestOfChain(VyDbDwgFiler* filer);
  // An entity after the list that property changes and conversions reach as well (the sequence
  // end); null in the base.
  virtual VyDbObjectId trailingEntityId() const { return VyDbObjectId(); }
  // Any change of the list invalidates the iterator that nextEntityId keeps.
  void dropCachedIterator();
  bool ownerIsResident() const;
  VyDbObjectId ownerObjectId() const;
  VyDbIdLinkedArray& mutableIds() { return m_ids; }

private:
  void holdPending(VyDbEntity* entity, uint32_t at);
  uint32_t pendingIndexOf(const VyDbEntity* entity) const;
  void resolvePendingLinks();
  // Calls fn(entity, isTrailing) on every owned entity opened for write (erased allowed), then on
  // the trailing entity. skipErased leaves erased entries out.
  template <class Fn> void forEachOwnedForWrite(bool skipErased, Fn&& fn);

  VyDbObject* m_pOwner;
  VyDbIdLinkedArray m_ids;
  VyDbObjectId m_firstId;
  VyDbObjectId m_lastId;
  VyDbEntity** m_pPending = nullptr;
  uint32_t m_nPending = 0;
  uint32_t m_nPendingCapacity = 0;
  VyDbObjectIterator* m_pCachedIter = nullptr; // counted
};

// The container whose list is closed by a sequence-end entity: an old-style polyline's vertices,
// a block reference's attributes. The sequence end is held beside the list, never in it.
class VyEntitySeqEndContainer : public VyEntityContainer {
public:
  explicit VyEntitySeqEndContainer(VyDbObject* owner) : VyEntityContainer(owner) {}

  // A sequence-end entity is refused (25 on append): it closes the list.
  bool isAllowedEntityClass(const VyRxClass* cls) const override;

  // The sequence end; null until one is set.
  const VyDbObjectId& sequenceEndId() const { return m_seqEndId; }
  // 108 "Entity references itself" for the owner's own id; a null id clears it.
  void setSequenceEndId(const VyDbObjectId& id);
  // Whether the owner must have a sequence end; owners that may go without one answer false.
  virtual bool requiresSequenceEnd() const { return true; }
  // Creates the sequence end when there is none and the owner is not erased: it takes the
  // owner's common properties and joins the owner's database with the owner as owner. 138
  // "Object not in Database" for an owner outside a database.
  virtual void ensureSequenceEnd();

  // After the last entity comes the sequence end; after the sequence end nothing.
  VyDbObjectId nextEntityId(const VyDbObjectId& id) override;
  // The list, then the sequence end as a hard-ownership id (a copy filer's read leaves it null).
  void writeDwgEntities(VyDbDwgFiler* filer) override;
  void readDwgEntities(VyDbDwgFiler* filer) override;
  // For a file filer: every non-erased entity's record, then the sequence end's. Answers the
  // filer's kind (nothing is written for other kinds).
  int32_t dxfOutEntitiesAndSequenceEnd(VyDbDxfFiler* filer);
  // The list's audit, then a missing or wrong sequence end is reported and, when fixing,
  // replaced by a new one.
  void audit(VyDbAuditInfo* auditInfo) override;

protected:
  VyDbObjectId trailingEntityId() const override { return m_seqEndId; }

private:
  VyDbObjectId m_seqEndId;
};

// The object as sequence-end entity when it is one, else null; null for a null object or when
// that class is not registered.
VyDbEntity* vyDbCastToSequenceEnd(const VyDbObject* object);
