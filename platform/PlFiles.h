#pragma once
// Files and folders of the host system. Paths are UTF-8 with '/' separators; every function is
// safe to call with any text (an empty or odd path simply fails).
#include <cstddef>
#include <cstdint>
#include <string>

// What the status of one path tells. Times are seconds since 1970-01-01 UTC.
struct PlFileStatus {
  bool isDirectory = false;
  bool isRegular = false;
  uint64_t size = 0;
  int64_t modificationTime = 0;
  // The birth time, when the file system records it; hasCreationTime says whether it does.
  int64_t creationTime = 0;
  bool hasCreationTime = false;
};

// Status of exactly this path (symbolic links followed, no wildcards); false when unreadable.
bool plFileStatus(const char* path, PlFileStatus& status);
// The access test of the calling process: both flags false tests only that the path exists.
bool plAccess(const char* path, bool read, bool write);
bool plIsDirectory(const char* path);
bool plRemoveFile(const char* path);

// The temporary folder: $TMPDIR when it names an existing folder, else "/tmp"; it always ends in
// "/". Empty when neither exists.
std::string plTempFolder();
// The folder of the running executable, ending in "/"; empty when it cannot be found.
std::string plExecutableFolder();
// The system's text for an errno value.
std::string plErrorText(int error);

// Why an open failed.
enum class PlOpenError {
  kNone,
  kNotFound,     // the file or a folder on its path is missing
  kAccessDenied, // permissions, read-only file system, or the path is a folder
  kSharingViolation,
  kOther
};

// How a file is opened. The dispositions are those of the kit's file creation: 1 create new,
// 2 create always, 3 open existing, 4 open always, 5 truncate existing.
struct PlOpenMode {
  bool read = true;
  bool write = false;
  bool deleteOnClose = false;
  int disposition = 3;
};

// An open regular file. Reads and writes take explicit positions so that a buffered stream above
// can keep its own position without extra system calls.
class PlFile {
public:
  PlFile() = default;
  ~PlFile();
  PlFile(const PlFile&) = delete;
  PlFile& operator=(const PlFile&) = delete;

  // Opens a regular file; anything else (folder, device, pipe) is refused. On failure errorText
  // receives the system's text.
  PlOpenError open(const char* path, const PlOpenMode& mode, std::string& errorText);
  bool isOpen() const { return m_fd >= 0; }
  // Closes the file (removing it when opened delete-on-close); false when the close failed.
  bool close();

  // Bytes read at the position, fewer only at the end of the file; -1 on failure.
  int64_t readAt(uint64_t position, void* buffer, size_t count);
  // Writes all bytes at the position; false on failure (errno kept for plErrorText).
  bool writeAt(uint64_t position, const void* buffer, size_t count);
  // The current size of the file; -1 on failure.
  int64_t size() const;
  bool resize(uint64_t newSize);
  // The errno of the last failed call.
  int lastError() const { return m_lastError; }

private:
  int m_fd = -1;
  int m_lastError = 0;
  std::string m_deletePath;
};
