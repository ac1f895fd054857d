#include "results/arquivos.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "apoio.h"
#include "results/erros.h"

namespace ruz::results {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

TEST(NomeComExtensao, AddsTheExtensionOnlyWhenTheNameHasNone) {
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"resultado", "resultado.csv"},
      {"resultado.txt", "resultado.txt"},
      {"resultado.", "resultado."},
      {"resultado.CSV", "resultado.CSV"},
      {"pasta.v2/resultado", "pasta.v2/resultado.csv"},
      {"/tmp/a.b/c.d", "/tmp/a.b/c.d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NomeComExtensao(c.typed, "csv").string(), c.saved) << c.typed;
  }
}

class GravarComSegurancaTest : public testing::TempFolder {};

TEST_F(GravarComSegurancaTest, ReplacesTheFileOnlyWhenTheNewOneIsComplete) {
  const auto target = Path("saida.csv");
  WriteBytes(target, "conteudo antigo");
  GravarComSeguranca(target, [](std::ostream& out) { out << "novo"; });
  EXPECT_EQ(ReadBytes(target), "novo");
  EXPECT_EQ(Entries(), std::vector<std::string>{"saida.csv"});
}

TEST_F(GravarComSegurancaTest, AFailureWhileWritingLeavesTheOldFileAndNoLeftovers) {
  const auto target = Path("saida.csv");
  WriteBytes(target, "conteudo antigo");
  EXPECT_THROW(GravarComSeguranca(target,
                                  [](std::ostream& out) {
                                    out << "metade";
                                    throw std::runtime_error("falhou no meio");
                                  }),
               std::runtime_error);
  EXPECT_EQ(ReadBytes(target), "conteudo antigo");
  EXPECT_EQ(Entries(), std::vector<std::string>{"saida.csv"});
}

TEST_F(GravarComSegurancaTest, ATargetThatCannotBeReplacedFailsWithAClearMessage) {
  std::filesystem::create_directories(Path("ocupado") / "dentro");
  try {
    GravarComSeguranca(Path("ocupado"), [](std::ostream& out) { out << "x"; });
    FAIL() << "a folder was replaced by a file";
  } catch (const ArquivoError& error) {
    EXPECT_NE(std::string(error.what()).find("ocupado"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("ocupado") / "dentro"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"ocupado"});
}

TEST_F(GravarComSegurancaTest, AMissingFolderFailsAndCreatesNothing) {
  EXPECT_THROW(GravarComSeguranca(Path("nao/existe.csv"), [](std::ostream& out) { out << "x"; }),
               ArquivoError);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(GravarComSegurancaTest, ReadingAMissingFileFails) {
  EXPECT_THROW(LerArquivo(Path("nada.csv")), ArquivoError);
  EXPECT_THROW(LerArquivo(folder_), ArquivoError);
}

}  // namespace
}  // namespace ruz::results
