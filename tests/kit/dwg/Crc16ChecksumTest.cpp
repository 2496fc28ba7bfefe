// The CRC-16 of the DWG containers and the stream that keeps it while bytes pass.
#include <gtest/gtest.h>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "kit/dwg/controller/VyDwgCrc16.h"
#include "kit/dwg/controller/VyStreamWithCrc.h"

namespace {

class Crc16Checksum : public DwgIoRuntimeTest {};

struct Crc16Case {
  const char* name;
  uint16_t seed;
  DwgIoBytes data;
  uint16_t expected;
};

TEST_F(Crc16Checksum, KnownValues) {
  const Crc16Case cases[] = {
      {"nothing stays at the seed 0", 0, {}, 0x0000},
      {"nothing stays at any seed", 0xC0C1, {}, 0xC0C1},
      {"one byte 0x01", 0, {0x01}, 0xC0C1},
      // The check value of the reflected 0x8005 family without final inversion.
      {"123456789", 0, {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0xBB3D},
  };
  for (const Crc16Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vyDwgCrc16(c.seed, c.data.data(), c.data.size()), c.expected);
  }
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  const uint16_t head = vyDwgCrc16(0, digits, 7);
  EXPECT_EQ(vyDwgCrc16(head, digits + 7, 2), 0xBB3D);
}

TEST_F(Crc16Checksum, TableStartsAsTheFamilyDoesAndMatchesTheBitwiseRule) {
  EXPECT_EQ(kVyDwgCrc16Table[0], 0x0000);
  EXPECT_EQ(kVyDwgCrc16Table[1], 0xC0C1);
  EXPECT_EQ(kVyDwgCrc16Table[2], 0xC181);
  EXPECT_EQ(kVyDwgCrc16Table[3], 0x0140);
  // Every entry against the bit-by-bit definition of the reflected polynomial 0xA001.
  for (int i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
    ASSERT_EQ(kVyDwgCrc16Table[i], c) << i;
  }
}

// Long runs take eight bytes at a step: every length, start offset and seed must give the sum of
// the byte-at-a-time rule.
TEST_F(Crc16Checksum, EightByteStepsMatchTheByteRule) {
  uint8_t bytes[300];
  uint32_t x = 0x9E3779B9u;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = uint8_t(x);
  }
  for (uint16_t seed : {uint16_t(0), uint16_t(0xC0C1), uint16_t(0xFFFF), uint16_t(0x1234)}) {
    for (size_t start = 0; start < 9; ++start) {
      for (size_t n = 0; start + n <= sizeof bytes; n += (n < 40 ? 1 : 37)) {
        uint16_t expected = seed;
        for (size_t i = 0; i < n; ++i)
          expected = vyDwgCrc16Byte(expected, bytes[start + i]);
        ASSERT_EQ(vyDwgCrc16(seed, bytes + start, n), expected)
            << "seed " << seed << " start " << start << " length " << n;
      }
    }
  }
}

TEST_F(Crc16Checksum, StreamSumsWhatItWritesAndReadsBackTheSame) {
  VySmartPtr<VyMemoryStream> memory = VyMemoryStream::createNew();
  VyStaticRxObject<VyStreamWithCrc16> crc;
  crc.setStream(memory.get());
  crc.setCrc(0xC0C1);
  const uint8_t block[] = {0x10, 0x20, 0x30, 0x40, 0x50};
  crc.writeByte(0xAB);
  crc.writeBytes(block, sizeof block);
  const uint16_t written = crc.crc();
  uint8_t all[6] = {0xAB, 0x10, 0x20, 0x30, 0x40, 0x50};
  EXPECT_EQ(written, vyDwgCrc16(0xC0C1, all, sizeof all));
  EXPECT_EQ(dwgIoContent(memory.get()), DwgIoBytes(all, all + 6));

  // Reading the same bytes in other pieces gives the same sum; seek and tell pass through.
  crc.seek(0, kVySeekFromStart);
  crc.setCrc(0xC0C1);
  uint8_t piece[4];
  crc.readBytes(piece, 4);
  EXPECT_EQ(crc.tell(), 4u);
  EXPECT_EQ(crc.readByte(), 0x40);
  EXPECT_EQ(crc.readByte(), 0x50);
  EXPECT_EQ(crc.crc(), written);
  EXPECT_TRUE(crc.isEof());
  EXPECT_EQ(crc.length(), 6u);
}

TEST_F(Crc16Checksum, StoredSumBringsARunningSumToZero) {
  // A reader that runs the sum over data and then over the two stored bytes (low first) ends at
  // 0 when they match.
  const uint8_t data[] = {'D', 'W', 'G', 0x00, 0x7F};
  const uint16_t sum = vyDwgCrc16(0, data, sizeof data);
  DwgIoBytes file(data, data + sizeof data);
  file.push_back(static_cast<uint8_t>(sum));
  file.push_back(static_cast<uint8_t>(sum >> 8));
  EXPECT_EQ(vyDwgCrc16(0, file.data(), file.size()), 0);
  file[2] ^= 0x01;
  EXPECT_NE(vyDwgCrc16(0, file.data(), file.size()), 0);
}

TEST_F(Crc16Checksum, FailedReadLeavesTheSumAndDetachedStreamRefuses) {
  VySmartPtr<VyMemoryStream> memory = dwgIoStream(DwgIoBytes{1, 2});
  VyStaticRxObject<VyStreamWithCrc16> crc;
  crc.setStream(memory.get());
  crc.setCrc(0x1234);
  uint8_t buffer[8];
  EXPECT_NE(dwgIoErrorCode([&] { crc.readBytes(buffer, 8); }), -1);
  EXPECT_EQ(crc.crc(), 0x1234);
  crc.setStream(nullptr);
  EXPECT_EQ(dwgIoErrorCode([&] { crc.readByte(); }), eInvalidInput);
}

TEST_F(Crc16Checksum, MeasurementStreamOnlyCounts) {
  VyStaticRxObject<VyMeasurementIo> m;
  const uint8_t bytes[100] = {};
  m.writeBytes(bytes, 100);
  m.writeByte(7);
  EXPECT_EQ(m.tell(), 101u);
  EXPECT_EQ(m.length(), 101u);
  EXPECT_TRUE(m.isEof());
  m.seek(10, kVySeekFromStart);
  EXPECT_FALSE(m.isEof());
  m.writeBytes(bytes, 5);
  EXPECT_EQ(m.tell(), 15u);
  EXPECT_EQ(m.length(), 101u); // the highest position stays
  uint8_t out = 0x55;
  m.readBytes(&out, 1);
  EXPECT_EQ(out, 0x55); // reads read nothing
  m.rewind();
  EXPECT_EQ(m.tell(), 0u);
  EXPECT_NE(dwgIoErrorCode([&] { m.seek(200, kVySeekFromStart); }), -1);
}

} // namespace
