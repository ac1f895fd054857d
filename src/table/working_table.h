#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/currency.h"
#include "base/date_time.h"
#include "base/format_settings.h"

namespace ruz::table {

// An in-memory table of typed, named fields with one current row, the way the reconciliation
// keeps its data (the XML table and the comparison table).
//
// Text at the API boundary is UTF-8. Inside, a wide-text field keeps UTF-8 and a narrow-text
// field keeps Windows-1252 bytes; the text accessors convert narrow text both ways, so a caller
// never sees those bytes except through `Cell` (below), which the backup uses.
//
// Sizes: a wide-text field of size n keeps at most n characters (code points); a narrow-text
// field of size n keeps at most n bytes. Longer text is cut to the size.
//
// Empty text and null are the same: setting empty text to any field makes it null, and a null
// field reads as empty text.
//
// Threads: a table is not shared. Whatever thread changes the table calls its observers on
// that thread, inside the change. The engine fills the comparison table on a worker thread
// while no observer (no grid) is attached, and the grid attaches again on its own thread once
// the run is over.

enum class FieldType { kWideText, kNarrowText, kInteger, kMoney, kDate, kTime };

// The raw value of one field of one row: null; an integer; a money amount or a day count
// (dates and times: days since 30 December 1899, the time of day as the fraction); or text
// (UTF-8 for wide text, Windows-1252 bytes for narrow text).
using Cell = std::variant<std::monostate, std::int32_t, double, std::string>;

// A money or date cell as four-decimal fixed point; null (and any non-number) reads as 0.
base::Currency MoneyOf(const Cell& cell);

// The stored cells of one row, as a calculated field sees them (by field index).
class RowValues {
 public:
  virtual ~RowValues() = default;
  virtual Cell Stored(std::size_t field) const = 0;
};

// Works out a calculated field from the stored fields of the same row. Its result has the
// field's type (a money field returns a double).
using Calculation = std::function<Cell(const RowValues& row)>;

struct FieldDef {
  std::string name;
  FieldType type = FieldType::kWideText;
  std::size_t size = 0;          // text fields: the most characters kept
  std::size_t displayWidth = 0;  // characters a grid shows; 0 when the default
  Calculation calculation;       // set only for a calculated field (never stored)

  bool IsCalculated() const { return static_cast<bool>(calculation); }
  bool IsText() const { return type == FieldType::kWideText || type == FieldType::kNarrowText; }
};

// An operation the table cannot do in its present state (closed table, no open row, no such
// field). Its message is meant for the user.
class TableError : public std::runtime_error {
 public:
  explicit TableError(const std::string& message) : std::runtime_error(message) {}
};

// Whatever follows the table on screen. Positions count in the table's current order, from 0.
// Nothing is called while display updates are suspended; resuming calls TableReset.
class TableObserver {
 public:
  virtual ~TableObserver() = default;
  // Everything may have changed (created, closed, re-ordered, loaded, updates resumed).
  virtual void TableReset() = 0;
  virtual void RowInserted(std::size_t position) = 0;
  virtual void RowChanged(std::size_t position) = 0;
  virtual void RowRemoved(std::size_t position) = 0;
  // The current row moved; nothing when the table has no current row.
  virtual void CurrentRowChanged(std::optional<std::size_t> position) = 0;
};

// Change status bits of a stored row version, as the backup writes them.
enum RowStatus : std::uint8_t {
  kStatusReplaced = 1,  // a later modification replaced this version
  kStatusDeleted = 2,
  kStatusInserted = 4,
  kStatusModified = 8,
};

// One change of the change log: the version that the change produced or touched (a record
// number, counted from 1 over the stored versions), the version it replaced (0 when none) and
// the kind of change (kStatusInserted, kStatusModified or kStatusDeleted).
struct ChangeLogEntry {
  std::uint32_t record = 0;
  std::uint32_t replaced = 0;
  std::uint8_t kind = 0;
  friend bool operator==(const ChangeLogEntry&, const ChangeLogEntry&) = default;
};

class WorkingTable;

// A handle to one field of a table, for reading and setting the current row's value with the
// conversions below. Cheap to copy; valid as long as its table.
//
// Reading: a null field reads as empty text, 0, 0.0 or day 0 (30 December 1899, 00:00).
// - Text: integers as digits; money in general format (up to 15 significant digits, the
//   regional decimal separator, no grouping); dates in the short date format; times in the
//   long time format.
// - Integer: money rounded to the nearest integer (ties to even); dates and times as the whole
//   day count; text parsed as an integer.
// - Money: the stored number times 10000 rounded to the nearest integer (ties to even), as
//   fixed point; dates and times as their day count, rounded the same way; text parsed.
// - Date-time: dates and times as their day count; money and integers as a day count; text
//   parsed in the short date format.
// Setting (the row must be open, through Append or Edit):
// - Text: empty text makes any field null. Integer and money fields take a number in the
//   regional format; dates the short date format; times the long time format. Anything else
//   fails with base::ConversionError naming the value and the field.
// - Integer and money: an integer field takes the value rounded to the nearest integer (ties to
//   even); a date field the day it denotes (fraction dropped); a time field the fraction; a text
//   field the value's text form.
// - Date-time: a date field keeps the day, a time field the time of day, a money field the day
//   count, an integer field the whole day count.
class Field {
 public:
  Field(WorkingTable& table, std::size_t index) : table_(&table), index_(index) {}

  std::size_t Index() const { return index_; }
  const FieldDef& Def() const;

  bool IsNull() const;
  std::string AsText() const;
  std::int32_t AsInteger() const;
  base::Currency AsMoney() const;
  base::DateTime AsDateTime() const;
  Cell Value() const;

  void Clear();
  void SetText(std::string_view text);
  void SetInteger(std::int32_t value);
  void SetMoney(base::Currency value);
  void SetDateTime(base::DateTime value);
  void SetValue(const Cell& value);

 private:
  WorkingTable* table_;
  std::size_t index_;
};

class WorkingTable {
 public:
  enum class State { kClosed, kBrowse, kInsert, kEdit };

  // A closed table with these fields. `name` appears in error messages ("cdsComparacao").
  WorkingTable(std::string name, std::vector<FieldDef> fields);
  ~WorkingTable();
  WorkingTable(const WorkingTable&) = delete;
  WorkingTable& operator=(const WorkingTable&) = delete;

  const std::string& Name() const;
  const std::vector<FieldDef>& Fields() const;
  // Field names match regardless of letter case ("CHAVE" finds Chave).
  std::optional<std::size_t> FindField(std::string_view name) const;
  // Fail with TableError when there is no such field.
  Field FieldByName(std::string_view name);
  Field FieldAt(std::size_t index);

  // The regional formats used by the text conversions (Brazilian Portuguese until set).
  void SetFormatSettings(const base::FormatSettings& settings);
  const base::FormatSettings& FormatSettings() const;

  // --- Life cycle -------------------------------------------------------------------------
  // Opens the table empty (discarding any rows it had), with an empty change log and no index.
  void Create();
  // Discards every row and the change log; the table is closed until created again.
  void Close();
  bool IsOpen() const;
  State CurrentState() const;

  // --- Rows -------------------------------------------------------------------------------
  // Every operation below fails with TableError on a closed table.
  //
  // Saves a pending new or edited row first (when any of its fields was set; otherwise it is
  // dropped), then starts a new empty row, open for setting fields. It joins the table when
  // posted: at the end, or at its place in index order when the table has an index.
  void Append();
  // Opens the current row for setting fields. Fails when there is no current row.
  void Edit();
  // Saves the open row. Fails when no row is open.
  void Post();
  // Drops the changes of the open row; an unsaved new row disappears.
  void Cancel();
  // Removes the current row; the row that followed it becomes current. After removing the last
  // row, the row before it is current and end-of-table is true; an empty table has no current
  // row. An unsaved new row is only dropped; an open edit is dropped before the removal.
  void Delete();

  // Moving saves a pending row first, as Append does.
  void First();
  // Moves to the following row; past the last row end-of-table becomes true and the last row
  // stays current.
  void Next();
  // True past the last row, on an empty table and on a closed one.
  bool Eof() const;
  // Saved rows; a pending new row is not counted.
  std::size_t RowCount() const;

  // Finds, in the current order, the first row whose value in the field equals `value` exactly
  // (same letter case, whole text); on success it becomes current and the result is true,
  // otherwise the current row stays. An index per located field keeps this from scanning.
  bool Locate(std::string_view fieldName, const Cell& value);
  // The same with a value given as text, converted to the field's type first (empty text is
  // null); fails with base::ConversionError when the text does not fit the type.
  bool LocateText(std::string_view fieldName, std::string_view text);

  // Orders the rows by one field, ascending (rows with equal values keep the order in which they
  // were added); an empty name goes back to the order of addition.
  void SetIndexField(std::string_view fieldName);

  // While suspended (calls nest), observers hear nothing; the last resume calls TableReset.
  void SuspendUpdates();
  void ResumeUpdates();
  bool UpdatesSuspended() const;

  void AddObserver(TableObserver* observer);
  void RemoveObserver(TableObserver* observer);

  // --- Reading by position, for a grid (does not move the current row) --------------------
  // Positions count saved rows in the current order; calculated fields are worked out.
  Cell CellAt(std::size_t position, std::size_t field) const;
  std::string TextAt(std::size_t position, std::size_t field) const;
  std::optional<std::size_t> CurrentPosition() const;

  // --- Change log, for the backup ---------------------------------------------------------
  // Whether insertions, modifications and deletions go to the change log (they do unless told
  // otherwise); a table never saved to a backup goes without it. Kept across Create.
  void SetLogChanges(bool logChanges);
  // Every stored row version in the order stored (record number = index + 1), with its status
  // bits, and every insertion, modification and deletion since the table was created or loaded.
  std::size_t VersionCount() const;
  std::uint8_t VersionStatus(std::size_t version) const;
  Cell VersionCell(std::size_t version, std::size_t field) const;
  const std::vector<ChangeLogEntry>& ChangeLog() const;

  // Rebuilds the table from saved versions: call Create, then RestoreVersion for each version
  // in stored order (one cell per field; calculated fields ignored), then FinishRestore with the
  // log. A version that replaced another takes that one's place in the row order; the rows are
  // the versions with neither the replaced nor the deleted bit. Fails with TableError, leaving
  // the table closed, when the log does not fit the versions.
  void RestoreVersion(std::uint8_t status, const std::vector<Cell>& cells);
  void FinishRestore(std::vector<ChangeLogEntry> log);

 private:
  friend class Field;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ruz::table
