/*
 * Converts values for a working table's fields and fits them to each field's type and size.
 * TextToCell parses user text by FieldType under the regional FormatSettings, then fits text with
 * FitText and numbers as parsed. CellToText turns a cell back into UTF-8 text. Cells set directly
 * go through Normalize, which applies the same FitText and FitDouble rules. Narrow text is held
 * after base::Utf8ToWin1252 and wide text as UTF-8, and every rejected value throws
 * base::ConversionError naming the field.
 */
#include "table/field_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/decimal_integer.h"
#include "base/errors.h"
#include "base/text_encoding.h"

namespace ruz::table::detail {
namespace {

// Only space and tab count as blanks, so Trim leaves newlines and other whitespace in place.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A time of day as hours, minutes and optional seconds with the regional time separator.
std::optional<double> ParseTime(std::string_view text, char separator) {
  // Splits on the separator into two or three non-empty integer parts; "08:30" gives {8, 30, 0}
  // and becomes that fraction of a day.
  text = Trim(text);
  int parts[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    const std::size_t end = std::min(text.find(separator), text.size());
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, parts[count]);
    // An empty part such as in "12::30" or "12:30:" gives end == 0. A part with other characters
    // left over, such as "8h", stops from_chars early.
    if (end == 0 || ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    ++count;
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
    // A fourth part, as in "1:2:3:4", is rejected here rather than ignored.
    if (count == 3) return std::nullopt;
  }
  // A lone "12" has one part and is not a time.
  if (count < 2 || !base::DateTime::IsValidTime(parts[0], parts[1], parts[2])) return std::nullopt;
  return base::DateTime::FromTime(parts[0], parts[1], parts[2]).Days();
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

double DayOf(double days) {
  return base::DateTime(days).DatePart().Days();
}
double TimeOf(double days) {
  return base::DateTime(days).TimePart().Days();
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Folds only ASCII letters, so accented letters must match byte for byte.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsNumeric(FieldType type) {
  return type == FieldType::kMoney || type == FieldType::kDate || type == FieldType::kTime;
}

[[noreturn]] void FailConversion(std::string_view text, const FieldDef& field,
                                 std::string_view what) {
  throw base::ConversionError("'" + std::string(text) + "' não é " + std::string(what) +
                              " válido para o campo " + field.name + ".");
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  return base::ParseDecimalInteger(Trim(text));
}

std::optional<double> ParseNumber(std::string_view text, char decimalSeparator) {
  text = Trim(text);
  // One sign at most: "+" is dropped here, "-" read below, so "+-1" is no number.
  if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
  std::string plain(text);
  // With ',' as separator, "-1,5" becomes "-1.5", while "1.5" and "1.234,56" are rejected. With
  // '.' as separator, the first branch takes every point.
  for (char& c : plain) {
    if (c == decimalSeparator) {
      c = '.';
    } else if (c == '.') {
      return std::nullopt;  // a point that is not the regional separator
    }
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // The isfinite check drops the "inf" and "nan" spellings that from_chars accepts.
  if (plain.empty() || ec != std::errc() || end != plain.data() + plain.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::int32_t RoundToInteger(double value, const FieldDef& field) {
  // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
  // gives 2, 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // Written as a negated range test so that NaN, which fails both comparisons, also throws.
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    throw base::ConversionError("O valor " + base::FormatGeneral(value, '.') +
                                " não cabe no campo inteiro " + field.name + ".");
  }
  return static_cast<std::int32_t>(rounded);
}

Cell FitText(std::string text, const FieldDef& field) {
  if (field.type == FieldType::kWideText) {
    // Pure ASCII has one byte per code point, so its byte count is its length and decoding can be
    // skipped. For example, "ação" has 6 bytes but 4 code points, so it is decoded and fits a size
    // of 4.
    if (!(IsAscii(text) && text.size() <= field.size)) {
      std::u32string points = base::DecodeUtf8(text);
      if (points.size() > field.size) points.resize(field.size);
      text = base::EncodeUtf8(points);
    }
  } else if (text.size() > field.size) {
    // Narrow text is cut by bytes, which after Utf8ToWin1252 are single-byte characters.
    text.resize(field.size);
  }
  if (text.empty()) return std::monostate{};
  return text;
}

bool FitsWhole(const std::string& text, const FieldDef& field) {
  if (field.type == FieldType::kWideText) {
    // The byte count is never below the code point count, so passing it settles the case without
    // decoding.
    return text.size() <= field.size || base::DecodeUtf8(text).size() <= field.size;
  }
  return text.size() <= field.size;
}

Cell FitDouble(double value, const FieldDef& field) {
  if (!std::isfinite(value)) {
    throw base::ConversionError("Valor não numérico para o campo " + field.name + ".");
  }
  if (field.type == FieldType::kDate) value = DayOf(value);
  if (field.type == FieldType::kTime) value = TimeOf(value);
  return value == 0 ? 0.0 : value;  // -0 and 0 are one value
}

Cell Normalize(const Cell& value, const FieldDef& field) {
  if (std::holds_alternative<std::monostate>(value)) return value;
  switch (field.type) {
    case FieldType::kInteger:
      // An integer field takes only an int32 cell; a double is rejected here, not rounded.
      if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
      break;
    case FieldType::kMoney:
    case FieldType::kDate:
    case FieldType::kTime:
      if (const auto* d = std::get_if<double>(&value)) return FitDouble(*d, field);
      // Money, dates and times also take an int32, widened to double.
      if (const auto* i = std::get_if<std::int32_t>(&value)) return FitDouble(*i, field);
      break;
    case FieldType::kWideText:
    case FieldType::kNarrowText:
      if (const auto* s = std::get_if<std::string>(&value)) return FitText(*s, field);
      break;
  }
  throw base::ConversionError("Tipo de valor incompatível com o campo " + field.name + ".");
}

Cell TextToCell(std::string_view text, const FieldDef& field, const base::FormatSettings& fs) {
  // Only truly empty text is null here; "  " stays text in a text field and fails to parse in the
  // numeric ones.
  if (text.empty()) return std::monostate{};
  switch (field.type) {
    case FieldType::kWideText:
      return FitText(std::string(text), field);
    case FieldType::kNarrowText:
      // Converted before fitting, so a narrow field's size counts Windows-1252 bytes.
      return FitText(base::Utf8ToWin1252(text), field);
    case FieldType::kInteger:
      if (const auto value = ParseInteger(text)) return *value;
      // FailConversion never returns, so no case falls through to the next.
      FailConversion(text, field, "um número inteiro");
    case FieldType::kMoney:
      if (const auto value = ParseNumber(text, fs.decimalSeparator)) return *value;
      FailConversion(text, field, "um número");
    case FieldType::kDate:
      if (const auto value = base::ParseShortDate(Trim(text), fs)) return value->Days();
      FailConversion(text, field, "uma data");
    case FieldType::kTime:
      if (const auto value = ParseTime(text, fs.timeSeparator)) return *value;
      FailConversion(text, field, "uma hora");
  }
  // Reached only by a FieldType value outside the listed enumerators.
  return std::monostate{};
}

std::string CellToText(const Cell& cell, const FieldDef& field, const base::FormatSettings& fs) {
  if (const auto* s = std::get_if<std::string>(&cell)) {
    return field.type == FieldType::kNarrowText ? base::Win1252ToUtf8(*s) : *s;
  }
  if (const auto* i = std::get_if<std::int32_t>(&cell)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&cell)) {
    if (field.type == FieldType::kDate) return base::FormatShortDate(base::DateTime(*d), fs);
    if (field.type == FieldType::kTime) return base::FormatLongTime(base::DateTime(*d), fs);
    return base::FormatGeneral(*d, fs.decimalSeparator, 15);
  }
  // A null cell gives empty text, which TextToCell reads back as null.
  return {};
}

}  // namespace ruz::table::detail
