/*
 * Reads voiding files into TinutNFe::RetInutNFe. Each public reader only decides how the input
 * becomes 8-bit text (a file, raw bytes or a UTF-8 string) and hands it to LerTexto. LerTexto
 * parses a fresh TRetInutNFe with LerXml and copies its fields over.
 */
#include "fiscal/nfe/inut_nfe.h"

#include <exception>

#include "fiscal/arquivo_texto.h"
#include "fiscal/campos.h"

namespace ruz::fiscal::nfe {

bool TRetInutNFe::LerXml() {
  try {
    const TCampos c(Leitor);
    // Each rExtrai moves the scanner's group, so c reads from whichever group was extracted last.
    if (!Leitor.rExtrai(1, "inutNFe").empty()) Id = c.Atributo("Id=");
    // When retInutNFe is found, the second extraction is skipped, so a full file reads its fields
    // from the return; only a file without one falls back to infInut.
    if (Leitor.rExtrai(1, "retInutNFe").empty() && Leitor.rExtrai(1, "infInut").empty()) {
      return false;
    }
    versao = c.Atributo("versao=");
    tpAmb = c.Cod<TfcTipoAmbiente>("tpAmb");
    verAplic = c.Str("verAplic");
    cStat = c.Int("cStat");
    xMotivo = c.Str("xMotivo");
    cUF = c.Int("cUF");
    ano = c.Int("ano");
    CNPJ = c.Str("CNPJ");
    Modelo = c.Int("mod");
    Serie = c.Int("serie");
    nNFIni = c.Int("nNFIni");
    nNFFin = c.Int("nNFFin");
    dhRecbto = c.DatHor("dhRecbto");
    nProt = c.Str("nProt");
    // The first "infInut" of the file: in a full voiding file, the request's.
    if (!Leitor.rExtrai(1, "infInut").empty()) xJust = c.Str("xJust");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TinutNFe::LerXML(const std::filesystem::path& CaminhoArquivo) {
  TTexto texto;
  texto.Preencher([&CaminhoArquivo](std::string& destino) {
    LerArquivoTexto(CaminhoArquivo.string(), destino);
  });
  return LerTexto(texto);
}

bool TinutNFe::LerBytes(std::string_view bytes) {
  TTexto texto;
  texto.Preencher([bytes](std::string& destino) { TextoDoDocumento(bytes, destino); });
  return LerTexto(texto);
}

bool TinutNFe::LerXMLFromString(std::string_view AXML) {
  TTexto texto;
  texto.Preencher([AXML](std::string& destino) {
    destino.assign(AXML);
    // The scanner works on 8-bit text, so the UTF-8 input is converted back first.
    Utf8ParaWin1252(destino);
  });
  return LerTexto(texto);
}

bool TinutNFe::LerTexto(const TTexto& texto8Bits) {
  TRetInutNFe lido;
  // The fields are copied whether LerXml succeeded or not, so a failed read still overwrites
  // RetInutNFe with what it got before failing.
  lido.Leitor.Arquivo = texto8Bits;
  const bool resultado = lido.LerXml();

  TRetInutNFe& ret = RetInutNFe;
  ret.Id = lido.Id;
  ret.tpAmb = lido.tpAmb;
  ret.verAplic = lido.verAplic;
  ret.cStat = lido.cStat;
  ret.xMotivo = lido.xMotivo;
  ret.cUF = lido.cUF;
  ret.xJust = lido.xJust;
  ret.ano = lido.ano;
  ret.CNPJ = lido.CNPJ;
  ret.Modelo = lido.Modelo;
  ret.Serie = lido.Serie;
  ret.nNFIni = lido.nNFIni;
  ret.nNFFin = lido.nNFFin;
  ret.dhRecbto = lido.dhRecbto;
  ret.nProt = lido.nProt;
  return resultado;
}

}  // namespace ruz::fiscal::nfe
