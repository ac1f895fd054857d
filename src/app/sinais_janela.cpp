/*
 * Turns SIGINT, SIGTERM and SIGHUP into a Qt signal. The handler writes the signal's number as one
 * byte to a non-blocking pipe. A socket notifier on the read end calls Ler on the owning thread,
 * which empties the pipe and emits Recebido. The constructor publishes the write end before it
 * hands the handler to db::TomarSinais, and the destructor undoes these steps in reverse.
 */
#include "app/sinais_janela.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "db/sinais.h"

namespace ruz::app {
namespace {

// The pipe's end the handler writes to; -1 when there is none.
std::atomic<int> gEscrita{-1};
// The handler reads gEscrita, so the atomic must not rely on a lock the interrupted thread might
// hold.
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");

constexpr int kSinais[] = {SIGINT, SIGTERM, SIGHUP};

// Restores errno because write may change it under the interrupted code.
extern "C" void AoSinal(int sinal) {
  const int guardado = errno;
  const int escrita = gEscrita.load();
  if (escrita >= 0) {
    const auto byte = static_cast<unsigned char>(sinal);
    // A full pipe already holds a signal the thread has not read: nothing is lost.
    [[maybe_unused]] const ssize_t escrito = ::write(escrita, &byte, 1);
  }
  errno = guardado;
}

}  // namespace

SinaisDaJanela::SinaisDaJanela(QObject* parent) : QObject(parent) {
  int tubo[2];
  // O_NONBLOCK keeps the handler from blocking on a full pipe and lets Ler's loop stop on an empty
  // one.
  if (::pipe2(tubo, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::runtime_error("Não foi possível preparar o tratamento dos sinais: " +
                             std::string(std::strerror(errno)));
  }
  leitura_ = tubo[0];
  escrita_ = tubo[1];
  gEscrita.store(escrita_);
  notificador_ = new QSocketNotifier(leitura_, QSocketNotifier::Read, this);
  connect(notificador_, &QSocketNotifier::activated, this, &SinaisDaJanela::Ler);
  db::TomarSinais(AoSinal);
}

SinaisDaJanela::~SinaisDaJanela() {
  db::TomarSinais(nullptr);
  struct sigaction padrao {};
  padrao.sa_handler = SIG_DFL;
  sigemptyset(&padrao.sa_mask);
  for (const int sinal : kSinais) sigaction(sinal, &padrao, nullptr);
  gEscrita.store(-1);
  delete notificador_;
  ::close(leitura_);
  ::close(escrita_);
}

void SinaisDaJanela::Ler() {
  int ultimo = 0;
  unsigned char bytes[64];
  // Reads until read returns 0 or -1 (nothing left in the non-blocking pipe) and keeps only the
  // last byte, so SIGINT followed by SIGTERM reports SIGTERM alone.
  for (ssize_t lidos; (lidos = ::read(leitura_, bytes, sizeof bytes)) > 0;) {
    ultimo = bytes[lidos - 1];
  }
  if (ultimo != 0) emit Recebido(ultimo);
}

}  // namespace ruz::app
