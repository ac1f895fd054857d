#pragma once

// ZIP archives as stores keep their months: folders of XML files, compressed.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ruz::demo {

// One member: its path inside the archive and its bytes.
using MembroDemo = std::pair<std::string, std::string>;

// Writes the archive (replacing a file of that name), its members deflated, in the given order.
void GravarZip(const std::filesystem::path& arquivo, const std::vector<MembroDemo>& membros);

}  // namespace ruz::demo
