// The entity iterators: over a list of ids spread over several chunks, over entities held for an
// owner outside a database, and along a chain of links, damaged chains included.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/blocks/VyDbObjectIteratorImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbObjIterTest : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    VyDbObjectIterator::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDbObjectIterator::rxUninit();
    DbEntTestRuntime::TearDown();
  }

  VyDbObjectId addEntity() {
    VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
    return m_db->registerObject(e.get());
  }
  std::vector<VyDbObjectId> addEntities(int n) {
    std::vector<VyDbObjectId> ids;
    for (int i = 0; i < n; ++i)
      ids.push_back(addEntity());
    return ids;
  }
  // Erased as an undoable erase leaves it: the object stays and opens when erased ones are asked
  // for (without undo an erase would end the object for good).
  static void erase(const VyDbObjectId& id) { id.stub()->setFlags(VyDbStub::kErased); }
  // Chains the entities through their links: each one's previous and next.
  static void chain(const std::vector<VyDbObjectId>& ids) {
    for (size_t i = 0; i < ids.size(); ++i)
      setLinks(ids[i], i > 0 ? ids[i - 1] : VyDbObjectId(),
               i + 1 < ids.size() ? ids[i + 1] : VyDbObjectId());
  }
  static void setLinks(const VyDbObjectId& id, const VyDbObjectId& prev,
                       const VyDbObjectId& next) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite, true);
    VyDbEntity::cast(o.get())->entityImpl()->setLinks(prev, next);
  }
  // The ids the iterator visits from a start until done (bounded so a fault cannot hang).
  static std::vector<VyDbObjectId> walk(VyDbObjectIterator* it, bool forward, bool skipErased) {
    std::vector<VyDbObjectId> out;
    for (it->start(forward, skipErased); !it->done() && out.size() < 100;
         it->step(forward, skipErased))
      out.push_back(it->objectId());
    return out;
  }
  static std::vector<VyDbObjectId> reversed(std::vector<VyDbObjectId> v) {
    return std::vector<VyDbObjectId>(v.rbegin(), v.rend());
  }

  VySmartPtr<VyDbDatabase> m_db;
};

} // namespace

TEST_F(DbObjIterTest, EmptyListsLeaveEveryIteratorDone) {
  VyDbIdLinkedArray list(2);
  VySmartPtr<DbEntTestEntity> owner = DbEntTestEntity::make();
  VyEntityContainer held(owner.get());
  VySmartPtr<DbEntTestEntity> probe = DbEntTestEntity::make();
  const VyDbObjectId someId = addEntity();
  struct Case {
    const char* name;
    VySmartPtr<VyDbObjectIterator> it;
    bool idsNotApplicable;
  };
  Case cases[] = {
      {"ids", VyDbObjectIteratorImpl::create(&list), false},
      {"held", VyDbNonDBROObjectIteratorImpl::create(&held), true},
      {"chain", VyDbAc15ListObjectIteratorImpl::create(VyDbObjectId(), VyDbObjectId()), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool atBeginning : {true, false})
      for (bool skip : {true, false}) {
        c.it->start(atBeginning, skip);
        EXPECT_TRUE(c.it->done());
        if (c.idsNotApplicable)
          EXPECT_EQ(dbObjTestErrorCode([&] { c.it->objectId(); }), eNotApplicable);
        else
          EXPECT_TRUE(c.it->objectId().isNull());
        EXPECT_TRUE(c.it->entity(kVyDbForRead, true).isNull());
        c.it->step(true, false);
        c.it->step(false, false);
        EXPECT_TRUE(c.it->done());
        EXPECT_FALSE(c.it->seekObjectId(someId));
        EXPECT_TRUE(c.it->done());
      }
  }
  EXPECT_FALSE(cases[1].it->seekEntity(probe.get()));
}

TEST_F(DbObjIterTest, IdListIsWalkedAcrossChunksBothWays) {
  for (int n : {1, 2, 3, 5}) {
    SCOPED_TRACE(n);
    VyDbIdLinkedArray list(2);
    const std::vector<VyDbObjectId> ids = addEntities(n);
    for (const VyDbObjectId& id : ids)
      list.append(id);
    VySmartPtr<VyDbObjectIterator> it = VyDbObjectIteratorImpl::create(&list);
    EXPECT_TRUE(it->done()); // done until started
    EXPECT_EQ(walk(it.get(), true, false), ids);
    EXPECT_EQ(walk(it.get(), false, false), reversed(ids));
    it->start(false, false);
    EXPECT_EQ(it->objectId(), ids.back());
    VySmartPtr<VyDbEntity> e = it->entity(kVyDbForRead, false);
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(e->objectId(), ids.back());
  }
}

TEST_F(DbObjIterTest, SteppingPastEitherEndStaysDoneUntilStartedAgain) {
  VyDbIdLinkedArray list(2);
  const std::vector<VyDbObjectId> ids = addEntities(3);
  for (const VyDbObjectId& id : ids)
    list.append(id);
  VySmartPtr<VyDbObjectIterator> it = VyDbObjectIteratorImpl::create(&list);
  it->start(true, false);
  it->step(false, false);
  EXPECT_TRUE(it->done());
  it->step(true, false);
  EXPECT_TRUE(it->done());
  it->start(true, false);
  EXPECT_EQ(it->objectId(), ids[0]);
  it->start(false, false);
  it->step(true, false);
  EXPECT_TRUE(it->done());
  it->step(false, false);
  EXPECT_TRUE(it->done());
}

TEST_F(DbObjIterTest, SkippingErasedEntriesInBothDirections) {
  struct Case {
    const char* name;
    std::vector<int> erased; // indices of the five entries
    std::vector<int> forward;
  };
  const Case cases[] = {
      {"none", {}, {0, 1, 2, 3, 4}},
      {"first and last", {0, 4}, {1, 2, 3}},
      {"a whole chunk", {2, 3}, {0, 1, 4}},
      {"all", {0, 1, 2, 3, 4}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VyDbIdLinkedArray list(2);
    const std::vector<VyDbObjectId> ids = addEntities(5);
    for (const VyDbObjectId& id : ids)
      list.append(id);
    for (int i : c.erased)
      erase(ids[i]);
    std::vector<VyDbObjectId> want;
    for (int i : c.forward)
      want.push_back(ids[i]);
    VySmartPtr<VyDbObjectIterator> it = VyDbObjectIteratorImpl::create(&list);
    EXPECT_EQ(walk(it.get(), true, true), want);
    EXPECT_EQ(walk(it.get(), false, true), reversed(want));
    // Without skipping every entry is visited; erased ones open only when asked.
    EXPECT_EQ(walk(it.get(), true, false), ids);
    if (!c.erased.empty()) {
      ASSERT_TRUE(it->seekObjectId(ids[c.erased[0]]));
      EXPECT_TRUE(it->entity(kVyDbForRead, false).isNull());
      EXPECT_FALSE(it->entity(kVyDbForRead, true).isNull());
    }
  }
  // A null entry, as a repairing audit leaves, counts as erased.
  VyDbIdLinkedArray list(4);
  const std::vector<VyDbObjectId> ids = addEntities(2);
  list.append(VyDbObjectId());
  list.append(ids[0]);
  list.append(VyDbObjectId());
  list.append(ids[1]);
  VySmartPtr<VyDbObjectIterator> it = VyDbObjectIteratorImpl::create(&list);
  EXPECT_EQ(walk(it.get(), true, true), ids);
}

TEST_F(DbObjIterTest, SeekingFindsErasedEntriesAndMissesAbsentOnes) {
  VyDbIdLinkedArray list(2);
  const std::vector<VyDbObjectId> ids = addEntities(4);
  for (int i = 0; i < 3; ++i)
    list.append(ids[i]);
  erase(ids[2]);
  VySmartPtr<VyDbObjectIterator> it = VyDbObjectIteratorImpl::create(&list);
  EXPECT_TRUE(it->seekObjectId(ids[2]));
  EXPECT_FALSE(it->done());
  EXPECT_EQ(it->objectId(), ids[2]);
  EXPECT_FALSE(it->seekObjectId(ids[3]));
  EXPECT_TRUE(it->done());
  {
    VySmartPtr<VyDbEntity> e = VyDbEntity::cast(ids[1].openOrThrow(kVyDbForRead).get());
    EXPECT_TRUE(it->seekEntity(e.get()));
    EXPECT_EQ(it->objectId(), ids[1]);
  }
  EXPECT_EQ(dbObjTestErrorCode([&] { it->seekEntity(nullptr); }), eNotOpenedForRead);
}

TEST_F(DbObjIterTest, ClonesMoveIndependently) {
  VyDbIdLinkedArray list(2);
  const std::vector<VyDbObjectId> ids = addEntities(3);
  for (const VyDbObjectId& id : ids)
    list.append(id);
  chain(ids);
  VySmartPtr<DbEntTestEntity> owner = DbEntTestEntity::make();
  VyEntityContainer held(owner.get());
  std::vector<VySmartPtr<DbEntTestEntity>> entities;
  for (int i = 0; i < 3; ++i) {
    entities.push_back(DbEntTestEntity::make());
    held.appendEntity(entities.back().get());
  }
  VySmartPtr<VyDbObjectIterator> sources[] = {
      VyDbObjectIteratorImpl::create(&list), VyDbNonDBROObjectIteratorImpl::create(&held),
      VyDbAc15ListObjectIteratorImpl::create(ids.front(), ids.back())};
  for (VySmartPtr<VyDbObjectIterator>& source : sources) {
    source->start(true, false);
    source->step(true, false);
    VySmartPtr<VyRxObject> copy = source->clone();
    VyDbObjectIterator* other = VyDbObjectIterator::cast(copy.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->entity(kVyDbForRead, false).get(), source->entity(kVyDbForRead, false).get());
    other->step(true, false);
    EXPECT_NE(other->entity(kVyDbForRead, false).get(),
              source->entity(kVyDbForRead, false).get());
    source->step(true, false);
    EXPECT_EQ(other->entity(kVyDbForRead, false).get(), source->entity(kVyDbForRead, false).get());
  }
}

TEST_F(DbObjIterTest, ClassRecordAnswersItselfAndRefusesCopies) {
  VyDbIdLinkedArray list;
  VySmartPtr<VyDbObjectIterator> it = VyDbObjectIteratorImpl::create(&list);
  ASSERT_NE(VyDbObjectIterator::desc(), nullptr);
  EXPECT_EQ(VyDbObjectIterator::desc()->name().compare(VyString(u"VyDbObjectIterator")), 0);
  EXPECT_EQ(it->runtimeClass(), VyDbObjectIterator::desc());
  VyRxObject* same = it->queryProtocol(VyDbObjectIterator::desc());
  EXPECT_EQ(same, it.get());
  if (same)
    same->releaseReference();
  EXPECT_EQ(dbObjTestErrorCode([&] { it->copyFrom(it.get()); }), eNotApplicable);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbObjectIteratorImpl::create(nullptr); }),
            eNullObjectPointer);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbNonDBROObjectIteratorImpl::create(nullptr); }),
            eNullObjectPointer);
  // A second registration is refused.
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbObjectIterator::rxInit(); }), eExtendedError);
}

TEST_F(DbObjIterTest, HeldEntitiesAreHandedOutWithoutIds) {
  VySmartPtr<DbEntTestEntity> owner = DbEntTestEntity::make();
  VyEntityContainer held(owner.get());
  std::vector<VySmartPtr<DbEntTestEntity>> entities;
  for (int i = 0; i < 3; ++i) {
    entities.push_back(DbEntTestEntity::make());
    held.appendEntity(entities.back().get());
  }
  VySmartPtr<VyDbObjectIterator> it = VyDbNonDBROObjectIteratorImpl::create(&held);
  std::vector<VyDbEntity*> seen;
  for (it->start(false, true); !it->done(); it->step(false, true))
    seen.push_back(it->entity(kVyDbForWrite, false).get());
  EXPECT_EQ(seen, (std::vector<VyDbEntity*>{entities[2].get(), entities[1].get(),
                                            entities[0].get()}));
  EXPECT_EQ(dbObjTestErrorCode([&] {
              it->start(true, true);
              it->objectId();
            }),
            eNotApplicable);
  EXPECT_TRUE(it->seekEntity(entities[1].get()));
  EXPECT_EQ(it->entity(kVyDbForRead, false).get(), entities[1].get());
  VySmartPtr<DbEntTestEntity> stranger = DbEntTestEntity::make();
  EXPECT_FALSE(it->seekEntity(stranger.get()));
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->seekObjectId(addEntity()));
}

TEST_F(DbObjIterTest, ChainIsFollowedThroughTheEntitiesLinks) {
  const std::vector<VyDbObjectId> ids = addEntities(4);
  chain(ids);
  VySmartPtr<VyDbObjectIterator> it = VyDbAc15ListObjectIteratorImpl::create(ids[0], ids[3]);
  EXPECT_EQ(walk(it.get(), true, false), ids);
  EXPECT_EQ(walk(it.get(), false, false), reversed(ids));
  erase(ids[0]);
  erase(ids[2]);
  EXPECT_EQ(walk(it.get(), true, true), (std::vector<VyDbObjectId>{ids[1], ids[3]}));
  // The erased head is found by a seek.
  EXPECT_TRUE(it->seekObjectId(ids[0]));
  EXPECT_EQ(it->objectId(), ids[0]);
  EXPECT_TRUE(it->seekObjectId(ids[2]));
  EXPECT_FALSE(it->seekObjectId(addEntity()));
  EXPECT_TRUE(it->done());
  EXPECT_EQ(dbObjTestErrorCode([&] { it->seekEntity(nullptr); }), eNotOpenedForRead);

  // An entity without a link record ends the walk after it.
  const std::vector<VyDbObjectId> loose = addEntities(2);
  setLinks(loose[0], VyDbObjectId(), loose[1]);
  VySmartPtr<VyDbObjectIterator> short2 = VyDbAc15ListObjectIteratorImpl::create(loose[0], ids[3]);
  EXPECT_EQ(walk(short2.get(), true, false), loose);
}

TEST_F(DbObjIterTest, DamagedChainsFailInsteadOfLooping) {
  // a -> b -> c -> a: every walk and seek over the loop ends with 83.
  const std::vector<VyDbObjectId> ids = addEntities(3);
  setLinks(ids[0], ids[2], ids[1]);
  setLinks(ids[1], ids[0], ids[2]);
  setLinks(ids[2], ids[1], ids[0]);
  VySmartPtr<VyDbObjectIterator> it = VyDbAc15ListObjectIteratorImpl::create(ids[0], ids[2]);
  EXPECT_EQ(dbObjTestErrorCode([&] {
              for (it->start(true, false); !it->done();)
                it->step(true, false);
            }),
            eObjectImproperlyRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { it->seekObjectId(addEntity()); }), eObjectImproperlyRead);
  // All erased: the skip would go round for ever.
  for (const VyDbObjectId& id : ids)
    erase(id);
  EXPECT_EQ(dbObjTestErrorCode([&] { it->start(true, true); }), eObjectImproperlyRead);

  // A link to an object that is no entity.
  const VyDbObjectId plain = dbFilingAddPlain(m_db.get());
  const VyDbObjectId head = addEntity();
  setLinks(head, VyDbObjectId(), plain);
  VySmartPtr<VyDbObjectIterator> bad = VyDbAc15ListObjectIteratorImpl::create(head, plain);
  bad->start(true, false);
  bad->step(true, false);
  EXPECT_EQ(bad->objectId(), plain);
  EXPECT_EQ(dbObjTestErrorCode([&] { bad->step(true, false); }), eNotThatKindOfClass);

  // A link to a handle that holds no object: stepping from it reports the open failure.
  const VyDbObjectId dangling = m_db->idForHandle(VyDbHandle(0x7777), true);
  VySmartPtr<VyDbObjectIterator> lost = VyDbAc15ListObjectIteratorImpl::create(dangling, dangling);
  lost->start(true, false);
  ASSERT_FALSE(lost->done());
  EXPECT_TRUE(lost->entity(kVyDbForRead, true).isNull());
  EXPECT_NE(dbObjTestErrorCode([&] { lost->step(true, false); }), -1);
}
