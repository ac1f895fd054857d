/*
 * Reads one origin, a file or a ZIP member, tells its kind from its bytes and turns it into a
 * LidoCompleto: documents with their XML-side situation, registered cancellations, a homologated
 * NFC-e number range, a SAT cancellation receipt, and findings. Ler loads the bytes,
 * IdentificarDocumento picks the kind, and LerNFe, LerEventos, LerCancelamentoAntigo,
 * LerInutilizacao or LerCFe fill a Leitura, which names each finding after its origin.
 * LeitorCompleto keeps its document models, ZIP reader, batch reader and open file in Modelos
 * between calls. Preparar reads a batch of files, Tamanho opens one, and the Ler that follows
 * reads it.
 */
#include "engine/leitura_completa.h"

#include <array>
#include <exception>
#include <initializer_list>
#include <string_view>

#include "fiscal/arquivo_texto.h"
#include "fiscal/cfe/cancelamento.h"
#include "fiscal/cfe/fiscal_sat.h"
#include "fiscal/leitura_em_lote.h"
#include "fiscal/nfe/eventos.h"
#include "fiscal/nfe/fiscal_nfe.h"
#include "fiscal/tipo_documento.h"

namespace ruz::engine {
namespace {

using fiscal::TipoDocumento;
using table::Ocorrencia;
using table::TipoOcorrencia;

// Any NF-e of another model is reported and left out.
constexpr int kModeloNFCe = 65;

// Linear search, which is enough because the lists passed here hold at most four codes.
bool Entre(int valor, std::initializer_list<int> valores) {
  for (int v : valores) {
    if (valor == v) return true;
  }
  return false;
}

std::string Numero(int valor) {
  return std::to_string(valor);
}

// The 44 characters after the first `Id="NFe` (or with an apostrophe) of the text.
std::string IdEscrito(std::string_view texto) {
  // Both quote styles are tried, double quote first, and the first one found wins. substr clamps,
  // so with fewer than 44 characters after the mark the rest of the text is returned. With neither
  // mark the result is empty, and LerNFe then adds no written key.
  for (std::string_view marca : {std::string_view("Id=\"NFe"), std::string_view("Id='NFe")}) {
    const std::size_t p = texto.find(marca);
    if (p != std::string_view::npos) return std::string(texto.substr(p + marca.size(), 44));
  }
  return {};
}

// What reading one origin gives, with the findings named after it.
class Leitura {
 public:
  // Holds a reference, so the Origem must outlive the Leitura, as it does inside Ler.
  explicit Leitura(const Origem& origem) : origem_(origem) {}

  // Every finding carries the origin's name, so callers never have to repeat the file.
  void Ocorrer(TipoOcorrencia tipo, std::string texto, std::string chave = {},
               std::optional<int> numero = std::nullopt) {
    lido.ocorrencias.push_back(
        Ocorrencia{tipo, origem_.nome, std::move(chave), numero, std::move(texto)});
  }

  LidoCompleto lido;

 private:
  const Origem& origem_;
};

// The situation of an NFC-e on the XML side, by its protocol and its kind of emission.
const char* SituacaoDaNFCe(const fiscal::nfe::TNFe& nfe) {
  // Protocol codes are tested before the kind of emission, so a contingency NFC-e that did get a
  // protocol counts by that protocol. With cStat 0 and normal emission, the NFC-e falls through to
  // Sem protocolo.
  const int cStat = nfe.procNFe.cStat;
  if (Entre(cStat, {100, 150})) return kSituacaoTransmitida;
  if (Entre(cStat, {110, 301, 302, 303})) return kSituacaoDenegada;
  if (Entre(cStat, {101, 135, 151, 155})) return kSituacaoCancelada;
  if (nfe.Ide.tpEmis == fiscal::TfcTipoEmissao::teOffLine) return kSituacaoContingencia;
  return kSituacaoSemProtocolo;
}

void LerNFe(const std::string& bytes, bool incluirProdutos, fiscal::nfe::TNotasFiscais& notas,
            Leitura& leitura) {
  // The models are reused from one document to the next, so they are cleared before each load.
  notas.Clear();
  notas.LoadFromString(bytes, true);
  // A file identified as NF-e that yields no note becomes a finding, not a failure.
  if (notas.Count() == 0) {
    leitura.Ocorrer(TipoOcorrencia::ArquivoIlegivel, kSemNFe);
    return;
  }
  for (std::size_t i = 0; i < notas.Count(); ++i) {
    const fiscal::nfe::NotaFiscal& nota = notas.GetItem(i);
    const fiscal::nfe::TNFe& nfe = nota.NFe;
    DocumentoCompleto completo;
    completo.documento = DocumentoDaNFe(nfe, incluirProdutos);
    DocumentoLido& documento = completo.documento;
    // The Id's key and the protocol's key are kept only when non-empty and different from the key
    // worked out from the document's data. Example: an Id that matches the computed key but a
    // protocol with another key adds just the protocol's key.
    for (const std::string& chave : {IdEscrito(nota.XMLOriginal), nfe.procNFe.chNFe}) {
      if (!chave.empty() && chave != documento.chave) completo.chavesEscritas.push_back(chave);
    }
    const bool nfce = nfe.Ide.modelo == kModeloNFCe;
    // Left-out documents still give their keys, written ones included, to chavesExcluidas, so a
    // later cancellation of them is not reported again. The written keys can be moved out because
    // both branches below continue and completo is dropped.
    if (!nfce || nfe.Ide.tpAmb == fiscal::TfcTipoAmbiente::taHomologacao) {
      leitura.lido.chavesExcluidas.push_back(documento.chave);
      for (std::string& chave : completo.chavesEscritas) {
        leitura.lido.chavesExcluidas.push_back(std::move(chave));
      }
    }
    if (!nfce) {
      leitura.Ocorrer(
          TipoOcorrencia::OutroTipo,
          "NF-e de modelo " + Numero(nfe.Ide.modelo) + ": só as NFC-e (modelo 65) são conferidas",
          documento.chave, documento.numero);
      continue;
    }
    if (nfe.Ide.tpAmb == fiscal::TfcTipoAmbiente::taHomologacao) {
      leitura.Ocorrer(TipoOcorrencia::Homologacao,
                      "NFC-e emitida em homologação (ambiente de testes): não é uma venda",
                      documento.chave, documento.numero);
      continue;
    }
    documento.situacao = SituacaoDaNFCe(nfe);
    // Only the unprotocolled case becomes a finding here; a contingency NFC-e is kept without one.
    if (documento.situacao == kSituacaoSemProtocolo) {
      const int cStat = nfe.procNFe.cStat;
      leitura.Ocorrer(TipoOcorrencia::SemProtocolo,
                      cStat == 0 ? "NFC-e sem protocolo de autorização"
                                 : "NFC-e sem autorização: o protocolo tem a situação " +
                                       Numero(cStat) + " (" + nfe.procNFe.xMotivo + ")",
                      documento.chave, documento.numero);
    }
    // This is true for Transmitida, Denegada and Cancelada, and false for the two situations
    // without an answer.
    completo.comResposta =
        documento.situacao != kSituacaoContingencia && documento.situacao != kSituacaoSemProtocolo;
    completo.serie = nfe.Ide.serie;
    leitura.lido.documentos.push_back(std::move(completo));
  }
}

// The cancellation events of the text; the other events are of no concern here.
void LerEventos(const std::string& texto, Leitura& leitura) {
  // Only cancellation events matter. A test event becomes a Homologacao finding, an unregistered
  // one becomes a finding naming the refusal or the missing return, and a registered one becomes a
  // cancellation.
  for (const fiscal::nfe::EventoNFe& evento : fiscal::nfe::LerEventosNFe(texto)) {
    if (!evento.Cancelamento()) continue;
    if (evento.tpAmb == fiscal::TfcTipoAmbiente::taHomologacao) {
      leitura.Ocorrer(TipoOcorrencia::Homologacao,
                      "evento de cancelamento em homologação (ambiente de testes)", evento.chNFe);
    } else if (!evento.Registrado()) {
      leitura.Ocorrer(TipoOcorrencia::NaoRegistrado,
                      evento.temRetorno
                          ? "evento de cancelamento recusado pela SEFAZ: situação " +
                                Numero(evento.cStat) + " (" + evento.xMotivo +
                                "); a nota não foi cancelada"
                          : "evento de cancelamento sem o retorno da SEFAZ: a nota não foi "
                            "cancelada",
                      evento.chNFe);
    } else {
      // chNFeRef goes into chaveSubstituta.
      leitura.lido.cancelamentos.push_back({evento.chNFe, evento.chNFeRef});
    }
  }
}

// Follows the same three cases as an event, but never records a substitute key.
void LerCancelamentoAntigo(const std::string& texto, Leitura& leitura) {
  const fiscal::nfe::CancelamentoNFe cancelamento = fiscal::nfe::LerCancelamentoNFe(texto);
  if (cancelamento.tpAmb == fiscal::TfcTipoAmbiente::taHomologacao) {
    leitura.Ocorrer(TipoOcorrencia::Homologacao, "cancelamento em homologação (ambiente de testes)",
                    cancelamento.chNFe);
  } else if (!cancelamento.Homologado()) {
    leitura.Ocorrer(TipoOcorrencia::NaoRegistrado,
                    cancelamento.temRetorno
                        ? "cancelamento recusado pela SEFAZ: situação " +
                              Numero(cancelamento.cStat) + " (" + cancelamento.xMotivo + ")"
                        : "pedido de cancelamento sem o retorno da SEFAZ: a nota não foi "
                          "cancelada",
                    cancelamento.chNFe);
  } else {
    leitura.lido.cancelamentos.push_back({cancelamento.chNFe, {}});
  }
}

void LerInutilizacao(const std::string& bytes, fiscal::nfe::TinutNFe& inutilizacao,
                     Leitura& leitura) {
  inutilizacao.LerBytes(bytes);
  const fiscal::nfe::TRetInutNFe& retorno = inutilizacao.RetInutNFe;
  // Trecho(Id, 3, 44) skips the Id's first two characters and keeps the next 44 as the key.
  InutilizacaoLida lida{Trecho(retorno.Id, 3, 44), retorno.nProt, retorno.nNFIni, retorno.nNFFin};
  const std::string faixa = Numero(lida.inicial) + " a " + Numero(lida.final);
  // The checks run in order: test environment, then another model, then a cStat other than 102.
  // Only a range that passes all three is kept.
  if (retorno.tpAmb == fiscal::TfcTipoAmbiente::taHomologacao) {
    leitura.Ocorrer(TipoOcorrencia::Homologacao,
                    "inutilização dos números " + faixa + " em homologação (ambiente de testes)",
                    lida.chave);
  } else if (retorno.Modelo != kModeloNFCe) {
    leitura.Ocorrer(TipoOcorrencia::OutroTipo,
                    "inutilização de números do modelo " + Numero(retorno.Modelo) +
                        ": só as NFC-e (modelo 65) são conferidas",
                    lida.chave);
  } else if (retorno.cStat != 102) {
    leitura.Ocorrer(TipoOcorrencia::NaoRegistrado,
                    "inutilização dos números " + faixa + " não homologada: situação " +
                        Numero(retorno.cStat) + " (" + retorno.xMotivo + ")",
                    lida.chave);
  } else {
    leitura.lido.inutilizacao = std::move(lida);
  }
}

void LerCFe(TipoDocumento tipo, const std::string& bytes, fiscal::cfe::TCFe& cfe,
            Leitura& leitura) {
  // The text form is used both to load the model and for the chCanc search below.
  const std::string texto = fiscal::TextoDoDocumento(bytes);
  cfe.Clear();
  cfe.SetXMLString(texto);
  const DocumentoLido documento = DocumentoDoCFe(cfe);
  // Test CF-e and test cancellation receipts are both left out, with their key added to
  // chavesExcluidas.
  if (cfe.ide.tpAmb == fiscal::TfcTipoAmbiente::taHomologacao) {
    leitura.lido.chavesExcluidas.push_back(documento.chave);
    leitura.Ocorrer(TipoOcorrencia::Homologacao,
                    std::string(tipo == TipoDocumento::CFeCanc ? "cancelamento de CF-e" : "CF-e") +
                        " emitido em homologação (ambiente de testes): não é uma venda",
                    documento.chave, documento.numero);
    return;
  }
  if (tipo == TipoDocumento::CFe) {
    // The fields are the document, no written keys, the SAT serial as serie, and comResposta true;
    // a SAT receipt read here is always Transmitida.
    DocumentoCompleto completo{documento, {}, cfe.ide.nserieSAT, true};
    completo.documento.situacao = kSituacaoTransmitida;
    leitura.lido.documentos.push_back(std::move(completo));
    return;
  }
  // A receipt without chCanc cannot name the coupon it cancels, so it becomes a finding and
  // nothing is kept.
  const std::string cancelada = fiscal::cfe::ChaveCancelada(texto);
  if (cancelada.empty()) {
    leitura.Ocorrer(TipoOcorrencia::ArquivoIlegivel,
                    "cancelamento de CF-e sem a chave do cupom cancelado (atributo chCanc)",
                    documento.chave, documento.numero);
    return;
  }
  // A receipt both records itself and registers a cancellation of the key it names.
  leitura.lido.cupomDeCancelamento =
      table::CupomDeCancelamento{documento.chave, cancelada, documento.numero, cfe.ide.nserieSAT};
  leitura.lido.cancelamentos.push_back({cancelada, {}});
}

}  // namespace

// Per-reader state kept behind a pointer; one instance serves one thread, since its models and
// buffers are reused across documents.
struct LeitorCompleto::Modelos {
  fiscal::cfe::TFiscalSAT FiscalSAT1;
  fiscal::nfe::TFiscalNFe FiscalNFe1;
  LeitorZip zip;
  fiscal::TLeituraEmLote lote;
  std::string lidos;  // bytes taken from `lote` on their way to `arquivo`
  fiscal::TArquivoAberto arquivo;
  const Origem* origemAberta = nullptr;  // whose file `arquivo` holds open
  // Bytes of the entry being read; each Ler overwrites them.
  std::string bytes;
};

LeitorCompleto::LeitorCompleto(TipoXML tipo, bool incluirProdutos)
    : tipo_(tipo), incluirProdutos_(incluirProdutos), modelos_(std::make_unique<Modelos>()) {
  // Only what DocumentoDaNFe and LerNFe take.
  modelos_->FiscalNFe1.NotasFiscais.SomenteConferencia = true;
}

LeitorCompleto::~LeitorCompleto() = default;

// At most kArquivosPorLote files are batched. Archive members, and files beyond that count, are
// read on their own by Tamanho and Ler.
void LeitorCompleto::Preparar(std::span<const Origem> origens) {
  std::array<const std::string*, fiscal::TLeituraEmLote::kArquivosPorLote> arquivos{};
  std::size_t quantos = 0;
  for (const Origem& origem : origens) {
    if (quantos < arquivos.size() && !origem.membro) arquivos[quantos++] = &origem.arquivo;
  }
  modelos_->lote.Ler(std::span(arquivos.data(), quantos));
}

std::uint64_t LeitorCompleto::Tamanho(const Origem& origem) {
  // A member's size comes from the archive listing, or is 0 when unknown. A size of 0 always fits
  // beside the bytes being read, so such a member never waits for room.
  if (origem.membro) return origem.membro->tamanho.value_or(0);
  // A file already read in the batch is adopted from memory; otherwise it is opened now. In both
  // cases origemAberta marks it, so the Ler that follows does not open it again.
  if (modelos_->lote.Tomar(origem.arquivo, modelos_->lidos)) {
    modelos_->arquivo.Adotar(origem.arquivo, modelos_->lidos);
  } else {
    modelos_->arquivo.Abrir(origem.arquivo);
  }
  modelos_->origemAberta = &origem;
  return modelos_->arquivo.Tamanho();
}

LidoCompleto LeitorCompleto::Ler(const Origem& origem) {
  Leitura leitura(origem);
  std::string& bytes = modelos_->bytes;
  try {
    if (origem.membro) {
      modelos_->zip.Ler(origem.arquivo, *origem.membro, fiscal::kTamanhoMaximoArquivo, bytes);
    } else {
      // The file is opened here when Tamanho was not called for this origin, as when reading
      // without workers. origemAberta is then cleared, so a stale pointer can never skip a later
      // open.
      if (modelos_->origemAberta != &origem) modelos_->arquivo.Abrir(origem.arquivo);
      modelos_->origemAberta = nullptr;
      modelos_->arquivo.LerBytes(bytes);
    }
    // The kind is told from the content alone, never from the file name.
    const fiscal::IdentificacaoDocumento identificacao = fiscal::IdentificarDocumento(bytes);
    const TipoDocumento tipo = identificacao.tipo;
    const bool cfe = tipo == TipoDocumento::CFe || tipo == TipoDocumento::CFeCanc;
    if (tipo == TipoDocumento::Desconhecido) {
      leitura.Ocorrer(
          TipoOcorrencia::NaoEhDocumento,
          identificacao.elemento.empty()
              ? "não é um documento XML"
              : "não é um documento fiscal conhecido (elemento <" + identificacao.elemento + ">)");
    } else if (cfe != (tipo_ == TipoXML::SAT)) {
      leitura.Ocorrer(TipoOcorrencia::OutroTipo,
                      (cfe ? std::string("documento de CF-e SAT (<")
                           : std::string("documento de NF-e/NFC-e (<")) +
                          identificacao.elemento + ">) numa conferência do tipo " +
                          (tipo_ == TipoXML::SAT ? "SAT" : "NFCe") + ": escolha o tipo " +
                          (cfe ? "SAT" : "NFCe") + " para conferi-lo");
    } else if (cfe) {
      LerCFe(tipo, bytes, modelos_->FiscalSAT1.CFe(), leitura);
    } else {
      switch (tipo) {
        case TipoDocumento::NFe:
          LerNFe(bytes, incluirProdutos_, modelos_->FiscalNFe1.NotasFiscais, leitura);
          // Some systems append the cancellation's return to the authorised document.
          if (bytes.find("<retEvento") != std::string::npos) {
            LerEventos(fiscal::TextoDoDocumento(bytes), leitura);
          }
          break;
        case TipoDocumento::Evento:
          LerEventos(fiscal::TextoDoDocumento(bytes), leitura);
          break;
        case TipoDocumento::Inutilizacao:
          LerInutilizacao(bytes, modelos_->FiscalNFe1.InutNFe, leitura);
          break;
        // A request without the authority's return proves nothing, so it only becomes a finding.
        case TipoDocumento::PedidoInutilizacao:
          leitura.Ocorrer(TipoOcorrencia::NaoRegistrado,
                          "pedido de inutilização sem o retorno da SEFAZ: os números não foram "
                          "inutilizados");
          break;
        case TipoDocumento::CancelamentoNFe:
          LerCancelamentoAntigo(fiscal::TextoDoDocumento(bytes), leitura);
          break;
        // Other kinds add neither rows nor findings.
        default:
          break;
      }
    }
  } catch (const std::exception& erro) {
    leitura.Ocorrer(TipoOcorrencia::ArquivoIlegivel, erro.what());
  }
  return std::move(leitura.lido);
}

}  // namespace ruz::engine
