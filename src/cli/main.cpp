// ruziredazo-cli: the reconciliation of the window, from the command line.

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/opcoes.h"
#include "cli/progresso_terminal.h"
#include "regional/formatos_regionais.h"

namespace {

std::atomic<bool> gCancelar{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the cancel flag is set from a signal");

// Ctrl-C asks the run to stop at its next cancel point; a second Ctrl-C ends the program.
extern "C" void AoInterromper(int) {
  gCancelar.store(true);
}

void TratarInterrupcao() {
  struct sigaction acao {};
  acao.sa_handler = AoInterromper;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &acao, nullptr);
}

int RecusarUso(const std::string& mensagem) {
  std::cerr << "ruziredazo-cli: " << mensagem << "\n"
            << ruz::cli::kUso << "Veja ruziredazo-cli --help.\n";
  return ruz::cli::kSaidaUsoErrado;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ruz::cli;
  const LinhaDeComando linha = LerLinhaDeComando(std::vector<std::string>(argv + 1, argv + argc));
  if (std::holds_alternative<PedidoAjuda>(linha)) {
    std::cout << kUso << "\n" << kAjuda;
    return kSaidaSucesso;
  }
  if (std::holds_alternative<PedidoVersao>(linha)) {
    std::cout << "ruziredazo-cli " << RUZ_VERSAO << "\n";
    return kSaidaSucesso;
  }
  if (const auto* erro = std::get_if<ErroDeUso>(&linha)) return RecusarUso(erro->mensagem);
  const Opcoes& opcoes = std::get<Opcoes>(linha);

  const auto formatos = ruz::regional::FormatosRegionais(opcoes.localidade);
  if (!formatos) return RecusarUso("localidade desconhecida em --locale: " + *opcoes.localidade);

  TratarInterrupcao();
  if (isatty(STDERR_FILENO)) {
    ProgressoNoTerminal progresso(std::cerr);
    return ExecutarCli(opcoes, *formatos, progresso, gCancelar, std::cerr);
  }
  ObservadorCli silencioso;
  return ExecutarCli(opcoes, *formatos, silencioso, gCancelar, std::cerr);
}
