#include "kit/dwg/r2004/VyDwgR18Checksums.h"

namespace {

constexpr uint32_t kDwgR18AdlerBase = 65521;
// The largest run whose sums cannot overflow 32 bits before they are reduced.
constexpr size_t kDwgR18AdlerBlock = 5552;

constexpr VyDwgCrc32Table dwgR18BuildCrcTable() {
  VyDwgCrc32Table t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t.entries[i] = c;
  }
  return t;
}

struct DwgR18ScrambleBuilder {
  uint8_t bytes[256];
  constexpr DwgR18ScrambleBuilder() : bytes() {
    uint32_t state = 1;
    for (uint32_t i = 0; i < 256; ++i) {
      state = state * 214013u + 2531011u;
      bytes[i] = static_cast<uint8_t>(state >> 16);
    }
  }
};

constexpr DwgR18ScrambleBuilder kDwgR18Scramble;

} // namespace

constexpr VyDwgCrc32Table g_vyDwgCrc32Table = dwgR18BuildCrcTable();

uint32_t vyDwgAdler32(uint32_t start, const void* data, size_t size) {
  if (size == 0)
    return start;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint64_t a = start & 0xFFFF;
  uint64_t b = start >> 16;
  while (size) {
    size_t n = size < kDwgR18AdlerBlock ? size : kDwgR18AdlerBlock;
    size -= n;
    for (; n >= 4; n -= 4, p += 4) {
      a += p[0];
      b += a;
      a += p[1];
      b += a;
      a += p[2];
      b += a;
      a += p[3];
      b += a;
    }
    for (; n; --n) {
      a += *p++;
      b += a;
    }
    a %= kDwgR18AdlerBase;
    b %= kDwgR18AdlerBase;
  }
  return static_cast<uint32_t>((b << 16) | a);
}

uint32_t vyDwgCrc32Update(uint32_t crc, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i)
    crc = (crc >> 8) ^ g_vyDwgCrc32Table.entries[(crc ^ p[i]) & 0xFF];
  return crc;
}

const uint8_t* vyDwgR18ScrambleSequence() { return kDwgR18Scramble.bytes; }
