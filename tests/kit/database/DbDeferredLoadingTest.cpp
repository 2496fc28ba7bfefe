// Objects read on first use through load resolvers, and the multi-threaded mode switch.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbDeferredLoading.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// Makes a fresh object for every load and counts the loads.
class DeferredTestLoader : public VyDbObjectLoader {
public:
  int m_nLoads = 0;
  int32_t m_lastPosition = -1;
  bool m_bAnswerNothing = false;
  bool m_bThrow = false;
  VySmartPtr<VyDbObject> loadObject(VyDbStub* stub, int32_t filePosition) override {
    ++m_nLoads;
    m_lastPosition = filePosition;
    if (m_bThrow)
      throw VyError(eInvalidInput);
    if (m_bAnswerNothing)
      return VySmartPtr<VyDbObject>();
    VySmartPtr<DbObjTestObject> made = DbObjTestObject::make();
    // As read from a file: the open state the reader left must not survive.
    made->flagWord() |= VyDbObjectImpl::kWriteEnabled | VyDbObjectImpl::kReadEnabled;
    made->impl()->m_nTransactionStep = 4;
    made->impl()->m_nUndoStep = 4;
    stub->bindObject(made.get());
    return VySmartPtr<VyDbObject>(made.get());
  }
};

} // namespace

class DbDeferredLoadingTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    if (!VyDbObjectLoader::desc())
      VyDbObjectLoader::rxInit();
    m_db = newDatabase();
    m_loader =
        VySmartPtr<DeferredTestLoader>(new VyRxObjectImpl<DeferredTestLoader>(), kVyRxObjAttach);
  }
  void TearDown() override {
    m_loader = nullptr;
    m_db = nullptr;
    if (VyDbObjectLoader::desc())
      VyDbObjectLoader::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  // A stub for a new handle holding a resolver for the file position.
  VyDbObjectId unloadedId(uint64_t handle, int32_t position, uint32_t mtFlag = 0,
                          bool multiThreaded = false) {
    VyDbObjectId id = m_db->idForHandle(VyDbHandle(handle), true);
    VySmartPtr<VyRxObject> resolver;
    if (multiThreaded)
      resolver = VySmartPtr<VyRxObject>(
          new VyRxObjectImpl<VyObjMTLoadResolver>(id.stub(), position, mtFlag), kVyRxObjAttach);
    else
      resolver = VySmartPtr<VyRxObject>(new VyRxObjectImpl<VyObjLoadResolver>(id.stub(), position),
                                        kVyRxObjAttach);
    id.stub()->setPlaceholder(resolver.get(), VyDbStub::kLoadPlaceholder);
    return id;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VySmartPtr<DeferredTestLoader> m_loader;
};

TEST_F(DbDeferredLoadingTest, FirstOpenLoadsOnceAndResetsTheLoadedObjectsState) {
  m_db->setObjectLoader(m_loader.get());
  const VyDbObjectId id = unloadedId(0x40, 1234);
  {
    VySmartPtr<VyDbObject> first = id.openOrThrow(kVyDbForRead);
    EXPECT_EQ(m_loader->m_nLoads, 1);
    EXPECT_EQ(m_loader->m_lastPosition, 1234);
    EXPECT_EQ(first->impl()->m_nTransactionStep, -1);
    EXPECT_EQ(first->impl()->m_nUndoStep, -1);
    EXPECT_FALSE(first->isWriteEnabled());
  }
  EXPECT_FALSE(id.stub()->hasFlags(VyDbStub::kAnyPlaceholder | VyDbStub::kReadOnDemand));
  VySmartPtr<VyDbObject> again = id.openOrThrow(kVyDbForRead);
  EXPECT_EQ(m_loader->m_nLoads, 1);
  EXPECT_EQ(again.get(), id.stub()->loadedObject());
}

TEST_F(DbDeferredLoadingTest, WithoutLoaderTheResolverAnswersNullAndLeavesTheStub) {
  const VyDbObjectId id = unloadedId(0x41, 8);
  VyRxObject* placeholder = id.stub()->object();
  EXPECT_EQ(placeholder->queryProtocol(VyDbObject::desc()), nullptr);
  EXPECT_EQ(id.stub()->object(), placeholder);
  EXPECT_TRUE(id.stub()->hasFlags(VyDbStub::kLoadPlaceholder));
  // Another class is answered as any runtime object answers it, without loading.
  m_db->setObjectLoader(m_loader.get());
  EXPECT_EQ(placeholder->queryProtocol(VyDbObjectLoader::desc()), nullptr);
  EXPECT_EQ(m_loader->m_nLoads, 0);
}

TEST_F(DbDeferredLoadingTest, FailedLoadsKeepOrDropThePlaceholderAsTheyShould) {
  m_db->setObjectLoader(m_loader.get());
  // An error keeps the placeholder: a later open tries again.
  const VyDbObjectId throwing = unloadedId(0x42, 1);
  m_loader->m_bThrow = true;
  EXPECT_EQ(dbObjTestErrorCode([&] { dbObjTestOpen(throwing, kVyDbForRead); }), eInvalidInput);
  EXPECT_TRUE(throwing.stub()->hasFlags(VyDbStub::kLoadPlaceholder));
  EXPECT_FALSE(throwing.stub()->hasFlags(VyDbStub::kReadOnDemand));
  m_loader->m_bThrow = false;
  EXPECT_EQ(dbObjTestOpen(throwing, kVyDbForRead), eOk);

  // Nothing read: the stub is left without object.
  const VyDbObjectId empty = unloadedId(0x43, 2);
  m_loader->m_bAnswerNothing = true;
  EXPECT_NE(dbObjTestOpen(empty, kVyDbForRead), eOk);
  EXPECT_EQ(empty.stub()->loadedObject(), nullptr);
}

TEST_F(DbDeferredLoadingTest, ParallelResolverCountsItsLoadsAndBehavesPlainlyWithFlagZero) {
  m_db->setObjectLoader(m_loader.get());
  m_loader->m_nObjectsToLoad = 2;
  const VyDbObjectId parallel = unloadedId(0x44, 10, 1, true);
  EXPECT_EQ(dbObjTestOpen(parallel, kVyDbForRead), eOk);
  EXPECT_EQ(m_loader->m_nObjectsToLoad.load(), 1);
  const VyDbObjectId plain = unloadedId(0x45, 11, 0, true);
  EXPECT_EQ(dbObjTestOpen(plain, kVyDbForRead), eOk);
  EXPECT_EQ(m_loader->m_nObjectsToLoad.load(), 1);
  EXPECT_EQ(m_loader->m_nLoads, 2);

  const VyDbObjectId direct = unloadedId(0x46, 12, 1, true);
  auto* resolver = static_cast<VyObjMTLoadResolver*>(direct.stub()->object());
  VySmartPtr<VyRxObject> keep(resolver);
  EXPECT_EQ(resolver->loadInThread(m_loader.get(), 0), eOk);
  EXPECT_EQ(m_loader->m_nObjectsToLoad.load(), 0);
  EXPECT_NE(direct.stub()->loadedObject(), nullptr);
  EXPECT_EQ(resolver->loadInThread(nullptr, 0), eInvalidInput);
}

TEST_F(DbDeferredLoadingTest, LeavingRenderingModeReleasesPinnedObjectsOnly) {
  VySmartPtr<DbObjTestObject> object = DbObjTestObject::make();
  const VyDbObjectId id = m_db->registerObject(object.get());
  const uint32_t unpinned = object->referenceCount();
  auto pin = [&] {
    object->addReference();
    id.stub()->setFlags(VyDbStub::kSharedReadOpen);
  };

  // From 1 to 0 nothing is released.
  m_db->setMultiThreadedMode(1);
  pin();
  m_db->setMultiThreadedMode(0);
  EXPECT_EQ(object->referenceCount(), unpinned + 1);
  EXPECT_TRUE(id.stub()->hasFlags(VyDbStub::kSharedReadOpen));
  object->releaseReference();
  id.stub()->clearFlags(VyDbStub::kSharedReadOpen);

  // From 2 to 0 the pins go.
  m_db->setMultiThreadedMode(2);
  EXPECT_EQ(m_db->multiThreadedLoadingMode(), 2);
  pin();
  m_db->setMultiThreadedMode(2); // unchanged: nothing happens
  EXPECT_EQ(object->referenceCount(), unpinned + 1);
  m_db->setMultiThreadedMode(0);
  EXPECT_EQ(object->referenceCount(), unpinned);
  EXPECT_FALSE(id.stub()->hasFlags(VyDbStub::kSharedReadOpen));

  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->setMultiThreadedMode(3); }), eInvalidInput);
  EXPECT_EQ(m_db->multiThreadedLoadingMode(), 0);
}
