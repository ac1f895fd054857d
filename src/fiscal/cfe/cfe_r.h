#pragma once

#include "fiscal/cfe/cfe.h"
#include "fiscal/leitor.h"

namespace ruz::fiscal::cfe {

// Reads the text of one CF-e SAT document into a TCFe with the tag scanner, group by group in
// a fixed order. Nothing is validated: every group and tag is optional and what is absent keeps
// its cleared value. One reader serves one read: construct, set Leitor.Arquivo, call LerXml.
class TCFeR {
 public:
  explicit TCFeR(TCFe& cfe) : CFe(cfe) {}

  // Reads Leitor.Arquivo into CFe, clearing it first. Returns true; every failure is an
  // exception (base::ConversionError for a malformed date, time or item number) that leaves
  // CFe holding what was read before it.
  bool LerXml();

  TLeitor Leitor;

 private:
  void LerInfCFe();
  void LerIde();
  void LerEmit();
  void LerDest();
  void LerEntrega();
  void LerItens(char aspas);
  void LerItem(TDetCollectionItem& item);
  void LerProd(TProd& prod);
  void LerImposto(TImposto& imposto);
  void LerTotal();
  void LerPagto();
  void LerInfAdic();
  void LerSignature();

  TCFe& CFe;
};

}  // namespace ruz::fiscal::cfe
