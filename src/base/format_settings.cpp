/*
 * Formats dates and times by walking a pattern one run of equal letters at a time, and formats
 * doubles in a general notation. FormatDateTime decodes the value once and maps each run to a
 * number or text. ParseShortDate walks the same kind of pattern over the input, taking digits for
 * fields and matching other characters exactly.
 */
#include "base/format_settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ruz::base {
namespace {

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  // Pads to at least two digits: 5 gives "05", and 123 stays "123".
  return text.size() < 2 ? "0" + text : text;
}

// Length of the run of `c` starting at `pattern[i]`.
std::size_t RunLength(std::string_view pattern, std::size_t i) {
  std::size_t n = 1;
  while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
  return n;
}

// An AP marker anywhere in the pattern puts every h run on the 12-hour clock.
bool HasAmPm(std::string_view pattern) {
  return pattern.find("AP") != std::string_view::npos ||
         pattern.find("ap") != std::string_view::npos;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, DateTime value) {
  const DateTime::Parts p = value.Decode();
  const bool twelveHour = HasAmPm(pattern);
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      const std::size_t end = pattern.find('\'', i + 1);
      // Quoted text goes out as written, and an unclosed quote runs to the pattern's end. Two
      // quotes in a row emit nothing.
      out += pattern.substr(i + 1, (end == std::string_view::npos ? pattern.size() : end) - i - 1);
      i = end == std::string_view::npos ? pattern.size() : end + 1;
      continue;
    }
    if ((c == 'A' || c == 'a') && i + 1 < pattern.size() &&
        (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
      out += p.hour < 12 ? (c == 'A' ? "AM" : "am") : (c == 'A' ? "PM" : "pm");
      i += 2;
      continue;
    }
    const std::size_t n = RunLength(pattern, i);
    int number = -1;
    switch (c) {
      case 'd':
        number = p.day;
        break;
      case 'M':
        number = p.month;
        break;
      case 'y':
        // Four or more y print the year padded to four digits, and fewer print its last two: 2005
        // gives "05".
        if (n >= 4) {
          const std::string year = std::to_string(p.year);
          out += std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
        } else {
          out += TwoDigits(p.year % 100);
        }
        i += n;
        continue;
      case 'H':
        number = p.hour;
        break;
      case 'h':
        // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
        number = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
        break;
      case 'm':
        number = p.minute;
        break;
      case 's':
        number = p.second;
        break;
      default:
        out.append(n, c);
        i += n;
        continue;
    }
    // A run of two or more letters gives two digits, and a single letter gives no padding: on the
    // 5th, 'd' gives "5" and 'dd' or 'ddd' give "05".
    out += n >= 2 ? TwoDigits(number) : std::to_string(number);
    i += n;
  }
  return out;
}

std::string FormatShortDate(DateTime value, const FormatSettings& settings) {
  return FormatDateTime(settings.shortDateFormat, value);
}

std::string FormatLongTime(DateTime value, const FormatSettings& settings) {
  return FormatDateTime(settings.longTimeFormat, value);
}

std::optional<DateTime> ParseShortDate(std::string_view text, const FormatSettings& settings) {
  const std::string_view pattern = settings.shortDateFormat;
  int day = -1, month = -1, year = -1;
  std::size_t t = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    const std::size_t n = RunLength(pattern, i);
    if (c == 'd' || c == 'M' || c == 'y') {
      const std::size_t start = t;
      while (t < text.size() && t - start < 4 && text[t] >= '0' && text[t] <= '9') ++t;
      if (t == start) return std::nullopt;
      int value = 0;
      std::from_chars(text.data() + start, text.data() + t, value);
      // A one- or two-digit year falls in 2000 to 2099 ("24" becomes 2024). Three or four digits
      // are taken as written.
      if (c == 'y' && t - start <= 2) value += 2000;
      (c == 'd' ? day : c == 'M' ? month : year) = value;
      i += n;
      continue;
    }
    for (std::size_t k = 0; k < n; ++k, ++t) {
      if (t >= text.size() || text[t] != c) return std::nullopt;
    }
    i += n;
  }
  // The whole text must be used up. A field missing from the pattern stays -1, which IsValidDate
  // rejects.
  if (t != text.size() || !DateTime::IsValidDate(year, month, day)) return std::nullopt;
  return DateTime::FromDate(year, month, day);
}

std::string FormatGeneral(double value, char decimalSeparator, int precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // Shortest text that reads back as the value once cut to `precision` digits.
  char digits[64];
  // Scientific form with precision-1 decimals rounds to precision significant digits and also
  // gives the decimal exponent.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value,
                                 std::chars_format::scientific, precision - 1);
  std::string scientific(digits, end);  // d.dddde±XX
  const std::size_t ePos = scientific.find('e');
  int exponent = std::stoi(scientific.substr(ePos + 1));
  std::string mantissa = scientific.substr(0, ePos);
  const bool negative = mantissa.front() == '-';
  if (negative) mantissa.erase(0, 1);
  // Once sign and point are gone, only significant digits remain: after trimming, "1.50000e+00"
  // leaves "15".
  mantissa.erase(1, 1);  // drop the point: all significant digits
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = negative ? "-" : "";
  // Exponent form is used below 1e-5 or when the integer part needs more than precision digits:
  // 1.5e20 with ',' gives "1,5E20".
  if (exponent < -5 || exponent >= precision) {
    out += mantissa.substr(0, 1);
    if (mantissa.size() > 1) out += decimalSeparator + mantissa.substr(1);
    out += 'E';
    out += exponent < 0 ? "-" : "";
    out += std::to_string(std::abs(exponent));
    return out;
  }
  // 0.0012 has exponent -3, giving "0", the separator, two zeros, then "12".
  if (exponent < 0) {
    out += "0";
    out += decimalSeparator;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += mantissa;
    return out;
  }
  const auto intDigits = static_cast<std::size_t>(exponent) + 1;
  // The separator goes after exponent+1 digits, with zeros filling a short mantissa: 1200 is
  // mantissa "12" with exponent 3, giving "1200".
  if (mantissa.size() <= intDigits) {
    out += mantissa;
    out.append(intDigits - mantissa.size(), '0');
  } else {
    out += mantissa.substr(0, intDigits);
    out += decimalSeparator;
    out += mantissa.substr(intDigits);
  }
  return out;
}

}  // namespace ruz::base
