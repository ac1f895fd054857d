#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QLocale>
#include <vector>

#include "table/ocorrencias.h"

class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace ruz::app {

// The findings of a complete reading as a table: kind (as the user reads it), file, key, number
// and text, one row each, in the order the reading found them.
class OcorrenciasModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Coluna { kTipo, kArquivo, kChave, kNumero, kTexto, kColunas };

  explicit OcorrenciasModel(QObject* parent = nullptr);

  void Mostrar(std::vector<table::Ocorrencia> ocorrencias);
  const std::vector<table::Ocorrencia>& Ocorrencias() const { return ocorrencias_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<table::Ocorrencia> ocorrencias_;
};

// The window with the findings of the result shown: how many there are, and the list, sorted by
// any column with a click on its heading. Not modal, like the log viewer: the main window stays
// usable while it is open, and it follows the result when the result changes.
class OcorrenciasViewer final : public QDialog {
  Q_OBJECT

 public:
  OcorrenciasViewer(const QLocale& locale, QWidget* parent);

  // Shows `ocorrencias` in place of the list shown so far.
  void Mostrar(std::vector<table::Ocorrencia> ocorrencias);
  QTableView* Tabela() const { return tabela_; }

 private:
  QLocale locale_;
  OcorrenciasModel* modelo_;
  QSortFilterProxyModel* ordem_;
  QLabel* quantidade_;
  QTableView* tabela_;
};

}  // namespace ruz::app
