#pragma once

// A private Firebird server of one test (scripts/firebird-test-server.sh), which the test may
// freeze (SIGSTOP), thaw or kill, and a TCP relay in front of a server that the test may have
// hold all traffic once the client sends a chosen text: the ways a run meets a server that
// stops answering or goes away.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/firebird.h"

namespace ruz::db::teste {

class ServidorDeTeste {
 public:
  // Starts a server in a folder of its own; `semCriptografia`: its traffic is not encrypted
  // (so that a Retransmissor can see it). Disponivel() is false when the server is not
  // installed or did not start (the test then skips).
  explicit ServidorDeTeste(const std::string& nome, bool semCriptografia = false);
  ~ServidorDeTeste();  // thaws it, stops it and removes its folder
  ServidorDeTeste(const ServidorDeTeste&) = delete;
  ServidorDeTeste& operator=(const ServidorDeTeste&) = delete;

  bool Disponivel() const { return porta_ != 0; }
  int Porta() const { return porta_; }
  // The connection name of a database file through this server (or through `porta`).
  std::string Nome(const std::filesystem::path& arquivo, int porta = 0) const;
  // Its SYSDBA login.
  Credentials Credenciais() const { return credenciais_; }

  void Congelar();     // SIGSTOP: it answers nothing until thawed
  void Descongelar();  // SIGCONT
  void Matar();        // SIGKILL, and waits until it is gone

 private:
  std::filesystem::path pasta_;
  int porta_ = 0;
  pid_t pid_ = 0;
  Credentials credenciais_;
};

// Relays TCP connections from a port of its own on 127.0.0.1 to `portaDestino`.
class Retransmissor {
 public:
  explicit Retransmissor(int portaDestino);
  ~Retransmissor();
  Retransmissor(const Retransmissor&) = delete;
  Retransmissor& operator=(const Retransmissor&) = delete;

  int Porta() const { return porta_; }
  // From the first chunk the client sends that contains `marca` on, nothing passes any more in
  // either direction (that chunk included): the server seems to have stopped answering.
  void SegurarAoVer(std::string marca);
  bool Segurando() const { return segurando_.load(); }

 private:
  void Aceitar();
  void Ligar(int cliente);

  int destino_;
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<bool> segurando_{false};
  std::mutex mutex_;
  std::string marca_;
  std::thread aceitacao_;
  std::vector<std::thread> ligacoes_;
};

}  // namespace ruz::db::teste
