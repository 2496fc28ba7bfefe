#pragma once
// The LZ77 variant of release 2007 drawings: literal runs stored shuffled in 8-byte groups,
// matches up to 65791 bytes at distances up to 65535.
#include <cstdint>

#include "kit/runtime/VyArray.h"

class VyR21LzDecoder {
public:
  // Decodes source into at most destinationLength bytes and returns the bytes produced. Output
  // that would not fit throws VyError 5; an instruction, length or literal run beyond the
  // source, or a match reaching before the start of the output, throws 169.
  uint32_t decompress(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                      uint32_t destinationLength);
};

class VyR21LzEncoder {
public:
  VyR21LzEncoder();
  ~VyR21LzEncoder();
  VyR21LzEncoder(const VyR21LzEncoder&) = delete;
  VyR21LzEncoder& operator=(const VyR21LzEncoder&) = delete;

  // Replaces output with the compressed form of source; an empty source gives an empty output.
  void compress(const uint8_t* source, uint32_t length, VyUInt8Array& output);

private:
  struct Table;
  Table* m_pTable;
};
