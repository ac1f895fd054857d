/*
 * Tests the conversions between coded texts and enumerated values. The generic lookups come first:
 * matching ignores case and does not trim blanks; StrToEnumerado and EnumeradoToStr use the last
 * matching entry, and StrToEnumerado2 uses the first. ParesSimetricos then lists the typed
 * conversions whose texts map one-to-one onto ordinals, and a single loop checks writing, reading
 * with and without `ok`, the end of each table and the default for unknown text. Fields whose
 * texts and values do not pair one-to-one get separate cases, followed by the layout-version and
 * document-prefix conversions.
 */
#include "fiscal/conversao.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ruz::fiscal {
namespace {

// A local enum whose three values let the test tables repeat a value or leave one out.
enum Cor : int { corAzul, corVerde, corVermelho };

TEST(StrToEnumerado, LastMatchingEntryWinsIgnoringCase) {
  // "a" and "A" are separate entries with different values, so the cases show which match wins
  // when case is ignored.
  constexpr std::array<std::string_view, 4> textos = {"a", "b", "A", "c"};
  constexpr std::array<Cor, 4> valores = {corVerde, corAzul, corVermelho, corAzul};
  struct Caso {
    std::string_view texto;
    Cor valor;
    bool ok;
  } casos[] = {
      {"a", corVermelho, true},  // entries 0 and 2 match; the later one wins
      {"A", corVermelho, true}, {"B", corAzul, true},
      {"z", corVerde, false},   // no entry: the first value of the table
      {" a", corVerde, false},  // no trimming
      {"a ", corVerde, false},  {"", corVerde, false},
  };
  for (const Caso& c : casos) {
    // ok starts as the opposite of the expected result, so each case proves the function writes ok
    // in both directions.
    bool ok = !c.ok;
    EXPECT_EQ(StrToEnumerado(ok, c.texto, textos, valores), c.valor) << "'" << c.texto << "'";
    EXPECT_EQ(ok, c.ok) << "'" << c.texto << "'";
  }
}

TEST(EnumeradoToStr, LastEntryOfTheValueWinsAndAbsentValueIsEmpty) {
  constexpr std::array<std::string_view, 3> textos = {"x", "y", "z"};
  constexpr std::array<Cor, 3> valores = {corAzul, corVerde, corAzul};
  // corAzul has entries 0 and 2, and the later text, "z", is written; corVermelho has no entry and
  // writes empty text.
  EXPECT_EQ(EnumeradoToStr(corAzul, textos, valores), "z");
  EXPECT_EQ(EnumeradoToStr(corVerde, textos, valores), "y");
  EXPECT_EQ(EnumeradoToStr(corVermelho, textos, valores), "");
}

TEST(StrToEnumerado2, FirstMatchingIndexWins) {
  constexpr std::array<std::string_view, 3> textos = {"x", "y", "X"};
  struct Caso {
    std::string_view texto;
    int indice;
    bool ok;
  } casos[] = {{"X", 0, true}, {"y", 1, true}, {"Y", 1, true}, {"w", 0, false}, {"", 0, false}};
  for (const Caso& c : casos) {
    bool ok = !c.ok;
    // Reads return an index into textos; "X" matches index 0 before index 2 because case is
    // ignored, and unmatched text gives 0 with ok false.
    EXPECT_EQ(StrToEnumerado2(ok, c.texto, textos), c.indice) << c.texto;
    EXPECT_EQ(ok, c.ok) << c.texto;
  }
  // Writing takes an index, and an index outside 0 to 2, such as 3 or -1, gives empty text.
  EXPECT_EQ(EnumeradoToStr2(1, textos), "y");
  EXPECT_EQ(EnumeradoToStr2(3, textos), "");
  EXPECT_EQ(EnumeradoToStr2(-1, textos), "");
}

// One coded field seen by ordinal: the text each ordinal writes, in ordinal order, and the
// ordinal an unmatched text reads as. Every text written here reads back as its own ordinal.
// The field is read with its named conversion and with the generic one that has no `ok`.
struct ParDeConversoes {
  std::string nome;
  std::function<std::string(int)> escrever;
  // The typed reader sets ok; StrToEnumeradoOuPadrao<E> has no ok and can show a miss only through
  // the value it returns. Both give their result as an ordinal.
  std::function<int(bool&, std::string_view)> ler;
  std::function<int(std::string_view)> lerOuPadrao;
  std::vector<std::string> textosPorOrdinal;
  // The ordinal expected for text with no entry; the test compares it with padraoDaTabela, the
  // ordinal PadraoDe<E>() returns.
  int padrao;
  int padraoDaTabela;
};

// Lambdas cast the typed functions to and from int, so conversions for different enum types fit in
// one vector; padrao defaults to E{}, ordinal 0.
template <typename E>
ParDeConversoes Par(std::string nome, std::string (*escrever)(E), E (*ler)(bool&, std::string_view),
                    std::vector<std::string> textos, E padrao = E{}) {
  return {std::move(nome),
          [escrever](int i) { return escrever(static_cast<E>(i)); },
          [ler](bool& ok, std::string_view s) { return static_cast<int>(ler(ok, s)); },
          [](std::string_view s) { return static_cast<int>(StrToEnumeradoOuPadrao<E>(s)); },
          std::move(textos),
          static_cast<int>(padrao),
          static_cast<int>(PadraoDe<E>())};
}

// Decimal texts from primeiro to ultimo inclusive; e.g. Sequencia(1, 3) is {"1", "2", "3"}, and
// the result is empty when primeiro > ultimo.
std::vector<std::string> Sequencia(int primeiro, int ultimo) {
  std::vector<std::string> textos;
  for (int i = primeiro; i <= ultimo; ++i) textos.push_back(std::to_string(i));
  return textos;
}

// CSTPIS and CSTCOFINS use the same 33 codes in the same ordinal order.
const std::vector<std::string> kCodigosPisCofins = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
    "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
    "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};

// Each vector gives the texts of ordinals 0, 1, 2, ... in order, so a code out of numeric order,
// such as CSTIPI's "99" at ordinal 3 before "01", is checked at its own ordinal. Only CRT and
// RegTribISSQN expect a default other than ordinal 0. Empty texts, as at ordinal 0 of ECFModRef
// and tpIntegra, must also read back as their ordinal.
std::vector<ParDeConversoes> ParesSimetricos() {
  return {
      Par("CRT", CRTToStr, StrToCRT, {"1", "2", "3"}, TfcCRT::crtRegimeNormal),
      Par("Orig", OrigToStr, StrToOrig, Sequencia(0, 8)),
      Par("TpEmis", TpEmisToStr, StrToTpEmis, Sequencia(1, 9)),
      Par("TpAmb", TpAmbToStr, StrToTpAmb, {"1", "2"}),
      Par("ModeloDF", ModeloDFToStr, StrToModeloDF, {"55", "65"}),
      Par("procEmi", procEmiToStr, StrToprocEmi, Sequencia(0, 3)),
      Par("Indpag", IndpagToStr, StrToIndpag, Sequencia(0, 2)),
      Par("modBC", modBCToStr, StrTomodBC, Sequencia(0, 3)),
      Par("modBCST", modBCSTToStr, StrTomodBCST, Sequencia(0, 5)),
      Par("motDesICMS", motDesICMSToStr, StrTomotDesICMS,
          {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16"}),
      Par("CSTIPI", CSTIPIToStr, StrToCSTIPI,
          {"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"}),
      Par("CSTPIS", CSTPISToStr, StrToCSTPIS, kCodigosPisCofins),
      Par("CSTCOFINS", CSTCOFINSToStr, StrToCSTCOFINS, kCodigosPisCofins),
      Par("modFrete", modFreteToStr, StrTomodFrete, {"0", "1", "2", "9"}),
      Par("indProc", indProcToStr, StrToindProc, {"0", "1", "2", "3", "9"}),
      Par("indTot", indTotToStr, StrToindTot, {"0", "1"}),
      Par("ECFModRef", ECFModRefToStr, StrToECFModRef, {"", "2B", "2C", "2D"}),
      Par("ISSQNcSitTrib", ISSQNcSitTribToStr, StrToISSQNcSitTrib, {"", "N", "R", "S", "I"}),
      Par("DestinoOperacao", DestinoOperacaoToStr, StrToDestinoOperacao, Sequencia(1, 3)),
      Par("ConsumidorFinal", ConsumidorFinalToStr, StrToConsumidorFinal, {"0", "1"}),
      Par("PresencaComprador", PresencaCompradorToStr, StrToPresencaComprador,
          {"0", "1", "2", "3", "4", "9"}),
      Par("FormaPagamento", FormaPagamentoToStr, StrToFormaPagamento,
          {"01", "02", "03", "04", "05", "10", "11", "12", "13", "99"}),
      Par("CodigoMP", CodigoMPToStr, StrToCodigoMP,
          {"01", "02", "03", "04", "05", "10", "11", "12", "13", "99"}),
      Par("BandeiraCartao", BandeiraCartaoToStr, StrToBandeiraCartao,
          {"01", "02", "03", "04", "99"}),
      Par("RegTrib", RegTribToStr, StrToRegTrib, {"3", "1"}),
      Par("RegTribISSQN", RegTribISSQNToStr, StrToRegTribISSQN, {"1", "2", "3", "4", "5", "6", "0"},
          TfcRegTribISSQN::RTISSNenhum),
      Par("indRatISSQN", indRatISSQNToStr, StrToindRatISSQN, {"S", "N"}),
      Par("indRegra", indRegraToStr, StrToindRegra, {"A", "T"}),
      Par("indIEDest", indIEDestToStr, StrToindIEDest, {"1", "2", "9"}),
      Par("TipoViaTransp", TipoViaTranspToStr, StrToTipoViaTransp, Sequencia(1, 12)),
      Par("TipoIntermedio", TipoIntermedioToStr, StrToTipoIntermedio, Sequencia(1, 3)),
      Par("indISS", indISSToStr, StrToindISS, Sequencia(1, 7)),
      Par("indIncentivo", indIncentivoToStr, StrToindIncentivo, {"1", "2"}),
      Par("tpNF", tpNFToStr, StrToTpNF, {"0", "1"}),
      Par("FinNFe", FinNFeToStr, StrToFinNFe, Sequencia(1, 4)),
      Par("tpOP", tpOPToStr, StrTotpOP, {"1", "2", "3", "0"}),
      Par("condVeic", condVeicToStr, StrTocondVeic, Sequencia(1, 3)),
      Par("tpArma", tpArmaToStr, StrTotpArma, {"0", "1"}),
      Par("tpIntegra", tpIntegraToStr, StrTotpIntegra, {"", "1", "2"}),
  };
}

// Catches a value out of its ordinal place, a wrong or missing text, and an extra entry.
TEST(ConversoesTipadas, EachOrdinalWritesItsTextAndReadsItBack) {
  for (const ParDeConversoes& par : ParesSimetricos()) {
    const int quantos = static_cast<int>(par.textosPorOrdinal.size());
    for (int i = 0; i < quantos; ++i) {
      const std::string& texto = par.textosPorOrdinal[static_cast<std::size_t>(i)];
      // Writes each ordinal's text, then requires both readers to return that ordinal, with ok
      // set.
      EXPECT_EQ(par.escrever(i), texto) << par.nome << " ordinal " << i;
      bool ok = false;
      EXPECT_EQ(par.ler(ok, texto), i) << par.nome << " '" << texto << "'";
      EXPECT_TRUE(ok) << par.nome << " '" << texto << "'";
      EXPECT_EQ(par.lerOuPadrao(texto), i) << par.nome << " '" << texto << "'";
    }
    // One past the last listed ordinal must write nothing, which catches a table with more entries
    // than the vector lists.
    EXPECT_EQ(par.escrever(quantos), "") << par.nome << ": entry beyond the last value";
    bool ok = true;
    // "?" is in no table: both readers must give the default, with ok false, and the table's own
    // default must agree.
    EXPECT_EQ(par.ler(ok, "?"), par.padrao) << par.nome;
    EXPECT_FALSE(ok) << par.nome;
    EXPECT_EQ(par.lerOuPadrao("?"), par.padrao) << par.nome;
    EXPECT_EQ(par.padraoDaTabela, par.padrao) << par.nome;
  }
}

// The ICMS and Simples Nacional situations are written and read with different tables.
TEST(ConversoesTipadas, IcmsSituationsWriteByTheirOwnTables) {
  // Ordinals 6 and 17 write empty text, and several ordinals share "10", "41" and "90", so this
  // table cannot round-trip and is only written here; ordinal 19 writes "SN".
  const std::vector<std::string> esperado = {"00", "10", "20", "30", "40", "41", "",
                                             "50", "51", "60", "70", "80", "81", "90",
                                             "10", "90", "41", "",   "90", "SN"};
  for (int i = 0; i < static_cast<int>(esperado.size()); ++i) {
    EXPECT_EQ(CSTICMSToStr(static_cast<TfcCSTIcms>(i)), esperado[static_cast<std::size_t>(i)])
        << "ordinal " << i;
  }
  // The Simples Nacional codes start with "0" at ordinal 0 and run from 101 to 900.
  const std::vector<std::string> csosn = {"0",   "101", "102", "103", "201", "202",
                                          "203", "300", "400", "500", "900"};
  for (int i = 0; i < static_cast<int>(csosn.size()); ++i) {
    EXPECT_EQ(CSOSNIcmsToStr(static_cast<TfcCSOSNIcms>(i)), csosn[static_cast<std::size_t>(i)])
        << "ordinal " << i;
  }
}

// One reading: the text, the value it reads as (by ordinal) and whether it has an entry.
struct Leitura {
  std::string nome;
  std::function<int(bool&, std::string_view)> ler;
  std::function<int(std::string_view)> lerOuPadrao;
  std::string texto;
  int valor;
  bool ok;
};

template <typename E>
Leitura L(std::string nome, E (*ler)(bool&, std::string_view), std::string texto, E valor,
          bool ok) {
  // Uses the same int-casting lambdas as Par, for fields that are tested one text at a time.
  return {std::move(nome),
          [ler](bool& lido, std::string_view s) { return static_cast<int>(ler(lido, s)); },
          [](std::string_view s) { return static_cast<int>(StrToEnumeradoOuPadrao<E>(s)); },
          std::move(texto),
          static_cast<int>(valor),
          ok};
}

// Texts that read differently from what their value writes, and the special defaults.
TEST(ConversoesTipadas, AsymmetricReadings) {
  // "91" and "92" read as values that write other texts, "SN" is written but not read, and unknown
  // text falls to cst00. CSOSN reads "" but not "0". CRT reads "" as crtRegimeNormal, and "4"
  // reads as tiNFCeA4 although tiNFCe writes it too. A leading blank is not trimmed, RegTrib reads
  // "0" as a value that writes "3", and lowercase letters read like uppercase.
  const Leitura casos[] = {
      L("CSTICMS", StrToCSTICMS, "91", TfcCSTIcms::cstICMSOutraUF, true),  // writes "90"
      L("CSTICMS", StrToCSTICMS, "92", TfcCSTIcms::cstICMSSN, true),       // writes "SN"
      L("CSTICMS", StrToCSTICMS, "SN", TfcCSTIcms::cst00, false),
      L("CSTICMS", StrToCSTICMS, "45", TfcCSTIcms::cst00, false),
      L("CSTICMS", StrToCSTICMS, "", TfcCSTIcms::cst00, false),
      L("CSTICMS", StrToCSTICMS, "10", TfcCSTIcms::cst10, true),  // cstPart10 writes "10" too
      L("CSTICMS", StrToCSTICMS, "90", TfcCSTIcms::cst90, true),
      L("CSTICMS", StrToCSTICMS, "41", TfcCSTIcms::cst41, true),
      L("CSOSNIcms", StrToCSOSNIcms, "", TfcCSOSNIcms::csosnVazio, true),
      // Although csosnVazio writes "0".
      L("CSOSNIcms", StrToCSOSNIcms, "0", TfcCSOSNIcms::csosnVazio, false),
      L("CSOSNIcms", StrToCSOSNIcms, "999", TfcCSOSNIcms::csosnVazio, false),
      L("CSOSNIcms", StrToCSOSNIcms, "900", TfcCSOSNIcms::csosn900, true),
      L("CRT", StrToCRT, "", TfcCRT::crtRegimeNormal, true),
      L("CRT", StrToCRT, "4", TfcCRT::crtRegimeNormal, false),
      L("TpImp", StrToTpImp, "4", TfcTipoImpressao::tiNFCeA4, true),
      L("TpImp", StrToTpImp, "5", TfcTipoImpressao::tiMsgEletronica, true),
      L("TpEmis", StrToTpEmis, " 1", TfcTipoEmissao::teNormal, false),
      L("TpEmis", StrToTpEmis, "1", TfcTipoEmissao::teNormal, true),
      L("TpEmis", StrToTpEmis, "9", TfcTipoEmissao::teOffLine, true),
      L("RegTrib", StrToRegTrib, "0", TfcRegTrib::RTRegimeNormal, true),
      L("indRatISSQN", StrToindRatISSQN, "s", TfcindRatISSQN::irSim, true),
      L("ISSQNcSitTrib", StrToISSQNcSitTrib, "n", TfcISSQNcSitTrib::ISSQNcSitTribNORMAL, true),
      L("ECFModRef", StrToECFModRef, "2b", TfcECFModRef::ECFModRef2B, true),
  };
  for (const Leitura& c : casos) {
    // ok is inverted again, and the reader without ok must agree on the value, including the
    // default on failure.
    bool ok = !c.ok;
    EXPECT_EQ(c.ler(ok, c.texto), c.valor) << c.nome << " '" << c.texto << "'";
    EXPECT_EQ(c.lerOuPadrao(c.texto), c.valor) << c.nome << " '" << c.texto << "'";
    EXPECT_EQ(ok, c.ok) << c.nome << " '" << c.texto << "'";
  }
}

TEST(ConversoesTipadas, ValuesSharingATextWriteTheSameText) {
  // tiNFCe and tiNFCeA4 share "4", and both RTRegimeNormal and crtRegimeNormal write "3", although
  // RegTrib reads "0" and CRT reads "" as those same values.
  EXPECT_EQ(TpImpToStr(TfcTipoImpressao::tiNFCe), "4");
  EXPECT_EQ(TpImpToStr(TfcTipoImpressao::tiNFCeA4), "4");
  EXPECT_EQ(RegTribToStr(TfcRegTrib::RTRegimeNormal), "3");
  EXPECT_EQ(CRTToStr(TfcCRT::crtRegimeNormal), "3");
}

TEST(VersaoDF, ConvertsToAndFromTheLayoutNumber) {
  EXPECT_EQ(VersaoDFToDbl(TfcVersaoDF::ve200), 2.00);
  EXPECT_EQ(VersaoDFToDbl(TfcVersaoDF::ve300), 3.00);
  EXPECT_EQ(VersaoDFToDbl(TfcVersaoDF::ve310), 3.10);
  // Ordinal 3 has no layout number and converts to 0.0.
  EXPECT_EQ(VersaoDFToDbl(static_cast<TfcVersaoDF>(3)), 0.0);
  struct Caso {
    double numero;
    TfcVersaoDF versao;
  } casos[] = {{0.0, TfcVersaoDF::ve200},  {1.10, TfcVersaoDF::ve200}, {2.99, TfcVersaoDF::ve200},
               {3.00, TfcVersaoDF::ve300}, {3.09, TfcVersaoDF::ve300}, {3.10, TfcVersaoDF::ve310},
               {4.00, TfcVersaoDF::ve310}};
  // DblToVersaoDF picks a version by threshold and sets ok for every number shown: below 3.00
  // gives ve200 (even 0.0 and 1.10), 3.00 up to 3.09 gives ve300, and 3.10 or more, such as 4.00,
  // gives ve310.
  for (const Caso& c : casos) {
    bool ok = false;
    EXPECT_EQ(DblToVersaoDF(ok, c.numero), c.versao) << c.numero;
    EXPECT_TRUE(ok) << c.numero;
  }
}

TEST(ModeloDF, PrefixIsNFCeOnlyForTheConsumerInvoice) {
  // moNFe and the unnamed ordinal 7 both get "NFe"; only moNFCe gets "NFCe".
  EXPECT_EQ(ModeloDFToPrefixo(TfcModeloDF::moNFCe), "NFCe");
  EXPECT_EQ(ModeloDFToPrefixo(TfcModeloDF::moNFe), "NFe");
  EXPECT_EQ(ModeloDFToPrefixo(static_cast<TfcModeloDF>(7)), "NFe");
}

}  // namespace
}  // namespace ruz::fiscal
