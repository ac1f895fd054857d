/*
 * Finds the series of a row's numbers and feeds them to a ColetorDeNumeros. SerieSegundo reads the
 * series out of a key laid out as a Disposicao. RegistrarNumeros picks the series for the XML and
 * sale numbers by kind of run, and RegistrarCupons adds the SAT cancellation receipts. A number
 * without a known series goes to RegistrarSemSerie.
 */
#include "analise/numeros_da_linha.h"

#include <algorithm>
#include <charconv>

namespace ruz::analise::detail {
namespace {

struct Disposicao {
  std::size_t tamanho;
  std::size_t modelo;  // where the two digits of the model start (0-based)
  std::string_view codigoDoModelo;
  std::size_t serie;  // where the series starts, and its digits
  std::size_t digitosDaSerie;
};

// Positions are 0-based: a 44-digit NFC-e key has its model at 20 and 21 and its series in the
// three digits from 22; the 41-digit voiding request has the same pieces two places earlier.
constexpr Disposicao kChaveNFCe{44, 20, "65", 22, 3};
constexpr Disposicao kInutilizacaoNFCe{41, 18, "65", 20, 3};
constexpr Disposicao kChaveCFe{44, 20, "59", 22, 9};

std::optional<std::int64_t> SerieSegundo(std::string_view chave, const Disposicao& disposicao) {
  // A key of another length, with a non-digit or of another model has no series here.
  if (chave.size() != disposicao.tamanho ||
      !std::all_of(chave.begin(), chave.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      chave.substr(disposicao.modelo, 2) != disposicao.codigoDoModelo) {
    return std::nullopt;
  }
  const std::string_view digitos = chave.substr(disposicao.serie, disposicao.digitosDaSerie);
  std::int64_t serie = 0;
  std::from_chars(digitos.data(), digitos.data() + digitos.size(), serie);
  return serie;
}

std::optional<std::int64_t> Positivo(std::optional<std::int32_t> valor) {
  if (valor && *valor > 0) return *valor;
  return std::nullopt;
}

void Registrar(std::optional<std::int64_t> serie, std::optional<std::int32_t> numero,
               ColetorDeNumeros& coletor) {
  if (!numero) return;
  if (serie) {
    coletor.Registrar(*serie, *numero);
  } else {
    coletor.RegistrarSemSerie(*numero);
  }
}

}  // namespace

std::optional<std::int64_t> SerieDaChave(std::string_view chave, TipoDeDocumento tipo) {
  if (tipo == TipoDeDocumento::SAT) return SerieSegundo(chave, kChaveCFe);
  if (const auto serie = SerieSegundo(chave, kChaveNFCe)) return serie;
  return SerieSegundo(chave, kInutilizacaoNFCe);
}

void RegistrarNumeros(const LinhaLida& linha, TipoDeDocumento tipo, ColetorDeNumeros& coletor) {
  if (tipo == TipoDeDocumento::NFCe) {
    const auto serie = SerieDaChave(linha.chave, tipo);
    Registrar(serie, linha.numeroXML, coletor);
    // An equal sale number is the same number already registered, so it is skipped.
    if (linha.numeroBanco != linha.numeroXML) Registrar(serie, linha.numeroBanco, coletor);
    return;
  }
  // A SAT sale saved without the device's serial number reads as 0.
  std::optional<std::int64_t> serieXML = Positivo(linha.serieXML);
  if (!serieXML) serieXML = SerieDaChave(linha.chave, tipo);
  std::optional<std::int64_t> serieBanco = Positivo(linha.serieBanco);
  if (!serieBanco) serieBanco = serieXML;
  Registrar(serieXML, linha.numeroXML, coletor);
  // The sale side is registered only when its series or number differs from the XML side's.
  if (serieBanco != serieXML || linha.numeroBanco != linha.numeroXML) {
    Registrar(serieBanco, linha.numeroBanco, coletor);
  }
}

void RegistrarCupons(const table::ComplementoDaComparacao& complemento, TipoDeDocumento tipo,
                     ColetorDeNumeros& coletor) {
  if (tipo != TipoDeDocumento::SAT) return;
  for (const table::CupomDeCancelamento& cupom : complemento.cuponsDeCancelamento) {
    std::optional<std::int64_t> serie = Positivo(cupom.serieSAT);
    if (!serie) serie = SerieDaChave(cupom.chave, tipo);
    Registrar(serie, cupom.numero, coletor);
  }
}

}  // namespace ruz::analise::detail
