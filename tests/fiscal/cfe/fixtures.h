#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace ruz::fiscal::cfe::teste {

inline std::string Fixture(const std::string& nome) {
  return std::string(RUZ_FIXTURES_DIR) + "/cfe/" + nome;
}

// The file's bytes, as they are on disk.
inline std::string BytesDaFixture(const std::string& nome) {
  std::ifstream arquivo(Fixture(nome), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(arquivo), {});
}

}  // namespace ruz::fiscal::cfe::teste
