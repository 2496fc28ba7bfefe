// Julian dates: carry between the milliseconds and the day, the Julian fraction, the calendar.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "kit/database/services/VyDbDate.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyTimeStamp.h"

TEST(DbDateTest, AddingMillisecondsCarriesIntoTheDay) {
  struct Case {
    uint32_t day, ms;
    int64_t add;
    uint32_t wantDay, wantMs;
  };
  const Case cases[] = {
      // The last millisecond of a day plus one is midnight of the next day, never 86,400,000.
      {2451545, 86399999, 1, 2451546, 0},
      {2451545, 86399999, 2, 2451546, 1},
      {2451545, 0, -1, 2451544, 86399999},
      {2451545, 43200000, 86400000 * 3ll + 5, 2451548, 43200005},
      {2451545, 10, -86400000 * 2ll - 20, 2451542, 86399990},
      {10, 5, 0, 10, 5},
      // The ends of the day range hold.
      {0, 3, -4, 0, 0},
      {0xFFFFFFFFu, 86399990, 100, 0xFFFFFFFFu, 86399999},
  };
  for (const Case& c : cases) {
    VyDbDate d(c.day, c.ms);
    d.addMilliseconds(c.add);
    EXPECT_EQ(d.julianDay(), c.wantDay) << c.day << "+" << c.add;
    EXPECT_EQ(d.msecsPastMidnight(), c.wantMs) << c.day << "+" << c.add;
    EXPECT_LT(d.msecsPastMidnight(), VyDbDate::kMsPerDay);
  }
}

TEST(DbDateTest, ExtremeMillisecondCountsNeitherOverflowNorLeaveTheDayRange) {
  VyDbDate up(100, 50);
  up.addMilliseconds(std::numeric_limits<int64_t>::max());
  EXPECT_EQ(up.julianDay(), 0xFFFFFFFFu);
  EXPECT_EQ(up.msecsPastMidnight(), VyDbDate::kLastMsOfDay);
  VyDbDate down(100, 50);
  down.addMilliseconds(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(down.julianDay(), 0u);
  EXPECT_EQ(down.msecsPastMidnight(), 0u);
}

TEST(DbDateTest, MillisecondsOfADayOrMoreCarryWhenSetAndClampWhenRead) {
  VyDbDate d(7, 86400000u * 2 + 9);
  EXPECT_EQ(d.julianDay(), 9u);
  EXPECT_EQ(d.msecsPastMidnight(), 9u);
  d.setClampedJulianDate(7, 90000000u);
  EXPECT_EQ(d.julianDay(), 7u);
  EXPECT_EQ(d.msecsPastMidnight(), 86399999u);
  d.setClampedJulianDate(7, 0xFFFFFFFFu);
  EXPECT_EQ(d.msecsPastMidnight(), 86399999u);
}

TEST(DbDateTest, JulianFractionRoundsEachPartAndRefusesWhatIsNoDate) {
  VyDbDate d;
  ASSERT_TRUE(d.setJulianFraction(2451545.5));
  EXPECT_EQ(d.julianDay(), 2451545u);
  EXPECT_EQ(d.msecsPastMidnight(), 43200000u);
  EXPECT_DOUBLE_EQ(d.julianFraction(), 2451545.5);
  // A part of the day that rounds to a whole day carries.
  ASSERT_TRUE(d.setJulianFraction(2451545.9999999999));
  EXPECT_EQ(d.julianDay(), 2451546u);
  EXPECT_EQ(d.msecsPastMidnight(), 0u);
  const VyDbDate before(2451000, 1234);
  const double bad[] = {-0.5, -2451545.5, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e12};
  for (double v : bad) {
    VyDbDate kept = before;
    EXPECT_FALSE(kept.setJulianFraction(v)) << v;
    EXPECT_EQ(kept, before) << v;
  }
}

TEST(DbDateTest, CalendarPartsRoundTripThroughTheJulianDay) {
  struct Case {
    int32_t y, m, d;
    uint32_t jd;
  };
  const Case cases[] = {{2000, 1, 1, 2451545},
                        {1970, 1, 1, 2440588},
                        {2024, 2, 29, 2460370},
                        {1582, 10, 15, 2299161},
                        {-4713, 11, 24, 0}};
  for (const Case& c : cases) {
    VyDbDate date;
    ASSERT_TRUE(date.setDate(c.y, c.m, c.d)) << c.y;
    EXPECT_EQ(date.julianDay(), c.jd) << c.y;
    int32_t y = 0, m = 0, d = 0;
    date.getDate(y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  VyDbDate date(5, 6);
  EXPECT_FALSE(date.setDate(2023, 2, 29));
  EXPECT_FALSE(date.setDate(2024, 13, 1));
  EXPECT_FALSE(date.setDate(-5000, 1, 1));
  EXPECT_FALSE(date.setTime(24, 0, 0, 0));
  EXPECT_FALSE(date.setTime(1, 60, 0, 0));
  EXPECT_FALSE(date.setTime(1, 0, 0, 1000));
  EXPECT_EQ(date, VyDbDate(5, 6));
  ASSERT_TRUE(date.setTime(23, 59, 59, 999));
  EXPECT_EQ(date.msecsPastMidnight(), 86399999u);
  int32_t h = 0, mi = 0, s = 0, ms = 0;
  date.getTime(h, mi, s, ms);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(mi, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(ms, 999);
}

TEST(DbDateTest, DatesCompareByDayThenMilliseconds) {
  const VyDbDate a(10, 86399999), b(11, 0), c(11, 1);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_GT(c, a);
  EXPECT_EQ(b.compare(VyDbDate(11, 0)), 0);
  EXPECT_EQ(a.compare(b), -1);
  EXPECT_EQ(c.compare(b), 1);
}

// Reads a date from the bits that the writer leaves.
static VyDbDate dbDateReadBack(const std::function<void(VyDwgStream&)>& write) {
  VyStaticRxObject<VyDwgStream> out;
  out.openWrite();
  write(out);
  VyBitBuffer buf;
  buf.bitCount = out.sizeInBits();
  buf.bytes = out.closeWrite();
  VyStaticRxObject<VyDwgStream> in;
  in.openRead(buf);
  VyDbDate d;
  d.readDwg(&in);
  return d;
}

// Dates in DWG data: day then milliseconds; a millisecond count of a day or more (taken unsigned,
// so negative counts too) reads back as the last millisecond of the day.
TEST(DbDateTest, DwgFieldsKeepTheDayAndClampTheMilliseconds) {
  struct Case {
    int32_t day, ms;
    uint32_t wantMs;
  };
  const Case cases[] = {
      {2451545, 43200000, 43200000},
      {2451545, 86399999, 86399999},
      {2451545, 90000000, 86399999},
      {2451545, -1, 86399999},
  };
  for (const Case& c : cases) {
    const VyDbDate d = dbDateReadBack([&](VyDwgStream& s) {
      s.writeInt32(c.day);
      s.writeInt32(c.ms);
    });
    EXPECT_EQ(d.julianDay(), uint32_t(c.day)) << c.ms;
    EXPECT_EQ(d.msecsPastMidnight(), c.wantMs) << c.ms;
    // What is written reads back the same.
    EXPECT_EQ(dbDateReadBack([&](VyDwgStream& s) { d.writeDwg(&s); }), d);
  }
}

TEST(DbDateTest, KindsTwoAndThreeReadTheClockOthersAreZero) {
  EXPECT_EQ(VyDbDate::fromKind(0), VyDbDate());
  EXPECT_EQ(VyDbDate::fromKind(1), VyDbDate());
  EXPECT_EQ(VyDbDate::fromKind(7), VyDbDate());
  const VyTimeStamp before(VyTimeStamp::kInitUniversalTime);
  const VyDbDate now = VyDbDate::fromKind(3);
  const VyTimeStamp after(VyTimeStamp::kInitUniversalTime);
  EXPECT_GE(now, VyDbDate(before.julianDay(), before.msecsPastMidnight()));
  EXPECT_LE(now, VyDbDate(after.julianDay(), after.msecsPastMidnight()));
  EXPECT_GT(VyDbDate::fromKind(2).julianDay(), 2451545u); // some day after 2000
}
