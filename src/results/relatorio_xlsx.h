#pragma once

// The workbook report of a run (XLSX), for the accountant who reads the result in a spreadsheet:
// the summary, the comparison rows with their divergence category, the gaps in the numbering and
// the findings, each on its own sheet.

#include <filesystem>
#include <string>

#include "analise/lacunas.h"
#include "base/date_time.h"
#include "table/ocorrencias.h"
#include "table/working_table.h"

namespace ruz::results {

// What the run was given, as the summary sheet shows it.
struct EntradasDoRelatorio {
  std::string banco;     // the database as the user typed it
  std::string pastaXML;  // the folder of XML files
  analise::TipoDeDocumento tipo = analise::TipoDeDocumento::NFCe;
  base::DateTime inicio;  // the period, both days included
  base::DateTime fim;
  std::string modoLeitura;  // the reading mode as the user reads it ("Completa", "Clássica")
  base::DateTime execucao;  // when the run finished
};

// Writes the report of the comparison table (table::NovaTabelaComparacao) and its complement to
// `destino`, analysing them (analise::Analisar) with the kind of `entradas`. Sheets:
// - "Resumo": the inputs, then per category the documents, rows and totals, the overall totals,
//   the findings and the gaps;
// - "Comparação": a header, then the rows in table order, the category first and then the
//   table's fields in its field order; money, dates and integers as numbers (money "#,##0.00",
//   dates "dd/mm/yyyy"), texts (the key among them) as text, nulls as empty cells; the header
//   frozen, an auto-filter over the rows. Rows beyond what a sheet holds go on to "Comparação (2)"
//   and so on, each with its header;
// - "Lacunas": per series its missing ranges, or the note of a series without gaps or with too
//   long a span, and the numbers left out for want of a series;
// - "Ocorrências": the findings, the kind as the user reads it.
// Written as GravarComSeguranca writes: a failure leaves no half-written file and a file already
// at `destino` as it was. Fails with ArquivoError.
void GravarRelatorioXLSX(const std::filesystem::path& destino,
                         const table::WorkingTable& comparacao,
                         const table::ComplementoDaComparacao& complemento,
                         const EntradasDoRelatorio& entradas);

}  // namespace ruz::results
