#include "fiscal/cfe/cfe_r.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/errors.h"
#include "fiscal/arquivo_texto.h"

namespace ruz::fiscal::cfe {
namespace {

using Kind = TfcTipoCampo;

constexpr std::string_view kInicioItem = "<det nItem=";

// 1-based position of the first `sub` in `s`, 0 when absent.
std::int64_t Pos(std::string_view sub, std::string_view s) {
  const std::size_t i = s.find(sub);
  return i == std::string_view::npos ? 0 : static_cast<std::int64_t>(i) + 1;
}

// At most `count` characters of `s` from 1-based position `start` (below 1 counts as 1).
std::string_view Copy(std::string_view s, std::int64_t start, std::int64_t count) {
  if (start < 1) start = 1;
  const auto size = static_cast<std::int64_t>(s.size());
  if (count <= 0 || start > size) return {};
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

// A decimal integer with an optional sign, leading blanks allowed, that fits 32 bits.
std::optional<int> TextoParaInteiro(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  const bool negativo = !texto.empty() && texto.front() == '-';
  if (!texto.empty() && (texto.front() == '-' || texto.front() == '+')) texto.remove_prefix(1);
  if (texto.empty()) return std::nullopt;
  constexpr std::int64_t kLimite = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t valor = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return std::nullopt;
    valor = valor * 10 + (c - '0');
    if (valor > kLimite) return std::nullopt;
  }
  if (negativo) valor = -valor;
  if (valor >= kLimite) return std::nullopt;
  return static_cast<int>(valor);
}

// The scanner's 8-bit text as model text.
std::string Utf8(std::string_view win1252) {
  return Win1252ParaUtf8(win1252);
}

std::string LerTexto(const TLeitor& leitor, std::string_view tag) {
  return Utf8(leitor.rCampo(Kind::tcStr, tag).AsString());
}

std::string LerTextoComoEscrito(const TLeitor& leitor, std::string_view tag) {
  return Utf8(leitor.rCampo(Kind::tcEsp, tag).AsString());
}

int LerInteiro(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(Kind::tcInt, tag).AsInteger();
}

// The decimal of the field, rounded to four places.
Currency LerValor(const TLeitor& leitor, std::string_view tag, Kind tipo = Kind::tcDe2) {
  return leitor.rCampo(tipo, tag).AsCurrency();
}

// A coded field read as text and converted with its code table; an unmatched text gives the
// table's fallback value, which is what the document model keeps.
template <ComCodigos E>
E LerCodigo(const TLeitor& leitor, std::string_view tag) {
  return StrToEnumeradoOuPadrao<E>(leitor.rCampo(Kind::tcStr, tag).AsString());
}

// A coded field read as an integer and converted through its decimal text.
template <ComCodigos E>
E LerCodigoNumerico(const TLeitor& leitor, std::string_view tag) {
  return StrToEnumeradoOuPadrao<E>(std::to_string(LerInteiro(leitor, tag)));
}

std::string LerAtributo(const TLeitor& leitor, std::string_view atributo) {
  return leitor.rAtributo(atributo).AsString();
}

// "CFe" followed by the 44 key digits gives the digits, whatever the letter case.
std::string ChaveDoId(std::string id) {
  for (char& c : id) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::size_t i = id.find("CFE"); i != std::string::npos; i = id.find("CFE", i)) {
    id.erase(i, 3);
  }
  return id;
}

// The item element that starts at the first item start tag of `regiao`, up to and including
// the first "</det>" of the region. `inicio` receives its 1-based position (0: none).
std::string ItemAtual(std::string_view regiao, std::int64_t& inicio) {
  inicio = Pos(kInicioItem, regiao);
  return std::string(Copy(regiao, inicio, Pos("</det>", regiao) + 6 - inicio));
}

// The value of the item's nItem attribute: what follows "nItem=" and its quote, up to the next
// quote. Only the quote's first position in the element bounds how much is looked at.
std::string NumeroDoItem(std::string_view item, char aspas) {
  const std::string_view aspa(&aspas, 1);
  const std::string_view texto = Copy(item, Pos("nItem=", item) + 7, Pos(aspa, item));
  return std::string(Copy(texto, 1, Pos(aspa, texto) - 1));
}

int ConverterNumeroDoItem(const std::string& numero) {
  const std::optional<int> valor = TextoParaInteiro(numero);
  if (!valor) throw base::ConversionError("'" + Utf8(numero) + "' is not a valid integer value");
  return *valor;
}

}  // namespace

bool TCFeR::LerXml() {
  const char aspas = Leitor.Arquivo.find("versao='") != std::string::npos ? '\'' : '"';
  CFe.Clear();
  LerInfCFe();
  LerIde();
  LerEmit();
  LerDest();
  LerEntrega();
  LerItens(aspas);
  LerTotal();
  LerPagto();
  LerInfAdic();
  LerSignature();
  return true;
}

void TCFeR::LerInfCFe() {
  if (Leitor.rExtrai(1, "infCFe").empty()) return;
  // The names are matched as plain text, without "=": "versao" also matches the start of
  // "versaoDadosEnt" when that attribute comes first.
  CFe.infCFe.ID = Utf8(ChaveDoId(LerAtributo(Leitor, "Id")));
  CFe.infCFe.versao = StringToFloatDef(LerAtributo(Leitor, "versao"), 0);
  CFe.infCFe.versaoSB = TextoParaInteiro(LerAtributo(Leitor, "versaoSB")).value_or(0);
  CFe.infCFe.versaoDadosEnt = StringToFloatDef(LerAtributo(Leitor, "versaoDadosEnt"), 0);
}

void TCFeR::LerIde() {
  if (Leitor.rExtrai(1, "ide").empty()) return;
  Tide& ide = CFe.ide;
  ide.cUF = LerInteiro(Leitor, "cUF");
  ide.cNF = LerInteiro(Leitor, "cNF");
  ide.modelo = LerInteiro(Leitor, "mod");
  ide.nserieSAT = LerInteiro(Leitor, "nserieSAT");
  ide.nCFe = LerInteiro(Leitor, "nCFe");
  ide.SetdEmi(Leitor.rCampo(Kind::tcDatCFe, "dEmi").AsDateTime());
  ide.SethEmi(Leitor.rCampo(Kind::tcHorCFe, "hEmi").AsDateTime());
  ide.cDV = LerInteiro(Leitor, "cDV");
  ide.tpAmb = LerCodigo<TfcTipoAmbiente>(Leitor, "tpAmb");
  ide.CNPJ = LerTextoComoEscrito(Leitor, "CNPJ");
  ide.signAC = LerTexto(Leitor, "signAC");
  ide.assinaturaQRCODE = LerTexto(Leitor, "assinaturaQRCODE");
  ide.numeroCaixa = LerInteiro(Leitor, "numeroCaixa");
}

void TCFeR::LerEmit() {
  TEmit& emit = CFe.Emit;
  if (!Leitor.rExtrai(1, "emit").empty()) {
    emit.CNPJ = Utf8(Leitor.rCampoCNPJCPF());
    emit.xNome = LerTexto(Leitor, "xNome");
    emit.xFant = LerTexto(Leitor, "xFant");
    emit.IE = LerTexto(Leitor, "IE");
    emit.IM = LerTexto(Leitor, "IM");
    emit.cRegTrib = LerCodigo<TfcRegTrib>(Leitor, "cRegTrib");
    emit.cRegTribISSQN = LerCodigo<TfcRegTribISSQN>(Leitor, "cRegTribISSQN");
    emit.indRatISSQN = LerCodigo<TfcindRatISSQN>(Leitor, "indRatISSQN");
  }
  if (Leitor.rExtrai(1, "emit").empty() || Leitor.rExtrai(2, "enderEmit").empty()) return;
  TenderEmit& ender = emit.EnderEmit;
  ender.xLgr = LerTexto(Leitor, "xLgr");
  ender.nro = LerTexto(Leitor, "nro");
  ender.xCpl = LerTexto(Leitor, "xCpl");
  ender.xBairro = LerTexto(Leitor, "xBairro");
  ender.xMun = LerTexto(Leitor, "xMun");
  ender.CEP = LerInteiro(Leitor, "CEP");
}

void TCFeR::LerDest() {
  if (Leitor.rExtrai(1, "dest").empty()) return;
  CFe.Dest.CNPJCPF = Utf8(Leitor.rCampoCNPJCPF());
  CFe.Dest.xNome = LerTexto(Leitor, "xNome");
}

void TCFeR::LerEntrega() {
  if (Leitor.rExtrai(1, "entrega").empty()) return;
  TEntrega& entrega = CFe.Entrega;
  entrega.xLgr = LerTexto(Leitor, "xLgr");
  entrega.nro = LerTexto(Leitor, "nro");
  entrega.xCpl = LerTexto(Leitor, "xCpl");
  entrega.xBairro = LerTexto(Leitor, "xBairro");
  entrega.xMun = LerTexto(Leitor, "xMun");
  entrega.UF = LerTexto(Leitor, "UF");
}

// The items are taken one element at a time out of the region between the first item start
// tag and the first "<total"; the scanner reads each element as if it were the whole document,
// so tags of one item never answer for another.
void TCFeR::LerItens(char aspas) {
  const TTexto documento = Leitor.Arquivo;
  const std::int64_t inicioRegiao = Pos(kInicioItem, documento);
  std::string regiao(Copy(documento, inicioRegiao, Pos("<total", documento) - inicioRegiao));

  std::int64_t inicioItem = 0;
  std::string item = ItemAtual(regiao, inicioItem);
  while (Pos(kInicioItem, item) > 0) {
    Leitor.Arquivo = item;
    const std::string numero = NumeroDoItem(item, aspas);
    const int nItem = ConverterNumeroDoItem(numero);
    // The element starts at the region's first item start tag, so that is where it occurs first.
    regiao.erase(static_cast<std::size_t>(inicioItem - 1), item.size());
    item = ItemAtual(regiao, inicioItem);

    std::string inicioDoDet = "det nItem=";
    inicioDoDet += aspas;
    inicioDoDet += numero;
    inicioDoDet += aspas;
    Leitor.rExtrai(1, inicioDoDet, "det");
    TDetCollectionItem& det = CFe.Det.Add();
    det.nItem = nItem;
    LerItem(det);
  }
  Leitor.Arquivo = documento;
}

void TCFeR::LerItem(TDetCollectionItem& item) {
  item.infAdProd = LerTexto(Leitor, "infAdProd");
  LerProd(item.Prod);
  LerImposto(item.Imposto);
}

void TCFeR::LerProd(TProd& prod) {
  // The fields are read even when the group is absent; they then read empty.
  Leitor.rExtrai(2, "prod");
  prod.cProd = LerTexto(Leitor, "cProd");
  prod.cEAN = LerTexto(Leitor, "cEAN");
  prod.xProd = LerTexto(Leitor, "xProd");
  prod.NCM = LerTexto(Leitor, "NCM");
  // CEST became part of the receipt on 2017-01-01; earlier receipts keep it empty.
  if (CFe.ide.dEmi() >= DateTime::FromDate(2017, 1, 1)) prod.CEST = LerTexto(Leitor, "CEST");
  prod.CFOP = LerTextoComoEscrito(Leitor, "CFOP");
  prod.uCom = LerTexto(Leitor, "uCom");
  prod.qCom = LerValor(Leitor, "qCom", Kind::tcDe4);
  prod.vUnCom = Leitor.rCampo(Kind::tcDe10, "vUnCom").AsDouble();
  prod.vProd = LerValor(Leitor, "vProd");
  prod.indRegra = LerCodigo<TfcindRegra>(Leitor, "indRegra");
  prod.vDesc = LerValor(Leitor, "vDesc");
  prod.vOutro = LerValor(Leitor, "vOutro");
  prod.vItem = LerValor(Leitor, "vItem");
  prod.vRatDesc = LerValor(Leitor, "vRatDesc");
  prod.vRatAcr = LerValor(Leitor, "vRatAcr");
  prod.EhCombustivel = prod.indRegra == TfcindRegra::irTruncamento;

  for (int j = 1; !Leitor.rExtrai(3, "obsFiscoDet", "", j).empty(); ++j) {
    TobsFiscoDetCollectionItem& obs = prod.obsFiscoDet.Add();
    obs.xCampoDet = Utf8(LerAtributo(Leitor, "xCampoDet"));
    obs.xTextoDet = LerTexto(Leitor, "xTextoDet");
  }
}

void TCFeR::LerImposto(TImposto& imposto) {
  Leitor.rExtrai(2, "imposto");
  imposto.vItem12741 = LerValor(Leitor, "vItem12741");

  if (!Leitor.rExtrai(3, "ICMS").empty()) {
    TICMS& icms = imposto.ICMS;
    icms.orig = LerCodigo<TfcOrigemMercadoria>(Leitor, "Orig");
    icms.CST = LerCodigo<TfcCSTIcms>(Leitor, "CST");
    icms.CSOSN = LerCodigoNumerico<TfcCSOSNIcms>(Leitor, "CSOSN");
    icms.pICMS = LerValor(Leitor, "pICMS");
    icms.vICMS = LerValor(Leitor, "vICMS");
  }
  if (!Leitor.rExtrai(3, "PIS").empty()) {
    TPIS& pis = imposto.PIS;
    pis.CST = LerCodigo<TfcCstPis>(Leitor, "CST");
    pis.vBC = LerValor(Leitor, "vBC");
    pis.pPIS = LerValor(Leitor, "pPIS", Kind::tcDe4);
    pis.vPIS = LerValor(Leitor, "vPIS");
    pis.qBCProd = LerValor(Leitor, "qBCProd", Kind::tcDe4);
    pis.vAliqProd = LerValor(Leitor, "vAliqProd", Kind::tcDe4);
  }
  if (!Leitor.rExtrai(3, "PISST").empty()) {
    TPISST& pisst = imposto.PISST;
    pisst.vBc = LerValor(Leitor, "vBC");
    pisst.pPis = LerValor(Leitor, "pPIS", Kind::tcDe4);
    pisst.qBCProd = LerValor(Leitor, "qBCProd", Kind::tcDe4);
    pisst.vAliqProd = LerValor(Leitor, "vAliqProd", Kind::tcDe4);
    pisst.vPIS = LerValor(Leitor, "vPIS");
  }
  if (!Leitor.rExtrai(3, "COFINS").empty()) {
    TCOFINS& cofins = imposto.COFINS;
    cofins.CST = LerCodigo<TfcCstCofins>(Leitor, "CST");
    cofins.vBC = LerValor(Leitor, "vBC");
    cofins.pCOFINS = LerValor(Leitor, "pCOFINS", Kind::tcDe4);
    cofins.qBCProd = LerValor(Leitor, "qBCProd", Kind::tcDe4);
    cofins.vAliqProd = LerValor(Leitor, "vAliqProd", Kind::tcDe4);
    cofins.vCOFINS = LerValor(Leitor, "vCOFINS");
  }
  if (!Leitor.rExtrai(3, "COFINSST").empty()) {
    TCOFINSST& cofinsst = imposto.COFINSST;
    cofinsst.vBC = LerValor(Leitor, "vBC");
    cofinsst.pCOFINS = LerValor(Leitor, "pCOFINS", Kind::tcDe4);
    cofinsst.qBCProd = LerValor(Leitor, "qBCProd", Kind::tcDe4);
    cofinsst.vAliqProd = LerValor(Leitor, "vAliqProd", Kind::tcDe4);
    cofinsst.vCOFINS = LerValor(Leitor, "vCOFINS");
  }
  if (!Leitor.rExtrai(3, "ISSQN").empty()) {
    TISSQN& issqn = imposto.ISSQN;
    issqn.vDeducISSQN = LerValor(Leitor, "vDeducISSQN");
    issqn.vBC = LerValor(Leitor, "vBC");
    issqn.vAliq = LerValor(Leitor, "vAliq");
    issqn.vISSQN = LerValor(Leitor, "vISSQN");
    issqn.cMunFG = LerInteiro(Leitor, "cMunFG");
    issqn.cListServ = LerInteiro(Leitor, "cListServ");
    issqn.cServTribMun = LerTexto(Leitor, "cServTribMun");
    issqn.cNatOp = LerInteiro(Leitor, "cNatOp");
    issqn.indIncFisc = LerCodigoNumerico<TfcindIncentivo>(Leitor, "indIncFisc");
  }
}

void TCFeR::LerTotal() {
  if (Leitor.rExtrai(1, "total").empty()) return;
  TTotal& total = CFe.Total;
  total.vCFe = LerValor(Leitor, "vCFe");
  total.vCFeLei12741 = LerValor(Leitor, "vCFeLei12741");
  if (!Leitor.rExtrai(2, "ICMSTot").empty()) {
    TICMSTot& icms = total.ICMSTot;
    icms.vICMS = LerValor(Leitor, "vICMS");
    icms.vProd = LerValor(Leitor, "vProd");
    icms.vDesc = LerValor(Leitor, "vDesc");
    icms.vPIS = LerValor(Leitor, "vPIS");
    icms.vCOFINS = LerValor(Leitor, "vCOFINS");
    icms.vPISST = LerValor(Leitor, "vPISST");
    icms.vCOFINSST = LerValor(Leitor, "vCOFINSST");
    icms.vOutro = LerValor(Leitor, "vOutro");
  }
  if (!Leitor.rExtrai(2, "ISSQNtot").empty()) {
    TISSQNtot& issqn = total.ISSQNtot;
    issqn.vBC = LerValor(Leitor, "vBC");
    issqn.vISS = LerValor(Leitor, "vISS");
    issqn.vPIS = LerValor(Leitor, "vPIS");
    issqn.vCOFINS = LerValor(Leitor, "vCOFINS");
    issqn.vPISST = LerValor(Leitor, "vPISST");
    issqn.vCOFINSST = LerValor(Leitor, "vCOFINSST");
  }
  if (!Leitor.rExtrai(2, "DescAcrEntr").empty()) {
    total.DescAcrEntr.vDescSubtot = LerValor(Leitor, "vDescSubtot");
    total.DescAcrEntr.vAcresSubtot = LerValor(Leitor, "vAcresSubtot");
  }
}

void TCFeR::LerPagto() {
  if (Leitor.rExtrai(1, "pgto").empty()) return;
  CFe.Pagto.vTroco = LerValor(Leitor, "vTroco");
  // The payments are looked for in the whole document, not only inside "pgto".
  for (int j = 1; !Leitor.rExtrai(1, "MP", "", j).empty(); ++j) {
    TMPCollectionItem& mp = CFe.Pagto.Add();
    mp.cMP = LerCodigo<TfcCodigoMP>(Leitor, "cMP");
    mp.vMP = LerValor(Leitor, "vMP");
    mp.cAdmC = LerInteiro(Leitor, "cAdmC");
  }
}

void TCFeR::LerInfAdic() {
  if (Leitor.rExtrai(1, "infAdic").empty()) return;
  CFe.InfAdic.infCpl = LerTexto(Leitor, "infCpl");
  for (int j = 1; !Leitor.rExtrai(2, "obsFisco", "", j).empty(); ++j) {
    TobsFiscoCollectionItem& obs = CFe.InfAdic.obsFisco.Add();
    obs.xCampo = Utf8(LerAtributo(Leitor, "xCampo"));
    obs.xTexto = LerTexto(Leitor, "xTexto");
  }
}

void TCFeR::LerSignature() {
  Leitor.Grupo = Leitor.Arquivo;
  TSignature& signature = CFe.signature;
  signature.URI = Utf8(LerAtributo(Leitor, "Reference URI="));
  signature.DigestValue = LerTexto(Leitor, "DigestValue");
  signature.SignatureValue = LerTexto(Leitor, "SignatureValue");
  signature.X509Certificate = LerTexto(Leitor, "X509Certificate");
}

}  // namespace ruz::fiscal::cfe
