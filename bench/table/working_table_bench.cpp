// The working table under the loads of a large reconciliation: 100,000 documents and sales.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "table/tabelas.h"

namespace ruz::table {
namespace {

using C = CamposComparacao;
using X = CamposXML;

std::string KeyFor(int number) {
  std::string digits = std::to_string(number);
  return "3516030000000000000000590000000000" + std::string(10 - digits.size(), '0') + digits;
}

// A comparison table as the matching pass leaves it: `rows` documents numbered 1 to `rows`,
// each with its key on the XML side and its number on both sides.
void FillMatched(WorkingTable& table, int rows) {
  table.Create();
  for (int number = 1; number <= rows; ++number) {
    table.Append();
    table.FieldAt(C::Chave).SetText(KeyFor(number));
    table.FieldAt(C::ValorXML).SetText("123,45");
    table.FieldAt(C::NumeroNotaXML).SetInteger(number);
    table.FieldAt(C::NumeroNotaBanco).SetInteger(number);
    table.FieldAt(C::ExistemAmbos).SetText("X");
    table.Post();
  }
}

// The database-only sweep: for every sale, locate its key, then its number; append a row for
// the sales not found. Half the sales (odd numbers beyond the table) have no XML.
void BM_DatabaseOnlySweep(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto table = NovaTabelaComparacao();
  for (auto _ : state) {
    state.PauseTiming();
    FillMatched(*table, rows);
    state.ResumeTiming();
    for (int sale = 1; sale <= rows; ++sale) {
      const int number = sale % 2 == 0 ? sale : rows + sale;
      const std::string key = sale % 4 == 0 ? std::string() : KeyFor(number);
      bool found = !key.empty() && table->LocateText("Chave", key);
      if (!found) found = table->LocateText("NumeroNotaBanco", std::to_string(number));
      if (!found) {
        table->Append();
        table->FieldAt(C::ValorBanco).SetText("99,9");
        table->FieldAt(C::Chave).SetText(key);
        table->FieldAt(C::NumeroNotaBanco).SetInteger(number);
        table->FieldAt(C::SituacaoBanco).SetText("Transmitida");
        table->Post();
      }
    }
    benchmark::DoNotOptimize(table->RowCount());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_DatabaseOnlySweep)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The XML table filled by the import of NFC-e item lines: every field of each row set as the
// import sets it, then the rows walked once as the cancellations are marked.
void BM_ImportItemRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto xml = NovaTabelaXML();
  for (auto _ : state) {
    xml->Create();
    for (int i = 0; i < rows; ++i) {
      xml->Append();
      xml->FieldAt(X::Chave).SetText(KeyFor(i / 2));
      xml->FieldAt(X::Valor).SetMoney(base::Currency::FromUnits(264100));
      xml->FieldAt(X::Protocolo).SetText("");
      xml->FieldAt(X::DataEmis).SetDateTime(base::DateTime::FromDate(2024, 3, 1));
      xml->FieldAt(X::HoraEmis).SetDateTime(base::DateTime::FromTime(8, 0, 30));
      xml->FieldAt(X::Numero).SetInteger(1000 + i / 2);
      xml->FieldAt(X::Situacao).SetText("Transmitida");
      xml->FieldAt(X::Codigo_Prod).SetInteger(2010);
      xml->FieldAt(X::CFOP_Prod).SetText("5102");
      xml->FieldAt(X::Bruto_Prod).SetMoney(base::Currency::FromUnits(278000));
      xml->FieldAt(X::Acrescimo_Prod).SetMoney(base::Currency());
      xml->FieldAt(X::Desconto_Prod).SetMoney(base::Currency::FromUnits(13900));
      xml->FieldAt(X::CST_CSOSN).SetText("102");
      xml->Post();
    }
    std::size_t walked = 0;
    for (xml->First(); !xml->Eof(); xml->Next()) ++walked;
    benchmark::DoNotOptimize(walked);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ImportItemRows)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The XML table filled by the import, indexed on the number, then read in number order and
// emptied row by row as the matching pass does.
void BM_ImportIndexAndDrain(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto xml = NovaTabelaXML();
  std::mt19937 random(7);
  for (auto _ : state) {
    xml->Create();
    for (int i = 0; i < rows; ++i) {
      const int number = static_cast<int>(random() % 1'000'000);
      xml->Append();
      xml->FieldAt(X::Chave).SetText(KeyFor(number));
      xml->FieldAt(X::Valor).SetText("10,5");
      xml->FieldAt(X::Numero).SetInteger(number);
      xml->FieldAt(X::Situacao).SetText("Transmitida");
      xml->Post();
    }
    xml->SetIndexField("NUMERO");
    xml->First();
    std::int64_t sum = 0;
    while (!xml->Eof()) {
      sum += xml->FieldAt(X::Numero).AsInteger() + xml->FieldAt(X::Valor).AsMoney().Units();
      xml->Delete();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ImportIndexAndDrain)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A grid painting screens of 30 rows at random places of a 100,000-row table.
void BM_GridScreenReads(benchmark::State& state) {
  auto table = NovaTabelaComparacao();
  FillMatched(*table, static_cast<int>(state.range(0)));
  std::mt19937 random(11);
  for (auto _ : state) {
    const std::size_t top = random() % (table->RowCount() - 30);
    std::size_t length = 0;
    for (std::size_t row = top; row < top + 30; ++row) {
      for (std::size_t field = 0; field < C::Quantidade; ++field)
        length += table->TextAt(row, field).size();
    }
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_GridScreenReads)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ruz::table
