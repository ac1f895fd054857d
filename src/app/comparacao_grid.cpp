#include "app/comparacao_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/comparacao_model.h"
#include "app/grid_parts.h"
#include "base/date_time.h"

namespace ruz::app {
namespace {

// A sample of the widest value a column usually holds, to size the columns left at the grid's
// default width.
QString WidestSample(table::FieldType type, const RegionalSettings& settings) {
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
      model_(new ComparacaoModel(settings, this)),
      bar_(new FilterBar(model_, this)),
      view_(new QTableView(this)),
      header_(new FilterHeader(model_, view_)),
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
  view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // Without this the rows would be sorted by the first column as soon as sorting is on.
  header_->setSortIndicator(-1, Qt::AscendingOrder);
  view_->setSortingEnabled(true);

  // The footer lies between the rows and the scroll bar, so the view's own bar is replaced by
  // one that mirrors it under the footer.
  footer_ = new GridFooter(view_, model_, this);
  footer_->setObjectName(QStringLiteral("gridComparacaoRodape"));
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScrollBar* inner = view_->horizontalScrollBar();
  connect(inner, &QScrollBar::rangeChanged, scroll_, [this, inner](int minimum, int maximum) {
    scroll_->setRange(minimum, maximum);
    scroll_->setPageStep(inner->pageStep());
    scroll_->setSingleStep(inner->singleStep());
    scroll_->setVisible(maximum > minimum);
  });
  connect(inner, &QScrollBar::valueChanged, scroll_, &QScrollBar::setValue);
  connect(scroll_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
  scroll_->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar_);
  layout->addWidget(view_, 1);
  layout->addWidget(footer_);
  layout->addWidget(scroll_);

  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &ComparacaoGrid::RememberCurrent);
  connect(model_, &QAbstractItemModel::modelReset, this, &ComparacaoGrid::RestoreCurrent);
  connect(header_, &FilterHeader::FilterButtonClicked, this,
          [this](int column, QRect) { OpenColumnFilter(column); });
  SetColumnWidths(settings, scale);
}

void ComparacaoGrid::SetColumnWidths(const RegionalSettings& settings, const DesignScale& scale) {
  const QFontMetrics metrics(view_->font());
  const auto& columns = ComparacaoModel::Columns();
  const int padding = metrics.averageCharWidth() * 2 + header_->FilterButtonWidth();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    int width = scale.X(columns[i].designWidth);
    if (columns[i].designWidth == 0) {
      const QString heading = model_->FieldName(int(i));
      const QString sample = WidestSample(model_->TypeOfColumn(int(i)), settings);
      width = std::max(metrics.horizontalAdvance(heading), metrics.horizontalAdvance(sample));
      width += padding;
    }
    header_->resizeSection(int(i), width);
  }
  // The access key: 44 digits.
  header_->resizeSection(0, metrics.horizontalAdvance(QString(44, u'8')) + padding);
}

void ComparacaoGrid::SetTable(table::WorkingTable* table) {
  model_->Attach(table);
}

void ComparacaoGrid::OpenColumnFilter(int column) {
  auto* popup = new ColumnFilterPopup(model_, column, this);
  const QRect section(header_->mapToGlobal(QPoint(header_->sectionViewportPosition(column), 0)),
                      QSize(header_->sectionSize(column), header_->height()));
  popup->ShowBelow(section);
}

void ComparacaoGrid::RememberCurrent() {
  const QModelIndex current = view_->currentIndex();
  currentPosition_.reset();
  if (current.isValid() && current.row() < model_->rowCount()) {
    currentPosition_ = model_->PositionOfRow(current.row());
    currentColumn_ = current.column();
  }
}

void ComparacaoGrid::RestoreCurrent() {
  if (!currentPosition_) return;
  if (const auto row = model_->RowOfPosition(*currentPosition_)) {
    const QModelIndex index = model_->index(*row, currentColumn_);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
  }
}

}  // namespace ruz::app
