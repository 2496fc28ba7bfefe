// The handle tree: order, node splits, the next handle, duplicates, swaps and many handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyHandleTree.h"

namespace {

class DbHandleTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_factory.reset(vyDbNewStubExtFactory());
    ASSERT_TRUE(m_factory);
    m_tree = std::make_unique<VyHandleTree>(m_factory.get());
  }
  void TearDown() override { m_tree.reset(); }

  void insertAll(const std::vector<uint64_t>& handles) {
    for (uint64_t h : handles)
      m_tree->createStub(nullptr, VyDbHandle(h));
  }
  std::vector<uint64_t> walk() const {
    std::vector<uint64_t> out;
    for (VyHandleTree::Iterator it(*m_tree); !it.done(); it.next())
      out.push_back(it.current()->handle().value());
    return out;
  }

  std::unique_ptr<VyDbStubFactory> m_factory;
  std::unique_ptr<VyHandleTree> m_tree;
};

TEST_F(DbHandleTreeTest, TwentyThreeAscendingHandlesSplitTheRootInTheMiddle) {
  std::vector<uint64_t> handles;
  for (uint64_t h = 1; h <= 23; ++h)
    handles.push_back(h);
  insertAll(handles);
  const VyHandleTree::Node* root = m_tree->root();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->count, 1);
  EXPECT_EQ(root->keys[0]->handle().value(), 12u);
  ASSERT_NE(root->children[0], nullptr);
  ASSERT_NE(root->children[1], nullptr);
  EXPECT_EQ(root->children[0]->count, 11);
  EXPECT_EQ(root->children[1]->count, 11);
  EXPECT_EQ(root->children[0]->keys[10]->handle().value(), 11u);
  EXPECT_EQ(root->children[1]->keys[0]->handle().value(), 13u);
  EXPECT_EQ(root->children[0]->children[0], nullptr); // leaves
  EXPECT_EQ(m_tree->count(), 23u);
  EXPECT_EQ(walk(), handles);
}

TEST_F(DbHandleTreeTest, IterationIsInAscendingUnsignedOrderWhateverTheInsertionOrder) {
  struct Case {
    const char* name;
    std::vector<uint64_t> handles;
  };
  std::vector<uint64_t> descending;
  for (uint64_t h = 600; h > 0; --h)
    descending.push_back(h);
  std::vector<uint64_t> shuffled(2000);
  for (size_t i = 0; i < shuffled.size(); ++i)
    shuffled[i] = (i + 1) * 7;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));
  const Case cases[] = {
      {"three", {30, 10, 20}},
      {"high words compare first", {0x100000000ull, 0xFFFFFFFFull, 0x8000000000000000ull, 1}},
      {"descending", descending},
      {"shuffled", shuffled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_tree = std::make_unique<VyHandleTree>(m_factory.get());
    insertAll(c.handles);
    std::vector<uint64_t> expected = c.handles;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walk(), expected);
    EXPECT_EQ(m_tree->count(), c.handles.size());
    for (uint64_t h : c.handles) {
      VyDbStub* stub = m_tree->findStub(VyDbHandle(h));
      ASSERT_NE(stub, nullptr) << h;
      EXPECT_EQ(stub->handle().value(), h);
    }
    EXPECT_EQ(m_tree->findStub(VyDbHandle(1000003)), nullptr); // in no case
  }
}

TEST_F(DbHandleTreeTest, EmptyTreeHasNothingToWalkOrFind) {
  EXPECT_TRUE(VyHandleTree::Iterator(*m_tree).done());
  EXPECT_EQ(VyHandleTree::Iterator(*m_tree).current(), nullptr);
  EXPECT_EQ(m_tree->findStub(VyDbHandle(1)), nullptr);
  EXPECT_EQ(m_tree->nextHandle(), VyDbHandle(1));
}

TEST_F(DbHandleTreeTest, NextHandleFollowsTheLargestHandleOnly) {
  struct Case {
    const char* name;
    std::vector<uint64_t> handles;
    uint64_t next;
  };
  const Case cases[] = {
      {"carry into the high word", {0x1FFFFFFFFull}, 0x200000000ull},
      {"a smaller handle later", {9, 5}, 10},
      {"handle 0 leaves it", {0}, 1},
      {"just below the top", {UINT64_MAX - 1}, UINT64_MAX},
      {"the top itself", {7, UINT64_MAX}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_tree = std::make_unique<VyHandleTree>(m_factory.get());
    insertAll(c.handles);
    EXPECT_EQ(m_tree->nextHandle().value(), c.next);
  }
}

TEST_F(DbHandleTreeTest, DuplicateHandleFailsAndChangesNothing) {
  insertAll({4, 8});
  VyDbStub* first = m_tree->findStub(VyDbHandle(8));
  EXPECT_EQ(dbObjTestErrorCode([&] { m_tree->createStub(nullptr, VyDbHandle(8)); }),
            eHandleAlreadyExists);
  EXPECT_EQ(m_tree->count(), 2u);
  EXPECT_EQ(m_tree->nextHandle(), VyDbHandle(9));
  EXPECT_EQ(m_tree->findStub(VyDbHandle(8)), first);
}

TEST_F(DbHandleTreeTest, AllOnesHandleNeverWrapsTheNextHandleToZero) {
  insertAll({5, UINT64_MAX});
  EXPECT_EQ(m_tree->nextHandle().value(), 6u);
  m_tree->createStub(nullptr, m_tree->nextHandle());
  EXPECT_EQ(m_tree->nextHandle().value(), 7u);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_tree->createStub(nullptr, VyDbHandle(UINT64_MAX)); }),
            eHandleAlreadyExists);
  EXPECT_EQ(m_tree->count(), 3u);
  EXPECT_EQ(m_tree->findStub(VyDbHandle(0)), nullptr);
  EXPECT_EQ(walk(), (std::vector<uint64_t>{5, 6, UINT64_MAX}));
}

TEST_F(DbHandleTreeTest, SwapExchangesPlacesAndHandlesOfPresentStubsOnly) {
  std::vector<uint64_t> handles;
  for (uint64_t h = 1; h <= 100; ++h)
    handles.push_back(h);
  insertAll(handles);
  VyDbStub* a = m_tree->findStub(VyDbHandle(3));
  VyDbStub* b = m_tree->findStub(VyDbHandle(90)); // another node
  m_tree->swapHandles(VyDbHandle(3), VyDbHandle(90));
  EXPECT_EQ(m_tree->findStub(VyDbHandle(3)), b);
  EXPECT_EQ(m_tree->findStub(VyDbHandle(90)), a);
  EXPECT_EQ(a->handle(), VyDbHandle(90));
  EXPECT_EQ(b->handle(), VyDbHandle(3));
  EXPECT_EQ(walk(), handles);

  m_tree->swapHandles(VyDbHandle(3), VyDbHandle(5000));
  EXPECT_EQ(m_tree->findStub(VyDbHandle(3)), b);
  EXPECT_EQ(b->handle(), VyDbHandle(3));
}

} // namespace
