#pragma once
// Reed-Solomon code over GF(2^8) with 255-byte codewords: k data bytes followed by 2t check
// bytes. Release 2007 drawings code every stored byte with one of two such codes (codeA for data
// pages, codeB for the file header block and the page and section maps). Tables are built once
// per codec; the coding loops only look them up.
#include <cstdint>

class VyRsCodec {
public:
  static constexpr uint32_t kCodewordBytes = 255;

  // p(x) as the eight coefficients of x^0..x^7 (x^8 implied), symbol size in bits (8 only) and
  // the number of correctable bytes per block (1..16).
  VyRsCodec(const uint8_t polynomialCoefficients[8], uint32_t symbolBits, uint32_t correctable);

  // The two codes of the release 2007 layout, built on first use.
  static const VyRsCodec& codeA(); // t = 2, k = 251
  static const VyRsCodec& codeB(); // t = 8, k = 239

  uint32_t correctable() const { return m_t; }
  uint32_t checkBytes() const { return 2 * m_t; }
  uint32_t dataBytes() const { return m_k; }

  // The 2t check bytes of k data bytes.
  void encodeBlock(const uint8_t* data, uint8_t* check) const;
  // Corrects up to t wrong bytes of a 255-byte codeword in place. Returns false, leaving the
  // block untouched, when the damage is beyond what the code can correct.
  bool decodeBlock(uint8_t* block) const;

  // Codes length bytes into ceil(length / k) codewords, byte j of codeword c at out[c + j *
  // blocks]. A short last block is completed with the first bytes of pad (k bytes at least;
  // null pads with zeros). Returns the bytes written (blocks x 255).
  uint64_t encodeInterleaved(uint8_t* out, const uint8_t* in, uint32_t length,
                             const uint8_t* pad) const;
  // Gathers blockCount interleaved codewords from in (blockCount x 255 bytes), corrects each and
  // delivers the first wanted data bytes (wanted <= blockCount x k). Returns false when a block
  // could not be corrected; the data bytes of every block are still delivered.
  bool decodeInterleaved(uint8_t* out, const uint8_t* in, uint32_t wanted,
                         uint32_t blockCount) const;
  // Check bytes of consecutive k-byte blocks of data (2t per block into check; a short last
  // block is completed with pad bytes that are not stored).
  void encodeAppended(const uint8_t* data, uint32_t length, uint8_t* check,
                      const uint8_t* pad) const;
  // Corrects data in place from its appended check bytes; false when a block was uncorrectable.
  bool decodeAppended(uint8_t* data, uint32_t length, const uint8_t* check,
                      const uint8_t* pad) const;

  // Codewords needed for length data bytes.
  uint32_t blocksFor(uint64_t length) const {
    return static_cast<uint32_t>((length + m_k - 1) / m_k);
  }

private:
  // Corrects a block whose syndromes are not all zero.
  bool correctBlock(uint8_t* block, const uint8_t* syndromes) const;

  uint32_t m_t;
  uint32_t m_k;
  uint8_t m_exp[512];   // alpha^i, doubled so that sums of two logs need no reduction
  int16_t m_log[256];   // log[0] = -1
  uint8_t m_genLog[33]; // g(x) coefficients, log form (g has no zero coefficient)
  // mulGen[j][v] = g_j * v: the check register update is one lookup per coefficient.
  uint8_t m_mulGen[33][256];
  // mulRoot[i][v] = v * alpha^(i+1): Horner steps of the syndromes.
  uint8_t m_mulRoot[32][256];
};
