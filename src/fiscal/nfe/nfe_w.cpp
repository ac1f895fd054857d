/*
 * Brings a document's access key and ICMS codes up to date without writing any text. GerarXml
 * clears the previous warnings, recomputes the key, then adjusts the ICMS codes. When no key can
 * be composed, GerarChave throws, and the codes are left as they were.
 */
#include "fiscal/nfe/nfe_w.h"

#include <charconv>
#include <stdexcept>

#include "fiscal/chave.h"
#include "fiscal/conversao.h"

namespace ruz::fiscal::nfe {
namespace {

// The emission-type digit of the key: the value of the type's text ("1" to "9").
int DigitoTipoEmissao(TfcTipoEmissao tipo) {
  // The type's text must be all digits: "1" gives 1, while an empty text or "1a" throws.
  const std::string texto = TpEmisToStr(tipo);
  int digito = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), digito);
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) {
    throw std::runtime_error("Tipo de emissão sem código no documento: confira o campo tpEmis.");
  }
  return digito;
}

}  // namespace

void TNFeW::GerarXml() {
  ListaDeAlertas.clear();
  GerarChave();
  AjustarCodigosICMS();
}

void TNFeW::GerarChave() {
  const TIde& ide = NFe.Ide;
  // The key takes the "avulsa" group's CNPJ when it has one, else the issuer's CNPJ/CPF.
  const std::string& cnpj = NFe.Avulsa.CNPJ.empty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
  std::string chave;
  // Layouts from version 2 put the emission-type digit in the key; older ones use the composer
  // called without it.
  const bool ok = NFe.infNFe.Versao() >= 2
                      ? fiscal::GerarChave(chave, ide.cUF, ide.cNF, ide.modelo, ide.serie, ide.nNF,
                                           DigitoTipoEmissao(ide.tpEmis), ide.dEmi, cnpj)
                      : fiscal::GerarChaveCTe(chave, ide.cUF, ide.cNF, ide.modelo, ide.serie,
                                              ide.nNF, ide.dEmi, cnpj);
  // The warning is kept even when a key came back; an empty key then throws.
  if (!ok) ListaDeAlertas.emplace_back(kAlertaChave);
  NFe.infNFe.ID = chave;
  if (NFe.infNFe.ID.empty()) {
    throw std::runtime_error(
        "Erro ao gerar a chave da NFe! Não foi possível compor a chave de acesso a partir da "
        "identificação do documento (UF, data de emissão, CNPJ do emitente, modelo, série, "
        "número, tipo de emissão e código numérico). Confira esses campos no arquivo XML.");
  }
  // cDV and cNF are read back from the new key so they agree with it.
  NFe.Ide.cDV = RetornarDigito(NFe.infNFe.ID);
  NFe.Ide.cNF = RetornarCodigoNumerico(NFe.infNFe.ID, NFe.infNFe.Versao());
}

void TNFeW::AjustarCodigosICMS() {
  // Simples Nacional issuers keep their codes as read.
  if (NFe.Emit.CRT == TfcCRT::crtSimplesNacional) return;
  const base::Currency zero;
  for (std::size_t i = 0; i < NFe.Det.Count(); ++i) {
    TICMS& icms = NFe.Det[i].Imposto.ICMS;
    // Any nonzero withheld base or amount, earlier or for the destination state, counts as
    // withheld.
    const bool retido = icms.vBCSTRet != zero || icms.vICMSSTRet != zero ||
                        icms.vBCSTDest != zero || icms.vICMSSTDest != zero;
    const bool partilha = !icms.UFST.empty() || icms.pBCOp != zero;
    if (icms.CST == TfcCSTIcms::cst41 && retido) icms.CST = TfcCSTIcms::cstRep41;
    if (icms.CST == TfcCSTIcms::cst10 && partilha) icms.CST = TfcCSTIcms::cstPart10;
    if (icms.CST == TfcCSTIcms::cst90 && partilha) icms.CST = TfcCSTIcms::cstPart90;
  }
}

}  // namespace ruz::fiscal::nfe
