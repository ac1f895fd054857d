#include "fiscal/nfe/nfe.h"

#include <charconv>

namespace ruz::fiscal::nfe {

std::string TInfNFe::VersaoStr() const {
  // Room for the longest double written in fixed notation.
  char numero[400];
  const auto fim =
      std::to_chars(numero, numero + sizeof numero, Versao(), std::chars_format::fixed, 2).ptr;
  return "versao=\"" + std::string(numero, fim) + "\"";
}

TNFe::TNFe() {
  Emit.EnderEmit.cPais = kCodigoPaisBrasil;
  Emit.EnderEmit.xPais = kNomePaisBrasil;
  Dest.EnderDest.cPais = kCodigoPaisBrasil;
  Dest.EnderDest.xPais = kNomePaisBrasil;
}

}  // namespace ruz::fiscal::nfe
