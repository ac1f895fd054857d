#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "app/comparacao_grid.h"
#include "app/execucao.h"
#include "app/main_window_internal.h"
#include "app/origem_do_resultado.h"
#include "app/painel_resultado.h"
#include "app/radio_group.h"
#include "db/credentials.h"

namespace ruz::app {
namespace {

using detail::CaminhoDe;

}  // namespace

// --- The reconciliation run ---------------------------------------------------------------

engine::EntradaReconciliacao TForm1::EntradaDaTela() const {
  engine::EntradaReconciliacao entrada;
  entrada.tipo = rgTipo_->ItemIndex() == 0 ? engine::TipoXML::SAT : engine::TipoXML::NFCe;
  entrada.pastaXML = CaminhoDe(edtPathXML_->text());
  entrada.banco = edtBanco_->text().toStdString();
  entrada.credenciais = db::CarregarCredenciais();
  const QDate inicio = dedDataInicial_->date();
  const QDate fim = dedDataFinal_->date();
  entrada.dataInicial = base::DateTime::FromDate(inicio.year(), inicio.month(), inicio.day());
  entrada.dataFinal = base::DateTime::FromDate(fim.year(), fim.month(), fim.day());
  entrada.incluirProdutos = chkInclProd_->isChecked();
  entrada.modo = chkLeituraCompleta_->isChecked() ? engine::ModoLeitura::Completa
                                                  : engine::ModoLeitura::Classica;
  entrada.formatos = settings_.formats;
  return entrada;
}

void TForm1::btnProcessarClick() {
  if (execucao_) return;
  configuracoes_.GravarEscolhas(EscolhasDaTela());
  engine::EntradaReconciliacao entrada = EntradaDaTela();
  entradaDaExecucao_ = entrada;
  faseMostrada_ = QString::fromUtf8(engine::kMsgLendoXML);
  lbMsgProg_->setText(faseMostrada_);
  prb_Andamento_->setRange(0, 1);
  prb_Andamento_->setValue(0);
  btnCancProc_->setVisible(true);
  btnCancProc_->setEnabled(true);
  pnlProgresso_->setVisible(true);
  ubCancProc_ = false;
  BloquearBotoes();
  atalhoCancelar_->setEnabled(true);
  // Nothing may read the comparison table while the worker fills it.
  gridComparacao_->SetTable(nullptr);
  execucao_ =
      std::make_unique<ExecucaoReconciliacao>(std::move(entrada), *cdsXML_, *cdsComparacao_,
                                              complemento_, ubCancProc_, &fechamento_, nullptr);
  connect(execucao_.get(), &ExecucaoReconciliacao::Progresso, this, &TForm1::MostrarProgresso);
  connect(execucao_.get(), &ExecucaoReconciliacao::Terminou, this, &TForm1::TerminarReconciliacao);
  execucao_->Iniciar();
}

void TForm1::MostrarProgresso(const QString& mensagem, int posicao, int maximo) {
  if (!mensagem.isEmpty()) faseMostrada_ = mensagem;
  if (!mensagem.isEmpty() && !fecharAoTerminar_) lbMsgProg_->setText(mensagem);
  // A bar whose maximum is 0 would show Qt's busy animation; it shows an empty bar instead.
  prb_Andamento_->setRange(0, std::max(maximo, 1));
  prb_Andamento_->setValue(std::clamp(posicao, 0, std::max(maximo, 1)));
}

void TForm1::TerminarReconciliacao(const engine::ResultadoReconciliacao& resultado) {
  const QString mensagem = QString::fromStdString(resultado.mensagem);
  // "Finalizado!" and an import error are shown while the overlay is still up; other errors
  // after the clean-up, as the top-level handler shows them. Nothing is shown to a user who
  // asked to close the window.
  if (!fecharAoTerminar_) {
    if (resultado.fim == engine::FimReconciliacao::Finalizado) {
      dialogs_.ShowMessage(this, QString::fromUtf8(engine::kMsgFinalizado));
      // Queries that failed make the result incomplete: say how many, and where the log is
      // (unless the window was asked to close while the first message was open).
      if (resultado.consultasComFalha > 0 && !fecharAoTerminar_) {
        dialogs_.ShowMessage(
            this,
            QString::fromStdString(engine::MensagemConsultasComFalha(resultado.consultasComFalha)));
      }
    } else if (resultado.fim == engine::FimReconciliacao::ErroImportacao) {
      dialogs_.ShowMessage(this, mensagem);
    }
  }
  // What the grid shows now: this run's rows, whole or partial, or the result before it.
  const std::string fase = faseMostrada_.toStdString();
  if (ResultadoTrocado(resultado, fase)) {
    origem_ = OrigemDaExecucao(entradaDaExecucao_, base::DateTime::Now());
  }
  if (const auto aviso = AvisoDoFim(resultado, fase)) resultado_->Avisar(*aviso);
  LimpezaDaReconciliacao();
  if (resultado.fim == engine::FimReconciliacao::Erro && !fecharAoTerminar_) {
    dialogs_.ShowMessage(this, mensagem);
  }
  emit ReconciliacaoConcluida();
  if (fecharAoTerminar_) close();
}

void TForm1::LimpezaDaReconciliacao() {
  gridComparacao_->SetTable(cdsComparacao_.get());
  AtualizarAnalise();
  pnlProgresso_->setVisible(false);
  atalhoCancelar_->setEnabled(false);
  DesbloquearBotoes();
  // This runs inside the run object's own signal: it goes once control is back in the loop.
  execucao_.release()->deleteLater();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!ReconciliacaoEmAndamento()) {
    LembrarConfiguracoes();
    event->accept();
    return;
  }
  event->ignore();
  if (fecharAoTerminar_) return;
  // A signal asks nothing.
  const bool cancelar =
      fecharPorSinal_ ||
      dialogs_.Ask(this, QStringLiteral("Uma reconciliação está em andamento. Deseja cancelá-la e "
                                        "fechar o programa?"));
  if (!cancelar) return;
  if (!ReconciliacaoEmAndamento()) {
    // The run ended while the question was open.
    LembrarConfiguracoes();
    event->accept();
    return;
  }
  fecharAoTerminar_ = true;
  ubCancProc_ = true;
  lbMsgProg_->setText(QStringLiteral("Aguarde, cancelando o processamento..."));
  btnCancProc_->setEnabled(false);
}

void TForm1::FecharPorSinal() {
  fecharPorSinal_ = true;
  // What is open over the window returns as closed once this handler is done.
  for (QWidget* janela : QApplication::topLevelWidgets()) {
    if (janela->isModal() && janela->isVisible()) janela->close();
  }
  close();
}

}  // namespace ruz::app
