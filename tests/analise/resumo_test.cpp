/*
 * Checks the summary that Analisar builds from a comparison table. Mes supplies one month of NFC-e
 * rows that touch each category, teste::Comparacao turns the rows into a table, and each test
 * reads the per-category and overall totals back from Resumo. Totais writes an expected
 * TotaisDaCategoria in this order: documents, lines, XML value, database value, inutilized value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "analise/analise.h"
#include "analise/comparacao_de_teste.h"

namespace ruz::analise {
namespace {

using base::Currency;
using teste::ChaveNFCe;
using teste::Linha;

Currency Reais(double valor) {
  return Currency::FromDouble(valor);
}

TotaisDaCategoria Totais(std::size_t documentos, std::size_t linhas, double xml, double banco,
                         double inutilizada = 0) {
  return {documentos, linhas, Reais(xml), Reais(banco), Reais(inutilizada)};
}

// Turns a document row into one of its item lines. The product code also serves as the line's
// gross value, so the lines of one document differ only in code and amount.
Linha Item(Linha documento, int codigo) {
  documento.codigoProduto = codigo;
  documento.brutoProduto = 1.0 * codigo;
  return documento;
}

// NFC-e series 1, numbers 1 to 10: one document of each kind, some with item lines, one of
// whose lines comes last (as after the rows were re-ordered), and no document numbered 9.
std::vector<Linha> Mes() {
  const Linha conferido{.chave = ChaveNFCe(1, 1),
                        .valorBanco = 10,
                        .valorXML = 10,
                        .situacaoBanco = "Transmitida",
                        .situacaoXML = "Transmitida",
                        .numeroBanco = 1,
                        .numeroXML = 1,
                        .existemAmbos = true,
                        .valoresIguais = true};
  const Linha valorDiferente{.chave = ChaveNFCe(1, 2),
                             .valorBanco = 19,
                             .valorXML = 20,
                             .situacaoBanco = "Transmitida",
                             .situacaoXML = "Transmitida",
                             .numeroBanco = 2,
                             .numeroXML = 2,
                             .existemAmbos = true};
  const Linha soNoBanco{
      .chave = ChaveNFCe(1, 6), .valorBanco = 30, .situacaoBanco = "Transmitida", .numeroBanco = 6};
  std::vector<Linha> linhas = {Item(conferido, 1), valorDiferente};
  for (int numero = 3; numero <= 5; ++numero) {
    // All three rows share the key of the range 3 to 5 and differ only in number, so the summary
    // counts three inutilized documents in three lines.
    Linha inutilizado{.chave = teste::ChaveInutilizacao(1, 3, 5),
                      .valorXML = 0,
                      .situacaoXML = "Inutilizada",
                      .numeroXML = numero};
    // Only number 3 is also in the database, which gives the category its inutilized value of 4.
    if (numero == 3) {
      inutilizado.valorBancoInut = 4;
      inutilizado.situacaoBanco = "Inutilizada";
      inutilizado.numeroBanco = 3;
      inutilizado.existemAmbos = true;
    }
    linhas.push_back(inutilizado);
  }
  linhas.push_back(Item(soNoBanco, 1));
  linhas.push_back(Item(soNoBanco, 2));
  for (int numero = 7; numero <= 8; ++numero) {
    linhas.push_back({.valorBanco = 5, .situacaoBanco = "Transmitida", .numeroBanco = numero});
  }
  linhas.push_back(
      {.chave = ChaveNFCe(1, 10), .valorXML = 11, .situacaoXML = "Transmitida", .numeroXML = 10});
  linhas.push_back(Item(conferido, 2));
  return linhas;
}

TEST(Resumo, EachDocumentCountsOnceInItsCategory) {
  const auto tabela = teste::Comparacao(Mes());
  table::ComplementoDaComparacao complemento;
  // Only the count of findings is read here, so two empty entries make resumo.ocorrencias 2.
  complemento.ocorrencias.resize(2);
  const Resumo resumo = Analisar(*tabela, complemento, TipoDeDocumento::NFCe).resumo;

  EXPECT_EQ(resumo.Da(Categoria::Inutilizada), Totais(3, 3, 0, 0, 4));
  // Document 6 has two item lines, but its value of 30 counts once. Numbers 7 and 8 add 5 each,
  // giving 3 documents, 4 lines and 30 + 5 + 5 = 40 in the database.
  EXPECT_EQ(resumo.Da(Categoria::SoNoBanco), Totais(3, 4, 0, 40));
  EXPECT_EQ(resumo.Da(Categoria::SoNoXML), Totais(1, 1, 11, 0));
  EXPECT_EQ(resumo.Da(Categoria::SituacaoDiferente), Totais(0, 0, 0, 0));
  EXPECT_EQ(resumo.Da(Categoria::ValorDiferente), Totais(1, 1, 20, 19));
  EXPECT_EQ(resumo.Da(Categoria::SemChaveNoBanco), Totais(0, 0, 0, 0));
  EXPECT_EQ(resumo.Da(Categoria::Conferido), Totais(1, 2, 10, 10));
  // The overall line sums the categories: 1 + 1 + 3 + 3 + 1 = 9 documents, 2 + 1 + 3 + 4 + 1 = 11
  // lines, 10 + 20 + 11 = 41 from the XML and 10 + 19 + 40 = 69 from the database.
  EXPECT_EQ(resumo.geral, Totais(9, 11, 41, 69, 4));
  EXPECT_EQ(resumo.ocorrencias, 2u);
  // Number 9 is the only gap between 1 and 10, so there is one missing range holding one number.
  EXPECT_EQ(resumo.faixasAusentes, 1u);
  EXPECT_EQ(resumo.numerosAusentes, 1);
}

TEST(Resumo, SalesWithoutAKeyAreCountedByNumberAndSeries) {
  // SAT: the same number on two devices is two sales; one sale's item lines are one.
  const auto tabela = teste::Comparacao({
      {.valorBanco = 3, .serieBanco = 900001, .numeroBanco = 5, .codigoProduto = 1},
      {.valorBanco = 3, .serieBanco = 900001, .numeroBanco = 5, .codigoProduto = 2},
      {.valorBanco = 4, .serieBanco = 900002, .numeroBanco = 5},
  });
  const Resumo resumo = Analisar(*tabela, {}, TipoDeDocumento::SAT).resumo;
  // Series 900001 number 5 is one sale over two lines worth 3, and series 900002 number 5 is
  // another worth 4. That gives 2 documents, 3 lines and 3 + 4 = 7.
  EXPECT_EQ(resumo.Da(Categoria::SoNoBanco), Totais(2, 3, 0, 7));
}

TEST(Resumo, AClosedTableHasNoRowsButCountsTheFindings) {
  const auto tabela = table::NovaTabelaComparacao();
  table::ComplementoDaComparacao complemento;
  complemento.ocorrencias.resize(3);
  const Analise analise = Analisar(*tabela, complemento, TipoDeDocumento::NFCe);
  // With no rows there are no categories or gaps and the totals are zero, but the three findings
  // of the complement are still counted.
  EXPECT_TRUE(analise.categorias.empty());
  EXPECT_EQ(analise.resumo.geral, TotaisDaCategoria{});
  EXPECT_EQ(analise.resumo.ocorrencias, 3u);
  EXPECT_TRUE(analise.lacunas.series.empty());
}

}  // namespace
}  // namespace ruz::analise
