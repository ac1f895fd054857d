#pragma once

// Phase 1 of a run in complete reading: the folder with its sub-folders and ZIP archives, every
// document told by its content, what is not a row kept as findings.

#include <atomic>
#include <filesystem>

#include "engine/importacao.h"
#include "engine/reconciliacao.h"
#include "table/ocorrencias.h"
#include "table/working_table.h"

namespace ruz::engine {

// Reads every document of the folder (ListarOrigens) into `cdsXML` (created and empty), in
// listing order, and the findings and SAT cancellation receipts into `complemento` (emptied
// first). Before each document it tests `cancelar`; after each it calls ProcessarEventos.
//
// Rows are those of classic reading, with the situation of the XML side set for both kinds:
// "Transmitida", "Denegada", "Contingencia", "Sem protocolo", "Cancelada" (by the document's own
// protocol, or a registered cancellation of its key anywhere in the folder, whatever the order),
// or "Inutilizada". Test documents (environment 2), documents of the other kind or of model 55
// add no row. A key read twice gives one row (the first file's, with the situation of the copy
// the authority answered, if any); the others are reported. Nothing that a document holds stops
// the import: it becomes a finding. The import fails only when the folder itself cannot be
// listed.
ResultadoImportacao ImportarPastaCompleta(const std::filesystem::path& pasta, TipoXML tipo,
                                          bool incluirProdutos, table::WorkingTable& cdsXML,
                                          table::ComplementoDaComparacao& complemento,
                                          ObservadorReconciliacao& observador,
                                          const std::atomic<bool>& cancelar,
                                          unsigned threadsDeLeitura = ThreadsDeLeituraPadrao());

}  // namespace ruz::engine
