#include "fiscal/cfe/cfe.h"
#include "fiscal/cfe/cfe_r.h"

namespace ruz::fiscal::cfe {

bool TCFe::LoadFromFile(const std::string& AFileName) {
  TCFeR leitor(*this);
  leitor.Leitor.CarregarArquivo(AFileName);
  Ler(leitor);
  NomeArquivo = AFileName;
  return true;
}

void TCFe::SetXMLString(const std::string& AValue) {
  TCFeR leitor(*this);
  leitor.Leitor.Arquivo = AValue;
  Ler(leitor);
}

// The reader gives the scanner its document back after the items, so that is the text read.
void TCFe::Ler(TCFeR& leitor) {
  leitor.LerXml();
  FXMLOriginal = leitor.Leitor.Arquivo.Vista();
}

}  // namespace ruz::fiscal::cfe
