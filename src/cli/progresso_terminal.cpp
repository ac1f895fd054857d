/*
 * Draws progress as a single terminal line. Each new label closes the current line. Position
 * updates are redrawn at most every 100 ms, while label and maximum changes are drawn at once.
 */
#include "cli/progresso_terminal.h"

namespace ruz::cli {

// Closing first keeps the previous label's final count on its own line. Zeroing the maximum hides
// the count until DefinirMaximoBarra arrives.
void ProgressoNoTerminal::MostrarMensagem(const std::string& texto) {
  Encerrar();
  texto_ = texto;
  posicao_ = 0;
  maximo_ = 0;
  Desenhar(true);
}

void ProgressoNoTerminal::DefinirPosicaoBarra(int posicao) {
  posicao_ = posicao;
  Desenhar(false);
}

void ProgressoNoTerminal::DefinirMaximoBarra(int maximo) {
  maximo_ = maximo;
  Desenhar(true);
}

// Reaching the maximum forces a draw, so the final count is never lost to the throttle.
void ProgressoNoTerminal::AtualizarBarra() {
  ++posicao_;
  Desenhar(posicao_ >= maximo_);
}

void ProgressoNoTerminal::Encerrar() {
  if (!linhaAberta_) return;
  Desenhar(true);
  terminal_ << "\n" << std::flush;
  linhaAberta_ = false;
}

// "\r" returns to the start of the line and "\x1b[K" erases what is left of a longer previous
// text. The count is clamped: position 150 of 100 shows "100/100 (100%)". The 100LL keeps the
// product from overflowing int.
void ProgressoNoTerminal::Desenhar(bool sempre) {
  const auto agora = std::chrono::steady_clock::now();
  if (!sempre && agora - ultimoDesenho_ < std::chrono::milliseconds(100)) return;
  ultimoDesenho_ = agora;
  terminal_ << "\r" << texto_;
  if (maximo_ > 0) {
    const int mostrada = posicao_ < maximo_ ? posicao_ : maximo_;
    terminal_ << " " << mostrada << "/" << maximo_ << " (" << mostrada * 100LL / maximo_ << "%)";
  }
  terminal_ << "\x1b[K" << std::flush;
  linhaAberta_ = true;
}

}  // namespace ruz::cli
