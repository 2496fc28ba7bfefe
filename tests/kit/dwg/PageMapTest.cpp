// The page list, the gaps tree and the page map of a paged file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/kit/dwg/R2004TestSupport.h"
#include "kit/dwg/r2004/VyDwgR18FileController.h"
#include "kit/dwg/r2004/VyDwgR18FileInfo.h"

namespace {

using IncSaveNamespace::GapsTreeNode;

// Entry of the page list as (id, size, address).
struct PageMapTestEntry {
  int32_t id;
  uint32_t size;
  int64_t address;
  bool operator==(const PageMapTestEntry& o) const {
    return id == o.id && size == o.size && address == o.address;
  }
};

std::vector<PageMapTestEntry> pageMapTestList(const VyDwgR18FileInfo& info) {
  std::vector<PageMapTestEntry> out;
  for (const auto& e : info.m_pages)
    out.push_back({e->id, e->size, e->address});
  return out;
}

void PrintTo(const PageMapTestEntry& e, std::ostream* os) {
  *os << "{" << e.id << ", " << e.size << ", " << e.address << "}";
}

// A page list of pages and gaps laid out from 0x100, as a loaded page map leaves it.
void pageMapTestLayout(VyDwgR18FileInfo& info, const std::vector<std::pair<int32_t, uint32_t>>& l) {
  int64_t address = 0x100;
  for (auto [id, size] : l) {
    if (id < 0)
      info.appendGap(id, size, address);
    else
      info.appendPage(id, size, address);
    address += size;
    if (id > info.m_highestPageId)
      info.m_highestPageId = id;
  }
}

// A file whose page map lists the given entries; the page map itself is appended as the last
// page (id mapId) and the header fields point at it.
struct PageMapTestFile {
  R2004Bytes bytes;
  int64_t mapAddress = 0;
  uint32_t mapSize = 0;
};

PageMapTestFile pageMapTestFile(const std::vector<std::pair<int32_t, uint32_t>>& entries,
                                int32_t mapId, bool mapLast = true) {
  int64_t address = 0x100;
  for (auto [id, size] : entries)
    address += size;
  // The map's own entry: room enough for its compressed body.
  const uint32_t mapSize = 0x200;
  R2004Bytes page;
  {
    R2004Bytes body;
    for (auto [id, size] : entries) {
      r2004Put32(body, static_cast<uint32_t>(id));
      r2004Put32(body, size);
      if (id < 0)
        for (int i = 0; i < 4; ++i)
          r2004Put32(body, 0);
    }
    if (mapLast) {
      r2004Put32(body, static_cast<uint32_t>(mapId));
      r2004Put32(body, mapSize);
    }
    page = r2004SystemPage(VyDwgR18FileController::kPageMapType, body);
  }
  PageMapTestFile f;
  f.bytes.assign(static_cast<size_t>(address), 0);
  f.bytes.insert(f.bytes.end(), page.begin(), page.end());
  f.bytes.resize(static_cast<size_t>(address) + mapSize, 0);
  f.mapAddress = address;
  f.mapSize = mapSize;
  return f;
}

} // namespace

TEST(PageMapTest, GapsTreeOrdersBySizeWithEqualSizesToTheRight) {
  VyDwgR18FileInfoPtr info = VyDwgR18FileInfo::createNew();
  pageMapTestLayout(*info, {{-1, 64}, {-2, 32}, {-3, 64}, {-4, 128}, {-5, 96}});
  const auto& tree = info->m_gaps;
  ASSERT_EQ(tree.count(), 5u);
  EXPECT_EQ(tree.root()->key, 64u);
  EXPECT_EQ(tree.root()->left->key, 32u);
  EXPECT_EQ(tree.root()->right->key, 64u); // the equal size
  EXPECT_EQ(tree.root()->right->right->key, 128u);
  EXPECT_EQ(tree.root()->right->right->left->key, 96u);
  EXPECT_EQ(tree.largest()->key, 128u);
  EXPECT_EQ(tree.smallest()->key, 32u);
  EXPECT_EQ(tree.total(), 64u + 32 + 64 + 128 + 96);
}

TEST(PageMapTest, ErasingANodeWithTwoChildrenHangsItsLeftSubtreeUnderTheRightsLeftmost) {
  VyDwgR18FileInfoPtr info = VyDwgR18FileInfo::createNew();
  pageMapTestLayout(*info, {{-1, 100}, {-2, 50}, {-3, 200}, {-4, 150}, {-5, 120}, {-6, 30}});
  auto& tree = info->m_gaps;
  tree.erase(tree.root());
  // 200 takes the root; 50 (with 30) goes under 120, the leftmost of 200's subtree.
  ASSERT_EQ(tree.count(), 5u);
  EXPECT_EQ(tree.root()->key, 200u);
  EXPECT_EQ(tree.root()->parent, nullptr);
  GapsTreeNode* leftmost = tree.root()->left->left;
  ASSERT_NE(leftmost, nullptr);
  EXPECT_EQ(leftmost->key, 120u);
  ASSERT_NE(leftmost->left, nullptr);
  EXPECT_EQ(leftmost->left->key, 50u);
  EXPECT_EQ(leftmost->left->parent, leftmost);
  EXPECT_EQ(tree.smallest()->key, 30u);
  EXPECT_EQ(tree.total(), 100u + 50 + 200 + 150 + 120 + 30 - 100);
}

TEST(PageMapTest, ALongSpineIsSummedAndFreedWithoutRecursion) {
  VyDwgR18FileInfoPtr info = VyDwgR18FileInfo::createNew();
  std::vector<std::pair<int32_t, uint32_t>> gaps;
  for (int32_t i = 1; i <= 10000; ++i)
    gaps.push_back({-i, static_cast<uint32_t>(i)}); // ascending sizes: one long right spine
  pageMapTestLayout(*info, gaps);
  EXPECT_EQ(info->m_gaps.total(), 10000ull * 10001 / 2);
  info->clearPages();
  EXPECT_EQ(info->m_gaps.count(), 0u);
}

TEST(PageMapTest, FirstFitLooksOnlyDownTheRightSpine) {
  R2004TestController ctl;
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  // Root 100 with a right child 60? No: 60 goes left. The fitting 90 sits in the left subtree.
  pageMapTestLayout(info,
                    {{1, 0x100}, {-1, 100 * 32}, {2, 32}, {-2, 60 * 32}, {3, 32}, {-3, 90 * 32}});
  int64_t address = 0;
  GapsTreeNode* gap = nullptr;
  ASSERT_TRUE(ctl.findGap(80 * 32, address, gap));
  EXPECT_EQ(gap->key, 100u * 32); // the root fits; the better-fitting 90 is not looked at
  info.m_gaps.erase(info.m_gaps.root());
  // Now 60 is the root and 90 its right child: 80 finds 90.
  ASSERT_TRUE(ctl.findGap(80 * 32, address, gap));
  EXPECT_EQ(gap->key, 90u * 32);
  EXPECT_FALSE(ctl.findGap(91 * 32, address, gap));
}

TEST(PageMapTest, AMisalignedGapIsTakenOnlyWhenTheAlignedRestHoldsThePage) {
  R2004TestController ctl;
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  // A gap at 0x110 (16 past a multiple of 32) of 100 bytes: 84 remain from 0x120.
  info.appendPage(1, 0x10, 0x100);
  info.appendGap(-1, 100, 0x110);
  int64_t address = 0;
  GapsTreeNode* gap = nullptr;
  EXPECT_TRUE(ctl.findGap(84, address, gap));
  EXPECT_EQ(address, 0x110);
  EXPECT_FALSE(ctl.findGap(85, address, gap));
}

TEST(PageMapTest, AddingAPageIntoALargerGapSplitsIt) {
  R2004TestController ctl;
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  pageMapTestLayout(info, {{1, 0x40}, {-1, 0x100}, {2, 0x40}});
  info.m_gapCounter = 1;
  int64_t address = 0;
  GapsTreeNode* gap = nullptr;
  ASSERT_TRUE(ctl.findGap(0x60, address, gap));
  EXPECT_EQ(ctl.addPage(0x60, address, gap), 3);
  EXPECT_EQ(pageMapTestList(info),
            (std::vector<PageMapTestEntry>{
                {1, 0x40, 0x100}, {3, 0x60, 0x140}, {-2, 0xA0, 0x1A0}, {2, 0x40, 0x240}}));
  EXPECT_EQ(info.m_gaps.count(), 1u);
  EXPECT_EQ(info.m_gaps.root()->key, 0xA0u);
  EXPECT_EQ(ctl.pageAddress(3), 0x140);
  // Without a gap the page goes to the end of the list.
  EXPECT_EQ(ctl.addPage(0x20, 0x280, nullptr), 4);
  EXPECT_EQ(pageMapTestList(info).back(), (PageMapTestEntry{4, 0x20, 0x280}));
  // A page that does not fit the gap it is given is refused.
  EXPECT_EQ(r2004ErrorCode([&] { ctl.addPage(0x100, 0x1A0, info.m_gaps.root()); }), eInvalidInput);
}

TEST(PageMapTest, FreeingPagesMergesNeighbouringGaps) {
  R2004TestController ctl;
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  pageMapTestLayout(info, {{1, 0x20}, {-1, 0x40}, {2, 0x60}, {-2, 0x80}, {3, 0x20}});
  info.m_gapCounter = 2;
  EXPECT_FALSE(ctl.freePage(9));
  EXPECT_EQ(info.m_gapCounter, 2);

  // Between two gaps: one gap of the three sizes at the first gap's address. The freed page's
  // own gap id (-3) is used up even though it merges at once.
  ASSERT_TRUE(ctl.freePage(2));
  EXPECT_EQ(pageMapTestList(info), (std::vector<PageMapTestEntry>{
                                       {1, 0x20, 0x100}, {-4, 0x120, 0x120}, {3, 0x20, 0x240}}));
  EXPECT_EQ(info.m_gaps.count(), 1u);
  EXPECT_EQ(info.m_pageIds.count(2), 0u);
  EXPECT_EQ(r2004ErrorCode([&] { ctl.pageAddress(2); }), eDwgFileNeedsRecovery);

  // The last entry looks only backwards; the first only forwards.
  ASSERT_TRUE(ctl.freePage(3));
  ASSERT_TRUE(ctl.freePage(1));
  EXPECT_EQ(pageMapTestList(info), (std::vector<PageMapTestEntry>{{-8, 0x160, 0x100}}));
  EXPECT_EQ(info.m_gaps.count(), 1u);
  EXPECT_EQ(info.m_gaps.total(), 0x160u);
}

TEST(PageMapTest, PageMapFillsTheListAndTheGapsTree) {
  PageMapTestFile f = pageMapTestFile({{1, 0x40}, {-1, 0x60}, {2, 0x80}}, 3);
  R2004TestController ctl(f.bytes);
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  info.m_pageMapAddress = f.mapAddress;
  info.m_highestPageId = 3;
  info.m_lastPageId = 3;
  info.m_lastPageEnd = f.mapAddress + f.mapSize - 0x100;
  ctl.readPageMap();
  EXPECT_EQ(
      pageMapTestList(info),
      (std::vector<PageMapTestEntry>{
          {1, 0x40, 0x100}, {-1, 0x60, 0x140}, {2, 0x80, 0x1A0}, {3, f.mapSize, f.mapAddress}}));
  EXPECT_EQ(info.m_gaps.count(), 1u);
  EXPECT_EQ(ctl.pageAddress(2), 0x1A0);
  EXPECT_EQ(r2004ErrorCode([&] { ctl.pageAddress(-1); }), eDwgFileNeedsRecovery);
}

TEST(PageMapTest, PageMapEndingInAGapStillChecksTheLastPage) {
  // The map page (id 2) comes before a trailing gap.
  PageMapTestFile f = pageMapTestFile({{1, 0x40}}, 2);
  R2004Bytes body;
  r2004Put32(body, 1);
  r2004Put32(body, 0x40);
  r2004Put32(body, 2);
  r2004Put32(body, f.mapSize);
  r2004Put32(body, static_cast<uint32_t>(-1));
  r2004Put32(body, 0x20);
  for (int i = 0; i < 4; ++i)
    r2004Put32(body, 0);
  R2004Bytes page = r2004SystemPage(VyDwgR18FileController::kPageMapType, body);
  ASSERT_LE(page.size(), f.mapSize);
  std::copy(page.begin(), page.end(), f.bytes.begin() + f.mapAddress);
  f.bytes.resize(f.bytes.size() + 0x20, 0);
  for (int64_t lastEnd : {f.mapAddress + int64_t(f.mapSize) - 0x100,
                          f.mapAddress + int64_t(f.mapSize) + 0x20 - 0x100}) {
    R2004TestController ctl(f.bytes);
    VyDwgR18FileInfo& info = *ctl.fileInfo();
    info.m_pageMapAddress = f.mapAddress;
    info.m_highestPageId = 2;
    info.m_lastPageId = 2;
    info.m_lastPageEnd = lastEnd;
    bool good = lastEnd == f.mapAddress + int64_t(f.mapSize) - 0x100;
    EXPECT_EQ(r2004ErrorCode([&] { ctl.readPageMap(); }), good ? -1 : 169);
    if (good) {
      EXPECT_EQ(info.m_gaps.count(), 1u);
    }
  }
}

TEST(PageMapTest, DamagedPageMapsAreRefused) {
  PageMapTestFile f = pageMapTestFile({{1, 0x40}, {-1, 0x60}}, 2);
  struct Case {
    const char* what;
    std::function<void(R2004Bytes&, VyDwgR18FileInfo&)> damage;
  };
  const Case cases[] = {
      {"id above the highest page id",
       [](R2004Bytes&, VyDwgR18FileInfo& i) { i.m_highestPageId = 1; }},
      {"last page id disagrees", [](R2004Bytes&, VyDwgR18FileInfo& i) { i.m_lastPageId = 1; }},
      {"last page end disagrees", [](R2004Bytes&, VyDwgR18FileInfo& i) { i.m_lastPageEnd += 32; }},
      {"wrong page type", [&](R2004Bytes& b, VyDwgR18FileInfo&) { b[f.mapAddress] ^= 1; }},
      {"body checksum", [&](R2004Bytes& b, VyDwgR18FileInfo&) { b[f.mapAddress + 21] ^= 1; }},
      {"compressed size past the file",
       [&](R2004Bytes& b, VyDwgR18FileInfo&) { b[f.mapAddress + 10] = 0x10; }},
      {"decompressed size beyond what the body can hold",
       [&](R2004Bytes& b, VyDwgR18FileInfo&) { b[f.mapAddress + 7] = 0x40; }},
      {"page map outside the file",
       [](R2004Bytes& b, VyDwgR18FileInfo& i) { i.m_pageMapAddress = int64_t(b.size()) - 8; }},
      {"negative page map address",
       [](R2004Bytes&, VyDwgR18FileInfo& i) { i.m_pageMapAddress = -64; }},
  };
  for (const Case& c : cases) {
    R2004Bytes bytes = f.bytes;
    R2004TestController ctl;
    VyDwgR18FileInfo& info = *ctl.fileInfo();
    info.m_pageMapAddress = f.mapAddress;
    info.m_highestPageId = 2;
    info.m_lastPageId = 2;
    info.m_lastPageEnd = f.mapAddress + f.mapSize - 0x100;
    c.damage(bytes, info);
    ctl.file->data = bytes;
    EXPECT_EQ(r2004ErrorCode([&] { ctl.readPageMap(); }), eDwgFileNeedsRecovery) << c.what;
  }
}

TEST(PageMapTest, ALastPageRunningPastTheEndOfTheFileIsAccepted) {
  // Drawings list their last page (the page map itself) at full size although the file ends
  // earlier; only a page that starts beyond the end is refused.
  PageMapTestFile f = pageMapTestFile({{1, 0x40}, {-1, 0x60}}, 2);
  R2004Bytes bytes = f.bytes;
  bytes.erase(bytes.end() - 32, bytes.end());
  R2004TestController ctl;
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  info.m_pageMapAddress = f.mapAddress;
  info.m_highestPageId = 2;
  info.m_lastPageId = 2;
  info.m_lastPageEnd = f.mapAddress + f.mapSize - 0x100;
  ctl.file->data = bytes;
  EXPECT_EQ(r2004ErrorCode([&] { ctl.readPageMap(); }), -1);
  EXPECT_EQ(info.m_gaps.count(), 1u);
}

TEST(PageMapTest, APageMapEndingInsideAnEntryIsRefused) {
  for (size_t cut : {4u, 12u}) {
    R2004Bytes body;
    r2004Put32(body, 1);
    r2004Put32(body, 0x40);
    r2004Put32(body, static_cast<uint32_t>(-1));
    r2004Put32(body, 0x60);
    for (int i = 0; i < 4; ++i)
      r2004Put32(body, 0);
    body.resize(body.size() - cut);
    R2004Bytes bytes(0x100, 0);
    R2004Bytes page = r2004SystemPage(VyDwgR18FileController::kPageMapType, body);
    bytes.insert(bytes.end(), page.begin(), page.end());
    bytes.resize(0x200, 0);
    R2004TestController ctl(bytes);
    VyDwgR18FileInfo& info = *ctl.fileInfo();
    info.m_pageMapAddress = 0x100;
    info.m_highestPageId = 1;
    info.m_lastPageId = 1;
    info.m_lastPageEnd = 0x40;
    EXPECT_EQ(r2004ErrorCode([&] { ctl.readPageMap(); }), eDwgFileNeedsRecovery) << cut;
  }
}

TEST(PageMapTest, TheHeaderAfterASystemPageBodyIsIgnored) {
  R2004Bytes body = r2004Random(64, 3);
  R2004Bytes bytes(0x100, 0);
  R2004Bytes page = r2004SystemPage(VyDwgR18FileController::kSectionMapType, body);
  bytes.insert(bytes.end(), page.begin(), page.end());
  // The trailing header the writers add: same type, sizes 0, type 2, checksum 0.
  for (uint32_t v : {VyDwgR18FileController::kSectionMapType, 0u, 0u, 2u, 0u})
    r2004Put32(bytes, v);
  R2004TestController ctl(bytes);
  VyStreamBufPtr s = ctl.readSystemPage(VyDwgR18FileController::kSectionMapType, 0x100);
  EXPECT_EQ(r2004Content(s.get()), body);
  EXPECT_EQ(
      r2004ErrorCode([&] { ctl.readSystemPage(VyDwgR18FileController::kPageMapType, 0x100); }),
      eDwgFileNeedsRecovery);
}

TEST(PageMapTest, APageListedTwiceIsRefused) {
  PageMapTestFile f = pageMapTestFile({{1, 0x40}, {1, 0x40}}, 2);
  R2004TestController ctl(f.bytes);
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  info.m_pageMapAddress = f.mapAddress;
  info.m_highestPageId = 2;
  info.m_lastPageId = 2;
  info.m_lastPageEnd = f.mapAddress + f.mapSize - 0x100;
  EXPECT_EQ(r2004ErrorCode([&] { ctl.readPageMap(); }), eDwgFileNeedsRecovery);
}
