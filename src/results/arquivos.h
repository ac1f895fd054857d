#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/erros.h"

namespace ruz::results {

// The error of a file that cannot be written (`motivo`: why): it names the file and says what to
// check.
ArquivoError ErroAoGravar(const std::filesystem::path& destino, const std::string& motivo);

// Whether the last component of the name has an extension: any "." in it counts, so
// "resultado." has one (empty) and "resultado" has none.
bool TemExtensao(const std::filesystem::path& nome);

// The name with "." and `extensao` added when it has no extension; otherwise unchanged
// (NomeComExtensao("resultado", "csv") is "resultado.csv", "resultado.txt" stays).
std::filesystem::path NomeComExtensao(const std::filesystem::path& nome, std::string_view extensao);

// Writes what fills a stream.
using EscreverFluxo = std::function<void(std::ostream& saida)>;
// Writes a file of the given name (for libraries that write files themselves).
using EscreverArquivo = std::function<void(const std::filesystem::path& arquivo)>;

// Writes files so that none is ever left half-written, and a set of them all or none: each
// writer fills a temporary file beside its target ("<name>.tmp-<process>-<n>"), and only when
// every one is complete do they replace their targets, one after the other. When a writer or the
// file layer fails, the temporary files are removed, the files already at the targets are left
// as they were, and the error passes on (file-layer failures as ArquivoError).
//
// A target that is a symbolic link is replaced at the file it points to; the link stays. A
// target that exists and is not a regular file (a device, a named pipe, /dev/stdout) is never
// replaced: its content, written first to a temporary file of the system's, is copied straight
// into it after every regular file is complete. Temporary files that an interrupted write of the
// same target left behind (their process no longer runs) are removed.
class GravacaoConjunta {
 public:
  void Acrescentar(std::filesystem::path destino, EscreverFluxo escrever);
  void AcrescentarArquivo(std::filesystem::path destino, EscreverArquivo escrever);
  void Concluir();

 private:
  std::vector<std::pair<std::filesystem::path, EscreverArquivo>> arquivos_;
};

// One file written as GravacaoConjunta writes it.
void GravarComSeguranca(const std::filesystem::path& destino, const EscreverFluxo& escrever);
void GravarArquivoComSeguranca(const std::filesystem::path& destino,
                               const EscreverArquivo& escrever);

// The whole content of a file; ArquivoError when it cannot be read.
std::string LerArquivo(const std::filesystem::path& caminho);

}  // namespace ruz::results
