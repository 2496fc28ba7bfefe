#include "platform/PlSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <locale.h>
#include <malloc.h>
#include <mutex>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex& plSystemEnvMutex() {
  static std::mutex m;
  return m;
}

void plSystemFromTm(const struct tm& t, int32_t millisecond, PlDateTime& out) {
  out.year = t.tm_year + 1900;
  out.month = t.tm_mon + 1;
  out.day = t.tm_mday;
  out.hour = t.tm_hour;
  out.minute = t.tm_min;
  out.second = t.tm_sec > 59 ? 59 : t.tm_sec; // a leap second reads as :59
  out.millisecond = millisecond;
  out.dayOfWeek = t.tm_wday;
  out.dayOfYear = t.tm_yday;
}

void plSystemToTm(const PlDateTime& dt, struct tm& t) {
  std::memset(&t, 0, sizeof t);
  t.tm_year = dt.year - 1900;
  t.tm_mon = dt.month - 1;
  t.tm_mday = dt.day;
  t.tm_hour = dt.hour;
  t.tm_min = dt.minute;
  t.tm_sec = dt.second;
  t.tm_wday = dt.dayOfWeek;
  t.tm_yday = dt.dayOfYear;
}

bool plSystemPasswd(std::string* logon, std::string* display) {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 4096);
  struct passwd pw;
  struct passwd* found = nullptr;
  for (;;) {
    int rc = getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found);
    if (rc == ERANGE && buf.size() < (1u << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc != 0 || !found)
      return false;
    break;
  }
  if (logon && pw.pw_name)
    *logon = pw.pw_name;
  if (display && pw.pw_gecos) {
    // The full name is the first comma-separated field of the comment.
    const char* g = pw.pw_gecos;
    const char* comma = std::strchr(g, ',');
    display->assign(g, comma ? static_cast<size_t>(comma - g) : std::strlen(g));
  }
  return true;
}

locale_t plSystemCLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

void plSystemNow(struct timespec& ts) {
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) {
    ts.tv_sec = time(nullptr);
    ts.tv_nsec = 0;
  }
}

} // namespace

bool plGetEnv(const char* name, std::string& value) {
  if (!name || !*name)
    return false;
  std::lock_guard<std::mutex> lock(plSystemEnvMutex());
  const char* v = std::getenv(name);
  if (!v)
    return false;
  value = v;
  return true;
}

bool plSetEnv(const char* name, const char* value) {
  if (!name || !*name || std::strchr(name, '='))
    return false;
  std::lock_guard<std::mutex> lock(plSystemEnvMutex());
  if (!value || !*value)
    return unsetenv(name) == 0;
  return setenv(name, value, 1) == 0;
}

std::string plUserLogonName() {
  std::string name;
  if (plSystemPasswd(&name, nullptr) && !name.empty())
    return name;
  if (plGetEnv("USER", name) && !name.empty())
    return name;
  if (plGetEnv("LOGNAME", name))
    return name;
  return std::string();
}

std::string plUserDisplayName() {
  std::string display;
  if (plSystemPasswd(nullptr, &display) && !display.empty())
    return display;
  return plUserLogonName();
}

uint64_t plTickCount64() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t plTickCount() { return static_cast<uint32_t>(plTickCount64()); }

int64_t plPerformanceCounter() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t plPerformanceFrequency() { return 1000000000; }

void plLocalNow(PlDateTime& out) {
  tzset();
  struct timespec ts;
  plSystemNow(ts);
  struct tm t;
  if (!localtime_r(&ts.tv_sec, &t))
    gmtime_r(&ts.tv_sec, &t);
  plSystemFromTm(t, static_cast<int32_t>(ts.tv_nsec / 1000000), out);
}

void plUniversalNow(PlDateTime& out) {
  struct timespec ts;
  plSystemNow(ts);
  struct tm t;
  gmtime_r(&ts.tv_sec, &t);
  plSystemFromTm(t, static_cast<int32_t>(ts.tv_nsec / 1000000), out);
}

int64_t plSecondsNow() {
  struct timespec ts;
  plSystemNow(ts);
  return static_cast<int64_t>(ts.tv_sec);
}

bool plLocalToUniversal(PlDateTime& dt) {
  struct tm t;
  plSystemToTm(dt, t);
  t.tm_isdst = -1; // let the rules of that date decide
  errno = 0;
  time_t s = mktime(&t);
  if (s == static_cast<time_t>(-1) && errno != 0)
    return false;
  struct tm u;
  if (!gmtime_r(&s, &u))
    return false;
  plSystemFromTm(u, dt.millisecond, dt);
  return true;
}

bool plUniversalToLocal(PlDateTime& dt) {
  tzset(); // localtime_r alone may keep a zone that TZ no longer names
  struct tm t;
  plSystemToTm(dt, t);
  time_t s = timegm(&t);
  struct tm l;
  if (!localtime_r(&s, &l))
    return false;
  plSystemFromTm(l, dt.millisecond, dt);
  return true;
}

bool plSecondsToLocal(int64_t seconds, PlDateTime& out) {
  tzset();
  time_t s = static_cast<time_t>(seconds);
  struct tm t;
  if (!localtime_r(&s, &t))
    return false;
  plSystemFromTm(t, 0, out);
  return true;
}

size_t plFormatTime(char* buffer, size_t capacity, const char* format, const PlDateTime& dt) {
  if (!buffer || capacity == 0)
    return 0;
  buffer[0] = '\0';
  if (!format || !*format)
    return 0;
  struct tm t;
  plSystemToTm(dt, t);
  locale_t loc = plSystemCLocale();
  size_t n =
      loc ? strftime_l(buffer, capacity, format, &t, loc) : strftime(buffer, capacity, format, &t);
  if (n == 0)
    buffer[0] = '\0';
  return n;
}

bool plRandomBytes(void* buffer, size_t count) {
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = getrandom(out + done, count - done, 0);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (done == count)
    return true;
  // Old kernels without getrandom: read the device instead.
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  while (done < count) {
    ssize_t n = read(fd, out + done, count - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return done == count;
}

uint64_t plPhysicalMemorySize() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0)
    return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
// The end of the program's data: the heap lies above it.
extern "C" char end;

namespace {
// The end of the heap range marked for large pages; 0 while large pages were not asked for.
std::atomic<uintptr_t> plLargeHeapEnd{0};
std::mutex plLargeHeapMutex;

// Marks [from, to) for large pages (page-aligned) and records `to` as the marked end.
void plMarkLargeHeap(uintptr_t from, uintptr_t to) {
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0)
    return;
  const uintptr_t page = uintptr_t(pageSize);
  from = (from + page - 1) & ~(page - 1);
  to = (to + page - 1) & ~(page - 1);
  // Gaps in the range (below a small heap) only make the call report them; the heap's own
  // pages are marked all the same.
  if (to > from)
    madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_HUGEPAGE);
  plLargeHeapEnd.store(to, std::memory_order_release);
}

// Only whole, aligned 2 MiB ranges get large pages, and the heap rarely starts on one: what the
// heap hands out before its first 2 MiB boundary sits on small pages, one fault each (a program's
// start-up takes its first few hundred KiB there). A block that reaches from the heap's free top
// to that boundary, never touched and never freed, makes the next blocks start on a large page.
// It costs address space only.
void plSkipToLargePage(uintptr_t top) {
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  const size_t topSize = mallinfo2().keepcost; // the free block at the top of the heap
  if (topSize == 0 || topSize > top)
    return;
  const uintptr_t topStart = top - topSize;
  uintptr_t boundary = (topStart + kLargePage - 1) & ~(kLargePage - 1);
  // A short skip could be served from a freed block elsewhere: skip one more large page.
  if (boundary - topStart < (uintptr_t(64) << 10))
    boundary += kLargePage;
  const size_t skip = size_t(boundary - topStart);
  if (skip + kLargePage > topSize)
    return;
  // The block must come from the heap, not from a mapping of its own: no mappings while it is
  // taken (the C library's default limit comes back afterwards).
  constexpr int kDefaultMmapMax = 65536;
  if (mallopt(M_MMAP_MAX, 0) != 1)
    return;
  // With its chunk header before it, the block ends right at the boundary.
  void* block = std::malloc(skip - sizeof(size_t));
  mallopt(M_MMAP_MAX, kDefaultMmapMax);
  if (block && reinterpret_cast<uintptr_t>(block) + skip - 2 * sizeof(size_t) != boundary)
    std::free(block); // not where expected: give it back rather than waste it
}
} // namespace
#endif

void plPreferLargeHeapPages() {
  static std::once_flag once;
  std::call_once(once, [] {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // The heap grows by 64 MiB of address space at a time (memory is only used once touched),
    // and the heap up to there is marked for large pages. The system then backs each 2 MiB range
    // of it that the program touches with one large page instead of 512 small ones. The system
    // gives each later growth of the heap a range of its own without the mark:
    // plKeepLargeHeapPages marks those as the heap grows.
    constexpr uintptr_t kHeapReserve = uintptr_t(64) << 20;
    if (mallopt(M_TOP_PAD, int(kHeapReserve)) != 1)
      return;
    // A block too large for the room usually left at the top, too small for a mapping of its
    // own, makes the heap grow now.
    void* probe = std::malloc(size_t(120) << 10);
    std::free(probe);
    // Taken after the free, which may hand the block's own pages back.
    const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
    if (!probe || top == uintptr_t(-1))
      return;
    const uintptr_t dataEnd = reinterpret_cast<uintptr_t>(&end);
    uintptr_t heapStart = top > kHeapReserve ? top - kHeapReserve : 0;
    if (heapStart < dataEnd)
      heapStart = dataEnd;
    std::lock_guard<std::mutex> guard(plLargeHeapMutex);
    plMarkLargeHeap(heapStart, top);
    plSkipToLargePage(top);
#endif
  });
}

void plKeepLargeHeapPages() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  const uintptr_t marked = plLargeHeapEnd.load(std::memory_order_acquire);
  if (marked == 0)
    return;
  // sbrk(0) reads the C library's note of the break: no system call.
  const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
  if (top <= marked || top == uintptr_t(-1))
    return;
  std::lock_guard<std::mutex> guard(plLargeHeapMutex);
  const uintptr_t from = plLargeHeapEnd.load(std::memory_order_relaxed);
  if (top > from)
    plMarkLargeHeap(from, top);
#endif
}
