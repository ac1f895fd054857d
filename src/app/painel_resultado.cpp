#include "app/painel_resultado.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/comparacao_grid.h"
#include "app/ocorrencias_janela.h"

namespace ruz::app {

PainelResultado::PainelResultado(const RegionalSettings& settings, const DesignScale& scale,
                                 QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      btnOcorrencias_(new QPushButton(this)),
      grade_(new ComparacaoGrid(settings, scale, this)) {
  setObjectName(QStringLiteral("pnlResultado"));
  btnOcorrencias_->setObjectName(QStringLiteral("btnOcorrencias"));
  btnOcorrencias_->setAutoDefault(false);
  btnOcorrencias_->setFocusPolicy(Qt::ClickFocus);
  btnOcorrencias_->setStatusTip(
      QStringLiteral("Lista o que a leitura completa encontrou além das notas: arquivos ilegíveis, "
                     "documentos de outro tipo, de teste, repetidos, eventos sem documento..."));
  connect(btnOcorrencias_, &QPushButton::clicked, this, &PainelResultado::AbrirOcorrencias);

  auto* barra = new QHBoxLayout();
  barra->setContentsMargins(0, 0, 0, 0);
  barra->addStretch(1);
  barra->addWidget(btnOcorrencias_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(barra);
  layout->addWidget(grade_, 1);
  MostrarOcorrencias({});
}

void PainelResultado::MostrarOcorrencias(std::vector<table::Ocorrencia> ocorrencias) {
  ocorrencias_ = std::move(ocorrencias);
  btnOcorrencias_->setText(QStringLiteral("Ocorrências (%1)")
                               .arg(settings_.locale.toString(qulonglong(ocorrencias_.size()))));
  if (ocorrenciasViewer_ != nullptr) ocorrenciasViewer_->Mostrar(ocorrencias_);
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

}  // namespace ruz::app
