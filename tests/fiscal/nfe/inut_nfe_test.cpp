/*
 * Tests how TinutNFe reads number-range voiding records: full processed files, a bare return, a
 * bare request, an uppercase root and damaged input, from a file or from a string. Reading fills
 * only RetInutNFe and returns true or false. A failure partway leaves the fields read before it
 * set and the rest at their initial values. A file that cannot be opened throws instead, and
 * leaves the previous return as it was. The request fields (ID, nNFIni, CNPJ) are never touched by
 * reading.
 */
#include "fiscal/nfe/inut_nfe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "apoio.h"
#include "fiscal/nfe/fiscal_nfe.h"

namespace ruz::fiscal::nfe {
namespace {

using teste::DataHora;
using teste::Fixture;

// What the import and the tests look at in the return record.
struct Retorno {
  // Expected result of LerXML. The remaining fields follow TRetInutNFe's names and are compared
  // one by one in ConfereRetorno.
  bool resultado;
  std::string Id;
  TfcTipoAmbiente tpAmb;
  int cStat;
  int cUF;
  int ano;
  std::string CNPJ;
  int Modelo;
  int Serie;
  int nNFIni;
  int nNFFin;
  base::DateTime dhRecbto;
  std::string nProt;
  std::string xJust;
};

// Compares every field separately, so a failure names the field and the file that differ.
void ConfereRetorno(const Retorno& esperado, bool resultado, const TRetInutNFe& ret,
                    const std::string& nome) {
  EXPECT_EQ(resultado, esperado.resultado) << nome;
  EXPECT_EQ(ret.Id, esperado.Id) << nome;
  EXPECT_EQ(ret.tpAmb, esperado.tpAmb) << nome;
  EXPECT_EQ(ret.cStat, esperado.cStat) << nome;
  EXPECT_EQ(ret.cUF, esperado.cUF) << nome;
  EXPECT_EQ(ret.ano, esperado.ano) << nome;
  EXPECT_EQ(ret.CNPJ, esperado.CNPJ) << nome;
  EXPECT_EQ(ret.Modelo, esperado.Modelo) << nome;
  EXPECT_EQ(ret.Serie, esperado.Serie) << nome;
  EXPECT_EQ(ret.nNFIni, esperado.nNFIni) << nome;
  EXPECT_EQ(ret.nNFFin, esperado.nNFFin) << nome;
  EXPECT_EQ(ret.dhRecbto, esperado.dhRecbto) << nome;
  EXPECT_EQ(ret.nProt, esperado.nProt) << nome;
  EXPECT_EQ(ret.xJust, esperado.xJust) << nome;
}

// One voiding object reads file after file, as the import does: each reading replaces every
// field, so nothing of one file is left over in the next.
TEST(TinutNFe, EachReadReplacesEveryFieldOfTheFileBefore) {
  const std::string cnpj = "11222333000181";
  const std::string justificativa = "Numeracao pulada por falha do sistema de caixa";
  struct Caso {
    const char* arquivo;
    Retorno esperado;
  };
  // The cases run in this order on the same object. Each case's zeros and empty strings can only
  // match if that reading cleared what the case before it had filled.
  const Caso casos[] = {
      {"inut-proc-completo.xml",
       {true, "ID35161122233300018165001000000010000000012", TfcTipoAmbiente::taProducao, 102, 35,
        16, cnpj, 65, 1, 10, 12, DataHora(2016, 11, 30, 16, 45, 10), "135160000099999",
        justificativa}},
      {"inut-so-retorno.xml",
       {true, "", TfcTipoAmbiente::taHomologacao, 102, 52, 25, cnpj, 65, 3, 53, 53,
        DataHora(2025, 2, 10, 14, 31, 1), "152250025831513", ""}},
      {"inut-so-pedido.xml",
       {true,
        "ID41201122233300018165002000000100000000104",
        TfcTipoAmbiente::taProducao,
        0,
        41,
        20,
        cnpj,
        65,
        2,
        100,
        104,
        {},
        "",
        "Falha na emissao pulou a sequencia de numeros"}},
      {"inut-proc-raiz-maiuscula.xml",
       {true, "ID35161122233300018165001000000020000000025", TfcTipoAmbiente::taProducao, 102, 35,
        16, cnpj, 65, 1, 20, 25, DataHora(2016, 11, 30, 16, 45, 10), "135160000088888",
        justificativa}},
      // The failure stops the reading at dhRecbto: what follows keeps its initial value.
      {"inut-dhrecbto-invalido.xml",
       {false,
        "ID35161122233300018165001000000010000000012",
        TfcTipoAmbiente::taProducao,
        102,
        35,
        16,
        cnpj,
        65,
        1,
        10,
        12,
        {},
        "",
        ""}},
      {"nfce-sem-cnf.xml",
       {false, "", TfcTipoAmbiente::taProducao, 0, 0, 0, "", 0, 0, 0, 0, {}, "", ""}},
  };
  // A single TFiscalNFe serves every case, as the import does. Leftovers from the previous file
  // would show up as mismatches.
  TFiscalNFe fiscal;
  for (const Caso& caso : casos) {
    const bool resultado = fiscal.InutNFe.LerXML(Fixture(caso.arquivo));
    ConfereRetorno(caso.esperado, resultado, fiscal.InutNFe.RetInutNFe, caso.arquivo);
    // verAplic comes only from a return record. It must be empty exactly when cStat stayed 0, as
    // it does for the bare request and for the NF-e file.
    EXPECT_EQ(fiscal.InutNFe.RetInutNFe.verAplic.empty(), caso.esperado.cStat == 0) << caso.arquivo;
  }
  // Reading never fills the request values.
  EXPECT_EQ(fiscal.InutNFe.ID(), "");
  EXPECT_EQ(fiscal.InutNFe.nNFIni, 0);
  EXPECT_EQ(fiscal.InutNFe.CNPJ, "");
}

// The string is taken as UTF-8. The accented xMotivo must reach the model byte for byte.
TEST(TinutNFe, AStringIsReadAsUtf8) {
  TinutNFe inut;
  EXPECT_TRUE(
      inut.LerXMLFromString("<retInutNFe versao=\"4.00\"><infInut><cStat>102</cStat>"
                            "<xMotivo>Inutilização de número homologado</xMotivo><nNFIni>7</nNFIni>"
                            "<nNFFin>9</nNFFin></infInut></retInutNFe>"));
  EXPECT_EQ(inut.RetInutNFe.xMotivo, "Inutilização de número homologado");
  EXPECT_EQ(inut.RetInutNFe.nNFIni, 7);
  EXPECT_EQ(inut.RetInutNFe.nNFFin, 9);
}

TEST(TinutNFe, AFileWithAByteOrderMarkIsDecodedByIt) {
  const std::string texto = teste::LerArquivo(Fixture("inut-so-pedido.xml"));
  // Puts a UTF-8 byte order mark in front and an accent into xJust. The mark must decide the
  // decoding, or "emissão" would come out mangled.
  const std::string comAcento = "\xEF\xBB\xBF" + texto.substr(0, texto.find("Falha")) +
                                "Falha na emissão" + texto.substr(texto.find(" pulou"));
  TinutNFe inut;
  EXPECT_TRUE(inut.LerXML(teste::ArquivoTemporario("inut-bom.xml", comAcento)));
  EXPECT_EQ(inut.RetInutNFe.xJust, "Falha na emissão pulou a sequencia de numeros");
  EXPECT_EQ(inut.RetInutNFe.nNFFin, 104);
}

TEST(TinutNFe, AMissingFileFailsAndKeepsTheReturnReadBefore) {
  TinutNFe inut;
  ASSERT_TRUE(inut.LerXML(Fixture("inut-proc-completo.xml")));
  // A file that cannot be opened throws instead of returning false. The return read before it must
  // survive.
  EXPECT_THROW(inut.LerXML(Fixture("nao-existe.xml")), std::runtime_error);
  EXPECT_EQ(inut.RetInutNFe.nNFIni, 10);
  EXPECT_EQ(inut.RetInutNFe.nProt, "135160000099999");
}

TEST(TinutNFe, ARequestWithoutInfInutKeepsOnlyItsId) {
  TinutNFe inut;
  // Without infInut the reading reports false, but the Id already taken from the root attribute
  // stays.
  EXPECT_FALSE(inut.LerXMLFromString("<inutNFe Id=\"ID41\" versao=\"4.00\"></inutNFe>"));
  EXPECT_EQ(inut.RetInutNFe.Id, "ID41");
  EXPECT_EQ(inut.RetInutNFe.nNFIni, 0);
}

}  // namespace
}  // namespace ruz::fiscal::nfe
