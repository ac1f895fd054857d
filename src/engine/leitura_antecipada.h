#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/leitura_entradas.h"

namespace ruz::engine {

// What reading one entry gave: its content, or the message of the error that stopped it.
struct ResultadoLeitura {
  ConteudoEntrada conteudo;
  std::optional<std::string> erro;
};

// Reads the entries of a list ahead of their use on worker threads, at most `janela` entries
// ahead of the consumer, and hands the results out in list order. With no worker thread each
// entry is read when it is asked for. Destroying it stops the workers; entries read ahead and
// never asked for are dropped.
class LeituraAntecipada {
 public:
  using CriarLeitor = std::function<std::unique_ptr<LeitorDeEntradas>()>;

  LeituraAntecipada(std::vector<std::string> nomes, CriarLeitor criarLeitor, unsigned threads,
                    std::size_t janela);
  ~LeituraAntecipada();
  LeituraAntecipada(const LeituraAntecipada&) = delete;
  LeituraAntecipada& operator=(const LeituraAntecipada&) = delete;

  std::size_t Quantidade() const { return nomes_.size(); }
  const std::string& Nome(std::size_t indice) const { return nomes_[indice]; }
  // The next entry in list order (waits until it is read). Call at most Quantidade() times.
  ResultadoLeitura Proximo();

 private:
  void Trabalhar();

  std::vector<std::string> nomes_;
  CriarLeitor criarLeitor_;
  std::size_t janela_;
  std::unique_ptr<LeitorDeEntradas> leitorLocal_;  // without workers

  std::mutex mutex_;
  std::condition_variable pronto_;
  std::condition_variable espaco_;
  std::vector<std::optional<ResultadoLeitura>> anel_;
  std::size_t proximoALer_ = 0;
  std::size_t proximoAEntregar_ = 0;
  bool parar_ = false;
  std::vector<std::thread> trabalhadores_;
};

// One entry read, its error caught.
ResultadoLeitura LerCapturando(LeitorDeEntradas& leitor, const std::string& nome);

}  // namespace ruz::engine
