#pragma once

// Reading the entries of a list ahead of their use, on worker threads, while the import takes
// their results in list order.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ruz::engine {

// How far reading may run ahead of the consumer.
struct LimitesDaLeitura {
  // Entries read and not yet taken.
  std::size_t entradas = 16;
  // Consecutive entries a worker takes at a time (prepared together, then read one by one).
  std::size_t lote = 1;
  // Bytes of the entries being read at the same time (an entry larger than this is read alone).
  std::uint64_t bytes = std::uint64_t{64} * 1024 * 1024;
};

// For `threads` workers taking `lote` entries at a time: a window where each worker's batch fits
// twice, so that workers never wait for room while the consumer keeps up.
inline LimitesDaLeitura LimitesPorLote(unsigned threads, std::size_t lote) {
  return {2 * lote * std::max(threads, 1u), lote};
}

// Reads entry i on `threads` worker threads, each with a reader of its own, at most
// `limites` ahead of the consumer, and hands the results out in list order. With no worker
// thread each entry is read when it is asked for. A consumer that finds its next entry unread
// waits until the entries of half the window from it are read (or the list ends). Destroying it
// stops the workers; entries read ahead and never asked for are dropped. Ler must not throw.
template <class Resultado>
class LeituraAntecipada {
 public:
  // How one thread reads (its functions own that thread's document models): entry i's size in
  // bytes, as far as it is known before reading, asked just before reading it (it may open the
  // entry); the reading; and, optionally, what may be done for the entries a worker takes
  // together before the first of them is asked its size (such as reading their files in one
  // go). Without workers only the reading is used.
  struct Leitor {
    std::function<std::uint64_t(std::size_t indice)> tamanho;
    std::function<Resultado(std::size_t indice)> ler;
    std::function<void(std::size_t primeiro, std::size_t quantos)> preparar;
  };
  using CriarLeitor = std::function<Leitor()>;

  LeituraAntecipada(std::size_t quantidade, CriarLeitor criar, unsigned threads,
                    LimitesDaLeitura limites)
      : quantidade_(quantidade), limites_(limites) {
    limites_.entradas = std::max<std::size_t>(limites_.entradas, 1);
    limites_.lote = std::clamp<std::size_t>(limites_.lote, 1, limites_.entradas);
    if (threads == 0 || quantidade_ < 2) {
      leituraLocal_ = criar().ler;
      return;
    }
    anel_.resize(limites_.entradas);
    trabalhadores_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
      trabalhadores_.emplace_back([this, leitor = criar()] { Trabalhar(leitor); });
    }
  }

  ~LeituraAntecipada() {
    {
      std::lock_guard trava(mutex_);
      parar_ = true;
    }
    espaco_.notify_all();
    for (std::thread& trabalhador : trabalhadores_) trabalhador.join();
  }

  LeituraAntecipada(const LeituraAntecipada&) = delete;
  LeituraAntecipada& operator=(const LeituraAntecipada&) = delete;

  std::size_t Quantidade() const { return quantidade_; }

  // The next entry in list order (waits until it is read). Call at most Quantidade() times.
  Resultado Proximo() {
    if (leituraLocal_) return leituraLocal_(proximoAEntregar_++);
    std::optional<Resultado> resultado;
    bool acordar = false;
    {
      std::unique_lock trava(mutex_);
      std::optional<Resultado>& vaga = anel_[proximoAEntregar_ % anel_.size()];
      if (!vaga) {
        // Woken once half the window is read, not for each entry: each wake-up costs system
        // calls and a switch of threads, more than taking an entry.
        aguardada_ =
            std::min(proximoAEntregar_ + std::max<std::size_t>(anel_.size() / 2, 1), quantidade_) -
            1;
        ++consumidoresEsperando_;
        pronto_.wait(trava, [this] { return ProntasAte(aguardada_); });
        --consumidoresEsperando_;
      }
      resultado.swap(vaga);
      ++proximoAEntregar_;
      acordar = trabalhadoresEsperando_ > 0;
    }
    if (acordar) espaco_.notify_all();
    return std::move(*resultado);
  }

 private:
  // Whether every entry from the next to deliver up to `ultima` is read.
  bool ProntasAte(std::size_t ultima) const {
    for (std::size_t i = proximoAEntregar_; i <= ultima; ++i) {
      if (!anel_[i % anel_.size()]) return false;
    }
    return true;
  }

  // The next entry may be taken when it is within the window.
  bool NaJanela() const { return proximoALer_ < proximoAEntregar_ + anel_.size(); }
  // Its bytes may be read when they fit beside those being read (or nothing else is).
  bool Cabe(std::uint64_t tamanho) const {
    return bytesEmLeitura_ == 0 || bytesEmLeitura_ + tamanho <= limites_.bytes;
  }

  // Waits on `espaco_` until `pronto` holds; false when the reading stops meanwhile.
  template <class Condicao>
  bool Aguardar(std::unique_lock<std::mutex>& trava, Condicao pronto) {
    ++trabalhadoresEsperando_;
    espaco_.wait(trava, [&] { return parar_ || pronto(); });
    --trabalhadoresEsperando_;
    return !parar_;
  }

  void Trabalhar(const Leitor& leitor) {
    for (;;) {
      std::size_t primeiro = 0;
      std::size_t quantos = 0;
      {
        std::unique_lock trava(mutex_);
        if (!Aguardar(trava, [this] { return proximoALer_ >= quantidade_ || NaJanela(); }) ||
            proximoALer_ >= quantidade_) {
          return;
        }
        primeiro = proximoALer_;
        quantos = std::min(
            {limites_.lote, quantidade_ - primeiro, proximoAEntregar_ + anel_.size() - primeiro});
        proximoALer_ += quantos;
      }
      if (leitor.preparar) leitor.preparar(primeiro, quantos);
      for (std::size_t indice = primeiro; indice < primeiro + quantos; ++indice) {
        if (!LerEntrada(leitor, indice)) return;
      }
    }
  }

  // Reads one entry taken by this worker and puts it in its place; false when the reading stops
  // meanwhile.
  bool LerEntrada(const Leitor& leitor, std::size_t indice) {
    const std::uint64_t tamanho = leitor.tamanho(indice);
    {
      std::unique_lock trava(mutex_);
      if (!Aguardar(trava, [&] { return Cabe(tamanho); })) return false;
      bytesEmLeitura_ += tamanho;
    }
    Resultado resultado = leitor.ler(indice);
    bool acordarConsumidor = false;
    bool acordarTrabalhadores = false;
    {
      std::lock_guard trava(mutex_);
      bytesEmLeitura_ -= tamanho;
      anel_[indice % anel_.size()].emplace(std::move(resultado));
      acordarConsumidor =
          consumidoresEsperando_ > 0 && indice <= aguardada_ && ProntasAte(aguardada_);
      acordarTrabalhadores = tamanho > 0 && trabalhadoresEsperando_ > 0;
    }
    if (acordarConsumidor) pronto_.notify_all();
    if (acordarTrabalhadores) espaco_.notify_all();
    return true;
  }

  std::size_t quantidade_;
  LimitesDaLeitura limites_;
  std::function<Resultado(std::size_t indice)> leituraLocal_;  // without workers

  std::mutex mutex_;
  std::condition_variable pronto_;
  std::condition_variable espaco_;
  std::vector<std::optional<Resultado>> anel_;
  std::size_t proximoALer_ = 0;
  std::size_t proximoAEntregar_ = 0;
  std::uint64_t bytesEmLeitura_ = 0;
  int consumidoresEsperando_ = 0;
  // While the consumer waits: the last entry it waits for (every one before it read too).
  std::size_t aguardada_ = 0;
  int trabalhadoresEsperando_ = 0;
  bool parar_ = false;
  std::vector<std::thread> trabalhadores_;
};

}  // namespace ruz::engine
