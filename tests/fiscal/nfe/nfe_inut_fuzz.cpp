// Arbitrary text through the number-range voiding record. Its reading catches its own
// failures and reports them as a false result, so nothing may escape it.
// Built in the fuzz build (tests/fuzz); run with -dict=tests/fiscal/nfe/nfe.dict.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fiscal/nfe/inut_nfe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
  // One record reads the text twice, as the import reuses it from file to file: the second
  // reading must give the same fields as the first.
  ruz::fiscal::nfe::TinutNFe inut;
  const bool primeira = inut.LerXMLFromString(texto);
  const ruz::fiscal::nfe::TRetInutNFe antes = inut.RetInutNFe;
  const bool segunda = inut.LerXMLFromString(texto);
  const ruz::fiscal::nfe::TRetInutNFe& depois = inut.RetInutNFe;
  if (primeira != segunda || antes.Id != depois.Id || antes.nNFIni != depois.nNFIni ||
      antes.nNFFin != depois.nNFFin || antes.nProt != depois.nProt ||
      antes.dhRecbto != depois.dhRecbto || antes.xJust != depois.xJust) {
    __builtin_trap();
  }
  return 0;
}
