// Julian dates: the day number and the milliseconds of the day, with carry between them.
#include "kit/database/services/VyDbDate.h"

#include <cmath>

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/runtime/VyTimeStamp.h"

namespace {

constexpr int64_t kDbDateMaxDay = 0xFFFFFFFFll;

// Days from the Julian day number 0 to a Gregorian date (the usual integer formula, valid for
// every date whose day number is not negative).
int64_t dbDateDayNumber(int64_t year, int64_t month, int64_t day) {
  const int64_t a = (14 - month) / 12;
  const int64_t y = year + 4800 - a;
  const int64_t m = month + 12 * a - 3;
  // Floor division keeps the formula right for the years before 4800 BC's cycle start.
  auto floorDiv = [](int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); };
  return day + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) -
         32045;
}

bool dbDateIsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t dbDateDaysInMonth(int64_t year, int32_t month) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && dbDateIsLeap(year) ? 29 : kDays[month - 1];
}

} // namespace

void VyDbDate::setMsecsPastMidnight(uint32_t ms) {
  const int64_t day = int64_t(m_day) + ms / kMsPerDay;
  m_day = uint32_t(day > kDbDateMaxDay ? kDbDateMaxDay : day);
  m_ms = ms % kMsPerDay;
}

double VyDbDate::julianFraction() const { return double(m_day) + double(m_ms) / double(kMsPerDay); }

bool VyDbDate::setJulianFraction(double value) {
  if (!std::isfinite(value) || value < 0.0 || value >= double(kDbDateMaxDay) + 0.5)
    return false;
  double whole = 0.0;
  const double part = std::modf(value, &whole);
  const int64_t day = int64_t(whole);
  const int64_t ms = int64_t(std::llround(part * double(kMsPerDay)));
  const int64_t carried = day + ms / int64_t(kMsPerDay);
  if (carried > kDbDateMaxDay)
    return false;
  m_day = uint32_t(carried);
  m_ms = uint32_t(ms % int64_t(kMsPerDay));
  return true;
}

VyDbDate& VyDbDate::addMilliseconds(int64_t ms) {
  const int64_t perDay = int64_t(kMsPerDay);
  // Split first so that no sum below can overflow 64 bits.
  int64_t days = ms / perDay;
  int64_t rest = ms % perDay + int64_t(m_ms);
  if (rest < 0) {
    rest += perDay;
    --days;
  } else if (rest >= perDay) {
    rest -= perDay;
    ++days;
  }
  const int64_t day = int64_t(m_day) + days;
  if (day < 0) {
    m_day = 0;
    m_ms = 0;
  } else if (day > kDbDateMaxDay) {
    m_day = uint32_t(kDbDateMaxDay);
    m_ms = kLastMsOfDay;
  } else {
    m_day = uint32_t(day);
    m_ms = uint32_t(rest);
  }
  return *this;
}

bool VyDbDate::setDate(int32_t year, int32_t month, int32_t day) {
  if (month < 1 || month > 12 || day < 1 || day > dbDateDaysInMonth(year, month))
    return false;
  const int64_t jd = dbDateDayNumber(year, month, day);
  if (jd < 0 || jd > kDbDateMaxDay)
    return false;
  m_day = uint32_t(jd);
  return true;
}

bool VyDbDate::setTime(int32_t hour, int32_t minute, int32_t second, int32_t ms) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 ||
      ms > 999)
    return false;
  m_ms = uint32_t(((hour * 60 + minute) * 60 + second) * 1000 + ms);
  return true;
}

void VyDbDate::getDate(int32_t& year, int32_t& month, int32_t& day) const {
  // The inverse of dbDateDayNumber.
  const int64_t a = int64_t(m_day) + 32044;
  const int64_t b = (4 * a + 3) / 146097;
  const int64_t c = a - 146097 * b / 4;
  const int64_t d = (4 * c + 3) / 1461;
  const int64_t e = c - 1461 * d / 4;
  const int64_t m = (5 * e + 2) / 153;
  day = int32_t(e - (153 * m + 2) / 5 + 1);
  month = int32_t(m + 3 - 12 * (m / 10));
  year = int32_t(100 * b + d - 4800 + m / 10);
}

void VyDbDate::getTime(int32_t& hour, int32_t& minute, int32_t& second, int32_t& ms) const {
  uint32_t t = m_ms;
  ms = int32_t(t % 1000);
  t /= 1000;
  second = int32_t(t % 60);
  t /= 60;
  minute = int32_t(t % 60);
  hour = int32_t(t / 60);
}

VyDbDate VyDbDate::fromKind(int32_t kind) {
  if (kind != VyTimeStamp::kInitLocalTime && kind != VyTimeStamp::kInitUniversalTime)
    return VyDbDate();
  const VyTimeStamp stamp(static_cast<VyTimeStamp::InitialValue>(kind));
  VyDbDate date;
  date.setClampedJulianDate(stamp.julianDay(), stamp.msecsPastMidnight());
  return date;
}

void VyDbDate::readDwg(VyDbDwgFiler* filer) {
  const uint32_t day = static_cast<uint32_t>(filer->readInt32());
  const uint32_t ms = static_cast<uint32_t>(filer->readInt32());
  setClampedJulianDate(day, ms);
}

void VyDbDate::writeDwg(VyDbDwgFiler* filer) const {
  filer->writeInt32(static_cast<int32_t>(m_day));
  filer->writeInt32(static_cast<int32_t>(m_ms));
}
