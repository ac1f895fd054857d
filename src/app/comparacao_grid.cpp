/*
 * Builds the comparison grid: a filter bar, a table view with frozen columns over its left edge, a
 * footer of totals and a scroll bar under the footer, all over one ComparacaoModel. The
 * constructor wires the parts in order: headers and model into the view, then the frozen overlay
 * and category colours, then the footer and the outer scroll bar that mirrors the view's hidden
 * one. Column widths come from design widths or samples, can be saved and restored by field name,
 * and are widened whenever a footer total would not fit. The current cell is kept by table
 * position across model resets, and an event filter catches key presses in the view and the search
 * field.
 */
#include "app/comparacao_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/comparacao_model.h"
#include "app/cores_divergencia.h"
#include "app/frozen_view.h"
#include "app/grid_parts.h"
#include "base/date_time.h"

namespace ruz::app {
namespace {

// A sample of the widest value a column usually holds, to size the columns left at the grid's
// default width.
QString WidestSample(table::FieldType type, const RegionalSettings& settings) {
  // Only money, date and integer columns get a sample; text and time columns get an empty string,
  // so without a design width they get just the padding, or the heading's width if that is wider.
  switch (type) {
    case table::FieldType::kMoney:
      return settings.FormatMoney(base::Currency::FromUnits(99999990000));
    case table::FieldType::kDate:
      return settings.FormatDate(base::DateTime::FromDate(2016, 12, 28));
    case table::FieldType::kInteger:
      return QStringLiteral("999999999");
    case table::FieldType::kWideText:
    case table::FieldType::kNarrowText:
    case table::FieldType::kTime:
      break;
  }
  return QString();
}

}  // namespace

ComparacaoGrid::ComparacaoGrid(const RegionalSettings& settings, const DesignScale& scale,
                               QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      scale_(scale),
      model_(new ComparacaoModel(settings, this)),
      bar_(new FilterBar(model_, this)),
      view_(new FrozenView(this)),
      header_(new FilterHeader(model_, view_)),
      frozenHeader_(nullptr),
      footer_(nullptr),
      scroll_(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName(QStringLiteral("gridComparacao"));
  view_->setObjectName(QStringLiteral("gridComparacaoView"));
  view_->setHorizontalHeader(header_);
  view_->setModel(model_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setAlternatingRowColors(true);
  view_->setWordWrap(false);
  view_->setCornerButtonEnabled(false);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed height of one text line plus six pixels: rows never grow to fit their content.
  view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // The category's swatch as tall as the text.
  view_->setIconSize(QSize(fontMetrics().height(), fontMetrics().height()));
  // Without this the rows would be sorted by the first column as soon as sorting is on.
  header_->setSortIndicator(-1, Qt::AscendingOrder);
  view_->setSortingEnabled(true);
  // The frozen columns get their own FilterHeader over the same model, so their headings carry
  // filter buttons too.
  frozenHeader_ = new FilterHeader(model_, view_);
  view_->Freeze(FrozenColumnList(), frozenHeader_);
  view_->Frozen()->setObjectName(QStringLiteral("gridComparacaoViewFixas"));
  // Needs the icon size set above: the swatches are drawn as tall as it.
  ColourCategories();

  // The footer lies between the rows and the scroll bar, so the view's own bar is replaced by
  // one that mirrors it under the footer.
  footer_ = new GridFooter(view_, model_, this);
  footer_->setObjectName(QStringLiteral("gridComparacaoRodape"));
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScrollBar* inner = view_->horizontalScrollBar();
  // The two bars only: the view changes its range while the grid is being destroyed, when the
  // grid's own members are gone.
  QScrollBar* outer = scroll_;
  // The outer bar copies range and steps from the view's and shows only when there is something to
  // scroll (maximum above minimum); `outer` as context drops the connection once that bar is gone.
  connect(inner, &QScrollBar::rangeChanged, outer, [outer, inner](int minimum, int maximum) {
    outer->setRange(minimum, maximum);
    outer->setPageStep(inner->pageStep());
    outer->setSingleStep(inner->singleStep());
    outer->setVisible(maximum > minimum);
  });
  // Value kept in step both ways; the loop ends because a scroll bar emits valueChanged only when
  // its value actually changes.
  connect(inner, &QScrollBar::valueChanged, scroll_, &QScrollBar::setValue);
  connect(scroll_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
  // Hidden until the view first reports a range.
  scroll_->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar_);
  // Only the view stretches; bar, footer and scroll bar keep their natural heights.
  layout->addWidget(view_, 1);
  layout->addWidget(footer_);
  layout->addWidget(scroll_);

  // Rebuilding, filtering or sorting moves rows, so the current cell is saved by table position
  // before a reset and looked up again after it.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &ComparacaoGrid::RememberCurrent);
  connect(model_, &QAbstractItemModel::modelReset, this, &ComparacaoGrid::RestoreCurrent);
  // Both the scrolling header and the frozen columns' header open the same value list for a
  // column.
  for (FilterHeader* header : {header_, frozenHeader_}) {
    connect(header, &FilterHeader::FilterButtonClicked, this,
            [this](int column, QRect) { OpenColumnFilter(column); });
  }
  connect(model_, &ComparacaoModel::SummariesChanged, this, &ComparacaoGrid::FitSummaries);
  QLineEdit* search = bar_->Search();
  // Typing searches from the current row, so it stays put while the text still matches; Enter
  // starts one row further. With no current cell row() is -1, which Search clamps to 0 and Enter
  // turns into 0.
  connect(search, &QLineEdit::textEdited, this, [this] { Search(view_->currentIndex().row()); });
  connect(search, &QLineEdit::returnPressed, this,
          [this] { Search(view_->currentIndex().row() + 1); });
  search->installEventFilter(this);
  view_->installEventFilter(this);
  // Last, so the widths use the font, icon size and headers set up above.
  ResetColumnWidths();
}

void ComparacaoGrid::ResetColumnWidths() {
  const QFontMetrics metrics(view_->font());
  const auto& columns = ComparacaoModel::Columns();
  // Each computed width gets two average characters plus room for the header's filter button.
  const int padding = metrics.averageCharWidth() * 2 + header_->FilterButtonWidth();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A nonzero design width is scaled by the window's design scale; 0 means the width is measured
    // from a sample.
    int width = scale_.X(columns[i].designWidth);
    if (columns[i].designWidth == 0) {
      const QString sample = WidestSample(model_->TypeOfColumn(int(i)), settings_);
      width = metrics.horizontalAdvance(sample) + padding;
    }
    // Never narrower than the heading with its sort arrow and filter button.
    header_->resizeSection(int(i), std::max(width, header_->WidthForHeading(int(i))));
  }
  // The access key: 44 digits.
  header_->resizeSection(0, metrics.horizontalAdvance(QString(44, u'8')) + padding);
  // The category's swatch and its longest name.
  int divergence = 0;
  for (const analise::Categoria category : analise::kCategorias) {
    divergence = std::max(divergence, metrics.horizontalAdvance(model_->DisplayText(
                                          ComparacaoModel::DivergenceColumn(),
                                          ComparacaoModel::CategoryValue(category))));
  }
  const int column = ComparacaoModel::DivergenceColumn();
  header_->resizeSection(column, std::max(divergence + view_->iconSize().width() + padding,
                                          header_->WidthForHeading(column)));
  // A footer total may still be wider than the column, so the summaries can widen some columns
  // further.
  FitSummaries();
}

// Logical indices: the divergence column and column 0, the key.
QList<int> ComparacaoGrid::FrozenColumnList() {
  return {ComparacaoModel::DivergenceColumn(), 0};
}

QTableView* ComparacaoGrid::View() const {
  return view_;
}

QTableView* ComparacaoGrid::FrozenColumns() const {
  return view_->Frozen();
}

void ComparacaoGrid::ColourCategories() {
  std::array<QIcon, analise::kQuantidadeDeCategorias> swatches;
  const int size = view_->iconSize().height();
  for (const analise::Categoria category : analise::kCategorias) {
    // Indexed by the category's underlying value, the same index the model uses to look up colours
    // and swatches.
    swatches[std::size_t(category)] = AmostraDaCategoria(category, palette(), size);
  }
  model_->SetCategoryColors(FundosDasCategorias(palette()), swatches);
}

void ComparacaoGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new palette redraws the categories' row colours and swatches from it.
  if (event->type() == QEvent::PaletteChange) ColourCategories();
}

QMap<QString, int> ComparacaoGrid::ColumnWidths() const {
  QMap<QString, int> widths;
  // Keyed by field name, as SetColumnWidths reads them back; the divergence column goes under its
  // fixed name.
  for (int column = 0; column < model_->columnCount(); ++column) {
    widths.insert(model_->FieldName(column), header_->sectionSize(column));
  }
  return widths;
}

void ComparacaoGrid::SetColumnWidths(const QMap<QString, int>& widths) {
  for (int column = 0; column < model_->columnCount(); ++column) {
    const auto width = widths.constFind(model_->FieldName(column));
    // Names with no column are ignored.
    if (width != widths.cend()) header_->resizeSection(column, *width);
  }
  // A saved width may be narrower than a footer total, which is then widened again.
  FitSummaries();
}

void ComparacaoGrid::FitSummaries() {
  for (std::size_t i = 0; i < ComparacaoModel::Summaries().size(); ++i) {
    const int column = ComparacaoModel::ColumnOfSummary(i);
    const int needed = footer_->WidthForSummary(i);
    // Only widens: a column already wide enough keeps its width.
    if (header_->sectionSize(column) < needed) header_->resizeSection(column, needed);
  }
}

int ComparacaoGrid::CurrentColumn() const {
  const QModelIndex current = view_->currentIndex();
  // Without a current cell, the column shown first, which after a column move need not be logical
  // column 0.
  return current.isValid() ? current.column() : header_->logicalIndex(0);
}

void ComparacaoGrid::FocusSearch() {
  bar_->Search()->setFocus(Qt::ShortcutFocusReason);
  bar_->Search()->selectAll();
}

void ComparacaoGrid::Search(int start) {
  const int column = CurrentColumn();
  // FindRow wraps around the rows; with no match the current cell stays where it was.
  if (const auto row = model_->FindRow(column, bar_->Search()->text(), std::max(start, 0))) {
    const QModelIndex index = model_->index(*row, column);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
  }
}

bool ComparacaoGrid::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are handled here; other events go to QWidget's handling.
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (watched == bar_->Search()) {
    // In the search field only Esc is taken; every other key reaches the field.
    if (key->key() != Qt::Key_Escape) return false;
    view_->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  if (watched != view_) return false;
  // The keypad flag is dropped so that arrows on the numeric keypad count like the others.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier)) {
    OpenColumnFilter(CurrentColumn());
    return true;
  }
  if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
      modifiers == Qt::ControlModifier) {
    // Setting the indicator is enough: with sorting enabled the view sorts when the indicator
    // changes, which reaches the model's sort.
    header_->setSortIndicator(CurrentColumn(),
                              key->key() == Qt::Key_Up ? Qt::AscendingOrder : Qt::DescendingOrder);
    return true;
  }
  // Any other key goes on to the view.
  return false;
}

void ComparacaoGrid::SetTable(table::WorkingTable* table) {
  model_->Attach(table);
}

void ComparacaoGrid::OpenColumnFilter(int column) {
  // Asked from the keyboard, the column may lie out of sight: it comes into view first.
  const int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : view_->rowAt(0);
  if (row >= 0) view_->scrollTo(model_->index(row, column));
  auto* popup = new ColumnFilterPopup(model_, column, this);
  // Under the heading the user sees: a frozen column's is the overlay's.
  const QHeaderView* header = view_->IsFrozen(column) ? frozenHeader_ : header_;
  // The heading's rectangle in global coordinates, which ShowBelow places the popup under.
  const QRect section(header->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0)),
                      QSize(header->sectionSize(column), header->height()));
  popup->ShowBelow(section);
}

void ComparacaoGrid::RememberCurrent() {
  const QModelIndex current = view_->currentIndex();
  // Cleared first, so a reset with no current cell restores nothing from an earlier one.
  currentPosition_.reset();
  // Runs before the reset, while rows_ still holds the old rows, so the row still maps to its
  // table position.
  if (current.isValid() && current.row() < model_->rowCount()) {
    currentPosition_ = model_->PositionOfRow(current.row());
    currentColumn_ = current.column();
  }
}

void ComparacaoGrid::RestoreCurrent() {
  if (!currentPosition_) return;
  // Nothing is selected if the saved table row no longer passes the filter or is gone; the column
  // is the one saved.
  if (const auto row = model_->RowOfPosition(*currentPosition_)) {
    const QModelIndex index = model_->index(*row, currentColumn_);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
  }
}

}  // namespace ruz::app
