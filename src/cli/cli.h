#pragma once

#include <atomic>
#include <ostream>

#include "cli/formato_regional.h"
#include "cli/opcoes.h"
#include "cli/resumo.h"
#include "engine/reconciliacao.h"

namespace ruz::cli {

inline constexpr int kSaidaSucesso = 0;
inline constexpr int kSaidaFalha = 1;
inline constexpr int kSaidaUsoErrado = 2;
// A complete reading found no document of the chosen kind in the folder (SemDocumentosDoTipo):
// an empty or wrong folder, or the wrong kind, is not a month without divergences. The files
// are written.
inline constexpr int kSaidaSemDocumentos = 3;
// The run finished, but database queries failed ("terminado com falhas"): the files are
// written, the warning names the log.
inline constexpr int kSaidaComFalhas = 4;

// The progress display of the command line; Encerrar ends it before the closing messages.
class ObservadorCli : public engine::ObservadorReconciliacao {
 public:
  virtual void Encerrar() {}
};

// The status of a run that finished, or of a backup loaded: failed queries (kSaidaComFalhas)
// come before a folder without documents of the kind, which only a complete reading turns into
// kSaidaSemDocumentos: a classic reading keeps the status it always had, and warns.
int StatusDaSaida(const Opcoes& opcoes, const ResumoFinal& resumo);

// Runs what the options ask: a reconciliation (or the load of a backup), then the CSV filter,
// then the output files (all of them or none), then the summary on `saida` in the format
// opcoes.resumo asks. The messages the window would show, and the warnings, go to `mensagens`.
// Returns kSaidaSucesso; kSaidaComFalhas when the run finished with failed queries (the files
// are written); else kSaidaSemDocumentos when a complete reading found no document of the
// chosen kind (the files are written); or kSaidaFalha when the run failed or was cancelled, or a
// file could not be read or written (nothing is written then, and no summary shown).
int ExecutarCli(const Opcoes& opcoes, const FormatoRegional& formato, ObservadorCli& observador,
                std::atomic<bool>& cancelar, std::ostream& saida, std::ostream& mensagens);

}  // namespace ruz::cli
