// Reading NFC-e files one after another on one core, the way the import reads them: the NF-e
// component kept between files, the collection cleared and the file loaded with its key
// recomputed. BM_ArquivoNFCe reads one generated file over and over; BM_PastaNFCe reads every
// *procNFe.xml of the folder named by RUZ_BENCH_PASTA (the demo store's nfce folder, for
// instance), when it is set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "fiscal/nfe/fiscal_nfe.h"
#include "nfce_exemplo.h"

namespace ruz::fiscal::nfe {
namespace {

namespace fs = std::filesystem;

// What the import takes from each document; returns the item count.
std::size_t LerComoAImportacao(TFiscalNFe& fiscal, const std::string& caminho) {
  TNotasFiscais& notas = fiscal.NotasFiscais;
  notas.Clear();
  notas.LoadFromFile(caminho, true);
  const TNFe& nfe = notas.GetItem(0).NFe;
  benchmark::DoNotOptimize(nfe.infNFe.ID);
  benchmark::DoNotOptimize(nfe.Total.ICMSTot.vNF);
  benchmark::DoNotOptimize(nfe.Ide.dEmi);
  for (std::size_t i = 0; i < nfe.Det.Count(); ++i) {
    benchmark::DoNotOptimize(nfe.Det.Items(i).Prod.cProd);
    benchmark::DoNotOptimize(nfe.Det.Items(i).Imposto.ICMS.CSOSN);
  }
  return nfe.Det.Count();
}

void BM_ArquivoNFCe(benchmark::State& state) {
  const fs::path caminho =
      fs::temp_directory_path() / ("nfe_bench_" + std::to_string(::getpid()) + "-procNFe.xml");
  std::ofstream(caminho, std::ios::binary)
      << base::Win1252ToUtf8(NFCe(static_cast<int>(state.range(0))));
  TFiscalNFe fiscal;
  for (auto _ : state) LerComoAImportacao(fiscal, caminho.string());
  state.counters["arquivos/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(fs::file_size(caminho));
  fs::remove(caminho);
}
BENCHMARK(BM_ArquivoNFCe)->ArgName("itens")->Arg(1)->Arg(10)->Arg(100);

void BM_PastaNFCe(benchmark::State& state, const std::string& pasta) {
  std::vector<std::string> arquivos;
  for (const auto& entrada : fs::directory_iterator(pasta)) {
    if (entrada.path().filename().string().ends_with("procNFe.xml")) {
      arquivos.push_back(entrada.path().string());
    }
  }
  std::sort(arquivos.begin(), arquivos.end());
  TFiscalNFe fiscal;
  std::size_t itens = 0;
  for (auto _ : state) {
    for (const std::string& arquivo : arquivos) itens += LerComoAImportacao(fiscal, arquivo);
  }
  benchmark::DoNotOptimize(itens);
  state.counters["arquivos/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * arquivos.size()), benchmark::Counter::kIsRate);
  state.counters["arquivos"] = static_cast<double>(arquivos.size());
}

const bool kPastaRegistrada = [] {
  if (const char* pasta = std::getenv("RUZ_BENCH_PASTA")) {
    benchmark::RegisterBenchmark("BM_PastaNFCe", BM_PastaNFCe, std::string(pasta))
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace ruz::fiscal::nfe
