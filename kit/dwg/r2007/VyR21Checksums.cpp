#include "kit/dwg/r2007/VyR21Checksums.h"

#include <cstring>

namespace {

// Eight tables per CRC so that a whole group of eight bytes takes one step (table k folds a
// byte that stands k bytes before the end of the group).
struct R21CrcTables {
  uint64_t reflected[8][256];
  uint64_t ecma[8][256];
  R21CrcTables() {
    const uint64_t reflectedPoly = 0x95AC9329AC4BC9B5ull; // 0xAD93D23594C935A9 bit-reversed
    const uint64_t ecmaPoly = 0x42F0E1EBA9EA3693ull;
    for (uint32_t i = 0; i < 256; ++i) {
      uint64_t r = i;
      for (int b = 0; b < 8; ++b)
        r = (r & 1) ? (r >> 1) ^ reflectedPoly : r >> 1;
      reflected[0][i] = r;
      uint64_t e = uint64_t(i) << 56;
      for (int b = 0; b < 8; ++b)
        e = (e & 0x8000000000000000ull) ? (e << 1) ^ ecmaPoly : e << 1;
      ecma[0][i] = e;
    }
    for (uint32_t k = 1; k < 8; ++k)
      for (uint32_t i = 0; i < 256; ++i) {
        const uint64_t r = reflected[k - 1][i];
        reflected[k][i] = (r >> 8) ^ reflected[0][r & 0xFF];
        const uint64_t e = ecma[k - 1][i];
        ecma[k][i] = (e << 8) ^ ecma[0][e >> 56];
      }
  }
};

// The eight bytes of a group in visiting order (6,7,4,5,2,3,0,1), first byte lowest.
inline uint64_t r21GroupInVisitOrder(const uint8_t* p) {
  uint64_t w = 0;
  for (int i = 7; i >= 0; --i)
    w = (w << 8) | p[i];
  // Reverse the four 16-bit lanes.
  return (w >> 48) | ((w >> 16) & 0xFFFF0000ull) | ((w << 16) & 0xFFFF00000000ull) | (w << 48);
}

const R21CrcTables& r21CrcTables() {
  static const R21CrcTables tables;
  return tables;
}

// Offsets of the bytes of a tail of 1..7 bytes, in visiting order.
constexpr uint8_t kR21TailOrder[8][7] = {
    {},
    {0},
    {0, 1},
    {0, 1, 2},
    {2, 3, 0, 1},
    {2, 3, 0, 1, 4},
    {2, 3, 0, 1, 4, 5},
    {2, 3, 0, 1, 4, 5, 6},
};

// Calls step(byte) for every byte in the visiting order.
template <class Step> inline void r21VisitBytes(const uint8_t* p, uint32_t length, Step& step) {
  uint32_t groups = length >> 3;
  while (groups--) {
    step(p[6]);
    step(p[7]);
    step(p[4]);
    step(p[5]);
    step(p[2]);
    step(p[3]);
    step(p[0]);
    step(p[1]);
    p += 8;
  }
  const uint32_t tail = length & 7;
  for (uint32_t i = 0; i < tail; ++i)
    step(p[kR21TailOrder[tail][i]]);
}

constexpr uint64_t kR21LcgMul = 0x343FD;
constexpr uint64_t kR21LcgAdd = 0x269EC3;

} // namespace

uint64_t vyR21Crc64Raw(const uint8_t* data, uint32_t length, uint64_t init) {
  const auto& t = r21CrcTables().reflected;
  uint64_t crc = init;
  const uint8_t* p = data;
  for (uint32_t groups = length >> 3; groups--; p += 8) {
    crc ^= r21GroupInVisitOrder(p);
    crc = t[7][crc & 0xFF] ^ t[6][(crc >> 8) & 0xFF] ^ t[5][(crc >> 16) & 0xFF] ^
          t[4][(crc >> 24) & 0xFF] ^ t[3][(crc >> 32) & 0xFF] ^ t[2][(crc >> 40) & 0xFF] ^
          t[1][(crc >> 48) & 0xFF] ^ t[0][crc >> 56];
  }
  const uint32_t tail = length & 7;
  for (uint32_t i = 0; i < tail; ++i)
    crc = t[0][(crc ^ p[kR21TailOrder[tail][i]]) & 0xFF] ^ (crc >> 8);
  return crc;
}

uint64_t vyR21Crc64EcmaRaw(const uint8_t* data, uint32_t length, uint64_t init) {
  const auto& t = r21CrcTables().ecma;
  uint64_t crc = init;
  const uint8_t* p = data;
  for (uint32_t groups = length >> 3; groups--; p += 8) {
    crc ^= __builtin_bswap64(r21GroupInVisitOrder(p));
    crc = t[7][crc >> 56] ^ t[6][(crc >> 48) & 0xFF] ^ t[5][(crc >> 40) & 0xFF] ^
          t[4][(crc >> 32) & 0xFF] ^ t[3][(crc >> 24) & 0xFF] ^ t[2][(crc >> 16) & 0xFF] ^
          t[1][(crc >> 8) & 0xFF] ^ t[0][crc & 0xFF];
  }
  const uint32_t tail = length & 7;
  for (uint32_t i = 0; i < tail; ++i)
    crc = t[0][((crc >> 56) ^ p[kR21TailOrder[tail][i]]) & 0xFF] ^ (crc << 8);
  return ~crc;
}

uint64_t vyR21Crc64(const uint8_t* data, uint32_t length, uint64_t seed) {
  const uint64_t a = (seed + length) * kR21LcgMul + kR21LcgAdd;
  const uint64_t a2 = a * kR21LcgMul + kR21LcgAdd;
  return vyR21Crc64Raw(data, length, ~(a | (a2 << 32)));
}

uint64_t vyR21Crc64Ecma(const uint8_t* data, uint32_t length, uint64_t seed) {
  const uint64_t a = (seed + length) * kR21LcgMul + kR21LcgAdd;
  const uint64_t a2 = a * kR21LcgMul + kR21LcgAdd;
  return vyR21Crc64EcmaRaw(data, length, ~(a | (a2 << 32)));
}

uint64_t vyR21Crc64EcmaSum(const uint8_t* data, uint32_t length, uint64_t seed) {
  const uint64_t a = (seed + length) * kR21LcgMul + kR21LcgAdd;
  const uint64_t a2 = a * kR21LcgMul + kR21LcgAdd;
  return vyR21Crc64EcmaRaw(data, length, ~(a2 + (a << 32) + length));
}

uint64_t vyR21Checksum(const uint8_t* data, uint32_t length, uint64_t seed) {
  const uint32_t y = static_cast<uint32_t>((seed + length) * kR21LcgMul + kR21LcgAdd);
  uint32_t sum1 = y & 0xFFFF;
  uint32_t sum2 = y >> 16;
  // 5552 bytes is the most the sums can take before they could overflow 32 bits.
  constexpr uint32_t kChunk = 5552;
  while (length) {
    const uint32_t n = length < kChunk ? length : kChunk;
    auto step = [&sum1, &sum2](uint8_t b) {
      sum1 += b;
      sum2 += sum1;
    };
    r21VisitBytes(data, n, step);
    sum1 %= 65521;
    sum2 %= 65521;
    data += n;
    length -= n;
  }
  return (uint64_t(sum2) << 16) | sum1;
}

uint32_t vyR21Random32(VyR21RuntimeRand& runtime) {
  const uint32_t first = runtime.draw() * 65535u / 32768u;
  const uint32_t second = runtime.draw() * 65535u / 32768u;
  return (first << 16) | (second & 0xFFFF);
}

void VyR21RandomGenerator::seed(uint32_t low, uint32_t high) {
  m_seedLow = low;
  m_seedHigh = high;
  m_state[0] = low * 0x343FDu + 0x269EC3u;
  m_state[1] = high * 0x343FDu + 0x269EC3u;
  for (uint32_t i = 2; i < 624; ++i)
    m_state[i] = (m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 0x6C078965u + i;
  for (uint32_t i = 0; i < 128; ++i) {
    const uint32_t w = m_state[i];
    m_pad[4 * i] = static_cast<uint8_t>(w);
    m_pad[4 * i + 1] = static_cast<uint8_t>(w >> 8);
    m_pad[4 * i + 2] = static_cast<uint8_t>(w >> 16);
    m_pad[4 * i + 3] = static_cast<uint8_t>(w >> 24);
  }
  m_cursor = 128;
}

uint64_t VyR21RandomGenerator::nextPair() {
  m_cursor += 2;
  if (m_cursor > 623)
    m_cursor = 0;
  // The cursor is even, so cursor + 1 stays within the 624 words.
  return (uint64_t(m_state[m_cursor + 1]) << 32) | m_state[m_cursor];
}

void VyR21RandomGenerator::fillPad(uint8_t* out, uint64_t n) const {
  while (n) {
    const uint64_t chunk = n < kPadBlockBytes ? n : kPadBlockBytes;
    std::memcpy(out, m_pad, chunk);
    out += chunk;
    n -= chunk;
  }
}

namespace {
// Bit of the 64-bit word (low word bits 0..31, high word bits 32..63) that carries bit 9 - i.
constexpr uint8_t kR21TenBitPositions[10] = {5,      11,     17,      23,      29,
                                             32 + 3, 32 + 9, 32 + 15, 32 + 21, 32 + 27};
} // namespace

uint64_t vyR21EncodeTenBits(VyR21RandomGenerator& generator, uint32_t value) {
  uint64_t word = generator.nextPair();
  word &= (uint64_t(0xF7DF7DF7u) << 32) | 0xDF7DF7DFu;
  for (uint32_t i = 0; i < 10; ++i)
    if (value & (1u << (9 - i)))
      word |= uint64_t(1) << kR21TenBitPositions[i];
  return word;
}

uint32_t vyR21DecodeTenBits(uint64_t word) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 10; ++i)
    if (word & (uint64_t(1) << kR21TenBitPositions[i]))
      value |= 1u << (9 - i);
  return value;
}

namespace {
void r21PutWords(uint8_t* out, const uint64_t* words, uint32_t count) {
  for (uint32_t w = 0; w < count; ++w)
    for (uint32_t b = 0; b < 8; ++b)
      out[8 * w + b] = static_cast<uint8_t>(words[w] >> (8 * b));
}
uint64_t r21GetWord(const uint8_t* in) {
  uint64_t v = 0;
  for (uint32_t b = 0; b < 8; ++b)
    v |= uint64_t(in[b]) << (8 * b);
  return v;
}
} // namespace

void VyR21HeaderCheck::build(VyR21RandomGenerator& generator, uint32_t flags) {
  random1 = generator.nextPair();
  random2 = generator.nextPair();
  codedFlags = vyR21EncodeTenBits(generator, flags);
  const uint64_t r1 = random1;
  const uint64_t r2 = random2;

  uint64_t w[8];
  w[0] = vyR21Rotate(r1, r2);
  w[1] = vyR21Rotate(w[0], w[0]);
  w[2] = vyR21Rotate(r2, w[1]);
  w[3] = vyR21Rotate(w[2], w[2]);
  w[4] = vyR21Rotate(r1, w[3]);
  w[5] = vyR21Rotate(w[4], w[4]);
  w[6] = vyR21Rotate(w[5], w[5]);
  w[7] = vyR21Rotate(w[6], w[6]);
  uint8_t bytes[64];
  r21PutWords(bytes, w, 8);
  check1 = vyR21Crc64EcmaRaw(bytes, 64, ~r2);

  uint64_t v[8];
  v[0] = vyR21Rotate(r1, r2);
  v[1] = vyR21Rotate(check1, v[0]);
  v[2] = vyR21Rotate(r2, v[1]);
  v[3] = vyR21Rotate(check1, v[2]);
  v[4] = vyR21Rotate(r1, v[3]);
  v[5] = vyR21Rotate(check1, v[4]);
  v[6] = vyR21Rotate(r2, v[5]);
  v[7] = vyR21Rotate(v[6], v[6]);
  r21PutWords(bytes, v, 8);
  check2 = vyR21Crc64Raw(bytes, 64, ~r1);
}

void VyR21HeaderCheck::write(uint8_t* out) const {
  const uint64_t words[5] = {check1, check2, random1, random2, codedFlags};
  r21PutWords(out, words, 5);
}

void VyR21HeaderCheck::read(const uint8_t* in) {
  check1 = r21GetWord(in);
  check2 = r21GetWord(in + 8);
  random1 = r21GetWord(in + 16);
  random2 = r21GetWord(in + 24);
  codedFlags = r21GetWord(in + 32);
}
