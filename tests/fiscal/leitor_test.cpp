/*
 * Tests TLeitor and the helpers its reads rely on: extracting a group by level, typed field reads
 * from Grupo, attribute reads, entity reversal, numeric text, TValorCampo conversions, and loading
 * a file or stream into Arquivo. Most groups are table-driven: a case struct, a parameterized
 * fixture and an instantiation whose lambda uses each case's nome as the test name. Every nome
 * must therefore be a distinct identifier. ComArquivo and ComGrupo fill only the text a test
 * needs, since rExtrai reads Arquivo while field and attribute reads use Grupo.
 */
#include "fiscal/leitor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/errors.h"

namespace ruz::fiscal {

// Readable values in failure messages.
void PrintTo(const TValorCampo& valor, std::ostream* saida) {
  *saida << static_cast<int>(valor.tipo()) << ":\"" << valor.AsString() << "\"";
}

namespace {

using base::ConversionError;
using base::DateTime;
using enum TfcTipoCampo;

// Leaves Grupo and every level empty, so each extraction starts from Arquivo alone.
TLeitor ComArquivo(std::string arquivo) {
  TLeitor leitor;
  leitor.Arquivo = std::move(arquivo);
  return leitor;
}

// Enough for rCampo and rAtributo, which read only Grupo; no extraction runs.
TLeitor ComGrupo(std::string grupo) {
  TLeitor leitor;
  leitor.Grupo = std::move(grupo);
  return leitor;
}

// ---- Group extraction ----

struct CasoExtracao {
  // Becomes the generated test name, so it has to stay a valid identifier that no other case uses.
  const char* nome;
  std::string arquivo;
  std::string inicio;
  std::string fim;
  // The 1-based occurrence passed to rExtrai; 0 and 1 both pick the first.
  int item;
  std::string esperado;
};

class ExtracaoTest : public testing::TestWithParam<CasoExtracao> {};

TEST_P(ExtracaoTest, ExtractsTheExpectedGroup) {
  const CasoExtracao& caso = GetParam();
  TLeitor leitor = ComArquivo(caso.arquivo);
  EXPECT_EQ(leitor.rExtrai(1, caso.inicio, caso.fim, caso.item), caso.esperado);
  // rExtrai also stores its result in Grupo, on success and on failure alike.
  EXPECT_EQ(leitor.Grupo, caso.esperado);
}

// Three sibling det groups, each closed by "</det>", used to count items.
const std::string kTresDet =
    "<x><det nItem=\"1\"><a>1</a></det><det nItem=\"2\"><a>2</a></det>"
    "<det nItem=\"3\"><a>3</a></det></x>";

INSTANTIATE_TEST_SUITE_P(
    Casos, ExtracaoTest,
    testing::Values(
        CasoExtracao{"TagSimples", "<NFe><ide><nNF>1</nNF></ide></NFe>", "ide", "", 1,
                     "<ide><nNF>1</nNF></ide>"},
        CasoExtracao{"InicioComAtributos", "<ide xmlns=\"http://x\"><a>1</a></ide>", "ide", "", 1,
                     "<ide xmlns=\"http://x\"><a>1</a></ide>"},
        // Attributes may start on the next line or after a tab.
        CasoExtracao{"AtributosNaLinhaSeguinte", "<infCFe\r\n versao=\"0.07\"><a>1</a></infCFe>",
                     "infCFe", "", 1, "<infCFe\r\n versao=\"0.07\"><a>1</a></infCFe>"},
        CasoExtracao{"AtributosDepoisDeTab", "<ide\tx=\"1\"><a>1</a></ide>", "ide", "", 1,
                     "<ide\tx=\"1\"><a>1</a></ide>"},
        CasoExtracao{"NomeMaisLongoNaoServe", "<idea x=\"1\"><a>1</a></ide>", "ide", "", 1, ""},
        CasoExtracao{"AutoFechadoNaoEncontrado", "<x><ide/></x>", "ide", "", 1, ""},
        CasoExtracao{"ComPrefixoNaoEncontrado", "<nfe:ide><a>1</a></nfe:ide>", "ide", "", 1, ""},
        CasoExtracao{"CaixaDiferenteNaoEncontrada", "<IDE><a>1</a></IDE>", "ide", "", 1, ""},
        CasoExtracao{"TagsAparadas", "<ide>1</ide>", " ide\t", " \r\n", 1, "<ide>1</ide>"},
        CasoExtracao{"SemFechamentoAparaFinal", "<a \r\nxyz", "a", "", 1, "<a"},
        CasoExtracao{"SegundoItem", kTresDet, "det", "", 2, "<det nItem=\"2\"><a>2</a></det>"},
        CasoExtracao{"QuartoItemAusente", kTresDet, "det", "", 4, ""},
        CasoExtracao{"ItemZeroEhOPrimeiro", kTresDet, "det", "", 0,
                     "<det nItem=\"1\"><a>1</a></det>"},
        CasoExtracao{"ItemPorAtributo", "Item <det nItem=\"3\" x=\"1\"><a>3</a></det>",
                     "det nItem=\"3\"", "det", 1, "<det nItem=\"3\" x=\"1\"><a>3</a></det>"},
        // The search never goes past the first closing tag.
        CasoExtracao{"ItemPorAtributoDepoisDoPrimeiroFechamento", kTresDet, "det nItem=\"3\"",
                     "det", 1, ""},
        CasoExtracao{"AninhadoCortadoNoFechamentoInterno", "<g><a>1</a><g><b>2</b></g><c>3</c></g>",
                     "g", "", 1, "<g><a>1</a><g><b>2</b></g>"},
        // Without a closing tag the search is bounded to L + 3 characters and the group to
        // L + 2: only the start tag itself survives.
        CasoExtracao{"SemFechamento", "<ide><nNF>1</nNF>", "ide", "", 1, "<ide>"},
        CasoExtracao{"SemFechamentoEInicioAdiante", "xx<ide><nNF>1</nNF>", "ide", "", 1, ""}),
    [](const testing::TestParamInfo<CasoExtracao>& parametro) { return parametro.param.nome; });

// Level 2 searches only the dest group stored at level 1, so it finds B rather than the A inside
// emit, and rCampo then reads that level-2 group.
TEST(TLeitorExtracao, EachLevelSearchesTheGroupOfTheLevelAbove) {
  TLeitor leitor = ComArquivo(
      "<emit><xNome>E</xNome><ender><xMun>A</xMun></ender></emit>"
      "<dest><ender><xMun>B</xMun></ender></dest>");
  ASSERT_FALSE(leitor.rExtrai(1, "dest").empty());
  EXPECT_EQ(leitor.rExtrai(2, "ender"), "<ender><xMun>B</xMun></ender>");
  EXPECT_EQ(leitor.rCampo(tcStr, "xMun").AsString(), "B");
}

// The second rExtrai fails, so Grupo is empty and every field reads as empty or zero. nNF is
// outside dest anyway, but here it reads 0 because Grupo is empty.
TEST(TLeitorExtracao, AFailureClearsTheGroupButKeepsTheLevel) {
  TLeitor leitor = ComArquivo("<dest><ender><xMun>B</xMun></ender></dest><nNF>5</nNF>");
  ASSERT_FALSE(leitor.rExtrai(1, "dest").empty());
  leitor.Arquivo = "<outro/>";
  EXPECT_EQ(leitor.rExtrai(1, "dest"), "");
  EXPECT_EQ(leitor.Grupo, "");
  EXPECT_EQ(leitor.rCampo(tcStr, "xMun").AsString(), "");
  EXPECT_EQ(leitor.rCampo(tcInt, "nNF"), TValorCampo(0));
  // Level 1 still holds the group of the earlier document.
  EXPECT_EQ(leitor.rExtrai(2, "ender"), "<ender><xMun>B</xMun></ender>");
}

// Levels 1 to 9 are accepted. Level 9 reads level 8, which no call has filled, so it finds nothing
// rather than throwing.
TEST(TLeitorExtracao, ALevelOutOfRangeFails) {
  TLeitor leitor = ComArquivo("<a>1</a>");
  for (int nivel : {-1, 0, 10}) {
    EXPECT_THROW(leitor.rExtrai(nivel, "a"), std::out_of_range) << nivel;
  }
  EXPECT_EQ(leitor.rExtrai(9, "a"), "");  // level 8 is empty
}

// ---- Field reads ----

struct CasoCampo {
  const char* nome;
  // Picks the conversion rCampo applies to the text between the tags.
  TfcTipoCampo tipo;
  std::string grupo;
  std::string tag;
  std::string parada;
  TValorCampo esperado;
};

class CampoTest : public testing::TestWithParam<CasoCampo> {};

TEST_P(CampoTest, ReadsTheExpectedValue) {
  const CasoCampo& caso = GetParam();
  const TLeitor leitor = ComGrupo(caso.grupo);
  EXPECT_EQ(leitor.rCampo(caso.tipo, caso.tag, caso.parada), caso.esperado);
}

// Text values are compared as strings, so whitespace and entity handling show in the expected
// value.
TValorCampo Texto(const char* s) {
  return TValorCampo(std::string(s));
}
// The trailing 0 fills the last part of FromParts, left zero in every case.
TValorCampo Data(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
  return TValorCampo(DateTime::FromParts({a, m, d, h, mi, s, 0}));
}
TValorCampo Hora(int h, int mi, int s) {
  return TValorCampo(DateTime::FromTime(h, mi, s));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CampoTest,
    testing::Values(
        CasoCampo{"EntidadeRevertidaDuasVezes", tcStr, "<xNome>  A &amp;lt; B  </xNome>", "xNome",
                  "", Texto("A < B")},
        CasoCampo{"ReferenciasHex", tcStr, "<xNome>&#x41;&#x42;</xNome>", "xNome", "", Texto("AB")},
        CasoCampo{"EspecialComoEscrito", tcEsp, "<CFOP> 5.102&amp; </CFOP>", "CFOP", "",
                  Texto("5.102&amp;")},
        CasoCampo{"TextoAusente", tcStr, "<a>1</a>", "xNome", "", Texto("")},
        CasoCampo{"CaixaDaTagIgnorada", tcDe2, "<VPROD>7</VPROD>", "vProd", "", TValorCampo(7.0)},
        CasoCampo{"TagPedidaEmMinusculas", tcDe2, "<vProd>7</vProd>", " VPROD ", "",
                  TValorCampo(7.0)},
        CasoCampo{"TagComAtributoAusente", tcDe2, "<vProd x=\"1\">7</vProd>", "vProd", "",
                  TValorCampo(0)},
        CasoCampo{"FechamentoAntesDaAbertura", tcStr, "</a><a>5</a>", "a", "", Texto("")},
        CasoCampo{"DecimalComPonto", tcDe2, "<vProd>10.50</vProd>", "vProd", "", TValorCampo(10.5)},
        CasoCampo{"DecimalComVirgula", tcDe4, "<vProd>10,50</vProd>", "vProd", "",
                  TValorCampo(10.5)},
        CasoCampo{"DecimalTodasAsCasas", tcDe2, "<v>1.23456789</v>", "v", "",
                  TValorCampo(1.23456789)},
        CasoCampo{"DecimalComMilhar", tcDe2, "<vProd>1.000,50</vProd>", "vProd", "",
                  TValorCampo(0.0)},
        CasoCampo{"DecimalVazio", tcDe10, "<vProd></vProd>", "vProd", "", TValorCampo(0)},
        CasoCampo{"InteiroComZerosEBrancos", tcInt, "<nNF>  00123 </nNF>", "nNF", "",
                  TValorCampo(123)},
        CasoCampo{"InteiroSoDigitos", tcInt, "<nNF>-12a3</nNF>", "nNF", "", TValorCampo(123)},
        CasoCampo{"InteiroSemDigitos", tcInt, "<nNF>abc</nNF>", "nNF", "", TValorCampo(0)},
        CasoCampo{"InteiroGrandeDemais", tcInt, "<nNF>2147483648</nNF>", "nNF", "", TValorCampo(0)},
        CasoCampo{"InteiroVazio", tcInt, "<nNF></nNF>", "nNF", "", TValorCampo(0)},
        CasoCampo{"DataHoraComFuso", tcDatHor, "<dhEmi>2016-05-10T14:23:05-03:00</dhEmi>", "dhEmi",
                  "", Data(2016, 5, 10, 14, 23, 5)},
        CasoCampo{"DataHoraAusente", tcDatHor, "<a/>", "dhEmi", "", TValorCampo(0)},
        CasoCampo{"Data", tcDat, "<dEmi>2016-05-10</dEmi>", "dEmi", "", Data(2016, 5, 10)},
        CasoCampo{"Hora", tcHor, "<h>08:09:10</h>", "h", "", Hora(8, 9, 10)},
        CasoCampo{"DataCFe", tcDatCFe, "<dEmi>20150815</dEmi>", "dEmi", "", Data(2015, 8, 15)},
        CasoCampo{"HoraCFe", tcHorCFe, "<hEmi>143005</hEmi>", "hEmi", "", Hora(14, 30, 5)},
        CasoCampo{"DataVencimento", tcDatVcto, "<d>31/12/2020</d>", "d", "", Data(2020, 12, 31)},
        CasoCampo{"AntesDaParada", tcDe2, "<vDesc>1</vDesc><imposto><vDesc>2</vDesc>", "vDesc",
                  "imposto", TValorCampo(1.0)},
        CasoCampo{"SoDepoisDaParada", tcDe2, "<imposto></imposto><vDesc>2</vDesc>", "vDesc",
                  "imposto", TValorCampo(0)},
        CasoCampo{"ParadaAusenteIgnorada", tcDe2, "<vDesc>2</vDesc>", "vDesc", "imposto",
                  TValorCampo(2.0)}),
    [](const testing::TestParamInfo<CasoCampo>& parametro) { return parametro.param.nome; });

struct CasoFalha {
  const char* nome;
  TfcTipoCampo tipo;
  std::string valor;
  std::string trechoDaMensagem;
};

class CampoFalhaTest : public testing::TestWithParam<CasoFalha> {};

// Any error other than ConversionError escapes the try and fails the test; so does a read that
// throws nothing.
TEST_P(CampoFalhaTest, FailsWithAConversionError) {
  const CasoFalha& caso = GetParam();
  const TLeitor leitor = ComGrupo("<c>" + caso.valor + "</c>");
  try {
    leitor.rCampo(caso.tipo, "c");
    FAIL() << "sem erro";
  } catch (const ConversionError& erro) {
    EXPECT_NE(std::string(erro.what()).find(caso.trechoDaMensagem), std::string::npos)
        << erro.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CampoFalhaTest,
    testing::Values(CasoFalha{"SoAData", tcDatHor, "2016-05-10",
                              "Tag <C> com data ou hora inválida: \"2016-05-10\""},
                    CasoFalha{"SemSegundos", tcDatHor, "2016-05-10T14:23", "2016-05-10T14:23"},
                    CasoFalha{"Mes13", tcDat, "2016-13-10", "2016-13-10"},
                    CasoFalha{"TrintaEUmDeAbril", tcDatCFe, "20160431", "20160431"},
                    CasoFalha{"MesComLetra", tcDat, "2016-0a-10", "2016-0a-10"},
                    CasoFalha{"Hora24", tcHor, "24:00:00", "24:00:00"},
                    CasoFalha{"Minuto60", tcHorCFe, "126000", "126000"},
                    CasoFalha{"VencimentoInvalido", tcDatVcto, "2020-12-31", "2020-12-31"},
                    CasoFalha{"HexInvalido", tcStr, "&#xZZ;", "ZZ"}),
    [](const testing::TestParamInfo<CasoFalha>& parametro) { return parametro.param.nome; });

// 14 is cast into the enumeration to reach the fallback branch; the message carries the trimmed
// content.
TEST(TLeitorCampo, AKindOutsideTheEnumerationFailsWithTheMessage) {
  const TLeitor leitor = ComGrupo("<vProd> 10 </vProd>");
  try {
    leitor.rCampo(static_cast<TfcTipoCampo>(14), "vProd");
    FAIL() << "sem erro";
  } catch (const ConversionError& erro) {
    EXPECT_STREQ(erro.what(), "Tag <VPROD> com conteúdo inválido. 10");
  }
}

TEST(TLeitorCampo, GivesTheCnpjOrElseTheCpf) {
  // A CNPJ holding only blanks counts as absent, so the CPF is given.
  EXPECT_EQ(ComGrupo("<CNPJ>1</CNPJ><CPF>2</CPF>").rCampoCNPJCPF(), "1");
  EXPECT_EQ(ComGrupo("<CNPJ>  </CNPJ><CPF>2</CPF>").rCampoCNPJCPF(), "2");
  // The argument acts like the stop tag of a field read: the CNPJ after "<x>" is not seen, so the
  // result is empty.
  EXPECT_EQ(ComGrupo("<x><CNPJ>1</CNPJ>").rCampoCNPJCPF("x"), "");
  EXPECT_EQ(ComGrupo("<a/>").rCampoCNPJCPF(), "");
}

// ---- Attributes ----

struct CasoAtributo {
  const char* nome;
  std::string grupo;
  std::string atributo;
  std::string tag;
  std::string esperado;
};

class AtributoTest : public testing::TestWithParam<CasoAtributo> {};

TEST_P(AtributoTest, ReadsTheExpectedValue) {
  const CasoAtributo& caso = GetParam();
  // Compared as TValorCampo, so the result is text with entity references reverted.
  EXPECT_EQ(ComGrupo(caso.grupo).rAtributo(caso.atributo, caso.tag), TValorCampo(caso.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AtributoTest,
    testing::Values(
        CasoAtributo{"AspasDuplas", "<infNFe versao=\"3.10\" Id=\"NFe35\">", "Id=", "infNFe",
                     "NFe35"},
        CasoAtributo{"Apostrofos", "<infNFe versao='3.10' Id='NFe35'>", "Id=", "infNFe", "NFe35"},
        CasoAtributo{"ApostrofoAntesDasAspas", "<a Id='x\"y'>", "Id=", "", "x\"y"},
        CasoAtributo{"SemAspas", "<infNFe Id=NFe35>", "Id=", "infNFe", ""},
        CasoAtributo{"ValorVazio", "<infNFe Id=\"\">", "Id=", "infNFe", ""},
        CasoAtributo{"Ausente", "<infNFe versao=\"3.10\">", "Id=", "infNFe", ""},
        CasoAtributo{"DepoisDaTag", "<a Id=\"1\"><infNFe Id=\"2\">", "Id=", "infNFe", "2"},
        CasoAtributo{"SemTagOPrimeiro", "<a Id=\"1\"><infNFe Id=\"2\">", "Id=", "", "1"},
        CasoAtributo{"SoAntesDaTag", "<a Id=\"1\"><infNFe>", "Id=", "infNFe", ""},
        CasoAtributo{"BrancosAparados", "<a Id = \"  v &amp; w \">", "Id", "", "v & w"},
        CasoAtributo{"CaixaImporta", "<a id=\"1\">", "Id=", "", ""}),
    [](const testing::TestParamInfo<CasoAtributo>& parametro) { return parametro.param.nome; });

// ---- Entity reversal and numeric text ----

TEST(ReverterFiltroTextoXML, RevertsNamedReferencesThenHexOnesAndTrims) {
  // Named references are reverted before hexadecimal ones, and each kind only once.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"a &amp; b", "a & b"},
      {"&amp;amp;", "&amp;"},
      {"&lt;&gt;&quot;&#39;", "<>\"'"},
      {"&#xE9;", "\xE9"},
      {"&#x263A;", "&:"},
      {"x&#x41", "xA"},
      {"a&#x;b", "ab"},
      {"&#x26;#x41;", "A"},  // the first reference writes the start of the
                             // next
      {"&#233;", "&#233;"},
      {"\r\n  x  \t", "x"},
  };
  for (const auto& [entrada, saida] : casos)
    EXPECT_EQ(ReverterFiltroTextoXML(entrada), saida) << entrada;
  EXPECT_THROW(ReverterFiltroTextoXML("&#x4G;"), ConversionError);
}

TEST(HexToAscii, ReadsPairsAndALastSingleDigit) {
  EXPECT_EQ(HexToAscii("4142"), "AB");
  // An odd last digit becomes a byte of its own: "414" gives 0x41 then 0x04.
  EXPECT_EQ(HexToAscii("414"), std::string("A\x04"));
  EXPECT_EQ(HexToAscii("ff"), "\xFF");
  EXPECT_EQ(HexToAscii(""), "");
  // Signs, blanks and non-hex letters all throw, wherever they appear.
  for (const char* invalido : {"G1", "-1", " 1", "1x"}) {
    EXPECT_THROW(HexToAscii(invalido), ConversionError) << invalido;
  }
}

TEST(StringToFloat, AcceptsDecimalFormsAndRefusesTheRest) {
  // Dot or comma works as the decimal mark; blanks around the number, a sign, an exponent and a
  // bare leading or trailing mark are accepted.
  const std::vector<std::pair<std::string, double>> aceitas = {
      {"10.5", 10.5}, {"10,5", 10.5}, {" 7 ", 7},  {"-0,25", -0.25},
      {"+2", 2},      {"1e3", 1000},  {",5", 0.5}, {"5.", 5},
  };
  for (const auto& [texto, valor] : aceitas) EXPECT_DOUBLE_EQ(StringToFloat(texto), valor) << texto;
  for (const char* recusada :
       {"", " ", "1.000,50", "1,2,3", "abc", "1 000", "inf", "nan", "1e", "-", "1e999", "0x1"}) {
    EXPECT_THROW(StringToFloat(recusada), ConversionError) << recusada;
    EXPECT_EQ(StringToFloatDef(recusada, -1), -1) << recusada;
  }
}

TEST(SomenteNumerosEPosLast, KeepTheDigitsAndFindTheLastOccurrence) {
  EXPECT_EQ(SomenteNumeros("-1.234,5a"), "12345");
  EXPECT_EQ(SomenteNumeros("abc"), "");
  // Positions are 1-based and 0 means absent: the last "bc" in "abcabc" starts at index 4, so 5.
  // Overlaps count, so "aa" in "aaa" gives 2.
  EXPECT_EQ(PosLast("bc", "abcabc"), 5u);
  EXPECT_EQ(PosLast("aa", "aaa"), 2u);
  EXPECT_EQ(PosLast("x", "abc"), 0u);
  EXPECT_EQ(PosLast("", "abc"), 0u);
}

// ---- Field values ----

TEST(TValorCampo, ZeroServesEveryKind) {
  // Zero built from an int answers every accessor, including the default date.
  const TValorCampo zero(0);
  EXPECT_EQ(zero.AsString(), "0");
  EXPECT_EQ(zero.AsInteger(), 0);
  EXPECT_EQ(zero.AsDouble(), 0.0);
  EXPECT_EQ(zero.AsCurrency(), base::Currency());
  EXPECT_EQ(zero.AsDateTime(), DateTime());
}

TEST(TValorCampo, ConvertsBetweenKinds) {
  EXPECT_EQ(TValorCampo(1.0).AsString(), "1");
  // Doubles print with a comma and no trailing ",0".
  EXPECT_EQ(TValorCampo(10.5).AsString(), "10,5");
  EXPECT_EQ(TValorCampo(2.5).AsInteger(), 2);
  // 10.12346 times 10000 is 101234.6, which rounds to 101235 units.
  EXPECT_EQ(TValorCampo(10.12346).AsCurrency(), base::Currency::FromUnits(101235));
  EXPECT_EQ(TValorCampo(std::string(" 12 ")).AsInteger(), 12);
  EXPECT_EQ(TValorCampo(std::string("10,5")).AsDouble(), 10.5);
  // A date at midnight prints without its time part.
  EXPECT_EQ(Data(2016, 5, 10, 14, 23, 5).AsString(), "10/05/2016 14:23:05");
  EXPECT_EQ(Data(2016, 5, 10).AsString(), "10/05/2016");
  EXPECT_EQ(TValorCampo(std::string("10/05/2016")).AsDateTime(), Data(2016, 5, 10).AsDateTime());
  EXPECT_THROW(TValorCampo(std::string("12a")).AsInteger(), ConversionError);
  EXPECT_THROW(TValorCampo(std::string("")).AsDouble(), ConversionError);
  // 1e12 does not fit an int, so the conversion throws instead of truncating.
  EXPECT_THROW(TValorCampo(1e12).AsInteger(), ConversionError);
  EXPECT_THROW(TValorCampo(std::string("x")).AsDateTime(), ConversionError);
}

// ---- Loading ----

class CarregarArquivoTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and separate tests out of each other's
    // folders.
    pasta_ = std::filesystem::temp_directory_path() /
             ("leitor_test_" + std::to_string(::getpid()) + "_" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(pasta_);
  }
  void TearDown() override { std::filesystem::remove_all(pasta_); }

  std::string Carrega(const std::string& bytes) {
    const std::filesystem::path caminho = pasta_ / "doc.xml";
    std::ofstream(caminho, std::ios::binary) << bytes;
    TLeitor leitor;
    // The "antigo" marker shows that loading replaces Arquivo rather than appending to it.
    leitor.Arquivo = "antigo";
    EXPECT_TRUE(leitor.CarregarArquivo(caminho));
    return leitor.Arquivo;
  }

  std::filesystem::path pasta_;
};

TEST_F(CarregarArquivoTest, DecodesAndEndsEveryLineWithCrLf) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", ""},
      {"a\xE9\nb", "a\xE9\r\nb\r\n"},
      {"a\r\nb\rc\n\nd\r\n", "a\r\nb\r\nc\r\n\r\nd\r\n"},
      {"\xEF\xBB\xBF"
       "a\xC3\xA9\xE2\x98\xBA",
       "a\xE9?\r\n"},
      {std::string("\xFF\xFE"
                   "a\0\xE9\0\n\0",
                   8),
       "a\xE9\r\n"},
      {std::string("\xFE\xFF\0a\0\xE9", 6), "a\xE9\r\n"},
      {std::string("<\0a\0", 4), "<\r\n"},  // UTF-16 without a mark: a NUL ends the text
  };
  for (const auto& [bytes, texto] : casos) EXPECT_EQ(Carrega(bytes), texto) << bytes;
}

// The message has to name both the path and the reason, and Arquivo keeps its old text.
TEST_F(CarregarArquivoTest, AMissingFileFailsNamingItsPath) {
  TLeitor leitor;
  leitor.Arquivo = "antigo";
  const std::filesystem::path caminho = pasta_ / "falta.xml";
  try {
    leitor.CarregarArquivo(caminho);
    FAIL() << "sem erro";
  } catch (const std::runtime_error& erro) {
    const std::string mensagem = erro.what();
    EXPECT_NE(mensagem.find(caminho.string()), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("o arquivo não existe"), std::string::npos) << mensagem;
  }
  EXPECT_EQ(leitor.Arquivo, "antigo");
}

// Loading from a stream keeps the bytes as they are: no decoding, no CRLF, and the NUL stays.
TEST(CarregarArquivoStream, KeepsTheTextAsItIs) {
  std::istringstream fluxo(std::string("a\nb\r\0c", 6));
  TLeitor leitor;
  EXPECT_TRUE(leitor.CarregarArquivo(fluxo));
  EXPECT_EQ(leitor.Arquivo, std::string("a\nb\r\0c", 6));
}

}  // namespace
}  // namespace ruz::fiscal
