// The owned-entity container: appending entities, held entities of an owner outside a database,
// refused ownership cycles and the stored forms of the list.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "DbEntityTestSupport.h"
#include "DbObjectFilingTestSupport.h"
#include "VyEntityContainer.h"
#include "VyRxClass.h"

// An entity of the sequence-end class.
class DbEntContSeqEnd : public VyDbEntity {
public:
  VY_RX_DECLARE_MEMBERS(DbEntContSeqEnd);
};

VyRxClass* DbEntContSeqEnd::g_pDesc = nullptr;
VyRxClass* DbEntContSeqEnd::desc() { return g_pDesc; }
DbEntContSeqEnd* DbEntContSeqEnd::cast(const VyRxObject* p) {
  return p && p->runtimeClass() && p->runtimeClass()->derivesFrom(g_pDesc)
             ? static_cast<DbEntContSeqEnd*>(const_cast<VyRxObject*>(p))
             : nullptr;
}
VySmartPtr<DbEntContSeqEnd> DbEntContSeqEnd::createObject() {
  return VySmartPtr<DbEntContSeqEnd>(new DbEntContSeqEnd(), kVyRxObjAttach);
}
void DbEntContSeqEnd::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbSequenceEnd", VyDbEntity::desc(), nullptr, 19);
}
void DbEntContSeqEnd::rxUninit() { vyrxUninitClass(g_pDesc); }
VyRxClass* DbEntContSeqEnd::runtimeClass() const { return g_pDesc; }
VyRxObject* DbEntContSeqEnd::queryProtocol(const VyRxClass* protocolClass) const {
  bool handled = false;
  VyRxObject* r = vyrxQueryProtocolStep(this, g_pDesc, protocolClass, handled);
  return handled ? r : VyDbEntity::queryProtocol(protocolClass);
}

namespace {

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
    m_db = newDatabase();
    m_ownerId = addEntity();
  }
  void TearDown() override {
    m_db.release();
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
  EXPECT_EQ(dbObjTestErrorCode([&] { c.addEntityId(m_ownerId); }), 108);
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
    EXPECT_EQ(dbObjTestErrorCode([&] { c.addPendingToDatabase(); }), 132);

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
  EXPECT_EQ(dbObjTestErrorCode([&] { c.addEntityId(VyDbObjectId()); }), 5);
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
  EXPECT_EQ(dbObjTestErrorCode([&] { c.readOldEntityChain(&s); }), 83);
  EXPECT_TRUE(c.firstEntityId().isNull());
  EXPECT_EQ(c.m_nChainReads, 0);
}

TEST_F(DbEntityContainerTest, CastToSequenceEnd) {
  EXPECT_EQ(vyDbCastToSequenceEnd(nullptr), nullptr);
  VySmartPtr<DbEntTestEntity> plain = DbEntTestEntity::make();
  EXPECT_EQ(vyDbCastToSequenceEnd(plain.get()), nullptr);
  DbEntContSeqEnd::rxInit();
  {
    VySmartPtr<DbEntContSeqEnd> seqEnd = DbEntContSeqEnd::createObject();
    EXPECT_EQ(vyDbCastToSequenceEnd(seqEnd.get()), seqEnd.get());
    EXPECT_EQ(vyDbCastToSequenceEnd(plain.get()), nullptr);
  }
  DbEntContSeqEnd::rxUninit();
}

TEST_F(DbEntityContainerTest, SequenceEndContainerKeepsTheSequenceEndOutOfItsList) {
  DbEntContSeqEnd::rxInit();
  {
    VySmartPtr<VyDbEntity> owner = open(m_ownerId, kVyDbForWrite);
    VyEntitySeqEndContainer c(owner.get());
    EXPECT_TRUE(c.sequenceEndId().isNull());
    EXPECT_TRUE(c.requiresSequenceEnd());

    // Ordinary entities join as in the plain container; the sequence end is refused.
    VySmartPtr<DbEntTestEntity> vertex = DbEntTestEntity::make();
    EXPECT_FALSE(c.appendAndList(vertex.get()).isNull());
    VySmartPtr<DbEntContSeqEnd> seqEnd = DbEntContSeqEnd::createObject();
    EXPECT_EQ(dbObjTestErrorCode([&] { c.appendAndList(seqEnd.get()); }), 25);
    EXPECT_TRUE(seqEnd->impl()->m_id.isNull());
    EXPECT_EQ(c.entityCount(), 1u);

    const VyDbObjectId seqEndId = m_db->registerObject(seqEnd.get(), m_ownerId);
    c.setSequenceEndId(seqEndId);
    EXPECT_EQ(c.sequenceEndId(), seqEndId);
    // The owner cannot close its own list.
    EXPECT_EQ(dbObjTestErrorCode([&] { c.setSequenceEndId(m_ownerId); }), 108);
    EXPECT_EQ(c.sequenceEndId(), seqEndId);
    c.setSequenceEndId(VyDbObjectId());
    EXPECT_TRUE(c.sequenceEndId().isNull());
  }
  DbEntContSeqEnd::rxUninit();
}
