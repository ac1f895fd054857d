// Field-read throughput of the tag scanner on an NFC-e written like the ones stores issue:
// the reading pattern of the document readers (extract a group, read its fields), and field
// reads alone on one large group.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fiscal/leitor.h"

namespace ruz::fiscal {
namespace {

using enum TfcTipoCampo;

std::string Item(int n) {
  const std::string i = std::to_string(n);
  return "<det nItem=\"" + i + "\"><prod><cProd>" + std::to_string(7890000 + n) +
         "</cProd><cEAN>78912345" + std::to_string(10000 + n) +
         "</cEAN><xProd>REFRIGERANTE COLA 2L P\xC3O DE A\xC7\xDA"
         "CAR &amp; CIA " +
         i +
         "</xProd><NCM>22021000</NCM><CEST>0300700</CEST><CFOP>5405</CFOP><uCom>UN</uCom>"
         "<qCom>2.0000</qCom><vUnCom>8.9900000000</vUnCom><vProd>17.98</vProd>"
         "<cEANTrib>7891234510000</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
         "<vUnTrib>8.9900000000</vUnTrib><vDesc>0.50</vDesc><indTot>1</indTot></prod>"
         "<imposto><vTotTrib>5.12</vTotTrib><ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN>"
         "<vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet></ICMSSN500></ICMS>"
         "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT>"
         "</COFINS></imposto><infAdProd>Lote " +
         i + "</infAdProd></det>\r\n";
}

std::string NFCe(int itens) {
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
      "<infNFe versao=\"4.00\" Id=\"NFe35200312345678000190650010000012341000012345\">\r\n"
      "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA AO CONSUMIDOR</natOp><mod>65</mod>"
      "<serie>1</serie><nNF>1234</nNF><dhEmi>2020-03-11T15:32:17-03:00</dhEmi><tpNF>1</tpNF>"
      "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>5</cDV>"
      "<tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres>"
      "<procEmi>0</procEmi><verProc>Velmor 2.1</verProc></ide>\r\n"
      "<emit><CNPJ>12345678000190</CNPJ><xNome>MERCEARIA S\xC3O JO\xC3O LTDA</xNome>"
      "<xFant>MERCEARIA</xFant><enderEmit><xLgr>RUA DAS AC\xC1"
      "CIAS</xLgr><nro>100</nro>"
      "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>S\xC3O PAULO</xMun><UF>SP</UF>"
      "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone>"
      "</enderEmit><IE>111222333444</IE><CRT>1</CRT></emit>\r\n";
  for (int n = 1; n <= itens; ++n) doc += Item(n);
  doc +=
      "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson>"
      "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>179.80</vProd><vFrete>0.00</vFrete>"
      "<vSeg>0.00</vSeg><vDesc>5.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS>"
      "<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>174.80</vNF><vTotTrib>51.20</vTotTrib>"
      "</ICMSTot></total>\r\n<transp><modFrete>9</modFrete></transp>"
      "<pag><detPag><tPag>01</tPag><vPag>174.80</vPag></detPag></pag>"
      "<infAdic><infCpl>Obrigado pela prefer\xEAncia</infCpl></infAdic></infNFe>"
      "<infNFeSupl><qrCode><![CDATA[https://www.nfce.fazenda.sp.gov.br/qrcode?p=3520]]></qrCode>"
      "</infNFeSupl><Signature><SignedInfo><Reference "
      "URI=\"#NFe3520\"><DigestValue>abc=</DigestValue>"
      "</Reference></SignedInfo><SignatureValue>" +
      std::string(344, 'Q') + "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
      std::string(2400, 'M') +
      "</X509Certificate></X509Data></KeyInfo></Signature></NFe><protNFe versao=\"4.00\">"
      "<infProt><tpAmb>1</tpAmb><verAplic>SP_NFCE</verAplic>"
      "<chNFe>35200312345678000190650010000012341000012345</chNFe>"
      "<dhRecbto>2020-03-11T15:32:20-03:00</dhRecbto><nProt>135200000012345</nProt>"
      "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
      "</infProt></protNFe></nfeProc>\r\n";
  return doc;
}

// Reads the document the way the NF-e reader does; returns the number of fields read.
int LeDocumento(TLeitor& leitor, const std::vector<std::string>& itens) {
  int campos = 0;
  auto le = [&](TfcTipoCampo tipo, const char* tag) {
    benchmark::DoNotOptimize(leitor.rCampo(tipo, tag));
    ++campos;
  };
  leitor.Grupo = leitor.Arquivo;
  benchmark::DoNotOptimize(leitor.rAtributo("Id=", "infNFe"));
  benchmark::DoNotOptimize(leitor.rAtributo("versao=", "infNFe"));
  campos += 2;
  if (!leitor.rExtrai(1, "ide").empty()) {
    for (const char* tag : {"cUF", "cNF", "mod", "serie", "nNF", "cMunFG", "cDV"}) le(tcInt, tag);
    for (const char* tag : {"natOp", "tpNF", "idDest", "tpImp", "tpEmis", "tpAmb", "finNFe",
                            "indFinal", "indPres", "procEmi", "verProc"}) {
      le(tcStr, tag);
    }
    le(tcDatHor, "dhEmi");
  }
  if (!leitor.rExtrai(1, "emit").empty()) {
    benchmark::DoNotOptimize(leitor.rCampoCNPJCPF());
    ++campos;
    for (const char* tag : {"xNome", "xFant", "IE", "IEST", "IM", "CNAE", "CRT"}) le(tcStr, tag);
    if (!leitor.rExtrai(2, "enderEmit").empty()) {
      for (const char* tag : {"xLgr", "nro", "xCpl", "xBairro", "xMun", "UF", "xPais", "fone"}) {
        le(tcStr, tag);
      }
      for (const char* tag : {"cMun", "CEP", "cPais"}) le(tcInt, tag);
    }
  }
  const std::string documento = leitor.Arquivo;
  for (std::size_t n = 0; n < itens.size(); ++n) {
    leitor.Arquivo = itens[n];
    leitor.rExtrai(1, "det nItem=\"" + std::to_string(n + 1) + "\"", "det");
    le(tcStr, "infAdProd");
    leitor.rExtrai(2, "prod");
    for (const char* tag : {"cProd", "cEAN", "xProd", "NCM", "CEST", "uCom", "cEANTrib", "uTrib"}) {
      le(tcStr, tag);
    }
    le(tcEsp, "CFOP");
    for (const char* tag : {"qCom", "qTrib"}) le(tcDe4, tag);
    for (const char* tag : {"vUnCom", "vUnTrib"}) le(tcDe10, tag);
    for (const char* tag : {"vProd", "vFrete", "vSeg", "vDesc", "vOutro", "indTot"}) le(tcDe2, tag);
    leitor.rExtrai(2, "imposto");
    le(tcDe2, "vTotTrib");
    if (!leitor.rExtrai(3, "ICMS").empty()) {
      le(tcStr, "orig");
      le(tcStr, "CST");
      le(tcInt, "CSOSN");
      for (const char* tag : {"vBC", "pICMS", "vICMS", "vBCSTRet", "vICMSSTRet", "vICMSDeson"}) {
        le(tcDe2, tag);
      }
    }
  }
  leitor.Arquivo = documento;
  if (!leitor.rExtrai(1, "total").empty() && !leitor.rExtrai(2, "ICMSTot").empty()) {
    for (const char* tag :
         {"vBC", "vICMS", "vICMSDeson", "vBCST", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII",
          "vIPI", "vPIS", "vCOFINS", "vOutro", "vNF", "vTotTrib"}) {
      le(tcDe2, tag);
    }
  }
  if (!leitor.rExtrai(1, "protNFe").empty()) {
    for (const char* tag : {"verAplic", "chNFe", "nProt", "digVal", "xMotivo"}) le(tcStr, tag);
    le(tcDatHor, "dhRecbto");
    le(tcInt, "cStat");
  }
  return campos;
}

void BM_LeituraNFCe(benchmark::State& state) {
  const int quantidade = static_cast<int>(state.range(0));
  const std::string documento = NFCe(quantidade);
  std::vector<std::string> itens;
  for (int n = 1; n <= quantidade; ++n) itens.push_back("Item " + Item(n));
  TLeitor leitor;
  int campos = 0;
  for (auto _ : state) {
    leitor.Arquivo = documento;
    campos = LeDocumento(leitor, itens);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documento.size()));
  state.counters["campos/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * campos,
                                                  benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(documento.size());
}
BENCHMARK(BM_LeituraNFCe)->Arg(1)->Arg(10)->Arg(100);

// One field of each kind read from the whole document as one group: the worst case, where
// every read scans the full text.
void BM_CampoNoDocumentoInteiro(benchmark::State& state) {
  TLeitor leitor;
  leitor.Grupo = NFCe(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(leitor.rCampo(tcDe2, "vNF"));
    benchmark::DoNotOptimize(leitor.rCampo(tcStr, "xMotivo"));
    benchmark::DoNotOptimize(leitor.rCampo(tcDatHor, "dhRecbto"));
    benchmark::DoNotOptimize(leitor.rCampo(tcInt, "cStat"));
  }
  state.SetBytesProcessed(state.iterations() * 4 * static_cast<int64_t>(leitor.Grupo.size()));
  state.counters["campos/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 4, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CampoNoDocumentoInteiro)->Arg(10)->Arg(100);

}  // namespace
}  // namespace ruz::fiscal
