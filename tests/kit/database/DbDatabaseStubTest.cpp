// The database's stubs by handle, the handle seed, adding objects and the database's lifetime.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbFileDependencyManager.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbStubMutexPool.h"

using DbDatabaseStubTest = DbObjTestRuntime;

TEST_F(DbDatabaseStubTest, NewDatabaseIsItsOwnObjectWithHandleZero) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_EQ(db->referenceCount(), 2u); // the holder and the own stub
  EXPECT_EQ(db->stubCount(), 1u);
  EXPECT_EQ(db->handseed(), VyDbHandle(1));
  VyDbObjectId own = db->idForHandle(VyDbHandle(0));
  ASSERT_FALSE(own.isNull());
  EXPECT_EQ(own.database(), db.get());
  EXPECT_EQ(db->objectId(), own);
  EXPECT_EQ(db->database(), db.get());
  VySmartPtr<VyDbObject> opened = own.openOrThrow(kVyDbForRead);
  EXPECT_EQ(opened.get(), static_cast<VyDbObject*>(db.get()));
  EXPECT_EQ(db->runtimeClass(), VyDbDatabase::desc());
  EXPECT_TRUE(VyDbObject::cast(db.get()));
}

TEST_F(DbDatabaseStubTest, RegisteringObjectsHandsOutTheNextHandles) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> a = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> b = DbObjTestObject::make();
  VyDbObjectId aId = db->registerObject(a.get());
  VyDbObjectId bId = db->addObject(b.get(), aId);
  EXPECT_EQ(aId.getHandleRef(), VyDbHandle(1));
  EXPECT_EQ(bId.getHandleRef(), VyDbHandle(2));
  EXPECT_EQ(db->handseed(), VyDbHandle(3));
  EXPECT_EQ(db->idForHandle(VyDbHandle(2)), bId);
  EXPECT_EQ(db->stubForHandle(VyDbHandle(1)), aId.stub());
  EXPECT_EQ(b->getOwnerId(), aId);
  EXPECT_EQ(a->database(), db.get());
  EXPECT_TRUE(a->isDatabaseResident());
  // Registering again changes nothing and answers the null id.
  EXPECT_TRUE(db->registerObject(a.get()).isNull());
  EXPECT_EQ(a->objectId(), aId);
  EXPECT_EQ(db->stubCount(), 3u);
}

TEST_F(DbDatabaseStubTest, ReferencedHandlesGetStubsAndMoveTheSeed) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_TRUE(db->idForHandle(VyDbHandle(0x99)).isNull());
  EXPECT_EQ(db->stubCount(), 1u);
  VyDbObjectId ref = db->idForHandle(VyDbHandle(0x99), true);
  ASSERT_FALSE(ref.isNull());
  EXPECT_EQ(db->idForHandle(VyDbHandle(0x99), true), ref); // no second stub
  EXPECT_EQ(db->handseed(), VyDbHandle(0x9A));
  // An object registered under a handle that was only referred to takes that stub.
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  EXPECT_EQ(db->registerObject(obj.get(), VyDbObjectId(), VyDbHandle(0x99)), ref);
  EXPECT_TRUE(ref.isValid());
  // The next added object comes after it.
  VySmartPtr<DbObjTestObject> next = DbObjTestObject::make();
  EXPECT_EQ(db->registerObject(next.get()).getHandleRef(), VyDbHandle(0x9A));
}

TEST_F(DbDatabaseStubTest, StoredSeedAndTheLargestHandle) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  db->setHandseed(VyDbHandle(0x500));
  EXPECT_EQ(db->handseed(), VyDbHandle(0x500));
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  EXPECT_EQ(db->registerObject(obj.get()).getHandleRef(), VyDbHandle(0x500));
  EXPECT_EQ(db->handseed(), VyDbHandle(0x501));
  db->setHandseed(VyDbHandle(2)); // a smaller stored seed does not move the next handle back
  EXPECT_EQ(db->handseed(), VyDbHandle(0x501));

  // The largest handle does not wrap the seed around to the database's own handle 0.
  db->idForHandle(VyDbHandle(UINT64_MAX), true);
  EXPECT_EQ(db->handseed(), VyDbHandle(0x501));
  VySmartPtr<DbObjTestObject> top = DbObjTestObject::make();
  EXPECT_EQ(db->registerObject(top.get(), VyDbObjectId(), VyDbHandle(UINT64_MAX)).getHandleRef(),
            VyDbHandle(UINT64_MAX));
}

TEST_F(DbDatabaseStubTest, RegisteringRefusesWhatCannotBeAdded) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<VyDbDatabase> other = newDatabase();
  VySmartPtr<DbObjTestObject> a = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> b = DbObjTestObject::make();
  db->registerObject(a.get(), VyDbObjectId(), VyDbHandle(0x10));

  EXPECT_TRUE(db->registerObject(nullptr).isNull());
  EXPECT_EQ(dbObjTestErrorCode([&] { other->registerObject(a.get()); }), eWrongDatabase);
  EXPECT_EQ(dbObjTestErrorCode([&] { db->registerObject(b.get(), {}, VyDbHandle(0x10)); }),
            eHandleAlreadyExists);
  VyDbObjectId lazy = db->idForHandle(VyDbHandle(0x11), true);
  lazy.stub()->setReadOnDemand(true);
  EXPECT_EQ(dbObjTestErrorCode([&] { db->registerObject(b.get(), {}, VyDbHandle(0x11)); }),
            eHandleAlreadyExists);
  EXPECT_FALSE(b->isDatabaseResident());
  EXPECT_EQ(dbObjTestErrorCode([&] { db->setMultiThreadedLoadingMode(3); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { db->setMultiThreadedLoadingMode(-1); }), eInvalidInput);
}

TEST_F(DbDatabaseStubTest, DestroyingTheDatabaseFreesObjectsAndDetachesHeldOnes) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> held = DbObjTestObject::make();
  db->registerObject(held.get());
  {
    VySmartPtr<DbObjTestObject> closed = DbObjTestObject::make();
    db->registerObject(closed.get());
  }
  int destroyedBefore = DbObjTestObject::s_nDestroyed;
  db.release();
  // The closed object went with its stub; the held one lives on without id or database.
  EXPECT_EQ(DbObjTestObject::s_nDestroyed, destroyedBefore + 1);
  EXPECT_EQ(held->database(), nullptr);
  EXPECT_FALSE(held->isDatabaseResident());
  EXPECT_EQ(held->referenceCount(), 1u);
  held.release();
  EXPECT_EQ(DbObjTestObject::s_nDestroyed, destroyedBefore + 2);
}

TEST_F(DbDatabaseStubTest, DatabaseMadeThroughItsClassRecordDiesWithItsLastHolder) {
  VySmartPtr<VyDbDatabase> db = VyDbDatabase::createObject();
  ASSERT_TRUE(db);
  EXPECT_EQ(db->referenceCount(), 2u);
  {
    VySmartPtr<VyDbDatabase> second = db;
    EXPECT_EQ(db->referenceCount(), 3u);
  }
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  db->registerObject(obj.get());
  obj.release();
  int destroyedBefore = DbObjTestObject::s_nDestroyed;
  db.release(); // the sanitizer reports anything left behind
  EXPECT_EQ(DbObjTestObject::s_nDestroyed, destroyedBefore + 1);
  // The abstract object class makes nothing.
  EXPECT_FALSE(VyDbObject::createObject());
}

TEST(DbStubMutexPoolTest, EntriesOfOneBucketChainAndGoWithTheirLastUser) {
  VyDbStubMutexPool pool(1);
  int keys[3];
  EXPECT_EQ(pool.bucketIndex(&keys[1]), 0u);
  VyDbStubMutexPool::Entry* e0 = pool.acquire(&keys[0]);
  VyDbStubMutexPool::Entry* e1 = pool.acquire(&keys[1]);
  VyDbStubMutexPool::Entry* e1again = pool.acquire(&keys[1]);
  EXPECT_EQ(e1, e1again);
  EXPECT_NE(e0, e1);
  EXPECT_EQ(pool.useCount(&keys[1]), 2u);
  pool.release(&keys[1], e1again);
  pool.release(&keys[1], e1);
  EXPECT_EQ(pool.useCount(&keys[1]), 0u);
  pool.release(&keys[0], e0);
  // The built-in entry is reused for the next key.
  VyDbStubMutexPool::Entry* e2 = pool.acquire(&keys[2]);
  EXPECT_EQ(e2, e0);
  pool.release(&keys[2], e2);

  VyDbStubMutexPool many(61);
  EXPECT_EQ(many.bucketIndex(reinterpret_cast<void*>(uintptr_t(61) << 4)), 0u);
  EXPECT_EQ(many.bucketIndex(reinterpret_cast<void*>(uintptr_t(62) << 4)), 1u);
  VyDbStubMutexPool none(0); // at least one bucket
  EXPECT_EQ(none.bucketCount(), 1u);
}

TEST_F(DbDatabaseStubTest, EachDatabaseMakesItsOwnFileDependencyManagerOnce) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  VySmartPtr<VyDbDatabase> b = newDatabase();
  VyFileDependencyManager* managerA = a->fileDependencyManager();
  ASSERT_NE(managerA, nullptr);
  EXPECT_EQ(a->fileDependencyManager(), managerA);
  EXPECT_NE(b->fileDependencyManager(), managerA);
  managerA->createEntry(VyString(u"Acad:Text"), VyString(u"romans.shx"));
  EXPECT_EQ(b->fileDependencyManager()->countEntries(), 0u);
  // A database without named-objects dictionary has no plot-style dictionary.
  EXPECT_TRUE(a->plotStyleNameDictionaryId().isNull());
}
