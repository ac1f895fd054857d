#pragma once

#include <string_view>

#include "fiscal/leitor.h"
#include "fiscal/nfe/nfe.h"

namespace ruz::fiscal::nfe {

// Reads the text of one NF-e or NFC-e, a bare "NFe" or an authorised "nfeProc", into the
// document model, group by group in the order of the national layout. Whoever owns the reader
// puts the document's 8-bit (Windows-1252) text into Leitor.Arquivo and calls LerXml.
//
// The reading is forgiving: absent groups are skipped and absent fields read as empty text or
// 0. It fails (std::runtime_error) with "Não encontrei o atributo: Id" or "Não encontrei o
// atributo: versao" when the infNFe attributes are missing, and with base::ConversionError on
// a malformed date or time, an invalid "&#x" reference, a non-numeric item number or a
// "retTransp" group whose cMunFG is not a number. After a failure the model keeps what was
// stored up to that point.
//
// A group is looked up only inside its own parent: when an item line, its "prod" or its
// "imposto" is missing, the groups below it are absent too (never taken from a group read
// earlier). Repeated groups are walked occurrence after occurrence in one pass.
//
// A new reading into the same model clears and rebuilds the collections it fills and
// overwrites the fields of the groups found; fields of absent groups keep their values.
class TNFeR {
 public:
  explicit TNFeR(TNFe& nfe) : NFe(nfe) {}
  TNFeR(const TNFeR&) = delete;
  TNFeR& operator=(const TNFeR&) = delete;

  // Returns true after reading the whole document; every failure is an exception.
  bool LerXml();

  TLeitor Leitor;
  TNFe& NFe;
  // Read only what the conference of a store's documents uses, and every field whose reading
  // may fail, in the same order, so that a document reads or fails as it would whole: the
  // infNFe attributes, "ide", the issuer's CNPJ/CPF and CRT, "avulsa", of each item the
  // product's code, CFOP, gross, discount and other amounts, the dates of its import
  // declarations and medicines and its ICMS codes with the amounts that adjust them, the total
  // vNF and the ISSQN date, the retTransp cMunFG, the dates of "dup", and the protocol. The rest
  // of the model keeps its defaults. Reading text fails only on a numeric character reference
  // ("&#x"), so a document that may hold one in any field is read whole.
  bool SomenteConferencia = false;

 private:
  bool Versao3() const { return NFe.infNFe.Versao() >= 3; }

  void LerAtributos();
  void LerIde();
  void LerNFref();
  void LerEmit();
  void LerAvulsa();
  void LerDest();
  void LerLocal(const char* grupo, TLocal& local);
  void LerAutXML();
  void LerItens();
  void LerLinhaDeItem(const std::string& item);
  void LerItem(TDetCollectionItem& item);
  void LerProd(TProd& prod) const;
  void LerGruposDoProduto(const TTexto& prod, TProd& p);
  void LerComb(TComb& comb);
  void LerICMS(TICMS& icms) const;
  void LerOutrosCamposDoICMS(TICMS& icms) const;
  void LerOutrosImpostos(TImposto& imposto);
  void LerTotal();
  void LerTransp();
  void LerMunicipioDoRetTransp();
  void LerCobr();
  void LerPag();
  void LerInfAdic();
  void LerExporta();
  void LerCompra();
  void LerCana();
  void LerAssinatura();
  void LerInfNFeSupl();
  void LerProtocolo();

  // Quote character of the "nItem" attributes: that of the "versao" attribute.
  char aspas_ = '"';
  // Whether the document being read is read for the conference only (see SomenteConferencia).
  bool conferencia_ = false;
};

}  // namespace ruz::fiscal::nfe
