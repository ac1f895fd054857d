#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/working_table.h"

namespace ruz::results {

// The CSV filter ("Filtrar Notas pelo CSV"): marks with FiltroCSV "X" the rows of the comparison
// table whose note number a text file lists, and adds a row for a number that no row has.

// The message for an empty or closed table.
inline constexpr const char* kSemDadosParaFiltrar = "Não existe dados para filtrar";

// Whether there is anything to filter: the table is open and has rows. The window asks before
// showing the open dialog, and shows kSemDadosParaFiltrar when not.
bool ExistemDadosParaFiltrar(const table::WorkingTable& tabela);

// The text of a list file as the filter reads it: decoded by its byte-order mark (UTF-8, UTF-16
// little- or big-endian) or else as Windows-1252, cut at the first NUL, its lines joined with
// CR LF between them. Returned as UTF-8.
std::string TextoDaLista(std::string_view bytes);

struct ResultadoFiltro {
  std::size_t marcadas = 0;     // existing rows marked
  std::size_t adicionadas = 0;  // rows added for numbers that no row had
};

// Reads the list file and handles its tokens in order: the note numbers separated by ";" or by
// line breaks (a column copied from a spreadsheet), blanks and control characters around each
// ignored, blank lines too; nothing at all between two ";" is an empty value. The first row whose
// NumeroNotaBanco holds it, or else whose NumeroNotaXML holds it, is marked; when none does, a row
// with only that NumeroNotaBanco and the mark is appended. Each row is posted at once. `aoConcluir`
// runs once after the last token (the window's progress step).
//
// Fails with ConteudoError(kSemDadosParaFiltrar) for an empty or closed table; with ArquivoError
// when the file cannot be read (the table unchanged); with ConteudoError quoting the first token
// that is not a note number (or naming the empty value), the rows handled before it staying
// marked.
ResultadoFiltro FiltrarPorCSV(table::WorkingTable& tabela, const std::filesystem::path& arquivo,
                              const std::function<void()>& aoConcluir = {});

}  // namespace ruz::results
