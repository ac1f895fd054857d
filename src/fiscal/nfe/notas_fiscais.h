#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

#include "fiscal/arquivo_texto.h"
#include "fiscal/colecao.h"
#include "fiscal/conversao.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/nfe/nfe_r.h"
#include "fiscal/nfe/nfe_w.h"

namespace ruz::fiscal::nfe {

// Settings of the NF-e component that preset a new document. Every document that has an "ide"
// group overwrites them.
struct TConfiguracoesNFe {
  TfcModeloDF ModeloDF = TfcModeloDF::moNFCe;
  TfcVersaoDF VersaoDF = TfcVersaoDF::ve310;
  TfcTipoAmbiente Ambiente = TfcTipoAmbiente::taProducao;
  TfcTipoEmissao FormaEmissao = TfcTipoEmissao::teNormal;
  std::string VersaoProcesso = "Ruziredazo de XML";
};

// One loaded document: its model with the reader and the writer bound to it, and the text it
// was read from.
class NotaFiscal {
 public:
  // The model with the defaults of TNFe, then the presets: model, layout version, environment
  // and emission type from the settings, an outgoing cash sale, the default process version and
  // "SEM NUMERO" as the issuer's street number.
  explicit NotaFiscal(const TConfiguracoesNFe& configuracoes);
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  // Reads one document's 8-bit (Windows-1252) text into NFe and keeps the text. Returns true;
  // a failed reading throws (see TNFeR) and keeps nothing.
  bool LerXML(std::string_view AXML);
  // The same with the text the scanner is to hold, shared instead of copied.
  bool LerXML(const TTexto& AXML);

  // Recomputes the access key from the document's fields, with cDV, cNF and the ICMS codes
  // (see TNFeW), and returns the document's text, which is kept as read. When the key changed
  // and NomeArq is set, NomeArq becomes the name the key gives ("<44 digits>-nfe.xml" in the
  // same folder). Fails when the key cannot be composed; Alertas then holds the warning.
  std::string GerarXML();
  // What GerarXML does, without the copy of the text it returns.
  void AtualizarChave();

  TNFe NFe;
  TNFeW NFeW{NFe};
  TNFeR NFeR{NFe};
  // The document's 8-bit text when it carries a signature, else empty.
  std::string XMLAssinado;
  // The document's 8-bit text as read.
  std::string XMLOriginal;
  // The writer's warnings of the last GerarXML, one per line.
  std::string Alertas;
  // Validation results; nothing in this system fills them.
  std::string ErroValidacao;
  std::string ErroValidacaoCompleto;
  std::string ErroRegrasdeNegocios;
  // The file the document was loaded from (UTF-8 path).
  std::string NomeArq;
};

// The loaded NF-e documents, in load order.
class TNotasFiscais {
 public:
  explicit TNotasFiscais(const TConfiguracoesNFe& configuracoes) : configuracoes_(configuracoes) {}
  TNotasFiscais(const TNotasFiscais&) = delete;
  TNotasFiscais& operator=(const TNotasFiscais&) = delete;

  NotaFiscal& Add() { return notas_.Add(configuracoes_); }

  // Documents loaded from now on are read for the conference only (TNFeR::SomenteConferencia).
  bool SomenteConferencia = false;
  // Zero-based; a position outside the collection fails with std::out_of_range.
  NotaFiscal& GetItem(std::size_t Index) { return notas_.Items(Index); }
  NotaFiscal& operator[](std::size_t Index) { return notas_.Items(Index); }
  std::size_t Count() const { return notas_.Count(); }
  void Clear() { notas_.Clear(); }

  // Reads the file's bytes as UTF-8 (invalid sequences become U+FFFD, whatever the XML
  // declaration says) and loads them with LoadFromString; the documents added get NomeArq.
  // Fails with std::runtime_error when the file cannot be read or is larger than any fiscal
  // document (kTamanhoMaximoArquivo), before anything is added.
  bool LoadFromFile(const std::filesystem::path& CaminhoArquivo, bool AGerarNFe = true);
  // The same with a file already opened (see TArquivoAberto); NomeArq is its path.
  bool LoadFromFile(TArquivoAberto& Arquivo, bool AGerarNFe = true);

  // Splits the UTF-8 text into documents, each ending at "</nfeProc>" when the remaining text
  // holds one, else at "</NFe>" (one character past the closing tag is kept), converts each to
  // Windows-1252 ("?" for what it cannot hold), adds a NotaFiscal, reads it and, when AGerarNFe
  // is true, runs its GerarXML (AtualizarChave). Text without "</NFe>" adds nothing. A failure ends
  // the load with that error: the documents added so far stay (the failed one partly filled) and
  // the rest of the text is not read. Returns whether the collection holds any document.
  bool LoadFromString(std::string_view AXMLString, bool AGerarNFe = true);

  // As LoadFromString, with the stream's bytes (from its start) taken as Windows-1252 text.
  bool LoadFromStream(std::istream& AStream, bool AGerarNFe = true);

 private:
  bool CarregarDocumentos(const TTexto& texto, bool AGerarNFe);

  const TConfiguracoesNFe& configuracoes_;
  TColecao<NotaFiscal> notas_;
};

}  // namespace ruz::fiscal::nfe
