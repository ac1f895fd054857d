/*
 * Collects document numbers by series and turns them into gap lists. ColetorDeNumeros stores
 * numbers per series, plus those without a series. Lacunas hands each series to LacunasDe,
 * together with the unknown-series numbers when exactly one series exists. LacunasDe marks the
 * numbers in a bitmap from lowest to highest and records every unmarked run as a FaixaAusente. The
 * totals on LacunasDeNumeracao only sum those runs.
 */
#include "analise/lacunas.h"

#include <algorithm>
#include <span>

namespace ruz::analise {
namespace {

// The gaps of one series from the numbers seen, in one or two lists (the series' own and those
// of unknown series that count in it). A bitmap over the span keeps this linear.
LacunasDaSerie LacunasDe(std::int64_t serie, std::span<const std::int64_t> numeros,
                         std::span<const std::int64_t> outros) {
  LacunasDaSerie lacunas;
  lacunas.serie = serie;
  // `numeros` is never empty here, since a series exists only once Registrar has added a number to
  // it.
  lacunas.menor = numeros.front();
  lacunas.maior = numeros.front();
  for (const auto lista : {numeros, outros}) {
    for (const std::int64_t numero : lista) {
      lacunas.menor = std::min(lacunas.menor, numero);
      lacunas.maior = std::max(lacunas.maior, numero);
    }
  }
  // Checked before the bitmap is allocated, so a stray number far from the rest cannot cost a
  // vector of its whole span.
  if (lacunas.Intervalo() > kMaiorIntervaloListado) {
    lacunas.suspeita = true;
    return lacunas;
  }
  std::vector<bool> visto(static_cast<std::size_t>(lacunas.Intervalo()), false);
  for (const auto lista : {numeros, outros}) {
    for (const std::int64_t numero : lista)
      visto[static_cast<std::size_t>(numero - lacunas.menor)] = true;
  }
  std::size_t i = 0;
  while (i < visto.size()) {
    if (visto[i]) {
      ++i;
      continue;
    }
    const std::size_t inicio = i;
    while (i < visto.size() && !visto[i]) ++i;
    // For the numbers 1020 and 1025, menor is 1020, indices 1 to 4 are unmarked, and the run
    // becomes 1021 to 1024.
    lacunas.faixas.push_back({lacunas.menor + static_cast<std::int64_t>(inicio),
                              lacunas.menor + static_cast<std::int64_t>(i) - 1});
  }
  return lacunas;
}

std::string Numero(std::int64_t valor) {
  return std::to_string(valor);
}

}  // namespace

std::string DescreverFaixa(const FaixaAusente& faixa) {
  if (faixa.primeiro == faixa.ultimo) return Numero(faixa.primeiro);
  return Numero(faixa.primeiro) + "\u2013" + Numero(faixa.ultimo) + " (" +
         Numero(faixa.Quantidade()) + " números)";
}

std::int64_t LacunasDaSerie::NumerosAusentes() const {
  std::int64_t total = 0;
  for (const FaixaAusente& faixa : faixas) total += faixa.Quantidade();
  return total;
}

std::size_t LacunasDeNumeracao::Faixas() const {
  std::size_t total = 0;
  for (const LacunasDaSerie& serie : series) total += serie.faixas.size();
  return total;
}

std::int64_t LacunasDeNumeracao::NumerosAusentes() const {
  std::int64_t total = 0;
  for (const LacunasDaSerie& serie : series) total += serie.NumerosAusentes();
  return total;
}

std::size_t LacunasDeNumeracao::SeriesSuspeitas() const {
  return static_cast<std::size_t>(std::count_if(
      series.begin(), series.end(), [](const LacunasDaSerie& serie) { return serie.suspeita; }));
}

void ColetorDeNumeros::Registrar(std::int64_t serie, std::int64_t numero) {
  if (numero < 1) return;
  // The list is searched only when the series differs from the last one. A new series is appended,
  // and ultima_ then points at it, because find_if returned the end, which is the old size.
  if (ultima_ >= series_.size() || series_[ultima_].serie != serie) {
    const auto it = std::find_if(series_.begin(), series_.end(),
                                 [serie](const Serie& s) { return s.serie == serie; });
    ultima_ = static_cast<std::size_t>(it - series_.begin());
    if (it == series_.end()) series_.push_back({serie, {}});
  }
  series_[ultima_].numeros.push_back(numero);
}

void ColetorDeNumeros::RegistrarSemSerie(std::int64_t numero) {
  if (numero >= 1) semSerie_.push_back(numero);
}

LacunasDeNumeracao ColetorDeNumeros::Lacunas() const {
  LacunasDeNumeracao lacunas;
  const bool naUnicaSerie = series_.size() == 1;
  for (const Serie& serie : series_) {
    lacunas.series.push_back(LacunasDe(
        serie.serie, serie.numeros,
        naUnicaSerie ? std::span<const std::int64_t>(semSerie_) : std::span<const std::int64_t>()));
  }
  std::sort(lacunas.series.begin(), lacunas.series.end(),
            [](const LacunasDaSerie& a, const LacunasDaSerie& b) { return a.serie < b.serie; });
  // With several series, or none, the unknown-series numbers belong nowhere, and only their
  // distinct count is kept.
  if (!naUnicaSerie) {
    std::vector<std::int64_t> distintos = semSerie_;
    std::sort(distintos.begin(), distintos.end());
    lacunas.numerosSemSerie = static_cast<std::size_t>(
        std::unique(distintos.begin(), distintos.end()) - distintos.begin());
  }
  return lacunas;
}

}  // namespace ruz::analise
