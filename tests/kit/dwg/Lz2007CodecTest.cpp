#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/dwg/r2007/VyR21LzCodec.h"

namespace {

using Lz2007Bytes = std::vector<uint8_t>;

Lz2007Bytes lz2007Compress(const Lz2007Bytes& in) {
  VyR21LzEncoder encoder;
  VyUInt8Array out;
  encoder.compress(in.data(), static_cast<uint32_t>(in.size()), out);
  return Lz2007Bytes(out.getPtr(), out.getPtr() + out.length());
}

Lz2007Bytes lz2007Decompress(const Lz2007Bytes& in, uint32_t size) {
  VyR21LzDecoder decoder;
  Lz2007Bytes out(size);
  const uint32_t got =
      decoder.decompress(in.data(), static_cast<uint32_t>(in.size()), out.data(), size);
  out.resize(got);
  return out;
}

// Bytes whose three-byte windows never repeat: a 16-bit counter written high byte first
// (valid while the counter stays below 0xFF00).
Lz2007Bytes lz2007Unique(size_t n) {
  Lz2007Bytes out;
  for (uint32_t k = 0; out.size() < n; ++k) {
    out.push_back(static_cast<uint8_t>(k >> 8));
    out.push_back(static_cast<uint8_t>(k));
  }
  out.resize(n);
  return out;
}

int lz2007ErrorCode(const Lz2007Bytes& in, uint32_t size) {
  try {
    lz2007Decompress(in, size);
  } catch (const VyError& e) {
    return e.code();
  }
  return 0;
}

} // namespace

TEST(Lz2007Codec, DecodesHandBuiltStreams) {
  struct Case {
    const char* what;
    Lz2007Bytes stream;
    Lz2007Bytes expected;
  };
  const Lz2007Bytes abc = {'a', 'b', 'c'};
  const Case cases[] = {
      // Start header with a three-byte literal run, stored in reverse.
      {"short start run", {0x20, 0, 0, 3, 'c', 'b', 'a'}, abc},
      // Offset 1, length 20 (the nibble-0 form after a literal) repeats the last byte.
      {"offset one", {0x20, 0, 0, 1, 'x', 0x01, 0x00, 0x00}, Lz2007Bytes(21, 'x')},
      // After a match, 0xF3 is the nibble-0 instruction 0x03: length 0x16, or 0x26 with bit 7.
      {"F3 short",
       {0x20, 0, 0, 1, 'a', 0x30, 0x00, 0xF3, 0x00, 0x00},
       Lz2007Bytes(1 + 3 + 0x16, 'a')},
      {"F3 long",
       {0x20, 0, 0, 1, 'a', 0x30, 0x00, 0xF3, 0x00, 0x80},
       Lz2007Bytes(1 + 3 + 0x26, 'a')},
      // Nibble-1 match of length 4 at distance 2, then a two-byte literal from its last byte.
      {"nibble one then literal",
       {0x20, 0, 0, 2, 'q', 'p', 0x11, 0x01, 0x02, 'z', 'y'},
       {'p', 'q', 'p', 'q', 'p', 'q', 'y', 'z'}},
      // Nibble-2 form: length (op & 7) + (b3 & 0xF8), offset b1 + (b2 << 8).
      {"nibble two", {0x20, 0, 0, 1, 'k', 0x22, 0x01, 0x00, 0x08}, Lz2007Bytes(11, 'k')},
      // An eight-byte literal run (opcode 0) is one whole group of the shuffled order.
      {"eight literal",
       {0x00, '1', '2', '3', '4', '5', '6', '7', '8'},
       {'1', '2', '3', '4', '5', '6', '7', '8'}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lz2007Decompress(c.stream, 4096), c.expected) << c.what;
}

TEST(Lz2007Codec, LongLiteralLengthCodes) {
  struct Case {
    size_t n;
    Lz2007Bytes prefix;
  };
  const Case cases[] = {
      {8, {0x00}},
      {22, {0x0E}},
      {23, {0x0F, 0x00}},
      {277, {0x0F, 0xFE}},
      {278, {0x0F, 0xFF, 0x00, 0x00}},
      {279, {0x0F, 0xFF, 0x01, 0x00}},
      {278 + 0xFFFF, {0x0F, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    const Lz2007Bytes data = lz2007Unique(c.n);
    const Lz2007Bytes packed = lz2007Compress(data);
    ASSERT_EQ(packed.size(), c.prefix.size() + c.n) << c.n;
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), packed.begin())) << c.n;
    EXPECT_EQ(lz2007Decompress(packed, static_cast<uint32_t>(c.n)), data) << c.n;
  }
}

TEST(Lz2007Codec, LiteralStorageOrder) {
  // A five-byte tail stores decoded bytes 1-4 first, then byte 0.
  EXPECT_EQ(lz2007Compress({'A', 'B', 'C', 'D', 'E'}),
            (Lz2007Bytes{0x20, 0, 0, 5, 'B', 'C', 'D', 'E', 'A'}));
  // Short inputs are one literal run after the start header.
  EXPECT_EQ(lz2007Compress({'A'}), (Lz2007Bytes{0x20, 0, 0, 1, 'A'}));
  EXPECT_EQ(lz2007Compress({'A', 'B'}), (Lz2007Bytes{0x20, 0, 0, 2, 'B', 'A'}));
  EXPECT_TRUE(lz2007Compress({}).empty());
  // A whole 32-byte block stores its four groups of eight in reverse.
  const Lz2007Bytes block = lz2007Unique(32);
  const Lz2007Bytes packed = lz2007Compress(block);
  ASSERT_EQ(packed.size(), 2u + 32u);
  for (int g = 0; g < 4; ++g)
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(packed[2 + 8 * (3 - g) + i], block[8 * g + i]);
}

TEST(Lz2007Codec, EveryTailLengthRoundTrips) {
  for (size_t n = 1; n <= 70; ++n) {
    const Lz2007Bytes data = lz2007Unique(n);
    EXPECT_EQ(lz2007Decompress(lz2007Compress(data), static_cast<uint32_t>(n)), data) << n;
  }
}

TEST(Lz2007Codec, RandomRoundTripsOverEveryMatchForm) {
  std::mt19937 rng(31);
  for (int round = 0; round < 40; ++round) {
    // Runs of fresh bytes and copies of earlier bytes at short and far distances.
    Lz2007Bytes data;
    const size_t target = 1 + rng() % 200000;
    while (data.size() < target) {
      const uint32_t kind = rng() % 4;
      if (kind == 0 || data.size() < 16) {
        const size_t n = 1 + rng() % 40;
        for (size_t i = 0; i < n; ++i)
          data.push_back(static_cast<uint8_t>(rng()));
      } else if (kind == 1) {
        data.insert(data.end(), 1 + rng() % 600, static_cast<uint8_t>(rng() % 3));
      } else {
        const size_t distance =
            1 + rng() % std::min<size_t>(data.size(), kind == 2 ? 0x200 : 0x11000);
        const size_t n = 3 + rng() % (kind == 2 ? 60 : 70000);
        const size_t from = data.size() - distance;
        for (size_t i = 0; i < n; ++i)
          data.push_back(data[from + i]);
      }
    }
    data.resize(target);
    const Lz2007Bytes packed = lz2007Compress(data);
    ASSERT_EQ(lz2007Decompress(packed, static_cast<uint32_t>(data.size())), data) << round;
  }
}

TEST(Lz2007Codec, OutputThatDoesNotFitIsInvalidInput) {
  const Lz2007Bytes data(1000, 'r');
  const Lz2007Bytes packed = lz2007Compress(data);
  EXPECT_LT(packed.size(), 20u);
  EXPECT_EQ(lz2007ErrorCode(packed, 999), eInvalidInput);
  EXPECT_EQ(lz2007ErrorCode(lz2007Compress(lz2007Unique(30)), 29), eInvalidInput);
  EXPECT_EQ(lz2007ErrorCode(packed, 1000), 0);
}

TEST(Lz2007Codec, CraftedStreamsNeedRecovery) {
  struct Case {
    const char* what;
    Lz2007Bytes stream;
  };
  const Case cases[] = {
      {"start header cut", {0x20, 0x00}},
      {"literal beyond source", {0x20, 0, 0, 5, 'a', 'b'}},
      {"long literal pairs run off", {0x0F, 0xFF, 0xFF, 0xFF}},
      {"offset before output", {0x20, 0, 0, 1, 'a', 0x30, 0x10}},
      {"far offset", {0x20, 0, 0, 1, 'a', 0x2F, 0xFF, 0xFF, 0xFF, 0xF8}},
      {"offset zero", {0x20, 0, 0, 1, 'a', 0x22, 0x00, 0x00, 0x08}},
      {"match bytes missing", {0x20, 0, 0, 1, 'a', 0x10, 0x00}},
      {"four-byte form cut", {0x20, 0, 0, 1, 'a', 0x28, 0x00, 0x00}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lz2007ErrorCode(c.stream, 1 << 20), eDwgFileNeedsRecovery) << c.what;
}

TEST(Lz2007Codec, EveryTruncationEndsCleanly) {
  std::mt19937 rng(37);
  Lz2007Bytes data;
  for (int i = 0; i < 3000; ++i)
    data.push_back(static_cast<uint8_t>(rng() % 5 == 0 ? rng() : 'a' + i % 7));
  const Lz2007Bytes packed = lz2007Compress(data);
  for (size_t cut = 0; cut < packed.size(); ++cut) {
    const Lz2007Bytes part(packed.begin(), packed.begin() + cut);
    try {
      const Lz2007Bytes out = lz2007Decompress(part, static_cast<uint32_t>(data.size()));
      ASSERT_LE(out.size(), data.size());
      EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin())) << cut;
    } catch (const VyError& e) {
      EXPECT_EQ(e.code(), eDwgFileNeedsRecovery) << cut;
    }
  }
}

TEST(Lz2007Codec, RandomBytesNeverReadOutsideTheBuffers) {
  std::mt19937 rng(41);
  VyR21LzDecoder decoder;
  for (int round = 0; round < 3000; ++round) {
    Lz2007Bytes noise(1 + rng() % 64);
    for (uint8_t& b : noise)
      b = static_cast<uint8_t>(rng());
    Lz2007Bytes out(1 + rng() % 300);
    try {
      const uint32_t got = decoder.decompress(noise.data(), static_cast<uint32_t>(noise.size()),
                                              out.data(), static_cast<uint32_t>(out.size()));
      EXPECT_LE(got, out.size());
    } catch (const VyError& e) {
      EXPECT_TRUE(e.code() == eDwgFileNeedsRecovery || e.code() == eInvalidInput) << e.code();
    }
  }
}
