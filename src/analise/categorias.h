#pragma once

// The divergence category of a comparison row: what the user has to look at, worked out from the
// row's values each time it is needed, so the table (and its CSV export and backup) keeps its form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "table/working_table.h"

namespace ruz::analise {

// One category per row, the first that applies, in this order.
enum class Categoria : std::uint8_t {
  // A voided number that no sale used (no sale, or a sale that the database also holds as
  // voided): the expected state of a voided number, not a divergence.
  Inutilizada,
  SoNoBanco,          // a sale without XML
  SoNoXML,            // an XML without sale
  SituacaoDiferente,  // both sides, and their situations are different words
  ValorDiferente,     // both sides, and the totals differ
  SemChaveNoBanco,    // matched by number: the sale has no key
  Conferido,          // everything equal
};

inline constexpr std::size_t kQuantidadeDeCategorias = 7;

// Every category, in the order above.
inline constexpr std::array<Categoria, kQuantidadeDeCategorias> kCategorias = {
    Categoria::Inutilizada,       Categoria::SoNoBanco,      Categoria::SoNoXML,
    Categoria::SituacaoDiferente, Categoria::ValorDiferente, Categoria::SemChaveNoBanco,
    Categoria::Conferido,
};

// The category as the user reads it ("Só no banco", ...); stable texts, for the "Divergência"
// column, filters and reports.
std::string_view NomeDaCategoria(Categoria categoria);

// The category of the row at `posicao` (in the table's current order) of a comparison table
// (table::NovaTabelaComparacao). Item rows repeat their document's values, so they share its
// category.
//
// Situations are compared as the words they are: equal texts are equal, any other pair differs
// ("Extemporanea" is not "Transmitida"); a side without a situation (a classic reading leaves SAT
// receipts without one) differs from nothing.
Categoria CategoriaDaLinha(const table::WorkingTable& comparacao, std::size_t posicao);

}  // namespace ruz::analise
