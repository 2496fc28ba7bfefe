#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PlSystem.h"

namespace {

// Sets TZ for one test and restores it afterwards.
class PlSystemTzTest : public ::testing::Test {
protected:
  void SetUp() override { m_had = plGetEnv("TZ", m_old); }
  void TearDown() override { setTz(m_had ? m_old.c_str() : nullptr); }
  static void setTz(const char* tz);
  std::string m_old;
  bool m_had = false;
};

} // namespace

// The platform's conversions re-read TZ, so a change takes effect on the next call.
void PlSystemTzTest::setTz(const char* tz) { plSetEnv("TZ", tz); }

namespace {

TEST(PlSystemEnv, SetGetAndRemove) {
  const char* name = "PLOTMELD_PLSYSTEM_TEST_VAR";
  std::string v = "untouched";
  EXPECT_FALSE(plGetEnv(name, v));
  EXPECT_EQ(v, "untouched");
  ASSERT_TRUE(plSetEnv(name, "caf\xc3\xa9=1"));
  ASSERT_TRUE(plGetEnv(name, v));
  EXPECT_EQ(v, "caf\xc3\xa9=1");
  // An empty value removes the variable.
  ASSERT_TRUE(plSetEnv(name, ""));
  EXPECT_FALSE(plGetEnv(name, v));
  EXPECT_FALSE(plSetEnv("", "x"));
  EXPECT_FALSE(plSetEnv("A=B", "x"));
  EXPECT_FALSE(plGetEnv("", v));
}

TEST(PlSystemUser, NamesAreKnown) {
  EXPECT_FALSE(plUserLogonName().empty());
  EXPECT_FALSE(plUserDisplayName().empty());
}

TEST(PlSystemClock, CountersAdvance) {
  uint64_t t0 = plTickCount64();
  int64_t p0 = plPerformanceCounter();
  int64_t p1 = plPerformanceCounter();
  EXPECT_GE(p1, p0);
  EXPECT_EQ(plPerformanceFrequency(), 1000000000);
  EXPECT_GE(plTickCount64(), t0);
  // The 32-bit count is the low half of the 64-bit one.
  uint32_t t32 = plTickCount();
  EXPECT_LE(static_cast<uint32_t>(plTickCount64()) - t32, 1000u);
  EXPECT_GT(plSecondsNow(), 1600000000); // after September 2020
}

TEST(PlSystemClock, UniversalNowIsConsistent) {
  PlDateTime u;
  plUniversalNow(u);
  EXPECT_GE(u.year, 2020);
  EXPECT_GE(u.month, 1);
  EXPECT_LE(u.month, 12);
  EXPECT_GE(u.millisecond, 0);
  EXPECT_LE(u.millisecond, 999);
}

TEST_F(PlSystemTzTest, LocalUniversalConversionUsesTheDatesRules) {
  setTz("CET-1CEST,M3.5.0,M10.5.0/3"); // a rule string needs no time-zone database
  PlDateTime summer;
  summer.year = 2021;
  summer.month = 7;
  summer.day = 1;
  summer.hour = 12;
  summer.millisecond = 250;
  ASSERT_TRUE(plLocalToUniversal(summer));
  EXPECT_EQ(summer.hour, 10);
  EXPECT_EQ(summer.millisecond, 250);
  PlDateTime winter;
  winter.year = 2021;
  winter.month = 1;
  winter.day = 1;
  winter.hour = 0;
  ASSERT_TRUE(plLocalToUniversal(winter));
  EXPECT_EQ(winter.year, 2020);
  EXPECT_EQ(winter.month, 12);
  EXPECT_EQ(winter.day, 31);
  EXPECT_EQ(winter.hour, 23);
  EXPECT_EQ(winter.dayOfWeek, 4); // Thursday
  ASSERT_TRUE(plUniversalToLocal(winter));
  EXPECT_EQ(winter.year, 2021);
  EXPECT_EQ(winter.hour, 0);
  PlDateTime s;
  ASSERT_TRUE(plSecondsToLocal(0, s));
  EXPECT_EQ(s.year, 1970);
  EXPECT_EQ(s.hour, 1);
}

TEST(PlSystemFormat, StrftimeUsesEnglishNames) {
  PlDateTime dt;
  dt.year = 2000;
  dt.month = 1;
  dt.day = 1;
  dt.hour = 13;
  dt.minute = 5;
  dt.second = 9;
  dt.dayOfWeek = 6;
  char buf[64];
  EXPECT_EQ(plFormatTime(buf, sizeof buf, "%A %d %B %Y %H:%M:%S", dt), 33u);
  EXPECT_STREQ(buf, "Saturday 01 January 2000 13:05:09");
  // Too small a buffer gives nothing rather than a cut text.
  EXPECT_EQ(plFormatTime(buf, 4, "%Y-%m", dt), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(plFormatTime(buf, sizeof buf, "", dt), 0u);
}

TEST(PlSystemRandom, FillsTheBuffer) {
  unsigned char a[32] = {}, b[32] = {};
  ASSERT_TRUE(plRandomBytes(a, sizeof a));
  ASSERT_TRUE(plRandomBytes(b, sizeof b));
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
  EXPECT_TRUE(plRandomBytes(a, 0));
}

// Whether the system gives transparent large pages to memory that asks for them.
bool plSystemHasLargePages() {
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string mode;
  return std::getline(thp, mode) && mode.find("[never]") == std::string::npos;
}

// The heap mapping marked for large pages, as /proc/self/smaps shows it ("hg" among the flags).
bool plSystemHeapHasLargePageMark() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inHeap = false;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') != std::string::npos)
      inHeap = line.find("[heap]") != std::string::npos;
    else if (inHeap && line.compare(0, 8, "VmFlags:") == 0 && line.find(" hg") != std::string::npos)
      return true;
  }
  return false;
}

// Whether the mapping that holds `p` is marked for large pages; false when no mapping holds it.
bool plSystemMappingHasLargePageMark(const void* p) {
  const auto address = reinterpret_cast<uintptr_t>(p);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inMapping = false;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') != std::string::npos) {
      const uintptr_t from = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
      const uintptr_t to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
      inMapping = from <= address && address < to;
    } else if (inMapping && line.compare(0, 8, "VmFlags:") == 0) {
      return line.find(" hg") != std::string::npos;
    }
  }
  return false;
}

// The process heap with large pages asked for; skipped where the heap cannot have them.
class PlSystemHeap : public ::testing::Test {
protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps a heap of its own";
#endif
    if (!plSystemHasLargePages())
      GTEST_SKIP() << "this system has no transparent large pages";
    plPreferLargeHeapPages();
  }
};

TEST_F(PlSystemHeap, LargePagesAreAskedForTheHeapAndAllocationGoesOn) {
  plPreferLargeHeapPages(); // once per process: the second call changes nothing
  EXPECT_TRUE(plSystemHeapHasLargePageMark());
  // Many small blocks, as a drawing database makes them, written and freed.
  std::vector<char*> blocks;
  for (int i = 0; i < 40000; ++i) {
    char* b = static_cast<char*>(std::malloc(200));
    ASSERT_NE(b, nullptr);
    std::memset(b, i & 0xFF, 200);
    blocks.push_back(b);
  }
  for (size_t i = 0; i < blocks.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(blocks[i][199]), i & 0xFF) << i;
  for (char* b : blocks)
    std::free(b);
}

TEST_F(PlSystemHeap, HeapGrownPastTheReserveIsMarkedToo) {
  // Blocks below the size that gets a mapping of its own, over 3 reserves' worth: the heap grows
  // past the range marked at first more than once. Only their first bytes are touched.
  std::vector<char*> blocks;
  for (int i = 0; i < 2000; ++i) {
    char* b = static_cast<char*>(std::malloc(100 << 10));
    ASSERT_NE(b, nullptr);
    b[0] = char(i);
    blocks.push_back(b);
    if (i % 50 == 0)
      plKeepLargeHeapPages();
  }
  plKeepLargeHeapPages();
  plKeepLargeHeapPages(); // nothing grew since: changes nothing
  EXPECT_TRUE(plSystemMappingHasLargePageMark(blocks.front()));
  EXPECT_TRUE(plSystemMappingHasLargePageMark(blocks[blocks.size() / 2]));
  EXPECT_TRUE(plSystemMappingHasLargePageMark(blocks.back()));
  for (size_t i = 0; i < blocks.size(); ++i)
    EXPECT_EQ(blocks[i][0], char(i)) << i;
  for (char* b : blocks)
    std::free(b);
}

} // namespace
