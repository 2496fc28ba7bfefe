#include "kit/dwg/r2004/VyStreamWithCrc32.h"

#include "kit/dwg/r2004/VyDwgR18Checksums.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyStreamWithCrc32, VyStreamWithCrc, nullptr)

uint8_t VyStreamWithCrc32::readByte() {
  const uint8_t b = requireStream()->readByte();
  m_crc = vyDwgCrc32Update(m_crc, b);
  return b;
}

void VyStreamWithCrc32::readBytes(void* buffer, uint32_t count) {
  requireStream()->readBytes(buffer, count);
  m_crc = vyDwgCrc32Update(m_crc, buffer, count);
}

void VyStreamWithCrc32::writeByte(uint8_t value) {
  requireStream()->writeByte(value);
  m_crc = vyDwgCrc32Update(m_crc, value);
}

void VyStreamWithCrc32::writeBytes(const void* buffer, uint32_t count) {
  requireStream()->writeBytes(buffer, count);
  m_crc = vyDwgCrc32Update(m_crc, buffer, count);
}
