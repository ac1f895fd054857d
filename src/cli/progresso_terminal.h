#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "cli/cli.h"

namespace ruz::cli {

// Shows the progress overlay's label and bar as one line of a terminal, redrawn in place at most
// ten times a second; each new label starts a new line.
class ProgressoNoTerminal : public ObservadorCli {
 public:
  explicit ProgressoNoTerminal(std::ostream& terminal) : terminal_(terminal) {}
  ~ProgressoNoTerminal() override { Encerrar(); }

  void MostrarMensagem(const std::string& texto) override;
  void DefinirPosicaoBarra(int posicao) override;
  void DefinirMaximoBarra(int maximo) override;
  void AtualizarBarra() override;
  // Ends the progress line, so that what follows starts on a line of its own.
  void Encerrar() override;

 private:
  void Desenhar(bool sempre);

  std::ostream& terminal_;
  std::string texto_;
  int posicao_ = 0;
  int maximo_ = 0;
  bool linhaAberta_ = false;
  std::chrono::steady_clock::time_point ultimoDesenho_;
};

}  // namespace ruz::cli
