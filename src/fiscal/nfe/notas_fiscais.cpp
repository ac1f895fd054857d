#include "fiscal/nfe/notas_fiscais.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <stdexcept>

#include "fiscal/arquivo_texto.h"

namespace ruz::fiscal::nfe {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool EhBranco(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Whether "<signature" is written in the text, in any letter case.
bool TemAssinatura(const TTexto& texto) {
  return !texto.empty() &&
         texto.Indice().ExisteAberturaComecandoCom(texto.Inteiro(), "signature", texto.Inicio(),
                                                   texto.Inicio() + texto.size());
}

// The model number of a document model: the value of its text ("55", "65").
int NumeroDoModelo(TfcModeloDF modelo) {
  const std::string texto = ModeloDFToStr(modelo);
  int numero = 0;
  std::from_chars(texto.data(), texto.data() + texto.size(), numero);
  return numero;
}

// The first closing tag `marca` of the text from `de`, with the text's tag index.
std::size_t ProcuraFechamento(const TTexto& texto, std::string_view marca, std::size_t de) {
  if (de >= texto.size()) return npos;
  const std::size_t p = texto.Indice().Procura(texto.Inteiro(), marca, texto.Inicio() + de,
                                               texto.Inicio() + texto.size(), false);
  return p == npos ? npos : p - texto.Inicio();
}

}  // namespace

// ---- NotaFiscal ----

NotaFiscal::NotaFiscal(const TConfiguracoesNFe& configuracoes) {
  NFe.Ide.modelo = NumeroDoModelo(configuracoes.ModeloDF);
  NFe.infNFe.SetVersao(VersaoDFToDbl(configuracoes.VersaoDF));
  NFe.Ide.tpNF = TfcTipoNFe::tnSaida;
  NFe.Ide.indPag = TfcIndicadorPagamento::ipVista;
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
  return LerXML(TTexto(AXML));
}

bool NotaFiscal::LerXML(const TTexto& AXML) {
  NFeR.Leitor.Arquivo = AXML;
  NFeR.LerXml();
  XMLOriginal = AXML.Vista();
  XMLAssinado = TemAssinatura(AXML) ? XMLOriginal : std::string();
  return true;
}

std::string NotaFiscal::GerarXML() {
  AtualizarChave();
  return XMLOriginal;
}

void NotaFiscal::AtualizarChave() {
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
}

// ---- TNotasFiscais ----

bool TNotasFiscais::LoadFromFile(const std::filesystem::path& CaminhoArquivo, bool AGerarNFe) {
  TArquivoAberto arquivo;
  arquivo.Abrir(CaminhoArquivo.string());
  return LoadFromFile(arquivo, AGerarNFe);
}

bool TNotasFiscais::LoadFromFile(TArquivoAberto& Arquivo, bool AGerarNFe) {
  TTexto texto;
  texto.Preencher([&Arquivo](std::string& bytes) {
    Arquivo.LerBytes(bytes);
    Utf8ParaWin1252(bytes);
  });
  const std::size_t primeiro = Count();
  const bool carregou = CarregarDocumentos(texto, AGerarNFe);
  if (carregou) {
    for (std::size_t i = primeiro; i < Count(); ++i) GetItem(i).NomeArq = Arquivo.Caminho();
  }
  return carregou;
}

bool TNotasFiscais::LoadFromString(std::string_view AXMLString, bool AGerarNFe) {
  TTexto texto;
  texto.Preencher([AXMLString](std::string& bytes) {
    bytes.assign(AXMLString);
    Utf8ParaWin1252(bytes);
  });
  return CarregarDocumentos(texto, AGerarNFe);
}

// The stream's bytes are already the 8-bit text the documents are read in.
bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
  AStream.clear();
  AStream.seekg(0);
  TTexto texto;
  texto.Preencher([&AStream](std::string& bytes) {
    bytes.assign(std::istreambuf_iterator<char>(AStream), std::istreambuf_iterator<char>());
  });
  return CarregarDocumentos(texto, AGerarNFe);
}

// The remaining text runs from `inicio` to `fim`. It is trimmed of blanks and control
// characters after each document is taken (not before the first one), and a document ends one
// character past its closing tag when the remaining text has one. The closing tags hold no
// blank, so one found after `inicio` always lies before `fim`. Every character of the loaded
// text is one byte, as it was one character of the file, so positions count characters.
bool TNotasFiscais::CarregarDocumentos(const TTexto& texto, bool AGerarNFe) {
  static constexpr std::string_view kFimNFe = "</NFe>";
  static constexpr std::string_view kFimNfeProc = "</nfeProc>";
  std::size_t inicio = 0;
  std::size_t fim = texto.size();

  for (std::size_t n = ProcuraFechamento(texto, kFimNFe, inicio); n != npos;
       n = ProcuraFechamento(texto, kFimNFe, inicio)) {
    const std::size_t p = ProcuraFechamento(texto, kFimNfeProc, inicio);
    const std::size_t fimDaMarca = p != npos ? p + kFimNfeProc.size() : n + kFimNFe.size();
    const std::size_t tamanho = std::min(fimDaMarca + 1, fim) - inicio;
    const TTexto documento = texto.Trecho(inicio, tamanho);

    inicio = fimDaMarca;
    while (fim > inicio && EhBranco(texto[fim - 1])) --fim;
    while (inicio < fim && EhBranco(texto[inicio])) ++inicio;

    NotaFiscal& nota = Add();
    nota.NFeR.SomenteConferencia = SomenteConferencia;
    nota.LerXML(documento);
    if (AGerarNFe) nota.AtualizarChave();
  }
  return Count() > 0;
}

}  // namespace ruz::fiscal::nfe
