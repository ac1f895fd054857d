#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ruz::base {

// Money as a 64-bit fixed-point number with four decimal places: the amount times 10000.
class Currency {
 public:
  constexpr Currency() = default;

  static constexpr Currency FromUnits(std::int64_t units) { return Currency(units); }
  // The double times 10000, rounded to the nearest integer, ties to even.
  static Currency FromDouble(double value);
  // A plain decimal text ("12.5", "-0,0049", "  7 "): sign, digits and one separator ('.' or
  // the one given), rounded to four places, ties away from zero. Nothing when it is not a
  // number or does not fit.
  static std::optional<Currency> FromDecimalText(std::string_view text, char separator = '.');

  constexpr std::int64_t Units() const { return units_; }
  double ToDouble() const { return static_cast<double>(units_) / 10000.0; }
  // Shortest plain decimal form: no trailing zeros, no thousands separator ("12,5", "10").
  std::string ToString(char separator = '.') const;

  friend constexpr Currency operator+(Currency a, Currency b) {
    return Currency(a.units_ + b.units_);
  }
  friend constexpr Currency operator-(Currency a, Currency b) {
    return Currency(a.units_ - b.units_);
  }
  friend constexpr auto operator<=>(const Currency&, const Currency&) = default;

 private:
  constexpr explicit Currency(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

}  // namespace ruz::base
