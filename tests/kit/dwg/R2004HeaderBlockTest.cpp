// The masked header block of a paged file: encoding, decoding and its two kinds of damage.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/kit/dwg/R2004TestSupport.h"
#include "kit/dwg/r2004/VyDwgR18Checksums.h"
#include "kit/dwg/r2004/VyDwgR18FileInfo.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

VyDwgR18FileInfoPtr r2004HeaderSample() {
  VyDwgR18FileInfoPtr info = VyDwgR18FileInfo::createNew();
  info->m_gapsRootId = -3;
  info->m_largestGapId = -4;
  info->m_smallestGapId = -5;
  info->m_lastPageId = 17;
  info->m_lastPageEnd = 0x123456789LL;
  info->m_headerCopyAddress = 0x2345678901LL;
  info->m_gapCount = 3;
  info->m_pageCount = 15;
  info->m_pageMapId = 17;
  info->m_pageMapAddress = 0x4000;
  info->m_sectionMapId = 16;
  info->m_highestPageId = 17;
  info->m_gapCounter = 5;
  return info;
}

} // namespace

TEST(R2004HeaderBlockTest, ANewFileInfoHasOnlyTheValueOneSet) {
  VyDwgR18FileInfoPtr info = VyDwgR18FileInfo::createNew();
  EXPECT_EQ(info->m_value24, 1);
  EXPECT_EQ(info->m_highestPageId, 0);
  EXPECT_TRUE(info->m_pages.empty());
  EXPECT_EQ(info->m_sections->entryCount(), 0u);
  EXPECT_EQ(std::memcmp(info->scramble(), vyDwgR18ScrambleSequence(), 256), 0);
}

TEST(R2004HeaderBlockTest, WrittenBlockReadsBackEveryField) {
  VyDwgR18FileInfoPtr out = r2004HeaderSample();
  uint8_t block[VyDwgR18FileInfo::kHeaderBlockSize];
  out->writeHeaderBlock(block);

  // Masked with the scramble sequence; the page-map address is stored without its 0x100.
  uint8_t plain[VyDwgR18FileInfo::kHeaderBlockSize];
  for (uint32_t i = 0; i < sizeof(plain); ++i)
    plain[i] = block[i] ^ vyDwgR18ScrambleSequence()[i];
  EXPECT_EQ(std::memcmp(plain, "AcFssFcAJMB", 12), 0);
  EXPECT_EQ(r2004Get32(plain + 0x10), 0x6Cu);
  EXPECT_EQ(r2004Get32(plain + 0x54), 0x4000u - 0x100u);

  VyDwgR18FileInfoPtr in = VyDwgR18FileInfo::createNew();
  in->readHeaderBlock(block);
  EXPECT_EQ(in->m_gapsRootId, -3);
  EXPECT_EQ(in->m_largestGapId, -4);
  EXPECT_EQ(in->m_smallestGapId, -5);
  EXPECT_EQ(in->m_value24, 1);
  EXPECT_EQ(in->m_lastPageId, 17);
  EXPECT_EQ(in->m_lastPageEnd, 0x123456789LL);
  EXPECT_EQ(in->m_headerCopyAddress, 0x2345678901LL);
  EXPECT_EQ(in->m_gapCount, 3);
  EXPECT_EQ(in->m_pageCount, 15);
  EXPECT_EQ(in->m_pageMapId, 17);
  EXPECT_EQ(in->m_pageMapAddress, 0x4000);
  EXPECT_EQ(in->m_sectionMapId, 16);
  EXPECT_EQ(in->m_highestPageId, 17);
  EXPECT_EQ(in->m_gapCounter, 5);
}

TEST(R2004HeaderBlockTest, DamageIsReportedByKind) {
  uint8_t good[VyDwgR18FileInfo::kHeaderBlockSize];
  r2004HeaderSample()->writeHeaderBlock(good);
  struct Case {
    const char* what;
    uint32_t offset;
    int32_t code;
  };
  const Case cases[] = {
      {"CRC field", 0x68, 81},
      {"a field under the CRC", 0x40, 81},
      {"file id", 0x03, 169},
  };
  for (const Case& c : cases) {
    uint8_t block[sizeof(good)];
    std::memcpy(block, good, sizeof(good));
    block[c.offset] ^= 0x01;
    VyDwgR18FileInfoPtr info = VyDwgR18FileInfo::createNew();
    EXPECT_EQ(r2004ErrorCode([&] { info->readHeaderBlock(block); }), c.code) << c.what;
    // A refused block leaves the info as it was.
    EXPECT_EQ(info->m_pageCount, 0) << c.what;
  }
}
