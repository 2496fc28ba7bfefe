#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/dwg/r2007/VyDwgR21FileController.h"
#include "kit/dwg/r2007/VyDwgR21PagedStream.h"
#include "kit/dwg/r2007/VyR21Checksums.h"
#include "kit/dwg/r2007/VyRsCodec.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

namespace {

using R2007Bytes = std::vector<uint8_t>;

int r2007ErrorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return 0;
}

R2007Bytes r2007Data(size_t n, uint32_t seed, bool compressible) {
  std::mt19937 rng(seed);
  R2007Bytes out(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = compressible ? static_cast<uint8_t>("drawing"[i % 7] + (i / 700))
                          : static_cast<uint8_t>(rng());
  return out;
}

void r2007Put64(VyStreamBuf* s, uint64_t v) {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i)
    b[i] = static_cast<uint8_t>(v >> (8 * i));
  s->writeBytes(b, 8);
}

struct R2007SectionPlan {
  const char16_t* name;
  uint64_t maxPageSize;
  uint64_t encoding;
  bool compress;
  R2007Bytes data;
};

// Writes a whole file the way the writer lays it out: the sections' pages, the section map, the
// page map, then the header block.
class R2007FileWriter {
public:
  explicit R2007FileWriter(uint32_t seed = 4242) : controller(seed) {
    file = VyMemoryStream::createNew();
    controller.setStream(file.get());
  }

  void write(const std::vector<R2007SectionPlan>& plans) {
    std::vector<VyDwgR21FileSectionPtr> sections;
    for (const R2007SectionPlan& plan : plans) {
      VyDwgR21FileSectionPtr s = vyCreateDwgR21FileSection();
      s->setController(&controller);
      s->setName(VyString(plan.name));
      s->setNameHash(0x1000 + sections.size());
      s->setMaxPageSize(plan.maxPageSize);
      s->setEncoding(plan.encoding);
      s->setCompress(plan.compress);
      s->startWriting();
      if (!plan.data.empty())
        s->writeBytes(plan.data.data(), static_cast<uint32_t>(plan.data.size()));
      s->flush();
      sections.push_back(s);
    }
    VyDwgR21FileSectionPtr last = vyCreateDwgR21FileSection();
    last->setMaxPageSize(0xF800);
    last->setEncoding(4);
    sections.push_back(last);

    VyMemoryStreamPtr sectionMap = VyMemoryStream::createNew();
    for (const VyDwgR21FileSectionPtr& s : sections)
      s->writeDescriptor(sectionMap.get());
    VyDwgR21SystemPageInfo info;
    R2007Bytes page = toBytes(controller.buildSystemPage(
        sectionMap.get(), VyDwgR21FileController::systemPageSize(sectionMap->length()), 0, info));
    const uint64_t sectionMapId = controller.appendPage(page.data(), page.size());
    using C = VyDwgR21FileController;
    controller.setHeaderField(C::kSectionMapStoredSize, info.storedSize);
    controller.setHeaderField(C::kSectionMapSize, info.size);
    controller.setHeaderField(C::kSectionMapStoredCrc, info.storedCrc);
    controller.setHeaderField(C::kSectionMapCrc, info.crc);
    controller.setHeaderField(C::kSectionMapFactor, info.factor);
    controller.setHeaderField(C::kSectionMapId, sectionMapId);
    controller.setHeaderField(C::kSectionCountPlusOne, sections.size());

    // The page map lists itself too: its size follows from its own length.
    const uint64_t entries = controller.pageTable().size(); // the pages so far, plus itself
    const uint64_t mapSize = VyDwgR21FileController::systemPageSize(16 * entries);
    VyMemoryStreamPtr pageMap = VyMemoryStream::createNew();
    for (size_t id = 1; id < controller.pageTable().size(); ++id) {
      r2007Put64(pageMap.get(), controller.pageTable()[id].size);
      r2007Put64(pageMap.get(), id);
    }
    r2007Put64(pageMap.get(), mapSize);
    r2007Put64(pageMap.get(), entries);
    page = toBytes(controller.buildSystemPage(pageMap.get(), mapSize, 0, info));
    const uint64_t pageMapId = controller.appendPage(page.data(), page.size());
    EXPECT_EQ(pageMapId, entries);
    controller.setHeaderField(C::kPageMapOffset, controller.pageTable()[pageMapId].offset);
    controller.setHeaderField(C::kPageMapId, pageMapId);
    controller.setHeaderField(C::kPageMapStoredSize, info.storedSize);
    controller.setHeaderField(C::kPageMapSize, info.size);
    controller.setHeaderField(C::kPageMapStoredCrc, info.storedCrc);
    controller.setHeaderField(C::kPageMapCrc, info.crc);
    controller.setHeaderField(C::kPageMapFactor, info.factor);
    controller.setHeaderField(C::kPageCount, entries);
    if (!controller.headerField(C::kHighestPageId))
      controller.setHeaderField(C::kHighestPageId, entries);
    controller.writeFileHeader();
  }

  R2007Bytes bytes() {
    R2007Bytes out(file->length());
    file->rewind();
    file->readBytes(out.data(), static_cast<uint32_t>(out.size()));
    return out;
  }

  static R2007Bytes toBytes(const VyUInt8Array& a) {
    return R2007Bytes(a.getPtr(), a.getPtr() + a.length());
  }

  VyMemoryStreamPtr file;
  VyDwgR21FileController controller;
};

// Reads a file image back: header, page map, section map.
struct R2007FileReader {
  explicit R2007FileReader(const R2007Bytes& image) : controller(77) {
    file = VyMemoryStream::createNew();
    file->writeBytes(image.data(), static_cast<uint32_t>(image.size()));
    controller.setStream(file.get());
  }
  void open() {
    controller.readFileHeader();
    controller.readPageMap();
    controller.readSectionMap(sections);
  }
  R2007Bytes readAll(size_t index) {
    VyDwgR21FileSection& s = *sections[index];
    R2007Bytes out(s.length());
    s.rewind();
    if (!out.empty())
      s.readBytes(out.data(), static_cast<uint32_t>(out.size()));
    return out;
  }
  VyMemoryStreamPtr file;
  VyDwgR21FileController controller;
  std::vector<VyDwgR21FileSectionPtr> sections;
};

const std::vector<R2007SectionPlan>& r2007Plans() {
  static const std::vector<R2007SectionPlan> plans = {
      {u"AcDb:Packed", 0x200, 4, true, r2007Data(5000, 1, true)},
      {u"AcDb:Noise", 0x300, 4, true, r2007Data(2000, 2, false)},
      {u"AcDb:Appended", 0x180, 1, false, r2007Data(1000, 3, false)},
      {u"AcDb:Empty", 0x100, 4, true, {}},
  };
  return plans;
}

// Streams and sections are kit objects: the runtime must be up.
class R2007FileLayout : public ::testing::Test {
protected:
  void SetUp() override { vyrxInitialize(&m_services); }
  void TearDown() override { vyrxUninitialize(); }
  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

} // namespace

TEST_F(R2007FileLayout, WrittenFileReadsBackSectionBySection) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  const R2007Bytes image = writer.bytes();
  // The header block is written at 0x80 and again at the end of the file.
  ASSERT_GT(image.size(), 0x480u + 0x400u);
  EXPECT_EQ(0, std::memcmp(image.data() + 0x80, image.data() + image.size() - 0x400, 0x400));

  R2007FileReader reader(image);
  reader.open();
  ASSERT_EQ(reader.sections.size(), r2007Plans().size() + 1);
  using C = VyDwgR21FileController;
  EXPECT_EQ(reader.controller.headerField(C::kFileSize), image.size());
  EXPECT_EQ(reader.controller.headerField(C::kRandomSeed),
            writer.controller.headerField(C::kRandomSeed));
  for (size_t i = 0; i < r2007Plans().size(); ++i) {
    const R2007SectionPlan& plan = r2007Plans()[i];
    EXPECT_EQ(VyString(reader.sections[i]->name()), VyString(plan.name));
    EXPECT_EQ(reader.sections[i]->encoding(), plan.encoding);
    EXPECT_EQ(reader.readAll(i), plan.data) << i;
  }
  EXPECT_TRUE(reader.sections.back()->name().isEmpty());
  // Compression pays off for the repetitive section only; stored pages of the others are copies.
  for (const VyDwgR21PageRecord& r : reader.sections[0]->pages())
    EXPECT_LT(r.storedSize, r.dataSize);
  for (const VyDwgR21PageRecord& r : reader.sections[2]->pages())
    EXPECT_EQ(r.storedSize, r.dataSize);
  // An empty section still has its one page, of data size 0.
  ASSERT_EQ(reader.sections[3]->pages().size(), 1u);
  EXPECT_EQ(reader.sections[3]->pages()[0].dataSize, 0u);
}

TEST_F(R2007FileLayout, SeekTellAndReadsAcrossPages) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  R2007FileReader reader(writer.bytes());
  reader.open();
  VyDwgR21FileSection& s = *reader.sections[0];
  const R2007Bytes& data = r2007Plans()[0].data;
  ASSERT_EQ(s.length(), data.size());

  // Three pages in one read, starting inside the first.
  R2007Bytes got(0x500);
  EXPECT_EQ(s.seek(0x100, kVySeekFromStart), 0x100u);
  s.readBytes(got.data(), static_cast<uint32_t>(got.size()));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + 0x100));
  EXPECT_EQ(s.tell(), 0x600u);
  EXPECT_EQ(s.readByte(), data[0x600]);

  EXPECT_EQ(s.seek(-10, kVySeekFromEnd), data.size() - 10);
  EXPECT_EQ(s.readByte(), data[data.size() - 10]);
  EXPECT_EQ(s.seek(-1, kVySeekFromCurrent), data.size() - 10);
  EXPECT_EQ(s.readByte(), data[data.size() - 10]);

  s.seek(0, kVySeekFromEnd);
  EXPECT_EQ(s.tell(), data.size());
  EXPECT_TRUE(s.isEof());
  EXPECT_EQ(r2007ErrorCode([&] { s.readByte(); }), eUnexpectedEndOfFile);
  s.seek(-3, kVySeekFromEnd);
  uint8_t four[4];
  EXPECT_EQ(r2007ErrorCode([&] { s.readBytes(four, 4); }), eUnexpectedEndOfFile);
  EXPECT_EQ(s.tell(), data.size() - 3); // a short read consumes nothing
  s.readBytes(four, 0);
  EXPECT_EQ(r2007ErrorCode([&] { s.seek(1, kVySeekFromEnd); }), eUnexpectedEndOfFile);
  EXPECT_EQ(r2007ErrorCode([&] { s.seek(0, static_cast<VySeekOrigin>(3)); }), eInvalidInput);
  s.rewind();
  EXPECT_EQ(s.readByte(), data[0]);
}

TEST_F(R2007FileLayout, WritingFillsPagesAsTheyComplete) {
  R2007FileWriter writer;
  VyDwgR21FileSectionPtr s = vyCreateDwgR21FileSection();
  s->setController(&writer.controller);
  s->setMaxPageSize(0x100);
  s->setEncoding(4);
  s->startWriting();
  const R2007Bytes data = r2007Data(0x100, 9, false);
  s->writeBytes(data.data(), 0x80);
  EXPECT_TRUE(writer.controller.pageTable().empty());
  s->writeBytes(data.data() + 0x80, 0x80);
  // The page went out the moment it filled; flush has nothing left.
  EXPECT_EQ(writer.controller.pageTable().size(), 2u);
  s->flush();
  EXPECT_EQ(writer.controller.pageTable().size(), 2u);
  EXPECT_EQ(s->length(), 0x100u);
  EXPECT_NE(s->pages()[0].pageId, 0u);
  // Pages start at 0x480 and take whole multiples of 32 bytes.
  EXPECT_EQ(writer.controller.pageTable()[1].offset, 0u);
  EXPECT_EQ(writer.controller.pageTable()[1].size % 32, 0u);
  EXPECT_EQ(writer.file->length(), 0x480u + writer.controller.pageTable()[1].size);
}

TEST_F(R2007FileLayout, SingleByteDamageInEveryPageIsCorrected) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  R2007Bytes image = writer.bytes();
  // One byte in the header block, and two in every page (its first and its last codeword byte).
  image[0x80 + 5] ^= 0x5A;
  const std::vector<VyDwgR21PageEntry>& table = writer.controller.pageTable();
  for (size_t id = 1; id < table.size(); ++id) {
    image[0x480 + table[id].offset] ^= 0xA5;
    image[0x480 + table[id].offset + 254] ^= 0x01;
  }
  R2007FileReader reader(image);
  reader.open();
  for (size_t i = 0; i < r2007Plans().size(); ++i)
    EXPECT_EQ(reader.readAll(i), r2007Plans()[i].data) << i;
}

TEST_F(R2007FileLayout, DamageBeyondCorrectionIsACrcMismatch) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  const R2007Bytes clean = writer.bytes();
  // A burst of 40 bytes puts more than two errors into every codeword of the first data page.
  R2007Bytes image = clean;
  for (size_t i = 0; i < 40; ++i)
    image[0x480 + 10 + i] ^= 0xFF;
  R2007FileReader reader(image);
  reader.open();
  uint8_t b;
  EXPECT_EQ(r2007ErrorCode([&] { reader.sections[0]->readBytes(&b, 1); }), eCrcDoesNotMatch);
  // The page stays unloaded: reading again checks it again.
  EXPECT_EQ(r2007ErrorCode([&] { reader.sections[0]->readBytes(&b, 1); }), eCrcDoesNotMatch);
  // The other sections are unaffected.
  EXPECT_EQ(reader.readAll(1), r2007Plans()[1].data);

  // The header block: nine errors in each of its three codewords.
  image = clean;
  for (size_t i = 0; i < 27; ++i)
    image[0x80 + 100 + i] ^= 0x33;
  R2007FileReader header(image);
  EXPECT_EQ(r2007ErrorCode([&] { header.controller.readFileHeader(); }), eCrcDoesNotMatch);
}

TEST_F(R2007FileLayout, PageTableSizeIsBoundedByTheFile) {
  R2007FileWriter writer;
  writer.controller.setHeaderField(VyDwgR21FileController::kHighestPageId, 1ull << 40);
  writer.write(r2007Plans());
  R2007FileReader reader(writer.bytes());
  reader.controller.readFileHeader();
  EXPECT_EQ(r2007ErrorCode([&] { reader.controller.readPageMap(); }), eDwgFileNeedsRecovery);
}

TEST_F(R2007FileLayout, PageIdsOutsideTheTable) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  R2007FileReader reader(writer.bytes());
  reader.open();
  const uint64_t count = reader.controller.pageTable().size();
  EXPECT_EQ(r2007ErrorCode([&] { reader.controller.pageOffset(count); }), eInvalidIndex);
  EXPECT_EQ(r2007ErrorCode([&] { reader.controller.pageSize(~0ull); }), eInvalidIndex);
  // A page map that names an id above the highest one needs recovery.
  R2007FileWriter low;
  low.controller.setHeaderField(VyDwgR21FileController::kHighestPageId, 2);
  low.write(r2007Plans());
  R2007FileReader lowReader(low.bytes());
  lowReader.controller.readFileHeader();
  EXPECT_EQ(r2007ErrorCode([&] { lowReader.controller.readPageMap(); }), eDwgFileNeedsRecovery);
}

TEST_F(R2007FileLayout, CraftedDescriptorsNeedRecovery) {
  struct Case {
    const char* what;
    uint64_t nameLength;
    uint64_t pageCount;
    size_t tailBytes;
  };
  const Case cases[] = {
      {"page count beyond the data", 0, 1ull << 58, 56},
      {"name beyond the data", 1ull << 40, 0, 16},
      {"truncated fields", 0, 0, 0},
  };
  for (const Case& c : cases) {
    VyMemoryStreamPtr ms = VyMemoryStream::createNew();
    const uint64_t fields[8] = {100, 0x100, 0, 7, c.nameLength, 0, 4, c.pageCount};
    for (int i = 0; i < (c.tailBytes || c.nameLength || c.pageCount ? 8 : 5); ++i)
      r2007Put64(ms.get(), fields[i]);
    R2007Bytes tail(c.tailBytes, 0);
    if (!tail.empty())
      ms->writeBytes(tail.data(), static_cast<uint32_t>(tail.size()));
    ms->rewind();
    VyDwgR21FileSectionPtr s = vyCreateDwgR21FileSection();
    EXPECT_EQ(r2007ErrorCode([&] { s->readDescriptor(ms.get()); }), eDwgFileNeedsRecovery)
        << c.what;
  }
}

TEST_F(R2007FileLayout, SystemPageSizing) {
  struct Case {
    uint64_t size;
    uint64_t pageSize;
  };
  // Room for two copies, whole codewords, rounded to 32, at least 1024.
  const Case cases[] = {{0, 1024}, {100, 1024}, {1000, 2304}, {4000, 8672}};
  for (const Case& c : cases)
    EXPECT_EQ(VyDwgR21FileController::systemPageSize(c.size), c.pageSize) << c.size;
}

TEST_F(R2007FileLayout, EncryptedPagesNeedTheEncryptionService) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  R2007FileReader reader(writer.bytes());
  reader.open();
  // Files of maintenance version 1 or lower keep encrypted pages as they are.
  VyDwgR21FileSection& s = *reader.sections[1];
  s.setEncrypted(1);
  reader.controller.setMaintenanceVersion(1);
  EXPECT_EQ(reader.readAll(1), r2007Plans()[1].data);
  // Later ones decipher them; without a registered service that is 308.
  VyDwgR21FileSection& other = *reader.sections[2];
  other.setEncrypted(1);
  reader.controller.setMaintenanceVersion(2);
  uint8_t b;
  EXPECT_EQ(r2007ErrorCode([&] { other.readBytes(&b, 1); }), eHostAppCannotDecryptData);

  R2007FileWriter encrypting;
  VyDwgR21FileSectionPtr section = vyCreateDwgR21FileSection();
  section->setController(&encrypting.controller);
  section->setMaxPageSize(0x100);
  section->setEncoding(4);
  section->setEncrypted(1);
  section->startWriting();
  EXPECT_EQ(r2007ErrorCode([&] { section->flush(); }), eHostAppCannotDecryptData);
}

namespace {

// A header block built by hand from a record, so that the reader's checks can be driven one at
// a time.
struct R2007HeaderPlan {
  int32_t version = 27;
  int32_t storedSize = 0; // 0: the record's own size, raw
  int32_t second = -1;
  bool breakKeyCheck = false;
  bool breakHeaderCrc = false;
};

void r2007PutLe(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

R2007Bytes r2007HeaderImage(const std::vector<uint64_t>& fields, const R2007HeaderPlan& plan) {
  const bool v26 = vyDwgIs(plan.version, VyDwgRelease::k2007Beta);
  const uint32_t recordBytes = v26 ? 232 : 272;
  R2007Bytes record(recordBytes, 0);
  static const int order26[29] = {0,  1,  -1, -1, -1, -1, 33, 8,  7,  6,  5,  9,  11, 10, 12,
                                  13, -1, -1, 3,  2,  16, 24, 23, 21, 25, 26, 22, -1, 27};
  const size_t crcAt = v26 ? 48 : 264;
  for (uint32_t i = 0; i < recordBytes / 8; ++i) {
    const int field = v26 ? order26[i] : int(i);
    if (field >= 0 && field != 33)
      r2007PutLe(record.data() + 8 * i, fields[field], 8);
  }
  uint64_t crc = v26 ? vyR21Crc64Ecma(record.data(), recordBytes, 0)
                     : vyR21Crc64EcmaSum(record.data(), recordBytes, 0);
  if (plan.breakHeaderCrc)
    crc ^= 1;
  r2007PutLe(record.data() + crcAt, crc, 8);

  R2007Bytes unit(717, 0);
  const uint64_t key = 0x0123456789ABCDEFull;
  uint8_t pair[16];
  r2007PutLe(pair, key, 8);
  r2007PutLe(pair + 8, v26 ? key : vyR21Rotate(key, key), 8);
  uint64_t keyCheck = v26 ? vyR21Crc64(pair, 16, 0) : vyR21Crc64Ecma(pair, 16, 0);
  if (plan.breakKeyCheck)
    keyCheck ^= 0x100;
  const uint64_t dataCrc = v26 ? vyR21Crc64Ecma(record.data(), recordBytes, 0)
                               : vyR21Crc64EcmaSum(record.data(), recordBytes, 0);
  const int32_t s = plan.storedSize ? plan.storedSize : -int32_t(recordBytes);
  r2007PutLe(unit.data() + (v26 ? 0 : 8), key, 8);
  r2007PutLe(unit.data() + (v26 ? 8 : 0), keyCheck, 8);
  r2007PutLe(unit.data() + (v26 ? 24 : 16), dataCrc, 8);
  r2007PutLe(unit.data() + (v26 ? 16 : 24), uint32_t(s), 4);
  r2007PutLe(unit.data() + (v26 ? 20 : 28), uint32_t(plan.second), 4);
  std::copy(record.begin(), record.end(), unit.begin() + 32);

  R2007Bytes image(0x480 + 64, 0);
  VyRsCodec::codeB().encodeInterleaved(image.data() + 0x80, unit.data(), 717, nullptr);
  return image;
}

} // namespace

TEST_F(R2007FileLayout, HeaderBlockChecks) {
  using C = VyDwgR21FileController;
  std::vector<uint64_t> fields(34, 0);
  for (uint32_t i = 0; i < 34; ++i)
    fields[i] = 0x1000 + i;
  fields[C::kDataPageSeed] = 0; // the map seeds then read as 0
  struct Case {
    const char* what;
    R2007HeaderPlan plan;
    int expected;
  };
  const Case cases[] = {
      {"raw record", {27, 0, -1, false, false}, 0},
      {"pre-release raw record", {26, 0, -1, false, false}, 0},
      {"stored size above the record", {27, 300, 0, false, false}, eInvalidInput},
      {"second field positive", {27, 100, 1, false, false}, eInvalidInput},
      {"negative size other than the record's", {27, -5, -1, false, false}, eInvalidInput},
      {"raw size without its marker", {27, -272, 0, false, false}, eInvalidInput},
      {"key check", {27, 0, -1, true, false}, 81},
      {"header crc", {27, 0, -1, false, true}, 81},
  };
  for (const Case& c : cases) {
    const R2007Bytes image = r2007HeaderImage(fields, c.plan);
    R2007FileReader reader(image);
    reader.controller.setFileVersion(c.plan.version);
    EXPECT_EQ(r2007ErrorCode([&] { reader.controller.readFileHeader(); }), c.expected) << c.what;
    if (c.expected)
      continue;
    EXPECT_EQ(reader.controller.headerField(C::kPageMapId), fields[C::kPageMapId]) << c.what;
    EXPECT_EQ(reader.controller.headerField(C::kHighestPageId), fields[C::kHighestPageId]);
    EXPECT_EQ(reader.controller.headerField(C::kSectionMapFactor), fields[C::kSectionMapFactor]);
    EXPECT_EQ(reader.controller.headerField(C::kPageMapSeed), 0u) << c.what;
    EXPECT_EQ(reader.controller.headerField(C::kSectionMapSeed), 0u) << c.what;
  }

  // With a data-page seed the map seeds are ten-bit coded.
  VyR21RandomGenerator g;
  g.seed(3, 4);
  fields[C::kDataPageSeed] = 9;
  fields[C::kPageMapSeed] = vyR21EncodeTenBits(g, 0x155);
  fields[C::kSectionMapSeed] = vyR21EncodeTenBits(g, 0x2AA);
  R2007FileReader reader(r2007HeaderImage(fields, R2007HeaderPlan()));
  reader.controller.readFileHeader();
  EXPECT_EQ(reader.controller.headerField(C::kPageMapSeed), 0x155u);
  EXPECT_EQ(reader.controller.headerField(C::kSectionMapSeed), 0x2AAu);
  EXPECT_EQ(reader.controller.headerField(C::kDataPageSeed), 9u);
}

TEST_F(R2007FileLayout, ATruncatedFileNeedsRecovery) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  R2007Bytes image = writer.bytes();
  // Cut inside the pages: the trailing copy and the page map are gone, the header says otherwise.
  image.resize(image.size() - 0x400 - 64);
  R2007FileReader reader(image);
  reader.controller.readFileHeader();
  EXPECT_EQ(r2007ErrorCode([&] { reader.controller.readPageMap(); }), eDwgFileNeedsRecovery);
  // Too short even for the header block.
  R2007FileReader tiny(R2007Bytes(0x100, 0));
  EXPECT_EQ(r2007ErrorCode([&] { tiny.controller.readFileHeader(); }), eDwgFileNeedsRecovery);
}

// Header fields that pass every checksum but say anything at all: reading ends in an error or
// in data, never outside the buffers, and no count from the file sizes an allocation unchecked.
TEST_F(R2007FileLayout, HostileHeaderFieldsEndInErrors) {
  using C = VyDwgR21FileController;
  R2007FileWriter writer;
  writer.write(r2007Plans());
  const R2007Bytes clean = writer.bytes();
  R2007FileReader good(clean);
  good.open();
  std::vector<uint64_t> base(34);
  for (uint32_t i = 0; i < 34; ++i)
    base[i] = good.controller.headerField(i);

  std::mt19937_64 rng(53);
  const uint32_t targets[] = {C::kPageMapStoredCrc,  C::kPageMapFactor,        C::kPageMapOffset,
                              C::kPageMapStoredSize, C::kPageMapSize,          C::kHighestPageId,
                              C::kPageMapCrc,        C::kSectionMapStoredSize, C::kSectionMapId,
                              C::kSectionMapSize,    C::kSectionMapFactor,     C::kSectionMapCrc};
  int errors = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint64_t> fields = base;
    const uint32_t field = targets[rng() % (sizeof(targets) / sizeof(targets[0]))];
    switch (rng() % 4) {
    case 0:
      fields[field] = rng();
      break;
    case 1:
      fields[field] = rng() % 4096;
      break;
    case 2:
      fields[field] = ~0ull - rng() % 4;
      break;
    default:
      fields[field] += 1 + rng() % 64;
      break;
    }
    R2007Bytes image = clean;
    const R2007Bytes header = r2007HeaderImage(fields, R2007HeaderPlan());
    std::copy(header.begin() + 0x80, header.begin() + 0x480, image.begin() + 0x80);
    R2007FileReader reader(image);
    try {
      reader.open();
      for (size_t i = 0; i + 1 < reader.sections.size(); ++i)
        reader.readAll(i);
    } catch (const VyError& e) {
      ++errors;
      EXPECT_TRUE(e.code() == eDwgFileNeedsRecovery || e.code() == eCrcDoesNotMatch ||
                  e.code() == eInvalidIndex || e.code() == eUnexpectedEndOfFile ||
                  e.code() == eInvalidInput)
          << "field " << field << " code " << e.code();
    }
  }
  EXPECT_GT(errors, 0);
}

TEST_F(R2007FileLayout, ReadingCursorsShareTheSectionsPages) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  R2007FileReader reader(writer.bytes());
  reader.open();
  const R2007Bytes& data = r2007Plans()[0].data;
  const VyDwgR21FileSectionPtr section = reader.sections[0];

  // Several threads read the whole section through cursors of their own.
  std::vector<R2007Bytes> got(4, R2007Bytes(data.size()));
  std::vector<std::thread> threads;
  for (uint32_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&, i] {
      VyDwgR21PagedStreamMTHelperPtr cursor = vyCreateDwgR21PagedStreamMTHelper(section, i);
      // Backwards page by page, so that the threads meet on pages in different orders.
      for (uint64_t at = data.size(); at > 0;) {
        const uint64_t from = at > 0x180 ? at - 0x180 : 0;
        cursor->seek(static_cast<int64_t>(from), kVySeekFromStart);
        cursor->readBytes(got[i].data() + from, static_cast<uint32_t>(at - from));
        at = from;
      }
    });
  for (std::thread& t : threads)
    t.join();
  for (const R2007Bytes& g : got)
    EXPECT_EQ(g, data);

  // A cursor moves on its own and never writes.
  VyDwgR21PagedStreamMTHelperPtr cursor = vyCreateDwgR21PagedStreamMTHelper(section, 0);
  section->seek(10, kVySeekFromStart);
  EXPECT_EQ(cursor->tell(), 0u);
  EXPECT_EQ(cursor->readByte(), data[0]);
  cursor->seek(0, kVySeekFromEnd);
  EXPECT_TRUE(cursor->isEof());
  EXPECT_EQ(r2007ErrorCode([&] { cursor->readByte(); }), eUnexpectedEndOfFile);
  EXPECT_EQ(r2007ErrorCode([&] { cursor->writeByte(1); }), eNotApplicable);
  EXPECT_EQ(section->tell(), 10u);
}

TEST_F(R2007FileLayout, HeaderBlockRepeatsItsUnitAndPadsFromTheSeed) {
  R2007FileWriter writer;
  writer.write(r2007Plans());
  const R2007Bytes image = writer.bytes();
  R2007Bytes unit(717);
  ASSERT_TRUE(VyRsCodec::codeB().decodeInterleaved(unit.data(), image.data() + 0x80, 717, 3));
  int32_t stored;
  std::memcpy(&stored, unit.data() + 24, 4);
  const uint32_t storedBytes = stored < 0 ? 272u : uint32_t(stored);
  const size_t unitBytes = 32 + ((storedBytes + 7) & ~7u);
  const size_t repeats = 717 / unitBytes;
  ASSERT_GE(repeats, 2u);
  for (size_t r = 1; r < repeats; ++r)
    EXPECT_EQ(0, std::memcmp(unit.data(), unit.data() + r * unitBytes, unitBytes)) << r;

  // Whatever is padded comes from the pad block of the seed stored in the header.
  const uint64_t seed = writer.controller.headerField(VyDwgR21FileController::kRandomSeed);
  VyR21RandomGenerator g;
  g.seed(static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32));
  EXPECT_EQ(0, std::memcmp(image.data() + 0x80 + 765, g.padBlock(), 984 - 765));
  EXPECT_EQ(
      0, std::memcmp(unit.data() + repeats * unitBytes, g.padBlock(), 717 - repeats * unitBytes));
  EXPECT_EQ(
      0, std::memcmp(unit.data() + 32 + storedBytes, g.padBlock(), unitBytes - 32 - storedBytes));
  // The check record carries the coded flags (0) at the end of the block.
  VyR21HeaderCheck check;
  check.read(image.data() + 0x80 + 0x3D8);
  EXPECT_EQ(vyR21DecodeTenBits(check.codedFlags), 0u);
}
