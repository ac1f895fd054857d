#pragma once

// The kind of document of a loaded backup, which the backup does not store.

#include "analise/lacunas.h"
#include "table/ocorrencias.h"
#include "table/working_table.h"

namespace ruz::cli {

// The kind the rows of a comparison table tell: the model in the first access key of 44 digits
// (digits 21–22: 59 is SAT, 65 NFC-e); else SAT when a sale without XML side has a SAT serial
// number or the complement holds SAT cancellation receipts; else NFC-e.
analise::TipoDeDocumento TipoDoBackup(const table::WorkingTable& comparacao,
                                      const table::ComplementoDaComparacao& complemento);

}  // namespace ruz::cli
