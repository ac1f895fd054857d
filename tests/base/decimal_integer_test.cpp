/*
 * Checks ParseDecimalInteger, which reads a whole string as one int32 or gives an empty optional.
 */
#include "base/decimal_integer.h"

#include <gtest/gtest.h>

namespace ruz::base {
namespace {

// Exactly one sign is allowed, with no spaces or fraction. The bounds are the full int32 range:
// "-2147483648" is accepted, but "2147483648" overflows by one and is refused.
TEST(ParseDecimalInteger, OneOptionalSignThenDigitsOnly) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {{"123", 123},
               {"00042", 42},
               {"-5", -5},
               {"+7", 7},
               {"2147483647", 2147483647},
               {"-2147483648", INT32_MIN},
               {"2147483648", {}},
               {"", {}},
               {"+", {}},
               {"-", {}},
               {"+-5", {}},
               {"++5", {}},
               {"--5", {}},
               {" 5", {}},
               {"5 ", {}},
               {"1.5", {}},
               {"12A", {}}};
  for (const Case& c : cases) EXPECT_EQ(ParseDecimalInteger(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace ruz::base
