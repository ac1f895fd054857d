#pragma once

// Phases 2 and 3 of the run: the matching pass, which looks every XML row up in the sales
// database, and the database-only sweep, which adds the sales of the period that have no XML.
//
// Both read the database by batches: the matching pass looks up to db::kDocumentosPorLote
// documents up with one statement (db::AbrirConsLote) and the sweep reads the item lines of up
// to db::kVendasPorLote sales with one statement (db::AbrirConsProdLote), so a run executes
// about one statement per 500 rows instead of one per row.

#include <atomic>
#include <cstdint>
#include <optional>

#include "base/date_time.h"
#include "db/conexao.h"
#include "db/consultas.h"
#include "engine/reconciliacao.h"
#include "table/working_table.h"

namespace ruz::engine {

enum class FimPassagem { Completa, Cancelada };

// The matching pass: re-creates the comparison table empty, then turns every row of `cdsXML`
// (indexed on the number) into one comparison row and deletes it.
//
// Each row gets the sale the sales query of one document (db::GerarSQLCons by key or number)
// would give it: among the sales of the model whose key equals the row's key or whose number
// equals its number (for SAT, of the row's SAT serial number), the one with the lowest number
// (a sale without number first, as the database orders them). Where several sales share that
// number the choice is the sale of the earliest cash-register day, then of the lowest control
// number. A key longer than the key column equals no sale; the row may still match by number.
// The item rows of one document share its look-up.
//
// `tamanhoDaChave` is db::TamanhoDaChave's answer (none: every key is sent).
//
// A batch whose statement fails is registered in `falhas` (one entry for the statement, with its
// SQL), and its rows get the XML side only; the pass goes on. A failure after which the
// connection cannot go on (db::FalhaFatal) is thrown. Tests `cancelar` before each batch
// (a batch whose answer has come is finished first); one AtualizarBarra per row and one at the
// end.
FimPassagem CompararXMLComBanco(TipoXML tipo, table::WorkingTable& cdsXML,
                                table::WorkingTable& cdsComparacao, db::Consulta& ibqVendas,
                                std::optional<unsigned> tamanhoDaChave,
                                db::RegistroDeFalhas& falhas, ObservadorReconciliacao& observador,
                                const std::atomic<bool>& cancelar);

// The database-only sweep: appends to the comparison table every sale of the period whose key
// or number no comparison row carries yet, one row per sale or, with `incluirProdutos`, one per
// item line that is not cancelled (read by batches with `ibqProdutos`). Tests `cancelar` before
// each batch and before each sale; one AtualizarBarra per sale. A period query that fails, or a
// batch of item lines that fails (registered in `falhas`), stops the run with an error.
FimPassagem VarrerVendasSemXML(TipoXML tipo, base::DateTime dataInicial, base::DateTime dataFinal,
                               bool incluirProdutos, table::WorkingTable& cdsComparacao,
                               db::Consulta& ibqVendas, db::Consulta& ibqProdutos,
                               db::RegistroDeFalhas& falhas, ObservadorReconciliacao& observador,
                               const std::atomic<bool>& cancelar);

}  // namespace ruz::engine
