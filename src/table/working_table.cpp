#include "table/working_table.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "base/text_encoding.h"
#include "table/field_values.h"
#include "table/version_store.h"

namespace ruz::table {
namespace {

using detail::CellView;
using detail::kNoRecord;
using detail::VersionStore;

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

class BufferRow : public RowValues {
 public:
  explicit BufferRow(const std::vector<Cell>& cells) : cells_(cells) {}
  Cell Stored(std::size_t field) const override { return cells_[field]; }

 private:
  const std::vector<Cell>& cells_;
};

class RecordRow : public RowValues {
 public:
  RecordRow(const VersionStore& store, std::uint32_t record) : store_(store), record_(record) {}
  Cell Stored(std::size_t field) const override { return store_.Get(record_, field); }

 private:
  const VersionStore& store_;
  std::uint32_t record_;
};

}  // namespace

base::Currency MoneyOf(const Cell& cell) {
  if (const auto* d = std::get_if<double>(&cell)) return base::Currency::FromDouble(*d);
  if (const auto* i = std::get_if<std::int32_t>(&cell)) {
    return base::Currency::FromUnits(*i * std::int64_t{10000});
  }
  return {};
}

struct WorkingTable::Impl {
  Impl(std::string tableName, std::vector<FieldDef> tableFields)
      : name(std::move(tableName)), fields(std::move(tableFields)), order(MakeLess(std::nullopt)) {}

  std::string name;
  std::vector<FieldDef> fields;
  base::FormatSettings settings = base::FormatSettings::BrazilianPortuguese();

  State state = State::kClosed;
  VersionStore versions;
  std::vector<ChangeLogEntry> log;
  bool logChanges = true;
  std::vector<std::uint32_t> slotRecord;  // kNoRecord once the row is deleted
  std::optional<std::size_t> indexField;
  // The current order. While the rows keep the order of addition and none was deleted (no index
  // set), a row's position is its slot and the tree is not kept: appending, the import's one
  // operation, then costs no tree insertion. The tree is built when an index or a deletion needs
  // it (BuildOrderTree).
  bool additionOrder = true;
  OrderTree order;
  std::unordered_map<std::size_t, LocateIndex> locateIndexes;
  bool restoring = false;

  std::optional<std::uint32_t> currentSlot;
  bool eof = true;
  std::vector<Cell> buffer;  // the open row in insert and edit states
  bool modified = false;

  std::vector<TableObserver*> observers;
  int suspendCount = 0;

  // The grid reads a row cell by cell: remember the last position looked up.
  mutable std::size_t cachedPosition = 0;
  mutable std::uint32_t cachedSlot = kNoRecord;

  OrderLess MakeLess(std::optional<std::size_t> field) const {
    return OrderLess{&versions, &slotRecord, field};
  }

  // Empties the table (rows, versions, log, index) and leaves it in `newState`.
  void DiscardRows(State newState) {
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
  void RequireOpen() const {
    if (state == State::kClosed) {
      throw TableError(
          "A tabela " + name +
          " está fechada: faça um processamento ou carregue um backup e tente de novo.");
    }
  }

  std::size_t RequireField(std::string_view fieldName) const {
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (detail::EqualNoCase(fields[f].name, fieldName)) return f;
    }
    throw TableError("A tabela " + name + " não tem o campo " + std::string(fieldName) + ".");
  }

  // --- Notifications ------------------------------------------------------------------------
  bool Listened() const { return suspendCount == 0 && !observers.empty(); }

  // Positions are worked out only when someone listens: the engine fills tables unobserved.
  template <typename Call>
  void Notify(Call call) {
    if (!Listened()) return;
    for (TableObserver* observer : std::vector<TableObserver*>(observers)) call(*observer);
  }

  void NotifyCurrent() {
    Notify([&](TableObserver& o) { o.CurrentRowChanged(CurrentPosition()); });
  }

  void NotifyReset() {
    Notify([](TableObserver& o) { o.TableReset(); });
    NotifyCurrent();
  }

  // --- Rows and order -----------------------------------------------------------------------
  std::size_t PositionOf(std::uint32_t slot) const {
    return additionOrder ? slot : order.order_of_key(slot);
  }

  std::size_t Size() const { return additionOrder ? slotRecord.size() : order.size(); }

  // The first slot in the current order; none on an empty table.
  std::optional<std::uint32_t> FirstSlot() const {
    if (Size() == 0) return std::nullopt;
    return additionOrder ? 0 : *order.begin();
  }

  // The slot after `slot` in the current order; none after the last.
  std::optional<std::uint32_t> NextSlot(std::uint32_t slot) const {
    if (additionOrder) {
      if (slot + 1 >= slotRecord.size()) return std::nullopt;
      return slot + 1;
    }
    auto it = order.find(slot);
    if (++it == order.end()) return std::nullopt;
    return *it;
  }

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
  void BuildOrderTree() {
    if (!additionOrder) return;
    OrderTree built(MakeLess(indexField));
    for (std::uint32_t slot = 0; slot < slotRecord.size(); ++slot) built.insert(slot);
    order.swap(built);
    additionOrder = false;
    ForgetCache();
  }

  std::optional<std::size_t> CurrentPosition() const {
    if (state == State::kClosed || !currentSlot) return std::nullopt;
    return PositionOf(*currentSlot);
  }

  std::uint32_t SlotAt(std::size_t position) const {
    if (position >= Size()) {
      throw TableError("Linha " + std::to_string(position) + " fora da tabela " + name + ".");
    }
    if (additionOrder) return static_cast<std::uint32_t>(position);
    if (cachedSlot == kNoRecord || cachedPosition != position) {
      cachedSlot = *order.find_by_order(position);
      cachedPosition = position;
    }
    return cachedSlot;
  }

  void ForgetCache() { cachedSlot = kNoRecord; }

  void RebuildOrder() {
    const bool allRows =
        std::find(slotRecord.begin(), slotRecord.end(), kNoRecord) == slotRecord.end();
    OrderTree rebuilt(MakeLess(indexField));
    additionOrder = !indexField && allRows;
    if (!additionOrder) {
      for (std::uint32_t slot = 0; slot < slotRecord.size(); ++slot) {
        if (slotRecord[slot] != kNoRecord) rebuilt.insert(slot);
      }
    }
    order.swap(rebuilt);
    locateIndexes.clear();  // their buckets follow the old order
    ForgetCache();
  }

  Cell Value(std::uint32_t record, std::size_t field) const {
    if (fields[field].IsCalculated()) return fields[field].calculation(RecordRow(versions, record));
    return versions.Get(record, field);
  }

  // --- Locate indexes -----------------------------------------------------------------------
  std::vector<std::uint32_t>& BucketFor(LocateIndex& index, std::size_t field, std::uint32_t slot) {
    const CellView value = versions.View(slotRecord[slot], field);
    if (const auto it = index.find(value); it != index.end()) return it->second;
    return index.try_emplace(detail::CellOf(value)).first->second;
  }

  LocateIndex& IndexFor(std::size_t field) {
    auto [it, inserted] = locateIndexes.try_emplace(field);
    LocateIndex& index = it->second;
    if (inserted) {
      index.reserve(Size());
      ForEachSlot([&](std::uint32_t slot) { BucketFor(index, field, slot).push_back(slot); });
    }
    return index;
  }

  void AddToIndex(LocateIndex& index, std::size_t field, std::uint32_t slot) {
    auto& bucket = BucketFor(index, field, slot);
    bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), slot, MakeLess(indexField)), slot);
  }

  void RemoveFromIndex(LocateIndex& index, std::size_t field, std::uint32_t slot) {
    const auto bucketIt = index.find(versions.View(slotRecord[slot], field));
    if (bucketIt == index.end()) return;
    auto& bucket = bucketIt->second;
    const auto it = std::lower_bound(bucket.begin(), bucket.end(), slot, MakeLess(indexField));
    if (it != bucket.end() && *it == slot) bucket.erase(it);
    if (bucket.empty()) index.erase(bucketIt);
  }

  // A new slot joins at the end of the order of addition.
  void Attach(std::uint32_t slot) {
    if (!additionOrder) order.insert(slot);
    for (auto& [field, index] : locateIndexes) AddToIndex(index, field, slot);
    ForgetCache();
  }

  void Detach(std::uint32_t slot) {
    BuildOrderTree();
    for (auto& [field, index] : locateIndexes) RemoveFromIndex(index, field, slot);
    order.erase(slot);
    ForgetCache();
  }

  // --- Open row -----------------------------------------------------------------------------
  std::vector<Cell> CellsOf(std::uint32_t record) const {
    std::vector<Cell> cells(fields.size());
    for (std::size_t f = 0; f < fields.size(); ++f) cells[f] = versions.Get(record, f);
    return cells;
  }

  Cell CurrentCell(std::size_t field) const {
    if (state == State::kInsert || state == State::kEdit) {
      if (fields[field].IsCalculated()) return fields[field].calculation(BufferRow(buffer));
      return buffer[field];
    }
    if (state == State::kClosed || !currentSlot) return std::monostate{};
    return Value(slotRecord[*currentSlot], field);
  }

  void SetCurrentCell(std::size_t field, Cell value) {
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

  void PostInsert() {
    const std::uint32_t record = versions.Add(buffer, kStatusInserted);
    if (logChanges) log.push_back({record + 1, 0, kStatusInserted});
    const auto slot = static_cast<std::uint32_t>(slotRecord.size());
    slotRecord.push_back(record);
    Attach(slot);
    state = State::kBrowse;
    currentSlot = slot;
    eof = false;
    Notify([&](TableObserver& o) { o.RowInserted(PositionOf(slot)); });
  }

  void PostEdit() {
    const std::uint32_t slot = *currentSlot;
    const std::uint32_t old = slotRecord[slot];
    const auto status =
        static_cast<std::uint8_t>(kStatusModified | (versions.Status(old) & kStatusInserted));
    const std::uint32_t record = versions.Add(buffer, status);
    versions.AddStatus(old, kStatusReplaced);
    if (logChanges) log.push_back({record + 1, old + 1, kStatusModified});
    state = State::kBrowse;

    const std::size_t oldPosition = Listened() ? PositionOf(slot) : 0;
    if (indexField && !versions.SameValue(old, record, *indexField)) {
      Detach(slot);
      slotRecord[slot] = record;
      Attach(slot);
    } else {
      // The place in the order stays; only the buckets of changed values move.
      std::vector<std::pair<std::size_t, LocateIndex*>> moved;
      for (auto& [field, index] : locateIndexes) {
        if (versions.SameValue(old, record, field)) continue;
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

  void Post() {
    RequireOpen();
    if (state == State::kInsert) {
      PostInsert();
    } else if (state == State::kEdit) {
      PostEdit();
    } else {
      throw TableError("Não há registro em inclusão ou edição para gravar na tabela " + name + ".");
    }
    modified = false;
    buffer.clear();
    NotifyCurrent();
  }

  void Cancel() {
    if (state != State::kInsert && state != State::kEdit) return;
    state = State::kBrowse;
    buffer.clear();
    modified = false;
  }

  // Before moving: a pending row is saved when any field was set, dropped otherwise.
  void SettleOpenRow() {
    if (state != State::kInsert && state != State::kEdit) return;
    if (modified) {
      Post();
    } else {
      Cancel();
    }
  }
};

// --- Field ----------------------------------------------------------------------------------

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
  if (const auto* i = std::get_if<std::int32_t>(&cell)) return *i;
  if (const auto* d = std::get_if<double>(&cell)) {
    return Def().type == FieldType::kMoney ? detail::RoundToInteger(*d, Def())
                                           : detail::RoundToInteger(std::trunc(*d), Def());
  }
  if (std::holds_alternative<std::string>(cell)) {
    const std::string text = AsText();
    if (const auto value = detail::ParseInteger(text)) return *value;
    detail::FailConversion(text, Def(), "um número inteiro");
  }
  return 0;
}

base::Currency Field::AsMoney() const {
  const Cell cell = Value();
  if (std::holds_alternative<std::string>(cell)) {
    const std::string text = AsText();
    if (const auto value = detail::ParseNumber(text, table_->impl_->settings.decimalSeparator)) {
      return base::Currency::FromDouble(*value);
    }
    detail::FailConversion(text, Def(), "um número");
  }
  return MoneyOf(cell);
}

base::DateTime Field::AsDateTime() const {
  const Cell cell = Value();
  if (const auto* d = std::get_if<double>(&cell)) return base::DateTime(*d);
  if (const auto* i = std::get_if<std::int32_t>(&cell)) return base::DateTime(*i);
  if (std::holds_alternative<std::string>(cell)) {
    const std::string text = AsText();
    if (const auto value = base::ParseShortDate(detail::Trim(text), table_->impl_->settings))
      return *value;
    detail::FailConversion(text, Def(), "uma data");
  }
  return base::DateTime();
}

void Field::Clear() {
  table_->impl_->SetCurrentCell(index_, std::monostate{});
}

void Field::SetText(std::string_view text) {
  table_->impl_->SetCurrentCell(index_, detail::TextToCell(text, Def(), table_->impl_->settings));
}

void Field::SetInteger(std::int32_t value) {
  if (Def().IsText()) return SetText(std::to_string(value));
  table_->impl_->SetCurrentCell(index_, detail::Normalize(value, Def()));
}

void Field::SetMoney(base::Currency value) {
  const FieldDef& def = Def();
  if (def.IsText()) return SetText(value.ToString(table_->impl_->settings.decimalSeparator));
  if (def.type == FieldType::kInteger) {
    return table_->impl_->SetCurrentCell(index_, detail::RoundToInteger(value.ToDouble(), def));
  }
  table_->impl_->SetCurrentCell(index_, detail::FitDouble(value.ToDouble(), def));
}

void Field::SetDateTime(base::DateTime value) {
  const FieldDef& def = Def();
  const base::FormatSettings& fs = table_->impl_->settings;
  if (def.IsText()) {
    std::string text = base::FormatShortDate(value, fs);
    if (value.TimePart().Days() != 0) text += " " + base::FormatLongTime(value, fs);
    return SetText(text);
  }
  if (def.type == FieldType::kInteger) {
    return table_->impl_->SetCurrentCell(index_,
                                         detail::RoundToInteger(value.DatePart().Days(), def));
  }
  table_->impl_->SetCurrentCell(index_, detail::FitDouble(value.Days(), def));
}

void Field::SetValue(const Cell& value) {
  table_->impl_->SetCurrentCell(index_, detail::Normalize(value, Def()));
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
  impl_->restoring = true;
  impl_->NotifyReset();
}

void WorkingTable::Close() {
  impl_->DiscardRows(State::kClosed);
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
  t.buffer.assign(t.fields.size(), std::monostate{});
  t.modified = false;
  t.state = State::kInsert;
}

void WorkingTable::Edit() {
  Impl& t = *impl_;
  t.RequireOpen();
  if (t.state == State::kInsert || t.state == State::kEdit) return;
  if (!t.currentSlot)
    throw TableError("A tabela " + t.name + " não tem registro atual para editar.");
  t.restoring = false;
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
  if (t.state == State::kInsert) return t.Cancel();
  t.Cancel();
  if (!t.currentSlot)
    throw TableError("A tabela " + t.name + " está vazia: não há registro para excluir.");
  t.restoring = false;

  const std::uint32_t slot = *t.currentSlot;
  const std::uint32_t record = t.slotRecord[slot];
  const std::size_t position = t.Listened() ? t.PositionOf(slot) : 0;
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
  t.slotRecord[slot] = kNoRecord;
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

bool WorkingTable::Locate(std::string_view fieldName, const Cell& value) {
  Impl& t = *impl_;
  t.RequireOpen();
  const std::size_t field = t.RequireField(fieldName);
  const FieldDef& def = t.fields[field];
  if (def.IsCalculated()) {
    throw TableError("Não é possível localizar pelo campo calculado " + def.name + ".");
  }
  // Text is looked up as given, not fitted: stored text is valid UTF-8 within the field's size,
  // so text that is not, or is longer, matches no row.
  const auto* text = def.IsText() ? std::get_if<std::string>(&value) : nullptr;
  const Cell normalized = text != nullptr ? Cell() : detail::Normalize(value, def);
  const CellView key = text == nullptr ? detail::ViewOf(normalized)
                       : text->empty() ? CellView()
                                       : CellView(std::string_view(*text));
  t.SettleOpenRow();
  if (text != nullptr && !detail::FitsWhole(*text, def)) return false;
  const LocateIndex& index = t.IndexFor(field);
  const auto it = index.find(key);
  if (it == index.end()) return false;
  t.currentSlot = it->second.front();
  t.eof = false;
  t.NotifyCurrent();
  return true;
}

bool WorkingTable::LocateText(std::string_view fieldName, std::string_view text) {
  impl_->RequireOpen();
  const FieldDef& def = impl_->fields[impl_->RequireField(fieldName)];
  if (def.type == FieldType::kWideText) return Locate(fieldName, std::string(text));
  if (def.type == FieldType::kNarrowText) return Locate(fieldName, base::Utf8ToWin1252(text));
  return Locate(fieldName, detail::TextToCell(text, def, impl_->settings));
}

void WorkingTable::SetIndexField(std::string_view fieldName) {
  Impl& t = *impl_;
  t.RequireOpen();
  std::optional<std::size_t> field;
  if (!fieldName.empty()) {
    field = t.RequireField(fieldName);
    if (t.fields[*field].IsCalculated()) {
      throw TableError("Não é possível ordenar pelo campo calculado " + t.fields[*field].name +
                       ".");
    }
  }
  t.SettleOpenRow();
  t.indexField = field;
  t.RebuildOrder();
  t.NotifyReset();
}

void WorkingTable::SuspendUpdates() {
  ++impl_->suspendCount;
}

void WorkingTable::ResumeUpdates() {
  if (impl_->suspendCount == 0) return;
  if (--impl_->suspendCount == 0) impl_->NotifyReset();
}

bool WorkingTable::UpdatesSuspended() const {
  return impl_->suspendCount > 0;
}

void WorkingTable::AddObserver(TableObserver* observer) {
  auto& list = impl_->observers;
  if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void WorkingTable::RemoveObserver(TableObserver* observer) {
  auto& list = impl_->observers;
  list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

Cell WorkingTable::CellAt(std::size_t position, std::size_t field) const {
  impl_->RequireOpen();
  return impl_->Value(impl_->slotRecord[impl_->SlotAt(position)], field);
}

std::string WorkingTable::TextAt(std::size_t position, std::size_t field) const {
  return detail::CellToText(CellAt(position, field), impl_->fields[field], impl_->settings);
}

std::optional<std::size_t> WorkingTable::CurrentPosition() const {
  return impl_->CurrentPosition();
}

std::size_t WorkingTable::VersionCount() const {
  return impl_->versions.Count();
}

std::uint8_t WorkingTable::VersionStatus(std::size_t version) const {
  return impl_->versions.Status(static_cast<std::uint32_t>(version));
}

Cell WorkingTable::VersionCell(std::size_t version, std::size_t field) const {
  return impl_->Value(static_cast<std::uint32_t>(version), field);
}

const std::vector<ChangeLogEntry>& WorkingTable::ChangeLog() const {
  return impl_->log;
}

void WorkingTable::RestoreVersion(std::uint8_t status, const std::vector<Cell>& cells) {
  Impl& t = *impl_;
  t.RequireOpen();
  if (!t.restoring || !t.slotRecord.empty() || t.state != State::kBrowse) {
    throw TableError("A tabela " + t.name + " só pode ser restaurada logo depois de criada.");
  }
  if (cells.size() != t.fields.size()) {
    throw TableError("Número de campos incorreto ao restaurar a tabela " + t.name + ".");
  }
  std::vector<Cell> fitted(t.fields.size());
  for (std::size_t f = 0; f < t.fields.size(); ++f) {
    if (!t.fields[f].IsCalculated()) fitted[f] = detail::Normalize(cells[f], t.fields[f]);
  }
  t.versions.Add(fitted, status);
}

void WorkingTable::SetLogChanges(bool logChanges) {
  impl_->logChanges = logChanges;
}

void WorkingTable::FinishRestore(std::vector<ChangeLogEntry> log) {
  Impl& t = *impl_;
  t.RequireOpen();
  if (!t.restoring || !t.slotRecord.empty() || t.state != State::kBrowse) {
    throw TableError("A tabela " + t.name + " só pode ser restaurada logo depois de criada.");
  }
  const std::size_t count = t.versions.Count();
  // successor[v]: the version that replaced v; replaces[v]: whether v replaced another one.
  std::vector<std::uint32_t> successor(count, kNoRecord);
  std::vector<bool> replaces(count, false);
  for (const ChangeLogEntry& entry : log) {
    const bool recordOk = entry.record >= 1 && entry.record <= count;
    const bool kindOk = entry.kind == kStatusInserted || entry.kind == kStatusModified ||
                        entry.kind == kStatusDeleted;
    bool ok = recordOk && kindOk;
    if (ok && entry.kind == kStatusModified) {
      const std::uint32_t replaced = entry.replaced - 1;
      ok = entry.replaced >= 1 && entry.replaced < entry.record &&
           successor[replaced] == kNoRecord && !replaces[entry.record - 1];
      if (ok) {
        successor[replaced] = entry.record - 1;
        replaces[entry.record - 1] = true;
      }
    } else if (ok) {
      ok = entry.replaced == 0;
    }
    if (!ok) {
      Close();
      throw TableError("O registro de alterações não corresponde às versões das linhas da tabela " +
                       t.name + ".");
    }
  }
  // A row's place is that of its first version; its values are those of its last one.
  for (std::uint32_t version = 0; version < count; ++version) {
    if (replaces[version]) continue;
    std::uint32_t last = version;
    while (successor[last] != kNoRecord) last = successor[last];
    if ((t.versions.Status(last) & (kStatusReplaced | kStatusDeleted)) == 0)
      t.slotRecord.push_back(last);
  }
  t.log = std::move(log);
  t.restoring = false;
  t.RebuildOrder();
  t.currentSlot = t.FirstSlot();
  t.eof = !t.currentSlot;
  t.NotifyReset();
}

}  // namespace ruz::table
