/*
 * Exposes the stored versions and the change log for a backup, and rebuilds a table from them. The
 * restore runs in a fixed order. Create sets the restoring flag, RestoreVersion appends each saved
 * version as it is, and FinishRestore checks the log and links each modification to the version it
 * replaced. It then makes one row per chain of versions whose last version is neither replaced nor
 * deleted.
 */
#include "table/working_table.h"

#include <utility>

#include "table/field_values.h"
#include "table/version_store.h"
#include "table/working_table_impl.h"

// A working table's change log and stored versions, as the backup saves them, and the restore
// of a table from them.
namespace ruz::table {
namespace {

using detail::kNoRecord;

}  // namespace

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
  // No rows may exist yet and no row may be open, because versions are appended here without
  // slots; slots come only from FinishRestore.
  if (!t.restoring || !t.slotRecord.empty() || t.state != State::kBrowse) {
    throw TableError("A tabela " + t.name + " só pode ser restaurada logo depois de criada.");
  }
  if (cells.size() != t.fields.size()) {
    throw TableError("Número de campos incorreto ao restaurar a tabela " + t.name + ".");
  }
  std::vector<Cell> fitted(t.fields.size());
  for (std::size_t f = 0; f < t.fields.size(); ++f) {
    // Calculated fields stay null, since the store skips them; stored cells pass through Normalize
    // for their field.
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
      // A modification has to replace an earlier version that no other entry replaced, and a
      // version may replace only one other. For example, entries {1,0,inserted} then
      // {2,1,modified} link version 0 to version 1.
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
      // Closing discards the versions already restored, so a log that does not fit leaves no
      // half-built table.
      Close();
      throw TableError("O registro de alterações não corresponde às versões das linhas da tabela " +
                       t.name + ".");
    }
  }
  // A row's place is that of its first version; its values are those of its last one.
  for (std::uint32_t version = 0; version < count; ++version) {
    // Only chain starts are walked, so each chain gives at most one row, placed in the order of
    // its first version.
    if (replaces[version]) continue;
    std::uint32_t last = version;
    while (successor[last] != kNoRecord) last = successor[last];
    // For example, a chain from version 0 to version 1, with version 1 neither replaced nor
    // deleted, becomes one row holding version 1. A chain ending in a deleted version gives no
    // row.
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
