/*
 * Handles the window's result files: exporting the comparison table to CSV, filtering it by a CSV
 * file, saving and loading an XML backup, and writing an XLSX report. Each handler asks dialogs_
 * for a path with a one-extension filter and remembers that dialog's folder. It then passes
 * cdsComparacao_ to a results function. After the table changes, AtualizarAnalise runs the result
 * panel's analysis again with the type from OrigemDoRelatorio. That type comes from the stored
 * origem_ when one is set, and from the screen's input otherwise.
 */
#include "app/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/main_window_internal.h"
#include "app/origem_do_resultado.h"
#include "app/painel_resultado.h"
#include "results/arquivos.h"
#include "results/backup.h"
#include "results/exportacao_csv.h"
#include "results/filtro_csv.h"

namespace ruz::app {
namespace {

using detail::CaminhoDe;

// The one file type of the save dialog: named after the extension, with its mask.
QList<FileFilter> FiltroDoTipo(const QString& extension) {
  // For "csv" this yields one entry, named "csv", with the mask "*.csv".
  return {{extension, QStringLiteral("*.") + extension}};
}

}  // namespace

// --- Result files -------------------------------------------------------------------------

void TForm1::btnExpoCSVClick() {
  const auto escolhido = dialogs_.SaveFile(this, PastaDoDialogo(dialogo::kExportarCSV, QString()),
                                           FiltroDoTipo(QStringLiteral("csv")));
  // A cancelled dialog gives an empty optional, so no folder is remembered and nothing is written.
  if (!escolhido) return;
  LembrarPastaDoArquivo(dialogo::kExportarCSV, *escolhido);
  // The confirmation shows only when ExportarCSV returns true; a false return leaves the window
  // silent.
  if (results::ExportarCSV(*cdsComparacao_, CaminhoDe(*escolhido))) {
    dialogs_.ShowMessage(this, QStringLiteral("Concluido!"));
  }
}

void TForm1::btnFiltroPorCSVClick() {
  // Checked before any dialog opens, so the user is never asked for a file when the table has
  // nothing to filter.
  if (!results::ExistemDadosParaFiltrar(*cdsComparacao_)) {
    dialogs_.ShowMessage(this, QString::fromUtf8(results::kSemDadosParaFiltrar));
    return;
  }
  const auto arquivo = dialogs_.OpenFile(this, PastaDoDialogo(dialogo::kFiltroCSV, QString()),
                                         FiltroDoTipo(QStringLiteral("csv")));
  if (!arquivo) return;
  LembrarPastaDoArquivo(dialogo::kFiltroCSV, *arquivo);
  lbMsgProg_->setText(QStringLiteral("Aguarde, filtrando notas pelo arquivo CSV..."));
  // A 0..1 range at 0 starts an empty bar; a 0..0 range would make Qt show its busy animation
  // instead.
  prb_Andamento_->setRange(0, 1);
  prb_Andamento_->setValue(0);
  // The filter runs to its end on this thread: a cancel button would do nothing.
  btnCancProc_->setVisible(false);
  pnlProgresso_->setVisible(true);
  // Lets the overlay paint before the filter holds this thread until it ends.
  QCoreApplication::processEvents();
  // Hides the overlay however the function leaves, by return or by exception.
  struct EsconderAoSair {
    QWidget* painel;
    ~EsconderAoSair() { painel->setVisible(false); }
  } esconder{pnlProgresso_};
  // The filter adds a row for each number no row has, even when it stops at a bad token.
  try {
    results::FiltrarPorCSV(*cdsComparacao_, CaminhoDe(*arquivo), [this] { AtualizarBarra(); });
  } catch (...) {
    // Rows may already have been added when the filter throws, so the analysis is refreshed before
    // the exception goes on.
    AtualizarAnalise();
    throw;
  }
  AtualizarAnalise();
}

void TForm1::btnBackupConsClick() {
  const auto escolhido = dialogs_.SaveFile(this, PastaDoDialogo(dialogo::kSalvarBackup, QString()),
                                           FiltroDoTipo(QStringLiteral("xml")));
  if (!escolhido) return;
  LembrarPastaDoArquivo(dialogo::kSalvarBackup, *escolhido);
  results::SalvarBackup(*cdsComparacao_, complemento_, CaminhoDe(*escolhido));
}

void TForm1::btnCarrBackupClick() {
  const auto arquivo = dialogs_.OpenFile(this, PastaDoDialogo(dialogo::kCarregarBackup, QString()),
                                         FiltroDoTipo(QStringLiteral("xml")));
  if (!arquivo) return;
  LembrarPastaDoArquivo(dialogo::kCarregarBackup, *arquivo);
  // The result shown is the backup's now, whole: no banner of a run is true of it. A backup
  // that cannot be read leaves no result, which the window shows too.
  resultado_->Avisar(AvisoDoResultado::Nenhum);
  try {
    results::CarregarBackup(*cdsComparacao_, complemento_, CaminhoDe(*arquivo));
  } catch (...) {
    // With origem_ cleared, OrigemDoRelatorio falls back to the screen's input.
    origem_.reset();
    AtualizarAnalise();
    throw;
  }
  // The origin is recorded only after a load that did not throw, with the document type taken from
  // the screen's current choice.
  origem_ = OrigemDoBackup(*cdsComparacao_, CaminhoDe(*arquivo),
                           TipoDeDocumento(EntradaDaTela().tipo), base::DateTime::Now());
  AtualizarAnalise();
}

void TForm1::AtualizarAnalise() {
  resultado_->Analisar(*cdsComparacao_, complemento_, OrigemDoRelatorio().tipo);
}

results::EntradasDoRelatorio TForm1::OrigemDoRelatorio() const {
  // A stored origin wins. Without one, a fresh origin is built from the screen's input and the
  // current time on each call.
  if (origem_) return *origem_;
  return OrigemDaExecucao(EntradaDaTela(), base::DateTime::Now());
}

void TForm1::btnRelatorioClick() {
  // A closed table means neither a run nor a backup has given a result yet.
  if (!cdsComparacao_->IsOpen()) {
    dialogs_.ShowMessage(this, QStringLiteral("Ainda não há resultado para o relatório: clique em "
                                              "Processar! ou carregue um backup da consulta."));
    return;
  }
  const auto escolhido = dialogs_.SaveFile(this, PastaDoDialogo(dialogo::kRelatorio, QString()),
                                           FiltroDoTipo(QStringLiteral("xlsx")));
  if (!escolhido) return;
  LembrarPastaDoArquivo(dialogo::kRelatorio, *escolhido);
  // The report is written to destino, the path NomeComExtensao returns for the chosen name and
  // "xlsx", and the message shows that same path.
  const std::filesystem::path destino = results::NomeComExtensao(CaminhoDe(*escolhido), "xlsx");
  results::GravarRelatorioXLSX(destino, *cdsComparacao_, complemento_, OrigemDoRelatorio());
  dialogs_.ShowMessage(this,
                       QStringLiteral("Relatório gravado em %1")
                           .arg(QDir::toNativeSeparators(QFile::decodeName(destino.c_str()))));
}

}  // namespace ruz::app
