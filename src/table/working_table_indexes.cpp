/*
 * Keeps the locate indexes of a working table. Each index maps the stored values of one field to
 * the slots that hold them. IndexFor builds an index on first use by walking the slots in the
 * current order, so each bucket starts out sorted by that order. Attach and Detach keep every
 * built index in step as slots join or leave, and RebuildOrder drops them all when the order
 * changes. Locate settles the open row, looks up the bucket of the sought value and makes the
 * bucket's front the current row.
 */
#include "table/working_table.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/text_encoding.h"
#include "table/field_values.h"
#include "table/version_store.h"
#include "table/working_table_impl.h"

// The locate indexes of a working table: the rows by value of each field located, which Locate
// looks up.
namespace ruz::table {
namespace {

using detail::CellView;
using detail::LocateIndex;

}  // namespace

std::vector<std::uint32_t>& WorkingTable::Impl::BucketFor(LocateIndex& index, std::size_t field,
                                                          std::uint32_t slot) {
  // The lookup uses a view of the stored value. An owned Cell is made only when the value is
  // missing and a new bucket must hold it.
  const CellView value = versions.View(slotRecord[slot], field);
  if (const auto it = index.find(value); it != index.end()) return it->second;
  return index.try_emplace(detail::CellOf(value)).first->second;
}

LocateIndex& WorkingTable::Impl::IndexFor(std::size_t field) {
  // Only an index that did not exist yet is filled. Because ForEachSlot visits slots in the
  // current order, each bucket ends up sorted without a separate sort.
  auto [it, inserted] = locateIndexes.try_emplace(field);
  LocateIndex& index = it->second;
  if (inserted) {
    index.reserve(Size());
    ForEachSlot([&](std::uint32_t slot) { BucketFor(index, field, slot).push_back(slot); });
  }
  return index;
}

void WorkingTable::Impl::AddToIndex(LocateIndex& index, std::size_t field, std::uint32_t slot) {
  auto& bucket = BucketFor(index, field, slot);
  // The bucket must already be sorted by the current order, so lower_bound with the same
  // comparator finds the place that keeps it sorted.
  bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), slot, MakeLess(indexField)), slot);
}

void WorkingTable::Impl::RemoveFromIndex(LocateIndex& index, std::size_t field,
                                         std::uint32_t slot) {
  // The bucket is found from the slot's record as it stands now. This must therefore run while
  // slotRecord still points at the values the slot was indexed under.
  const auto bucketIt = index.find(versions.View(slotRecord[slot], field));
  if (bucketIt == index.end()) return;
  auto& bucket = bucketIt->second;
  const auto it = std::lower_bound(bucket.begin(), bucket.end(), slot, MakeLess(indexField));
  // lower_bound can land on a neighbour, so the slot is erased only when it is actually there.
  if (it != bucket.end() && *it == slot) bucket.erase(it);
  // An empty bucket is removed, so that a failed find always means no row holds the value.
  if (bucket.empty()) index.erase(bucketIt);
}

void WorkingTable::Impl::Attach(std::uint32_t slot) {
  // In addition order no tree is kept, because a slot's position is the slot itself.
  if (!additionOrder) order.insert(slot);
  for (auto& [field, index] : locateIndexes) AddToIndex(index, field, slot);
  ForgetCache();
}

void WorkingTable::Impl::Detach(std::uint32_t slot) {
  // Removing a slot breaks position equals slot, so the tree is built first. The slot leaves the
  // indexes and the tree while its record can still be compared.
  BuildOrderTree();
  for (auto& [field, index] : locateIndexes) RemoveFromIndex(index, field, slot);
  order.erase(slot);
  ForgetCache();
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
  // Values other than text are normalized to the field's type, so they compare equal to what a
  // setter would have stored.
  const Cell normalized = text != nullptr ? Cell() : detail::Normalize(value, def);
  // Empty text is looked up as a default CellView, not as an empty string view.
  const CellView key = text == nullptr ? detail::ViewOf(normalized)
                       : text->empty() ? CellView()
                                       : CellView(std::string_view(*text));
  // The pending row is settled before anything can return, so a Locate that finds nothing has
  // still posted or dropped the open row.
  t.SettleOpenRow();
  if (text != nullptr && !detail::FitsWhole(*text, def)) return false;
  const LocateIndex& index = t.IndexFor(field);
  const auto it = index.find(key);
  if (it == index.end()) return false;
  // The front of the bucket is the first matching row in the current order.
  t.currentSlot = it->second.front();
  t.eof = false;
  t.NotifyCurrent();
  return true;
}

bool WorkingTable::LocateText(std::string_view fieldName, std::string_view text) {
  impl_->RequireOpen();
  const FieldDef& def = impl_->fields[impl_->RequireField(fieldName)];
  // Wide text is passed as given. Narrow text is converted to Windows-1252, and every other type
  // is parsed by TextToCell.
  if (def.type == FieldType::kWideText) return Locate(fieldName, std::string(text));
  if (def.type == FieldType::kNarrowText) return Locate(fieldName, base::Utf8ToWin1252(text));
  return Locate(fieldName, detail::TextToCell(text, def, impl_->settings));
}

}  // namespace ruz::table
