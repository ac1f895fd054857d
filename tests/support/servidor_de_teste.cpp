/*
 * Starts and stops a database server for tests through an external script, and relays TCP
 * connections to it so a test can hold a connection at a chosen point. ServidorDeTeste runs the
 * script's start command in its own temporary folder and reads back the address and pid files left
 * there. It then loads credentials from the folder's config file, and can pause, resume or kill
 * the server process by signal. Retransmissor listens on a loopback port picked by the system and
 * gives each accepted client its own thread and socket to the target port. It copies bytes both
 * ways until a client sends the chosen marker.
 */
#include "support/servidor_de_teste.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "db/credentials.h"

namespace ruz::db::teste {
namespace {

// Reads only the first line of the file; a missing file yields an empty string.
std::string Ler(const std::filesystem::path& arquivo) {
  std::ifstream entrada(arquivo);
  std::string linha;
  std::getline(entrada, linha);
  return linha;
}

// Signal 0 only tests that the process exists and can be signalled. A pid of 0 or below is refused
// because kill would then address a process group.
bool Vivo(pid_t pid) {
  return pid > 0 && ::kill(pid, 0) == 0;
}

}  // namespace

ServidorDeTeste::ServidorDeTeste(const std::string& nome, bool semCriptografia)
    : pasta_(std::filesystem::temp_directory_path() /
             ("ruz-servidor-" + nome + "-" + std::to_string(::getpid()))) {
  const std::string comando =
      std::string(semCriptografia ? "RUZ_TEST_SERVER_WIRECRYPT=Disabled " : "") + "'" +
      RUZ_TEST_SERVER_SCRIPT + "' start '" + pasta_.string() + "' >/dev/null 2>&1";
  // On any failure the constructor returns early, without setting the port, pid or credentials.
  if (std::system(comando.c_str()) != 0) return;
  const std::string endereco = Ler(pasta_ / "address");  // 127.0.0.1/PORT
  const std::size_t barra = endereco.find('/');
  if (barra == std::string::npos) return;
  pid_ = static_cast<pid_t>(std::atoi(Ler(pasta_ / "pid").c_str()));
  // The lookup passed first returns no value for any name, so the credentials come from the config
  // file inside the server's folder.
  credenciais_ = CarregarCredenciais([](const char*) { return std::optional<std::string>(); },
                                     pasta_ / "config" / "ruziredazo" / "ruziredazo.conf");
  porta_ = std::atoi(endereco.c_str() + barra + 1);
}

ServidorDeTeste::~ServidorDeTeste() {
  // A server frozen by Congelar is resumed first, so that it can react to the stop command.
  if (Vivo(pid_)) ::kill(pid_, SIGCONT);
  const std::string comando = std::string("'") + RUZ_TEST_SERVER_SCRIPT + "' stop '" +
                              pasta_.string() + "' >/dev/null 2>&1";
  // When the stop command fails, the folder is removed here instead.
  if (std::system(comando.c_str()) != 0) std::filesystem::remove_all(pasta_);
}

std::string ServidorDeTeste::Nome(const std::filesystem::path& arquivo, int porta) const {
  // Builds a "host/port:path" connection name. A porta of 0 means the server's own port, while a
  // relay's port can be given to route through it.
  return "127.0.0.1/" + std::to_string(porta != 0 ? porta : porta_) + ":" + arquivo.string();
}

void ServidorDeTeste::Congelar() {
  ::kill(pid_, SIGSTOP);
}

void ServidorDeTeste::Descongelar() {
  ::kill(pid_, SIGCONT);
}

void ServidorDeTeste::Matar() {
  ::kill(pid_, SIGKILL);
  // Waits up to 200 rounds of 10 ms, about two seconds, for the process to disappear.
  for (int i = 0; i < 200 && Vivo(pid_); ++i) {
    ::waitpid(pid_, nullptr, WNOHANG);  // not our child: only a wait for it to go
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// ---- Retransmissor -------------------------------------------------------------------------

Retransmissor::Retransmissor(int portaDestino) : destino_(portaDestino) {
  // Binding to port 0 lets the system pick a free port, which getsockname then reads back.
  escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  endereco.sin_port = 0;
  ::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
  ::listen(escuta_, 8);
  socklen_t tamanho = sizeof endereco;
  ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  porta_ = ntohs(endereco.sin_port);
  // The accept thread is started last, once porta_ is known.
  aceitacao_ = std::thread([this] { Aceitar(); });
}

Retransmissor::~Retransmissor() {
  // The flag plus closing the listening socket end Aceitar within one 50 ms poll. The accept
  // thread is joined before the connection threads because it is the one adding to ligacoes_.
  parar_ = true;
  ::shutdown(escuta_, SHUT_RDWR);
  ::close(escuta_);
  aceitacao_.join();
  for (std::thread& ligacao : ligacoes_) ligacao.join();
}

void Retransmissor::SegurarAoVer(std::string marca) {
  std::lock_guard lock(mutex_);
  marca_ = std::move(marca);
}

void Retransmissor::Aceitar() {
  while (!parar_) {
    pollfd espera{escuta_, POLLIN, 0};
    // The 50 ms timeout lets the loop see parar_ even when no client arrives.
    if (::poll(&espera, 1, 50) <= 0) continue;
    const int cliente = ::accept(escuta_, nullptr, nullptr);
    if (cliente < 0) continue;
    ligacoes_.emplace_back([this, cliente] { Ligar(cliente); });
  }
}

void Retransmissor::Ligar(int cliente) {
  const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  endereco.sin_port = htons(static_cast<std::uint16_t>(destino_));
  if (::connect(servidor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
    ::close(servidor);
    ::close(cliente);
    return;
  }
  char dados[65536];
  bool aberta = true;
  while (aberta && !parar_) {
    if (segurando_) {
      // Holding: the client may give up (its socket closes), nothing else happens.
      pollfd espera{cliente, POLLRDHUP, 0};
      if (::poll(&espera, 1, 50) > 0 && (espera.revents & (POLLRDHUP | POLLHUP | POLLERR))) break;
      continue;
    }
    pollfd espera[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
    if (::poll(espera, 2, 50) <= 0) continue;
    for (int lado = 0; lado < 2 && aberta; ++lado) {
      if ((espera[lado].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t lidos = ::recv(espera[lado].fd, dados, sizeof dados, 0);
      // A read of 0 bytes or an error on either side ends the relay, and both sockets are closed.
      if (lidos <= 0) {
        aberta = false;
        break;
      }
      if (lado == 0) {
        std::lock_guard lock(mutex_);
        // The marker is searched within each chunk read from the client. The matching chunk is
        // never forwarded, and segurando_, which is not local to this connection, then holds the
        // relay.
        if (!marca_.empty() &&
            std::string_view(dados, static_cast<std::size_t>(lidos)).find(marca_) !=
                std::string_view::npos) {
          segurando_ = true;
          break;
        }
      }
      const int para = lado == 0 ? servidor : cliente;
      // send may write less than asked, so it loops until the whole chunk is out. MSG_NOSIGNAL
      // turns a closed peer into an error instead of a SIGPIPE.
      for (ssize_t enviados = 0; enviados < lidos;) {
        const ssize_t n = ::send(para, dados + enviados, static_cast<std::size_t>(lidos - enviados),
                                 MSG_NOSIGNAL);
        if (n <= 0) {
          aberta = false;
          break;
        }
        enviados += n;
      }
    }
  }
  ::close(servidor);
  ::close(cliente);
}

}  // namespace ruz::db::teste
