#include "fiscal/arquivo_texto.h"
#include "fiscal/cfe/cfe.h"
#include "fiscal/cfe/cfe_r.h"

namespace ruz::fiscal::cfe {

bool TCFe::LoadFromFile(const std::string& AFileName) {
  SetXMLString(LerArquivoTexto(AFileName));
  NomeArquivo = AFileName;
  return true;
}

void TCFe::SetXMLString(const std::string& AValue) {
  TCFeR leitor(*this);
  leitor.Leitor.Arquivo = AValue;
  leitor.LerXml();
  FXMLOriginal = AValue;
}

}  // namespace ruz::fiscal::cfe
