// The demo store generator: the same seed gives the same store, and even a small store holds
// every case a store meets.

#include "demo/loja_demo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "apoio_reconciliacao.h"
#include "demo/xml_fiscal.h"

namespace ruz::demo {
namespace {

using engine::teste::PastaTemporaria;
namespace fs = std::filesystem;

// Maps each entry's file name to its bytes, read in binary so the comparisons see the exact
// content.
std::map<std::string, std::string> ArquivosDe(const fs::path& pasta) {
  std::map<std::string, std::string> arquivos;
  for (const auto& entrada : fs::directory_iterator(pasta)) {
    std::ifstream arquivo(entrada.path(), std::ios::binary);
    arquivos[entrada.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(arquivo), {});
  }
  return arquivos;
}

// Two plans built from equal parameters must write byte-identical folders, and raising the seed by
// one must change the NFC-e files.
TEST(LojaDemo, TheSameSeedMakesTheSameStore) {
  PastaTemporaria pasta("loja-demo-semente");
  ParametrosDemo parametros;
  GravarPastasXML(PlanejarLoja(parametros), pasta / "a-nfce", pasta / "a-sat");
  GravarPastasXML(PlanejarLoja(parametros), pasta / "b-nfce", pasta / "b-sat");
  parametros.semente += 1;
  GravarPastasXML(PlanejarLoja(parametros), pasta / "c-nfce", pasta / "c-sat");

  // Without this check, two empty folders would pass as equal.
  EXPECT_FALSE(ArquivosDe(pasta / "a-nfce").empty());
  EXPECT_EQ(ArquivosDe(pasta / "a-nfce"), ArquivosDe(pasta / "b-nfce"));
  EXPECT_EQ(ArquivosDe(pasta / "a-sat"), ArquivosDe(pasta / "b-sat"));
  EXPECT_NE(ArquivosDe(pasta / "a-nfce"), ArquivosDe(pasta / "c-nfce"));
}

TEST(LojaDemo, ASmallStoreHasEveryCase) {
  ParametrosDemo parametros;  // 40 NFC-e and 30 SAT documents: the default demo
  const LojaDemo loja = PlanejarLoja(parametros);
  // Finds the sale with the document's model and number, or returns null.
  const auto venda = [&loja](const DocumentoDemo& documento) -> const VendaDemo* {
    for (const VendaDemo& v : loja.vendas) {
      if (v.modelo == documento.modelo && v.numero == documento.numero) return &v;
    }
    return nullptr;
  };
  for (const auto* documentos : {&loja.documentosNFCe, &loja.documentosSAT}) {
    std::map<std::string, int> casos;
    // Each document counts in the first case of the chain it meets. A cancelled document whose
    // sale is one cent (100 units) over counts as "um centavo a mais", not as "cancelada".
    for (const DocumentoDemo& documento : *documentos) {
      const VendaDemo* v = venda(documento);
      if (!documento.xmlNaPasta) {
        ++casos["venda sem XML"];
      } else if (v == nullptr) {
        ++casos["XML sem venda"];
      } else if (v->total == documento.total + Currency::FromUnits(100)) {
        ++casos["um centavo a mais"];
      } else if (!v->chave) {
        ++casos["venda sem chave"];
      } else if (documento.cancelado) {
        ++casos["cancelada"];
      } else if (v->total == documento.total) {
        ++casos["casada"];
      }
      // Cancelled items are counted from the sale when there is one, else from the document.
      for (const ItemDemo& item : v ? v->itens : documento.itens)
        casos["item cancelado"] += item.cancelado;
    }
    const bool nfce = documentos == &loja.documentosNFCe;
    SCOPED_TRACE(nfce ? "NFC-e" : "SAT");
    for (const char* caso : {"venda sem XML", "XML sem venda", "um centavo a mais",
                             "venda sem chave", "casada", "item cancelado"}) {
      EXPECT_GT(casos[caso], 0) << caso;
    }
    // A cancelled document is required for NFC-e only.
    if (nfce) {
      EXPECT_GT(casos["cancelada"], 0);
    }
  }
  ASSERT_EQ(loja.inutilizacoes.size(), 1u);
  const InutilizacaoDemo& faixa = loja.inutilizacoes.front();
  // A difference of 2 means the range covers three numbers, and some sale with status 'I' carries
  // the first of them.
  EXPECT_EQ(faixa.final - faixa.inicial, 2);
  bool vendaInutilizada = false;
  for (const VendaDemo& v : loja.vendas) {
    vendaInutilizada |= v.statusFiscal == 'I' && v.numero == faixa.inicial;
  }
  EXPECT_TRUE(vendaInutilizada);
}

}  // namespace
}  // namespace ruz::demo
