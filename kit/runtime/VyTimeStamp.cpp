#include "kit/runtime/VyTimeStamp.h"

#include <string>

#include "platform/PlSystem.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr int64_t kTsMsPerDay = VyTimeStamp::kMsecsPerDay;

// Fliegel and Van Flandern, Gregorian calendar, integer division truncating toward zero.
constexpr int64_t tsJulianFromDate(int64_t month, int64_t day, int64_t year) {
  int64_t a = (month - 14) / 12;
  return 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12 -
         3 * ((year + 4900 + a) / 100) / 4 + day - 32075;
}

constexpr int64_t kTsFirstDay = tsJulianFromDate(1, 1, 1);      // 1 January of year 1
constexpr int64_t kTsLastDay = tsJulianFromDate(12, 31, 32767); // the last date with int16 years
constexpr int64_t kTsDay1970 = tsJulianFromDate(1, 1, 1970);
static_assert(kTsDay1970 == 2440588, "julian day of 1 January 1970");
static_assert(kTsFirstDay == 1721426, "julian day of 1 January of year 1");

void tsDateFromJulian(int64_t jd, int& month, int& day, int& year) {
  int64_t l = jd + 68569;
  int64_t n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  int64_t j = 80 * l / 2447;
  day = static_cast<int>(l - 2447 * j / 80);
  l = j / 11;
  month = static_cast<int>(j + 2 - 12 * l);
  year = static_cast<int>(100 * (n - 49) + i + l);
}

bool tsIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int tsDaysInMonth(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && tsIsLeapYear(year) ? 29 : kDays[month - 1];
}

bool tsDateIsValid(int month, int day, int year) {
  return year >= 1 && year <= 32767 && month >= 1 && month <= 12 && day >= 1 &&
         day <= tsDaysInMonth(month, year);
}

void tsDefaultLocalTimeReader(VyTimeStamp& stamp) {
  PlDateTime now;
  plLocalNow(now);
  stamp.setDate(static_cast<int16_t>(now.month), static_cast<int16_t>(now.day),
                static_cast<int16_t>(now.year));
  stamp.setTime(static_cast<int16_t>(now.hour), static_cast<int16_t>(now.minute),
                static_cast<int16_t>(now.second), static_cast<int16_t>(now.millisecond));
}

// The process-wide source of the local time.
void (*const g_tsLocalTimeSource)(VyTimeStamp&) = tsDefaultLocalTimeReader;

// Splits a signed millisecond count into a day number and milliseconds, or throws 145.
void tsSplitMsecs(int64_t count, uint32_t& day, uint32_t& msecs) {
  int64_t d = count / kTsMsPerDay;
  int64_t r = count % kTsMsPerDay;
  if (r < 0) {
    r += kTsMsPerDay;
    --d;
  }
  if (d < 0 || d > static_cast<int64_t>(UINT32_MAX))
    throw VyError(eOutOfRange);
  day = static_cast<uint32_t>(d);
  msecs = static_cast<uint32_t>(r);
}

void tsToDateTime(const VyTimeStamp& ts, PlDateTime& dt) {
  int16_t m, d, y, h, mi, s, ms;
  ts.getDate(m, d, y);
  ts.getTime(h, mi, s, ms);
  dt.year = y;
  dt.month = m;
  dt.day = d;
  dt.hour = h;
  dt.minute = mi;
  dt.second = s;
  dt.millisecond = ms;
  dt.dayOfWeek = ts.dayOfWeek();
  dt.dayOfYear = static_cast<int32_t>(tsJulianFromDate(m, d, y) - tsJulianFromDate(1, 1, y));
}

void tsFromDateTime(VyTimeStamp& ts, const PlDateTime& dt) {
  if (!tsDateIsValid(dt.month, dt.day, dt.year))
    throw VyError(eOutOfRange);
  VyTimeStamp t;
  t.setDate(static_cast<int16_t>(dt.month), static_cast<int16_t>(dt.day),
            static_cast<int16_t>(dt.year));
  t.setTime(static_cast<int16_t>(dt.hour), static_cast<int16_t>(dt.minute),
            static_cast<int16_t>(dt.second), static_cast<int16_t>(dt.millisecond));
  ts = t;
}

const char* const kTsDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kTsMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void tsAppendNumber(std::string& s, int value, int width, char pad) {
  char digits[16];
  int n = 0;
  unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  for (int i = n; i < width; ++i)
    s += pad;
  while (n)
    s += digits[--n];
}

} // namespace

VyTimeStamp::VyTimeStamp(InitialValue init) {
  if (init == kInitLocalTime)
    setToLocalNow();
  else if (init == kInitUniversalTime)
    setToUniversalNow();
}

void VyTimeStamp::setJulianDayAndMsecs(uint32_t julianDay, uint32_t msecs) {
  if (msecs >= kMsecsPerDay)
    throw VyError(eOutOfRange);
  m_julianDay = julianDay;
  m_msecs = msecs;
}

void VyTimeStamp::setJulianDayFraction(double value) {
  // The negated test also refuses NaN.
  if (!(value >= 0.0) || !(value < 4294967296.0))
    return;
  uint32_t day = static_cast<uint32_t>(value);
  double ms = (value - static_cast<double>(day)) * static_cast<double>(kMsecsPerDay);
  uint32_t msecs = static_cast<uint32_t>(ms);
  m_julianDay = day;
  m_msecs = msecs < kMsecsPerDay ? msecs : kMsecsPerDay - 1;
}

double VyTimeStamp::julianDayFraction() const {
  return static_cast<double>(m_julianDay) +
         static_cast<double>(m_msecs) / static_cast<double>(kMsecsPerDay);
}

void VyTimeStamp::getDate(int16_t& month, int16_t& day, int16_t& year) const {
  if (m_julianDay == 0) {
    month = 1;
    day = 1;
    year = 1990;
    return;
  }
  int64_t jd = m_julianDay;
  if (jd < kTsFirstDay)
    jd = kTsFirstDay;
  else if (jd > kTsLastDay)
    jd = kTsLastDay;
  int m, d, y;
  tsDateFromJulian(jd, m, d, y);
  month = static_cast<int16_t>(m);
  day = static_cast<int16_t>(d);
  year = static_cast<int16_t>(y);
}

void VyTimeStamp::setDate(int16_t month, int16_t day, int16_t year) {
  if (!tsDateIsValid(month, day, year))
    throw VyError(eOutOfRange);
  m_julianDay = static_cast<uint32_t>(tsJulianFromDate(month, day, year));
}

int16_t VyTimeStamp::month() const {
  int16_t m, d, y;
  getDate(m, d, y);
  return m;
}

int16_t VyTimeStamp::day() const {
  int16_t m, d, y;
  getDate(m, d, y);
  return d;
}

int16_t VyTimeStamp::year() const {
  int16_t m, d, y;
  getDate(m, d, y);
  return y;
}

void VyTimeStamp::setMonth(int16_t month) {
  if (month < 1 || month > 12)
    throw VyError(eOutOfRange);
  int16_t m, d, y;
  getDate(m, d, y);
  setDate(month, d, y);
}

void VyTimeStamp::setDay(int16_t day) {
  if (day < 1 || day > 31)
    throw VyError(eOutOfRange);
  int16_t m, d, y;
  getDate(m, d, y);
  setDate(m, day, y);
}

void VyTimeStamp::getTime(int16_t& hour, int16_t& minute, int16_t& second,
                          int16_t& millisecond) const {
  hour = this->hour();
  minute = this->minute();
  second = this->second();
  millisecond = this->millisecond();
}

void VyTimeStamp::setTime(int16_t hour, int16_t minute, int16_t second, int16_t millisecond) {
  setHour(hour);
  setMinute(minute);
  if (second < 0 || second > 59)
    throw VyError(eOutOfRange);
  m_msecs = m_msecs - (m_msecs % 60000u) + static_cast<uint32_t>(second) * 1000u + m_msecs % 1000u;
  if (millisecond < 0 || millisecond > 999)
    throw VyError(eOutOfRange);
  m_msecs = m_msecs - m_msecs % 1000u + static_cast<uint32_t>(millisecond);
}

int16_t VyTimeStamp::hour() const { return static_cast<int16_t>(m_msecs / 3600000u); }
int16_t VyTimeStamp::minute() const { return static_cast<int16_t>(m_msecs / 60000u % 60u); }
int16_t VyTimeStamp::second() const { return static_cast<int16_t>(m_msecs / 1000u % 60u); }
int16_t VyTimeStamp::millisecond() const { return static_cast<int16_t>(m_msecs % 1000u); }

void VyTimeStamp::setHour(int16_t hour) {
  if (hour < 0 || hour > 23)
    throw VyError(eOutOfRange);
  m_msecs = static_cast<uint32_t>(hour) * 3600000u + m_msecs % 3600000u;
}

void VyTimeStamp::setMinute(int16_t minute) {
  if (minute < 0 || minute > 59)
    throw VyError(eOutOfRange);
  m_msecs = m_msecs - (m_msecs / 60000u % 60u) * 60000u + static_cast<uint32_t>(minute) * 60000u;
}

int16_t VyTimeStamp::dayOfWeek() const {
  return static_cast<int16_t>((static_cast<uint64_t>(m_julianDay) + 1) % 7);
}

VyTimeStamp& VyTimeStamp::operator+=(const VyTimeStamp& o) {
  int64_t count =
      (static_cast<int64_t>(m_julianDay) + o.m_julianDay) * kTsMsPerDay + m_msecs + o.m_msecs;
  tsSplitMsecs(count, m_julianDay, m_msecs);
  return *this;
}

VyTimeStamp& VyTimeStamp::operator-=(const VyTimeStamp& o) {
  int64_t count = (static_cast<int64_t>(m_julianDay) - o.m_julianDay) * kTsMsPerDay +
                  static_cast<int64_t>(m_msecs) - o.m_msecs;
  uint32_t d, ms;
  tsSplitMsecs(count, d, ms);
  m_julianDay = d;
  m_msecs = ms;
  return *this;
}

void VyTimeStamp::toUniversal() {
  if (m_julianDay == 0)
    return;
  PlDateTime dt;
  tsToDateTime(*this, dt);
  if (plLocalToUniversal(dt))
    tsFromDateTime(*this, dt);
}

void VyTimeStamp::toLocal() {
  if (m_julianDay == 0)
    return;
  PlDateTime dt;
  tsToDateTime(*this, dt);
  if (plUniversalToLocal(dt))
    tsFromDateTime(*this, dt);
}

void VyTimeStamp::setToLocalNow() { g_tsLocalTimeSource(*this); }

void VyTimeStamp::setToUniversalNow() {
  // Read the universal clock directly: going through local time is ambiguous in the hour that
  // repeats when daylight saving ends.
  PlDateTime now;
  plUniversalNow(now);
  tsFromDateTime(*this, now);
}

int64_t VyTimeStamp::secondsSince1970() const {
  if (m_julianDay == 0 || m_julianDay < kTsDay1970)
    return -1;
  int64_t day = m_julianDay > kTsLastDay ? kTsLastDay : static_cast<int64_t>(m_julianDay);
  return (day - kTsDay1970) * 86400 + m_msecs / 1000;
}

void VyTimeStamp::setSecondsSince1970(int64_t seconds) {
  if (seconds == -1)
    return;
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0)
    return;
  int64_t jd = kTsDay1970 + days;
  if (jd < kTsFirstDay || jd > kTsLastDay)
    return;
  m_julianDay = static_cast<uint32_t>(jd);
  m_msecs = static_cast<uint32_t>(rest) * 1000u;
}

void VyTimeStamp::formatCTime(VyString& out) const {
  out.clear();
  int64_t s = secondsSince1970();
  PlDateTime dt;
  if (s < 0 || !plSecondsToLocal(s, dt))
    return;
  std::string t;
  t.reserve(32);
  t += kTsDayNames[dt.dayOfWeek % 7];
  t += ' ';
  t += kTsMonthNames[(dt.month - 1) % 12];
  t += ' ';
  tsAppendNumber(t, dt.day, 2, ' ');
  t += ' ';
  tsAppendNumber(t, dt.hour, 2, '0');
  t += ':';
  tsAppendNumber(t, dt.minute, 2, '0');
  t += ':';
  tsAppendNumber(t, dt.second, 2, '0');
  t += ' ';
  tsAppendNumber(t, dt.year, 1, '0');
  out = VyString::fromUtf8(t.c_str(), static_cast<int32_t>(t.size()));
}

void VyTimeStamp::formatStrftime(const VyString& format, VyString& out) const {
  if (format.isEmpty())
    return;
  std::string fmt = format.toUtf8();
  PlDateTime dt;
  tsToDateTime(*this, dt);
  // Most results fit the small buffer; a long format gets one more, bounded, attempt.
  char small[256];
  size_t n = plFormatTime(small, sizeof small, fmt.c_str(), dt);
  if (n) {
    out = VyString::fromUtf8(small, static_cast<int32_t>(n));
    return;
  }
  size_t cap = fmt.size() * 64 + 256;
  if (cap > 65536)
    cap = 65536;
  std::string big(cap, '\0');
  n = plFormatTime(big.data(), big.size(), fmt.c_str(), dt);
  if (n)
    out = VyString::fromUtf8(big.data(), static_cast<int32_t>(n));
}
