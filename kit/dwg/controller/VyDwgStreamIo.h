#pragma once
// Little-endian integers of the DWG containers read from and written to a stream.
#include <cstdint>

#include "kit/runtime/VyStreamBuf.h"

inline uint16_t vyDwgReadUInt16(VyStreamBuf* s) {
  uint8_t b[2];
  s->readBytes(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t vyDwgReadUInt32(VyStreamBuf* s) {
  uint8_t b[4];
  s->readBytes(b, 4);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

inline void vyDwgWriteUInt16(VyStreamBuf* s, uint16_t v) {
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  s->writeBytes(b, 2);
}

inline void vyDwgWriteUInt32(VyStreamBuf* s, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  s->writeBytes(b, 4);
}

// The bytes between the stream's position and its end (0 when the position is past the end).
inline uint64_t vyDwgBytesLeft(VyStreamBuf* s) {
  const uint64_t len = s->length();
  const uint64_t pos = s->tell();
  return pos < len ? len - pos : 0;
}
