#include "kit/dwg/r2007/VyRsCodec.h"

#include <cstring>
#include <vector>

#include "kit/runtime/VyError.h"

namespace {

// Syndromes of one codeword by Horner's rule from its last byte down; N is fixed so that the
// inner loop unrolls.
template <uint32_t N>
inline uint8_t rsCodecSyndromes(const uint8_t (*mulRoot)[256], const uint8_t* block, uint8_t* syn) {
  uint8_t s[N] = {};
  for (uint32_t j = 255; j-- > 0;) {
    const uint8_t c = block[j];
    for (uint32_t i = 0; i < N; ++i)
      s[i] = static_cast<uint8_t>(mulRoot[i][s[i]] ^ c);
  }
  uint8_t any = 0;
  for (uint32_t i = 0; i < N; ++i) {
    syn[i] = s[i];
    any |= s[i];
  }
  return any;
}

template <uint32_t N>
inline void rsCodecEncode(const uint8_t (*mulGen)[256], const uint8_t* data, uint32_t k,
                          uint8_t* check) {
  uint8_t reg[N] = {};
  for (uint32_t i = k; i-- > 0;) {
    const uint8_t feedback = static_cast<uint8_t>(data[i] ^ reg[N - 1]);
    for (uint32_t j = N - 1; j > 0; --j)
      reg[j] = static_cast<uint8_t>(reg[j - 1] ^ mulGen[j][feedback]);
    reg[0] = mulGen[0][feedback];
  }
  for (uint32_t j = 0; j < N; ++j)
    check[j] = reg[j];
}

} // namespace

VyRsCodec::VyRsCodec(const uint8_t polynomialCoefficients[8], uint32_t symbolBits,
                     uint32_t correctable) {
  if (symbolBits != 8 || correctable == 0 || correctable > 16)
    throw VyError(eInvalidInput);
  m_t = correctable;
  m_k = kCodewordBytes - 2 * m_t;

  // alpha^i for i = 0..254 by the shift-and-reduce rule of p(x).
  uint8_t antilog[255];
  uint8_t reduced = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    antilog[i] = static_cast<uint8_t>(1u << i);
    if (polynomialCoefficients[i])
      reduced = static_cast<uint8_t>(reduced | (1u << i));
  }
  antilog[8] = reduced;
  for (uint32_t i = 9; i < 255; ++i) {
    const uint8_t prev = antilog[i - 1];
    antilog[i] = (prev & 0x80) ? static_cast<uint8_t>(reduced ^ ((prev ^ 0x80) << 1))
                               : static_cast<uint8_t>(prev << 1);
  }
  for (int i = 0; i < 256; ++i)
    m_log[i] = -1;
  for (uint32_t i = 0; i < 512; ++i)
    m_exp[i] = antilog[i % 255];
  for (uint32_t i = 0; i < 255; ++i)
    m_log[antilog[i]] = static_cast<int16_t>(i);
  // A polynomial that is not primitive repeats an element before 255 steps; its code is unusable.
  for (uint32_t i = 1; i < 256; ++i)
    if (m_log[i] < 0)
      throw VyError(eInvalidInput);

  auto mul = [this](uint8_t a, uint8_t b) -> uint8_t {
    return (a && b) ? m_exp[m_log[a] + m_log[b]] : 0;
  };

  // g(x) = (x + alpha)(x + alpha^2)...(x + alpha^2t), coefficients of x^0 .. x^2t.
  const uint32_t nCheck = 2 * m_t;
  uint8_t gen[33] = {};
  gen[0] = m_exp[1];
  gen[1] = 1;
  for (uint32_t i = 2; i <= nCheck; ++i) {
    const uint8_t root = m_exp[i];
    for (uint32_t j = i; j > 0; --j)
      gen[j] = static_cast<uint8_t>(gen[j - 1] ^ mul(gen[j], root));
    gen[0] = mul(gen[0], root);
  }
  for (uint32_t j = 0; j <= nCheck; ++j) {
    m_genLog[j] = gen[j] ? static_cast<uint8_t>(m_log[gen[j]]) : 0;
    for (uint32_t v = 0; v < 256; ++v)
      m_mulGen[j][v] = mul(gen[j], static_cast<uint8_t>(v));
  }
  for (uint32_t i = 0; i < nCheck; ++i)
    for (uint32_t v = 0; v < 256; ++v)
      m_mulRoot[i][v] = mul(static_cast<uint8_t>(v), m_exp[i + 1]);
}

const VyRsCodec& VyRsCodec::codeA() {
  static const uint8_t coefficients[8] = {1, 0, 1, 1, 1, 0, 0, 0};
  static const VyRsCodec codec(coefficients, 8, 2);
  return codec;
}

const VyRsCodec& VyRsCodec::codeB() {
  static const uint8_t coefficients[8] = {1, 0, 0, 1, 0, 1, 1, 0};
  static const VyRsCodec codec(coefficients, 8, 8);
  return codec;
}

void VyRsCodec::encodeBlock(const uint8_t* data, uint8_t* check) const {
  switch (m_t) {
  case 2:
    rsCodecEncode<4>(m_mulGen, data, m_k, check);
    return;
  case 8:
    rsCodecEncode<16>(m_mulGen, data, m_k, check);
    return;
  default:
    break;
  }
  const uint32_t nCheck = 2 * m_t;
  uint8_t reg[32] = {};
  for (uint32_t i = m_k; i-- > 0;) {
    const uint8_t feedback = static_cast<uint8_t>(data[i] ^ reg[nCheck - 1]);
    for (uint32_t j = nCheck - 1; j > 0; --j)
      reg[j] = static_cast<uint8_t>(reg[j - 1] ^ m_mulGen[j][feedback]);
    reg[0] = m_mulGen[0][feedback];
  }
  std::memcpy(check, reg, nCheck);
}

bool VyRsCodec::decodeBlock(uint8_t* block) const {
  const uint32_t nCheck = 2 * m_t;
  // Syndromes S_1..S_2t.
  uint8_t syn[32] = {};
  uint8_t any = 0;
  if (m_t == 2) {
    any = rsCodecSyndromes<4>(m_mulRoot, block, syn);
  } else if (m_t == 8) {
    any = rsCodecSyndromes<16>(m_mulRoot, block, syn);
  } else {
    for (uint32_t j = kCodewordBytes; j-- > 0;) {
      const uint8_t c = block[j];
      for (uint32_t i = 0; i < nCheck; ++i)
        syn[i] = static_cast<uint8_t>(m_mulRoot[i][syn[i]] ^ c);
    }
    for (uint32_t i = 0; i < nCheck; ++i)
      any |= syn[i];
  }
  if (!any)
    return true;
  return correctBlock(block, syn);
}

bool VyRsCodec::correctBlock(uint8_t* block, const uint8_t* syn) const {
  const uint32_t nCheck = 2 * m_t;

  auto mul = [this](uint8_t a, uint8_t b) -> uint8_t {
    return (a && b) ? m_exp[m_log[a] + m_log[b]] : 0;
  };
  auto div = [this](uint8_t a, uint8_t b) -> uint8_t {
    return a ? m_exp[m_log[a] + 255 - m_log[b]] : 0;
  };

  // Error locator by Berlekamp-Massey.
  uint8_t lambda[33] = {1};
  uint8_t prev[33] = {1};
  uint32_t degree = 0;
  uint32_t shift = 1;
  uint8_t prevDiscrepancy = 1;
  for (uint32_t n = 0; n < nCheck; ++n) {
    uint8_t d = syn[n];
    for (uint32_t i = 1; i <= degree && i <= n; ++i)
      d ^= mul(lambda[i], syn[n - i]);
    if (!d) {
      ++shift;
      continue;
    }
    const uint8_t scale = div(d, prevDiscrepancy);
    uint8_t saved[33];
    std::memcpy(saved, lambda, sizeof(saved));
    for (uint32_t i = 0; i + shift <= nCheck; ++i)
      lambda[i + shift] ^= mul(scale, prev[i]);
    if (2 * degree <= n) {
      degree = n + 1 - degree;
      std::memcpy(prev, saved, sizeof(prev));
      prevDiscrepancy = d;
      shift = 1;
    } else {
      ++shift;
    }
  }
  if (degree > m_t)
    return false;

  // Chien search: a root alpha^i marks position 255 - i (mod 255).
  uint32_t positions[16];
  uint8_t rootLogs[16];
  uint32_t found = 0;
  for (uint32_t i = 1; i <= 255; ++i) {
    uint8_t v = 0;
    for (uint32_t j = 0; j <= degree; ++j)
      if (lambda[j])
        v ^= m_exp[(m_log[lambda[j]] + (i % 255) * j) % 255];
    if (!v) {
      if (found == degree)
        return false;
      positions[found] = (255 - i) % 255;
      rootLogs[found] = static_cast<uint8_t>(i % 255);
      ++found;
    }
  }
  if (found != degree)
    return false;

  // Evaluator Omega = S(x) Lambda(x) mod x^2t; Forney's formula for each position.
  uint8_t omega[32] = {};
  for (uint32_t i = 0; i < nCheck; ++i)
    for (uint32_t j = 0; j <= degree && j <= i; ++j)
      omega[i] ^= mul(syn[i - j], lambda[j]);
  uint8_t fixed[kCodewordBytes];
  std::memcpy(fixed, block, kCodewordBytes);
  for (uint32_t e = 0; e < found; ++e) {
    const uint32_t r = rootLogs[e];
    uint8_t num = 0;
    for (uint32_t i = 0; i < nCheck; ++i)
      if (omega[i])
        num ^= m_exp[(m_log[omega[i]] + r * i) % 255];
    uint8_t den = 0; // Lambda'(x): odd terms only in characteristic 2
    for (uint32_t j = 1; j <= degree; j += 2)
      if (lambda[j])
        den ^= m_exp[(m_log[lambda[j]] + r * (j - 1)) % 255];
    if (!den || !num)
      return false;
    fixed[positions[e]] ^= div(num, den);
  }
  // A miscorrection would leave a non-codeword: check before touching the caller's block.
  uint8_t check[32] = {};
  for (uint32_t j = kCodewordBytes; j-- > 0;)
    for (uint32_t i = 0; i < nCheck; ++i)
      check[i] = static_cast<uint8_t>(m_mulRoot[i][check[i]] ^ fixed[j]);
  for (uint32_t i = 0; i < nCheck; ++i)
    if (check[i])
      return false;
  std::memcpy(block, fixed, kCodewordBytes);
  return true;
}

uint64_t VyRsCodec::encodeInterleaved(uint8_t* out, const uint8_t* in, uint32_t length,
                                      const uint8_t* pad) const {
  const uint32_t blocks = blocksFor(length);
  uint8_t codeword[kCodewordBytes];
  for (uint32_t c = 0; c < blocks; ++c) {
    const uint64_t start = uint64_t(c) * m_k;
    const uint32_t n = static_cast<uint32_t>(length - start < m_k ? length - start : m_k);
    std::memcpy(codeword, in + start, n);
    if (n < m_k) {
      if (pad)
        std::memcpy(codeword + n, pad, m_k - n);
      else
        std::memset(codeword + n, 0, m_k - n);
    }
    encodeBlock(codeword, codeword + m_k);
    uint8_t* dst = out + c;
    for (uint32_t j = 0; j < kCodewordBytes; ++j)
      dst[size_t(j) * blocks] = codeword[j];
  }
  return uint64_t(blocks) * kCodewordBytes;
}

bool VyRsCodec::decodeInterleaved(uint8_t* out, const uint8_t* in, uint32_t wanted,
                                  uint32_t blockCount) const {
  bool ok = uint64_t(wanted) <= uint64_t(blockCount) * m_k;
  if (!blockCount || !wanted)
    return ok;
  const uint32_t nCheck = 2 * m_t;
  // Syndromes of all codewords at once, row by row: byte j of every codeword lies in one run of
  // the input, and the codewords do not depend on each other.
  std::vector<uint8_t> syn(size_t(nCheck) * blockCount, 0);
  for (uint32_t j = kCodewordBytes; j-- > 0;) {
    const uint8_t* row = in + size_t(j) * blockCount;
    for (uint32_t i = 0; i < nCheck; ++i) {
      uint8_t* s = syn.data() + size_t(i) * blockCount;
      const uint8_t* mul = m_mulRoot[i];
      for (uint32_t b = 0; b < blockCount; ++b)
        s[b] = static_cast<uint8_t>(mul[s[b]] ^ row[b]);
    }
  }
  uint8_t codeword[kCodewordBytes];
  uint8_t blockSyn[32];
  uint32_t left = wanted;
  for (uint32_t b = 0; b < blockCount && left; ++b) {
    const uint32_t n = left < m_k ? left : m_k;
    uint8_t any = 0;
    for (uint32_t i = 0; i < nCheck; ++i) {
      blockSyn[i] = syn[size_t(i) * blockCount + b];
      any |= blockSyn[i];
    }
    const uint8_t* src = in + b;
    if (!any) {
      for (uint32_t j = 0; j < n; ++j)
        out[j] = src[size_t(j) * blockCount];
    } else {
      for (uint32_t j = 0; j < kCodewordBytes; ++j)
        codeword[j] = src[size_t(j) * blockCount];
      ok = correctBlock(codeword, blockSyn) && ok;
      std::memcpy(out, codeword, n);
    }
    out += n;
    left -= n;
  }
  return ok;
}

void VyRsCodec::encodeAppended(const uint8_t* data, uint32_t length, uint8_t* check,
                               const uint8_t* pad) const {
  const uint32_t blocks = blocksFor(length);
  uint8_t last[kCodewordBytes];
  for (uint32_t c = 0; c < blocks; ++c) {
    const uint64_t start = uint64_t(c) * m_k;
    const uint64_t n = length - start;
    const uint8_t* src = data + start;
    if (n < m_k) {
      std::memcpy(last, src, n);
      if (pad)
        std::memcpy(last + n, pad, m_k - n);
      else
        std::memset(last + n, 0, m_k - n);
      src = last;
    }
    encodeBlock(src, check + size_t(c) * checkBytes());
  }
}

bool VyRsCodec::decodeAppended(uint8_t* data, uint32_t length, const uint8_t* check,
                               const uint8_t* pad) const {
  const uint32_t blocks = blocksFor(length);
  uint8_t codeword[kCodewordBytes];
  bool ok = true;
  for (uint32_t c = 0; c < blocks; ++c) {
    const uint64_t start = uint64_t(c) * m_k;
    const uint32_t n = static_cast<uint32_t>(length - start < m_k ? length - start : m_k);
    std::memcpy(codeword, data + start, n);
    if (n < m_k) {
      if (pad)
        std::memcpy(codeword + n, pad, m_k - n);
      else
        std::memset(codeword + n, 0, m_k - n);
    }
    std::memcpy(codeword + m_k, check + size_t(c) * checkBytes(), checkBytes());
    if (decodeBlock(codeword))
      std::memcpy(data + start, codeword, n);
    else
      ok = false;
  }
  return ok;
}
