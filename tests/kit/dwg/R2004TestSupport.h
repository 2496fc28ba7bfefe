#pragma once
// Helpers of the paged-layout tests: byte vectors, a memory file, fixed-seed data and the result
// code of a thrown kit error.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

using R2004Bytes = std::vector<uint8_t>;

// The code of the VyError that f throws, -1 without one.
template <class F> int32_t r2004ErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

inline R2004Bytes r2004Bytes(const VyUInt8Array& a) {
  return R2004Bytes(a.getPtr(), a.getPtr() + a.length());
}

inline VyUInt8Array r2004Array(const R2004Bytes& b) {
  VyUInt8Array a;
  a.resize(static_cast<uint32_t>(b.size()));
  for (uint32_t i = 0; i < b.size(); ++i)
    a[i] = b[i];
  return a;
}

// A growable file in memory; reading past the end throws 46 as the file streams do.
class R2004TestFile : public VyStreamBuf {
public:
  R2004Bytes data;
  uint64_t pos = 0;

  bool isEof() override { return pos >= data.size(); }
  uint64_t tell() override { return pos; }
  uint64_t length() override { return data.size(); }
  uint64_t seek(int64_t offset, VySeekOrigin origin) override {
    pos = vySeekTarget(offset, origin, pos, data.size(), UINT64_MAX >> 1);
    return pos;
  }
  uint8_t readByte() override {
    if (pos >= data.size())
      throw VyError(eUnexpectedEndOfFile);
    return data[pos++];
  }
  void readBytes(void* buffer, uint32_t count) override {
    if (pos > data.size() || data.size() - pos < count)
      throw VyError(eUnexpectedEndOfFile);
    if (count)
      std::memcpy(buffer, data.data() + pos, count);
    pos += count;
  }
  void writeByte(uint8_t value) override { writeBytes(&value, 1); }
  void writeBytes(const void* buffer, uint32_t count) override {
    if (pos + count > data.size())
      data.resize(pos + count);
    if (count)
      std::memcpy(data.data() + pos, buffer, count);
    pos += count;
  }
};

inline VySmartPtr<R2004TestFile> r2004File(const R2004Bytes& bytes) {
  VySmartPtr<R2004TestFile> f = VyRxObjectImpl<R2004TestFile>::createObject();
  f->data = bytes;
  return f;
}

inline R2004Bytes r2004Content(VyStreamBuf* s) {
  R2004Bytes out(static_cast<size_t>(s->length()));
  s->rewind();
  if (!out.empty())
    s->readBytes(out.data(), static_cast<uint32_t>(out.size()));
  return out;
}

// Random bytes from a fixed seed.
inline R2004Bytes r2004Random(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  R2004Bytes b(n);
  for (auto& x : b)
    x = static_cast<uint8_t>(gen());
  return b;
}

// Text-like data: words from a small vocabulary, so that matches of every distance occur.
inline R2004Bytes r2004Repetitive(size_t n, uint32_t seed) {
  static const std::string words[] = {"LINE ",    "AcDbEntity ", "0\n",
                                      "CIRCLE ",  "layer0 ",     std::string(3, '\0') + "\x01",
                                      "3.14159 ", "AcDb:Header "};
  std::mt19937 gen(seed);
  R2004Bytes b;
  b.reserve(n + 16);
  while (b.size() < n) {
    const std::string& w = words[gen() % 8];
    b.insert(b.end(), w.begin(), w.end());
    if (gen() % 16 == 0)
      b.push_back(static_cast<uint8_t>(gen()));
  }
  b.resize(n);
  return b;
}

inline void r2004Put32(R2004Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void r2004Put64(R2004Bytes& b, uint64_t v) {
  r2004Put32(b, static_cast<uint32_t>(v));
  r2004Put32(b, static_cast<uint32_t>(v >> 32));
}
inline uint32_t r2004Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

#include "kit/dwg/r2004/VyDwgR18Checksums.h"
#include "kit/dwg/r2004/VyDwgR18FileController.h"
#include "kit/dwg/r2004/VyDwgR18Lz77Codec.h"

// A system page as the writers lay it out: header, compressed body, checksum over both.
inline R2004Bytes r2004SystemPage(uint32_t type, const R2004Bytes& body) {
  VyDwgR18Lz77Codec codec;
  VyUInt8Array packed;
  codec.compress(body.data(), static_cast<uint32_t>(body.size()), packed);
  R2004Bytes page;
  r2004Put32(page, type);
  r2004Put32(page, static_cast<uint32_t>(body.size()));
  r2004Put32(page, packed.length());
  r2004Put32(page, 2);
  r2004Put32(page, 0);
  uint32_t sum = vyDwgAdler32(0, page.data(), page.size());
  sum = vyDwgAdler32(sum, packed.getPtr(), packed.length());
  page.insert(page.end(), packed.getPtr(), packed.getPtr() + packed.length());
  for (int i = 0; i < 4; ++i)
    page[16 + i] = static_cast<uint8_t>(sum >> (8 * i));
  return page;
}

// A controller over a memory file, with a reversible cipher and a record of what is signed.
class R2004TestController : public VyDwgR18FileController {
public:
  explicit R2004TestController(const R2004Bytes& bytes = R2004Bytes(0x100, 0)) {
    file = r2004File(bytes);
    setFileStream(file.get());
  }
  void decipherPage(uint8_t* data, uint32_t size) override {
    for (uint32_t i = 0; i < size; ++i)
      data[i] ^= 0x5A;
  }
  void encipherPage(uint8_t* data, uint32_t size) override { decipherPage(data, size); }
  void feedSignatureBytes(const uint8_t* data, uint32_t size) override {
    signedBytes.emplace_back(data, data + size);
  }
  VySmartPtr<R2004TestFile> file;
  std::vector<R2004Bytes> signedBytes;
};
