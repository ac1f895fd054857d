// Loading NFC-e files as the XML folder import does: one file at a time into a cleared
// collection, with the access key recomputed. Figures are per file, on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fiscal/nfe/fiscal_nfe.h"

namespace {

using ruz::fiscal::nfe::TFiscalNFe;

// An authorised NFC-e (nfeProc 4.00) of a normal-regime store, signed, with a QR code and
// `itens` item lines alternating a taxed product and one with tax collected earlier.
std::string NFCe(int itens) {
  // Only the item lines change with the count; the header, with CRT 3 for the emitter, and
  // everything after the items are the same text whatever the count.
  std::string texto =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/"
      "nfe\" versao=\"4.00\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe "
      "Id=\"NFe35160311222333000181650010000043221123456788\" versao=\"4.00\"><ide><cUF>35</cUF>"
      "<cNF>12345678</cNF><natOp>VENDA AO CONSUMIDOR</natOp><mod>65</mod><serie>1</serie>"
      "<nNF>4322</nNF><dhEmi>2016-03-10T14:23:05-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
      "<cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>1</tpAmb>"
      "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
      "<verProc>Caixa 2.1</verProc></ide><emit><CNPJ>11222333000181</CNPJ><xNome>MERCADO BOA "
      "COMPRA LTDA</xNome><xFant>BOA COMPRA</xFant><enderEmit><xLgr>RUA DAS FLORES</xLgr>"
      "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
      "<UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit>"
      "<IE>111222333444</IE><CRT>3</CRT></emit>";
  for (int i = 1; i <= itens; ++i) {
    const std::string n = std::to_string(i);
    // Odd items are taxed with ICMS00: 18% on a base of 10.50 gives 1.89. Even items use ICMS60
    // with zero retained values.
    const std::string icms =
        i % 2 == 1 ? "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.50</vBC>"
                     "<pICMS>18.00</pICMS><vICMS>1.89</vICMS></ICMS00>"
                   : "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet>"
                     "<vICMSSTRet>0.00</vICMSSTRet></ICMS60>";
    // cProd is "78910001001" followed by the item number, so its length grows with the digits:
    // item 1 gives 789100010011 and item 12 gives 7891000100112.
    texto += "<det nItem=\"" + n + "\"><prod><cProd>78910001001" + n +
             "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DE MERCEARIA NUMERO " + n +
             "</xProd><NCM>10063021</NCM><CEST>0300700</CEST><CFOP>5102</CFOP><uCom>UN</uCom>"
             "<qCom>1.0000</qCom><vUnCom>10.5000000000</vUnCom><vProd>10.50</vProd>"
             "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib>"
             "<vUnTrib>10.5000000000</vUnTrib><vDesc>0.10</vDesc><indTot>1</indTot></prod>"
             "<imposto><vTotTrib>2.95</vTotTrib><ICMS>" +
             icms +
             "</ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST>"
             "</COFINSNT></COFINS></imposto></det>";
  }
  // The totals are fixed and agree with ten items: vProd 10 × 10.50 = 105.00, vDesc 10 × 0.10 =
  // 1.00, vNF 104.00, and the five taxed items give vBC 5 × 10.50 = 52.50 and vICMS 5 × 1.89 =
  // 9.45.
  texto +=
      "<total><ICMSTot><vBC>52.50</vBC><vICMS>9.45</vICMS><vICMSDeson>0.00</vICMSDeson>"
      "<vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vProd>105.00</vProd><vFrete>0.00"
      "</vFrete><vSeg>0.00</vSeg><vDesc>1.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00"
      "</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>104.00</vNF><vTotTrib>29.50"
      "</vTotTrib></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag>"
      "<tPag>01</tPag><vPag>104.00</vPag></detPag></pag><infAdic><infCpl>OBRIGADO</infCpl>"
      "</infAdic></infNFe><infNFeSupl><qrCode><![CDATA[https://www.nfce.fazenda.sp.gov.br/"
      "qrcode?p=35160311222333000181650010000043221123456788|2|1|1|ABCDEF0123456789]]>"
      "</qrCode><urlChave>https://www.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl>"
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
      "<Reference URI=\"#NFe35160311222333000181650010000043221123456788\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>"
      "ZGlnZXN0LWRlLXRlc3RlLWRpZ2VzdA==</DigestValue></Reference></SignedInfo><SignatureValue>" +
      std::string(344, 'A') + "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
      std::string(2200, 'M') +
      "</X509Certificate></X509Data></KeyInfo></Signature></NFe><protNFe versao=\"4.00\">"
      "<infProt><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>"
      "35160311222333000181650010000043221123456788</chNFe><dhRecbto>2016-03-10T14:23:07-03:00"
      "</dhRecbto><nProt>135160000000001</nProt><digVal>ZGlnZXN0LWRlLXRlc3RlLWRpZ2VzdA==</digVal>"
      "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
      "</nfeProc>";
  return texto;
}

std::filesystem::path ArquivoDeTeste(int itens) {
  const auto caminho =
      std::filesystem::temp_directory_path() / ("ruz_nfe_bench_" + std::to_string(itens) + ".xml");
  // The temporary stream is destroyed at the end of the statement, so the file is flushed and
  // closed before its path is returned and read.
  std::ofstream(caminho, std::ios::binary) << NFCe(itens);
  return caminho;
}

// Files per second ("items_per_second") for NFC-e files of range(0) item lines.
void BM_CarregarArquivoNFCe(benchmark::State& state) {
  const int itens = static_cast<int>(state.range(0));
  // The file is written before the loop, so writing it is not part of the timing; a file of the
  // same name is overwritten.
  const auto caminho = ArquivoDeTeste(itens);
  TFiscalNFe fiscal;
  for (auto _ : state) {
    // The collection is cleared on each pass, which lets the check after the loop expect exactly
    // one note.
    fiscal.NotasFiscais.Clear();
    benchmark::DoNotOptimize(fiscal.NotasFiscais.LoadFromFile(caminho, true));
  }
  // Only the last pass is checked; a wrong note count or item count marks the run as failed rather
  // than reporting its figures.
  if (fiscal.NotasFiscais.Count() != 1 ||
      fiscal.NotasFiscais[0].NFe.Det.Count() != static_cast<std::size_t>(itens)) {
    state.SkipWithError("o arquivo não foi lido por inteiro");
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove(caminho);
}
BENCHMARK(BM_CarregarArquivoNFCe)->Arg(10)->Arg(1)->Arg(50);

// The same documents read from memory: the reader's own cost, without the file's system calls.
// A document of thousands of item lines shows whether the item loop stays linear (bytes per
// second flat as the document grows).
void BM_LerNFCeDaMemoria(benchmark::State& state) {
  const int itens = static_cast<int>(state.range(0));
  const std::string texto = NFCe(itens);
  TFiscalNFe fiscal;
  for (auto _ : state) {
    fiscal.NotasFiscais.Clear();
    benchmark::DoNotOptimize(fiscal.NotasFiscais.LoadFromString(texto, true));
  }
  // The item count of the last load must equal the number of generated lines, or the run is
  // reported as an error.
  if (fiscal.NotasFiscais[0].NFe.Det.Count() != static_cast<std::size_t>(itens)) {
    state.SkipWithError("nem todas as linhas foram lidas");
  }
  state.SetItemsProcessed(state.iterations());
  // Bytes per second is iterations × text size; if reading stays linear, this rate stays about the
  // same from 2000 to 8000 items.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(texto.size()));
}
// The large arguments double each time, so time per document should roughly double with them.
BENCHMARK(BM_LerNFCeDaMemoria)->Arg(1)->Arg(3)->Arg(2000)->Arg(4000)->Arg(8000);

// Every *procNFe.xml of the folder named by RUZ_BENCH_PASTA (the demo store's nfce folder, for
// instance), read one after the other as the import reads them; registered only when it is set.
void BM_PastaNFCe(benchmark::State& state, const std::string& pasta) {
  std::vector<std::filesystem::path> arquivos;
  // directory_iterator does not descend into subfolders, so only files directly inside the folder
  // whose names end in procNFe.xml are read.
  for (const auto& entrada : std::filesystem::directory_iterator(pasta)) {
    if (entrada.path().filename().string().ends_with("procNFe.xml")) {
      arquivos.push_back(entrada.path());
    }
  }
  // Sorting fixes the reading order, which directory iteration does not guarantee.
  std::sort(arquivos.begin(), arquivos.end());
  TFiscalNFe fiscal;
  for (auto _ : state) {
    for (const auto& arquivo : arquivos) {
      fiscal.NotasFiscais.Clear();
      benchmark::DoNotOptimize(fiscal.NotasFiscais.LoadFromFile(arquivo, true));
    }
  }
  // One item per file read: iterations × number of files.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(arquivos.size()));
}

// The initializer runs during static initialisation, before the benchmark main, so the folder
// benchmark is registered only when the variable is set; the bool only exists to make the lambda
// run.
const bool kPastaRegistrada = [] {
  if (const char* pasta = std::getenv("RUZ_BENCH_PASTA")) {
    // One pass reads the whole folder, so milliseconds suit it better than the default unit.
    benchmark::RegisterBenchmark("BM_PastaNFCe", BM_PastaNFCe, std::string(pasta))
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// A malformed document with many repetitions of a nested group (volumes with seals): the
// repeated groups are walked in one pass, so the time grows with the document's length.
void BM_LerGruposRepetidos(benchmark::State& state) {
  const int lacres = static_cast<int>(state.range(0));
  // The document holds an empty total and a transp group with ten vol groups, each containing a
  // run of seal groups.
  std::string texto = "<NFe><infNFe Id=\"NFe35\" versao=\"4.00\"><total/><transp>";
  for (int vol = 0; vol < 10; ++vol) {
    texto += "<vol><qVol>1</qVol>";
    // Each volume gets as many seals as the argument, so 500 gives 5000 seal groups in all.
    for (int i = 0; i < lacres; ++i)
      texto += "<lacres><nLacre>" + std::to_string(i) + "</nLacre></lacres>";
    texto += "</vol>";
  }
  texto += "</transp></infNFe></NFe>";
  TFiscalNFe fiscal;
  for (auto _ : state) {
    fiscal.NotasFiscais.Clear();
    benchmark::DoNotOptimize(fiscal.NotasFiscais.LoadFromString(texto, true));
  }
  // The tenth volume must hold exactly its own seals; any other count marks the run as failed.
  if (fiscal.NotasFiscais[0].NFe.Transp.Vol[9].Lacres.Count() != static_cast<std::size_t>(lacres)) {
    state.SkipWithError("nem todos os lacres foram lidos");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(texto.size()));
}
// The two sizes differ tenfold in seal count, so a single pass over the repeated groups should
// take about ten times as long.
BENCHMARK(BM_LerGruposRepetidos)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// Voiding files, read one after the other into the same record.
void BM_LerInutilizacao(benchmark::State& state) {
  // The document holds the voiding request together with its return, both with the same number
  // range 10 to 12.
  const std::string texto =
      "<procInutNFe versao=\"4.00\"><inutNFe versao=\"4.00\"><infInut "
      "Id=\"ID35161122233300018165001000000010000000012\"><tpAmb>1</tpAmb><xServ>INUTILIZAR"
      "</xServ><cUF>35</cUF><ano>16</ano><CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1"
      "</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin><xJust>Numeracao pulada por falha</xJust>"
      "</infInut></inutNFe><retInutNFe versao=\"4.00\"><infInut><tpAmb>1</tpAmb><verAplic>SP"
      "</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo><cUF>35"
      "</cUF><ano>16</ano><CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>10"
      "</nNFIni><nNFFin>12</nNFFin><dhRecbto>2016-11-30T16:45:10-02:00</dhRecbto><nProt>"
      "135160000099999</nProt></infInut></retInutNFe></procInutNFe>";
  TFiscalNFe fiscal;
  // There is no Clear here: the same InutNFe record is read into on every pass, and the call's
  // result is kept from being discarded.
  for (auto _ : state) benchmark::DoNotOptimize(fiscal.InutNFe.LerXMLFromString(texto));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LerInutilizacao);

}  // namespace
