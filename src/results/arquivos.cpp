#include "results/arquivos.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "results/erros.h"

namespace ruz::results {
namespace {

std::string Reason(int error) {
  return std::generic_category().message(error);
}

// A name beside the target that no other writer uses at the same time.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path temporary = target;
  temporary += ".tmp-" + std::to_string(stamp) + "-" + std::to_string(counter++);
  return temporary;
}

}  // namespace

ArquivoError ErroAoGravar(const std::filesystem::path& destino, const std::string& motivo) {
  return ArquivoError("Não foi possível gravar o arquivo " + destino.string() + ": " + motivo +
                      ". Verifique se a pasta existe, se há espaço em disco e se você tem "
                      "permissão para gravar nela.");
}

bool TemExtensao(const std::filesystem::path& nome) {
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

void GravarArquivoComSeguranca(
    const std::filesystem::path& destino,
    const std::function<void(const std::filesystem::path& temporario)>& escrever) {
  const std::filesystem::path temporary = TemporaryBeside(destino);
  std::error_code ignored;
  try {
    escrever(temporary);
    // A replaced file keeps its permissions.
    if (std::filesystem::is_regular_file(destino, ignored)) {
      std::filesystem::permissions(
          temporary, std::filesystem::status(destino, ignored).permissions(), ignored);
    }
    std::error_code error;
    std::filesystem::rename(temporary, destino, error);
    if (error) throw ErroAoGravar(destino, error.message());
  } catch (...) {
    std::filesystem::remove(temporary, ignored);
    throw;
  }
}

void GravarComSeguranca(const std::filesystem::path& destino,
                        const std::function<void(std::ostream&)>& escrever) {
  GravarArquivoComSeguranca(destino, [&](const std::filesystem::path& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw ErroAoGravar(destino, Reason(errno));
    escrever(out);
    out.flush();
    if (!out) throw ErroAoGravar(destino, Reason(errno));
    out.close();
    if (!out) throw ErroAoGravar(destino, Reason(errno));
  });
}

std::string LerArquivo(const std::filesystem::path& caminho) {
  const auto cannotRead = [&](const std::string& reason) {
    return ArquivoError("Não foi possível ler o arquivo " + caminho.string() + ": " + reason +
                        ". Verifique se o arquivo existe e se você tem permissão para lê-lo.");
  };
  std::error_code error;
  if (std::filesystem::is_directory(caminho, error)) throw cannotRead(Reason(EISDIR));
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw cannotRead(Reason(errno));
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw cannotRead(Reason(errno));
  return std::move(content).str();
}

}  // namespace ruz::results
