#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "analise/lacunas.h"
#include "base/date_time.h"
#include "engine/reconciliacao.h"
#include "results/relatorio_xlsx.h"
#include "table/working_table.h"

namespace ruz::app {

// Where the result the window shows came from, as the workbook report tells it and as the
// analysis needs it (the kind of document).

// How the result shown came to be, when it is not the whole result of a finished run.
enum class AvisoDoResultado {
  Nenhum,
  // Cancelled during the matching pass or the sweep: the rows made until then.
  ParcialNaComparacao,
  ParcialNaVarredura,
  // Stopped by an error after the matching pass began: the rows made until then.
  ParcialPorErro,
  // Cancelled, or stopped by an error, while the XML files were read: the result before.
  AnteriorPorCancelamento,
  AnteriorPorErro,
};

// Whether a run that ended so replaced the comparison table's rows, given the last phase the
// window showed of it (the engine's phase message): every run that reached the matching pass,
// except one whose connection was lost or timed out (it gives the previous result back).
bool ResultadoTrocado(const engine::ResultadoReconciliacao& resultado, std::string_view fase);

// What the window must say of the result shown after a run that ended so, given the last phase
// it showed; nothing when it says what it said before (an error that gave the previous result
// back, or came before the run changed anything).
std::optional<AvisoDoResultado> AvisoDoFim(const engine::ResultadoReconciliacao& resultado,
                                           std::string_view fase);

// The kind of a run, in the analysis' terms.
analise::TipoDeDocumento TipoDeDocumento(engine::TipoXML tipo);

// A finished (or partial) run: its inputs, and when it ended.
results::EntradasDoRelatorio OrigemDaExecucao(const engine::EntradaReconciliacao& entrada,
                                              base::DateTime fim);

// A result loaded from a backup, which keeps no inputs: the file it came from (as the reading
// mode), the kind its access keys tell (`padrao` when none does), the days its dates span and
// when it was loaded.
results::EntradasDoRelatorio OrigemDoBackup(const table::WorkingTable& comparacao,
                                            const std::filesystem::path& arquivo,
                                            analise::TipoDeDocumento padrao,
                                            base::DateTime carregado);

}  // namespace ruz::app
