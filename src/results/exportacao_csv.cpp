/*
 * Writes the comparison table as ";"-separated lines by moving the table's own cursor over every
 * row, and saves them through GravarComSeguranca under the chosen name with ".csv" added when it
 * has no extension.
 */
#include "results/exportacao_csv.h"

#include "base/text_encoding.h"
#include "results/arquivos.h"

namespace ruz::results {

void EscreverCSV(table::WorkingTable& tabela, std::ostream& saida) {
  const std::size_t fieldCount = tabela.Fields().size();
  std::string line;
  for (const table::FieldDef& field : tabela.Fields()) line += field.name + ";";
  saida << base::Utf8ToWin1252(line) << "\r\n";

  tabela.First();
  while (!tabela.Eof()) {
    // Each row line restarts from "*", so the mark and the first field share a cell: a first field
    // "1001" gives "*1001;".
    line.assign(1, '*');
    for (std::size_t f = 0; f < fieldCount; ++f) {
      line += tabela.FieldAt(f).AsText();
      line += ';';
    }
    saida << base::Utf8ToWin1252(line) << "\r\n";
    tabela.Next();
  }
}

std::optional<std::filesystem::path> ExportarCSV(table::WorkingTable& tabela,
                                                 const std::filesystem::path& escolhido) {
  if (tabela.RowCount() == 0) return std::nullopt;  // a closed table fails here
  const std::filesystem::path destino = NomeComExtensao(escolhido, "csv");
  GravarComSeguranca(destino, [&](std::ostream& saida) { EscreverCSV(tabela, saida); });
  return destino;
}

}  // namespace ruz::results
