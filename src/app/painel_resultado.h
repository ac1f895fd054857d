#pragma once

#include <QWidget>
#include <vector>

#include "app/anchor_layout.h"
#include "app/regional_settings.h"
#include "table/ocorrencias.h"

class QPushButton;

namespace ruz::app {

class ComparacaoGrid;
class OcorrenciasViewer;

// The window's result area `pnlResultado`: the findings of the reading with the button that
// lists them, and the grid of the comparison table under them.
//
// What it shows of a result is a copy made when the result is shown, so it never reads the
// window's tables or findings while a run fills them.
class PainelResultado final : public QWidget {
  Q_OBJECT

 public:
  PainelResultado(const RegionalSettings& settings, const DesignScale& scale, QWidget* parent);

  ComparacaoGrid* Grade() const { return grade_; }
  QPushButton* BotaoOcorrencias() const { return btnOcorrencias_; }

  // The findings of the result shown (none after a classic reading).
  void MostrarOcorrencias(std::vector<table::Ocorrencia> ocorrencias);
  // Opens the list of findings, or brings it to the front.
  void AbrirOcorrencias();

 private:
  RegionalSettings settings_;
  std::vector<table::Ocorrencia> ocorrencias_;
  QPushButton* btnOcorrencias_;
  ComparacaoGrid* grade_;
  OcorrenciasViewer* ocorrenciasViewer_ = nullptr;
};

}  // namespace ruz::app
