#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ruz::base {

// A whole decimal number of the signed 32-bit range: an optional "+" or "-" followed by digits
// only (no blanks, no second sign). Nothing for any other text.
std::optional<std::int32_t> ParseDecimalInteger(std::string_view text);

}  // namespace ruz::base
