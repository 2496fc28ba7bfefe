// The owned-entity container: appending and inserting entities, held entities of an owner outside
// a database, refused ownership cycles, positions and iteration, the stored forms of the list
// (chains of links included, damaged ones too), its audit, the sequence end and the property
// changes passed on to the owned entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// Erased as an undoable erase leaves it: the object stays and opens when erased ones are asked
// for (without undo an erase would end the object for good).
void dbEntContErase(const VyDbObjectId& id) { id.stub()->setFlags(VyDbStub::kErased); }

// A container whose class test, loading state and chain reader the tests control.
class DbEntContTestContainer : public VyEntityContainer {
public:
  using VyEntityContainer::VyEntityContainer;
  bool m_bAccept = true;
  bool m_bLoading = false;
  int m_nChainReads = 0;
  bool acceptsEntity(const VyDbEntity*) const override { return m_bAccept; }
  bool isDatabaseLoading(const VyDbDatabase*) const override { return m_bLoading; }

protected:
  void readRestOfChain(VyDbDwgFiler*) override { ++m_nChainReads; }
};

class DbEntityContainerTest : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    VyDbSequenceEnd::rxInit();
    VyDbObjectIterator::rxInit();
    m_db = newDatabase();
    m_ownerId = addEntity();
  }
  void TearDown() override {
    m_db.release();
    VyDbObjectIterator::rxUninit();
    VyDbSequenceEnd::rxUninit();
    DbEntTestRuntime::TearDown();
  }

  // A resident entity, closed, with the owner given.
  VyDbObjectId addEntity(const VyDbObjectId& owner = VyDbObjectId(), VyDbDatabase* db = nullptr) {
    VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
    return (db ? db : m_db.get())->registerObject(e.get(), owner);
  }
  static VySmartPtr<VyDbEntity> open(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbEntity>(VyDbEntity::cast(o.get()));
  }
  static VyDbObjectId ownerOf(const VyDbObjectId& id) { return id.stub()->ownerId(); }
  static std::vector<VyDbObjectId> listed(const VyDbIdLinkedArray& list) {
    std::vector<VyDbObjectId> out;
    for (VyDbIdLinkedArray::Position p = list.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
      out.push_back(p.id());
    return out;
  }
  // Appends through a container of the (resident) owner; answers the error code or -1.
  int32_t appendCode(DbEntContTestContainer& c, VyDbEntity* e, VyDbObjectId* out = nullptr) {
    return dbObjTestErrorCode([&] {
      VyDbObjectId id;
      c.appendEntity(e, id);
      if (out)
        *out = id;
    });
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_ownerId;
};

} // namespace

TEST_F(DbEntityContainerTest, NullAndRejectedEntitiesAreRefused) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  EXPECT_EQ(appendCode(c, nullptr), 20);
  c.m_bAccept = false;
  VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
  EXPECT_EQ(appendCode(c, e.get()), 25);
  EXPECT_TRUE(e->impl()->m_id.isNull());
}

TEST_F(DbEntityContainerTest, NewEntityJoinsTheOwnersDatabase) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
  VyDbObjectId id;
  ASSERT_EQ(appendCode(c, e.get(), &id), -1);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(id.database(), m_db.get());
  EXPECT_EQ(ownerOf(id), m_ownerId);
  // The caller lists it.
  EXPECT_EQ(c.entityCount(), 0u);
  c.addEntityId(id);
  EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{id}));
}

TEST_F(DbEntityContainerTest, OwnerlessResidentEntityTakesTheOwnerAndKeepsItsHandle) {
  for (VyDbOpenMode mode : {kVyDbForWrite, kVyDbForRead}) {
    SCOPED_TRACE(int(mode));
    VyDbObjectId entityId = addEntity();
    const VyDbHandle handle = entityId.handle();
    VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForRead);
    DbEntContTestContainer c(owner.get());
    VySmartPtr<VyDbEntity> e = open(entityId, mode);
    VyDbObjectId out;
    ASSERT_EQ(appendCode(c, e.get(), &out), -1);
    EXPECT_EQ(out, entityId);
    EXPECT_EQ(entityId.handle(), handle);
    EXPECT_EQ(ownerOf(entityId), m_ownerId);
  }
}

TEST_F(DbEntityContainerTest, OwnedEntityMovesOnlyWhileLoading) {
  VyDbObjectId other = addEntity();
  VyDbObjectId entityId = addEntity(other);
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForRead);
  DbEntContTestContainer c(owner.get());
  VySmartPtr<VyDbEntity> e = open(entityId, kVyDbForWrite);
  EXPECT_EQ(appendCode(c, e.get()), 31);
  EXPECT_EQ(ownerOf(entityId), other);
  c.m_bLoading = true;
  EXPECT_EQ(appendCode(c, e.get()), -1);
  EXPECT_EQ(ownerOf(entityId), m_ownerId);
  // Already the owner's: unchanged, no error even outside a load.
  c.m_bLoading = false;
  VyDbObjectId out;
  EXPECT_EQ(appendCode(c, e.get(), &out), -1);
  EXPECT_EQ(out, entityId);
}

TEST_F(DbEntityContainerTest, EntityAwaitingIdTranslationTakesTheOwner) {
  VyDbObjectId other = addEntity();
  VyDbObjectId entityId = addEntity(other);
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForRead);
  DbEntContTestContainer c(owner.get());
  VySmartPtr<VyDbEntity> e = open(entityId, kVyDbForWrite);
  e->setObjectIdsInFlux();
  EXPECT_EQ(appendCode(c, e.get()), -1);
  EXPECT_EQ(ownerOf(entityId), m_ownerId);
}

TEST_F(DbEntityContainerTest, OwnershipCyclesAreRefused) {
  // top owns middle, middle owns the container's owner.
  VyDbObjectId top = addEntity();
  VyDbObjectId middle = addEntity(top);
  m_db->stubForHandle(m_ownerId.getHandleRef())->setOwnerId(middle);
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  EXPECT_EQ(appendCode(c, owner.get()), 108);
  for (const VyDbObjectId& id : {middle, top}) {
    VySmartPtr<VyDbEntity> e = open(id, kVyDbForWrite);
    EXPECT_EQ(appendCode(c, e.get()), 108);
  }
  EXPECT_EQ(ownerOf(top), VyDbObjectId());
  EXPECT_EQ(dbObjTestErrorCode([&] { c.addEntityId(m_ownerId); }), eEntityReferencesItself);
  // A damaged chain that loops above the owner does not hold the walk.
  m_db->stubForHandle(top.getHandleRef())->setOwnerId(middle);
  VyDbObjectId loose = addEntity(addEntity());
  VySmartPtr<VyDbEntity> e = open(loose, kVyDbForWrite);
  c.m_bLoading = true;
  EXPECT_EQ(appendCode(c, e.get()), -1);
}

TEST_F(DbEntityContainerTest, EntityOfAnotherDatabaseIsRefused) {
  VySmartPtr<VyDbDatabase> other = newDatabase();
  VyDbObjectId foreign = addEntity(VyDbObjectId(), other.get());
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForRead);
  DbEntContTestContainer c(owner.get());
  VySmartPtr<VyDbEntity> e = open(foreign, kVyDbForWrite);
  EXPECT_EQ(appendCode(c, e.get()), 40);
  EXPECT_TRUE(ownerOf(foreign).isNull());
}

TEST_F(DbEntityContainerTest, OwnerOutsideADatabaseHoldsEntitiesUntilItJoins) {
  VySmartPtr<DbEntTestEntity> owner = DbEntTestEntity::make();
  VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
  VyDbObjectId heldId;
  {
    DbEntContTestContainer c(owner.get());
    VyDbObjectId out = m_ownerId;
    ASSERT_EQ(appendCode(c, e.get(), &out), -1);
    EXPECT_TRUE(out.isNull());
    ASSERT_EQ(c.pendingCount(), 1u);
    EXPECT_EQ(c.pendingEntity(0), e.get());
    EXPECT_EQ(e->referenceCount(), 2u);
    // An entity with an id cannot go to an owner outside a database.
    VySmartPtr<VyDbEntity> resident = open(addEntity(), kVyDbForWrite);
    EXPECT_EQ(appendCode(c, resident.get()), 132);
    EXPECT_EQ(dbObjTestErrorCode([&] { c.addPendingToDatabase(); }), eOwnerNotInDatabase);

    const VyDbObjectId ownerId = m_db->registerObject(owner.get());
    c.addPendingToDatabase();
    EXPECT_EQ(c.pendingCount(), 0u);
    heldId = e->impl()->m_id;
    ASSERT_FALSE(heldId.isNull());
    EXPECT_EQ(ownerOf(heldId), ownerId);
    EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{heldId}));
  }
  // A container that still holds entities releases them when it goes.
  VySmartPtr<DbEntTestEntity> loneOwner = DbEntTestEntity::make();
  VySmartPtr<DbEntTestEntity> lone = DbEntTestEntity::make();
  {
    DbEntContTestContainer c(loneOwner.get());
    c.appendAndList(lone.get());
    EXPECT_EQ(lone->referenceCount(), 2u);
  }
  EXPECT_EQ(lone->referenceCount(), 1u);
}

TEST_F(DbEntityContainerTest, ListAppendsRemovesAndIterates) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 3; ++i) {
    VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
    ids.push_back(c.appendAndList(e.get()));
  }
  EXPECT_EQ(listed(c.entityIds()), ids);
  EXPECT_TRUE(c.removeEntityId(ids[1]));
  EXPECT_FALSE(c.removeEntityId(ids[1]));
  EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{ids[0], ids[2]}));
  EXPECT_EQ(dbObjTestErrorCode([&] { c.addEntityId(VyDbObjectId()); }), eInvalidInput);
}

TEST_F(DbEntityContainerTest, DwgListKeepsLiveIdsInFilesAndRefusesBadCounts) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  std::vector<VyDbObjectId> ids = {addEntity(m_ownerId), addEntity(m_ownerId),
                                   addEntity(m_ownerId)};
  for (const VyDbObjectId& id : ids)
    c.addEntityId(id);
  {
    VySmartPtr<VyDbEntity> e = open(ids[1], kVyDbForWrite);
    ASSERT_EQ(e->setErased(true), eOk);
  }
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbDeepCloneFiler}) {
    SCOPED_TRACE(int(kind));
    DbFilingTestStream s;
    s.m_kind = kind;
    s.m_db = m_db.get();
    s.openWrite();
    c.writeEntityIds(&s);
    VyArray<uint8_t> bytes = s.closeWrite();
    DbEntContTestContainer back(owner.get());
    s.openReadBytes(bytes);
    back.readEntityIds(&s);
    if (kind == kVyDbFileFiler)
      EXPECT_EQ(listed(back.entityIds()), (std::vector<VyDbObjectId>{ids[0], ids[2]}));
    else
      EXPECT_EQ(listed(back.entityIds()), ids);
  }

  // Counts beyond the data, negative counts and the owner's own id.
  struct Case {
    int32_t count;
    int32_t code; // -1: read
  };
  const Case cases[] = {{std::numeric_limits<int32_t>::max(), 83}, {4, 83}, {-5, 83}, {3, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    DbFilingTestStream s;
    s.m_db = m_db.get();
    s.openWrite();
    s.writeInt32(k.count);
    s.writeHardOwnershipId(ids[0]);
    s.writeHardOwnershipId(m_ownerId);
    s.writeHardOwnershipId(ids[2]);
    VyArray<uint8_t> bytes = s.closeWrite();
    DbEntContTestContainer back(owner.get());
    back.addEntityId(ids[1]);
    s.openReadBytes(bytes);
    EXPECT_EQ(dbObjTestErrorCode([&] { back.readEntityIds(&s); }), k.code);
    if (k.code == -1)
      EXPECT_EQ(listed(back.entityIds()), (std::vector<VyDbObjectId>{ids[0], ids[2]}));
    else
      EXPECT_EQ(listed(back.entityIds()), (std::vector<VyDbObjectId>{ids[1]}));
  }
}

TEST_F(DbEntityContainerTest, OldEntityChainReadsFirstAndLastThenTheRest) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  VyDbObjectId first = addEntity(m_ownerId);
  VyDbObjectId last = addEntity(m_ownerId);
  struct Case {
    VyDbObjectId a, b, wantA, wantB;
  };
  const Case cases[] = {{first, last, first, last},
                        {m_ownerId, last, VyDbObjectId(), last},
                        {VyDbObjectId(), m_ownerId, VyDbObjectId(), VyDbObjectId()}};
  for (const Case& k : cases) {
    DbFilingTestStream s;
    s.m_kind = kVyDbFileFiler;
    s.m_version = 23;
    s.m_db = m_db.get();
    s.openWrite();
    s.writeSoftPointerId(k.a);
    s.writeSoftPointerId(k.b);
    VyArray<uint8_t> bytes = s.closeWrite();
    DbEntContTestContainer c(owner.get());
    s.openReadBytes(bytes);
    c.readOldEntityChain(&s);
    EXPECT_EQ(c.firstEntityId(), k.wantA);
    EXPECT_EQ(c.lastEntityId(), k.wantB);
    EXPECT_EQ(c.m_nChainReads, 1);
  }
  // Truncated: the filer's end-of-data error, nothing stored.
  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openReadBytes(VyArray<uint8_t>());
  DbEntContTestContainer c(owner.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { c.readOldEntityChain(&s); }), eObjectImproperlyRead);
  EXPECT_TRUE(c.firstEntityId().isNull());
  EXPECT_EQ(c.m_nChainReads, 0);
}

TEST_F(DbEntityContainerTest, CastToSequenceEnd) {
  EXPECT_EQ(vyDbCastToSequenceEnd(nullptr), nullptr);
  VySmartPtr<DbEntTestEntity> plain = DbEntTestEntity::make();
  EXPECT_EQ(vyDbCastToSequenceEnd(plain.get()), nullptr);
  VySmartPtr<VyDbSequenceEnd> seqEnd = VyDbSequenceEnd::createObject();
  EXPECT_EQ(vyDbCastToSequenceEnd(seqEnd.get()), seqEnd.get());
  EXPECT_EQ(seqEnd->runtimeClass()->dxfName().compare(VyString(u"SEQEND")), 0);
  EXPECT_EQ(seqEnd->runtimeClass()->name().compare(VyString(u"AcDbSequenceEnd")), 0);
}

TEST_F(DbEntityContainerTest, SequenceEndContainerKeepsTheSequenceEndOutOfItsList) {
  {
    VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
    VyEntitySeqEndContainer c(owner.get());
    EXPECT_TRUE(c.sequenceEndId().isNull());
    EXPECT_TRUE(c.requiresSequenceEnd());

    // Ordinary entities join as in the plain container; the sequence end is refused.
    VySmartPtr<DbEntTestEntity> vertex = DbEntTestEntity::make();
    EXPECT_FALSE(c.appendAndList(vertex.get()).isNull());
    VySmartPtr<VyDbSequenceEnd> seqEnd = VyDbSequenceEnd::createObject();
    EXPECT_EQ(dbObjTestErrorCode([&] { c.appendAndList(seqEnd.get()); }), eIllegalEntityType);
    EXPECT_TRUE(seqEnd->impl()->m_id.isNull());
    EXPECT_EQ(c.entityCount(), 1u);

    const VyDbObjectId seqEndId = m_db->registerObject(seqEnd.get(), m_ownerId);
    c.setSequenceEndId(seqEndId);
    EXPECT_EQ(c.sequenceEndId(), seqEndId);
    // The owner cannot close its own list.
    EXPECT_EQ(dbObjTestErrorCode([&] { c.setSequenceEndId(m_ownerId); }), eEntityReferencesItself);
    EXPECT_EQ(c.sequenceEndId(), seqEndId);
    c.setSequenceEndId(VyDbObjectId());
    EXPECT_TRUE(c.sequenceEndId().isNull());
  }
}

// ---- The whole list: inserting, positions, iteration ------------------------------------------

TEST_F(DbEntityContainerTest, InsertingAfterAnAnchorKeepsTheOrder) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  std::vector<VySmartPtr<DbEntTestEntity>> e;
  for (int i = 0; i < 5; ++i)
    e.push_back(DbEntTestEntity::make());
  const VyDbObjectId a = c.appendEntity(e[0].get());
  const VyDbObjectId b = c.appendEntity(e[1].get());
  const VyDbObjectId first = c.insertEntityAfter(nullptr, e[2].get());
  const VyDbObjectId mid = c.insertEntityAfter(e[0].get(), e[3].get());
  EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{first, a, mid, b}));
  EXPECT_EQ(ownerOf(mid), m_ownerId);
  // A resident owner needs a resident anchor.
  VySmartPtr<DbEntTestEntity> loose = DbEntTestEntity::make();
  EXPECT_EQ(dbObjTestErrorCode([&] { c.insertEntityAfter(loose.get(), e[4].get()); }),
            eObjectNotInDatabase);
  EXPECT_TRUE(e[4]->impl()->m_id.isNull());
  // Several at once follow the anchor in their order.
  std::vector<VySmartPtr<DbEntTestEntity>> more = {DbEntTestEntity::make(),
                                                   DbEntTestEntity::make()};
  VyDbEntity* raw[] = {more[0].get(), more[1].get()};
  VyDbObjectId ids[2];
  c.insertEntitiesAfter(e[2].get(), raw, 2, ids);
  EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{first, ids[0], ids[1], a, mid, b}));
}

TEST_F(DbEntityContainerTest, InsertingIntoFullChunksKeepsTheOrder) {
  // Capacity-sized lists exercise the chunk splits of the insert.
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  std::vector<VyDbObjectId> want;
  std::vector<VySmartPtr<DbEntTestEntity>> kept;
  for (int i = 0; i < 300; ++i) {
    kept.push_back(DbEntTestEntity::make());
    const VyDbEntity* anchor = i == 0 ? nullptr : kept[i / 2].get();
    const VyDbObjectId id = c.insertEntityAfter(anchor, kept.back().get());
    if (!anchor) {
      want.insert(want.begin(), id);
    } else {
      const auto at = std::find(want.begin(), want.end(), kept[i / 2]->impl()->m_id);
      want.insert(at + 1, id);
    }
  }
  EXPECT_EQ(listed(c.entityIds()), want);
  for (VyDbIdLinkedArray::Chunk* k = c.entityIds().head(); k; k = k->next)
    EXPECT_GT(k->count, 0u);
}

TEST_F(DbEntityContainerTest, OwnerOutsideADatabaseInsertsHeldEntitiesInPlace) {
  VySmartPtr<DbEntTestEntity> owner = DbEntTestEntity::make();
  DbEntContTestContainer c(owner.get());
  std::vector<VySmartPtr<DbEntTestEntity>> e;
  for (int i = 0; i < 4; ++i)
    e.push_back(DbEntTestEntity::make());
  c.appendEntity(e[0].get());
  c.appendEntity(e[1].get());
  c.insertEntityAfter(nullptr, e[2].get());
  c.insertEntityAfter(e[0].get(), e[3].get());
  ASSERT_EQ(c.pendingCount(), 4u);
  const VyDbEntity* order[] = {e[2].get(), e[0].get(), e[3].get(), e[1].get()};
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(c.pendingEntity(i), order[i]);
  VySmartPtr<VyDbEntity> resident = open(addEntity(), kVyDbForWrite);
  VySmartPtr<DbEntTestEntity> extra = DbEntTestEntity::make();
  EXPECT_EQ(dbObjTestErrorCode([&] { c.insertEntityAfter(resident.get(), extra.get()); }),
            eOwnerNotInDatabase);

  // Joining the database keeps the order.
  const VyDbObjectId ownerId = m_db->registerObject(owner.get());
  c.makeDbResident();
  EXPECT_EQ(c.pendingCount(), 0u);
  std::vector<VyDbObjectId> want;
  for (const VyDbEntity* x : order)
    want.push_back(VyDbObjectImpl::getImpl(x)->m_id);
  EXPECT_EQ(listed(c.entityIds()), want);
  EXPECT_EQ(ownerOf(want[0]), ownerId);
}

TEST_F(DbEntityContainerTest, OwnerOutsideADatabaseWithListedIdsTakesNoEntity) {
  VySmartPtr<DbEntTestEntity> owner = DbEntTestEntity::make();
  DbEntContTestContainer c(owner.get());
  c.addEntityId(addEntity());
  VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
  EXPECT_EQ(dbObjTestErrorCode([&] { c.appendEntity(e.get()); }), eObjectNotInDatabase);
  EXPECT_EQ(dbObjTestErrorCode([&] { c.insertEntityAfter(nullptr, e.get()); }),
            eObjectNotInDatabase);
  // Ids of another database cannot become the owner's.
  VySmartPtr<VyDbDatabase> other = newDatabase();
  other->registerObject(owner.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { c.makeDbResident(); }), eIllegalReplacement);
}

TEST_F(DbEntityContainerTest, PositionsCountOnlyLiveEntries) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 4; ++i)
    ids.push_back(c.appendEntity(DbEntTestEntity::make().get()));
  dbEntContErase(ids[1]);
  const VyDbObjectId stranger = addEntity();
  struct IndexCase {
    VyDbObjectId id;
    int64_t index;
  };
  const IndexCase indexCases[] = {{ids[0], 0}, {ids[1], 1}, {ids[2], 1}, {ids[3], 2},
                                  {stranger, -1}};
  for (const IndexCase& k : indexCases)
    EXPECT_EQ(c.indexOf(k.id), k.index);

  // insertIdAtIndex puts the id before the first entry with that many live entries before it.
  c.insertIdAtIndex(1, stranger);
  EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{ids[0], stranger, ids[1], ids[2],
                                                              ids[3]}));
  // The same object at that place: nothing happens.
  c.insertIdAtIndex(1, stranger);
  EXPECT_EQ(c.entityCount(), 5u);
  const VyDbObjectId last = addEntity();
  c.insertIdAtIndex(99, last);
  EXPECT_EQ(listed(c.entityIds()).back(), last);

  EXPECT_EQ(c.removeEntity(stranger), stranger);
  EXPECT_TRUE(c.removeEntity(stranger).isNull());
  EXPECT_EQ(c.indexOf(stranger), -1);
}

TEST_F(DbEntityContainerTest, NextEntityIdWalksLiveEntriesAndEndsWithTheSequenceEnd) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  VyEntitySeqEndContainer c(owner.get());
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 5; ++i)
    ids.push_back(c.appendEntity(DbEntTestEntity::make().get()));
  for (int i : {0, 3}) dbEntContErase(ids[i]);
  EXPECT_EQ(c.firstEntityId(), ids[1]);
  // Without a sequence end the walk ends with null.
  std::vector<VyDbObjectId> walked;
  for (VyDbObjectId id = c.nextEntityId(VyDbObjectId()); !id.isNull() && walked.size() < 10;
       id = c.nextEntityId(id))
    walked.push_back(id);
  EXPECT_EQ(walked, (std::vector<VyDbObjectId>{ids[1], ids[2], ids[4]}));
  // Asking out of order seeks.
  EXPECT_EQ(c.nextEntityId(ids[0]), ids[1]);
  EXPECT_EQ(c.nextEntityId(ids[2]), ids[4]);

  c.ensureSequenceEnd();
  const VyDbObjectId seqEnd = c.sequenceEndId();
  ASSERT_FALSE(seqEnd.isNull());
  EXPECT_EQ(c.nextEntityId(ids[4]), seqEnd);
  EXPECT_TRUE(c.nextEntityId(seqEnd).isNull());
  // A change of the list is seen by the next call.
  const VyDbObjectId added = c.appendEntity(DbEntTestEntity::make().get());
  EXPECT_EQ(c.nextEntityId(ids[4]), added);
}

TEST_F(DbEntityContainerTest, CopyFromClonesTheLiveEntities) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer from(owner.get());
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 3; ++i) {
    VySmartPtr<VyDbSequenceEnd> e = VyDbSequenceEnd::createObject();
    ASSERT_EQ(e->setColorIndex(int16_t(i + 1)), eOk);
    ids.push_back(from.appendEntity(e.get()));
  }
  dbEntContErase(ids[1]);
  const VyDbObjectId otherOwner = addEntity();
  VySmartPtr<VyDbEntity> target = open(otherOwner, kVyDbForWrite);
  DbEntContTestContainer to(target.get());
  to.addEntityId(addEntity(otherOwner));
  to.copyFrom(from);
  const std::vector<VyDbObjectId> copies = listed(to.entityIds());
  ASSERT_EQ(copies.size(), 2u);
  const int16_t colours[] = {1, 3};
  for (size_t i = 0; i < copies.size(); ++i) {
    EXPECT_NE(copies[i], ids[0]);
    EXPECT_NE(copies[i], ids[2]);
    EXPECT_EQ(ownerOf(copies[i]), otherOwner);
    EXPECT_EQ(open(copies[i], kVyDbForRead)->colorIndex(), colours[i]);
  }
}

// ---- Stored forms ---------------------------------------------------------------------------

namespace {
// Writes the container's DWG form with a stream of the kind and release.
VyArray<uint8_t> dbEntContWrite(VyEntityContainer& c, VyDbDatabase* db, VyDbFilerKind kind,
                                int32_t version, std::vector<VyDbObjectId>* refs = nullptr) {
  DbFilingTestStream s;
  s.m_kind = kind;
  s.m_version = version;
  s.m_db = db;
  s.openWrite();
  c.writeDwgEntities(&s);
  if (refs)
    *refs = s.m_refs;
  return s.closeWrite();
}
void dbEntContRead(VyEntityContainer& c, VyDbDatabase* db, VyDbFilerKind kind, int32_t version,
                   const VyArray<uint8_t>& bytes) {
  DbFilingTestStream s;
  s.m_kind = kind;
  s.m_version = version;
  s.m_db = db;
  s.openReadBytes(bytes);
  c.readDwgEntities(&s);
}
} // namespace

TEST_F(DbEntityContainerTest, DwgFormFollowsTheFilerKindAndRelease) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(c.appendEntity(DbEntTestEntity::make().get()));
  dbEntContErase(ids[1]);
  const std::vector<VyDbObjectId> live = {ids[0], ids[2]};
  struct Case {
    VyDbFilerKind kind;
    int32_t version;
    bool allEntries; // erased entries travel too
  };
  const Case cases[] = {{kVyDbFileFiler, 25, false},     {kVyDbFileFiler, 33, false},
                        {kVyDbUndoFiler, 33, true},      {kVyDbIdXlateFiler, 33, true},
                        {kVyDbDeepCloneFiler, 33, false}, {kVyDbWblockCloneFiler, 33, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.kind) << "/" << k.version);
    VyArray<uint8_t> bytes = dbEntContWrite(c, m_db.get(), k.kind, k.version);
    DbEntContTestContainer back(owner.get());
    back.addEntityId(addEntity());
    dbEntContRead(back, m_db.get(), k.kind, k.version, bytes);
    EXPECT_EQ(listed(back.entityIds()), k.allEntries ? ids : live);
  }
  // A copy consumes the ids and keeps its own list.
  VyArray<uint8_t> bytes = dbEntContWrite(c, m_db.get(), kVyDbCopyFiler, 33);
  DbEntContTestContainer copy(owner.get());
  const VyDbObjectId own = addEntity();
  copy.addEntityId(own);
  dbEntContRead(copy, m_db.get(), kVyDbCopyFiler, 33, bytes);
  EXPECT_EQ(listed(copy.entityIds()), (std::vector<VyDbObjectId>{own}));
}

TEST_F(DbEntityContainerTest, EmptyAndAllErasedListsInFiles) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer empty(owner.get());
  // Before "AC1018": two null soft pointers; after it: a count of 0.
  {
    DbFilingTestStream want;
    want.openWrite();
    want.writeSoftPointerId(VyDbObjectId());
    want.writeSoftPointerId(VyDbObjectId());
    VyArray<uint8_t> expected = want.closeWrite();
    VyArray<uint8_t> got = dbEntContWrite(empty, m_db.get(), kVyDbFileFiler, 23);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()),
              std::vector<uint8_t>(expected.begin(), expected.end()));
  }
  {
    DbFilingTestStream want;
    want.openWrite();
    want.writeInt32(0);
    VyArray<uint8_t> expected = want.closeWrite();
    VyArray<uint8_t> got = dbEntContWrite(empty, m_db.get(), kVyDbFileFiler, 25);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()),
              std::vector<uint8_t>(expected.begin(), expected.end()));
  }
  // All erased: nothing in a file, everything for undo.
  DbEntContTestContainer gone(owner.get());
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 2; ++i) {
    ids.push_back(gone.appendEntity(DbEntTestEntity::make().get()));
    dbEntContErase(ids.back());
  }
  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openReadBytes(dbEntContWrite(gone, m_db.get(), kVyDbFileFiler, 25));
  EXPECT_EQ(s.readInt32(), 0);
  s.m_kind = kVyDbUndoFiler;
  s.openReadBytes(dbEntContWrite(gone, m_db.get(), kVyDbUndoFiler, 33));
  EXPECT_TRUE(s.readBool());
  EXPECT_EQ(s.readInt32(), 2);
  // An owner outside a database holding entities writes 0 for the other kinds.
  VySmartPtr<DbEntTestEntity> newOwner = DbEntTestEntity::make();
  DbEntContTestContainer held(newOwner.get());
  held.appendEntity(DbEntTestEntity::make().get());
  s.m_kind = kVyDbDeepCloneFiler;
  s.openReadBytes(dbEntContWrite(held, m_db.get(), kVyDbDeepCloneFiler, 33));
  EXPECT_EQ(s.readInt32(), 0);
}

TEST_F(DbEntityContainerTest, OlderFilesCarryTheChainOfLinks) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  DbEntContTestContainer c(owner.get());
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 4; ++i)
    ids.push_back(c.appendEntity(DbEntTestEntity::make().get()));
  dbEntContErase(ids[2]);
  std::vector<VyDbObjectId> refs;
  VyArray<uint8_t> bytes = dbEntContWrite(c, m_db.get(), kVyDbFileFiler, 23, &refs);
  const std::vector<VyDbObjectId> live = {ids[0], ids[1], ids[3]};
  EXPECT_EQ(refs, live);
  // Each live entity is linked to its live neighbours.
  for (size_t i = 0; i < live.size(); ++i) {
    VySmartPtr<VyDbEntity> e = open(live[i], kVyDbForRead);
    EXPECT_EQ(vyDbPrevLinkOf(e.get()), i > 0 ? live[i - 1] : VyDbObjectId());
    EXPECT_EQ(vyDbNextLinkOf(e.get()), i + 1 < live.size() ? live[i + 1] : VyDbObjectId());
  }
  // Linking again finds the links there and warns the host.
  const uint32_t warningsBefore = m_db->getHostServices()
                                      ? m_db->getHostServices()->warnings().length()
                                      : vyDbDefaultHostServices()->warnings().length();
  dbEntContWrite(c, m_db.get(), kVyDbFileFiler, 23);
  VyDbHostAppServices* host =
      m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
  EXPECT_EQ(host->warnings().length(), warningsBefore + uint32_t(live.size()));

  // Read back: the chain stays pending, the iterator follows it, the next use lists it.
  DbEntContTestContainer back(owner.get());
  dbEntContRead(back, m_db.get(), kVyDbFileFiler, 23, bytes);
  EXPECT_EQ(back.firstLink(), live.front());
  EXPECT_EQ(back.lastLink(), live.back());
  EXPECT_EQ(back.firstEntityId(), live.front());
  std::vector<VyDbObjectId> walked;
  for (VySmartPtr<VyDbObjectIterator> it = back.newIterator(); !it->done(); it->step())
    walked.push_back(it->objectId());
  EXPECT_EQ(walked, live);
  EXPECT_EQ(back.indexOf(live[2]), 2);
  EXPECT_FALSE(back.hasPendingLinks());
  EXPECT_EQ(listed(back.entityIds()), live);
}

TEST_F(DbEntityContainerTest, BrokenChainsWarnOrAreRepairedAndLoopsEnd) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 4; ++i)
    ids.push_back(addEntity(m_ownerId));
  auto link = [&](int i, int prev, int next) {
    VySmartPtr<VyDbEntity> e = open(ids[i], kVyDbForWrite);
    e->entityImpl()->setLinks(prev < 0 ? VyDbObjectId() : ids[prev],
                              next < 0 ? VyDbObjectId() : ids[next]);
  };
  // 0 -> 1 -/ 2 -> 3: the forward walk stops after 1; 3 and 2 link back.
  link(0, -1, 1);
  link(1, 0, -1);
  link(2, 1, 3);
  link(3, 2, -1);
  auto pendingChain = [&](DbEntContTestContainer& c) {
    DbFilingTestStream s;
    s.m_kind = kVyDbFileFiler;
    s.m_version = 23;
    s.m_db = m_db.get();
    s.openWrite();
    s.writeSoftPointerId(ids[0]);
    s.writeSoftPointerId(ids[3]);
    VyArray<uint8_t> bytes = s.closeWrite();
    s.openReadBytes(bytes);
    c.readDwgEntities(&s);
  };
  VyDbHostAppServices* host =
      m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
  {
    DbEntContTestContainer c(owner.get());
    pendingChain(c);
    const uint32_t before = host->warnings().length();
    c.resolveLinks();
    EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{ids[0], ids[1]}));
    EXPECT_EQ(host->warnings().length(), before + 1);
  }
  {
    DbEntContTestContainer c(owner.get());
    pendingChain(c);
    VyDbAuditInfo audit(true);
    c.audit(&audit);
    EXPECT_EQ(listed(c.entityIds()), ids);
    EXPECT_EQ(audit.numErrors(), 1);
    EXPECT_EQ(audit.numFixes(), 1);
    ASSERT_EQ(audit.messages().length(), 1u);
    const VyString want =
        host->formatMessage(eLastEntityNotLastReference, ids[1].handle().ascii().c_str(),
                            ids[3].handle().ascii().c_str());
    EXPECT_EQ(audit.messages()[0].value.compare(want), 0);
  }
  // A chain that comes back on itself ends where it repeats.
  link(1, 0, 0);
  {
    DbEntContTestContainer c(owner.get());
    pendingChain(c);
    c.resolveLinks();
    EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{ids[0], ids[1]}));
  }
}

// ---- Audit --------------------------------------------------------------------------------------

TEST_F(DbEntityContainerTest, AuditReportsRepeatsAndRefusedClasses) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    VyEntitySeqEndContainer c(owner.get());
    const VyDbObjectId a = c.appendEntity(DbEntTestEntity::make().get());
    const VyDbObjectId b = c.appendEntity(DbEntTestEntity::make().get());
    c.ensureSequenceEnd();
    // A sequence end in the list and two repeats of a.
    const VyDbObjectId stray = c.sequenceEndId();
    c.addEntityId(a);
    c.addEntityId(stray);
    c.addEntityId(a);
    VyDbAuditInfo audit(fix);
    c.audit(&audit);
    EXPECT_EQ(audit.numErrors(), 3);
    EXPECT_EQ(audit.numFixes(), fix ? 3 : 0);
    const VyDbObjectId nul;
    if (fix)
      EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{a, b, nul, nul, nul}));
    else
      EXPECT_EQ(listed(c.entityIds()), (std::vector<VyDbObjectId>{a, b, a, stray, a}));
    VyDbHostAppServices* host =
        m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
    ASSERT_EQ(audit.messages().length(), 3u);
    EXPECT_EQ(audit.messages()[0].value.compare(
                  host->formatMessage(eMultipleEntriesOfReference, a.handle().ascii().c_str())),
              0);
    EXPECT_EQ(audit.messages()[1].value.compare(
                  host->formatMessage(eInvalidSubentityType, u"AcDbSequenceEnd")),
              0);
    EXPECT_EQ(audit.messages()[1].defaultValue.compare(host->formatMessage(eRemoved)), 0);
    // A second audit after the repair finds nothing.
    if (fix) {
      VyDbAuditInfo again(true);
      c.audit(&again);
      EXPECT_EQ(again.numErrors(), 0);
    }
  }
}

TEST_F(DbEntityContainerTest, MissingOrWrongSequenceEndIsReplaced) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  ASSERT_EQ(owner->setColorIndex(5), eOk);
  const VyDbObjectId plain = addEntity(m_ownerId);
  struct Case {
    const char* name;
    VyDbObjectId seqEnd;
  };
  const Case cases[] = {{"missing", VyDbObjectId()}, {"not a sequence end", plain}};
  for (const Case& k : cases) {
    for (bool fix : {false, true}) {
      SCOPED_TRACE(testing::Message() << k.name << " " << fix);
      VyEntitySeqEndContainer c(owner.get());
      c.appendEntity(DbEntTestEntity::make().get());
      c.setSequenceEndId(k.seqEnd);
      VyDbAuditInfo audit(fix);
      c.audit(&audit);
      EXPECT_EQ(audit.numErrors(), 1);
      EXPECT_EQ(audit.numFixes(), fix ? 1 : 0);
      VyDbHostAppServices* host =
          m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
      ASSERT_EQ(audit.messages().length(), 1u);
      EXPECT_EQ(audit.messages()[0].value.compare(host->formatMessage(eEntryObject, u"SEQEND")), 0);
      if (!fix) {
        EXPECT_EQ(c.sequenceEndId(), k.seqEnd);
        continue;
      }
      ASSERT_FALSE(c.sequenceEndId().isNull());
      EXPECT_NE(c.sequenceEndId(), plain);
      VySmartPtr<VyDbEntity> seqEnd = open(c.sequenceEndId(), kVyDbForRead);
      EXPECT_NE(vyDbCastToSequenceEnd(seqEnd.get()), nullptr);
      EXPECT_EQ(seqEnd->colorIndex(), 5);
      EXPECT_EQ(ownerOf(c.sequenceEndId()), m_ownerId);
    }
  }
}

TEST_F(DbEntityContainerTest, SequenceEndIsCreatedOnceAndNotForErasedOwners) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  VyEntitySeqEndContainer c(owner.get());
  c.ensureSequenceEnd();
  const VyDbObjectId first = c.sequenceEndId();
  ASSERT_FALSE(first.isNull());
  c.ensureSequenceEnd();
  EXPECT_EQ(c.sequenceEndId(), first);

  const VyDbObjectId goneId = addEntity();
  dbEntContErase(goneId);
  VySmartPtr<VyDbObject> gone = goneId.openOrThrow(kVyDbForRead, true);
  VyEntitySeqEndContainer erasedOwner(gone.get());
  erasedOwner.ensureSequenceEnd();
  EXPECT_TRUE(erasedOwner.sequenceEndId().isNull());

  VySmartPtr<DbEntTestEntity> newOwner = DbEntTestEntity::make();
  VyEntitySeqEndContainer outside(newOwner.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { outside.ensureSequenceEnd(); }), eObjectNotInDatabase);
}

TEST_F(DbEntityContainerTest, SequenceEndTravelsAfterTheList) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  VyEntitySeqEndContainer c(owner.get());
  const VyDbObjectId a = c.appendEntity(DbEntTestEntity::make().get());
  c.ensureSequenceEnd();
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler, kVyDbDeepCloneFiler}) {
    SCOPED_TRACE(int(kind));
    VyArray<uint8_t> bytes = dbEntContWrite(c, m_db.get(), kind, 33);
    VyEntitySeqEndContainer back(owner.get());
    dbEntContRead(back, m_db.get(), kind, 33, bytes);
    EXPECT_EQ(back.sequenceEndId(), kind == kVyDbCopyFiler ? VyDbObjectId() : c.sequenceEndId());
    if (kind != kVyDbCopyFiler)
      EXPECT_EQ(listed(back.entityIds()), (std::vector<VyDbObjectId>{a}));
  }
  // DXF: the entity records, then the sequence end's, for files only.
  DbDxfRecorder dxf;
  EXPECT_EQ(c.dxfOutEntitiesAndSequenceEnd(&dxf), 0);
  std::vector<VyString> records;
  for (const DbDxfRecItem& item : dxf.items)
    if (item.code == 0)
      records.push_back(item.text);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].compare(VyString(u"SEQEND")), 0);
  DbDxfRecorder other(33, kVyDbBagFiler);
  EXPECT_EQ(c.dxfOutEntitiesAndSequenceEnd(&other), int32_t(kVyDbBagFiler));
  EXPECT_TRUE(other.items.empty());
}

// A file of release 12 gets only the entity kinds it has types for: the plain entity is left
// out whole, the sequence end stays.
TEST_F(DbEntityContainerTest, ReleaseTwelveDxfLeavesOutEntitiesWithoutATypeThere) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  VyEntitySeqEndContainer c(owner.get());
  c.appendEntity(DbEntTestEntity::make().get());
  c.ensureSequenceEnd();
  for (const int32_t version : {16, 19}) {
    SCOPED_TRACE(version);
    DbDxfRecorder dxf(version);
    c.dxfOutEntitiesAndSequenceEnd(&dxf);
    std::vector<VyString> records;
    for (const DbDxfRecItem& item : dxf.items)
      if (item.code == 0)
        records.push_back(item.text);
    ASSERT_EQ(records.size(), version == 16 ? 1u : 2u);
    EXPECT_EQ(records.back().compare(VyString(u"SEQEND")), 0);
  }
}

// ---- Property changes ---------------------------------------------------------------------------

TEST_F(DbEntityContainerTest, PropertyChangesReachEveryEntityAndTheSequenceEnd) {
  VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
  VyEntitySeqEndContainer c(owner.get());
  std::vector<VyDbObjectId> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(c.appendEntity(DbEntTestEntity::make().get()));
  c.ensureSequenceEnd();
  dbEntContErase(ids[1]);
  std::vector<VyDbObjectId> all = ids;
  all.push_back(c.sequenceEndId());
  struct Case {
    const char* name;
    void (*apply)(VyEntityContainer&);
    bool (*holds)(const VyDbEntity*);
  };
  const Case cases[] = {
      {"colour index", [](VyEntityContainer& k) { k.setColorIndexForAll(3); },
       [](const VyDbEntity* e) { return e->colorIndex() == 3; }},
      {"linetype scale", [](VyEntityContainer& k) { k.setLinetypeScaleForAll(2.5); },
       [](const VyDbEntity* e) { return e->linetypeScale() == 2.5; }},
      {"visibility", [](VyEntityContainer& k) { k.setVisibilityForAll(kVyDbInvisible); },
       [](const VyDbEntity* e) { return e->visibility() == kVyDbInvisible; }},
      {"lineweight", [](VyEntityContainer& k) { k.setLineWeightForAll(50); },
       [](const VyDbEntity* e) { return e->lineWeight() == 50; }},
      {"transparency", [](VyEntityContainer& k) { k.setTransparencyForAll(0x02000080u); },
       [](const VyDbEntity* e) { return e->transparency() == 0x02000080u; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.apply(c);
    for (const VyDbObjectId& id : all) {
      VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead, true);
      EXPECT_TRUE(k.holds(VyDbEntity::cast(o.get())));
    }
  }
  // Copying properties from one entity.
  VySmartPtr<DbEntTestEntity> source = DbEntTestEntity::make();
  ASSERT_EQ(source->setColorIndex(7), eOk);
  c.copyPropertiesForAll(source.get());
  for (const VyDbObjectId& id : all) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead, true);
    EXPECT_EQ(VyDbEntity::cast(o.get())->colorIndex(), 7);
  }
  EXPECT_EQ(dbObjTestErrorCode([&] { c.copyPropertiesForAll(nullptr); }), eNullObjectPointer);
}
