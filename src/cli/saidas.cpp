/*
 * Maps each output option to the path a run writes; an absent option stays absent, and the other
 * names get their file's extension.
 */
#include "cli/saidas.h"

#include <sys/stat.h>

#include "results/arquivos.h"

namespace ruz::cli {
namespace {

std::optional<std::filesystem::path> Nome(const std::optional<std::string>& pedido,
                                          std::string_view extensao) {
  if (!pedido) return std::nullopt;
  struct stat alvo {};
  struct stat proprio {};
  const bool existe = ::stat(pedido->c_str(), &alvo) == 0 && !S_ISDIR(alvo.st_mode);
  const bool link = ::lstat(pedido->c_str(), &proprio) == 0 && S_ISLNK(proprio.st_mode);
  // stat follows the link and lstat does not: an existing non-directory that is a link, or is not
  // a regular file, keeps its name as given.
  if (existe && (link || !S_ISREG(alvo.st_mode))) return std::filesystem::path(*pedido);
  return results::NomeComExtensao(*pedido, extensao);
}

}  // namespace

ArquivosDeSaida NomesDasSaidas(const Opcoes& opcoes) {
  return {Nome(opcoes.csv, "csv"), Nome(opcoes.backup, "xml"), Nome(opcoes.ocorrencias, "csv"),
          Nome(opcoes.relatorio, "xlsx")};
}

}  // namespace ruz::cli
