#pragma once

// Helpers of the reconciliation tests: private folders, files, an observer that records what
// the window would show and can press "CANCELAR" at a chosen moment, and the text of a table.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/reconciliacao.h"
#include "support/arquivos_de_teste.h"
#include "table/working_table.h"

namespace ruz::engine::teste {

namespace fs = std::filesystem;

using ruz::teste::GravarArquivo;
using ruz::teste::PastaTemporaria;

// Records every call in order ("mensagem:...", "posicao:0", "maximo:3", "passo", "eventos"),
// and calls `aoRegistrar` with each record and the number of records so far, so that a test
// can set the cancel flag at an exact moment of the run.
class ObservadorDeTeste : public ObservadorReconciliacao {
 public:
  std::vector<std::string> registros;
  std::function<void(const std::string& registro, std::size_t quantidade)> aoRegistrar;

  void MostrarMensagem(const std::string& texto) override { Registrar("mensagem:" + texto); }
  void DefinirPosicaoBarra(int posicao) override {
    Registrar("posicao:" + std::to_string(posicao));
  }
  void DefinirMaximoBarra(int maximo) override { Registrar("maximo:" + std::to_string(maximo)); }
  void AtualizarBarra() override { Registrar("passo"); }
  void ProcessarEventos() override { Registrar("eventos"); }

  std::size_t Contar(const std::string& registro) const {
    std::size_t n = 0;
    for (const std::string& r : registros) n += r == registro;
    return n;
  }

 private:
  void Registrar(std::string registro) {
    registros.push_back(std::move(registro));
    if (aoRegistrar) aoRegistrar(registros.back(), registros.size());
  }
};

// Presses "CANCELAR" at the `vez`-th record equal to `registro`.
inline std::function<void(const std::string&, std::size_t)> CancelarNo(
    std::atomic<bool>& cancelar, const ObservadorDeTeste& observador, std::string registro,
    std::size_t vez) {
  return [&cancelar, &observador, registro = std::move(registro), vez](const std::string& r,
                                                                       std::size_t) {
    if (r == registro && observador.Contar(registro) == vez) cancelar.store(true);
  };
}

using Linha = std::vector<std::string>;

// Every row of the table in its current order, every field as text.
inline std::vector<Linha> Linhas(const table::WorkingTable& tabela) {
  std::vector<Linha> linhas;
  if (!tabela.IsOpen()) return linhas;
  for (std::size_t r = 0; r < tabela.RowCount(); ++r) {
    Linha linha;
    for (std::size_t f = 0; f < tabela.Fields().size(); ++f) linha.push_back(tabela.TextAt(r, f));
    linhas.push_back(std::move(linha));
  }
  return linhas;
}

}  // namespace ruz::engine::teste
