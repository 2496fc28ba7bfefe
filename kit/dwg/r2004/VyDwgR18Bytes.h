#pragma once
// Little-endian field access for the paged layout's fixed structures.
#include <cstdint>
#include <cstring>

inline uint32_t vyDwgR18Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t vyDwgR18GetI32(const uint8_t* p) { return static_cast<int32_t>(vyDwgR18Get32(p)); }
inline int64_t vyDwgR18GetI64(const uint8_t* p) {
  return static_cast<int64_t>(uint64_t(vyDwgR18Get32(p)) | (uint64_t(vyDwgR18Get32(p + 4)) << 32));
}
inline void vyDwgR18Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void vyDwgR18Put64(uint8_t* p, uint64_t v) {
  vyDwgR18Put32(p, uint32_t(v));
  vyDwgR18Put32(p + 4, uint32_t(v >> 32));
}
