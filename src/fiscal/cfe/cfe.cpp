/*
 * Implements the CF-e model's resets, split into full resets and per-receipt resets that keep
 * device and issuer data. It also keeps the emission date and time as one stored value.
 */
#include "fiscal/cfe/cfe.h"

#include <cmath>

namespace ruz::fiscal::cfe {

void Tide::Clear() {
  cUF = 0;
  modelo = 0;
  nserieSAT = 0;
  tpAmb = TfcTipoAmbiente::taHomologacao;
  CNPJ.clear();
  signAC.clear();
  numeroCaixa = 0;
  ClearSessao();
}

void Tide::ClearSessao() {
  cNF = 0;
  nCFe = 0;
  FdhEmi = DateTime();
  cDV = 0;
  assinaturaQRCODE.clear();
}

// The new date's fraction is dropped and the stored time kept: with data 45000.7 and hEmi 0.25,
// the stored value is 45000.25.
void Tide::SetdEmi(DateTime data) {
  FdhEmi = DateTime(std::trunc(data.Days()) + hEmi().Days());
}

// Only the time part of `hora` is used, so a full date-time passed here leaves the stored day
// unchanged.
void Tide::SethEmi(DateTime hora) {
  FdhEmi = DateTime(dEmi().Days() + hora.TimePart().Days());
}

void TProd::Clear() {
  cProd.clear();
  cEAN.clear();
  EhCombustivel = false;
  xProd.clear();
  NCM.clear();
  CEST.clear();
  CFOP.clear();
  uCom.clear();
  qCom = {};
  vUnCom = 0;
  vProd = {};
  indRegra = TfcindRegra::irArredondamento;
  vDesc = {};
  vOutro = {};
  vItem = {};
  vRatDesc = {};
  vRatAcr = {};
  obsFiscoDet.Clear();
}

void TDetCollectionItem::Clear() {
  nItem = 0;
  Prod.Clear();
  Imposto.Clear();
  infAdProd.clear();
}

void TInfAdic::Clear() {
  infCpl.clear();
  obsFisco.Clear();
}

// Device and issuer values are reset first; ClearSessao then resets the per-receipt groups, the
// document text and the file name.
void TCFe::Clear() {
  infCFe.Clear();
  ide.Clear();
  Emit.Clear();
  ClearSessao();
}

void TCFe::ClearSessao() {
  FXMLOriginal.clear();
  NomeArquivo.clear();
  ide.ClearSessao();
  Dest.Clear();
  Entrega.Clear();
  Det.Clear();
  Total.Clear();
  Pagto.Clear();
  // The change given belongs to the receipt like its payments; keeping it would show one
  // receipt's change on the next receipt that has no payment group.
  Pagto.vTroco = {};
  InfAdic.Clear();
  signature.Clear();
}

}  // namespace ruz::fiscal::cfe
