#pragma once

// The situations a reconciliation gives the demo store's sales and documents, worked out from
// what the generator wrote, for the tests that check whole runs.

#include <string>

#include "demo/loja_demo.h"

namespace ruz::teste {

// The database side: the sale's situation from its sale and fiscal status letters, as the sales
// query states it.
inline std::string SituacaoDaVenda(const demo::VendaDemo& venda) {
  const char v = venda.situacaoVenda;
  const char s = venda.statusFiscal;
  if ((v == 'F' || v == 'A' || v == 'E') && s == 'T') return "Transmitida";
  if (v == 'C' && (s == 'T' || s == 'E')) return "Cancelada";
  if ((v == 'F' || v == 'A' || v == 'E') && s == 'O') return "Contingencia";
  if (v == 'C' && s == 'I') return "Inutilizada";
  if (v == 'C' && s == 'D') return "Denegada";
  return std::string{v, s};
}

// The XML side of a complete reading.
inline std::string SituacaoDoDocumento(const demo::DocumentoDemo& documento) {
  if (documento.cancelado) return "Cancelada";
  if (documento.cStat == 302) return "Denegada";
  if (documento.contingencia) return "Contingencia";
  return "Transmitida";
}

}  // namespace ruz::teste
