#pragma once

#include <ostream>

#include "table/ocorrencias.h"

namespace ruz::results {

// The findings of a complete reading as a CSV file, for a spreadsheet: a header line
// "Tipo;Arquivo;Chave;Numero;Descricao", then one line per finding with the kind as the user
// reads it, the file, the key and number when known, and the text. Like the export of the
// comparison table: ";" between cells, CR LF after every line, Windows-1252 without a mark; a
// cell holding ";", a quote or a line break is quoted, its quotes doubled.
void EscreverOcorrenciasCSV(const table::ComplementoDaComparacao& complemento, std::ostream& saida);

}  // namespace ruz::results
