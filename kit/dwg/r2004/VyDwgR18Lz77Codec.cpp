#include "kit/dwg/r2004/VyDwgR18Lz77Codec.h"

#include <cstring>

#include "kit/runtime/VyError.h"

namespace {

constexpr uint32_t kLz77MaxDistance = 0xBFFF;
constexpr uint32_t kLz77NearDistance = 0x400;
constexpr uint32_t kLz77MidDistance = 0x4000;

[[noreturn]] void lz77Truncated() {
  throw VyError(eDwgFileNeedsRecovery, "The compressed page ends before its data is complete");
}

[[noreturn]] void lz77Overrun() {
  throw VyError(eInvalidInput, "The compressed page does not fit its page size");
}

// Copies n literal bytes, each bounded by what the input holds and the output can take.
inline void lz77CopyLiterals(const uint8_t*& in, const uint8_t* inEnd, uint8_t*& out,
                             const uint8_t* outEnd, uint64_t n) {
  if (n > static_cast<uint64_t>(inEnd - in))
    lz77Truncated();
  if (n > static_cast<uint64_t>(outEnd - out))
    lz77Overrun();
  std::memcpy(out, in, static_cast<size_t>(n));
  in += n;
  out += n;
}

inline uint32_t lz77Hash(const uint8_t* p) {
  uint32_t h =
      uint32_t(p[0]) ^ (uint32_t(p[1]) << 5) ^ (uint32_t(p[2]) << 10) ^ (uint32_t(p[3]) << 16);
  return (h + (h >> 5)) & 0x7FFF;
}

} // namespace

VyDwgR18Lz77Codec::VyDwgR18Lz77Codec() : m_pHash(new uint32_t[kHashSize]) {
  std::memset(m_pHash, 0, kHashSize * sizeof(uint32_t));
}

VyDwgR18Lz77Codec::~VyDwgR18Lz77Codec() { delete[] m_pHash; }

uint32_t VyDwgR18Lz77Codec::readLength(const uint8_t*& in, const uint8_t* end, uint32_t base) {
  uint64_t value = base;
  for (;;) {
    if (in >= end)
      lz77Truncated();
    uint8_t b = *in++;
    if (b) {
      value += b;
      break;
    }
    value += 255;
    if (value > UINT32_MAX)
      lz77Overrun();
  }
  if (value > UINT32_MAX)
    lz77Overrun();
  return static_cast<uint32_t>(value);
}

void VyDwgR18Lz77Codec::decompress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                                   uint32_t outputSize) {
  if (inputLength == 0) {
    if (outputSize != 0)
      lz77Truncated();
    return;
  }
  const uint8_t* in = input;
  const uint8_t* const inEnd = input + inputLength;
  uint8_t* out = output;
  uint8_t* const outEnd = output + outputSize;

  if (*in > 0x11) {
    uint32_t n = *in++ - 0x11u;
    lz77CopyLiterals(in, inEnd, out, outEnd, n);
  }
  uint32_t announced = 0;
  for (;;) {
    if (announced) {
      lz77CopyLiterals(in, inEnd, out, outEnd, announced);
    } else {
      if (in >= inEnd)
        lz77Truncated();
      if (*in < 0x10) {
        uint32_t op = *in++;
        uint64_t n = op ? op + 3u : uint64_t(readLength(in, inEnd, 15)) + 3u;
        lz77CopyLiterals(in, inEnd, out, outEnd, n);
      }
    }
    if (in >= inEnd)
      lz77Truncated();
    uint32_t op = *in++;
    if (op == 0x11) {
      // The two bytes after the terminator carry nothing.
      if (out != outEnd)
        lz77Truncated();
      return;
    }
    if (out >= outEnd)
      throw VyError(eInvalidInput, "The compressed page continues past its page size");
    uint64_t length;
    uint32_t distance;
    if (op >= 0x40) {
      if (in >= inEnd)
        lz77Truncated();
      uint32_t b = *in++;
      length = (op >> 4) - 1;
      distance = ((op >> 2) & 3) + (b << 2) + 1;
      announced = op & 3;
    } else if (op >= 0x10) {
      bool mid = op >= 0x20;
      uint32_t field = mid ? (op & 0x1F) : (op & 7);
      if (field == 0)
        length = uint64_t(readLength(in, inEnd, mid ? 31 : 7)) + 2;
      else
        length = field + 2;
      if (inEnd - in < 2)
        lz77Truncated();
      uint32_t b1 = in[0];
      uint32_t b2 = in[1];
      in += 2;
      distance = mid ? (b2 << 6) + (b1 >> 2) + 1
                     : kLz77MidDistance + ((op & 8) << 11) + (b2 << 6) + (b1 >> 2);
      announced = b1 & 3;
    } else {
      throw VyError(eObjectImproperlyRead,
                    "A compressed page holds a literal run where a match is due");
    }
    if (distance > static_cast<uint64_t>(out - output))
      throw VyError(eInvalidInput, "A compressed page refers to bytes before its start");
    if (length > static_cast<uint64_t>(outEnd - out))
      lz77Overrun();
    const uint8_t* from = out - distance;
    if (distance >= length) {
      std::memcpy(out, from, static_cast<size_t>(length));
      out += length;
    } else if (distance == 1) {
      std::memset(out, *from, static_cast<size_t>(length));
      out += length;
    } else {
      // Overlapping: the copy repeats the last distance bytes.
      uint8_t* end = out + length;
      while (out < end)
        *out++ = *from++;
    }
  }
}

void VyDwgR18Lz77Codec::decompress(const VyUInt8Array& input, VyUInt8Array& output,
                                   uint32_t outputSize) {
  output.resize(outputSize);
  decompress(input.getPtr(), input.length(), outputSize ? output.asArrayPtr() : nullptr,
             outputSize);
}

void VyDwgR18Lz77Codec::reserveOut(uint32_t more) {
  uint64_t need = uint64_t(m_nOut) + more;
  if (need <= m_nOutCap)
    return;
  uint64_t cap = need + need / 2 + 64;
  if (cap > UINT32_MAX)
    cap = UINT32_MAX;
  if (need > cap)
    throw VyError(eOutOfMemory);
  m_pOutArray->resize(static_cast<uint32_t>(cap));
  m_pOut = m_pOutArray->asArrayPtr();
  m_nOutCap = static_cast<uint32_t>(cap);
}

void VyDwgR18Lz77Codec::writeLength(uint32_t value) {
  if (value >= 256) {
    uint32_t zeros = (value - 256) / 255 + 1;
    reserveOut(zeros + 1);
    std::memset(m_pOut + m_nOut, 0, zeros);
    m_nOut += zeros;
    m_pOut[m_nOut++] = static_cast<uint8_t>((value - 256) % 255 + 1);
  } else {
    reserveOut(1);
    m_pOut[m_nOut++] = static_cast<uint8_t>(value);
  }
}

void VyDwgR18Lz77Codec::writeMatch(uint32_t distance, uint32_t length, uint32_t literals) {
  uint32_t n = literals < 4 ? literals : 0;
  reserveOut(3);
  if (length < 15 && distance <= kLz77NearDistance) {
    uint32_t o = distance - 1;
    m_pOut[m_nOut++] = static_cast<uint8_t>(((o & 3) << 2) | ((length + 1) << 4) | n);
    m_pOut[m_nOut++] = static_cast<uint8_t>(o >> 2);
    return;
  }
  uint32_t o;
  if (distance <= kLz77MidDistance) {
    o = distance - 1;
    if (length <= 33) {
      m_pOut[m_nOut++] = static_cast<uint8_t>(0x20 | (length - 2));
    } else {
      m_pOut[m_nOut++] = 0x20;
      writeLength(length - 33);
    }
  } else {
    o = distance - kLz77MidDistance;
    uint32_t base = (o & 0x4000) ? 0x18 : 0x10;
    if (length <= 9) {
      m_pOut[m_nOut++] = static_cast<uint8_t>(base | (length - 2));
    } else {
      m_pOut[m_nOut++] = static_cast<uint8_t>(base);
      writeLength(length - 9);
    }
  }
  reserveOut(2);
  m_pOut[m_nOut++] = static_cast<uint8_t>(((o & 0x3F) << 2) | n);
  m_pOut[m_nOut++] = static_cast<uint8_t>((o >> 6) & 0xFF);
}

void VyDwgR18Lz77Codec::writeLiterals(const uint8_t* from, uint32_t count) {
  if (count == 0)
    return;
  if (count >= 4) {
    if (count <= 18) {
      reserveOut(1);
      m_pOut[m_nOut++] = static_cast<uint8_t>(count - 3);
    } else {
      reserveOut(1);
      m_pOut[m_nOut++] = 0;
      writeLength(count - 18);
    }
  }
  reserveOut(count);
  std::memcpy(m_pOut + m_nOut, from, count);
  m_nOut += count;
}

bool VyDwgR18Lz77Codec::findMatch(uint32_t& distance, uint32_t& length) {
  const uint8_t* p = m_pIn;
  const uint32_t pos = static_cast<uint32_t>(p - m_pInStart);
  uint32_t index = lz77Hash(p);
  uint32_t entry = m_pHash[index];
  uint32_t dist = pos - (entry - 1);
  if (entry == 0 || dist > kLz77MaxDistance) {
    m_pHash[index] = pos + 1;
    return false;
  }
  if (dist > kLz77NearDistance && m_pInStart[entry - 1 + 3] != p[3]) {
    uint32_t index2 = (index & 0x7FF) ^ 0x401F;
    entry = m_pHash[index2];
    dist = pos - (entry - 1);
    if (entry == 0 || dist > kLz77MaxDistance ||
        (dist > kLz77NearDistance && m_pInStart[entry - 1 + 3] != p[3])) {
      m_pHash[index2] = pos + 1;
      return false;
    }
    index = index2;
  }
  const uint8_t* c = m_pInStart + (entry - 1);
  uint32_t len = 0;
  if (c[0] == p[0] && c[1] == p[1] && c[2] == p[2]) {
    len = 3;
    const uint32_t room = static_cast<uint32_t>(m_pInEnd - p);
    while (len < room && c[len] == p[len])
      ++len;
  }
  m_pHash[index] = pos + 1;
  if (len < 3)
    return false;
  distance = dist;
  length = len;
  return true;
}

void VyDwgR18Lz77Codec::compress(const uint8_t* input, uint32_t inputLength, VyUInt8Array& output) {
  std::memset(m_pHash, 0, kHashSize * sizeof(uint32_t));
  m_pOutArray = &output;
  // Literal runs cost at most one opcode per 4 bytes plus their extension; matches never cost
  // more than they cover.
  uint64_t guess = uint64_t(inputLength) + inputLength / 4 + 32;
  m_nOutCap = 0;
  m_nOut = 0;
  output.resize(static_cast<uint32_t>(guess > UINT32_MAX ? UINT32_MAX : guess));
  m_pOut = output.asArrayPtr();
  m_nOutCap = output.length();

  m_pInStart = input;
  m_pInEnd = input + inputLength;
  const uint8_t* litStart = input;
  uint32_t pendingDistance = 0;
  uint32_t pendingLength = 0;
  if (inputLength > 4) {
    m_pIn = input + 4;
    while (m_pInEnd - m_pIn > 19) {
      uint32_t distance, length;
      if (!findMatch(distance, length)) {
        ++m_pIn;
        continue;
      }
      uint32_t n = static_cast<uint32_t>(m_pIn - litStart);
      if (pendingLength)
        writeMatch(pendingDistance, pendingLength, n);
      writeLiterals(litStart, n);
      m_pIn += length;
      litStart = m_pIn;
      pendingDistance = distance;
      pendingLength = length;
    }
  }
  uint32_t n = static_cast<uint32_t>(m_pInEnd - litStart);
  if (pendingLength) {
    writeMatch(pendingDistance, pendingLength, n);
    writeLiterals(litStart, n);
  } else if (n > 0 && n < 4) {
    // Only a stream of 1 to 3 bytes gets here: the initial-run form carries them.
    reserveOut(1 + n);
    m_pOut[m_nOut++] = static_cast<uint8_t>(0x11 + n);
    std::memcpy(m_pOut + m_nOut, litStart, n);
    m_nOut += n;
  } else {
    writeLiterals(litStart, n);
  }
  reserveOut(3);
  m_pOut[m_nOut++] = 0x11;
  m_pOut[m_nOut++] = 0;
  m_pOut[m_nOut++] = 0;
  output.resize(m_nOut);
  m_pOutArray = nullptr;
  m_pOut = nullptr;
}

void VyDwgR18Lz77Codec::compress(const VyUInt8Array& input, VyUInt8Array& output) {
  compress(input.getPtr(), input.length(), output);
}
