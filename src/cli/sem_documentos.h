#pragma once

// A folder that held no document of the chosen kind: an empty folder, the wrong folder or the
// wrong kind, which a script must not take for a month without divergences.

#include <string>

#include "analise/analise.h"
#include "cli/opcoes.h"
#include "cli/resumo.h"

namespace ruz::cli {

// Whether no row of the comparison has an XML side: every row is a sale without XML, or there
// is none. A voided number read from the folder is a document of its kind here; findings,
// events and SAT cancellation receipts without their receipt are not.
bool SemDocumentosDoTipo(const analise::Resumo& resumo);

// The warning for stderr: the kind and the folder, and what the files of the folder were, from
// the findings of a complete reading ("12 documentos de CF-e SAT, 3 arquivos ilegíveis"); a
// classic reading keeps no findings, so it says where to look instead.
std::string AvisoSemDocumentos(const Opcoes& opcoes, const ResumoFinal& resumo);

}  // namespace ruz::cli
