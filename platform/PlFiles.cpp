#include "platform/PlFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/PlSystem.h"

namespace {

int64_t plFilesTimeOf(const struct timespec& ts) { return static_cast<int64_t>(ts.tv_sec); }

} // namespace

bool plFileStatus(const char* path, PlFileStatus& status) {
  if (!path || !*path)
    return false;
  status = PlFileStatus();
#ifdef STATX_BTIME
  struct statx sx;
  if (statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
    status.isDirectory = S_ISDIR(sx.stx_mode);
    status.isRegular = S_ISREG(sx.stx_mode);
    status.size = sx.stx_size;
    status.modificationTime = static_cast<int64_t>(sx.stx_mtime.tv_sec);
    if (sx.stx_mask & STATX_BTIME) {
      status.creationTime = static_cast<int64_t>(sx.stx_btime.tv_sec);
      status.hasCreationTime = true;
    }
    return true;
  }
  // Kernels without statx answer ENOSYS; fall back to stat then.
  if (errno != ENOSYS)
    return false;
#endif
  struct stat st;
  if (stat(path, &st) != 0)
    return false;
  status.isDirectory = S_ISDIR(st.st_mode);
  status.isRegular = S_ISREG(st.st_mode);
  status.size = static_cast<uint64_t>(st.st_size);
  status.modificationTime = plFilesTimeOf(st.st_mtim);
  return true;
}

bool plAccess(const char* path, bool read, bool write) {
  if (!path || !*path)
    return false;
  int mode = (read ? R_OK : 0) | (write ? W_OK : 0);
  return access(path, mode == 0 ? F_OK : mode) == 0;
}

bool plIsDirectory(const char* path) {
  PlFileStatus st;
  return plFileStatus(path, st) && st.isDirectory;
}

bool plRemoveFile(const char* path) { return path && *path && unlink(path) == 0; }

std::string plTempFolder() {
  std::string folder;
  if (plGetEnv("TMPDIR", folder) && !folder.empty() && plIsDirectory(folder.c_str())) {
    // keep it
  } else if (plIsDirectory("/tmp")) {
    folder = "/tmp";
  } else {
    return std::string();
  }
  if (folder.back() != '/')
    folder += '/';
  return folder;
}

std::string plExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty())
    return std::string();
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

std::string plErrorText(int error) { return std::system_category().message(error); }

PlFile::~PlFile() { close(); }

PlOpenError PlFile::open(const char* path, const PlOpenMode& mode, std::string& errorText) {
  close();
  errorText.clear();
  if (!path || !*path) {
    errorText = plErrorText(ENOENT);
    return PlOpenError::kNotFound;
  }
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (mode.read && mode.write)
    flags |= O_RDWR;
  else if (mode.write)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  switch (mode.disposition) {
  case 1:
    flags |= O_CREAT | O_EXCL;
    break;
  case 2:
    flags |= O_CREAT;
    break;
  case 3:
    break;
  case 4:
    flags |= O_CREAT;
    break;
  case 5:
    break;
  default:
    errorText = plErrorText(EINVAL);
    return PlOpenError::kOther;
  }
  // Truncation is applied only after the file proved to be a regular file.
  bool truncate = mode.disposition == 2 || mode.disposition == 5;
  if (truncate && !mode.write) {
    errorText = plErrorText(EACCES);
    return PlOpenError::kAccessDenied;
  }
  int fd;
  do {
    fd = ::open(path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    errorText = plErrorText(err);
    switch (err) {
    case ENOENT:
    case ENOTDIR:
      return PlOpenError::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return PlOpenError::kAccessDenied;
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:
      return PlOpenError::kSharingViolation;
    default:
      return PlOpenError::kOther;
    }
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool isDir = S_ISDIR(st.st_mode);
    ::close(fd);
    errorText = plErrorText(isDir ? EISDIR : EINVAL);
    return isDir ? PlOpenError::kAccessDenied : PlOpenError::kOther;
  }
  // Blocking mode again for regular I/O (O_NONBLOCK only kept a FIFO from stalling the open).
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0)
    fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (truncate && ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    errorText = plErrorText(err);
    return PlOpenError::kOther;
  }
  m_fd = fd;
  m_lastError = 0;
  if (mode.deleteOnClose)
    m_deletePath = path;
  return PlOpenError::kNone;
}

bool PlFile::close() {
  if (m_fd < 0)
    return true;
  bool ok = ::close(m_fd) == 0;
  if (!ok)
    m_lastError = errno;
  m_fd = -1;
  if (!m_deletePath.empty()) {
    unlink(m_deletePath.c_str());
    m_deletePath.clear();
  }
  return ok;
}

int64_t PlFile::readAt(uint64_t position, void* buffer, size_t count) {
  if (m_fd < 0) {
    m_lastError = EBADF;
    return -1;
  }
  if (position > static_cast<uint64_t>(INT64_MAX)) {
    m_lastError = EINVAL;
    return -1;
  }
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = pread(m_fd, out + done, count - done, static_cast<off_t>(position + done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      m_lastError = errno;
      return -1;
    }
    if (n == 0)
      break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool PlFile::writeAt(uint64_t position, const void* buffer, size_t count) {
  if (m_fd < 0) {
    m_lastError = EBADF;
    return false;
  }
  if (position > static_cast<uint64_t>(INT64_MAX) - count) {
    m_lastError = EFBIG;
    return false;
  }
  const char* in = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(m_fd, in + done, count - done, static_cast<off_t>(position + done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      m_lastError = errno;
      return false;
    }
    if (n == 0) {
      m_lastError = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

int64_t PlFile::size() const {
  struct stat st;
  if (m_fd < 0 || fstat(m_fd, &st) != 0)
    return -1;
  return static_cast<int64_t>(st.st_size);
}

bool PlFile::resize(uint64_t newSize) {
  if (m_fd < 0 || newSize > static_cast<uint64_t>(INT64_MAX)) {
    m_lastError = m_fd < 0 ? EBADF : EFBIG;
    return false;
  }
  if (ftruncate(m_fd, static_cast<off_t>(newSize)) != 0) {
    m_lastError = errno;
    return false;
  }
  return true;
}
