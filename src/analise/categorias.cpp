/*
 * Gives each category its display text, and works out one row's category by reading the row
 * through LerLinha and classifying it with CategoriaDe.
 */
#include "analise/categorias.h"

#include "analise/linha_lida.h"

namespace ruz::analise {

std::string_view NomeDaCategoria(Categoria categoria) {
  switch (categoria) {
    case Categoria::Inutilizada:
      return "Inutilizada";
    case Categoria::SoNoBanco:
      return "Só no banco";
    case Categoria::SoNoXML:
      return "Só no XML";
    case Categoria::SituacaoDiferente:
      return "Situação diferente";
    case Categoria::ValorDiferente:
      return "Valor diferente";
    case Categoria::SemChaveNoBanco:
      return "Sem chave no banco";
    case Categoria::Conferido:
      return "Conferido";
  }
  // Reached only for a value outside the enumerators, which gets an empty name.
  return {};
}

Categoria CategoriaDaLinha(const table::WorkingTable& comparacao, std::size_t posicao) {
  return detail::CategoriaDe(detail::LerLinha(comparacao, posicao));
}

}  // namespace ruz::analise
