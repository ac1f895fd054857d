#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "results/erros.h"

namespace ruz::results {

// Whether the last component of the name has an extension: any "." in it counts, so
// "resultado." has one (empty) and "resultado" has none.
bool TemExtensao(const std::filesystem::path& nome);

// The name with "." and `extensao` added when it has no extension; otherwise unchanged
// (NomeComExtensao("resultado", "csv") is "resultado.csv", "resultado.txt" stays).
std::filesystem::path NomeComExtensao(const std::filesystem::path& nome, std::string_view extensao);

// The error of a file that cannot be written (`motivo`: why): it names the file and says what to
// check.
ArquivoError ErroAoGravar(const std::filesystem::path& destino, const std::string& motivo);

// Writes a file so that it is never left half-written: `escrever` fills a temporary file in the
// same folder, which replaces `destino` only once complete. When `escrever` or the file layer
// fails, the temporary file is removed, a file already at `destino` is left as it was, and the
// error passes on (file-layer failures as ArquivoError).
void GravarComSeguranca(const std::filesystem::path& destino,
                        const std::function<void(std::ostream&)>& escrever);

// The same for a writer that creates the file itself from a name (a library that writes to a
// file name): `escrever` writes the temporary file it is given, in the folder of `destino`.
void GravarArquivoComSeguranca(
    const std::filesystem::path& destino,
    const std::function<void(const std::filesystem::path& temporario)>& escrever);

// The whole content of a file; ArquivoError when it cannot be read.
std::string LerArquivo(const std::filesystem::path& caminho);

}  // namespace ruz::results
