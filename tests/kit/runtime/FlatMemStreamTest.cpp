#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <cstring>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

void vyTestFailNextAllocations(int n);

namespace {

constexpr int32_t kFlatTestEof = 46;
constexpr int32_t kFlatTestNotOpenForWrite = 62;

// Registers the records the suite needs unless the runtime already holds them.
class FlatMemStreamTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyStreamBuf::desc()) {
      VyStreamBuf::rxInit();
      m_ownStreamBuf = true;
    }
    if (!VyFlatMemStream::desc()) {
      VyFlatMemStream::rxInit();
      m_ownFlat = true;
    }
  }
  void TearDown() override {
    if (m_ownFlat && VyFlatMemStream::desc())
      VyFlatMemStream::rxUninit();
    if (m_ownStreamBuf)
      VyStreamBuf::rxUninit();
  }

  // Bytes 0..n-1 hold 'a', 'b', ...
  static std::vector<uint8_t> letters(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
      v[i] = static_cast<uint8_t>('a' + i % 26);
    return v;
  }

  bool m_ownStreamBuf = false;
  bool m_ownFlat = false;
};

// Records each write it receives; keeps the bytes only when asked to.
class FlatTestSink : public VyStreamBuf {
public:
  explicit FlatTestSink(bool keep) : m_keep(keep) {}
  void writeBytes(const void* buffer, uint32_t count) override {
    chunks.push_back(count);
    if (m_keep) {
      const uint8_t* p = static_cast<const uint8_t*>(buffer);
      bytes.insert(bytes.end(), p, p + count);
    }
  }
  std::vector<uint32_t> chunks;
  std::vector<uint8_t> bytes;

private:
  bool m_keep;
};

TEST_F(FlatMemStreamTest, StreamOverPartOfABlockCountsFromTheBlockStart) {
  std::vector<uint8_t> block = letters(16);
  VyFlatMemStreamPtr s = VyFlatMemStream::createNew(block.data(), 10, 4);
  EXPECT_EQ(s->tell(), 4u);
  EXPECT_EQ(s->length(), 14u);
  EXPECT_FALSE(s->isEof());
  EXPECT_EQ(s->readByte(), 'e');
  // The block before the start is reachable.
  EXPECT_EQ(s->seek(0, kVySeekFromStart), 0u);
  EXPECT_EQ(s->readByte(), 'a');
  s->seek(0, kVySeekFromEnd);
  EXPECT_TRUE(s->isEof());
  EXPECT_EQ(vyTestErrorCode([&] { s->readByte(); }), kFlatTestEof);
  EXPECT_EQ(block[14], 'o'); // nothing beyond the end was touched
}

TEST_F(FlatMemStreamTest, SeekStaysInsideTheBlock) {
  std::vector<uint8_t> block = letters(10);
  VyStaticRxObject<VyFlatMemStream> s(block.data(), 10);
  struct Case {
    int64_t offset;
    int32_t origin;
    int32_t code; // -1: succeeds
    uint64_t position;
  };
  const Case cases[] = {
      {0, kVySeekFromEnd, -1, 10},
      {1, kVySeekFromEnd, kFlatTestEof, 0},
      {-1, kVySeekFromStart, kFlatTestEof, 0},
      {-10, kVySeekFromEnd, -1, 0},
      {-11, kVySeekFromEnd, kFlatTestEof, 0},
      {3, kVySeekFromCurrent, -1, 3},
      {INT64_MAX, kVySeekFromCurrent, kFlatTestEof, 0},
      {INT64_MIN, kVySeekFromEnd, kFlatTestEof, 0},
      {0, 3, eInvalidInput, 0},
      {0, -1, eInvalidInput, 0},
  };
  for (const Case& c : cases) {
    s.seek(0, kVySeekFromStart);
    int32_t code = vyTestErrorCode([&] { s.seek(c.offset, static_cast<VySeekOrigin>(c.origin)); });
    EXPECT_EQ(code, c.code) << c.offset << " from " << c.origin;
    EXPECT_EQ(s.tell(), c.position) << c.offset << " from " << c.origin;
  }
  s.seek(7, kVySeekFromStart);
  EXPECT_EQ(s.seek(-2, kVySeekFromCurrent), 5u);
  s.rewind();
  EXPECT_EQ(s.tell(), 0u);
}

TEST_F(FlatMemStreamTest, ReadsAndWritesGoStraightIntoTheBlock) {
  std::vector<uint8_t> block = letters(8);
  VyFlatMemStreamPtr s = VyFlatMemStream::createNew(block.data(), 8);
  s->writeBytes("XYZ", 3);
  s->writeByte('W');
  EXPECT_EQ(std::memcmp(block.data(), "XYZWefgh", 8), 0);
  EXPECT_EQ(s->tell(), 4u);
  block[5] = '!';
  uint8_t got[3] = {};
  s->readBytes(got, 3);
  EXPECT_EQ(std::memcmp(got, "e!g", 3), 0);
  EXPECT_EQ(s->block(), block.data());
}

TEST_F(FlatMemStreamTest, AccessPastTheEndFailsAndChangesNothing) {
  std::vector<uint8_t> block = letters(10);
  VyStaticRxObject<VyFlatMemStream> s(block.data(), 10);
  s.seek(6, kVySeekFromStart);
  uint8_t out[8];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(vyTestErrorCode([&] { s.readBytes(out, 5); }), kFlatTestEof);
  EXPECT_EQ(s.tell(), 6u);
  EXPECT_EQ(out[0], '#');
  EXPECT_EQ(vyTestErrorCode([&] { s.writeBytes("12345", 5); }), kFlatTestEof);
  EXPECT_EQ(s.tell(), 6u);
  EXPECT_EQ(block[6], 'g');
  // The largest counts cannot wrap the bounds test.
  EXPECT_EQ(vyTestErrorCode([&] { s.readBytes(out, UINT32_MAX); }), kFlatTestEof);
  EXPECT_EQ(vyTestErrorCode([&] { s.writeBytes(out, UINT32_MAX); }), kFlatTestEof);
  s.readBytes(out, 4); // exactly what is left
  EXPECT_TRUE(s.isEof());
  EXPECT_EQ(vyTestErrorCode([&] { s.writeByte(1); }), kFlatTestEof);
  EXPECT_EQ(vyTestErrorCode([&] { s.readByte(); }), kFlatTestEof);
  EXPECT_EQ(s.tell(), 10u);
}

TEST_F(FlatMemStreamTest, EmptyStreamRefusesEveryByteButTakesEmptyTransfers) {
  uint8_t byte = 7;
  VyStaticRxObject<VyFlatMemStream> empty(&byte, 0);
  VyStaticRxObject<VyFlatMemStream> noBlock;
  for (VyFlatMemStream* s :
       {static_cast<VyFlatMemStream*>(&empty), static_cast<VyFlatMemStream*>(&noBlock)}) {
    EXPECT_TRUE(s->isEof());
    EXPECT_EQ(s->length(), 0u);
    EXPECT_EQ(vyTestErrorCode([&] { s->readByte(); }), kFlatTestEof);
    EXPECT_EQ(vyTestErrorCode([&] { s->writeByte(1); }), kFlatTestEof);
    s->readBytes(&byte, 0);
    s->writeBytes(&byte, 0);
    s->readBytes(nullptr, 0);
    EXPECT_EQ(s->tell(), 0u);
  }
  EXPECT_EQ(byte, 7);
}

TEST_F(FlatMemStreamTest, BadBlocksAreRefusedAtCreation) {
  uint8_t block[4] = {};
  // No block, yet bytes promised.
  EXPECT_EQ(vyTestErrorCode([] { VyFlatMemStream::createNew(nullptr, 4); }), eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([] { VyFlatMemStream::createNew(nullptr, 0, 4); }), eInvalidInput);
  // start + size beyond 64 bits, or beyond the address space.
  EXPECT_EQ(vyTestErrorCode([&] { VyFlatMemStream::createNew(block, UINT64_MAX, 2); }),
            eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([&] { VyFlatMemStream::createNew(block, UINT64_MAX - 1, 0); }),
            eInvalidInput);
  // A null buffer with a count is refused rather than dereferenced.
  VyStaticRxObject<VyFlatMemStream> s(block, 4);
  EXPECT_EQ(vyTestErrorCode([&] { s.readBytes(nullptr, 2); }), eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([&] { s.writeBytes(nullptr, 2); }), eInvalidInput);
  EXPECT_EQ(s.tell(), 0u);
}

TEST_F(FlatMemStreamTest, CopyRangeHandsTheRangeOverInOneWrite) {
  std::vector<uint8_t> block = letters(10);
  VyFlatMemStreamPtr s = VyFlatMemStream::createNew(block.data(), 10);
  struct Case {
    uint64_t start, end, from;
    const char* expected; // null: nothing written
    uint64_t positionAfter;
  };
  const Case cases[] = {
      {0, 0, 3, "defghij", 10}, // current position to the end
      {2, 5, 8, "cde", 5},      {0, 4, 9, "abcd", 4},
      {6, 0, 1, "ghij", 10}, // start with no end: to the end
      {5, 5, 2, nullptr, 2},    {7, 3, 2, nullptr, 2},
      {0, 0, 10, nullptr, 10},
  };
  for (const Case& c : cases) {
    VyStaticRxObject<FlatTestSink> sink(true);
    s->seek(static_cast<int64_t>(c.from), kVySeekFromStart);
    s->copyRangeTo(&sink, c.start, c.end);
    if (c.expected) {
      ASSERT_EQ(sink.chunks.size(), 1u) << c.start << ".." << c.end;
      EXPECT_EQ(std::string(sink.bytes.begin(), sink.bytes.end()), c.expected);
    } else {
      EXPECT_TRUE(sink.chunks.empty()) << c.start << ".." << c.end;
    }
    EXPECT_EQ(s->tell(), c.positionAfter) << c.start << ".." << c.end;
  }
}

TEST_F(FlatMemStreamTest, CopyRangeOutsideTheStreamFails) {
  std::vector<uint8_t> block = letters(10);
  VyFlatMemStreamPtr s = VyFlatMemStream::createNew(block.data(), 10);
  s->seek(4, kVySeekFromStart);
  VyStaticRxObject<FlatTestSink> sink(true);
  EXPECT_EQ(vyTestErrorCode([&] { s->copyRangeTo(&sink, 2, 11); }), kFlatTestEof);
  EXPECT_EQ(vyTestErrorCode([&] { s->copyRangeTo(&sink, 11, 12); }), kFlatTestEof);
  EXPECT_EQ(vyTestErrorCode([&] { s->copyRangeTo(nullptr, 0, 0); }), eInvalidInput);
  EXPECT_TRUE(sink.chunks.empty());
  EXPECT_EQ(s->tell(), 4u);
}

TEST_F(FlatMemStreamTest, CopyToAnotherFlatStreamAndToItself) {
  std::vector<uint8_t> source = letters(6);
  std::vector<uint8_t> target(4, '.');
  VyFlatMemStreamPtr from = VyFlatMemStream::createNew(source.data(), 6);
  VyFlatMemStreamPtr to = VyFlatMemStream::createNew(target.data(), 4);
  // The destination's bounds hold: too long a range fails there.
  EXPECT_EQ(vyTestErrorCode([&] { from->copyRangeTo(to.get(), 0, 6); }), kFlatTestEof);
  EXPECT_EQ(from->tell(), 0u);
  from->copyRangeTo(to.get(), 1, 5);
  EXPECT_EQ(std::string(target.begin(), target.end()), "bcde");
  // Overlapping ranges of one block move like memmove.
  from->seek(2, kVySeekFromStart);
  from->copyRangeTo(from.get(), 0, 3);
  EXPECT_EQ(std::string(source.begin(), source.end()), "ababcf");
  EXPECT_EQ(from->tell(), 3u);
}

// The byte count of a single write is 32-bit: a longer range goes over in several writes instead
// of being cut short. The sink never reads the bytes, so a small block stands in for a huge one.
TEST_F(FlatMemStreamTest, CopyRangeBeyond32BitsIsNotTruncated) {
  uint8_t block[16] = {};
  const uint64_t size = (uint64_t(1) << 32) + 10;
  VyStaticRxObject<VyFlatMemStream> s(block, size);
  VyStaticRxObject<FlatTestSink> sink(false);
  s.copyRangeTo(&sink, 0, 0);
  uint64_t total = 0;
  for (uint32_t n : sink.chunks)
    total += n;
  EXPECT_EQ(total, size);
  EXPECT_EQ(sink.chunks.size(), 2u);
  EXPECT_EQ(s.tell(), size);
}

TEST_F(FlatMemStreamTest, FixedSizeOperations) {
  std::vector<uint8_t> block = letters(5);
  VyFlatMemStreamPtr s = VyFlatMemStream::createNew(block.data(), 5);
  for (int64_t pos : {0, 2, 5}) {
    s->seek(pos, kVySeekFromStart);
    EXPECT_EQ(vyTestErrorCode([&] { s->truncate(); }), eNotApplicable);
    EXPECT_EQ(s->length(), 5u);
  }
  EXPECT_EQ(vyTestErrorCode([&] { s->flushBuffer(); }), kFlatTestNotOpenForWrite);
  VyFlatMemStreamPtr managed = VyFlatMemStreamManaged::createNew(3);
  EXPECT_EQ(vyTestErrorCode([&] { managed->flushBuffer(); }), kFlatTestNotOpenForWrite);
  EXPECT_EQ(vyTestErrorCode([&] { s->copyFrom(managed.get()); }), eNotApplicable);
  EXPECT_TRUE(s->fileName().isEmpty());
  EXPECT_EQ(s->shareMode(), 0u);
}

TEST_F(FlatMemStreamTest, ManagedStreamOwnsItsBlock) {
  VyFlatMemStreamPtr s = VyFlatMemStreamManaged::createNew(64);
  EXPECT_EQ(s->length(), 64u);
  EXPECT_EQ(s->tell(), 0u);
  std::vector<uint8_t> data = letters(64);
  s->writeBytes(data.data(), 64);
  EXPECT_EQ(vyTestErrorCode([&] { s->writeByte(0); }), kFlatTestEof);
  s->rewind();
  std::vector<uint8_t> back(64);
  s->readBytes(back.data(), 64);
  EXPECT_EQ(back, data);
  // The block goes with the last reference (the sanitizer build checks it is freed).
  EXPECT_EQ(s->runtimeClass(), VyFlatMemStream::desc());
  EXPECT_TRUE(s->isKindOf(VyStreamBuf::desc()));

  VyFlatMemStreamPtr none = VyFlatMemStreamManaged::createNew(0);
  EXPECT_TRUE(none->isEof());
  EXPECT_EQ(vyTestErrorCode([&] { none->readByte(); }), kFlatTestEof);
}

TEST_F(FlatMemStreamTest, ManagedBlockThatCannotBeAllocated) {
  EXPECT_EQ(vyTestErrorCode([] { VyFlatMemStreamManaged::createNew(uint64_t(1) << 32); }),
            eOutOfMemory);
  int32_t code = vyTestErrorCode([] {
    vyTestFailNextAllocations(1);
    VyStaticRxObject<VyFlatMemStreamManaged> s(16);
  });
  vyTestFailNextAllocations(0);
  EXPECT_EQ(code, eOutOfMemory);
}

TEST_F(FlatMemStreamTest, ClassRecordAndQueries) {
  ASSERT_NE(VyFlatMemStream::desc(), nullptr);
  EXPECT_EQ(VyFlatMemStream::desc()->name(), VyString(u"VyFlatMemStream"));
  EXPECT_EQ(VyFlatMemStream::desc()->myParent(), VyStreamBuf::desc());
  EXPECT_EQ(vyTestErrorCode([] { VyFlatMemStream::rxInit(); }), eExtendedError);

  uint8_t block[2] = {};
  VyFlatMemStreamPtr s = VyFlatMemStream::createNew(block, 2);
  VyFlatMemStreamPtr managed = VyFlatMemStreamManaged::createNew(2);
  for (VyFlatMemStream* p : {s.get(), managed.get()}) {
    EXPECT_EQ(p->runtimeClass(), VyFlatMemStream::desc());
    VySmartPtr<VyStreamBuf> asStream = VySmartPtr<VyStreamBuf>::query(p);
    EXPECT_EQ(asStream.get(), p);
    EXPECT_EQ(VyFlatMemStream::cast(p), p);
  }
}

TEST_F(FlatMemStreamTest, UninitOfAMissingRecordIsRefused) {
  if (!m_ownFlat)
    GTEST_SKIP() << "the runtime holds the record";
  VyFlatMemStream::rxUninit();
  EXPECT_EQ(vyTestErrorCode([] { VyFlatMemStream::rxUninit(); }), eNotInitializedYet);
  VyFlatMemStream::rxInit();
}

} // namespace
