#include "fiscal/leitura_em_lote.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/arquivo_texto.h"

namespace ruz::fiscal {
namespace {

namespace fs = std::filesystem;

class LeituraEmLoteTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TLeituraEmLote::Disponivel()) GTEST_SKIP() << "o sistema não oferece io_uring";
    pasta_ = fs::temp_directory_path() / ("leitura_em_lote_test_" + std::to_string(::getpid()));
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override {
    if (!pasta_.empty()) fs::remove_all(pasta_);
  }

  void Gravar(const std::string& nome, const std::string& conteudo) const {
    std::ofstream(pasta_ / nome, std::ios::binary) << conteudo;
  }

  fs::path pasta_;
};

// Each name of a batch, and what the batch must give for it: its bytes, or nothing (the usual
// way then opens it and gives its bytes or its failure).
TEST_F(LeituraEmLoteTest, GivesOnlyRegularFilesReadWholeWithinTheBatchsBytes) {
  const std::string pequeno = "<NFe><infNFe Id=\"NFe1\"/></NFe>\r\n";
  const std::string grande(TLeituraEmLote::kBytesPorLote / 2 + 1, 'x');
  Gravar("a.xml", pequeno);
  Gravar("vazio.xml", "");
  Gravar("grande1.xml", grande);
  Gravar("grande2.xml", grande);  // beyond the batch's bytes once grande1 is in
  ASSERT_EQ(::mkfifo((pasta_ / "pipe.xml").c_str(), 0600), 0);
  fs::create_directory(pasta_ / "pasta.xml");
  fs::create_symlink(pasta_ / "a.xml", pasta_ / "ligacao.xml");
  fs::create_symlink(pasta_ / "nenhum.xml", pasta_ / "quebrada.xml");
  fs::create_symlink("/dev/zero", pasta_ / "dispositivo.xml");
  {
    std::ofstream(pasta_ / "enorme.xml", std::ios::binary).put('<');
    fs::resize_file(pasta_ / "enorme.xml", kTamanhoMaximoArquivo + 1);  // sparse
  }

  const std::map<std::string, std::optional<std::string>> esperado = {
      {"a.xml", pequeno},
      {"vazio.xml", ""},
      {"grande1.xml", grande},
      {"grande2.xml", std::nullopt},
      {"pipe.xml", std::nullopt},
      {"pasta.xml", std::nullopt},
      {"ligacao.xml", pequeno},
      {"quebrada.xml", std::nullopt},
      {"ausente.xml", std::nullopt},
      {"dispositivo.xml", std::nullopt},
      {"enorme.xml", std::nullopt}};
  // In name order: grande1 comes first, so grande2 is the one beyond the batch's bytes.
  std::vector<const std::string*> lote;
  for (const auto& [nome, bytes] : esperado) lote.push_back(&nome);

  const TPasta pasta(pasta_.string() + "/");
  TLeituraEmLote leitura(pasta);
  leitura.Ler(lote);
  for (const auto& [nome, bytes] : esperado) {
    std::string tomados = "memória de um arquivo anterior";
    const bool lido = leitura.Tomar(nome, tomados);
    EXPECT_EQ(lido, bytes.has_value()) << nome;
    if (lido && bytes) {
      EXPECT_EQ(tomados, *bytes) << nome;
    }
    EXPECT_FALSE(leitura.Tomar(nome, tomados)) << nome << ": given twice";
  }

  // The next batch replaces the last one; its bytes reach the open file as though read there.
  const std::string ligacao = "ligacao.xml";
  leitura.Ler(std::vector<const std::string*>{&ligacao});
  std::string bytes;
  EXPECT_FALSE(leitura.Tomar("a.xml", bytes));
  ASSERT_TRUE(leitura.Tomar(ligacao, bytes));
  TArquivoAberto aberto;
  aberto.Adotar(pasta, ligacao, bytes);
  EXPECT_EQ(aberto.Caminho(), pasta.Caminho() + ligacao);
  EXPECT_EQ(aberto.Tamanho(), pequeno.size());
  std::string lidos;
  aberto.LerBytes(lidos);
  EXPECT_EQ(lidos, pequeno);
}

}  // namespace
}  // namespace ruz::fiscal
