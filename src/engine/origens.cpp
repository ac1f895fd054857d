/*
 * Walks a folder tree, or a single ZIP archive, collecting the XML documents to read and the
 * entries that cannot be read. Percurso holds the output and the set of folders already visited.
 * Pasta lists and sorts a folder, adds plain .xml files at once and hands every other entry to
 * Entrada. Entrada stats the entry with links followed, recurses into folders, opens archives
 * through Zip and reports anything that is not a regular file. Only a failure to list the starting
 * folder throws; every later problem becomes an occurrence.
 */
#include "engine/origens.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

namespace ruz::engine {
namespace {

namespace fs = std::filesystem;
using table::Ocorrencia;
using table::TipoOcorrencia;

// What an entry that is not a regular file or folder is, for the user, by its stat mode (0 for
// a link to nothing).
std::string TipoDaEntrada(mode_t modo) {
  // Entrada passes 0 when stat failed on the entry, which for a listed name means a link whose
  // target is gone.
  if (modo == 0) return "um atalho (link) para algo que não existe";
  if (S_ISFIFO(modo)) return "um pipe nomeado";
  if (S_ISSOCK(modo)) return "um soquete";
  if (S_ISBLK(modo) || S_ISCHR(modo)) return "um dispositivo";
  return "algo que não é um arquivo comum";
}

class Percurso {
 public:
  Percurso(std::uint64_t limite, OrigensDaPasta& saida) : limite_(limite), saida_(saida) {}

  void Pasta(const fs::path& pasta, const std::string& prefixo) {
    if (!Primeira(pasta)) return;
    std::error_code erro;
    fs::directory_iterator entradas(pasta, erro);
    if (erro) {
      // An empty prefix marks the starting folder, whose failure stops everything; a sub-folder
      // that cannot be listed is reported and the walk goes on.
      if (prefixo.empty()) throw fs::filesystem_error("pasta", pasta, erro);
      Ocorrer(TipoOcorrencia::ArquivoIlegivel, prefixo,
              "não foi possível ler a subpasta: " + erro.message());
      return;
    }
    struct Nome {
      std::string nome;
      fs::path caminho;
      bool arquivoComum;  // known from the listing itself: a regular file, not a link
    };
    std::vector<Nome> nomes;
    for (const fs::directory_entry& entrada : entradas) {
      std::error_code semTipo;
      // Any error while asking the type marks the entry as not common, so it goes through
      // Entrada's own stat instead of being taken as a file.
      const bool arquivoComum =
          entrada.is_regular_file(semTipo) && !entrada.is_symlink(semTipo) && !semTipo;
      nomes.push_back({entrada.path().filename().string(), entrada.path(), arquivoComum});
    }
    // Plain byte order, so the result does not depend on the filesystem's listing order; "B.xml"
    // comes before "a.xml".
    std::sort(nomes.begin(), nomes.end(),
              [](const Nome& a, const Nome& b) { return a.nome < b.nome; });
    for (const Nome& nome : nomes) {
      if (nome.arquivoComum && TemExtensao(nome.nome, ".xml")) {
        // The common case asks the disk nothing more here: its reader opens it.
        saida_.origens.push_back({prefixo + nome.nome, nome.caminho.string(), std::nullopt});
      } else {
        Entrada(nome.caminho, prefixo + nome.nome);
      }
    }
  }

  void Zip(const fs::path& arquivo, const std::string& nome) {
    std::vector<MembroZip> membros;
    try {
      membros = ListarMembrosZip(arquivo.string());
    } catch (const ErroZip& erro) {
      Ocorrer(TipoOcorrencia::ArquivoCompactado, nome, erro.what());
      return;
    }
    for (MembroZip& membro : membros) {
      // "!" separates the archive's name from the member's path inside it.
      const std::string nomeDoMembro = nome + "!" + membro.nome;
      if (TemExtensao(membro.nome, ".zip")) {
        Ocorrer(TipoOcorrencia::ArquivoCompactado, nomeDoMembro,
                "arquivo ZIP dentro de outro não é aberto; descompacte-o na pasta para que seus "
                "XML sejam lidos");
      } else if (TemExtensao(membro.nome, ".xml")) {
        // A member that declares no size is kept. The message rounds down to whole megabytes: 3
        // GiB declared shows as 3072 MB.
        if (membro.tamanho && *membro.tamanho > limite_) {
          Ocorrer(TipoOcorrencia::ArquivoCompactado, nomeDoMembro,
                  "declara " + std::to_string(*membro.tamanho / (std::uint64_t{1024} * 1024)) +
                      " MB descompactado, mais que qualquer documento fiscal; não foi lido");
          continue;
        }
        saida_.origens.push_back({nomeDoMembro, arquivo.string(), std::move(membro)});
      }
    }
  }

 private:
  // False when the folder was already walked (a link back to a folder above, say).
  bool Primeira(const fs::path& pasta) {
    struct stat dados {};
    // Folders are identified by device and inode, so a link back to a folder above is recognised.
    // A folder that cannot be stat-ed is walked anyway.
    if (::stat(pasta.c_str(), &dados) != 0) return true;
    return visitadas_.emplace(dados.st_dev, dados.st_ino).second;
  }

  void Entrada(const fs::path& caminho, const std::string& nome) {
    // What the entry is, links followed.
    struct stat dados {};
    // Because stat follows links, a link to a folder is walked as a folder and a link to a file is
    // read as that file.
    const bool existe = ::stat(caminho.c_str(), &dados) == 0;
    if (existe && S_ISDIR(dados.st_mode)) {
      Pasta(caminho, nome + "/");
      return;
    }
    const bool xml = TemExtensao(nome, ".xml");
    const bool zip = TemExtensao(nome, ".zip");
    // Names that are neither .xml nor .zip are skipped silently, whatever kind of entry they are.
    if (!xml && !zip) return;
    if (!existe || !S_ISREG(dados.st_mode)) {
      Ocorrer(TipoOcorrencia::ArquivoIlegivel, nome,
              "não foi lido: é " + TipoDaEntrada(existe ? dados.st_mode : 0) +
                  ", não um arquivo comum");
      return;
    }
    if (zip) {
      Zip(caminho, nome);
      return;
    }
    saida_.origens.push_back({nome, caminho.string(), std::nullopt});
  }

  void Ocorrer(TipoOcorrencia tipo, const std::string& nome, std::string texto) {
    saida_.ocorrencias.push_back(Ocorrencia{tipo, nome, {}, std::nullopt, std::move(texto)});
  }

  std::uint64_t limite_;
  OrigensDaPasta& saida_;
  std::set<std::pair<dev_t, ino_t>> visitadas_;
};

}  // namespace

// Only the name's letters are lowered, and only ASCII ones, so `extensao` must be given in lower
// case: "NOTA.XML" matches ".xml", but ".XML" would match nothing.
bool TemExtensao(std::string_view nome, std::string_view extensao) {
  if (nome.size() < extensao.size()) return false;
  const std::string_view fim = nome.substr(nome.size() - extensao.size());
  return std::equal(fim.begin(), fim.end(), extensao.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

OrigensDaPasta ListarOrigens(const fs::path& pasta, std::uint64_t limite) {
  OrigensDaPasta saida;
  Percurso percurso(limite, saida);
  std::error_code erro;
  // The error code is not checked here: if the path cannot be stat-ed, it falls through to Pasta,
  // which throws for the starting folder.
  if (fs::is_regular_file(pasta, erro) && TemExtensao(pasta.filename().string(), ".zip")) {
    percurso.Zip(pasta, pasta.filename().string());
  } else {
    percurso.Pasta(pasta, "");
  }
  return saida;
}

}  // namespace ruz::engine
