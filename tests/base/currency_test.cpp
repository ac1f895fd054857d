/*
 * Checks Currency, a signed fixed-point amount counted in ten-thousandths (so 12.5 is 125000
 * units), through its three ways in (FromDouble, FromDecimalText and FromUnits) and its one way
 * out, ToString with a chosen decimal separator.
 */
#include "base/currency.h"

#include <gtest/gtest.h>

namespace ruz::base {
namespace {

// A double that falls halfway between two units goes to the even one: 0.00025 is 2.5 units and
// gives 2, while 0.00075 is 7.5 units and gives 8.
TEST(Currency, FromDoubleRoundsTiesToEven) {
  struct Case {
    double value;
    std::int64_t units;
  } cases[] = {{10.5, 105000}, {0.00025, 2},     {0.00075, 8},
               {-0.00025, -2}, {2.00025, 20002}, {1.23456, 12346}};
  for (const Case& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).Units(), c.units) << c.value;
}

// Unlike FromDouble, decimal text rounds a half away from zero: "0.00005" is half a unit and gives
// 1, and "-0,00005" gives -1. Both '.' and ',' are accepted, and so are surrounding spaces, a
// leading '+', and a missing integer or fraction part.
TEST(Currency, FromDecimalTextRoundsToFourPlaces) {
  struct Case {
    const char* text;
    std::int64_t units;
  } cases[] = {{"12.5", 125000},   {"0.00005", 1}, {"-0,00005", -1}, {" 7 ", 70000},
               {"1.23454", 12345}, {".5", 5000},   {"3.", 30000},    {"+2", 20000}};
  for (const Case& c : cases) {
    const auto value = Currency::FromDecimalText(c.text, ',');
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(value->Units(), c.units) << c.text;
  }
}

// Exponents, a second point, trailing letters, a lone sign or point, and a value too large for the
// unit count all give an empty optional rather than a partial number.
TEST(Currency, FromDecimalTextRejectsWhatIsNotANumber) {
  for (const char* text : {"", "-", ".", "1.2.3", "1e5", "12a", "99999999999999999999"}) {
    EXPECT_FALSE(Currency::FromDecimalText(text).has_value()) << text;
  }
}

// Trailing zeros of the fraction are dropped, and the separator is dropped too when no fraction is
// left (100000 units print as "10").
TEST(Currency, ToStringIsTheShortestPlainForm) {
  EXPECT_EQ(Currency::FromUnits(125000).ToString(','), "12,5");
  EXPECT_EQ(Currency::FromUnits(100000).ToString(','), "10");
  EXPECT_EQ(Currency::FromUnits(-5).ToString('.'), "-0.0005");
  EXPECT_EQ(Currency::FromUnits(0).ToString('.'), "0");
}

}  // namespace
}  // namespace ruz::base
