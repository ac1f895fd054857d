#pragma once

// The analysis of a run's result for the window, the command line and the report: the category
// of every comparison row, a summary by category and the gaps in the numbering.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analise/categorias.h"
#include "analise/lacunas.h"
#include "base/currency.h"
#include "table/ocorrencias.h"
#include "table/working_table.h"

namespace ruz::analise {

// The documents of one category (or of all) and their totals. A document counts once however
// many item rows it has: rows with the same key, number and series are one document (the voided
// numbers of one request share its key but not their numbers; a sale without key is told by its
// number). The values are those of the document, taken once.
struct TotaisDaCategoria {
  std::size_t documentos = 0;
  std::size_t linhas = 0;
  base::Currency valorXML;    // ValorXML
  base::Currency valorBanco;  // ValorBanco: sales the database holds in any state but voided
  // ValorBancoInut: sales the database holds as voided, apart as in the grid's footer.
  base::Currency valorBancoInut;

  friend bool operator==(const TotaisDaCategoria&, const TotaisDaCategoria&) = default;
};

struct Resumo {
  std::array<TotaisDaCategoria, kQuantidadeDeCategorias> porCategoria;  // in kCategorias order
  TotaisDaCategoria geral;           // every document, each in one category
  std::size_t ocorrencias = 0;       // findings of a complete reading
  std::size_t faixasAusentes = 0;    // gaps in the numbering (ranges)
  std::int64_t numerosAusentes = 0;  // numbers in those gaps

  const TotaisDaCategoria& Da(Categoria categoria) const {
    return porCategoria[static_cast<std::size_t>(categoria)];
  }
};

struct Analise {
  // One per row of the table, in its order when analysed: what a grid colours and shows in its
  // "Divergência" column for row i.
  std::vector<Categoria> categorias;
  Resumo resumo;
  LacunasDeNumeracao lacunas;
};

// Analyses a comparison table (table::NovaTabelaComparacao) and its complement, reading each row
// once. `tipo` is the kind of the run, which tells where the series of a row comes from. A closed
// table has no rows. The analysis is of the table as it is: after the rows change or move, analyse
// again (the CSV filter's marks change nothing here).
//
// The numbers seen for the gaps are both sides of every row (XML documents, voided numbers,
// sales) and, for SAT, the own numbers of the cancellation receipts. The series: for NFC-e, the
// one the row's key tells (digits 23–25 of an access key of model 65, or digits 21–23 of the 41
// digits of the voiding request that voided-number rows carry); for SAT, SerieXML for the XML
// side and SerieBanco for the sale side (a sale without it, or with 0, takes the XML side's),
// else the serial number in digits 23–31 of a key of model 59. A number whose series cannot be
// told (an NFC-e sale without key) is handled as ColetorDeNumeros::RegistrarSemSerie says.
Analise Analisar(const table::WorkingTable& comparacao,
                 const table::ComplementoDaComparacao& complemento, TipoDeDocumento tipo);

}  // namespace ruz::analise
