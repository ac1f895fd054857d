/*
 * Keeps chosen columns pinned on the left of a table view by laying a second QTableView over it
 * that shares the model and selection model and shows only those columns. Freeze builds that
 * overlay and ties the two views together: vertical scrolling, section widths, sort indicator and
 * column order are mirrored through signals. PlaceOverlay sizes the overlay to the frozen columns'
 * width whenever the view resizes or lays out. Freeze copies the model and selection model, so
 * they must be set before it is called. scrollTo keeps a target cell from ending up under the
 * overlay.
 */
#include "app/frozen_view.h"

#include <QHeaderView>
#include <QScrollBar>

namespace ruz::app {

FrozenView::FrozenView(QWidget* parent) : QTableView(parent) {
  // Sideways by pixels: a column half under the frozen ones shows its other half.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void FrozenView::Freeze(const QList<int>& columns, QHeaderView* frozenHeader) {
  columns_ = columns;
  // A child of this view, deleted with it.
  frozen_ = new QTableView(this);
  frozen_->setObjectName(objectName() + QStringLiteral("Fixas"));
  frozen_->setHorizontalHeader(frozenHeader);
  frozen_->setModel(model());
  QItemSelectionModel* own = frozen_->selectionModel();
  frozen_->setSelectionModel(selectionModel());
  // Both views share one selection, so a row selected in either shows in both. setSelectionModel
  // does not delete the replaced model, so it is deleted here.
  delete own;
  // No focus, so the keyboard always stays with this view.
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->setEditTriggers(editTriggers());
  frozen_->setSelectionBehavior(selectionBehavior());
  frozen_->setSelectionMode(selectionMode());
  frozen_->setAlternatingRowColors(alternatingRowColors());
  frozen_->setWordWrap(wordWrap());
  frozen_->setIconSize(iconSize());
  frozen_->setCornerButtonEnabled(false);
  frozen_->setFrameShape(QFrame::NoFrame);
  frozen_->verticalHeader()->hide();
  // Fixed rows at this view's default height keep the overlay's rows lined up with this view's.
  frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollMode(verticalScrollMode());
  frozenHeader->setSectionsMovable(false);
  for (int column = 0; column < model()->columnCount(); ++column) {
    // Uses the model's column count at the time of Freeze.
    frozen_->setColumnHidden(column, !columns_.contains(column));
  }
  for (int i = 0; i < columns_.size(); ++i) {
    // Puts the frozen columns first, in the order given: with {4, 0}, column 4 takes place 0 and
    // column 0 place 1.
    frozenHeader->moveSection(frozenHeader->visualIndex(columns_[i]), i);
    frozenHeader->resizeSection(columns_[i], horizontalHeader()->sectionSize(columns_[i]));
  }
  // The same order in this view's header, so the columns hidden under the overlay are the frozen
  // ones.
  KeepFrozenFirst();
  frozenHeader->setSortIndicator(horizontalHeader()->sortIndicatorSection(),
                                 horizontalHeader()->sortIndicatorOrder());
  frozen_->setSortingEnabled(isSortingEnabled());

  // The same rows in both, whichever of them scrolls.
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  // The two sliders copy each other without looping, since a slider emits valueChanged only when
  // its value actually changes.
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  // The overlay learns of new rows after this view may have scrolled to them.
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::rangeChanged, this,
          [this] { frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
  // The same widths, whichever header is dragged.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int logical, int, int size) {
            CopySectionSize(horizontalHeader(), frozen_->horizontalHeader(), logical, size);
          });
  connect(frozenHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    CopySectionSize(frozen_->horizontalHeader(), horizontalHeader(), logical, size);
  });
  // A user's drag that puts another column before the frozen ones is undone at once.
  connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &FrozenView::KeepFrozenFirst);
  // One sort, shown on both headers.
  connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, frozenHeader,
          &QHeaderView::setSortIndicator);
  connect(frozenHeader, &QHeaderView::sortIndicatorChanged, horizontalHeader(),
          &QHeaderView::setSortIndicator);
  // A click on a frozen cell leaves the keyboard with this view.
  connect(frozen_, &QAbstractItemView::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });

  // Stacks this view's viewport beneath the overlay, so the overlay paints on top.
  viewport()->stackUnder(frozen_);
  frozen_->show();
  PlaceOverlay();
}

int FrozenView::FrozenWidth() const {
  int width = 0;
  // Widths from this view's header: 80 and 120 give 200.
  for (const int column : columns_) width += horizontalHeader()->sectionSize(column);
  return width;
}

void FrozenView::CopySectionSize(QHeaderView* from, QHeaderView* to, int logical, int size) {
  // Widths of columns that are not frozen, or that are hidden in the source header, are not
  // copied.
  if (!columns_.contains(logical) || from->isSectionHidden(logical)) return;
  // Resizing only on a difference stops the echo from the other header's sectionResized.
  if (to->sectionSize(logical) != size) to->resizeSection(logical, size);
  PlaceOverlay();
}

void FrozenView::KeepFrozenFirst() {
  // moveSection emits sectionMoved, which calls back in here; the flag turns that call away.
  if (arranging_) return;
  arranging_ = true;
  for (int i = 0; i < columns_.size(); ++i) {
    const int visual = horizontalHeader()->visualIndex(columns_[i]);
    // With frozen {4, 0}, if column 0 sits at place 3 it is moved back to place 1.
    if (visual != i) horizontalHeader()->moveSection(visual, i);
  }
  arranging_ = false;
}

void FrozenView::PlaceOverlay() {
  if (frozen_ == nullptr) return;
  // Starts at the viewport's left and at the frame's top, so the overlay covers this view's header
  // too. Its width is clipped to the viewport and its height adds the header's height.
  frozen_->setGeometry(viewport()->x(), frameWidth(), std::min(FrozenWidth(), viewport()->width()),
                       viewport()->height() + horizontalHeader()->height());
  // Equal header heights keep the rows of both views at the same height on screen.
  frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
}

void FrozenView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  PlaceOverlay();
}

// Runs whenever headers or scroll bars change size, so the overlay follows them.
void FrozenView::updateGeometries() {
  QTableView::updateGeometries();
  PlaceOverlay();
}

void FrozenView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  QScrollBar* sideways = horizontalScrollBar();
  if (IsFrozen(index.column())) {
    const int kept = sideways->value();
    QTableView::scrollTo(index, hint);
    // A frozen cell is always in sight, so any sideways scroll the base class made is undone.
    sideways->setValue(kept);
    return;
  }
  QTableView::scrollTo(index, hint);
  // The part of the cell under the overlay, in pixels: with 200 frozen and the cell starting at
  // 150, 50 pixels hide, and the view scrolls 50 pixels back, which ScrollPerPixel allows.
  const int hidden = FrozenWidth() - visualRect(index).left();
  if (hidden > 0) sideways->setValue(sideways->value() - hidden);
}

}  // namespace ruz::app
