#pragma once
// The kit's byte stream: every reader, writer and filer works through it. Positions and lengths
// are unsigned 64-bit byte counts from the start. Operations a stream cannot do throw VyError 4
// "Not applicable", so callers can tell "not supported" from a real failure.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"

class VyString;

// Origins of seek.
enum VySeekOrigin : int32_t {
  kVySeekFromStart = 0,
  kVySeekFromCurrent = 1,
  kVySeekFromEnd = 2,
};

class VyStreamBuf : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyStreamBuf);

  // Empty by default.
  virtual VyString fileName();
  // True when tell() is not below length().
  virtual bool isEof();
  // seek(0, kVySeekFromCurrent) by default.
  virtual uint64_t tell();
  virtual uint64_t length();
  virtual void truncate();
  // seek(0, kVySeekFromStart) by default.
  virtual void rewind();
  virtual uint64_t seek(int64_t offset, VySeekOrigin origin);
  virtual uint8_t readByte();
  virtual void readBytes(void* buffer, uint32_t count);
  virtual void writeByte(uint8_t value);
  virtual void writeBytes(const void* buffer, uint32_t count);
  // Copies [start, end) of this stream to the destination's current position. start 0 with end 0
  // copies from the current position to the end; start above 0 with end 0 copies to the end.
  // start beyond end throws VyError 5. Holds at most 4096 bytes of the range at a time.
  virtual void copyRangeTo(VyStreamBuf* destination, uint64_t start = 0, uint64_t end = 0);
  virtual uint32_t shareMode();
};

using VyStreamBufPtr = VySmartPtr<VyStreamBuf>;

// Helpers for stream implementations: the position a seek asks for, with origin and overflow
// checked. An unknown origin throws VyError 5; a target before 0 or beyond limit throws 46
// "Unexpected end of file".
uint64_t vySeekTarget(int64_t offset, VySeekOrigin origin, uint64_t current, uint64_t length,
                      uint64_t limit);
