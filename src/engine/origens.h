#pragma once

// What a complete reading reads: every XML file of a folder and of its sub-folders, and every
// XML member of the ZIP archives found there.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/arquivo_zip.h"
#include "table/ocorrencias.h"

namespace ruz::engine {

// One XML document to read: a file, or a member of an archive.
struct Origem {
  // As the user finds it, from the chosen folder: "sub/nota.xml", or "mes.zip!pasta/nota.xml".
  std::string nome;
  // The file on disk: the XML file itself, or the archive.
  std::string arquivo;
  // For a member, also the size it declares; a file's size is asked by the reader that reads it.
  std::optional<MembroZip> membro;
};

struct OrigensDaPasta {
  std::vector<Origem> origens;
  // What was found and cannot be read: entries that are not regular files, sub-folders that
  // cannot be listed, archives that cannot be opened, archives inside archives, members larger
  // than a document can be.
  std::vector<table::Ocorrencia> ocorrencias;
};

// Every "*.xml" file (any letter case) of `pasta` and of its sub-folders, and every "*.xml"
// member of the "*.zip" archives there; `pasta` may also be a ZIP archive itself. Each folder's
// entries are taken in name order, a sub-folder's at its place; a symbolic link to a folder is
// followed once (never in a loop); an archive's members in the order it stores them. Members
// declaring more than `limite` bytes are reported, not read. Fails with
// std::filesystem::filesystem_error when `pasta` itself cannot be listed.
OrigensDaPasta ListarOrigens(const std::filesystem::path& pasta, std::uint64_t limite);

// Whether the name ends in the extension (".xml", ".zip"), in any letter case.
bool TemExtensao(std::string_view nome, std::string_view extensao);

}  // namespace ruz::engine
