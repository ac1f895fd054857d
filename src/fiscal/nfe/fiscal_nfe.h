#pragma once

#include "fiscal/nfe/inut_nfe.h"
#include "fiscal/nfe/notas_fiscais.h"

namespace ruz::fiscal::nfe {

// The NF-e component: owner of the loaded NF-e documents and of the voiding record, and source
// of the settings that preset a new document. The window (or the engine) owns one instance.
class TFiscalNFe {
 public:
  TFiscalNFe() = default;
  TFiscalNFe(const TFiscalNFe&) = delete;
  TFiscalNFe& operator=(const TFiscalNFe&) = delete;

  TConfiguracoesNFe Configuracoes;
  TNotasFiscais NotasFiscais{Configuracoes};
  TinutNFe InutNFe;
};

}  // namespace ruz::fiscal::nfe
