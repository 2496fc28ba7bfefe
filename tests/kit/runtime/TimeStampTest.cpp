#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/PlSystem.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyTimeStamp.h"

namespace {

VyTimeStamp timeStampTestDate(int16_t month, int16_t day, int16_t year, int16_t hour = 0,
                              int16_t minute = 0, int16_t second = 0, int16_t ms = 0) {
  VyTimeStamp t;
  t.setDate(month, day, year);
  t.setTime(hour, minute, second, ms);
  return t;
}

void timeStampTestExpectDate(const VyTimeStamp& t, int m, int d, int y) {
  int16_t mm, dd, yy;
  t.getDate(mm, dd, yy);
  EXPECT_EQ(mm, m);
  EXPECT_EQ(dd, d);
  EXPECT_EQ(yy, y);
}

template <class F> void timeStampTestExpectOutOfRange(F f, const char* what) {
  try {
    f();
    ADD_FAILURE() << what << ": no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eOutOfRange) << what;
  }
}

// Runs a test body with TZ set, restoring the previous zone afterwards.
class TimeStampTzTest : public ::testing::Test {
protected:
  void SetUp() override { m_had = plGetEnv("TZ", m_old); }
  void TearDown() override { plSetEnv("TZ", m_had ? m_old.c_str() : nullptr); }
  std::string m_old;
  bool m_had = false;
};

// Central European rules as a POSIX rule string, so no time-zone database is needed.
const char* const kTimeStampTestCet = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(TimeStampDate, JulianDayOfKnownDates) {
  struct Case {
    int16_t m, d, y;
    uint32_t jd;
    int dow;
  } cases[] = {
      {1, 1, 2000, 2451545, 6},   // Saturday
      {1, 1, 1970, 2440588, 4},   // Thursday
      {10, 15, 1582, 2299161, 5}, // first day of the Gregorian calendar, Friday
      {1, 1, 1, 1721426, 1},      // proleptic Gregorian, Monday
      {2, 29, 2000, 2451604, 2},  {12, 31, 32767, 13689325, 0},
      {1, 1, 1601, 2305814, 1},   {6, 15, 1700, 2342138, 2},
  };
  for (const Case& c : cases) {
    VyTimeStamp t;
    t.setDate(c.m, c.d, c.y);
    EXPECT_EQ(t.julianDay(), c.jd) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(t.dayOfWeek(), c.dow) << c.y << "-" << c.m << "-" << c.d;
    timeStampTestExpectDate(t, c.m, c.d, c.y);
    EXPECT_EQ(t.month(), c.m);
    EXPECT_EQ(t.day(), c.d);
    EXPECT_EQ(t.year(), c.y);
  }
}

TEST(TimeStampDate, EveryDayOfAFourHundredYearCycleRoundTrips) {
  VyTimeStamp t;
  t.setDate(1, 1, 1600);
  uint32_t first = t.julianDay();
  int16_t m = 1, d = 1, y = 1600;
  for (uint32_t jd = first; jd < first + 146097 + 400; ++jd) {
    t.setJulianDayAndMsecs(jd, 0);
    int16_t mm, dd, yy;
    t.getDate(mm, dd, yy);
    ASSERT_TRUE(mm == m && dd == d && yy == y) << jd;
    VyTimeStamp back;
    back.setDate(mm, dd, yy);
    ASSERT_EQ(back.julianDay(), jd);
    // Step the expected date by one day.
    static const int kLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int len = m == 2 && leap ? 29 : kLen[m - 1];
    if (++d > len) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

TEST(TimeStampDate, InvalidDatesAreRefused) {
  struct Case {
    int16_t m, d, y;
  } cases[] = {{13, 1, 2000}, {0, 1, 2000},  {1, 0, 2000},  {1, 32, 2000},
               {2, 31, 2000}, {2, 30, 2000}, {2, 29, 1900}, {2, 29, 2001},
               {4, 31, 2021}, {1, 1, 0},     {1, 1, -5},    {-1, 1, 2000}};
  for (const Case& c : cases) {
    VyTimeStamp t = timeStampTestDate(6, 1, 2010, 12);
    timeStampTestExpectOutOfRange([&] { t.setDate(c.m, c.d, c.y); }, "setDate");
    timeStampTestExpectDate(t, 6, 1, 2010);
    EXPECT_EQ(t.hour(), 12);
  }
}

TEST(TimeStampDate, ClearedAndOutOfRangeDayNumbers) {
  VyTimeStamp t;
  EXPECT_TRUE(t.isCleared());
  timeStampTestExpectDate(t, 1, 1, 1990);
  t.setJulianDayAndMsecs(5, 0);
  timeStampTestExpectDate(t, 1, 1, 1);
  t.setJulianDayAndMsecs(0xFFFFFFFFu, 0);
  timeStampTestExpectDate(t, 12, 31, 32767);
  VyTimeStamp z(VyTimeStamp::kInitZero);
  EXPECT_EQ(z.julianDay(), 0u);
  EXPECT_EQ(z.msecsPastMidnight(), 0u);
}

TEST(TimeStampDate, SetDayAndMonthKeepTheOtherParts) {
  VyTimeStamp t = timeStampTestDate(1, 31, 2021, 8, 30);
  t.setDay(15);
  timeStampTestExpectDate(t, 1, 15, 2021);
  t.setMonth(4);
  timeStampTestExpectDate(t, 4, 15, 2021);
  EXPECT_EQ(t.hour(), 8);
  EXPECT_EQ(t.minute(), 30);
  timeStampTestExpectOutOfRange([&] { t.setDay(0); }, "setDay 0");
  timeStampTestExpectOutOfRange([&] { t.setDay(32); }, "setDay 32");
  timeStampTestExpectOutOfRange([&] { t.setDay(31); }, "31 April");
  timeStampTestExpectOutOfRange([&] { t.setMonth(13); }, "setMonth 13");
  timeStampTestExpectOutOfRange([&] { t.setMonth(0); }, "setMonth 0");
  t.setDay(30);
  timeStampTestExpectOutOfRange([&] { t.setMonth(2); }, "30 February");
  timeStampTestExpectDate(t, 4, 30, 2021);
}

TEST(TimeStampTime, PartsAndRanges) {
  VyTimeStamp t;
  t.setTime(23, 59, 58, 999);
  EXPECT_EQ(t.msecsPastMidnight(), 86398999u);
  int16_t h, m, s, ms;
  t.getTime(h, m, s, ms);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(m, 59);
  EXPECT_EQ(s, 58);
  EXPECT_EQ(ms, 999);
  EXPECT_EQ(t.second(), 58);
  EXPECT_EQ(t.millisecond(), 999);
  t.setHour(4);
  EXPECT_EQ(t.msecsPastMidnight(), 4u * 3600000 + 59 * 60000 + 58999);
  t.setMinute(7);
  EXPECT_EQ(t.msecsPastMidnight(), 4u * 3600000 + 7 * 60000 + 58999);
  timeStampTestExpectOutOfRange([&] { t.setHour(24); }, "hour 24");
  timeStampTestExpectOutOfRange([&] { t.setHour(-1); }, "hour -1");
  timeStampTestExpectOutOfRange([&] { t.setMinute(60); }, "minute 60");
  EXPECT_EQ(t.msecsPastMidnight(), 4u * 3600000 + 7 * 60000 + 58999);
}

TEST(TimeStampTime, SetTimeStoresThePartsBeforeTheFailingOne) {
  VyTimeStamp t;
  t.setTime(1, 2, 3, 4);
  timeStampTestExpectOutOfRange([&] { t.setTime(10, 61, 0, 0); }, "minute 61");
  EXPECT_EQ(t.hour(), 10);
  EXPECT_EQ(t.minute(), 2);
  timeStampTestExpectOutOfRange([&] { t.setTime(11, 30, 60, 0); }, "second 60");
  EXPECT_EQ(t.hour(), 11);
  EXPECT_EQ(t.minute(), 30);
  EXPECT_EQ(t.second(), 3);
  timeStampTestExpectOutOfRange([&] { t.setTime(12, 0, 0, 1000); }, "ms 1000");
  EXPECT_EQ(t.msecsPastMidnight(), 12u * 3600000 + 4);
}

TEST(TimeStampValue, DayAndMillisecondsStayInRange) {
  VyTimeStamp t;
  timeStampTestExpectOutOfRange([&] { t.setJulianDayAndMsecs(10, 86400000); }, "ms of a day");
  t.setJulianDayAndMsecs(10, 86399999);
  EXPECT_EQ(t.hour(), 23);
}

TEST(TimeStampValue, JulianDayFraction) {
  VyTimeStamp t = timeStampTestDate(1, 1, 2000, 12);
  EXPECT_DOUBLE_EQ(t.julianDayFraction(), 2451545.5);
  t.setJulianDayFraction(2451545.25);
  EXPECT_EQ(t.julianDay(), 2451545u);
  EXPECT_EQ(t.msecsPastMidnight(), 21600000u);
  // Values the stamp cannot hold are ignored.
  const double ignored[] = {-1.0,
                            -0.5,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            4294967296.0,
                            1e300};
  for (double v : ignored) {
    t.setJulianDayFraction(v);
    EXPECT_EQ(t.julianDay(), 2451545u) << v;
    EXPECT_EQ(t.msecsPastMidnight(), 21600000u) << v;
  }
  // A fraction a hair below one day keeps the milliseconds below a day.
  t.setJulianDayFraction(std::nextafter(2.0, 0.0));
  EXPECT_EQ(t.julianDay(), 1u);
  EXPECT_LT(t.msecsPastMidnight(), VyTimeStamp::kMsecsPerDay);
  t.setJulianDayFraction(0.0);
  EXPECT_TRUE(t.isCleared());
}

TEST(TimeStampValue, ComparisonAndArithmetic) {
  VyTimeStamp a = timeStampTestDate(3, 1, 2020, 23);
  VyTimeStamp b = timeStampTestDate(3, 1, 2020, 1);
  EXPECT_TRUE(b < a);
  EXPECT_TRUE(a > b);
  EXPECT_FALSE(a == b);
  VyTimeStamp diff = a;
  diff -= b;
  EXPECT_EQ(diff.julianDay(), 0u);
  EXPECT_EQ(diff.msecsPastMidnight(), 22u * 3600000);
  VyTimeStamp twoHours;
  twoHours.setJulianDayAndMsecs(0, 2 * 3600000);
  VyTimeStamp c = a;
  c += twoHours;
  timeStampTestExpectDate(c, 3, 2, 2020);
  EXPECT_EQ(c.hour(), 1);
  c -= twoHours;
  EXPECT_EQ(c, a);
  // A difference below zero has no representation: refused, the stamp unchanged.
  VyTimeStamp d = b;
  timeStampTestExpectOutOfRange([&] { d -= a; }, "negative difference");
  EXPECT_EQ(d, b);
  VyTimeStamp big;
  big.setJulianDayAndMsecs(0xFFFFFFFFu, 86399999);
  VyTimeStamp one;
  one.setJulianDayAndMsecs(0, 1);
  timeStampTestExpectOutOfRange([&] { big += one; }, "beyond the last day number");
  EXPECT_EQ(big.julianDay(), 0xFFFFFFFFu);
}

TEST(TimeStampSeconds, Since1970) {
  VyTimeStamp t;
  EXPECT_EQ(t.secondsSince1970(), -1); // cleared: no time
  t.setSecondsSince1970(86400);
  timeStampTestExpectDate(t, 1, 2, 1970);
  EXPECT_EQ(t.msecsPastMidnight(), 0u);
  EXPECT_EQ(t.secondsSince1970(), 86400);
  t.setSecondsSince1970(946684800 + 3661);
  timeStampTestExpectDate(t, 1, 1, 2000);
  EXPECT_EQ(t.hour(), 1);
  EXPECT_EQ(t.minute(), 1);
  EXPECT_EQ(t.second(), 1);
  EXPECT_EQ(t.secondsSince1970(), 946684800 + 3661);
  VyTimeStamp before = timeStampTestDate(12, 31, 1969, 23, 59, 59);
  EXPECT_EQ(before.secondsSince1970(), -1);
  VyTimeStamp epoch = timeStampTestDate(1, 1, 1970);
  EXPECT_EQ(epoch.secondsSince1970(), 0);
}

TEST(TimeStampSeconds, SetIgnoresWhatItCannotHold) {
  VyTimeStamp t = timeStampTestDate(5, 5, 2005, 5);
  const int64_t ignored[] = {-1, -3600, INT64_MIN, INT64_MAX, 1000000000000LL * 1000};
  for (int64_t s : ignored) {
    t.setSecondsSince1970(s);
    timeStampTestExpectDate(t, 5, 5, 2005);
    EXPECT_EQ(t.hour(), 5) << s;
  }
  // A negative whole number of days lands before 1970.
  t.setSecondsSince1970(-86400);
  timeStampTestExpectDate(t, 12, 31, 1969);
  EXPECT_EQ(t.msecsPastMidnight(), 0u);
}

TEST(TimeStampNow, ClockReadings) {
  VyTimeStamp local(VyTimeStamp::kInitLocalTime);
  VyTimeStamp universal(VyTimeStamp::kInitUniversalTime);
  EXPECT_GE(local.year(), 2020);
  EXPECT_GE(universal.year(), 2020);
  // Local and universal time differ by less than a day and a bit.
  int64_t gap = local.secondsSince1970() - universal.secondsSince1970();
  EXPECT_LT(gap < 0 ? -gap : gap, 27 * 3600);
  VyTimeStamp t;
  t.setToUniversalNow();
  EXPECT_GE(t.secondsSince1970(), universal.secondsSince1970());
  EXPECT_LE(t.secondsSince1970(), universal.secondsSince1970() + 60);
}

TEST_F(TimeStampTzTest, LocalAndUniversalUseTheRulesOfTheDate) {
  plSetEnv("TZ", kTimeStampTestCet);
  VyTimeStamp summer = timeStampTestDate(7, 1, 2021, 12, 0, 0, 250);
  summer.toUniversal();
  EXPECT_EQ(summer.hour(), 10);
  EXPECT_EQ(summer.millisecond(), 250);
  summer.toLocal();
  EXPECT_EQ(summer.hour(), 12);
  VyTimeStamp newYear = timeStampTestDate(1, 1, 2021, 0, 30);
  newYear.toUniversal();
  timeStampTestExpectDate(newYear, 12, 31, 2020);
  EXPECT_EQ(newYear.hour(), 23);
  EXPECT_EQ(newYear.minute(), 30);
  VyTimeStamp cleared;
  cleared.toUniversal();
  cleared.toLocal();
  EXPECT_TRUE(cleared.isCleared());
  // Local time before year 1 in universal time cannot be held.
  VyTimeStamp first = timeStampTestDate(1, 1, 1, 0, 10);
  plSetEnv("TZ", "XXX-5"); // five hours east
  timeStampTestExpectOutOfRange([&] { first.toUniversal(); }, "before year 1");
  timeStampTestExpectDate(first, 1, 1, 1);
}

TEST_F(TimeStampTzTest, CTimeText) {
  plSetEnv("TZ", "UTC0");
  VyString out(u"old");
  timeStampTestDate(1, 1, 2000).formatCTime(out);
  EXPECT_EQ(out.toUtf8(), "Sat Jan  1 00:00:00 2000");
  timeStampTestDate(12, 25, 2023, 9, 5, 7).formatCTime(out);
  EXPECT_EQ(out.toUtf8(), "Mon Dec 25 09:05:07 2023");
  plSetEnv("TZ", kTimeStampTestCet);
  timeStampTestDate(1, 1, 2000).formatCTime(out);
  EXPECT_EQ(out.toUtf8(), "Sat Jan  1 01:00:00 2000");
  timeStampTestDate(6, 30, 1969).formatCTime(out);
  EXPECT_TRUE(out.isEmpty());
  out = u"old";
  VyTimeStamp().formatCTime(out);
  EXPECT_TRUE(out.isEmpty());
}

TEST(TimeStampFormat, Strftime) {
  VyTimeStamp t = timeStampTestDate(3, 9, 2004, 14, 5, 6);
  VyString out(u"unchanged");
  t.formatStrftime(VyString(), out);
  EXPECT_EQ(out.toUtf8(), "unchanged");
  t.formatStrftime(VyString(u"%Y-%m-%d %H:%M:%S %j %a %A %b %p"), out);
  EXPECT_EQ(out.toUtf8(), "2004-03-09 14:05:06 069 Tue Tuesday Mar PM");
  t.formatStrftime(VyString(u"Datum: %d.%m.%Y \u00e4"), out);
  EXPECT_EQ(out, VyString(u"Datum: 09.03.2004 \u00e4"));
  // Longer results than the first buffer still come out whole.
  VyString longFormat;
  for (int i = 0; i < 100; ++i)
    longFormat += u"%Y";
  t.formatStrftime(longFormat, out);
  EXPECT_EQ(out.length(), 400);
}

} // namespace
