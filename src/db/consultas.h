#pragma once

// The two queries of the reconciliation: sales with their fiscal record (one document, or a
// period) and the item lines of one sale. A failure is written to the processing log and
// swallowed; the query is then closed.

#include <string>

#include "base/date_time.h"
#include "db/conexao.h"

namespace ruz::db {

// The store the program reconciles.
inline constexpr int kCodigoLoja = 1;

// Rebuilds and opens the sales query: sales of fiscal model `pi_Modelo` (59 SAT, 65 NFC-e),
// within the period `pd_DataIni`..`pd_DataFim` when `pb_TrabData` (by emission date, else send
// date, else cash-register day; both days included whole), and for one document when
// `pb_BuscaChaveOuNumero` (its key `ps_Chave` or its number `pi_Numero`; for model 59 also its
// SAT serial number `pi_SerieSAT`), in ascending document number.
void GerarSQLCons(Consulta& query, int pi_Modelo, bool pb_TrabData, base::DateTime pd_DataIni,
                  base::DateTime pd_DataFim, bool pb_BuscaChaveOuNumero,
                  const std::string& ps_Chave, int pi_Numero, int pi_SerieSAT);

// Rebuilds and opens the items query: the item lines of the sale of cash-register day
// `pd_DataVend` and control number `pi_Controle` that are not cancelled, in item order.
void GerarSQLConsProd(Consulta& query, base::DateTime pd_DataVend, int pi_Controle);

}  // namespace ruz::db
