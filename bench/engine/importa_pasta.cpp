// importa_pasta PASTA [THREADS] [--completa]: the XML import phase alone on a folder of NFC-e
// files (item lines included), as the reconciliation runs it in classic reading or, with
// --completa, in complete reading, and nothing else; prints the rows and the seconds. Timed as a
// whole process against the peer script that parses the same folder.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/importacao.h"
#include "engine/importacao_completa.h"
#include "table/tabelas.h"

int main(int argc, char** argv) {
  using namespace ruz::engine;
  bool completa = false;
  if (argc > 1 && std::string_view(argv[argc - 1]) == "--completa") {
    completa = true;
    --argc;
  }
  if (argc < 2 || argc > 3) {
    std::cerr << "uso: importa_pasta PASTA [THREADS] [--completa]\n";
    return 2;
  }
  const unsigned threads =
      argc == 3 ? static_cast<unsigned>(std::atoi(argv[2])) : ThreadsDeLeituraPadrao();
  auto cdsXML = ruz::table::NovaTabelaXML();
  cdsXML->Create();
  ruz::table::ComplementoDaComparacao complemento;
  ObservadorReconciliacao observador;
  std::atomic<bool> cancelar{false};
  const auto inicio = std::chrono::steady_clock::now();
  const ResultadoImportacao resultado =
      completa
          ? ImportarPastaCompleta(argv[1], TipoXML::NFCe, true, *cdsXML, complemento, observador,
                                  cancelar, threads)
          : ImportarPastaXML(argv[1], TipoXML::NFCe, true, *cdsXML, observador, cancelar, threads);
  const std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
  if (resultado.fim != FimImportacao::Completa) {
    std::cerr << resultado.mensagem << "\n";
    return 1;
  }
  std::cout << cdsXML->RowCount() << " linhas, " << complemento.ocorrencias.size()
            << " ocorrências, em " << segundos.count() << " s\n";
  return 0;
}
