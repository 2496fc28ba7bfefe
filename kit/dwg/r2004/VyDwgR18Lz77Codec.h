#pragma once
// The LZ77 codec of the paged DWG layout: system pages and compressed data pages each hold one
// stream. The decoder refuses any stream that would read past its input or write past (or
// before) its output, and any stream that does not fill the output it was given.
#include <cstdint>

#include "kit/runtime/VyArray.h"

class VyDwgR18Lz77Codec {
public:
  static constexpr uint32_t kHashSize = 0x8000;

  VyDwgR18Lz77Codec();
  ~VyDwgR18Lz77Codec();
  VyDwgR18Lz77Codec(const VyDwgR18Lz77Codec&) = delete;
  VyDwgR18Lz77Codec& operator=(const VyDwgR18Lz77Codec&) = delete;

  // Decodes one stream into exactly outputSize bytes. An empty input leaves the output alone.
  // Errors: 5 "Invalid input" for a literal run or match that would overrun the output or a
  // match that reaches before its start; 83 "Object improperly read" for a byte below 0x10
  // where a match opcode is due; 169 ".dwg file needs recovery" for a stream that ends early
  // (input exhausted, or the output not filled by the terminator).
  void decompress(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputSize);
  // Sizes output to outputSize and decodes input into it.
  void decompress(const VyUInt8Array& input, VyUInt8Array& output, uint32_t outputSize);

  // Encodes input (empty, or at least 4 bytes) into output, which receives exactly the stream.
  void compress(const uint8_t* input, uint32_t inputLength, VyUInt8Array& output);
  void compress(const VyUInt8Array& input, VyUInt8Array& output);

  // The steps of the two directions, public for the writers that build streams by hand.
  // findMatch: at m_pos, returns true with distance and length of a match of 3 or more bytes.
  bool findMatch(uint32_t& distance, uint32_t& length);
  // A match opcode with its operands; literals (0..3) rides in the low bits when below 4.
  void writeMatch(uint32_t distance, uint32_t length, uint32_t literals);
  // The length extension of a value of at least 1.
  void writeLength(uint32_t value);
  // The length extension read from [in, end) added to base; advances in. Throws 169 when the
  // input ends inside it and 5 when it would exceed 32 bits.
  static uint32_t readLength(const uint8_t*& in, const uint8_t* end, uint32_t base);

private:
  void writeLiterals(const uint8_t* from, uint32_t count);
  void reserveOut(uint32_t more);

  uint32_t* m_pHash = nullptr; // kHashSize entries: input position + 1, 0 when empty
  // Encoder cursors: input start, current position, end.
  const uint8_t* m_pInStart = nullptr;
  const uint8_t* m_pIn = nullptr;
  const uint8_t* m_pInEnd = nullptr;
  // Encoder output: the caller's array, sized ahead and trimmed at the end.
  VyUInt8Array* m_pOutArray = nullptr;
  uint8_t* m_pOut = nullptr;
  uint32_t m_nOut = 0;
  uint32_t m_nOutCap = 0;
};
