#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeEntity3dImpl.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGeStaticImpl.h"

namespace gepooltest {

// A pooled implementation class of the tests' own, so the counts start from a known state.
class ProbeImpl : public VyGeEntity3dImpl {
public:
  VY_GE_POOLED_IMPL(ProbeImpl)
  explicit ProbeImpl(int value, bool fail = false) : m_value(value) {
    if (fail)
      throw std::runtime_error("constructor failed");
  }
  VyGeEntityKind type() const override { return kSphere; }
  int m_value;
  double m_payload[3] = {};
};

// Larger than its parent and without a pool of its own: it must stay off the parent's pool.
class ProbeBigImpl : public ProbeImpl {
public:
  ProbeBigImpl() : ProbeImpl(7) {}
  double m_more[8] = {};
};

// Same size as its parent and without a pool of its own: it shares the parent's pool.
class ProbeSameSizeImpl : public ProbeImpl {
public:
  ProbeSameSizeImpl() : ProbeImpl(8) {}
};

} // namespace gepooltest

VY_GE_DEFINE_POOLED_IMPL(gepooltest::ProbeImpl)

namespace {

using gepooltest::ProbeImpl;

int32_t gePoolErrorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

class GePoolProbeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ProbeImpl::implPool().releaseFree();
    ASSERT_EQ(ProbeImpl::implPool().usedCount(), 0u);
  }
  void TearDown() override {
    ProbeImpl::implPool().setMaxFreeBlocks(VyGeImplPool::kDefaultMaxFreeBlocks);
    ProbeImpl::implPool().releaseFree();
  }
  VyGeImplPool& pool() { return ProbeImpl::implPool(); }
};

TEST_F(GePoolProbeTest, RepeatedConstructionReusesOneBlock) {
  ProbeImpl* first = new ProbeImpl(1);
  EXPECT_EQ(pool().usedCount(), 1u);
  EXPECT_EQ(pool().freeCount(), 0u);
  delete first;
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_EQ(pool().freeCount(), 1u);
  for (int i = 0; i < 5; ++i) {
    ProbeImpl* again = new ProbeImpl(i);
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(first));
    EXPECT_EQ(pool().freeCount(), 0u);
    EXPECT_EQ(again->m_value, i);
    delete again;
  }
  EXPECT_EQ(pool().freeCount(), 1u);
}

TEST_F(GePoolProbeTest, DeleteThroughBasePointerReturnsTheBlock) {
  VyGeEntity3dImpl* p = new ProbeImpl(3);
  EXPECT_EQ(pool().usedCount(), 1u);
  delete p;
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_EQ(pool().freeCount(), 1u);
}

TEST_F(GePoolProbeTest, ThrowingConstructorGivesTheBlockBack) {
  EXPECT_THROW(new ProbeImpl(1, true), std::runtime_error);
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_EQ(pool().freeCount(), 1u);
}

TEST_F(GePoolProbeTest, DerivedClassesChooseByTheirSize) {
  VyGeEntity3dImpl* big = new gepooltest::ProbeBigImpl();
  EXPECT_EQ(pool().usedCount(), 0u);
  delete big;
  EXPECT_EQ(pool().freeCount(), 0u);

  VyGeEntity3dImpl* same = new gepooltest::ProbeSameSizeImpl();
  EXPECT_EQ(pool().usedCount(), 1u);
  delete same;
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_EQ(pool().freeCount(), 1u);
}

TEST_F(GePoolProbeTest, AllocateZeroTakesOnlyAFreeBlock) {
  EXPECT_EQ(pool().allocate(0), nullptr);
  EXPECT_EQ(pool().usedCount(), 0u);
  void* block = pool().allocate(sizeof(ProbeImpl));
  pool().free(block);
  EXPECT_EQ(pool().allocate(0), block);
  EXPECT_EQ(pool().usedCount(), 1u);
  pool().free(block);
  pool().free(nullptr);
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_EQ(pool().freeCount(), 1u);
}

TEST_F(GePoolProbeTest, UnlinksBlocksFromAnyPositionOfTheInUseList) {
  std::vector<ProbeImpl*> objects;
  for (int i = 0; i < 6; ++i)
    objects.push_back(new ProbeImpl(i));
  // Middle, head (last allocated), tail (first allocated), then the rest.
  for (int index : {3, 5, 0, 1, 4, 2}) {
    delete objects[index];
    objects[index] = nullptr;
  }
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_EQ(pool().freeCount(), 6u);
}

TEST_F(GePoolProbeTest, FreeListIsBounded) {
  pool().setMaxFreeBlocks(4);
  std::vector<ProbeImpl*> objects;
  for (int i = 0; i < 10; ++i)
    objects.push_back(new ProbeImpl(i));
  for (ProbeImpl* p : objects)
    delete p;
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_EQ(pool().freeCount(), 4u);
  // Lowering the bound trims the list at once.
  pool().setMaxFreeBlocks(1);
  EXPECT_EQ(pool().freeCount(), 1u);
  pool().setMaxFreeBlocks(0);
  EXPECT_EQ(pool().freeCount(), 0u);
  delete new ProbeImpl(1);
  EXPECT_EQ(pool().freeCount(), 0u);
}

TEST_F(GePoolProbeTest, DefaultBoundKeepsAFewHundredBlocks) {
  std::vector<ProbeImpl*> objects;
  const size_t n = VyGeImplPool::kDefaultMaxFreeBlocks + 50;
  for (size_t i = 0; i < n; ++i)
    objects.push_back(new ProbeImpl(int(i)));
  for (ProbeImpl* p : objects)
    delete p;
  EXPECT_EQ(pool().freeCount(), VyGeImplPool::kDefaultMaxFreeBlocks);
}

TEST_F(GePoolProbeTest, ConcurrentUseKeepsTheCountsStraight) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        ProbeImpl* a = new ProbeImpl(i);
        ProbeImpl* b = new ProbeImpl(i + 1);
        delete a;
        delete b;
      }
    });
  }
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_LE(pool().freeCount(), 8u);
}

TEST_F(GePoolProbeTest, StaticObjectOfAPooledClassNeverReachesThePool) {
  static ProbeImpl source(11);
  static VyGeStaticImpl<ProbeImpl> constant(source);
  VyGeEntity3dImpl* base = &constant;
  delete base;
  EXPECT_EQ(pool().usedCount(), 0u);
  EXPECT_EQ(pool().freeCount(), 0u);
  EXPECT_EQ(constant.m_value, 11);
  // Placed in storage of its own, it behaves the same.
  alignas(
      VyGeStaticImpl<ProbeImpl>) static unsigned char storage[sizeof(VyGeStaticImpl<ProbeImpl>)];
  VyGeEntity3dImpl* placed = new (storage) VyGeStaticImpl<ProbeImpl>(source);
  delete placed;
  EXPECT_EQ(pool().freeCount(), 0u);
  EXPECT_EQ(placed->type(), kSphere);
}

TEST(GePoolTest, PoolClassIsRegisteredOnFirstUse) {
  VyGeImplPool& pool = ProbeImpl::implPool();
  EXPECT_TRUE(VyGeImplPool::isRegistered(&pool));
  EXPECT_EQ(&pool, &ProbeImpl::implPool());
  EXPECT_STREQ(pool.name(), "gepooltest::ProbeImpl");
  EXPECT_EQ(pool.blockSize(), sizeof(ProbeImpl));
}

TEST(GePoolTest, OversizedRequestIsInvalidInput) {
  VyGeImplPool pool("GePoolTestSmall", 16);
  EXPECT_EQ(gePoolErrorCode([&] { pool.allocate(17); }), eInvalidInput);
  EXPECT_EQ(pool.usedCount(), 0u);
}

TEST(GePoolTest, BlockBeyondTheHeapLimitIsOutOfMemory) {
  // The kit heap takes 32-bit sizes: a block of this pool cannot be had.
  VyGeImplPool pool("GePoolTestHuge", UINT32_MAX);
  EXPECT_EQ(gePoolErrorCode([&] { pool.allocate(UINT32_MAX); }), eOutOfMemory);
  EXPECT_EQ(pool.usedCount(), 0u);
}

TEST(GePoolTest, MoreThan128PoolsAreAllRegisteredAndReleased) {
  const size_t before = VyGeImplPool::registeredCount();
  std::vector<std::unique_ptr<VyGeImplPool>> pools;
  for (int i = 0; i < 200; ++i)
    pools.push_back(std::make_unique<VyGeImplPool>("GePoolTestMany", 32));
  EXPECT_EQ(VyGeImplPool::registeredCount(), before + 200);
  for (auto& pool : pools) {
    EXPECT_TRUE(VyGeImplPool::isRegistered(pool.get()));
    void* a = pool->allocate(32);
    void* b = pool->allocate(32);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    pool->free(a);
    pool->free(b);
    EXPECT_EQ(pool->freeCount(), 2u);
  }
  VyGeImplPool::releaseFreeBlocks();
  EXPECT_EQ(pools.front()->freeCount(), 0u);
  EXPECT_EQ(pools.back()->freeCount(), 0u);

  VyGeImplPool* last = pools.back().get();
  pools.pop_back();
  EXPECT_FALSE(VyGeImplPool::isRegistered(last));
  pools.erase(pools.begin() + 50); // from the middle of the registry
  pools.erase(pools.begin());      // its head
  pools.clear();
  EXPECT_EQ(VyGeImplPool::registeredCount(), before);
}

} // namespace
