#pragma once
// Buffered streams on files of the host system, as the system services open them. Only regular
// files are opened. Reading beyond the end throws VyError 46 "Unexpected end of file" before any
// byte is delivered; the position then stays where it was.
#include <cstdint>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

class PlFile;

class VyFileBuf : public VyStreamBuf {
public:
  ~VyFileBuf() override;

  // Opens the file. accessMode holds the bits of VyRxSystemServices (read 0x80000000, write
  // 0x40000000, temporary 0x20000000, delete on close 0x10000000); the share mode is recorded
  // for shareMode() only, since the host system has no mandatory share modes. Failures: an empty
  // name 51 "No filename"; a missing file VyError_FileNotFound; no permission (or a folder) a
  // VyError_FileException with 53; a busy file 336; anything else 48.
  virtual void open(const VyString& fileName, uint32_t shareMode, uint32_t accessMode,
                    uint32_t creationDisposition) = 0;

  VyString fileName() override;
  bool isEof() override;
  uint64_t tell() override;
  uint64_t length() override;
  void rewind() override;
  // Read streams refuse targets beyond the length; write streams may seek beyond it (the gap
  // reads as zeros once written past). Targets before 0 throw 46, unknown origins 5.
  uint64_t seek(int64_t offset, VySeekOrigin origin) override;
  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;
  uint32_t shareMode() override;

  // Writes pending bytes to the file; a failure throws VyError_FileException 50.
  void flush();
  // Flushes and closes; failures throw as flush does. The stream is unusable afterwards.
  void close();

protected:
  VyFileBuf();
  void openFile(const VyString& fileName, uint32_t shareMode, uint32_t accessMode,
                uint32_t creationDisposition, bool forWriting);
  void writeBuffered(const void* buffer, uint32_t count);
  void truncateHere();

private:
  void requireOpen() const;
  void dropBuffer();
  [[noreturn]] void throwIoError(VyResult code) const;

  PlFile* m_pFile = nullptr;
  uint8_t* m_pBuffer = nullptr;
  VyString m_fileName;
  uint64_t m_position = 0;
  uint64_t m_length = 0;
  uint64_t m_bufferStart = 0; // file position of m_pBuffer[0]
  uint32_t m_bufferLength = 0;
  bool m_bufferDirty = false; // the buffer holds bytes still to be written
  bool m_canRead = false;
  bool m_canWrite = false;
  uint32_t m_shareMode = 0;
};

// A read-only file stream: writing and truncation throw 4 "Not applicable"; an access mode with
// the write bit cannot open it (48).
class VyRdFileBuf : public VyFileBuf {
public:
  void open(const VyString& fileName, uint32_t shareMode, uint32_t accessMode,
            uint32_t creationDisposition) override;
};

// A write file stream; it reads too when opened with the read bit. An access mode without the
// write bit cannot open it (48). truncate cuts the file at the current position.
class VyWrFileBuf : public VyFileBuf {
public:
  void open(const VyString& fileName, uint32_t shareMode, uint32_t accessMode,
            uint32_t creationDisposition) override;
  void truncate() override;
  void writeBytes(const void* buffer, uint32_t count) override;
  void writeByte(uint8_t value) override;
};
