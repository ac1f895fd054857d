#pragma once

// The reconciliation run behind "Processar!": the XML folder import, the matching pass and the
// database-only sweep, in that order, with the progress reports, the cancel points and the
// clean-up around them. It touches no widget and shows no message: it reports through an
// observer and returns how the run ended, so it runs the same on a worker thread of the window,
// in the command-line program and in the tests.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/format_settings.h"
#include "db/fechamento.h"
#include "db/firebird.h"
#include "table/ocorrencias.h"
#include "table/working_table.h"

namespace ruz::engine {

// The kind of document reconciled: the index of the "Tipo de XML" choice.
enum class TipoXML {
  SAT,   // CF-e SAT receipts, fiscal model 59
  NFCe,  // NFC-e documents with their cancellations and voided ranges, fiscal model 65
};

// The fiscal model of the kind: 59 or 65.
int ModeloFiscal(TipoXML tipo);

// How the XML folder is read.
enum class ModoLeitura {
  // The folder's own "*.xml" entries, each taken for what its name says; the first file that
  // cannot be read stops the import.
  Classica,
  // The folder with its sub-folders and ZIP archives, every document taken for what its content
  // is; a file that cannot be read becomes a finding and the import goes on.
  Completa,
};

struct EntradaReconciliacao {
  TipoXML tipo = TipoXML::SAT;
  // The folder of XML files as the user gave it; the run adds the path separator.
  std::filesystem::path pastaXML;
  // The database name exactly as typed: a local path, or "host:path" / "host/port:path".
  std::string banco;
  // The user name and password the database client sends (db::CarregarCredenciais).
  db::Credentials credenciais;
  // The period of the sweep, both days included whole; only their calendar days count.
  base::DateTime dataInicial;
  base::DateTime dataFinal;
  // "Incluir dados dos Produtos": one row per item line instead of one per document.
  bool incluirProdutos = false;
  ModoLeitura modo = ModoLeitura::Classica;
  // The user's regional settings, for the text conversions of the working tables.
  base::FormatSettings formatos;
  // How long a statement may go without an answer before the run ends with an error; none:
  // the setting db::CarregarTempoLimite reads (120 s by default).
  std::optional<std::chrono::seconds> tempoLimite;
};

// What the progress overlay shows. Called on the thread that runs the reconciliation; a window
// that runs it on a worker thread forwards the calls to its own thread.
class ObservadorReconciliacao {
 public:
  virtual ~ObservadorReconciliacao() = default;

  // The label of the overlay: one of the three phase texts below.
  virtual void MostrarMensagem(const std::string& /*texto*/) {}
  virtual void DefinirPosicaoBarra(int /*posicao*/) {}
  virtual void DefinirMaximoBarra(int /*maximo*/) {}
  // One step of the bar (position + 1), followed by a point where the window processes its
  // pending events, like ProcessarEventos.
  virtual void AtualizarBarra() {}
  // A point where the window processes its pending events (repaint, a click on "CANCELAR").
  // The cancel flag is only read at the test points that follow these calls.
  virtual void ProcessarEventos() {}
};

inline constexpr const char* kMsgLendoXML = "Aguarde, lendo os arquivos XML...";
inline constexpr const char* kMsgComparando =
    "Aguarde, Realizando comparação dos XML com o Banco...";
inline constexpr const char* kMsgVerificandoBanco =
    "Aguarde, Verificando vendas no banco sem XML...";
// The message the window shows when the run has finished, before its own clean-up.
inline constexpr const char* kMsgFinalizado = "Finalizado!";

// The warning that follows "Finalizado!" when database queries failed during the run: how many,
// and the processing log's full path.
std::string MensagemConsultasComFalha(int quantidade);

enum class FimReconciliacao {
  Finalizado,      // the sweep passed its last sale: the window shows "Finalizado!"
  Cancelado,       // the cancel flag was seen at a test point: no message
  ErroImportacao,  // a file of the folder could not be read: the message box shows `mensagem`
  Erro,            // any other error (database, table): the message box shows `mensagem`
};

// Why a run with Erro ended, when the database is the cause.
enum class CausaDoErro {
  Outra,
  ConexaoPerdida,  // the connection was lost during the matching pass or the sweep
  TempoEsgotado,   // a statement had no answer within the time limit
};

struct ResultadoReconciliacao {
  FimReconciliacao fim = FimReconciliacao::Finalizado;
  // The text to show for ErroImportacao and Erro; empty otherwise.
  std::string mensagem;
  CausaDoErro causa = CausaDoErro::Outra;
  // The database queries that failed during the run, each written to the processing log; a
  // run that finished with failures is not a clean success.
  int consultasComFalha = 0;
  // The statements the run executed on the database (for the benchmarks).
  std::uint64_t comandosExecutados = 0;
};

// Runs one reconciliation into the two working tables of the window.
//
// `cdsXML` and `cdsComparacao` are the XML table and the comparison table; `complemento` what
// accompanies the comparison table (the findings of a complete reading; empty after a classic
// one). The database is opened first: one that cannot be opened ends the run with Erro before
// either table changes. Then the XML table is re-created; the comparison table is re-created,
// and `complemento` replaced, when the matching pass begins, so a run that ends during the
// import (cancel, import error) leaves the previous result untouched. While the run is under way no
// view may read the comparison table: the window detaches its grid before the run and attaches it
// again after.
//
// `cancelar` is cleared at the start, after the first ProcessarEventos, and may be set from any
// thread at any time. It is tested before each file, between the import and the matching pass,
// before each batch of XML rows the matching pass looks up with one statement (the rows of a
// batch whose answer has come are finished first), between the matching pass and the sweep,
// and before each sale; a run that sees it set stops there with Cancelado.
//
// What each ending leaves behind: Finalizado - the comparison table holds the matched rows
// followed by the database-only rows, the XML table is empty. Cancelado or ErroImportacao
// during the import - the comparison table is unchanged, the XML table holds what was read.
// Cancelado during the matching pass - the comparison rows of the batches finished so far; the
// XML rows not yet matched stay in the XML table. Cancelado during the sweep - the matched rows and
// the database-only rows made so far. Erro - whatever the phase had made when it failed.
//
// When the connection is lost during the matching pass or the sweep (network error, server
// shut down), or a statement has no answer within the time limit, the run ends at once with
// Erro, one log entry and one message naming the database, and the comparison table is given
// back as it was before the run (the previous result), as for a database that cannot be opened.
// While a statement waits on the database, setting `cancelar` cancels it (within a second);
// queries that fail otherwise keep their row-by-row behaviour and are counted in the result.
//
// Whatever the ending, the run resumes the display updates of the XML table before it returns,
// and closes its queries and its database connection before it returns too, or, when
// `fechamento` is given, hands them over to it to close while the caller goes on (the tables are
// finished either way). It never throws.
ResultadoReconciliacao ExecutarReconciliacao(const EntradaReconciliacao& entrada,
                                             table::WorkingTable& cdsXML,
                                             table::WorkingTable& cdsComparacao,
                                             table::ComplementoDaComparacao& complemento,
                                             ObservadorReconciliacao& observador,
                                             std::atomic<bool>& cancelar,
                                             db::FechamentoEmSegundoPlano* fechamento = nullptr);

}  // namespace ruz::engine
