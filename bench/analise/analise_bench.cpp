// The analysis of a large run's result: categories and summary of 100,000 comparison rows, the
// gaps of a series of 1,000,000 numbers, and the workbook report of 100,000 rows.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "analise/analise.h"
#include "results/relatorio_xlsx.h"
#include "table/tabelas.h"

namespace ruz::analise {
namespace {

using C = table::CamposComparacao;

// Pads the decimal text of `valor` with leading zeros to `quantidade` characters, so Digitos(7, 8)
// gives "00000007"; `valor` must be non-negative and have at most `quantidade` digits.
std::string Digitos(int valor, std::size_t quantidade) {
  const std::string texto = std::to_string(valor);
  return std::string(quantidade - texto.size(), '0') + texto;
}

std::string ChaveNFCe(int numero) {
  // The 26 fixed characters, the number twice in 8 digits, and the digits "1" and "7" make a
  // 44-character key that differs for every `numero` up to 99,999,999.
  return "35240311222333000181650010" + Digitos(numero, 8) + "1" + Digitos(numero, 8) + "7";
}

// The 41 digits of the request voiding the numbers `inicial` to `final` of series 1.
std::string ChaveInutilizacao(int inicial, int final) {
  return "352411222333000181"
         "65001" +
         Digitos(inicial, 9) + Digitos(final, 9);
}

// A month of `linhas` NFC-e rows as a run leaves them: most documents matched and equal, and in
// a fixed pattern every other category, with one number in 50 missing.
std::unique_ptr<table::WorkingTable> Mes(int linhas) {
  auto tabela = table::NovaTabelaComparacao();
  tabela->Create();
  const base::DateTime dia = base::DateTime::FromDate(2024, 3, 10);
  for (int i = 1; i <= linhas; ++i) {
    // Each 49 rows skip one number: i = 48 gives 48, i = 49 gives 50, so 49 never appears, and 99
    // is skipped at i = 98.
    const int numero = i + i / 49;
    // Of every 20 rows, case 1 has only the bank side, cases 2 and 3 only the XML side (3 with a
    // voiding key), 4 is cancelled, 5 differs in value and 6 lacks the bank key; the other 14
    // match and are equal.
    const int caso = i % 20;
    tabela->Append();
    // Shorthand for tabela->FieldAt, called only between Append and Post.
    const auto campo = [&](std::size_t indice) { return tabela->FieldAt(indice); };
    const bool xml = caso != 1;
    const bool banco = caso != 2 && caso != 3;
    campo(C::Chave).SetText(caso == 3 ? ChaveInutilizacao(numero, numero) : ChaveNFCe(numero));
    if (xml) {
      campo(C::ValorXML).SetMoney(base::Currency::FromUnits(123450 + i));
      campo(C::DataXML).SetDateTime(dia);
      campo(C::NumeroNotaXML).SetInteger(numero);
      campo(C::SituacaoXML)
          .SetText(caso == 3   ? "Inutilizada"
                   : caso == 4 ? "Cancelada"
                               : "Transmitida");
    }
    if (banco) {
      campo(C::ValorBanco).SetMoney(base::Currency::FromUnits(123450 + i + (caso == 5 ? 100 : 0)));
      campo(C::DataCaixa).SetDateTime(dia);
      campo(C::DataBanco).SetDateTime(dia);
      campo(C::NumeroNotaBanco).SetInteger(numero);
      campo(C::NotaOriginalBanco).SetInteger(0);
      campo(C::SituacaoBanco).SetText("Transmitida");
      campo(C::SerieBanco).SetInteger(0);
    }
    // The matched marks are set only when both sides were filled for this row.
    if (xml && banco) {
      campo(C::ExistemAmbos).SetText("X");
      if (caso != 5) campo(C::ValoresIguais).SetText("X");
      if (caso == 6) campo(C::SemChaveBanco).SetText("X");
    }
    campo(C::Codigo_Prod).SetInteger(0);
    tabela->Post();
  }
  return tabela;
}

void BM_CategoriasEResumo(benchmark::State& state) {
  // The table is built before the timed loop, so only Analisar is measured.
  const auto tabela = Mes(static_cast<int>(state.range(0)));
  table::ComplementoDaComparacao complemento;
  for (auto _ : state) {
    const Analise analise = Analisar(*tabela, complemento, TipoDeDocumento::NFCe);
    benchmark::DoNotOptimize(analise.resumo.geral.documentos);
  }
  // One item per generated row.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CategoriasEResumo)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The numbers of one series, out of order, one in 100 missing.
void BM_LacunasDeUmaSerie(benchmark::State& state) {
  const auto quantidade = state.range(0);
  for (auto _ : state) {
    // A new collector each iteration, so no number carries over between runs.
    ColetorDeNumeros coletor;
    for (std::int64_t i = 0; i < quantidade; ++i) {
      // 7919 is prime and does not divide 1,000,000, so i visits every number from 1 to 1,000,000
      // exactly once, out of order: i = 0 gives 1, i = 1 gives 7920, i = 2 gives 15839.
      const std::int64_t numero = (i * 7919) % quantidade + 1;
      // The multiples of 100 are left out, making 10,000 single gaps in series 1.
      if (numero % 100 != 0) coletor.Registrar(1, numero);
    }
    const LacunasDeNumeracao lacunas = coletor.Lacunas();
    // Series 1 always receives numbers, so front() has an element.
    benchmark::DoNotOptimize(lacunas.series.front().faixas.size());
  }
  state.SetItemsProcessed(state.iterations() * quantidade);
}
BENCHMARK(BM_LacunasDeUmaSerie)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same numbers as the voided numbers of a comparison table: reading the rows included.
void BM_LacunasDeUmaTabelaDeInutilizacoes(benchmark::State& state) {
  const int quantidade = static_cast<int>(state.range(0));
  auto tabela = table::NovaTabelaComparacao();
  tabela->Create();
  for (int numero = 1; numero <= quantidade; ++numero) {
    // Skipping the multiples of 100 gives the same gaps as BM_LacunasDeUmaSerie.
    if (numero % 100 == 0) continue;
    tabela->Append();
    // Every row carries a key that voids the whole range 1 to `quantidade`; only NumeroNotaXML
    // tells the rows apart.
    tabela->FieldAt(C::Chave).SetText(ChaveInutilizacao(1, quantidade));
    tabela->FieldAt(C::NumeroNotaXML).SetInteger(numero);
    tabela->FieldAt(C::SituacaoXML).SetText("Inutilizada");
    tabela->Post();
  }
  for (auto _ : state) {
    const Analise analise = Analisar(*tabela, {}, TipoDeDocumento::NFCe);
    benchmark::DoNotOptimize(analise.lacunas.series.size());
  }
  // Counts `quantidade` items, although 1 in 100 numbers has no row.
  state.SetItemsProcessed(state.iterations() * quantidade);
}
BENCHMARK(BM_LacunasDeUmaTabelaDeInutilizacoes)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_RelatorioXLSX(benchmark::State& state) {
  const auto tabela = Mes(static_cast<int>(state.range(0)));
  const table::ComplementoDaComparacao complemento;
  const results::EntradasDoRelatorio entradas{"/dados/loja.fdb",
                                              "/dados/xml",
                                              TipoDeDocumento::NFCe,
                                              base::DateTime::FromDate(2024, 3, 1),
                                              base::DateTime::FromDate(2024, 3, 31),
                                              "Completa",
                                              base::DateTime::FromDate(2024, 4, 2)};
  // The process id in the name keeps two runs at the same time from writing the same file.
  const std::filesystem::path destino =
      std::filesystem::temp_directory_path() /
      ("ruz-bench-relatorio-" + std::to_string(::getpid()) + ".xlsx");
  for (auto _ : state) {
    // Each iteration writes the whole workbook again over the same path.
    results::GravarRelatorioXLSX(destino, *tabela, complemento, entradas);
  }
  // The size of the last workbook is read before the file is removed.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(destino));
  std::filesystem::remove(destino);
}
BENCHMARK(BM_RelatorioXLSX)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ruz::analise
