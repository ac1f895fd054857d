/*
 * Decides whether a row starts a new document. HashDoDocumento combines key, number and series,
 * and DocumentosVistos keeps one hash and first row per document in an open-addressed table. Both
 * rows are read again through LerLinha only when their hashes are equal, always from the table
 * given to the constructor.
 */
#include "analise/documentos_vistos.h"

#include <bit>
#include <functional>
#include <string_view>

namespace ruz::analise::detail {
namespace {

std::uint64_t Misturar(std::uint64_t hash, std::optional<std::int32_t> valor) {
  // An absent value becomes 1 << 40, which no 32-bit number reaches, so a missing number hashes
  // apart from number 0.
  const std::uint64_t bruto = valor ? static_cast<std::uint32_t>(*valor) : std::uint64_t{1} << 40;
  return (hash ^ bruto) * 0x9E3779B97F4A7C15ULL;
}

std::optional<std::int32_t> Numero(const LinhaLida& linha) {
  return linha.numeroXML ? linha.numeroXML : linha.numeroBanco;
}

std::optional<std::int32_t> Serie(const LinhaLida& linha) {
  return linha.serieXML ? linha.serieXML : linha.serieBanco;
}

}  // namespace

bool MesmoDocumento(const LinhaLida& linha, const LinhaLida& outra) {
  return linha.chave == outra.chave && Numero(linha) == Numero(outra) &&
         Serie(linha) == Serie(outra);
}

std::uint64_t HashDoDocumento(const LinhaLida& linha) {
  const std::uint64_t hash =
      Misturar(Misturar(std::hash<std::string_view>{}(linha.chave), Numero(linha)), Serie(linha));
  // Folds high bits into the low ones, since the table picks its slot from the low bits through
  // the mask.
  return hash ^ (hash >> 29);
}

DocumentosVistos::DocumentosVistos(const table::WorkingTable& tabela, std::size_t linhas)
    : tabela_(tabela), espalhamento_(std::bit_ceil(2 * linhas + 16), 0) {
  hashes_.reserve(linhas);
  primeiras_.reserve(linhas);
}

bool DocumentosVistos::MesmoDocumentoNasLinhas(std::size_t posicao, std::size_t outra) const {
  return MesmoDocumento(LerLinha(tabela_, posicao), LerLinha(tabela_, outra));
}

void DocumentosVistos::Posicionar(std::size_t indice) {
  const std::size_t mascara = espalhamento_.size() - 1;
  std::size_t i = hashes_[indice] & mascara;
  while (espalhamento_[i] != 0) i = (i + 1) & mascara;
  espalhamento_[i] = static_cast<std::uint32_t>(indice + 1);
}

bool DocumentosVistos::Primeira(std::uint64_t hash, std::size_t posicao) {
  const std::size_t mascara = espalhamento_.size() - 1;
  for (std::size_t i = hash & mascara; espalhamento_[i] != 0; i = (i + 1) & mascara) {
    const std::size_t indice = espalhamento_[i] - 1;
    if (hashes_[indice] == hash && MesmoDocumentoNasLinhas(posicao, primeiras_[indice])) {
      return false;
    }
  }
  hashes_.push_back(hash);
  primeiras_.push_back(posicao);
  if (2 * hashes_.size() > espalhamento_.size()) {
    espalhamento_.assign(espalhamento_.size() * 2, 0);
    for (std::size_t indice = 0; indice < hashes_.size(); ++indice) Posicionar(indice);
  } else {
    Posicionar(hashes_.size() - 1);
  }
  return true;
}

}  // namespace ruz::analise::detail
