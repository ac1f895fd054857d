/*
 * Tells a working table's observers about changes to the current row and table resets, and lets
 * callers pause these messages. While suspendCount is above zero nothing is sent. The final
 * ResumeUpdates makes up for what was missed with one reset.
 */
#include "table/working_table.h"

#include <algorithm>

#include "table/working_table_impl.h"

// What a working table tells its observers, and the suspending of it.
namespace ruz::table {

void WorkingTable::Impl::NotifyCurrent() {
  // The position is worked out inside the call, so only when someone listens.
  Notify([&](TableObserver& o) { o.CurrentRowChanged(CurrentPosition()); });
}

void WorkingTable::Impl::NotifyReset() {
  Notify([](TableObserver& o) { o.TableReset(); });
  NotifyCurrent();
}

void WorkingTable::SuspendUpdates() {
  ++impl_->suspendCount;
}

void WorkingTable::ResumeUpdates() {
  // A resume without a matching suspend is ignored, so the count never goes below zero.
  if (impl_->suspendCount == 0) return;
  // Only the final resume notifies, sending a reset followed by the current row.
  if (--impl_->suspendCount == 0) impl_->NotifyReset();
}

bool WorkingTable::UpdatesSuspended() const {
  return impl_->suspendCount > 0;
}

void WorkingTable::AddObserver(TableObserver* observer) {
  auto& list = impl_->observers;
  // An observer already in the list is not added twice.
  if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void WorkingTable::RemoveObserver(TableObserver* observer) {
  auto& list = impl_->observers;
  list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

}  // namespace ruz::table
