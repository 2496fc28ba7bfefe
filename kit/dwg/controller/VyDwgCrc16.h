#pragma once
// The 16-bit checksum of DWG file headers, sections and handle-map pages: the reflected CRC-16
// with polynomial 0x8005, table driven, without a final inversion. The seed is the caller's.
#include <cstddef>
#include <cstdint>

// The 256 entries of the table (0x0000, 0xC0C1, 0xC181, 0x0140, ...).
extern const uint16_t kVyDwgCrc16Table[256];

// The checksum of the bytes continued from the seed.
uint16_t vyDwgCrc16(uint16_t seed, const void* data, size_t size);

// One byte into a running checksum.
inline uint16_t vyDwgCrc16Byte(uint16_t crc, uint8_t byte) {
  return static_cast<uint16_t>((crc >> 8) ^ kVyDwgCrc16Table[(crc ^ byte) & 0xFF]);
}
