// The grid with 100,000 rows of the comparison table: what a user waits for when the run ends
// (attach, then the analysis that colours the rows), when a heading is clicked (sort), when a
// value of a column filter or a category of the summary is chosen, when the value list opens,
// and when the grid paints a screen of cells, its coloured rows and frozen columns included,
// scrolled down or sideways.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <QScrollBar>

#include "analise/analise.h"
#include "app/comparacao_grid.h"
#include "app/comparacao_model.h"
#include "table/tabelas.h"

namespace {

using namespace ruz;
using C = table::CamposComparacao;

constexpr int kLinhas = 100000;

// A comparison table shaped like a month of a large store: one document in 25 with a sale of
// another value, one in 40 without its sale.
std::unique_ptr<table::WorkingTable> TabelaGrande() {
  auto tabela = table::NovaTabelaComparacao();
  tabela->Create();
  for (int i = 0; i < kLinhas; ++i) {
    tabela->Append();
    const int numero = 100000 + (i * 7919) % kLinhas;
    const bool semVenda = i % 40 == 0;
    const std::int64_t valor = (numero % 5000) * 100 + 99;
    tabela->FieldAt(C::Chave).SetText("351603123456780001996500100" + std::to_string(numero) +
                                      "12345678");
    tabela->FieldAt(C::NumeroNotaXML).SetInteger(numero);
    tabela->FieldAt(C::ValorXML).SetMoney(base::Currency::FromUnits(valor));
    if (!semVenda) {
      tabela->FieldAt(C::NumeroNotaBanco).SetInteger(numero);
      tabela->FieldAt(C::ValorBanco)
          .SetMoney(base::Currency::FromUnits(i % 25 == 0 ? valor + 100 : valor));
    }
    tabela->FieldAt(C::DataXML).SetDateTime(base::DateTime::FromDate(2016, 3, 1 + i % 31));
    tabela->FieldAt(C::SituacaoXML).SetText(i % 45 == 0 ? "Cancelada" : "Transmitida");
    if (!semVenda) tabela->FieldAt(C::ExistemAmbos).SetText("X");
    if (i % 50 == 0) tabela->FieldAt(C::FiltroCSV).SetText("X");
    tabela->Post();
  }
  return tabela;
}

// The rows' categories, as the window gives them to the grid after a run.
void Colorir(app::ComparacaoGrid& grade, const table::WorkingTable& tabela) {
  grade.Model()->SetCategories(
      analise::Analisar(tabela, {}, analise::TipoDeDocumento::NFCe).categorias);
}

struct Ambiente {
  Ambiente()
      : tabela(TabelaGrande()), grade(app::RegionalSettings::BrazilianPortuguese(), {}, nullptr) {
    grade.resize(1036, 363);
    grade.show();
    grade.SetTable(tabela.get());
    Colorir(grade, *tabela);
  }
  ~Ambiente() { grade.SetTable(nullptr); }
  std::unique_ptr<table::WorkingTable> tabela;
  app::ComparacaoGrid grade;
};

Ambiente& Compartilhado() {
  static Ambiente ambiente;
  return ambiente;
}

int Coluna(const app::ComparacaoModel& model, const char* campo) {
  for (int c = 0; c < model.columnCount(); ++c) {
    if (model.FieldName(c) == campo) return c;
  }
  return -1;
}

void BM_AttachAfterARun(benchmark::State& state) {
  Ambiente& a = Compartilhado();
  for (auto _ : state) {
    a.grade.SetTable(nullptr);
    a.grade.SetTable(a.tabela.get());
    QCoreApplication::processEvents();
  }
  Colorir(a.grade, *a.tabela);
}
BENCHMARK(BM_AttachAfterARun)->Unit(benchmark::kMillisecond);

// The analysis the window does after every run, backup load and CSV filter, and the colours it
// gives the rows.
void BM_AnalyseAndColour(benchmark::State& state) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  for (auto _ : state) {
    Colorir(a.grade, *a.tabela);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_AnalyseAndColour)->Unit(benchmark::kMillisecond);

void BM_SortByHeading(benchmark::State& state, const char* campo) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  app::ComparacaoModel& model = *a.grade.Model();
  const int coluna = Coluna(model, campo);
  bool descendente = false;
  for (auto _ : state) {
    model.sort(coluna, descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    descendente = !descendente;
  }
  model.sort(-1, Qt::AscendingOrder);
}
BENCHMARK_CAPTURE(BM_SortByHeading, Chave, "Chave")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByHeading, ValorXML, "ValorXML")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByHeading, Divergencia, "Divergência")->Unit(benchmark::kMillisecond);

void BM_FilterOneValue(benchmark::State& state) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  app::ComparacaoModel& model = *a.grade.Model();
  const int coluna = Coluna(model, "FiltroCSV");
  for (auto _ : state) {
    model.SetCriterion(
        coluna, app::ComparacaoModel::Criterion{app::ComparacaoModel::Criterion::Kind::Equals,
                                                std::string("X")});
    model.ClearFilter();
  }
}
BENCHMARK(BM_FilterOneValue)->Unit(benchmark::kMillisecond);

// A category clicked in the summary, and "Somente divergências".
void BM_FilterCategory(benchmark::State& state, bool somenteDivergencias) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  app::ComparacaoModel& model = *a.grade.Model();
  using Criterion = app::ComparacaoModel::Criterion;
  const Criterion criterio =
      somenteDivergencias
          ? Criterion::OneOf(
                {app::ComparacaoModel::CategoryValue(analise::Categoria::SoNoXML),
                 app::ComparacaoModel::CategoryValue(analise::Categoria::ValorDiferente)},
                QStringLiteral("somente divergências"))
          : Criterion(Criterion::Kind::Equals,
                      app::ComparacaoModel::CategoryValue(analise::Categoria::ValorDiferente));
  for (auto _ : state) {
    model.SetCriterion(app::ComparacaoModel::DivergenceColumn(), criterio);
    model.ClearFilter();
  }
}
BENCHMARK_CAPTURE(BM_FilterCategory, UmaCategoria, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterCategory, SomenteDivergencias, true)->Unit(benchmark::kMillisecond);

void BM_OpenValueList(benchmark::State& state, const char* campo) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  const app::ComparacaoModel& model = *a.grade.Model();
  const int coluna = Coluna(model, campo);
  for (auto _ : state) benchmark::DoNotOptimize(model.DistinctValues(coluna));
}
BENCHMARK_CAPTURE(BM_OpenValueList, Chave, "Chave")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenValueList, SituacaoXML, "SituacaoXML")->Unit(benchmark::kMillisecond);

// The CSV filter marking 1,000 rows and adding 1,000 with the grid attached: the grid catches up
// once, when the window gets back to its events.
void BM_MarkRowsWhileAttached(benchmark::State& state) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  table::WorkingTable& tabela = *a.tabela;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      tabela.LocateText("NumeroNotaBanco", std::to_string(100000 + i * 97));
      tabela.Edit();
      tabela.FieldAt(C::FiltroCSV).SetText("X");
      tabela.Post();
      tabela.Append();
      tabela.FieldAt(C::NumeroNotaBanco).SetInteger(900000 + i);
      tabela.Post();
    }
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_MarkRowsWhileAttached)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintAScreen(benchmark::State& state) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  QTableView* view = a.grade.View();
  int linha = 0;
  for (auto _ : state) {
    linha = (linha + 5000) % kLinhas;
    view->scrollTo(view->model()->index(linha, 0));
    benchmark::DoNotOptimize(a.grade.grab());
  }
}
BENCHMARK(BM_PaintAScreen)->Unit(benchmark::kMillisecond);

// Sideways through every column and back, a screen painted at each step: the frozen columns
// stay, the others slide under them.
void BM_PaintScrollingSideways(benchmark::State& state) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  QScrollBar* lateral = a.grade.View()->horizontalScrollBar();
  int passo = 0;
  for (auto _ : state) {
    passo = (passo + 1) % 8;
    lateral->setValue(lateral->maximum() * (passo < 4 ? passo : 8 - passo) / 4);
    benchmark::DoNotOptimize(a.grade.grab());
  }
  lateral->setValue(0);
}
BENCHMARK(BM_PaintScrollingSideways)->Unit(benchmark::kMillisecond);

void BM_SearchAsYouType(benchmark::State& state) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  QTableView* view = a.grade.View();
  const int coluna = Coluna(*a.grade.Model(), "NumeroNotaXML");
  for (auto _ : state) {
    view->setCurrentIndex(view->model()->index(0, coluna));
    view->keyboardSearch(QStringLiteral("199999"));
    view->keyboardSearch(QString());
  }
}
BENCHMARK(BM_SearchAsYouType)->Unit(benchmark::kMillisecond);

// The search field on text no row holds: every row of the column read once, the worst case of
// a keystroke. On the money column, whose text is the slowest to make.
void BM_SearchFieldWithoutMatch(benchmark::State& state, const char* campo) {
  Ambiente& a = Compartilhado();
  a.grade.SetTable(a.tabela.get());
  const app::ComparacaoModel& model = *a.grade.Model();
  const int coluna = Coluna(model, campo);
  for (auto _ : state) {
    benchmark::DoNotOptimize(model.FindRow(coluna, QStringLiteral("nenhuma"), 0));
  }
}
BENCHMARK_CAPTURE(BM_SearchFieldWithoutMatch, NumeroNotaXML, "NumeroNotaXML")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFieldWithoutMatch, ValorXML, "ValorXML")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFieldWithoutMatch, Chave, "Chave")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
