#pragma once

// Document texts that follow the published layouts: the NFC-e ("nfeProc", layout 4.00, with the
// authority's answer in its protocol, or a bare "NFe" when it has none), its cancellation event,
// the voiding of a range of numbers ("ProcInutNFe"), the CF-e SAT receipt (layout 0.08) and its
// cancellation receipt. All UTF-8, signed with made-up but well-formed signature values.

#include <string>

#include "demo/loja_demo.h"

namespace ruz::demo {

std::string XmlNFCe(const Emitente& emitente, const DocumentoDemo& documento);
std::string XmlCancelamentoNFCe(const Emitente& emitente, const DocumentoDemo& documento,
                                const EventoDemo& evento = {});
std::string XmlInutilizacao(const Emitente& emitente, const InutilizacaoDemo& inutilizacao);
std::string XmlCFeSAT(const Emitente& emitente, const DocumentoDemo& documento);
// The cancellation receipt `cancelamento` (its own number and key) of the receipt `cancelado`.
std::string XmlCancelamentoCFe(const Emitente& emitente, const DocumentoDemo& cancelado,
                               const DocumentoDemo& cancelamento);

// The file names a store's system gives them: the key (or the voiding Id's digits) and the
// kind, or "AD" and the key for a SAT receipt.
std::string NomeNFCeAutorizada(const DocumentoDemo& documento);
std::string NomeCancelamentoNFCe(const DocumentoDemo& documento);
// An event's file as the authority's web service names it: type, key, sequence.
std::string NomeEventoCancelamento(const DocumentoDemo& documento);
std::string NomeInutilizacao(const Emitente& emitente, const InutilizacaoDemo& inutilizacao);
std::string NomeCFeSAT(const DocumentoDemo& documento);
std::string NomeCancelamentoCFe(const DocumentoDemo& cancelamento);

// "ID" followed by the 41 digits of a voiding request: state, year, CNPJ, model, series, first
// and last number.
std::string IdInutilizacao(const Emitente& emitente, const InutilizacaoDemo& inutilizacao);

}  // namespace ruz::demo
