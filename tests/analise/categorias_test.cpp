/*
 * Checks how the analysis categorises comparison rows. A table of cases pairs rows built by small
 * helpers with the category each row should get. The parameterised test checks CategoriaDaLinha
 * for each row alone, and a second test runs Analisar over all the rows at once and expects the
 * same categories in the same order. Further tests check that the cases cover every category, that
 * the category names follow the enum's order, and that item lines of one document share that
 * document's category.
 */
#include "analise/categorias.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "analise/analise.h"
#include "analise/comparacao_de_teste.h"

namespace ruz::analise {
namespace {

using teste::Linha;

// nome also names the generated test, through the name generator passed to
// INSTANTIATE_TEST_SUITE_P.
struct Caso {
  std::string nome;
  Linha linha;
  Categoria esperada;
};

// Printing only the name keeps the failure messages of a parameterised case short.
void PrintTo(const Caso& caso, std::ostream* saida) {
  *saida << caso.nome;
}

// Rows of both sides: numbers 10 on both, equal totals unless the case says otherwise.
Linha Casada(std::string situacaoXML, std::string situacaoBanco) {
  // Both sides have the key of number 10 of series 1 and the same total of 25.5, so only the
  // situations given can set them apart.
  return Linha{.chave = teste::ChaveNFCe(1, 10),
               .valorBanco = 25.5,
               .valorXML = 25.5,
               .situacaoBanco = std::move(situacaoBanco),
               .situacaoXML = std::move(situacaoXML),
               .numeroBanco = 10,
               .numeroXML = 10,
               .existemAmbos = true,
               .valoresIguais = true};
}

Linha ComValorDiferente(Linha linha) {
  // One cent below the XML side's 25.5, with the equality mark cleared to match.
  linha.valorBanco = 25.49;
  linha.valoresIguais = false;
  return linha;
}

Linha SemChave(Linha linha) {
  // Marks the sale as stored without a key.
  linha.semChaveBanco = true;
  return linha;
}

// A voided number of the XML side, with or without a sale of that number.
Linha Inutilizado(std::optional<std::string> situacaoDaVenda) {
  // The voiding request covers 10 to 12, but the row carries number 10 only.
  Linha linha{.chave = teste::ChaveInutilizacao(1, 10, 12),
              .valorXML = 0,
              .situacaoXML = "Inutilizada",
              .numeroXML = 10};
  // A matching sale puts 18.0 in valorBancoInut when it is itself voided, and in valorBanco
  // otherwise.
  if (situacaoDaVenda) {
    linha.situacaoBanco = *situacaoDaVenda;
    linha.numeroBanco = 10;
    linha.existemAmbos = true;
    (*situacaoDaVenda == "Inutilizada" ? linha.valorBancoInut : linha.valorBanco) = 18.0;
  }
  return linha;
}

// A function-local static builds the cases once, so every test sees the same vector in the same
// order.
const std::vector<Caso>& Casos() {
  // The cases with two categories that both apply, such as a different situation together with a
  // different value, show which category wins.
  static const std::vector<Caso> casos = {
      {"VoidedWithoutASale", Inutilizado(std::nullopt), Categoria::Inutilizada},
      {"VoidedOnBothSides", Inutilizado("Inutilizada"), Categoria::Inutilizada},
      {"VoidedButSold", Inutilizado("Transmitida"), Categoria::SituacaoDiferente},
      {"VoidedWithACancelledSale", Inutilizado("Cancelada"), Categoria::SituacaoDiferente},
      {"SaleWithoutXml",
       {.chave = teste::ChaveNFCe(1, 11),
        .valorBanco = 9,
        .situacaoBanco = "Transmitida",
        .numeroBanco = 11},
       Categoria::SoNoBanco},
      {"SaleVoidedOnlyInTheDatabase",
       {.valorBancoInut = 9, .situacaoBanco = "Inutilizada", .numeroBanco = 11},
       Categoria::SoNoBanco},
      {"XmlWithoutASale",
       {.chave = teste::ChaveNFCe(1, 12),
        .valorXML = 7,
        .situacaoXML = "Transmitida",
        .numeroXML = 12},
       Categoria::SoNoXML},
      {"CancelledXmlWithoutASale",
       {.chave = teste::ChaveNFCe(1, 12),
        .valorXML = 7,
        .situacaoXML = "Cancelada",
        .numeroXML = 12},
       Categoria::SoNoXML},
      {"CancelledInTheXmlTransmittedInTheDatabase", Casada("Cancelada", "Transmitida"),
       Categoria::SituacaoDiferente},
      {"TransmittedInTheXmlCancelledInTheDatabase", Casada("Transmitida", "Cancelada"),
       Categoria::SituacaoDiferente},
      {"DeniedOnlyInTheXml", Casada("Denegada", "Transmitida"), Categoria::SituacaoDiferente},
      {"DeniedOnlyInTheDatabase", Casada("Transmitida", "Denegada"), Categoria::SituacaoDiferente},
      {"ExtemporaneousIsNotTransmitted", Casada("Transmitida", "Extemporanea"),
       Categoria::SituacaoDiferente},
      {"TwoLetterCodeOfTheDatabase", Casada("Transmitida", "FP"), Categoria::SituacaoDiferente},
      {"ADifferentSituationComesBeforeTheValue",
       ComValorDiferente(Casada("Cancelada", "Transmitida")), Categoria::SituacaoDiferente},
      {"DeniedOnBothSides", Casada("Denegada", "Denegada"), Categoria::Conferido},
      {"CancelledOnBothSides", Casada("Cancelada", "Cancelada"), Categoria::Conferido},
      {"ContingencyOnBothSides", Casada("Contingencia", "Contingencia"), Categoria::Conferido},
      {"XmlWithoutASituationDoesNotDiffer", Casada("", "Cancelada"), Categoria::Conferido},
      {"DatabaseWithoutASituationDoesNotDiffer", Casada("Cancelada", ""), Categoria::Conferido},
      {"XmlWithoutASituationWithADifferentValue", ComValorDiferente(Casada("", "Transmitida")),
       Categoria::ValorDiferente},
      {"DifferentValue", ComValorDiferente(Casada("Transmitida", "Transmitida")),
       Categoria::ValorDiferente},
      {"ADifferentValueComesBeforeTheKey",
       SemChave(ComValorDiferente(Casada("Transmitida", "Transmitida"))),
       Categoria::ValorDiferente},
      {"NoKeyInTheDatabase", SemChave(Casada("Transmitida", "Transmitida")),
       Categoria::SemChaveNoBanco},
      {"Checked", Casada("Transmitida", "Transmitida"), Categoria::Conferido},
  };
  return casos;
}

class CategoriaDeCadaCaso : public ::testing::TestWithParam<Caso> {};

TEST_P(CategoriaDeCadaCaso, TakesTheFirstCategoryThatApplies) {
  // Each row is categorised in a table that holds that row alone, as row 0.
  const auto tabela = teste::Comparacao({GetParam().linha});
  // The names are compared rather than the enum values, so a failure prints readable names.
  EXPECT_EQ(NomeDaCategoria(CategoriaDaLinha(*tabela, 0)), NomeDaCategoria(GetParam().esperada));
}

INSTANTIATE_TEST_SUITE_P(Categorias, CategoriaDeCadaCaso, ::testing::ValuesIn(Casos()),
                         [](const auto& parametro) { return parametro.param.nome; });

// Running the whole list through Analisar checks that categorising many rows together gives each
// row the same result it gets alone.
TEST(Categorias, AnalysingTheTableGivesEachRowItsCategoryInOrder) {
  std::vector<Linha> linhas;
  for (const Caso& caso : Casos()) linhas.push_back(caso.linha);
  const auto tabela = teste::Comparacao(linhas);
  const Analise analise = Analisar(*tabela, {}, TipoDeDocumento::NFCe);
  ASSERT_EQ(analise.categorias.size(), Casos().size());
  for (std::size_t i = 0; i < Casos().size(); ++i) {
    EXPECT_EQ(analise.categorias[i], Casos()[i].esperada) << Casos()[i].nome;
  }
}

// Every category must appear among the expected ones, so the count of distinct values must equal
// kQuantidadeDeCategorias.
TEST(Categorias, TheCasesAboveCoverEveryCategory) {
  std::set<Categoria> cobertas;
  for (const Caso& caso : Casos()) cobertas.insert(caso.esperada);
  EXPECT_EQ(cobertas.size(), kQuantidadeDeCategorias);
}

TEST(Categorias, TheNamesAreStableAndFollowTheOrderOfTheCategories) {
  std::vector<std::string> nomes;
  for (const Categoria categoria : kCategorias) {
    nomes.emplace_back(NomeDaCategoria(categoria));
    // Each category's numeric value must equal its index in kCategorias, so the list and the enum
    // agree.
    EXPECT_EQ(static_cast<std::size_t>(categoria), nomes.size() - 1);
  }
  EXPECT_EQ(nomes, (std::vector<std::string>{"Inutilizada", "Só no banco", "Só no XML",
                                             "Situação diferente", "Valor diferente",
                                             "Sem chave no banco", "Conferido"}));
}

// A document's items share its key and totals, so each item line inherits that document's
// category.
TEST(Categorias, ItemLinesHaveTheCategoryOfTheirDocument) {
  // Two item lines of a document whose total differs, three of a sale without XML.
  std::vector<Linha> linhas;
  for (int item = 1; item <= 2; ++item) {
    // Each item carries its own product code and gross value, 10 and 20, while the document total
    // still differs by one cent.
    Linha linha = ComValorDiferente(Casada("Transmitida", "Transmitida"));
    linha.codigoProduto = item;
    linha.brutoProduto = 10.0 * item;
    linhas.push_back(linha);
  }
  for (int item = 1; item <= 3; ++item) {
    // Three items of number 11 with no XML side.
    linhas.push_back({.chave = teste::ChaveNFCe(1, 11),
                      .valorBanco = 9,
                      .situacaoBanco = "Transmitida",
                      .numeroBanco = 11,
                      .codigoProduto = item,
                      .brutoProduto = 3});
  }
  const auto tabela = teste::Comparacao(linhas);
  EXPECT_EQ(
      Analisar(*tabela, {}, TipoDeDocumento::NFCe).categorias,
      (std::vector<Categoria>{Categoria::ValorDiferente, Categoria::ValorDiferente,
                              Categoria::SoNoBanco, Categoria::SoNoBanco, Categoria::SoNoBanco}));
}

}  // namespace
}  // namespace ruz::analise
