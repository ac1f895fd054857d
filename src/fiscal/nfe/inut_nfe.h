#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "fiscal/conversao.h"
#include "fiscal/leitor.h"

namespace ruz::fiscal::nfe {

// The tax authority's answer to the voiding of a range of unused NF-e/NFC-e numbers, as read
// from a "procInutNFe" file (request "inutNFe" plus return "retInutNFe"), or from a file with
// only one of the two. Text fields hold UTF-8.
class TRetInutNFe {
 public:
  // Reads the document text in Leitor.Arquivo (8-bit, Windows-1252) into the fields: the
  // request's Id from "inutNFe", the other fields from "retInutNFe" (or, without one, from the
  // first "infInut"), the justification from the first "infInut". False when there is neither a
  // return nor an "infInut", or when a field fails to convert (a malformed dhRecbto); the fields
  // read before the failure keep their values.
  bool LerXml();

  std::string versao;
  // The request's Id as written ("ID" followed by 41 digits in a conforming file).
  std::string Id;
  TfcTipoAmbiente tpAmb = TfcTipoAmbiente::taProducao;
  std::string verAplic;
  TLeitor Leitor;
  int cStat{};
  std::string xMotivo;
  std::string xJust;
  int cUF{};
  int ano{};
  std::string CNPJ;
  int Modelo{};
  int Serie{};
  int nNFIni{};
  int nNFFin{};
  base::DateTime dhRecbto;
  std::string nProt;
};

// The voiding holder of the NF-e component. This system only reads voiding files: the request
// values keep their initial empty or 0 values, and each reading overwrites RetInutNFe.
class TinutNFe {
 public:
  // Reads the file as the fiscal document text of LerArquivoTexto (a byte-order mark selects
  // UTF-8 or UTF-16, otherwise the bytes are Windows-1252; lines rejoined with CR LF) and then
  // as LerXMLFromString. Fails with std::runtime_error, before RetInutNFe changes, when the
  // file cannot be read.
  bool LerXML(const std::filesystem::path& CaminhoArquivo);
  // The same for the bytes of a file already read (a member of an archive, say).
  bool LerBytes(std::string_view bytes);

  // Reads the UTF-8 text into a fresh record and copies its fields into RetInutNFe, so a value
  // the text lacks becomes empty or 0 there. Returns that record's LerXml result; never throws
  // for the text's content.
  bool LerXMLFromString(std::string_view AXML);

  const std::string& ID() const { return FIDInutilizacao; }

  TfcTipoAmbiente tpAmb = TfcTipoAmbiente::taProducao;
  int cUF{};
  int ano{};
  std::string CNPJ;
  int modelo{};
  int serie{};
  int nNFIni{};
  int nNFFin{};
  std::string xJust;
  double Versao{};
  TRetInutNFe RetInutNFe;

 private:
  bool LerTexto(const TTexto& texto8Bits);

  std::string FIDInutilizacao;
};

}  // namespace ruz::fiscal::nfe
