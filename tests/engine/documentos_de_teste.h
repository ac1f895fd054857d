#pragma once

// Documents of the import tests, written by the demo store's generators from the published
// layouts: an issuer, item lines, NFC-e and CF-e SAT receipts with their keys.

#include <string>
#include <vector>

#include "base/currency.h"
#include "base/date_time.h"
#include "demo/loja_demo.h"
#include "fiscal/chave.h"

namespace ruz::engine::teste {

using base::Currency;
using base::DateTime;

inline demo::Emitente Emitente(int crt = 1) {
  demo::Emitente emitente;
  emitente.cnpj = "20480551000196";
  emitente.crt = crt;
  emitente.numeroSerieSAT = 900000001;
  return emitente;
}

inline demo::ItemDemo Item(int codigo, std::int64_t centavos, std::string csosn = "102") {
  demo::ItemDemo item;
  item.codigo = codigo;
  item.descricao = "Produto " + std::to_string(codigo);
  item.ncm = "19059090";
  item.unidade = "UN";
  item.cfop = "5102";
  item.cst = "00";
  item.csosn = std::move(csosn);
  item.quantidade = Currency::FromUnits(10000);
  item.precoUnitario = Currency::FromUnits(centavos * 100);
  item.bruto = item.precoUnitario;
  return item;
}

// An NFC-e (authorised, unless the test changes it) whose key is the one the loader works out
// from its fields.
inline demo::DocumentoDemo NFCe(int numero, std::vector<demo::ItemDemo> itens,
                                bool contingencia = false) {
  demo::DocumentoDemo documento;
  documento.numero = numero;
  documento.serie = 1;
  documento.codigoNumerico = 12345678;
  documento.emissao = DateTime::FromParts({2024, 3, 5, 10, 15, 30, 0});
  documento.protocolo = "135240000000001";
  documento.contingencia = contingencia;
  documento.itens = std::move(itens);
  for (const auto& item : documento.itens) documento.total = documento.total + item.Liquido();
  std::string chave;
  fiscal::GerarChave(chave, 35, documento.codigoNumerico, 65, 1, numero, contingencia ? 9 : 1,
                     documento.emissao, Emitente().cnpj);
  documento.chave = chave.substr(3);
  return documento;
}

inline demo::DocumentoDemo CFe(int numero) {
  demo::DocumentoDemo documento;
  documento.modelo = demo::kModeloSAT;
  documento.numero = numero;
  documento.serie = 900000001;
  documento.emissao = DateTime::FromParts({2024, 3, 5, 10, 15, 30, 0});
  documento.chave = std::string("352403") + Emitente().cnpj + "59900000001" +
                    std::string(6 - std::to_string(numero).size(), '0') + std::to_string(numero) +
                    "1234561";
  documento.total = Currency::FromUnits(123400);
  return documento;
}

}  // namespace ruz::engine::teste
