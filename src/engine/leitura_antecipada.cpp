/*
 * Reads the named entries ahead of their use on worker threads, each worker with its own
 * LeitorDeEntradas, and hands the results out in list order through a ring of janela_ slots.
 * Workers claim the next index under the mutex, read it outside the lock and store the result in
 * slot index modulo the window. Proximo waits for that slot, empties it and wakes the workers.
 * With no thread, or fewer than two names, one local reader reads each entry when it is asked for.
 */
#include "engine/leitura_antecipada.h"

#include <exception>

namespace ruz::engine {

// Any exception from Ler becomes an ignored entry carrying its message, so a failing file never
// escapes a worker thread or reaches the consumer as an exception.
ResultadoLeitura LerCapturando(LeitorDeEntradas& leitor, const std::string& nome) {
  try {
    return {leitor.Ler(nome), std::nullopt};
  } catch (const std::exception& erro) {
    return {EntradaIgnorada{}, std::string(erro.what())};
  } catch (...) {
    return {EntradaIgnorada{}, std::string("erro desconhecido ao ler o arquivo")};
  }
}

LeituraAntecipada::LeituraAntecipada(std::vector<std::string> nomes, CriarLeitor criarLeitor,
                                     unsigned threads, std::size_t janela)
    : nomes_(std::move(nomes)),
      criarLeitor_(std::move(criarLeitor)),
      janela_(janela == 0 ? 1 : janela) {
  if (threads == 0 || nomes_.size() < 2) {
    leitorLocal_ = criarLeitor_();
    return;
  }
  anel_.resize(janela_);
  trabalhadores_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) trabalhadores_.emplace_back([this] { Trabalhar(); });
}

LeituraAntecipada::~LeituraAntecipada() {
  {
    std::lock_guard trava(mutex_);
    parar_ = true;
  }
  espaco_.notify_all();
  for (std::thread& trabalhador : trabalhadores_) trabalhador.join();
}

void LeituraAntecipada::Trabalhar() {
  std::unique_ptr<LeitorDeEntradas> leitor = criarLeitor_();
  for (;;) {
    std::size_t indice = 0;
    {
      std::unique_lock trava(mutex_);
      espaco_.wait(trava, [this] {
        return parar_ || proximoALer_ >= nomes_.size() ||
               proximoALer_ < proximoAEntregar_ + janela_;
      });
      if (parar_ || proximoALer_ >= nomes_.size()) return;
      indice = proximoALer_++;
    }
    ResultadoLeitura resultado = LerCapturando(*leitor, nomes_[indice]);
    {
      std::lock_guard trava(mutex_);
      // The window wait above keeps indice below proximoAEntregar_ + janela_, so slot indice %
      // janela_ has already been emptied by Proximo.
      anel_[indice % janela_] = std::move(resultado);
    }
    pronto_.notify_all();
  }
}

ResultadoLeitura LeituraAntecipada::Proximo() {
  if (leitorLocal_) return LerCapturando(*leitorLocal_, nomes_[proximoAEntregar_++]);
  ResultadoLeitura resultado;
  {
    std::unique_lock trava(mutex_);
    std::optional<ResultadoLeitura>& vaga = anel_[proximoAEntregar_ % janela_];
    pronto_.wait(trava, [&vaga] { return vaga.has_value(); });
    resultado = std::move(*vaga);
    vaga.reset();
    ++proximoAEntregar_;
  }
  espaco_.notify_all();
  return resultado;
}

}  // namespace ruz::engine
