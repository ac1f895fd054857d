/*
 * Checks how gaps in document numbering are found. ColetorDeNumeros is fed numbers per series
 * directly, and also through Analisar on comparison tables of NFC-e and SAT. Together the tests
 * fix which numbers count, where missing ranges start and end, and when a series is flagged as
 * suspicious instead of listed. They also cover how numbers without a series are folded into the
 * store's only series or counted apart. Cancellation receipts passed in the complement fill
 * numbers of SAT devices.
 */
#include "analise/lacunas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analise/analise.h"
#include "analise/comparacao_de_teste.h"

namespace ruz::analise {
namespace {

using teste::ChaveCFe;
using teste::ChaveNFCe;
using teste::Linha;

using Faixas = std::vector<FaixaAusente>;

// Numbers with a series are registered before those without, and the gaps are read last.
LacunasDeNumeracao Coletar(const std::vector<std::pair<std::int64_t, std::int64_t>>& numeros,
                           const std::vector<std::int64_t>& semSerie = {}) {
  ColetorDeNumeros coletor;
  for (const auto& [serie, numero] : numeros) coletor.Registrar(serie, numero);
  for (const std::int64_t numero : semSerie) coletor.RegistrarSemSerie(numero);
  return coletor.Lacunas();
}

TEST(Lacunas, RangesAreWrittenCompactly) {
  // A range is written with an en dash and its count; a single number is written alone.
  EXPECT_EQ(DescreverFaixa({1021, 1024}), "1021\u20131024 (4 números)");
  EXPECT_EQ(DescreverFaixa({1021, 1022}), "1021\u20131022 (2 números)");
  EXPECT_EQ(DescreverFaixa({1021, 1021}), "1021");
}

TEST(Lacunas, NumbersMissingBetweenTheLowestAndTheHighestOfEachSeries) {
  // Series 1 out of order and repeated, series 2 without gaps; 0 and negatives are no numbers.
  const LacunasDeNumeracao lacunas = Coletar(
      {{2, 7}, {1, 10}, {1, 2}, {1, 5}, {1, 0}, {1, -3}, {2, 8}, {1, 6}, {1, 2}, {1, 1}, {2, 9}});
  ASSERT_EQ(lacunas.series.size(), 2u);
  const LacunasDaSerie& um = lacunas.series[0];
  EXPECT_EQ(um.serie, 1);
  EXPECT_EQ(um.menor, 1);
  EXPECT_EQ(um.maior, 10);
  EXPECT_FALSE(um.suspeita);
  EXPECT_EQ(um.faixas, (Faixas{{3, 4}, {7, 9}}));
  EXPECT_EQ(um.NumerosAusentes(), 5);
  EXPECT_EQ(lacunas.series[1].serie, 2);
  EXPECT_TRUE(lacunas.series[1].faixas.empty());
  EXPECT_EQ(lacunas.Faixas(), 2u);
  EXPECT_EQ(lacunas.NumerosAusentes(), 5);
  EXPECT_EQ(lacunas.numerosSemSerie, 0u);
}

// maior is the highest number of a series that starts at 1; suspeita is whether that series is
// flagged.
struct Limite {
  std::int64_t maior;
  bool suspeita;
};

class LimiteDoIntervalo : public ::testing::TestWithParam<Limite> {};

TEST_P(LimiteDoIntervalo, ASeriesTooLongIsSuspiciousInsteadOfListed) {
  const LacunasDeNumeracao lacunas = Coletar({{1, 1}, {1, GetParam().maior}});
  ASSERT_EQ(lacunas.series.size(), 1u);
  const LacunasDaSerie& serie = lacunas.series[0];
  // With the series starting at 1, the interval from lowest to highest spans exactly maior
  // numbers.
  EXPECT_EQ(serie.Intervalo(), GetParam().maior);
  EXPECT_EQ(serie.suspeita, GetParam().suspeita);
  EXPECT_EQ(lacunas.SeriesSuspeitas(), GetParam().suspeita ? 1u : 0u);
  if (GetParam().suspeita) {
    EXPECT_TRUE(serie.faixas.empty());
  } else {
    // Only 1 and maior are present, so the whole range between them is missing.
    EXPECT_EQ(serie.faixas, (Faixas{{2, GetParam().maior - 1}}));
  }
}

// The largest listed interval, one more than it, and a very large value check both sides of the
// limit.
INSTANTIATE_TEST_SUITE_P(Lacunas, LimiteDoIntervalo,
                         ::testing::Values(Limite{kMaiorIntervaloListado, false},
                                           Limite{kMaiorIntervaloListado + 1, true},
                                           Limite{2'000'000'000, true}));

TEST(Lacunas, NumbersWithoutASeriesCountInTheStoresOnlySeries) {
  // The numbers without a series, 3, 9 and 3, join series 1. That leaves 1, 3, 5 and 9, raises the
  // highest number to 9 and gives the gaps 2, 4 and 6 to 8.
  const LacunasDeNumeracao lacunas = Coletar({{1, 1}, {1, 5}}, {3, 9, 3});
  ASSERT_EQ(lacunas.series.size(), 1u);
  EXPECT_EQ(lacunas.series[0].maior, 9);
  EXPECT_EQ(lacunas.series[0].faixas, (Faixas{{2, 2}, {4, 4}, {6, 8}}));
  EXPECT_EQ(lacunas.numerosSemSerie, 0u);
}

TEST(Lacunas, NumbersWithoutASeriesAreLeftOutWhenTheStoreHasMoreThanOneSeriesOrNone) {
  // With two series the numbers without a series are left out. The repeated 3 is counted once, so
  // 3 and 9 make a count of 2.
  const LacunasDeNumeracao duas = Coletar({{1, 1}, {1, 5}, {2, 1}}, {3, 9, 3});
  ASSERT_EQ(duas.series.size(), 2u);
  EXPECT_EQ(duas.series[0].faixas, (Faixas{{2, 4}}));
  EXPECT_EQ(duas.series[1].maior, 1);
  EXPECT_EQ(duas.numerosSemSerie, 2u);

  // With no series at all, 4 and 6 are only counted.
  const LacunasDeNumeracao nenhuma = Coletar({}, {4, 6});
  EXPECT_TRUE(nenhuma.series.empty());
  EXPECT_EQ(nenhuma.numerosSemSerie, 2u);
}

// An NFC-e month of series 1: documents, a voided range, sales with and without key.
std::vector<Linha> SerieUm() {
  // The numbers present are 1 to 6, 8, 9 and 12. The voiding 4 to 6 appears as three rows, and 9
  // is a sale without a key.
  return {
      {.chave = ChaveNFCe(1, 1), .situacaoXML = "Transmitida", .numeroXML = 1},
      {.chave = ChaveNFCe(1, 2),
       .situacaoBanco = "Transmitida",
       .situacaoXML = "Cancelada",
       .numeroBanco = 2,
       .numeroXML = 2,
       .existemAmbos = true},
      {.chave = ChaveNFCe(1, 3), .situacaoXML = "Denegada", .numeroXML = 3},
      {.chave = teste::ChaveInutilizacao(1, 4, 6), .situacaoXML = "Inutilizada", .numeroXML = 4},
      {.chave = teste::ChaveInutilizacao(1, 4, 6), .situacaoXML = "Inutilizada", .numeroXML = 5},
      {.chave = teste::ChaveInutilizacao(1, 4, 6), .situacaoXML = "Inutilizada", .numeroXML = 6},
      {.chave = ChaveNFCe(1, 8), .situacaoBanco = "Transmitida", .numeroBanco = 8},
      {.situacaoBanco = "Contingencia", .numeroBanco = 9},
      {.chave = ChaveNFCe(1, 12), .situacaoXML = "Transmitida", .numeroXML = 12},
  };
}

TEST(Lacunas, NFCeGoesByTheSeriesOfTheKeyAndOfTheVoidings) {
  const auto tabela = teste::Comparacao(SerieUm());
  const LacunasDeNumeracao lacunas = Analisar(*tabela, {}, TipoDeDocumento::NFCe).lacunas;
  ASSERT_EQ(lacunas.series.size(), 1u);
  EXPECT_EQ(lacunas.series[0].serie, 1);
  EXPECT_EQ(lacunas.series[0].menor, 1);
  EXPECT_EQ(lacunas.series[0].maior, 12);
  // The sale without key (9) counts in the only series.
  EXPECT_EQ(lacunas.series[0].faixas, (Faixas{{7, 7}, {10, 11}}));
  EXPECT_EQ(lacunas.numerosSemSerie, 0u);
}

TEST(Lacunas, NFCeWithTwoSeriesLeavesOutTheSaleWithoutAKey) {
  std::vector<Linha> linhas = SerieUm();
  linhas.push_back({.chave = ChaveNFCe(2, 100), .situacaoXML = "Transmitida", .numeroXML = 100});
  linhas.push_back(
      {.chave = ChaveNFCe(2, 103), .situacaoBanco = "Transmitida", .numeroBanco = 103});
  const auto tabela = teste::Comparacao(linhas);
  const LacunasDeNumeracao lacunas = Analisar(*tabela, {}, TipoDeDocumento::NFCe).lacunas;
  ASSERT_EQ(lacunas.series.size(), 2u);
  // With a second series, 9 no longer fills series 1 and is counted as a number without a series.
  // Series 2 holds 100 and 103, so 101 to 102 are missing.
  EXPECT_EQ(lacunas.series[0].faixas, (Faixas{{7, 7}, {9, 11}}));
  EXPECT_EQ(lacunas.series[1].serie, 2);
  EXPECT_EQ(lacunas.series[1].faixas, (Faixas{{101, 102}}));
  EXPECT_EQ(lacunas.numerosSemSerie, 1u);
}

TEST(Lacunas, SATGoesBySerialNumberWithTheCancellationReceipts) {
  const auto tabela = teste::Comparacao({
      {.chave = ChaveCFe(900001, 1), .serieXML = 900001, .numeroXML = 1},
      {.chave = ChaveCFe(900001, 2), .serieXML = 900001, .numeroXML = 2},
      // A sale saved without the device's number: it takes the XML side's.
      {.chave = ChaveCFe(900001, 4),
       .serieBanco = 0,
       .serieXML = 900001,
       .numeroBanco = 4,
       .numeroXML = 4,
       .existemAmbos = true},
      {.chave = ChaveCFe(900001, 7), .serieBanco = 900001, .numeroBanco = 7},
      // Neither side's number: the key tells the device.
      {.chave = ChaveCFe(900001, 9), .numeroBanco = 9},
      {.chave = ChaveCFe(900002, 10), .serieXML = 900002, .numeroXML = 10},
      {.chave = ChaveCFe(900002, 13), .serieXML = 900002, .numeroXML = 13},
  });
  table::ComplementoDaComparacao complemento;
  // The cancellation receipts fill 3 of device 900001 and 11 of device 900002. The second receipt
  // has 0 in its last field, yet 11 is still treated as present.
  complemento.cuponsDeCancelamento = {{ChaveCFe(900001, 3), ChaveCFe(900001, 2), 3, 900001},
                                      {ChaveCFe(900002, 11), ChaveCFe(900002, 10), 11, 0}};
  const LacunasDeNumeracao lacunas = Analisar(*tabela, complemento, TipoDeDocumento::SAT).lacunas;
  ASSERT_EQ(lacunas.series.size(), 2u);
  EXPECT_EQ(lacunas.series[0].serie, 900001);
  // Device 900001 holds 1, 2, 3, 4, 7 and 9, so 5 to 6 and 8 are missing.
  EXPECT_EQ(lacunas.series[0].faixas, (Faixas{{5, 6}, {8, 8}}));
  EXPECT_EQ(lacunas.series[1].serie, 900002);
  // Device 900002 holds 10, 11 and 13, so only 12 is missing.
  EXPECT_EQ(lacunas.series[1].faixas, (Faixas{{12, 12}}));
  EXPECT_EQ(lacunas.numerosSemSerie, 0u);
}

}  // namespace
}  // namespace ruz::analise
