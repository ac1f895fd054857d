/*
 * Pulls NF-e events and old-layout cancellations out of a document's 8-bit text. Grupos cuts the
 * text into each occurrence of a tag, TGrupo loads one piece into its own scanner, and TCampos
 * reads fields from it. Requests are read before returns so that each return can take the
 * substitute key of the request it answers.
 */
#include "fiscal/nfe/eventos.h"

#include <algorithm>

#include "fiscal/campos.h"
#include "fiscal/leitor.h"
#include "fiscal/nfe/ocorrencias.h"

namespace ruz::fiscal::nfe {
namespace {

// A scanner on one group of the text, positioned on its "infEvento" (or "infCanc") child, or on
// the whole group when it has none.
class TGrupo {
 public:
  TGrupo(std::string grupo, std::string_view filho) {
    leitor_.Arquivo = std::move(grupo);
    // Without the child, fields are read from the whole piece, so a group laid out without it
    // still yields its tags.
    if (leitor_.rExtrai(1, filho).empty()) leitor_.Grupo = leitor_.Arquivo;
  }
  TCampos Campos() const { return TCampos(leitor_); }

 private:
  TLeitor leitor_;
};

// Every occurrence of `tag` in the text, as separate texts.
std::vector<std::string> Grupos(const std::string& texto, std::string_view tag) {
  std::vector<std::string> grupos;
  TOcorrencias ocorrencias(texto, tag);
  // An empty result from Proxima ends the scan.
  for (std::string grupo = ocorrencias.Proxima(); !grupo.empty(); grupo = ocorrencias.Proxima()) {
    grupos.push_back(std::move(grupo));
  }
  return grupos;
}

}  // namespace

std::vector<EventoNFe> LerEventosNFe(const std::string& texto) {
  std::vector<EventoNFe> pedidos;
  for (std::string& grupo : Grupos(texto, "evento")) {
    const TGrupo evento(std::move(grupo), "infEvento");
    const TCampos c = evento.Campos();
    EventoNFe pedido;
    pedido.chNFe = c.Str("chNFe");
    pedido.tpEvento = c.Int("tpEvento");
    pedido.chNFeRef = c.Str("chNFeRef");
    pedido.tpAmb = c.Cod<TfcTipoAmbiente>("tpAmb");
    pedidos.push_back(std::move(pedido));
  }

  std::vector<EventoNFe> eventos;
  // Marks the requests a return has claimed, so two returns with the same key and type take two
  // different requests, in order.
  std::vector<bool> respondido(pedidos.size(), false);
  for (std::string& grupo : Grupos(texto, "retEvento")) {
    const TGrupo retorno(std::move(grupo), "infEvento");
    const TCampos c = retorno.Campos();
    EventoNFe evento;
    evento.chNFe = c.Str("chNFe");
    evento.tpEvento = c.Int("tpEvento");
    evento.tpAmb = c.Cod<TfcTipoAmbiente>("tpAmb");
    evento.temRetorno = true;
    evento.cStat = c.Int("cStat");
    evento.xMotivo = c.Str("xMotivo");
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
      if (!respondido[i] && pedidos[i].chNFe == evento.chNFe &&
          pedidos[i].tpEvento == evento.tpEvento) {
        respondido[i] = true;
        // A return's chNFeRef is never read from the return itself; it comes only from the request
        // it answers.
        evento.chNFeRef = pedidos[i].chNFeRef;
        break;
      }
    }
    eventos.push_back(std::move(evento));
  }
  // Requests no return answered follow the returns, in their order, with temRetorno false.
  for (std::size_t i = 0; i < pedidos.size(); ++i) {
    if (!respondido[i]) eventos.push_back(std::move(pedidos[i]));
  }
  return eventos;
}

CancelamentoNFe LerCancelamentoNFe(const std::string& texto) {
  CancelamentoNFe cancelamento;
  std::vector<std::string> retornos = Grupos(texto, "retCancNFe");
  cancelamento.temRetorno = !retornos.empty();
  // Without a return the whole text is scanned, so the request's key and environment are still
  // read.
  const TGrupo grupo(cancelamento.temRetorno ? std::move(retornos.front()) : std::string(texto),
                     "infCanc");
  const TCampos c = grupo.Campos();
  cancelamento.chNFe = c.Str("chNFe");
  cancelamento.tpAmb = c.Cod<TfcTipoAmbiente>("tpAmb");
  // Status and reason are read only from a return; a lone request keeps 0 and an empty reason.
  if (cancelamento.temRetorno) {
    cancelamento.cStat = c.Int("cStat");
    cancelamento.xMotivo = c.Str("xMotivo");
  }
  return cancelamento;
}

}  // namespace ruz::fiscal::nfe
