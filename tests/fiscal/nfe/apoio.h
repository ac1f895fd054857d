#pragma once

// Helpers shared by the NF-e tests: fixture files, temporary files and dates.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/date_time.h"

namespace ruz::fiscal::nfe::teste {

inline std::filesystem::path Fixture(std::string_view nome) {
  return std::filesystem::path(RUZ_FIXTURES_DIR) / "nfe" / nome;
}

inline std::string LerArquivo(const std::filesystem::path& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  if (!arquivo) throw std::runtime_error("fixture ausente: " + caminho.string());
  return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// A file in the test's temporary folder with the given bytes.
inline std::filesystem::path ArquivoTemporario(std::string_view nome, std::string_view bytes) {
  const std::filesystem::path pasta = std::filesystem::temp_directory_path() / "ruz_nfe_tests";
  std::filesystem::create_directories(pasta);
  const std::filesystem::path caminho = pasta / nome;
  std::ofstream(caminho, std::ios::binary) << bytes;
  return caminho;
}

inline base::DateTime DataHora(int ano, int mes, int dia, int hora = 0, int minuto = 0,
                               int segundo = 0) {
  return base::DateTime::FromParts({ano, mes, dia, hora, minuto, segundo, 0});
}

}  // namespace ruz::fiscal::nfe::teste
