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

// Every byte of a file. Fails with std::runtime_error, with a message in Portuguese naming the
// full path and the reason, when the file cannot be opened or read, is a folder, or is larger
// than kTamanhoMaximoArquivo.
std::string LerBytesDoArquivo(const std::string& caminho);

// Reads a whole file and returns TextoDoDocumento of its bytes. Fails with std::runtime_error,
// with a message in Portuguese naming the full path and the reason, when the file cannot be
// opened or read, is a folder, or is larger than kTamanhoMaximoArquivo.
std::string LerArquivoTexto(const std::string& caminho);

}  // namespace ruz::fiscal
