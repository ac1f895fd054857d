/*
 * Writes files through temporary files, so that a target is replaced only by a complete file, and
 * reads whole files without blocking on pipes or devices. GravacaoConjunta collects writers;
 * Concluir resolves each target, fills one temporary per target, and copies device or pipe content
 * straight across. It then renames each regular temporary over its target and removes what is left
 * on any failure. Temporary names carry the process id and a counter, which RemoverSobras reads to
 * clear leftovers of processes no longer running.
 */
#include "results/arquivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <sstream>
#include <system_error>

#include "results/erros.h"

namespace ruz::results {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) {
  return std::generic_category().message(error);
}

// The temporary files of a target are named "<name>.tmp-<process>-<n>".
std::string PrefixoTemporario(const fs::path& alvo) {
  return alvo.filename().string() + ".tmp-";
}

fs::path TemporarioAoLado(const fs::path& alvo) {
  // The atomic counter gives each call in the process its own number, and the process id keeps
  // processes apart: "saida.csv" in process 4321 gives "saida.csv.tmp-4321-0", then
  // "saida.csv.tmp-4321-1".
  static std::atomic<unsigned> contador{0};
  fs::path temporario = alvo;
  temporario += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(contador++);
  return temporario;
}

// Removes the temporary files an interrupted write of `alvo` left behind: those whose process
// no longer runs.
void RemoverSobras(const fs::path& alvo) {
  const std::string prefixo = PrefixoTemporario(alvo);
  const fs::path pasta = alvo.has_parent_path() ? alvo.parent_path() : fs::path(".");
  std::error_code erro;
  for (fs::directory_iterator entrada(pasta, erro), fim; !erro && entrada != fim;
       entrada.increment(erro)) {
    const std::string nome = entrada->path().filename().string();
    if (!nome.starts_with(prefixo)) continue;
    const std::string_view resto = std::string_view(nome).substr(prefixo.size());
    pid_t processo = 0;
    const auto [fimDoNumero, falha] =
        std::from_chars(resto.data(), resto.data() + resto.size(), processo);
    // Only names of the form prefix, digits, "-" count; "saida.csv.tmp-abc" and "saida.csv.tmp-12"
    // are left alone.
    if (falha != std::errc() || fimDoNumero == resto.data() || *fimDoNumero != '-') continue;
    // kill with signal 0 only probes: success, or EPERM for another user's process, means the
    // process exists, so its temporary may still be in use and stays. A process number now held by
    // an unrelated program keeps the file as well.
    if (processo > 0 && (::kill(processo, 0) == 0 || errno == EPERM)) continue;
    std::error_code ignorado;
    fs::remove(entrada->path(), ignorado);
  }
}

// Where a target's content goes.
struct Destino {
  fs::path nome;        // as given, for messages
  fs::path alvo;        // the regular file to replace (links followed)
  bool direto = false;  // an existing device or pipe: written straight into
};

Destino Resolver(const fs::path& nome) {
  struct stat dados {};
  // stat follows links, so a link to a device is written directly too; a directory, or a name that
  // does not exist, takes the replacing path.
  if (::stat(nome.c_str(), &dados) == 0 && !S_ISREG(dados.st_mode) && !S_ISDIR(dados.st_mode)) {
    return {nome, nome, true};
  }
  std::error_code erro;
  if (fs::is_symlink(nome, erro)) {
    // weakly_canonical follows the whole chain of links, so the temporary goes beside the real
    // file and the rename leaves the link in place; if resolving fails, the name itself is the
    // target.
    const fs::path real = fs::weakly_canonical(nome, erro);
    if (!erro) return {nome, real, false};
  }
  return {nome, nome, false};
}

// Copies the content of `origem` straight into the device or pipe `nome`.
void EscreverDireto(const fs::path& nome, const fs::path& origem) {
  std::ifstream entrada(origem, std::ios::binary);
  if (!entrada) throw ErroAoGravar(nome, Reason(errno));
  // A pipe nobody reads fails at once instead of waiting for a reader.
  const int arquivo = ::open(nome.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (arquivo < 0) {
    throw ErroAoGravar(nome, errno == ENXIO ? "ninguém está lendo o pipe" : Reason(errno));
  }
  ::fcntl(arquivo, F_SETFL, ::fcntl(arquivo, F_GETFL) & ~O_NONBLOCK);
  // O_NONBLOCK was cleared just above, after the open, so the writes below wait for a slow reader
  // instead of failing with EAGAIN.
  char bloco[64 * 1024];
  // read reports failure on a short last block, but gcount still holds its bytes, so the final
  // partial block is written too.
  while (entrada.read(bloco, sizeof bloco) || entrada.gcount() > 0) {
    std::string_view resto(bloco, static_cast<std::size_t>(entrada.gcount()));
    while (!resto.empty()) {
      const ssize_t escritos = ::write(arquivo, resto.data(), resto.size());
      // write may take only part of the block; the rest is retried until none is left, and an
      // interrupted call is repeated.
      if (escritos < 0 && errno == EINTR) continue;
      if (escritos <= 0) {
        const int erro = errno;
        ::close(arquivo);
        throw ErroAoGravar(nome, Reason(erro));
      }
      resto.remove_prefix(static_cast<std::size_t>(escritos));
    }
  }
  ::close(arquivo);
}

// A stream writer as a writer of a named file.
EscreverArquivo PorFluxo(fs::path destino, EscreverFluxo escrever) {
  return [destino = std::move(destino), escrever = std::move(escrever)](const fs::path& arquivo) {
    // Errors name destino, the name the user gave, not the temporary path; flush and close are
    // each checked because buffered data can fail only when it is written out.
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    if (!out) throw ErroAoGravar(destino, Reason(errno));
    escrever(out);
    out.flush();
    if (!out) throw ErroAoGravar(destino, Reason(errno));
    out.close();
    if (!out) throw ErroAoGravar(destino, Reason(errno));
  };
}

// A temporary file of the system's, for content that goes straight into a device or pipe.
fs::path TemporarioDoSistema(const fs::path& destino) {
  std::error_code erro;
  const fs::path pasta = fs::temp_directory_path(erro);
  if (erro) throw ErroAoGravar(destino, erro.message());
  return TemporarioAoLado(pasta / ("ruziredazo-" + destino.filename().string()));
}

}  // namespace

bool TemExtensao(const std::filesystem::path& nome) {
  // A leading dot counts as well: ".config" has an extension, so NomeComExtensao leaves it
  // unchanged.
  return nome.filename().string().find('.') != std::string::npos;
}

std::filesystem::path NomeComExtensao(const std::filesystem::path& nome,
                                      std::string_view extensao) {
  if (TemExtensao(nome)) return nome;
  std::filesystem::path comExtensao = nome;
  comExtensao += ".";
  comExtensao += std::string(extensao);
  return comExtensao;
}

ArquivoError ErroAoGravar(const fs::path& destino, const std::string& motivo) {
  return ArquivoError("Não foi possível gravar o arquivo " + destino.string() + ": " + motivo +
                      ". Verifique se a pasta existe, se há espaço em disco e se você tem "
                      "permissão para gravar nela.");
}

void GravacaoConjunta::Acrescentar(fs::path destino, EscreverFluxo escrever) {
  EscreverArquivo porArquivo = PorFluxo(destino, std::move(escrever));
  arquivos_.emplace_back(std::move(destino), std::move(porArquivo));
}

void GravacaoConjunta::AcrescentarArquivo(fs::path destino, EscreverArquivo escrever) {
  arquivos_.emplace_back(std::move(destino), std::move(escrever));
}

void GravacaoConjunta::Concluir() {
  struct Pendente {
    Destino destino;
    fs::path temporario;
  };
  // pendentes is declared outside the try so the catch can remove the temporaries already created.
  std::vector<Pendente> pendentes;
  const auto removerTemporarios = [&pendentes] {
    std::error_code ignorado;
    for (const Pendente& pendente : pendentes) {
      if (!pendente.temporario.empty()) fs::remove(pendente.temporario, ignorado);
    }
  };
  try {
    for (const auto& [nome, escrever] : arquivos_) {
      Pendente pendente{Resolver(nome), {}};
      if (pendente.destino.direto) {
        pendente.temporario = TemporarioDoSistema(nome);
      } else {
        // A folder that is not there is said at once, before any writer tries it.
        const fs::path pasta = pendente.destino.alvo.parent_path();
        std::error_code erro;
        if (!pasta.empty() && !fs::is_directory(pasta, erro)) {
          const bool existe = fs::exists(pasta, erro);
          throw ErroAoGravar(nome, existe ? pasta.string() + " não é uma pasta"
                                          : "a pasta " + pasta.string() + " não existe");
        }
        RemoverSobras(pendente.destino.alvo);
        pendente.temporario = TemporarioAoLado(pendente.destino.alvo);
      }
      // The entry is recorded before the writer runs, so a writer that throws halfway still has
      // its partial temporary removed.
      pendentes.push_back(pendente);
      escrever(pendente.temporario);
      // A replaced file keeps its permissions.
      std::error_code ignorado;
      // The existing target's mode is copied onto the temporary before the rename; a new target
      // keeps the mode its writer created.
      if (!pendente.destino.direto && fs::is_regular_file(pendente.destino.alvo, ignorado)) {
        fs::permissions(pendente.temporario,
                        fs::status(pendente.destino.alvo, ignorado).permissions(), ignorado);
      }
    }
    // Devices and pipes get their content only after every temporary is complete, and before any
    // regular target is replaced.
    for (const Pendente& pendente : pendentes) {
      if (pendente.destino.direto) EscreverDireto(pendente.destino.nome, pendente.temporario);
    }
    for (Pendente& pendente : pendentes) {
      if (pendente.destino.direto) continue;
      std::error_code erro;
      fs::rename(pendente.temporario, pendente.destino.alvo, erro);
      if (erro) throw ErroAoGravar(pendente.destino.nome, erro.message());
      // After the rename the temporary is gone under its old name; clearing it keeps the cleanup
      // from removing anything at that path.
      pendente.temporario.clear();
    }
  } catch (...) {
    removerTemporarios();
    arquivos_.clear();
    throw;
  }
  removerTemporarios();
  // The list is emptied on success and on failure alike, so calling Concluir again on the same
  // object does nothing until writers are added.
  arquivos_.clear();
}

void GravarComSeguranca(const fs::path& destino, const EscreverFluxo& escrever) {
  GravacaoConjunta gravacao;
  gravacao.Acrescentar(destino, escrever);
  gravacao.Concluir();
}

void GravarArquivoComSeguranca(const fs::path& destino, const EscreverArquivo& escrever) {
  GravacaoConjunta gravacao;
  gravacao.AcrescentarArquivo(destino, escrever);
  gravacao.Concluir();
}

std::string LerArquivo(const fs::path& caminho) {
  const auto cannotRead = [&](const std::string& reason) {
    return ArquivoError("Não foi possível ler o arquivo " + caminho.string() + ": " + reason +
                        ". Verifique se o arquivo existe e se você tem permissão para lê-lo.");
  };
  // Opened without waiting, so that a named pipe or a device never holds the program.
  const int arquivo = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (arquivo < 0) throw cannotRead(Reason(errno));
  std::string conteudo;
  try {
    struct stat dados {};
    // fstat on the open descriptor checks the file that was actually opened, not whatever the name
    // points to afterwards.
    if (::fstat(arquivo, &dados) != 0) throw cannotRead(Reason(errno));
    if (S_ISDIR(dados.st_mode)) throw cannotRead(Reason(EISDIR));
    if (!S_ISREG(dados.st_mode)) throw cannotRead("não é um arquivo comum");
    // The string is sized from st_size, then grown by 64 KiB whenever it is full, so a file
    // reported as size 0, or one that grows while being read, is still read to its end: for
    // st_size 0, the first pass resizes to 65536 before reading.
    conteudo.resize(static_cast<std::size_t>(dados.st_size));
    std::size_t lidos = 0;
    for (;;) {
      if (lidos == conteudo.size()) conteudo.resize(conteudo.size() + std::size_t{64} * 1024);
      const ssize_t n = ::read(arquivo, conteudo.data() + lidos, conteudo.size() - lidos);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw cannotRead(Reason(errno));
      if (n == 0) break;
      lidos += static_cast<std::size_t>(n);
    }
    conteudo.resize(lidos);
  } catch (...) {
    ::close(arquivo);
    throw;
  }
  ::close(arquivo);
  return conteudo;
}

}  // namespace ruz::results
