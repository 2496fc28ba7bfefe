#pragma once
// Checksums and pseudo-random values of release 2007 drawings: two 64-bit CRCs with seeded start
// values, an Adler-style 32-bit checksum, the writer's random generator and pad block, the
// ten-bit coding of small values inside random words, and the header check record.
#include <cstdint>

// Reflected CRC-64 (polynomial 0xAD93D23594C935A9), bytes taken in the format's visiting order
// (groups of eight as 6,7,4,5,2,3,0,1), no final inversion.
uint64_t vyR21Crc64Raw(const uint8_t* data, uint32_t length, uint64_t init);
// Plain ECMA-182 CRC-64, same visiting order, the register inverted at the end.
uint64_t vyR21Crc64EcmaRaw(const uint8_t* data, uint32_t length, uint64_t init);
// The seeded flavours: start values derived from seed and length.
uint64_t vyR21Crc64(const uint8_t* data, uint32_t length, uint64_t seed);
uint64_t vyR21Crc64Ecma(const uint8_t* data, uint32_t length, uint64_t seed);
uint64_t vyR21Crc64EcmaSum(const uint8_t* data, uint32_t length, uint64_t seed);
// Adler-style checksum with a seeded start; the result fits 32 bits.
uint64_t vyR21Checksum(const uint8_t* data, uint32_t length, uint64_t seed);

// The C runtime's linear congruential rand(), reproduced so that written files do not depend on
// the platform's C library.
class VyR21RuntimeRand {
public:
  explicit VyR21RuntimeRand(uint32_t seed = 1) : m_state(seed) {}
  void setSeed(uint32_t seed) { m_state = seed; }
  // 0..32767
  uint32_t draw() {
    m_state = m_state * 214013u + 2531011u;
    return (m_state >> 16) & 0x7FFF;
  }

private:
  uint32_t m_state;
};

// One 32-bit value from two draws.
uint32_t vyR21Random32(VyR21RuntimeRand& runtime);

// The writer's generator: 624 state words from a two-word seed; the first 128 words form the
// 512-byte pad block that fills every padded area of the file.
class VyR21RandomGenerator {
public:
  static constexpr uint32_t kPadBlockBytes = 512;

  VyR21RandomGenerator() { seed(0, 0); }
  void seed(uint32_t low, uint32_t high);
  // The next pair of state words: low half, high half.
  uint64_t nextPair();
  uint32_t seedLow() const { return m_seedLow; }
  uint32_t seedHigh() const { return m_seedHigh; }
  // The seed as the file header stores it.
  uint64_t seedValue() const { return (uint64_t(m_seedHigh) << 32) | m_seedLow; }
  const uint8_t* padBlock() const { return m_pad; }
  // Fills n bytes with the pad block repeated from its start.
  void fillPad(uint8_t* out, uint64_t n) const;

private:
  uint32_t m_state[624];
  uint32_t m_cursor = 128;
  uint32_t m_seedLow = 0;
  uint32_t m_seedHigh = 0;
  uint8_t m_pad[kPadBlockBytes];
};

// Plants the ten low bits of value into a random word of the generator.
uint64_t vyR21EncodeTenBits(VyR21RandomGenerator& generator, uint32_t value);
uint32_t vyR21DecodeTenBits(uint64_t word);

// v rotated left by the low five bits of w.
inline uint64_t vyR21Rotate(uint64_t v, uint64_t w) {
  const unsigned n = static_cast<unsigned>(w & 31);
  return n ? (v << n) | (v >> (64 - n)) : v;
}

// The 40-byte record at the end of the file header block.
struct VyR21HeaderCheck {
  static constexpr uint32_t kBytes = 40;
  uint64_t check1 = 0;
  uint64_t check2 = 0;
  uint64_t random1 = 0;
  uint64_t random2 = 0;
  uint64_t codedFlags = 0;

  void build(VyR21RandomGenerator& generator, uint32_t flags);
  void write(uint8_t* out) const;
  void read(const uint8_t* in);
};
