/*
 * Tests TCFeR, which fills its bound TCFe from the text in Leitor.Arquivo when LerXml is called.
 * Small receipts are built with Recibo and Item, and full ones come from fixtures. The cases fix
 * the reader's matching rules: how attributes and item numbers are parsed, when the absence of a
 * group changes a default, and which emission dates enable a field. They also fix that malformed
 * numbers or dates throw base::ConversionError while keeping what was read before, and that every
 * read starts from a cleared document.
 */
#include "fiscal/cfe/cfe_r.h"

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "fixtures.h"

namespace ruz::fiscal::cfe {
namespace {

using teste::BytesDaFixture;
using namespace std::string_literals;

// Key used in the Id of Recibo and of the fixtures; the reader stores it without the CFe prefix.
const std::string kChave = "35160511111111000191599000012340001231234560";

DateTime Data(int ano, int mes, int dia) {
  return DateTime::FromDate(ano, mes, dia);
}
Currency Valor(double valor) {
  return Currency::FromDouble(valor);
}

// Binds a reader to cfe, hands it the text and expects success. A ConversionError is not caught
// here, so a throwing case fails the calling test.
void Ler(TCFe& cfe, const std::string& texto) {
  TCFeR leitor(cfe);
  leitor.Leitor.Arquivo = texto;
  EXPECT_TRUE(leitor.LerXml());
}

// A receipt around the given items: its ide group holds the emission date.
std::string Recibo(const std::string& itens, const std::string& dEmi = "20210812") {
  // Items sit before a total group because without one the reader keeps no items. The default date
  // falls after 2016, so CEST is read.
  return "<CFe><infCFe Id=\"CFe" + kChave + "\" versao=\"0.08\"><ide><dEmi>" + dEmi +
         "</dEmi></ide>" + itens + "<total><vCFe>1.00</vCFe></total></infCFe></CFe>";
}

// The number is quoted with double quotes, as in most tests; apostrophe quoting has its own
// fixture.
std::string Item(int numero, const std::string& conteudo) {
  return "<det nItem=\"" + std::to_string(numero) + "\">" + conteudo + "</det>";
}

// Reads every group of the 0.07 fixture field by field, so a change in any tag name or conversion
// fails here.
TEST(TCFeR, ReadsAFullReceipt) {
  TCFe cfe;
  Ler(cfe, BytesDaFixture("venda-0.07.xml"));

  EXPECT_EQ(cfe.infCFe.ID, kChave);
  EXPECT_EQ(cfe.infCFe.versao, 0.07);
  EXPECT_EQ(cfe.infCFe.versaoDadosEnt, 0.07);
  EXPECT_EQ(cfe.infCFe.versaoSB, 10203);

  EXPECT_EQ(cfe.ide.cUF, 35);
  EXPECT_EQ(cfe.ide.cNF, 123456);
  EXPECT_EQ(cfe.ide.modelo, 59);
  EXPECT_EQ(cfe.ide.nserieSAT, 900001234);
  EXPECT_EQ(cfe.ide.nCFe, 123);
  EXPECT_EQ(cfe.ide.dEmi(), Data(2016, 5, 3));
  EXPECT_NEAR(cfe.ide.hEmi().Days(), DateTime::FromTime(14, 25, 10).Days(), 1e-9);
  EXPECT_EQ(cfe.ide.tpAmb, TfcTipoAmbiente::taProducao);
  EXPECT_EQ(cfe.ide.CNPJ, "22222222000191");
  EXPECT_EQ(cfe.ide.signAC, "SGR-SAT ASSINATURA DO AC");
  EXPECT_EQ(cfe.ide.assinaturaQRCODE, "QRCODE-ASSINATURA-DE-TESTE");
  EXPECT_EQ(cfe.ide.numeroCaixa, 3);

  EXPECT_EQ(cfe.Emit.CNPJ, "11111111000191");
  EXPECT_EQ(cfe.Emit.xFant, "MERCADO MODELO");
  EXPECT_EQ(cfe.Emit.IM, "123456");
  EXPECT_EQ(cfe.Emit.EnderEmit.xCpl, "LOJA 2");
  EXPECT_EQ(cfe.Emit.EnderEmit.CEP, 1001000);
  EXPECT_EQ(cfe.Emit.cRegTrib, TfcRegTrib::RTRegimeNormal);
  EXPECT_EQ(cfe.Emit.cRegTribISSQN, TfcRegTribISSQN::RTISSMicroempresaMunicipal);
  EXPECT_EQ(cfe.Emit.indRatISSQN, TfcindRatISSQN::irNao);
  EXPECT_EQ(cfe.Dest.CNPJCPF, "12345678909");
  EXPECT_EQ(cfe.Dest.xNome, "CLIENTE DE TESTE");
  EXPECT_EQ(cfe.Entrega.xBairro, "JARDIM AMERICA");
  EXPECT_EQ(cfe.Entrega.UF, "SP");

  ASSERT_EQ(cfe.Det.Count(), 3u);
  const TDetCollectionItem& arroz = cfe.Det.Items(0);
  EXPECT_EQ(arroz.nItem, 1);
  EXPECT_EQ(arroz.infAdProd, "Lote 42 & validade 12/2016");
  EXPECT_EQ(arroz.Prod.cEAN, "7891000100103");
  EXPECT_EQ(arroz.Prod.xProd, "ARROZ TIPO 1 5KG");
  EXPECT_EQ(arroz.Prod.CFOP, "5102");
  EXPECT_EQ(arroz.Prod.qCom, Valor(2));
  // vUnCom is a double, not a Currency, so it is compared as a plain number.
  EXPECT_EQ(arroz.Prod.vUnCom, 18.9);
  EXPECT_EQ(arroz.Prod.vDesc, Valor(1.8));
  EXPECT_EQ(arroz.Prod.vItem, Valor(36));
  EXPECT_EQ(arroz.Prod.vRatDesc, Valor(0.27));
  // ASSERT before indexing stops the test instead of reading past the end of the collection.
  ASSERT_EQ(arroz.Prod.obsFiscoDet.Count(), 1u);
  EXPECT_EQ(arroz.Prod.obsFiscoDet.Items(0).xCampoDet, "Cod.Interno");
  EXPECT_EQ(arroz.Prod.obsFiscoDet.Items(0).xTextoDet, "A-100");
  EXPECT_EQ(arroz.Imposto.vItem12741, Valor(5.12));
  EXPECT_EQ(arroz.Imposto.ICMS.CST, TfcCSTIcms::cst00);
  EXPECT_EQ(arroz.Imposto.ICMS.pICMS, Valor(18));
  EXPECT_EQ(arroz.Imposto.ICMS.vICMS, Valor(6.48));
  EXPECT_EQ(arroz.Imposto.PIS.CST, TfcCstPis::pis01);
  EXPECT_EQ(arroz.Imposto.PIS.pPIS, Valor(0.0165));
  EXPECT_EQ(arroz.Imposto.COFINS.vCOFINS, Valor(2.74));

  // Each item is read on its own: the service item has no EAN although the first one has.
  const TDetCollectionItem& servico = cfe.Det.Items(1);
  EXPECT_EQ(servico.Prod.cEAN, "");
  EXPECT_EQ(servico.Imposto.PIS.CST, TfcCstPis::pis07);
  EXPECT_EQ(servico.Imposto.ISSQN.vISSQN, Valor(0.1));
  EXPECT_EQ(servico.Imposto.ISSQN.cMunFG, 3550308);
  EXPECT_EQ(servico.Imposto.ISSQN.cListServ, 1601);
  EXPECT_EQ(servico.Imposto.ISSQN.cServTribMun, "00123");
  EXPECT_EQ(servico.Imposto.ISSQN.cNatOp, 1);
  // cst00 is also the value a cleared item holds, so this passes whether or not the service item
  // has an ICMS code of its own.
  EXPECT_EQ(servico.Imposto.ICMS.CST, TfcCSTIcms::cst00);

  const TDetCollectionItem& refrigerante = cfe.Det.Items(2);
  // The third item shows ICMS codes other than the cleared ones, read from its ICMS group.
  EXPECT_EQ(refrigerante.Imposto.ICMS.orig, TfcOrigemMercadoria::oeEstrangeiraAdquiridaBrasil);
  EXPECT_EQ(refrigerante.Imposto.ICMS.CST, TfcCSTIcms::cst60);
  EXPECT_EQ(refrigerante.Imposto.PISST.vBc, Valor(22.47));
  EXPECT_EQ(refrigerante.Imposto.PISST.pPis, Valor(0.0165));
  EXPECT_EQ(refrigerante.Imposto.COFINSST.vCOFINS, Valor(1.71));

  EXPECT_EQ(cfe.Total.vCFe, Valor(63));
  EXPECT_EQ(cfe.Total.vCFeLei12741, Valor(9.88));
  EXPECT_EQ(cfe.Total.ICMSTot.vProd, Valor(65.27));
  EXPECT_EQ(cfe.Total.ICMSTot.vPISST, Valor(0.37));
  EXPECT_EQ(cfe.Total.ISSQNtot.vISS, Valor(0.1));
  EXPECT_EQ(cfe.Total.DescAcrEntr.vDescSubtot, Valor(0.47));

  EXPECT_EQ(cfe.Pagto.vTroco, Valor(7));
  ASSERT_EQ(cfe.Pagto.Count(), 2u);
  EXPECT_EQ(cfe.Pagto.Items(0).cMP, TfcCodigoMP::mpDinheiro);
  EXPECT_EQ(cfe.Pagto.Items(1).cMP, TfcCodigoMP::mpCartaodeCredito);
  EXPECT_EQ(cfe.Pagto.Items(1).vMP, Valor(20));
  EXPECT_EQ(cfe.Pagto.Items(1).cAdmC, 5);

  EXPECT_EQ(cfe.InfAdic.infCpl, "Obrigado pela preferencia");
  ASSERT_EQ(cfe.InfAdic.obsFisco.Count(), 2u);
  EXPECT_EQ(cfe.InfAdic.obsFisco.Items(1).xCampo, "Procon");
  EXPECT_EQ(cfe.InfAdic.obsFisco.Items(1).xTexto, "0800 000 0000");

  // The signature reference keeps the Id as written, prefix included, unlike infCFe.ID.
  EXPECT_EQ(cfe.signature.URI, "#CFe" + kChave);
  EXPECT_EQ(cfe.signature.DigestValue, "RElHRVNULURFLVRFU1RF");
  EXPECT_EQ(cfe.signature.SignatureValue, "QVNTSU5BVFVSQS1ERS1URVNURQ==");
  EXPECT_EQ(cfe.signature.X509Certificate, "Q0VSVElGSUNBRE8tREUtVEVTVEU=");
}

// The expected keys show the Id upper-cased with every CFE removed, in any letter case and at any
// position. So "Nfe123" gives "NFE123", "CFe12CFe34" gives "1234", and an empty Id gives an empty
// key.
TEST(TCFeR, TheKeyIsTheIdWithoutTheLettersCFe) {
  struct Caso {
    std::string id;
    std::string chave;
  };
  const Caso casos[] = {
      {"CFe" + kChave, kChave}, {"cfe" + kChave, kChave}, {"CFE" + kChave, kChave},
      {"Nfe123", "NFE123"},     {"CFe12CFe34", "1234"},   {"", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.id);
    TCFe cfe;
    Ler(cfe, "<CFe><infCFe Id=\"" + caso.id + "\" versao=\"0.07\"></infCFe></CFe>");
    EXPECT_EQ(cfe.infCFe.ID, caso.chave);
  }
}

TEST(TCFeR, AttributeNamesAreMatchedAsPlainText) {
  TCFe cfe;
  // The attributes come in an unusual order, so each name is found by its first occurrence in the
  // tag text, not by its position.
  Ler(cfe, "<CFe><infCFe versaoDadosEnt=\"0.06\" versao=\"0.08\" versaoSB=\"x1\" Id=\"CFe" +
               kChave + "\"></infCFe></CFe>");
  // "versao" is first found at the start of "versaoDadosEnt".
  EXPECT_EQ(cfe.infCFe.versao, 0.06);
  EXPECT_EQ(cfe.infCFe.versaoDadosEnt, 0.06);
  // A version that is not a number reads as 0 rather than failing.
  EXPECT_EQ(cfe.infCFe.versaoSB, 0);
  EXPECT_EQ(cfe.infCFe.ID, kChave);
}

// Groups are searched in the whole text, not only inside infCFe, so ide, emit and total are still
// filled without it.
TEST(TCFeR, ADocumentWithoutInfCFeStillReadsItsOtherGroups) {
  TCFe cfe;
  Ler(cfe,
      "<CFe><ide><nCFe>000042</nCFe></ide><emit><CNPJ>111</CNPJ></emit>"
      "<total><vCFe>9.90</vCFe></total></CFe>");
  EXPECT_EQ(cfe.infCFe.ID, "");
  // Leading zeros are dropped: 000042 gives 42.
  EXPECT_EQ(cfe.ide.nCFe, 42);
  EXPECT_EQ(cfe.Emit.CNPJ, "111");
  EXPECT_EQ(cfe.Total.vCFe, Valor(9.9));
}

// dEmi is read as YYYYMMDD and hEmi as HHMMSS. Both fill the single emission value that dEmi() and
// hEmi() split.
TEST(TCFeR, EmissionDateAndTimeComeFromTheirCompactForms) {
  TCFe cfe;
  Ler(cfe, "<CFe><ide><dEmi>20150815</dEmi><hEmi>143005</hEmi></ide></CFe>");
  EXPECT_EQ(cfe.ide.dEmi(), Data(2015, 8, 15));
  EXPECT_NEAR(cfe.ide.hEmi().Days(), DateTime::FromTime(14, 30, 5).Days(), 1e-9);

  // The same cfe is read again, and the read clears it first, so the previous time is gone and
  // hEmi is empty.
  Ler(cfe, "<CFe><ide><dEmi>20150815</dEmi></ide></CFe>");
  EXPECT_EQ(cfe.ide.dEmi(), Data(2015, 8, 15));
  EXPECT_EQ(cfe.ide.hEmi(), DateTime());
}

TEST(TCFeR, AMalformedDateOrTimeFails) {
  for (const char* ide : {"<dEmi>2015AB15</dEmi>", "<dEmi>20151315</dEmi>",
                          "<dEmi>20150815</dEmi><hEmi>256000</hEmi>"}) {
    SCOPED_TRACE(ide);
    TCFe cfe;
    TCFeR leitor(cfe);
    leitor.Leitor.Arquivo = "<CFe><ide><nCFe>7</nCFe>"s + ide + "</ide></CFe>";
    EXPECT_THROW(leitor.LerXml(), base::ConversionError);
    EXPECT_EQ(cfe.ide.nCFe, 7);
  }
}

// When ide is present but has no tpAmb, the environment reads as production. With no ide at all,
// the cleared homologation value stays, which also shows the second read started over.
TEST(TCFeR, EnvironmentDefaultsDependOnWhetherIdeExists) {
  TCFe cfe;
  Ler(cfe, "<CFe><ide><nCFe>1</nCFe></ide></CFe>");
  EXPECT_EQ(cfe.ide.tpAmb, TfcTipoAmbiente::taProducao);
  Ler(cfe, "<CFe></CFe>");
  EXPECT_EQ(cfe.ide.tpAmb, TfcTipoAmbiente::taHomologacao);
}

// nItem comes from the attribute, not from the item's position, as items 5 and 7 of the fuel
// fixture show.
TEST(TCFeR, ItemNumbersComeFromTheAttribute) {
  TCFe cfe;
  Ler(cfe,
      Recibo(Item(1, "<prod><cProd>A</cProd></prod>") + Item(2, "<prod><cProd>B</cProd></prod>") +
             Item(3, "<prod><cProd>C</cProd></prod>")));
  ASSERT_EQ(cfe.Det.Count(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cfe.Det.Items(i).nItem, i + 1);
    EXPECT_EQ(cfe.Det.Items(i).Prod.cProd, std::string(1, static_cast<char>('A' + i)));
  }

  Ler(cfe, BytesDaFixture("venda-0.08-combustivel.xml"));
  ASSERT_EQ(cfe.Det.Count(), 2u);
  EXPECT_EQ(cfe.Det.Items(0).nItem, 5);
  EXPECT_EQ(cfe.Det.Items(1).nItem, 7);
  EXPECT_EQ(cfe.Det.Items(1).Prod.xProd, "AGUA MINERAL 500ML");
}

// Leading spaces and one sign are accepted, leading zeros are dropped, and the whole int range
// fits. -2147483647 - 1 writes the smallest int without overflowing the literal.
TEST(TCFeR, ItemNumbersMayHaveSpacesBeforeThemAndASign) {
  struct Caso {
    std::string numero;
    int nItem;
  };
  const Caso casos[] = {
      {" 7", 7},
      {"  +8", 8},
      {"-3", -3},
      {"0009", 9},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.numero);
    TCFe cfe;
    Ler(cfe, Recibo("<det nItem=\"" + caso.numero + "\"><prod><cProd>A</cProd></prod></det>"));
    ASSERT_EQ(cfe.Det.Count(), 1u);
    EXPECT_EQ(cfe.Det.Items(0).nItem, caso.nItem);
    EXPECT_EQ(cfe.Det.Items(0).Prod.cProd, "A");
  }
}

TEST(TCFeR, ApostropheQuotedAttributesAreRead) {
  TCFe cfe;
  Ler(cfe, BytesDaFixture("apostrofos.xml"));
  EXPECT_EQ(cfe.infCFe.ID, kChave);
  EXPECT_EQ(cfe.infCFe.versao, 0.07);
  ASSERT_EQ(cfe.Det.Count(), 2u);
  EXPECT_EQ(cfe.Det.Items(1).nItem, 2);
  EXPECT_EQ(cfe.Det.Items(1).Prod.vProd, Valor(5.5));
  EXPECT_EQ(cfe.Total.vCFe, Valor(15.5));
}

// Trailing spaces, a leading tab, two signs, a lone sign and anything beyond int all throw. Each
// message quotes the value exactly as taken from the attribute, and the quote mismatch takes an
// empty one.
TEST(TCFeR, ItemNumbersThatAreNotIntegersFail) {
  struct Caso {
    const char* nome;
    std::string texto;
    std::string mensagem;
  };
  const Caso casos[] = {
      // versao=' selects the apostrophe, which the double-quoted items never contain.
      {"quote mismatch", BytesDaFixture("aspas-trocadas.xml"), "'' is not a valid integer value"},
      {"letters", Recibo("<det nItem=\"1a\"><prod></prod></det>"),
       "'1a' is not a valid integer value"},
      {"empty", Recibo("<det nItem=\"\"><prod></prod></det>"), "'' is not a valid integer value"},
      {"too large", Recibo("<det nItem=\"99999999999\"><prod></prod></det>"),
       "'99999999999' is not a valid integer value"},
      {"one past the largest int", Recibo("<det nItem=\"2147483648\"><prod></prod></det>"),
       "'2147483648' is not a valid integer value"},
      {"one below the smallest int", Recibo("<det nItem=\"-2147483649\"><prod></prod></det>"),
       "'-2147483649' is not a valid integer value"},
      {"space after", Recibo("<det nItem=\"1 \"><prod></prod></det>"),
       "'1 ' is not a valid integer value"},
      {"tab before", Recibo("<det nItem=\"\t1\"><prod></prod></det>"),
       "'\t1' is not a valid integer value"},
      {"two signs", Recibo("<det nItem=\"+-1\"><prod></prod></det>"),
       "'+-1' is not a valid integer value"},
      {"sign alone", Recibo("<det nItem=\"-\"><prod></prod></det>"),
       "'-' is not a valid integer value"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TCFe cfe;
    TCFeR leitor(cfe);
    leitor.Leitor.Arquivo = caso.texto;
    try {
      leitor.LerXml();
      ADD_FAILURE() << "the read did not fail";
    } catch (const base::ConversionError& erro) {
      // The whole message is compared, so any change in its wording breaks these cases.
      EXPECT_EQ(erro.what(), caso.mensagem);
    }
  }
}

// The read into a filled document first clears the previous receipt. The fields kept after the
// throw therefore come from item-invalido.xml, read before its bad item.
TEST(TCFeR, AFailedReadKeepsWhatWasReadBeforeIt) {
  TCFe cfe;
  Ler(cfe, BytesDaFixture("venda-0.07.xml"));
  TCFeR leitor(cfe);
  leitor.Leitor.Arquivo = BytesDaFixture("item-invalido.xml");
  EXPECT_THROW(leitor.LerXml(), base::ConversionError);
  EXPECT_EQ(cfe.infCFe.ID, kChave);
  EXPECT_EQ(cfe.ide.nCFe, 123);
  EXPECT_EQ(cfe.Emit.xNome, "MERCADO MODELO LTDA");
  // What comes after the failure holds cleared values, not the previous document's.
  EXPECT_EQ(cfe.Emit.xFant, "");
  EXPECT_EQ(cfe.Det.Count(), 0u);
  EXPECT_EQ(cfe.Total.vCFe, Currency());
  EXPECT_EQ(cfe.Pagto.Count(), 0u);
}

// The item itself is complete, but with no total tag in the text the item list stays empty.
TEST(TCFeR, WithoutATotalGroupNoItemIsRead) {
  TCFe cfe;
  Ler(cfe, "<CFe><infCFe>" + Item(1, "<prod><cProd>A</cProd></prod>") + "</infCFe></CFe>");
  EXPECT_EQ(cfe.Det.Count(), 0u);
}

// CEST is kept only when dEmi is the first of January 2017 or later; a missing date counts as
// earlier.
TEST(TCFeR, CestIsReadFromTheFirstOf2017On) {
  struct Caso {
    std::string dEmi;
    std::string cest;
  };
  const Caso casos[] = {{"20161231", ""}, {"20170101", "1700100"}, {"", ""}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.dEmi);
    TCFe cfe;
    const std::string dEmi = caso.dEmi.empty() ? "" : "<dEmi>" + caso.dEmi + "</dEmi>";
    Ler(cfe, "<CFe><ide>" + dEmi + "</ide>" + Item(1, "<prod><CEST>1700100</CEST></prod>") +
                 "<total></total></CFe>");
    ASSERT_EQ(cfe.Det.Count(), 1u);
    EXPECT_EQ(cfe.Det.Items(0).Prod.CEST, caso.cest);
  }
}

// indRegra T in either letter case marks the item as fuel; A, an empty value and any other letter
// do not.
TEST(TCFeR, OnlyTruncatedItemsAreFuel) {
  struct Caso {
    std::string indRegra;
    bool combustivel;
  };
  const Caso casos[] = {{"T", true}, {"t", true}, {"A", false}, {"", false}, {"X", false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.indRegra);
    TCFe cfe;
    Ler(cfe, Recibo(Item(1, "<prod><indRegra>" + caso.indRegra + "</indRegra></prod>")));
    ASSERT_EQ(cfe.Det.Count(), 1u);
    EXPECT_EQ(cfe.Det.Items(0).Prod.EhCombustivel, caso.combustivel);
  }
}

// The layout 0.08 fuel fixture checks CEST, a quantity with four decimals, CSOSN codes instead of
// CST, and a receipt with no recipient.
TEST(TCFeR, FuelReceiptOfLayout008) {
  TCFe cfe;
  Ler(cfe, BytesDaFixture("venda-0.08-combustivel.xml"));
  const TProd& gasolina = cfe.Det.Items(0).Prod;
  EXPECT_TRUE(gasolina.EhCombustivel);
  EXPECT_EQ(gasolina.CEST, "0600200");
  EXPECT_EQ(gasolina.qCom, Valor(20.1234));
  EXPECT_EQ(gasolina.vUnCom, 5.899);
  EXPECT_EQ(gasolina.obsFiscoDet.Items(0).xCampoDet, "Cod.Produto ANP");
  EXPECT_EQ(cfe.Det.Items(0).Imposto.ICMS.CSOSN, TfcCSOSNIcms::csosn500);
  EXPECT_EQ(cfe.Det.Items(1).Imposto.ICMS.CSOSN, TfcCSOSNIcms::csosn102);
  EXPECT_EQ(cfe.Det.Items(0).Imposto.PIS.CST, TfcCstPis::pis49);
  EXPECT_EQ(cfe.Emit.cRegTrib, TfcRegTrib::RTSimplesNacional);
  EXPECT_EQ(cfe.Dest.CNPJCPF, "");
  EXPECT_EQ(cfe.Pagto.Items(0).cMP, TfcCodigoMP::mpCartaodeDebito);
  EXPECT_EQ(cfe.Total.vCFe, Valor(121.21));
}

// The first item has an ISSQN group with no indIncFisc and the second has code 2. The fixture then
// shows both values again in the opposite order.
TEST(TCFeR, IssqnIncentiveDependsOnWhetherTheGroupExists) {
  TCFe cfe;
  Ler(cfe, Recibo(Item(1, "<imposto><ISSQN><vBC>5.00</vBC></ISSQN></imposto>") +
                  Item(2, "<imposto><ISSQN><indIncFisc>2</indIncFisc></ISSQN></imposto>")));
  ASSERT_EQ(cfe.Det.Count(), 2u);
  // The absent code reads 0, which matches no entry and gives the table's first value.
  EXPECT_EQ(cfe.Det.Items(0).Imposto.ISSQN.indIncFisc, TfcindIncentivo::iiSim);
  EXPECT_EQ(cfe.Det.Items(1).Imposto.ISSQN.indIncFisc, TfcindIncentivo::iiNao);

  Ler(cfe, BytesDaFixture("venda-0.07.xml"));
  EXPECT_EQ(cfe.Det.Items(0).Imposto.ISSQN.indIncFisc, TfcindIncentivo::iiNao);
  EXPECT_EQ(cfe.Det.Items(1).Imposto.ISSQN.indIncFisc, TfcindIncentivo::iiSim);
}

// Payments and both kinds of observation keep the order of the text. cMP codes 01, 02 and 99 map
// to mpDinheiro, mpCheque and mpOutros.
TEST(TCFeR, PaymentsAndObservationsKeepDocumentOrder) {
  TCFe cfe;
  Ler(cfe,
      Recibo(Item(1,
                  "<prod><obsFiscoDet xCampoDet=\"a\"><xTextoDet>1</xTextoDet></obsFiscoDet>"
                  "<obsFiscoDet xCampoDet=\"b\"><xTextoDet>2</xTextoDet></obsFiscoDet></prod>")) +
          "<pgto><MP><cMP>01</cMP><vMP>1</vMP></MP><MP><cMP>02</cMP><vMP>2</vMP></MP>"
          "<MP><cMP>99</cMP><vMP>3</vMP></MP></pgto>"
          "<infAdic><obsFisco xCampo=\"x\"><xTexto>1</xTexto></obsFisco>"
          "<obsFisco xCampo=\"y\"><xTexto>2</xTexto></obsFisco>"
          "<obsFisco xCampo=\"z\"><xTexto>3</xTexto></obsFisco></infAdic>");
  ASSERT_EQ(cfe.Pagto.Count(), 3u);
  EXPECT_EQ(cfe.Pagto.Items(0).cMP, TfcCodigoMP::mpDinheiro);
  EXPECT_EQ(cfe.Pagto.Items(1).cMP, TfcCodigoMP::mpCheque);
  EXPECT_EQ(cfe.Pagto.Items(2).cMP, TfcCodigoMP::mpOutros);
  EXPECT_EQ(cfe.Pagto.Items(2).vMP, Valor(3));
  ASSERT_EQ(cfe.InfAdic.obsFisco.Count(), 3u);
  EXPECT_EQ(cfe.InfAdic.obsFisco.Items(2).xCampo, "z");
  EXPECT_EQ(cfe.InfAdic.obsFisco.Items(2).xTexto, "3");
  const TobsFiscoDetCollection& obsDet = cfe.Det.Items(0).Prod.obsFiscoDet;
  ASSERT_EQ(obsDet.Count(), 2u);
  EXPECT_EQ(obsDet.Items(1).xCampoDet, "b");
  EXPECT_EQ(obsDet.Items(1).xTextoDet, "2");
}

// A cancellation carries its own key and ide, which the reader fills as for a sale, and it has no
// items.
TEST(TCFeR, ACancellationReadsLikeAReceipt) {
  TCFe cfe;
  Ler(cfe, BytesDaFixture("cancelamento.xml"));
  EXPECT_EQ(cfe.infCFe.ID, "35160511111111000191599000012340001246543210");
  EXPECT_EQ(cfe.ide.nCFe, 124);
  EXPECT_EQ(cfe.ide.nserieSAT, 900001234);
  // The date and time of the cancellation's own ide group, not the cancelled receipt's.
  EXPECT_EQ(cfe.ide.dEmi(), Data(2016, 5, 3));
  EXPECT_NEAR(cfe.ide.hEmi().Days(), DateTime::FromTime(14, 30, 2).Days(), 1e-9);
  EXPECT_EQ(cfe.Total.vCFe, Valor(63));
  EXPECT_EQ(cfe.Det.Count(), 0u);
}

// Reading the cancellation after the sale leaves none of the sale's items, payments, delivery
// address, signature or trade name.
TEST(TCFeR, EachReadStartsFromAClearedDocument) {
  TCFe cfe;
  Ler(cfe, BytesDaFixture("venda-0.07.xml"));
  Ler(cfe, BytesDaFixture("cancelamento.xml"));
  EXPECT_EQ(cfe.Det.Count(), 0u);
  EXPECT_EQ(cfe.Pagto.Count(), 0u);
  // A document without a payment group shows no change given.
  EXPECT_EQ(cfe.Pagto.vTroco, Currency());
  EXPECT_EQ(cfe.Entrega.UF, "");
  EXPECT_EQ(cfe.signature.DigestValue, "");
  EXPECT_EQ(cfe.Emit.xFant, "");
}

// The 8-bit byte and the reference &#xE3; both end as the same UTF-8 character, and &amp; turns
// back into &.
TEST(TCFeR, TextIsConvertedFromTheCodePageAndEntitiesAreReverted) {
  TCFe cfe;
  Ler(cfe, "<CFe><emit><xNome>Padaria S\xE3o Jo&#xE3;o &amp; Cia</xNome></emit></CFe>");
  EXPECT_EQ(cfe.Emit.xNome, "Padaria S\u00e3o Jo\u00e3o & Cia");
}

// Every prefix of a receipt, and a few hostile texts, end in a forgiving read or a conversion
// error, never in any other failure.
TEST(TCFeR, CutOrHostileTextEndsInAReadOrAConversionError) {
  const std::string recibo = BytesDaFixture("venda-0.07.xml");
  auto lerOuFalhar = [](const std::string& texto) {
    TCFe cfe;
    TCFeR leitor(cfe);
    leitor.Leitor.Arquivo = texto;
    try {
      leitor.LerXml();
    } catch (const base::ConversionError&) {
    }
  };
  // Prefixes taken every 7 bytes, from empty to the whole receipt, cut tags and values at many
  // points while keeping the run short.
  for (std::size_t tamanho = 0; tamanho <= recibo.size(); tamanho += 7) {
    EXPECT_NO_THROW(lerOuFalhar(recibo.substr(0, tamanho))) << tamanho;
  }
  // A run of 1 MiB of digits goes into the Id, the version and a product name. The read must still
  // succeed, and the Id keeps every digit once the prefix is removed.
  const std::string enorme(1 << 20, '9');
  TCFe cfe;
  Ler(cfe, "<CFe><infCFe Id=\"CFe" + enorme + "\" versao=\"" + enorme + "\"></infCFe>" +
               Item(1, "<prod><xProd>" + enorme + "</xProd></prod>") + "<total></total></CFe>");
  EXPECT_EQ(cfe.infCFe.ID, enorme);
  EXPECT_EQ(cfe.Det.Items(0).Prod.xProd, enorme);
  // An embedded NUL and a 0xFF byte, nested item tags, and a total tag before an item must each
  // end in a read or a ConversionError.
  EXPECT_NO_THROW(lerOuFalhar("<det nItem=\"1\">\0\xFF<total"s));
  EXPECT_NO_THROW(lerOuFalhar("<det nItem=<det nItem=</det></det><total"));
  EXPECT_NO_THROW(lerOuFalhar("<total<det nItem=\"1\"></det>"));
}

}  // namespace
}  // namespace ruz::fiscal::cfe
