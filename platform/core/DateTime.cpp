#include "platform/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/Exception.h"

namespace {

TDateTime fixedNow = 0;

// Days from 0001-01-01 (proleptic Gregorian) to the given date, 1-based.
constexpr int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);  // TDateTime 0 in Unix days

// The first and the day after the last day a date may fall on (0001-01-01 and
// 10000-01-01). Before the epoch the time counts away from zero, so the first
// day's times lie between its number and one less.
constexpr double kFirstDay = static_cast<double>(DaysFromCivil(1, 1, 1) - kEpochOffset);
constexpr double kPastLastDay = static_cast<double>(DaysFromCivil(10000, 1, 1) - kEpochOffset);

// A NaN, an infinity or a number of days beyond year 9999 is no date: cast to
// an integer it would be undefined and printed as nonsense.
void CheckDateRange(TDateTime value) {
  if (!std::isfinite(value) || value <= kFirstDay - 1 || value >= kPastLastDay)
    throw Exception("Fecha no válida");
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int limit = month == 2 && leap ? 29 : days[month - 1];
  return day <= limit;
}

TDateTime EncodeDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) throw Exception("Fecha no válida");
  return static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    throw Exception("Hora no válida");
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

TDateTime EncodeDateTime(const DateParts& p) {
  const TDateTime date = EncodeDate(p.year, p.month, p.day);
  const TDateTime time = EncodeTime(p.hour, p.minute, p.second, p.millisecond);
  // Before the epoch the fraction counts away from zero, as the platform's did.
  return date < 0 ? date - time : date + time;
}

DateParts DecodeDateTime(TDateTime value) {
  CheckDateRange(value);
  DateParts p;
  const double days = std::trunc(value);
  double fraction = std::fabs(value - days);
  int64_t ms = std::llround(fraction * 86400000.0);
  int64_t dayNumber = static_cast<int64_t>(days);
  if (ms >= 86400000) {  // rounding reached the next day
    ms -= 86400000;
    dayNumber += value < 0 ? -1 : 1;
  }
  CivilFromDays(dayNumber + kEpochOffset, p.year, p.month, p.day);
  // 9999-12-31 23:59:59.9995 rounds into the year 10000.
  if (p.year < 1 || p.year > 9999) throw Exception("Fecha no válida");
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return p;
}

int DateOf(TDateTime value) {
  CheckDateRange(value);
  return static_cast<int>(std::trunc(value));
}

TDateTime Now() {
  if (fixedNow != 0) return fixedNow;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec, ms});
}

void SetFixedNow(TDateTime value) { fixedNow = value; }
