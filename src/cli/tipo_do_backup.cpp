/*
 * Infers the document kind of a loaded comparison backup from its rows, stopping at the first
 * well-formed access key that names SAT or NFC-e.
 */
#include "cli/tipo_do_backup.h"

#include <algorithm>
#include <string>

#include "table/tabelas.h"

namespace ruz::cli {
namespace {

using C = table::CamposComparacao;

constexpr std::size_t kDigitosDaChave = 44;
// Zero-based offset 20, taken two characters long, covers the key's 21st and 22nd digits, which
// hold the model.
constexpr std::size_t kPosicaoDoModelo = 20;

}  // namespace

analise::TipoDeDocumento TipoDoBackup(const table::WorkingTable& comparacao,
                                      const table::ComplementoDaComparacao& complemento) {
  const std::size_t linhas = comparacao.IsOpen() ? comparacao.RowCount() : 0;
  bool serieSAT = false;
  for (std::size_t posicao = 0; posicao < linhas; ++posicao) {
    const table::Cell chave = comparacao.CellAt(posicao, C::Chave);
    // Only a key of exactly 44 ASCII digits is read. A row with any other key, or with a model
    // other than 59 or 65, goes on to the serial check.
    if (const auto* texto = std::get_if<std::string>(&chave);
        texto && texto->size() == kDigitosDaChave &&
        std::all_of(texto->begin(), texto->end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const std::string modelo = texto->substr(kPosicaoDoModelo, 2);
      if (modelo == "59") return analise::TipoDeDocumento::SAT;
      if (modelo == "65") return analise::TipoDeDocumento::NFCe;
    }
    const bool semLadoDoXML =
        std::holds_alternative<std::monostate>(comparacao.CellAt(posicao, C::NumeroNotaXML));
    if (semLadoDoXML &&
        !std::holds_alternative<std::monostate>(comparacao.CellAt(posicao, C::SerieBanco))) {
      serieSAT = true;
    }
  }
  // No key settled the kind. A database serial on a row without XML side, or any cancellation
  // receipt in the complement, points to SAT.
  if (serieSAT || !complemento.cuponsDeCancelamento.empty()) return analise::TipoDeDocumento::SAT;
  return analise::TipoDeDocumento::NFCe;
}

}  // namespace ruz::cli
