#pragma once

// The values of one comparison row that the analysis uses, read once. Internal to the analysis.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "analise/categorias.h"
#include "base/currency.h"
#include "table/working_table.h"

namespace ruz::analise::detail {

struct LinhaLida {
  std::string chave;
  base::Currency valorBanco;
  base::Currency valorXML;
  base::Currency valorBancoInut;
  std::optional<std::int32_t> serieBanco;
  std::optional<std::int32_t> serieXML;
  std::string situacaoBanco;
  std::string situacaoXML;
  std::optional<std::int32_t> numeroBanco;
  std::optional<std::int32_t> numeroXML;
  bool existemAmbos = false;
  bool valoresIguais = false;
  bool semChaveBanco = false;
};

// The row at `posicao` of a comparison table.
LinhaLida LerLinha(const table::WorkingTable& comparacao, std::size_t posicao);

Categoria CategoriaDe(const LinhaLida& linha);

}  // namespace ruz::analise::detail
