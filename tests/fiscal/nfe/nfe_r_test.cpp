#include "fiscal/nfe/nfe_r.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "apoio.h"
#include "base/errors.h"
#include "base/text_encoding.h"

namespace ruz::fiscal::nfe {
namespace {

using base::Currency;
using teste::DataHora;

// "NFe" plus 44 digits. The fixture nfce-400-regime-normal.xml carries the same Id, and its
// signature URI is "#" plus this.
constexpr const char* kId = "NFe35160311222333000181650010000043221123456788";

// A bare NFe of the given layout version around the given groups.
std::string Documento(const std::string& versao, const std::string& grupos) {
  // The layout version is given as text, so tests can also write forms such as "3.00" or "2.00".
  return std::string("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"") + kId +
         "\" versao=\"" + versao + "\">" + grupos + "</infNFe></NFe>";
}

std::string Item(const std::string& numero, const std::string& conteudo) {
  return "<det nItem=\"" + numero + "\">" + conteudo + "</det>";
}

// CFOP is fixed at 5102. Only the product code and the amount vary between tests.
std::string Prod(const std::string& cProd, const std::string& vProd) {
  return "<prod><cProd>" + cProd + "</cProd><CFOP>5102</CFOP><vProd>" + vProd + "</vProd></prod>";
}

// Wraps an ICMS group in a line's imposto, behind a fixed product whose amount is 1.00.
std::string ComICMS(const std::string& grupoICMS) {
  return Prod("1", "1.00") + "<imposto><ICMS>" + grupoICMS + "</ICMS></imposto>";
}

// Item lines are read only before this group (see ItemLinesOutsideTheItemCutAreNotRead), so every
// test that needs lines appends it.
const std::string kTotal = "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>";

// Reads the text into the model; the reader is kept so that tests can look at its scanner.
struct Leitura {
  TNFe nfe;
  // Declared after nfe so that nfe is built first. The reader is handed a reference to it.
  TNFeR leitor{nfe};

  // The text goes straight into the scanner's buffer, with no file or conversion in between.
  explicit Leitura(const std::string& texto) { leitor.Leitor.Arquivo = texto; }
  bool Ler() { return leitor.LerXml(); }
};

TEST(TNFeR, EmissionDateIsReadInTheFormOfTheLayoutVersion) {
  struct Caso {
    const char* nome;
    std::string versao;
    std::string ide;
    base::DateTime dEmi;
  };
  // The version decides which tag holds the date: dEmi before 3, dhEmi from 3.00 on. The other tag
  // is ignored and leaves an empty DateTime. The offset is dropped. Both -03:00 and +01:00 give
  // the clock time as written.
  const Caso casos[] = {
      {"3.10 com fuso", "3.10", "<dhEmi>2016-05-10T14:23:05-03:00</dhEmi>",
       DataHora(2016, 5, 10, 14, 23, 5)},
      {"4.00 com fuso positivo", "4.00", "<dhEmi>2016-05-10T23:59:59+01:00</dhEmi>",
       DataHora(2016, 5, 10, 23, 59, 59)},
      {"4.00 sem fuso", "4.00", "<dhEmi>2016-05-10T14:23:05</dhEmi>",
       DataHora(2016, 5, 10, 14, 23, 5)},
      {"2.00 so data", "2.00", "<dEmi>2016-05-10</dEmi>", DataHora(2016, 5, 10)},
      {"2.00 ignora dhEmi", "2.00", "<dhEmi>2016-05-10T14:23:05-03:00</dhEmi>", {}},
      {"3.10 ignora dEmi", "3.10", "<dEmi>2016-05-10</dEmi>", {}},
      {"3.00 ja e versao 3", "3.00", "<dhEmi>2013-06-11T08:50:26-04:00</dhEmi>",
       DataHora(2013, 6, 11, 8, 50, 26)},
  };
  for (const Caso& caso : casos) {
    Leitura l(Documento(caso.versao, "<ide>" + caso.ide + "</ide>"));
    ASSERT_TRUE(l.Ler()) << caso.nome;
    EXPECT_EQ(l.nfe.Ide.dEmi, caso.dEmi) << caso.nome;
  }
}

TEST(TNFeR, BeforeVersion3TheExitDateAndTimeAreSeparateFields) {
  // Below version 3 the date and the time come from dSaiEnt and hSaiEnt, and dhSaiEnt is ignored.
  // Its 2012-05-12 never reaches dSaiEnt.
  Leitura l(Documento("2.00",
                      "<ide><dSaiEnt>2012-05-11</dSaiEnt><hSaiEnt>08:15:00</hSaiEnt>"
                      "<dhSaiEnt>2012-05-12T09:00:00</dhSaiEnt></ide>"));
  ASSERT_TRUE(l.Ler());
  EXPECT_EQ(l.nfe.Ide.dSaiEnt, DataHora(2012, 5, 11));
  EXPECT_EQ(l.nfe.Ide.hSaiEnt, base::DateTime::FromTime(8, 15, 0));
}

TEST(TNFeR, SomeFieldsAreReadOnlyFromVersion3On) {
  const std::string ide =
      "<ide><idDest>2</idDest><indFinal>1</indFinal><indPres>9</indPres></ide>"
      "<dest><xNome>CLIENTE</xNome><indIEDest>9</indIEDest></dest>";
  // In a 2.00 document the four indicators are not read and keep the defaults asserted below,
  // whatever the text says.
  Leitura v2(Documento("2.00", ide));
  ASSERT_TRUE(v2.Ler());
  EXPECT_EQ(v2.nfe.Ide.idDest, TfcDestinoOperacao::doInterna);
  EXPECT_EQ(v2.nfe.Ide.indFinal, TfcConsumidorFinal::cfNao);
  EXPECT_EQ(v2.nfe.Ide.indPres, TfcPresencaComprador::pcNao);
  EXPECT_EQ(v2.nfe.Dest.indIEDest, TfcindIEDest::inContribuinte);

  Leitura v3(Documento("3.10", ide));
  ASSERT_TRUE(v3.Ler());
  EXPECT_EQ(v3.nfe.Ide.idDest, TfcDestinoOperacao::doInterestadual);
  EXPECT_EQ(v3.nfe.Ide.indFinal, TfcConsumidorFinal::cfConsumidorFinal);
  EXPECT_EQ(v3.nfe.Ide.indPres, TfcPresencaComprador::pcOutros);
  EXPECT_EQ(v3.nfe.Dest.indIEDest, TfcindIEDest::inNaoContribuinte);
  EXPECT_EQ(v3.nfe.Dest.xNome, "CLIENTE");
}

TEST(TNFeR, ADocumentWithoutIdOrVersaoFails) {
  struct Caso {
    const char* nome;
    std::string texto;
    const char* mensagem;
  };
  // A missing attribute and one that cannot be parsed give the same message. Empty text fails
  // first on Id.
  const Caso casos[] = {
      {"sem Id", "<NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe>",
       "Não encontrei o atributo: Id"},
      {"Id sem digitos", "<NFe><infNFe Id=\"NFe\" versao=\"4.00\"></infNFe></NFe>",
       "Não encontrei o atributo: Id"},
      {"Id sem aspas", "<NFe><infNFe Id=NFe3516 versao=4.00></infNFe></NFe>",
       "Não encontrei o atributo: Id"},
      {"sem versao", "<NFe><infNFe Id=\"NFe3516\"></infNFe></NFe>",
       "Não encontrei o atributo: versao"},
      {"versao nao numerica", "<NFe><infNFe Id=\"NFe3516\" versao=\"quatro\"></infNFe></NFe>",
       "Não encontrei o atributo: versao"},
      {"texto vazio", "", "Não encontrei o atributo: Id"},
  };
  for (const Caso& caso : casos) {
    Leitura l(caso.texto);
    try {
      l.Ler();
      ADD_FAILURE() << caso.nome << ": a leitura deveria falhar";
    } catch (const std::runtime_error& erro) {
      EXPECT_STREQ(erro.what(), caso.mensagem) << caso.nome;
    }
  }
}

TEST(TNFeR, IdAndVersionComeFromInfNFeWhateverComesBefore) {
  // The wrapper's versao comes first; the one of infNFe, after its Id, counts.
  Leitura l("<nfeProc versao=\"9.99\"><NFe><infNFe versao=\"3.10\" Id=\"" + std::string(kId) +
            "\"></infNFe></NFe></nfeProc>");
  ASSERT_TRUE(l.Ler());
  EXPECT_EQ(l.nfe.infNFe.ID, kId);
  EXPECT_DOUBLE_EQ(l.nfe.infNFe.Versao(), 3.1);
}

TEST(TNFeR, AnAbsentOrZeroNumericCodeBecomesMinusTwo) {
  // A missing cNF, an all-zero cNF and an empty cNF all end up as -2. Leading zeros of a real code
  // are dropped, as the last check shows.
  for (const std::string ide :
       {"<ide><cUF>35</cUF></ide>", "<ide><cNF>00000000</cNF></ide>", "<ide><cNF></cNF></ide>"}) {
    Leitura l(Documento("4.00", ide));
    ASSERT_TRUE(l.Ler());
    EXPECT_EQ(l.nfe.Ide.cNF, -2) << ide;
  }
  Leitura l(Documento("4.00", "<ide><cNF>00001234</cNF></ide>"));
  ASSERT_TRUE(l.Ler());
  EXPECT_EQ(l.nfe.Ide.cNF, 1234);
}

TEST(TNFeR, ItemLinesAreNumberedByTheirPositionInTheDocument) {
  for (const auto& numeros :
       {std::vector<std::string>{"1", "2", "3"}, std::vector<std::string>{"5", "9", "12"},
        std::vector<std::string>{"3", "2", "3"}}) {
    Leitura l(Documento("4.00", Item(numeros[0], Prod("A", "1.00")) +
                                    Item(numeros[1], Prod("B", "2.00")) +
                                    Item(numeros[2], Prod("C", "3.50")) + kTotal));
    ASSERT_TRUE(l.Ler());
    ASSERT_EQ(l.nfe.Det.Count(), 3u) << numeros[0];
    const char* codigos[] = {"A", "B", "C"};
    // Amounts are held in ten-thousandths: 1.00 is 10000 units and 3.50 is 35000.
    const Currency valores[] = {Currency::FromUnits(10000), Currency::FromUnits(20000),
                                Currency::FromUnits(35000)};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(l.nfe.Det[i].Prod.nItem, static_cast<int>(i) + 1);
      EXPECT_EQ(l.nfe.Det[i].Prod.cProd, codigos[i]);
      EXPECT_EQ(l.nfe.Det[i].Prod.vProd, valores[i]);
    }
  }
}

TEST(TNFeR, ItemLinesOutsideTheItemCutAreNotRead) {
  struct Caso {
    const char* nome;
    std::string grupos;
    std::size_t linhas;
  };
  // Reading of lines stops at the first "<det  " with two spaces, and finds none when another
  // attribute comes before nItem. Without a following total group, nothing is read at all.
  const Caso casos[] = {
      {"sem total", Item("1", Prod("A", "1")), 0},
      {"depois do total", Item("1", Prod("A", "1")) + kTotal + Item("2", Prod("B", "1")), 1},
      {"marca com dois espacos encerra",
       Item("1", Prod("A", "1")) + "<det  nItem=\"2\">" + Prod("B", "1") + "</det>" +
           Item("3", Prod("C", "1")) + kTotal,
       1},
      {"outro atributo antes de nItem",
       "<det id=\"x\" nItem=\"1\">" + Prod("A", "1") + "</det>" + kTotal, 0},
  };
  for (const Caso& caso : casos) {
    Leitura l(Documento("4.00", caso.grupos));
    ASSERT_TRUE(l.Ler()) << caso.nome;
    EXPECT_EQ(l.nfe.Det.Count(), caso.linhas) << caso.nome;
  }
}

TEST(TNFeR, LineBreaksVanishInsideItemLinesOnly) {
  // CR LF pairs are taken out only inside item lines. A lone LF stays ("LOTE12\nB"), and natOp
  // outside the lines keeps its CR LF.
  Leitura l(Documento("4.00", "<ide><natOp>VENDA\r\nA PRAZO</natOp></ide>" +
                                  Item("1",
                                       "<prod><xProd>CAFE\r\nTORRADO</xProd></prod>"
                                       "<infAdProd>LOTE\r\n12\nB</infAdProd>") +
                                  kTotal));
  ASSERT_TRUE(l.Ler());
  EXPECT_EQ(l.nfe.Ide.natOp, "VENDA\r\nA PRAZO");
  EXPECT_EQ(l.nfe.Det[0].Prod.xProd, "CAFETORRADO");
  EXPECT_EQ(l.nfe.Det[0].infAdProd, "LOTE12\nB");
}

TEST(TNFeR, TheItemNumberIsQuotedAsTheVersaoAttributeIs) {
  // The quote around nItem must be the one used around versao. A document written all with
  // apostrophes reads normally.
  const std::string linha = "<det nItem='1'>" + Prod("A", "1") + "</det>" + kTotal;
  Leitura apostrofos("<NFe><infNFe Id='" + std::string(kId) + "' versao='4.00'>" + linha +
                     "</infNFe></NFe>");
  ASSERT_TRUE(apostrofos.Ler());
  ASSERT_EQ(apostrofos.nfe.Det.Count(), 1u);
  EXPECT_EQ(apostrofos.nfe.Det[0].Prod.cProd, "A");

  // Apostrophes in the line of a document whose versao uses double quotes.
  Leitura misturado(Documento("4.00", linha));
  // The mismatch is a ConversionError. The scanner's buffer then starts with "Item " plus the
  // failing line.
  EXPECT_THROW(misturado.Ler(), base::ConversionError);
  // The scanner is left holding the line that failed.
  EXPECT_EQ(misturado.leitor.Leitor.Arquivo.rfind("Item <det nItem='1'>", 0), 0u);
}

TEST(TNFeR, AnItemNumberThatIsNotAnIntegerFailsKeepingWhatWasRead) {
  // The second line's "x" fails. The header and the first line, read before it, stay in the model.
  Leitura l(Documento("4.00", "<ide><nNF>7</nNF></ide>" + Item("1", Prod("A", "1")) +
                                  Item("x", Prod("B", "1")) + kTotal));
  EXPECT_THROW(l.Ler(), base::ConversionError);
  // What was read before the failure stays.
  EXPECT_EQ(l.nfe.Ide.nNF, 7);
  ASSERT_EQ(l.nfe.Det.Count(), 1u);
  EXPECT_EQ(l.nfe.Det[0].Prod.cProd, "A");
}

TEST(TNFeR, GroupsAreLookedForOnlyInsideTheirOwnParent) {
  // Each line is looked for by the number it carries. "03" becomes 3, the lookup for nItem="3"
  // fails, and that line is left with its default product, though it keeps its position number.
  Leitura l(Documento(
      "4.00", Item("1", ComICMS("<ICMS60><CST>60</CST></ICMS60>") + "<infAdProd>A</infAdProd>") +
                  Item("2", "<infAdProd>SEM PROD NEM IMPOSTO</infAdProd>") +
                  // "03" is read as 3, and the line is looked up as nItem="3": not found.
                  Item("03", Prod("C", "3.00")) + Item("4", Prod("D", "4.00")) + kTotal));
  ASSERT_TRUE(l.Ler());
  ASSERT_EQ(l.nfe.Det.Count(), 4u);
  EXPECT_EQ(l.nfe.Det[0].Imposto.ICMS.CST, TfcCSTIcms::cst60);
  // The second line has no group of its own: nothing comes from the first one.
  EXPECT_EQ(l.nfe.Det[1].infAdProd, "SEM PROD NEM IMPOSTO");
  EXPECT_EQ(l.nfe.Det[1].Prod.cProd, "");
  EXPECT_EQ(l.nfe.Det[1].Imposto.ICMS.CST, TfcCSTIcms::cst00);
  EXPECT_EQ(l.nfe.Det[2].Prod.nItem, 3);
  EXPECT_EQ(l.nfe.Det[2].Prod.cProd, "");
  EXPECT_EQ(l.nfe.Det[2].Prod.vProd, Currency());
  EXPECT_EQ(l.nfe.Det[3].Prod.cProd, "D");
}

TEST(TNFeR, TheIcmsSituationOfALineComesFromItsCodeAndItsValues) {
  struct Caso {
    const char* nome;
    std::string imposto;
    TfcCSTIcms cst;
    TfcCSOSNIcms csosn;
  };
  // Which CST comes out depends on the group's content as well as on its code. 10 or 90 with UFST
  // gives the Part codes, and 41 with vBCSTRet or vICMSSTDest gives cstRep41. An unknown CST or
  // CSOSN falls back to cst00 and csosnVazio, which is also what a line without any ICMS group
  // gets.
  const Caso casos[] = {
      {"sem grupo ICMS", Prod("1", "1"), TfcCSTIcms::cst00, TfcCSOSNIcms::csosnVazio},
      {"ICMS00", ComICMS("<ICMS00><orig>0</orig><CST>00</CST></ICMS00>"), TfcCSTIcms::cst00,
       TfcCSOSNIcms::csosnVazio},
      {"ICMS60", ComICMS("<ICMS60><orig>0</orig><CST>60</CST></ICMS60>"), TfcCSTIcms::cst60,
       TfcCSOSNIcms::csosnVazio},
      {"ICMSSN102", ComICMS("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"),
       TfcCSTIcms::cst00, TfcCSOSNIcms::csosn102},
      {"ICMSSN500", ComICMS("<ICMSSN500><CSOSN>500</CSOSN></ICMSSN500>"), TfcCSTIcms::cst00,
       TfcCSOSNIcms::csosn500},
      {"10 com UF de destino",
       ComICMS("<ICMSPart><CST>10</CST><UFST>RJ</UFST><pBCOp>100.00</pBCOp></ICMSPart>"),
       TfcCSTIcms::cstPart10, TfcCSOSNIcms::csosnVazio},
      {"90 com UF de destino", ComICMS("<ICMSPart><CST>90</CST><UFST>MG</UFST></ICMSPart>"),
       TfcCSTIcms::cstPart90, TfcCSOSNIcms::csosnVazio},
      {"10 sem UF de destino", ComICMS("<ICMS10><CST>10</CST></ICMS10>"), TfcCSTIcms::cst10,
       TfcCSOSNIcms::csosnVazio},
      {"41 com ICMS retido", ComICMS("<ICMSST><CST>41</CST><vBCSTRet>5.00</vBCSTRet></ICMSST>"),
       TfcCSTIcms::cstRep41, TfcCSOSNIcms::csosnVazio},
      {"41 com ICMS de destino",
       ComICMS("<ICMSST><CST>41</CST><vICMSSTDest>0.01</vICMSSTDest></ICMSST>"),
       TfcCSTIcms::cstRep41, TfcCSOSNIcms::csosnVazio},
      {"41 simples", ComICMS("<ICMS40><CST>41</CST></ICMS40>"), TfcCSTIcms::cst41,
       TfcCSOSNIcms::csosnVazio},
      {"91 outra UF", ComICMS("<ICMS90><CST>91</CST></ICMS90>"), TfcCSTIcms::cstICMSOutraUF,
       TfcCSOSNIcms::csosnVazio},
      {"codigo desconhecido", ComICMS("<ICMS45><CST>45</CST></ICMS45>"), TfcCSTIcms::cst00,
       TfcCSOSNIcms::csosnVazio},
      {"CSOSN desconhecido", ComICMS("<ICMSSN900><CSOSN>999</CSOSN></ICMSSN900>"),
       TfcCSTIcms::cst00, TfcCSOSNIcms::csosnVazio},
  };
  for (const Caso& caso : casos) {
    Leitura l(Documento("4.00", Item("1", caso.imposto) + kTotal));
    ASSERT_TRUE(l.Ler()) << caso.nome;
    ASSERT_EQ(l.nfe.Det.Count(), 1u) << caso.nome;
    EXPECT_EQ(l.nfe.Det[0].Imposto.ICMS.CST, caso.cst) << caso.nome;
    EXPECT_EQ(l.nfe.Det[0].Imposto.ICMS.CSOSN, caso.csosn) << caso.nome;
  }
}

TEST(TNFeR, LineAmountsTakeAPointOrACommaButNoGrouping) {
  // "10.5", "10,50" and " 10.50 " all give 105000 units. A value with thousands grouping such as
  // "1.000,50" leaves the amount at zero, and the reading still succeeds.
  for (const char* escrito : {"10.5", "10.50", "10,50", " 10.50 "}) {
    Leitura l(Documento("4.00", Item("1", Prod("1", escrito)) + kTotal));
    ASSERT_TRUE(l.Ler());
    EXPECT_EQ(l.nfe.Det[0].Prod.vProd, Currency::FromUnits(105000)) << escrito;
  }
  Leitura invalido(Documento("4.00", Item("1", Prod("1", "1.000,50")) + kTotal));
  ASSERT_TRUE(invalido.Ler());
  EXPECT_EQ(invalido.nfe.Det[0].Prod.vProd, Currency());
}

TEST(TNFeR, TheIssuerTaxRegimeIsRegimeNormalUnlessTheCodeSaysOtherwise) {
  struct Caso {
    const char* nome;
    std::string grupos;
    TfcCRT crt;
  };
  // Only codes 1 and 2 change the regime. A missing emit, a missing CRT, 3 and an unknown 4 all
  // give crtRegimeNormal.
  const Caso casos[] = {
      {"sem emit", "", TfcCRT::crtRegimeNormal},
      {"sem CRT", "<emit><xNome>A</xNome></emit>", TfcCRT::crtRegimeNormal},
      {"CRT 1", "<emit><CRT>1</CRT></emit>", TfcCRT::crtSimplesNacional},
      {"CRT 2", "<emit><CRT>2</CRT></emit>", TfcCRT::crtSimplesExcessoReceita},
      {"CRT 3", "<emit><CRT>3</CRT></emit>", TfcCRT::crtRegimeNormal},
      {"CRT desconhecido", "<emit><CRT>4</CRT></emit>", TfcCRT::crtRegimeNormal},
  };
  for (const Caso& caso : casos) {
    Leitura l(Documento("4.00", caso.grupos));
    ASSERT_TRUE(l.Ler()) << caso.nome;
    EXPECT_EQ(l.nfe.Emit.CRT, caso.crt) << caso.nome;
  }
}

TEST(TNFeR, ReadsTheIssuerAndWithoutDestANonContributor) {
  // The CPF keeps its punctuation and &amp; is decoded. cPais and xPais, which this text lacks,
  // come out as 1058 and "BRASIL".
  Leitura l(Documento("4.00",
                      "<emit><CPF>123.456.789-09</CPF><xNome>JOSE &amp; FILHOS</xNome>"
                      "<enderEmit><xLgr>RUA A</xLgr><nro>10</nro><cMun>3550308</cMun>"
                      "<UF>SP</UF></enderEmit><IE>ISENTO</IE></emit>"));
  ASSERT_TRUE(l.Ler());
  EXPECT_EQ(l.nfe.Emit.CNPJCPF, "123.456.789-09");
  EXPECT_EQ(l.nfe.Emit.xNome, "JOSE & FILHOS");
  EXPECT_EQ(l.nfe.Emit.IE, "ISENTO");
  EXPECT_EQ(l.nfe.Emit.EnderEmit.xLgr, "RUA A");
  EXPECT_EQ(l.nfe.Emit.EnderEmit.cMun, 3550308);
  EXPECT_EQ(l.nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(l.nfe.Emit.EnderEmit.xPais, "BRASIL");
  // A document without "dest" is a sale to a non-contributor.
  EXPECT_EQ(l.nfe.Dest.indIEDest, TfcindIEDest::inNaoContribuinte);
}

TEST(TNFeR, ReadsAFullAuthorizedDocument) {
  // The fixture's Id equals kId, so the key, the cDV of 8 and the signature URI can be checked
  // against that constant.
  Leitura l(teste::LerArquivo(teste::Fixture("nfce-400-regime-normal.xml")));
  ASSERT_TRUE(l.Ler());
  const TNFe& nfe = l.nfe;
  EXPECT_EQ(nfe.infNFe.ID, kId);
  EXPECT_EQ(nfe.Ide.cUF, 35);
  EXPECT_EQ(nfe.Ide.cNF, 12345678);
  EXPECT_EQ(nfe.Ide.modelo, 65);
  EXPECT_EQ(nfe.Ide.serie, 1);
  EXPECT_EQ(nfe.Ide.nNF, 4322);
  EXPECT_EQ(nfe.Ide.tpImp, TfcTipoImpressao::tiNFCeA4);
  EXPECT_EQ(nfe.Ide.cDV, 8);
  EXPECT_EQ(nfe.Emit.CNPJCPF, "11222333000181");
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");

  ASSERT_EQ(nfe.Det.Count(), 3u);
  const TProd& arroz = nfe.Det[0].Prod;
  EXPECT_EQ(arroz.cProd, "7891000100103");
  EXPECT_EQ(arroz.CFOP, "5102");
  // qCom is a Currency of 1 (10000 units), while vUnCom is a double compared directly.
  EXPECT_EQ(arroz.qCom, Currency::FromUnits(10000));
  EXPECT_DOUBLE_EQ(arroz.vUnCom, 10.5);
  EXPECT_EQ(arroz.IndTot, TfcIndicadorTotal::itSomaTotalNFe);
  EXPECT_EQ(nfe.Det[0].Imposto.vTotTrib, Currency::FromUnits(29500));
  EXPECT_EQ(nfe.Det[0].Imposto.ICMS.vICMS, Currency::FromUnits(18900));
  EXPECT_EQ(nfe.Det[0].Imposto.ICMS.pICMS, Currency::FromUnits(180000));
  EXPECT_EQ(nfe.Det[0].Imposto.ICMS.modBC, TfcDeterminacaoBaseIcms::dbiValorOperacao);
  EXPECT_EQ(nfe.Det[0].Imposto.PIS.CST, TfcCstPis::pis07);
  EXPECT_EQ(nfe.Det[1].Prod.vDesc, Currency::FromUnits(4000));
  EXPECT_EQ(nfe.Det[1].Prod.CEST, "0300700");
  EXPECT_EQ(nfe.Det[1].Imposto.ICMS.CST, TfcCSTIcms::cst60);
  EXPECT_EQ(nfe.Det[2].Prod.vOutro, Currency::FromUnits(2500));
  EXPECT_EQ(nfe.Det[2].Imposto.ICMS.CST, TfcCSTIcms::cst40);
  EXPECT_EQ(nfe.Det[2].infAdProd, "BRINDE DA CAMPANHA");

  EXPECT_EQ(nfe.Total.ICMSTot.vProd, Currency::FromUnits(217500));
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency::FromUnits(216000));
  EXPECT_EQ(nfe.Transp.modFrete, TfcModalidadeFrete::mfSemFrete);
  ASSERT_EQ(nfe.pag.Count(), 1u);
  EXPECT_EQ(nfe.pag[0].tPag, TfcFormaPagamento::fpDinheiro);
  EXPECT_EQ(nfe.pag[0].vPag, Currency::FromUnits(216000));
  EXPECT_EQ(nfe.InfAdic.infCpl, "OBRIGADO PELA PREFERENCIA");

  EXPECT_EQ(nfe.signature.URI, std::string("#") + kId);
  EXPECT_EQ(nfe.signature.DigestValue, "ZGlnZXN0LWRlLXRlc3Rl");
  EXPECT_EQ(nfe.signature.X509Certificate, "Y2VydGlmaWNhZG8tZGUtdGVzdGU=");
  EXPECT_EQ(nfe.infNFeSupl.qrCode,
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
            "35160311222333000181650010000043221123456788|2|1|1|ABCDEF");

  EXPECT_EQ(nfe.procNFe.tpAmb, TfcTipoAmbiente::taProducao);
  EXPECT_EQ(nfe.procNFe.chNFe, "35160311222333000181650010000043221123456788");
  EXPECT_EQ(nfe.procNFe.dhRecbto, DataHora(2016, 3, 10, 14, 23, 7));
  EXPECT_EQ(nfe.procNFe.nProt, "135160000000001");
  EXPECT_EQ(nfe.procNFe.cStat, 100);
  EXPECT_EQ(nfe.procNFe.xMotivo, "Autorizado o uso da NF-e");
  // The scanner holds the whole document again after the item lines.
  EXPECT_NE(l.leitor.Leitor.Arquivo.find("</nfeProc>"), std::string::npos);
}

TEST(TNFeR, DocumentTextReachesTheModelAsUtf8) {
  const std::string utf8 = teste::LerArquivo(teste::Fixture("nfce-400-simples-nacional.xml"));
  // The text is turned into Windows-1252 before reading. The accented xProd must come back as
  // UTF-8.
  Leitura l(base::Utf8ToWin1252(utf8));
  ASSERT_TRUE(l.Ler());
  ASSERT_EQ(l.nfe.Det.Count(), 3u);
  EXPECT_EQ(l.nfe.Det[0].Prod.xProd, "POLPA DE AÇAÍ 500G");
  EXPECT_EQ(l.nfe.Emit.EnderEmit.xPais, "Brasil");
  EXPECT_EQ(l.nfe.pag[0].tpIntegra, TtpIntegra::tiPagNaoIntegrado);
  EXPECT_EQ(l.nfe.pag[0].tBand, TfcBandeiraCartao::bcMasterCard);
  EXPECT_EQ(l.nfe.pag[0].cAut, "A1B2C3");
}

// Lines and autXML are rebuilt on every read, and numbering restarts at 1 even though the line
// says 7. Groups the new text lacks are not cleared.
TEST(TNFeR, AnotherReadRebuildsTheCollections) {
  TNFe nfe;
  TNFeR leitor(nfe);
  leitor.Leitor.Arquivo =
      Documento("4.00", "<emit><xNome>PRIMEIRO</xNome></emit>" + Item("1", Prod("A", "1")) +
                            Item("2", Prod("B", "1")) + kTotal + "<autXML><CPF>1</CPF></autXML>");
  ASSERT_TRUE(leitor.LerXml());
  ASSERT_EQ(nfe.Det.Count(), 2u);
  ASSERT_EQ(nfe.autXML.Count(), 1u);

  leitor.Leitor.Arquivo = Documento("4.00", Item("7", Prod("C", "1")) + kTotal);
  ASSERT_TRUE(leitor.LerXml());
  ASSERT_EQ(nfe.Det.Count(), 1u);
  EXPECT_EQ(nfe.Det[0].Prod.cProd, "C");
  EXPECT_EQ(nfe.Det[0].Prod.nItem, 1);
  EXPECT_EQ(nfe.autXML.Count(), 0u);
  // A group the new document lacks keeps its values.
  EXPECT_EQ(nfe.Emit.xNome, "PRIMEIRO");
}

TEST(TNFeR, ReadsEveryOccurrenceOfRepeatedGroupsInOrder) {
  // Every repeated group must arrive complete and in order. That covers two NFref, two med, two
  // vol, with two lacres in the first, two dup, and obsCont with its xCampo attribute.
  Leitura l(Documento(
      "4.00",
      "<ide><NFref><refNFe>35160311222333000181650010000043221123456788</refNFe></NFref>"
      "<NFref><refNF><cUF>35</cUF><AAMM>1601</AAMM><CNPJ>11222333000181</CNPJ><mod>01</mod>"
      "<serie>2</serie><nNF>99</nNF></refNF></NFref></ide>" +
          Item("1",
               "<prod><cProd>M</cProd><med><nLote>L1</nLote><dVal>2020-01-31</dVal></med>"
               "<med><nLote>L2</nLote></med><NVE>AA0001</NVE></prod>") +
          kTotal +
          "<transp><modFrete>0</modFrete><vol><qVol>2</qVol><lacres><nLacre>X1</nLacre></lacres>"
          "<lacres><nLacre>X2</nLacre></lacres></vol><vol><qVol>5</qVol></vol></transp>"
          "<cobr><fat><nFat>F1</nFat></fat><dup><nDup>001</nDup><dVenc>2016-04-10</dVenc>"
          "<vDup>10.00</vDup></dup><dup><nDup>002</nDup></dup></cobr>"
          "<infAdic><obsCont xCampo=\"Pedido\"><xTexto>123</xTexto></obsCont></infAdic>"));
  ASSERT_TRUE(l.Ler());
  const TNFe& nfe = l.nfe;
  ASSERT_EQ(nfe.Ide.NFref.Count(), 2u);
  EXPECT_EQ(nfe.Ide.NFref[0].refNFe, "35160311222333000181650010000043221123456788");
  EXPECT_EQ(nfe.Ide.NFref[1].RefNF.nNF, 99);
  // The model "01" is stored as the integer 1. AAMM stays text, leading zero included.
  EXPECT_EQ(nfe.Ide.NFref[1].RefNF.modelo, 1);
  EXPECT_EQ(nfe.Ide.NFref[1].RefNF.AAMM, "1601");
  ASSERT_EQ(nfe.Det.Count(), 1u);
  ASSERT_EQ(nfe.Det[0].Prod.med.Count(), 2u);
  EXPECT_EQ(nfe.Det[0].Prod.med[0].dVal, DataHora(2020, 1, 31));
  EXPECT_EQ(nfe.Det[0].Prod.med[1].nLote, "L2");
  ASSERT_EQ(nfe.Det[0].Prod.NVE.Count(), 1u);
  EXPECT_EQ(nfe.Det[0].Prod.NVE[0].NVE, "AA0001");
  ASSERT_EQ(nfe.Transp.Vol.Count(), 2u);
  ASSERT_EQ(nfe.Transp.Vol[0].Lacres.Count(), 2u);
  EXPECT_EQ(nfe.Transp.Vol[0].Lacres[1].nLacre, "X2");
  EXPECT_EQ(nfe.Transp.Vol[1].qVol, 5);
  EXPECT_EQ(nfe.Cobr.Fat.nFat, "F1");
  ASSERT_EQ(nfe.Cobr.Dup.Count(), 2u);
  // vDup 10.00 becomes 100000 units. The second dup has no vDup and is still counted.
  EXPECT_EQ(nfe.Cobr.Dup[0].vDup, Currency::FromUnits(100000));
  ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 1u);
  EXPECT_EQ(nfe.InfAdic.obsCont[0].xCampo, "Pedido");
  EXPECT_EQ(nfe.InfAdic.obsCont[0].xTexto, "123");
}

TEST(TNFeR, ConversionFailuresOutsideTheLinesFailTheRead) {
  struct Caso {
    const char* nome;
    std::string grupos;
  };
  // Outside the item lines, a bad value throws ConversionError. In a 4.00 document that includes a
  // dhEmi with a date and no time, and an empty cMunFG.
  const Caso casos[] = {
      {"dhEmi so com a data", "<ide><dhEmi>2016-05-10</dhEmi></ide>"},
      {"mes impossivel", "<ide><dhEmi>2016-13-10T10:00:00</dhEmi></ide>"},
      {"referencia hexadecimal invalida", "<ide><natOp>A&#xZZ;</natOp></ide>"},
      {"municipio do transporte vazio",
       "<transp><retTransp><vServ>1.00</vServ><cMunFG></cMunFG></retTransp></transp>"},
      {"data de protocolo invalida", "<protNFe><dhRecbto>ontem</dhRecbto></protNFe>"},
  };
  for (const Caso& caso : casos) {
    Leitura l(Documento("4.00", caso.grupos));
    EXPECT_THROW(l.Ler(), base::ConversionError) << caso.nome;
  }
}

TEST(TNFeR, ReadsThousandsOfLines) {
  std::string linhas;
  for (int i = 1; i <= 3000; ++i) {
    // Each line has CR LF around its content, which the line reading takes out. Line i has cProd i
    // and amount "i.25".
    linhas += "<det nItem=\"" + std::to_string(i) + "\">\r\n" +
              Prod(std::to_string(i), std::to_string(i) + ".25") + "\r\n</det>\r\n";
  }
  Leitura l(Documento("4.00", linhas + kTotal));
  ASSERT_TRUE(l.Ler());
  ASSERT_EQ(l.nfe.Det.Count(), 3000u);
  for (std::size_t i = 0; i < 3000; i += 499) {
    EXPECT_EQ(l.nfe.Det[i].Prod.nItem, static_cast<int>(i) + 1);
    EXPECT_EQ(l.nfe.Det[i].Prod.cProd, std::to_string(i + 1));
    EXPECT_EQ(l.nfe.Det[i].Prod.vProd,
              Currency::FromUnits(static_cast<std::int64_t>(i + 1) * 10000 + 2500));
  }
}

}  // namespace
}  // namespace ruz::fiscal::nfe
