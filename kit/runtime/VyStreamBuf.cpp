#include "kit/runtime/VyStreamBuf.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyStreamBuf, VyRxObject, nullptr)

namespace {

constexpr uint32_t kStreamCopyChunk = 4096;

} // namespace

uint64_t vySeekTarget(int64_t offset, VySeekOrigin origin, uint64_t current, uint64_t length,
                      uint64_t limit) {
  uint64_t base;
  switch (origin) {
  case kVySeekFromStart:
    base = 0;
    break;
  case kVySeekFromCurrent:
    base = current;
    break;
  case kVySeekFromEnd:
    base = length;
    break;
  default:
    throw VyError(eInvalidInput);
  }
  uint64_t target;
  if (offset >= 0) {
    uint64_t add = static_cast<uint64_t>(offset);
    if (add > limit || base > limit - add)
      throw VyError(eUnexpectedEndOfFile);
    target = base + add;
  } else {
    // Magnitude of a negative offset without overflow at INT64_MIN.
    uint64_t sub = static_cast<uint64_t>(-(offset + 1)) + 1;
    if (sub > base)
      throw VyError(eUnexpectedEndOfFile);
    target = base - sub;
  }
  return target;
}

VyString VyStreamBuf::fileName() { return VyString(); }

bool VyStreamBuf::isEof() { return tell() >= length(); }

uint64_t VyStreamBuf::tell() { return seek(0, kVySeekFromCurrent); }

uint64_t VyStreamBuf::length() { throw VyError(eNotApplicable); }

void VyStreamBuf::truncate() { throw VyError(eNotApplicable); }

void VyStreamBuf::rewind() { seek(0, kVySeekFromStart); }

uint64_t VyStreamBuf::seek(int64_t, VySeekOrigin) { throw VyError(eNotApplicable); }

uint8_t VyStreamBuf::readByte() {
  uint8_t b = 0;
  readBytes(&b, 1);
  return b;
}

void VyStreamBuf::readBytes(void*, uint32_t) { throw VyError(eNotApplicable); }

void VyStreamBuf::writeByte(uint8_t value) { writeBytes(&value, 1); }

void VyStreamBuf::writeBytes(const void*, uint32_t) { throw VyError(eNotApplicable); }

void VyStreamBuf::copyRangeTo(VyStreamBuf* destination, uint64_t start, uint64_t end) {
  if (!destination)
    throw VyError(eInvalidInput);
  if (start != 0) {
    if (end == 0)
      end = length();
    if (start > end)
      throw VyError(eInvalidInput);
    seek(static_cast<int64_t>(start), kVySeekFromStart);
  } else if (end != 0) {
    seek(0, kVySeekFromStart);
  } else {
    start = tell();
    end = length();
    if (start > end)
      throw VyError(eInvalidInput);
  }
  uint64_t left = end - start;
  if (left == 0)
    return;
  uint8_t buffer[kStreamCopyChunk];
  while (left) {
    uint32_t n = left < kStreamCopyChunk ? static_cast<uint32_t>(left) : kStreamCopyChunk;
    readBytes(buffer, n);
    destination->writeBytes(buffer, n);
    left -= n;
  }
}

uint32_t VyStreamBuf::shareMode() { return 0; }
