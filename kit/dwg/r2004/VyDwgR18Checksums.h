#pragma once
// Checksums and the filler sequence of the paged DWG layout: Adler-32 with a caller-given start,
// the reflected CRC-32 of the header block, and the 256-byte scramble sequence.
#include <cstddef>
#include <cstdint>

// Adler-32 over [data, data + size) continuing from start (low 16 bits: first sum, high 16 bits:
// second sum). No bytes give the start value back.
uint32_t vyDwgAdler32(uint32_t start, const void* data, size_t size);

// Running CRC-32 (polynomial 0xEDB88320, reflected); the caller starts at 0xFFFFFFFF and
// complements the final value.
uint32_t vyDwgCrc32Update(uint32_t crc, const void* data, size_t size);
struct VyDwgCrc32Table {
  uint32_t entries[256];
};
extern const VyDwgCrc32Table g_vyDwgCrc32Table;
inline uint32_t vyDwgCrc32Update(uint32_t crc, uint8_t byte) {
  return (crc >> 8) ^ g_vyDwgCrc32Table.entries[(crc ^ byte) & 0xFF];
}

// The 256 bytes of the C runtime rand() sequence from seed 1 (bits 16..23 of each state).
constexpr uint32_t kVyDwgR18ScrambleSize = 256;
const uint8_t* vyDwgR18ScrambleSequence();
