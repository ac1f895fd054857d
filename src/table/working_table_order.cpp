/*
 * Keeps the current order of a working table's rows. While no index field is set and no row has
 * been deleted, position equals slot and no tree is kept. Otherwise an order tree compares the
 * slots by the index field and then by slot number. SetIndexField settles the open row, rebuilds
 * the order and drops the locate indexes, whose buckets followed the old order.
 */
#include "table/working_table.h"

#include <algorithm>
#include <string>

#include "table/version_store.h"
#include "table/working_table_impl.h"

// The current order of a working table's rows, and the index field that sets it.
namespace ruz::table {
namespace {

using detail::kNoRecord;
using detail::OrderTree;

}  // namespace

std::optional<std::uint32_t> WorkingTable::Impl::FirstSlot() const {
  if (Size() == 0) return std::nullopt;
  return additionOrder ? 0 : *order.begin();
}

std::optional<std::uint32_t> WorkingTable::Impl::NextSlot(std::uint32_t slot) const {
  if (additionOrder) {
    // The last slot has no successor, so an empty table or the final row gives nullopt.
    if (slot + 1 >= slotRecord.size()) return std::nullopt;
    return slot + 1;
  }
  // find compares with the index field's stored values, so the slot's record must not have changed
  // since it was inserted.
  auto it = order.find(slot);
  if (++it == order.end()) return std::nullopt;
  return *it;
}

void WorkingTable::Impl::BuildOrderTree() {
  if (!additionOrder) return;
  // Every slot is inserted because addition order implies that no row was deleted.
  OrderTree built(MakeLess(indexField));
  for (std::uint32_t slot = 0; slot < slotRecord.size(); ++slot) built.insert(slot);
  order.swap(built);
  additionOrder = false;
  ForgetCache();
}

std::optional<std::size_t> WorkingTable::Impl::CurrentPosition() const {
  if (state == State::kClosed || !currentSlot) return std::nullopt;
  return PositionOf(*currentSlot);
}

void WorkingTable::Impl::RebuildOrder() {
  const bool allRows =
      std::find(slotRecord.begin(), slotRecord.end(), kNoRecord) == slotRecord.end();
  OrderTree rebuilt(MakeLess(indexField));
  // Addition order is kept only when there is no index field and every slot still has its record.
  // One deleted row forces the tree.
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
  // The open row is settled under the old order, before the index field changes what the
  // comparator reads.
  t.SettleOpenRow();
  t.indexField = field;
  t.RebuildOrder();
  t.NotifyReset();
}

}  // namespace ruz::table
