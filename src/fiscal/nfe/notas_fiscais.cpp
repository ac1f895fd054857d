#include "fiscal/nfe/notas_fiscais.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <stdexcept>

#include "base/text_encoding.h"
#include "fiscal/arquivo_texto.h"

namespace ruz::fiscal::nfe {
namespace {

constexpr std::size_t npos = std::u32string_view::npos;

bool EhBranco(char32_t c) {
  return c <= U' ';
}

// Case-insensitive (A to Z) search for a lower-case ASCII mark.
bool ContemSemCaixa(std::string_view texto, std::string_view marca) {
  const auto igual = [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  };
  return std::search(texto.begin(), texto.end(), marca.begin(), marca.end(), igual) != texto.end();
}

// The model number of a document model: the value of its text ("55", "65").
int NumeroDoModelo(TfcModeloDF modelo) {
  const std::string texto = ModeloDFToStr(modelo);
  int numero = 0;
  std::from_chars(texto.data(), texto.data() + texto.size(), numero);
  return numero;
}

// The next position of `marca` in `texto` at or after `inicio`, reusing the last answer while it
// still lies ahead, so that walking a text with many documents stays linear.
class TProximaMarca {
 public:
  TProximaMarca(std::u32string_view texto, std::u32string_view marca)
      : texto_(texto), marca_(marca), posicao_(texto.find(marca)) {}

  std::size_t Desde(std::size_t inicio) {
    if (posicao_ != npos && posicao_ < inicio) posicao_ = texto_.find(marca_, inicio);
    return posicao_;
  }

 private:
  std::u32string_view texto_;
  std::u32string_view marca_;
  std::size_t posicao_;
};

}  // namespace

// ---- NotaFiscal ----

NotaFiscal::NotaFiscal(const TConfiguracoesNFe& configuracoes) {
  NFe.Ide.modelo = NumeroDoModelo(configuracoes.ModeloDF);
  NFe.infNFe.SetVersao(VersaoDFToDbl(configuracoes.VersaoDF));
  NFe.Ide.tpNF = tnSaida;
  NFe.Ide.indPag = ipVista;
  NFe.Ide.verProc = configuracoes.VersaoProcesso;
  NFe.Ide.tpAmb = configuracoes.Ambiente;
  NFe.Ide.tpEmis = configuracoes.FormaEmissao;
  NFe.Emit.EnderEmit.xPais = kNomePaisBrasil;
  NFe.Emit.EnderEmit.cPais = kCodigoPaisBrasil;
  NFe.Emit.EnderEmit.nro = "SEM NUMERO";
  NFe.Dest.EnderDest.xPais = kNomePaisBrasil;
  NFe.Dest.EnderDest.cPais = kCodigoPaisBrasil;
}

bool NotaFiscal::LerXML(std::string_view AXML) {
  NFeR.Leitor.Arquivo = AXML;
  NFeR.LerXml();
  XMLOriginal = AXML;
  XMLAssinado = ContemSemCaixa(AXML, "<signature") ? XMLOriginal : std::string();
  return true;
}

std::string NotaFiscal::GerarXML() {
  const std::string idAnterior = NFe.infNFe.ID;
  const auto guardarAlertas = [this] {
    Alertas.clear();
    for (const std::string& alerta : NFeW.ListaDeAlertas) Alertas += alerta + "\n";
  };
  try {
    NFeW.GerarXml();
  } catch (...) {
    guardarAlertas();
    throw;
  }
  if (!NomeArq.empty() && NFe.infNFe.ID != idAnterior) {
    const std::filesystem::path pasta = std::filesystem::path(NomeArq).parent_path();
    NomeArq = (pasta / (NFe.infNFe.ID.substr(3) + "-nfe.xml")).string();
  }
  guardarAlertas();
  return XMLOriginal;
}

// ---- TNotasFiscais ----

bool TNotasFiscais::LoadFromFile(const std::filesystem::path& CaminhoArquivo, bool AGerarNFe) {
  const std::u32string texto = base::DecodeUtf8(LerBytesDoArquivo(CaminhoArquivo.string()));
  const std::size_t primeiro = Count();
  const bool carregou = CarregarDocumentos(texto, AGerarNFe);
  if (carregou) {
    for (std::size_t i = primeiro; i < Count(); ++i) GetItem(i).NomeArq = CaminhoArquivo.string();
  }
  return carregou;
}

bool TNotasFiscais::LoadFromString(std::string_view AXMLString, bool AGerarNFe) {
  return CarregarDocumentos(base::DecodeUtf8(AXMLString), AGerarNFe);
}

bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
  AStream.clear();
  AStream.seekg(0);
  const std::string bytes{std::istreambuf_iterator<char>(AStream),
                          std::istreambuf_iterator<char>()};
  return CarregarDocumentos(base::DecodeWin1252(bytes), AGerarNFe);
}

// The remaining text runs from `inicio` to `fim`. It is trimmed of blanks and control
// characters after each document is taken (not before the first one), and a document ends one
// character past its closing tag when the remaining text has one. The closing tags hold no
// blank, so one found after `inicio` always lies before `fim`.
bool TNotasFiscais::CarregarDocumentos(std::u32string_view texto, bool AGerarNFe) {
  static constexpr std::u32string_view kFimNFe = U"</NFe>";
  static constexpr std::u32string_view kFimNfeProc = U"</nfeProc>";
  TProximaMarca fimNFe(texto, kFimNFe);
  TProximaMarca fimNfeProc(texto, kFimNfeProc);
  std::size_t inicio = 0;
  std::size_t fim = texto.size();

  for (std::size_t n = fimNFe.Desde(inicio); n != npos; n = fimNFe.Desde(inicio)) {
    const std::size_t p = fimNfeProc.Desde(inicio);
    const std::size_t fimDaMarca = p != npos ? p + kFimNfeProc.size() : n + kFimNFe.size();
    const std::size_t tamanho = std::min(fimDaMarca + 1, fim) - inicio;
    const std::string documento = base::EncodeWin1252(texto.substr(inicio, tamanho), '?');

    inicio = fimDaMarca;
    while (fim > inicio && EhBranco(texto[fim - 1])) --fim;
    while (inicio < fim && EhBranco(texto[inicio])) ++inicio;

    NotaFiscal& nota = Add();
    nota.LerXML(documento);
    if (AGerarNFe) nota.GerarXML();
  }
  return Count() > 0;
}

}  // namespace ruz::fiscal::nfe
