#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PlFiles.h"
#include "platform/PlSystem.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFileBuf.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

// Registers the stream records for the suite unless the runtime already has them.
class StreamTestRecords : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyStreamBuf::desc()) {
      VyStreamBuf::rxInit();
      m_ownStreamBuf = true;
    }
    if (!VyMemoryStream::desc()) {
      VyMemoryStream::rxInit();
      m_ownMemoryStream = true;
    }
  }
  void TearDown() override {
    if (m_ownMemoryStream)
      VyMemoryStream::rxUninit();
    if (m_ownStreamBuf)
      VyStreamBuf::rxUninit();
  }
  bool m_ownStreamBuf = false;
  bool m_ownMemoryStream = false;
};

std::vector<uint8_t> streamTestPattern(size_t n, uint32_t seed = 1) {
  std::vector<uint8_t> v(n);
  uint32_t x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    v[i] = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

// A stream that implements only its name: every other operation keeps the base behaviour.
class StreamTestNameOnly : public VyStreamBuf {
public:
  VyString fileName() override { return VyString(u"only-a-name"); }
};

// Records the size of every write it receives and counts bytes without keeping them.
class StreamTestSink : public VyStreamBuf {
public:
  void writeBytes(const void*, uint32_t count) override {
    chunks.push_back(count);
    total += count;
  }
  std::vector<uint32_t> chunks;
  uint64_t total = 0;
};

// A procedurally generated source of any length (byte i is i mod 251).
class StreamTestSynthetic : public VyStreamBuf {
public:
  explicit StreamTestSynthetic(uint64_t len) : m_len(len) {}
  uint64_t length() override { return m_len; }
  uint64_t seek(int64_t offset, VySeekOrigin origin) override {
    m_pos = vySeekTarget(offset, origin, m_pos, m_len, m_len);
    return m_pos;
  }
  void readBytes(void* buffer, uint32_t count) override {
    if (count > m_len - m_pos)
      throw VyError(eUnexpectedEndOfFile);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < count && i < 16; ++i)
      out[i] = static_cast<uint8_t>((m_pos + i) % 251);
    m_pos += count;
  }

private:
  uint64_t m_len;
  uint64_t m_pos = 0;
};

TEST_F(StreamTestRecords, BaseOperationsAreNotApplicable) {
  VyStaticRxObject<StreamTestNameOnly> s;
  EXPECT_EQ(s.fileName(), VyString(u"only-a-name"));
  EXPECT_EQ(s.shareMode(), 0u);
  uint8_t b = 0;
  EXPECT_EQ(vyTestErrorCode([&] { s.length(); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.tell(); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.isEof(); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.truncate(); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.rewind(); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.seek(0, kVySeekFromStart); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.readByte(); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.readBytes(&b, 1); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.writeByte(1); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { s.writeBytes(&b, 1); }), eNotApplicable);
  VyStaticRxObject<VyStreamBuf> plain;
  EXPECT_TRUE(plain.fileName().isEmpty());
}

TEST_F(StreamTestRecords, ClassRecords) {
  ASSERT_NE(VyStreamBuf::desc(), nullptr);
  EXPECT_EQ(VyStreamBuf::desc()->name(), VyString(u"VyStreamBuf"));
  EXPECT_EQ(VyStreamBuf::desc()->myParent(), VyRxObject::desc());
  EXPECT_EQ(VyMemoryStream::desc()->name(), VyString(u"VyMemoryStream"));
  EXPECT_EQ(VyMemoryStream::desc()->myParent(), VyStreamBuf::desc());
  EXPECT_EQ(vyTestErrorCode([] { VyStreamBuf::rxInit(); }), eExtendedError);
  VyMemoryStreamPtr m = VyMemoryStream::createNew();
  EXPECT_TRUE(m->isKindOf(VyStreamBuf::desc()));
  EXPECT_EQ(m->runtimeClass(), VyMemoryStream::desc());
  VySmartPtr<VyStreamBuf> asStream(m);
  EXPECT_EQ(asStream.get(), m.get());
}

TEST(StreamRecordsMissing, UninitIsRefusedAndCreateNewNeedsTheRecord) {
  if (VyMemoryStream::desc())
    GTEST_SKIP() << "the runtime holds the records";
  EXPECT_EQ(vyTestErrorCode([] { VyMemoryStream::rxUninit(); }), eNotInitializedYet);
  EXPECT_EQ(vyTestErrorCode([] { VyMemoryStream::createNew(); }), eNotThatKindOfClass);
}

TEST_F(StreamTestRecords, MemoryStreamReadWriteAcrossPages) {
  VyMemoryStreamPtr m = VyMemoryStream::createNew(7);
  EXPECT_EQ(m->pageDataSize(), 7u);
  EXPECT_EQ(m->length(), 0u);
  EXPECT_TRUE(m->isEof());
  std::vector<uint8_t> data = streamTestPattern(1000);
  m->writeBytes(data.data(), 500);
  m->setPageDataSize(100); // later pages are larger
  for (size_t i = 500; i < 1000; ++i)
    m->writeByte(data[i]);
  EXPECT_EQ(m->length(), 1000u);
  EXPECT_EQ(m->tell(), 1000u);
  m->rewind();
  EXPECT_FALSE(m->isEof());
  std::vector<uint8_t> back(1000);
  m->readBytes(back.data(), 1000);
  EXPECT_EQ(back, data);
  EXPECT_TRUE(m->isEof());
  // Random access reads the right page.
  for (uint64_t pos : {999u, 0u, 493u, 7u, 6u, 500u, 499u}) {
    m->seek(static_cast<int64_t>(pos), kVySeekFromStart);
    EXPECT_EQ(m->readByte(), data[pos]) << pos;
  }
  // Overwrite in the middle keeps the length.
  m->seek(-10, kVySeekFromEnd);
  const uint8_t z[4] = {0, 0, 0, 0};
  m->writeBytes(z, 4);
  EXPECT_EQ(m->length(), 1000u);
  EXPECT_EQ(m->tell(), 994u);
  m->seek(-4, kVySeekFromCurrent);
  EXPECT_EQ(m->readByte(), 0);
}

TEST_F(StreamTestRecords, MemoryStreamBoundsAreChecked) {
  VyMemoryStreamPtr m = VyMemoryStream::createNew();
  EXPECT_EQ(m->pageDataSize(), 8192u);
  const uint8_t d[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  m->writeBytes(d, 10);
  m->seek(6, kVySeekFromStart);
  uint8_t out[8];
  std::memset(out, 0xEE, sizeof out);
  // Reading past the end fails before anything is delivered and leaves the position.
  EXPECT_EQ(vyTestErrorCode([&] { m->readBytes(out, 5); }), eUnexpectedEndOfFile);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(m->tell(), 6u);
  m->readBytes(out, 4);
  EXPECT_EQ(out[3], 10);
  EXPECT_EQ(vyTestErrorCode([&] { m->readByte(); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { m->readBytes(nullptr, 1); }), eInvalidInput);
  m->readBytes(nullptr, 0);
  // Seeking: beyond the length or before the start is an unexpected end; unknown origins invalid.
  EXPECT_EQ(m->seek(10, kVySeekFromStart), 10u);
  EXPECT_EQ(vyTestErrorCode([&] { m->seek(11, kVySeekFromStart); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { m->seek(1, kVySeekFromEnd); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { m->seek(-11, kVySeekFromEnd); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { m->seek(INT64_MIN, kVySeekFromCurrent); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { m->seek(INT64_MAX, kVySeekFromCurrent); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { m->seek(0, static_cast<VySeekOrigin>(3)); }), eInvalidInput);
  EXPECT_EQ(m->tell(), 10u);
  EXPECT_EQ(m->seek(-10, kVySeekFromCurrent), 0u);
  // Truncation at the position.
  m->seek(4, kVySeekFromStart);
  m->truncate();
  EXPECT_EQ(m->length(), 4u);
  EXPECT_TRUE(m->isEof());
  EXPECT_EQ(vyTestErrorCode([&] { m->setPageDataSize(0); }), eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([&] { m->writeBytes(nullptr, 3); }), eInvalidInput);
}

TEST_F(StreamTestRecords, MemoryStreamReserve) {
  VyMemoryStreamPtr m = VyMemoryStream::createNew(16);
  m->reserve(100);
  EXPECT_EQ(m->length(), 0u); // capacity only
  std::vector<uint8_t> d = streamTestPattern(100);
  m->writeBytes(d.data(), 100);
  m->rewind();
  std::vector<uint8_t> back(100);
  m->readBytes(back.data(), 100);
  EXPECT_EQ(back, d);
  // A reservation no machine could hold is refused at once.
  EXPECT_EQ(vyTestErrorCode([&] { m->reserve(UINT64_MAX / 2); }), eOutOfMemory);
  EXPECT_EQ(m->length(), 100u);
}

TEST_F(StreamTestRecords, MemoryStreamNamesAreDistinct) {
  VyMemoryStreamPtr a = VyMemoryStream::createNew();
  VyMemoryStreamPtr b = VyMemoryStream::createNew();
  std::string na = a->fileName().toUtf8(), nb = b->fileName().toUtf8();
  EXPECT_NE(na, nb);
  for (const std::string& n : {na, nb}) {
    ASSERT_EQ(n.size(), 14u + 16u + 4u) << n;
    EXPECT_EQ(n.substr(0, 14), "MemoryStream0x");
    EXPECT_EQ(n.substr(30), ".TMP");
    EXPECT_EQ(n.substr(14, 16).find_first_not_of("0123456789ABCDEF"), std::string::npos) << n;
  }
  EXPECT_EQ(a->fileName(), a->fileName());
}

TEST_F(StreamTestRecords, CopyFromTheCurrentPositionInPieces) {
  VyMemoryStreamPtr m = VyMemoryStream::createNew();
  std::vector<uint8_t> d = streamTestPattern(10000);
  m->writeBytes(d.data(), 10000);
  m->seek(1000, kVySeekFromStart);
  VyStaticRxObject<StreamTestSink> sink;
  m->copyRangeTo(&sink);
  EXPECT_EQ(sink.chunks, (std::vector<uint32_t>{4096, 4096, 808}));
  EXPECT_EQ(m->tell(), 10000u);
}

TEST_F(StreamTestRecords, CopyRanges) {
  VyMemoryStreamPtr src = VyMemoryStream::createNew();
  std::vector<uint8_t> d = streamTestPattern(300);
  src->writeBytes(d.data(), 300);
  struct Case {
    uint64_t position, start, end;
    size_t from, to;
  } cases[] = {
      {300, 5, 0, 5, 300},                          // start only: to the end
      {300, 0, 100, 0, 100},                        // end only: rewinds first
      {120, 0, 0, 120, 300},                        // neither: from the position
      {0, 10, 20, 10, 20},   {300, 0, 0, 300, 300}, // nothing left
      {0, 7, 7, 7, 7},
  };
  for (const Case& c : cases) {
    src->seek(static_cast<int64_t>(c.position), kVySeekFromStart);
    VyMemoryStreamPtr dst = VyMemoryStream::createNew();
    src->copyRangeTo(dst.get(), c.start, c.end);
    ASSERT_EQ(dst->length(), c.to - c.from) << c.start << ".." << c.end;
    std::vector<uint8_t> got(c.to - c.from);
    dst->rewind();
    dst->readBytes(got.data(), static_cast<uint32_t>(got.size()));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), d.begin() + c.from)) << c.start;
    EXPECT_EQ(src->tell(), c.to);
  }
}

TEST_F(StreamTestRecords, CopyRefusesBadRanges) {
  VyMemoryStreamPtr src = VyMemoryStream::createNew();
  std::vector<uint8_t> d = streamTestPattern(50);
  src->writeBytes(d.data(), 50);
  src->seek(3, kVySeekFromStart);
  VyMemoryStreamPtr dst = VyMemoryStream::createNew();
  // A start beyond the end is refused instead of wrapping round.
  EXPECT_EQ(vyTestErrorCode([&] { src->copyRangeTo(dst.get(), 20, 10); }), eInvalidInput);
  EXPECT_EQ(src->tell(), 3u);
  EXPECT_EQ(dst->length(), 0u);
  EXPECT_EQ(vyTestErrorCode([&] { src->copyRangeTo(nullptr, 0, 0); }), eInvalidInput);
  // A range past the end fails on the read, before anything reaches the destination.
  EXPECT_EQ(vyTestErrorCode([&] { src->copyRangeTo(dst.get(), 40, 60); }), eUnexpectedEndOfFile);
  EXPECT_EQ(dst->length(), 0u);
}

TEST_F(StreamTestRecords, CopyOfFourGigabytesOrMoreIsWhole) {
  const uint64_t len = (uint64_t(1) << 32) + 8192 + 5;
  VyStaticRxObject<StreamTestSynthetic> src(len);
  VyStaticRxObject<StreamTestSink> sink;
  src.copyRangeTo(&sink, 1, 0);
  EXPECT_EQ(sink.total, len - 1);
  EXPECT_EQ(sink.chunks.back(), (len - 1) % 4096);
  EXPECT_EQ(src.tell(), len);
}

// ---- file streams ----

class StreamTestFiles : public StreamTestRecords {
protected:
  void SetUp() override {
    StreamTestRecords::SetUp();
    m_dir = std::filesystem::path(plTempFolder()) /
            ("streamtest-" + std::to_string(plPerformanceCounter()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
    StreamTestRecords::TearDown();
  }
  VyString path(const char* name) const { return VyString::fromUtf8((m_dir / name).c_str()); }
  VyString make(const char* name, const std::vector<uint8_t>& content) const {
    std::ofstream(m_dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
    return path(name);
  }
  std::vector<uint8_t> contents(const char* name) const {
    std::ifstream in(m_dir / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static VySmartPtr<VyRdFileBuf> openRead(const VyString& name) {
    VySmartPtr<VyRdFileBuf> f = VyRxObjectImpl<VyRdFileBuf>::createObject();
    f->open(name, 64, 0x80000000u, 3);
    return f;
  }
  static VySmartPtr<VyWrFileBuf> openWrite(const VyString& name, uint32_t disposition = 2,
                                           uint32_t access = 0xC0000000u) {
    VySmartPtr<VyWrFileBuf> f = VyRxObjectImpl<VyWrFileBuf>::createObject();
    f->open(name, 32, access, disposition);
    return f;
  }
  std::filesystem::path m_dir;
};

TEST_F(StreamTestFiles, ReadStreamDeliversTheFile) {
  std::vector<uint8_t> d = streamTestPattern(200000);
  VyString name = make("r.bin", d);
  VySmartPtr<VyRdFileBuf> f = openRead(name);
  EXPECT_EQ(f->fileName(), name);
  EXPECT_EQ(f->shareMode(), 64u);
  EXPECT_EQ(f->length(), 200000u);
  // Byte by byte across buffer boundaries, then mixed sizes, then one large read.
  for (size_t i = 0; i < 70000; ++i)
    ASSERT_EQ(f->readByte(), d[i]) << i;
  std::vector<uint8_t> got(130000);
  f->readBytes(got.data(), 10);
  f->readBytes(got.data() + 10, 129990);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), d.begin() + 70000));
  EXPECT_TRUE(f->isEof());
  f->seek(-100000, kVySeekFromEnd);
  std::vector<uint8_t> tail(100000);
  f->readBytes(tail.data(), 100000);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), d.begin() + 100000));
  f->seek(65535, kVySeekFromStart);
  EXPECT_EQ(f->readByte(), d[65535]);
  EXPECT_EQ(f->readByte(), d[65536]);
}

TEST_F(StreamTestFiles, ReadStreamBounds) {
  VyString name = make("small.bin", {1, 2, 3, 4, 5});
  VySmartPtr<VyRdFileBuf> f = openRead(name);
  uint8_t out[8];
  std::memset(out, 0xEE, sizeof out);
  f->seek(2, kVySeekFromStart);
  EXPECT_EQ(vyTestErrorCode([&] { f->readBytes(out, 4); }), eUnexpectedEndOfFile);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(f->tell(), 2u);
  EXPECT_EQ(vyTestErrorCode([&] { f->seek(6, kVySeekFromStart); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { f->seek(-1, kVySeekFromStart); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { f->seek(0, static_cast<VySeekOrigin>(7)); }), eInvalidInput);
  f->seek(0, kVySeekFromEnd);
  EXPECT_EQ(vyTestErrorCode([&] { f->readByte(); }), eUnexpectedEndOfFile);
  // Writing and truncation are not for read streams.
  EXPECT_EQ(vyTestErrorCode([&] { f->writeByte(1); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { f->writeBytes(out, 2); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([&] { f->truncate(); }), eNotApplicable);
}

TEST_F(StreamTestFiles, FileThatShrinksUnderTheReaderGivesAnError) {
  std::vector<uint8_t> d = streamTestPattern(100000);
  VyString name = make("shrink.bin", d);
  VySmartPtr<VyRdFileBuf> f = openRead(name);
  std::filesystem::resize_file(m_dir / "shrink.bin", 10);
  std::vector<uint8_t> got(100000);
  f->seek(50000, kVySeekFromStart);
  EXPECT_EQ(vyTestErrorCode([&] { f->readBytes(got.data(), 1000); }), eUnexpectedEndOfFile);
  EXPECT_EQ(vyTestErrorCode([&] { f->readBytes(got.data(), 50000); }), eUnexpectedEndOfFile);
}

TEST_F(StreamTestFiles, WriteStreamBuffersAndSeeks) {
  VyString name = path("w.bin");
  std::vector<uint8_t> d = streamTestPattern(150000);
  {
    VySmartPtr<VyWrFileBuf> f = openWrite(name);
    f->writeBytes(d.data(), 1000);
    for (size_t i = 1000; i < 70000; ++i)
      f->writeByte(d[i]);
    f->writeBytes(d.data() + 70000, 80000); // large: straight to the file
    EXPECT_EQ(f->length(), 150000u);
    // Overwrite inside pending bytes and inside written bytes, then read them back.
    f->seek(10, kVySeekFromStart);
    const uint8_t x[3] = {0xAA, 0xBB, 0xCC};
    f->writeBytes(x, 3);
    d[10] = 0xAA, d[11] = 0xBB, d[12] = 0xCC;
    f->seek(149999, kVySeekFromStart);
    f->writeByte(0x11);
    d[149999] = 0x11;
    EXPECT_EQ(f->length(), 150000u);
    f->seek(9, kVySeekFromStart);
    EXPECT_EQ(f->readByte(), d[9]);
    EXPECT_EQ(f->readByte(), 0xAA);
    f->seek(-1, kVySeekFromEnd);
    EXPECT_EQ(f->readByte(), 0x11);
    f->close();
  }
  EXPECT_EQ(contents("w.bin"), d);
}

TEST_F(StreamTestFiles, WriteBeyondTheEndAndTruncate) {
  VyString name = path("gap.bin");
  VySmartPtr<VyWrFileBuf> f = openWrite(name);
  f->writeBytes("ab", 2);
  EXPECT_EQ(f->seek(10, kVySeekFromStart), 10u);
  f->writeByte('z');
  EXPECT_EQ(f->length(), 11u);
  f->seek(5, kVySeekFromStart);
  f->truncate();
  EXPECT_EQ(f->length(), 5u);
  f->close();
  EXPECT_EQ(contents("gap.bin"), (std::vector<uint8_t>{'a', 'b', 0, 0, 0}));
}

TEST_F(StreamTestFiles, WriteOnlyStreamDoesNotRead) {
  VySmartPtr<VyWrFileBuf> f = openWrite(path("wo.bin"), 2, 0x40000000u);
  f->writeBytes("abc", 3);
  f->rewind();
  uint8_t b;
  EXPECT_EQ(vyTestErrorCode([&] { f->readBytes(&b, 1); }), eNotOpenedForRead);
}

TEST_F(StreamTestFiles, OpenFailures) {
  make("exists.bin", {1});
  struct Case {
    const char* what;
    VyString name;
    bool write;
    uint32_t access, disposition;
    int32_t code;
  } cases[] = {
      {"empty name", VyString(), false, 0x80000000u, 3, 51},
      {"missing", path("missing.bin"), false, 0x80000000u, 3, 57},
      {"missing folder", path("no/such.bin"), true, 0x40000000u, 2, 57},
      {"folder", VyString::fromUtf8(m_dir.c_str()), false, 0x80000000u, 3, 53},
      {"read stream asked to write", path("exists.bin"), false, 0xC0000000u, 3, 48},
      {"write stream asked to read only", path("exists.bin"), true, 0x80000000u, 3, 48},
      {"create new on an existing file", path("exists.bin"), true, 0x40000000u, 1, 48},
      {"unknown disposition", path("exists.bin"), true, 0x40000000u, 9, 48},
      {"zero inside the name", VyString(u"exists.bin\0x", 12), false, 0x80000000u, 3, 48},
      {"device", VyString(u"/dev/zero"), false, 0x80000000u, 3, 48},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyFileBuf> f;
    if (c.write)
      f = VyRxObjectImpl<VyWrFileBuf>::createObject();
    else
      f = VyRxObjectImpl<VyRdFileBuf>::createObject();
    EXPECT_EQ(vyTestErrorCode([&] { f->open(c.name, 64, c.access, c.disposition); }), c.code)
        << c.what;
  }
  // A missing file is a file-not-found error that file handlers catch.
  VySmartPtr<VyRdFileBuf> f = VyRxObjectImpl<VyRdFileBuf>::createObject();
  try {
    f->open(path("missing.bin"), 64, 0x80000000u, 3);
    ADD_FAILURE();
  } catch (const VyError_FileException& e) {
    EXPECT_EQ(e.code(), eFileNotFound);
    EXPECT_NE(e.describe().toUtf8().find("missing.bin"), std::string::npos);
  }
  EXPECT_EQ(contents("exists.bin"), std::vector<uint8_t>{1});
}

TEST_F(StreamTestFiles, DeleteOnClose) {
  VyString name = path("temp.bin");
  {
    VySmartPtr<VyWrFileBuf> f = openWrite(name, 2, 0x40000000u | 0x20000000u | 0x10000000u);
    f->writeBytes("x", 1);
    f->flush();
    EXPECT_TRUE(std::filesystem::exists(m_dir / "temp.bin"));
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir / "temp.bin"));
}

TEST_F(StreamTestFiles, FileToFileCopy) {
  std::vector<uint8_t> d = streamTestPattern(20000);
  VySmartPtr<VyRdFileBuf> in = openRead(make("in.bin", d));
  {
    VySmartPtr<VyWrFileBuf> out = openWrite(path("out.bin"));
    in->copyRangeTo(out.get(), 100, 0);
    out->close();
  }
  std::vector<uint8_t> got = contents("out.bin");
  ASSERT_EQ(got.size(), 19900u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), d.begin() + 100));
}

} // namespace
