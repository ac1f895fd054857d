#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "analise/categorias.h"
#include "app/regional_settings.h"
#include "table/working_table.h"

namespace ruz::app {

// The grid's read-only view of the comparison table: its columns in display order, the rows that
// pass the column filters in the chosen sort order, and the footer summaries over those rows.
//
// Beside the table's fields it has one computed column, "Divergência": the divergence category
// of each row as the last analysis gave it (SetCategories), which also colours the row. It comes
// after the fields' columns; the grid shows it first. It filters and sorts like any column (its
// values are the categories, in their order).
//
// The rows are kept as a vector of table positions, rebuilt in one pass when the filter or the
// sort changes, so 100,000 rows stay fluid (no per-row proxy signals). Changes the table reports
// while attached are gathered and applied once control returns to the event loop.
class ComparacaoModel final : public QAbstractTableModel, private table::TableObserver {
  Q_OBJECT

 public:
  struct Column {
    std::size_t field;
    int designWidth;  // pixels at 96 dpi; 0 for the grid's default width
  };
  // The grid's columns of the table's fields, in display order.
  static const std::vector<Column>& Columns();
  // The computed column "Divergência", after the fields' columns.
  static int DivergenceColumn() { return int(Columns().size()); }

  enum class SummaryKind { Sum, Count };
  struct Summary {
    std::size_t field;
    SummaryKind kind;
  };
  // The footer's summaries, in their order.
  static const std::vector<Summary>& Summaries();

  // One column's filter: its value equals a value, or it is empty, or it is not, or it is one
  // of some values (described by `name` when it has one: "Divergência: somente divergências").
  struct Criterion {
    enum class Kind { Equals, Empty, NotEmpty, OneOf };

    Criterion() = default;
    Criterion(Kind k, table::Cell v) : kind(k), value(std::move(v)) {}
    static Criterion OneOf(std::vector<table::Cell> values, QString name) {
      Criterion criterion(Kind::OneOf, {});
      criterion.values = std::move(values);
      criterion.name = std::move(name);
      return criterion;
    }

    Kind kind = Kind::Equals;
    table::Cell value;
    std::vector<table::Cell> values;  // OneOf
    QString name;                     // OneOf

    friend bool operator==(const Criterion&, const Criterion&) = default;
  };
  // The value of a category in the "Divergência" column.
  static table::Cell CategoryValue(analise::Categoria category);

  explicit ComparacaoModel(const RegionalSettings& settings, QObject* parent = nullptr);
  ~ComparacaoModel() override;

  // Shows `table` (nullptr detaches: the grid shows no rows and reads nothing).
  void Attach(table::WorkingTable* table);
  table::WorkingTable* Table() const { return table_; }

  // The table position shown on a grid row, and the grid row that shows a table position.
  std::size_t PositionOfRow(int row) const;
  std::optional<int> RowOfPosition(std::size_t position) const;

  // The table field a column shows; the "Divergência" column shows none.
  std::size_t FieldOfColumn(int column) const;
  QString FieldName(int column) const;
  table::FieldType TypeOfColumn(int column) const;
  // A value as the grid shows it (money in the currency format, dates in the short format,
  // categories by their names).
  QString DisplayText(int column, const table::Cell& value) const;

  // --- Divergence categories ------------------------------------------------------------
  // The category of each table row, by position, as analise::Analisar gives them; rows beyond
  // them (added since) have none. Rows the table inserts or removes later keep theirs.
  void SetCategories(const std::vector<analise::Categoria>& categories);
  std::optional<analise::Categoria> CategoryOfRow(int row) const;
  // The background of each category's rows, in analise::kCategorias order (invalid: none),
  // and the swatches the "Divergência" column shows.
  void SetCategoryColors(const std::array<QColor, analise::kQuantidadeDeCategorias>& colors,
                         const std::array<QIcon, analise::kQuantidadeDeCategorias>& swatches);

  // --- Filter -----------------------------------------------------------------------------
  void SetCriterion(int column, std::optional<Criterion> criterion);
  void ClearFilter();
  const std::map<int, Criterion>& Filter() const { return filter_; }
  // "FiltroCSV = X", "SituacaoXML está vazio".
  QString Describe(int column, const Criterion& criterion) const;
  // The distinct non-empty values of a column among the rows that pass the other columns'
  // criteria, in ascending order.
  std::vector<table::Cell> DistinctValues(int column) const;

  // --- Search -----------------------------------------------------------------------------
  // The first grid row from `start` on (past the last row: from the first), going round to the
  // top, whose value in `column` holds `text` (letter case aside); nothing when no row does or
  // the text is empty.
  std::optional<int> FindRow(int column, const QString& text, int start) const;

  // --- Footer -----------------------------------------------------------------------------
  // The value of each summary of Summaries() over the rows shown.
  const std::vector<std::int64_t>& SummaryValues() const { return summaryValues_; }
  QString SummaryText(std::size_t summary) const;
  // The model column a summary stands under.
  static int ColumnOfSummary(std::size_t summary);

  // --- QAbstractTableModel ----------------------------------------------------------------
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order) override;

 signals:
  void FilterChanged();
  void SummariesChanged();

 private:
  // table::TableObserver
  void TableReset() override;
  void RowInserted(std::size_t position) override;
  void RowChanged(std::size_t position) override;
  void RowRemoved(std::size_t position) override;
  void CurrentRowChanged(std::optional<std::size_t> position) override;

  void Rebuild();  // rows, order and summaries from the table, inside a model reset
  void ScheduleRebuild();
  // A row's value in a column: its field's cell, or its category.
  table::Cell CellOf(std::size_t position, int column) const;
  std::optional<analise::Categoria> CategoryAt(std::size_t position) const;
  bool Accepts(std::size_t position, const Criterion& criterion, int column) const;
  bool PassesFilter(std::size_t position, std::optional<int> exceptColumn) const;
  void AddToSummaries(std::size_t position);

  RegionalSettings settings_;
  std::vector<table::FieldDef> fields_;
  table::WorkingTable* table_ = nullptr;
  std::vector<std::uint32_t> rows_;
  std::map<int, Criterion> filter_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  std::vector<std::int64_t> summaryValues_;
  bool rebuildPending_ = false;
  // By table position: the category's index in analise::kCategorias, or kNoCategory.
  static constexpr std::uint8_t kNoCategory = 0xff;
  std::vector<std::uint8_t> categories_;
  std::array<QColor, analise::kQuantidadeDeCategorias> categoryColors_;
  std::array<QIcon, analise::kQuantidadeDeCategorias> categorySwatches_;
};

}  // namespace ruz::app
