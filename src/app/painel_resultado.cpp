/*
 * Hosts the result area: the warning banner, the summary and the comparison grid, stacked top to
 * bottom, with the summary's signals wired to filters on the grid's divergence column. Analisar
 * runs the analysis once for each result shown. It colours the grid, fills the summary and keeps
 * copies of the findings and gaps, so viewer windows opened later show that result and open ones
 * are refreshed in place. Filter state flows back the other way: every FilterChanged from the grid
 * model is mirrored in the summary by MostrarFiltro.
 */
#include "app/painel_resultado.h"

#include <QVBoxLayout>
#include <optional>

#include "app/comparacao_grid.h"
#include "app/comparacao_model.h"
#include "app/faixa_de_aviso.h"
#include "app/lacunas_janela.h"
#include "app/ocorrencias_janela.h"
#include "app/painel_resumo.h"

namespace ruz::app {
namespace {

using analise::Categoria;
using Criterion = ComparacaoModel::Criterion;

// This name marks the checkbox's own criterion, so unchecking clears the divergence column only
// when its criterion carries this name, and any other criterion there stays.
const QString kSomenteDivergencias = QStringLiteral("somente divergências");

// Every category but "Conferido" and "Inutilizada" (the expected state of a voided number).
std::vector<table::Cell> Divergencias() {
  // Rebuilt from kCategorias on each call, so any category not excluded here counts as a
  // divergence.
  std::vector<table::Cell> valores;
  for (const Categoria categoria : analise::kCategorias) {
    if (categoria != Categoria::Conferido && categoria != Categoria::Inutilizada) {
      valores.push_back(ComparacaoModel::CategoryValue(categoria));
    }
  }
  return valores;
}

}  // namespace

PainelResultado::PainelResultado(const RegionalSettings& settings, const DesignScale& scale,
                                 QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      aviso_(new FaixaDeAviso(this)),
      resumo_(new PainelResumo(settings, this)),
      grade_(new ComparacaoGrid(settings, scale, this)) {
  setObjectName(QStringLiteral("pnlResultado"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(aviso_);
  layout->addWidget(resumo_);
  // Stretch factor 1 gives the grid all the spare height; the banner and the summary keep their
  // size hints.
  layout->addWidget(grade_, 1);

  connect(resumo_, &PainelResumo::CategoriaEscolhida, this, &PainelResultado::FiltrarCategoria);
  connect(resumo_, &PainelResumo::SomenteDivergenciasEscolhido, this,
          &PainelResultado::FiltrarDivergencias);
  connect(resumo_, &PainelResumo::OcorrenciasPedidas, this, &PainelResultado::AbrirOcorrencias);
  connect(resumo_, &PainelResumo::LacunasPedidas, this, &PainelResultado::AbrirLacunas);
  // Filters changed from the grid itself, and not only from the summary, also update the checkbox
  // and the column selection.
  connect(grade_->Model(), &ComparacaoModel::FilterChanged, this, &PainelResultado::MostrarFiltro);
}

void PainelResultado::Analisar(const table::WorkingTable& comparacao,
                               const table::ComplementoDaComparacao& complemento,
                               analise::TipoDeDocumento tipo) {
  analise::Analise analise = analise::Analisar(comparacao, complemento, tipo);
  grade_->Model()->SetCategories(analise.categorias);
  resumo_->Mostrar(analise.resumo, analise.lacunas.SeriesSuspeitas());
  // The gaps are moved out only after the summary has read SeriesSuspeitas from them, since the
  // move leaves analise.lacunas unspecified.
  lacunas_ = std::move(analise.lacunas);
  // Findings are copied, so a viewer opened later is filled without reading the table the next run
  // fills.
  ocorrencias_ = complemento.ocorrencias;
  // A viewer that was never opened stays unbuilt and picks up the stored copy on its first open.
  if (ocorrenciasViewer_ != nullptr) ocorrenciasViewer_->Mostrar(ocorrencias_);
  if (lacunasViewer_ != nullptr) lacunasViewer_->Mostrar(lacunas_);
}

void PainelResultado::Avisar(AvisoDoResultado aviso) {
  aviso_->Avisar(aviso);
}

void PainelResultado::AbrirOcorrencias() {
  if (ocorrenciasViewer_ == nullptr) {
    // Parented to the top-level window rather than this panel, so it is a window of its own; it is
    // built once and reused.
    ocorrenciasViewer_ = new OcorrenciasViewer(settings_.locale, window());
    ocorrenciasViewer_->Mostrar(ocorrencias_);
  }
  // show, raise and activateWindow together bring a hidden or buried viewer to the front.
  ocorrenciasViewer_->show();
  ocorrenciasViewer_->raise();
  ocorrenciasViewer_->activateWindow();
}

void PainelResultado::AbrirLacunas() {
  if (lacunasViewer_ == nullptr) {
    lacunasViewer_ = new LacunasViewer(settings_.locale, window());
    lacunasViewer_->Mostrar(lacunas_);
  }
  lacunasViewer_->show();
  lacunasViewer_->raise();
  lacunasViewer_->activateWindow();
}

void PainelResultado::FiltrarCategoria(Categoria categoria) {
  // Replaces whatever criterion the divergence column had, including the checkbox's one.
  grade_->Model()->SetCriterion(
      ComparacaoModel::DivergenceColumn(),
      Criterion(Criterion::Kind::Equals, ComparacaoModel::CategoryValue(categoria)));
}

void PainelResultado::FiltrarDivergencias(bool somente) {
  ComparacaoModel* modelo = grade_->Model();
  const int coluna = ComparacaoModel::DivergenceColumn();
  if (somente) {
    modelo->SetCriterion(coluna, Criterion::OneOf(Divergencias(), kSomenteDivergencias));
  } else if (modelo->Filter().contains(coluna) &&
             modelo->Filter().at(coluna).name == kSomenteDivergencias) {
    modelo->SetCriterion(coluna, std::nullopt);
  }
  // Resyncs the summary even when unchecking left the filter unchanged, as when a category
  // criterion holds that column.
  MostrarFiltro();
}

void PainelResultado::MostrarFiltro() {
  const auto& filtro = grade_->Model()->Filter();
  const auto criterio = filtro.find(ComparacaoModel::DivergenceColumn());
  std::optional<Categoria> categoria;
  bool somente = false;
  if (criterio != filtro.end()) {
    // An Equals criterion on this column is read back as a category from its int32 value.
    if (criterio->second.kind == Criterion::Kind::Equals) {
      categoria = Categoria(std::get<std::int32_t>(criterio->second.value));
    }
    // A OneOf criterion under any other name leaves the box unchecked and no column selected.
    somente = criterio->second.kind == Criterion::Kind::OneOf &&
              criterio->second.name == kSomenteDivergencias;
  }
  resumo_->MostrarFiltro(categoria, somente);
}

}  // namespace ruz::app
