// ruziredazo-cli: the reconciliation of the window, from the command line.

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/formato_regional.h"
#include "cli/opcoes.h"
#include "cli/progresso_terminal.h"
#include "db/sinais.h"
#include "regional/mensagens_do_sistema.h"

namespace {

std::atomic<bool> gCancelar{false};
std::atomic<int> gSinais{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the cancel flag is set from a signal");
static_assert(std::atomic<int>::is_always_lock_free, "the count is kept from a signal");

// SIGINT (Ctrl-C), SIGTERM and SIGHUP ask the run to stop, as "CANCELAR" does: at its next cancel
// point, or at once when it waits on the database. A second signal ends the program at once,
// by that signal.
extern "C" void AoSinal(int sinal) {
  if (gSinais.fetch_add(1) == 0) {
    gCancelar.store(true);
    return;
  }
  struct sigaction padrao {};
  padrao.sa_handler = SIG_DFL;
  sigemptyset(&padrao.sa_mask);
  sigaction(sinal, &padrao, nullptr);
  raise(sinal);
}

int RecusarUso(const std::string& mensagem) {
  std::cerr << "ruziredazo-cli: " << mensagem << "\n"
            << ruz::cli::kUso << "Veja ruziredazo-cli --help.\n";
  return ruz::cli::kSaidaUsoErrado;
}

}  // namespace

// Whatever escapes the run (memory exhausted) ends it as a failure, with its message.
int main(int argc, char** argv) try {
  using namespace ruz::cli;
  const LinhaDeComando linha = LerLinhaDeComando(std::vector<std::string>(argv + 1, argv + argc));
  if (std::holds_alternative<PedidoAjuda>(linha)) {
    std::cout << kUso << "\n" << kAjuda;
    return kSaidaSucesso;
  }
  if (std::holds_alternative<PedidoVersao>(linha)) {
    std::cout << "ruziredazo-cli " << RUZ_VERSION << "\n";
    return kSaidaSucesso;
  }
  if (const auto* erro = std::get_if<ErroDeUso>(&linha)) return RecusarUso(erro->mensagem);
  const Opcoes& opcoes = std::get<Opcoes>(linha);

  const auto formato = FormatoRegional::Da(opcoes.localidade);
  if (!formato) return RecusarUso("localidade desconhecida em --locale: " + *opcoes.localidade);

  // The program's own, in every phase: the database layer keeps the client library from taking
  // them over when it attaches.
  ruz::db::TomarSinais(AoSinal);
  if (isatty(STDERR_FILENO)) {
    ProgressoNoTerminal progresso(std::cerr);
    return ExecutarCli(opcoes, *formato, progresso, gCancelar, std::cout, std::cerr);
  }
  ObservadorCli silencioso;
  return ExecutarCli(opcoes, *formato, silencioso, gCancelar, std::cout, std::cerr);
} catch (const std::exception& erro) {
  std::cerr << "ruziredazo-cli: " << ruz::regional::MensagemEmPortugues(erro.what()) << "\n";
  return ruz::cli::kSaidaFalha;
}
