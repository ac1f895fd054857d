#pragma once

// The rows the import appends to the XML table, from the values read from the documents.

#include <cstdint>
#include <stdexcept>

#include "engine/leitura_entradas.h"
#include "table/working_table.h"

namespace ruz::engine {

// A voided range longer than this stops the import instead of filling memory.
inline constexpr std::int64_t kMaximoNumerosPorInutilizacao = 1'000'000;
// Voided numbers of all the ranges of one run, at most.
inline constexpr std::int64_t kMaximoNumerosInutilizados = 2'000'000;

// A voided range that ends below its start, or longer than kMaximoNumerosPorInutilizacao.
class FaixaInvalida : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A voided range that would take the run past kMaximoNumerosInutilizados.
class LimiteDeInutilizacoes : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of the document, or one per item line when it has them; each saved.
void AcrescentarDocumento(table::WorkingTable& cdsXML, const DocumentoLido& documento);

// One row per voided number, each saved. `numerosJaInutilizados` counts the voided numbers the
// run has so far and grows by the range's. Fails, before any row is appended, with FaixaInvalida
// or LimiteDeInutilizacoes.
void AcrescentarInutilizacao(table::WorkingTable& cdsXML, const InutilizacaoLida& inutilizacao,
                             std::int64_t& numerosJaInutilizados);

}  // namespace ruz::engine
