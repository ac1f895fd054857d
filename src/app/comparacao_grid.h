#pragma once

#include <QMap>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>

#include "app/anchor_layout.h"
#include "app/regional_settings.h"
#include "table/working_table.h"

class QScrollBar;
class QTableView;

namespace ruz::app {

class ComparacaoModel;
class FilterBar;
class FilterHeader;
class FrozenView;
class GridFooter;

// The grid `gridComparacao`: the filter bar, the read-only table view `gridComparacaoView` of
// the comparison table, its footer of summaries and the horizontal scroll bar under the footer.
// Clicking a heading sorts; its filter button opens the column's value list; typing moves to
// the next row whose value in the focused column begins with what was typed.
//
// Each row takes the colour of its divergence category, which the "Divergência" column names.
// That column and the key (Chave) stay at the left while the others scroll sideways
// (`gridComparacaoViewFixas` shows them over the view's left edge).
//
// From the keyboard, in the table: F4 or Alt+Down opens the current column's value list,
// Ctrl+Up and Ctrl+Down sort by the current column in ascending and descending order. The bar's
// search field moves to the next row whose value in the current column holds the text typed
// (Enter: the one after); Esc goes back to the table.
class ComparacaoGrid final : public QWidget {
  Q_OBJECT

 public:
  ComparacaoGrid(const RegionalSettings& settings, const DesignScale& scale, QWidget* parent);

  // Binds the grid to the table, or detaches it (nullptr): then it shows no rows.
  void SetTable(table::WorkingTable* table);

  QTableView* View() const;
  // The view of the frozen columns, over the left edge of View().
  QTableView* FrozenColumns() const;
  // The header of the frozen columns.
  FilterHeader* FrozenHeader() const { return frozenHeader_; }
  ComparacaoModel* Model() const { return model_; }
  FilterBar* Bar() const { return bar_; }
  GridFooter* Footer() const { return footer_; }
  FilterHeader* Header() const { return header_; }
  // The logical columns that stay at the left: "Divergência" and the key.
  static QList<int> FrozenColumnList();

  // Opens the value list of a column's filter under its heading.
  void OpenColumnFilter(int column);
  // Puts the keyboard in the search field, its text selected.
  void FocusSearch();

  // The width of each column, by field name.
  QMap<QString, int> ColumnWidths() const;
  // Columns named in `widths` take that width; the others keep theirs.
  void SetColumnWidths(const QMap<QString, int>& widths);
  // Every column back at its first width.
  void ResetColumnWidths();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The column the keyboard commands act on: the current cell's, else the first.
  int CurrentColumn() const;
  void Search(int start);
  // Widens the columns whose footer summary would not fit.
  void FitSummaries();
  void RememberCurrent();
  void RestoreCurrent();
  // The categories' colours and swatches, from the grid's palette.
  void ColourCategories();

  RegionalSettings settings_;
  DesignScale scale_;
  ComparacaoModel* model_;
  FilterBar* bar_;
  FrozenView* view_;
  FilterHeader* header_;
  FilterHeader* frozenHeader_;
  GridFooter* footer_;
  QScrollBar* scroll_;
  // The table row and column that had the focus before the rows were rebuilt.
  std::optional<std::size_t> currentPosition_;
  int currentColumn_ = 0;
};

}  // namespace ruz::app
