#pragma once
// Bit-stream data: a byte array and the count of its valid bits, the first bit being the most
// significant bit of the first byte.
#include <cstdint>

#include "kit/runtime/VyArray.h"

struct VyBitBuffer {
  VyArray<uint8_t> bytes;
  uint64_t bitCount = 0;
};
