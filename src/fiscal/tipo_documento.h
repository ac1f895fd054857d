#pragma once

// What a fiscal XML file holds, told by its content: the root element, or, for a file that wraps
// its document (a SOAP envelope, a status query's answer), the first element of a known kind.

#include <string>
#include <string_view>

namespace ruz::fiscal {

enum class TipoDocumento {
  Desconhecido,        // no element of a kind this program reads
  NFe,                 // "nfeProc" or "NFe": an NF-e / NFC-e, with or without its protocol
  Evento,              // "procEventoNFe", "evento", "retEvento", "envEvento", "retEnvEvento"
  Inutilizacao,        // "procInutNFe", "ProcInutNFe", "retInutNFe": a voiding with its return
  PedidoInutilizacao,  // "inutNFe" alone: a voiding request without the authority's return
  CancelamentoNFe,     // "procCancNFe", "retCancNFe", "cancNFe": the cancellation of old layouts
  CFe,                 // "CFe": a CF-e SAT receipt
  CFeCanc,             // "CFeCanc": a CF-e SAT cancellation receipt
};

struct IdentificacaoDocumento {
  TipoDocumento tipo = TipoDocumento::Desconhecido;
  // The element the kind was told by, without a namespace prefix; for Desconhecido, the root
  // element (empty when the text has none).
  std::string elemento;
};

// The kind of the document in `bytes` (a file's bytes as stored: a byte-order mark selects
// UTF-16; otherwise any ASCII-compatible encoding). Declarations, comments, processing
// instructions, CDATA sections and a document type declaration are passed over, never expanded.
IdentificacaoDocumento IdentificarDocumento(std::string_view bytes);

}  // namespace ruz::fiscal
