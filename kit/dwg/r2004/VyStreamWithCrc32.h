#pragma once
// A stream around another that keeps a running CRC-32 (start 0xFFFFFFFF) of every byte read or
// written through it; the caller complements the final value. Everything but the four byte
// operations goes to the wrapped stream.
#include <cstdint>

#include "kit/dwg/controller/VyStreamWithCrc.h"

class VyStreamWithCrc32 : public VyStreamWithCrc {
public:
  VY_RX_DECLARE_MEMBERS(VyStreamWithCrc32);

  VyStreamWithCrc32() = default;
  explicit VyStreamWithCrc32(VyStreamBuf* wrapped) : VyStreamWithCrc(wrapped) {}

  uint32_t crc() const { return m_crc; }
  void setCrc(uint32_t crc) { m_crc = crc; }

  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;
  void writeByte(uint8_t value) override;
  void writeBytes(const void* buffer, uint32_t count) override;

private:
  uint32_t m_crc = 0xFFFFFFFFu;
};
