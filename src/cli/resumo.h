#pragma once

// The summary of the end of a run (or of a loaded backup): what the standard output shows, as
// text for people or as JSON for scripts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "analise/analise.h"
#include "cli/formato_regional.h"
#include "cli/opcoes.h"
#include "cli/saidas.h"
#include "table/ocorrencias.h"

namespace ruz::cli {

inline constexpr std::size_t kTiposDeOcorrencia =
    static_cast<std::size_t>(table::TipoOcorrencia::LimiteInutilizacao) + 1;

// At most this many missing ranges are listed per series; the rest are counted ("e mais N").
inline constexpr std::size_t kFaixasListadas = 10;

struct ResumoFinal {
  // The run's kind, or the one a backup's rows tell (TipoDoBackup).
  analise::TipoDeDocumento tipo = analise::TipoDeDocumento::NFCe;
  analise::Resumo resumo;
  analise::LacunasDeNumeracao lacunas;
  // The findings of each kind, by TipoOcorrencia.
  std::array<std::size_t, kTiposDeOcorrencia> ocorrencias{};
  // SAT cancellation receipts read (they add no row).
  std::size_t cuponsDeCancelamento = 0;
  // No comparison row has an XML side (cli::SemDocumentosDoTipo).
  bool semDocumentosDoTipo = false;
  int consultasComFalha = 0;
  int status = 0;            // the program's exit status
  ArquivosDeSaida arquivos;  // the files written
};

// The findings of the complement counted by kind.
std::array<std::size_t, kTiposDeOcorrencia> OcorrenciasPorTipo(
    const table::ComplementoDaComparacao& complemento);

// "1 faixa", "3 faixas".
std::string Quantos(std::int64_t quantidade, std::string_view singular, std::string_view plural);

// "NFC-e (modelo 65)", "CF-e SAT (modelo 59)".
std::string_view DescricaoDoTipo(analise::TipoDeDocumento tipo);

// The summary for people: the inputs, a table of the categories with their documents and totals
// in the regional money format, the gaps of each series, the findings and the files written.
void EscreverResumoTexto(const Opcoes& opcoes, const ResumoFinal& resumo,
                         const FormatoRegional& formato, std::ostream& saida);

// The same as one JSON object on one line (its keys are described in kAjuda).
void EscreverResumoJSON(const Opcoes& opcoes, const ResumoFinal& resumo, std::ostream& saida);

}  // namespace ruz::cli
