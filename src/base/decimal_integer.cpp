#include "base/decimal_integer.h"

#include <charconv>

namespace ruz::base {

std::optional<std::int32_t> ParseDecimalInteger(std::string_view text) {
  // from_chars reads a "-" itself but no "+"; dropping the "+" first must not let a "-" in.
  if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace ruz::base
