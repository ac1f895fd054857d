#pragma once

// Coded fields of the fiscal layouts (tax situations, regimes, emission type, ...): each one is an
// ordered enumeration inside the system and a short code in the XML ("00", "101", "1", "SN").
// Every conversion between the two goes through one generic table lookup, below.
//
// Reading a text never fails: a text with no entry gives the table's first value and a false
// `ok`. Writing a value with no entry gives the empty text.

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
enum TfcCSTIcms : int {
  cst00,
  cst10,
  cst20,
  cst30,
  cst40,
  cst41,
  cst45,
  cst50,
  cst51,
  cst60,
  cst70,
  cst80,
  cst81,
  cst90,
  cstPart10,
  cstPart90,
  cstRep41,
  cstVazio,
  cstICMSOutraUF,
  cstICMSSN
};

// ICMS tax situation under the Simples Nacional regime.
enum TfcCSOSNIcms : int {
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
enum TfcCRT : int { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };

enum TfcOrigemMercadoria : int {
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

enum TfcTipoEmissao : int {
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

enum TfcTipoAmbiente : int { taProducao, taHomologacao };

enum TfcModeloDF : int { moNFe, moNFCe };

enum TfcVersaoDF : int { ve200, ve300, ve310 };

enum TfcProcessoEmissao : int {
  peAplicativoContribuinte,
  peAvulsaFisco,
  peAvulsaContribuinte,
  peContribuinteAplicativoFisco
};

enum TfcIndicadorPagamento : int { ipVista, ipPrazo, ipOutras };

enum TfcTipoImpressao : int {
  tiSemGeracao,
  tiRetrato,
  tiPaisagem,
  tiSimplificado,
  tiNFCe,
  tiMsgEletronica,
  tiNFCeA4
};

// The field kinds (TfcTipoCampo) are declared with the tag scanner, in leitor.h.

enum TDetFormato : int { tdetInteger, tdetMascara };

enum TfcFormatoGravacao : int { fgXML, fgTXT };

enum TfcTagAssinatura : int { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };

enum TPosRecibo : int { prCabecalho, prRodape };

// Event types of the published NF-e layout. The documents this system reads carry no event
// that it interprets, so the type has no conversions here.
enum TfcTpEvento : int {
  teCCe,
  teCancelamento,
  teEPECNFe,
  teManifDestConfirmacao,
  teManifDestCiencia,
  teManifDestDesconhecimento,
  teManifDestOperNaoRealizada
};

enum TfcDeterminacaoBaseIcms : int {
  dbiMargemValorAgregado,
  dbiPauta,
  dbiPrecoTabelado,
  dbiValorOperacao
};

enum TfcDeterminacaoBaseIcmsST : int {
  dbisPrecoTabelado,
  dbisListaNegativa,
  dbisListaPositiva,
  dbisListaNeutra,
  dbisMargemValorAgregado,
  dbisPauta
};

enum TfcMotivoDesoneracaoICMS : int {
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

enum TfcCstIpi : int {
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

enum TfcCstPis : int {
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

enum TfcCstCofins : int {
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

enum TfcModalidadeFrete : int {
  mfContaEmitente,
  mfContaDestinatario,
  mfContaTerceiros,
  mfSemFrete
};

enum TfcIndicadorProcesso : int {
  ipSEFAZ,
  ipJusticaFederal,
  ipJusticaEstadual,
  ipSecexRFB,
  ipOutros
};

enum TfcIndicadorTotal : int { itNaoSomaTotalNFe, itSomaTotalNFe };

enum TfcECFModRef : int { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };

enum TfcISSQNcSitTrib : int {
  ISSQNcSitTribVazio,
  ISSQNcSitTribNORMAL,
  ISSQNcSitTribRETIDA,
  ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA
};

enum TfcDestinoOperacao : int { doInterna, doInterestadual, doExterior };

enum TfcConsumidorFinal : int { cfNao, cfConsumidorFinal };

enum TfcPresencaComprador : int {
  pcNao,
  pcPresencial,
  pcInternet,
  pcTeleatendimento,
  pcEntregaDomicilio,
  pcOutros
};

enum TfcFormaPagamento : int {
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
enum TfcCodigoMP : int {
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

enum TfcBandeiraCartao : int { bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcOutros };

// Issuer's tax regime of a CF-e SAT.
enum TfcRegTrib : int { RTRegimeNormal, RTSimplesNacional };

// RTISSNenhum is the last value, yet the first entry of its table.
enum TfcRegTribISSQN : int {
  RTISSMicroempresaMunicipal,
  RTISSEstimativa,
  RTISSSociedadeProfissionais,
  RTISSCooperativa,
  RTISSMEI,
  RTISSMEEPP,
  RTISSNenhum
};

enum TfcindRatISSQN : int { irSim, irNao };

enum TfcindRegra : int { irArredondamento, irTruncamento };

enum TfcindIEDest : int { inContribuinte, inIsento, inNaoContribuinte };

enum TfcTipoViaTransp : int {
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

enum TfcTipoIntermedio : int { tiContaPropria, tiContaOrdem, tiEncomenda };

enum TfcindISS : int {
  iiExigivel,
  iiNaoIncidencia,
  iiIsencao,
  iiExportacao,
  iiImunidade,
  iiExigSuspDecisaoJudicial,
  iiExigSuspProcessoAdm
};

enum TfcindIncentivo : int { iiSim, iiNao };

enum TfcTipoNFe : int { tnEntrada, tnSaida };

enum TfcFinalidadeNFe : int { fnNormal, fnComplementar, fnAjuste, fnDevolucao };

// Vehicle operations.
enum TfcTipoOperacao : int { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };

enum TfcCondicaoVeiculo : int { cvAcabado, cvInacabado, cvSemiAcabado };

enum TfcTipoArma : int { taUsoPermitido, taUsoRestrito };

// Card payment integration.
enum TtpIntegra : int { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };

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
  std::optional<E> result;
  for (std::size_t i = 0; i < N; ++i) {
    if (TextoIgualSemCaixa(s, texts[i])) result = values[i];
  }
  ok = result.has_value();
  if (ok) return *result;
  if constexpr (N > 0) return values.front();
  return E{};
}

// The text of the last entry whose value is `t`; the empty text when there is none.
template <typename E, std::size_t N>
std::string EnumeradoToStr(E t, const std::array<std::string_view, N>& texts,
                           const std::array<E, N>& values) {
  std::string_view result;
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] == t) result = texts[i];
  }
  return std::string(result);
}

// Index-based pair: the index of the FIRST text equal to `s` (ignoring letter case) with `ok`
// true, or 0 with `ok` false; and the text at an index (the empty text outside the list).
int StrToEnumerado2(bool& ok, std::string_view s, std::span<const std::string_view> texts);
std::string EnumeradoToStr2(int t, std::span<const std::string_view> texts);

// ---------------------------------------------------------------------------------------------
// Typed conversions.

// Written and read with different tables: "91" reads as cstICMSOutraUF, which writes "90";
// "92" reads as cstICMSSN, which writes "SN"; cst45 and cstVazio write the empty text.
std::string CSTICMSToStr(TfcCSTIcms t);
TfcCSTIcms StrToCSTICMS(bool& ok, std::string_view s);

// csosnVazio writes "0" but is read from the empty text.
std::string CSOSNIcmsToStr(TfcCSOSNIcms t);
TfcCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view s);

// The empty text reads as crtRegimeNormal (ok true), and so does any unmatched text (ok false).
std::string CRTToStr(TfcCRT t);
TfcCRT StrToCRT(bool& ok, std::string_view s);

std::string OrigToStr(TfcOrigemMercadoria t);
TfcOrigemMercadoria StrToOrig(bool& ok, std::string_view s);

std::string TpEmisToStr(TfcTipoEmissao t);
TfcTipoEmissao StrToTpEmis(bool& ok, std::string_view s);

std::string TpAmbToStr(TfcTipoAmbiente t);
TfcTipoAmbiente StrToTpAmb(bool& ok, std::string_view s);

std::string ModeloDFToStr(TfcModeloDF t);
TfcModeloDF StrToModeloDF(bool& ok, std::string_view s);
// "NFCe" for moNFCe, "NFe" for anything else.
std::string ModeloDFToPrefixo(TfcModeloDF t);

// 2.00, 3.00, 3.10; 0 for a value outside the enumeration.
double VersaoDFToDbl(TfcVersaoDF t);
// Always ok: below 3.00 is ve200, below 3.10 is ve300, the rest ve310.
TfcVersaoDF DblToVersaoDF(bool& ok, double d);

std::string procEmiToStr(TfcProcessoEmissao t);
TfcProcessoEmissao StrToprocEmi(bool& ok, std::string_view s);

std::string IndpagToStr(TfcIndicadorPagamento t);
TfcIndicadorPagamento StrToIndpag(bool& ok, std::string_view s);

// tiNFCe and tiNFCeA4 both write "4"; "4" reads as tiNFCeA4.
std::string TpImpToStr(TfcTipoImpressao t);
TfcTipoImpressao StrToTpImp(bool& ok, std::string_view s);

std::string modBCToStr(TfcDeterminacaoBaseIcms t);
TfcDeterminacaoBaseIcms StrTomodBC(bool& ok, std::string_view s);

std::string modBCSTToStr(TfcDeterminacaoBaseIcmsST t);
TfcDeterminacaoBaseIcmsST StrTomodBCST(bool& ok, std::string_view s);

std::string motDesICMSToStr(TfcMotivoDesoneracaoICMS t);
TfcMotivoDesoneracaoICMS StrTomotDesICMS(bool& ok, std::string_view s);

std::string CSTIPIToStr(TfcCstIpi t);
TfcCstIpi StrToCSTIPI(bool& ok, std::string_view s);

std::string CSTPISToStr(TfcCstPis t);
TfcCstPis StrToCSTPIS(bool& ok, std::string_view s);

std::string CSTCOFINSToStr(TfcCstCofins t);
TfcCstCofins StrToCSTCOFINS(bool& ok, std::string_view s);

std::string modFreteToStr(TfcModalidadeFrete t);
TfcModalidadeFrete StrTomodFrete(bool& ok, std::string_view s);

std::string indProcToStr(TfcIndicadorProcesso t);
TfcIndicadorProcesso StrToindProc(bool& ok, std::string_view s);

std::string indTotToStr(TfcIndicadorTotal t);
TfcIndicadorTotal StrToindTot(bool& ok, std::string_view s);

std::string ECFModRefToStr(TfcECFModRef t);
TfcECFModRef StrToECFModRef(bool& ok, std::string_view s);

std::string ISSQNcSitTribToStr(TfcISSQNcSitTrib t);
TfcISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view s);

std::string DestinoOperacaoToStr(TfcDestinoOperacao t);
TfcDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view s);

std::string ConsumidorFinalToStr(TfcConsumidorFinal t);
TfcConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view s);

std::string PresencaCompradorToStr(TfcPresencaComprador t);
TfcPresencaComprador StrToPresencaComprador(bool& ok, std::string_view s);

std::string FormaPagamentoToStr(TfcFormaPagamento t);
TfcFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s);

std::string CodigoMPToStr(TfcCodigoMP t);
TfcCodigoMP StrToCodigoMP(bool& ok, std::string_view s);

std::string BandeiraCartaoToStr(TfcBandeiraCartao t);
TfcBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s);

// RTRegimeNormal writes "3"; both "0" and "3" read as RTRegimeNormal.
std::string RegTribToStr(TfcRegTrib t);
TfcRegTrib StrToRegTrib(bool& ok, std::string_view s);

// An unmatched text reads as RTISSNenhum.
std::string RegTribISSQNToStr(TfcRegTribISSQN t);
TfcRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view s);

std::string indRatISSQNToStr(TfcindRatISSQN t);
TfcindRatISSQN StrToindRatISSQN(bool& ok, std::string_view s);

std::string indRegraToStr(TfcindRegra t);
TfcindRegra StrToindRegra(bool& ok, std::string_view s);

std::string indIEDestToStr(TfcindIEDest t);
TfcindIEDest StrToindIEDest(bool& ok, std::string_view s);

std::string TipoViaTranspToStr(TfcTipoViaTransp t);
TfcTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view s);

std::string TipoIntermedioToStr(TfcTipoIntermedio t);
TfcTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view s);

std::string indISSToStr(TfcindISS t);
TfcindISS StrToindISS(bool& ok, std::string_view s);

std::string indIncentivoToStr(TfcindIncentivo t);
TfcindIncentivo StrToindIncentivo(bool& ok, std::string_view s);

std::string tpNFToStr(TfcTipoNFe t);
TfcTipoNFe StrToTpNF(bool& ok, std::string_view s);

std::string FinNFeToStr(TfcFinalidadeNFe t);
TfcFinalidadeNFe StrToFinNFe(bool& ok, std::string_view s);

std::string tpOPToStr(TfcTipoOperacao t);
TfcTipoOperacao StrTotpOP(bool& ok, std::string_view s);

std::string condVeicToStr(TfcCondicaoVeiculo t);
TfcCondicaoVeiculo StrTocondVeic(bool& ok, std::string_view s);

std::string tpArmaToStr(TfcTipoArma t);
TfcTipoArma StrTotpArma(bool& ok, std::string_view s);

std::string tpIntegraToStr(TtpIntegra t);
TtpIntegra StrTotpIntegra(bool& ok, std::string_view s);

}  // namespace ruz::fiscal
