#pragma once

#include <string>
#include <vector>

#include "fiscal/nfe/nfe.h"

namespace ruz::fiscal::nfe {

// The document writer, as far as this system uses it: it never writes text, it brings the
// fields that the writing would recompute up to date.
//
// GerarXml recomputes the access key from the document's own fields (state, emission date,
// issuer CNPJ, model, series, number, emission type and numeric code) and stores it as
// infNFe.ID, with Ide.cDV and Ide.cNF taken back from the new key. For an issuer outside the
// Simples Nacional it also sets the ICMS codes that share their text with another code:
// cst41 becomes cstRep41 when tax was withheld before, cst10 and cst90 become cstPart10 and
// cstPart90 when the ICMS is shared between states.
//
// When the key cannot be composed the warning "Erro ao gerar a chave da NFe!" is recorded,
// infNFe.ID is left empty and GerarXml fails with std::runtime_error; no check digit is made up.
class TNFeW {
 public:
  static constexpr const char* kAlertaChave = "Erro ao gerar a chave da NFe!";

  explicit TNFeW(TNFe& nfe) : NFe(nfe) {}
  TNFeW(const TNFeW&) = delete;
  TNFeW& operator=(const TNFeW&) = delete;

  void GerarXml();

  TNFe& NFe;
  // Warnings of the last GerarXml.
  std::vector<std::string> ListaDeAlertas;

 private:
  void GerarChave();
  void AjustarCodigosICMS();
};

}  // namespace ruz::fiscal::nfe
