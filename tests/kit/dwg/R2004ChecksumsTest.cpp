// Checksums and the filler sequence of the paged layout, against published values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/kit/dwg/R2004TestSupport.h"
#include "kit/dwg/r2004/VyDwgR18Checksums.h"
#include "kit/dwg/r2004/VyStreamWithCrc32.h"

namespace {

// The textbook definition, one reduction per byte.
uint32_t r2004ChecksumsSlowAdler(uint32_t start, const R2004Bytes& b) {
  uint32_t a = start & 0xFFFF, s = start >> 16;
  if (b.empty())
    return start;
  for (uint8_t x : b) {
    a = (a + x) % 65521;
    s = (s + a) % 65521;
  }
  return (s << 16) | a;
}

} // namespace

TEST(R2004ChecksumsTest, Adler32OfKnownTexts) {
  struct Case {
    const char* text;
    uint32_t start;
    uint32_t expected;
  };
  const Case cases[] = {
      {"", 1, 1},                   // no bytes: the start value itself
      {"", 0x12345678, 0x12345678}, // even one above the modulus
      {"Wikipedia", 1, 0x11E60398},
      {"abc", 0, 0x024A0126},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vyDwgAdler32(c.start, c.text, std::strlen(c.text)), c.expected) << c.text;
}

TEST(R2004ChecksumsTest, Adler32OverLongInputsAgreesWithTheByteByByteDefinition) {
  for (uint32_t start : {0u, 1u, 0xFFF0FFF0u}) {
    R2004Bytes ones(100000, 0xFF);
    EXPECT_EQ(vyDwgAdler32(start, ones.data(), ones.size()), r2004ChecksumsSlowAdler(start, ones));
    R2004Bytes noise = r2004Random(77777, start);
    EXPECT_EQ(vyDwgAdler32(start, noise.data(), noise.size()),
              r2004ChecksumsSlowAdler(start, noise));
  }
}

TEST(R2004ChecksumsTest, Adler32CanBeZeroForBytesThatAreNotAllZero) {
  // F8, 255 times FF, F8, then zeros: both sums are multiples of 65521.
  R2004Bytes b = {0xF8};
  b.insert(b.end(), 255, 0xFF);
  b.push_back(0xF8);
  b.insert(b.end(), 100, 0x00);
  EXPECT_EQ(vyDwgAdler32(0, b.data(), b.size()), 0u);
}

TEST(R2004ChecksumsTest, Crc32OfTheCheckText) {
  const std::string text = "123456789";
  EXPECT_EQ(~vyDwgCrc32Update(0xFFFFFFFFu, text.data(), text.size()), 0xCBF43926u);
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : text)
    crc = vyDwgCrc32Update(crc, static_cast<uint8_t>(c));
  EXPECT_EQ(~crc, 0xCBF43926u);
}

TEST(R2004ChecksumsTest, ScrambleSequenceIsTheRuntimeRandSequenceFromSeedOne) {
  // rand() from seed 1 gives 41, 18467, 6334, 26500, 19169: their low bytes.
  const uint8_t* s = vyDwgR18ScrambleSequence();
  EXPECT_EQ((R2004Bytes(s, s + 5)), (R2004Bytes{0x29, 0x23, 0xBE, 0x84, 0xE1}));
}

TEST(R2004ChecksumsTest, Crc32StreamChecksumsWhatPassesThroughIt) {
  VySmartPtr<R2004TestFile> file = r2004File({});
  VyStaticRxObject<VyStreamWithCrc32> writer(file.get());
  writer.writeBytes("1234", 4);
  writer.writeByte('5');
  writer.writeBytes("6789", 4);
  EXPECT_EQ(~writer.crc(), 0xCBF43926u);
  EXPECT_EQ(writer.length(), 9u);

  file->rewind();
  VyStaticRxObject<VyStreamWithCrc32> reader(file.get());
  char buf[8];
  EXPECT_EQ(reader.readByte(), '1');
  reader.readBytes(buf, 8);
  EXPECT_EQ(~reader.crc(), 0xCBF43926u);
  EXPECT_TRUE(reader.isEof());
}
