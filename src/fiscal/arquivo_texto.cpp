#include "fiscal/arquivo_texto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/text_encoding.h"

namespace ruz::fiscal {
namespace {

std::string DecodificarParaWin1252(std::string_view bytes) {
  using base::ByteOrderMark;
  const ByteOrderMark marca = base::DetectByteOrderMark(bytes);
  bytes.remove_prefix(base::ByteOrderMarkSize(marca));
  switch (marca) {
    case ByteOrderMark::kUtf8:
      return base::EncodeWin1252(base::DecodeUtf8(bytes));
    case ByteOrderMark::kUtf16LittleEndian:
      return base::EncodeWin1252(base::DecodeUtf16(bytes, false));
    case ByteOrderMark::kUtf16BigEndian:
      return base::EncodeWin1252(base::DecodeUtf16(bytes, true));
    case ByteOrderMark::kNone:
      break;
  }
  return std::string(bytes);
}

// Every code point maps to a byte of the same value for NUL, CR and LF and never to them
// otherwise, so breaking lines after the conversion gives what breaking them before would.
std::string JuntarLinhasComCRLF(std::string_view texto) {
  texto = texto.substr(0, texto.find('\0'));
  std::string resultado;
  resultado.reserve(texto.size() + texto.size() / 16 + 2);
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t fim = std::min(texto.find_first_of("\r\n", i), texto.size());
    resultado.append(texto, i, fim - i);
    resultado += "\r\n";
    i = fim;
    if (i < texto.size() && texto[i] == '\r') ++i;
    if (i < texto.size() && texto[i] == '\n') ++i;
  }
  return resultado;
}

std::string Motivo(int erro) {
  switch (erro) {
    case ENOENT:
      return "o arquivo não existe";
    case EACCES:
    case EPERM:
      return "acesso negado";
    case EISDIR:
      return "o caminho é de uma pasta, não de um arquivo";
    case ENOTDIR:
      return "uma parte do caminho não é uma pasta";
    case ENAMETOOLONG:
      return "o caminho é longo demais";
    case ELOOP:
      return "o caminho tem atalhos (links) demais";
    case EMFILE:
    case ENFILE:
      return "há arquivos abertos demais no sistema";
    case EIO:
      return "erro de leitura no disco";
    default:
      return "erro " + std::to_string(erro) + " do sistema (" +
             std::generic_category().message(erro) + ")";
  }
}

std::string CaminhoCompleto(const std::string& caminho) {
  std::error_code erro;
  const std::filesystem::path completo = std::filesystem::absolute(caminho, erro);
  return erro ? caminho : completo.lexically_normal().string();
}

[[noreturn]] void FalharAoAbrir(const std::string& caminho, const std::string& motivo) {
  throw std::runtime_error("Não foi possível abrir o arquivo \"" + CaminhoCompleto(caminho) +
                           "\": " + motivo + ". Verifique o caminho e se o arquivo pode ser lido.");
}

// Closes the descriptor however the read ends.
class Descritor {
 public:
  explicit Descritor(int fd) : fd_(fd) {}
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  ~Descritor() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string LerBytesDoArquivo(const std::string& caminho) {
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FalharAoAbrir(caminho, Motivo(errno));
  const Descritor descritor(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) FalharAoAbrir(caminho, Motivo(errno));
  if (S_ISDIR(info.st_mode)) FalharAoAbrir(caminho, Motivo(EISDIR));

  std::string bytes;
  if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kTamanhoMaximoArquivo) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char bloco[64 * 1024];
  for (;;) {
    const ssize_t lidos = ::read(fd, bloco, sizeof bloco);
    if (lidos < 0) {
      if (errno == EINTR) continue;
      FalharAoAbrir(caminho, Motivo(errno));
    }
    if (lidos == 0) break;
    if (bytes.size() + static_cast<std::size_t>(lidos) > kTamanhoMaximoArquivo) {
      FalharAoAbrir(caminho, "o arquivo passa de 64 MiB, grande demais para um documento fiscal");
    }
    bytes.append(bloco, static_cast<std::size_t>(lidos));
  }
  return bytes;
}

std::string TextoDoDocumento(std::string_view bytes) {
  return JuntarLinhasComCRLF(DecodificarParaWin1252(bytes));
}

std::string LerArquivoTexto(const std::string& caminho) {
  return TextoDoDocumento(LerBytesDoArquivo(caminho));
}

}  // namespace ruz::fiscal
