#pragma once

#include <QWidget>
#include <vector>

#include "analise/analise.h"
#include "app/anchor_layout.h"
#include "app/origem_do_resultado.h"
#include "app/regional_settings.h"
#include "table/ocorrencias.h"

namespace ruz::app {

class ComparacaoGrid;
class FaixaDeAviso;
class LacunasViewer;
class OcorrenciasViewer;
class PainelResumo;

// The window's result area `pnlResultado`: over the grid, the banner `pnlAviso` that tells when
// the result shown is partial or the previous one, and the summary (PainelResumo); the lists of
// findings and of numbering gaps open from the summary, each in a window of its own.
//
// What it shows of a result is worked out when the result is shown (Analisar), so it never reads
// the window's tables or findings while a run fills them.
class PainelResultado final : public QWidget {
  Q_OBJECT

 public:
  PainelResultado(const RegionalSettings& settings, const DesignScale& scale, QWidget* parent);

  ComparacaoGrid* Grade() const { return grade_; }
  PainelResumo* Resumo() const { return resumo_; }

  // Analyses the result in `comparacao` and `complemento`: colours the grid's rows, fills the
  // summary and the lists of findings and gaps.
  void Analisar(const table::WorkingTable& comparacao,
                const table::ComplementoDaComparacao& complemento, analise::TipoDeDocumento tipo);
  // Shows the banner of a result that is partial or the previous one, or hides it (Nenhum).
  void Avisar(AvisoDoResultado aviso);

  // Open their list, or bring it to the front.
  void AbrirOcorrencias();
  void AbrirLacunas();

 private:
  void FiltrarCategoria(analise::Categoria categoria);
  void FiltrarDivergencias(bool somente);
  void MostrarFiltro();

  RegionalSettings settings_;
  std::vector<table::Ocorrencia> ocorrencias_;
  analise::LacunasDeNumeracao lacunas_;
  FaixaDeAviso* aviso_;
  PainelResumo* resumo_;
  ComparacaoGrid* grade_;
  OcorrenciasViewer* ocorrenciasViewer_ = nullptr;
  LacunasViewer* lacunasViewer_ = nullptr;
};

}  // namespace ruz::app
