#pragma once
// Stream wrappers of the DWG loaders and writers: VyStreamWithCrc forwards every operation to a
// wrapped stream; VyStreamWithCrc16 also keeps a running CRC-16 over every byte read or written
// through it (the user sets the seed before the data and reads the sum after it).
// VyMeasurementIo stores nothing and only measures how far a writer went.
#include <cstdint>

#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyStreamBuf.h"

class VyStreamWithCrc : public VyStreamBuf {
  VY_RX_DECLARE_MEMBERS(VyStreamWithCrc);

public:
  VyStreamWithCrc() = default;
  explicit VyStreamWithCrc(VyStreamBuf* wrapped);
  ~VyStreamWithCrc() override;

  // Holds the stream (counted); null detaches. Operations without a stream throw 5.
  void setStream(VyStreamBuf* wrapped);
  VyStreamBuf* wrappedStream() const { return m_pStream.get(); }

  VyString fileName() override;
  bool isEof() override;
  uint64_t tell() override;
  uint64_t length() override;
  void truncate() override;
  void rewind() override;
  uint64_t seek(int64_t offset, VySeekOrigin origin) override;
  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;
  void writeByte(uint8_t value) override;
  void writeBytes(const void* buffer, uint32_t count) override;
  void copyRangeTo(VyStreamBuf* destination, uint64_t start = 0, uint64_t end = 0) override;
  uint32_t shareMode() override;

protected:
  VyStreamBuf* requireStream() const;

private:
  VySmartPtr<VyStreamBuf> m_pStream;
};

class VyStreamWithCrc16 : public VyStreamWithCrc {
  VY_RX_DECLARE_MEMBERS(VyStreamWithCrc16);

public:
  VyStreamWithCrc16() = default;
  explicit VyStreamWithCrc16(VyStreamBuf* wrapped) : VyStreamWithCrc(wrapped) {}

  uint16_t crc() const { return m_crc; }
  void setCrc(uint16_t seed) { m_crc = seed; }

  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;
  void writeByte(uint8_t value) override;
  void writeBytes(const void* buffer, uint32_t count) override;

private:
  uint16_t m_crc = 0;
};

// A stream that stores nothing: writes advance the position, reads read nothing.
class VyMeasurementIo : public VyStreamBuf {
public:
  uint64_t tell() override { return m_position; }
  // The highest position reached minus the start.
  uint64_t length() override { return m_highest - m_start; }
  bool isEof() override { return m_position == m_highest; }
  void rewind() override { m_position = 0; }
  // Within [0, highest position]; beyond it: 46 "Unexpected end of file".
  uint64_t seek(int64_t offset, VySeekOrigin origin) override;
  void truncate() override { m_highest = m_position; }
  uint8_t readByte() override { return 0; }
  void readBytes(void*, uint32_t) override {}
  void writeByte(uint8_t) override { advance(1); }
  void writeBytes(const void*, uint32_t count) override { advance(count); }

private:
  void advance(uint64_t count);
  uint64_t m_start = 0;
  uint64_t m_position = 0;
  uint64_t m_highest = 0;
};

// Create and delete the class records "VyStreamWithCrc" and "VyStreamWithCrc16" (313 when created
// twice, 255 when absent).
void vyStreamWithCrcRxInit();
void vyStreamWithCrcRxUninit();
