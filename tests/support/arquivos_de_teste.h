#pragma once

// Files and folders for tests: a private folder removed at the end, and whole-file reads and
// writes in binary (the bytes as they are).

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ruz::teste {

namespace fs = std::filesystem;

// A folder of its own for one test ("ruz-<nome>-<pid>" in the temporary folder), removed at
// the end; slashes in the name (parameterised test names) become underscores.
class PastaTemporaria {
 public:
  explicit PastaTemporaria(std::string nome) {
    std::replace(nome.begin(), nome.end(), '/', '_');
    caminho_ = fs::temp_directory_path() / ("ruz-" + nome + "-" + std::to_string(::getpid()));
    fs::remove_all(caminho_);
    fs::create_directories(caminho_);
  }
  ~PastaTemporaria() {
    std::error_code ignorado;
    fs::remove_all(caminho_, ignorado);
  }
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;

  const fs::path& Caminho() const { return caminho_; }
  fs::path operator/(const std::string& nome) const { return caminho_ / nome; }

 private:
  fs::path caminho_;
};

inline void GravarArquivo(const fs::path& arquivo, const std::string& conteudo) {
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  saida << conteudo;
}

inline std::string LerArquivo(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::ostringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

}  // namespace ruz::teste
