#pragma once

// Gaps in the numbering ("lacunas de numeração"): the numbers between the lowest and the highest
// number of a series that no document, voiding, sale or cancellation receipt of the period used.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ruz::analise {

// The kind of document of the run, which tells where a row's series comes from.
enum class TipoDeDocumento {
  SAT,   // CF-e SAT, model 59: the series is the SAT device's serial number
  NFCe,  // NFC-e, model 65: the series is written in the access key
};

// A series whose numbers span more than this is reported as suspicious instead of listed (a
// number typed wrong at the till, a voiding of the wrong range).
inline constexpr std::int64_t kMaiorIntervaloListado = 1'000'000;

// Consecutive numbers that appear nowhere, `primeiro` to `ultimo` included.
struct FaixaAusente {
  std::int64_t primeiro = 0;
  std::int64_t ultimo = 0;

  std::int64_t Quantidade() const { return ultimo - primeiro + 1; }
  friend bool operator==(const FaixaAusente&, const FaixaAusente&) = default;
};

// "1021–1024 (4 números)", or "1021" for a single number.
std::string DescreverFaixa(const FaixaAusente& faixa);

struct LacunasDaSerie {
  std::int64_t serie = 0;  // the NFC-e series or the SAT serial number
  std::int64_t menor = 0;  // the lowest and highest number seen
  std::int64_t maior = 0;
  // More than kMaiorIntervaloListado numbers from the lowest to the highest: `faixas` is empty.
  bool suspeita = false;
  std::vector<FaixaAusente> faixas;  // ascending

  std::int64_t Intervalo() const { return maior - menor + 1; }
  std::int64_t NumerosAusentes() const;
};

struct LacunasDeNumeracao {
  std::vector<LacunasDaSerie> series;  // every series seen, ascending, gaps or not
  // Distinct numbers whose series could not be told (an NFC-e sale without key) while the store
  // has more than one series (or none): they are in no series above.
  std::size_t numerosSemSerie = 0;

  std::size_t Faixas() const;
  std::int64_t NumerosAusentes() const;
  std::size_t SeriesSuspeitas() const;
};

// Gathers the numbers seen, by series, and works out the gaps.
class ColetorDeNumeros {
 public:
  // Numbers below 1 are no document numbers and are ignored.
  void Registrar(std::int64_t serie, std::int64_t numero);
  // A number whose series cannot be told: it counts in the store's only series when the other
  // numbers show exactly one; otherwise it is left out and counted as such.
  void RegistrarSemSerie(std::int64_t numero);

  LacunasDeNumeracao Lacunas() const;

 private:
  struct Serie {
    std::int64_t serie = 0;
    std::vector<std::int64_t> numeros;
  };
  std::vector<Serie> series_;  // in the order first seen; a store has few
  std::size_t ultima_ = 0;     // the series of the last number, which the next one likely shares
  std::vector<std::int64_t> semSerie_;
};

}  // namespace ruz::analise
