// Field-read throughput of the tag scanner on an NFC-e written like the ones stores issue:
// the reading pattern of the document readers (extract a group, read its fields), and field
// reads alone on one large group.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fiscal/leitor.h"
#include "fiscal/texto_indexado.h"
#include "nfce_exemplo.h"

namespace ruz::fiscal {
namespace {

using enum TfcTipoCampo;

// Reads the document the way the NF-e reader does; returns the number of fields read.
int LeDocumento(TLeitor& leitor, const std::vector<std::string>& itens) {
  // Counts every field read, the attribute and CNPJ/CPF reads included, so that BM_LeituraNFCe can
  // turn it into a campos/s rate.
  int campos = 0;
  auto le = [&](TfcTipoCampo tipo, const char* tag) {
    benchmark::DoNotOptimize(leitor.rCampo(tipo, tag));
    ++campos;
  };
  // Starts from the whole document as the current group, since the infNFe attributes are read
  // before any group is extracted.
  leitor.Grupo = leitor.Arquivo;
  benchmark::DoNotOptimize(leitor.rAtributo("Id=", "infNFe"));
  benchmark::DoNotOptimize(leitor.rAtributo("versao=", "infNFe"));
  campos += 2;
  // An empty extraction means the group is absent; its fields are then neither read nor counted,
  // so the returned count depends on the document.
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
  // Each item loop replaces Arquivo with that item's own text, so the full document is kept here
  // and put back after the loop for the total and protNFe reads.
  const std::string documento = leitor.Arquivo;
  for (std::size_t n = 0; n < itens.size(); ++n) {
    leitor.Arquivo = itens[n];
    // The opening tag is searched with its nItem attribute (n + 1, so the first item is
    // nItem="1"), and the closing tag name is passed on its own because it carries no attribute.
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
  // The && means ICMSTot is searched only when a total group was found.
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
  // The document and the item texts are built once, before timing, so their construction is not
  // measured.
  const std::string documento = NFCe(quantidade);
  std::vector<std::string> itens;
  for (int n = 1; n <= quantidade; ++n) itens.push_back("Item " + Item(n));
  TLeitor leitor;
  int campos = 0;
  for (auto _ : state) {
    // The text is reassigned on every pass so that each pass starts from the same state; the copy
    // is part of the measured time.
    leitor.Arquivo = documento;
    // Only the last pass's count is kept; it is the same on every pass because the document never
    // changes, so iterations × campos is the total number of fields read.
    campos = LeDocumento(leitor, itens);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documento.size()));
  // kIsRate divides the count by the elapsed time, giving fields per second.
  state.counters["campos/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * campos,
                                                  benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(documento.size());
}
BENCHMARK(BM_LeituraNFCe)->Arg(1)->Arg(10)->Arg(100);

// One field of each kind read from the whole document as one group: the worst case, where
// every read scans the full text.
void BM_CampoNoDocumentoInteiro(benchmark::State& state) {
  TLeitor leitor;
  // No group is extracted, so each rCampo below searches the entire generated document.
  leitor.Grupo = NFCe(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(leitor.rCampo(tcDe2, "vNF"));
    benchmark::DoNotOptimize(leitor.rCampo(tcStr, "xMotivo"));
    benchmark::DoNotOptimize(leitor.rCampo(tcDatHor, "dhRecbto"));
    benchmark::DoNotOptimize(leitor.rCampo(tcInt, "cStat"));
  }
  // Four reads per iteration, each over the whole group, so each one counts the full group size: 4
  // × size bytes.
  state.SetBytesProcessed(state.iterations() * 4 * static_cast<int64_t>(leitor.Grupo.size()));
  state.counters["campos/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 4, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CampoNoDocumentoInteiro)->Arg(10)->Arg(100);

// The index of a whole document's tags, made once for every text the scanner is given.
void BM_IndiceDoDocumento(benchmark::State& state) {
  const std::string documento = NFCe(static_cast<int>(state.range(0)));
  TIndiceTags indice;
  for (auto _ : state) {
    // The index is rebuilt on every pass; ClobberMemory keeps its writes from being optimised
    // away.
    indice.Construir(documento);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documento.size()));
  state.counters["bytes"] = static_cast<double>(documento.size());
}
BENCHMARK(BM_IndiceDoDocumento)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
}  // namespace ruz::fiscal
