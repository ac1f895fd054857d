// Loading CF-e SAT files as the folder import does: one model, cleared and loaded per file.
// items_per_second is files (or texts) per second on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fiscal/cfe/cfe.h"

namespace ruz::fiscal::cfe {
namespace {

const std::string kRecibo = std::string(RUZ_FIXTURES_DIR) + "/cfe/venda-0.07.xml";

std::string LerBytes(const std::string& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(arquivo), {});
}

// The typical receipt with its first item repeated until it has `itens` items (about 1.4 KB
// each), like the larger receipts of a supermarket.
std::string ReciboComItens(int itens) {
  const std::string recibo = LerBytes(kRecibo);
  const std::size_t inicio = recibo.find("<det nItem=\"1\">");
  const std::size_t fim = recibo.find("</det>", inicio) + 6;
  const std::string item = recibo.substr(inicio, fim - inicio);
  std::string corpo;
  for (int i = 1; i <= itens; ++i) {
    std::string copia = item;
    copia.replace(0, 15, "<det nItem=\"" + std::to_string(i) + "\">");
    corpo += copia + "\n    ";
  }
  return recibo.substr(0, inicio) + corpo + recibo.substr(recibo.find("<total>"));
}

void CarregarArquivo(benchmark::State& state, const std::string& caminho) {
  TCFe cfe;
  for (auto _ : state) {
    cfe.Clear();
    cfe.LoadFromFile(caminho);
    benchmark::DoNotOptimize(cfe.Total.vCFe);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(caminho)));
}

void BM_LoadFromFile_ReciboTipico(benchmark::State& state) {
  CarregarArquivo(state, kRecibo);
}
BENCHMARK(BM_LoadFromFile_ReciboTipico);

void BM_LoadFromFile_ReciboComItens(benchmark::State& state) {
  const std::filesystem::path caminho =
      std::filesystem::temp_directory_path() /
      ("cfe_bench_" + std::to_string(state.range(0)) + "_itens.xml");
  std::ofstream(caminho, std::ios::binary) << ReciboComItens(static_cast<int>(state.range(0)));
  CarregarArquivo(state, caminho.string());
  std::filesystem::remove(caminho);
}
BENCHMARK(BM_LoadFromFile_ReciboComItens)->Arg(30)->Arg(300);

// The read alone, without the file and its decoding.
void BM_SetXMLString_ReciboTipico(benchmark::State& state) {
  const std::string texto = LerBytes(kRecibo);
  TCFe cfe;
  for (auto _ : state) {
    cfe.SetXMLString(texto);
    benchmark::DoNotOptimize(cfe.Total.vCFe);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetXMLString_ReciboTipico);

}  // namespace
}  // namespace ruz::fiscal::cfe
