/*
 * Checks DateTime as a day count from 1899-12-30, with the time of day as the fraction, together
 * with the validation its factory functions apply to their parts.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace ruz::base {
namespace {

// Dates before the origin give negative counts, and noon on day 0 gives 0.5.
TEST(DateTime, DayCountsFromTheOrigin) {
  EXPECT_EQ(DateTime::FromDate(1899, 12, 30).Days(), 0);
  EXPECT_EQ(DateTime::FromDate(1900, 1, 1).Days(), 2);
  EXPECT_EQ(DateTime::FromDate(2016, 3, 15).Days(), 42444);
  EXPECT_EQ(DateTime::FromDate(1899, 12, 29).Days(), -1);
  EXPECT_EQ(DateTime::FromTime(12, 0, 0).Days(), 0.5);
}

TEST(DateTime, DecodeRoundTripsDatesAndTimes) {
  // 2024 is a leap year, so 29 February is valid; the milliseconds are set just below midnight to
  // check that Decode does not round them up into the next day.
  const DateTime value = DateTime::FromParts({2024, 2, 29, 23, 59, 59, 999});
  const DateTime::Parts p = value.Decode();
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.minute, 59);
  EXPECT_EQ(p.second, 59);
  EXPECT_EQ(p.millisecond, 999);
  // DatePart drops the time of day and keeps the calendar day.
  EXPECT_EQ(value.DatePart(), DateTime::FromDate(2024, 2, 29));
}

TEST(DateTime, InvalidPartsFailWithConversionError) {
  // 2023 is not a leap year, so 29 February is refused like any other out-of-range part.
  EXPECT_THROW(DateTime::FromDate(2023, 2, 29), ConversionError);
  EXPECT_THROW(DateTime::FromDate(2023, 13, 1), ConversionError);
  EXPECT_THROW(DateTime::FromDate(2023, 1, 257), ConversionError);  // past the 8-bit day field
  // Year 0 is outside the accepted range, whereas year 1 is valid (FormatShortDate prints it).
  EXPECT_THROW(DateTime::FromDate(0, 1, 1), ConversionError);
  EXPECT_THROW(DateTime::FromTime(24, 0, 0), ConversionError);
  EXPECT_THROW(DateTime::FromTime(10, 60, 0), ConversionError);
}

}  // namespace
}  // namespace ruz::base
