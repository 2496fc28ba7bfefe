// The word-wide bit reader of the DWG stream against a bit-by-bit decoding of the same bytes:
// every start bit of small buffers, so that reads cross byte and eight-byte boundaries and end
// on the last bit of the data, where fewer than eight bytes remain for a word load.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/database/filers/VyDwgStream.h"
#include "kit/runtime/VyError.h"

namespace {

using DwgBitReadStream = VyStaticRxObject<VyDwgStream>;

// Bytes that differ in every bit position across the buffer.
std::vector<uint8_t> dwgBitReadBytes(size_t n) {
  std::vector<uint8_t> out(n);
  uint32_t x = 0x9E3779B9u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = static_cast<uint8_t>(x >> 24);
  }
  return out;
}

// The plain decoding: bit i is bit 7 - i % 8 of byte i / 8.
uint64_t dwgBitReadPlain(const std::vector<uint8_t>& d, uint64_t bit, unsigned count) {
  uint64_t v = 0;
  for (unsigned k = 0; k < count; ++k, ++bit)
    v = v << 1 | ((d[bit >> 3] >> (7 - (bit & 7))) & 1u);
  return v;
}

// count bytes from the bit, each taken eight bits at a time.
uint64_t dwgBitReadPlainLittle(const std::vector<uint8_t>& d, uint64_t bit, unsigned bytes) {
  uint64_t v = 0;
  for (unsigned k = 0; k < bytes; ++k)
    v |= dwgBitReadPlain(d, bit + 8 * k, 8) << (8 * k);
  return v;
}

struct DwgBitReadKind {
  const char* name;
  unsigned bits; // bits the read takes
  // Reads at the stream's position; returns the value as 64 bits.
  uint64_t (*read)(VyDwgStream& s);
  // The same from the plain decoding.
  uint64_t (*plain)(const std::vector<uint8_t>& d, uint64_t bit);
};

uint64_t dwgBitReadDoubleBits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

const DwgBitReadKind kDwgBitReadKinds[] = {
    {"two bits", 2, [](VyDwgStream& s) -> uint64_t { return s.readTwoBits(); },
     [](const std::vector<uint8_t>& d, uint64_t b) { return dwgBitReadPlain(d, b, 2); }},
    {"three bits", 3, [](VyDwgStream& s) -> uint64_t { return s.readThreeBits(); },
     [](const std::vector<uint8_t>& d, uint64_t b) { return dwgBitReadPlain(d, b, 3); }},
    {"raw byte", 8, [](VyDwgStream& s) -> uint64_t { return s.readRawByte(); },
     [](const std::vector<uint8_t>& d, uint64_t b) { return dwgBitReadPlain(d, b, 8); }},
    {"raw 16", 16,
     [](VyDwgStream& s) -> uint64_t { return static_cast<uint16_t>(s.readRawInt16()); },
     [](const std::vector<uint8_t>& d, uint64_t b) { return dwgBitReadPlainLittle(d, b, 2); }},
    {"raw 32", 32,
     [](VyDwgStream& s) -> uint64_t { return static_cast<uint32_t>(s.readRawInt32()); },
     [](const std::vector<uint8_t>& d, uint64_t b) { return dwgBitReadPlainLittle(d, b, 4); }},
    {"raw double", 64,
     [](VyDwgStream& s) -> uint64_t { return dwgBitReadDoubleBits(s.readRawDouble()); },
     [](const std::vector<uint8_t>& d, uint64_t b) -> uint64_t {
       // Zero, subnormal, infinite and NaN patterns read as 0.
       const uint64_t v = dwgBitReadPlainLittle(d, b, 8);
       const uint64_t e = (v >> 52) & 0x7FF;
       return (e == 0 || e == 0x7FF) ? 0 : v;
     }},
};

TEST(DwgBitReadTest, FixedWidthReadsMatchThePlainDecodingAtEveryBit) {
  for (size_t length = 1; length <= 19; ++length) {
    // A heap block of exactly the length: a read past it is a sanitizer fault.
    const std::vector<uint8_t> d = dwgBitReadBytes(length);
    auto bytes = std::make_unique<uint8_t[]>(length);
    std::memcpy(bytes.get(), d.data(), length);
    const uint64_t total = uint64_t(length) * 8;
    for (const DwgBitReadKind& kind : kDwgBitReadKinds) {
      for (uint64_t bit = 0; bit + kind.bits <= total; ++bit) {
        DwgBitReadStream s;
        s.openReadView(bytes.get(), length, total);
        s.seek(int64_t(bit), kVyDbSeekFromStart);
        ASSERT_EQ(kind.read(s), kind.plain(d, bit))
            << kind.name << " at bit " << bit << " of " << length << " bytes";
        ASSERT_EQ(uint64_t(s.tell()), bit + kind.bits) << kind.name;
      }
      // One bit short of the value: 83, and the position stays.
      if (kind.bits <= total) {
        DwgBitReadStream s;
        s.openReadView(bytes.get(), length, total);
        const uint64_t bit = total - kind.bits + 1;
        s.seek(int64_t(bit), kVyDbSeekFromStart);
        try {
          kind.read(s);
          ADD_FAILURE() << kind.name << " read past the end of " << length << " bytes";
        } catch (const VyError& e) {
          EXPECT_EQ(int(e.code()), eObjectImproperlyRead) << kind.name;
        }
        EXPECT_EQ(uint64_t(s.tell()), bit) << kind.name;
      }
    }
  }
}

TEST(DwgBitReadTest, ReadsEndAtTheBitCountNotAtTheBytes) {
  // Twelve bytes held, 70 bits of data: a word load may see the bytes, the reads may not.
  const std::vector<uint8_t> d = dwgBitReadBytes(12);
  DwgBitReadStream s;
  s.openReadView(d.data(), d.size(), 70);
  s.seek(38, kVyDbSeekFromStart);
  EXPECT_EQ(static_cast<uint32_t>(s.readRawInt32()), dwgBitReadPlainLittle(d, 38, 4));
  EXPECT_THROW(s.readRawByte(), VyError); // 8 bits wanted, 0 left
  s.seek(63, kVyDbSeekFromStart);
  EXPECT_EQ(s.readThreeBits(), dwgBitReadPlain(d, 63, 3));
  EXPECT_THROW(s.readRawInt16(), VyError); // 16 wanted, 4 left
  EXPECT_EQ(s.tell(), 66);
}

TEST(DwgBitReadTest, HandleReferencesOfEveryLengthAtEveryBit) {
  for (uint32_t n = 0; n <= 8; ++n) {
    for (unsigned shift = 0; shift < 8; ++shift) {
      for (size_t tail = 0; tail <= 9; ++tail) {
        // The shift's bits, the head byte (code 5, n bytes), the handle bytes, then tail bytes.
        const size_t length = (shift + 8 + 8 * n + 7) / 8 + tail;
        std::vector<uint8_t> d = dwgBitReadBytes(length);
        // Put the head byte at bit `shift`.
        const uint8_t head = static_cast<uint8_t>(0x50 | n);
        for (unsigned k = 0; k < 8; ++k) {
          const uint64_t bit = shift + k;
          const uint8_t mask = static_cast<uint8_t>(0x80u >> (bit & 7));
          if ((head >> (7 - k)) & 1u)
            d[bit >> 3] |= mask;
          else
            d[bit >> 3] &= static_cast<uint8_t>(~mask);
        }
        auto bytes = std::make_unique<uint8_t[]>(length);
        std::memcpy(bytes.get(), d.data(), length);
        DwgBitReadStream s;
        s.openReadView(bytes.get(), length, uint64_t(length) * 8);
        s.seek(shift, kVyDbSeekFromStart);
        int32_t code = -1;
        const VyDbHandle h = s.readHandleReference(&code);
        uint64_t want = 0;
        for (uint32_t k = 0; k < n; ++k)
          want = want << 8 | dwgBitReadPlain(d, shift + 8 + 8 * k, 8);
        ASSERT_EQ(h.value(), want) << n << " bytes at bit " << shift << ", tail " << tail;
        ASSERT_EQ(code, 5);
        ASSERT_EQ(uint64_t(s.tell()), shift + 8 + 8 * n);
      }
    }
  }
}

TEST(DwgBitReadTest, ByteRunsAtUnalignedBitsMatchThePlainDecoding) {
  const size_t length = 40;
  const std::vector<uint8_t> d = dwgBitReadBytes(length);
  auto bytes = std::make_unique<uint8_t[]>(length);
  std::memcpy(bytes.get(), d.data(), length);
  for (uint32_t count = 0; count <= 24; ++count) {
    for (uint64_t bit = 0; bit + 8 * count <= length * 8; bit += 3) {
      DwgBitReadStream s;
      s.openReadView(bytes.get(), length, length * 8);
      s.seek(int64_t(bit), kVyDbSeekFromStart);
      std::vector<uint8_t> got(count + 1, 0xEE);
      s.readBytes(got.data(), count);
      for (uint32_t k = 0; k < count; ++k)
        ASSERT_EQ(got[k], dwgBitReadPlain(d, bit + 8 * k, 8))
            << count << " bytes at bit " << bit << ", byte " << k;
      ASSERT_EQ(got[count], 0xEE) << "written past the run";
      ASSERT_EQ(uint64_t(s.tell()), bit + 8 * count);
    }
  }
}

} // namespace
