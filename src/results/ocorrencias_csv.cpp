/*
 * Writes the findings as CSV lines, each built in UTF-8 from cells quoted only when needed and
 * converted to Windows-1252 as it is written.
 */
#include "results/ocorrencias_csv.h"

#include <string>
#include <string_view>

#include "base/text_encoding.h"

namespace ruz::results {
namespace {

// A value without ";", a quote or a line break goes out as it is; any other is wrapped in quotes
// with each quote doubled, so a"b becomes "a""b".
std::string Celula(std::string_view valor) {
  if (valor.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(valor);
  std::string celula = "\"";
  for (const char c : valor) {
    if (c == '"') celula += '"';
    celula += c;
  }
  return celula + '"';
}

}  // namespace

void EscreverOcorrenciasCSV(const table::ComplementoDaComparacao& complemento,
                            std::ostream& saida) {
  saida << "Tipo;Arquivo;Chave;Numero;Descricao\r\n";
  for (const table::Ocorrencia& ocorrencia : complemento.ocorrencias) {
    // An absent number leaves its cell empty; digits never need quoting.
    const std::string linha =
        Celula(table::NomeDoTipo(ocorrencia.tipo)) + ";" + Celula(ocorrencia.arquivo) + ";" +
        Celula(ocorrencia.chave) + ";" +
        (ocorrencia.numero ? std::to_string(*ocorrencia.numero) : std::string()) + ";" +
        Celula(ocorrencia.texto);
    saida << base::Utf8ToWin1252(linha) << "\r\n";
  }
}

}  // namespace ruz::results
