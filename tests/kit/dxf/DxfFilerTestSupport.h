#pragma once
// Helpers of the DXF filer tests: a growable in-memory stream and the error code of a call.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyStreamBuf.h"

// A byte stream over a vector; reading past the end throws 46 as the file streams do.
class DxfFilerTestStreamBase : public VyStreamBuf {
public:
  DxfFilerTestStreamBase() = default;
  explicit DxfFilerTestStreamBase(const std::string& bytes) : data(bytes.begin(), bytes.end()) {}

  std::vector<uint8_t> data;
  uint64_t pos = 0;

  std::string text() const { return std::string(data.begin(), data.end()); }
  void reset(const std::string& bytes) {
    data.assign(bytes.begin(), bytes.end());
    pos = 0;
  }

  bool isEof() override { return pos >= data.size(); }
  uint64_t tell() override { return pos; }
  uint64_t length() override { return data.size(); }
  uint64_t seek(int64_t offset, VySeekOrigin origin) override {
    pos = vySeekTarget(offset, origin, pos, data.size(), data.size());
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
    std::memcpy(buffer, data.data() + pos, count);
    pos += count;
  }
  void writeByte(uint8_t value) override { writeBytes(&value, 1); }
  void writeBytes(const void* buffer, uint32_t count) override {
    if (pos + count > data.size())
      data.resize(pos + count);
    std::memcpy(data.data() + pos, buffer, count);
    pos += count;
  }
};

// Counted by its owner (the test), not by references.
class DxfFilerTestStream : public DxfFilerTestStreamBase {
public:
  using DxfFilerTestStreamBase::DxfFilerTestStreamBase;
  void addReference() override {}
  void releaseReference() override {}
};

template <class F> int32_t dxfFilerErrorCode(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}
