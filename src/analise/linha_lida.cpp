/*
 * Reads one comparison row's cells into a LinhaLida and classifies it. Cells of the wrong type
 * become empty text, an absent number or an unmarked flag. CategoriaDe then checks the categories
 * in enum order and returns the first that holds.
 */
#include "analise/linha_lida.h"

#include <string_view>
#include <utility>

#include "table/tabelas.h"

namespace ruz::analise::detail {
namespace {

using C = table::CamposComparacao;

constexpr std::string_view kSituacaoInutilizada = "Inutilizada";

std::string Texto(table::Cell cell) {
  // The cell is taken by value, so its string can be moved out instead of copied.
  if (auto* texto = std::get_if<std::string>(&cell)) return std::move(*texto);
  return {};
}

std::optional<std::int32_t> Inteiro(const table::Cell& cell) {
  if (const auto* valor = std::get_if<std::int32_t>(&cell)) return *valor;
  return std::nullopt;
}

// The check-mark fields ("X") are set when they hold anything.
bool Marcado(const table::Cell& cell) {
  // Any text counts, even an empty one; a cell of another type is unmarked.
  return std::holds_alternative<std::string>(cell);
}

}  // namespace

LinhaLida LerLinha(const table::WorkingTable& comparacao, std::size_t posicao) {
  const auto cell = [&](std::size_t campo) { return comparacao.CellAt(posicao, campo); };
  LinhaLida linha;
  linha.chave = Texto(cell(C::Chave));
  linha.valorBanco = table::MoneyOf(cell(C::ValorBanco));
  linha.valorXML = table::MoneyOf(cell(C::ValorXML));
  linha.valorBancoInut = table::MoneyOf(cell(C::ValorBancoInut));
  linha.serieBanco = Inteiro(cell(C::SerieBanco));
  linha.serieXML = Inteiro(cell(C::SerieXML));
  linha.situacaoBanco = Texto(cell(C::SituacaoBanco));
  linha.situacaoXML = Texto(cell(C::SituacaoXML));
  linha.numeroBanco = Inteiro(cell(C::NumeroNotaBanco));
  linha.numeroXML = Inteiro(cell(C::NumeroNotaXML));
  linha.existemAmbos = Marcado(cell(C::ExistemAmbos));
  linha.valoresIguais = Marcado(cell(C::ValoresIguais));
  linha.semChaveBanco = Marcado(cell(C::SemChaveBanco));
  return linha;
}

Categoria CategoriaDe(const LinhaLida& linha) {
  if (linha.situacaoXML == kSituacaoInutilizada &&
      (!linha.existemAmbos || linha.situacaoBanco == kSituacaoInutilizada)) {
    return Categoria::Inutilizada;
  }
  if (!linha.numeroXML) return Categoria::SoNoBanco;
  if (!linha.existemAmbos) return Categoria::SoNoXML;
  // Both sides must have a situation; a side left empty never yields SituacaoDiferente.
  if (!linha.situacaoXML.empty() && !linha.situacaoBanco.empty() &&
      linha.situacaoXML != linha.situacaoBanco) {
    return Categoria::SituacaoDiferente;
  }
  if (!linha.valoresIguais) return Categoria::ValorDiferente;
  if (linha.semChaveBanco) return Categoria::SemChaveNoBanco;
  return Categoria::Conferido;
}

}  // namespace ruz::analise::detail
