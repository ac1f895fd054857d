#pragma once

#include <compare>

namespace ruz::base {

// A calendar date and time of day as one number: whole days since 30 December 1899, with the
// time of day as the fraction (0.5 is noon). This is the form every stored date and time of the
// system takes, in the documents' models, the working tables and the backup files.
class DateTime {
 public:
  struct Parts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
  };

  constexpr DateTime() = default;
  constexpr explicit DateTime(double days) : days_(days) {}

  // Fail with ConversionError when a part is out of its range (month 13, 30 February, 25 hours).
  static DateTime FromDate(int year, int month, int day);
  static DateTime FromTime(int hour, int minute, int second, int millisecond = 0);
  static DateTime FromParts(const Parts& parts);
  static bool IsValidDate(int year, int month, int day);
  static bool IsValidTime(int hour, int minute, int second, int millisecond = 0);

  // The computer's clock, local time.
  static DateTime Now();
  static DateTime Today();

  constexpr double Days() const { return days_; }
  // The whole day (fraction dropped, towards zero) and the time of day alone.
  DateTime DatePart() const;
  DateTime TimePart() const;
  // Calendar parts; the time of day is rounded to the nearest millisecond.
  Parts Decode() const;

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

 private:
  double days_ = 0;
};

}  // namespace ruz::base
