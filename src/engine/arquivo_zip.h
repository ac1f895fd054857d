#pragma once

// ZIP archives of XML files, read in place: their members are listed and read into memory,
// never unpacked to disk, and their names are only shown, never used as paths.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct archive;

namespace ruz::engine {

class ErroZip : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MembroZip {
  std::size_t indice = 0;  // position among all the archive's entries, folders included
  std::string nome;        // the path inside the archive, as stored ("pasta/nota.xml")
  std::optional<std::uint64_t> tamanho;  // the size it declares when uncompressed
};

// The regular files of the archive, in the order it stores them. Fails with ErroZip (message in
// Portuguese naming the archive) when it cannot be opened or its listing is damaged.
std::vector<MembroZip> ListarMembrosZip(const std::string& caminho);

class ArquivoZipAberto;

// Reads members of archives, opening each archive once and moving forward through it; asking
// for a member before the last one read opens that archive again. One reader serves one thread.
class LeitorZip {
 public:
  LeitorZip();
  ~LeitorZip();
  LeitorZip(const LeitorZip&) = delete;
  LeitorZip& operator=(const LeitorZip&) = delete;

  // The bytes of `membro` of the archive `caminho` into `bytes` (replaced). Fails with ErroZip
  // when it cannot be read (damaged, encrypted) or when it holds more than `limite` bytes,
  // whatever it declares: the reading stops there.
  void Ler(const std::string& caminho, const MembroZip& membro, std::uint64_t limite,
           std::string& bytes);

 private:
  std::unique_ptr<ArquivoZipAberto> aberto_;
  std::string caminhoAberto_;
};

}  // namespace ruz::engine
