#pragma once
// Helpers shared by the filer tests: the code of a thrown error, and bit strings of stream data.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"

// The result code of the VyError that f throws, or -1 when it throws none.
template <class F> int32_t dbFilerErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

// The first bitCount bits of the bytes as '0'/'1' characters, most significant bit first.
inline std::string dbFilerBitString(const VyArray<uint8_t>& bytes, uint64_t bitCount) {
  std::string s;
  for (uint64_t i = 0; i < bitCount && (i >> 3) < bytes.length(); ++i)
    s.push_back(((bytes[uint32_t(i >> 3)] >> (7 - (i & 7))) & 1) ? '1' : '0');
  return s;
}

// A bit string written with blanks between groups for reading; the blanks are dropped.
inline std::string dbFilerBits(const char* grouped) {
  std::string s;
  for (const char* p = grouped; *p; ++p)
    if (*p == '0' || *p == '1')
      s.push_back(*p);
  return s;
}

// The bits of the bytes as a string, e.g. for bytes written low first.
inline std::string dbFilerByteBits(std::initializer_list<uint8_t> bytes) {
  std::string s;
  for (uint8_t b : bytes)
    for (int i = 7; i >= 0; --i)
      s.push_back(((b >> i) & 1) ? '1' : '0');
  return s;
}

// Bytes from a bit string (padded with zero bits to whole bytes).
inline VyArray<uint8_t> dbFilerBytesFromBits(const std::string& bits) {
  VyArray<uint8_t> out;
  out.resize(uint32_t((bits.size() + 7) / 8), 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1')
      out[uint32_t(i / 8)] = uint8_t(out[uint32_t(i / 8)] | (0x80 >> (i % 8)));
  return out;
}
