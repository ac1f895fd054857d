/*
 * Helpers shared by the text and JSON summaries: counting findings by kind, pluralized counts and
 * the kind's description.
 */
#include "cli/resumo.h"

namespace ruz::cli {

std::array<std::size_t, kTiposDeOcorrencia> OcorrenciasPorTipo(
    const table::ComplementoDaComparacao& complemento) {
  std::array<std::size_t, kTiposDeOcorrencia> quantidades{};
  for (const table::Ocorrencia& ocorrencia : complemento.ocorrencias) {
    // Each finding's kind, cast to its number, indexes the array, so the kinds must number below
    // kTiposDeOcorrencia.
    ++quantidades[static_cast<std::size_t>(ocorrencia.tipo)];
  }
  return quantidades;
}

// Only exactly 1 takes the singular, so 0 gives "0 faixas".
std::string Quantos(std::int64_t quantidade, std::string_view singular, std::string_view plural) {
  return std::to_string(quantidade) + " " + std::string(quantidade == 1 ? singular : plural);
}

std::string_view DescricaoDoTipo(analise::TipoDeDocumento tipo) {
  return tipo == analise::TipoDeDocumento::SAT ? "CF-e SAT (modelo 59)" : "NFC-e (modelo 65)";
}

}  // namespace ruz::cli
