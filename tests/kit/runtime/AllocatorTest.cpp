#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "kit/runtime/VyAllocator.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"

void vyTestFailNextAllocations(int n);

namespace {

// Fills a block with a pattern derived from its address, so overlapping blocks show up.
void allocTestFill(void* p, uint32_t size) {
  std::memset(p, static_cast<int>(reinterpret_cast<uintptr_t>(p) >> 3 & 0xFF), size);
}
bool allocTestIntact(const void* p, uint32_t size) {
  const uint8_t want = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(p) >> 3 & 0xFF);
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (uint32_t i = 0; i < size; ++i)
    if (b[i] != want)
      return false;
  return true;
}

// Raises the kit's thread count for the scope, so that the sub-allocators lock.
class AllocTestThreadCount {
public:
  explicit AllocTestThreadCount(int32_t n) : m_old(vyThreadsCounter().threadCount()) {
    vyThreadsCounter().setThreadCount(n);
  }
  ~AllocTestThreadCount() { vyThreadsCounter().setThreadCount(m_old); }

private:
  int32_t m_old;
};

// A worker thread that runs jobs handed to it one at a time, so a test can act as a given kit
// thread id between steps of its own.
class AllocTestWorker {
public:
  AllocTestWorker() : m_thread([this] { loop(); }) {
    run([] {});
  }
  ~AllocTestWorker() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_quit = true;
    }
    m_cv.notify_all();
    m_thread.join();
  }
  uint32_t id() const { return m_id; }
  void run(std::function<void()> job) {
    std::unique_lock<std::mutex> g(m_lock);
    m_job = std::move(job);
    m_cv.notify_all();
    m_cv.wait(g, [this] { return !m_job; });
  }

private:
  void loop() {
    m_id = vyCurrentThreadId();
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
      m_cv.wait(g, [this] { return m_quit || m_job; });
      if (m_job) {
        m_job();
        m_job = nullptr;
        m_cv.notify_all();
      } else {
        return;
      }
    }
  }
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::function<void()> m_job;
  bool m_quit = false;
  std::atomic<uint32_t> m_id{0};
  std::thread m_thread;
};

// ---- Chunk allocator ---------------------------------------------------------------------------

TEST(MtAllocatorChunks, SmallBlocksTakeTheirSizeRoundedWithTheOwnerWord) {
  MtAllocator a;
  EXPECT_EQ(a.chunkCount(), 0u);
  struct Case {
    uint32_t size;
    uint32_t consumed;
  };
  const Case cases[] = {{1, 8},  {2, 8},   {3, 8},   {4, 8},    {0, 8},
                        {5, 16}, {12, 16}, {13, 24}, {100, 104}};
  a.alloc(16); // opens the chunk
  std::vector<std::pair<void*, uint32_t>> blocks;
  for (const Case& c : cases) {
    uint32_t before = a.newestChunkBytesLeft();
    void* p = a.alloc(c.size);
    EXPECT_EQ(before - a.newestChunkBytesLeft(), c.consumed) << c.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << c.size;
    allocTestFill(p, c.size);
    blocks.emplace_back(p, c.size);
  }
  for (auto& b : blocks)
    EXPECT_TRUE(allocTestIntact(b.first, b.second));
  EXPECT_EQ(a.chunkCount(), 1u);
}

TEST(MtAllocatorChunks, BigBlockGetsAChunkOfItsOwn) {
  MtAllocator a;
  void* small = a.alloc(10);
  const uint32_t defaultCapacity = a.newestChunkCapacity();
  EXPECT_GT(defaultCapacity, MtAllocator::kChunkBytes - 64);
  EXPECT_LE(defaultCapacity, MtAllocator::kChunkBytes);

  void* big = a.alloc(200000);
  allocTestFill(big, 200000);
  EXPECT_EQ(a.chunkCount(), 2u);
  EXPECT_GE(a.newestChunkCapacity(), 200000u);
  EXPECT_EQ(a.newestChunkBytesLeft(), 0u); // full: it holds that block alone

  void* next = a.alloc(10);
  EXPECT_EQ(a.chunkCount(), 3u);
  EXPECT_EQ(a.newestChunkCapacity(), defaultCapacity);
  EXPECT_TRUE(allocTestIntact(big, 200000));
  a.release(big);
  EXPECT_EQ(a.chunkCount(), 2u);
  a.release(small);
  a.release(next);
  EXPECT_EQ(a.chunkCount(), 0u);
}

TEST(MtAllocatorChunks, ChunkGoesBackWhenAllItsBlocksAre) {
  MtAllocator a;
  std::vector<void*> first, second;
  while (a.chunkCount() < 2) {
    void* p = a.alloc(1000);
    (a.chunkCount() == 1 ? first : second).push_back(p);
  }
  ASSERT_EQ(second.size(), 1u);
  second.push_back(a.alloc(1000));
  for (void* p : second)
    a.release(p);
  EXPECT_EQ(a.chunkCount(), 1u);
  // The older chunk is the newest now; it had no room for a 1000-byte block.
  EXPECT_LT(a.newestChunkBytesLeft(), 1000u);
  // Releasing blocks of a chunk while others are out keeps it; the last one frees it.
  for (size_t i = 1; i < first.size(); ++i)
    a.release(first[i]);
  EXPECT_EQ(a.chunkCount(), 1u);
  a.release(first[0]);
  EXPECT_EQ(a.chunkCount(), 0u);
  a.release(nullptr);
}

TEST(MtAllocatorChunks, OlderChunkFreedWhileTheNewestStays) {
  MtAllocator a;
  std::vector<void*> first;
  while (a.chunkCount() < 2)
    first.push_back(a.alloc(4000));
  void* inSecond = first.back();
  first.pop_back();
  for (void* p : first)
    a.release(p);
  EXPECT_EQ(a.chunkCount(), 1u);
  void* more = a.alloc(8); // still from the surviving chunk
  EXPECT_EQ(a.chunkCount(), 1u);
  a.release(inSecond);
  EXPECT_EQ(a.chunkCount(), 1u);
  a.release(more);
  EXPECT_EQ(a.chunkCount(), 0u);
}

TEST(MtAllocatorChunks, OutOfMemoryIsAnError) {
  MtAllocator a;
  vyTestFailNextAllocations(1);
  EXPECT_EQ(vyTestErrorCode([&] { a.alloc(8); }), eOutOfMemory);
  vyTestFailNextAllocations(0);
  EXPECT_EQ(a.chunkCount(), 0u);
  // No 32-bit block size can overflow the chunk size computation.
  EXPECT_EQ(vyTestErrorCode([&] { a.alloc(UINT32_MAX); }), eOutOfMemory);
  EXPECT_EQ(vyTestErrorCode([&] { a.alloc(UINT32_MAX - 60); }), eOutOfMemory);
  void* p = a.alloc(8);
  EXPECT_EQ(a.chunkCount(), 1u);
  a.release(p);
}

// ---- Size-pool allocator -----------------------------------------------------------------------

TEST(MtEnhAllocatorPages, PageOfEightByteBlocks) {
  MtEnhAllocator a;
  std::vector<void*> blocks;
  while (a.pageCount(8) < 2)
    blocks.push_back(a.alloc(8));
  const size_t perPage = blocks.size() - 1;
  // Each block takes 8 bytes and a 4-byte owner word, padded to 16 to keep blocks 8-aligned.
  EXPECT_EQ(perPage, MtEnhAllocator::kPagePayload / 16);
  for (size_t i = 1; i < perPage; ++i)
    EXPECT_EQ(static_cast<char*>(blocks[i]) - static_cast<char*>(blocks[i - 1]), 16);
  EXPECT_EQ(a.fullPageCount(8), 1u);
  for (void* p : blocks)
    a.release(p);
}

TEST(MtEnhAllocatorPages, BlocksAreRecycledThroughTheFreeList) {
  MtEnhAllocator a;
  std::vector<void*> blocks;
  for (int i = 0; i < 10; ++i) {
    blocks.push_back(a.alloc(24));
    allocTestFill(blocks.back(), 24);
  }
  a.release(blocks[3]);
  a.release(blocks[7]);
  // Most recently released first.
  EXPECT_EQ(a.alloc(24), blocks[7]);
  EXPECT_EQ(a.alloc(24), blocks[3]);
  void* fresh = a.alloc(24);
  EXPECT_EQ(static_cast<char*>(fresh) - static_cast<char*>(blocks[9]), 32);
  for (size_t i = 0; i < blocks.size(); ++i)
    if (i != 3 && i != 7)
      EXPECT_TRUE(allocTestIntact(blocks[i], 24)) << i;
  EXPECT_EQ(a.pageCount(24), 1u);
  // Sizes are pooled as requested: 23 and 24 bytes do not share pages.
  void* other = a.alloc(23);
  EXPECT_EQ(a.pageCount(23), 1u);
  EXPECT_EQ(a.pageCount(24), 1u);
  a.release(other);
  a.release(fresh);
  for (void* p : blocks)
    a.release(p);
}

TEST(MtEnhAllocatorPages, EmptyPagesGoBackUnlessTheyHeadThePool) {
  MtEnhAllocator a;
  // The only page of a pool stays when its last block comes back.
  void* only = a.alloc(40);
  a.release(only);
  EXPECT_EQ(a.pageCount(40), 1u);
  EXPECT_EQ(a.alloc(40), only);

  // Fill that page so that a second one opens at the head.
  std::vector<void*> firstPage{only};
  while (a.pageCount(40) < 2)
    firstPage.push_back(a.alloc(40));
  void* inSecond = firstPage.back();
  firstPage.pop_back();
  // A block back to the full page puts it at the head; the second page then empties behind it
  // and goes.
  a.release(firstPage[0]);
  a.release(inSecond);
  EXPECT_EQ(a.pageCount(40), 1u);
  for (size_t i = 1; i < firstPage.size(); ++i)
    a.release(firstPage[i]);
  EXPECT_EQ(a.pageCount(40), 1u);
}

TEST(MtEnhAllocatorPages, OneBlockPages) {
  MtEnhAllocator a;
  const uint32_t size = 150000;
  void* x = a.alloc(size);
  allocTestFill(x, size);
  EXPECT_EQ(a.fullPageCount(size), 1u);
  a.release(x); // no other page has room: this one stays
  EXPECT_EQ(a.pageCount(size), 1u);
  EXPECT_EQ(a.alloc(size), x);
  void* y = a.alloc(size);
  EXPECT_EQ(a.pageCount(size), 2u);
  a.release(x); // back to the head of the available list
  a.release(y); // another page is available: this one goes
  EXPECT_EQ(a.pageCount(size), 1u);
}

TEST(MtEnhAllocatorPages, OutOfMemoryIsAnError) {
  MtEnhAllocator a;
  vyTestFailNextAllocations(1);
  EXPECT_EQ(vyTestErrorCode([&] { a.alloc(8); }), eOutOfMemory);
  vyTestFailNextAllocations(0);
  EXPECT_EQ(a.pageCount(8), 0u);
  EXPECT_EQ(vyTestErrorCode([&] { a.alloc(UINT32_MAX); }), eOutOfMemory);
  void* p = a.alloc(8);
  a.release(p);
  a.release(nullptr);
  EXPECT_EQ(a.pageCount(8), 1u);
}

// Random interleaving of sizes, allocations and releases; contents must survive.
TEST(MtEnhAllocatorPages, MixedWorkloadKeepsBlocksApart) {
  MtEnhAllocator enh;
  MtAllocator chunked;
  std::mt19937 rng(5);
  for (IAllocator* a : {static_cast<IAllocator*>(&enh), static_cast<IAllocator*>(&chunked)}) {
    std::vector<std::pair<void*, uint32_t>> live;
    for (int step = 0; step < 20000; ++step) {
      if (live.empty() || rng() % 3 != 0) {
        uint32_t size = 1 + rng() % (rng() % 16 == 0 ? 3000 : 64);
        void* p = a->alloc(size);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        allocTestFill(p, size);
        live.emplace_back(p, size);
      } else {
        size_t i = rng() % live.size();
        ASSERT_TRUE(allocTestIntact(live[i].first, live[i].second));
        a->release(live[i].first);
        live[i] = live.back();
        live.pop_back();
      }
    }
    for (auto& b : live) {
      ASSERT_TRUE(allocTestIntact(b.first, b.second));
      a->release(b.first);
    }
  }
  EXPECT_EQ(chunked.chunkCount(), 0u);
}

// ---- Threads ------------------------------------------------------------------------------------

TEST(MtAllocatorThreads, AttachedThreadsGetTheirOwnSubAllocators) {
  AllocTestThreadCount threads(3);
  MtAllocator a;
  AllocTestWorker w1, w2;
  const uint32_t me = vyCurrentThreadId();
  EXPECT_FALSE(a.hasThreadAllocators());

  const uint32_t ids[] = {me, w1.id(), w2.id()};
  a.threadsAttached(3, ids);
  EXPECT_TRUE(a.hasThreadAllocators());
  EXPECT_EQ(a.subAllocatorCount(), 3u);
  EXPECT_EQ(a.subAllocatorOfThread(me), 0); // the default one is handed out first
  const int32_t s1 = a.subAllocatorOfThread(w1.id());
  const int32_t s2 = a.subAllocatorOfThread(w2.id());
  EXPECT_TRUE((s1 == 1 && s2 == 2) || (s1 == 2 && s2 == 1));

  void* fromW1 = nullptr;
  w1.run([&] { fromW1 = a.alloc(64); });
  void* fromMe = a.alloc(64);
  EXPECT_EQ(a.chunkCount(static_cast<uint32_t>(s1)), 1u);
  EXPECT_EQ(a.chunkCount(static_cast<uint32_t>(s2)), 0u);
  EXPECT_EQ(a.chunkCount(0), 1u);

  // A block goes back to its own sub-allocator from any thread.
  a.release(fromW1);
  EXPECT_EQ(a.chunkCount(static_cast<uint32_t>(s1)), 0u);
  w2.run([&] { a.release(fromMe); });
  EXPECT_EQ(a.chunkCount(0), 0u);

  // Attaching the same ids again changes nothing.
  a.threadsAttached(3, ids);
  EXPECT_EQ(a.subAllocatorCount(), 3u);
}

TEST(MtAllocatorThreads, DetachedThreadsKeepTheirBlocksValid) {
  AllocTestThreadCount threads(2);
  MtEnhAllocator a;
  AllocTestWorker w;
  const uint32_t ids[] = {w.id()};
  a.threadsAttached(1, ids);
  const int32_t sub = a.subAllocatorOfThread(w.id());
  ASSERT_EQ(sub, 0);
  void* p = nullptr;
  w.run([&] {
    p = a.alloc(32);
    allocTestFill(p, 32);
  });
  a.threadsDetached(1, ids);
  EXPECT_FALSE(a.hasThreadAllocators());
  EXPECT_EQ(a.subAllocatorOfThread(w.id()), -1);
  EXPECT_TRUE(allocTestIntact(p, 32));
  // Detaching an unknown id is harmless.
  a.threadsDetached(1, ids);
  a.release(p);
  EXPECT_EQ(a.pageCount(32, 0), 1u);
}

// A thread's blocks follow its assignment as it changes, however often it allocated before.
TEST(MtAllocatorThreads, AllocationsFollowReassignment) {
  AllocTestThreadCount threads(2);
  AllocTestWorker w;
  const uint32_t me = vyCurrentThreadId();
  for (int round = 0; round < 3; ++round) {
    MtAllocator a; // may reuse the address of the previous round's allocator
    const uint32_t both[] = {me, w.id()};
    a.threadsAttached(2, both);
    const uint32_t sub = static_cast<uint32_t>(a.subAllocatorOfThread(w.id()));
    ASSERT_EQ(sub, 1u);
    std::vector<void*> blocks;
    w.run([&] {
      for (int i = 0; i < 3; ++i)
        blocks.push_back(a.alloc(8));
    });
    EXPECT_EQ(a.chunkCount(sub), 1u);
    EXPECT_EQ(a.chunkCount(0), 0u);
    const uint32_t one[] = {w.id()};
    a.threadsDetached(1, one);
    w.run([&] { blocks.push_back(a.alloc(8)); }); // back to the default sub-allocator
    EXPECT_EQ(a.chunkCount(0), 1u);
    a.threadsAttached(1, one);
    w.run([&] { blocks.push_back(a.alloc(8)); });
    EXPECT_EQ(a.subAllocatorOfThread(w.id()), static_cast<int32_t>(sub));
    EXPECT_EQ(a.newestChunkBytesLeft(sub), a.newestChunkCapacity(sub) - 8 - 4 * 16);
    for (void* p : blocks)
      a.release(p);
    EXPECT_EQ(a.chunkCount(0), 0u);
    EXPECT_EQ(a.chunkCount(sub), 0u);
  }
}

TEST(MtAllocatorThreads, IdleUnassignedSubAllocatorsAreDroppedOnTheNextAttach) {
  AllocTestThreadCount threads(4);
  MtAllocator a;
  AllocTestWorker w1, w2, w3;
  const uint32_t all[] = {w1.id(), w2.id(), w3.id()};
  a.threadsAttached(3, all);
  ASSERT_EQ(a.subAllocatorCount(), 3u);
  // w3's sub-allocator keeps a block; w2's is idle.
  void* held = nullptr;
  w3.run([&] { held = a.alloc(16); });
  const int32_t heldIndex = a.subAllocatorOfThread(w3.id());
  a.threadsDetached(3, all);
  EXPECT_FALSE(a.hasThreadAllocators());

  const uint32_t one[] = {w1.id()};
  a.threadsAttached(1, one);
  EXPECT_EQ(a.subAllocatorOfThread(w1.id()), 0);
  // The idle one went; the one holding a block stays, unassigned.
  EXPECT_EQ(a.subAllocatorCount(), 2u);
  EXPECT_EQ(heldIndex, 2);
  EXPECT_EQ(a.chunkCount(1), 1u);
  a.release(held);
  EXPECT_EQ(a.chunkCount(1), 0u);

  // With nothing to place, the default sub-allocator never goes.
  a.threadsDetached(1, one);
  a.threadsAttached(0, one);
  const uint32_t zero[] = {0};
  a.threadsAttached(1, zero);
  EXPECT_GE(a.subAllocatorCount(), 1u);
  void* p = a.alloc(8);
  a.release(p);
}

TEST(MtAllocatorThreads, ConcurrentWorkOnOwnAndSharedSubAllocators) {
  constexpr int kWorkers = 4;
  AllocTestThreadCount threads(kWorkers + 1);
  struct Held {
    IAllocator* owner;
    void* block;
    uint32_t size;
  };
  for (bool attach : {false, true}) {
    MtAllocator chunked;
    MtEnhAllocator enh;
    std::vector<std::unique_ptr<AllocTestWorker>> workers;
    std::vector<uint32_t> ids;
    for (int i = 0; i < kWorkers; ++i) {
      workers.push_back(std::make_unique<AllocTestWorker>());
      ids.push_back(workers.back()->id());
    }
    if (attach) {
      chunked.threadsAttached(kWorkers, ids.data());
      enh.threadsAttached(kWorkers, ids.data());
    }
    std::vector<std::vector<Held>> leftovers(kWorkers);
    std::atomic<int> damaged{0};
    auto inParallel = [&](const std::function<void(int)>& job) {
      std::vector<std::thread> runners;
      for (int t = 0; t < kWorkers; ++t)
        runners.emplace_back([&, t] { workers[t]->run([&, t] { job(t); }); });
      for (auto& r : runners)
        r.join();
    };
    // Each thread allocates from both allocators and frees its own blocks at random...
    inParallel([&](int t) {
      std::mt19937 rng(t + 1);
      std::vector<Held>& mine = leftovers[t];
      for (int step = 0; step < 4000; ++step) {
        if (mine.size() < 64 || rng() % 2) {
          IAllocator* a =
              rng() % 2 ? static_cast<IAllocator*>(&chunked) : static_cast<IAllocator*>(&enh);
          uint32_t size = 1 + rng() % 200;
          void* p = a->alloc(size);
          allocTestFill(p, size);
          mine.push_back({a, p, size});
        } else {
          size_t i = rng() % mine.size();
          if (!allocTestIntact(mine[i].block, mine[i].size))
            ++damaged;
          mine[i].owner->release(mine[i].block);
          mine[i] = mine.back();
          mine.pop_back();
        }
      }
    });
    // ...then frees what its neighbour left, while the neighbour frees someone else's.
    inParallel([&](int t) {
      for (const Held& h : leftovers[(t + 1) % kWorkers]) {
        if (!allocTestIntact(h.block, h.size))
          ++damaged;
        h.owner->release(h.block);
      }
    });
    EXPECT_EQ(damaged.load(), 0) << (attach ? "attached" : "shared");
    for (uint32_t i = 0; i < chunked.subAllocatorCount(); ++i)
      EXPECT_EQ(chunked.chunkCount(i), 0u) << i;
    EXPECT_EQ(chunked.subAllocatorCount(), attach ? uint32_t(kWorkers) : 1u);
  }
}

// ---- Allocator list, reactor and sets ----------------------------------------------------------

TEST(MtAllocatorList, AllocatorsJoinAndLeaveTheProcessWideList) {
  const uint32_t before = vyAllocatorsCount();
  {
    MtAllocator a;
    MtEnhAllocator b;
    EXPECT_EQ(vyAllocatorsCount(), before + 2);
    EXPECT_EQ(b.nextAllocator(), &a); // newest first
    AllocTestWorker w;
    const uint32_t ids[] = {w.id()};
    vyAllocatorsThreadsAttached(1, ids);
    EXPECT_EQ(a.subAllocatorOfThread(w.id()), 0);
    EXPECT_EQ(b.subAllocatorOfThread(w.id()), 0);
    vyAllocatorsThreadsDetached(1, ids);
    EXPECT_FALSE(a.hasThreadAllocators());
  }
  EXPECT_EQ(vyAllocatorsCount(), before);
}

TEST(MtAllocatorList, ReactorFollowsWorkerThreadNotifications) {
  MtAllocator a;
  ThreadsCounterReactor* reactor = vyNewAllocatorThreadsReactor();
  ASSERT_TRUE(vyThreadsCounterAddReactor(reactor));
  reactor->releaseReference(); // the counter holds it now
  AllocTestWorker w;
  const uint32_t ids[] = {w.id()};
  // Only notifications with attribute bit 1 concern the allocators.
  vyThreadsStarted(1, ids, 1);
  EXPECT_FALSE(a.hasThreadAllocators());
  vyThreadsStopped(1, ids);
  vyThreadsStarted(1, ids, 2 | 1);
  EXPECT_EQ(a.subAllocatorOfThread(w.id()), 0);
  vyThreadsStopped(1, ids);
  EXPECT_FALSE(a.hasThreadAllocators());
  EXPECT_TRUE(vyThreadsCounterRemoveReactor(reactor));
}

TEST(MtAllocatorList, SetsMixKindsByMask) {
  const uint32_t before = vyAllocatorsCount();
  {
    MtAllocatorSet set(34, 0x5);
    EXPECT_EQ(set.count(), 34u);
    EXPECT_EQ(vyAllocatorsCount(), before + 34);
    for (uint32_t i = 0; i < set.count(); ++i) {
      const bool enh = (i % 32) == 0 || (i % 32) == 2;
      EXPECT_EQ(dynamic_cast<MtEnhAllocator*>(set.at(i)) != nullptr, enh) << i;
      EXPECT_EQ(dynamic_cast<MtAllocator*>(set.at(i)) != nullptr, !enh) << i;
      void* p = set.at(i)->alloc(i + 1);
      set.at(i)->release(p);
    }
    EXPECT_EQ(set.at(34), nullptr);
    MtAllocatorSet empty(0, 0);
    EXPECT_EQ(empty.count(), 0u);
  }
  EXPECT_EQ(vyAllocatorsCount(), before);
}

// ---- Random numbers -----------------------------------------------------------------------------

TEST(RandomGenMinstd, PublishedSequence) {
  VyRandomGenMinstd g(1);
  EXPECT_EQ(g.maxValue(), 2147483647u);
  EXPECT_EQ(g.next(), 48271u);
  EXPECT_EQ(g.next(), static_cast<uint32_t>(uint64_t(48271) * 48271 % 2147483647));
  g.seed(1);
  uint32_t v = 0;
  for (int i = 0; i < 10000; ++i)
    v = g.next();
  EXPECT_EQ(v, 399268537u); // the standard's check value for minstd_rand
  EXPECT_EQ(g.state(), v);
}

TEST(RandomGenMinstd, SeedsThatReduceToZeroStartFromOne) {
  for (uint32_t s : {0u, 2147483647u, 4294967294u}) {
    VyRandomGenMinstd g;
    g.seed(s);
    EXPECT_EQ(g.state(), 1u) << s;
    EXPECT_EQ(g.next(), 48271u) << s;
  }
  VyRandomGenMinstd g(0);
  EXPECT_NE(g.next(), 0u);
  g.seed(2147483648u); // reduces to 1
  EXPECT_EQ(g.state(), 1u);
  g.seed(4294967295u); // reduces to 1 as well
  EXPECT_EQ(g.state(), 1u);
  g.seed(12345);
  EXPECT_EQ(g.state(), 12345u);
}

TEST(RandomGenMinstd, CloneCopiesTheStateOnly) {
  VyRandomGenMinstd g(777);
  g.next();
  VyRandomGen* c = g.clone();
  EXPECT_EQ(c->state(), g.state());
  EXPECT_EQ(c->next(), g.next());
  c->next();
  EXPECT_NE(c->state(), g.state());
  delete c;
}

// A generator with a chosen maximum that always reports the same value.
class RandomTestConstGen : public VyRandomGen {
public:
  RandomTestConstGen(uint32_t max, uint32_t value) : m_max(max), m_value(value) {}
  VyRandomGen* clone() const override { return new RandomTestConstGen(*this); }
  void seed(uint32_t) override {}
  uint32_t state() const override { return m_value; }
  uint32_t maxValue() const override { return m_max; }
  uint32_t next() override {
    ++draws;
    return m_value;
  }
  uint32_t draws = 0;

private:
  uint32_t m_max;
  uint32_t m_value;
};

TEST(RandomSampler, DrawsEnoughForSixtyFourBits) {
  struct Case {
    uint32_t max;
    uint32_t draws;
  };
  const Case cases[] = {{2147483647u, 3}, {UINT32_MAX, 2}, {65535, 4}, {1, 64}, {0, 1}};
  for (const Case& c : cases) {
    RandomTestConstGen g(c.max, 0);
    VyRandomSampler s(&g);
    EXPECT_EQ(s.drawsPerValue(), c.draws) << c.max;
    s.next64();
    EXPECT_EQ(g.draws, c.draws) << c.max;
  }
}

TEST(RandomSampler, CombinesDrawsInBaseMaxPlusOne) {
  VyRandomGenMinstd g(42);
  VyRandomGenMinstd copy(42);
  VyRandomSampler s(&g);
  for (int i = 0; i < 5; ++i) {
    uint64_t a = copy.next(), b = copy.next(), c = copy.next();
    EXPECT_EQ(s.next64(), (a << 62) + (b << 31) + c);
  }
  // Without a generator the sampler draws from its own, starting at state 1.
  VyRandomSampler own;
  ASSERT_NE(own.generator(), nullptr);
  EXPECT_EQ(own.generator()->state(), 1u);
  VyRandomGenMinstd ref(1);
  uint64_t a = ref.next(), b = ref.next(), c = ref.next();
  EXPECT_EQ(own.next64(), (a << 62) + (b << 31) + c);
}

TEST(RandomSampler, UniformStaysBelowTheUpperBound) {
  // All ones: the 63-bit fraction rounds to 1.0 as a double.
  RandomTestConstGen top(UINT32_MAX, UINT32_MAX);
  VyRandomSampler s(&top);
  for (auto [a, b] : {std::pair{0.0, 1.0}, std::pair{2.0, 3.0}, std::pair{-1e9, 1e-9}}) {
    double r = s.uniform(a, b);
    EXPECT_LT(r, b);
    EXPECT_GE(r, a);
  }
  RandomTestConstGen bottom(UINT32_MAX, 0);
  VyRandomSampler low(&bottom);
  EXPECT_EQ(low.uniform(-2.5, 7.0), -2.5);
  EXPECT_EQ(low.uniform(4.0, 4.0), 4.0);

  VyRandomSampler any;
  for (int i = 0; i < 1000; ++i) {
    double r = any.uniform(-1.0, 1.0);
    ASSERT_GE(r, -1.0);
    ASSERT_LT(r, 1.0);
  }
}

} // namespace
