// The whole reconciliation on a demo store of 20,000 NFC-e documents with item lines and 25,000
// sales, with the time of each phase and the statements executed; and the XML folder import
// with and without reading ahead. The store is generated once, in RUZ_BENCH_LOJA (default: a
// folder under /tmp), and reused while its parameters stay the same. RUZ_BENCH_BANCO, when set,
// is the name the run opens the store's database by (a server: "127.0.0.1/PORT:/path/loja.fdb");
// otherwise the embedded engine opens the file. `--gerar-loja` only makes the store.

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "db/credentials.h"
#include "db/fechamento.h"
#include "demo/loja_demo.h"
#include "engine/importacao.h"
#include "engine/reconciliacao.h"
#include "table/tabelas.h"

namespace ruz::engine {
namespace {

namespace fs = std::filesystem;

struct Loja {
  demo::LojaDemo loja;
  demo::ArquivosDemo arquivos;
};

const Loja& LojaDoBenchmark() {
  static const Loja loja = [] {
    demo::ParametrosDemo parametros;
    parametros.documentosNFCe = 20'000;
    parametros.vendasNFCe = 25'000;
    parametros.documentosSAT = 0;
    parametros.vendasSAT = 0;
    const char* pasta = std::getenv("RUZ_BENCH_LOJA");
    const fs::path destino =
        pasta != nullptr ? fs::path(pasta) : fs::temp_directory_path() / "ruz-bench-loja";
    // A marker records the parameters the folder was made with.
    const std::string marca =
        "nfce=20000 vendas=25000 semente=" + std::to_string(parametros.semente);
    Loja resultado{demo::PlanejarLoja(parametros), {}};
    std::ifstream marcaLida(destino / "parametros.txt");
    std::string lida;
    std::getline(marcaLida, lida);
    if (lida == marca && fs::exists(destino / "loja.fdb")) {
      resultado.arquivos = {destino / "loja.fdb", destino / "nfce", destino / "sat"};
    } else {
      resultado.arquivos = demo::CriarLojaDemo(resultado.loja, destino);
      std::ofstream(destino / "parametros.txt") << marca << "\n";
    }
    return resultado;
  }();
  return loja;
}

EntradaReconciliacao Entrada(bool itens) {
  const Loja& loja = LojaDoBenchmark();
  EntradaReconciliacao entrada;
  entrada.tipo = TipoXML::NFCe;
  entrada.pastaXML = loja.arquivos.pastaNFCe;
  const char* banco = std::getenv("RUZ_BENCH_BANCO");
  entrada.banco =
      banco != nullptr && *banco != '\0' ? std::string(banco) : loja.arquivos.banco.string();
  entrada.credenciais = db::CarregarCredenciais();
  entrada.dataInicial = loja.loja.inicio;
  entrada.dataFinal = loja.loja.fim;
  entrada.incluirProdutos = itens;
  entrada.formatos = base::FormatSettings::BrazilianPortuguese();
  return entrada;
}

// Notes when each phase begins, by the label the overlay shows.
class Cronometro : public ObservadorReconciliacao {
 public:
  using Relogio = std::chrono::steady_clock;

  void MostrarMensagem(const std::string& texto) override {
    if (texto == kMsgComparando) comparacao = Relogio::now();
    if (texto == kMsgVerificandoBanco) varredura = Relogio::now();
  }

  Relogio::time_point comparacao;
  Relogio::time_point varredura;
};

double Segundos(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_ReconciliacaoCompleta(benchmark::State& state) {
  const EntradaReconciliacao entrada = Entrada(state.range(0) != 0);
  auto cdsXML = table::NovaTabelaXML();
  auto cdsComparacao = table::NovaTabelaComparacao();
  double importacao = 0, comparacao = 0, varredura = 0;
  std::size_t linhas = 0;
  std::uint64_t comandos = 0;
  for (auto _ : state) {
    Cronometro cronometro;
    table::ComplementoDaComparacao complemento;
    std::atomic<bool> cancelar{false};
    auto fechamento = std::make_unique<db::FechamentoEmSegundoPlano>();
    const auto inicio = Cronometro::Relogio::now();
    const ResultadoReconciliacao resultado = ExecutarReconciliacao(
        entrada, *cdsXML, *cdsComparacao, complemento, cronometro, cancelar, fechamento.get());
    const auto fim = Cronometro::Relogio::now();
    // The connection closes while the window shows the result, as both front ends run it.
    state.PauseTiming();
    fechamento.reset();
    state.ResumeTiming();
    if (resultado.fim != FimReconciliacao::Finalizado) {
      state.SkipWithError(resultado.mensagem.c_str());
      break;
    }
    importacao += Segundos(cronometro.comparacao - inicio);
    comparacao += Segundos(cronometro.varredura - cronometro.comparacao);
    varredura += Segundos(fim - cronometro.varredura);
    linhas = cdsComparacao->RowCount();
    comandos = resultado.comandosExecutados;
    if (resultado.consultasComFalha > 0) {
      state.SkipWithError("consultas falharam: veja o LOG do processamento");
      break;
    }
  }
  const auto media = benchmark::Counter::kAvgIterations;
  state.counters["1_importacao_s"] = benchmark::Counter(importacao, media);
  state.counters["2_comparacao_s"] = benchmark::Counter(comparacao, media);
  state.counters["3_varredura_s"] = benchmark::Counter(varredura, media);
  state.counters["linhas"] = static_cast<double>(linhas);
  state.counters["comandos"] = static_cast<double>(comandos);
}
BENCHMARK(BM_ReconciliacaoCompleta)
    ->ArgName("itens")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// How long a run takes to end after CANCELAR, pressed 30 ms into a phase (0 import, 1 matching
// pass, 2 sweep): the window must see the run end within 100 ms in every phase.
void BM_Cancelamento(benchmark::State& state) {
  static constexpr const char* kFases[] = {kMsgLendoXML, kMsgComparando, kMsgVerificandoBanco};
  const std::string fase = kFases[state.range(0)];
  const EntradaReconciliacao entrada = Entrada(true);
  auto cdsXML = table::NovaTabelaXML();
  auto cdsComparacao = table::NovaTabelaComparacao();
  double espera = 0;
  for (auto _ : state) {
    // Presses CANCELAR from another thread, as the window's button does.
    class Observador : public ObservadorReconciliacao {
     public:
      Observador(std::string fase, std::atomic<bool>& comecou)
          : fase_(std::move(fase)), comecou_(comecou) {}
      void MostrarMensagem(const std::string& texto) override {
        if (texto == fase_) comecou_ = true;
      }

     private:
      std::string fase_;
      std::atomic<bool>& comecou_;
    };
    std::atomic<bool> comecou{false};
    std::atomic<bool> cancelar{false};
    Observador observador(fase, comecou);
    table::ComplementoDaComparacao complemento;
    Cronometro::Relogio::time_point pedido;
    std::thread botao([&] {
      while (!comecou) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      pedido = Cronometro::Relogio::now();
      cancelar = true;
    });
    auto fechamento = std::make_unique<db::FechamentoEmSegundoPlano>();
    const ResultadoReconciliacao resultado = ExecutarReconciliacao(
        entrada, *cdsXML, *cdsComparacao, complemento, observador, cancelar, fechamento.get());
    const auto fim = Cronometro::Relogio::now();
    botao.join();
    fechamento.reset();
    if (resultado.fim != FimReconciliacao::Cancelado) {
      state.SkipWithError("o processamento terminou antes do cancelamento");
      break;
    }
    espera += Segundos(fim - pedido) * 1000;
  }
  state.counters["espera_ms"] = benchmark::Counter(espera, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Cancelamento)
    ->ArgName("fase")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);

// The import alone: every file read when its turn comes (0) or read ahead on every core.
void BM_ImportacaoDaPasta(benchmark::State& state) {
  const EntradaReconciliacao entrada = Entrada(true);
  const auto threads = static_cast<unsigned>(state.range(0));
  auto cdsXML = table::NovaTabelaXML();
  ObservadorReconciliacao observador;
  std::atomic<bool> cancelar{false};
  for (auto _ : state) {
    cdsXML->Create();
    const ResultadoImportacao resultado = ImportarPastaXML(entrada.pastaXML, entrada.tipo, true,
                                                           *cdsXML, observador, cancelar, threads);
    if (resultado.fim != FimImportacao::Completa) state.SkipWithError(resultado.mensagem.c_str());
  }
  state.counters["linhas"] = static_cast<double>(cdsXML->RowCount());
}
BENCHMARK(BM_ImportacaoDaPasta)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(static_cast<int>(ThreadsDeLeituraPadrao()))
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
}  // namespace ruz::engine

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--gerar-loja") == 0) {
    const auto& loja = ruz::engine::LojaDoBenchmark();
    std::cout << loja.arquivos.banco.string() << "\n" << loja.arquivos.pastaNFCe.string() << "\n";
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
