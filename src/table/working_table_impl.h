#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/format_settings.h"
#include "table/version_store.h"
#include "table/working_table.h"

// The inside of a working table, which its files share. Internal to the working table:
//   working_table.cpp                the life cycle, the open row, moving, reading by position
//   working_table_order.cpp          the current order of the rows and the index field
//   working_table_indexes.cpp        the locate indexes and Locate
//   working_table_notifications.cpp  the observers and the suspending of updates
//   working_table_change_log.cpp     the change log and the restore from a backup
//   working_table_field.cpp          Field
// The templates and the one-line accessors every part uses are defined here, the rest in the
// file of its part.
namespace ruz::table {
namespace detail {

// Rows are slots, numbered in the order they were added and never reused; a slot points at the
// current version of its row. The current order compares slots by the index field, then by slot.
struct OrderLess {
  const VersionStore* store = nullptr;
  const std::vector<std::uint32_t>* slotRecord = nullptr;
  std::optional<std::size_t> indexField;

  bool operator()(std::uint32_t a, std::uint32_t b) const {
    if (indexField) {
      const int order = store->Compare((*slotRecord)[a], (*slotRecord)[b], *indexField);
      if (order != 0) return order < 0;
    }
    return a < b;
  }
};

// An order-statistics tree (position of a row and row at a position in O(log n)) from
// libstdc++'s policy-based containers: the table needs libstdc++ (GCC, or clang with
// libstdc++), not another standard library.
using OrderTree =
    __gnu_pbds::tree<std::uint32_t, __gnu_pbds::null_type, OrderLess, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>;

// Hashing and equality that take a Cell or a CellView alike, so looking up needs no copy.
struct CellHash {
  using is_transparent = void;
  std::size_t operator()(const CellView& view) const { return std::hash<CellView>{}(view); }
  std::size_t operator()(const Cell& cell) const { return (*this)(detail::ViewOf(cell)); }
};

struct CellEqual {
  using is_transparent = void;
  static CellView View(const CellView& view) { return view; }
  static CellView View(const Cell& cell) { return detail::ViewOf(cell); }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return View(a) == View(b);
  }
};

// Rows by value of one field, each bucket in the current order, so a locate takes the front.
using LocateIndex = std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash, CellEqual>;

// The stored values of one record, for a calculated field.
class RecordRow : public RowValues {
 public:
  RecordRow(const VersionStore& store, std::uint32_t record) : store_(store), record_(record) {}
  Cell Stored(std::size_t field) const override { return store_.Get(record_, field); }

 private:
  const VersionStore& store_;
  std::uint32_t record_;
};

}  // namespace detail

struct WorkingTable::Impl {
  Impl(std::string tableName, std::vector<FieldDef> tableFields)
      : name(std::move(tableName)), fields(std::move(tableFields)), order(MakeLess(std::nullopt)) {}

  std::string name;
  std::vector<FieldDef> fields;
  base::FormatSettings settings = base::FormatSettings::BrazilianPortuguese();

  State state = State::kClosed;
  detail::VersionStore versions;
  std::vector<ChangeLogEntry> log;
  bool logChanges = true;
  std::vector<std::uint32_t> slotRecord;  // kNoRecord once the row is deleted
  std::optional<std::size_t> indexField;
  // The current order. While the rows keep the order of addition and none was deleted (no index
  // set), a row's position is its slot and the tree is not kept: appending, the import's one
  // operation, then costs no tree insertion. The tree is built when an index or a deletion needs
  // it (BuildOrderTree).
  bool additionOrder = true;
  detail::OrderTree order;
  std::unordered_map<std::size_t, detail::LocateIndex> locateIndexes;
  bool restoring = false;

  std::optional<std::uint32_t> currentSlot;
  bool eof = true;
  std::vector<Cell> buffer;  // the open row in insert and edit states
  bool modified = false;

  std::vector<TableObserver*> observers;
  int suspendCount = 0;

  // The grid reads a row cell by cell: remember the last position looked up.
  mutable std::size_t cachedPosition = 0;
  mutable std::uint32_t cachedSlot = detail::kNoRecord;

  detail::OrderLess MakeLess(std::optional<std::size_t> field) const {
    return detail::OrderLess{&versions, &slotRecord, field};
  }

  // Empties the table (rows, versions, log, index) and leaves it in `newState`.
  void DiscardRows(State newState);

  // --- Checks -------------------------------------------------------------------------------
  // Inline, as SlotAt and Value below: the grid and the analysis read cells one by one.
  void RequireOpen() const {
    if (state == State::kClosed) {
      throw TableError(
          "A tabela " + name +
          " está fechada: faça um processamento ou carregue um backup e tente de novo.");
    }
  }
  std::size_t RequireField(std::string_view fieldName) const;

  // --- Notifications ------------------------------------------------------------------------
  bool Listened() const { return suspendCount == 0 && !observers.empty(); }

  // Positions are worked out only when someone listens: the engine fills tables unobserved.
  template <typename Call>
  void Notify(Call call) {
    if (!Listened()) return;
    for (TableObserver* observer : std::vector<TableObserver*>(observers)) call(*observer);
  }

  void NotifyCurrent();
  void NotifyReset();

  // --- Rows and order -----------------------------------------------------------------------
  std::size_t PositionOf(std::uint32_t slot) const {
    return additionOrder ? slot : order.order_of_key(slot);
  }

  std::size_t Size() const { return additionOrder ? slotRecord.size() : order.size(); }

  // The first slot in the current order; none on an empty table.
  std::optional<std::uint32_t> FirstSlot() const;
  // The slot after `slot` in the current order; none after the last.
  std::optional<std::uint32_t> NextSlot(std::uint32_t slot) const;

  // Every slot in the current order.
  template <typename Visit>
  void ForEachSlot(Visit visit) const {
    if (additionOrder) {
      for (std::uint32_t slot = 0; slot < slotRecord.size(); ++slot) visit(slot);
    } else {
      for (const std::uint32_t slot : order) visit(slot);
    }
  }

  // Leaves the order of addition for the tree, which a deletion or an index needs.
  void BuildOrderTree();
  std::optional<std::size_t> CurrentPosition() const;
  std::uint32_t SlotAt(std::size_t position) const {
    if (position >= Size()) {
      throw TableError("Linha " + std::to_string(position) + " fora da tabela " + name + ".");
    }
    if (additionOrder) return static_cast<std::uint32_t>(position);
    if (cachedSlot == detail::kNoRecord || cachedPosition != position) {
      cachedSlot = *order.find_by_order(position);
      cachedPosition = position;
    }
    return cachedSlot;
  }
  void ForgetCache() { cachedSlot = detail::kNoRecord; }
  void RebuildOrder();
  Cell Value(std::uint32_t record, std::size_t field) const {
    if (fields[field].IsCalculated())
      return fields[field].calculation(detail::RecordRow(versions, record));
    return versions.Get(record, field);
  }

  // --- Locate indexes -----------------------------------------------------------------------
  std::vector<std::uint32_t>& BucketFor(detail::LocateIndex& index, std::size_t field,
                                        std::uint32_t slot);
  detail::LocateIndex& IndexFor(std::size_t field);
  void AddToIndex(detail::LocateIndex& index, std::size_t field, std::uint32_t slot);
  void RemoveFromIndex(detail::LocateIndex& index, std::size_t field, std::uint32_t slot);
  // A new slot joins at the end of the order of addition.
  void Attach(std::uint32_t slot);
  void Detach(std::uint32_t slot);

  // --- Open row -----------------------------------------------------------------------------
  std::vector<Cell> CellsOf(std::uint32_t record) const;
  Cell CurrentCell(std::size_t field) const;
  void SetCurrentCell(std::size_t field, Cell value);
  void PostInsert();
  void PostEdit();
  void Post();
  void Cancel();
  // Before moving: a pending row is saved when any field was set, dropped otherwise.
  void SettleOpenRow();
};

}  // namespace ruz::table
