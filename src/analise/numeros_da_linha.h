#pragma once

// Which numbers of which series a comparison row shows used. Internal to the analysis.

#include <cstdint>
#include <optional>
#include <string_view>

#include "analise/lacunas.h"
#include "analise/linha_lida.h"
#include "table/ocorrencias.h"

namespace ruz::analise::detail {

// The series a key tells: for NFC-e, digits 23–25 of a 44-digit key of model 65, or digits
// 21–23 of the 41 digits of a voiding request (state, year, CNPJ, model, series, first and last
// number); for SAT, the serial number in digits 23–31 of a 44-digit key of model 59.
std::optional<std::int64_t> SerieDaChave(std::string_view chave, TipoDeDocumento tipo);

// Both sides of the row: the XML number and the sale number.
void RegistrarNumeros(const LinhaLida& linha, TipoDeDocumento tipo, ColetorDeNumeros& coletor);

// The own numbers of the SAT cancellation receipts.
void RegistrarCupons(const table::ComplementoDaComparacao& complemento, TipoDeDocumento tipo,
                     ColetorDeNumeros& coletor);

}  // namespace ruz::analise::detail
