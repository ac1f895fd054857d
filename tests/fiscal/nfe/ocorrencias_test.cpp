#include "fiscal/nfe/ocorrencias.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fiscal/leitor.h"

namespace ruz::fiscal::nfe {
namespace {

std::vector<std::string> Caminhada(const std::string& pai, const std::string& tag) {
  TOcorrencias ocorrencias(pai, tag);
  std::vector<std::string> grupos;
  for (std::string g = ocorrencias.Proxima(); !g.empty(); g = ocorrencias.Proxima()) {
    grupos.push_back(g);
  }
  return grupos;
}

// Occurrence n asked of the scanner itself, from the start of the parent every time.
std::vector<std::string> PeloLeitor(const std::string& pai, const std::string& tag) {
  TLeitor leitor;
  leitor.Arquivo = pai;
  std::vector<std::string> grupos;
  for (int n = 1;; ++n) {
    std::string g = leitor.rExtrai(1, tag, "", n);
    if (g.empty()) return grupos;
    grupos.push_back(g);
  }
}

TEST(TOcorrencias, GivesTheGroupsTheScannerGives) {
  struct Caso {
    const char* nome;
    std::string pai;
    std::vector<std::string> grupos;
  };
  const Caso casos[] = {
      {"tres seguidos",
       "<vol>1</vol><vol>2</vol> <vol a=\"x\">3</vol>",
       {"<vol>1</vol>", "<vol>2</vol>", "<vol a=\"x\">3</vol>"}},
      {"nenhum", "<volume>1</volume>", {}},
      {"aninhado do mesmo nome", "<vol><vol>1</vol></vol><vol>2</vol>", {"<vol><vol>1</vol>"}},
      {"sem fechamento", "<vol>1<vol>2", {"<vol>", "<vol>"}},
      // Without "</vol>" a skip moves only five characters, not past "</vol:".
      {"fechamento com prefixo", "<vol>1</vol:x><vol>2", {"<vol>1</vol:"}},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(Caminhada(caso.pai, "vol"), caso.grupos) << caso.nome;
    EXPECT_EQ(PeloLeitor(caso.pai, "vol"), caso.grupos) << caso.nome;
  }
}

// Parents made of start and closing tags of the group, of a similar one and of filler, so that
// occurrences nest, lack their ends and overlap in every way.
TEST(TOcorrencias, MatchesTheScannerOnRandomTexts) {
  const std::vector<std::string> pecas = {
      "<vol>", "<vol>", "</vol>", "</vol>", "<vol ", "</vol:", "<volume>", "</volume>",
      "<vo",   "l>",    "x",      " ",      ">",     "<",      "/",        "\r\n"};
  std::mt19937 gerador(7001);
  std::uniform_int_distribution<std::size_t> escolha(0, pecas.size() - 1);
  std::uniform_int_distribution<int> tamanho(0, 30);
  for (int n = 0; n < 20000; ++n) {
    std::string pai;
    for (int k = tamanho(gerador); k > 0; --k) pai += pecas[escolha(gerador)];
    ASSERT_EQ(Caminhada(pai, "vol"), PeloLeitor(pai, "vol")) << pai;
  }
}

}  // namespace
}  // namespace ruz::fiscal::nfe
