#include "fiscal/nfe/recorte_itens.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ruz::fiscal::nfe {
namespace {

std::vector<std::string> Itens(const std::string& documento) {
  TRecorteItens recorte(documento);
  std::vector<std::string> itens;
  for (std::string item = recorte.Proximo(); !item.empty(); item = recorte.Proximo()) {
    itens.push_back(item);
  }
  return itens;
}

// The cutting written literally, on a plain string, with positions counted from 1 (0 when
// absent) and a copy that clamps its arguments. Slow on long texts, plainly right.
class RecorteLiteral {
 public:
  static std::vector<std::string> Itens(const std::string& documento) {
    // Nothing when either mark is missing.
    const long inicio = Pos("<det nItem=", documento);
    const long total = Pos("<total", documento);
    std::string resto = inicio == 0 || total == 0 ? "" : Copia(documento, inicio, total - inicio);
    for (std::size_t p = resto.find("\r\n"); p != std::string::npos; p = resto.find("\r\n", p)) {
      resto.erase(p, 2);
    }
    std::vector<std::string> itens;
    for (std::string item = Primeiro(resto); item.find("<det nItem=") != std::string::npos;
         item = Primeiro(resto)) {
      itens.push_back(item);
      resto.erase(resto.find(item), item.size());
    }
    return itens;
  }

 private:
  static long Pos(const std::string& marca, const std::string& texto) {
    const std::size_t p = texto.find(marca);
    return p == std::string::npos ? 0 : static_cast<long>(p) + 1;
  }
  static std::string Copia(const std::string& texto, long inicio, long quantos) {
    if (inicio < 1) inicio = 1;
    if (quantos <= 0 || inicio > static_cast<long>(texto.size())) return {};
    return texto.substr(static_cast<std::size_t>(inicio - 1), static_cast<std::size_t>(quantos));
  }
  static std::string Primeiro(const std::string& resto) {
    return Copia(resto, Pos("<det nItem=", resto),
                 Pos("</det>", resto) - Pos("<det nItem=", resto) + 6);
  }
};

TEST(TRecorteItens, CutsTheItemLines) {
  struct Caso {
    const char* nome;
    std::string documento;
    std::vector<std::string> itens;
  };
  const Caso casos[] = {
      {"tres linhas seguidas",
       "<ide/><det nItem=\"1\">A</det><det nItem=\"2\">B</det> <det nItem=\"3\">C</det><total/>",
       {"<det nItem=\"1\">A</det>", "<det nItem=\"2\">B</det>", "<det nItem=\"3\">C</det>"}},
      {"linha depois do total fica de fora",
       "<det nItem=\"1\">A</det><total/><det nItem=\"2\">B</det>",
       {"<det nItem=\"1\">A</det>"}},
      {"sem total nenhuma linha", "<det nItem=\"1\">A</det>", {}},
      {"total antes das linhas", "<total/><det nItem=\"1\">A</det><total/>", {}},
      {"CR LF removido, LF sozinho mantido",
       "<det nItem=\"1\">\r\nA\r\nB\nC</det>\r\n<total>",
       {"<det nItem=\"1\">AB\nC</det>"}},
      {"marca escrita de outro jeito encerra a leitura",
       "<det nItem=\"1\">A</det><det  nItem=\"2\">B</det><det nItem=\"3\">C</det><total>",
       {"<det nItem=\"1\">A</det>"}},
      {"linha sem fim", "<det nItem=\"1\">A<total>", {}},
      {"sobras que se juntam formam outra linha",
       "<det nItem=\"1\">A</det><de<det nItem=\"2\">B</det>t nItem=\"3\">C</det><total>",
       {"<det nItem=\"1\">A</det>", "<det nItem=\"2\">B</det>", "<det nItem=\"3\">C</det>"}},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(Itens(caso.documento), caso.itens) << caso.nome;
    EXPECT_EQ(RecorteLiteral::Itens(caso.documento), caso.itens) << caso.nome;
  }
}

TEST(TRecorteItens, StaysEmptyAfterTheEnd) {
  TRecorteItens recorte("<det nItem=\"1\">A</det><total>");
  EXPECT_EQ(recorte.Proximo(), "<det nItem=\"1\">A</det>");
  EXPECT_EQ(recorte.Proximo(), "");
  EXPECT_EQ(recorte.Proximo(), "");
}

// Texts made of the marks, their pieces and a little filler, so that marks split, join and
// overlap in every way: the cutter must give exactly what the literal form gives.
TEST(TRecorteItens, MatchesTheLiteralCutOnRandomTexts) {
  const std::vector<std::string> pecas = {
      "<det nItem=", "<det nItem=", "<det nItem=", "</det>",  "</det>", "</det>",
      "<total",      "\r\n",        "\r",          "\n",      "\"1\">", "x",
      " ",           "<de",         "t nItem=",    "</de",    "t>",     "<",
      "/",           "det>",        "<det",        " nItem=", "<tot",   "al"};
  std::mt19937 gerador(20240611);
  std::uniform_int_distribution<std::size_t> escolha(0, pecas.size() - 1);
  std::uniform_int_distribution<int> tamanho(0, 40);
  for (int n = 0; n < 20000; ++n) {
    std::string documento;
    for (int k = tamanho(gerador); k > 0; --k) documento += pecas[escolha(gerador)];
    if (tamanho(gerador) > 8) documento += "<total";
    ASSERT_EQ(Itens(documento), RecorteLiteral::Itens(documento)) << documento;
  }
}

// The cutter made from a text of the tag scanner finds the marks through the text's index: on a
// piece of a larger text, with marks in other letter cases, longer names and marks cut short
// around it, it must cut exactly as the literal form, and place the pieces where the cutter made
// from the plain text places them.
TEST(TRecorteItens, CutsThroughTheIndexAsTheLiteralCutDoes) {
  const std::vector<std::string> pecas = {
      "<det nItem=", "<det nItem=", "</det>", "</det>", "<total",      "<TOTAL",
      "<Total",      "<totalX",     "<tota",  "l",      "<DET nItem=", "<det  nItem=",
      "<det>",       "\r\n",        "\"1\">", "x",      "<de",         "t nItem=",
      "<",           "/",           "<det"};
  std::mt19937 gerador(4321);
  std::uniform_int_distribution<std::size_t> escolha(0, pecas.size() - 1);
  std::uniform_int_distribution<int> tamanho(0, 30);
  for (int n = 0; n < 20000; ++n) {
    std::string antes;
    std::string documento;
    std::string depois;
    for (std::string* parte : {&antes, &documento, &depois}) {
      for (int k = tamanho(gerador) / 3; k > 0; --k) *parte += pecas[escolha(gerador)];
    }
    for (int k = tamanho(gerador); k > 0; --k) documento += pecas[escolha(gerador)];
    const TTexto inteiro(antes + documento + depois);
    TRecorteItens pelaVista(documento);
    TRecorteItens peloIndice(inteiro.Trecho(antes.size(), documento.size()));
    std::vector<std::string> itens;
    for (std::string item = peloIndice.Proximo(); !item.empty(); item = peloIndice.Proximo()) {
      ASSERT_EQ(pelaVista.Proximo(), item) << documento;
      ASSERT_EQ(peloIndice.PosicaoNoDocumento(), pelaVista.PosicaoNoDocumento()) << documento;
      itens.push_back(item);
    }
    ASSERT_EQ(itens, RecorteLiteral::Itens(documento)) << documento;
  }
}

// Where each piece is written whole in the document, when it is: the piece itself must be
// found there, and a piece the document holds whole must be placed.
TEST(TRecorteItens, PlacesEachPieceTheDocumentHoldsWhole) {
  struct Caso {
    const char* nome;
    std::string documento;
    std::vector<std::size_t> posicoes;
  };
  constexpr std::size_t npos = std::string::npos;
  const Caso casos[] = {
      {"seguidas", "<ide/><det nItem=\"1\">A</det><det nItem=\"2\">B</det><total/>", {6, 28}},
      {"CR LF entre as linhas",
       "<det nItem=\"1\">A</det>\r\n<det nItem=\"2\">B</det>\r\n<total>",
       {0, 24}},
      {"CR LF dentro da linha",
       "<det nItem=\"1\">A\r\n</det><det nItem=\"2\">B</det><total>",
       {npos, 24}},
      {"linha formada por sobras",
       "<det nItem=\"1\">A</det><de<det nItem=\"2\">B</det>t nItem=\"3\">C</det><total>",
       {0, 25, npos}},
  };
  for (const Caso& caso : casos) {
    TRecorteItens recorte(caso.documento);
    std::vector<std::size_t> posicoes;
    for (std::string item = recorte.Proximo(); !item.empty(); item = recorte.Proximo()) {
      posicoes.push_back(recorte.PosicaoNoDocumento());
    }
    EXPECT_EQ(posicoes, caso.posicoes) << caso.nome;
  }

  const std::vector<std::string> pecas = {"<det nItem=", "</det>", "\r\n", "\"1\">", "x",     "<de",
                                          "t>",          "</de",   "\r",   "\n",     "<total"};
  std::mt19937 gerador(515);
  std::uniform_int_distribution<std::size_t> escolha(0, pecas.size() - 1);
  std::uniform_int_distribution<int> tamanho(0, 30);
  for (int n = 0; n < 20000; ++n) {
    std::string documento;
    for (int k = tamanho(gerador); k > 0; --k) documento += pecas[escolha(gerador)];
    documento += "<total";
    TRecorteItens recorte(documento);
    for (std::string item = recorte.Proximo(); !item.empty(); item = recorte.Proximo()) {
      const std::size_t p = recorte.PosicaoNoDocumento();
      if (p != npos) {
        ASSERT_EQ(documento.substr(p, item.size()), item) << documento;
      }
    }
  }
}

}  // namespace
}  // namespace ruz::fiscal::nfe
