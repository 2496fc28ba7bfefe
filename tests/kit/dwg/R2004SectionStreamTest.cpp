// Sections of the paged layout as byte streams: writing pages, describing them, reading them back
// lazily, and refusing damaged descriptors and pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "tests/kit/dwg/R2004TestSupport.h"
#include "kit/dwg/r2004/VyDwgR18FileController.h"
#include "kit/dwg/r2004/VyDwgR18FileInfo.h"
#include "kit/dwg/r2004/VyDwgR18PagedStream.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

VyDwgR18FileSectionPtr sectionTestWrite(R2004TestController& ctl, const R2004Bytes& data,
                                        uint32_t pageSize, int32_t compression = 2,
                                        int32_t encryption = 0, int32_t id = 1,
                                        const VyString& name = VyString(u"AcDb:Test")) {
  VyDwgR18FileSectionPtr s = VyDwgR18FileSection::createNew(&ctl);
  s->setName(name);
  s->setLayout(pageSize, compression, id, encryption);
  ctl.file->seek(0, kVySeekFromEnd);
  s->startWriting();
  if (!data.empty())
    s->writeBytes(data.data(), static_cast<uint32_t>(data.size()));
  s->flush();
  return s;
}

R2004Bytes sectionTestDescriptor(VyDwgR18PagedStream& s) {
  VySmartPtr<R2004TestFile> d = r2004File({});
  s.writeDescriptor(d.get());
  return d->data;
}

// A section read back from a descriptor, as the loader builds it.
VyDwgR18FileSectionPtr sectionTestRead(R2004TestController& ctl, const R2004Bytes& descriptor) {
  VySmartPtr<R2004TestFile> d = r2004File(descriptor);
  VyDwgR18FileSectionPtr s = VyDwgR18FileSection::createNew(&ctl);
  s->readDescriptor(d.get());
  return s;
}

R2004Bytes sectionTestReadAll(VyStreamBuf& s, uint32_t chunk) {
  R2004Bytes out;
  s.rewind();
  while (!s.isEof()) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(chunk, s.length() - s.tell()));
    size_t at = out.size();
    out.resize(at + n);
    s.readBytes(out.data() + at, n);
  }
  return out;
}

// Descriptor bytes with the given fields and page entries (id, stored size, start).
R2004Bytes sectionTestMakeDescriptor(uint64_t dataSize, int32_t count, uint32_t pageSize,
                                     std::vector<std::tuple<int32_t, uint32_t, uint64_t>> pages) {
  R2004Bytes d;
  r2004Put64(d, dataSize);
  r2004Put32(d, static_cast<uint32_t>(count));
  r2004Put32(d, pageSize);
  r2004Put32(d, 1);
  r2004Put32(d, 2);
  r2004Put32(d, 1);
  r2004Put32(d, 0);
  d.resize(0x60, 0);
  for (auto [id, stored, start] : pages) {
    r2004Put32(d, static_cast<uint32_t>(id));
    r2004Put32(d, stored);
    r2004Put64(d, start);
  }
  return d;
}

} // namespace

TEST(R2004SectionStreamTest, SectionsRoundTripThroughTheirPages) {
  struct Case {
    uint32_t pageSize;
    int32_t compression, encryption;
    size_t size;
  };
  const Case cases[] = {
      {29696, 2, 0, 70000}, {29696, 1, 0, 70000}, {0x100, 2, 1, 1000}, {0x100, 1, 1, 513},
      {64, 2, 0, 0},        {64, 2, 0, 64},       {64, 1, 0, 63},      {64, 2, 0, 1},
  };
  for (const Case& c : cases) {
    R2004TestController ctl;
    R2004Bytes data = r2004Repetitive(c.size, static_cast<uint32_t>(c.size));
    if (!data.empty())
      data.front() |= 0x80; // a last page of only zeros would not be stored
    VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, data, c.pageSize, c.compression, c.encryption);
    EXPECT_EQ(w->length(), c.size);
    // One page per started page size, each at a multiple of 32 and in the page list.
    size_t written = 0;
    for (uint32_t i = 0; i < w->recordCount(); ++i) {
      if (w->record(i).id == 0)
        continue;
      ++written;
      EXPECT_EQ(ctl.pageAddress(w->record(i).id) % 32, 0);
    }
    EXPECT_EQ(written, (c.size + c.pageSize - 1) / c.pageSize);
    VyDwgR18FileSectionPtr r = sectionTestRead(ctl, sectionTestDescriptor(*w));
    EXPECT_EQ(r->name(), VyString(u"AcDb:Test"));
    EXPECT_EQ(r->sectionId(), 1);
    EXPECT_EQ(r->encryption(), c.encryption);
    EXPECT_EQ(sectionTestReadAll(*r, 7), data) << c.pageSize << "/" << c.size;
    EXPECT_EQ(sectionTestReadAll(*r, 100000), data);
  }
}

TEST(R2004SectionStreamTest, PositionsAcrossPageRecords) {
  R2004TestController ctl;
  R2004Bytes data = r2004Random(70000, 4);
  VyDwgR18FileSectionPtr r =
      sectionTestRead(ctl, sectionTestDescriptor(*sectionTestWrite(ctl, data, 29696)));
  ASSERT_EQ(r->recordCount(), 3u);
  EXPECT_EQ(r->record(2).valid, 10608u);
  EXPECT_FALSE(r->record(0).buffer); // nothing loaded before a read reaches it

  EXPECT_EQ(r->seek(69999, kVySeekFromStart), 69999u);
  EXPECT_EQ(r->readByte(), data[69999]);
  EXPECT_FALSE(r->record(0).buffer);
  EXPECT_TRUE(r->isEof());
  EXPECT_EQ(r2004ErrorCode([&] { r->readByte(); }), eUnexpectedEndOfFile);
  EXPECT_EQ(r->seek(70000, kVySeekFromStart), 70000u);
  EXPECT_EQ(r2004ErrorCode([&] { r->seek(70001, kVySeekFromStart); }), eUnexpectedEndOfFile);
  EXPECT_EQ(r2004ErrorCode([&] { r->seek(0, static_cast<VySeekOrigin>(3)); }), eInvalidInput);
  EXPECT_EQ(r->seek(-10, kVySeekFromEnd), 69990u);
  EXPECT_EQ(r->seek(-29690, kVySeekFromCurrent), 40300u);
  EXPECT_EQ(r->readByte(), data[40300]);
  uint8_t buf[16];
  r->seek(29690, kVySeekFromStart);
  r->readBytes(buf, sizeof(buf)); // across the first page boundary
  EXPECT_TRUE(std::equal(buf, buf + 16, data.begin() + 29690));
  EXPECT_EQ(r->tell(), 29706u);
  r->seek(69990, kVySeekFromStart);
  EXPECT_EQ(r2004ErrorCode([&] { r->readBytes(buf, 11); }), eUnexpectedEndOfFile);
}

TEST(R2004SectionStreamTest, AnEmptySectionIsAtItsEndAtOnce) {
  R2004TestController ctl;
  VyDwgR18FileSectionPtr r = sectionTestRead(ctl, sectionTestMakeDescriptor(0, 0, 0x7400, {}));
  EXPECT_TRUE(r->isEof());
  EXPECT_EQ(r->length(), 0u);
  EXPECT_EQ(r2004ErrorCode([&] { r->readByte(); }), eUnexpectedEndOfFile);
  // A page size of 0 is harmless for a section with nothing in it.
  VyDwgR18FileSectionPtr z = sectionTestRead(ctl, sectionTestMakeDescriptor(0, 0, 0, {}));
  EXPECT_TRUE(z->isEof());
  EXPECT_EQ(r2004ErrorCode([&] { z->readByte(); }), eUnexpectedEndOfFile);
  EXPECT_EQ(r2004ErrorCode([&] { z->writeByte(1); }), eInvalidInput);
}

TEST(R2004SectionStreamTest, PagesTheFileLacksReadAsZeros) {
  R2004TestController ctl;
  R2004Bytes data = r2004Random(3 * 64, 5);
  VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, data, 64);
  ASSERT_EQ(w->recordCount(), 3u);
  // The descriptor without the middle page, and with data beyond the last entry.
  auto entry = [&](uint32_t i) {
    return std::make_tuple(w->record(i).id, w->record(i).storedSize, w->record(i).start);
  };
  VyDwgR18FileSectionPtr r =
      sectionTestRead(ctl, sectionTestMakeDescriptor(4 * 64 + 10, 2, 64, {entry(0), entry(2)}));
  ASSERT_EQ(r->recordCount(), 5u);
  R2004Bytes expected = data;
  std::fill(expected.begin() + 64, expected.begin() + 128, 0);
  expected.resize(4 * 64 + 10, 0);
  EXPECT_EQ(sectionTestReadAll(*r, 50), expected);
}

TEST(R2004SectionStreamTest, APartialPageOfZerosIsNotWritten) {
  R2004TestController ctl;
  R2004Bytes data = r2004Random(64, 6);
  data.resize(64 + 20, 0);
  VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, data, 64);
  EXPECT_EQ(w->recordCount(), 2u);
  EXPECT_EQ(w->record(1).id, 0); // the zeros stayed out of the file
  EXPECT_EQ(ctl.fileInfo()->m_pageIds.size(), 1u);
  VyDwgR18FileSectionPtr r = sectionTestRead(ctl, sectionTestDescriptor(*w));
  EXPECT_EQ(r->length(), 84u);
  EXPECT_EQ(sectionTestReadAll(*r, 13), data);
}

TEST(R2004SectionStreamTest, APartialPageWhoseChecksumIsZeroIsStillWritten) {
  R2004TestController ctl;
  // Not zero bytes, yet their Adler-32 is 0.
  R2004Bytes data = {0xF8};
  data.insert(data.end(), 255, 0xFF);
  data.push_back(0xF8);
  ASSERT_EQ(vyDwgAdler32(0, data.data(), data.size()), 0u);
  VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, data, 0x200);
  ASSERT_EQ(w->recordCount(), 1u);
  EXPECT_NE(w->record(0).id, 0);
  VyDwgR18FileSectionPtr r = sectionTestRead(ctl, sectionTestDescriptor(*w));
  EXPECT_EQ(sectionTestReadAll(*r, 1000), data);
}

TEST(R2004SectionStreamTest, ADataPageIsLaidOutAsDocumented) {
  R2004TestController ctl(R2004Bytes(0x10A, 0)); // not aligned: filler comes first
  R2004Bytes data = r2004Random(40, 7);
  VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, data, 40, 1, 0, 5);
  const int64_t address = ctl.pageAddress(w->record(0).id);
  EXPECT_EQ(address, 0x120);
  const R2004Bytes& f = ctl.file->data;
  EXPECT_TRUE(std::equal(f.begin() + 0x10A, f.begin() + 0x120, vyDwgR18ScrambleSequence()));
  uint32_t h[8];
  for (int i = 0; i < 8; ++i)
    h[i] = r2004Get32(f.data() + address + 4 * i) ^ VyDwgR18FileController::kDataPageMask ^
           static_cast<uint32_t>(address);
  EXPECT_EQ(h[0], 0x4163043Bu);
  EXPECT_EQ(h[1], 5u);
  EXPECT_EQ(h[2], 40u);
  EXPECT_EQ(h[3], 32u + 64u);
  EXPECT_EQ(h[4], 0u);
  EXPECT_EQ(h[7], vyDwgAdler32(0, data.data(), data.size()));
  uint8_t plain[32];
  std::memcpy(plain, f.data() + address, 32);
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 4; ++k)
      plain[4 * i + k] = static_cast<uint8_t>((i == 6 ? 0 : h[i]) >> (8 * k));
  EXPECT_EQ(h[6], vyDwgAdler32(vyDwgAdler32(0, data.data(), data.size()), plain, 32));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), f.begin() + address + 32));
  EXPECT_EQ((*ctl.fileInfo()->m_pageIds.at(w->record(0).id))->size, 96u);
}

// Every field of a data-page header comes back from its masked bytes at the same address, and
// only there.
TEST(R2004SectionStreamTest, DataPageHeaderFieldsComeBackUnchanged) {
  struct Case {
    int64_t address;
    VyDwgR18DataPageHeader header;
  };
  const Case cases[] = {
      {0x100, {VyDwgR18FileController::kDataPageType, 1, 40, 96, 0, 0x12345678, 0x9ABCDEF0}},
      {0x7400 * 3, {VyDwgR18FileController::kDataPageType, 7, 0, 32, 0x7400 * 2, 1, 1}},
      {0x1'0000'0120, {0x4163003B, -5, 0xFFFFFFFF, 0x20, 0x0123'4567'89AB'CDEF, 0, ~0u}},
  };
  for (const Case& c : cases) {
    uint8_t bytes[VyDwgR18FileController::kDataPageHeaderSize];
    c.header.write(bytes, c.address);
    // Masked: the plain page type is not what the file holds.
    EXPECT_NE(r2004Get32(bytes), c.header.pageType) << c.address;
    VyDwgR18DataPageHeader got;
    got.read(bytes, c.address);
    EXPECT_EQ(got.pageType, c.header.pageType) << c.address;
    EXPECT_EQ(got.sectionId, c.header.sectionId) << c.address;
    EXPECT_EQ(got.storedSize, c.header.storedSize) << c.address;
    EXPECT_EQ(got.pageSize, c.header.pageSize) << c.address;
    EXPECT_EQ(got.start, c.header.start) << c.address;
    EXPECT_EQ(got.headerChecksum, c.header.headerChecksum) << c.address;
    EXPECT_EQ(got.dataChecksum, c.header.dataChecksum) << c.address;
    VyDwgR18DataPageHeader moved;
    moved.read(bytes, c.address + 32);
    EXPECT_NE(moved.pageType, c.header.pageType) << c.address;
  }
}

// A header that is no data page, or whose fields changed after its checksum was taken, is
// refused; the stream refuses the page with it.
TEST(R2004SectionStreamTest, DamagedDataPageHeadersAreRefused) {
  VyDwgR18DataPageHeader sound;
  sound.pageType = VyDwgR18FileController::kDataPageType;
  sound.sectionId = 3;
  sound.storedSize = 40;
  sound.pageSize = 96;
  sound.start = 0x7400;
  sound.dataChecksum = 0x0BAD'F00D;
  const uint32_t stored = 0x0101'0202;
  sound.headerChecksum = sound.checksum(stored);
  ASSERT_TRUE(sound.isValid());
  struct Case {
    const char* what;
    std::function<void(VyDwgR18DataPageHeader&)> damage;
    bool valid; // still a data page, refused by its checksum alone
  };
  const Case cases[] = {
      {"page type of a system page",
       [](VyDwgR18DataPageHeader& h) { h.pageType = VyDwgR18FileController::kPageMapType; },
       false},
      {"stored size above the page size", [](VyDwgR18DataPageHeader& h) { h.storedSize = 97; },
       false},
      {"section id", [](VyDwgR18DataPageHeader& h) { h.sectionId = 4; }, true},
      {"start", [](VyDwgR18DataPageHeader& h) { h.start += 1ull << 32; }, true},
      {"data checksum", [](VyDwgR18DataPageHeader& h) { h.dataChecksum ^= 1; }, true},
  };
  for (const Case& c : cases) {
    VyDwgR18DataPageHeader h = sound;
    c.damage(h);
    uint8_t bytes[VyDwgR18FileController::kDataPageHeaderSize];
    h.write(bytes, 0x200);
    VyDwgR18DataPageHeader got;
    got.read(bytes, 0x200);
    EXPECT_EQ(got.isValid(), c.valid) << c.what;
    EXPECT_NE(got.checksum(stored), got.headerChecksum) << c.what;
  }
  EXPECT_NE(sound.checksum(stored + 1), sound.headerChecksum);

  // A page whose header reads back from another address is no data page to the stream either.
  R2004TestController ctl;
  VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, r2004Random(64, 19), 64);
  const int64_t page = ctl.pageAddress(w->record(0).id);
  VyDwgR18DataPageHeader written;
  written.read(ctl.file->data.data() + page, page);
  ASSERT_TRUE(written.isValid());
  written.write(ctl.file->data.data() + page, page + 32);
  VyDwgR18FileSectionPtr r = sectionTestRead(ctl, sectionTestDescriptor(*w));
  EXPECT_EQ(r2004ErrorCode([&] { r->readByte(); }), eDwgFileNeedsRecovery);
}

TEST(R2004SectionStreamTest, DamagedDescriptorsAreRefused) {
  R2004TestController ctl;
  VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, r2004Random(200, 8), 64);
  auto entry = [&](uint32_t i) {
    return std::make_tuple(w->record(i).id, w->record(i).storedSize, w->record(i).start);
  };
  struct Case {
    const char* what;
    R2004Bytes descriptor;
  };
  const Case cases[] = {
      {"page size 0", sectionTestMakeDescriptor(200, 1, 0, {entry(0)})},
      {"page size 0 with data only", sectionTestMakeDescriptor(200, 0, 0, {})},
      {"negative page count", sectionTestMakeDescriptor(200, -1, 64, {})},
      {"more pages than the map holds", sectionTestMakeDescriptor(200, 1000000, 64, {entry(0)})},
      {"data size beyond what the file can hold", sectionTestMakeDescriptor(1ull << 40, 0, 64, {})},
      {"negative data size", sectionTestMakeDescriptor(~0ull, 0, 64, {})},
      {"page size beyond what the file can hold",
       sectionTestMakeDescriptor(64, 0, 0xFFFFFFFFu, {})},
      {"overlapping pages", sectionTestMakeDescriptor(200, 2, 64, {entry(1), entry(0)})},
      {"page off the page grid", sectionTestMakeDescriptor(200, 1, 64, {{1, 10, 32}})},
      {"page past the data", sectionTestMakeDescriptor(100, 1, 64, {{1, 10, 128}})},
      {"descriptor cut short", R2004Bytes(0x50, 0)},
  };
  for (const Case& c : cases) {
    VySmartPtr<R2004TestFile> d = r2004File(c.descriptor);
    VyDwgR18FileSectionPtr s = VyDwgR18FileSection::createNew(&ctl);
    EXPECT_EQ(r2004ErrorCode([&] { s->readDescriptor(d.get()); }), eDwgFileNeedsRecovery) << c.what;
  }
}

// Every field of a descriptor lands where the reader takes it from, and writing the section
// back gives the same bytes (gaps in the page grid are not listed).
TEST(R2004SectionStreamTest, DescriptorBytesComeBackUnchanged) {
  struct Case {
    uint64_t dataSize;
    uint32_t pageSize;
    int32_t kept, compression, sectionId, encryption;
    std::string name;
    std::vector<std::tuple<int32_t, uint32_t, uint64_t>> pages;
  };
  const Case cases[] = {
      {200, 64, 1, 2, 1, 0, "AcDb:Test", {{1, 10, 0}, {2, 20, 64}, {3, 30, 128}, {4, 5, 192}}},
      {300, 64, 0, 1, 7, 1, "AcDb:AcDbObjects", {{5, 40, 0}, {6, 0x12345, 192}}},
      {0x1234, 0x7400, -1, 2, 0x7FFFFFFF, 1, std::string(64, 'N'), {{0x01020304, 0x0A0B0C, 0}}},
      {0, 0, 1, 2, 0, 0, "", {}},
  };
  for (const Case& c : cases) {
    R2004Bytes d;
    r2004Put64(d, c.dataSize);
    r2004Put32(d, static_cast<uint32_t>(c.pages.size()));
    r2004Put32(d, c.pageSize);
    r2004Put32(d, static_cast<uint32_t>(c.kept));
    r2004Put32(d, static_cast<uint32_t>(c.compression));
    r2004Put32(d, static_cast<uint32_t>(c.sectionId));
    r2004Put32(d, static_cast<uint32_t>(c.encryption));
    d.insert(d.end(), c.name.begin(), c.name.end());
    d.resize(0x60, 0);
    for (auto [id, stored, start] : c.pages) {
      r2004Put32(d, static_cast<uint32_t>(id));
      r2004Put32(d, stored);
      r2004Put64(d, start);
    }
    R2004TestController ctl(R2004Bytes(0x10000, 0));
    VyDwgR18FileSectionPtr r = sectionTestRead(ctl, d);
    EXPECT_EQ(r->dataSize(), c.dataSize) << c.name;
    EXPECT_EQ(r->pageSize(), c.pageSize) << c.name;
    EXPECT_EQ(r->keptValue(), c.kept) << c.name;
    EXPECT_EQ(r->compressionType(), c.compression) << c.name;
    EXPECT_EQ(r->sectionId(), c.sectionId) << c.name;
    EXPECT_EQ(r->encryption(), c.encryption) << c.name;
    EXPECT_EQ(r->name(), VyString::fromUtf8(c.name.c_str())) << c.name;
    for (auto [id, stored, start] : c.pages) {
      const VyDwgR18PageInfo& rec = r->record(static_cast<uint32_t>(start / c.pageSize));
      EXPECT_EQ(rec.id, id) << c.name;
      EXPECT_EQ(rec.storedSize, stored) << c.name;
      EXPECT_EQ(rec.start, start) << c.name;
    }
    EXPECT_EQ(sectionTestDescriptor(*r), d) << c.name;
  }
}

TEST(R2004SectionStreamTest, DamagedPagesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(R2004TestController&, R2004Bytes& descriptor, int64_t page)> damage;
  };
  const Case cases[] = {
      {"data byte",
       [](R2004TestController& c, R2004Bytes&, int64_t p) { c.file->data[p + 40] ^= 1; }},
      {"page type", [](R2004TestController& c, R2004Bytes&, int64_t p) { c.file->data[p] ^= 1; }},
      {"header checksum",
       [](R2004TestController& c, R2004Bytes&, int64_t p) { c.file->data[p + 0x18] ^= 1; }},
      {"stored size above the page size in the file",
       [](R2004TestController& c, R2004Bytes&, int64_t p) { c.file->data[p + 0x0B] ^= 0x10; }},
      {"stored size of the map differs from the page's",
       [](R2004TestController&, R2004Bytes& d, int64_t) { d[0x64] ^= 1; }},
      {"page id the page map lacks",
       [](R2004TestController&, R2004Bytes& d, int64_t) { d[0x60] = 99; }},
      {"file cut inside the page",
       [](R2004TestController& c, R2004Bytes&, int64_t p) { c.file->data.resize(p + 40); }},
  };
  for (const Case& c : cases) {
    R2004TestController ctl;
    VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, r2004Repetitive(300, 9), 0x100);
    R2004Bytes descriptor = sectionTestDescriptor(*w);
    c.damage(ctl, descriptor, ctl.pageAddress(w->record(0).id));
    VyDwgR18FileSectionPtr r = sectionTestRead(ctl, descriptor);
    EXPECT_EQ(r2004ErrorCode([&] { r->readByte(); }), eDwgFileNeedsRecovery) << c.what;
    EXPECT_FALSE(r->record(0).buffer) << c.what;
  }
}

TEST(R2004SectionStreamTest, RecoveryTurnsAPageThatFailsIntoAGap) {
  R2004TestController ctl;
  VyDwgR18FileSectionPtr w = sectionTestWrite(ctl, r2004Random(128, 10), 64);
  const int32_t bad = w->record(1).id;
  ctl.file->data[ctl.pageAddress(bad) + 40] ^= 1;
  VyDwgR18FileSectionPtr r = sectionTestRead(ctl, sectionTestDescriptor(*w));
  ctl.setRecovering(true);
  r->seek(64, kVySeekFromStart);
  EXPECT_EQ(r2004ErrorCode([&] { r->readByte(); }), eDwgFileNeedsRecovery);
  EXPECT_EQ(ctl.fileInfo()->m_pageIds.count(bad), 0u);
  EXPECT_EQ(ctl.fileInfo()->m_gaps.count(), 1u);
  EXPECT_EQ(r->tell(), 0u); // moved back one page
  EXPECT_EQ(r->readByte(), w->record(0).buffer[0]);
}

TEST(R2004SectionStreamTest, ReaderThreadViewsReadWithTheirOwnPosition) {
  R2004TestController ctl;
  R2004Bytes data = r2004Repetitive(5000, 11);
  VyDwgR18FileSectionPtr r =
      sectionTestRead(ctl, sectionTestDescriptor(*sectionTestWrite(ctl, data, 0x400)));
  r->createPageLocks();
  VyDwgR18ReaderContext context;
  context.scratch.resize(1);
  context.codecs.append(std::make_shared<VyDwgR18Lz77Codec>());
  VySmartPtr<VyDwgR18PagedStreamMTHelper> view =
      VyDwgR18PagedStreamMTHelper::createNew(r.get(), &context, 0);
  EXPECT_TRUE(view->isEof()); // placed by a seek or rewind first
  EXPECT_EQ(sectionTestReadAll(*view, 333), data);
  r->seek(100, kVySeekFromStart);
  view->seek(4000, kVySeekFromStart);
  EXPECT_EQ(view->readByte(), data[4000]);
  EXPECT_EQ(r->readByte(), data[100]);
  EXPECT_EQ(r2004ErrorCode([&] { view->writeByte(1); }), eUnsupportedMethod);
  EXPECT_EQ(r2004ErrorCode([&] { view->truncate(); }), eUnsupportedMethod);

  VyDwgR18FileSectionPtr fresh =
      sectionTestRead(ctl, sectionTestDescriptor(*sectionTestWrite(ctl, data, 0x400)));
  VySmartPtr<VyDwgR18PagedStreamMTHelper> stray =
      VyDwgR18PagedStreamMTHelper::createNew(fresh.get(), &context, 3);
  stray->rewind();
  EXPECT_EQ(r2004ErrorCode([&] { stray->readByte(); }), eInvalidIndex);
}

TEST(R2004SectionStreamTest, SignatureGetsTheStoredBytesOfEveryOtherSection) {
  R2004TestController ctl;
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  VyDwgR18FileSectionPtr unnamed =
      sectionTestWrite(ctl, r2004Random(10, 1), 64, 2, 0, 0, VyString());
  VyDwgR18FileSectionPtr one = sectionTestWrite(ctl, r2004Random(100, 2), 64, 2, 1, 1, u"One");
  VyDwgR18FileSectionPtr two = sectionTestWrite(ctl, r2004Random(100, 3), 64, 2, 0, 2, u"Two");
  for (const VyDwgR18FileSectionPtr& s : {unnamed, one, two})
    info.m_sections->putByKey(s->name(), s.get());
  ctl.feedSignature(2);
  ASSERT_EQ(ctl.signedBytes.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    int64_t address = ctl.pageAddress(one->record(i).id);
    const uint8_t* stored = ctl.file->data.data() + address + 32;
    EXPECT_EQ(ctl.signedBytes[i], R2004Bytes(stored, stored + one->record(i).storedSize));
  }
}

TEST(R2004SectionStreamTest, ReleasedPagesBecomeOneGapThatANewPageReuses) {
  R2004TestController ctl;
  VyDwgR18FileInfo& info = *ctl.fileInfo();
  VyDwgR18FileSectionPtr a = sectionTestWrite(ctl, r2004Random(3 * 64, 12), 64, 1);
  VyDwgR18FileSectionPtr b = sectionTestWrite(ctl, r2004Random(64, 13), 64, 1);
  const int64_t first = ctl.pageAddress(a->record(0).id);
  a->releasePages();
  EXPECT_EQ(info.m_gaps.count(), 1u);
  EXPECT_EQ(info.m_gaps.total(), 3u * 96);
  EXPECT_EQ(info.m_pageIds.size(), 1u);

  info.m_incremental = true;
  info.m_appendAddress = static_cast<int64_t>(ctl.file->data.size());
  R2004Bytes again = r2004Random(64, 14);
  VyDwgR18FileSectionPtr c = sectionTestWrite(ctl, again, 64, 1);
  EXPECT_EQ(ctl.pageAddress(c->record(0).id), first);
  EXPECT_EQ(info.m_gaps.total(), 2u * 96);
  VyDwgR18FileSectionPtr r = sectionTestRead(ctl, sectionTestDescriptor(*c));
  EXPECT_EQ(sectionTestReadAll(*r, 64), again);
  // A page no gap holds goes to the append address, which then moves on.
  const int64_t append = info.m_appendAddress;
  sectionTestWrite(ctl, r2004Random(64 * 4, 15), 64 * 4, 1);
  EXPECT_GT(info.m_appendAddress, append);
}

TEST(R2004SectionStreamTest, AWholeFileReadsBackThroughItsMaps) {
  R2004TestController writer;
  VyDwgR18FileInfo& info = *writer.fileInfo();
  R2004Bytes header = r2004Repetitive(40000, 16);
  R2004Bytes classes = r2004Random(500, 17);
  const std::string longName(64, 'N'); // fills its field without a terminating zero
  VyDwgR18FileSectionPtr sections[] = {
      sectionTestWrite(writer, {}, 0x7400, 2, 0, 0, VyString()),
      sectionTestWrite(writer, header, 0x7400, 2, 0, 1, u"AcDb:Header"),
      sectionTestWrite(writer, classes, 0x7400, 1, 0, 2, VyString::fromUtf8(longName.c_str())),
  };
  auto placeSystemPage = [&](uint32_t type, const R2004Bytes& body, uint32_t size) {
    R2004Bytes page = r2004SystemPage(type, body);
    EXPECT_LE(page.size() + 20, size);
    R2004Bytes& f = writer.file->data;
    f.resize((f.size() + 31) & ~size_t(31), 0);
    const int64_t address = static_cast<int64_t>(f.size());
    f.insert(f.end(), page.begin(), page.end());
    f.resize(static_cast<size_t>(address) + size, 0);
    return address;
  };
  R2004Bytes sectionMap;
  for (uint32_t v : {3u, 2u, 0x7400u, 0u, 3u})
    r2004Put32(sectionMap, v);
  for (auto& s : sections) {
    R2004Bytes d = sectionTestDescriptor(*s);
    sectionMap.insert(sectionMap.end(), d.begin(), d.end());
  }
  int64_t at = placeSystemPage(VyDwgR18FileController::kSectionMapType, sectionMap, 0x400);
  info.m_sectionMapId = writer.addPage(0x400, at, nullptr);

  const int32_t mapId = info.m_highestPageId + 1;
  R2004Bytes pageMap;
  for (const auto& e : info.m_pages) {
    r2004Put32(pageMap, static_cast<uint32_t>(e->id));
    r2004Put32(pageMap, e->size);
  }
  r2004Put32(pageMap, static_cast<uint32_t>(mapId));
  r2004Put32(pageMap, 0x400);
  at = placeSystemPage(VyDwgR18FileController::kPageMapType, pageMap, 0x400);
  ASSERT_EQ(writer.addPage(0x400, at, nullptr), mapId);
  info.m_pageMapId = mapId;
  info.m_pageMapAddress = at;
  info.m_lastPageId = mapId;
  info.m_lastPageEnd = at + 0x400 - 0x100;
  uint8_t block[VyDwgR18FileInfo::kHeaderBlockSize];
  info.writeHeaderBlock(block);
  std::copy(block, block + sizeof(block), writer.file->data.begin() + 0x80);

  R2004TestController reader(writer.file->data);
  reader.fileInfo()->readHeaderBlock(reader.file->data.data() + 0x80);
  reader.readPageMap();
  reader.readSectionMap();
  VyDwgR18FileInfo& got = *reader.fileInfo();
  EXPECT_EQ(got.m_pages.size(), info.m_pages.size());
  ASSERT_EQ(got.m_sections->entryCount(), 3u);
  auto section = [&](const VyString& name) {
    VySmartPtr<VyRxObject> o = got.m_sections->getByKey(name);
    auto* s = dynamic_cast<VyDwgR18FileSection*>(o.get());
    EXPECT_NE(s, nullptr);
    return VyDwgR18FileSectionPtr(s);
  };
  EXPECT_EQ(sectionTestReadAll(*section(u"AcDb:Header"), 4096), header);
  EXPECT_EQ(sectionTestReadAll(*section(VyString::fromUtf8(longName.c_str())), 4096), classes);
  EXPECT_EQ(section(VyString())->length(), 0u);
}

TEST(R2004SectionStreamTest, EncipheredPagesNeedTheFilesSecurityObject) {
  R2004TestController writer;
  VyDwgR18FileSectionPtr w = sectionTestWrite(writer, r2004Random(100, 18), 64, 2, 1);
  // A controller without a security object over the same file and page list.
  VyDwgR18FileController plain;
  plain.setFileStream(writer.file.get());
  plain.setFileInfo(writer.fileInfo().get());
  VySmartPtr<R2004TestFile> d = r2004File(sectionTestDescriptor(*w));
  VyDwgR18FileSectionPtr r = VyDwgR18FileSection::createNew(&plain);
  r->readDescriptor(d.get());
  EXPECT_EQ(r2004ErrorCode([&] { r->readByte(); }), eHostAppCannotDecryptData);
  uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(r2004ErrorCode([&] { plain.encipherPage(bytes, 4); }), eHostAppCannotDecryptData);
  EXPECT_EQ(r2004ErrorCode([&] { plain.feedSignatureBytes(bytes, 4); }), eNotApplicable);
}
