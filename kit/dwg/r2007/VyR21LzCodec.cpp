#include "kit/dwg/r2007/VyR21LzCodec.h"

#include <cstring>

#include "kit/runtime/VyError.h"

namespace {

// Stored byte of each decoded byte of a literal tail of 1..31 bytes. Built from runs: a run
// (first, last) lists first..last ascending; a single byte is (b, b).
struct R21LzTailTables {
  uint8_t toStored[32][32];
  R21LzTailTables() {
    static const uint8_t runs[32][8][2] = {
        {},
        {{0, 0}},
        {{1, 1}, {0, 0}},
        {{2, 2}, {1, 1}, {0, 0}},
        {{0, 3}},
        {{4, 4}, {0, 3}},
        {{5, 5}, {1, 4}, {0, 0}},
        {{6, 6}, {5, 5}, {1, 4}, {0, 0}},
        {{0, 7}},
        {{8, 8}, {0, 7}},
        {{9, 9}, {1, 8}, {0, 0}},
        {{10, 10}, {9, 9}, {1, 8}, {0, 0}},
        {{8, 11}, {0, 7}},
        {{12, 12}, {8, 11}, {0, 7}},
        {{13, 13}, {9, 12}, {1, 8}, {0, 0}},
        {{14, 14}, {13, 13}, {9, 12}, {1, 8}, {0, 0}},
        {{8, 15}, {0, 7}},
        {{9, 16}, {8, 8}, {0, 7}},
        {{17, 17}, {9, 16}, {1, 8}, {0, 0}},
        {{18, 18}, {17, 17}, {16, 16}, {8, 15}, {0, 7}},
        {{16, 19}, {8, 15}, {0, 7}},
        {{20, 20}, {16, 19}, {8, 15}, {0, 7}},
        {{21, 21}, {20, 20}, {16, 19}, {8, 15}, {0, 7}},
        {{22, 22}, {21, 21}, {20, 20}, {16, 19}, {8, 15}, {0, 7}},
        {{16, 23}, {8, 15}, {0, 7}},
        {{17, 24}, {16, 16}, {8, 15}, {0, 7}},
        {{25, 25}, {17, 24}, {16, 16}, {8, 15}, {0, 7}},
        {{26, 26}, {25, 25}, {17, 24}, {16, 16}, {8, 15}, {0, 7}},
        {{24, 27}, {16, 23}, {8, 15}, {0, 7}},
        {{28, 28}, {24, 27}, {16, 23}, {8, 15}, {0, 7}},
        {{29, 29}, {28, 28}, {24, 27}, {16, 23}, {8, 15}, {0, 7}},
        {{30, 30}, {26, 29}, {18, 25}, {10, 17}, {2, 9}, {1, 1}, {0, 0}},
    };
    std::memset(toStored, 0, sizeof(toStored));
    for (uint32_t n = 1; n < 32; ++n) {
      uint32_t at = 0;
      for (uint32_t r = 0; r < 8 && at < n; ++r)
        for (uint32_t b = runs[n][r][0]; b <= runs[n][r][1] && at < n; ++b)
          toStored[n][at++] = static_cast<uint8_t>(b);
    }
  }
};

const R21LzTailTables& r21LzTails() {
  static const R21LzTailTables tables;
  return tables;
}

// Literal run of n bytes from stored form src to decoded form dst.
inline void r21LzUnshuffle(uint8_t* dst, const uint8_t* src, uint32_t n) {
  while (n >= 32) {
    std::memcpy(dst, src + 24, 8);
    std::memcpy(dst + 8, src + 16, 8);
    std::memcpy(dst + 16, src + 8, 8);
    std::memcpy(dst + 24, src, 8);
    dst += 32;
    src += 32;
    n -= 32;
  }
  if (n) {
    const uint8_t* map = r21LzTails().toStored[n];
    for (uint32_t i = 0; i < n; ++i)
      dst[i] = src[map[i]];
  }
}

inline void r21LzShuffle(uint8_t* dst, const uint8_t* src, uint32_t n) {
  while (n >= 32) {
    std::memcpy(dst + 24, src, 8);
    std::memcpy(dst + 16, src + 8, 8);
    std::memcpy(dst + 8, src + 16, 8);
    std::memcpy(dst, src + 24, 8);
    dst += 32;
    src += 32;
    n -= 32;
  }
  if (n) {
    const uint8_t* map = r21LzTails().toStored[n];
    for (uint32_t i = 0; i < n; ++i)
      dst[map[i]] = src[i];
  }
}

[[noreturn]] void r21LzDamaged() { throw VyError(eDwgFileNeedsRecovery); }

} // namespace

uint32_t VyR21LzDecoder::decompress(const uint8_t* source, uint32_t sourceLength,
                                    uint8_t* destination, uint32_t destinationLength) {
  const uint8_t* src = source;
  const uint8_t* const srcEnd = source + sourceLength;
  uint8_t* dst = destination;
  uint8_t* const dstEnd = destination + destinationLength;
  if (src == srcEnd)
    return 0;
  (void)r21LzTails();

  uint32_t op = *src++;
  uint64_t literal = 0;
  if ((op >> 4) == 2) {
    if (srcEnd - src < 3)
      r21LzDamaged();
    literal = src[2] & 7;
    src += 3;
  }

  for (;;) {
    if (src >= srcEnd)
      break;
    if (!literal) {
      // op is a literal-length opcode.
      literal = uint64_t(op) + 8;
      if (op == 0x0F) {
        const uint32_t b = *src++;
        literal += b;
        if (b == 0xFF) {
          for (;;) {
            if (srcEnd - src < 2)
              r21LzDamaged();
            const uint32_t lo = src[0];
            const uint32_t hi = src[1];
            src += 2;
            literal += lo + (hi << 8);
            if (lo != 0xFF || hi != 0xFF)
              break;
          }
        }
      }
    }
    if (uint64_t(srcEnd - src) < literal)
      r21LzDamaged();
    if (uint64_t(dstEnd - dst) < literal)
      throw VyError(eInvalidInput);
    r21LzUnshuffle(dst, src, static_cast<uint32_t>(literal));
    dst += literal;
    src += literal;
    literal = 0;
    if (src >= srcEnd)
      break;

    // Matches until one leaves a literal run pending.
    op = *src++;
    for (;;) {
      uint32_t length;
      uint32_t offset;
      uint32_t last;
      switch (op >> 4) {
      case 0: {
        if (srcEnd - src < 2)
          r21LzDamaged();
        const uint32_t b1 = src[0];
        const uint32_t b2 = src[1];
        src += 2;
        length = (op & 0x0F) + 0x13 + ((b2 & 0x80) ? 0x10 : 0);
        offset = b1 + ((b2 & 0x78) << 5) + 1;
        last = b2;
        break;
      }
      case 1: {
        if (srcEnd - src < 2)
          r21LzDamaged();
        const uint32_t b1 = src[0];
        const uint32_t b2 = src[1];
        src += 2;
        length = (op & 0x0F) + 3;
        offset = b1 + ((b2 & 0xF8) << 5) + 1;
        last = b2;
        break;
      }
      case 2: {
        if (op & 8) {
          if (srcEnd - src < 4)
            r21LzDamaged();
          const uint32_t b1 = src[0], b2 = src[1], b3 = src[2], b4 = src[3];
          src += 4;
          length = (op & 7) + (b3 << 3) + ((b4 & 0xF8) << 8) + 0x100;
          offset = b1 + (b2 << 8) + 1;
          last = b4;
        } else {
          if (srcEnd - src < 3)
            r21LzDamaged();
          const uint32_t b1 = src[0], b2 = src[1], b3 = src[2];
          src += 3;
          length = (op & 7) + (b3 & 0xF8);
          offset = b1 + (b2 << 8);
          last = b3;
        }
        break;
      }
      default: {
        if (src == srcEnd)
          r21LzDamaged();
        const uint32_t b1 = *src++;
        length = op >> 4;
        offset = (op & 0x0F) + ((b1 & 0xF8) << 1) + 1;
        last = b1;
        break;
      }
      }
      // The source of a match must lie inside what was produced so far.
      if (offset == 0 || offset > uint64_t(dst - destination))
        r21LzDamaged();
      if (uint64_t(dstEnd - dst) < length)
        throw VyError(eInvalidInput);
      const uint8_t* from = dst - offset;
      if (offset >= length) {
        std::memcpy(dst, from, length);
      } else {
        for (uint32_t i = 0; i < length; ++i)
          dst[i] = from[i];
      }
      dst += length;

      literal = last & 7;
      if (literal)
        break;
      if (src >= srcEnd)
        return static_cast<uint32_t>(dst - destination);
      op = *src++;
      if ((op >> 4) == 0)
        break; // a literal-length opcode
      if ((op >> 4) == 0x0F)
        op &= 0x0F;
    }
  }
  return static_cast<uint32_t>(dst - destination);
}

// ---- Encoder
// -------------------------------------------------------------------------------------

namespace {
constexpr uint32_t kR21LzBuckets = 0x20000;
constexpr uint32_t kR21LzSlots = 4;
constexpr uint32_t kR21LzMaxMatch = 0x100FF;
} // namespace

// 131072 buckets of four input positions. A bucket whose stamp is not the current call's counts
// as empty, so a call clears only the buckets it touches.
struct VyR21LzEncoder::Table {
  uint32_t stamp[kR21LzBuckets];
  uint32_t slot[kR21LzBuckets][kR21LzSlots]; // position + 1; 0 is empty
  uint32_t current = 0;
};

// The table (2.5 MB) is made on the first compression: readers never need it.
VyR21LzEncoder::VyR21LzEncoder() : m_pTable(nullptr) {}

VyR21LzEncoder::~VyR21LzEncoder() { delete m_pTable; }

namespace {

struct R21LzWriter {
  uint8_t* out;
  uint8_t* start;
  void put(uint8_t b) { *out++ = b; }
};

void r21LzWriteLiteral(R21LzWriter& w, const uint8_t* bytes, uint32_t n) {
  if (n < 8) {
    if (w.out == w.start) {
      w.put(0x20);
      w.put(0);
      w.put(0);
      w.put(0);
    }
    w.out[-1] = static_cast<uint8_t>(w.out[-1] | n);
  } else if (n < 23) {
    w.put(static_cast<uint8_t>(n - 8));
  } else if (n < 278) {
    w.put(0x0F);
    w.put(static_cast<uint8_t>(n - 23));
  } else {
    w.put(0x0F);
    w.put(0xFF);
    uint32_t r = n - 278;
    while (r >= 0xFFFF) {
      w.put(0xFF);
      w.put(0xFF);
      r -= 0xFFFF;
    }
    w.put(static_cast<uint8_t>(r & 0xFF));
    w.put(static_cast<uint8_t>(r >> 8));
  }
  r21LzShuffle(w.out, bytes, n);
  w.out += n;
}

void r21LzWriteMatch(R21LzWriter& w, uint32_t length, uint32_t distance, uint32_t literals) {
  const uint32_t d1 = distance - 1;
  if ((length < 15 || (length == 15 && literals > 0)) && distance <= 0x200) {
    w.put(static_cast<uint8_t>((length << 4) | (d1 & 0x0F)));
    w.put(static_cast<uint8_t>((d1 >> 1) & 0xF8));
  } else if (length <= 18 && distance <= 0x2000) {
    w.put(static_cast<uint8_t>(0x10 | (length - 3)));
    w.put(static_cast<uint8_t>(d1 & 0xFF));
    w.put(static_cast<uint8_t>((d1 >> 5) & 0xF8));
  } else if (length <= 50 && distance <= 0x1000) {
    w.put(static_cast<uint8_t>(literals > 0 ? ((length - 3) & 0x0F) : ((length - 3) | 0xF0)));
    w.put(static_cast<uint8_t>(d1 & 0xFF));
    w.put(static_cast<uint8_t>(((d1 >> 5) & 0x78) | (((length - 19) & 0x10) ? 0x80 : 0)));
  } else if (length <= 255) {
    w.put(static_cast<uint8_t>(0x20 | (length & 7)));
    w.put(static_cast<uint8_t>(distance & 0xFF));
    w.put(static_cast<uint8_t>(distance >> 8));
    w.put(static_cast<uint8_t>(length & 0xF8));
  } else {
    const uint32_t extra = length - 256;
    w.put(static_cast<uint8_t>(0x28 | (length & 7)));
    w.put(static_cast<uint8_t>(d1 & 0xFF));
    w.put(static_cast<uint8_t>(d1 >> 8));
    w.put(static_cast<uint8_t>(extra >> 3));
    w.put(static_cast<uint8_t>((extra >> 8) & 0xF8));
  }
}

} // namespace

void VyR21LzEncoder::compress(const uint8_t* source, uint32_t length, VyUInt8Array& output) {
  // Literal codes cost at most one byte per eight input bytes after a match; matches never grow.
  const uint64_t worst = uint64_t(length) + length / 8 + 64;
  output.clear();
  output.resize(static_cast<uint32_t>(worst < 0xFFFFFFFFull ? worst : 0xFFFFFFFFull));
  R21LzWriter w{output.asArrayPtr(), output.asArrayPtr()};
  if (length == 0) {
    output.resize(0);
    return;
  }
  if (length < 3) {
    r21LzWriteLiteral(w, source, length);
    output.resize(static_cast<uint32_t>(w.out - w.start));
    return;
  }

  if (!m_pTable) {
    m_pTable = new Table;
    std::memset(m_pTable->stamp, 0, sizeof(m_pTable->stamp));
  }
  Table& t = *m_pTable;
  if (++t.current == 0) {
    std::memset(t.stamp, 0, sizeof(t.stamp));
    t.current = 1;
  }
  const uint32_t stampNow = t.current;
  auto bucketOf = [&t, stampNow](const uint8_t* p) -> uint32_t* {
    const uint32_t h = p[0] + (uint32_t(p[1]) << 8) + (uint32_t(p[2] & 1) << 16);
    if (t.stamp[h] != stampNow) {
      t.stamp[h] = stampNow;
      std::memset(t.slot[h], 0, sizeof(t.slot[h]));
    }
    return t.slot[h];
  };

  bucketOf(source)[0] = 1;
  uint32_t pos = 1;
  uint32_t pending = 1;
  const uint8_t* const end = source + length;
  while (pos + 3 <= length) {
    const uint8_t* p = source + pos;
    uint32_t* slots = bucketOf(p);
    uint32_t bestLength = 0;
    uint32_t bestDistance = 0;
    uint32_t emptySlot = kR21LzSlots;
    for (uint32_t s = 0; s < kR21LzSlots; ++s) {
      if (!slots[s]) {
        emptySlot = s;
        break;
      }
      const uint32_t q = slots[s] - 1;
      const uint32_t distance = pos - q;
      const uint8_t* c = source + q;
      if (distance > 0xFFFF || c[0] != p[0] || c[1] != p[1] || c[2] != p[2])
        continue;
      if (distance > 0x2000 && (p + 3 >= end || c[3] != p[3]))
        continue;
      uint32_t n = 3;
      const uint32_t limit =
          static_cast<uint32_t>((end - p) < int64_t(kR21LzMaxMatch) ? (end - p) : kR21LzMaxMatch);
      while (n < limit && c[n] == p[n])
        ++n;
      if (n > bestLength) {
        bestLength = n;
        bestDistance = distance;
      }
      if (n >= 16)
        break;
    }
    if (!bestLength && emptySlot < kR21LzSlots) {
      slots[emptySlot] = pos + 1;
    } else {
      slots[3] = slots[2];
      slots[2] = slots[1];
      slots[1] = slots[0];
      slots[0] = pos + 1;
    }
    if (!bestLength) {
      ++pos;
      ++pending;
      continue;
    }
    if (pending)
      r21LzWriteLiteral(w, p - pending, pending);
    r21LzWriteMatch(w, bestLength, bestDistance, pending);
    pos += bestLength;
    pending = 0;
  }
  const uint32_t last = pending + (length - pos);
  if (last)
    r21LzWriteLiteral(w, source + pos - pending, last);
  output.resize(static_cast<uint32_t>(w.out - w.start));
}
