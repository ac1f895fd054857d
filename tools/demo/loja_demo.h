#pragma once

// A demo store: a point-of-sale database with the sales of a period and the folders of fiscal
// XML documents that the store issued, with the cases a store meets when it reconciles them.
// The same seed and sizes always give the same store. Used by the demo command, the tests, the
// benchmarks and the window's demo option.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/currency.h"
#include "base/date_time.h"

namespace ruz::demo {

using base::Currency;
using base::DateTime;

inline constexpr int kModeloSAT = 59;
inline constexpr int kModeloNFCe = 65;

struct Emitente {
  std::string cnpj;
  std::string ie;
  std::string razaoSocial;
  std::string fantasia;
  std::string logradouro;
  std::string numero;
  std::string bairro;
  std::string municipio;
  std::string uf;
  std::string cep;
  std::string telefone;
  int codigoUF = 35;
  int codigoMunicipio = 3550308;
  // Tax regime: 1 Simples Nacional (item situations are CSOSN codes), 3 regime normal (CST).
  int crt = 1;
  int serieNFCe = 1;
  int numeroSerieSAT = 0;  // the serial number of the store's SAT device
  std::string cnpjSoftwareHouse;
};

// One item line, as the till recorded it and as the document carries it.
struct ItemDemo {
  int codigo = 0;
  std::string descricao;
  std::string ncm;
  std::string unidade;
  std::string cfop;
  std::string cst;    // ICMS situation under the regime normal ("00", "60")
  std::string csosn;  // ICMS situation under the Simples Nacional ("102", "500")
  Currency quantidade;
  Currency precoUnitario;
  Currency bruto;
  Currency desconto;
  Currency outros;
  // Cancelled at the till: the sale keeps the line, the document does not carry it.
  bool cancelado = false;

  Currency Liquido() const { return bruto - desconto + outros; }
};

// One issued document: an NFC-e (model 65) or a CF-e SAT receipt (model 59).
struct DocumentoDemo {
  int modelo = kModeloNFCe;
  int numero = 0;
  int serie = 0;  // the NFC-e series, or the SAT device's serial number
  int codigoNumerico = 0;
  DateTime emissao;
  std::string chave;            // the 44 digits of the access key
  std::string protocolo;        // authorisation protocol (NFC-e)
  std::vector<ItemDemo> itens;  // the lines the document carries (none cancelled)
  Currency total;
  bool xmlNaPasta = true;  // false: the store lost the file; only the sale remains
  bool cancelado = false;  // cancelled after its authorisation (event, or SAT cancellation)
  // NFC-e: the authority's answer in the protocol (100 authorised, 302 denied, 101 cancelled);
  // 0: no protocol yet.
  int cStat = 100;
  bool contingencia = false;  // NFC-e issued offline (emission kind 9)
  bool homologacao = false;   // a test document (environment 2)
  // How its file reached the folder (real month): also sent again in a second file, or cut
  // in half by a failed copy.
  bool arquivoRepetido = false;
  bool arquivoQuebrado = false;
};

// A cancellation event of an NFC-e, as the authority answered it.
struct EventoDemo {
  int tipo = 110111;  // 110112: cancellation by substitution
  int cStat = 135;    // the return's status: 135 registered, 573 rejected (duplicate)...
  bool comRetorno = true;
  std::string chaveSubstituta;  // 110112
};

// A voided range of NFC-e numbers.
struct InutilizacaoDemo {
  int serie = 1;
  int inicial = 0;
  int final = 0;
  DateTime recebimento;
  std::string protocolo;
};

// One sale of the point-of-sale database with its fiscal record.
struct VendaDemo {
  int modelo = kModeloNFCe;
  DateTime dataCaixa;  // CAI_DATA, a day
  int controle = 0;    // VEN_CONTROLE
  Currency total;
  char situacaoVenda = 'F';  // VEN_SITUACAO
  char statusFiscal = 'T';   // VNE_STATUS
  std::optional<std::string> chave;
  std::optional<int> numero;
  std::optional<DateTime> dataEmissao;  // a day
  std::optional<DateTime> horaEmissao;  // a time of day
  std::optional<DateTime> dataEnvio;    // a date and time
  std::optional<int> numeroSerieSAT;
  std::optional<int> notaOriginal;
  std::vector<ItemDemo> itens;  // every line, cancelled ones included
};

struct LojaDemo {
  Emitente emitente;
  // The folders as a store hands a real month over (see ParametrosDemo::mesReal).
  bool mesReal = false;
  DateTime inicio;  // first day of the period of the sales
  DateTime fim;     // last day
  std::vector<DocumentoDemo> documentosNFCe;
  std::vector<InutilizacaoDemo> inutilizacoes;
  std::vector<DocumentoDemo> documentosSAT;
  // SAT cancellation receipts (real month): each cancels documentosSAT[cancelado].
  struct CancelamentoSAT {
    std::size_t cancelado = 0;
    DocumentoDemo recibo;
  };
  std::vector<CancelamentoSAT> cancelamentosSAT;
  std::vector<VendaDemo> vendas;
};

struct ParametrosDemo {
  std::uint64_t semente = 2024;
  // Documents whose XML is in the folder, and sales of the database, for each kind.
  int documentosNFCe = 40;
  int vendasNFCe = 45;
  int documentosSAT = 30;
  int vendasSAT = 35;
  DateTime inicio = DateTime::FromDate(2024, 3, 1);
  int dias = 31;
  int crt = 1;
  // A real month's folders: documents in a sub-folder per day, the last ten days in one ZIP
  // archive, cancellations as events in "Cancelados/", and the odd cases of a real month: one
  // denied NFC-e, one in contingency without protocol, one document in two files, one broken
  // file, and a SAT receipt cancelled by a cancellation receipt.
  bool mesReal = false;
};

// The store that the parameters describe.
//
// Of the documents with XML, in a fixed pattern (so that even the smallest store shows each
// case): one in 40 has no sale; one in 50 has a sale whose total differs by one cent; one in 60
// has a sale recorded without its key (found by its number); one in 45 NFC-e is cancelled (a
// cancellation file, and a cancelled sale); the rest have their sale. The sales left over are
// documents whose XML is missing from the folder (a fifth of them in contingency, not yet sent).
// Each NFC-e store has a voided range of three numbers per 5000 documents (at least one), whose
// first number has a voided sale. Documents carry 1 to 4 item lines; one sale in 7 also has a
// line cancelled at the till. A real month (ParametrosDemo::mesReal) adds, in the same fixed
// pattern, a denied NFC-e (document 11), one in contingency without protocol (13), one written
// in two files (17), one broken file (19), and SAT receipts cancelled by a cancellation receipt
// (one in 45, from the ninth) instead of being left without.
LojaDemo PlanejarLoja(const ParametrosDemo& parametros);

// Writes the XML files of the documents that have them: NFC-e authorised documents,
// cancellations and voided ranges into `pastaNFCe`, CF-e SAT receipts (and, for a real month,
// their cancellation receipts) into `pastaSAT`. The folders are created when missing.
void GravarPastasXML(const LojaDemo& loja, const std::filesystem::path& pastaNFCe,
                     const std::filesystem::path& pastaSAT);

// Creates the point-of-sale database `arquivo` (which must not exist) with the store and its
// sales, through the embedded engine.
void GravarBanco(const LojaDemo& loja, const std::filesystem::path& arquivo);

struct ArquivosDemo {
  std::filesystem::path banco;
  std::filesystem::path pastaNFCe;
  std::filesystem::path pastaSAT;
};

// Writes the store under `destino`: "loja.fdb", "nfce/" and "sat/". Whatever of
// those already exists is replaced.
ArquivosDemo CriarLojaDemo(const LojaDemo& loja, const std::filesystem::path& destino);

}  // namespace ruz::demo
