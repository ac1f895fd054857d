#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/format_settings.h"
#include "table/working_table.h"

// How values are fitted to a working table's fields and converted to and from text. Internal to
// the working table.
namespace ruz::table::detail {

std::string_view Trim(std::string_view text);  // blanks and tabs around
bool EqualNoCase(std::string_view a, std::string_view b);
// Money, dates and times: the fields stored as a double.
bool IsNumeric(FieldType type);

[[noreturn]] void FailConversion(std::string_view text, const FieldDef& field,
                                 std::string_view what);
std::optional<std::int32_t> ParseInteger(std::string_view text);
// A number in the regional format: sign, digits, the regional decimal separator, exponent.
std::optional<double> ParseNumber(std::string_view text, char decimalSeparator);
// The value rounded to the nearest integer (ties to even); ConversionError outside 32 bits.
std::int32_t RoundToInteger(double value, const FieldDef& field);

// Text fitted to a text field: wide text is valid UTF-8 of at most `size` code points,
// narrow text at most `size` bytes. Empty text is null.
Cell FitText(std::string text, const FieldDef& field);
// Whether the text fits the field without being cut.
bool FitsWhole(const std::string& text, const FieldDef& field);
// A double set to a numeric field: a date keeps the day, a time the time of day; -0 becomes 0.
Cell FitDouble(double value, const FieldDef& field);
// Any cell made to fit a field's type, or ConversionError when it cannot.
Cell Normalize(const Cell& value, const FieldDef& field);

// UTF-8 text converted to a field's type, as setting a field from text does.
Cell TextToCell(std::string_view text, const FieldDef& field, const base::FormatSettings& fs);
// A cell's text as reading a field as text gives it (UTF-8).
std::string CellToText(const Cell& cell, const FieldDef& field, const base::FormatSettings& fs);

}  // namespace ruz::table::detail
