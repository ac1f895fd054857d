#include "fiscal/arquivo_texto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/text_encoding.h"

namespace ruz::fiscal {
namespace {

// The Windows-1252 byte of a code point, "?" when the code page cannot hold it.
char ByteWin1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  // The code points of the bytes 0x80 to 0x9F, as the code page's decoder gives them.
  static const std::u32string kAltos = [] {
    std::string bytes;
    for (int b = 0x80; b <= 0x9F; ++b) bytes += static_cast<char>(b);
    return base::DecodeWin1252(bytes);
  }();
  const std::size_t i = kAltos.find(c);
  return i == std::u32string::npos ? '?' : static_cast<char>(0x80 + i);
}

// What a UTF-8 lead byte starts: the sequence's length (0: it starts none) and the range of
// the second byte, which also rules out overlong forms, surrogates and values past U+10FFFF.
struct InicioUtf8 {
  int tamanho = 0;
  unsigned char menor = 0x80;
  unsigned char maior = 0xBF;
};

InicioUtf8 Inicio(unsigned char lider) {
  if (lider >= 0xC2 && lider <= 0xDF) return {2};
  if (lider == 0xE0) return {3, 0xA0};
  if (lider == 0xED) return {3, 0x80, 0x9F};
  if (lider >= 0xE1 && lider <= 0xEF) return {3};
  if (lider == 0xF0) return {4, 0x90};
  if (lider == 0xF4) return {4, 0x80, 0x8F};
  if (lider >= 0xF1 && lider <= 0xF3) return {4};
  return {};
}

// The character of the UTF-8 text that starts at `i`, as a Windows-1252 byte; `i` moves past
// it. A sequence broken off (or a byte that starts none) reads as "?" up to where it breaks.
char ProximoUtf8(std::string_view texto, std::size_t& i) {
  const auto lider = static_cast<unsigned char>(texto[i++]);
  if (lider < 0x80) return static_cast<char>(lider);
  const InicioUtf8 inicio = Inicio(lider);
  if (inicio.tamanho == 0) return '?';
  char32_t c = lider & (0xFF >> (inicio.tamanho + 1));
  for (int k = 1; k < inicio.tamanho; ++k) {
    if (i >= texto.size()) return '?';
    const auto b = static_cast<unsigned char>(texto[i]);
    const bool valido = k == 1 ? b >= inicio.menor && b <= inicio.maior : (b & 0xC0) == 0x80;
    if (!valido) return '?';
    c = (c << 6) | (b & 0x3F);
    ++i;
  }
  return ByteWin1252(c);
}

// Where the run of ASCII characters that starts at `i` ends.
std::size_t FimDoAscii(std::string_view texto, std::size_t i) {
  constexpr std::uint64_t kBitsAltos = 0x8080808080808080u;
  for (std::uint64_t oito = 0; i + 8 <= texto.size(); i += 8) {
    std::memcpy(&oito, texto.data() + i, 8);
    if ((oito & kBitsAltos) != 0) break;
  }
  while (i < texto.size() && static_cast<unsigned char>(texto[i]) < 0x80) ++i;
  return i;
}

// Writes text so that every line, the last one included, ends in CR LF, whether it ended in
// CR LF, a lone CR or a lone LF; a NUL ends the text.
class TLinhasComCRLF {
 public:
  explicit TLinhasComCRLF(std::string& saida) : saida_(saida) { saida_.clear(); }
  ~TLinhasComCRLF() {
    if (linhaAberta_) saida_ += "\r\n";
  }
  TLinhasComCRLF(const TLinhasComCRLF&) = delete;
  TLinhasComCRLF& operator=(const TLinhasComCRLF&) = delete;

  // False once the text has ended.
  bool Escrever(char c) {
    if (c == '\0') return false;
    if (c == '\n' && depoisDeCR_) {
      depoisDeCR_ = false;
      return true;
    }
    depoisDeCR_ = c == '\r';
    linhaAberta_ = c != '\r' && c != '\n';
    if (linhaAberta_) {
      saida_ += c;
    } else {
      saida_ += "\r\n";
    }
    return true;
  }

  // A run of bytes that holds no CR, LF or NUL.
  void EscreverTrecho(std::string_view trecho) {
    if (trecho.empty()) return;
    saida_.append(trecho);
    depoisDeCR_ = false;
    linhaAberta_ = true;
  }

 private:
  std::string& saida_;
  bool depoisDeCR_ = false;
  bool linhaAberta_ = false;
};

void JuntarLinhasComCRLF(std::string_view texto, std::string& saida) {
  TLinhasComCRLF linhas(saida);
  saida.reserve(texto.size() + texto.size() / 16 + 2);
  std::size_t i = 0;
  while (i < texto.size()) {
    std::size_t quebra = i;
    while (quebra < texto.size() && texto[quebra] != '\r' && texto[quebra] != '\n' &&
           texto[quebra] != '\0') {
      ++quebra;
    }
    linhas.EscreverTrecho(texto.substr(i, quebra - i));
    if (quebra == texto.size() || !linhas.Escrever(texto[quebra])) return;
    i = quebra + 1;
  }
}

void Utf8ComLinhasCRLF(std::string_view texto, std::string& saida) {
  TLinhasComCRLF linhas(saida);
  saida.reserve(texto.size() + 2);
  for (std::size_t i = 0; i < texto.size();) {
    if (!linhas.Escrever(ProximoUtf8(texto, i))) return;
  }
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

// What a path that is not a regular file names, for the message.
std::string TipoDoArquivo(mode_t modo) {
  if (S_ISFIFO(modo)) return "um pipe nomeado";
  if (S_ISCHR(modo)) return "um dispositivo de caractere";
  if (S_ISBLK(modo)) return "um dispositivo de bloco";
  if (S_ISSOCK(modo)) return "um socket";
  return "um arquivo especial";
}

[[noreturn]] void FalharSeNaoForComum(const std::string& caminho, mode_t modo) {
  FalharAoAbrir(caminho, "não é um arquivo comum (é " + TipoDoArquivo(modo) + ")");
}

[[noreturn]] void FalharPorTamanho(const std::string& caminho) {
  FalharAoAbrir(caminho, "o arquivo passa de 64 MiB, grande demais para um documento fiscal");
}

// A socket cannot be opened at all; it is named as what it is, as a pipe or a device is.
[[noreturn]] void FalharAoAbrirComErro(const std::string& caminho, int erro) {
  struct stat info {};
  if (erro == ENXIO && ::stat(caminho.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    FalharSeNaoForComum(caminho, info.st_mode);
  }
  FalharAoAbrir(caminho, Motivo(erro));
}

}  // namespace

// ---- TPasta ----

TPasta::TPasta(std::string caminho) : caminho_(std::move(caminho)) {
  descritor_ = ::open(caminho_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TPasta::~TPasta() {
  if (descritor_ >= 0) ::close(descritor_);
}

// ---- TArquivoAberto ----

TArquivoAberto::~TArquivoAberto() {
  Fechar();
}

void TArquivoAberto::Fechar() {
  if (descritor_ >= 0) ::close(descritor_);
  descritor_ = -1;
  tamanho_ = 0;
  erro_ = nullptr;
  lido_ = false;
}

void TArquivoAberto::Adotar(const std::string& caminho, std::string& bytes) {
  Fechar();
  caminho_ = caminho;
  lidos_.swap(bytes);
  lido_ = true;
  tamanho_ = lidos_.size();
}

void TArquivoAberto::Adotar(const TPasta& pasta, const std::string& nome, std::string& bytes) {
  Adotar(pasta.Caminho(), bytes);
  caminho_.append(nome);
}

void TArquivoAberto::Abrir(const std::string& caminho) {
  Fechar();
  caminho_ = caminho;
  descritor_ = ::open(caminho_.c_str(), kModoDeAbrirDocumento);
  Verificar();
}

void TArquivoAberto::Abrir(const TPasta& pasta, const std::string& nome) {
  Fechar();
  caminho_.assign(pasta.Caminho()).append(nome);
  // A name that makes the whole path too long is refused as opening by the path refuses it.
  const bool relativo = pasta.Descritor() >= 0 && caminho_.size() < PATH_MAX;
  descritor_ = relativo ? ::openat(pasta.Descritor(), nome.c_str(), kModoDeAbrirDocumento)
                        : ::open(caminho_.c_str(), kModoDeAbrirDocumento);
  Verificar();
}

// What LerBytesDoArquivo checks before reading; a failure is kept for LerBytes.
void TArquivoAberto::Verificar() {
  try {
    if (descritor_ < 0) FalharAoAbrirComErro(caminho_, errno);
    struct stat info {};
    if (::fstat(descritor_, &info) != 0) FalharAoAbrir(caminho_, Motivo(errno));
    if (S_ISDIR(info.st_mode)) FalharAoAbrir(caminho_, Motivo(EISDIR));
    if (!S_ISREG(info.st_mode)) FalharSeNaoForComum(caminho_, info.st_mode);
    if (static_cast<std::size_t>(info.st_size) > kTamanhoMaximoArquivo) {
      FalharPorTamanho(caminho_);
    }
    tamanho_ = static_cast<std::uint64_t>(info.st_size);
  } catch (...) {
    tamanho_ = 0;
    erro_ = std::current_exception();
  }
}

void TArquivoAberto::LerBytes(std::string& bytes) {
  struct Fechamento {
    TArquivoAberto& arquivo;
    ~Fechamento() { arquivo.Fechar(); }
  } fechamento{*this};
  if (erro_) std::rethrow_exception(erro_);
  if (lido_) {
    bytes.swap(lidos_);
    return;
  }

  // One byte more than the size, so that a file that grew meanwhile is read to its end too. A
  // read that gives exactly the size while one byte more was asked for has met the end: no
  // further read is needed to see it (each system call is dear).
  const auto tamanho = static_cast<std::size_t>(tamanho_);
  bytes.resize(tamanho + 1);
  std::size_t lidos = 0;
  for (;;) {
    if (lidos == bytes.size()) bytes.resize(std::min(2 * lidos, kTamanhoMaximoArquivo + 1));
    const std::size_t pedidos = bytes.size() - lidos;
    const ssize_t n = ::read(descritor_, bytes.data() + lidos, pedidos);
    if (n < 0) {
      if (errno == EINTR) continue;
      FalharAoAbrir(caminho_, Motivo(errno));
    }
    if (n == 0) break;
    lidos += static_cast<std::size_t>(n);
    if (lidos > kTamanhoMaximoArquivo) FalharPorTamanho(caminho_);
    if (lidos == tamanho && static_cast<std::size_t>(n) < pedidos) break;
  }
  bytes.resize(lidos);
}

// ---- Reading whole files ----

void LerBytesDoArquivo(const std::string& caminho, std::string& bytes) {
  TArquivoAberto arquivo;
  arquivo.Abrir(caminho);
  arquivo.LerBytes(bytes);
}

std::string LerBytesDoArquivo(const std::string& caminho) {
  std::string bytes;
  LerBytesDoArquivo(caminho, bytes);
  return bytes;
}

void TextoDoDocumento(std::string_view bytes, std::string& texto) {
  using base::ByteOrderMark;
  const ByteOrderMark marca = base::DetectByteOrderMark(bytes);
  bytes.remove_prefix(base::ByteOrderMarkSize(marca));
  switch (marca) {
    case ByteOrderMark::kNone:
      return JuntarLinhasComCRLF(bytes, texto);
    case ByteOrderMark::kUtf8:
      return Utf8ComLinhasCRLF(bytes, texto);
    case ByteOrderMark::kUtf16LittleEndian:
    case ByteOrderMark::kUtf16BigEndian:
      break;
  }
  const bool bigEndian = marca == ByteOrderMark::kUtf16BigEndian;
  JuntarLinhasComCRLF(base::EncodeWin1252(base::DecodeUtf16(bytes, bigEndian)), texto);
}

std::string TextoDoDocumento(std::string_view bytes) {
  std::string texto;
  TextoDoDocumento(bytes, texto);
  return texto;
}

void Utf8ParaWin1252(std::string& texto) {
  const std::string_view lido = texto;
  std::size_t escritos = 0;
  for (std::size_t i = 0; i < lido.size();) {
    const std::size_t fimAscii = FimDoAscii(lido, i);
    if (escritos != i) std::memmove(texto.data() + escritos, lido.data() + i, fimAscii - i);
    escritos += fimAscii - i;
    i = fimAscii;
    if (i < lido.size()) texto[escritos++] = ProximoUtf8(lido, i);
  }
  texto.resize(escritos);
}

std::string Win1252ParaUtf8(std::string_view texto) {
  const std::size_t ascii = FimDoAscii(texto, 0);
  if (ascii == texto.size()) return std::string(texto);
  // The code point of every byte, as the code page's decoder gives it; all lie below U+10000.
  static const std::u32string kPontos = [] {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    return base::DecodeWin1252(bytes);
  }();
  std::string utf8(texto.substr(0, ascii));
  utf8.reserve(texto.size() + texto.size() / 2);
  for (std::size_t i = ascii; i < texto.size(); ++i) {
    const char32_t c = kPontos[static_cast<unsigned char>(texto[i])];
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

void LerArquivoTexto(TArquivoAberto& arquivo, std::string& texto) {
  thread_local std::string bytes;
  arquivo.LerBytes(bytes);
  TextoDoDocumento(bytes, texto);
  if (bytes.capacity() > kTamanhoMaximoArquivo / 16) std::string().swap(bytes);
}

void LerArquivoTexto(const std::string& caminho, std::string& texto) {
  TArquivoAberto arquivo;
  arquivo.Abrir(caminho);
  LerArquivoTexto(arquivo, texto);
}

std::string LerArquivoTexto(const std::string& caminho) {
  std::string texto;
  LerArquivoTexto(caminho, texto);
  return texto;
}

}  // namespace ruz::fiscal
