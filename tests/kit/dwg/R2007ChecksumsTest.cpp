#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "kit/dwg/r2007/VyR21Checksums.h"

namespace {

// Bit-at-a-time references, independent of the lookup tables.
uint64_t r21TestCrcReflectedBitwise(const std::vector<uint8_t>& bytes, uint64_t crc) {
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i)
      crc = (crc & 1) ? (crc >> 1) ^ 0x95AC9329AC4BC9B5ull : crc >> 1;
  }
  return crc;
}

uint64_t r21TestCrcEcmaBitwise(const std::vector<uint8_t>& bytes, uint64_t crc) {
  for (uint8_t b : bytes) {
    crc ^= uint64_t(b) << 56;
    for (int i = 0; i < 8; ++i)
      crc = (crc >> 63) ? (crc << 1) ^ 0x42F0E1EBA9EA3693ull : crc << 1;
  }
  return crc;
}

// The bytes of data in the visiting order: groups of eight as 6,7,4,5,2,3,0,1, then the tail.
std::vector<uint8_t> r21TestVisitOrder(const uint8_t* data, size_t n) {
  static const std::vector<std::vector<int>> tails = {{},
                                                      {0},
                                                      {0, 1},
                                                      {0, 1, 2},
                                                      {2, 3, 0, 1},
                                                      {2, 3, 0, 1, 4},
                                                      {2, 3, 0, 1, 4, 5},
                                                      {2, 3, 0, 1, 4, 5, 6}};
  std::vector<uint8_t> out;
  size_t at = 0;
  for (; at + 8 <= n; at += 8)
    for (int o : {6, 7, 4, 5, 2, 3, 0, 1})
      out.push_back(data[at + o]);
  for (int o : tails[n - at])
    out.push_back(data[at + o]);
  return out;
}

// "123456789" stored so that the visiting order reads it in sequence.
const uint8_t kR21TestCheckInput[9] = {'7', '8', '5', '6', '3', '4', '1', '2', '9'};

uint32_t r21TestInverse(uint32_t a) { // a odd: Newton's iteration modulo 2^32
  uint32_t x = a;
  for (int i = 0; i < 5; ++i)
    x *= 2 - a * x;
  return x;
}

} // namespace

TEST(R2007Checksums, CatalogueCheckValuesInVisitingOrder) {
  // CRC-64/REDIS (reflected, init 0, no final xor): 0xE9C6D914C4B8D9CA.
  EXPECT_EQ(vyR21Crc64Raw(kR21TestCheckInput, 9, 0), 0xE9C6D914C4B8D9CAull);
  // CRC-64/ECMA-182 (init 0, no final xor): 0x6C40DF5F0B497347; this flavour inverts.
  EXPECT_EQ(vyR21Crc64EcmaRaw(kR21TestCheckInput, 9, 0), ~0x6C40DF5F0B497347ull);
  // CRC-64/WE (init and final xor all ones): 0x62EC59E3F1A4F00A.
  EXPECT_EQ(vyR21Crc64EcmaRaw(kR21TestCheckInput, 9, ~0ull), 0x62EC59E3F1A4F00Aull);
}

TEST(R2007Checksums, EveryLengthFollowsTheVisitingOrder) {
  std::mt19937 rng(5);
  std::vector<uint8_t> data(41);
  for (uint8_t& b : data)
    b = static_cast<uint8_t>(rng());
  for (size_t n = 0; n <= data.size(); ++n) {
    const std::vector<uint8_t> ordered = r21TestVisitOrder(data.data(), n);
    const uint32_t len = static_cast<uint32_t>(n);
    EXPECT_EQ(vyR21Crc64Raw(data.data(), len, 0x1234), r21TestCrcReflectedBitwise(ordered, 0x1234))
        << n;
    EXPECT_EQ(vyR21Crc64EcmaRaw(data.data(), len, 0x5678), ~r21TestCrcEcmaBitwise(ordered, 0x5678))
        << n;
  }
}

TEST(R2007Checksums, EmptyInputKeepsTheSeededStart) {
  const uint64_t a = 0x269EC3;
  const uint64_t a2 = a * 0x343FD + 0x269EC3;
  EXPECT_EQ(vyR21Crc64(nullptr, 0, 0), ~(a | (a2 << 32)));
  EXPECT_EQ(vyR21Crc64Ecma(nullptr, 0, 0), a | (a2 << 32));
  EXPECT_EQ(vyR21Crc64EcmaSum(nullptr, 0, 0), a2 + (a << 32));
  EXPECT_EQ(vyR21Checksum(nullptr, 0, 0), 0x269EC3u);
  // The seed and the length both move the start.
  const uint8_t byte = 0;
  EXPECT_NE(vyR21Crc64(&byte, 1, 0), vyR21Crc64(&byte, 1, 1));
  EXPECT_NE(vyR21Crc64EcmaSum(&byte, 1, 0), vyR21Crc64Ecma(&byte, 1, 0));
}

TEST(R2007Checksums, ChecksumIsAdlerFromTheSeededStart) {
  // Choose the seed that starts the sums at 1 and 0: the result is then Adler-32.
  const uint32_t n = 9;
  const uint32_t start = (1u - 0x269EC3u) * r21TestInverse(0x343FD);
  const uint64_t seed = uint64_t(start - n);
  EXPECT_EQ(vyR21Checksum(kR21TestCheckInput, n, seed), 0x091E01DEu);
}

TEST(R2007Checksums, ChecksumAcrossChunkBoundaries) {
  std::mt19937 rng(9);
  std::vector<uint8_t> data(3 * 5552 + 20);
  for (uint8_t& b : data)
    b = static_cast<uint8_t>(0xF0 | (rng() & 0x0F)); // large bytes push the sums hardest
  for (uint32_t n : {5551u, 5552u, 5553u, 5560u, 11104u, 11105u, uint32_t(data.size())}) {
    // Reference: reduce after every byte. Chunks of 5552 are whole groups, so the visiting
    // order over the whole input is the same as chunk by chunk.
    const std::vector<uint8_t> ordered = r21TestVisitOrder(data.data(), n);
    const uint64_t seed = 0xABCDEF;
    const uint32_t y = static_cast<uint32_t>((seed + n) * 0x343FD + 0x269EC3);
    uint64_t s1 = y & 0xFFFF;
    uint64_t s2 = y >> 16;
    for (uint8_t b : ordered) {
      s1 = (s1 + b) % 65521;
      s2 = (s2 + s1) % 65521;
    }
    EXPECT_EQ(vyR21Checksum(data.data(), n, seed), (s2 << 16) | s1) << n;
  }
}

TEST(R2007Checksums, RuntimeGeneratorMatchesTheCRuntimeSequence) {
  VyR21RuntimeRand runtime(1);
  EXPECT_EQ(runtime.draw(), 41u);
  EXPECT_EQ(runtime.draw(), 18467u);
  EXPECT_EQ(runtime.draw(), 6334u);
  runtime.setSeed(1);
  // 41 * 65535 / 32768 = 81 and 18467 * 65535 / 32768 = 36933, truncated.
  EXPECT_EQ(vyR21Random32(runtime), 0x00519045u);
}

TEST(R2007Checksums, GeneratorPadBlockAndPairs) {
  VyR21RandomGenerator g;
  g.seed(0x11111111, 0x22222222);
  EXPECT_EQ(g.seedValue(), 0x2222222211111111ull);
  // Rebuild the state words from the seeding rule.
  std::vector<uint32_t> state(624);
  state[0] = 0x11111111u * 0x343FDu + 0x269EC3u;
  state[1] = 0x22222222u * 0x343FDu + 0x269EC3u;
  for (uint32_t i = 2; i < 624; ++i)
    state[i] = (state[i - 1] ^ (state[i - 1] >> 30)) * 1812433253u + i;
  const uint8_t* pad = g.padBlock();
  for (uint32_t i = 0; i < 128; ++i) {
    uint32_t w;
    std::memcpy(&w, pad + 4 * i, 4);
    ASSERT_EQ(w, state[i]) << i;
  }
  const uint64_t first = g.nextPair();
  EXPECT_EQ(first, (uint64_t(state[131]) << 32) | state[130]);
  for (int i = 1; i < 312; ++i)
    g.nextPair();
  EXPECT_EQ(g.nextPair(), first);
  // Reseeding starts over.
  g.seed(0x11111111, 0x22222222);
  EXPECT_EQ(g.nextPair(), first);

  std::vector<uint8_t> fill(1100);
  g.fillPad(fill.data(), fill.size());
  EXPECT_EQ(0, std::memcmp(fill.data(), pad, 512));
  EXPECT_EQ(0, std::memcmp(fill.data() + 512, pad, 512));
  EXPECT_EQ(0, std::memcmp(fill.data() + 1024, pad, 76));
}

TEST(R2007Checksums, TenBitCodingRoundTripsAndPlantsTheListedBits) {
  VyR21RandomGenerator g;
  g.seed(5, 6);
  for (uint32_t v = 0; v < 1024; ++v)
    ASSERT_EQ(vyR21DecodeTenBits(vyR21EncodeTenBits(g, v)), v);
  EXPECT_EQ(vyR21DecodeTenBits(vyR21EncodeTenBits(g, 0x7FF)), 0x3FFu);
  struct Case {
    uint32_t value;
    uint64_t bit;
  };
  const Case cases[] = {{1u << 9, 1ull << 5},        {1u << 5, 1ull << 29},
                        {1u << 4, 1ull << (32 + 3)}, {1u, 1ull << (32 + 27)},
                        {1u << 8, 1ull << 11},       {1u << 1, 1ull << (32 + 21)}};
  const uint64_t planted = 0x0820820800000000ull | 0x20820820ull;
  for (const Case& c : cases) {
    const uint64_t word = vyR21EncodeTenBits(g, c.value);
    EXPECT_EQ(word & planted, c.bit) << c.value;
  }
}

TEST(R2007Checksums, HeaderCheckRecordRoundTripsThroughItsBytes) {
  VyR21RandomGenerator g;
  g.seed(1, 2);
  VyR21HeaderCheck check;
  check.build(g, 0x2A);
  EXPECT_EQ(vyR21DecodeTenBits(check.codedFlags), 0x2Au);
  uint8_t bytes[VyR21HeaderCheck::kBytes];
  check.write(bytes);
  VyR21HeaderCheck back;
  back.read(bytes);
  EXPECT_EQ(back.check1, check.check1);
  EXPECT_EQ(back.check2, check.check2);
  EXPECT_EQ(back.random1, check.random1);
  EXPECT_EQ(back.random2, check.random2);
  EXPECT_EQ(back.codedFlags, check.codedFlags);
  // Both checks derive from the two random words drawn first.
  VyR21RandomGenerator again;
  again.seed(1, 2);
  EXPECT_EQ(check.random1, again.nextPair());
  EXPECT_EQ(check.random2, again.nextPair());
}

TEST(R2007Checksums, RotateUsesTheLowFiveBits) {
  EXPECT_EQ(vyR21Rotate(0x8000000000000001ull, 1), 0x0000000000000003ull);
  EXPECT_EQ(vyR21Rotate(0x1234, 32), 0x1234ull);
  EXPECT_EQ(vyR21Rotate(0x1234, 0x21), 0x2468ull);
}
