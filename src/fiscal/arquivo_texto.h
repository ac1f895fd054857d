#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace ruz::fiscal {

// How document files are opened: reading only, and never waiting (a named pipe without a writer
// opens at once and is then refused as not a regular file).
inline constexpr int kModoDeAbrirDocumento = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// No fiscal document comes near this size; a larger file is refused instead of filling memory.
inline constexpr std::size_t kTamanhoMaximoArquivo = std::size_t{64} * 1024 * 1024;

// The bytes of a fiscal document file as the 8-bit (Windows-1252) text the tag scanner reads.
// A byte-order mark selects UTF-8, UTF-16 little-endian or UTF-16 big-endian (the mark is
// dropped); without one the bytes are already Windows-1252. A NUL character ends the text.
// Lines end at CR LF, lone CR or lone LF and are joined again each followed by CR LF, the last
// one included. A character Windows-1252 cannot hold becomes "?".
std::string TextoDoDocumento(std::string_view bytes);
// The same into `texto`, whose memory is reused.
void TextoDoDocumento(std::string_view bytes, std::string& texto);

// UTF-8 text as Windows-1252, as base::Utf8ToWin1252 gives it with "?" for what the code page
// cannot hold (an invalid sequence gives one "?" per maximal valid prefix). Every character
// becomes one byte, so the text is converted in its own memory and never grows.
void Utf8ParaWin1252(std::string& texto);

// Windows-1252 text as UTF-8, as base::Win1252ToUtf8 gives it; text that is all ASCII is the
// same in both and is copied as it is.
std::string Win1252ParaUtf8(std::string_view texto);

// Every byte of a file. Fails with std::runtime_error, with a message in Portuguese naming the
// full path and the reason, when the file cannot be opened or read, is a folder or anything but
// a regular file (a named pipe, a device or a socket is never waited on), or is larger than
// kTamanhoMaximoArquivo.
std::string LerBytesDoArquivo(const std::string& caminho);
// The same into `bytes`, whose memory is reused.
void LerBytesDoArquivo(const std::string& caminho, std::string& bytes);

// A folder whose files are opened by their names, relative to it, so that the system walks the
// folder's path once instead of for every file. When the folder cannot be opened, or a name would
// make too long a path, the file is opened by its whole path, as LerBytesDoArquivo opens it.
class TPasta {
 public:
  // `caminho` ends with the path separator.
  explicit TPasta(std::string caminho);
  ~TPasta();
  TPasta(const TPasta&) = delete;
  TPasta& operator=(const TPasta&) = delete;

  const std::string& Caminho() const { return caminho_; }
  // The folder's descriptor, or -1.
  int Descritor() const { return descritor_; }

 private:
  std::string caminho_;
  int descritor_ = -1;
};

// LerBytesDoArquivo in two steps, so that the size of a file is known before its bytes are read:
// Abrir opens the file and asks its size, LerBytes reads it. The failures are those of
// LerBytesDoArquivo, with the same messages; one of opening is kept and raised by LerBytes.
class TArquivoAberto {
 public:
  TArquivoAberto() = default;
  ~TArquivoAberto();
  TArquivoAberto(const TArquivoAberto&) = delete;
  TArquivoAberto& operator=(const TArquivoAberto&) = delete;

  // Opens `caminho`, or the file `nome` of `pasta` (whose path is pasta.Caminho() + nome),
  // closing the file opened before. Never throws.
  void Abrir(const std::string& caminho);
  void Abrir(const TPasta& pasta, const std::string& nome);
  // Takes the bytes of the file `caminho`, or `nome` of `pasta`, already read whole (see
  // TLeituraEmLote), in exchange for memory of its own, as though it had opened the file and read
  // them.
  void Adotar(const std::string& caminho, std::string& bytes);
  void Adotar(const TPasta& pasta, const std::string& nome, std::string& bytes);
  // The file's size; 0 when it could not be opened.
  std::uint64_t Tamanho() const { return tamanho_; }
  // The full path, as the messages name it.
  const std::string& Caminho() const { return caminho_; }
  // The bytes of the file opened last into `bytes` (whose memory is reused), or the failure to
  // open it; the file is closed afterwards.
  void LerBytes(std::string& bytes);

 private:
  void Fechar();
  void Verificar();

  std::string caminho_;
  int descritor_ = -1;
  std::uint64_t tamanho_ = 0;
  std::exception_ptr erro_;
  // The bytes Adotar took, while they are not yet given out.
  bool lido_ = false;
  std::string lidos_;
};

// Reads a whole file and returns TextoDoDocumento of its bytes. Fails as LerBytesDoArquivo.
std::string LerArquivoTexto(const std::string& caminho);
// The same into `texto`, whose memory is reused; the file's bytes go through a buffer that each
// thread keeps for the next file.
void LerArquivoTexto(const std::string& caminho, std::string& texto);
// The same with a file already opened (or its bytes already taken).
void LerArquivoTexto(TArquivoAberto& arquivo, std::string& texto);

}  // namespace ruz::fiscal
