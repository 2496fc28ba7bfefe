#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "kit/database/objects/VyDbObjectBlocks.h"

namespace {

bool objBlocksTestAligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; }

} // namespace

// Blocks of one size class come back last in, first out; other classes and large sizes do not
// mix with them; every block is aligned and usable over its whole size.
TEST(DbObjectBlocksTest, SizeClassesReuseAndLargeBlocks) {
  VyDbObjectBlockPool pool;
  struct Case {
    size_t size;
    size_t sameClassAs; // another size of the same 16-byte class
  };
  const Case cases[] = {{0, 1}, {1, 16}, {17, 32}, {200, 208}, {1000, 1008}, {1009, 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    void* a = pool.allocate(c.size);
    ASSERT_TRUE(objBlocksTestAligned(a));
    std::memset(a, 0xAB, c.size == 0 ? 1 : c.size);
    pool.free(a, c.size);
    void* b = pool.allocate(c.sameClassAs);
    EXPECT_EQ(b, a);
    void* other = pool.allocate(c.sameClassAs + 16 <= 1024 ? c.sameClassAs + 16 : 16);
    EXPECT_NE(other, a);
    pool.free(other, c.sameClassAs + 16 <= 1024 ? c.sameClassAs + 16 : 16);
    pool.free(b, c.sameClassAs);
  }
  EXPECT_EQ(pool.usedCount(), 0u);

  // Beyond the largest class: the heap, both ways.
  void* big = pool.allocate(VyDbObjectBlockPool::kMaxBlock + 1);
  ASSERT_NE(big, nullptr);
  std::memset(big, 0, VyDbObjectBlockPool::kMaxBlock + 1);
  pool.free(big, VyDbObjectBlockPool::kMaxBlock + 1);
  EXPECT_EQ(pool.usedCount(), 0u);
  pool.free(nullptr, 64);
}

// Blocks never overlap, also when the rest of a slab is too small for the class asked for and a
// new slab is started.
TEST(DbObjectBlocksTest, BlocksNeverOverlapAcrossSlabs) {
  VyDbObjectBlockPool pool;
  std::vector<std::pair<char*, size_t>> blocks;
  const size_t sizes[] = {1024, 40, 720, 16, 1000, 8, 512};
  size_t total = 0;
  for (int i = 0; total < 4 * VyDbObjectBlockPool::kSlabBytes; ++i) {
    const size_t size = sizes[i % 7];
    auto* p = static_cast<char*>(pool.allocate(size));
    ASSERT_TRUE(objBlocksTestAligned(p));
    std::memset(p, i & 0xFF, size);
    blocks.emplace_back(p, size);
    total += size;
  }
  EXPECT_GE(pool.slabCount(), 4u);
  std::set<std::pair<char*, size_t>> sorted(blocks.begin(), blocks.end());
  const std::pair<char*, size_t>* prev = nullptr;
  for (const auto& b : sorted) {
    if (prev) {
      EXPECT_LE(prev->first + prev->second, b.first);
    }
    prev = &b;
  }
  for (const auto& b : blocks)
    pool.free(b.first, b.second);
  EXPECT_EQ(pool.usedCount(), 0u);
}

// The piece left at the end of a slab, too small for the class asked for, serves a later request
// of its own size instead of being lost.
TEST(DbObjectBlocksTest, SlabEndPieceIsKept) {
  VyDbObjectBlockPool pool;
  constexpr size_t kBlock = VyDbObjectBlockPool::kMaxBlock;
  std::vector<char*> blocks;
  while (pool.slabCount() < 2)
    blocks.push_back(static_cast<char*>(pool.allocate(kBlock)));
  char* lastOfFirstSlab = blocks[blocks.size() - 2];
  const size_t rest = (VyDbObjectBlockPool::kSlabBytes - 16) % kBlock;
  ASSERT_GT(rest, 0u);
  char* piece = static_cast<char*>(pool.allocate(rest));
  EXPECT_EQ(piece, lastOfFirstSlab + kBlock);
  EXPECT_EQ(pool.slabCount(), 2u);
}

// Several threads taking and giving back blocks, also blocks made on another thread.
TEST(DbObjectBlocksTest, ThreadsShareOnePool) {
  VyDbObjectBlockPool pool;
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::vector<void*>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&pool, &made, t] {
      for (int i = 0; i < kRounds; ++i) {
        void* p = pool.allocate(size_t(16 + (i % 8) * 16));
        std::memset(p, t, 16);
        if (i % 3 == 0)
          pool.free(p, size_t(16 + (i % 8) * 16));
        else
          made[size_t(t)].push_back(p);
      }
    });
  }
  for (auto& th : threads)
    th.join();
  threads.clear();
  // Each thread frees what the next one made.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&pool, &made, t] {
      const auto& mine = made[size_t((t + 1) % kThreads)];
      int i = 0;
      for (void* p : mine) {
        while (i % 3 == 0)
          ++i;
        pool.free(p, size_t(16 + (i % 8) * 16));
        ++i;
      }
    });
  }
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(pool.usedCount(), 0u);
}
