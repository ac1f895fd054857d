/*
 * Stores row versions column by column. Add appends one version's cells to per-column vectors:
 * integers with a separate null flag, other numbers with NaN as null, and text concatenated into
 * one string with an end offset per version. View, Get and Compare read the cells back by version
 * index. Reset must run before Add so each column knows its type and whether it is stored;
 * calculated columns get no data and read as null. ViewOf and CellOf convert between owning cells
 * and views that borrow text.
 */
#include "table/version_store.h"

#include <cmath>

#include "table/field_values.h"

namespace ruz::table::detail {

// Text is borrowed, not copied, so the view is only valid while the cell lives.
CellView ViewOf(const Cell& cell) {
  if (const auto* i = std::get_if<std::int32_t>(&cell)) return *i;
  if (const auto* d = std::get_if<double>(&cell)) return *d;
  if (const auto* s = std::get_if<std::string>(&cell)) return std::string_view(*s);
  return std::monostate{};
}

Cell CellOf(const CellView& view) {
  if (const auto* i = std::get_if<std::int32_t>(&view)) return *i;
  if (const auto* d = std::get_if<double>(&view)) return *d;
  if (const auto* s = std::get_if<std::string_view>(&view)) return std::string(*s);
  return std::monostate{};
}

void VersionStore::Reset(const std::vector<FieldDef>& fields) {
  columns_.assign(fields.size(), Column{});
  for (std::size_t f = 0; f < fields.size(); ++f) {
    columns_[f].type = fields[f].type;
    columns_[f].stored = !fields[f].IsCalculated();
  }
  status_.clear();
  status_.shrink_to_fit();
}

std::uint32_t VersionStore::Add(const std::vector<Cell>& cells, std::uint8_t status) {
  // Version indices stay below kNoRecord, which is kept free as the no-record marker.
  if (status_.size() >= kNoRecord) throw TableError("A tabela atingiu o limite de registros.");
  for (std::size_t f = 0; f < columns_.size(); ++f) {
    Column& column = columns_[f];
    if (!column.stored) continue;
    const Cell& cell = cells[f];
    if (column.type == FieldType::kInteger) {
      const auto* value = std::get_if<std::int32_t>(&cell);
      // A missing value stores 0 and sets the null flag, so the ints vector keeps exactly one
      // entry per version.
      column.ints.push_back(value != nullptr ? *value : 0);
      column.intNull.push_back(value == nullptr);
    } else if (IsNumeric(column.type)) {
      const auto* value = std::get_if<double>(&cell);
      column.reals.push_back(value != nullptr ? *value : std::numeric_limits<double>::quiet_NaN());
    } else {
      const auto* value = std::get_if<std::string>(&cell);
      if (value != nullptr) {
        // Text ends are 32-bit offsets, so a column's total text has to stay below kNoRecord
        // bytes.
        if (column.text.size() + value->size() >= kNoRecord) {
          throw TableError("A tabela atingiu o limite de texto armazenado.");
        }
        column.text += *value;
      }
      // Null text appends nothing, so its span is empty, and a null cell and an empty text cell
      // read back alike.
      column.textEnds.push_back(static_cast<std::uint32_t>(column.text.size()));
    }
  }
  status_.push_back(status);
  return static_cast<std::uint32_t>(status_.size() - 1);
}

CellView VersionStore::View(std::uint32_t record, std::size_t field) const {
  const Column& column = columns_[field];
  if (!column.stored) return std::monostate{};
  if (column.type == FieldType::kInteger) {
    if (column.intNull[record]) return std::monostate{};
    return column.ints[record];
  }
  if (IsNumeric(column.type)) {
    const double value = column.reals[record];
    if (std::isnan(value)) return std::monostate{};
    return value;
  }
  const std::string_view text = Text(column, record);
  if (text.empty()) return std::monostate{};
  return text;
}

int VersionStore::Compare(std::uint32_t a, std::uint32_t b, std::size_t field) const {
  const Column& column = columns_[field];
  if (column.type == FieldType::kInteger) {
    const bool nullA = column.intNull[a], nullB = column.intNull[b];
    // Null sorts first. When only b is null the result is 1 - 0 = 1, when only a is null it is -1,
    // and both null give 0.
    if (nullA || nullB) return static_cast<int>(nullB) - static_cast<int>(nullA);
    return (column.ints[a] > column.ints[b]) - (column.ints[a] < column.ints[b]);
  }
  if (IsNumeric(column.type)) {
    const double x = column.reals[a], y = column.reals[b];
    const bool nullA = std::isnan(x), nullB = std::isnan(y);
    if (nullA || nullB) return static_cast<int>(nullB) - static_cast<int>(nullA);
    return (x > y) - (x < y);
  }
  return Text(column, a).compare(Text(column, b));
}

std::string_view VersionStore::Text(const Column& column, std::uint32_t record) {
  // Version 0 starts at offset 0 and version r starts where r-1 ended. For example, ends {3, 3, 8}
  // give version 1 the empty span [3,3) and version 2 the bytes [3,8).
  const std::uint32_t begin = record == 0 ? 0 : column.textEnds[record - 1];
  return std::string_view(column.text).substr(begin, column.textEnds[record] - begin);
}

}  // namespace ruz::table::detail
