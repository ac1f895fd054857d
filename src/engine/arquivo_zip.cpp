#include "engine/arquivo_zip.h"

#include <archive.h>
#include <archive_entry.h>

namespace ruz::engine {

// One archive opened for reading its listing (the central directory) and its members.
class ArquivoZipAberto {
 public:
  explicit ArquivoZipAberto(const std::string& caminho)
      : caminho_(caminho), handle_(archive_read_new()) {
    if (handle_ == nullptr)
      throw ErroZip("sem memória para abrir o arquivo ZIP \"" + caminho + "\"");
    archive_read_support_format_zip_seekable(handle_);
    if (archive_read_open_filename(handle_, caminho.c_str(), std::size_t{64} * 1024) !=
        ARCHIVE_OK) {
      const std::string motivo = Motivo();
      archive_read_free(handle_);
      throw ErroZip("não foi possível abrir o arquivo ZIP \"" + caminho + "\": " + motivo);
    }
  }
  ~ArquivoZipAberto() { archive_read_free(handle_); }
  ArquivoZipAberto(const ArquivoZipAberto&) = delete;
  ArquivoZipAberto& operator=(const ArquivoZipAberto&) = delete;

  // The next entry, or nullptr past the last one. Fails when the listing is damaged.
  archive_entry* Proxima() {
    archive_entry* entrada = nullptr;
    const int r = archive_read_next_header(handle_, &entrada);
    if (r == ARCHIVE_EOF) return nullptr;
    if (r < ARCHIVE_WARN) {
      throw ErroZip("o arquivo ZIP \"" + caminho_ + "\" está danificado: " + Motivo());
    }
    ++lidas_;
    return entrada;
  }
  // Entries taken so far by Proxima.
  std::size_t Lidas() const { return lidas_; }

  // The data of the entry Proxima gave last, at most `limite` bytes.
  void LerDados(const std::string& nome, std::uint64_t limite, std::string& bytes) {
    bytes.clear();
    char bloco[64 * 1024];
    for (;;) {
      const la_ssize_t lidos = archive_read_data(handle_, bloco, sizeof bloco);
      if (lidos == 0) return;
      if (lidos < 0) {
        throw ErroZip("não foi possível ler \"" + nome + "\" do arquivo ZIP \"" + caminho_ +
                      "\": " + Motivo());
      }
      if (bytes.size() + static_cast<std::uint64_t>(lidos) > limite) {
        throw ErroZip("\"" + nome + "\" do arquivo ZIP \"" + caminho_ + "\" passa de " +
                      std::to_string(limite / (std::uint64_t{1024} * 1024)) +
                      " MB descompactado; nenhum documento fiscal chega a esse tamanho");
      }
      bytes.append(bloco, static_cast<std::size_t>(lidos));
    }
  }

 private:
  std::string Motivo() const {
    const char* texto = archive_error_string(handle_);
    return texto != nullptr ? texto : "formato não reconhecido";
  }

  std::string caminho_;
  struct archive* handle_;
  std::size_t lidas_ = 0;
};

namespace {

std::string NomeDaEntrada(archive_entry* entrada) {
  if (const char* utf8 = archive_entry_pathname_utf8(entrada)) return utf8;
  const char* nome = archive_entry_pathname(entrada);
  return nome != nullptr ? nome : "";
}

}  // namespace

std::vector<MembroZip> ListarMembrosZip(const std::string& caminho) {
  ArquivoZipAberto arquivo(caminho);
  std::vector<MembroZip> membros;
  while (archive_entry* entrada = arquivo.Proxima()) {
    if (archive_entry_filetype(entrada) != AE_IFREG) continue;
    MembroZip membro;
    membro.indice = arquivo.Lidas() - 1;
    membro.nome = NomeDaEntrada(entrada);
    if (archive_entry_size_is_set(entrada) != 0 && archive_entry_size(entrada) >= 0) {
      membro.tamanho = static_cast<std::uint64_t>(archive_entry_size(entrada));
    }
    membros.push_back(std::move(membro));
  }
  return membros;
}

LeitorZip::LeitorZip() = default;
LeitorZip::~LeitorZip() = default;

void LeitorZip::Ler(const std::string& caminho, const MembroZip& membro, std::uint64_t limite,
                    std::string& bytes) {
  // Members are asked for in the order of the listing, so a reader moves forward through one
  // archive at a time; asking for an earlier member, or another archive, opens it anew.
  if (!aberto_ || caminhoAberto_ != caminho || aberto_->Lidas() > membro.indice) {
    aberto_.reset();
    aberto_ = std::make_unique<ArquivoZipAberto>(caminho);
    caminhoAberto_ = caminho;
  }
  archive_entry* entrada = nullptr;
  while (aberto_->Lidas() <= membro.indice) {
    entrada = aberto_->Proxima();
    if (entrada == nullptr) {
      throw ErroZip("\"" + membro.nome + "\" não está mais no arquivo ZIP \"" + caminho + "\"");
    }
  }
  if (archive_entry_is_encrypted(entrada) != 0) {
    throw ErroZip("\"" + membro.nome + "\" do arquivo ZIP \"" + caminho +
                  "\" está protegido por senha");
  }
  aberto_->LerDados(membro.nome, limite, bytes);
}

}  // namespace ruz::engine
