#include "fiscal/cfe/cfe.h"
#include "fiscal/cfe/cfe_r.h"

namespace ruz::fiscal::cfe {

bool TCFe::LoadFromFile(const std::string& AFileName) {
  TArquivoAberto arquivo;
  arquivo.Abrir(AFileName);
  return LoadFromFile(arquivo);
}

bool TCFe::LoadFromFile(TArquivoAberto& Arquivo) {
  TCFeR leitor(*this);
  leitor.Leitor.CarregarArquivo(Arquivo);
  Ler(leitor);
  NomeArquivo = Arquivo.Caminho();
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
