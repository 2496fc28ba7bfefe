#pragma once
// A stream over one block of memory that already exists: nothing is copied in and the stream
// never grows. Positions are offsets from the block's start; a stream made over part of a block
// starts at that part's offset and its length is the offset of the part's end. Every access
// outside [0, length] throws VyError 46 "Unexpected end of file" and changes nothing.
#include <cstdint>

#include "kit/runtime/VyStreamBuf.h"

class VyFlatMemStream : public VyStreamBuf {
public:
  VY_RX_DECLARE_MEMBERS(VyFlatMemStream);

  // An empty stream (no block, length 0).
  VyFlatMemStream() = default;
  // A stream over block[start, start + size); the caller keeps the block alive. Throws VyError 5
  // when size is not 0 and there is no block, or when start + size leaves the address space.
  VyFlatMemStream(void* block, uint64_t size, uint64_t start = 0);

  // A counted stream over the caller's block, positioned at start.
  static VySmartPtr<VyFlatMemStream> createNew(void* block, uint64_t size, uint64_t start = 0);

  VyString fileName() override;
  bool isEof() override;
  uint64_t tell() override;
  uint64_t length() override;
  // Throws VyError 4: the block's size is fixed.
  void truncate() override;
  void rewind() override;
  uint64_t seek(int64_t offset, VySeekOrigin origin) override;
  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;
  void writeByte(uint8_t value) override;
  void writeBytes(const void* buffer, uint32_t count) override;
  // Hands [start, end) to the destination and leaves the position at end. start 0 with end 0
  // copies from the current position to the end; start above 0 with end 0 copies to the end;
  // otherwise end <= start copies nothing. Ranges up to 4 GiB - 1 go over in one write.
  void copyRangeTo(VyStreamBuf* destination, uint64_t start = 0, uint64_t end = 0) override;
  uint32_t shareMode() override;

  // Always throws VyError 62 "Not opened for write".
  virtual void flushBuffer();

  // Throws VyError 4.
  void copyFrom(const VyRxObject* source) override;

  // The block's start address.
  const uint8_t* block() const { return m_pBlock; }

protected:
  uint64_t m_endPos = 0;
  uint64_t m_curPos = 0;
  uint8_t* m_pBlock = nullptr;
};

// The same stream over a block it allocates itself (uninitialised) and frees on destruction.
// It shares the record "VyFlatMemStream".
class VyFlatMemStreamManaged : public VyFlatMemStream {
public:
  // Throws VyError 9 "Out of memory" when the block cannot be allocated (or its size does not
  // fit the memory functions' 32-bit sizes).
  explicit VyFlatMemStreamManaged(uint64_t size);
  ~VyFlatMemStreamManaged() override;
  VyFlatMemStreamManaged(const VyFlatMemStreamManaged&) = delete;
  VyFlatMemStreamManaged& operator=(const VyFlatMemStreamManaged&) = delete;

  void flushBuffer() override;

  static VySmartPtr<VyFlatMemStream> createNew(uint64_t size);
};

using VyFlatMemStreamPtr = VySmartPtr<VyFlatMemStream>;
