#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"

namespace ruz::base {

// The user's regional formats, as far as this system shows or reads numbers, dates and times.
// Patterns use these letters: d dd (day), M MM (month), yy yyyy (year), H HH (hour, 24-hour
// clock), h hh (hour, 12-hour clock when the pattern has AP or ap), m mm (minute), s ss (second),
// AP ap (am/pm); text between single quotes and any other character stand as written.
struct FormatSettings {
  char decimalSeparator = ',';
  char dateSeparator = '/';
  char timeSeparator = ':';
  std::string shortDateFormat = "dd/MM/yyyy";
  std::string longTimeFormat = "HH:mm:ss";

  // Brazilian Portuguese, the formats this system's users have.
  static FormatSettings BrazilianPortuguese() { return {}; }
};

std::string FormatDateTime(std::string_view pattern, DateTime value);
std::string FormatShortDate(DateTime value, const FormatSettings& settings);
std::string FormatLongTime(DateTime value, const FormatSettings& settings);
// A date in the short date pattern (day, month and year fields only); nothing when the text
// does not follow the pattern or names no real day.
std::optional<DateTime> ParseShortDate(std::string_view text, const FormatSettings& settings);

// A number in general format: the shortest form with at most `precision` significant digits,
// plain decimal notation unless the exponent is below -5 or at least `precision` ("1,5E20").
std::string FormatGeneral(double value, char decimalSeparator, int precision = 15);

}  // namespace ruz::base
