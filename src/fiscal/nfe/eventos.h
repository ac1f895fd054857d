#pragma once

// The events of NF-e documents that a file holds — a "procEventoNFe" (the event and its return),
// a lone "evento" or "retEvento", a batch return, or a return appended to an "nfeProc" — and the
// cancellations of the layouts before events ("procCancNFe", "retCancNFe").

#include <string>
#include <vector>

#include "fiscal/conversao.h"

namespace ruz::fiscal::nfe {

inline constexpr int kEventoCancelamento = 110111;
inline constexpr int kEventoCancelamentoPorSubstituicao = 110112;

struct EventoNFe {
  std::string chNFe;  // the document the event is about
  int tpEvento = 0;
  std::string chNFeRef;  // a cancellation by substitution: the substitute document's key
  TfcTipoAmbiente tpAmb = TfcTipoAmbiente::taProducao;
  bool temRetorno = false;  // the authority's return is in the file
  int cStat = 0;            // the return's status
  std::string xMotivo;

  bool Cancelamento() const {
    return tpEvento == kEventoCancelamento || tpEvento == kEventoCancelamentoPorSubstituicao;
  }
  // Registered by the authority: 135 (linked to the document), 136 (registered, not linked),
  // 155 (cancellation out of time).
  bool Registrado() const { return temRetorno && (cStat == 135 || cStat == 136 || cStat == 155); }
};

// Every event of the text (8-bit, as the scanner reads it), returns first: each return with the
// request it answers when the file has it (same key and type), then the requests no return
// answers.
std::vector<EventoNFe> LerEventosNFe(const std::string& texto);

struct CancelamentoNFe {
  std::string chNFe;
  TfcTipoAmbiente tpAmb = TfcTipoAmbiente::taProducao;
  bool temRetorno = false;
  int cStat = 0;
  std::string xMotivo;

  // Accepted by the authority: 101 (cancellation homologated), 151 (homologated out of time),
  // 155 (cancellation out of time).
  bool Homologado() const { return temRetorno && (cStat == 101 || cStat == 151 || cStat == 155); }
};

// The cancellation of an old layout in the text: the return ("retCancNFe") when there is one,
// otherwise the request ("cancNFe").
CancelamentoNFe LerCancelamentoNFe(const std::string& texto);

}  // namespace ruz::fiscal::nfe
