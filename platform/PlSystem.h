#pragma once
// Process and system services: environment, user, clocks, calendar time and random bytes. Texts
// are UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

// Environment. Our own calls are serialised; the environment stays process-wide.
bool plGetEnv(const char* name, std::string& value);
// An empty value removes the variable. False for an empty name or one holding '='.
bool plSetEnv(const char* name, const char* value);

// The logon name of the effective user; empty when unknown.
std::string plUserLogonName();
// The full name from the user database, or the logon name when the database has none.
std::string plUserDisplayName();

// Milliseconds since an arbitrary fixed point (system start); never goes backwards.
uint64_t plTickCount64();
// The same, wrapping at 2^32 like the classic 32-bit tick count.
uint32_t plTickCount();
// A monotonic high-resolution counter and its ticks per second.
int64_t plPerformanceCounter();
int64_t plPerformanceFrequency();

// A calendar date and time of day (Gregorian). dayOfWeek 0 is Sunday; dayOfYear 0 is 1 January.
struct PlDateTime {
  int32_t year = 1970;
  int32_t month = 1;
  int32_t day = 1;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  int32_t dayOfWeek = 4;
  int32_t dayOfYear = 0;
};

void plLocalNow(PlDateTime& out);
void plUniversalNow(PlDateTime& out);
// Seconds since 1970-01-01 UTC, now.
int64_t plSecondsNow();
// Converts in place with the time-zone rules of that date; false (unchanged) when the system
// cannot represent it.
bool plLocalToUniversal(PlDateTime& dt);
bool plUniversalToLocal(PlDateTime& dt);
// The local date and time of an instant given in seconds since 1970-01-01 UTC.
bool plSecondsToLocal(int64_t seconds, PlDateTime& out);
// strftime in the "C" locale whatever the process locale; the number of bytes written (0 when the
// result is empty or does not fit the buffer, which then holds an empty string).
size_t plFormatTime(char* buffer, size_t capacity, const char* format, const PlDateTime& dt);

// Fills the buffer with random bytes from the system's generator; false when it is unavailable.
bool plRandomBytes(void* buffer, size_t count);

// Bytes of physical memory, or 0 when unknown. Used to refuse reservations no machine could hold.
uint64_t plPhysicalMemorySize();

// Asks the system to back the process heap with large pages where it can (transparent huge pages
// in "madvise" mode), and lets the heap grow in large steps. A conversion allocates its drawing
// database in many small blocks; on fresh memory every 4 KiB page costs a page fault, which is a
// large share of a short process's time. The heap's next blocks start on a large-page boundary
// (the address space skipped below it stays untouched). Harmless where the system has no large
// pages: the heap then simply grows as before. Call once, early, before the heap holds much.
void plPreferLargeHeapPages();
// After plPreferLargeHeapPages: marks what the heap grew by since the last call for large pages
// too, so that a large drawing's memory is not left on small pages past the first reserve. Cheap
// when the heap has not grown (no system call); does nothing when large pages were not asked for.
// The kit's heap functions call it after each block they take.
void plKeepLargeHeapPages();
