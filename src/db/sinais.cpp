/*
 * Gives SIGINT, SIGTERM and SIGHUP to the program's handler through sigaction and keeps the
 * handler in an atomic, so RetomarSinais can install it again. It also registers, once, a client
 * shutdown callback that answers 1 only when the reason is a signal.
 */
#include "db/sinais.h"

#include <ibase.h>

#include <atomic>
#include <csignal>

namespace ruz::db {
namespace {

std::atomic<TratadorDeSinal> gTratador{nullptr};
constexpr int kSinais[] = {SIGINT, SIGTERM, SIGHUP};

// Refuses the client library's shutdown on a signal: the program handles its signals itself.
int RecusarDesligamentoPorSinal(const int motivo, const int /*mascara*/, void* /*arg*/) {
  return motivo == fb_shutrsn_signal ? 1 : 0;
}

void Instalar(TratadorDeSinal tratador) noexcept {
  struct sigaction acao {};
  acao.sa_handler = tratador;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = SA_RESTART;
  for (const int sinal : kSinais) sigaction(sinal, &acao, nullptr);
}

}  // namespace

void TomarSinais(TratadorDeSinal tratador) {
  // A function-local static, so the callback is registered once however many times TomarSinais
  // runs.
  static const bool registrado = [] {
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, RecusarDesligamentoPorSinal, fb_shut_confirmation, nullptr);
    return true;
  }();
  (void)registrado;
  gTratador.store(tratador);
  if (tratador != nullptr) Instalar(tratador);
}

void RetomarSinais() noexcept {
  if (const TratadorDeSinal tratador = gTratador.load()) Instalar(tratador);
}

}  // namespace ruz::db
