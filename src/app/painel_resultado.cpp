#include "app/painel_resultado.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "app/comparacao_grid.h"
#include "app/comparacao_model.h"
#include "app/lacunas_janela.h"
#include "app/ocorrencias_janela.h"
#include "app/painel_resumo.h"

namespace ruz::app {
namespace {

using analise::Categoria;
using Criterion = ComparacaoModel::Criterion;

const QString kSomenteDivergencias = QStringLiteral("somente divergências");

// Every category but "Conferido" and "Inutilizada" (the expected state of a voided number).
std::vector<table::Cell> Divergencias() {
  std::vector<table::Cell> valores;
  for (const Categoria categoria : analise::kCategorias) {
    if (categoria != Categoria::Conferido && categoria != Categoria::Inutilizada) {
      valores.push_back(ComparacaoModel::CategoryValue(categoria));
    }
  }
  return valores;
}

QString TextoDoAviso(AvisoDoResultado aviso) {
  switch (aviso) {
    case AvisoDoResultado::ParcialNaComparacao:
      return QStringLiteral(
          "Resultado parcial: o processamento foi cancelado durante a comparação "
          "dos XML com o banco. A grade mostra só o que foi feito até ali.");
    case AvisoDoResultado::ParcialNaVarredura:
      return QStringLiteral(
          "Resultado parcial: o processamento foi cancelado durante a verificação "
          "das vendas sem XML. A grade mostra só o que foi feito até ali.");
    case AvisoDoResultado::ParcialPorErro:
      return QStringLiteral(
          "Resultado parcial: o processamento parou num erro depois de começar a "
          "comparação. A grade mostra só o que foi feito até ali.");
    case AvisoDoResultado::AnteriorPorCancelamento:
      return QStringLiteral(
          "O processamento foi cancelado durante a leitura dos XML: a grade "
          "mostra o resultado anterior, não o deste processamento.");
    case AvisoDoResultado::AnteriorPorErro:
      return QStringLiteral(
          "A leitura dos XML parou num erro: a grade mostra o resultado "
          "anterior, não o deste processamento.");
    case AvisoDoResultado::Nenhum:
      break;
  }
  return QString();
}

}  // namespace

PainelResultado::PainelResultado(const RegionalSettings& settings, const DesignScale& scale,
                                 QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      pnlAviso_(new QFrame(this)),
      lbAviso_(new QLabel(pnlAviso_)),
      resumo_(new PainelResumo(settings, this)),
      grade_(new ComparacaoGrid(settings, scale, this)) {
  setObjectName(QStringLiteral("pnlResultado"));

  // The banner: a warning's colours and icon, with the palette's own text.
  pnlAviso_->setObjectName(QStringLiteral("pnlAviso"));
  pnlAviso_->setFrameShape(QFrame::StyledPanel);
  pnlAviso_->setAutoFillBackground(true);
  QPalette cores = pnlAviso_->palette();
  const QColor base = cores.color(QPalette::Base);
  const QColor ambar(255, 193, 7);
  const double peso = base.lightness() < 128 ? 0.45 : 0.35;
  cores.setColor(QPalette::Window, QColor(int(base.red() * (1 - peso) + ambar.red() * peso),
                                          int(base.green() * (1 - peso) + ambar.green() * peso),
                                          int(base.blue() * (1 - peso) + ambar.blue() * peso)));
  cores.setColor(QPalette::WindowText, cores.color(QPalette::Text));
  pnlAviso_->setPalette(cores);
  auto* icone = new QLabel(pnlAviso_);
  icone->setObjectName(QStringLiteral("lbAvisoIcone"));
  const int tamanho = fontMetrics().height() + 2;
  icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(tamanho, tamanho));
  lbAviso_->setObjectName(QStringLiteral("lbAviso"));
  QFont negrito = lbAviso_->font();
  negrito.setBold(true);
  lbAviso_->setFont(negrito);
  auto* aviso = new QHBoxLayout(pnlAviso_);
  aviso->setContentsMargins(6, 3, 6, 3);
  aviso->addWidget(icone);
  aviso->addWidget(lbAviso_, 1);
  pnlAviso_->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(pnlAviso_);
  layout->addWidget(resumo_);
  layout->addWidget(grade_, 1);

  connect(resumo_, &PainelResumo::CategoriaEscolhida, this, &PainelResultado::FiltrarCategoria);
  connect(resumo_, &PainelResumo::SomenteDivergenciasEscolhido, this,
          &PainelResultado::FiltrarDivergencias);
  connect(resumo_, &PainelResumo::OcorrenciasPedidas, this, &PainelResultado::AbrirOcorrencias);
  connect(resumo_, &PainelResumo::LacunasPedidas, this, &PainelResultado::AbrirLacunas);
  connect(grade_->Model(), &ComparacaoModel::FilterChanged, this, &PainelResultado::MostrarFiltro);
}

void PainelResultado::Analisar(const table::WorkingTable& comparacao,
                               const table::ComplementoDaComparacao& complemento,
                               analise::TipoDeDocumento tipo) {
  analise::Analise analise = analise::Analisar(comparacao, complemento, tipo);
  grade_->Model()->SetCategories(analise.categorias);
  resumo_->Mostrar(analise.resumo, analise.lacunas.SeriesSuspeitas());
  lacunas_ = std::move(analise.lacunas);
  ocorrencias_ = complemento.ocorrencias;
  if (ocorrenciasViewer_ != nullptr) ocorrenciasViewer_->Mostrar(ocorrencias_);
  if (lacunasViewer_ != nullptr) lacunasViewer_->Mostrar(lacunas_);
}

void PainelResultado::Avisar(AvisoDoResultado aviso) {
  aviso_ = aviso;
  lbAviso_->setText(TextoDoAviso(aviso));
  pnlAviso_->setVisible(aviso != AvisoDoResultado::Nenhum);
}

void PainelResultado::AbrirOcorrencias() {
  if (ocorrenciasViewer_ == nullptr) {
    ocorrenciasViewer_ = new OcorrenciasViewer(settings_.locale, window());
    ocorrenciasViewer_->Mostrar(ocorrencias_);
  }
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
  MostrarFiltro();
}

void PainelResultado::MostrarFiltro() {
  const auto& filtro = grade_->Model()->Filter();
  const auto criterio = filtro.find(ComparacaoModel::DivergenceColumn());
  std::optional<Categoria> categoria;
  bool somente = false;
  if (criterio != filtro.end()) {
    if (criterio->second.kind == Criterion::Kind::Equals) {
      categoria = Categoria(std::get<std::int32_t>(criterio->second.value));
    }
    somente = criterio->second.kind == Criterion::Kind::OneOf &&
              criterio->second.name == kSomenteDivergencias;
  }
  resumo_->MostrarFiltro(categoria, somente);
}

}  // namespace ruz::app
