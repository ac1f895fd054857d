#pragma once

#include <atomic>
#include <ostream>

#include "base/format_settings.h"
#include "cli/opcoes.h"
#include "engine/reconciliacao.h"

namespace ruz::cli {

inline constexpr int kSaidaSucesso = 0;
inline constexpr int kSaidaFalha = 1;
inline constexpr int kSaidaUsoErrado = 2;
// The run finished, but database queries failed ("terminado com falhas"): the files are
// written, the warning names the log.
inline constexpr int kSaidaComFalhas = 4;

// The progress display of the command line; Encerrar ends it before the closing messages.
class ObservadorCli : public engine::ObservadorReconciliacao {
 public:
  virtual void Encerrar() {}
};

// Runs what the options ask: a reconciliation (or the load of a backup), then the CSV filter,
// then the CSV and backup files, in that order. The messages the window would show go to
// `mensagens`. Returns kSaidaSucesso, kSaidaComFalhas when the run finished with failed queries
// (the files are written), or kSaidaFalha when the run failed or was cancelled (nothing is
// written then) or a file could not be read or written.
int ExecutarCli(const Opcoes& opcoes, const base::FormatSettings& formatos,
                ObservadorCli& observador, std::atomic<bool>& cancelar, std::ostream& mensagens);

}  // namespace ruz::cli
