#pragma once

// The files a run writes and the names they are written under.

#include <filesystem>
#include <optional>

#include "cli/opcoes.h"

namespace ruz::cli {

struct ArquivosDeSaida {
  std::optional<std::filesystem::path> csv;
  std::optional<std::filesystem::path> backup;
  std::optional<std::filesystem::path> ocorrencias;
  std::optional<std::filesystem::path> relatorio;
};

// The names of the files the options ask for. A name without extension gets the file's (".csv",
// ".xml", ".xlsx"), as the window's exports do, except a name that exists as a link to a file, a
// device or a pipe ("/dev/stdout"): the file is written there, under the name given.
ArquivosDeSaida NomesDasSaidas(const Opcoes& opcoes);

}  // namespace ruz::cli
