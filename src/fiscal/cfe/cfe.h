#pragma once

#include <string>

#include "base/currency.h"
#include "base/date_time.h"
#include "fiscal/arquivo_texto.h"
#include "fiscal/colecao.h"
#include "fiscal/conversao.h"

// The in-memory model of one CF-e SAT receipt (fiscal model 59) or of a SAT cancellation
// document, named after the groups of the published SAT layout. Text fields hold UTF-8; the
// document text itself (XMLOriginal) is 8-bit Windows-1252 text, as the tag scanner reads it.
// Every record's default member values are its cleared values.
namespace ruz::fiscal::cfe {

using base::Currency;
using base::DateTime;

// Attributes of the "infCFe" element.
struct TInfCFe {
  double versao = 0;
  double versaoDadosEnt = 0;
  int versaoSB = 0;
  // The access key: the "Id" attribute upper-cased, with every "CFE" removed.
  std::string ID;

  void Clear() { *this = {}; }
};

// The "ide" group. Clear resets everything; ClearSessao resets only what changes from one
// receipt to the next, keeping what belongs to the SAT device and the cash register.
class Tide {
 public:
  // Per device.
  int cUF = 0;
  int modelo = 0;
  int nserieSAT = 0;
  TfcTipoAmbiente tpAmb = TfcTipoAmbiente::taHomologacao;
  std::string CNPJ;
  std::string signAC;
  int numeroCaixa = 0;
  // Per receipt.
  int cNF = 0;
  int nCFe = 0;
  int cDV = 0;
  std::string assinaturaQRCODE;

  void Clear();
  void ClearSessao();

  // The emission date and time are two views of one stored value: dEmi is its whole day,
  // hEmi its time of day. Writing one keeps the other.
  DateTime dEmi() const { return FdhEmi.DatePart(); }
  DateTime hEmi() const { return FdhEmi.TimePart(); }
  void SetdEmi(DateTime data);
  void SethEmi(DateTime hora);

 private:
  DateTime FdhEmi;
};

struct TenderEmit {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  std::string xMun;
  int CEP = 0;

  void Clear() { *this = {}; }
};

struct TEmit {
  std::string CNPJ;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IM;
  TfcRegTrib cRegTrib = TfcRegTrib::RTSimplesNacional;
  TfcRegTribISSQN cRegTribISSQN = TfcRegTribISSQN::RTISSNenhum;
  TfcindRatISSQN indRatISSQN = TfcindRatISSQN::irSim;

  void Clear() { *this = {}; }
};

struct TDest {
  // The buyer's CNPJ or, when the document has none, the CPF.
  std::string CNPJCPF;
  std::string xNome;

  void Clear() { *this = {}; }
};

struct TEntrega {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  std::string xMun;
  std::string UF;

  void Clear() { *this = {}; }
};

struct TobsFiscoDetCollectionItem {
  std::string xCampoDet;
  std::string xTextoDet;
};
using TobsFiscoDetCollection = TColecao<TobsFiscoDetCollectionItem>;

class TProd {
 public:
  std::string cProd;
  std::string cEAN;
  // A fuel item: the reader sets it exactly when indRegra is irTruncamento.
  bool EhCombustivel = false;
  std::string xProd;
  std::string NCM;
  std::string CEST;
  std::string CFOP;
  std::string uCom;
  Currency qCom;
  double vUnCom = 0;
  Currency vProd;
  TfcindRegra indRegra = TfcindRegra::irArredondamento;
  Currency vDesc;
  Currency vOutro;
  Currency vItem;
  Currency vRatDesc;
  Currency vRatAcr;
  TobsFiscoDetCollection obsFiscoDet;

  void Clear();
};

struct TICMS {
  TfcOrigemMercadoria orig = TfcOrigemMercadoria::oeNacional;
  TfcCSTIcms CST = TfcCSTIcms::cst00;
  TfcCSOSNIcms CSOSN = TfcCSOSNIcms::csosnVazio;
  Currency pICMS;
  Currency vICMS;

  void Clear() { *this = {}; }
};

struct TPIS {
  TfcCstPis CST = TfcCstPis::pis01;
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;

  void Clear() { *this = {}; }
};

struct TPISST {
  Currency vBc;
  Currency pPis;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;

  void Clear() { *this = {}; }
};

struct TCOFINS {
  TfcCstCofins CST = TfcCstCofins::cof01;
  Currency vBC;
  Currency pCOFINS;
  Currency vCOFINS;
  Currency vAliqProd;
  Currency qBCProd;

  void Clear() { *this = {}; }
};

struct TCOFINSST {
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;

  void Clear() { *this = {}; }
};

struct TISSQN {
  Currency vDeducISSQN;
  Currency vBC;
  Currency vAliq;
  Currency vISSQN;
  int cMunFG = 0;
  int cListServ = 0;
  std::string cServTribMun;
  int cNatOp = 0;
  TfcindIncentivo indIncFisc = TfcindIncentivo::iiNao;

  void Clear() { *this = {}; }
};

struct TImposto {
  // Approximate tax burden of the item.
  Currency vItem12741;
  TICMS ICMS;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;

  void Clear() { *this = {}; }
};

// One "det" element.
class TDetCollectionItem {
 public:
  int nItem = 0;
  TProd Prod;
  TImposto Imposto;
  std::string infAdProd;

  void Clear();
};
using TDetCollection = TColecao<TDetCollectionItem>;

struct TICMSTot {
  Currency vICMS;
  Currency vProd;
  Currency vDesc;
  Currency vPIS;
  Currency vCOFINS;
  Currency vPISST;
  Currency vCOFINSST;
  Currency vOutro;
};

struct TISSQNtot {
  Currency vBC;
  Currency vISS;
  Currency vPIS;
  Currency vCOFINS;
  Currency vPISST;
  Currency vCOFINSST;
};

struct TDescAcrEntr {
  Currency vDescSubtot;
  Currency vAcresSubtot;
};

struct TTotal {
  TICMSTot ICMSTot;
  Currency vCFe;
  TISSQNtot ISSQNtot;
  TDescAcrEntr DescAcrEntr;
  // Approximate tax burden of the receipt.
  Currency vCFeLei12741;

  void Clear() { *this = {}; }
};

// One "MP" element: a payment.
struct TMPCollectionItem {
  TfcCodigoMP cMP = TfcCodigoMP::mpDinheiro;
  Currency vMP;
  int cAdmC = 0;
};

// The "pgto" group: the payments and the change given.
class TMPCollection : public TColecao<TMPCollectionItem> {
 public:
  Currency vTroco;
};

struct TobsFiscoCollectionItem {
  std::string xCampo;
  std::string xTexto;
};
using TobsFiscoCollection = TColecao<TobsFiscoCollectionItem>;

class TInfAdic {
 public:
  std::string infCpl;
  TobsFiscoCollection obsFisco;

  void Clear();
};

// Signature values as read; nothing verifies them.
struct TSignature {
  std::string URI;
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;

  void Clear() { *this = {}; }
};

class TCFeR;

// The document root. Every group record is created once with the document and only ever
// cleared, never replaced, so references to them stay valid for the document's life.
class TCFe {
 public:
  // Options for generating document text; reading never consults them.
  bool IdentarXML = false;
  bool RetirarAcentos = true;
  int TamanhoIdentacao = 3;
  bool AjustarTagNro = true;

  TInfCFe infCFe;
  Tide ide;
  TEmit Emit;
  TDest Dest;
  TEntrega Entrega;
  TDetCollection Det;
  TTotal Total;
  TMPCollection Pagto;
  TInfAdic InfAdic;
  TSignature signature;
  // Path of the file last loaded.
  std::string NomeArquivo;

  TCFe() = default;
  TCFe(const TCFe&) = delete;
  TCFe& operator=(const TCFe&) = delete;

  // Resets the whole document, the issuer and the device values of ide included.
  void Clear();
  // Resets what belongs to one receipt; keeps infCFe, Emit and the device values of ide.
  void ClearSessao();

  // Reads a file (any of the encodings a SAT file comes in) into this document. Fails with
  // std::runtime_error when the file cannot be read, and with the reader's failure when its
  // text cannot be read; never returns false.
  bool LoadFromFile(const std::string& AFileName);
  // The same with a file already opened (see TArquivoAberto); NomeArquivo is its path.
  bool LoadFromFile(TArquivoAberto& Arquivo);
  // Reads 8-bit document text into this document; XMLOriginal keeps it when the read succeeds.
  void SetXMLString(const std::string& AValue);
  // The document text last read successfully (empty when none was).
  std::string GetAsXMLString() const { return FXMLOriginal; }
  const std::string& XMLOriginal() const { return FXMLOriginal; }

 private:
  // Reads the text the reader's scanner holds and keeps it as XMLOriginal.
  void Ler(TCFeR& leitor);

  std::string FXMLOriginal;
};

}  // namespace ruz::fiscal::cfe
