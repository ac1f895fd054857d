/*
 * Tests the TCFe model itself: the values a new document holds, what Clear and ClearSessao reset,
 * how Tide keeps emission date and time in one value, and how the item collection grows. Preencher
 * gives a value to every field either clear touches. EsperarSessaoLimpa checks the part both
 * clears reset, and each Clear test adds its own checks for the fields only Clear resets.
 */
#include "fiscal/cfe/cfe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ruz::fiscal::cfe {
namespace {

DateTime Data(int ano, int mes, int dia) {
  return DateTime::FromDate(ano, mes, dia);
}
DateTime Hora(int hora, int minuto, int segundo) {
  return DateTime::FromTime(hora, minuto, segundo);
}
Currency Valor(double valor) {
  return Currency::FromDouble(valor);
}

// A document with a value in every part that Clear or ClearSessao resets.
void Preencher(TCFe& cfe) {
  cfe.infCFe.ID = "35160511111111000191599000012340001231234560";
  cfe.infCFe.versao = 0.07;
  cfe.ide.cUF = 35;
  cfe.ide.cNF = 123456;
  cfe.ide.modelo = 59;
  cfe.ide.nserieSAT = 900001234;
  cfe.ide.nCFe = 123;
  cfe.ide.SetdEmi(Data(2016, 5, 3));
  cfe.ide.SethEmi(Hora(14, 25, 10));
  cfe.ide.cDV = 7;
  cfe.ide.tpAmb = TfcTipoAmbiente::taProducao;
  cfe.ide.CNPJ = "22222222000191";
  cfe.ide.signAC = "assinatura AC";
  cfe.ide.assinaturaQRCODE = "qrcode";
  cfe.ide.numeroCaixa = 3;
  cfe.Emit.CNPJ = "11111111000191";
  cfe.Emit.xNome = "MERCADO MODELO";
  cfe.Emit.EnderEmit.CEP = 1001000;
  cfe.Emit.cRegTrib = TfcRegTrib::RTRegimeNormal;
  cfe.Dest.CNPJCPF = "12345678909";
  cfe.Entrega.UF = "SP";
  TDetCollectionItem& item = cfe.Det.Add();
  item.nItem = 1;
  item.Prod.vProd = Valor(10);
  item.Prod.obsFiscoDet.Add().xTextoDet = "A-100";
  cfe.Total.vCFe = Valor(63);
  cfe.Total.ICMSTot.vProd = Valor(65.27);
  cfe.Total.DescAcrEntr.vDescSubtot = Valor(0.47);
  cfe.Pagto.Add().vMP = Valor(70);
  cfe.Pagto.vTroco = Valor(7);
  cfe.InfAdic.infCpl = "obrigado";
  cfe.InfAdic.obsFisco.Add().xCampo = "xCampo1";
  cfe.signature.DigestValue = "digest";
  cfe.NomeArquivo = "/pasta/cfe.xml";
}

// The fields both Clear and ClearSessao reset: the per-receipt ide fields, recipient and delivery,
// every collection and total, the file name and the kept XML text.
void EsperarSessaoLimpa(const TCFe& cfe) {
  EXPECT_EQ(cfe.ide.cNF, 0);
  EXPECT_EQ(cfe.ide.nCFe, 0);
  EXPECT_EQ(cfe.ide.dEmi(), DateTime());
  EXPECT_EQ(cfe.ide.hEmi(), DateTime());
  EXPECT_EQ(cfe.ide.cDV, 0);
  EXPECT_EQ(cfe.ide.assinaturaQRCODE, "");
  EXPECT_EQ(cfe.Dest.CNPJCPF, "");
  EXPECT_EQ(cfe.Entrega.UF, "");
  EXPECT_EQ(cfe.Det.Count(), 0u);
  EXPECT_EQ(cfe.Total.vCFe, Currency());
  EXPECT_EQ(cfe.Total.ICMSTot.vProd, Currency());
  EXPECT_EQ(cfe.Total.DescAcrEntr.vDescSubtot, Currency());
  EXPECT_EQ(cfe.Pagto.Count(), 0u);
  EXPECT_EQ(cfe.Pagto.vTroco, Currency());
  EXPECT_EQ(cfe.InfAdic.infCpl, "");
  EXPECT_EQ(cfe.InfAdic.obsFisco.Count(), 0u);
  EXPECT_EQ(cfe.signature.DigestValue, "");
  EXPECT_EQ(cfe.NomeArquivo, "");
  EXPECT_EQ(cfe.XMLOriginal(), "");
}

// The cleared defaults are not all zero. tpAmb is homologation, cRegTrib is Simples Nacional and
// indRatISSQN is irSim. RetirarAcentos and AjustarTagNro start true, and IdentarXML starts false
// with an indent size of 3.
TEST(TCFe, ANewDocumentHoldsTheClearedValues) {
  const TCFe cfe;
  EXPECT_EQ(cfe.infCFe.ID, "");
  EXPECT_EQ(cfe.infCFe.versao, 0);
  EXPECT_EQ(cfe.ide.nserieSAT, 0);
  EXPECT_EQ(cfe.ide.tpAmb, TfcTipoAmbiente::taHomologacao);
  EXPECT_EQ(cfe.Emit.cRegTrib, TfcRegTrib::RTSimplesNacional);
  EXPECT_EQ(cfe.Emit.cRegTribISSQN, TfcRegTribISSQN::RTISSNenhum);
  EXPECT_EQ(cfe.Emit.indRatISSQN, TfcindRatISSQN::irSim);
  EXPECT_TRUE(cfe.RetirarAcentos);
  EXPECT_FALSE(cfe.IdentarXML);
  EXPECT_EQ(cfe.TamanhoIdentacao, 3);
  EXPECT_TRUE(cfe.AjustarTagNro);
  EsperarSessaoLimpa(cfe);
}

// Clear also resets the key, the device values and the issuer that ClearSessao keeps; cRegTrib,
// for instance, goes back from RTRegimeNormal.
TEST(TCFe, ClearResetsTheWholeDocument) {
  TCFe cfe;
  Preencher(cfe);
  cfe.Clear();
  EXPECT_EQ(cfe.infCFe.ID, "");
  EXPECT_EQ(cfe.infCFe.versao, 0);
  EXPECT_EQ(cfe.ide.cUF, 0);
  EXPECT_EQ(cfe.ide.modelo, 0);
  EXPECT_EQ(cfe.ide.nserieSAT, 0);
  EXPECT_EQ(cfe.ide.tpAmb, TfcTipoAmbiente::taHomologacao);
  EXPECT_EQ(cfe.ide.CNPJ, "");
  EXPECT_EQ(cfe.ide.signAC, "");
  EXPECT_EQ(cfe.ide.numeroCaixa, 0);
  EXPECT_EQ(cfe.Emit.CNPJ, "");
  EXPECT_EQ(cfe.Emit.xNome, "");
  EXPECT_EQ(cfe.Emit.EnderEmit.CEP, 0);
  EXPECT_EQ(cfe.Emit.cRegTrib, TfcRegTrib::RTSimplesNacional);
  EsperarSessaoLimpa(cfe);
}

// ClearSessao resets only the receipt's own fields. infCFe, cUF, modelo, nserieSAT, tpAmb, CNPJ,
// signAC, numeroCaixa and Emit keep the values Preencher gave them.
TEST(TCFe, ClearSessaoKeepsTheIssuerTheKeyAndTheDeviceValues) {
  TCFe cfe;
  Preencher(cfe);
  cfe.ClearSessao();
  EXPECT_EQ(cfe.infCFe.ID, "35160511111111000191599000012340001231234560");
  EXPECT_EQ(cfe.infCFe.versao, 0.07);
  EXPECT_EQ(cfe.ide.cUF, 35);
  EXPECT_EQ(cfe.ide.modelo, 59);
  EXPECT_EQ(cfe.ide.nserieSAT, 900001234);
  EXPECT_EQ(cfe.ide.tpAmb, TfcTipoAmbiente::taProducao);
  EXPECT_EQ(cfe.ide.CNPJ, "22222222000191");
  EXPECT_EQ(cfe.ide.signAC, "assinatura AC");
  EXPECT_EQ(cfe.ide.numeroCaixa, 3);
  EXPECT_EQ(cfe.Emit.CNPJ, "11111111000191");
  EXPECT_EQ(cfe.Emit.EnderEmit.CEP, 1001000);
  EXPECT_EQ(cfe.Emit.cRegTrib, TfcRegTrib::RTRegimeNormal);
  EsperarSessaoLimpa(cfe);
}

// dEmi and hEmi share one DateTime: SetdEmi replaces its whole-day part and SethEmi its fraction
// of a day. A date with half a day added still yields just the date, and a time carrying another
// date still yields just 14:25:10, in either order of calls.
TEST(Tide, EmissionDateAndTimeAreTwoViewsOfOneValue) {
  struct Caso {
    const char* nome;
    bool dataPrimeiro;
    DateTime data;
    DateTime hora;
  };
  const Caso casos[] = {
      {"date then time", true, DateTime(Data(2016, 5, 3).Days() + 0.5), Hora(14, 25, 10)},
      {"time then date", false, DateTime(Data(2016, 5, 3).Days() + 0.5), Hora(14, 25, 10)},
      {"time carrying a date", true, Data(2016, 5, 3),
       DateTime(Data(2020, 1, 1).Days() + Hora(14, 25, 10).Days())},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Tide ide;
    if (caso.dataPrimeiro) {
      ide.SetdEmi(caso.data);
      ide.SethEmi(caso.hora);
    } else {
      ide.SethEmi(caso.hora);
      ide.SetdEmi(caso.data);
    }
    EXPECT_EQ(ide.dEmi(), Data(2016, 5, 3));
    EXPECT_NEAR(ide.hEmi().Days(), Hora(14, 25, 10).Days(), 1e-9);
  }
}

// After two date writes in a row the time is still 08:00:00, so SetdEmi leaves the time part
// alone.
TEST(Tide, WritingTheDateKeepsTheStoredTime) {
  Tide ide;
  ide.SethEmi(Hora(8, 0, 0));
  ide.SetdEmi(Data(2021, 8, 12));
  ide.SetdEmi(Data(2021, 8, 13));
  EXPECT_EQ(ide.dEmi(), Data(2021, 8, 13));
  EXPECT_NEAR(ide.hEmi().Days(), Hora(8, 0, 0).Days(), 1e-9);
}

// Add appends a cleared item and returns a reference that stays valid while 99 more are added, so
// growth does not move items. Items checks its index and throws std::out_of_range one past the
// end.
TEST(TDetCollection, AddAppendsClearedItemsThatStayWhereTheyAre) {
  TDetCollection det;
  TDetCollectionItem& primeiro = det.Add();
  EXPECT_EQ(primeiro.nItem, 0);
  // A cleared item has non-zero defaults for indRegra, CSOSN, the PIS and COFINS CST and the ISSQN
  // incentive.
  EXPECT_EQ(primeiro.Prod.indRegra, TfcindRegra::irArredondamento);
  EXPECT_EQ(primeiro.Imposto.ICMS.CSOSN, TfcCSOSNIcms::csosnVazio);
  EXPECT_EQ(primeiro.Imposto.PIS.CST, TfcCstPis::pis01);
  EXPECT_EQ(primeiro.Imposto.COFINS.CST, TfcCstCofins::cof01);
  EXPECT_EQ(primeiro.Imposto.ISSQN.indIncFisc, TfcindIncentivo::iiNao);
  primeiro.nItem = 1;
  for (int i = 2; i <= 100; ++i) det.Add().nItem = i;
  EXPECT_EQ(&det.Items(0), &primeiro);
  EXPECT_EQ(det.Count(), 100u);
  EXPECT_EQ(det.Items(99).nItem, 100);
  EXPECT_THROW(det.Items(100), std::out_of_range);
  det.Clear();
  EXPECT_EQ(det.Count(), 0u);
}

// Clear on an item resets its own fields and those of Prod and Imposto, including the nested tax
// groups, and empties obsFiscoDet.
TEST(TDetCollectionItem, ClearResetsTheItemWithItsRecordsAndObservations) {
  TDetCollectionItem item;
  item.nItem = 4;
  item.infAdProd = "lote";
  item.Prod.EhCombustivel = true;
  item.Prod.indRegra = TfcindRegra::irTruncamento;
  item.Prod.vUnCom = 5.899;
  item.Prod.obsFiscoDet.Add();
  item.Imposto.vItem12741 = Valor(1);
  item.Imposto.ICMS.CST = TfcCSTIcms::cst60;
  item.Imposto.ISSQN.cServTribMun = "00123";
  item.Clear();
  EXPECT_EQ(item.nItem, 0);
  EXPECT_EQ(item.infAdProd, "");
  EXPECT_FALSE(item.Prod.EhCombustivel);
  EXPECT_EQ(item.Prod.indRegra, TfcindRegra::irArredondamento);
  EXPECT_EQ(item.Prod.vUnCom, 0);
  EXPECT_EQ(item.Prod.obsFiscoDet.Count(), 0u);
  EXPECT_EQ(item.Imposto.vItem12741, Currency());
  EXPECT_EQ(item.Imposto.ICMS.CST, TfcCSTIcms::cst00);
  EXPECT_EQ(item.Imposto.ISSQN.cServTribMun, "");
}

}  // namespace
}  // namespace ruz::fiscal::cfe
