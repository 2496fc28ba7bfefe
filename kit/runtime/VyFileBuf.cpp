#include "kit/runtime/VyFileBuf.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/PlFiles.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"

namespace {

// Large enough that a reader of a drawing seldom calls the system; small enough to keep many
// files open.
constexpr uint32_t kFileBufCapacity = 64 * 1024;
constexpr uint32_t kFileBufAccessRead = 0x80000000u;
constexpr uint32_t kFileBufAccessWrite = 0x40000000u;
constexpr uint32_t kFileBufAccessDeleteOnClose = 0x10000000u;

} // namespace

VyFileBuf::VyFileBuf() = default;

VyFileBuf::~VyFileBuf() {
  try {
    flush();
  } catch (...) {
    // A destructor cannot report; callers who care call close() first.
  }
  if (m_pFile) {
    m_pFile->~PlFile();
    vyFreeMemory(m_pFile);
  }
  vyFreeMemory(m_pBuffer);
}

void VyFileBuf::openFile(const VyString& fileName, uint32_t shareMode, uint32_t accessMode,
                         uint32_t creationDisposition, bool forWriting) {
  const char16_t* wide = fileName.c_str();
  int32_t len = fileName.length();
  if (len == 0 || wide[0] == 0)
    throw VyError(eNoFileName);
  // A zero unit inside the name would silently name another file.
  for (int32_t i = 0; i < len; ++i)
    if (wide[i] == 0)
      throw VyError_CantOpenFile(fileName);
  bool wantsWrite = (accessMode & kFileBufAccessWrite) != 0;
  if (wantsWrite != forWriting)
    throw VyError_CantOpenFile(fileName);

  if (m_pFile && m_pFile->isOpen())
    close();
  if (!m_pFile) {
    void* mem = vyAllocMemory(sizeof(PlFile));
    if (!mem)
      throw VyError(eOutOfMemory);
    m_pFile = new (mem) PlFile();
  }
  dropBuffer();

  PlOpenMode mode;
  mode.read = forWriting ? (accessMode & kFileBufAccessRead) != 0 : true;
  mode.write = forWriting;
  mode.deleteOnClose = (accessMode & kFileBufAccessDeleteOnClose) != 0;
  mode.disposition = static_cast<int>(creationDisposition > 5 ? 0 : creationDisposition);
  std::string path = fileName.toUtf8();
  std::string errorText;
  switch (m_pFile->open(path.c_str(), mode, errorText)) {
  case PlOpenError::kNone:
    break;
  case PlOpenError::kNotFound:
    throw VyError_FileNotFound(fileName);
  case PlOpenError::kAccessDenied:
    throw VyError_FileException(eFileAccessErr, fileName, VyString::fromUtf8(errorText.c_str()));
  case PlOpenError::kSharingViolation:
    throw VyError_FileException(eFileSharingViolation, fileName,
                                VyString::fromUtf8(errorText.c_str()));
  default:
    throw VyError_FileException(eCantOpenFile, fileName, VyString::fromUtf8(errorText.c_str()));
  }
  int64_t size = m_pFile->size();
  if (size < 0) {
    std::string text = plErrorText(m_pFile->lastError());
    m_pFile->close();
    throw VyError_FileException(eCantOpenFile, fileName, VyString::fromUtf8(text.c_str()));
  }
  m_fileName = fileName;
  m_length = static_cast<uint64_t>(size);
  m_position = 0;
  m_canRead = mode.read;
  m_canWrite = mode.write;
  m_shareMode = shareMode;
}

void VyFileBuf::requireOpen() const {
  if (!m_pFile || !m_pFile->isOpen())
    throw VyError(eCantOpenFile);
}

void VyFileBuf::dropBuffer() {
  m_bufferStart = 0;
  m_bufferLength = 0;
  m_bufferDirty = false;
}

void VyFileBuf::throwIoError(VyResult code) const {
  std::string text = plErrorText(m_pFile ? m_pFile->lastError() : 0);
  throw VyError_FileException(code, m_fileName, VyString::fromUtf8(text.c_str()));
}

VyString VyFileBuf::fileName() { return m_fileName; }

bool VyFileBuf::isEof() { return m_position >= m_length; }

uint64_t VyFileBuf::tell() { return m_position; }

uint64_t VyFileBuf::length() { return m_length; }

void VyFileBuf::rewind() { m_position = 0; }

uint64_t VyFileBuf::seek(int64_t offset, VySeekOrigin origin) {
  uint64_t limit = m_canWrite ? static_cast<uint64_t>(INT64_MAX) : m_length;
  m_position = vySeekTarget(offset, origin, m_position, m_length, limit);
  return m_position;
}

uint8_t VyFileBuf::readByte() {
  if (!m_bufferDirty && m_position >= m_bufferStart &&
      m_position - m_bufferStart < m_bufferLength && m_position < m_length)
    return m_pBuffer[m_position++ - m_bufferStart];
  uint8_t b;
  readBytes(&b, 1);
  return b;
}

void VyFileBuf::readBytes(void* buffer, uint32_t count) {
  requireOpen();
  if (!m_canRead)
    throw VyError(eNotOpenedForRead);
  if (count == 0)
    return;
  if (!buffer)
    throw VyError(eInvalidInput);
  if (m_position > m_length || count > m_length - m_position)
    throw VyError(eUnexpectedEndOfFile);
  if (m_bufferDirty)
    flush();
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint64_t pos = m_position;
  uint32_t left = count;
  while (left) {
    if (m_bufferLength && pos >= m_bufferStart && pos - m_bufferStart < m_bufferLength) {
      uint32_t offset = static_cast<uint32_t>(pos - m_bufferStart);
      uint32_t n = m_bufferLength - offset;
      if (n > left)
        n = left;
      std::memcpy(out, m_pBuffer + offset, n);
      out += n;
      pos += n;
      left -= n;
      continue;
    }
    if (left >= kFileBufCapacity) {
      // Large reads go straight to the caller's memory.
      int64_t n = m_pFile->readAt(pos, out, left);
      if (n < 0)
        throwIoError(eFileSystemError);
      if (static_cast<uint64_t>(n) < left)
        throw VyError(eUnexpectedEndOfFile); // the file shrank under us
      pos += left;
      left = 0;
      break;
    }
    if (!m_pBuffer) {
      m_pBuffer = static_cast<uint8_t*>(vyAllocMemory(kFileBufCapacity));
      if (!m_pBuffer)
        throw VyError(eOutOfMemory);
    }
    dropBuffer();
    int64_t n = m_pFile->readAt(pos, m_pBuffer, kFileBufCapacity);
    if (n < 0)
      throwIoError(eFileSystemError);
    if (n == 0)
      throw VyError(eUnexpectedEndOfFile);
    m_bufferStart = pos;
    m_bufferLength = static_cast<uint32_t>(n);
  }
  m_position = pos;
}

uint32_t VyFileBuf::shareMode() { return m_shareMode; }

void VyFileBuf::flush() {
  if (!m_bufferDirty)
    return;
  requireOpen();
  if (!m_pFile->writeAt(m_bufferStart, m_pBuffer, m_bufferLength))
    throwIoError(eFileWriteError);
  m_bufferDirty = false;
}

void VyFileBuf::close() {
  if (!m_pFile || !m_pFile->isOpen())
    return;
  flush();
  dropBuffer();
  if (!m_pFile->close())
    throwIoError(eFileCloseError);
}

void VyFileBuf::writeBuffered(const void* buffer, uint32_t count) {
  requireOpen();
  if (!m_canWrite)
    throw VyError(eNotApplicable);
  if (count == 0)
    return;
  if (!buffer)
    throw VyError(eInvalidInput);
  if (m_position > static_cast<uint64_t>(INT64_MAX) - count)
    throw VyError_FileException(eFileWriteError, m_fileName);
  uint64_t pos = m_position;
  if (count >= kFileBufCapacity) {
    flush();
    dropBuffer();
    if (!m_pFile->writeAt(pos, buffer, count))
      throwIoError(eFileWriteError);
  } else {
    if (!m_pBuffer) {
      m_pBuffer = static_cast<uint8_t*>(vyAllocMemory(kFileBufCapacity));
      if (!m_pBuffer)
        throw VyError(eOutOfMemory);
    }
    bool fits = m_bufferLength && pos >= m_bufferStart && pos - m_bufferStart <= m_bufferLength &&
                pos - m_bufferStart + count <= kFileBufCapacity;
    if (!fits) {
      flush();
      dropBuffer();
      m_bufferStart = pos;
    }
    uint32_t offset = static_cast<uint32_t>(pos - m_bufferStart);
    std::memcpy(m_pBuffer + offset, buffer, count);
    if (offset + count > m_bufferLength)
      m_bufferLength = offset + count;
    m_bufferDirty = true;
  }
  m_position = pos + count;
  if (m_position > m_length)
    m_length = m_position;
}

void VyFileBuf::truncateHere() {
  requireOpen();
  flush();
  dropBuffer();
  if (!m_pFile->resize(m_position))
    throwIoError(eFileWriteError);
  m_length = m_position;
}

void VyRdFileBuf::open(const VyString& fileName, uint32_t shareMode, uint32_t accessMode,
                       uint32_t creationDisposition) {
  openFile(fileName, shareMode, accessMode, creationDisposition, false);
}

void VyWrFileBuf::open(const VyString& fileName, uint32_t shareMode, uint32_t accessMode,
                       uint32_t creationDisposition) {
  openFile(fileName, shareMode, accessMode, creationDisposition, true);
}

void VyWrFileBuf::truncate() { truncateHere(); }

void VyWrFileBuf::writeBytes(const void* buffer, uint32_t count) { writeBuffered(buffer, count); }

void VyWrFileBuf::writeByte(uint8_t value) { writeBuffered(&value, 1); }
