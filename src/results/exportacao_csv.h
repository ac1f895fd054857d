#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "table/working_table.h"

namespace ruz::results {

// The CSV export of the comparison table ("Exportar para CSV").
//
// The file has a header line with every field name followed by ";", then one line per row in the
// table's order: "*", then every field's text followed by ";" (the "*" shares the first cell with
// the key). Values are the fields' plain texts in the table's regional settings
// (WorkingTable::SetFormatSettings): integers as digits, money in general format with the
// regional decimal separator, dates in the short date format, nulls empty; nothing is quoted.
// Every line ends with CR LF; the text is Windows-1252 without a byte-order mark.

// Writes the lines for every row; the table ends on its last row.
void EscreverCSV(table::WorkingTable& tabela, std::ostream& saida);

// Exports to `escolhido`, with ".csv" added when it has no extension, and returns the path
// written. A table without rows writes nothing and returns nothing. A closed table fails with
// the table's table::TableError; a file that cannot be written with ArquivoError, leaving any
// earlier file of that name as it was.
std::optional<std::filesystem::path> ExportarCSV(table::WorkingTable& tabela,
                                                 const std::filesystem::path& escolhido);

}  // namespace ruz::results
