#pragma once

#include <QDialog>
#include <QLocale>

#include "analise/lacunas.h"

class QLabel;
class QTreeWidget;

namespace ruz::app {

// The numbering gaps ("Lacunas de numeração") of the result shown, by series: each series with
// the span of its numbers and, under it, its missing ranges ("1021–1024 (4 números)"); a series
// whose numbers span too much to list its gaps is said to be suspicious. Not modal: the main
// window stays usable while it is open, and it follows the result when the result changes.
class LacunasViewer final : public QDialog {
  Q_OBJECT

 public:
  LacunasViewer(const QLocale& locale, QWidget* parent);

  void Mostrar(const analise::LacunasDeNumeracao& lacunas);
  QTreeWidget* Arvore() const { return arvore_; }

 private:
  QLocale locale_;
  QLabel* resumo_;
  QTreeWidget* arvore_;
  QLabel* semSerie_;
};

}  // namespace ruz::app
