#pragma once
// A date and time of day: the julian day number of the (Gregorian) date and the milliseconds past
// midnight. Day 0 marks a cleared time stamp. Dates are given as month, day, year.
#include <cstdint>

class VyString;

class VyTimeStamp {
public:
  enum InitialValue {
    kInitZero = 1,
    kInitLocalTime = 2,
    kInitUniversalTime = 3,
  };
  static constexpr uint32_t kMsecsPerDay = 86400000u;

  VyTimeStamp() = default;
  // kInitLocalTime and kInitUniversalTime read the clock; any other value clears the stamp.
  explicit VyTimeStamp(InitialValue init);

  // Milliseconds of 86,400,000 or more throw VyError 145 "Out of range".
  void setJulianDayAndMsecs(uint32_t julianDay, uint32_t msecs);
  uint32_t julianDay() const { return m_julianDay; }
  uint32_t msecsPastMidnight() const { return m_msecs; }
  bool isCleared() const { return m_julianDay == 0; }

  bool operator==(const VyTimeStamp& o) const {
    return m_julianDay == o.m_julianDay && m_msecs == o.m_msecs;
  }
  bool operator!=(const VyTimeStamp& o) const { return !(*this == o); }
  bool operator<(const VyTimeStamp& o) const {
    return m_julianDay < o.m_julianDay || (m_julianDay == o.m_julianDay && m_msecs < o.m_msecs);
  }
  bool operator>(const VyTimeStamp& o) const { return o < *this; }

  // Day number plus the fraction of the day. A negative, infinite or NaN value, or one beyond the
  // last day number, is ignored.
  void setJulianDayFraction(double value);
  double julianDayFraction() const;

  // The date. A cleared stamp reads as 1 January 1990; a day number outside the years 1 to 32767
  // reads as the nearest end of that range.
  void getDate(int16_t& month, int16_t& day, int16_t& year) const;
  // Throws VyError 145 unless the date exists (year 1 to 32767). Only the day changes.
  void setDate(int16_t month, int16_t day, int16_t year);
  int16_t month() const;
  int16_t day() const;
  int16_t year() const;
  void setMonth(int16_t month);
  void setDay(int16_t day);

  void getTime(int16_t& hour, int16_t& minute, int16_t& second, int16_t& millisecond) const;
  // Checks and stores hour, minute, second, millisecond in that order; a part out of range throws
  // VyError 145 with the parts before it already stored.
  void setTime(int16_t hour, int16_t minute, int16_t second, int16_t millisecond);
  int16_t hour() const;
  int16_t minute() const;
  int16_t second() const;
  int16_t millisecond() const;
  // Hour 0 to 23 and minute 0 to 59 (else VyError 145); the other parts stay.
  void setHour(int16_t hour);
  void setMinute(int16_t minute);

  // 0 Sunday to 6 Saturday.
  int16_t dayOfWeek() const;

  // Adds or subtracts another stamp taken as a duration of days and milliseconds. A result before
  // day 0 or beyond the last day number throws VyError 145 and leaves the stamp unchanged.
  VyTimeStamp& operator+=(const VyTimeStamp& other);
  VyTimeStamp& operator-=(const VyTimeStamp& other);

  // Convert between local and universal time with the time-zone rules of the stamp's date. A
  // cleared stamp stays cleared; a result outside the years 1 to 32767 throws VyError 145.
  void toUniversal();
  void toLocal();
  void setToLocalNow();
  void setToUniversalNow();

  // Seconds since 1970-01-01 00:00:00 of the stamp's own clock; -1 for a cleared stamp or a day
  // before 1970.
  int64_t secondsSince1970() const;
  // -1 changes nothing; so does a negative count that is not a whole number of days, or one that
  // lands outside the years 1 to 32767.
  void setSecondsSince1970(int64_t seconds);

  // The classic ctime text of secondsSince1970 taken as a universal instant and shown in local
  // time ("Sat Jan  1 00:00:00 2000"), without a line feed; empty before 1970.
  void formatCTime(VyString& out) const;
  // strftime with the format in the "C" locale; an empty format or an empty result leaves out
  // unchanged.
  void formatStrftime(const VyString& format, VyString& out) const;

private:
  uint32_t m_julianDay = 0;
  uint32_t m_msecs = 0;
};
