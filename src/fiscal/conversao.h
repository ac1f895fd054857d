/*
 * Maps each coded fiscal field between its enumeration and its layout text. TabelaDe builds each
 * CodigosDe<T> specialisation at compile time, turning a braced list of text/value pairs into a
 * Tabela of two parallel arrays. The ComCodigos concept admits only enumerations that have such a
 * specialisation. StrToEnumerado<T> reads through kLeitura, while EnumeradoToStr<T> writes through
 * kEscrita when one is defined and through kLeitura otherwise. Both pass the arrays to the
 * array-based templates, which scan every entry. The named StrToX and XToStr constants are
 * function pointers to those instantiations, so they use the same tables and fallbacks.
 */
#pragma once

// Coded fields of the fiscal layouts (tax situations, regimes, emission type, ...): each one is an
// ordered enumeration inside the system and a short code in the XML ("00", "101", "1", "SN").
// Each enumeration with codes has its table (CodigosDe<T>, below), and every conversion between
// the two goes through one generic lookup over that table.
//
// Reading a text never fails: a text with no entry gives the table's fallback value (the value of
// its first entry) and a false `ok`. Writing a value with no entry gives the empty text.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ruz::fiscal {

// ---------------------------------------------------------------------------------------------
// Enumerations, in ordinal order.

// ICMS tax situation.
enum class TfcCSTIcms : int {
  // cst00 is kLeitura's first entry, so any unmatched text, the empty text included, reads as
  // cst00 with ok false.
  cst00,
  cst10,
  cst20,
  cst30,
  cst40,
  cst41,
  // cst45 has no reading entry and writes the empty text, so StrToCSTICMS never returns it;
  // reading its written text gives cst00 with ok false.
  cst45,
  cst50,
  cst51,
  cst60,
  cst70,
  cst80,
  cst81,
  cst90,
  // cstPart10 writes "10" like cst10, and kLeitura maps "10" only to cst10, so a written cstPart10
  // reads back as cst10.
  cstPart10,
  // cstPart90 writes "90" and reads back as cst90.
  cstPart90,
  // cstRep41 writes "41" and reads back as cst41.
  cstRep41,
  // cstVazio writes the empty text, which has no reading entry, so it reads back as cst00 with ok
  // false.
  cstVazio,
  // Round trip: read from "91", written as "90", then read again as cst90.
  cstICMSOutraUF,
  // Only "92" reads as cstICMSSN; its written text "SN" has no reading entry and gives cst00 with
  // ok false.
  cstICMSSN
};

// ICMS tax situation under the Simples Nacional regime.
enum class TfcCSOSNIcms : int {
  // csosnVazio is also the fallback, so an unknown code, an absent field and its own written "0"
  // all give csosnVazio; ok is true only for the empty text.
  csosnVazio,
  csosn101,
  csosn102,
  csosn103,
  csosn201,
  csosn202,
  csosn203,
  csosn300,
  csosn400,
  csosn500,
  csosn900
};

// Issuer's tax regime (NF-e).
enum class TfcCRT : int { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };

// Each ordinal equals its code digit, 0 to 8; an unknown text reads as oeNacional with ok false.
enum class TfcOrigemMercadoria : int {
  oeNacional,
  oeEstrangeiraImportacaoDireta,
  oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40,
  oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40,
  oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar,
  oeNacionalConteudoImportacaoSuperior70
};

// Each code is the ordinal plus one, "1" to "9"; an unknown or empty text reads as teNormal with
// ok false.
enum class TfcTipoEmissao : int {
  teNormal,
  teContingencia,
  teSCAN,
  teDPEC,
  teFSDA,
  teSVCAN,
  teSVCRS,
  teSVCSP,
  teOffLine
};

// An unknown or empty text reads as taProducao, the first entry, with ok false; that is the same
// value a real "1" gives, so only ok tells them apart.
enum class TfcTipoAmbiente : int { taProducao, taHomologacao };

// CodigosDe maps these to "55" and "65"; ModeloDFToPrefixo gives the other text form.
enum class TfcModeloDF : int { moNFe, moNFCe };

// TfcVersaoDF has no CodigosDe specialisation, so it fails ComCodigos and the conversion templates
// reject it at compile time; VersaoDFToDbl and DblToVersaoDF convert it instead.
enum class TfcVersaoDF : int { ve200, ve300, ve310 };

// Each ordinal equals its code, "0" to "3".
enum class TfcProcessoEmissao : int {
  peAplicativoContribuinte,
  peAvulsaFisco,
  peAvulsaContribuinte,
  peContribuinteAplicativoFisco
};

// Each ordinal equals its code, "0" to "2"; an unknown text reads as ipVista with ok false.
enum class TfcIndicadorPagamento : int { ipVista, ipPrazo, ipOutras };

// tiNFCeA4 is ordinal 6, but no entry has the text "6", so that text reads as tiSemGeracao with ok
// false.
enum class TfcTipoImpressao : int {
  tiSemGeracao,
  tiRetrato,
  tiPaisagem,
  tiSimplificado,
  tiNFCe,
  tiMsgEletronica,
  tiNFCeA4
};

// The field kinds (TfcTipoCampo) are declared with the tag scanner, in leitor.h.

enum class TDetFormato : int { tdetInteger, tdetMascara };

// TfcFormatoGravacao, TfcTagAssinatura and TPosRecibo have no CodigosDe specialisation, so
// ComCodigos rejects them for the conversion templates.
enum class TfcFormatoGravacao : int { fgXML, fgTXT };

enum class TfcTagAssinatura : int {
  taSempre,
  taNunca,
  taSomenteSeAssinada,
  taSomenteParaNaoAssinada
};

enum class TPosRecibo : int { prCabecalho, prRodape };

// Event types of the published NF-e layout. The documents this system reads carry no event
// that it interprets, so the type has no conversions here.
enum class TfcTpEvento : int {
  teCCe,
  teCancelamento,
  teEPECNFe,
  teManifDestConfirmacao,
  teManifDestCiencia,
  teManifDestDesconhecimento,
  teManifDestOperNaoRealizada
};

// Each ordinal equals its code, "0" to "3"; an unknown text reads as dbiMargemValorAgregado.
enum class TfcDeterminacaoBaseIcms : int {
  dbiMargemValorAgregado,
  dbiPauta,
  dbiPrecoTabelado,
  dbiValorOperacao
};

// Each ordinal equals its code, "0" to "5"; an unknown text reads as dbisPrecoTabelado with ok
// false.
enum class TfcDeterminacaoBaseIcmsST : int {
  dbisPrecoTabelado,
  dbisListaNegativa,
  dbisListaPositiva,
  dbisListaNeutra,
  dbisMargemValorAgregado,
  dbisPauta
};

// The first twelve codes are the ordinal plus one, "1" to "12"; mdiOlimpiadaRio2016 is ordinal 12
// but code "16". The texts "13" to "15" have no entry and read as mdiTaxi with ok false.
enum class TfcMotivoDesoneracaoICMS : int {
  mdiTaxi,
  mdiDeficienteFisico,
  mdiProdutorAgropecuario,
  mdiFrotistaLocadora,
  mdiDiplomaticoConsular,
  mdiAmazoniaLivreComercio,
  mdiSuframa,
  mdiVendaOrgaosPublicos,
  mdiOutros,
  mdiDeficienteCondutor,
  mdiDeficienteNaoCondutor,
  mdiOrgaoFomento,
  mdiOlimpiadaRio2016
};

// Enumerator order is not numeric code order: ipi99 is ordinal 3 and ipi01 is ordinal 4, so
// comparing values with < does not compare codes. The table keeps the same order, so an unknown
// text reads as ipi00.
enum class TfcCstIpi : int {
  ipi00,
  ipi49,
  ipi50,
  ipi99,
  ipi01,
  ipi02,
  ipi03,
  ipi04,
  ipi05,
  ipi51,
  ipi52,
  ipi53,
  ipi54,
  ipi55
};

// Ordinals are not the codes: pis49 is ordinal 9. An unknown or empty text reads as pis01 with ok
// false.
enum class TfcCstPis : int {
  pis01,
  pis02,
  pis03,
  pis04,
  pis05,
  pis06,
  pis07,
  pis08,
  pis09,
  pis49,
  pis50,
  pis51,
  pis52,
  pis53,
  pis54,
  pis55,
  pis56,
  pis60,
  pis61,
  pis62,
  pis63,
  pis64,
  pis65,
  pis66,
  pis67,
  pis70,
  pis71,
  pis72,
  pis73,
  pis74,
  pis75,
  pis98,
  pis99
};

// TfcCstCofins has the same codes and order as TfcCstPis but is a distinct type with its own
// table; an unknown text reads as cof01.
enum class TfcCstCofins : int {
  cof01,
  cof02,
  cof03,
  cof04,
  cof05,
  cof06,
  cof07,
  cof08,
  cof09,
  cof49,
  cof50,
  cof51,
  cof52,
  cof53,
  cof54,
  cof55,
  cof56,
  cof60,
  cof61,
  cof62,
  cof63,
  cof64,
  cof65,
  cof66,
  cof67,
  cof70,
  cof71,
  cof72,
  cof73,
  cof74,
  cof75,
  cof98,
  cof99
};

// mfSemFrete is ordinal 3 with code "9"; the text "3" has no entry and reads as mfContaEmitente
// with ok false.
enum class TfcModalidadeFrete : int {
  mfContaEmitente,
  mfContaDestinatario,
  mfContaTerceiros,
  mfSemFrete
};

// ipOutros is ordinal 4 with code "9"; the texts "4" to "8" fall back to ipSEFAZ with ok false.
enum class TfcIndicadorProcesso : int {
  ipSEFAZ,
  ipJusticaFederal,
  ipJusticaEstadual,
  ipSecexRFB,
  ipOutros
};

// Each ordinal equals its code, "0" or "1".
enum class TfcIndicadorTotal : int { itNaoSomaTotalNFe, itSomaTotalNFe };

// The empty text reads as ECFModRefVazio with ok true. Case is ignored, so "2b" reads as
// ECFModRef2B, which writes back as "2B".
enum class TfcECFModRef : int { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };

// The single-letter codes are compared without case, so "r" reads as ISSQNcSitTribRETIDA; the
// empty text gives ISSQNcSitTribVazio with ok true.
enum class TfcISSQNcSitTrib : int {
  ISSQNcSitTribVazio,
  ISSQNcSitTribNORMAL,
  ISSQNcSitTribRETIDA,
  ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA
};

// The codes are "1" to "3", the ordinal plus one.
enum class TfcDestinoOperacao : int { doInterna, doInterestadual, doExterior };

enum class TfcConsumidorFinal : int { cfNao, cfConsumidorFinal };

// pcOutros is ordinal 5 with code "9".
enum class TfcPresencaComprador : int {
  pcNao,
  pcPresencial,
  pcInternet,
  pcTeleatendimento,
  pcEntregaDomicilio,
  pcOutros
};

// Codes "06" to "09" have no entry and read as fpDinheiro with ok false. Texts are not parsed as
// numbers, so "1" does not match "01" and gives fpDinheiro only through the fallback, with ok
// false.
enum class TfcFormaPagamento : int {
  fpDinheiro,
  fpCheque,
  fpCartaoCredito,
  fpCartaoDebito,
  fpCreditoLoja,
  fpValeAlimentacao,
  fpValeRefeicao,
  fpValePresente,
  fpValeCombustivel,
  fpOutro
};

// Payment means of a CF-e SAT.
enum class TfcCodigoMP : int {
  // These codes are the same texts as in TfcFormaPagamento, held by a separate type with its own
  // table.
  mpDinheiro,
  mpCheque,
  mpCartaodeCredito,
  mpCartaodeDebito,
  mpCreditoLoja,
  mpValeAlimentacao,
  mpValeRefeicao,
  mpValePresente,
  mpValeCombustivel,
  mpOutros
};

// bcOutros is ordinal 4 with code "99".
enum class TfcBandeiraCartao : int {
  bcVisa,
  bcMasterCard,
  bcAmericanExpress,
  bcSorocred,
  bcOutros
};

// Issuer's tax regime of a CF-e SAT.
enum class TfcRegTrib : int { RTRegimeNormal, RTSimplesNacional };

// RTISSNenhum is the last value, yet the first entry of its table.
enum class TfcRegTribISSQN : int {
  // Here the ordinals run one below the codes: RTISSMicroempresaMunicipal is ordinal 0 and code
  // "1".
  RTISSMicroempresaMunicipal,
  RTISSEstimativa,
  RTISSSociedadeProfissionais,
  RTISSCooperativa,
  RTISSMEI,
  RTISSMEEPP,
  // RTISSNenhum writes "0"; as the table's first entry it is also what every unmatched text reads
  // as.
  RTISSNenhum
};

// The codes "S" and "N" are compared without case; an unknown text reads as irSim with ok false.
enum class TfcindRatISSQN : int { irSim, irNao };

// The codes "A" and "T" are compared without case; an unknown text reads as irArredondamento with
// ok false.
enum class TfcindRegra : int { irArredondamento, irTruncamento };

// inNaoContribuinte is ordinal 2 with code "9".
enum class TfcindIEDest : int { inContribuinte, inIsento, inNaoContribuinte };

// Each code is the ordinal plus one, "1" to "12". Nothing is parsed as a number, so "01" does not
// match "1" and reads as tvMaritima with ok false.
enum class TfcTipoViaTransp : int {
  tvMaritima,
  tvFluvial,
  tvLacustre,
  tvAerea,
  tvPostal,
  tvFerroviaria,
  tvRodoviaria,
  tvConduto,
  tvMeiosProprios,
  tvEntradaSaidaFicta,
  tvCourier,
  tvHandcarry
};

// Each code is the ordinal plus one, "1" to "3".
enum class TfcTipoIntermedio : int { tiContaPropria, tiContaOrdem, tiEncomenda };

// Each code is the ordinal plus one, "1" to "7".
enum class TfcindISS : int {
  iiExigivel,
  iiNaoIncidencia,
  iiIsencao,
  iiExportacao,
  iiImunidade,
  iiExigSuspDecisaoJudicial,
  iiExigSuspProcessoAdm
};

// The codes are "1" and "2", so "0" reads as iiSim with ok false.
enum class TfcindIncentivo : int { iiSim, iiNao };

// Each ordinal equals its code, "0" or "1"; an unknown text reads as tnEntrada.
enum class TfcTipoNFe : int { tnEntrada, tnSaida };

// The codes are "1" to "4", the ordinal plus one.
enum class TfcFinalidadeNFe : int { fnNormal, fnComplementar, fnAjuste, fnDevolucao };

// Vehicle operations.
enum class TfcTipoOperacao : int {
  toVendaConcessionaria,
  toFaturamentoDireto,
  toVendaDireta,
  // toOutros is ordinal 3 but code "0". It is the last table entry, so the fallback is
  // toVendaConcessionaria, not toOutros.
  toOutros
};

enum class TfcCondicaoVeiculo : int { cvAcabado, cvInacabado, cvSemiAcabado };

enum class TfcTipoArma : int { taUsoPermitido, taUsoRestrito };

// Card payment integration.
enum class TtpIntegra : int { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };

// ---------------------------------------------------------------------------------------------
// Generic mechanism. A table is a list of texts and a list of values of the same length; entry i
// of one pairs with entry i of the other. A text or a value may appear in several entries.

// Equal ignoring the letter case of A-Z; nothing is trimmed.
bool TextoIgualSemCaixa(std::string_view a, std::string_view b);

// The value of the last entry whose text equals `s` (ignoring letter case), with `ok` true.
// Without a match: the first value of the table, with `ok` false.
template <typename E, std::size_t N>
E StrToEnumerado(bool& ok, std::string_view s, const std::array<std::string_view, N>& texts,
                 const std::array<E, N>& values) {
  // result stays empty until a text matches, so a match on an ordinal-0 value can still be told
  // from no match. The loop does not stop at a match, so later entries override earlier ones: in
  // TfcTipoImpressao, "4" matches entries 4 and 6 and yields tiNFCeA4.
  std::optional<E> result;
  for (std::size_t i = 0; i < N; ++i) {
    if (TextoIgualSemCaixa(s, texts[i])) result = values[i];
  }
  // ok is set on every path, replacing whatever the caller passed in.
  ok = result.has_value();
  if (ok) return *result;
  // if constexpr keeps front() away from a zero-length array; only in that case is E{}, ordinal 0,
  // returned.
  if constexpr (N > 0) return values.front();
  return E{};
}

// The text of the last entry whose value is `t`; the empty text when there is none.
template <typename E, std::size_t N>
std::string EnumeradoToStr(E t, const std::array<std::string_view, N>& texts,
                           const std::array<E, N>& values) {
  // result stays empty when no value matches. Later matches override: writing crtRegimeNormal
  // finds entries 0 ("") and 3 ("3") and gives "3".
  std::string_view result;
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] == t) result = texts[i];
  }
  // The returned string owns its characters; result only views the table's static text.
  return std::string(result);
}

// Index-based pair: the index of the FIRST text equal to `s` (ignoring letter case) with `ok`
// true, or 0 with `ok` false; and the text at an index (the empty text outside the list).
int StrToEnumerado2(bool& ok, std::string_view s, std::span<const std::string_view> texts);
std::string EnumeradoToStr2(int t, std::span<const std::string_view> texts);

// One entry of a code table, as the tables below are written.
template <typename E>
struct Entrada {
  // texto views a string literal in a table, which lives for the whole program.
  std::string_view texto;
  E valor;
};

// A code table kept as the two parallel lists the generic mechanism walks.
template <typename E, std::size_t N>
struct Tabela {
  // Index i here pairs with index i of valores; both arrays have N entries, N being the length of
  // the braced list passed to TabelaDe.
  std::array<std::string_view, N> textos;
  std::array<E, N> valores;
};

// Builds a table from its entries written as text/value pairs, in entry order.
template <typename E, std::size_t N>
constexpr Tabela<E, N> TabelaDe(const Entrada<E> (&entradas)[N]) {
  // Value-initialised so that every element is defined before the loop writes it, as a constant
  // expression requires.
  Tabela<E, N> tabela{};
  // Entry order is kept because lookups return the last match and the fallback is entry 0.
  for (std::size_t i = 0; i < N; ++i) {
    tabela.textos[i] = entradas[i].texto;
    tabela.valores[i] = entradas[i].valor;
  }
  return tabela;
}

// The codes of enumeration T. Each specialisation below holds kLeitura, the table texts are read
// with, and kEscrita when values are written with another table.
template <typename T>
struct CodigosDe {};

// The empty primary template has no kLeitura, so only enumerations with a specialisation below
// satisfy this concept.
template <typename T>
concept ComCodigos = requires {
  CodigosDe<T>::kLeitura;
};

template <ComCodigos T>
constexpr const auto& TabelaDeLeitura() {
  return CodigosDe<T>::kLeitura;
}

template <ComCodigos T>
constexpr const auto& TabelaDeEscrita() {
  // Of the tables below, only TfcCSTIcms and TfcCSOSNIcms define kEscrita.
  if constexpr (requires { CodigosDe<T>::kEscrita; }) {
    return CodigosDe<T>::kEscrita;
  } else {
    return CodigosDe<T>::kLeitura;
  }
}

// What a text with no entry reads as: the value of the reading table's first entry.
template <ComCodigos T>
constexpr T PadraoDe() {
  // For example, TfcRegTribISSQN falls back to RTISSNenhum and TfcTipoOperacao to
  // toVendaConcessionaria, whatever their ordinals.
  return TabelaDeLeitura<T>().valores.front();
}

// The value of the last entry of T's reading table whose text equals `texto` (ignoring letter
// case), with `ok` true; without one, PadraoDe<T>() with `ok` false.
template <ComCodigos T>
T StrToEnumerado(bool& ok, std::string_view texto) {
  // This is a reference to the static table, so nothing is copied per call.
  const auto& tabela = TabelaDeLeitura<T>();
  return StrToEnumerado(ok, texto, tabela.textos, tabela.valores);
}

// StrToEnumerado for a caller that takes the fallback for every text without an entry, an absent
// field as well as an unknown code: it gets PadraoDe<T>() then, and nothing tells it apart.
template <ComCodigos T>
T StrToEnumeradoOuPadrao(std::string_view texto) {
  // ok only receives the result flag here, and that flag is dropped.
  bool ok = false;
  return StrToEnumerado<T>(ok, texto);
}

// The text of the last entry of T's writing table whose value is `valor`; the empty text when
// there is none.
template <ComCodigos T>
std::string EnumeradoToStr(T valor) {
  // For TfcCSOSNIcms this is kEscrita, so csosnVazio writes "0" where kLeitura would give the
  // empty text.
  const auto& tabela = TabelaDeEscrita<T>();
  return EnumeradoToStr(valor, tabela.textos, tabela.valores);
}

// ---------------------------------------------------------------------------------------------
// Code tables.

template <>
struct CodigosDe<TfcCSTIcms> {
  using enum TfcCSTIcms;
  // Written and read with different tables: "91" reads as cstICMSOutraUF, which writes "90"; "92"
  // reads as cstICMSSN, which writes "SN"; cst45 and cstVazio write the empty text.
  static constexpr auto kEscrita = TabelaDe<TfcCSTIcms>({
      {"00", cst00},
      {"10", cst10},
      {"20", cst20},
      {"30", cst30},
      {"40", cst40},
      {"41", cst41},
      {"", cst45},
      {"50", cst50},
      {"51", cst51},
      {"60", cst60},
      {"70", cst70},
      {"80", cst80},
      {"81", cst81},
      {"90", cst90},
      {"10", cstPart10},
      {"90", cstPart90},
      {"41", cstRep41},
      {"", cstVazio},
      {"90", cstICMSOutraUF},
      {"SN", cstICMSSN},
  });
  // kLeitura has no entry for cst45, cstPart10, cstPart90, cstRep41 or cstVazio, so a read never
  // returns any of these five.
  static constexpr auto kLeitura = TabelaDe<TfcCSTIcms>({
      {"00", cst00},
      {"10", cst10},
      {"20", cst20},
      {"30", cst30},
      {"40", cst40},
      {"41", cst41},
      {"50", cst50},
      {"51", cst51},
      {"60", cst60},
      {"70", cst70},
      {"80", cst80},
      {"81", cst81},
      {"90", cst90},
      {"91", cstICMSOutraUF},
      {"92", cstICMSSN},
  });
};

template <>
struct CodigosDe<TfcCSOSNIcms> {
  using enum TfcCSOSNIcms;
  // The Simples Nacional situation too: csosnVazio writes "0" and is read from the empty text.
  static constexpr auto kEscrita = TabelaDe<TfcCSOSNIcms>({
      {"0", csosnVazio},
      {"101", csosn101},
      {"102", csosn102},
      {"103", csosn103},
      {"201", csosn201},
      {"202", csosn202},
      {"203", csosn203},
      {"300", csosn300},
      {"400", csosn400},
      {"500", csosn500},
      {"900", csosn900},
  });
  // This table differs from kEscrita only in the first entry's text: "" here against "0" there.
  static constexpr auto kLeitura = TabelaDe<TfcCSOSNIcms>({
      {"", csosnVazio},
      {"101", csosn101},
      {"102", csosn102},
      {"103", csosn103},
      {"201", csosn201},
      {"202", csosn202},
      {"203", csosn203},
      {"300", csosn300},
      {"400", csosn400},
      {"500", csosn500},
      {"900", csosn900},
  });
};

// Writing crtRegimeNormal gives "3" from its last entry, never the empty text, and reading "3"
// gives crtRegimeNormal back with ok true.
template <>
struct CodigosDe<TfcCRT> {
  using enum TfcCRT;
  // The empty text reads as crtRegimeNormal (ok true), and so does any unmatched text (ok false).
  static constexpr auto kLeitura = TabelaDe<TfcCRT>({
      {"", crtRegimeNormal},
      {"1", crtSimplesNacional},
      {"2", crtSimplesExcessoReceita},
      {"3", crtRegimeNormal},
  });
};

template <>
struct CodigosDe<TfcOrigemMercadoria> {
  using enum TfcOrigemMercadoria;
  static constexpr auto kLeitura = TabelaDe<TfcOrigemMercadoria>({
      {"0", oeNacional},
      {"1", oeEstrangeiraImportacaoDireta},
      {"2", oeEstrangeiraAdquiridaBrasil},
      {"3", oeNacionalConteudoImportacaoSuperior40},
      {"4", oeNacionalProcessosBasicos},
      {"5", oeNacionalConteudoImportacaoInferiorIgual40},
      {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
      {"7", oeEstrangeiraAdquiridaBrasilSemSimilar},
      {"8", oeNacionalConteudoImportacaoSuperior70},
  });
};

template <>
struct CodigosDe<TfcTipoEmissao> {
  using enum TfcTipoEmissao;
  static constexpr auto kLeitura = TabelaDe<TfcTipoEmissao>({
      {"1", teNormal},
      {"2", teContingencia},
      {"3", teSCAN},
      {"4", teDPEC},
      {"5", teFSDA},
      {"6", teSVCAN},
      {"7", teSVCRS},
      {"8", teSVCSP},
      {"9", teOffLine},
  });
};

template <>
struct CodigosDe<TfcTipoAmbiente> {
  using enum TfcTipoAmbiente;
  static constexpr auto kLeitura =
      TabelaDe<TfcTipoAmbiente>({{"1", taProducao}, {"2", taHomologacao}});
};

template <>
struct CodigosDe<TfcModeloDF> {
  using enum TfcModeloDF;
  static constexpr auto kLeitura = TabelaDe<TfcModeloDF>({{"55", moNFe}, {"65", moNFCe}});
};

template <>
struct CodigosDe<TfcProcessoEmissao> {
  using enum TfcProcessoEmissao;
  static constexpr auto kLeitura = TabelaDe<TfcProcessoEmissao>({
      {"0", peAplicativoContribuinte},
      {"1", peAvulsaFisco},
      {"2", peAvulsaContribuinte},
      {"3", peContribuinteAplicativoFisco},
  });
};

template <>
struct CodigosDe<TfcIndicadorPagamento> {
  using enum TfcIndicadorPagamento;
  static constexpr auto kLeitura =
      TabelaDe<TfcIndicadorPagamento>({{"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}});
};

template <>
struct CodigosDe<TfcTipoImpressao> {
  using enum TfcTipoImpressao;
  // tiNFCe and tiNFCeA4 both write "4"; "4" reads as tiNFCeA4.
  static constexpr auto kLeitura = TabelaDe<TfcTipoImpressao>({
      {"0", tiSemGeracao},
      {"1", tiRetrato},
      {"2", tiPaisagem},
      {"3", tiSimplificado},
      {"4", tiNFCe},
      {"5", tiMsgEletronica},
      {"4", tiNFCeA4},
  });
};

template <>
struct CodigosDe<TfcDeterminacaoBaseIcms> {
  using enum TfcDeterminacaoBaseIcms;
  static constexpr auto kLeitura = TabelaDe<TfcDeterminacaoBaseIcms>({
      {"0", dbiMargemValorAgregado},
      {"1", dbiPauta},
      {"2", dbiPrecoTabelado},
      {"3", dbiValorOperacao},
  });
};

template <>
struct CodigosDe<TfcDeterminacaoBaseIcmsST> {
  using enum TfcDeterminacaoBaseIcmsST;
  static constexpr auto kLeitura = TabelaDe<TfcDeterminacaoBaseIcmsST>({
      {"0", dbisPrecoTabelado},
      {"1", dbisListaNegativa},
      {"2", dbisListaPositiva},
      {"3", dbisListaNeutra},
      {"4", dbisMargemValorAgregado},
      {"5", dbisPauta},
  });
};

template <>
struct CodigosDe<TfcMotivoDesoneracaoICMS> {
  using enum TfcMotivoDesoneracaoICMS;
  static constexpr auto kLeitura = TabelaDe<TfcMotivoDesoneracaoICMS>({
      {"1", mdiTaxi},
      {"2", mdiDeficienteFisico},
      {"3", mdiProdutorAgropecuario},
      {"4", mdiFrotistaLocadora},
      {"5", mdiDiplomaticoConsular},
      {"6", mdiAmazoniaLivreComercio},
      {"7", mdiSuframa},
      {"8", mdiVendaOrgaosPublicos},
      {"9", mdiOutros},
      {"10", mdiDeficienteCondutor},
      {"11", mdiDeficienteNaoCondutor},
      {"12", mdiOrgaoFomento},
      {"16", mdiOlimpiadaRio2016},
  });
};

template <>
struct CodigosDe<TfcCstIpi> {
  using enum TfcCstIpi;
  static constexpr auto kLeitura = TabelaDe<TfcCstIpi>({
      {"00", ipi00},
      {"49", ipi49},
      {"50", ipi50},
      {"99", ipi99},
      {"01", ipi01},
      {"02", ipi02},
      {"03", ipi03},
      {"04", ipi04},
      {"05", ipi05},
      {"51", ipi51},
      {"52", ipi52},
      {"53", ipi53},
      {"54", ipi54},
      {"55", ipi55},
  });
};

template <>
struct CodigosDe<TfcCstPis> {
  using enum TfcCstPis;
  static constexpr auto kLeitura = TabelaDe<TfcCstPis>({
      {"01", pis01}, {"02", pis02}, {"03", pis03}, {"04", pis04}, {"05", pis05}, {"06", pis06},
      {"07", pis07}, {"08", pis08}, {"09", pis09}, {"49", pis49}, {"50", pis50}, {"51", pis51},
      {"52", pis52}, {"53", pis53}, {"54", pis54}, {"55", pis55}, {"56", pis56}, {"60", pis60},
      {"61", pis61}, {"62", pis62}, {"63", pis63}, {"64", pis64}, {"65", pis65}, {"66", pis66},
      {"67", pis67}, {"70", pis70}, {"71", pis71}, {"72", pis72}, {"73", pis73}, {"74", pis74},
      {"75", pis75}, {"98", pis98}, {"99", pis99},
  });
};

template <>
struct CodigosDe<TfcCstCofins> {
  using enum TfcCstCofins;
  static constexpr auto kLeitura = TabelaDe<TfcCstCofins>({
      {"01", cof01}, {"02", cof02}, {"03", cof03}, {"04", cof04}, {"05", cof05}, {"06", cof06},
      {"07", cof07}, {"08", cof08}, {"09", cof09}, {"49", cof49}, {"50", cof50}, {"51", cof51},
      {"52", cof52}, {"53", cof53}, {"54", cof54}, {"55", cof55}, {"56", cof56}, {"60", cof60},
      {"61", cof61}, {"62", cof62}, {"63", cof63}, {"64", cof64}, {"65", cof65}, {"66", cof66},
      {"67", cof67}, {"70", cof70}, {"71", cof71}, {"72", cof72}, {"73", cof73}, {"74", cof74},
      {"75", cof75}, {"98", cof98}, {"99", cof99},
  });
};

template <>
struct CodigosDe<TfcModalidadeFrete> {
  using enum TfcModalidadeFrete;
  static constexpr auto kLeitura = TabelaDe<TfcModalidadeFrete>({
      {"0", mfContaEmitente},
      {"1", mfContaDestinatario},
      {"2", mfContaTerceiros},
      {"9", mfSemFrete},
  });
};

template <>
struct CodigosDe<TfcIndicadorProcesso> {
  using enum TfcIndicadorProcesso;
  static constexpr auto kLeitura = TabelaDe<TfcIndicadorProcesso>({
      {"0", ipSEFAZ},
      {"1", ipJusticaFederal},
      {"2", ipJusticaEstadual},
      {"3", ipSecexRFB},
      {"9", ipOutros},
  });
};

template <>
struct CodigosDe<TfcIndicadorTotal> {
  using enum TfcIndicadorTotal;
  static constexpr auto kLeitura =
      TabelaDe<TfcIndicadorTotal>({{"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe}});
};

template <>
struct CodigosDe<TfcECFModRef> {
  using enum TfcECFModRef;
  static constexpr auto kLeitura = TabelaDe<TfcECFModRef>({
      {"", ECFModRefVazio},
      {"2B", ECFModRef2B},
      {"2C", ECFModRef2C},
      {"2D", ECFModRef2D},
  });
};

template <>
struct CodigosDe<TfcISSQNcSitTrib> {
  using enum TfcISSQNcSitTrib;
  static constexpr auto kLeitura = TabelaDe<TfcISSQNcSitTrib>({
      {"", ISSQNcSitTribVazio},
      {"N", ISSQNcSitTribNORMAL},
      {"R", ISSQNcSitTribRETIDA},
      {"S", ISSQNcSitTribSUBSTITUTA},
      {"I", ISSQNcSitTribISENTA},
  });
};

template <>
struct CodigosDe<TfcDestinoOperacao> {
  using enum TfcDestinoOperacao;
  static constexpr auto kLeitura =
      TabelaDe<TfcDestinoOperacao>({{"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}});
};

template <>
struct CodigosDe<TfcConsumidorFinal> {
  using enum TfcConsumidorFinal;
  static constexpr auto kLeitura =
      TabelaDe<TfcConsumidorFinal>({{"0", cfNao}, {"1", cfConsumidorFinal}});
};

template <>
struct CodigosDe<TfcPresencaComprador> {
  using enum TfcPresencaComprador;
  static constexpr auto kLeitura = TabelaDe<TfcPresencaComprador>({
      {"0", pcNao},
      {"1", pcPresencial},
      {"2", pcInternet},
      {"3", pcTeleatendimento},
      {"4", pcEntregaDomicilio},
      {"9", pcOutros},
  });
};

template <>
struct CodigosDe<TfcFormaPagamento> {
  using enum TfcFormaPagamento;
  static constexpr auto kLeitura = TabelaDe<TfcFormaPagamento>({
      {"01", fpDinheiro},
      {"02", fpCheque},
      {"03", fpCartaoCredito},
      {"04", fpCartaoDebito},
      {"05", fpCreditoLoja},
      {"10", fpValeAlimentacao},
      {"11", fpValeRefeicao},
      {"12", fpValePresente},
      {"13", fpValeCombustivel},
      {"99", fpOutro},
  });
};

template <>
struct CodigosDe<TfcCodigoMP> {
  using enum TfcCodigoMP;
  static constexpr auto kLeitura = TabelaDe<TfcCodigoMP>({
      {"01", mpDinheiro},
      {"02", mpCheque},
      {"03", mpCartaodeCredito},
      {"04", mpCartaodeDebito},
      {"05", mpCreditoLoja},
      {"10", mpValeAlimentacao},
      {"11", mpValeRefeicao},
      {"12", mpValePresente},
      {"13", mpValeCombustivel},
      {"99", mpOutros},
  });
};

template <>
struct CodigosDe<TfcBandeiraCartao> {
  using enum TfcBandeiraCartao;
  static constexpr auto kLeitura = TabelaDe<TfcBandeiraCartao>({
      {"01", bcVisa},
      {"02", bcMasterCard},
      {"03", bcAmericanExpress},
      {"04", bcSorocred},
      {"99", bcOutros},
  });
};

// The text "2" has no entry and reads as RTRegimeNormal with ok false.
template <>
struct CodigosDe<TfcRegTrib> {
  using enum TfcRegTrib;
  // RTRegimeNormal writes "3"; both "0" and "3" read as RTRegimeNormal.
  static constexpr auto kLeitura = TabelaDe<TfcRegTrib>({
      {"0", RTRegimeNormal},
      {"1", RTSimplesNacional},
      {"3", RTRegimeNormal},
  });
};

template <>
struct CodigosDe<TfcRegTribISSQN> {
  using enum TfcRegTribISSQN;
  // An unmatched text reads as RTISSNenhum.
  static constexpr auto kLeitura = TabelaDe<TfcRegTribISSQN>({
      {"0", RTISSNenhum},
      {"1", RTISSMicroempresaMunicipal},
      {"2", RTISSEstimativa},
      {"3", RTISSSociedadeProfissionais},
      {"4", RTISSCooperativa},
      {"5", RTISSMEI},
      {"6", RTISSMEEPP},
  });
};

template <>
struct CodigosDe<TfcindRatISSQN> {
  using enum TfcindRatISSQN;
  static constexpr auto kLeitura = TabelaDe<TfcindRatISSQN>({{"S", irSim}, {"N", irNao}});
};

template <>
struct CodigosDe<TfcindRegra> {
  using enum TfcindRegra;
  static constexpr auto kLeitura =
      TabelaDe<TfcindRegra>({{"A", irArredondamento}, {"T", irTruncamento}});
};

template <>
struct CodigosDe<TfcindIEDest> {
  using enum TfcindIEDest;
  static constexpr auto kLeitura =
      TabelaDe<TfcindIEDest>({{"1", inContribuinte}, {"2", inIsento}, {"9", inNaoContribuinte}});
};

template <>
struct CodigosDe<TfcTipoViaTransp> {
  using enum TfcTipoViaTransp;
  static constexpr auto kLeitura = TabelaDe<TfcTipoViaTransp>({
      {"1", tvMaritima},
      {"2", tvFluvial},
      {"3", tvLacustre},
      {"4", tvAerea},
      {"5", tvPostal},
      {"6", tvFerroviaria},
      {"7", tvRodoviaria},
      {"8", tvConduto},
      {"9", tvMeiosProprios},
      {"10", tvEntradaSaidaFicta},
      {"11", tvCourier},
      {"12", tvHandcarry},
  });
};

template <>
struct CodigosDe<TfcTipoIntermedio> {
  using enum TfcTipoIntermedio;
  static constexpr auto kLeitura =
      TabelaDe<TfcTipoIntermedio>({{"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda}});
};

template <>
struct CodigosDe<TfcindISS> {
  using enum TfcindISS;
  static constexpr auto kLeitura = TabelaDe<TfcindISS>({
      {"1", iiExigivel},
      {"2", iiNaoIncidencia},
      {"3", iiIsencao},
      {"4", iiExportacao},
      {"5", iiImunidade},
      {"6", iiExigSuspDecisaoJudicial},
      {"7", iiExigSuspProcessoAdm},
  });
};

template <>
struct CodigosDe<TfcindIncentivo> {
  using enum TfcindIncentivo;
  static constexpr auto kLeitura = TabelaDe<TfcindIncentivo>({{"1", iiSim}, {"2", iiNao}});
};

template <>
struct CodigosDe<TfcTipoNFe> {
  using enum TfcTipoNFe;
  static constexpr auto kLeitura = TabelaDe<TfcTipoNFe>({{"0", tnEntrada}, {"1", tnSaida}});
};

template <>
struct CodigosDe<TfcFinalidadeNFe> {
  using enum TfcFinalidadeNFe;
  static constexpr auto kLeitura = TabelaDe<TfcFinalidadeNFe>({
      {"1", fnNormal},
      {"2", fnComplementar},
      {"3", fnAjuste},
      {"4", fnDevolucao},
  });
};

template <>
struct CodigosDe<TfcTipoOperacao> {
  using enum TfcTipoOperacao;
  static constexpr auto kLeitura = TabelaDe<TfcTipoOperacao>({
      {"1", toVendaConcessionaria},
      {"2", toFaturamentoDireto},
      {"3", toVendaDireta},
      {"0", toOutros},
  });
};

template <>
struct CodigosDe<TfcCondicaoVeiculo> {
  using enum TfcCondicaoVeiculo;
  static constexpr auto kLeitura =
      TabelaDe<TfcCondicaoVeiculo>({{"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado}});
};

template <>
struct CodigosDe<TfcTipoArma> {
  using enum TfcTipoArma;
  static constexpr auto kLeitura =
      TabelaDe<TfcTipoArma>({{"0", taUsoPermitido}, {"1", taUsoRestrito}});
};

// The empty text reads as tiNaoInformado with ok true, and tiNaoInformado writes the empty text,
// so an absent field reads and writes back unchanged.
template <>
struct CodigosDe<TtpIntegra> {
  using enum TtpIntegra;
  static constexpr auto kLeitura = TabelaDe<TtpIntegra>({
      {"", tiNaoInformado},
      {"1", tiPagIntegrado},
      {"2", tiPagNaoIntegrado},
  });
};

// ---------------------------------------------------------------------------------------------
// The conversions by name: StrToX reads a text of X's table (StrToEnumerado<X>), XToStr writes
// a value (EnumeradoToStr<X>).

template <typename T>
using LeituraDeCodigo = T (*)(bool& ok, std::string_view texto);
// Each constant below points at one instantiation, so StrToCSTICMS(ok, "91") is
// StrToEnumerado<TfcCSTIcms>(ok, "91"), which gives cstICMSOutraUF with ok true.
template <typename T>
using EscritaDeCodigo = std::string (*)(T valor);

// Writing then reading changes cstPart10, cstPart90, cstRep41 and cstICMSOutraUF into other
// values, and gives cst00 with ok false for cst45, cstVazio and cstICMSSN.
inline constexpr EscritaDeCodigo<TfcCSTIcms> CSTICMSToStr = EnumeradoToStr<TfcCSTIcms>;
inline constexpr LeituraDeCodigo<TfcCSTIcms> StrToCSTICMS = StrToEnumerado<TfcCSTIcms>;
inline constexpr EscritaDeCodigo<TfcCSOSNIcms> CSOSNIcmsToStr = EnumeradoToStr<TfcCSOSNIcms>;
// Written through kEscrita and read through kLeitura, every enumerator comes back as itself; ok is
// false only for csosnVazio, whose "0" has no reading entry.
inline constexpr LeituraDeCodigo<TfcCSOSNIcms> StrToCSOSNIcms = StrToEnumerado<TfcCSOSNIcms>;
inline constexpr EscritaDeCodigo<TfcCRT> CRTToStr = EnumeradoToStr<TfcCRT>;
inline constexpr LeituraDeCodigo<TfcCRT> StrToCRT = StrToEnumerado<TfcCRT>;
inline constexpr EscritaDeCodigo<TfcOrigemMercadoria> OrigToStr =
    EnumeradoToStr<TfcOrigemMercadoria>;
inline constexpr LeituraDeCodigo<TfcOrigemMercadoria> StrToOrig =
    StrToEnumerado<TfcOrigemMercadoria>;
inline constexpr EscritaDeCodigo<TfcTipoEmissao> TpEmisToStr = EnumeradoToStr<TfcTipoEmissao>;
inline constexpr LeituraDeCodigo<TfcTipoEmissao> StrToTpEmis = StrToEnumerado<TfcTipoEmissao>;
inline constexpr EscritaDeCodigo<TfcTipoAmbiente> TpAmbToStr = EnumeradoToStr<TfcTipoAmbiente>;
// An unknown text yields taProducao with ok false, the same value a valid "1" gives.
inline constexpr LeituraDeCodigo<TfcTipoAmbiente> StrToTpAmb = StrToEnumerado<TfcTipoAmbiente>;
inline constexpr EscritaDeCodigo<TfcModeloDF> ModeloDFToStr = EnumeradoToStr<TfcModeloDF>;
inline constexpr LeituraDeCodigo<TfcModeloDF> StrToModeloDF = StrToEnumerado<TfcModeloDF>;
inline constexpr EscritaDeCodigo<TfcProcessoEmissao> procEmiToStr =
    EnumeradoToStr<TfcProcessoEmissao>;
inline constexpr LeituraDeCodigo<TfcProcessoEmissao> StrToprocEmi =
    StrToEnumerado<TfcProcessoEmissao>;
inline constexpr EscritaDeCodigo<TfcIndicadorPagamento> IndpagToStr =
    EnumeradoToStr<TfcIndicadorPagamento>;
inline constexpr LeituraDeCodigo<TfcIndicadorPagamento> StrToIndpag =
    StrToEnumerado<TfcIndicadorPagamento>;
inline constexpr EscritaDeCodigo<TfcTipoImpressao> TpImpToStr = EnumeradoToStr<TfcTipoImpressao>;
// Writing tiNFCe gives "4", which reads back as tiNFCeA4.
inline constexpr LeituraDeCodigo<TfcTipoImpressao> StrToTpImp = StrToEnumerado<TfcTipoImpressao>;
inline constexpr EscritaDeCodigo<TfcDeterminacaoBaseIcms> modBCToStr =
    EnumeradoToStr<TfcDeterminacaoBaseIcms>;
inline constexpr LeituraDeCodigo<TfcDeterminacaoBaseIcms> StrTomodBC =
    StrToEnumerado<TfcDeterminacaoBaseIcms>;
inline constexpr EscritaDeCodigo<TfcDeterminacaoBaseIcmsST> modBCSTToStr =
    EnumeradoToStr<TfcDeterminacaoBaseIcmsST>;
inline constexpr LeituraDeCodigo<TfcDeterminacaoBaseIcmsST> StrTomodBCST =
    StrToEnumerado<TfcDeterminacaoBaseIcmsST>;
inline constexpr EscritaDeCodigo<TfcMotivoDesoneracaoICMS> motDesICMSToStr =
    EnumeradoToStr<TfcMotivoDesoneracaoICMS>;
inline constexpr LeituraDeCodigo<TfcMotivoDesoneracaoICMS> StrTomotDesICMS =
    StrToEnumerado<TfcMotivoDesoneracaoICMS>;
inline constexpr EscritaDeCodigo<TfcCstIpi> CSTIPIToStr = EnumeradoToStr<TfcCstIpi>;
inline constexpr LeituraDeCodigo<TfcCstIpi> StrToCSTIPI = StrToEnumerado<TfcCstIpi>;
inline constexpr EscritaDeCodigo<TfcCstPis> CSTPISToStr = EnumeradoToStr<TfcCstPis>;
inline constexpr LeituraDeCodigo<TfcCstPis> StrToCSTPIS = StrToEnumerado<TfcCstPis>;
inline constexpr EscritaDeCodigo<TfcCstCofins> CSTCOFINSToStr = EnumeradoToStr<TfcCstCofins>;
inline constexpr LeituraDeCodigo<TfcCstCofins> StrToCSTCOFINS = StrToEnumerado<TfcCstCofins>;
inline constexpr EscritaDeCodigo<TfcModalidadeFrete> modFreteToStr =
    EnumeradoToStr<TfcModalidadeFrete>;
inline constexpr LeituraDeCodigo<TfcModalidadeFrete> StrTomodFrete =
    StrToEnumerado<TfcModalidadeFrete>;
inline constexpr EscritaDeCodigo<TfcIndicadorProcesso> indProcToStr =
    EnumeradoToStr<TfcIndicadorProcesso>;
inline constexpr LeituraDeCodigo<TfcIndicadorProcesso> StrToindProc =
    StrToEnumerado<TfcIndicadorProcesso>;
inline constexpr EscritaDeCodigo<TfcIndicadorTotal> indTotToStr = EnumeradoToStr<TfcIndicadorTotal>;
inline constexpr LeituraDeCodigo<TfcIndicadorTotal> StrToindTot = StrToEnumerado<TfcIndicadorTotal>;
inline constexpr EscritaDeCodigo<TfcECFModRef> ECFModRefToStr = EnumeradoToStr<TfcECFModRef>;
inline constexpr LeituraDeCodigo<TfcECFModRef> StrToECFModRef = StrToEnumerado<TfcECFModRef>;
inline constexpr EscritaDeCodigo<TfcISSQNcSitTrib> ISSQNcSitTribToStr =
    EnumeradoToStr<TfcISSQNcSitTrib>;
inline constexpr LeituraDeCodigo<TfcISSQNcSitTrib> StrToISSQNcSitTrib =
    StrToEnumerado<TfcISSQNcSitTrib>;
inline constexpr EscritaDeCodigo<TfcDestinoOperacao> DestinoOperacaoToStr =
    EnumeradoToStr<TfcDestinoOperacao>;
inline constexpr LeituraDeCodigo<TfcDestinoOperacao> StrToDestinoOperacao =
    StrToEnumerado<TfcDestinoOperacao>;
inline constexpr EscritaDeCodigo<TfcConsumidorFinal> ConsumidorFinalToStr =
    EnumeradoToStr<TfcConsumidorFinal>;
inline constexpr LeituraDeCodigo<TfcConsumidorFinal> StrToConsumidorFinal =
    StrToEnumerado<TfcConsumidorFinal>;
inline constexpr EscritaDeCodigo<TfcPresencaComprador> PresencaCompradorToStr =
    EnumeradoToStr<TfcPresencaComprador>;
inline constexpr LeituraDeCodigo<TfcPresencaComprador> StrToPresencaComprador =
    StrToEnumerado<TfcPresencaComprador>;
inline constexpr EscritaDeCodigo<TfcFormaPagamento> FormaPagamentoToStr =
    EnumeradoToStr<TfcFormaPagamento>;
inline constexpr LeituraDeCodigo<TfcFormaPagamento> StrToFormaPagamento =
    StrToEnumerado<TfcFormaPagamento>;
inline constexpr EscritaDeCodigo<TfcCodigoMP> CodigoMPToStr = EnumeradoToStr<TfcCodigoMP>;
inline constexpr LeituraDeCodigo<TfcCodigoMP> StrToCodigoMP = StrToEnumerado<TfcCodigoMP>;
inline constexpr EscritaDeCodigo<TfcBandeiraCartao> BandeiraCartaoToStr =
    EnumeradoToStr<TfcBandeiraCartao>;
inline constexpr LeituraDeCodigo<TfcBandeiraCartao> StrToBandeiraCartao =
    StrToEnumerado<TfcBandeiraCartao>;
inline constexpr EscritaDeCodigo<TfcRegTrib> RegTribToStr = EnumeradoToStr<TfcRegTrib>;
inline constexpr LeituraDeCodigo<TfcRegTrib> StrToRegTrib = StrToEnumerado<TfcRegTrib>;
inline constexpr EscritaDeCodigo<TfcRegTribISSQN> RegTribISSQNToStr =
    EnumeradoToStr<TfcRegTribISSQN>;
inline constexpr LeituraDeCodigo<TfcRegTribISSQN> StrToRegTribISSQN =
    StrToEnumerado<TfcRegTribISSQN>;
inline constexpr EscritaDeCodigo<TfcindRatISSQN> indRatISSQNToStr = EnumeradoToStr<TfcindRatISSQN>;
inline constexpr LeituraDeCodigo<TfcindRatISSQN> StrToindRatISSQN = StrToEnumerado<TfcindRatISSQN>;
inline constexpr EscritaDeCodigo<TfcindRegra> indRegraToStr = EnumeradoToStr<TfcindRegra>;
inline constexpr LeituraDeCodigo<TfcindRegra> StrToindRegra = StrToEnumerado<TfcindRegra>;
inline constexpr EscritaDeCodigo<TfcindIEDest> indIEDestToStr = EnumeradoToStr<TfcindIEDest>;
inline constexpr LeituraDeCodigo<TfcindIEDest> StrToindIEDest = StrToEnumerado<TfcindIEDest>;
inline constexpr EscritaDeCodigo<TfcTipoViaTransp> TipoViaTranspToStr =
    EnumeradoToStr<TfcTipoViaTransp>;
inline constexpr LeituraDeCodigo<TfcTipoViaTransp> StrToTipoViaTransp =
    StrToEnumerado<TfcTipoViaTransp>;
inline constexpr EscritaDeCodigo<TfcTipoIntermedio> TipoIntermedioToStr =
    EnumeradoToStr<TfcTipoIntermedio>;
inline constexpr LeituraDeCodigo<TfcTipoIntermedio> StrToTipoIntermedio =
    StrToEnumerado<TfcTipoIntermedio>;
inline constexpr EscritaDeCodigo<TfcindISS> indISSToStr = EnumeradoToStr<TfcindISS>;
inline constexpr LeituraDeCodigo<TfcindISS> StrToindISS = StrToEnumerado<TfcindISS>;
inline constexpr EscritaDeCodigo<TfcindIncentivo> indIncentivoToStr =
    EnumeradoToStr<TfcindIncentivo>;
inline constexpr LeituraDeCodigo<TfcindIncentivo> StrToindIncentivo =
    StrToEnumerado<TfcindIncentivo>;
inline constexpr EscritaDeCodigo<TfcTipoNFe> tpNFToStr = EnumeradoToStr<TfcTipoNFe>;
// An unknown text yields tnEntrada with ok false.
inline constexpr LeituraDeCodigo<TfcTipoNFe> StrToTpNF = StrToEnumerado<TfcTipoNFe>;
inline constexpr EscritaDeCodigo<TfcFinalidadeNFe> FinNFeToStr = EnumeradoToStr<TfcFinalidadeNFe>;
inline constexpr LeituraDeCodigo<TfcFinalidadeNFe> StrToFinNFe = StrToEnumerado<TfcFinalidadeNFe>;
inline constexpr EscritaDeCodigo<TfcTipoOperacao> tpOPToStr = EnumeradoToStr<TfcTipoOperacao>;
inline constexpr LeituraDeCodigo<TfcTipoOperacao> StrTotpOP = StrToEnumerado<TfcTipoOperacao>;
inline constexpr EscritaDeCodigo<TfcCondicaoVeiculo> condVeicToStr =
    EnumeradoToStr<TfcCondicaoVeiculo>;
inline constexpr LeituraDeCodigo<TfcCondicaoVeiculo> StrTocondVeic =
    StrToEnumerado<TfcCondicaoVeiculo>;
inline constexpr EscritaDeCodigo<TfcTipoArma> tpArmaToStr = EnumeradoToStr<TfcTipoArma>;
inline constexpr LeituraDeCodigo<TfcTipoArma> StrTotpArma = StrToEnumerado<TfcTipoArma>;
inline constexpr EscritaDeCodigo<TtpIntegra> tpIntegraToStr = EnumeradoToStr<TtpIntegra>;
inline constexpr LeituraDeCodigo<TtpIntegra> StrTotpIntegra = StrToEnumerado<TtpIntegra>;

// "NFCe" for moNFCe, "NFe" for anything else.
std::string ModeloDFToPrefixo(TfcModeloDF t);

// 2.00, 3.00, 3.10; 0 for a value outside the enumeration.
double VersaoDFToDbl(TfcVersaoDF t);
// Always ok: below 3.00 is ve200, below 3.10 is ve300, the rest ve310.
TfcVersaoDF DblToVersaoDF(bool& ok, double d);

}  // namespace ruz::fiscal
