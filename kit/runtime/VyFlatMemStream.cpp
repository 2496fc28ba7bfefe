#include "kit/runtime/VyFlatMemStream.h"

#include <cstring>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyFlatMemStream, VyStreamBuf, nullptr)

VyFlatMemStream::VyFlatMemStream(void* block, uint64_t size, uint64_t start) {
  const uint64_t end = start + size;
  if (end < start)
    throw VyError(eInvalidInput);
  if (!block) {
    // Without a block no position may ever be read or written.
    if (end != 0)
      throw VyError(eInvalidInput);
  } else if (end > UINTPTR_MAX - reinterpret_cast<uintptr_t>(block)) {
    throw VyError(eInvalidInput);
  }
  m_pBlock = static_cast<uint8_t*>(block);
  m_endPos = end;
  m_curPos = start;
}

VySmartPtr<VyFlatMemStream> VyFlatMemStream::createNew(void* block, uint64_t size, uint64_t start) {
  return VyRxObjectImpl<VyFlatMemStream>::createObject(block, size, start);
}

VyString VyFlatMemStream::fileName() { return VyString(); }

bool VyFlatMemStream::isEof() { return m_curPos == m_endPos; }

uint64_t VyFlatMemStream::tell() { return m_curPos; }

uint64_t VyFlatMemStream::length() { return m_endPos; }

void VyFlatMemStream::truncate() { throw VyError(eNotApplicable); }

void VyFlatMemStream::rewind() { seek(0, kVySeekFromStart); }

uint64_t VyFlatMemStream::seek(int64_t offset, VySeekOrigin origin) {
  m_curPos = vySeekTarget(offset, origin, m_curPos, m_endPos, m_endPos);
  return m_curPos;
}

uint8_t VyFlatMemStream::readByte() {
  if (m_curPos >= m_endPos)
    throw VyError(eUnexpectedEndOfFile);
  return m_pBlock[m_curPos++];
}

void VyFlatMemStream::readBytes(void* buffer, uint32_t count) {
  if (count > m_endPos - m_curPos)
    throw VyError(eUnexpectedEndOfFile);
  if (count == 0)
    return;
  if (!buffer)
    throw VyError(eInvalidInput);
  // The destination may be this very block.
  std::memmove(buffer, m_pBlock + m_curPos, count);
  m_curPos += count;
}

void VyFlatMemStream::writeByte(uint8_t value) {
  if (m_curPos >= m_endPos)
    throw VyError(eUnexpectedEndOfFile);
  m_pBlock[m_curPos++] = value;
}

void VyFlatMemStream::writeBytes(const void* buffer, uint32_t count) {
  if (count > m_endPos - m_curPos)
    throw VyError(eUnexpectedEndOfFile);
  if (count == 0)
    return;
  if (!buffer)
    throw VyError(eInvalidInput);
  std::memmove(m_pBlock + m_curPos, buffer, count);
  m_curPos += count;
}

void VyFlatMemStream::copyRangeTo(VyStreamBuf* destination, uint64_t start, uint64_t end) {
  if (!destination)
    throw VyError(eInvalidInput);
  if (start == 0 && end == 0) {
    start = tell();
    end = length();
  } else if (end == 0) {
    end = length();
  }
  if (start > m_endPos || end > m_endPos)
    throw VyError(eUnexpectedEndOfFile);
  if (end <= start)
    return;
  // One write per range that a 32-bit count can carry.
  for (uint64_t pos = start; pos < end;) {
    const uint64_t left = end - pos;
    const uint32_t n = left > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(left);
    destination->writeBytes(m_pBlock + pos, n);
    pos += n;
  }
  m_curPos = end;
}

uint32_t VyFlatMemStream::shareMode() { return 0; }

void VyFlatMemStream::flushBuffer() { throw VyError(eNotOpenedForWrite); }

void VyFlatMemStream::copyFrom(const VyRxObject*) { throw VyError(eNotApplicable); }

// ---- Managed block ------------------------------------------------------------------------------

VyFlatMemStreamManaged::VyFlatMemStreamManaged(uint64_t size) {
  if (size == 0)
    return;
  if (size > UINT32_MAX)
    throw VyError(eOutOfMemory);
  void* block = vyAllocMemory(static_cast<uint32_t>(size));
  if (!block)
    throw VyError(eOutOfMemory);
  m_pBlock = static_cast<uint8_t*>(block);
  m_endPos = size;
}

VyFlatMemStreamManaged::~VyFlatMemStreamManaged() { vyFreeMemory(m_pBlock); }

void VyFlatMemStreamManaged::flushBuffer() { throw VyError(eNotOpenedForWrite); }

VySmartPtr<VyFlatMemStream> VyFlatMemStreamManaged::createNew(uint64_t size) {
  return VySmartPtr<VyFlatMemStream>(
      static_cast<VyFlatMemStream*>(new VyRxObjectImpl<VyFlatMemStreamManaged>(size)),
      kVyRxObjAttach);
}
