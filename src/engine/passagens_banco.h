#pragma once

// Phases 2 and 3 of the run: the matching pass, which looks every XML row up in the sales
// database, and the database-only sweep, which adds the sales of the period that have no XML.

#include <atomic>

#include "base/date_time.h"
#include "db/conexao.h"
#include "engine/reconciliacao.h"
#include "table/working_table.h"

namespace ruz::engine {

enum class FimPassagem { Completa, Cancelada };

// The matching pass: re-creates the comparison table empty, then turns every row of `cdsXML`
// (indexed on the number) into one comparison row, looking its sale up with `ibqVendas`, and
// deletes it. Tests `cancelar` before each row; one AtualizarBarra per row and one at the end.
FimPassagem CompararXMLComBanco(TipoXML tipo, table::WorkingTable& cdsXML,
                                table::WorkingTable& cdsComparacao, db::Consulta& ibqVendas,
                                ObservadorReconciliacao& observador,
                                const std::atomic<bool>& cancelar);

// The database-only sweep: appends to the comparison table every sale of the period whose key
// or number no comparison row carries yet, one row per sale or, with `incluirProdutos`, one per
// item line that is not cancelled (read with `ibqProdutos`). Tests `cancelar` before each sale;
// one AtualizarBarra per sale. A period query that fails stops the run with an error.
FimPassagem VarrerVendasSemXML(TipoXML tipo, base::DateTime dataInicial, base::DateTime dataFinal,
                               bool incluirProdutos, table::WorkingTable& cdsComparacao,
                               db::Consulta& ibqVendas, db::Consulta& ibqProdutos,
                               ObservadorReconciliacao& observador,
                               const std::atomic<bool>& cancelar);

}  // namespace ruz::engine
