#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "table/ocorrencias.h"
#include "table/working_table.h"

namespace ruz::results {

// The backup of the comparison table ("Salvar Backup da Consulta" / "Carregar consulta pelo
// backup"): an XML data packet on one line, with the field list, the change log and every
// stored row version with its change status. The calculated Total_Prod is not in the file.
// The findings and SAT cancellation receipts of a complete reading follow the rows, in an
// element OCORRENCIAS of their own, only when there are any.

// Writes the data packet of an open table.
void EscreverPacoteXML(const table::WorkingTable& tabela,
                       const table::ComplementoDaComparacao& complemento, std::ostream& saida);

// Saves to `escolhido`, with ".xml" added when it has no extension, and returns the path
// written; a closed table writes nothing and returns nothing. Any other extension gets the same
// XML form. A file that cannot be written fails with ArquivoError, leaving any earlier file of
// that name as it was. The table is unchanged.
std::optional<std::filesystem::path> SalvarBackup(const table::WorkingTable& tabela,
                                                  const table::ComplementoDaComparacao& complemento,
                                                  const std::filesystem::path& escolhido);

// Replaces the table's rows, their change statuses and the change log with those of a data
// packet, and `complemento` with its findings (none when it has none); the declaration may name
// no encoding (8-bit text in Windows-1252) or "UTF-8". The table is closed first and stays
// closed, and `complemento` empty, when the packet is empty, is not a data packet, lacks a data
// field of the table or holds one with another type (ConteudoError).
void LerPacoteXML(table::WorkingTable& tabela, table::ComplementoDaComparacao& complemento,
                  std::string_view pacote);

// Loads a backup file as LerPacoteXML does; a file that cannot be read fails with ArquivoError
// and also leaves the table closed.
void CarregarBackup(table::WorkingTable& tabela, table::ComplementoDaComparacao& complemento,
                    const std::filesystem::path& arquivo);

}  // namespace ruz::results
