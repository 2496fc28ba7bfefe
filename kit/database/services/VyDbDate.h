#pragma once
// A date as the drawing files keep it: a Julian day number and the milliseconds past midnight of
// that day. Every change keeps the milliseconds below one day: what overflows carries into the
// day, so a date never holds the time 24:00:00.000.
#include <cstdint>

class VyDbDwgFiler;

class VyDbDate {
public:
  static constexpr uint32_t kMsPerDay = 86400000u;
  static constexpr uint32_t kLastMsOfDay = kMsPerDay - 1u;

  constexpr VyDbDate() = default;
  // Milliseconds of a day or more carry into the day.
  VyDbDate(uint32_t julianDay, uint32_t msecsPastMidnight) {
    setJulianDate(julianDay, msecsPastMidnight);
  }

  // Kind 2: the current local time; kind 3: the current universal time; any other kind: zero.
  // The clock is the runtime's time stamp clock.
  static VyDbDate fromKind(int32_t kind);

  // DWG data: the day, then the milliseconds, each a 32-bit integer. Reading clamps milliseconds
  // of a day or more (taken unsigned) to the last one of the day.
  void readDwg(VyDbDwgFiler* filer);
  void writeDwg(VyDbDwgFiler* filer) const;

  constexpr uint32_t julianDay() const { return m_day; }
  constexpr uint32_t msecsPastMidnight() const { return m_ms; }
  void setJulianDay(uint32_t day) { m_day = day; }
  // Milliseconds of a day or more carry into the day (the day stops at its largest value).
  void setMsecsPastMidnight(uint32_t ms);
  void setJulianDate(uint32_t day, uint32_t ms) {
    m_day = day;
    setMsecsPastMidnight(ms);
  }
  // The form the DWG readers take: milliseconds beyond the last one of the day are clamped to it.
  void setClampedJulianDate(uint32_t day, uint32_t ms) {
    m_day = day;
    m_ms = ms > kLastMsOfDay ? kLastMsOfDay : ms;
  }

  // Day + milliseconds / 86,400,000.
  double julianFraction() const;
  // The integer part and the part of the day are each rounded to the nearest whole number (a day
  // part that rounds to a whole day carries). A negative, non-finite or too large value leaves the
  // date unchanged and answers false.
  bool setJulianFraction(double value);

  // Adds (or, negative, subtracts) milliseconds with carry and borrow across days. The day stays
  // within 0 .. 4294967295: a result outside is held at the nearest end of that range.
  VyDbDate& addMilliseconds(int64_t ms);
  VyDbDate& addDays(int64_t days) { return addMilliseconds(days * int64_t(kMsPerDay)); }

  // The proleptic Gregorian calendar. month 1..12, day 1..31, hour 0..23, minute and second
  // 0..59, ms 0..999; out-of-range parts answer false and leave the date unchanged. The year must
  // give a Julian day number of 0 or more (4713 BC and later).
  bool setDate(int32_t year, int32_t month, int32_t day);
  bool setTime(int32_t hour, int32_t minute, int32_t second, int32_t ms);
  void getDate(int32_t& year, int32_t& month, int32_t& day) const;
  void getTime(int32_t& hour, int32_t& minute, int32_t& second, int32_t& ms) const;

  // By day, then by milliseconds: -1, 0 or 1.
  int compare(const VyDbDate& other) const {
    if (m_day != other.m_day)
      return m_day < other.m_day ? -1 : 1;
    if (m_ms != other.m_ms)
      return m_ms < other.m_ms ? -1 : 1;
    return 0;
  }
  friend bool operator==(const VyDbDate& a, const VyDbDate& b) { return a.compare(b) == 0; }
  friend bool operator!=(const VyDbDate& a, const VyDbDate& b) { return a.compare(b) != 0; }
  friend bool operator<(const VyDbDate& a, const VyDbDate& b) { return a.compare(b) < 0; }
  friend bool operator>(const VyDbDate& a, const VyDbDate& b) { return a.compare(b) > 0; }
  friend bool operator<=(const VyDbDate& a, const VyDbDate& b) { return a.compare(b) <= 0; }
  friend bool operator>=(const VyDbDate& a, const VyDbDate& b) { return a.compare(b) >= 0; }

private:
  uint32_t m_day = 0;
  uint32_t m_ms = 0;
};
