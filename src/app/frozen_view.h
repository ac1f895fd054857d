#pragma once

#include <QList>
#include <QTableView>

class QHeaderView;

namespace ruz::app {

// A table view whose first columns stay in place while it scrolls sideways, like the frozen
// panes of a spreadsheet: a second view lies over its left edge and shows only those columns
// of the same model, with the same selection, the same rows scrolled and the same widths. The
// other columns keep their order and slide under it.
//
// The frozen columns stay the first ones of this view's header too (moving a column before
// them puts it right after them), so that the header's positions, the footer's and the cells'
// agree with what the user sees.
class FrozenView final : public QTableView {
  Q_OBJECT

 public:
  explicit FrozenView(QWidget* parent);

  // After the model and the header are set: freezes `columns` (logical indexes, in the order
  // they are shown), the overlay showing them under `frozenHeader`.
  void Freeze(const QList<int>& columns, QHeaderView* frozenHeader);

  QTableView* Frozen() const { return frozen_; }
  bool IsFrozen(int column) const { return columns_.contains(column); }
  // The width the frozen columns take at the viewport's left.
  int FrozenWidth() const;

  // Scrolls as a table view does, then sideways again when the cell would lie under the
  // frozen columns; a frozen cell scrolls the rows only.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;

 private:
  void PlaceOverlay();
  void KeepFrozenFirst();
  void CopySectionSize(QHeaderView* from, QHeaderView* to, int logical, int size);

  QTableView* frozen_ = nullptr;
  QList<int> columns_;
  bool arranging_ = false;
};

}  // namespace ruz::app
