#include "fiscal/conversao.h"

#include <algorithm>

namespace ruz::fiscal {
namespace {

template <typename E>
struct Entrada {
  std::string_view texto;
  E valor;
};

// A conversion table kept as the two parallel lists the generic mechanism walks.
template <typename E, std::size_t N>
struct Tabela {
  std::array<std::string_view, N> textos;
  std::array<E, N> valores;
};

// Builds a table from its entries written as text/value pairs, in entry order.
template <typename E, std::size_t N>
constexpr Tabela<E, N> TabelaDe(const Entrada<E> (&entradas)[N]) {
  Tabela<E, N> tabela{};
  for (std::size_t i = 0; i < N; ++i) {
    tabela.textos[i] = entradas[i].texto;
    tabela.valores[i] = entradas[i].valor;
  }
  return tabela;
}

template <typename E, std::size_t N>
E Ler(bool& ok, std::string_view s, const Tabela<E, N>& tabela) {
  return StrToEnumerado(ok, s, tabela.textos, tabela.valores);
}

template <typename E, std::size_t N>
std::string Escrever(E t, const Tabela<E, N>& tabela) {
  return EnumeradoToStr(t, tabela.textos, tabela.valores);
}

char MinusculaAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The ICMS situation is written and read with different tables.
constexpr auto kCSTIcmsEscrita = TabelaDe<TfcCSTIcms>({
    {"00", cst00},     {"10", cst10},    {"20", cst20},  {"30", cst30},          {"40", cst40},
    {"41", cst41},     {"", cst45},      {"50", cst50},  {"51", cst51},          {"60", cst60},
    {"70", cst70},     {"80", cst80},    {"81", cst81},  {"90", cst90},          {"10", cstPart10},
    {"90", cstPart90}, {"41", cstRep41}, {"", cstVazio}, {"90", cstICMSOutraUF}, {"SN", cstICMSSN},
});
constexpr auto kCSTIcmsLeitura = TabelaDe<TfcCSTIcms>({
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

// The Simples Nacional situation too: csosnVazio writes "0" and is read from the empty text.
constexpr auto kCSOSNEscrita = TabelaDe<TfcCSOSNIcms>({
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
constexpr auto kCSOSNLeitura = TabelaDe<TfcCSOSNIcms>({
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

constexpr auto kCRT = TabelaDe<TfcCRT>({
    {"", crtRegimeNormal},
    {"1", crtSimplesNacional},
    {"2", crtSimplesExcessoReceita},
    {"3", crtRegimeNormal},
});

constexpr auto kOrigem = TabelaDe<TfcOrigemMercadoria>({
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

constexpr auto kTipoEmissao = TabelaDe<TfcTipoEmissao>({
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

constexpr auto kTipoAmbiente = TabelaDe<TfcTipoAmbiente>({{"1", taProducao}, {"2", taHomologacao}});

constexpr auto kModeloDF = TabelaDe<TfcModeloDF>({{"55", moNFe}, {"65", moNFCe}});

constexpr auto kProcessoEmissao = TabelaDe<TfcProcessoEmissao>({
    {"0", peAplicativoContribuinte},
    {"1", peAvulsaFisco},
    {"2", peAvulsaContribuinte},
    {"3", peContribuinteAplicativoFisco},
});

constexpr auto kIndicadorPagamento =
    TabelaDe<TfcIndicadorPagamento>({{"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}});

constexpr auto kTipoImpressao = TabelaDe<TfcTipoImpressao>({
    {"0", tiSemGeracao},
    {"1", tiRetrato},
    {"2", tiPaisagem},
    {"3", tiSimplificado},
    {"4", tiNFCe},
    {"5", tiMsgEletronica},
    {"4", tiNFCeA4},
});

constexpr auto kModBC = TabelaDe<TfcDeterminacaoBaseIcms>({
    {"0", dbiMargemValorAgregado},
    {"1", dbiPauta},
    {"2", dbiPrecoTabelado},
    {"3", dbiValorOperacao},
});

constexpr auto kModBCST = TabelaDe<TfcDeterminacaoBaseIcmsST>({
    {"0", dbisPrecoTabelado},
    {"1", dbisListaNegativa},
    {"2", dbisListaPositiva},
    {"3", dbisListaNeutra},
    {"4", dbisMargemValorAgregado},
    {"5", dbisPauta},
});

constexpr auto kMotivoDesoneracao = TabelaDe<TfcMotivoDesoneracaoICMS>({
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

constexpr auto kCSTIPI = TabelaDe<TfcCstIpi>({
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

constexpr auto kCSTPIS = TabelaDe<TfcCstPis>({
    {"01", pis01}, {"02", pis02}, {"03", pis03}, {"04", pis04}, {"05", pis05}, {"06", pis06},
    {"07", pis07}, {"08", pis08}, {"09", pis09}, {"49", pis49}, {"50", pis50}, {"51", pis51},
    {"52", pis52}, {"53", pis53}, {"54", pis54}, {"55", pis55}, {"56", pis56}, {"60", pis60},
    {"61", pis61}, {"62", pis62}, {"63", pis63}, {"64", pis64}, {"65", pis65}, {"66", pis66},
    {"67", pis67}, {"70", pis70}, {"71", pis71}, {"72", pis72}, {"73", pis73}, {"74", pis74},
    {"75", pis75}, {"98", pis98}, {"99", pis99},
});

constexpr auto kCSTCOFINS = TabelaDe<TfcCstCofins>({
    {"01", cof01}, {"02", cof02}, {"03", cof03}, {"04", cof04}, {"05", cof05}, {"06", cof06},
    {"07", cof07}, {"08", cof08}, {"09", cof09}, {"49", cof49}, {"50", cof50}, {"51", cof51},
    {"52", cof52}, {"53", cof53}, {"54", cof54}, {"55", cof55}, {"56", cof56}, {"60", cof60},
    {"61", cof61}, {"62", cof62}, {"63", cof63}, {"64", cof64}, {"65", cof65}, {"66", cof66},
    {"67", cof67}, {"70", cof70}, {"71", cof71}, {"72", cof72}, {"73", cof73}, {"74", cof74},
    {"75", cof75}, {"98", cof98}, {"99", cof99},
});

constexpr auto kModalidadeFrete = TabelaDe<TfcModalidadeFrete>({
    {"0", mfContaEmitente},
    {"1", mfContaDestinatario},
    {"2", mfContaTerceiros},
    {"9", mfSemFrete},
});

constexpr auto kIndicadorProcesso = TabelaDe<TfcIndicadorProcesso>({
    {"0", ipSEFAZ},
    {"1", ipJusticaFederal},
    {"2", ipJusticaEstadual},
    {"3", ipSecexRFB},
    {"9", ipOutros},
});

constexpr auto kIndicadorTotal =
    TabelaDe<TfcIndicadorTotal>({{"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe}});

constexpr auto kECFModRef = TabelaDe<TfcECFModRef>({
    {"", ECFModRefVazio},
    {"2B", ECFModRef2B},
    {"2C", ECFModRef2C},
    {"2D", ECFModRef2D},
});

constexpr auto kISSQNcSitTrib = TabelaDe<TfcISSQNcSitTrib>({
    {"", ISSQNcSitTribVazio},
    {"N", ISSQNcSitTribNORMAL},
    {"R", ISSQNcSitTribRETIDA},
    {"S", ISSQNcSitTribSUBSTITUTA},
    {"I", ISSQNcSitTribISENTA},
});

constexpr auto kDestinoOperacao =
    TabelaDe<TfcDestinoOperacao>({{"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}});

constexpr auto kConsumidorFinal =
    TabelaDe<TfcConsumidorFinal>({{"0", cfNao}, {"1", cfConsumidorFinal}});

constexpr auto kPresencaComprador = TabelaDe<TfcPresencaComprador>({
    {"0", pcNao},
    {"1", pcPresencial},
    {"2", pcInternet},
    {"3", pcTeleatendimento},
    {"4", pcEntregaDomicilio},
    {"9", pcOutros},
});

constexpr auto kFormaPagamento = TabelaDe<TfcFormaPagamento>({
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

constexpr auto kCodigoMP = TabelaDe<TfcCodigoMP>({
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

constexpr auto kBandeiraCartao = TabelaDe<TfcBandeiraCartao>({
    {"01", bcVisa},
    {"02", bcMasterCard},
    {"03", bcAmericanExpress},
    {"04", bcSorocred},
    {"99", bcOutros},
});

constexpr auto kRegTrib = TabelaDe<TfcRegTrib>({
    {"0", RTRegimeNormal},
    {"1", RTSimplesNacional},
    {"3", RTRegimeNormal},
});

constexpr auto kRegTribISSQN = TabelaDe<TfcRegTribISSQN>({
    {"0", RTISSNenhum},
    {"1", RTISSMicroempresaMunicipal},
    {"2", RTISSEstimativa},
    {"3", RTISSSociedadeProfissionais},
    {"4", RTISSCooperativa},
    {"5", RTISSMEI},
    {"6", RTISSMEEPP},
});

constexpr auto kIndRatISSQN = TabelaDe<TfcindRatISSQN>({{"S", irSim}, {"N", irNao}});

constexpr auto kIndRegra = TabelaDe<TfcindRegra>({{"A", irArredondamento}, {"T", irTruncamento}});

constexpr auto kIndIEDest =
    TabelaDe<TfcindIEDest>({{"1", inContribuinte}, {"2", inIsento}, {"9", inNaoContribuinte}});

constexpr auto kTipoViaTransp = TabelaDe<TfcTipoViaTransp>({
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

constexpr auto kTipoIntermedio =
    TabelaDe<TfcTipoIntermedio>({{"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda}});

constexpr auto kIndISS = TabelaDe<TfcindISS>({
    {"1", iiExigivel},
    {"2", iiNaoIncidencia},
    {"3", iiIsencao},
    {"4", iiExportacao},
    {"5", iiImunidade},
    {"6", iiExigSuspDecisaoJudicial},
    {"7", iiExigSuspProcessoAdm},
});

constexpr auto kIndIncentivo = TabelaDe<TfcindIncentivo>({{"1", iiSim}, {"2", iiNao}});

constexpr auto kTipoNFe = TabelaDe<TfcTipoNFe>({{"0", tnEntrada}, {"1", tnSaida}});

constexpr auto kFinalidadeNFe = TabelaDe<TfcFinalidadeNFe>({
    {"1", fnNormal},
    {"2", fnComplementar},
    {"3", fnAjuste},
    {"4", fnDevolucao},
});

constexpr auto kTipoOperacao = TabelaDe<TfcTipoOperacao>({
    {"1", toVendaConcessionaria},
    {"2", toFaturamentoDireto},
    {"3", toVendaDireta},
    {"0", toOutros},
});

constexpr auto kCondicaoVeiculo =
    TabelaDe<TfcCondicaoVeiculo>({{"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado}});

constexpr auto kTipoArma = TabelaDe<TfcTipoArma>({{"0", taUsoPermitido}, {"1", taUsoRestrito}});

constexpr auto kTpIntegra = TabelaDe<TtpIntegra>({
    {"", tiNaoInformado},
    {"1", tiPagIntegrado},
    {"2", tiPagNaoIntegrado},
});

}  // namespace

bool TextoIgualSemCaixa(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b,
                            [](char x, char y) { return MinusculaAscii(x) == MinusculaAscii(y); });
}

int StrToEnumerado2(bool& ok, std::string_view s, std::span<const std::string_view> texts) {
  ok = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (TextoIgualSemCaixa(s, texts[i])) {
      ok = true;
      return static_cast<int>(i);
    }
  }
  return 0;
}

std::string EnumeradoToStr2(int t, std::span<const std::string_view> texts) {
  if (t < 0 || static_cast<std::size_t>(t) >= texts.size()) return {};
  return std::string(texts[static_cast<std::size_t>(t)]);
}

std::string CSTICMSToStr(TfcCSTIcms t) {
  return Escrever(t, kCSTIcmsEscrita);
}
TfcCSTIcms StrToCSTICMS(bool& ok, std::string_view s) {
  return Ler(ok, s, kCSTIcmsLeitura);
}

std::string CSOSNIcmsToStr(TfcCSOSNIcms t) {
  return Escrever(t, kCSOSNEscrita);
}
TfcCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view s) {
  return Ler(ok, s, kCSOSNLeitura);
}

std::string CRTToStr(TfcCRT t) {
  return Escrever(t, kCRT);
}
TfcCRT StrToCRT(bool& ok, std::string_view s) {
  return Ler(ok, s, kCRT);
}

std::string OrigToStr(TfcOrigemMercadoria t) {
  return Escrever(t, kOrigem);
}
TfcOrigemMercadoria StrToOrig(bool& ok, std::string_view s) {
  return Ler(ok, s, kOrigem);
}

std::string TpEmisToStr(TfcTipoEmissao t) {
  return Escrever(t, kTipoEmissao);
}
TfcTipoEmissao StrToTpEmis(bool& ok, std::string_view s) {
  return Ler(ok, s, kTipoEmissao);
}

std::string TpAmbToStr(TfcTipoAmbiente t) {
  return Escrever(t, kTipoAmbiente);
}
TfcTipoAmbiente StrToTpAmb(bool& ok, std::string_view s) {
  return Ler(ok, s, kTipoAmbiente);
}

std::string ModeloDFToStr(TfcModeloDF t) {
  return Escrever(t, kModeloDF);
}
TfcModeloDF StrToModeloDF(bool& ok, std::string_view s) {
  return Ler(ok, s, kModeloDF);
}
std::string ModeloDFToPrefixo(TfcModeloDF t) {
  return t == moNFCe ? "NFCe" : "NFe";
}

double VersaoDFToDbl(TfcVersaoDF t) {
  switch (t) {
    case ve200:
      return 2.00;
    case ve300:
      return 3.00;
    case ve310:
      return 3.10;
  }
  return 0;
}

TfcVersaoDF DblToVersaoDF(bool& ok, double d) {
  ok = true;
  if (d < 3.00) return ve200;
  if (d < 3.10) return ve300;
  return ve310;
}

std::string procEmiToStr(TfcProcessoEmissao t) {
  return Escrever(t, kProcessoEmissao);
}
TfcProcessoEmissao StrToprocEmi(bool& ok, std::string_view s) {
  return Ler(ok, s, kProcessoEmissao);
}

std::string IndpagToStr(TfcIndicadorPagamento t) {
  return Escrever(t, kIndicadorPagamento);
}
TfcIndicadorPagamento StrToIndpag(bool& ok, std::string_view s) {
  return Ler(ok, s, kIndicadorPagamento);
}

std::string TpImpToStr(TfcTipoImpressao t) {
  return Escrever(t, kTipoImpressao);
}
TfcTipoImpressao StrToTpImp(bool& ok, std::string_view s) {
  return Ler(ok, s, kTipoImpressao);
}

std::string modBCToStr(TfcDeterminacaoBaseIcms t) {
  return Escrever(t, kModBC);
}
TfcDeterminacaoBaseIcms StrTomodBC(bool& ok, std::string_view s) {
  return Ler(ok, s, kModBC);
}

std::string modBCSTToStr(TfcDeterminacaoBaseIcmsST t) {
  return Escrever(t, kModBCST);
}
TfcDeterminacaoBaseIcmsST StrTomodBCST(bool& ok, std::string_view s) {
  return Ler(ok, s, kModBCST);
}

std::string motDesICMSToStr(TfcMotivoDesoneracaoICMS t) {
  return Escrever(t, kMotivoDesoneracao);
}
TfcMotivoDesoneracaoICMS StrTomotDesICMS(bool& ok, std::string_view s) {
  return Ler(ok, s, kMotivoDesoneracao);
}

std::string CSTIPIToStr(TfcCstIpi t) {
  return Escrever(t, kCSTIPI);
}
TfcCstIpi StrToCSTIPI(bool& ok, std::string_view s) {
  return Ler(ok, s, kCSTIPI);
}

std::string CSTPISToStr(TfcCstPis t) {
  return Escrever(t, kCSTPIS);
}
TfcCstPis StrToCSTPIS(bool& ok, std::string_view s) {
  return Ler(ok, s, kCSTPIS);
}

std::string CSTCOFINSToStr(TfcCstCofins t) {
  return Escrever(t, kCSTCOFINS);
}
TfcCstCofins StrToCSTCOFINS(bool& ok, std::string_view s) {
  return Ler(ok, s, kCSTCOFINS);
}

std::string modFreteToStr(TfcModalidadeFrete t) {
  return Escrever(t, kModalidadeFrete);
}
TfcModalidadeFrete StrTomodFrete(bool& ok, std::string_view s) {
  return Ler(ok, s, kModalidadeFrete);
}

std::string indProcToStr(TfcIndicadorProcesso t) {
  return Escrever(t, kIndicadorProcesso);
}
TfcIndicadorProcesso StrToindProc(bool& ok, std::string_view s) {
  return Ler(ok, s, kIndicadorProcesso);
}

std::string indTotToStr(TfcIndicadorTotal t) {
  return Escrever(t, kIndicadorTotal);
}
TfcIndicadorTotal StrToindTot(bool& ok, std::string_view s) {
  return Ler(ok, s, kIndicadorTotal);
}

std::string ECFModRefToStr(TfcECFModRef t) {
  return Escrever(t, kECFModRef);
}
TfcECFModRef StrToECFModRef(bool& ok, std::string_view s) {
  return Ler(ok, s, kECFModRef);
}

std::string ISSQNcSitTribToStr(TfcISSQNcSitTrib t) {
  return Escrever(t, kISSQNcSitTrib);
}
TfcISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view s) {
  return Ler(ok, s, kISSQNcSitTrib);
}

std::string DestinoOperacaoToStr(TfcDestinoOperacao t) {
  return Escrever(t, kDestinoOperacao);
}
TfcDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view s) {
  return Ler(ok, s, kDestinoOperacao);
}

std::string ConsumidorFinalToStr(TfcConsumidorFinal t) {
  return Escrever(t, kConsumidorFinal);
}
TfcConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view s) {
  return Ler(ok, s, kConsumidorFinal);
}

std::string PresencaCompradorToStr(TfcPresencaComprador t) {
  return Escrever(t, kPresencaComprador);
}
TfcPresencaComprador StrToPresencaComprador(bool& ok, std::string_view s) {
  return Ler(ok, s, kPresencaComprador);
}

std::string FormaPagamentoToStr(TfcFormaPagamento t) {
  return Escrever(t, kFormaPagamento);
}
TfcFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s) {
  return Ler(ok, s, kFormaPagamento);
}

std::string CodigoMPToStr(TfcCodigoMP t) {
  return Escrever(t, kCodigoMP);
}
TfcCodigoMP StrToCodigoMP(bool& ok, std::string_view s) {
  return Ler(ok, s, kCodigoMP);
}

std::string BandeiraCartaoToStr(TfcBandeiraCartao t) {
  return Escrever(t, kBandeiraCartao);
}
TfcBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s) {
  return Ler(ok, s, kBandeiraCartao);
}

std::string RegTribToStr(TfcRegTrib t) {
  return Escrever(t, kRegTrib);
}
TfcRegTrib StrToRegTrib(bool& ok, std::string_view s) {
  return Ler(ok, s, kRegTrib);
}

std::string RegTribISSQNToStr(TfcRegTribISSQN t) {
  return Escrever(t, kRegTribISSQN);
}
TfcRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view s) {
  return Ler(ok, s, kRegTribISSQN);
}

std::string indRatISSQNToStr(TfcindRatISSQN t) {
  return Escrever(t, kIndRatISSQN);
}
TfcindRatISSQN StrToindRatISSQN(bool& ok, std::string_view s) {
  return Ler(ok, s, kIndRatISSQN);
}

std::string indRegraToStr(TfcindRegra t) {
  return Escrever(t, kIndRegra);
}
TfcindRegra StrToindRegra(bool& ok, std::string_view s) {
  return Ler(ok, s, kIndRegra);
}

std::string indIEDestToStr(TfcindIEDest t) {
  return Escrever(t, kIndIEDest);
}
TfcindIEDest StrToindIEDest(bool& ok, std::string_view s) {
  return Ler(ok, s, kIndIEDest);
}

std::string TipoViaTranspToStr(TfcTipoViaTransp t) {
  return Escrever(t, kTipoViaTransp);
}
TfcTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view s) {
  return Ler(ok, s, kTipoViaTransp);
}

std::string TipoIntermedioToStr(TfcTipoIntermedio t) {
  return Escrever(t, kTipoIntermedio);
}
TfcTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view s) {
  return Ler(ok, s, kTipoIntermedio);
}

std::string indISSToStr(TfcindISS t) {
  return Escrever(t, kIndISS);
}
TfcindISS StrToindISS(bool& ok, std::string_view s) {
  return Ler(ok, s, kIndISS);
}

std::string indIncentivoToStr(TfcindIncentivo t) {
  return Escrever(t, kIndIncentivo);
}
TfcindIncentivo StrToindIncentivo(bool& ok, std::string_view s) {
  return Ler(ok, s, kIndIncentivo);
}

std::string tpNFToStr(TfcTipoNFe t) {
  return Escrever(t, kTipoNFe);
}
TfcTipoNFe StrToTpNF(bool& ok, std::string_view s) {
  return Ler(ok, s, kTipoNFe);
}

std::string FinNFeToStr(TfcFinalidadeNFe t) {
  return Escrever(t, kFinalidadeNFe);
}
TfcFinalidadeNFe StrToFinNFe(bool& ok, std::string_view s) {
  return Ler(ok, s, kFinalidadeNFe);
}

std::string tpOPToStr(TfcTipoOperacao t) {
  return Escrever(t, kTipoOperacao);
}
TfcTipoOperacao StrTotpOP(bool& ok, std::string_view s) {
  return Ler(ok, s, kTipoOperacao);
}

std::string condVeicToStr(TfcCondicaoVeiculo t) {
  return Escrever(t, kCondicaoVeiculo);
}
TfcCondicaoVeiculo StrTocondVeic(bool& ok, std::string_view s) {
  return Ler(ok, s, kCondicaoVeiculo);
}

std::string tpArmaToStr(TfcTipoArma t) {
  return Escrever(t, kTipoArma);
}
TfcTipoArma StrTotpArma(bool& ok, std::string_view s) {
  return Ler(ok, s, kTipoArma);
}

std::string tpIntegraToStr(TtpIntegra t) {
  return Escrever(t, kTpIntegra);
}
TtpIntegra StrTotpIntegra(bool& ok, std::string_view s) {
  return Ler(ok, s, kTpIntegra);
}

}  // namespace ruz::fiscal
