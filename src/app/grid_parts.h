#pragma once

#include <QFrame>
#include <QHeaderView>
#include <QWidget>
#include <vector>

#include "table/working_table.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace ruz::app {

class ComparacaoModel;
class FrozenView;

// The grid's column headings with a filter button at the right of a heading, shown while the
// mouse is over it and, highlighted, while that column has a filter (so the narrow columns keep
// their whole heading otherwise). A click on the button asks for the column's filter; a click
// anywhere else on the heading sorts as usual. The heading's text takes the room the button and
// the sort arrow leave, shortened with "..." rather than cut when it does not fit.
class FilterHeader final : public QHeaderView {
  Q_OBJECT

 public:
  FilterHeader(ComparacaoModel* model, QWidget* parent);

  // The filter button's rectangle of a section, in the header's coordinates; empty while the
  // button is not shown.
  QRect FilterButtonRect(int logicalIndex) const;
  bool ShowsFilterButton(int logicalIndex) const;
  // The width of the filter button and of the sort arrow beside it.
  int FilterButtonWidth() const;
  // The width a section needs to show its whole heading with both the sort arrow and the
  // filter button.
  int WidthForHeading(int logicalIndex) const;

 signals:
  void FilterButtonClicked(int logicalIndex, QRect globalButtonRect);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetHovered(int logicalIndex);
  int Margin() const;

  ComparacaoModel* model_;
  // Whether the press of the current click was on a filter button: its release must not sort.
  bool buttonPressed_ = false;
  int hovered_ = -1;
};

// The footer row: each summary drawn under its own column, following the columns when they are
// resized, moved or scrolled (a frozen column's summary stays with it, the others slide under
// it). A summary always shows all its digits: when its column is too narrow for the text, the
// text is drawn smaller until it fits.
class GridFooter final : public QWidget {
  Q_OBJECT

 public:
  GridFooter(FrozenView* view, ComparacaoModel* model, QWidget* parent);

  // Where a summary's cell is drawn, in the footer's coordinates; empty when its column is
  // hidden or scrolled out of sight.
  QRect SummaryRect(std::size_t summary) const;
  // The font a summary's text is drawn in: the footer's own, or a smaller one that makes the
  // whole text fit its cell.
  QFont SummaryFont(std::size_t summary) const;
  // The width a column needs for a summary's text in the footer's own font.
  int WidthForSummary(std::size_t summary) const;
  // The room for the text inside a cell of the given width.
  static int TextWidthInCell(int cellWidth);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the view's first column would start, in the footer's coordinates.
  int ViewportLeft() const;
  // The part of the footer a summary's cell shows in: under the frozen columns for theirs,
  // beside them for the others.
  QRect VisiblePart(std::size_t summary) const;

  FrozenView* view_;
  ComparacaoModel* model_;
};

// The always-visible filter bar above the grid: the active criteria, each one a button that
// removes it, the search field and a button that clears the criteria.
class FilterBar final : public QWidget {
  Q_OBJECT

 public:
  FilterBar(ComparacaoModel* model, QWidget* parent);

  // The text the bar shows for the filter: the criteria joined by " e ", or "(nenhum)".
  QString Description() const;
  QLineEdit* Search() const { return search_; }

 private:
  void Refresh();

  ComparacaoModel* model_;
  QLabel* description_;
  QHBoxLayout* criteria_;
  QLineEdit* search_;
  QPushButton* clear_;
};

// The drop-down list of a column's values, like a spreadsheet's auto-filter: "(Todos)" removes
// the column's filter, "(Vazios)" and "(Não vazios)" filter on emptiness, and a value keeps only
// the rows that hold it. The search field narrows the list; the arrow keys move in the list
// while typing, Enter picks, Esc closes.
class ColumnFilterPopup final : public QFrame {
  Q_OBJECT

 public:
  ColumnFilterPopup(ComparacaoModel* model, int column, QWidget* parent);

  // Shows the list under `anchor` (global coordinates).
  void ShowBelow(const QRect& anchor);

  // Items other than the three fixed ones that the list shows at most.
  static constexpr int kMaxListed = 1000;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(const QString& search);
  void Choose(int choice);

  ComparacaoModel* model_;
  int column_;
  std::vector<table::Cell> values_;
  std::vector<QString> texts_;
  QLineEdit* search_;
  QListWidget* list_;
};

}  // namespace ruz::app
