#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "kit/dwg/r2007/VyRsCodec.h"

namespace {

// GF(2^8) multiply by shift and reduce, independent of the codec's tables.
uint8_t rsTestGfMul(uint8_t a, uint8_t b, uint32_t poly) {
  uint32_t r = 0;
  uint32_t x = a;
  for (int i = 0; i < 8; ++i) {
    if (b & (1u << i))
      r ^= x;
    x <<= 1;
    if (x & 0x100)
      x ^= poly;
  }
  return static_cast<uint8_t>(r);
}

// c(alpha^i) with c_j the j-th stored byte.
uint8_t rsTestEvaluate(const uint8_t* c, uint8_t point, uint32_t poly) {
  uint8_t acc = 0;
  for (int j = 254; j >= 0; --j)
    acc = static_cast<uint8_t>(rsTestGfMul(acc, point, poly) ^ c[j]);
  return acc;
}

struct RsTestCode {
  const char* name;
  const VyRsCodec& (*get)();
  uint32_t poly;
  uint32_t t;
  uint32_t k;
};

const RsTestCode kRsTestCodes[] = {
    {"A", &VyRsCodec::codeA, 0x11D, 2, 251},
    {"B", &VyRsCodec::codeB, 0x169, 8, 239},
};

std::vector<uint8_t> rsTestCodeword(const VyRsCodec& codec, std::mt19937& rng) {
  std::vector<uint8_t> cw(255);
  for (uint32_t i = 0; i < codec.dataBytes(); ++i)
    cw[i] = static_cast<uint8_t>(rng());
  codec.encodeBlock(cw.data(), cw.data() + codec.dataBytes());
  return cw;
}

// Flips `count` distinct bytes of cw to other values.
void rsTestDamage(std::vector<uint8_t>& cw, uint32_t count, std::mt19937& rng) {
  std::set<uint32_t> used;
  while (used.size() < count) {
    const uint32_t pos = rng() % cw.size();
    if (!used.insert(pos).second)
      continue;
    cw[pos] = static_cast<uint8_t>(cw[pos] ^ (1 + rng() % 255));
  }
}

} // namespace

TEST(ReedSolomonCodec, CheckBytesMakeEveryRootOfTheGeneratorVanish) {
  std::mt19937 rng(7);
  for (const RsTestCode& code : kRsTestCodes) {
    const VyRsCodec& codec = code.get();
    EXPECT_EQ(codec.dataBytes(), code.k) << code.name;
    EXPECT_EQ(codec.checkBytes(), 2 * code.t) << code.name;
    for (int round = 0; round < 20; ++round) {
      const std::vector<uint8_t> cw = rsTestCodeword(codec, rng);
      uint8_t alphaI = 1;
      for (uint32_t i = 1; i <= 2 * code.t; ++i) {
        alphaI = rsTestGfMul(alphaI, 2, code.poly);
        EXPECT_EQ(rsTestEvaluate(cw.data(), alphaI, code.poly), 0) << code.name << " root " << i;
      }
    }
  }
}

TEST(ReedSolomonCodec, AllZeroDataHasZeroCheckBytes) {
  for (const RsTestCode& code : kRsTestCodes) {
    std::vector<uint8_t> cw(255, 0);
    std::vector<uint8_t> check(2 * code.t, 0xAA);
    code.get().encodeBlock(cw.data(), check.data());
    for (uint8_t b : check)
      EXPECT_EQ(b, 0) << code.name;
  }
}

TEST(ReedSolomonCodec, CorrectsUpToTWrongBytesAnywhere) {
  std::mt19937 rng(11);
  for (const RsTestCode& code : kRsTestCodes) {
    const VyRsCodec& codec = code.get();
    for (uint32_t errors = 0; errors <= code.t; ++errors) {
      for (int round = 0; round < 25; ++round) {
        const std::vector<uint8_t> clean = rsTestCodeword(codec, rng);
        std::vector<uint8_t> cw = clean;
        rsTestDamage(cw, errors, rng);
        EXPECT_TRUE(codec.decodeBlock(cw.data())) << code.name << " errors " << errors;
        EXPECT_EQ(cw, clean) << code.name << " errors " << errors;
      }
    }
  }
}

TEST(ReedSolomonCodec, DamageAtTheFirstAndLastBytesIsCorrected) {
  std::mt19937 rng(3);
  for (const RsTestCode& code : kRsTestCodes) {
    const std::vector<uint8_t> clean = rsTestCodeword(code.get(), rng);
    std::vector<uint8_t> cw = clean;
    cw[0] ^= 0xFF;
    cw[254] ^= 0x01;
    EXPECT_TRUE(code.get().decodeBlock(cw.data())) << code.name;
    EXPECT_EQ(cw, clean) << code.name;
  }
}

TEST(ReedSolomonCodec, CodeBWithOneErrorTooManyReportsFailureAndLeavesTheBlock) {
  std::mt19937 rng(13);
  const VyRsCodec& codec = VyRsCodec::codeB();
  for (int round = 0; round < 50; ++round) {
    std::vector<uint8_t> cw = rsTestCodeword(codec, rng);
    rsTestDamage(cw, codec.correctable() + 1, rng);
    const std::vector<uint8_t> damaged = cw;
    EXPECT_FALSE(codec.decodeBlock(cw.data()));
    EXPECT_EQ(cw, damaged);
  }
}

// With t = 2 a word with three errors often lies within two bytes of another codeword; what the
// decoder must never do is report success for a block that is not a codeword.
TEST(ReedSolomonCodec, CodeAWithOneErrorTooManyIsNeverReportedAsTheOriginal) {
  std::mt19937 rng(17);
  const VyRsCodec& codec = VyRsCodec::codeA();
  int failures = 0;
  for (int round = 0; round < 200; ++round) {
    const std::vector<uint8_t> clean = rsTestCodeword(codec, rng);
    std::vector<uint8_t> cw = clean;
    rsTestDamage(cw, 3, rng);
    const std::vector<uint8_t> damaged = cw;
    if (!codec.decodeBlock(cw.data())) {
      ++failures;
      EXPECT_EQ(cw, damaged);
      continue;
    }
    EXPECT_NE(cw, clean);
    uint8_t alphaI = 1;
    for (uint32_t i = 1; i <= 4; ++i) {
      alphaI = rsTestGfMul(alphaI, 2, 0x11D);
      EXPECT_EQ(rsTestEvaluate(cw.data(), alphaI, 0x11D), 0);
    }
  }
  EXPECT_GT(failures, 0);
}

TEST(ReedSolomonCodec, InterleavedLayoutAndPadding) {
  const VyRsCodec& codec = VyRsCodec::codeA();
  std::vector<uint8_t> pad(512);
  for (size_t i = 0; i < pad.size(); ++i)
    pad[i] = static_cast<uint8_t>(0x80 + i);
  struct Case {
    uint32_t length;
    uint32_t blocks;
  };
  const Case cases[] = {{251, 1}, {502, 2}, {252, 2}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> in(c.length);
    for (uint32_t i = 0; i < c.length; ++i)
      in[i] = static_cast<uint8_t>(i * 7 + 1);
    std::vector<uint8_t> out(c.blocks * 255 + 1, 0xEE);
    EXPECT_EQ(codec.encodeInterleaved(out.data(), in.data(), c.length, pad.data()),
              uint64_t(c.blocks) * 255)
        << c.length;
    EXPECT_EQ(out.back(), 0xEE) << "wrote past the blocks for " << c.length;
    for (uint32_t b = 0; b < c.blocks; ++b) {
      std::vector<uint8_t> cw(255);
      for (uint32_t j = 0; j < 255; ++j)
        cw[j] = out[b + j * c.blocks];
      for (uint32_t j = 0; j < 251; ++j) {
        const uint32_t at = b * 251 + j;
        const uint8_t expected = at < c.length ? in[at] : pad[at - c.length];
        ASSERT_EQ(cw[j], expected) << "length " << c.length << " block " << b << " byte " << j;
      }
      std::vector<uint8_t> check(4);
      codec.encodeBlock(cw.data(), check.data());
      EXPECT_EQ(0, std::memcmp(check.data(), cw.data() + 251, 4));
    }
  }
}

TEST(ReedSolomonCodec, InterleavingCorrectsABurstSpanningAllBlocks) {
  std::mt19937 rng(23);
  for (const RsTestCode& code : kRsTestCodes) {
    const VyRsCodec& codec = code.get();
    const uint32_t length = codec.dataBytes() * 4 + 100;
    std::vector<uint8_t> in(length);
    for (uint8_t& b : in)
      b = static_cast<uint8_t>(rng());
    const uint32_t blocks = codec.blocksFor(length);
    std::vector<uint8_t> coded(blocks * 255);
    codec.encodeInterleaved(coded.data(), in.data(), length, nullptr);
    // A run of blocks x t bytes hits every codeword t times.
    for (uint32_t i = 0; i < blocks * code.t; ++i)
      coded[300 + i] ^= 0x5A;
    std::vector<uint8_t> out(length);
    EXPECT_TRUE(codec.decodeInterleaved(out.data(), coded.data(), length, blocks)) << code.name;
    EXPECT_EQ(out, in) << code.name;
    // One more byte puts t + 1 errors into one codeword.
    for (uint32_t i = 0; i < blocks * code.t + 1; ++i)
      coded[1000 + i] ^= 0xA5;
    if (code.t == 8) {
      EXPECT_FALSE(codec.decodeInterleaved(out.data(), coded.data(), length, blocks));
    }
  }
}

TEST(ReedSolomonCodec, AppendedCheckBytesRepairTheDataInPlace) {
  std::mt19937 rng(29);
  const VyRsCodec& codec = VyRsCodec::codeA();
  std::vector<uint8_t> pad(512, 0x33);
  for (uint32_t length : {8u, 251u, 256u, 1000u}) {
    std::vector<uint8_t> data(length);
    for (uint8_t& b : data)
      b = static_cast<uint8_t>(rng());
    const std::vector<uint8_t> clean = data;
    std::vector<uint8_t> check(codec.blocksFor(length) * 4);
    codec.encodeAppended(data.data(), length, check.data(), pad.data());
    data[0] ^= 1;
    data[length - 1] ^= 0x80;
    EXPECT_TRUE(codec.decodeAppended(data.data(), length, check.data(), pad.data())) << length;
    EXPECT_EQ(data, clean) << length;
    // The last block's check bytes are those of its data completed with the pad bytes.
    const uint32_t blocks = codec.blocksFor(length);
    const uint32_t lastStart = (blocks - 1) * 251;
    std::vector<uint8_t> full(251);
    for (uint32_t j = 0; j < 251; ++j)
      full[j] = lastStart + j < length ? clean[lastStart + j] : pad[lastStart + j - length];
    std::vector<uint8_t> expected(4);
    codec.encodeBlock(full.data(), expected.data());
    EXPECT_EQ(0, std::memcmp(expected.data(), check.data() + (blocks - 1) * 4, 4)) << length;
  }
}

TEST(ReedSolomonCodec, RejectsPolynomialsThatCannotBuildTheField) {
  const uint8_t notPrimitive[8] = {1, 0, 0, 0, 0, 0, 0, 0}; // x^8 + 1
  EXPECT_ANY_THROW(VyRsCodec(notPrimitive, 8, 2));
  const uint8_t primitive[8] = {1, 0, 1, 1, 1, 0, 0, 0};
  EXPECT_ANY_THROW(VyRsCodec(primitive, 7, 2));
  EXPECT_ANY_THROW(VyRsCodec(primitive, 8, 0));
}
