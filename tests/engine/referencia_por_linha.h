#pragma once

// The matching pass and the sweep as they were before the batched look-ups: one sales query per
// XML row (db::GerarSQLCons by key or number) and one items query per sale without XML
// (db::GerarSQLConsProd). Kept only here, as the reference the batched passes must agree with.

#include <atomic>
#include <string>
#include <vector>

#include "db/conexao.h"
#include "engine/reconciliacao.h"
#include "table/working_table.h"

namespace ruz::engine::teste {

// For each comparison row the matching pass made, every row it could equally have made: when
// several sales share the lowest number the query returns, the database may give any of them
// first, so each of those sales gives one acceptable row (every field as text).
using Alternativas = std::vector<std::vector<std::vector<std::string>>>;

// The matching pass, one query per row. A key longer than `tamanhoDaChave` is looked up as a
// key no sale has (the batched pass lets such a key match nothing instead of failing).
Alternativas CompararPorLinha(TipoXML tipo, table::WorkingTable& cdsXML,
                              table::WorkingTable& cdsComparacao, db::Consulta& ibqVendas,
                              std::size_t tamanhoDaChave);

// The sweep, one items query per sale.
void VarrerPorVenda(TipoXML tipo, base::DateTime dataInicial, base::DateTime dataFinal,
                    bool incluirProdutos, table::WorkingTable& cdsComparacao,
                    db::Consulta& ibqVendas, db::Consulta& ibqProdutos);

}  // namespace ruz::engine::teste
