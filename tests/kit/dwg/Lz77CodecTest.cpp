// The LZ77 codec of the paged layout: the documented streams, round trips over many sizes and
// kinds of data, and damaged streams that must fail instead of writing out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "tests/kit/dwg/R2004TestSupport.h"
#include "kit/dwg/r2004/VyDwgR18Lz77Codec.h"

namespace {

R2004Bytes lz77Encode(const R2004Bytes& in) {
  VyDwgR18Lz77Codec codec;
  VyUInt8Array out;
  codec.compress(in.data(), static_cast<uint32_t>(in.size()), out);
  return r2004Bytes(out);
}

R2004Bytes lz77Decode(const R2004Bytes& in, uint32_t size) {
  VyDwgR18Lz77Codec codec;
  VyUInt8Array out;
  codec.decompress(r2004Array(in), out, size);
  return r2004Bytes(out);
}

} // namespace

TEST(Lz77CodecTest, EmptyInputEncodesToTheTerminatorAlone) {
  EXPECT_EQ(lz77Encode({}), (R2004Bytes{0x11, 0x00, 0x00}));
  EXPECT_TRUE(lz77Decode({0x11, 0x00, 0x00}, 0).empty());
}

TEST(Lz77CodecTest, ShortInputIsOneLiteralRun) {
  R2004Bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  R2004Bytes expected = {0x07};
  expected.insert(expected.end(), ten.begin(), ten.end());
  expected.insert(expected.end(), {0x11, 0x00, 0x00});
  EXPECT_EQ(lz77Encode(ten), expected);
  EXPECT_EQ(lz77Decode(expected, 10), ten);
}

TEST(Lz77CodecTest, ALongRunBecomesOneMatchWithAnExtendedLength) {
  R2004Bytes in(1000, 0x61);
  R2004Bytes expected = {0x02, 0x61, 0x61, 0x61, 0x61, 0x61, 0x20, 0x00,
                         0x00, 0x00, 0xC5, 0x00, 0x00, 0x11, 0x00, 0x00};
  EXPECT_EQ(lz77Encode(in), expected);
  EXPECT_EQ(lz77Decode(expected, 1000), in);
}

TEST(Lz77CodecTest, LiteralRunOpcodesAtTheirLimits) {
  // 18 distinct bytes fit the one-byte opcode; 19 take the zero opcode with an extension.
  for (uint32_t n : {18u, 19u, 300u}) {
    R2004Bytes in = r2004Random(n, n);
    R2004Bytes out = lz77Encode(in);
    if (n == 18) {
      EXPECT_EQ(out[0], 0x0F);
    } else if (n == 19) {
      EXPECT_EQ((R2004Bytes{out[0], out[1]}), (R2004Bytes{0x00, 0x01}));
    }
    EXPECT_EQ(lz77Decode(out, n), in) << n;
  }
}

// A literal run of any length, written by hand: one-byte opcode up to 18, else 0x00 and an
// extension.
static R2004Bytes lz77TestLiteralRun(const R2004Bytes& lit) {
  R2004Bytes out;
  size_t n = lit.size();
  if (n >= 19) {
    out.push_back(0x00);
    size_t v = n - 18;
    if (v >= 256) {
      out.insert(out.end(), (v - 256) / 255 + 1, 0x00);
      out.push_back(static_cast<uint8_t>((v - 256) % 255 + 1));
    } else {
      out.push_back(static_cast<uint8_t>(v));
    }
  } else {
    out.push_back(static_cast<uint8_t>(n - 3));
  }
  out.insert(out.end(), lit.begin(), lit.end());
  return out;
}

TEST(Lz77CodecTest, EveryMatchFormDecodesToItsDistanceAndLength) {
  // The opcode bytes of each case are worked out by hand from the format.
  struct Case {
    uint32_t distance, length, literals;
    R2004Bytes op;
  };
  const Case cases[] = {
      {1, 3, 0, {0x40, 0x00}},
      {1024, 14, 2, {0xFE, 0xFF}},
      {2000, 34, 0, {0x20, 0x01, 0x3C, 0x1F}},
      {2000, 33, 1, {0x3F, 0x3D, 0x1F}},
      {16384, 5, 0, {0x23, 0xFC, 0xFF}},
      {16385, 9, 3, {0x17, 0x07, 0x00}},
      {0x8005, 4, 0, {0x1A, 0x14, 0x00}},
      {0x8005, 20, 0, {0x18, 0x0B, 0x14, 0x00}},
  };
  for (const Case& c : cases) {
    R2004Bytes prefix = r2004Random(c.distance < 4 ? 4 : c.distance, c.distance);
    R2004Bytes tail = r2004Random(c.literals, 7);
    R2004Bytes stream = lz77TestLiteralRun(prefix);
    stream.insert(stream.end(), c.op.begin(), c.op.end());
    stream.insert(stream.end(), tail.begin(), tail.end());
    stream.insert(stream.end(), {0x11, 0x00, 0x00});
    R2004Bytes expected = prefix;
    for (uint32_t i = 0; i < c.length; ++i)
      expected.push_back(expected[expected.size() - c.distance]);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(lz77Decode(stream, static_cast<uint32_t>(expected.size())), expected)
        << "distance " << c.distance << " length " << c.length;
  }
}

TEST(Lz77CodecTest, FormsThisEncoderNeverWritesAreAccepted) {
  // An initial literal run in the first byte, then an overlapping match that repeats "cd".
  const R2004Bytes stream = {0x15, 'a', 'b', 'c', 'd', 0x2A, 0x04, 0x00, 0x11, 0x00, 0x00};
  const std::string expected = "abcdcdcdcdcdcdcd";
  R2004Bytes out = lz77Decode(stream, static_cast<uint32_t>(expected.size()));
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST(Lz77CodecTest, EncoderPicksTheMidAndFarMatchForms) {
  // 2000 bytes back, 34 long: the mid form with an extension byte of 1. (The first four bytes
  // are always literals and never matched, so the repeat starts further in.)
  R2004Bytes mid = r2004Random(2008, 11);
  R2004Bytes midSegment(mid.begin() + 8, mid.begin() + 42);
  mid.insert(mid.end(), midSegment.begin(), midSegment.end());
  R2004Bytes midTail = r2004Random(24, 12);
  mid.insert(mid.end(), midTail.begin(), midTail.end());
  R2004Bytes midOut = lz77Encode(mid);
  const R2004Bytes midOp = {0x20, 0x01, 0x3C, 0x1F};
  EXPECT_NE(std::search(midOut.begin(), midOut.end(), midOp.begin(), midOp.end()), midOut.end());
  EXPECT_EQ(lz77Decode(midOut, static_cast<uint32_t>(mid.size())), mid);

  // 34040 bytes back (offset 0x44F8 has bit 14 set), 40 long: the far form with base 0x18.
  R2004Bytes far = r2004Random(8, 13);
  R2004Bytes segment = r2004Random(40, 14);
  far.insert(far.end(), segment.begin(), segment.end());
  far.insert(far.end(), 34000, 0x00);
  far.insert(far.end(), segment.begin(), segment.end());
  R2004Bytes farTail = r2004Random(20, 15);
  far.insert(far.end(), farTail.begin(), farTail.end());
  R2004Bytes farOut = lz77Encode(far);
  const R2004Bytes farOp = {0x18, 0x1F, 0xE0, 0x13};
  EXPECT_NE(std::search(farOut.begin(), farOut.end(), farOp.begin(), farOp.end()), farOut.end());
  EXPECT_EQ(lz77Decode(farOut, static_cast<uint32_t>(far.size())), far);
}

TEST(Lz77CodecTest, RoundTripsOfManySizesAndKindsOfData) {
  const uint32_t sizes[] = {0, 4, 5, 19, 20, 23, 24, 100, 1023, 4096, 29696, 40000, 65536};
  VyDwgR18Lz77Codec codec; // one codec for every run: its table must be reset each time
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    for (uint32_t size : sizes) {
      R2004Bytes zeros(size, 0);
      R2004Bytes pattern(size);
      for (uint32_t i = 0; i < size; ++i)
        pattern[i] = static_cast<uint8_t>((i * seed) % 7);
      for (const R2004Bytes& in :
           {r2004Random(size, seed * 100 + size), r2004Repetitive(size, seed), zeros, pattern}) {
        VyUInt8Array packed, unpacked;
        codec.compress(r2004Array(in), packed);
        codec.decompress(packed, unpacked, size);
        ASSERT_EQ(r2004Bytes(unpacked), in) << "size " << size << " seed " << seed;
        // Literal runs cost at most an opcode per four bytes plus the terminator.
        EXPECT_LE(packed.length(), size + size / 4 + 32);
      }
    }
  }
}

TEST(Lz77CodecTest, InputsOfOneToThreeBytesStillRoundTrip) {
  for (uint32_t n = 1; n <= 3; ++n) {
    R2004Bytes in = r2004Random(n, n);
    EXPECT_EQ(lz77Decode(lz77Encode(in), n), in);
  }
}

TEST(Lz77CodecTest, DamagedStreamsFailWithoutTouchingMemoryOutsideTheOutput) {
  struct Case {
    const char* what;
    R2004Bytes stream;
    uint32_t outputSize;
    int32_t code;
  };
  const R2004Bytes four = {'a', 'b', 'c', 'd'};
  auto lit = [&](std::initializer_list<uint8_t> after) {
    R2004Bytes s = {0x01};
    s.insert(s.end(), four.begin(), four.end());
    s.insert(s.end(), after);
    return s;
  };
  const Case cases[] = {
      {"literal run longer than the output", lit({0x11, 0, 0}), 3, 5},
      {"literal run past the input", {0x07, 1, 2, 3}, 10, 169},
      {"initial run longer than the output",
       {0x20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       4,
       5},
      {"initial run shorter than it says", {0x15, 'a', 'b'}, 4, 169},
      {"match reaching before the start", lit({0x4C, 0x18, 0x11, 0, 0}), 7, 5},
      {"match longer than the room left", lit({0x40, 0x00, 0x11, 0, 0}), 5, 5},
      {"match after the output is full", lit({0x40, 0x00, 0x11, 0, 0}), 4, 5},
      {"literal-run byte where a match is due", lit({0x05, 0x11, 0, 0}), 9, 83},
      {"no terminator", lit({}), 4, 169},
      {"terminator before the output is full", lit({0x11, 0, 0}), 8, 169},
      {"extension running out", {0x00, 0x00, 0x00}, 300, 169},
      {"match operands missing", lit({0x20}), 40, 169},
      {"mid match operands cut short", lit({0x23, 0x04}), 40, 169},
      {"announced literals missing", lit({0x41, 0x00}), 40, 169},
      {"empty stream for a non-empty output", {}, 16, 169},
      {"stream of two bytes", {0x05, 0x01}, 16, 169},
  };
  for (const Case& c : cases) {
    VyDwgR18Lz77Codec codec;
    // The output is exactly its size, so that ASan sees any write beyond it.
    std::unique_ptr<uint8_t[]> out(new uint8_t[c.outputSize ? c.outputSize : 1]);
    EXPECT_EQ(r2004ErrorCode([&] {
                codec.decompress(c.stream.data(), static_cast<uint32_t>(c.stream.size()), out.get(),
                                 c.outputSize);
              }),
              c.code)
        << c.what;
  }
}

TEST(Lz77CodecTest, TruncatingAValidStreamAnywhereFails) {
  R2004Bytes in = r2004Repetitive(3000, 5);
  R2004Bytes packed = lz77Encode(in);
  VyDwgR18Lz77Codec codec;
  std::vector<uint8_t> out(in.size());
  // Dropping only the two bytes after the terminator still decodes; anything shorter must not.
  for (size_t len = 0; len + 2 < packed.size(); ++len) {
    EXPECT_NE(r2004ErrorCode([&] {
                codec.decompress(packed.data(), static_cast<uint32_t>(len), out.data(),
                                 static_cast<uint32_t>(out.size()));
              }),
              -1)
        << "length " << len;
  }
}
