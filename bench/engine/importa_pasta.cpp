// importa_pasta PASTA [THREADS] [--completa] [--sem-itens] [--linhas ARQUIVO]: the XML import
// phase alone on a folder of NFC-e files, as the reconciliation runs it in classic reading or,
// with --completa, in complete reading, and nothing else; item lines are read unless
// --sem-itens. Prints the rows and the seconds. Timed as a whole process against the peer script
// that parses the same folder. --linhas writes every cell of every row, and the findings, to
// ARQUIVO, to compare what two builds import.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/importacao.h"
#include "engine/importacao_completa.h"
#include "table/tabelas.h"

namespace {

// Each row on a line, its cells as stored (text, integer, or the double's exact bits).
void EscreverLinhas(const ruz::table::WorkingTable& tabela,
                    const ruz::table::ComplementoDaComparacao& complemento,
                    const std::string& arquivo) {
  std::ofstream saida(arquivo, std::ios::binary);
  for (std::size_t linha = 0; linha < tabela.RowCount(); ++linha) {
    for (std::size_t campo = 0; campo < tabela.Fields().size(); ++campo) {
      const ruz::table::Cell celula = tabela.CellAt(linha, campo);
      if (const auto* texto = std::get_if<std::string>(&celula)) {
        saida << *texto;
      } else if (const auto* inteiro = std::get_if<std::int32_t>(&celula)) {
        saida << *inteiro;
      } else if (const auto* numero = std::get_if<double>(&celula)) {
        saida << std::hexfloat << *numero << std::defaultfloat;
      } else {
        saida << "(nulo)";
      }
      saida << '\t';
    }
    saida << '\n';
  }
  for (const ruz::table::Ocorrencia& ocorrencia : complemento.ocorrencias) {
    saida << static_cast<int>(ocorrencia.tipo) << '\t' << ocorrencia.arquivo << '\t'
          << ocorrencia.chave << '\t' << ocorrencia.numero.value_or(-1) << '\t' << ocorrencia.texto
          << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ruz::engine;
  bool completa = false;
  bool itens = true;
  std::string linhas;
  std::vector<std::string> posicionais;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argumento = argv[i];
    if (argumento == "--completa") {
      completa = true;
    } else if (argumento == "--sem-itens") {
      itens = false;
    } else if (argumento == "--linhas" && i + 1 < argc) {
      linhas = argv[++i];
    } else {
      posicionais.emplace_back(argumento);
    }
  }
  if (posicionais.empty() || posicionais.size() > 2) {
    std::cerr << "uso: importa_pasta PASTA [THREADS] [--completa] [--sem-itens] "
                 "[--linhas ARQUIVO]\n";
    return 2;
  }
  const unsigned threads = posicionais.size() == 2
                               ? static_cast<unsigned>(std::atoi(posicionais[1].c_str()))
                               : ThreadsDeLeituraPadrao();
  auto cdsXML = ruz::table::NovaTabelaXML();
  cdsXML->Create();
  ruz::table::ComplementoDaComparacao complemento;
  ObservadorReconciliacao observador;
  std::atomic<bool> cancelar{false};
  const auto inicio = std::chrono::steady_clock::now();
  const ResultadoImportacao resultado =
      completa ? ImportarPastaCompleta(posicionais[0], TipoXML::NFCe, itens, *cdsXML, complemento,
                                       observador, cancelar, threads)
               : ImportarPastaXML(posicionais[0], TipoXML::NFCe, itens, *cdsXML, observador,
                                  cancelar, threads);
  const std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
  if (resultado.fim != FimImportacao::Completa) {
    std::cerr << resultado.mensagem << "\n";
    return 1;
  }
  if (!linhas.empty()) EscreverLinhas(*cdsXML, complemento, linhas);
  std::cout << cdsXML->RowCount() << " linhas, " << complemento.ocorrencias.size()
            << " ocorrências, em " << segundos.count() << " s\n";
  return 0;
}
