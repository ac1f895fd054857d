/*
 * Implements much of the main window's behaviour: wiring controls to handlers, keyboard shortcuts,
 * the choices remembered through `configuracoes_`, and several button handlers. Button and action
 * handlers run through Protegido, so an exception becomes a message from `dialogs_` instead of
 * leaving the handler. FormCreate must run after the controls exist: it sets the starting period,
 * then applies the remembered choices, column widths and geometry, which LembrarConfiguracoes
 * writes back. BloquearBotoes and DesbloquearBotoes switch every control in `bloqueaveis_`, and
 * the cancel button only sets the atomic flag that CancelamentoPedido reads.
 */
#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <exception>

#include "app/atalhos.h"
#include "app/comparacao_grid.h"
#include "app/log_viewer.h"
#include "app/main_window_internal.h"
#include "app/painel_resultado.h"
#include "app/painel_resumo.h"
#include "app/path_cleanup.h"
#include "app/radio_group.h"
#include "base/processing_log.h"

namespace ruz::app {

namespace detail {

std::filesystem::path CaminhoDe(const QString& fileName) {
  // QFile::encodeName gives the name's bytes in the file system's local encoding, and the path is
  // built from those bytes.
  return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

}  // namespace detail

namespace {

using detail::kClientSize;

const QString kPastaBanco = QStringLiteral("C:\\VelmorWin\\Dados");
const QString kPastaXMLInicial = QStringLiteral("C:\\");

}  // namespace

std::pair<QDate, QDate> PeriodoInicial(QDate today) {
  // Day 17 of a month gives day 1 to day 17 of that same month; on day 1 both dates are the same
  // day.
  return {QDate(today.year(), today.month(), 1), today};
}

void TForm1::LigarEventos() {
  // Each click handler is wrapped in Protegido, so an exception shows a message and the window
  // stays usable.
  const auto clique = [this](QPushButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Protegido([&] { (this->*handler)(); }); });
  };
  clique(btnProcessar_, &TForm1::btnProcessarClick);
  clique(btnCancProc_, &TForm1::btnCancProcClick);
  clique(btnLog_, &TForm1::btnLogClick);
  clique(btnExpoCSV_, &TForm1::btnExpoCSVClick);
  clique(btnFiltroPorCSV_, &TForm1::btnFiltroPorCSVClick);
  clique(btnBackupCons_, &TForm1::btnBackupConsClick);
  clique(btnCarrBackup_, &TForm1::btnCarrBackupClick);
  clique(btnRelatorio_, &TForm1::btnRelatorioClick);
  // The checkbox and text handlers are connected directly, not through Protegido.
  connect(chkTrabDataBD_, &QCheckBox::clicked, this, &TForm1::chkTrabDataBDClick);
  connect(chkTrabDataXML_, &QCheckBox::clicked, this, &TForm1::chkTrabDataXMLClick);
  connect(edtBanco_, &QLineEdit::textChanged, this, &TForm1::edtBancoChange);
  connect(edtPathXML_, &QLineEdit::textChanged, this, &TForm1::edtPathXMLChange);
  connect(edtBancoBotao_, &QAction::triggered, this,
          [this] { Protegido([this] { EscolherBanco(); }); });
  connect(edtPathXMLBotao_, &QAction::triggered, this,
          [this] { Protegido([this] { EscolherPastaXML(); }); });
}

void TForm1::LigarAtalhos() {
  const auto atalho = [this](const char* nome, const QKeySequence& teclas) {
    auto* shortcut = new QShortcut(teclas, this);
    shortcut->setObjectName(QString::fromLatin1(nome));
    return shortcut;
  };
  connect(atalho("atalhoProcessar", Qt::Key_F5), &QShortcut::activated, this, [this] {
    // A disabled button ignores F5, so the shortcut follows whatever state the button is in.
    if (btnProcessar_->isEnabled()) btnProcessar_->click();
  });
  // Only while a run goes on: otherwise Esc stays with the control that has the focus.
  atalhoCancelar_ = atalho("atalhoCancelar", Qt::Key_Escape);
  atalhoCancelar_->setEnabled(false);
  connect(atalhoCancelar_, &QShortcut::activated, this, [this] {
    if (btnCancProc_->isVisible() && btnCancProc_->isEnabled()) btnCancProc_->click();
  });
  // QKeySequence::Find is the platform's search key, usually Ctrl+F; it goes straight to the
  // grid's search.
  connect(atalho("atalhoProcurar", QKeySequence::Find), &QShortcut::activated, gridComparacao_,
          &ComparacaoGrid::FocusSearch);
  connect(atalho("atalhoAjuda", Qt::Key_F1), &QShortcut::activated, this, &TForm1::MostrarAtalhos);
  // The buttons whose captions have no letter left get their Alt+letter here; the help lists
  // them (the property names the button, for whoever looks the shortcut up).
  const auto altDoBotao = [&](const char* nome, Qt::Key letra, QAbstractButton* botao) {
    QShortcut* shortcut = atalho(nome, QKeySequence(Qt::ALT | letra));
    // The button's object name is stored on the shortcut so that it can be traced back to its
    // button.
    shortcut->setProperty("botao", botao->objectName());
    connect(shortcut, &QShortcut::activated, botao, [botao] {
      // It clicks only when the button is visible and enabled, just as a mouse user could.
      if (botao->isVisible() && botao->isEnabled()) botao->click();
    });
  };
  altDoBotao("atalhoOcorrencias", Qt::Key_Q, resultado_->Resumo()->BotaoOcorrencias());
  altDoBotao("atalhoRelatorio", Qt::Key_W, btnRelatorio_);
  altDoBotao("atalhoResumo", Qt::Key_Z, resultado_->Resumo()->BotaoRecolher());

  // Also on the top band's context menu.
  auto* ajuda = new QAction(QStringLiteral("Atalhos do teclado (F1)"), this);
  ajuda->setObjectName(QStringLiteral("actAtalhos"));
  connect(ajuda, &QAction::triggered, this, &TForm1::MostrarAtalhos);
  actRestaurarPadroes_ = new QAction(QStringLiteral("Restaurar padrões"), this);
  actRestaurarPadroes_->setObjectName(QStringLiteral("actRestaurarPadroes"));
  connect(actRestaurarPadroes_, &QAction::triggered, this,
          [this] { Protegido([this] { RestaurarPadroes(); }); });
  // The context menu belongs to the parent of `grpProcessar_`, the top band.
  QWidget* pnlFiltros = grpProcessar_->parentWidget();
  pnlFiltros->addActions({ajuda, actRestaurarPadroes_});
  pnlFiltros->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm1::Protegido(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    // The text of `what()` is shown as it is.
    dialogs_.ShowMessage(this, QString::fromStdString(error.what()));
  } catch (...) {
    dialogs_.ShowMessage(this, QStringLiteral("Erro inesperado. Tente de novo; se o erro voltar, "
                                              "reinicie o programa."));
  }
}

// --- Operations of the window -------------------------------------------------------------

void TForm1::PrepararConsulta(engine::TipoXML tipo, const QString& banco, const QString& pastaXML,
                              QDate inicio, QDate fim) {
  // SAT is item 0 of the radio group; every other type selects item 1.
  rgTipo_->SetItemIndex(tipo == engine::TipoXML::SAT ? 0 : 1);
  edtBanco_->setText(banco);
  edtPathXML_->setText(pastaXML);
  dedDataInicial_->setDate(inicio);
  dedDataFinal_->setDate(fim);
}

void TForm1::Processar() {
  // It goes through the button's own connected handler, so Protegido applies;
  // QAbstractButton::click does nothing while the button is disabled.
  btnProcessar_->click();
}

void TForm1::FormCreate() {
  // The period is set first because the remembered choices do not include it.
  const auto [inicio, fim] = PeriodoInicial(QDate::currentDate());
  dedDataInicial_->setDate(inicio);
  dedDataFinal_->setDate(fim);
  AplicarEscolhas(configuracoes_.LerEscolhas());
  gridComparacao_->SetColumnWidths(configuracoes_.LargurasDasColunas());
  const QByteArray geometria = configuracoes_.Geometria();
  // On a first start nothing is remembered, and the window keeps its default size.
  if (!geometria.isEmpty()) restoreGeometry(geometria);
}

// --- What the window remembers ------------------------------------------------------------

Escolhas TForm1::EscolhasDaTela() const {
  Escolhas escolhas;
  escolhas.tipo = rgTipo_->ItemIndex();
  escolhas.banco = edtBanco_->text();
  escolhas.pastaXML = edtPathXML_->text();
  escolhas.incluirProdutos = chkInclProd_->isChecked();
  escolhas.leituraCompleta = chkLeituraCompleta_->isChecked();
  return escolhas;
}

// Setting the path texts fires textChanged, so the remembered paths are cleaned just like typed
// ones.
void TForm1::AplicarEscolhas(const Escolhas& escolhas) {
  rgTipo_->SetItemIndex(escolhas.tipo);
  edtBanco_->setText(escolhas.banco);
  edtPathXML_->setText(escolhas.pastaXML);
  chkInclProd_->setChecked(escolhas.incluirProdutos);
  chkLeituraCompleta_->setChecked(escolhas.leituraCompleta);
}

void TForm1::LembrarConfiguracoes() {
  configuracoes_.GravarEscolhas(EscolhasDaTela());
  configuracoes_.GravarGeometria(saveGeometry());
  configuracoes_.GravarLargurasDasColunas(gridComparacao_->ColumnWidths());
}

QString TForm1::PastaDoDialogo(const char* dialogo, const QString& padrao) const {
  const QString lembrada = configuracoes_.PastaDoDialogo(dialogo);
  // An empty remembered folder counts as none.
  return lembrada.isEmpty() ? padrao : lembrada;
}

void TForm1::LembrarPastaDoArquivo(const char* dialogo, const QString& arquivo) {
  // Only the file's absolute folder is stored, in native separators; EscolherPastaXML stores the
  // chosen folder as the dialog returned it.
  configuracoes_.GravarPastaDoDialogo(dialogo,
                                      QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath()));
}

void TForm1::RestaurarPadroes() {
  if (!dialogs_.Ask(this, QStringLiteral("Restaurar os padrões? A janela esquece o banco, a pasta "
                                         "dos XML, o tipo, as caixas marcadas, o tamanho, as "
                                         "larguras das colunas e as pastas dos arquivos."))) {
    // Answering no leaves everything remembered untouched.
    return;
  }
  configuracoes_.Esquecer();
  AplicarEscolhas(Escolhas{});
  gridComparacao_->ResetColumnWidths();
  // Leaving the maximized or full-screen state first lets the resize to the scaled design size
  // take effect.
  showNormal();
  resize(scale_.Apply(kClientSize));
}

void TForm1::MostrarAtalhos() {
  // The dialog is created on first use, owned by the window and reused afterwards.
  if (atalhos_ == nullptr) atalhos_ = new AtalhosDialog(actRestaurarPadroes_, this);
  atalhos_->show();
  atalhos_->raise();
  atalhos_->activateWindow();
}

void TForm1::BloquearBotoes() {
  for (QWidget* control : bloqueaveis_) control->setEnabled(false);
}

void TForm1::DesbloquearBotoes() {
  for (QWidget* control : bloqueaveis_) control->setEnabled(true);
}

void TForm1::AtualizarBarra() {
  // The value is capped at the maximum, so extra steps do not overflow the bar. Processing events
  // repaints the bar and handles pending clicks such as CANCELAR while the caller continues.
  prb_Andamento_->setValue(std::min(prb_Andamento_->value() + 1, prb_Andamento_->maximum()));
  QCoreApplication::processEvents();
}

bool TForm1::ReconciliacaoEmAndamento() const {
  return execucao_ != nullptr;
}

// --- Handlers -----------------------------------------------------------------------------

void TForm1::btnCancProcClick() {
  // Only the flag is set; stopping is left to whoever checks CancelamentoPedido.
  ubCancProc_ = true;
}

void TForm1::chkTrabDataBDClick() {
  dedDataInicial_->setEnabled(chkTrabDataBD_->isChecked());
  dedDataFinal_->setEnabled(chkTrabDataBD_->isChecked());
}

void TForm1::chkTrabDataXMLClick() {
  dedDataInicialXML_->setEnabled(chkTrabDataXML_->isChecked());
  dedDataFinalXML_->setEnabled(chkTrabDataXML_->isChecked());
}

void TForm1::edtBancoChange() {
  const QString cleaned = CleanPathText(edtBanco_->text());
  // Comparing before setting matters, because setText fires textChanged and calls this handler
  // again. That loop stops once the text equals its cleaned form.
  if (cleaned != edtBanco_->text()) edtBanco_->setText(cleaned);
}

void TForm1::edtPathXMLChange() {
  const QString cleaned = CleanPathText(edtPathXML_->text());
  if (cleaned != edtPathXML_->text()) edtPathXML_->setText(cleaned);
}

void TForm1::EscolherBanco() {
  if (const auto file =
          dialogs_.OpenFile(this, PastaDoDialogo(dialogo::kBanco, kPastaBanco),
                            {{QStringLiteral("FireBird"), QStringLiteral("*.fdb")}})) {
    // If the dialog is cancelled, neither the field nor the remembered folder changes.
    LembrarPastaDoArquivo(dialogo::kBanco, *file);
    edtBanco_->setText(*file);
  }
}

void TForm1::EscolherPastaXML() {
  if (const auto folder =
          dialogs_.ChooseFolder(this, PastaDoDialogo(dialogo::kPastaXML, kPastaXMLInicial))) {
    configuracoes_.GravarPastaDoDialogo(dialogo::kPastaXML, *folder);
    edtPathXML_->setText(*folder);
  }
}

void TForm1::btnLogClick() {
  const std::filesystem::path file = base::CaminhoDoLog();
  const std::optional<QString> text = ReadLogTail(file);
  // A missing log is not an error; the user is told that no failure has been recorded yet.
  if (!text) {
    dialogs_.ShowMessage(this, QStringLiteral("Ainda não há LOG de processamento: nenhuma falha "
                                              "foi registrada até agora."));
    return;
  }
  // The viewer is created once and then reused, and every click reads the log again from disk.
  if (logViewer_ == nullptr) logViewer_ = new LogViewer(this);
  logViewer_->ShowLog(*text, QString::fromStdString(file.string()));
}

}  // namespace ruz::app
