/*
 * Four widgets that sit around the comparison grid: a header that paints each heading with a
 * filter button and reports clicks on it, a footer that draws each summary under its column by
 * reading the FrozenView's header geometry, a bar that lists the model's active criteria as
 * buttons that remove them, and a popup list of a column's distinct values that sets a criterion.
 * All four work through the ComparacaoModel. The header and the bar repaint or rebuild on
 * FilterChanged, and the footer repaints on SummariesChanged and on any header or scroll change.
 * The popup and the bar's buttons write back with SetCriterion or ClearFilter. FilterButtonClicked
 * carries the button's rectangle in global coordinates, the form ShowBelow takes as its anchor.
 */
#include "app/grid_parts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/comparacao_model.h"
#include "app/frozen_view.h"

namespace ruz::app {
namespace {

// The special choices of the column filter list (values count from 0).
enum Choice { kAll = -1, kEmpty = -2, kNotEmpty = -3, kMore = -4 };

}  // namespace

// --- FilterHeader -------------------------------------------------------------------------

FilterHeader::FilterHeader(ComparacaoModel* model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), model_(model) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  // Mouse tracking on both the header and its viewport makes mouseMoveEvent arrive with no button
  // held, which keeps hovered_ current and so shows or hides the filter button.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // A criterion set or removed anywhere changes which sections show the button and in what colour,
  // so the whole header repaints.
  connect(model_, &ComparacaoModel::FilterChanged, viewport(), qOverload<>(&QWidget::update));
}

int FilterHeader::FilterButtonWidth() const {
  // Never narrower than 12 pixels, otherwise the font's height: a font 16 pixels high gives a
  // 16-pixel button.
  return std::max(12, fontMetrics().height());
}

int FilterHeader::Margin() const {
  return style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

int FilterHeader::WidthForHeading(int logicalIndex) const {
  const QString text = model_->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
  // Two margins on each side of the text, plus one button width for the filter button and one for
  // the sort arrow, which paintSection gives the same width. With text 80 pixels wide, a margin of
  // 3 and a button of 16, the result is 80 + 12 + 32 = 124.
  return fontMetrics().horizontalAdvance(text) + 4 * Margin() + 2 * FilterButtonWidth();
}

bool FilterHeader::ShowsFilterButton(int logicalIndex) const {
  // The button shows on the hovered section and on every section whose column has a criterion in
  // the model's filter.
  return logicalIndex == hovered_ || model_->Filter().contains(logicalIndex);
}

QRect FilterHeader::FilterButtonRect(int logicalIndex) const {
  if (!ShowsFilterButton(logicalIndex)) return QRect();
  const int width = FilterButtonWidth();
  const int left = sectionViewportPosition(logicalIndex);
  const int size = sectionSize(logicalIndex);
  // The last `width` pixels of the section, in viewport coordinates and as tall as the header.
  // This is the same area paintSection draws the button in, so a press hit-tests against what is
  // seen.
  return QRect(left + size - width, 0, width, height());
}

// The section is drawn here rather than by the style's whole-heading element: that element
// centres the text over the sort arrow's room (cutting both ends of a long heading), and it
// leaves the painter clipped to nothing, which hid the filter button drawn after it.
void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeaderV2 option;
  initStyleOption(&option);
  initStyleOptionForIndex(&option, logicalIndex);
  option.rect = rect;
  // Only the section's background and frame come from the style; the button, the arrow and the
  // text are laid over it below.
  style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

  const int width = FilterButtonWidth();
  // The text's room starts as the section less its margins and then shrinks from the right, first
  // for the filter button and then for the sort arrow, so the text gets whatever is left.
  QRect label = rect.adjusted(Margin(), 0, -Margin(), 0);
  if (ShowsFilterButton(logicalIndex)) {
    // For a section spanning x 0..99 with a 16-pixel button, the button covers 84..99 and the
    // label ends at 83.
    const QRect button(rect.right() - width + 1, rect.top(), width, rect.height());
    label.setRight(button.left() - 1);
    // The button is drawn as a small header section of its own, marked as the last one and with no
    // sort indicator, so the style frames it like a heading.
    QStyleOptionHeader buttonOption = option;
    buttonOption.rect = button;
    buttonOption.position = QStyleOptionHeader::End;
    buttonOption.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &buttonOption, painter, this);

    // The Highlight colour is used while the column has a criterion, and the plain text colour
    // while the button shows only because of the hover.
    const bool filtered = model_->Filter().contains(logicalIndex);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(filtered ? palette().color(QPalette::Highlight)
                               : palette().color(QPalette::ButtonText));
    const QPointF c = QRectF(button).center();
    // This draws a downward triangle scaled to the button: with width 16, half is 4, so the top
    // edge is 8 pixels wide and 2 pixels above the centre, and the tip is 3 pixels below it.
    const qreal half = width / 4.0;
    const QPointF arrow[3] = {{c.x() - half, c.y() - half / 2},
                              {c.x() + half, c.y() - half / 2},
                              {c.x(), c.y() + half / 2 + 1}};
    painter->drawPolygon(arrow, 3);
    // Restoring here drops the antialiasing, the empty pen and the brush before the arrow and the
    // text are drawn.
    painter->restore();
  }
  if (option.sortIndicator != QStyleOptionHeader::None) {
    QStyleOptionHeader arrowOption = option;
    // The sort arrow takes the same width as the filter button, just left of it, or at the right
    // margin when no button shows.
    arrowOption.rect = QRect(label.right() - width + 1, rect.top(), width, rect.height());
    label.setRight(arrowOption.rect.left() - 1);
    style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrowOption, painter, this);
  }
  const QString text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, label.width());
  painter->setPen(option.palette.color(QPalette::ButtonText));
  painter->drawText(label, Qt::AlignCenter, text);
}

void FilterHeader::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // logicalIndexAt gives -1 off every section, which the test below rejects before
  // FilterButtonRect is asked.
  const int logical = logicalIndexAt(point);
  // The release of a press on the button goes to the value list, which grabs the mouse: a
  // flag left over from it must not swallow the release of the next click.
  buttonPressed_ = false;
  // Only a left press inside a shown button opens the filter. Any other press goes to QHeaderView,
  // which sorts or starts a column move.
  if (event->button() == Qt::LeftButton && logical >= 0 &&
      FilterButtonRect(logical).contains(point)) {
    buttonPressed_ = true;
    const QRect button = FilterButtonRect(logical);
    // The rectangle is mapped to global coordinates because the popup is a window of its own.
    emit FilterButtonClicked(logical, QRect(mapToGlobal(button.topLeft()), button.size()));
    // Accepting and returning keeps the base class from seeing the press, so it neither sorts nor
    // starts a drag.
    event->accept();
    return;
  }
  QHeaderView::mousePressEvent(event);
}

void FilterHeader::mouseReleaseEvent(QMouseEvent* event) {
  // The release that ends a press on the button is swallowed, since passing it on would let
  // QHeaderView sort the column.
  if (buttonPressed_) {
    buttonPressed_ = false;
    event->accept();
    return;
  }
  QHeaderView::mouseReleaseEvent(event);
}

void FilterHeader::mouseMoveEvent(QMouseEvent* event) {
  // The hover is updated on every move; the base class still gets the event for resizing and
  // dragging.
  SetHovered(logicalIndexAt(event->position().toPoint()));
  QHeaderView::mouseMoveEvent(event);
}

void FilterHeader::leaveEvent(QEvent* event) {
  // Leaving the header clears the hover, so only the buttons of filtered columns stay.
  SetHovered(-1);
  QHeaderView::leaveEvent(event);
}

void FilterHeader::SetHovered(int logicalIndex) {
  // Repainting happens only when the hovered section changes, not on every mouse move.
  if (logicalIndex == hovered_) return;
  hovered_ = logicalIndex;
  viewport()->update();
}

// --- GridFooter ---------------------------------------------------------------------------

GridFooter::GridFooter(FrozenView* view, ComparacaoModel* model, QWidget* parent)
    : QWidget(parent), view_(view), model_(model) {
  QHeaderView* header = view_->horizontalHeader();
  const auto repaint = [this] { update(); };
  // Nothing about positions is stored: each header change, horizontal scroll or new summary text
  // just repaints, and paintEvent reads the geometry again.
  connect(header, &QHeaderView::sectionResized, this, repaint);
  connect(header, &QHeaderView::sectionMoved, this, repaint);
  connect(header, &QHeaderView::sectionCountChanged, this, repaint);
  connect(header, &QHeaderView::geometriesChanged, this, repaint);
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
  connect(model_, &ComparacaoModel::SummariesChanged, this, repaint);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int GridFooter::ViewportLeft() const {
  // The view's cells start where its viewport starts, wherever the footer stands.
  return view_->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
}

QSize GridFooter::sizeHint() const {
  return QSize(100, fontMetrics().height() + 8);
}

QRect GridFooter::VisiblePart(std::size_t summary) const {
  const int origin = ViewportLeft();
  // The frozen width is clipped to the viewport, so a view narrower than its frozen columns shows
  // only them. With a viewport 800 wide and frozen columns 200 wide, frozen summaries show in x
  // 0..199 from the origin and the rest in 200..799.
  const int frozen = std::min(view_->FrozenWidth(), view_->viewport()->width());
  if (view_->IsFrozen(ComparacaoModel::ColumnOfSummary(summary))) {
    return QRect(origin, 0, frozen, height());
  }
  return QRect(origin + frozen, 0, view_->viewport()->width() - frozen, height());
}

QRect GridFooter::SummaryRect(std::size_t summary) const {
  const QHeaderView* header = view_->horizontalHeader();
  const int column = ComparacaoModel::ColumnOfSummary(summary);
  // A hidden column has no cell, and paintEvent skips the empty rectangle.
  if (header->isSectionHidden(column)) return QRect();
  // A frozen column stands where it would with nothing scrolled.
  const int left = view_->IsFrozen(column) ? header->sectionPosition(column)
                                           : header->sectionViewportPosition(column);
  const QRect cell(ViewportLeft() + left, 0, header->sectionSize(column), height());
  // A cell that misses its own visible part, because it is scrolled out of the viewport or lies
  // wholly under the frozen columns, yields an empty rectangle.
  return cell.intersects(VisiblePart(summary)) ? cell : QRect();
}

int GridFooter::TextWidthInCell(int cellWidth) {
  // The cell's box is inset by 1 and 2 pixels, the text by 3 more on each side.
  return cellWidth - 9;
}

int GridFooter::WidthForSummary(std::size_t summary) const {
  // This adds the 9 pixels TextWidthInCell takes away, plus one spare: text 60 pixels wide asks
  // for 70, leaving 61 of room.
  return fontMetrics().horizontalAdvance(model_->SummaryText(summary)) + 9 + 1;
}

QFont GridFooter::SummaryFont(std::size_t summary) const {
  QFont shown = font();
  const QString text = model_->SummaryText(summary);
  const int room = TextWidthInCell(
      view_->horizontalHeader()->sectionSize(ComparacaoModel::ColumnOfSummary(summary)));
  // Smaller by steps of a tenth until the whole number fits; a tiny text is still whole.
  const bool inPixels = shown.pointSizeF() <= 0;
  qreal size = inPixels ? shown.pixelSize() : shown.pointSizeF();
  // Each step keeps 90% of the size and never goes below 1, where the loop stops even if the text
  // is still too wide. In pixels the size is truncated on each step: 12 gives 10, then 9.
  while (QFontMetrics(shown).horizontalAdvance(text) > room && size > 1) {
    size = std::max<qreal>(1, size * 0.9);
    if (inPixels) {
      shown.setPixelSize(int(size));
    } else {
      shown.setPointSizeF(size);
    }
  }
  return shown;
}

void GridFooter::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, 0, width(), 0);
  for (std::size_t i = 0; i < ComparacaoModel::Summaries().size(); ++i) {
    const QRect cell = SummaryRect(i);
    if (cell.isEmpty()) continue;
    // The clip makes a scrolling column's box cut off at the frozen columns' edge instead of being
    // drawn over them.
    painter.setClipRect(VisiblePart(i));
    // The box is inset by 1 on the left and 2 on the other sides, and the text by 3 more on each
    // side: 1 + 2 + 3 + 3 = 9, the amount TextWidthInCell removes.
    const QRect box = cell.adjusted(1, 2, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box);
    painter.setPen(palette().color(QPalette::ButtonText));
    // The fitting font is worked out again for each summary on every paint, so a column resize
    // takes effect at once.
    painter.setFont(SummaryFont(i));
    painter.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                     model_->SummaryText(i));
  }
}

// --- FilterBar ----------------------------------------------------------------------------

FilterBar::FilterBar(ComparacaoModel* model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      description_(new QLabel(this)),
      criteria_(new QHBoxLayout()),
      search_(new QLineEdit(this)),
      clear_(new QPushButton(QStringLiteral("Limpar fil&tro"), this)) {
  setObjectName(QStringLiteral("barraFiltro"));
  description_->setObjectName(QStringLiteral("barraFiltroTexto"));
  clear_->setObjectName(QStringLiteral("barraFiltroLimpar"));
  // The button takes no focus, so clicking it leaves keyboard focus where it was.
  clear_->setFocusPolicy(Qt::NoFocus);
  search_->setObjectName(QStringLiteral("gridProcura"));
  search_->setPlaceholderText(QStringLiteral("valor na coluna atual"));
  search_->setClearButtonEnabled(true);
  // The field is at least as wide as 24 zeros in the bar's font.
  search_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(24, u'0')));
  auto* searchLabel = new QLabel(QStringLiteral("Pr&ocurar:"), this);
  searchLabel->setObjectName(QStringLiteral("barraFiltroProcura"));
  // The buddy makes the label's mnemonic move focus into the search field.
  searchLabel->setBuddy(search_);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(4);
  layout->addWidget(new QLabel(QStringLiteral("Filtro:"), this));
  layout->addWidget(description_);
  criteria_->setSpacing(4);
  layout->addLayout(criteria_);
  // The stretch keeps the label and the criteria at the left and pushes the search and clear
  // controls to the right.
  layout->addStretch(1);
  layout->addWidget(searchLabel);
  layout->addWidget(search_);
  layout->addSpacing(8);
  layout->addWidget(clear_);

  connect(clear_, &QPushButton::clicked, model_, &ComparacaoModel::ClearFilter);
  connect(model_, &ComparacaoModel::FilterChanged, this, &FilterBar::Refresh);
  // Refresh runs once here so that a filter already in the model shows at once.
  Refresh();
}

QString FilterBar::Description() const {
  QStringList parts;
  for (const auto& [column, criterion] : model_->Filter()) {
    // This yields one piece per criterion, in the order the model's filter iterates.
    parts << model_->Describe(column, criterion);
  }
  return parts.isEmpty() ? QStringLiteral("(nenhum)") : parts.join(QStringLiteral(" e "));
}

void FilterBar::Refresh() {
  // takeAt only detaches an item from the layout, so both the old chip and its layout item are
  // deleted until the layout is empty.
  while (QLayoutItem* item = criteria_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const bool active = !model_->Filter().empty();
  description_->setVisible(!active);
  // Shown only while no filter is active: where to find the column filters.
  description_->setText(Description() +
                        QStringLiteral(" - para filtrar, clique na seta que aparece no título "
                                       "da coluna"));
  int index = 0;
  for (const auto& [column, criterion] : model_->Filter()) {
    auto* chip = new QToolButton(this);
    chip->setObjectName(QStringLiteral("barraFiltroCriterio%1").arg(index++));
    chip->setText(model_->Describe(column, criterion) + QStringLiteral("  \u00D7"));
    chip->setAutoRaise(false);
    chip->setFocusPolicy(Qt::NoFocus);
    const int col = column;
    connect(
        chip, &QToolButton::clicked, this, [this, col] { model_->SetCriterion(col, std::nullopt); },
        Qt::QueuedConnection);
    criteria_->addWidget(chip);
  }
  // Clearing is possible only while some criterion is set.
  clear_->setEnabled(active);
}

// --- ColumnFilterPopup --------------------------------------------------------------------

ColumnFilterPopup::ColumnFilterPopup(ComparacaoModel* model, int column, QWidget* parent)
    : QFrame(parent, Qt::Popup),
      model_(model),
      column_(column),
      values_(model->DistinctValues(column)),
      search_(new QLineEdit(this)),
      list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("filtroColuna"));
  // The popup is freed after it closes, and that deletion is deferred, which lets Choose still
  // reach model_ and column_ after close().
  setAttribute(Qt::WA_DeleteOnClose);
  // A popup is a window of its own: it takes the grid's font only when asked to.
  setAttribute(Qt::WA_WindowPropagation);
  // The parent is dereferenced here, so it must not be null.
  setFont(parent->font());
  setFrameStyle(QFrame::Box | QFrame::Plain);
  search_->setObjectName(QStringLiteral("filtroColunaProcura"));
  search_->setPlaceholderText(QStringLiteral("Procurar valor..."));
  search_->setClearButtonEnabled(true);
  list_->setObjectName(QStringLiteral("filtroColunaValores"));
  list_->setUniformItemSizes(true);

  texts_.reserve(values_.size());
  // The display texts are made once: texts_[i] belongs to values_[i], and Fill stores i as the
  // item's choice.
  for (const table::Cell& value : values_) texts_.push_back(model_->DisplayText(column_, value));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(3);
  layout->addWidget(search_);
  layout->addWidget(list_);

  // This filter lets the search field pass navigation keys to the list while keeping focus.
  search_->installEventFilter(this);
  connect(search_, &QLineEdit::textChanged, this, &ColumnFilterPopup::Fill);
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    // Enter picks the current row, which Fill sets after each change of the search.
    if (const QListWidgetItem* item = list_->currentItem())
      Choose(item->data(Qt::UserRole).toInt());
  });
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Choose(item->data(Qt::UserRole).toInt()); });
  // itemActivated covers Enter and double-click inside the list itself.
  connect(list_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { Choose(item->data(Qt::UserRole).toInt()); });
  Fill(QString());
}

bool ColumnFilterPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown) {
      // The keys go to the list, and returning true keeps the line edit from also handling them.
      QApplication::sendEvent(list_, event);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void ColumnFilterPopup::Fill(const QString& search) {
  // The list is rebuilt from texts_ on every change of the search text.
  list_->clear();
  const auto add = [this](const QString& text, int choice) {
    auto* item = new QListWidgetItem(text, list_);
    item->setData(Qt::UserRole, choice);
    // The "more" line cannot be selected or clicked, and Choose ignores its value as well.
    if (choice == kMore) item->setFlags(Qt::NoItemFlags);
  };
  add(QStringLiteral("(Todos)"), kAll);
  add(QStringLiteral("(Vazios)"), kEmpty);
  add(QStringLiteral("(Não vazios)"), kNotEmpty);
  int listed = 0;
  int more = 0;
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    // Matching is by case-insensitive substring on the display text; an empty search keeps every
    // value.
    if (!search.isEmpty() && !texts_[i].contains(search, Qt::CaseInsensitive)) continue;
    // With 1500 matches, 1000 are listed and a last line counts the other 500.
    if (listed < kMaxListed) {
      add(texts_[i], int(i));
      ++listed;
    } else {
      ++more;
    }
  }
  if (more > 0) {
    add(QStringLiteral("... mais %1 valores: digite para procurar").arg(more), kMore);
  }
  // With a search typed, Enter picks the first value found.
  list_->setCurrentRow(search.isEmpty() || list_->count() == 3 ? 0 : 3);
}

void ColumnFilterPopup::Choose(int choice) {
  using Kind = ComparacaoModel::Criterion::Kind;
  std::optional<ComparacaoModel::Criterion> criterion;
  switch (choice) {
    case kMore:
      return;
    case kAll:
      break;
    case kEmpty:
      criterion = ComparacaoModel::Criterion{Kind::Empty, {}};
      break;
    case kNotEmpty:
      criterion = ComparacaoModel::Criterion{Kind::NotEmpty, {}};
      break;
    default:
      // The index comes from Fill and points into values_.
      criterion = ComparacaoModel::Criterion{Kind::Equals, values_.at(std::size_t(choice))};
      break;
  }
  // The popup closes before the model changes; its deletion waits, so the call below still has its
  // members.
  close();
  model_->SetCriterion(column_, criterion);
}

void ColumnFilterPopup::ShowBelow(const QRect& anchor) {
  const QFontMetrics metrics(font());
  int width = std::max(anchor.width(), metrics.horizontalAdvance(QStringLiteral("(Não vazios)")));
  // Only the first 200 rows are measured, which bounds the cost on long lists.
  for (int i = 0; i < list_->count() && i < 200; ++i) {
    width = std::max(width, metrics.horizontalAdvance(list_->item(i)->text()));
  }
  // The widest text gets 48 pixels more and is capped at 480: 300 gives 348, and 500 gives 480.
  width = std::min(width + 48, 480);
  // At most 16 rows of font height plus 4, then the search field and 16 pixels. With a 15-pixel
  // font and 20 items, that is 16 × 19 = 304 pixels plus the field and 16.
  const int height =
      std::min(list_->count(), 16) * (metrics.height() + 4) + search_->sizeHint().height() + 16;
  // The popup's right edge lines up with the anchor's, just below it.
  QPoint topLeft(anchor.right() - width + 1, anchor.bottom() + 1);
  if (const QScreen* screen = QApplication::screenAt(anchor.center())) {
    const QRect area = screen->availableGeometry();
    // Only the horizontal position is kept inside the screen's available area. The max keeps the
    // clamp's range valid when the popup is wider than that area.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width)));
  }
  setGeometry(QRect(topLeft, QSize(width, height)));
  show();
  // Focus starts in the search field, so typing narrows the list at once.
  search_->setFocus();
}

}  // namespace ruz::app
