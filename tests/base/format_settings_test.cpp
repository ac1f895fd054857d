/*
 * Checks the date, time and number formatting driven by FormatSettings, and that ParseShortDate
 * accepts exactly what FormatShortDate writes.
 */
#include "base/format_settings.h"

#include <gtest/gtest.h>

namespace ruz::base {
namespace {

TEST(FormatSettings, DatesAndTimesFollowThePatterns) {
  const FormatSettings br = FormatSettings::BrazilianPortuguese();
  const DateTime value = DateTime::FromParts({2016, 3, 7, 9, 5, 3, 0});
  EXPECT_EQ(FormatShortDate(value, br), "07/03/2016");
  EXPECT_EQ(FormatLongTime(value, br), "09:05:03");
  // Single letters (d, M, h) are not zero-padded, "yy" keeps two digits, "AP" gives AM or PM, and
  // text between single quotes is copied literally.
  EXPECT_EQ(FormatDateTime("d/M/yy h:mm AP 'dia' d", value), "7/3/16 9:05 AM dia 7");
  // DateTime(0) is the origin day.
  EXPECT_EQ(FormatDateTime("yyyy-MM-dd", DateTime(0)), "1899-12-30");
  // A year below 1000 is padded to four digits.
  EXPECT_EQ(FormatShortDate(DateTime::FromDate(1, 1, 1), br), "01/01/0001");
}

TEST(FormatSettings, ParseShortDateReadsWhatFormatWrites) {
  const FormatSettings br = FormatSettings::BrazilianPortuguese();
  EXPECT_EQ(ParseShortDate("15/03/2016", br), DateTime::FromDate(2016, 3, 15));
  // A well-formed but impossible date, a different separator and trailing text are each refused.
  EXPECT_FALSE(ParseShortDate("31/02/2016", br).has_value());
  EXPECT_FALSE(ParseShortDate("15-03-2016", br).has_value());
  EXPECT_FALSE(ParseShortDate("15/03/2016x", br).has_value());
}

TEST(FormatSettings, GeneralNumberFormat) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{12.5, "12,5"},
               {10, "10"},
               {1234.5, "1234,5"},
               {0.1 + 0.2, "0,3"},
               {-0.0001, "-0,0001"},
               {1e15, "1E15"},
               {123456789012345.0, "123456789012345"},
               {1.5e-7, "1,5E-7"}};
  for (const Case& c : cases) EXPECT_EQ(FormatGeneral(c.value, ','), c.text) << c.value;
}

}  // namespace
}  // namespace ruz::base
