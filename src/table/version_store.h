#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "table/working_table.h"

// The stored row versions of a working table. Internal to the working table.
namespace ruz::table::detail {

inline constexpr std::uint32_t kNoRecord = std::numeric_limits<std::uint32_t>::max();

// A cell seen without copying its text.
using CellView = std::variant<std::monostate, std::int32_t, double, std::string_view>;

CellView ViewOf(const Cell& cell);
Cell CellOf(const CellView& view);

// Every stored row version, column by column. Versions are never changed once stored (only their
// status bits), so text lives in one append-only byte string per column, and a version costs a
// few bytes per field besides its text.
class VersionStore {
 public:
  void Reset(const std::vector<FieldDef>& fields);

  std::size_t Count() const { return status_.size(); }
  std::uint8_t Status(std::uint32_t record) const { return status_[record]; }
  void AddStatus(std::uint32_t record, std::uint8_t bits) { status_[record] |= bits; }

  // Stores one version from cells already fitted to their fields (calculated fields skipped);
  // returns its index.
  std::uint32_t Add(const std::vector<Cell>& cells, std::uint8_t status);

  // The value without copying text; the view lasts until the next version is stored.
  CellView View(std::uint32_t record, std::size_t field) const;
  Cell Get(std::uint32_t record, std::size_t field) const { return CellOf(View(record, field)); }

  // Orders two versions by one field: null first, then ascending values (text by bytes).
  int Compare(std::uint32_t a, std::uint32_t b, std::size_t field) const;
  bool SameValue(std::uint32_t a, std::uint32_t b, std::size_t field) const {
    return Compare(a, b, field) == 0;
  }

 private:
  struct Column {
    FieldType type = FieldType::kWideText;
    bool stored = true;
    std::vector<std::int32_t> ints;
    std::vector<bool> intNull;
    std::vector<double> reals;  // NaN is null
    std::vector<std::uint32_t> textEnds;
    std::string text;  // empty text is null
  };

  static std::string_view Text(const Column& column, std::uint32_t record);

  std::vector<Column> columns_;
  std::vector<std::uint8_t> status_;
};

}  // namespace ruz::table::detail
