/*
 * Reads an NF-e XML document, held by the scanner `Leitor`, into the `NFe` object one group at a
 * time. `LerXml` fixes the order: root attributes and `ide` first, then the parties, the items,
 * the totals, transport, billing, the optional extras and the protocol. The scanner's `Grupo` is
 * the state shared by every step. Each `rExtraiGrupo(level, tag)` leaves the found group in the
 * scanner, and the `TCampos` built over the scanner then reads fields from it, so a field read
 * must follow the extraction it belongs to. In conférence mode (`conferencia_`) only the fields
 * needed for the key and those whose reading can fail are read. While the items are read,
 * `Leitor.Arquivo` is swapped to one item line at a time.
 */
#include "fiscal/nfe/nfe_r.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "fiscal/campos.h"
#include "fiscal/conversao.h"
#include "fiscal/nfe/ocorrencias.h"
#include "fiscal/nfe/recorte_itens.h"

namespace ruz::fiscal::nfe {
namespace {

// True when any character is an ASCII digit; an empty text gives false, so an empty `Id` is
// rejected like one with no digits.
bool TemDigito(std::string_view texto) {
  return std::any_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only the first occurrence is erased; when `trecho` is absent the text is left unchanged.
void RemovePrimeira(std::string& texto, std::string_view trecho) {
  if (const std::size_t p = texto.find(trecho); p != std::string::npos) {
    texto.erase(p, trecho.size());
  }
}

// The number written in the item's "nItem" attribute: from the first character after
// nItem=<quote>, as many characters as the position of the item's first quote, up to the first
// quote of that piece. Fails with base::ConversionError when that is not an integer.
int NumeroDoItem(std::string_view item, char aspas) {
  const std::size_t atributo = item.find("nItem=");
  const std::size_t primeiraAspa = item.find(aspas);
  const std::size_t tamanho = primeiraAspa == std::string_view::npos ? 0 : primeiraAspa + 1;
  const std::size_t inicio = atributo + 7;
  // The 7 skips `nItem=` and its opening quote. Example: item `<det nItem="3">` with `aspas` `"`
  // gives `atributo` 5, first quote 11, `tamanho` 12 and `inicio` 12. The piece is then `3">`, and
  // cutting at its first quote leaves `"3"`, which is read as 3.
  std::string_view peca = inicio < item.size() ? item.substr(inicio, tamanho) : std::string_view();
  const std::size_t fim = peca.find(aspas);
  peca = fim == std::string_view::npos ? std::string_view() : peca.substr(0, fim);
  return TValorCampo(std::string(peca)).AsInteger();
}

// Fills every address field from the scanner's current group, which must already be the address
// group.
void LerEndereco(const TCampos& c, TEndereco& e) {
  e.xLgr = c.Str("xLgr");
  e.nro = c.Str("nro");
  e.xCpl = c.Str("xCpl");
  e.xBairro = c.Str("xBairro");
  e.cMun = c.Int("cMun");
  e.xMun = c.Str("xMun");
  e.UF = c.Str("UF");
  e.CEP = c.Int("CEP");
  e.cPais = c.Int("cPais");
  e.xPais = c.Str("xPais");
  e.fone = c.Str("fone");
  // The two defaults are applied independently: a code read as 0 gets `kCodigoPaisBrasil` even
  // when a country name was given, and an empty name gets `kNomePaisBrasil` even when a code was
  // given.
  if (e.cPais == 0) e.cPais = kCodigoPaisBrasil;
  if (e.xPais.empty()) e.xPais = kNomePaisBrasil;
}

// Shared by `veicTransp` and by each `reboque` occurrence, which have the same three fields.
void LerVeiculo(const TCampos& c, TVeiculo& v) {
  v.placa = c.Str("placa");
  v.UF = c.Str("UF");
  v.RNTC = c.Str("RNTC");
}

// Whether a text field of the document may hold a numeric character reference, the one thing
// on which reading text can fail: an "&" followed by "#", or by "amp;#" (which reverts to "&#"),
// even with line breaks between them, which the item cutter removes.
bool PodeTerReferenciaNumerica(std::string_view texto) {
  // Every `&` is tested. A failed match does not skip ahead, so the next search starts one past
  // that `&`, not past the characters `proximo` consumed.
  for (std::size_t e = texto.find('&'); e != std::string_view::npos; e = texto.find('&', e + 1)) {
    std::size_t i = e + 1;
    // Returns the next character that is not CR or LF and advances `i` past it, or returns '\0' at
    // the end of the text. For example, `&\r\namp;#65` yields a, m, p, ;, # and is reported as
    // true.
    const auto proximo = [&texto, &i] {
      while (i < texto.size() && (texto[i] == '\r' || texto[i] == '\n')) ++i;
      return i < texto.size() ? texto[i++] : '\0';
    };
    const char depois = proximo();
    if (depois == '#') return true;
    if (depois == 'a' && proximo() == 'm' && proximo() == 'p' && proximo() == ';' &&
        proximo() == '#') {
      return true;
    }
  }
  return false;
}

// The amounts of "ICMSTot" but vNF.
void LerOutrosTotais(const TCampos& c, TICMSTot& t) {
  t.vBC = c.De2("vBC");
  t.vICMS = c.De2("vICMS");
  t.vICMSDeson = c.De2("vICMSDeson");
  t.vFCPUFDest = c.De2("vFCPUFDest");
  t.vICMSUFDest = c.De2("vICMSUFDest");
  t.vICMSUFRemet = c.De2("vICMSUFRemet");
  t.vBCST = c.De2("vBCST");
  t.vST = c.De2("vST");
  t.vProd = c.De2("vProd");
  t.vFrete = c.De2("vFrete");
  t.vSeg = c.De2("vSeg");
  t.vDesc = c.De2("vDesc");
  t.vII = c.De2("vII");
  t.vIPI = c.De2("vIPI");
  t.vPIS = c.De2("vPIS");
  t.vCOFINS = c.De2("vCOFINS");
  t.vOutro = c.De2("vOutro");
  t.vTotTrib = c.De2("vTotTrib");
}

// The text the scanner holds for an item line: "Item " and the line.
TTexto LinhaDeItem(std::string_view item) {
  TTexto linha;
  // For an item `<det nItem="1">…</det>` the scanner ends up holding `Item <det
  // nItem="1">…</det>`.
  linha.Preencher([item](std::string& texto) { texto.append("Item ").append(item); });
  return linha;
}

// Reads every occurrence of a repeated group inside its parent's text, in order, with the
// scanner's Grupo holding the occurrence while `ler` runs (it gets the occurrence's text for
// the groups nested in it).
template <class Ler>
void ParaCadaOcorrencia(TLeitor& leitor, const TTexto& pai, std::string_view tag, Ler ler) {
  TOcorrencias ocorrencias(pai, tag);
  // An empty occurrence from `Proxima` ends the loop. Afterwards `Grupo` is left on the last
  // occurrence, not on the parent, so callers keep their own copy of the parent's text for later
  // searches.
  for (TTexto grupo = ocorrencias.Proxima(); !grupo.empty(); grupo = ocorrencias.Proxima()) {
    leitor.Grupo = grupo;
    ler(std::as_const(grupo));
  }
}

// The first occurrence of a group inside its parent's text, put in the scanner's Grupo; false
// when there is none.
bool Primeira(TLeitor& leitor, const TTexto& pai, std::string_view tag) {
  // `Grupo` is overwritten even when nothing is found, so after a false result it holds an empty
  // text.
  leitor.Grupo = TOcorrencias(pai, tag).Proxima();
  return !leitor.Grupo.empty();
}

}  // namespace

// `LerAtributos` must run first: it sets `aspas_` and the version that every `Versao3()` test
// reads. Errors surface only as exceptions, so every path that does not throw returns true.
bool TNFeR::LerXml() {
  // Conférence mode skips most text fields. It is used only when requested and when no text can
  // hold a numeric reference, the one thing that could make a skipped text fail; otherwise the
  // full read runs.
  conferencia_ = SomenteConferencia && !PodeTerReferenciaNumerica(Leitor.Arquivo.Vista());
  LerAtributos();
  LerIde();
  if (!conferencia_) LerNFref();
  LerEmit();
  LerAvulsa();
  if (!conferencia_) {
    LerDest();
    LerLocal("retirada", NFe.Retirada);
    LerLocal("entrega", NFe.Entrega);
    LerAutXML();
  }
  LerItens();
  LerTotal();
  LerTransp();
  LerCobr();
  if (!conferencia_) {
    // The payment groups are read only for documents whose version makes `Versao3()` true.
    if (Versao3()) LerPag();
    LerInfAdic();
    LerExporta();
    LerCompra();
    LerCana();
    LerAssinatura();
    LerInfNFeSupl();
  }
  LerProtocolo();
  return true;
}

void TNFeR::LerAtributos() {
  // The whole file becomes the group, so the root attributes are found wherever `infNFe` sits.
  Leitor.Grupo = Leitor.Arquivo;
  // A double quote is chosen if `versao="` appears anywhere; otherwise a single quote is assumed.
  // `LerLinhaDeItem` builds its `det` lookup with this character.
  aspas_ = Leitor.Arquivo.find("versao=\"") != std::string::npos ? '"' : '\'';

  const TCampos c(Leitor);
  NFe.infNFe.ID = c.Atributo("Id=", "infNFe");
  if (!TemDigito(NFe.infNFe.ID)) throw std::runtime_error("Não encontrei o atributo: Id");

  // -1 is the default when parsing fails, so a version written as -1 is treated as missing too.
  const double versao = StringToFloatDef(Leitor.rAtributo("versao=", "infNFe").AsString(), -1);
  if (versao == -1) throw std::runtime_error("Não encontrei o atributo: versao");
  NFe.infNFe.SetVersao(versao);
}

void TNFeR::LerIde() {
  // Without an `ide` group, `NFe.Ide` keeps whatever it held.
  if (!Leitor.rExtraiGrupo(1, "ide")) return;
  const TCampos c(Leitor);
  TIde& ide = NFe.Ide;
  ide.cUF = c.Int("cUF");
  ide.cNF = c.Int("cNF");
  // The key is composed with the code 0 when the document gives none.
  if (ide.cNF == 0) ide.cNF = -2;
  ide.natOp = c.Str("natOp");
  ide.indPag = c.Cod<TfcIndicadorPagamento>("indPag");
  ide.modelo = c.Int("mod");
  ide.serie = c.Int("serie");
  ide.nNF = c.Int("nNF");
  // Version 3 carries date-time fields (`dhEmi`, `dhSaiEnt`); older versions carry separate dates
  // plus `hSaiEnt`.
  if (Versao3()) {
    ide.dEmi = c.DatHor("dhEmi");
    ide.dSaiEnt = c.DatHor("dhSaiEnt");
  } else {
    ide.dEmi = c.Dat("dEmi");
    ide.dSaiEnt = c.Dat("dSaiEnt");
    ide.hSaiEnt = c.Hor("hSaiEnt");
  }
  ide.tpNF = c.Cod<TfcTipoNFe>("tpNF");
  if (Versao3()) ide.idDest = c.Cod<TfcDestinoOperacao>("idDest");
  ide.cMunFG = c.Int("cMunFG");
  ide.tpImp = c.Cod<TfcTipoImpressao>("tpImp");
  ide.tpEmis = c.Cod<TfcTipoEmissao>("tpEmis");
  ide.cDV = c.Int("cDV");
  ide.tpAmb = c.Cod<TfcTipoAmbiente>("tpAmb");
  ide.finNFe = c.Cod<TfcFinalidadeNFe>("finNFe");
  if (Versao3()) {
    ide.indFinal = c.Cod<TfcConsumidorFinal>("indFinal");
    ide.indPres = c.Cod<TfcPresencaComprador>("indPres");
  }
  ide.procEmi = c.Cod<TfcProcessoEmissao>("procEmi");
  ide.verProc = c.Str("verProc");
  ide.dhCont = c.DatHor("dhCont");
  ide.xJust = c.Str("xJust");
}

void TNFeR::LerNFref() {
  // The `ide` text is copied because `ParaCadaOcorrencia` moves `Grupo` to each `NFref`
  // occurrence, and the search needs the parent's text.
  Leitor.rExtraiGrupo(1, "ide");
  const TTexto ide = Leitor.Grupo;
  NFe.Ide.NFref.Clear();
  const TCampos c(Leitor);
  ParaCadaOcorrencia(Leitor, ide, "NFref", [&](const TTexto&) {
    TNFrefCollectionItem& ref = NFe.Ide.NFref.Add();
    ref.refNFe = c.Esp("refNFe");
    // A non-empty `refNF` text is taken as that sub-group being present. Its fields are then read
    // from the same occurrence, whose `mod` also feeds the `refNFP` and ECF fields.
    if (!c.Esp("refNF").empty()) {
      ref.RefNF.cUF = c.Int("cUF");
      ref.RefNF.AAMM = c.Esp("AAMM");
      ref.RefNF.CNPJ = c.Esp("CNPJ");
      ref.RefNF.modelo = c.Int("mod");
      ref.RefNF.serie = c.Int("serie");
      ref.RefNF.nNF = c.Int("nNF");
    }
    if (!c.Esp("refNFP").empty()) {
      ref.RefNFP.cUF = c.Int("cUF");
      ref.RefNFP.AAMM = c.Esp("AAMM");
      ref.RefNFP.CNPJCPF = c.CNPJCPF();
      ref.RefNFP.IE = c.Esp("IE");
      ref.RefNFP.modelo = std::to_string(c.Int("mod"));
      ref.RefNFP.serie = c.Int("serie");
      ref.RefNFP.nNF = c.Int("nNF");
    }
    // `refCTe` and the ECF fields are read for every occurrence, whichever kind of reference it
    // holds.
    ref.refCTe = c.Esp("refCTe");
    ref.RefECF.modelo = c.Cod<TfcECFModRef>("mod");
    ref.RefECF.nECF = c.Str("nECF");
    ref.RefECF.nCOO = c.Str("nCOO");
  });
}

void TNFeR::LerEmit() {
  const TCampos c(Leitor);
  TEmit& emit = NFe.Emit;
  // The CNPJ/CPF and CRT are read in both modes; conférence mode returns right after them,
  // skipping the names and the address.
  if (Leitor.rExtraiGrupo(1, "emit")) {
    emit.CNPJCPF = c.CNPJCPF();  // in the access key
    emit.CRT = c.Cod<TfcCRT>("CRT");
    if (conferencia_) return;
    emit.xNome = c.Str("xNome");
    emit.xFant = c.Str("xFant");
    emit.IE = c.Str("IE");
    emit.IEST = c.Str("IEST");
    emit.IM = c.Str("IM");
    emit.CNAE = c.Str("CNAE");
  }
  // The address is read only when `emit` and, inside it at level 2, `enderEmit` are both found.
  if (Leitor.rExtraiGrupo(1, "emit") && Leitor.rExtraiGrupo(2, "enderEmit")) {
    LerEndereco(c, emit.EnderEmit);
  }
}

void TNFeR::LerAvulsa() {
  // Read in both modes; it includes the dates `dEmi` and `dPag`, whose reading can fail.
  if (!Leitor.rExtraiGrupo(1, "avulsa")) return;
  const TCampos c(Leitor);
  TAvulsa& a = NFe.Avulsa;
  a.CNPJ = c.Str("CNPJ");
  a.xOrgao = c.Str("xOrgao");
  a.matr = c.Str("matr");
  a.xAgente = c.Str("xAgente");
  a.fone = c.Str("fone");
  a.UF = c.Str("UF");
  a.nDAR = c.Str("nDAR");
  a.dEmi = c.Dat("dEmi");
  a.vDAR = c.De2("vDAR");
  a.repEmi = c.Str("repEmi");
  a.dPag = c.Dat("dPag");
}

void TNFeR::LerDest() {
  const TCampos c(Leitor);
  TDest& dest = NFe.Dest;
  // A document without `dest` sets only `indIEDest`, to `inNaoContribuinte`. A `dest` of a version
  // other than 3 leaves `indIEDest` as it was.
  if (!Leitor.rExtraiGrupo(1, "dest")) {
    dest.indIEDest = TfcindIEDest::inNaoContribuinte;
  } else {
    dest.CNPJCPF = c.CNPJCPF();
    if (Versao3()) dest.idEstrangeiro = c.Str("idEstrangeiro");
    dest.xNome = c.Str("xNome");
    if (Versao3()) dest.indIEDest = c.Cod<TfcindIEDest>("indIEDest");
    dest.IE = c.Str("IE");
    dest.ISUF = c.Str("ISUF");
    if (Versao3()) dest.IM = c.Str("IM");
    dest.email = c.Str("email");
  }
  // As in `LerEmit`, the address is read only when `enderDest` is found inside `dest`.
  if (Leitor.rExtraiGrupo(1, "dest") && Leitor.rExtraiGrupo(2, "enderDest")) {
    LerEndereco(c, dest.EnderDest);
  }
}

// Serves both `retirada` and `entrega`. Unlike `LerEndereco`, there are no country fields here, so
// no defaults are applied.
void TNFeR::LerLocal(const char* grupo, TLocal& local) {
  if (!Leitor.rExtraiGrupo(1, grupo)) return;
  const TCampos c(Leitor);
  local.CNPJCPF = c.CNPJCPF();
  local.xLgr = c.Str("xLgr");
  local.nro = c.Str("nro");
  local.xCpl = c.Str("xCpl");
  local.xBairro = c.Str("xBairro");
  local.cMun = c.Int("cMun");
  local.xMun = c.Str("xMun");
  local.UF = c.Str("UF");
}

void TNFeR::LerAutXML() {
  // Cleared first so that reading again does not append. The search covers the whole file, so
  // every `autXML` in the document becomes an entry.
  NFe.autXML.Clear();
  const TCampos c(Leitor);
  ParaCadaOcorrencia(Leitor, Leitor.Arquivo, "autXML",
                     [&](const TTexto&) { NFe.autXML.Add().CNPJCPF = c.CNPJCPF(); });
}

// The item lines are cut out of the document one by one and each is read as a document of its
// own, so every search runs over one line only. The scanner's Arquivo holds the current line
// during the loop and gets the document back afterwards (not when a line fails, when it holds
// "Item " and the line). A line written whole in the document is read where it is, with the
// document's index: the tags of the line are all that any search of it can meet.
void TNFeR::LerItens() {
  // Kept so the whole document can be given back to the scanner when the loop ends.
  const TTexto documento = Leitor.Arquivo;
  TRecorteItens recorte(documento);
  // Cleared so the items are numbered again from 1 by `LerLinhaDeItem`.
  NFe.Det.Clear();
  for (std::string item = recorte.Proximo(); !item.empty(); item = recorte.Proximo()) {
    // `npos` means the cut line is not a contiguous piece of the document, for instance after the
    // cutter removed line breaks. The line is then held as a separate prefixed text.
    if (const std::size_t posicao = recorte.PosicaoNoDocumento(); posicao != std::string::npos) {
      Leitor.Arquivo = documento.Trecho(posicao, item.size());
    } else {
      Leitor.Arquivo = LinhaDeItem(item);
    }
    try {
      LerLinhaDeItem(item);
    } catch (...) {
      Leitor.Arquivo = LinhaDeItem(item);
      // A bare `throw` rethrows the original exception with its type unchanged.
      throw;
    }
  }
  Leitor.Arquivo = documento;
}

void TNFeR::LerLinhaDeItem(const std::string& item) {
  // The number is written back with `to_string`, so the lookup uses its canonical form. Example:
  // item 3 with `"` gives the tag `det nItem="3"`.
  const std::string numero = std::to_string(NumeroDoItem(item, aspas_));
  const bool achou = Leitor.rExtraiGrupo(
      1, std::string("det nItem=").append(1, aspas_).append(numero).append(1, aspas_), "det");
  // An entry is added even when the group is not found. `nItem` is its position in `Det`, not the
  // attribute: the third line read gets 3.
  TDetCollectionItem& det = NFe.Det.Add();
  det.Prod.nItem = static_cast<int>(NFe.Det.Count());
  if (achou) LerItem(det);
}

void TNFeR::LerItem(TDetCollectionItem& det) {
  const TCampos c(Leitor);
  // Read from the whole `det`, before any level-2 extraction moves the scanner.
  if (!conferencia_) det.infAdProd = c.Str("infAdProd");

  if (Leitor.rExtraiGrupo(2, "prod")) {
    // Copied before `LerProd`, because the sub-group loops later move `Grupo` and need the `prod`
    // text.
    const TTexto prod = Leitor.Grupo;
    LerProd(det.Prod);
    LerGruposDoProduto(prod, det.Prod);
  }

  const bool imposto = Leitor.rExtraiGrupo(2, "imposto");
  // Read whether or not `imposto` was found.
  if (!conferencia_) det.Imposto.vTotTrib = c.De2("vTotTrib");
  if (imposto) {
    // ICMS is read in both modes; the other taxes only in a full read.
    if (Leitor.rExtraiGrupo(3, "ICMS")) LerICMS(det.Imposto.ICMS);
    if (!conferencia_) LerOutrosImpostos(det.Imposto);
  }

  if (!conferencia_ && Leitor.rExtraiGrupo(2, "impostoDevol")) {
    det.pDevol = c.De2("pDevol");
    if (Leitor.rExtraiGrupo(3, "IPI")) det.vIPIDevol = c.De2("vIPIDevol");
  }
}

void TNFeR::LerProd(TProd& p) const {
  const TCampos c(Leitor);
  // Conférence mode reads only the code, the CFOP and the amounts, then returns.
  if (conferencia_) {
    p.cProd = c.Str("cProd");
    p.CFOP = c.Esp("CFOP");
    p.vProd = c.De2("vProd");
    p.vDesc = c.De2("vDesc");
    p.vOutro = c.De2("vOutro");
    return;
  }
  p.cProd = c.Str("cProd");
  p.cEAN = c.Str("cEAN");
  p.xProd = c.Str("xProd");
  p.NCM = c.Str("NCM");
  p.CEST = c.Str("CEST");
  p.EXTIPI = c.Str("EXTIPI");
  p.CFOP = c.Esp("CFOP");
  p.uCom = c.Str("uCom");
  p.qCom = c.De4("qCom");
  p.vUnCom = c.De10("vUnCom");
  p.vProd = c.De2("vProd");
  p.cEANTrib = c.Str("cEANTrib");
  p.uTrib = c.Str("uTrib");
  p.qTrib = c.De4("qTrib");
  p.vUnTrib = c.De10("vUnTrib");
  p.vFrete = c.De2("vFrete");
  p.vSeg = c.De2("vSeg");
  p.vDesc = c.De2("vDesc");
  p.vOutro = c.De2("vOutro");
  // The indicator is taken from a field read with the `tcDe2` type.
  p.IndTot = c.CodNum<TfcIndicadorTotal>(TfcTipoCampo::tcDe2, "indTot");
  p.xPed = c.Str("xPed");
  p.nItemPed = c.Str("nItemPed");
  p.nRECOPI = c.Str("nRECOPI");
  p.nFCI = c.Str("nFCI");
}

// The product's sub-groups, each looked up inside "prod", which the scanner holds at level 2.
void TNFeR::LerGruposDoProduto(const TTexto& prod, TProd& p) {
  const TCampos c(Leitor);
  if (conferencia_) {
    // Only the dates, whose reading may fail.
    p.DI.Clear();
    // In each `DI` or `med` occurrence only the dates are read, and each collection is cleared
    // first.
    ParaCadaOcorrencia(Leitor, prod, "DI", [&](const TTexto&) {
      TDICollectionItem& di = p.DI.Add();
      di.dDI = c.Dat("dDI");
      di.dDesemb = c.Dat("dDesemb");
    });
    p.med.Clear();
    ParaCadaOcorrencia(Leitor, prod, "med", [&](const TTexto&) {
      TmedCollectionItem& med = p.med.Add();
      med.dFab = c.Dat("dFab");
      med.dVal = c.Dat("dVal");
    });
    return;
  }

  p.NVE.Clear();
  ParaCadaOcorrencia(Leitor, prod, "NVE", [&](const TTexto&) { p.NVE.Add().NVE = c.Str("NVE"); });

  p.DI.Clear();
  // The DI's own fields are read before the nested `adi` loop, because that loop moves `Grupo` to
  // each `adi` and the remaining reads would then see the wrong group.
  ParaCadaOcorrencia(Leitor, prod, "DI", [&](const TTexto& grupoDI) {
    TDICollectionItem& di = p.DI.Add();
    di.nDI = c.Str("nDI");
    di.dDI = c.Dat("dDI");
    di.xLocDesemb = c.Str("xLocDesemb");
    di.UFDesemb = c.Str("UFDesemb");
    di.dDesemb = c.Dat("dDesemb");
    di.tpViaTransp = c.CodNum<TfcTipoViaTransp>(TfcTipoCampo::tcInt, "tpViaTransp");
    di.vAFRMM = c.De2("vAFRMM");
    di.tpIntermedio = c.CodNum<TfcTipoIntermedio>(TfcTipoCampo::tcInt, "tpIntermedio");
    di.CNPJ = c.CNPJCPF();
    di.UFTerceiro = c.Str("UFTerceiro");
    di.cExportador = c.Str("cExportador");
    di.adi.Clear();
    ParaCadaOcorrencia(Leitor, grupoDI, "adi", [&](const TTexto&) {
      TAdiCollectionItem& adi = di.adi.Add();
      adi.nAdicao = c.Int("nAdicao");
      adi.nSeqAdic = c.Int("nSeqAdic");
      adi.cFabricante = c.Str("cFabricante");
      adi.vDescDI = c.De2("vDescDI");
      adi.nDraw = c.Str("nDraw");
    });
  });

  p.detExport.Clear();
  ParaCadaOcorrencia(Leitor, prod, "detExport", [&](const TTexto& grupo) {
    TdetExportCollectionItem& exp = p.detExport.Add();
    exp.nDraw = c.Str("nDraw");
    // Only the first `exportInd` of each `detExport` is read; without one, only `nDraw` is set.
    if (Primeira(Leitor, grupo, "exportInd")) {
      exp.nRE = c.Str("nRE");
      exp.chNFe = c.Str("chNFe");
      exp.qExport = c.De4("qExport");
    }
  });

  // `veicProd` and `comb` are single groups, extracted at level 3 inside `prod`.
  if (Leitor.rExtraiGrupo(3, "veicProd")) {
    TveicProd& v = p.veicProd;
    v.tpOp = c.Cod<TfcTipoOperacao>("tpOp");
    v.chassi = c.Str("chassi");
    v.cCor = c.Str("cCor");
    v.xCor = c.Str("xCor");
    v.pot = c.Str("pot");
    v.cilin = c.Str("cilin");
    v.pesoL = c.Str("pesoL");
    v.pesoB = c.Str("pesoB");
    v.nSerie = c.Str("nSerie");
    v.tpComb = c.Str("tpComb");
    v.nMotor = c.Str("nMotor");
    v.CMT = c.Str("CMT");
    v.dist = c.Str("dist");
    v.anoMod = c.Int("anoMod");
    v.anoFab = c.Int("anoFab");
    v.tpPint = c.Str("tpPint");
    v.tpVeic = c.Int("tpVeic");
    v.espVeic = c.Int("espVeic");
    v.VIN = c.Str("VIN");
    v.condVeic = c.Cod<TfcCondicaoVeiculo>("condVeic");
    v.cMod = c.Str("cMod");
    v.cCorDENATRAN = c.Str("cCorDENATRAN");
    v.lota = c.Int("lota");
    v.tpRest = c.Int("tpRest");
  }

  p.med.Clear();
  ParaCadaOcorrencia(Leitor, prod, "med", [&](const TTexto&) {
    TmedCollectionItem& med = p.med.Add();
    med.nLote = c.Str("nLote");
    med.qLote = c.De3("qLote");
    med.dFab = c.Dat("dFab");
    med.dVal = c.Dat("dVal");
    med.vPMC = c.De2("vPMC");
  });

  p.arma.Clear();
  ParaCadaOcorrencia(Leitor, prod, "arma", [&](const TTexto&) {
    TarmaCollectionItem& arma = p.arma.Add();
    arma.tpArma = c.Cod<TfcTipoArma>("tpArma");
    arma.nSerie = c.Str("nSerie");
    arma.nCano = c.Str("nCano");
    arma.descr = c.Str("descr");
  });

  if (Leitor.rExtraiGrupo(3, "comb")) LerComb(p.comb);
}

void TNFeR::LerComb(TComb& comb) {
  const TCampos c(Leitor);
  // Fields at `comb`'s own level are read first; the level-4 sub-groups follow inside `comb`.
  comb.cProdANP = c.Int("cProdANP");
  comb.qMixGN = c.De4("qMixGN");
  comb.CODIF = c.Esp("CODIF");
  comb.qTemp = c.De4("qTemp");
  comb.UFCons = c.Str("UFCons");
  // `ICMSCons.UFCons` starts as `comb`'s `UFCons` and is overwritten when an `ICMSCons` group is
  // found.
  comb.ICMSCons.UFCons = c.Str("UFCons");
  if (Leitor.rExtraiGrupo(4, "CIDE")) {
    comb.CIDE.qBCProd = c.De4("qBCProd");
    comb.CIDE.vAliqProd = c.De4("vAliqProd");
    comb.CIDE.vCIDE = c.De2("vCIDE");
  }
  if (Leitor.rExtraiGrupo(4, "encerrante")) {
    comb.encerrante.nBico = c.Int("nBico");
    comb.encerrante.nBomba = c.Int("nBomba");
    comb.encerrante.nTanque = c.Int("nTanque");
    comb.encerrante.vEncIni = c.De3("vEncIni");
    comb.encerrante.vEncFin = c.De3("vEncFin");
  }
  if (Leitor.rExtraiGrupo(4, "ICMSComb")) {
    comb.ICMS.vBCICMS = c.De2("vBCICMS");
    comb.ICMS.vICMS = c.De2("vICMS");
    comb.ICMS.vBCICMSST = c.De2("vBCICMSST");
    comb.ICMS.vICMSST = c.De2("vICMSST");
  }
  if (Leitor.rExtraiGrupo(4, "ICMSInter")) {
    comb.ICMSInter.vBCICMSSTDest = c.De2("vBCICMSSTDest");
    comb.ICMSInter.vICMSSTDest = c.De2("vICMSSTDest");
  }
  if (Leitor.rExtraiGrupo(4, "ICMSCons")) {
    comb.ICMSCons.vBCICMSSTCons = c.De2("vBCICMSSTCons");
    comb.ICMSCons.vICMSSTCons = c.De2("vICMSSTCons");
    comb.ICMSCons.UFCons = c.Str("UFCons");
  }
}

// The fields of the variant group ("ICMS00", "ICMSSN102", ...) are read straight from "ICMS".
void TNFeR::LerICMS(TICMS& icms) const {
  const TCampos c(Leitor);
  // These codes and amounts are read in both modes, because the remapping below needs them.
  icms.CST = c.Cod<TfcCSTIcms>("CST");
  icms.CSOSN = c.CodNum<TfcCSOSNIcms>(TfcTipoCampo::tcInt, "CSOSN");
  // What changes the code below and in the writer's adjustment (TNFeW).
  icms.UFST = c.Str("UFST");
  icms.pBCOp = c.De2("pBCOp");
  icms.vBCSTRet = c.De2("vBCSTRet");
  icms.vICMSSTRet = c.De2("vICMSSTRet");
  icms.vBCSTDest = c.De2("vBCSTDest");
  icms.vICMSSTDest = c.De2("vICMSSTDest");
  if (!conferencia_) LerOutrosCamposDoICMS(icms);

  // The codes that share their text with another: a shared ICMS between states (10, 90 with
  // a state of destination) and a 41 with tax withheld before.
  const base::Currency zero;
  // Example: a CST read as 10 with a non-empty `UFST` becomes `cstPart10`. With an empty `UFST`,
  // CST 10 and 90 stay as they are.
  if (!icms.UFST.empty()) {
    if (icms.CST == TfcCSTIcms::cst10) icms.CST = TfcCSTIcms::cstPart10;
    if (icms.CST == TfcCSTIcms::cst90) icms.CST = TfcCSTIcms::cstPart90;
  }
  // Example: CST 41 with `vICMSSTRet` 12.50 becomes `cstRep41`. With all four amounts at zero it
  // stays 41.
  if (icms.CST == TfcCSTIcms::cst41 && (icms.vBCSTRet > zero || icms.vICMSSTRet > zero ||
                                        icms.vBCSTDest > zero || icms.vICMSSTDest > zero)) {
    icms.CST = TfcCSTIcms::cstRep41;
  }
}

// Called only outside conférence mode, after the fields the remapping needs.
void TNFeR::LerOutrosCamposDoICMS(TICMS& icms) const {
  const TCampos c(Leitor);
  icms.orig = c.Cod<TfcOrigemMercadoria>("orig");
  icms.modBC = c.Cod<TfcDeterminacaoBaseIcms>("modBC");
  icms.pRedBC = c.De2("pRedBC");
  icms.vBC = c.De2("vBC");
  icms.pICMS = c.De2("pICMS");
  icms.vICMSOp = c.De2("vICMSOp");
  icms.pDif = c.De4("pDif");
  icms.vICMSDif = c.De2("vICMSDif");
  icms.vICMS = c.De2("vICMS");
  icms.modBCST = c.Cod<TfcDeterminacaoBaseIcmsST>("modBCST");
  icms.pMVAST = c.De2("pMVAST");
  icms.pRedBCST = c.De2("pRedBCST");
  icms.vBCST = c.De2("vBCST");
  icms.pICMSST = c.De2("pICMSST");
  icms.vICMSST = c.De2("vICMSST");
  icms.vICMSDeson = c.De2("vICMSDeson");
  icms.motDesICMS = c.Cod<TfcMotivoDesoneracaoICMS>("motDesICMS");
  icms.pCredSN = c.De2("pCredSN");
  icms.vCredICMSSN = c.De2("vCredICMSSN");
}

// Each group looked up inside "imposto" (level 2).
void TNFeR::LerOutrosImpostos(TImposto& imposto) {
  const TCampos c(Leitor);
  if (Leitor.rExtraiGrupo(3, "ICMSUFDest")) {
    TICMSUFDest& u = imposto.ICMSUFDest;
    u.vBCUFDest = c.De2("vBCUFDest");
    u.pFCPUFDest = c.De2("pFCPUFDest");
    u.pICMSUFDest = c.De2("pICMSUFDest");
    u.pICMSInter = c.De2("pICMSInter");
    u.pICMSInterPart = c.De2("pICMSInterPart");
    u.vFCPUFDest = c.De2("vFCPUFDest");
    u.vICMSUFDest = c.De2("vICMSUFDest");
    u.vICMSUFRemet = c.De2("vICMSUFRemet");
  }
  // The IPI CST may come from `IPITrib` or `IPINT`. When both are found, the later `IPINT` read is
  // what remains.
  TIPI& ipi = imposto.IPI;
  if (Leitor.rExtraiGrupo(3, "IPI")) {
    ipi.clEnq = c.Str("clEnq");
    ipi.CNPJProd = c.Str("CNPJProd");
    ipi.cSelo = c.Str("cSelo");
    ipi.qSelo = c.Int("qSelo");
    ipi.cEnq = c.Str("cEnq");
  }
  if (Leitor.rExtraiGrupo(3, "IPITrib")) {
    ipi.CST = c.Cod<TfcCstIpi>("CST");
    ipi.vBC = c.De2("vBC");
    ipi.qUnid = c.De4("qUnid");
    ipi.vUnid = c.De4("vUnid");
    ipi.pIPI = c.De2("pIPI");
    ipi.vIPI = c.De2("vIPI");
  }
  if (Leitor.rExtraiGrupo(3, "IPINT")) ipi.CST = c.Cod<TfcCstIpi>("CST");
  if (Leitor.rExtraiGrupo(3, "II")) {
    imposto.II.vBC = c.De2("vBC");
    imposto.II.vDespAdu = c.De2("vDespAdu");
    imposto.II.vII = c.De2("vII");
    imposto.II.vIOF = c.De2("vIOF");
  }
  if (Leitor.rExtraiGrupo(3, "PIS")) {
    TPIS& pis = imposto.PIS;
    pis.CST = c.Cod<TfcCstPis>("CST");
    pis.vBC = c.De2("vBC");
    pis.pPIS = c.De2("pPIS");
    pis.vPIS = c.De2("vPIS");
    pis.qBCProd = c.De4("qBCProd");
    pis.vAliqProd = c.De4("vAliqProd");
  }
  if (Leitor.rExtraiGrupo(3, "PISST")) {
    TPISST& st = imposto.PISST;
    st.vBC = c.De2("vBC");
    st.pPIS = c.De2("pPIS");
    st.qBCProd = c.De4("qBCProd");
    st.vAliqProd = c.De4("vAliqProd");
    st.vPIS = c.De2("vPIS");
  }
  if (Leitor.rExtraiGrupo(3, "COFINS")) {
    TCOFINS& cofins = imposto.COFINS;
    cofins.CST = c.Cod<TfcCstCofins>("CST");
    cofins.vBC = c.De2("vBC");
    cofins.pCOFINS = c.De2("pCOFINS");
    cofins.qBCProd = c.De4("qBCProd");
    cofins.vAliqProd = c.De4("vAliqProd");
    cofins.vCOFINS = c.De2("vCOFINS");
  }
  if (Leitor.rExtraiGrupo(3, "COFINSST")) {
    TCOFINSST& st = imposto.COFINSST;
    st.vBC = c.De2("vBC");
    st.pCOFINS = c.De2("pCOFINS");
    st.qBCProd = c.De4("qBCProd");
    st.vAliqProd = c.De4("vAliqProd");
    st.vCOFINS = c.De2("vCOFINS");
  }
  if (Leitor.rExtraiGrupo(3, "ISSQN")) {
    TISSQN& iss = imposto.ISSQN;
    iss.vBC = c.De2("vBC");
    iss.vAliq = c.De2("vAliq");
    iss.vISSQN = c.De2("vISSQN");
    iss.cMunFG = c.Int("cMunFG");
    iss.cListServ = c.Str("cListServ");
    iss.cSitTrib = c.Cod<TfcISSQNcSitTrib>("cSitTrib");
    iss.vDeducao = c.De2("vDeducao");
    iss.vOutro = c.De2("vOutro");
    iss.vDescIncond = c.De2("vDescIncond");
    iss.vDescCond = c.De2("vDescCond");
    iss.vISSRet = c.De2("vISSRet");
    iss.indISS = c.Cod<TfcindISS>("indISS");
    iss.cServico = c.Str("cServico");
    iss.cMun = c.Int("cMun");
    iss.cPais = c.Int("cPais");
    iss.nProcesso = c.Str("nProcesso");
    iss.indIncentivo = c.Cod<TfcindIncentivo>("indIncentivo");
  }
}

void TNFeR::LerTotal() {
  if (!Leitor.rExtraiGrupo(1, "total")) return;
  const TCampos c(Leitor);
  if (Leitor.rExtraiGrupo(2, "ICMSTot")) {
    TICMSTot& t = NFe.Total.ICMSTot;
    // `vNF` is read in both modes; the other amounts only in a full read.
    t.vNF = c.De2("vNF");
    if (!conferencia_) LerOutrosTotais(c, t);
  }
  // In conférence mode only `dCompet` of `ISSQNtot` is read, and only in version 3, because it is
  // a date whose reading may fail.
  if (conferencia_) {
    if (Versao3() && Leitor.rExtraiGrupo(2, "ISSQNtot")) {
      NFe.Total.ISSQNtot.dCompet = c.Dat("dCompet");
    }
    return;
  }
  if (Leitor.rExtraiGrupo(2, "ISSQNtot")) {
    TISSQNtot& t = NFe.Total.ISSQNtot;
    t.vServ = c.De2("vServ");
    t.vBC = c.De2("vBC");
    t.vISS = c.De2("vISS");
    t.vPIS = c.De2("vPIS");
    t.vCOFINS = c.De2("vCOFINS");
    if (Versao3()) t.dCompet = c.Dat("dCompet");
    t.vDeducao = c.De2("vDeducao");
    t.vOutro = c.De2("vOutro");
    t.vDescIncond = c.De2("vDescIncond");
    t.vDescCond = c.De2("vDescCond");
    t.vISSRet = c.De2("vISSRet");
    t.cRegTrib = c.Cod<TfcRegTribISSQN>("cRegTrib");
  }
  if (Leitor.rExtraiGrupo(2, "retTrib")) {
    TretTrib& t = NFe.Total.retTrib;
    t.vRetPIS = c.De2("vRetPIS");
    t.vRetCOFINS = c.De2("vRetCOFINS");
    t.vRetCSLL = c.De2("vRetCSLL");
    t.vBCIRRF = c.De2("vBCIRRF");
    t.vIRRF = c.De2("vIRRF");
    t.vBCRetPrev = c.De2("vBCRetPrev");
    t.vRetPrev = c.De2("vRetPrev");
  }
}

void TNFeR::LerTransp() {
  if (!Leitor.rExtraiGrupo(1, "transp")) return;
  // In conférence mode only the municipality of `retTransp` is read, since its reading may fail.
  if (conferencia_) {
    if (Leitor.rExtraiGrupo(2, "retTransp")) LerMunicipioDoRetTransp();
    return;
  }
  // Copied because the `reboque` and `vol` loops move `Grupo`, and both search inside `transp`.
  const TTexto transp = Leitor.Grupo;
  const TCampos c(Leitor);
  TTransp& t = NFe.Transp;
  t.modFrete = c.Cod<TfcModalidadeFrete>("modFrete");
  t.vagao = c.Str("vagao");
  t.balsa = c.Str("balsa");
  if (Leitor.rExtraiGrupo(2, "transporta")) {
    t.Transporta.CNPJCPF = c.CNPJCPF();
    t.Transporta.xNome = c.Str("xNome");
    t.Transporta.IE = c.Str("IE");
    t.Transporta.xEnder = c.Str("xEnder");
    t.Transporta.xMun = c.Str("xMun");
    t.Transporta.UF = c.Str("UF");
  }
  if (Leitor.rExtraiGrupo(2, "retTransp")) {
    t.retTransp.vServ = c.De2("vServ");
    t.retTransp.vBCRet = c.De2("vBCRet");
    t.retTransp.pICMSRet = c.De2("pICMSRet");
    t.retTransp.vICMSRet = c.De2("vICMSRet");
    t.retTransp.CFOP = c.Esp("CFOP");
    LerMunicipioDoRetTransp();
  }
  if (Leitor.rExtraiGrupo(2, "veicTransp")) LerVeiculo(c, t.veicTransp);
  t.Reboque.Clear();
  ParaCadaOcorrencia(Leitor, transp, "reboque",
                     [&](const TTexto&) { LerVeiculo(c, t.Reboque.Add()); });
  t.Vol.Clear();
  ParaCadaOcorrencia(Leitor, transp, "vol", [&](const TTexto& grupo) {
    TVolCollectionItem& vol = t.Vol.Add();
    vol.qVol = c.Int("qVol");
    vol.esp = c.Str("esp");
    vol.marca = c.Str("marca");
    vol.nVol = c.Str("nVol");
    vol.pesoL = c.De3("pesoL");
    vol.pesoB = c.De3("pesoB");
    // `lacres` are searched inside each `vol`'s own text, after that volume's fields are read.
    ParaCadaOcorrencia(Leitor, grupo, "lacres",
                       [&](const TTexto&) { vol.Lacres.Add().nLacre = c.Str("nLacre"); });
  });
}

// Read as text into a number: an empty or non-numeric code fails the reading.
void TNFeR::LerMunicipioDoRetTransp() {
  NFe.Transp.retTransp.cMunFG = Leitor.rCampo(TfcTipoCampo::tcStr, "cMunFG").AsInteger();
}

void TNFeR::LerCobr() {
  if (!Leitor.rExtraiGrupo(1, "cobr")) return;
  const TCampos c(Leitor);
  TCobr& cobr = NFe.Cobr;
  // In conférence mode only each `dup`'s due date is read.
  if (conferencia_) {
    // Only the dates, whose reading may fail.
    cobr.Dup.Clear();
    // Duplicates are searched across the whole file, not only inside `cobr`.
    ParaCadaOcorrencia(Leitor, Leitor.Arquivo, "dup",
                       [&](const TTexto&) { cobr.Dup.Add().dVenc = c.Dat("dVenc"); });
    return;
  }
  if (Leitor.rExtraiGrupo(1, "fat")) {
    cobr.Fat.nFat = c.Str("nFat");
    cobr.Fat.vOrig = c.De2("vOrig");
    cobr.Fat.vDesc = c.De2("vDesc");
    cobr.Fat.vLiq = c.De2("vLiq");
  }
  cobr.Dup.Clear();
  ParaCadaOcorrencia(Leitor, Leitor.Arquivo, "dup", [&](const TTexto&) {
    TDupCollectionItem& dup = cobr.Dup.Add();
    dup.nDup = c.Str("nDup");
    dup.dVenc = c.Dat("dVenc");
    dup.vDup = c.De2("vDup");
  });
}

void TNFeR::LerPag() {
  NFe.pag.Clear();
  const TCampos c(Leitor);
  // Searched across the whole file. Card fields are set only when the `pag` occurrence holds a
  // `card`, and only from its first one.
  ParaCadaOcorrencia(Leitor, Leitor.Arquivo, "pag", [&](const TTexto& grupo) {
    TpagCollectionItem& pag = NFe.pag.Add();
    pag.tPag = c.Cod<TfcFormaPagamento>("tPag");
    pag.vPag = c.De2("vPag");
    if (Primeira(Leitor, grupo, "card")) {
      pag.tpIntegra = c.Cod<TtpIntegra>("tpIntegra");
      pag.CNPJ = c.Str("CNPJ");
      pag.tBand = c.Cod<TfcBandeiraCartao>("tBand");
      pag.cAut = c.Str("cAut");
    }
  });
}

void TNFeR::LerInfAdic() {
  if (!Leitor.rExtraiGrupo(1, "infAdic")) return;
  const TTexto infAdic = Leitor.Grupo;
  const TCampos c(Leitor);
  TInfAdic& inf = NFe.InfAdic;
  inf.infAdFisco = c.Str("infAdFisco");
  inf.infCpl = c.Str("infCpl");
  inf.obsCont.Clear();
  // `xCampo` comes from each occurrence's attribute; `xTexto` from its element.
  ParaCadaOcorrencia(Leitor, infAdic, "obsCont", [&](const TTexto&) {
    TobsContCollectionItem& obs = inf.obsCont.Add();
    obs.xCampo = c.Atributo("xCampo=", "obsCont");
    obs.xTexto = c.Str("xTexto");
  });
  inf.obsFisco.Clear();
  ParaCadaOcorrencia(Leitor, infAdic, "obsFisco", [&](const TTexto&) {
    TobsFiscoCollectionItem& obs = inf.obsFisco.Add();
    obs.xCampo = c.Atributo("xCampo=", "obsFisco");
    obs.xTexto = c.Str("xTexto");
  });
  inf.procRef.Clear();
  ParaCadaOcorrencia(Leitor, infAdic, "procRef", [&](const TTexto&) {
    TprocRefCollectionItem& ref = inf.procRef.Add();
    ref.nProc = c.Str("nProc");
    ref.indProc = c.Cod<TfcIndicadorProcesso>("indProc");
  });
}

void TNFeR::LerExporta() {
  if (!Leitor.rExtraiGrupo(1, "exporta")) return;
  const TCampos c(Leitor);
  TExporta& e = NFe.exporta;
  e.UFEmbarq = c.Str("UFEmbarq");
  e.xLocEmbarq = c.Str("xLocEmbarq");
  e.UFSaidaPais = c.Str("UFSaidaPais");
  e.xLocExporta = c.Str("xLocExporta");
  e.xLocDespacho = c.Str("xLocDespacho");
}

void TNFeR::LerCompra() {
  if (!Leitor.rExtraiGrupo(1, "compra")) return;
  const TCampos c(Leitor);
  NFe.compra.xNEmp = c.Str("xNEmp");
  NFe.compra.xPed = c.Str("xPed");
  NFe.compra.xCont = c.Str("xCont");
}

void TNFeR::LerCana() {
  if (!Leitor.rExtraiGrupo(1, "cana")) return;
  // Copied because the `forDia` and `deduc` loops move `Grupo` and both search inside `cana`.
  const TTexto grupoCana = Leitor.Grupo;
  const TCampos c(Leitor);
  TCana& cana = NFe.cana;
  cana.safra = c.Str("safra");
  cana.ref = c.Str("ref");
  cana.qTotMes = c.De10("qTotMes");
  cana.qTotAnt = c.De10("qTotAnt");
  cana.qTotGer = c.De10("qTotGer");
  cana.vFor = c.De2("vFor");
  cana.vTotDed = c.De2("vTotDed");
  cana.vLiqFor = c.De2("vLiqFor");
  cana.fordia.Clear();
  ParaCadaOcorrencia(Leitor, grupoCana, "forDia", [&](const TTexto&) {
    TForDiaCollectionItem& dia = cana.fordia.Add();
    // The day is the `dia` attribute of each `forDia`.
    dia.dia = c.Atributo("dia=", "forDia");
    dia.qtde = c.De10("qtde");
  });
  cana.deduc.Clear();
  ParaCadaOcorrencia(Leitor, grupoCana, "deduc", [&](const TTexto&) {
    TDeducCollectionItem& deduc = cana.deduc.Add();
    deduc.xDed = c.Str("xDed");
    deduc.vDed = c.De2("vDed");
  });
}

void TNFeR::LerAssinatura() {
  // Reset to the whole file, so the signature fields are found wherever they sit in the document.
  Leitor.Grupo = Leitor.Arquivo;
  const TCampos c(Leitor);
  TSignature& s = NFe.signature;
  // Attribute lookup with no group name given.
  s.URI = c.Atributo("Reference URI=");
  s.DigestValue = c.Str("DigestValue");
  s.SignatureValue = c.Str("SignatureValue");
  s.X509Certificate = c.Str("X509Certificate");
}

void TNFeR::LerInfNFeSupl() {
  if (!Leitor.rExtraiGrupo(1, "infNFeSupl")) return;
  std::string qrCode = TCampos(Leitor).Str("qrCode");
  // Only the first opening and closing markers are removed, so a `qrCode` written without CDATA is
  // kept as it is.
  RemovePrimeira(qrCode, "<![CDATA[");
  RemovePrimeira(qrCode, "]]>");
  NFe.infNFeSupl.qrCode = std::move(qrCode);
}

void TNFeR::LerProtocolo() {
  // Read in both modes; a document without `protNFe` leaves `procNFe` as it was.
  if (!Leitor.rExtraiGrupo(1, "protNFe")) return;
  const TCampos c(Leitor);
  TProcNFe& p = NFe.procNFe;
  p.tpAmb = c.Cod<TfcTipoAmbiente>("tpAmb");
  p.verAplic = c.Str("verAplic");
  p.chNFe = c.Str("chNFe");
  p.dhRecbto = c.DatHor("dhRecbto");
  p.nProt = c.Str("nProt");
  p.digVal = c.Str("digVal");
  p.cStat = c.Int("cStat");
  p.xMotivo = c.Str("xMotivo");
}

}  // namespace ruz::fiscal::nfe
