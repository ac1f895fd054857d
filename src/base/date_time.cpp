/*
 * Maps calendar parts to a day count with the time of day as its fraction, using std::chrono day
 * arithmetic from a fixed origin. FromDate and FromTime validate first and throw ConversionError,
 * and FromParts joins them with a sign rule for days before the origin. Decode reverses the
 * mapping.
 */
#include "base/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "base/errors.h"

namespace ruz::base {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Day zero: subtracting it gives whole days directly, so 1 January 1900 is 2.
constexpr sys_days kOrigin = sys_days{std::chrono::year{1899} / 12 / 30};
constexpr long long kMsPerDay = 86'400'000;

}  // namespace

bool DateTime::IsValidDate(int year, int month, int day) {
  // The range check runs before the chrono types are built, since they cannot hold every int. ok()
  // then rejects days such as 30 February.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  const year_month_day ymd{std::chrono::year{year},
                           std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  return ymd.ok();
}

bool DateTime::IsValidTime(int hour, int minute, int second, int millisecond) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         millisecond >= 0 && millisecond < 1000;
}

DateTime DateTime::FromDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) {
    throw ConversionError("Data inválida: " + std::to_string(day) + "/" + std::to_string(month) +
                          "/" + std::to_string(year));
  }
  const sys_days date{std::chrono::year{year} / month / day};
  return DateTime(static_cast<double>((date - kOrigin).count()));
}

DateTime DateTime::FromTime(int hour, int minute, int second, int millisecond) {
  if (!IsValidTime(hour, minute, second, millisecond)) {
    throw ConversionError("Hora inválida: " + std::to_string(hour) + ":" + std::to_string(minute) +
                          ":" + std::to_string(second));
  }
  // Milliseconds since midnight over a day's length: noon is 43 200 000 ms, which gives 0.5.
  const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return DateTime(static_cast<double>(ms) / kMsPerDay);
}

DateTime DateTime::FromParts(const Parts& p) {
  const double date = FromDate(p.year, p.month, p.day).Days();
  const double time = FromTime(p.hour, p.minute, p.second, p.millisecond).Days();
  // Before the origin the day count is negative while the time of day still counts forward.
  return DateTime(date >= 0 ? date + time : date - time);
}

DateTime DateTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The milliseconds are the remainder of the same instant within its second, so they match the
  // seconds that localtime_r breaks down.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) %
                  std::chrono::seconds(1);
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
  return FromParts({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, static_cast<int>(ms.count())});
}

DateTime DateTime::Today() {
  return Now().DatePart();
}

DateTime DateTime::DatePart() const {
  // trunc moves towards zero, so -1.25 becomes -1.
  return DateTime(std::trunc(days_));
}

DateTime DateTime::TimePart() const {
  // fabs keeps the time of day positive: -1.25 gives 0.25, six in the morning, as FromParts builds
  // it.
  return DateTime(std::fabs(days_ - std::trunc(days_)));
}

DateTime::Parts DateTime::Decode() const {
  // Splits the value as DatePart and TimePart do: -1.25 decodes to 29 December 1899 at 06:00.
  long long wholeDays = static_cast<long long>(std::trunc(days_));
  long long ms = std::llround(std::fabs(days_ - std::trunc(days_)) * kMsPerDay);
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;  // a fraction a hair below 1 stays on its own day
  const year_month_day ymd{kOrigin + days{wholeDays}};
  Parts p;
  p.year = static_cast<int>(ymd.year());
  p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // ms is below one day here, so the hour stays within 0 to 23.
  p.hour = static_cast<int>(ms / 3'600'000);
  p.minute = static_cast<int>(ms / 60'000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return p;
}

}  // namespace ruz::base
