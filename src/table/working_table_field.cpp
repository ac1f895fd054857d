/*
 * Reads and writes one field of the open row through the table's implementation. Each getter takes
 * the stored Cell and converts it according to which alternative it holds: null, int32, double or
 * string. String cells are first formatted by AsText and then parsed with the table's format
 * settings, and text that does not parse goes to FailConversion. Each setter converts its argument
 * to the field's type before SetCurrentCell stores it. Setters on text fields build a string and
 * pass it through SetText, so text always goes through TextToCell.
 */
#include "table/working_table.h"

#include <cmath>
#include <string>
#include <string_view>

#include "table/field_values.h"
#include "table/working_table_impl.h"

// Field: the current row's value of one field, read and set with the conversions of the table.
namespace ruz::table {

const FieldDef& Field::Def() const {
  return table_->impl_->fields[index_];
}

Cell Field::Value() const {
  return table_->impl_->CurrentCell(index_);
}

bool Field::IsNull() const {
  return std::holds_alternative<std::monostate>(Value());
}

std::string Field::AsText() const {
  return detail::CellToText(Value(), Def(), table_->impl_->settings);
}

std::int32_t Field::AsInteger() const {
  const Cell cell = Value();
  // Money is rounded as stored. Any other double has its fraction cut first, so 2.7 in a non-money
  // field becomes 2.0 before RoundToInteger.
  if (const auto* i = std::get_if<std::int32_t>(&cell)) return *i;
  if (const auto* d = std::get_if<double>(&cell)) {
    return Def().type == FieldType::kMoney ? detail::RoundToInteger(*d, Def())
                                           : detail::RoundToInteger(std::trunc(*d), Def());
  }
  // The text goes through CellToText before parsing, so the integer is read from the formatted
  // form of the cell.
  if (std::holds_alternative<std::string>(cell)) {
    const std::string text = AsText();
    if (const auto value = detail::ParseInteger(text)) return *value;
    detail::FailConversion(text, Def(), "um número inteiro");
  }
  // A null cell reads as 0.
  return 0;
}

base::Currency Field::AsMoney() const {
  const Cell cell = Value();
  if (std::holds_alternative<std::string>(cell)) {
    const std::string text = AsText();
    // The text is parsed with the table's decimal separator: with a comma separator, "12,50" gives
    // 12.50.
    if (const auto value = detail::ParseNumber(text, table_->impl_->settings.decimalSeparator)) {
      return base::Currency::FromDouble(*value);
    }
    detail::FailConversion(text, Def(), "um número");
  }
  // Every cell that is not text, null included, is converted by MoneyOf.
  return MoneyOf(cell);
}

base::DateTime Field::AsDateTime() const {
  const Cell cell = Value();
  // A double or an integer cell is taken as a count of days.
  if (const auto* d = std::get_if<double>(&cell)) return base::DateTime(*d);
  if (const auto* i = std::get_if<std::int32_t>(&cell)) return base::DateTime(*i);
  if (std::holds_alternative<std::string>(cell)) {
    const std::string text = AsText();
    // Surrounding blanks are trimmed before the short date is parsed with the table's settings.
    if (const auto value = base::ParseShortDate(detail::Trim(text), table_->impl_->settings))
      return *value;
    detail::FailConversion(text, Def(), "uma data");
  }
  // A null cell gives a default DateTime.
  return base::DateTime();
}

void Field::Clear() {
  table_->impl_->SetCurrentCell(index_, std::monostate{});
}

void Field::SetText(std::string_view text) {
  table_->impl_->SetCurrentCell(index_, detail::TextToCell(text, Def(), table_->impl_->settings));
}

void Field::SetInteger(std::int32_t value) {
  // A text field gets the decimal digits, so -42 is stored through SetText as "-42".
  if (Def().IsText()) return SetText(std::to_string(value));
  table_->impl_->SetCurrentCell(index_, detail::Normalize(value, Def()));
}

void Field::SetMoney(base::Currency value) {
  const FieldDef& def = Def();
  // Text fields get the amount written with the table's decimal separator.
  if (def.IsText()) return SetText(value.ToString(table_->impl_->settings.decimalSeparator));
  if (def.type == FieldType::kInteger) {
    // Integer fields store the amount rounded by the field's rules.
    return table_->impl_->SetCurrentCell(index_, detail::RoundToInteger(value.ToDouble(), def));
  }
  table_->impl_->SetCurrentCell(index_, detail::FitDouble(value.ToDouble(), def));
}

void Field::SetDateTime(base::DateTime value) {
  const FieldDef& def = Def();
  const base::FormatSettings& fs = table_->impl_->settings;
  if (def.IsText()) {
    std::string text = base::FormatShortDate(value, fs);
    // The time is appended only when the time part is not zero, so a value at midnight is written
    // as a date alone.
    if (value.TimePart().Days() != 0) text += " " + base::FormatLongTime(value, fs);
    return SetText(text);
  }
  if (def.type == FieldType::kInteger) {
    // Integer fields keep only the day count of the date part and drop the time.
    return table_->impl_->SetCurrentCell(index_,
                                         detail::RoundToInteger(value.DatePart().Days(), def));
  }
  // Every other field stores the whole value, with the fraction of the day, fitted to the field.
  table_->impl_->SetCurrentCell(index_, detail::FitDouble(value.Days(), def));
}

void Field::SetValue(const Cell& value) {
  table_->impl_->SetCurrentCell(index_, detail::Normalize(value, Def()));
}

}  // namespace ruz::table
