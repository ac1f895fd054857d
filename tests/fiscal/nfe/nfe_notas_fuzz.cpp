// Arbitrary text through the NF-e loader: splitting into documents, the reader with its item
// loop, and the key recomputation. Conversion errors and the reader's missing-attribute errors
// are expected answers to malformed text; a crash, a sanitizer report, a hang or a broken
// invariant below is a fault.
// Built in the fuzz build (tests/fuzz); run with -dict=tests/fiscal/nfe/nfe.dict.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fiscal/nfe/fiscal_nfe.h"

namespace {

void Exige(bool condicao) {
  if (!condicao) __builtin_trap();
}

bool SoDigitos(std::string_view texto) {
  for (char c : texto) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  // The first byte chooses whether the documents are regenerated.
  const bool gerar = (dados[0] & 1) != 0;
  const std::string_view texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);

  ruz::fiscal::nfe::TFiscalNFe fiscal;
  bool carregou = false;
  try {
    carregou = fiscal.NotasFiscais.LoadFromString(texto, gerar);
  } catch (const std::runtime_error&) {
    return 0;
  }
  Exige(carregou == (fiscal.NotasFiscais.Count() > 0));
  for (std::size_t i = 0; i < fiscal.NotasFiscais.Count(); ++i) {
    const ruz::fiscal::nfe::TNFe& nfe = fiscal.NotasFiscais[i].NFe;
    for (std::size_t k = 0; k < nfe.Det.Count(); ++k) {
      Exige(nfe.Det[k].Prod.nItem == static_cast<int>(k) + 1);
    }
    if (gerar) {
      const std::string_view id = nfe.infNFe.ID;
      Exige(id.size() == 47);
      if (nfe.infNFe.Versao() >= 2) {
        // "NFe" and 44 digits, the last one the check digit.
        Exige(id.substr(0, 3) == "NFe" && SoDigitos(id.substr(3)));
        Exige(nfe.Ide.cDV == id.back() - '0');
      } else {
        // The earlier layout's key; its numeric code may carry the sign of the -2 that stands
        // for an absent code.
        Exige(id.substr(0, 3) == "CTe");
      }
    }
  }
  return 0;
}
