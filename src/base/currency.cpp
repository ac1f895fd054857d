/*
 * Converts money between fixed-point units (amount times 10000) and doubles or decimal text.
 * FromDecimalText reads the text digit by digit with overflow checks and rounds on the fifth
 * decimal, while ToString prints the shortest form back.
 */
#include "base/currency.h"

#include <cmath>
#include <limits>

namespace ruz::base {

Currency Currency::FromDouble(double value) {
  // nearbyint follows the default rounding mode, round-to-nearest-even.
  const double scaled = std::nearbyint(value * 10000.0);
  // Units beyond about ±9.2e18, and NaN (for which every comparison is false), become zero rather
  // than overflow the int64 cast.
  constexpr double kLimit = 9.2e18;
  if (!(scaled > -kLimit && scaled < kLimit)) return Currency(0);
  return Currency(static_cast<std::int64_t>(scaled));
}

std::optional<Currency> Currency::FromDecimalText(std::string_view text, char separator) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  constexpr std::int64_t kMaxUnits = std::numeric_limits<std::int64_t>::max();
  std::int64_t units = 0;
  int decimals = -1;  // -1 until the separator is met
  bool anyDigit = false;
  bool roundUp = false;
  for (char c : text) {
    // '.' is accepted beside the given separator, so with ',' both "1.5" and "1,5" give 15000
    // units. A second separator rejects the text.
    if (c == separator || c == '.') {
      if (decimals >= 0) return std::nullopt;
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    anyDigit = true;
    const int digit = c - '0';
    // Digits past the fourth decimal are not stored, and only the fifth decides rounding:
    // "0.00495" stops at 49 units, and its fifth digit 5 rounds that up to 50.
    if (decimals >= 4) {
      if (decimals == 4) roundUp = digit >= 5;
      ++decimals;
      continue;
    }
    if (units > (kMaxUnits - digit) / 10) return std::nullopt;
    units = units * 10 + digit;
    if (decimals >= 0) ++decimals;
  }
  if (!anyDigit) return std::nullopt;
  // Scales to four decimals: "12.5" leaves 125 with one decimal, and three multiplications by 10
  // give 125000.
  for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d) {
    if (units > kMaxUnits / 10) return std::nullopt;
    units *= 10;
  }
  if (roundUp) {
    if (units == kMaxUnits) return std::nullopt;
    ++units;
  }
  return Currency(negative ? -units : units);
}

std::string Currency::ToString(char separator) const {
  const bool negative = units_ < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
  std::string text = std::to_string(magnitude / 10000);
  std::uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Pads the fraction to four digits before trimming zeros: fraction 50 becomes "0050" and then
    // "005", so 120050 units print "12.005".
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += separator;
    text += digits;
  }
  return negative ? "-" + text : text;
}

}  // namespace ruz::base
