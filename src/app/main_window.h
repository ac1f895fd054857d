#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/anchor_layout.h"
#include "app/configuracoes.h"
#include "app/dialogs.h"
#include "app/regional_settings.h"
#include "db/fechamento.h"
#include "engine/reconciliacao.h"
#include "results/relatorio_xlsx.h"
#include "table/working_table.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;

namespace ruz::app {

class AtalhosDialog;
class ComparacaoGrid;
class ExecucaoReconciliacao;
class LogViewer;
class PainelResultado;
class RadioGroup;

// The first day of `today`'s month and `today`: the period the window starts with.
std::pair<QDate, QDate> PeriodoInicial(QDate today);

// The main window `Form1`: the choices of a reconciliation, the grid of its result, the
// progress overlay and the bottom bar of result commands. It owns the two working tables.
//
// "Processar!" runs the reconciliation on a worker thread: meanwhile the thirteen controls that
// could start other work are disabled, the grid is detached from the comparison table (nothing
// reads it while the worker fills it), and the only input that acts on the run is "CANCELAR",
// which sets the cancel flag (or Esc). The end of the run is handled back on the window's thread.
//
// The window remembers the choices of the last run or of when it was closed (not the period),
// its size and place, the widths of the grid's columns and the last folder of each file dialog
// (Configuracoes); "Restaurar padrões" forgets them. Keyboard: F5 "Processar!", Esc cancels a
// run, Ctrl+F the grid's search, F1 the list of shortcuts; every button and field has its
// Alt+letter (Alt+Q, Alt+W and Alt+Z for the buttons whose captions have none left).
//
// Over the grid, the summary of the result (its divergence categories, findings and numbering
// gaps) and a banner when the result shown is partial or the previous one; "Exportar relatório
// (Excel)" writes all of it to a workbook.
class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  // Remembers in Configuracoes::ArquivoPadrao().
  TForm1(Dialogs& dialogs, const RegionalSettings& settings, QWidget* parent = nullptr);
  // Remembers in `arquivoConfiguracoes`.
  TForm1(Dialogs& dialogs, const RegionalSettings& settings, const QString& arquivoConfiguracoes,
         QWidget* parent = nullptr);
  ~TForm1() override;

  table::WorkingTable& cdsXML() { return *cdsXML_; }
  table::WorkingTable& cdsComparacao() { return *cdsComparacao_; }
  const table::ComplementoDaComparacao& Complemento() const { return complemento_; }
  ComparacaoGrid* gridComparacao() const { return gridComparacao_; }
  const DesignScale& Scale() const { return scale_; }

  // The cancel flag `ub_CancProc`.
  bool CancelamentoPedido() const { return ubCancProc_.load(); }
  bool ReconciliacaoEmAndamento() const;

  // The controls that BloquearBotoes disables and DesbloquearBotoes enables, in that order.
  const QList<QWidget*>& ControlesBloqueaveis() const { return bloqueaveis_; }

  // Fills in the choices of a reconciliation, as a user would (the demo uses it).
  void PrepararConsulta(engine::TipoXML tipo, const QString& banco, const QString& pastaXML,
                        QDate inicio, QDate fim);
  // Starts the reconciliation, as a click on "Processar!" does.
  void Processar();
  // What a run started now would take from the window's choices.
  engine::EntradaReconciliacao EntradaDaTela() const;

  void FormCreate();
  void BloquearBotoes();
  void DesbloquearBotoes();
  // One step of the progress bar, then the pending events of the window are processed.
  void AtualizarBarra();

  // Asks, then forgets every remembered choice and puts the window as at its first start.
  void RestaurarPadroes();
  // Shows the list of shortcuts (F1).
  void MostrarAtalhos();

  // Closes the window as its close button does, for a signal (SIGINT, SIGTERM, SIGHUP): without
  // asking anything. A run is cancelled and the window closes once the worker has stopped; a
  // question or message open is closed as if answered no.
  void FecharPorSinal();
  // Whether the window closes as soon as the run under way has stopped.
  bool FechamentoPedido() const { return fecharAoTerminar_; }

 signals:
  // A run's clean-up is over and the window is idle again.
  void ReconciliacaoConcluida();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void MontarFaixaSuperior(QWidget* pnlFiltros);
  void MontarProgresso();
  void MontarBarraInferior(AnchorLayout* layout);
  void AjustarEscala();
  void LigarEventos();
  void LigarAtalhos();

  Escolhas EscolhasDaTela() const;
  void AplicarEscolhas(const Escolhas& escolhas);
  void LembrarConfiguracoes();
  // The folder a file dialog opens in: the last one it was used in, else `padrao`.
  QString PastaDoDialogo(const char* dialogo, const QString& padrao) const;
  void LembrarPastaDoArquivo(const char* dialogo, const QString& arquivo);

  // The application's top-level handler for the button handlers: an error shows its text in a
  // message box and the window stays open.
  void Protegido(const std::function<void()>& handler);

  void btnProcessarClick();
  void btnCancProcClick();
  void btnLogClick();
  void btnExpoCSVClick();
  void btnFiltroPorCSVClick();
  void btnBackupConsClick();
  void btnCarrBackupClick();
  void btnRelatorioClick();
  void chkTrabDataBDClick();
  void chkTrabDataXMLClick();
  void edtBancoChange();
  void edtPathXMLChange();
  void EscolherBanco();
  void EscolherPastaXML();

  // Analyses the result in the tables again, when no run fills them, for the result area.
  void AtualizarAnalise();
  // What the workbook report says of the result shown: where it came from, or the window's
  // choices when nothing is known of it.
  results::EntradasDoRelatorio OrigemDoRelatorio() const;

  void MostrarProgresso(const QString& mensagem, int posicao, int maximo);
  void TerminarReconciliacao(const engine::ResultadoReconciliacao& resultado);
  void LimpezaDaReconciliacao();

  DialogosEmPortugues dialogs_;
  RegionalSettings settings_;
  Configuracoes configuracoes_;
  DesignScale scale_;
  std::unique_ptr<table::WorkingTable> cdsXML_;
  std::unique_ptr<table::WorkingTable> cdsComparacao_;
  // The findings and SAT cancellation receipts of the comparison table's run.
  table::ComplementoDaComparacao complemento_;
  std::atomic<bool> ubCancProc_{false};
  // Closes each run's connection while the window shows the result; waits for it on closing.
  db::FechamentoEmSegundoPlano fechamento_;
  std::unique_ptr<ExecucaoReconciliacao> execucao_;
  // The inputs of the run under way, and the last phase it showed.
  engine::EntradaReconciliacao entradaDaExecucao_;
  QString faseMostrada_;
  // Where the result in the comparison table came from; nothing before any.
  std::optional<results::EntradasDoRelatorio> origem_;
  bool fecharAoTerminar_ = false;
  bool fecharPorSinal_ = false;
  QList<QWidget*> bloqueaveis_;
  QList<AnchorLayout*> layouts_;
  LogViewer* logViewer_ = nullptr;
  AtalhosDialog* atalhos_ = nullptr;
  QAction* actRestaurarPadroes_ = nullptr;
  QShortcut* atalhoCancelar_ = nullptr;

  // Top band.
  QGroupBox* grpProcessar_ = nullptr;
  RadioGroup* rgTipo_ = nullptr;
  QLabel* lbBanco_ = nullptr;
  QLineEdit* edtBanco_ = nullptr;
  QAction* edtBancoBotao_ = nullptr;
  QLabel* lbPastaXML_ = nullptr;  // object name "Label2"
  QLineEdit* edtPathXML_ = nullptr;
  QAction* edtPathXMLBotao_ = nullptr;
  QGroupBox* grpPeriodoBanco_ = nullptr;  // object name "GroupBox1"
  QCheckBox* chkTrabDataBD_ = nullptr;
  QDateEdit* dedDataInicial_ = nullptr;
  QDateEdit* dedDataFinal_ = nullptr;
  QCheckBox* chkInclProd_ = nullptr;
  QCheckBox* chkLeituraCompleta_ = nullptr;
  QGroupBox* grpDataXML_ = nullptr;
  QCheckBox* chkTrabDataXML_ = nullptr;
  QDateEdit* dedDataInicialXML_ = nullptr;
  QDateEdit* dedDataFinalXML_ = nullptr;
  QPushButton* btnProcessar_ = nullptr;

  // Result area (the grid among it) and progress overlay.
  PainelResultado* resultado_ = nullptr;
  ComparacaoGrid* gridComparacao_ = nullptr;
  QFrame* pnlProgresso_ = nullptr;
  QLabel* lbMsgProg_ = nullptr;
  QProgressBar* prb_Andamento_ = nullptr;
  QPushButton* btnCancProc_ = nullptr;

  // Bottom bar.
  QPushButton* btnExpoCSV_ = nullptr;
  QPushButton* btnLog_ = nullptr;
  QPushButton* btnFiltroPorCSV_ = nullptr;
  QGroupBox* grpPesqXML_ = nullptr;
  QPushButton* btnBackupCons_ = nullptr;
  QPushButton* btnCarrBackup_ = nullptr;
  QPushButton* btnRelatorio_ = nullptr;
  QFrame* pnlDetalhes_ = nullptr;
  QPlainTextEdit* mmDetalhes_ = nullptr;
};

}  // namespace ruz::app
