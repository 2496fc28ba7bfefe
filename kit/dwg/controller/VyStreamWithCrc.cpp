// The forwarding stream, its CRC-16 kind and the measuring stream.
#include "kit/dwg/controller/VyStreamWithCrc.h"

#include "kit/dwg/controller/VyDwgCrc16.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyStreamWithCrc, VyStreamBuf, nullptr)
VY_RX_DEFINE_MEMBERS(VyStreamWithCrc16, VyStreamWithCrc, nullptr)

void vyStreamWithCrcRxInit() {
  VyStreamWithCrc::rxInit();
  VyStreamWithCrc16::rxInit();
}

void vyStreamWithCrcRxUninit() {
  VyStreamWithCrc16::rxUninit();
  VyStreamWithCrc::rxUninit();
}

VyStreamWithCrc::VyStreamWithCrc(VyStreamBuf* wrapped) : m_pStream(wrapped) {}

VyStreamWithCrc::~VyStreamWithCrc() = default;

void VyStreamWithCrc::setStream(VyStreamBuf* wrapped) { m_pStream = wrapped; }

VyStreamBuf* VyStreamWithCrc::requireStream() const {
  if (!m_pStream)
    throw VyError(eInvalidInput);
  return m_pStream.get();
}

VyString VyStreamWithCrc::fileName() { return requireStream()->fileName(); }
bool VyStreamWithCrc::isEof() { return requireStream()->isEof(); }
uint64_t VyStreamWithCrc::tell() { return requireStream()->tell(); }
uint64_t VyStreamWithCrc::length() { return requireStream()->length(); }
void VyStreamWithCrc::truncate() { requireStream()->truncate(); }
void VyStreamWithCrc::rewind() { requireStream()->rewind(); }
uint64_t VyStreamWithCrc::seek(int64_t offset, VySeekOrigin origin) {
  return requireStream()->seek(offset, origin);
}
uint8_t VyStreamWithCrc::readByte() { return requireStream()->readByte(); }
void VyStreamWithCrc::readBytes(void* buffer, uint32_t count) {
  requireStream()->readBytes(buffer, count);
}
void VyStreamWithCrc::writeByte(uint8_t value) { requireStream()->writeByte(value); }
void VyStreamWithCrc::writeBytes(const void* buffer, uint32_t count) {
  requireStream()->writeBytes(buffer, count);
}
void VyStreamWithCrc::copyRangeTo(VyStreamBuf* destination, uint64_t start, uint64_t end) {
  requireStream()->copyRangeTo(destination, start, end);
}
uint32_t VyStreamWithCrc::shareMode() { return requireStream()->shareMode(); }

// The sum follows the bytes only once the wrapped stream has delivered or taken them, so a read
// that fails half way leaves it as it was.
uint8_t VyStreamWithCrc16::readByte() {
  const uint8_t b = VyStreamWithCrc::readByte();
  m_crc = vyDwgCrc16Byte(m_crc, b);
  return b;
}

void VyStreamWithCrc16::readBytes(void* buffer, uint32_t count) {
  VyStreamWithCrc::readBytes(buffer, count);
  m_crc = vyDwgCrc16(m_crc, buffer, count);
}

void VyStreamWithCrc16::writeByte(uint8_t value) {
  VyStreamWithCrc::writeByte(value);
  m_crc = vyDwgCrc16Byte(m_crc, value);
}

void VyStreamWithCrc16::writeBytes(const void* buffer, uint32_t count) {
  VyStreamWithCrc::writeBytes(buffer, count);
  m_crc = vyDwgCrc16(m_crc, buffer, count);
}

uint64_t VyMeasurementIo::seek(int64_t offset, VySeekOrigin origin) {
  m_position = vySeekTarget(offset, origin, m_position, m_highest, m_highest);
  return m_position;
}

void VyMeasurementIo::advance(uint64_t count) {
  if (count > UINT64_MAX - m_position)
    throw VyError(eInvalidInput);
  m_position += count;
  if (m_position > m_highest)
    m_highest = m_position;
}
