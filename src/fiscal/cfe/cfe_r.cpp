#include "fiscal/cfe/cfe_r.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/decimal_integer.h"
#include "base/errors.h"
#include "fiscal/arquivo_texto.h"
#include "fiscal/campos.h"

namespace ruz::fiscal::cfe {
namespace {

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

// A decimal integer with an optional sign that fits 32 bits, after any leading spaces (other
// blanks are not skipped).
std::optional<int> TextoParaInteiro(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  return base::ParseDecimalInteger(texto);
}

// The scanner's 8-bit text as model text.
std::string Utf8(std::string_view win1252) {
  return Win1252ParaUtf8(win1252);
}

// The attribute's text as the document holds it, in its 8-bit code page.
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
  const TCampos c(Leitor);
  Tide& ide = CFe.ide;
  ide.cUF = c.Int("cUF");
  ide.cNF = c.Int("cNF");
  ide.modelo = c.Int("mod");
  ide.nserieSAT = c.Int("nserieSAT");
  ide.nCFe = c.Int("nCFe");
  ide.SetdEmi(c.DatCFe("dEmi"));
  ide.SethEmi(c.HorCFe("hEmi"));
  ide.cDV = c.Int("cDV");
  ide.tpAmb = c.Cod<TfcTipoAmbiente>("tpAmb");
  ide.CNPJ = c.Esp("CNPJ");
  ide.signAC = c.Str("signAC");
  ide.assinaturaQRCODE = c.Str("assinaturaQRCODE");
  ide.numeroCaixa = c.Int("numeroCaixa");
}

void TCFeR::LerEmit() {
  const TCampos c(Leitor);
  TEmit& emit = CFe.Emit;
  if (!Leitor.rExtrai(1, "emit").empty()) {
    emit.CNPJ = c.CNPJCPF();
    emit.xNome = c.Str("xNome");
    emit.xFant = c.Str("xFant");
    emit.IE = c.Str("IE");
    emit.IM = c.Str("IM");
    emit.cRegTrib = c.Cod<TfcRegTrib>("cRegTrib");
    emit.cRegTribISSQN = c.Cod<TfcRegTribISSQN>("cRegTribISSQN");
    emit.indRatISSQN = c.Cod<TfcindRatISSQN>("indRatISSQN");
  }
  if (Leitor.rExtrai(1, "emit").empty() || Leitor.rExtrai(2, "enderEmit").empty()) return;
  TenderEmit& ender = emit.EnderEmit;
  ender.xLgr = c.Str("xLgr");
  ender.nro = c.Str("nro");
  ender.xCpl = c.Str("xCpl");
  ender.xBairro = c.Str("xBairro");
  ender.xMun = c.Str("xMun");
  ender.CEP = c.Int("CEP");
}

void TCFeR::LerDest() {
  if (Leitor.rExtrai(1, "dest").empty()) return;
  const TCampos c(Leitor);
  CFe.Dest.CNPJCPF = c.CNPJCPF();
  CFe.Dest.xNome = c.Str("xNome");
}

void TCFeR::LerEntrega() {
  if (Leitor.rExtrai(1, "entrega").empty()) return;
  const TCampos c(Leitor);
  TEntrega& entrega = CFe.Entrega;
  entrega.xLgr = c.Str("xLgr");
  entrega.nro = c.Str("nro");
  entrega.xCpl = c.Str("xCpl");
  entrega.xBairro = c.Str("xBairro");
  entrega.xMun = c.Str("xMun");
  entrega.UF = c.Str("UF");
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
  const TCampos c(Leitor);
  item.infAdProd = c.Str("infAdProd");
  LerProd(item.Prod);
  LerImposto(item.Imposto);
}

void TCFeR::LerProd(TProd& prod) {
  const TCampos c(Leitor);
  // The fields are read even when the group is absent; they then read empty.
  Leitor.rExtrai(2, "prod");
  prod.cProd = c.Str("cProd");
  prod.cEAN = c.Str("cEAN");
  prod.xProd = c.Str("xProd");
  prod.NCM = c.Str("NCM");
  // CEST became part of the receipt on 2017-01-01; earlier receipts keep it empty.
  if (CFe.ide.dEmi() >= DateTime::FromDate(2017, 1, 1)) prod.CEST = c.Str("CEST");
  prod.CFOP = c.Esp("CFOP");
  prod.uCom = c.Str("uCom");
  prod.qCom = c.De4("qCom");
  prod.vUnCom = c.De10("vUnCom");
  prod.vProd = c.De2("vProd");
  prod.indRegra = c.Cod<TfcindRegra>("indRegra");
  prod.vDesc = c.De2("vDesc");
  prod.vOutro = c.De2("vOutro");
  prod.vItem = c.De2("vItem");
  prod.vRatDesc = c.De2("vRatDesc");
  prod.vRatAcr = c.De2("vRatAcr");
  prod.EhCombustivel = prod.indRegra == TfcindRegra::irTruncamento;

  for (int j = 1; !Leitor.rExtrai(3, "obsFiscoDet", "", j).empty(); ++j) {
    TobsFiscoDetCollectionItem& obs = prod.obsFiscoDet.Add();
    obs.xCampoDet = c.Atributo("xCampoDet");
    obs.xTextoDet = c.Str("xTextoDet");
  }
}

void TCFeR::LerImposto(TImposto& imposto) {
  const TCampos c(Leitor);
  Leitor.rExtrai(2, "imposto");
  imposto.vItem12741 = c.De2("vItem12741");

  if (!Leitor.rExtrai(3, "ICMS").empty()) {
    TICMS& icms = imposto.ICMS;
    icms.orig = c.Cod<TfcOrigemMercadoria>("Orig");
    icms.CST = c.Cod<TfcCSTIcms>("CST");
    icms.CSOSN = c.CodNum<TfcCSOSNIcms>(TfcTipoCampo::tcInt, "CSOSN");
    icms.pICMS = c.De2("pICMS");
    icms.vICMS = c.De2("vICMS");
  }
  if (!Leitor.rExtrai(3, "PIS").empty()) {
    TPIS& pis = imposto.PIS;
    pis.CST = c.Cod<TfcCstPis>("CST");
    pis.vBC = c.De2("vBC");
    pis.pPIS = c.De4("pPIS");
    pis.vPIS = c.De2("vPIS");
    pis.qBCProd = c.De4("qBCProd");
    pis.vAliqProd = c.De4("vAliqProd");
  }
  if (!Leitor.rExtrai(3, "PISST").empty()) {
    TPISST& pisst = imposto.PISST;
    pisst.vBc = c.De2("vBC");
    pisst.pPis = c.De4("pPIS");
    pisst.qBCProd = c.De4("qBCProd");
    pisst.vAliqProd = c.De4("vAliqProd");
    pisst.vPIS = c.De2("vPIS");
  }
  if (!Leitor.rExtrai(3, "COFINS").empty()) {
    TCOFINS& cofins = imposto.COFINS;
    cofins.CST = c.Cod<TfcCstCofins>("CST");
    cofins.vBC = c.De2("vBC");
    cofins.pCOFINS = c.De4("pCOFINS");
    cofins.qBCProd = c.De4("qBCProd");
    cofins.vAliqProd = c.De4("vAliqProd");
    cofins.vCOFINS = c.De2("vCOFINS");
  }
  if (!Leitor.rExtrai(3, "COFINSST").empty()) {
    TCOFINSST& cofinsst = imposto.COFINSST;
    cofinsst.vBC = c.De2("vBC");
    cofinsst.pCOFINS = c.De4("pCOFINS");
    cofinsst.qBCProd = c.De4("qBCProd");
    cofinsst.vAliqProd = c.De4("vAliqProd");
    cofinsst.vCOFINS = c.De2("vCOFINS");
  }
  if (!Leitor.rExtrai(3, "ISSQN").empty()) {
    TISSQN& issqn = imposto.ISSQN;
    issqn.vDeducISSQN = c.De2("vDeducISSQN");
    issqn.vBC = c.De2("vBC");
    issqn.vAliq = c.De2("vAliq");
    issqn.vISSQN = c.De2("vISSQN");
    issqn.cMunFG = c.Int("cMunFG");
    issqn.cListServ = c.Int("cListServ");
    issqn.cServTribMun = c.Str("cServTribMun");
    issqn.cNatOp = c.Int("cNatOp");
    issqn.indIncFisc = c.CodNum<TfcindIncentivo>(TfcTipoCampo::tcInt, "indIncFisc");
  }
}

void TCFeR::LerTotal() {
  if (Leitor.rExtrai(1, "total").empty()) return;
  const TCampos c(Leitor);
  TTotal& total = CFe.Total;
  total.vCFe = c.De2("vCFe");
  total.vCFeLei12741 = c.De2("vCFeLei12741");
  if (!Leitor.rExtrai(2, "ICMSTot").empty()) {
    TICMSTot& icms = total.ICMSTot;
    icms.vICMS = c.De2("vICMS");
    icms.vProd = c.De2("vProd");
    icms.vDesc = c.De2("vDesc");
    icms.vPIS = c.De2("vPIS");
    icms.vCOFINS = c.De2("vCOFINS");
    icms.vPISST = c.De2("vPISST");
    icms.vCOFINSST = c.De2("vCOFINSST");
    icms.vOutro = c.De2("vOutro");
  }
  if (!Leitor.rExtrai(2, "ISSQNtot").empty()) {
    TISSQNtot& issqn = total.ISSQNtot;
    issqn.vBC = c.De2("vBC");
    issqn.vISS = c.De2("vISS");
    issqn.vPIS = c.De2("vPIS");
    issqn.vCOFINS = c.De2("vCOFINS");
    issqn.vPISST = c.De2("vPISST");
    issqn.vCOFINSST = c.De2("vCOFINSST");
  }
  if (!Leitor.rExtrai(2, "DescAcrEntr").empty()) {
    total.DescAcrEntr.vDescSubtot = c.De2("vDescSubtot");
    total.DescAcrEntr.vAcresSubtot = c.De2("vAcresSubtot");
  }
}

void TCFeR::LerPagto() {
  if (Leitor.rExtrai(1, "pgto").empty()) return;
  const TCampos c(Leitor);
  CFe.Pagto.vTroco = c.De2("vTroco");
  // The payments are looked for in the whole document, not only inside "pgto".
  for (int j = 1; !Leitor.rExtrai(1, "MP", "", j).empty(); ++j) {
    TMPCollectionItem& mp = CFe.Pagto.Add();
    mp.cMP = c.Cod<TfcCodigoMP>("cMP");
    mp.vMP = c.De2("vMP");
    mp.cAdmC = c.Int("cAdmC");
  }
}

void TCFeR::LerInfAdic() {
  if (Leitor.rExtrai(1, "infAdic").empty()) return;
  const TCampos c(Leitor);
  CFe.InfAdic.infCpl = c.Str("infCpl");
  for (int j = 1; !Leitor.rExtrai(2, "obsFisco", "", j).empty(); ++j) {
    TobsFiscoCollectionItem& obs = CFe.InfAdic.obsFisco.Add();
    obs.xCampo = c.Atributo("xCampo");
    obs.xTexto = c.Str("xTexto");
  }
}

void TCFeR::LerSignature() {
  const TCampos c(Leitor);
  Leitor.Grupo = Leitor.Arquivo;
  TSignature& signature = CFe.signature;
  signature.URI = c.Atributo("Reference URI=");
  signature.DigestValue = c.Str("DigestValue");
  signature.SignatureValue = c.Str("SignatureValue");
  signature.X509Certificate = c.Str("X509Certificate");
}

}  // namespace ruz::fiscal::cfe
