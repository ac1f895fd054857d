#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/arquivos_de_teste.h"
#include "table/tabelas.h"

namespace ruz::results::teste {

inline std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(RUZ_FIXTURES_DIR) / "results" / name;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  return ruz::teste::LerArquivo(path);
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  ruz::teste::GravarArquivo(path, bytes);
}

// A folder of its own for each test, removed afterwards.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    pasta_ = std::make_unique<ruz::teste::PastaTemporaria>(
        "results-" + std::string(info->test_suite_name()) + "-" + info->name());
    folder_ = pasta_->Caminho();
  }
  void TearDown() override { pasta_.reset(); }

  std::filesystem::path Path(const std::string& name) const { return folder_ / name; }
  // The names in the folder, in name order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<ruz::teste::PastaTemporaria> pasta_;
  std::filesystem::path folder_;
};

// A comparison table as a run leaves it: one row per note number, with that number on both
// sides (0 leaves a side null).
struct Nota {
  int banco = 0;
  int xml = 0;
};

inline std::unique_ptr<table::WorkingTable> Comparacao(const std::vector<Nota>& notas) {
  using C = table::CamposComparacao;
  auto table = table::NovaTabelaComparacao();
  table->Create();
  for (const Nota& nota : notas) {
    table->Append();
    if (nota.banco != 0) table->FieldAt(C::NumeroNotaBanco).SetInteger(nota.banco);
    if (nota.xml != 0) table->FieldAt(C::NumeroNotaXML).SetInteger(nota.xml);
    table->Post();
  }
  return table;
}

}  // namespace ruz::results::teste
