#pragma once

// The in-memory form of one NF-e or NFC-e (models 55 and 65): a tree of plain objects named
// after the groups and tags of the national layout. Every object owns its sub-objects and
// collections. Text fields hold UTF-8; money is fixed point with four decimals; dates are day
// counts. Every field starts at the zero value of its type (enumerations at their first value)
// unless a constructor below says otherwise.

#include <string>

#include "base/currency.h"
#include "base/date_time.h"
#include "fiscal/colecao.h"
#include "fiscal/conversao.h"

namespace ruz::fiscal::nfe {

using base::Currency;
using base::DateTime;

// ---- Attributes of "infNFe" ----

class TInfNFe {
 public:
  // "NFe" followed by the 44-digit access key.
  std::string ID;

  // The layout version; 2 while none greater than 0 is stored.
  double Versao() const { return FVersao > 0 ? FVersao : 2; }
  void SetVersao(double versao) { FVersao = versao; }
  // The attribute form: versao="3.10" (two decimals, point as decimal mark).
  std::string VersaoStr() const;

 private:
  double FVersao = 0;
};

// ---- Identification ("ide") and referenced documents ("NFref") ----

struct TRefNF {
  int cUF{};
  std::string AAMM;
  std::string CNPJ;
  int modelo{};
  int serie{};
  int nNF{};
};

struct TRefNFP {
  int cUF{};
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string modelo;
  int serie{};
  int nNF{};
};

struct TRefECF {
  TfcECFModRef modelo{};
  std::string nECF;
  std::string nCOO;
};

struct TNFrefCollectionItem {
  std::string refNFe;
  std::string refCTe;
  TRefNF RefNF;
  TRefNFP RefNFP;
  TRefECF RefECF;
};
using TNFrefCollection = TColecao<TNFrefCollectionItem>;

struct TIde {
  int cUF{};
  // Numeric code of the key; the reader stores -2 when the document gives 0 or none.
  int cNF{};
  std::string natOp;
  TfcIndicadorPagamento indPag{};
  int modelo{};
  int serie{};
  int nNF{};
  // Issue date; with the time of day from layout 3.00 on.
  DateTime dEmi;
  DateTime dSaiEnt;
  // Time only; layouts before 3.00.
  DateTime hSaiEnt;
  TfcTipoNFe tpNF{};
  TfcDestinoOperacao idDest{};
  int cMunFG{};
  TNFrefCollection NFref;
  TfcTipoImpressao tpImp{};
  TfcTipoEmissao tpEmis{};
  int cDV{};
  TfcTipoAmbiente tpAmb{};
  TfcFinalidadeNFe finNFe{};
  TfcConsumidorFinal indFinal{};
  TfcPresencaComprador indPres{};
  TfcProcessoEmissao procEmi{};
  std::string verProc;
  DateTime dhCont;
  std::string xJust;
};

// ---- Issuer, recipient and places ----

// The address groups "enderEmit" and "enderDest".
struct TEndereco {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun{};
  std::string xMun;
  std::string UF;
  int CEP{};
  int cPais{};
  std::string xPais;
  std::string fone;
};
struct TenderEmit : TEndereco {};
struct TenderDest : TEndereco {};

struct TEmit {
  // The CNPJ, or the CPF when there is no CNPJ.
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TfcCRT CRT = TfcCRT::crtRegimeNormal;
};

struct TAvulsa {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  DateTime dEmi;
  Currency vDAR;
  std::string repEmi;
  DateTime dPag;
};

struct TDest {
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TenderDest EnderDest;
  TfcindIEDest indIEDest{};
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string email;
};

// The groups "retirada" and "entrega".
struct TLocal {
  std::string CNPJCPF;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun{};
  std::string xMun;
  std::string UF;
};
struct TRetirada : TLocal {};
struct TEntrega : TLocal {};

struct TautXMLCollectionItem {
  std::string CNPJCPF;
};
using TautXMLCollection = TColecao<TautXMLCollectionItem>;

// ---- Product of an item line and its sub-groups ----

struct TNVECollectionItem {
  std::string NVE;
};
using TNVECollection = TColecao<TNVECollectionItem>;

struct TAdiCollectionItem {
  int nAdicao{};
  int nSeqAdic{};
  std::string cFabricante;
  Currency vDescDI;
  std::string nDraw;
};
using TAdiCollection = TColecao<TAdiCollectionItem>;

struct TDICollectionItem {
  std::string nDI;
  DateTime dDI;
  std::string xLocDesemb;
  std::string UFDesemb;
  DateTime dDesemb;
  TfcTipoViaTransp tpViaTransp{};
  Currency vAFRMM;
  TfcTipoIntermedio tpIntermedio{};
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  TAdiCollection adi;
};
using TDICollection = TColecao<TDICollectionItem>;

struct TdetExportCollectionItem {
  std::string nDraw;
  std::string nRE;
  std::string chNFe;
  Currency qExport;
};
using TdetExportCollection = TColecao<TdetExportCollectionItem>;

struct TveicProd {
  TfcTipoOperacao tpOp{};
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod{};
  int anoFab{};
  std::string tpPint;
  int tpVeic{};
  int espVeic{};
  std::string VIN;
  TfcCondicaoVeiculo condVeic{};
  std::string cMod;
  std::string cCorDENATRAN;
  int lota{};
  int tpRest{};
};

struct TmedCollectionItem {
  std::string nLote;
  Currency qLote;
  DateTime dFab;
  DateTime dVal;
  Currency vPMC;
};
using TmedCollection = TColecao<TmedCollectionItem>;

struct TarmaCollectionItem {
  TfcTipoArma tpArma{};
  std::string nSerie;
  std::string nCano;
  std::string descr;
};
using TarmaCollection = TColecao<TarmaCollectionItem>;

struct TCIDE {
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;
};

struct Tencerrante {
  int nBico{};
  int nBomba{};
  int nTanque{};
  Currency vEncIni;
  Currency vEncFin;
};

struct TICMSComb {
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;
};

struct TICMSInter {
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;
};

struct TICMSCons {
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  std::string UFCons;
};

struct TComb {
  int cProdANP{};
  Currency qMixGN;
  std::string CODIF;
  Currency qTemp;
  std::string UFCons;
  TCIDE CIDE;
  Tencerrante encerrante;
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
};

struct TProd {
  std::string cProd;
  // 1-based position of the line in the document, set by the reader.
  int nItem{};
  std::string cEAN;
  std::string xProd;
  std::string NCM;
  std::string EXTIPI;
  // As written.
  std::string CFOP;
  std::string uCom;
  Currency qCom;
  double vUnCom{};
  // Gross value of the line.
  Currency vProd;
  std::string cEANTrib;
  std::string uTrib;
  Currency qTrib;
  double vUnTrib{};
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vOutro;
  TfcIndicadorTotal IndTot{};
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TveicProd veicProd;
  TmedCollection med;
  TarmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  TNVECollection NVE;
  std::string CEST;
};

// ---- Taxes of an item line ----

// One object whatever the tax situation: the fields of the variant group ("ICMS00",
// "ICMSSN102", ...) are merged into it. CST holds the normal-regime code and CSOSN the
// simplified-regime one; the issuer's CRT decides which applies.
struct TICMS {
  TfcOrigemMercadoria orig = TfcOrigemMercadoria::oeNacional;
  TfcCSTIcms CST = TfcCSTIcms::cst00;
  TfcCSOSNIcms CSOSN = TfcCSOSNIcms::csosnVazio;
  TfcDeterminacaoBaseIcms modBC{};
  Currency pRedBC;
  Currency vBC;
  Currency pICMS;
  Currency vICMS;
  TfcDeterminacaoBaseIcmsST modBCST{};
  Currency pMVAST;
  Currency pRedBCST;
  Currency vBCST;
  Currency pICMSST;
  Currency vICMSST;
  std::string UFST;
  Currency pBCOp;
  Currency vBCSTRet;
  Currency vICMSSTRet;
  TfcMotivoDesoneracaoICMS motDesICMS{};
  Currency pCredSN;
  Currency vCredICMSSN;
  Currency vBCSTDest;
  Currency vICMSSTDest;
  Currency vICMSDeson;
  Currency vICMSOp;
  Currency pDif;
  Currency vICMSDif;
};

struct TICMSUFDest {
  Currency vBCUFDest;
  Currency pFCPUFDest;
  Currency pICMSUFDest;
  Currency pICMSInter;
  Currency pICMSInterPart;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
};

// "IPI" with the fields of its "IPITrib" or "IPINT" variant.
struct TIPI {
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  int qSelo{};
  std::string cEnq;
  TfcCstIpi CST{};
  Currency vBC;
  Currency qUnid;
  Currency vUnid;
  Currency pIPI;
  Currency vIPI;
};

struct TII {
  Currency vBC;
  Currency vDespAdu;
  Currency vII;
  Currency vIOF;
};

struct TPIS {
  TfcCstPis CST{};
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;
};

struct TPISST {
  Currency vBC;
  Currency pPIS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;
};

struct TCOFINS {
  TfcCstCofins CST{};
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
};

struct TCOFINSST {
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
};

struct TISSQN {
  Currency vBC;
  Currency vAliq;
  Currency vISSQN;
  int cMunFG{};
  std::string cListServ;
  TfcISSQNcSitTrib cSitTrib{};
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TfcindISS indISS{};
  std::string cServico;
  int cMun{};
  int cPais{};
  std::string nProcesso;
  TfcindIncentivo indIncentivo{};
};

struct TImposto {
  Currency vTotTrib;
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
};

struct TDetCollectionItem {
  TProd Prod;
  TImposto Imposto;
  Currency pDevol;
  Currency vIPIDevol;
  std::string infAdProd;
};
using TDetCollection = TColecao<TDetCollectionItem>;

// ---- Totals ----

struct TICMSTot {
  Currency vBC;
  Currency vICMS;
  Currency vICMSDeson;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
  Currency vBCST;
  Currency vST;
  Currency vProd;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vII;
  Currency vIPI;
  Currency vPIS;
  Currency vCOFINS;
  Currency vOutro;
  // Total value of the document.
  Currency vNF;
  Currency vTotTrib;
};

struct TISSQNtot {
  Currency vServ;
  Currency vBC;
  Currency vISS;
  Currency vPIS;
  Currency vCOFINS;
  DateTime dCompet;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TfcRegTribISSQN cRegTrib{};
};

struct TretTrib {
  Currency vRetPIS;
  Currency vRetCOFINS;
  Currency vRetCSLL;
  Currency vBCIRRF;
  Currency vIRRF;
  Currency vBCRetPrev;
  Currency vRetPrev;
};

struct TTotal {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
};

// ---- Transport ----

struct TTransporta {
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;
};

struct TretTransp {
  Currency vServ;
  Currency vBCRet;
  Currency pICMSRet;
  Currency vICMSRet;
  std::string CFOP;
  int cMunFG{};
};

// The groups "veicTransp" and "reboque".
struct TVeiculo {
  std::string placa;
  std::string UF;
  std::string RNTC;
};
struct TveicTransp : TVeiculo {};
struct TreboqueCollectionItem : TVeiculo {};
using TreboqueCollection = TColecao<TreboqueCollectionItem>;

struct TLacresCollectionItem {
  std::string nLacre;
};
using TLacresCollection = TColecao<TLacresCollectionItem>;

struct TVolCollectionItem {
  int qVol{};
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL;
  Currency pesoB;
  TLacresCollection Lacres;
};
using TVolCollection = TColecao<TVolCollectionItem>;

struct TTransp {
  TfcModalidadeFrete modFrete{};
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TreboqueCollection Reboque;
  TVolCollection Vol;
  std::string vagao;
  std::string balsa;
};

// ---- Billing and payment ----

struct TFat {
  std::string nFat;
  Currency vOrig;
  Currency vDesc;
  Currency vLiq;
};

struct TDupCollectionItem {
  std::string nDup;
  DateTime dVenc;
  Currency vDup;
};
using TDupCollection = TColecao<TDupCollectionItem>;

struct TCobr {
  TFat Fat;
  TDupCollection Dup;
};

struct TpagCollectionItem {
  TfcFormaPagamento tPag{};
  Currency vPag;
  TtpIntegra tpIntegra{};
  std::string CNPJ;
  TfcBandeiraCartao tBand{};
  std::string cAut;
};
using TpagCollection = TColecao<TpagCollectionItem>;

// ---- Additional information ----

// The groups "obsCont" and "obsFisco".
struct TObservacao {
  std::string xCampo;
  std::string xTexto;
};
struct TobsContCollectionItem : TObservacao {};
struct TobsFiscoCollectionItem : TObservacao {};
using TobsContCollection = TColecao<TobsContCollectionItem>;
using TobsFiscoCollection = TColecao<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem {
  std::string nProc;
  TfcIndicadorProcesso indProc{};
};
using TprocRefCollection = TColecao<TprocRefCollectionItem>;

struct TInfAdic {
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;
};

struct TExporta {
  std::string UFEmbarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;
};

struct TCompra {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;
};

struct TForDiaCollectionItem {
  // The "dia" attribute as written.
  std::string dia;
  double qtde{};
};
using TForDiaCollection = TColecao<TForDiaCollectionItem>;

struct TDeducCollectionItem {
  std::string xDed;
  Currency vDed;
};
using TDeducCollection = TColecao<TDeducCollectionItem>;

struct TCana {
  std::string safra;
  std::string ref;
  TForDiaCollection fordia;
  double qTotMes{};
  double qTotAnt{};
  double qTotGer{};
  TDeducCollection deduc;
  Currency vFor;
  Currency vTotDed;
  Currency vLiqFor;
};

// ---- Signature, supplementary information and authorisation protocol ----

struct TSignature {
  std::string URI;
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;
};

struct TinfNFeSupl {
  std::string qrCode;
};

struct TProcNFe {
  TfcTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chNFe;
  DateTime dhRecbto;
  // Protocol number.
  std::string nProt;
  std::string digVal;
  int cStat{};
  std::string xMotivo;
  // Kept for the document's other uses; nothing in this system fills them.
  std::string Versao;
  std::string XML_NFe;
  std::string XML_prot;
  std::string PathNFe;
  std::string PathRetConsReciNFe;
  std::string PathRetConsSitNFe;
};

// ---- The document ----

class TNFe {
 public:
  // Every group empty, both addresses in Brazil (country 1058, "BRASIL").
  TNFe();
  TNFe(const TNFe&) = delete;
  TNFe& operator=(const TNFe&) = delete;

  TInfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  TpagCollection pag;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  TCana cana;
  TSignature signature;
  TProcNFe procNFe;
  TautXMLCollection autXML;
  TinfNFeSupl infNFeSupl;
};

// Country code and name of Brazil, the defaults of every address.
inline constexpr int kCodigoPaisBrasil = 1058;
inline constexpr const char* kNomePaisBrasil = "BRASIL";

}  // namespace ruz::fiscal::nfe
