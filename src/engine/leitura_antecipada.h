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
  // Bytes of the entries being read at the same time (an entry larger than this is read alone).
  std::uint64_t bytes = 64u * 1024 * 1024;
};

// Reads entry i with Ler(i) on `threads` worker threads, each with a reader of its own, at most
// `limites` ahead of the consumer, and hands the results out in list order. With no worker
// thread each entry is read when it is asked for. Destroying it stops the workers; entries read
// ahead and never asked for are dropped. Ler must not throw.
template <class Resultado>
class LeituraAntecipada {
 public:
  using Leitura = std::function<Resultado(std::size_t indice)>;
  // Makes the reading function of one thread (which owns that thread's document models).
  using CriarLeitura = std::function<Leitura()>;
  // Entry i's size in bytes, as far as it is known before reading; asked by the worker that
  // reads it, just before.
  using Tamanho = std::function<std::uint64_t(std::size_t indice)>;

  LeituraAntecipada(std::size_t quantidade, Tamanho tamanho, CriarLeitura criar, unsigned threads,
                    LimitesDaLeitura limites)
      : quantidade_(quantidade), tamanho_(std::move(tamanho)), limites_(limites) {
    limites_.entradas = std::max<std::size_t>(limites_.entradas, 1);
    if (threads == 0 || quantidade_ < 2) {
      leituraLocal_ = criar();
      return;
    }
    anel_.resize(limites_.entradas);
    trabalhadores_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
      trabalhadores_.emplace_back([this, leitura = criar()] { Trabalhar(leitura); });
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
        ++consumidoresEsperando_;
        pronto_.wait(trava, [&vaga] { return vaga.has_value(); });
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

  void Trabalhar(const Leitura& leitura) {
    for (;;) {
      std::size_t indice = 0;
      {
        std::unique_lock trava(mutex_);
        if (!Aguardar(trava, [this] { return proximoALer_ >= quantidade_ || NaJanela(); }) ||
            proximoALer_ >= quantidade_) {
          return;
        }
        indice = proximoALer_++;
      }
      const std::uint64_t tamanho = tamanho_(indice);
      {
        std::unique_lock trava(mutex_);
        if (!Aguardar(trava, [&] { return Cabe(tamanho); })) return;
        bytesEmLeitura_ += tamanho;
      }
      Resultado resultado = leitura(indice);
      bool acordarConsumidor = false;
      bool acordarTrabalhadores = false;
      {
        std::lock_guard trava(mutex_);
        bytesEmLeitura_ -= tamanho;
        anel_[indice % anel_.size()].emplace(std::move(resultado));
        acordarConsumidor = consumidoresEsperando_ > 0;
        acordarTrabalhadores = tamanho > 0 && trabalhadoresEsperando_ > 0;
      }
      if (acordarConsumidor) pronto_.notify_all();
      if (acordarTrabalhadores) espaco_.notify_all();
    }
  }

  std::size_t quantidade_;
  Tamanho tamanho_;
  LimitesDaLeitura limites_;
  Leitura leituraLocal_;  // without workers

  std::mutex mutex_;
  std::condition_variable pronto_;
  std::condition_variable espaco_;
  std::vector<std::optional<Resultado>> anel_;
  std::size_t proximoALer_ = 0;
  std::size_t proximoAEntregar_ = 0;
  std::uint64_t bytesEmLeitura_ = 0;
  int consumidoresEsperando_ = 0;
  int trabalhadoresEsperando_ = 0;
  bool parar_ = false;
  std::vector<std::thread> trabalhadores_;
};

}  // namespace ruz::engine
