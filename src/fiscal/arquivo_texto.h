#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruz::fiscal {

// No fiscal document comes near this size; a larger file is refused instead of filling memory.
inline constexpr std::size_t kTamanhoMaximoArquivo = 64u * 1024 * 1024;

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

// Reads a whole file and returns TextoDoDocumento of its bytes. Fails as LerBytesDoArquivo.
std::string LerArquivoTexto(const std::string& caminho);
// The same into `texto`, whose memory is reused; the file's bytes go through a buffer that each
// thread keeps for the next file.
void LerArquivoTexto(const std::string& caminho, std::string& texto);

}  // namespace ruz::fiscal
