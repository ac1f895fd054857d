/*
 * Implements the table's life cycle, its open row and moving by position on top of Impl. Row
 * values live as unchangeable versions in a VersionStore, slotRecord maps each row slot to its
 * latest version, and the order, kept through Attach and Detach and the locate indexes, arranges
 * the slots. Append or Edit fill the buffer, SetCurrentCell changes it, and Post turns it into a
 * new version; moving or appending first settles any open row. Each change adds to the change log
 * when logging is on and tells observers, using positions taken before a slot moves.
 */
#include "table/working_table.h"

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "table/field_values.h"
#include "table/version_store.h"
#include "table/working_table_impl.h"

// The working table's life cycle, its open row, moving and reading by position.
namespace ruz::table {
namespace {

using detail::kNoRecord;
using detail::LocateIndex;
using detail::VersionStore;

// Lets a calculated field read the open row's buffer as its stored values; it holds a reference,
// so the buffer must outlive it.
class BufferRow : public RowValues {
 public:
  explicit BufferRow(const std::vector<Cell>& cells) : cells_(cells) {}
  Cell Stored(std::size_t field) const override { return cells_[field]; }

 private:
  const std::vector<Cell>& cells_;
};

}  // namespace

base::Currency MoneyOf(const Cell& cell) {
  if (const auto* d = std::get_if<double>(&cell)) return base::Currency::FromDouble(*d);
  if (const auto* i = std::get_if<std::int32_t>(&cell)) {
    // Currency units are ten-thousandths, so the integer 5 becomes 50000 units, that is 5.0000.
    return base::Currency::FromUnits(*i * std::int64_t{10000});
  }
  return {};
}

void WorkingTable::Impl::DiscardRows(State newState) {
  // Versions, slots and indexField are cleared before RebuildOrder, so the rebuilt order is empty
  // and the table goes back to the order of addition; the field definitions and logChanges are
  // kept.
  versions.Reset(fields);
  log.clear();
  slotRecord.clear();
  indexField.reset();
  RebuildOrder();
  currentSlot.reset();
  eof = true;
  buffer.clear();
  modified = false;
  restoring = false;
  state = newState;
}

// --- Checks -------------------------------------------------------------------------------

std::size_t WorkingTable::Impl::RequireField(std::string_view fieldName) const {
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (detail::EqualNoCase(fields[f].name, fieldName)) return f;
  }
  throw TableError("A tabela " + name + " não tem o campo " + std::string(fieldName) + ".");
}

// --- Open row -----------------------------------------------------------------------------

std::vector<Cell> WorkingTable::Impl::CellsOf(std::uint32_t record) const {
  std::vector<Cell> cells(fields.size());
  for (std::size_t f = 0; f < fields.size(); ++f) cells[f] = versions.Get(record, f);
  return cells;
}

Cell WorkingTable::Impl::CurrentCell(std::size_t field) const {
  if (state == State::kInsert || state == State::kEdit) {
    // Calculated fields are worked out from the buffer, so they follow unsaved changes.
    if (fields[field].IsCalculated()) return fields[field].calculation(BufferRow(buffer));
    return buffer[field];
  }
  // With the table closed or no current row, every field reads as null.
  if (state == State::kClosed || !currentSlot) return std::monostate{};
  return Value(slotRecord[*currentSlot], field);
}

void WorkingTable::Impl::SetCurrentCell(std::size_t field, Cell value) {
  RequireOpen();
  const FieldDef& def = fields[field];
  if (def.IsCalculated()) {
    throw TableError("O campo " + def.name + " é calculado e não pode ser alterado.");
  }
  if (state != State::kInsert && state != State::kEdit) {
    throw TableError("Não é possível alterar o campo " + def.name + ": a tabela " + name +
                     " não está em inclusão nem em edição.");
  }
  buffer[field] = std::move(value);
  modified = true;
}

void WorkingTable::Impl::PostInsert() {
  const std::uint32_t record = versions.Add(buffer, kStatusInserted);
  // Log record numbers count from 1, hence record + 1; a 0 in the replaced member means none.
  if (logChanges) log.push_back({record + 1, 0, kStatusInserted});
  // A new slot always goes at the end of slotRecord; Attach places it in the current order, and
  // that place decides the reported position.
  const auto slot = static_cast<std::uint32_t>(slotRecord.size());
  slotRecord.push_back(record);
  Attach(slot);
  state = State::kBrowse;
  currentSlot = slot;
  eof = false;
  Notify([&](TableObserver& o) { o.RowInserted(PositionOf(slot)); });
}

void WorkingTable::Impl::PostEdit() {
  const std::uint32_t slot = *currentSlot;
  const std::uint32_t old = slotRecord[slot];
  // The new version keeps the inserted bit of the one it replaces. Editing a row inserted since
  // creation gives 8 | 4 = 12, so it still counts as an insertion.
  const auto status =
      static_cast<std::uint8_t>(kStatusModified | (versions.Status(old) & kStatusInserted));
  const std::uint32_t record = versions.Add(buffer, status);
  // The old version stays stored, only marked as replaced, which the backup and FinishRestore rely
  // on.
  versions.AddStatus(old, kStatusReplaced);
  if (logChanges) log.push_back({record + 1, old + 1, kStatusModified});
  state = State::kBrowse;

  // The position is taken before the slot moves, so a move can be reported as a removal plus an
  // insertion.
  const std::size_t oldPosition = Listened() ? PositionOf(slot) : 0;
  if (indexField && !versions.SameValue(old, record, *indexField)) {
    // Detach runs while slotRecord still points at the old version, so the slot is found under its
    // old index value. Attach then places it by the new value.
    Detach(slot);
    slotRecord[slot] = record;
    Attach(slot);
  } else {
    // The place in the order stays; only the buckets of changed values move.
    std::vector<std::pair<std::size_t, LocateIndex*>> moved;
    for (auto& [field, index] : locateIndexes) {
      if (versions.SameValue(old, record, field)) continue;
      // Removal has to use the old value. For that reason slotRecord is switched only after every
      // changed field has been taken out, and the slot is added back under the new values
      // afterwards.
      RemoveFromIndex(index, field, slot);
      moved.emplace_back(field, &index);
    }
    slotRecord[slot] = record;
    for (const auto& [field, index] : moved) AddToIndex(*index, field, slot);
  }
  if (!Listened()) return;
  const std::size_t position = PositionOf(slot);
  if (position == oldPosition) {
    Notify([&](TableObserver& o) { o.RowChanged(position); });
  } else {
    Notify([&](TableObserver& o) { o.RowRemoved(oldPosition); });
    Notify([&](TableObserver& o) { o.RowInserted(position); });
  }
}

void WorkingTable::Impl::Post() {
  RequireOpen();
  if (state == State::kInsert) {
    PostInsert();
  } else if (state == State::kEdit) {
    PostEdit();
  } else {
    throw TableError("Não há registro em inclusão ou edição para gravar na tabela " + name + ".");
  }
  // These steps run only after a successful post; if PostInsert or PostEdit throws first, the
  // buffer and state are left as they were.
  modified = false;
  buffer.clear();
  NotifyCurrent();
}

void WorkingTable::Impl::Cancel() {
  if (state != State::kInsert && state != State::kEdit) return;
  state = State::kBrowse;
  buffer.clear();
  modified = false;
}

void WorkingTable::Impl::SettleOpenRow() {
  if (state != State::kInsert && state != State::kEdit) return;
  // An open row with no field set is dropped rather than saved as an empty version.
  if (modified) {
    Post();
  } else {
    Cancel();
  }
}

// --- WorkingTable ---------------------------------------------------------------------------

WorkingTable::WorkingTable(std::string name, std::vector<FieldDef> fields)
    : impl_(std::make_unique<Impl>(std::move(name), std::move(fields))) {}

WorkingTable::~WorkingTable() = default;

const std::string& WorkingTable::Name() const {
  return impl_->name;
}
const std::vector<FieldDef>& WorkingTable::Fields() const {
  return impl_->fields;
}

std::optional<std::size_t> WorkingTable::FindField(std::string_view name) const {
  for (std::size_t f = 0; f < impl_->fields.size(); ++f) {
    if (detail::EqualNoCase(impl_->fields[f].name, name)) return f;
  }
  return std::nullopt;
}

Field WorkingTable::FieldByName(std::string_view name) {
  return Field(*this, impl_->RequireField(name));
}

Field WorkingTable::FieldAt(std::size_t index) {
  if (index >= impl_->fields.size()) {
    throw TableError("A tabela " + impl_->name + " não tem o campo de número " +
                     std::to_string(index) + ".");
  }
  return Field(*this, index);
}

void WorkingTable::SetFormatSettings(const base::FormatSettings& settings) {
  impl_->settings = settings;
}
const base::FormatSettings& WorkingTable::FormatSettings() const {
  return impl_->settings;
}

void WorkingTable::Create() {
  impl_->DiscardRows(State::kBrowse);
  // Only a freshly created table accepts RestoreVersion and FinishRestore; Append, Edit and Delete
  // clear this flag.
  impl_->restoring = true;
  impl_->NotifyReset();
}

void WorkingTable::Close() {
  impl_->DiscardRows(State::kClosed);
  // DiscardRows clears these vectors but keeps their capacity; a closed table also gives that
  // memory back.
  impl_->log.shrink_to_fit();
  impl_->slotRecord.shrink_to_fit();
  impl_->NotifyReset();
}

bool WorkingTable::IsOpen() const {
  return impl_->state != State::kClosed;
}
WorkingTable::State WorkingTable::CurrentState() const {
  return impl_->state;
}

void WorkingTable::Append() {
  Impl& t = *impl_;
  t.RequireOpen();
  t.SettleOpenRow();
  t.restoring = false;
  // The open row is settled first, so a pending row is not lost when the buffer is replaced by an
  // all-null row.
  t.buffer.assign(t.fields.size(), std::monostate{});
  t.modified = false;
  t.state = State::kInsert;
}

void WorkingTable::Edit() {
  Impl& t = *impl_;
  t.RequireOpen();
  // An already open row is left as it is, unsaved changes included.
  if (t.state == State::kInsert || t.state == State::kEdit) return;
  if (!t.currentSlot)
    throw TableError("A tabela " + t.name + " não tem registro atual para editar.");
  t.restoring = false;
  // The buffer starts as a copy of the current version, so Post writes a whole new version rather
  // than only the changed fields.
  t.buffer = t.CellsOf(t.slotRecord[*t.currentSlot]);
  t.modified = false;
  t.state = State::kEdit;
}

void WorkingTable::Post() {
  impl_->Post();
}

void WorkingTable::Cancel() {
  impl_->RequireOpen();
  impl_->Cancel();
}

void WorkingTable::Delete() {
  Impl& t = *impl_;
  t.RequireOpen();
  // An unsaved new row has no slot yet, so deleting it only drops the buffer.
  if (t.state == State::kInsert) return t.Cancel();
  t.Cancel();
  if (!t.currentSlot)
    throw TableError("A tabela " + t.name + " está vazia: não há registro para excluir.");
  t.restoring = false;

  const std::uint32_t slot = *t.currentSlot;
  const std::uint32_t record = t.slotRecord[slot];
  // Taken before Detach, while the slot still has a position.
  const std::size_t position = t.Listened() ? t.PositionOf(slot) : 0;
  // The neighbor search below walks the order tree, so the tree is built first.
  t.BuildOrderTree();
  // The following row becomes current; after the last row, the one before it, at end-of-table.
  const auto it = t.order.find(slot);
  if (const auto following = std::next(it); following != t.order.end()) {
    t.currentSlot = *following;
    t.eof = false;
  } else if (it != t.order.begin()) {
    t.currentSlot = *std::prev(it);
    t.eof = true;
  } else {
    t.currentSlot.reset();
    t.eof = true;
  }
  t.Detach(slot);
  // The slot is left as an empty entry rather than erased, so later slots keep their numbers.
  t.slotRecord[slot] = kNoRecord;
  // The version itself stays stored with the deleted bit, for the backup.
  t.versions.AddStatus(record, kStatusDeleted);
  if (t.logChanges) t.log.push_back({record + 1, 0, kStatusDeleted});
  t.Notify([&](TableObserver& o) { o.RowRemoved(position); });
  t.NotifyCurrent();
}

void WorkingTable::First() {
  Impl& t = *impl_;
  t.RequireOpen();
  t.SettleOpenRow();
  t.currentSlot = t.FirstSlot();
  t.eof = !t.currentSlot;
  t.NotifyCurrent();
}

void WorkingTable::Next() {
  Impl& t = *impl_;
  t.RequireOpen();
  t.SettleOpenRow();
  // Once at end-of-table, Next stays there without notifying, and the last row stays current.
  if (t.eof || !t.currentSlot) {
    t.eof = true;
    return;
  }
  const std::optional<std::uint32_t> next = t.NextSlot(*t.currentSlot);
  if (!next) {
    t.eof = true;
    return;
  }
  t.currentSlot = next;
  t.NotifyCurrent();
}

bool WorkingTable::Eof() const {
  return impl_->state == State::kClosed || impl_->eof;
}

std::size_t WorkingTable::RowCount() const {
  impl_->RequireOpen();
  return impl_->Size();
}

Cell WorkingTable::CellAt(std::size_t position, std::size_t field) const {
  impl_->RequireOpen();
  // The position maps to a slot through the current order, then the slot maps to its latest
  // version.
  return impl_->Value(impl_->slotRecord[impl_->SlotAt(position)], field);
}

std::string WorkingTable::TextAt(std::size_t position, std::size_t field) const {
  return detail::CellToText(CellAt(position, field), impl_->fields[field], impl_->settings);
}

std::optional<std::size_t> WorkingTable::CurrentPosition() const {
  return impl_->CurrentPosition();
}

}  // namespace ruz::table
