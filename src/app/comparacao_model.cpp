/*
 * Presents a WorkingTable to Qt views as rows of comparison fields plus a last column for each
 * row's divergence category. The model observes the table; Rebuild makes one pass over the table
 * positions, keeps those that pass every column's filter criterion, adds them to the footer totals
 * and optionally sorts them, storing only positions in rows_. Cells are read from the table only
 * when a view asks for them. Categories are held per table position, set from outside and dropped
 * when the table changes; row changes are coalesced into one deferred rebuild, while removals and
 * resets rebuild at once.
 */
#include "app/comparacao_model.h"

#include <QTimer>
#include <algorithm>
#include <numeric>

#include "base/text_encoding.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using F = table::CamposComparacao;

// Orders cells of one field: null first, then by value.
int CompareCells(const table::Cell& a, const table::Cell& b) {
  // Cells of different alternatives order by the alternative's index alone.
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  if (const auto* x = std::get_if<std::int32_t>(&a)) {
    const auto y = std::get<std::int32_t>(b);
    return *x < y ? -1 : (y < *x ? 1 : 0);
  }
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return *x < y ? -1 : (y < *x ? 1 : 0);
  }
  if (const auto* x = std::get_if<std::string>(&a)) return x->compare(std::get<std::string>(b));
  // Alternatives other than int32, double and string always compare equal.
  return 0;
}

bool IsNull(const table::Cell& cell) {
  return std::holds_alternative<std::monostate>(cell);
}

bool IsNumeric(table::FieldType type) {
  // Integer and money columns are the ones data() aligns right.
  return type == table::FieldType::kInteger || type == table::FieldType::kMoney;
}

}  // namespace

const std::vector<ComparacaoModel::Column>& ComparacaoModel::Columns() {
  // Model columns in this order with their design width, scaled by the grid; 0 means the grid
  // measures it. The divergence column comes after all of these.
  static const std::vector<Column> kColumns = {
      {F::Chave, 0},          {F::NumeroNotaBanco, 95},  {F::NumeroNotaXML, 97},
      {F::ValorBanco, 81},    {F::ValorXML, 87},         {F::ValorBancoInut, 83},
      {F::DataCaixa, 64},     {F::DataBanco, 0},         {F::DataXML, 0},
      {F::SerieBanco, 0},     {F::SerieXML, 0},          {F::SituacaoBanco, 76},
      {F::SituacaoXML, 78},   {F::NotaOriginalBanco, 0}, {F::ExistemAmbos, 87},
      {F::ValoresIguais, 70}, {F::FiltroCSV, 49},        {F::SemChaveBanco, 98},
      {F::Codigo_Prod, 67},   {F::CFOP_Prod, 73},        {F::CST_CSOSN, 65},
      {F::Bruto_Prod, 77},    {F::Acrescimo_Prod, 82},   {F::Desconto_Prod, 79},
      {F::Total_Prod, 0},
  };
  return kColumns;
}

const std::vector<ComparacaoModel::Summary>& ComparacaoModel::Summaries() {
  // Footer totals: Count counts non-null cells, Sum adds money. Every field here is also in
  // Columns, which ColumnOfSummary relies on to find its column.
  static const std::vector<Summary> kSummaries = {
      {F::ValorBanco, SummaryKind::Sum},     {F::ValorXML, SummaryKind::Sum},
      {F::Chave, SummaryKind::Count},        {F::ValorBancoInut, SummaryKind::Sum},
      {F::Acrescimo_Prod, SummaryKind::Sum}, {F::Bruto_Prod, SummaryKind::Sum},
      {F::Desconto_Prod, SummaryKind::Sum},  {F::Total_Prod, SummaryKind::Sum},
  };
  return kSummaries;
}

table::Cell ComparacaoModel::CategoryValue(analise::Categoria category) {
  return std::int32_t(category);
}

int ComparacaoModel::ColumnOfSummary(std::size_t summary) {
  const std::size_t field = Summaries().at(summary).field;
  const auto& columns = Columns();
  const auto it = std::find_if(columns.begin(), columns.end(),
                               [field](const Column& c) { return c.field == field; });
  return int(it - columns.begin());
}

ComparacaoModel::ComparacaoModel(const RegionalSettings& settings, QObject* parent)
    : QAbstractTableModel(parent),
      settings_(settings),
      fields_(table::CamposDaComparacao()),
      summaryValues_(Summaries().size(), 0) {}

ComparacaoModel::~ComparacaoModel() {
  // Stops the table's notifications before the model is gone.
  if (table_ != nullptr) table_->RemoveObserver(this);
}

void ComparacaoModel::Attach(table::WorkingTable* table) {
  if (table_ != nullptr) table_->RemoveObserver(this);
  // The categories were those of the rows the table had when they were given.
  if (table != table_) categories_.clear();
  table_ = table;
  if (table_ != nullptr) table_->AddObserver(this);
  // Rebuilt at once, also when detaching: with no table rows_ ends empty and the views show no
  // rows.
  Rebuild();
}

std::size_t ComparacaoModel::PositionOfRow(int row) const {
  // Model row to table position; at() throws for a row out of range.
  return rows_.at(std::size_t(row));
}

std::optional<int> ComparacaoModel::RowOfPosition(std::size_t position) const {
  // Linear search over the shown rows; used to find a remembered row again after a reset.
  const auto it = std::find(rows_.begin(), rows_.end(), position);
  if (it == rows_.end()) return std::nullopt;
  return int(it - rows_.begin());
}

std::size_t ComparacaoModel::FieldOfColumn(int column) const {
  return Columns().at(std::size_t(column)).field;
}

QString ComparacaoModel::FieldName(int column) const {
  // The divergence column has no table field, so its name is fixed.
  if (column == DivergenceColumn()) return QStringLiteral("Divergência");
  return QString::fromStdString(fields_.at(FieldOfColumn(column)).name);
}

table::FieldType ComparacaoModel::TypeOfColumn(int column) const {
  // Treated as text: aligned left, and given no width sample by the grid.
  if (column == DivergenceColumn()) return table::FieldType::kWideText;
  return fields_.at(FieldOfColumn(column)).type;
}

QString ComparacaoModel::DisplayText(int column, const table::Cell& value) const {
  // Null cells show as empty text whatever the column's type.
  if (IsNull(value)) return QString();
  if (column == DivergenceColumn()) {
    // The divergence cell holds the category as an int32, as CategoryValue makes it.
    const std::string_view name =
        analise::NomeDaCategoria(analise::Categoria(std::get<std::int32_t>(value)));
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
  }
  const std::size_t field = FieldOfColumn(column);
  switch (fields_.at(field).type) {
    case table::FieldType::kMoney:
      return settings_.FormatMoney(table::MoneyOf(value));
    case table::FieldType::kDate:
      return settings_.FormatDate(base::DateTime(std::get<double>(value)));
    case table::FieldType::kTime:
      return QString::fromStdString(
          base::FormatLongTime(base::DateTime(std::get<double>(value)), settings_.formats));
    case table::FieldType::kInteger:
      return QString::number(std::get<std::int32_t>(value));
    case table::FieldType::kWideText:
      return QString::fromStdString(std::get<std::string>(value));
    case table::FieldType::kNarrowText:
      // Narrow text is converted with Win1252ToUtf8; wide text is taken as UTF-8 already.
      return QString::fromStdString(base::Win1252ToUtf8(std::get<std::string>(value)));
  }
  return QString();
}

// --- Filter -------------------------------------------------------------------------------

void ComparacaoModel::SetCriterion(int column, std::optional<Criterion> criterion) {
  if (criterion) {
    // Replaces any earlier criterion of the column: one criterion per column, and a row must pass
    // all of them.
    filter_[column] = *criterion;
  } else if (filter_.erase(column) == 0) {
    // Clearing a column that had no criterion changes nothing, so there is no rebuild and no
    // signal.
    return;
  }
  Rebuild();
  emit FilterChanged();
}

void ComparacaoModel::ClearFilter() {
  if (filter_.empty()) return;
  filter_.clear();
  Rebuild();
  emit FilterChanged();
}

QString ComparacaoModel::Describe(int column, const Criterion& criterion) const {
  switch (criterion.kind) {
    case Criterion::Kind::Empty:
      return QStringLiteral("%1 está vazio").arg(FieldName(column));
    case Criterion::Kind::NotEmpty:
      return QStringLiteral("%1 não está vazio").arg(FieldName(column));
    case Criterion::Kind::OneOf: {
      // A named OneOf criterion is described by its name instead of its values.
      if (!criterion.name.isEmpty()) {
        return QStringLiteral("%1: %2").arg(FieldName(column), criterion.name);
      }
      QStringList values;
      for (const table::Cell& value : criterion.values) values << DisplayText(column, value);
      // E.g. values 1 and 3 in column X give "X = 1 ou 3".
      return QStringLiteral("%1 = %2").arg(FieldName(column), values.join(QStringLiteral(" ou ")));
    }
    case Criterion::Kind::Equals:
      break;
  }
  return QStringLiteral("%1 = %2").arg(FieldName(column), DisplayText(column, criterion.value));
}

std::optional<analise::Categoria> ComparacaoModel::CategoryAt(std::size_t position) const {
  // Indexed by table position; positions past the end of categories_, such as rows added since the
  // categories were set, or marked kNoCategory, have none.
  if (position >= categories_.size() || categories_[position] == kNoCategory) return std::nullopt;
  return analise::kCategorias[categories_[position]];
}

table::Cell ComparacaoModel::CellOf(std::size_t position, int column) const {
  if (column != DivergenceColumn()) return table_->CellAt(position, FieldOfColumn(column));
  const auto category = CategoryAt(position);
  // Rows without a category give a null cell, so Empty and NotEmpty work on the divergence column
  // too.
  return category ? CategoryValue(*category) : table::Cell();
}

bool ComparacaoModel::Accepts(std::size_t position, const Criterion& criterion, int column) const {
  const table::Cell cell = CellOf(position, column);
  const bool money = TypeOfColumn(column) == table::FieldType::kMoney;
  const auto equal = [&](const table::Cell& value) {
    // Money compares as currency on both sides, so a value picked from the list, stored there as a
    // double, still matches its cell; a null cell never equals a money value.
    if (money) return !IsNull(cell) && table::MoneyOf(cell) == table::MoneyOf(value);
    return cell == value;
  };
  switch (criterion.kind) {
    case Criterion::Kind::Empty:
      return IsNull(cell);
    case Criterion::Kind::NotEmpty:
      return !IsNull(cell);
    case Criterion::Kind::OneOf:
      return std::any_of(criterion.values.begin(), criterion.values.end(), equal);
    case Criterion::Kind::Equals:
      break;
  }
  return equal(criterion.value);
}

bool ComparacaoModel::PassesFilter(std::size_t position, std::optional<int> exceptColumn) const {
  for (const auto& [column, criterion] : filter_) {
    // DistinctValues skips a column's own criterion this way, so its list still offers the values
    // that criterion hides.
    if (column == exceptColumn) continue;
    if (!Accepts(position, criterion, column)) return false;
  }
  return true;
}

std::vector<table::Cell> ComparacaoModel::DistinctValues(int column) const {
  std::vector<table::Cell> values;
  if (table_ == nullptr || !table_->IsOpen()) return values;
  const bool money = TypeOfColumn(column) == table::FieldType::kMoney;
  const std::size_t count = table_->RowCount();
  for (std::size_t position = 0; position < count; ++position) {
    // Rows hidden by the other columns' filters contribute no values.
    if (!PassesFilter(position, column)) continue;
    table::Cell cell = CellOf(position, column);
    if (IsNull(cell)) continue;
    // Money compares at four decimals, as it is read.
    if (money) cell = table::MoneyOf(cell).ToDouble();
    values.push_back(std::move(cell));
  }
  std::sort(values.begin(), values.end(),
            [](const table::Cell& a, const table::Cell& b) { return CompareCells(a, b) < 0; });
  // std::unique removes only adjacent equal cells, which the sort has put together.
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// --- Search -------------------------------------------------------------------------------

std::optional<int> ComparacaoModel::FindRow(int column, const QString& text, int start) const {
  const int count = rowCount();
  if (text.isEmpty() || count == 0 || table_ == nullptr) return std::nullopt;
  // Brings start into 0..count-1, negatives included: with 10 rows, 10 gives 0 and -1 gives 9.
  const int first = (start % count + count) % count;
  for (int i = 0; i < count; ++i) {
    const int row = (first + i) % count;
    const QString shown = DisplayText(column, CellOf(PositionOfRow(row), column));
    // Matches the text as shown, case-insensitive, anywhere in it; each row is tried once, going
    // round past the end.
    if (shown.contains(text, Qt::CaseInsensitive)) return row;
  }
  return std::nullopt;
}

// --- Footer -------------------------------------------------------------------------------

void ComparacaoModel::AddToSummaries(std::size_t position) {
  const auto& summaries = Summaries();
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    const table::Cell cell = table_->CellAt(position, summaries[i].field);
    if (summaries[i].kind == SummaryKind::Count) {
      summaryValues_[i] += IsNull(cell) ? 0 : 1;
    } else {
      // Money is added in integer units, in 64 bits.
      summaryValues_[i] += table::MoneyOf(cell).Units();
    }
  }
}

QString ComparacaoModel::SummaryText(std::size_t summary) const {
  const std::int64_t value = summaryValues_.at(summary);
  if (Summaries().at(summary).kind == SummaryKind::Count) {
    // Counts are formatted as integers by the locale; sums turn back from units into money.
    return settings_.locale.toString(static_cast<qlonglong>(value));
  }
  return settings_.FormatMoney(base::Currency::FromUnits(value));
}

// --- Rows ---------------------------------------------------------------------------------

void ComparacaoModel::Rebuild() {
  beginResetModel();
  // Clearing the flag makes a rebuild scheduled earlier do nothing when its timer fires.
  rebuildPending_ = false;
  rows_.clear();
  // Totals cover only the rows that pass the filter.
  std::fill(summaryValues_.begin(), summaryValues_.end(), 0);
  if (table_ != nullptr && table_->IsOpen()) {
    // One pass in table order: reading the positions in sequence is what the table does fastest,
    // and every read of one row hits the row the table found last.
    const std::size_t count = table_->RowCount();
    const bool sorting = sortColumn_ >= 0;
    std::vector<table::Cell> keys;
    rows_.reserve(count);
    if (sorting) keys.reserve(count);
    for (std::size_t position = 0; position < count; ++position) {
      if (!PassesFilter(position, std::nullopt)) continue;
      rows_.push_back(std::uint32_t(position));
      AddToSummaries(position);
      // The sort key of each kept row is read once, in the same pass.
      if (sorting) keys.push_back(CellOf(position, sortColumn_));
    }
    if (sorting) {
      // Sort an index over the keys read once, not the rows through the model.
      std::vector<std::uint32_t> order(rows_.size());
      std::iota(order.begin(), order.end(), 0u);
      const bool descending = sortOrder_ == Qt::DescendingOrder;
      // Stable, so rows with equal keys stay in table order in either direction; descending
      // inverts the test, not the result.
      std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = CompareCells(keys[a], keys[b]);
        return descending ? c > 0 : c < 0;
      });
      std::vector<std::uint32_t> sorted(rows_.size());
      // E.g. rows_ = {2, 5, 7} with order {2, 0, 1} gives {7, 2, 5}.
      for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = rows_[order[i]];
      rows_ = std::move(sorted);
    }
  }
  endResetModel();
  // After the reset, so the grid can widen columns for the new totals.
  emit SummariesChanged();
}

void ComparacaoModel::ScheduleRebuild() {
  // At most one rebuild is queued: many row changes in one pass of the event loop cost one
  // rebuild.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  // A zero-delay timer fires once control is back in the event loop; `this` as context drops it if
  // the model is destroyed first.
  QTimer::singleShot(0, this, [this] {
    if (rebuildPending_) Rebuild();
  });
}

void ComparacaoModel::TableReset() {
  // Other rows, or none: the categories were not theirs.
  categories_.clear();
  Rebuild();
}

void ComparacaoModel::RowInserted(std::size_t position) {
  // Rows shown keep pointing at the same table rows until the rebuild shows the new one; a row
  // added at the end (the usual case) moves none of them.
  if (position + 1 < table_->RowCount()) {
    for (std::uint32_t& row : rows_) {
      if (row >= position) ++row;
    }
    // The new row has no category until the next analysis; the others keep theirs.
    if (position < categories_.size()) {
      // Past the end of categories_ nothing is added, since CategoryAt already gives no category
      // there.
      categories_.insert(categories_.begin() + std::ptrdiff_t(position), kNoCategory);
    }
  }
  ScheduleRebuild();
}

// The cells are read from the table when painted; what may change is whether the row passes
// the filter and where it sorts, which the rebuild works out once for many changes.
void ComparacaoModel::RowChanged(std::size_t /*position*/) {
  ScheduleRebuild();
}

void ComparacaoModel::RowRemoved(std::size_t position) {
  if (position < categories_.size()) {
    categories_.erase(categories_.begin() + std::ptrdiff_t(position));
  }
  // Rebuilt at once rather than scheduled: rows_ is not adjusted here and may still hold the
  // removed position or one past the new end.
  Rebuild();
}

// The table's current row does not affect this model.
void ComparacaoModel::CurrentRowChanged(std::optional<std::size_t> /*position*/) {}

int ComparacaoModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no item has children.
  return parent.isValid() ? 0 : int(rows_.size());
}

int ComparacaoModel::columnCount(const QModelIndex& parent) const {
  // The divergence column is the last one.
  return parent.isValid() ? 0 : DivergenceColumn() + 1;
}

QVariant ComparacaoModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || table_ == nullptr) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      // Read from the table at each paint, not cached.
      return DisplayText(index.column(), CellOf(PositionOfRow(index.row()), index.column()));
    case Qt::TextAlignmentRole: {
      const Qt::Alignment horizontal =
          IsNumeric(TypeOfColumn(index.column())) ? Qt::AlignRight : Qt::AlignLeft;
      return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
      if (const auto category = CategoryOfRow(index.row())) {
        const QColor& color = categoryColors_[std::size_t(*category)];
        // An invalid colour leaves the row with the view's own background.
        if (color.isValid()) return color;
      }
      return QVariant();
    case Qt::DecorationRole:
      // Only the divergence column shows the swatch.
      if (index.column() != DivergenceColumn()) return QVariant();
      if (const auto category = CategoryOfRow(index.row())) {
        return categorySwatches_[std::size_t(*category)];
      }
      return QVariant();
    default:
      return QVariant();
  }
}

std::optional<analise::Categoria> ComparacaoModel::CategoryOfRow(int row) const {
  if (row < 0 || row >= rowCount()) return std::nullopt;
  return CategoryAt(PositionOfRow(row));
}

void ComparacaoModel::SetCategories(const std::vector<analise::Categoria>& categories) {
  // One category per table position, by index, each kept as a byte.
  categories_.resize(categories.size());
  std::transform(categories.begin(), categories.end(), categories_.begin(),
                 [](analise::Categoria c) { return std::uint8_t(c); });
  const int column = DivergenceColumn();
  // Rows pass the filter, and sort, by their categories only when those are asked for.
  if (filter_.contains(column) || sortColumn_ == column) {
    Rebuild();
  } else if (rowCount() > 0) {
    // Otherwise only the look changes: every cell repaints its text, background and swatch.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                     {Qt::DisplayRole, Qt::BackgroundRole, Qt::DecorationRole});
  }
}

void ComparacaoModel::SetCategoryColors(
    const std::array<QColor, analise::kQuantidadeDeCategorias>& colors,
    const std::array<QIcon, analise::kQuantidadeDeCategorias>& swatches) {
  categoryColors_ = colors;
  categorySwatches_ = swatches;
  // With no rows there is nothing to repaint.
  if (rowCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                     {Qt::BackgroundRole, Qt::DecorationRole});
  }
}

QVariant ComparacaoModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Horizontal headings show the field names; anything else comes from the base class.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return FieldName(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ComparacaoModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Selectable but never editable.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ComparacaoModel::sort(int column, Qt::SortOrder order) {
  // Asking again for the current sort does not rebuild; a column of -1 leaves rows in table order.
  if (column == sortColumn_ && order == sortOrder_) return;
  sortColumn_ = column;
  sortOrder_ = order;
  Rebuild();
}

}  // namespace ruz::app
