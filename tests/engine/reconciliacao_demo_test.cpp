// Whole runs on generated demo stores: the comparison table must hold, field by field, what the
// store's documents and sales say.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "apoio_reconciliacao.h"
#include "base/processing_log.h"
#include "demo/loja_demo.h"
#include "demo/xml_fiscal.h"
#include "engine/reconciliacao.h"
#include "support/situacoes_da_loja_demo.h"
#include "support/test_database.h"
#include "table/tabelas.h"

namespace ruz::engine {

using table::CamposComparacao;
using table::FieldDef;
using table::TipoOcorrencia;
namespace {

using namespace teste;
using base::Currency;
using base::DateTime;
using ruz::teste::SituacaoDaVenda;
using ruz::teste::SituacaoDoDocumento;
using C = CamposComparacao;

const base::FormatSettings kFormatos = base::FormatSettings::BrazilianPortuguese();

std::string Dinheiro(Currency valor) {
  return base::FormatGeneral(valor.ToDouble(), ',');
}
std::string Dia(DateTime valor) {
  return base::FormatShortDate(valor.DatePart(), kFormatos);
}

// The comparison rows the store must give, built from its documents and sales: the XML rows in
// number order, each with the sale of its number, then the sales no XML row accounts for.
class TabelaEsperada {
 public:
  // Runs the XML side before the database-only side, because the second skips every sale whose key
  // or number the first already placed in chaves_ or numeros_.
  TabelaEsperada(const demo::LojaDemo& loja, TipoXML tipo, bool itens, ModoLeitura modo)
      : loja_(loja),
        sat_(tipo == TipoXML::SAT),
        itens_(itens),
        completa_(modo == ModoLeitura::Completa) {
    // Keeps only the sales of the model that matches the XML type being checked.
    for (const demo::VendaDemo& venda : loja.vendas) {
      if (venda.modelo == (sat_ ? demo::kModeloSAT : demo::kModeloNFCe)) vendas_.push_back(&venda);
    }
    // Orders the kept sales by number, which is the order the database-only rows come out in.
    std::sort(vendas_.begin(), vendas_.end(),
              [](const auto* a, const auto* b) { return a->numero < b->numero; });
    LadoXML();
    LadoSoDoBanco();
  }

  const std::vector<Linha>& Linhas() const { return linhas_; }

 private:
  // One text per comparison field, all empty. CompararTabelas reads a row by field index, so this
  // width must match table::CamposDaComparacao().
  static Linha Vazia() { return Linha(C::Quantidade, ""); }

  // Linear scan that returns the first kept sale with this number, or nullptr when no sale has it.
  const demo::VendaDemo* VendaDoNumero(int numero) const {
    for (const auto* venda : vendas_) {
      if (venda->numero == numero) return venda;
    }
    return nullptr;
  }

  // The sale side that both phases write.
  void LadoDoBanco(Linha& linha, const demo::VendaDemo& venda) const {
    const std::string situacao = SituacaoDaVenda(venda);
    linha[situacao == "Inutilizada" ? C::ValorBancoInut : C::ValorBanco] = Dinheiro(venda.total);
    linha[C::DataCaixa] = Dia(venda.dataCaixa);
    linha[C::DataBanco] = venda.dataEnvio ? Dia(*venda.dataEnvio) : "";
    linha[C::NumeroNotaBanco] = std::to_string(venda.numero.value_or(0));
    linha[C::NotaOriginalBanco] = std::to_string(venda.notaOriginal.value_or(0));
    linha[C::SituacaoBanco] = situacao;
  }

  void Acrescentar(int numero, Linha linha) { xml_.emplace_back(numero, std::move(linha)); }

  // A document that is not in the folder, or whose file is broken, gives no row. In item mode an
  // NFC-e document gives one row per item, so a document with no items gives none. SAT documents
  // always give one row, even when itens_ is set.
  void LadoXML() {
    const auto& documentos = sat_ ? loja_.documentosSAT : loja_.documentosNFCe;
    // CRT 1 takes the item's CSOSN as CST_CSOSN; any other CRT takes its CST.
    const bool simples = loja_.emitente.crt == 1;
    for (const demo::DocumentoDemo& documento : documentos) {
      if (!documento.xmlNaPasta || documento.arquivoQuebrado) continue;
      Linha linha = Vazia();
      linha[C::Chave] = documento.chave;
      linha[C::ValorXML] = Dinheiro(documento.total);
      linha[C::DataXML] = Dia(documento.emissao);
      linha[C::NumeroNotaXML] = std::to_string(documento.numero);
      // Document-level rows expect "0" in the product code and total. Item rows overwrite both.
      linha[C::Codigo_Prod] = "0";
      linha[C::Total_Prod] = "0";
      if (sat_) linha[C::SerieXML] = std::to_string(documento.serie);
      // Complete reading takes the situation from SituacaoDoDocumento. Classic reading gives NFC-e
      // only Cancelada or Transmitida, and leaves SAT empty.
      if (completa_) {
        linha[C::SituacaoXML] = SituacaoDoDocumento(documento);
      } else if (!sat_) {
        linha[C::SituacaoXML] = documento.cancelado ? "Cancelada" : "Transmitida";
      }
      if (!itens_ || sat_) {
        Acrescentar(documento.numero, linha);
        continue;
      }
      for (const demo::ItemDemo& item : documento.itens) {
        Linha deItem = linha;
        deItem[C::Codigo_Prod] = std::to_string(item.codigo);
        deItem[C::CFOP_Prod] = item.cfop;
        deItem[C::CST_CSOSN] = simples ? item.csosn : item.cst;
        deItem[C::Bruto_Prod] = Dinheiro(item.bruto);
        deItem[C::Acrescimo_Prod] = Dinheiro(item.outros);
        deItem[C::Desconto_Prod] = Dinheiro(item.desconto);
        deItem[C::Total_Prod] = Dinheiro(item.Liquido());
        Acrescentar(documento.numero, deItem);
      }
    }
    // Each voided NFC-e range gives one row per number, from inicial to final inclusive. All of a
    // range's rows share one key: the range's id without its first two characters. Example: a
    // range of 5 to 7 gives rows 5, 6 and 7.
    if (!sat_) {
      for (const demo::InutilizacaoDemo& faixa : loja_.inutilizacoes) {
        for (int numero = faixa.inicial; numero <= faixa.final; ++numero) {
          Linha linha = Vazia();
          linha[C::Chave] = demo::IdInutilizacao(loja_.emitente, faixa).substr(2);
          linha[C::ValorXML] = "0";
          linha[C::DataXML] = "30/12/1899";
          linha[C::SituacaoXML] = "Inutilizada";
          linha[C::NumeroNotaXML] = std::to_string(numero);
          linha[C::Codigo_Prod] = "0";
          linha[C::Total_Prod] = "0";
          Acrescentar(numero, linha);
        }
      }
    }
    // The sort is stable, so rows with the same number keep the order they were added in. A
    // document's item rows stay together and keep their item order.
    std::stable_sort(xml_.begin(), xml_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each XML row whose number has a sale gets that sale's side. SerieBanco becomes "0" when the
    // sale has no SAT serial. ValoresIguais compares the two totals as formatted text.
    for (auto& [numero, linha] : xml_) {
      if (const demo::VendaDemo* venda = VendaDoNumero(numero)) {
        LadoDoBanco(linha, *venda);
        linha[C::SerieBanco] = std::to_string(venda->numeroSerieSAT.value_or(0));
        linha[C::ExistemAmbos] = "X";
        if (Dinheiro(venda->total) == linha[C::ValorXML]) linha[C::ValoresIguais] = "X";
        if (!venda->chave) linha[C::SemChaveBanco] = "X";
      }
      // An XML row with no sale adds an empty NumeroNotaBanco to numeros_. No sale number ever
      // matches it, since std::to_string never yields an empty string.
      chaves_.insert(linha[C::Chave]);
      numeros_.insert(linha[C::NumeroNotaBanco]);
      linhas_.push_back(linha);
    }
  }

  // Example: two sales numbered 20 with no XML. The first is listed and puts "20" into numeros_,
  // so the second is skipped. An empty key never matches, so a keyless sale can only be skipped by
  // its number.
  void LadoSoDoBanco() {
    const bool simples = loja_.emitente.crt == 1;
    for (const demo::VendaDemo* venda : vendas_) {
      const std::string chave = venda->chave.value_or("");
      const std::string numero = std::to_string(*venda->numero);
      if ((!chave.empty() && chaves_.contains(chave)) || numeros_.contains(numero)) continue;
      Linha linha = Vazia();
      LadoDoBanco(linha, *venda);
      linha[C::Chave] = chave;
      if (sat_) linha[C::SerieBanco] = std::to_string(*venda->numeroSerieSAT);
      linha[C::Total_Prod] = "0";
      chaves_.insert(chave);
      numeros_.insert(numero);
      // Without items the row keeps an empty Codigo_Prod, unlike the XML rows, which expect "0".
      if (!itens_) {
        linhas_.push_back(linha);
        continue;
      }
      bool algum = false;
      // Cancelled items give no row. If every item is cancelled, or there are none, one row is
      // listed with "0" in the code, gross, surcharge and discount fields.
      for (const demo::ItemDemo& item : venda->itens) {
        if (item.cancelado) continue;
        algum = true;
        Linha deItem = linha;
        deItem[C::Codigo_Prod] = std::to_string(item.codigo);
        deItem[C::CFOP_Prod] = item.cfop;
        deItem[C::CST_CSOSN] = simples ? item.csosn : item.cst;
        deItem[C::Bruto_Prod] = Dinheiro(item.bruto);
        deItem[C::Acrescimo_Prod] = Dinheiro(item.outros);
        deItem[C::Desconto_Prod] = Dinheiro(item.desconto);
        deItem[C::Total_Prod] = Dinheiro(item.Liquido());
        linhas_.push_back(deItem);
      }
      if (!algum) {
        linha[C::Codigo_Prod] = "0";
        linha[C::Bruto_Prod] = linha[C::Acrescimo_Prod] = linha[C::Desconto_Prod] = "0";
        linhas_.push_back(linha);
      }
    }
  }

  // Referenced, not copied. vendas_ also points into loja_.vendas, so the store must outlive this
  // object.
  const demo::LojaDemo& loja_;
  bool sat_;
  bool itens_;
  bool completa_;
  std::vector<const demo::VendaDemo*> vendas_;
  // Each XML row paired with its note number, kept only for the stable sort and the lookup of the
  // matching sale.
  std::vector<std::pair<int, Linha>> xml_;
  std::set<std::string> chaves_;
  std::set<std::string> numeros_;
  std::vector<Linha> linhas_;
};

// Field f of a Linha is compared as the f-th entry of CamposDaComparacao. A size mismatch returns
// from this helper before any indexing, and each failure message names the row, the field and the
// expected key.
void CompararTabelas(const std::vector<Linha>& esperadas, const std::vector<Linha>& obtidas) {
  const std::vector<FieldDef> campos = table::CamposDaComparacao();
  ASSERT_EQ(obtidas.size(), esperadas.size());
  for (std::size_t r = 0; r < esperadas.size(); ++r) {
    for (std::size_t f = 0; f < campos.size(); ++f) {
      EXPECT_EQ(obtidas[r][f], esperadas[r][f])
          << "linha " << r << ", campo " << campos[f].name << " (chave " << esperadas[r][0] << ")";
    }
  }
}

struct Caso {
  TipoXML tipo;
  bool itens;
  // The emitter's CRT. The cases use 1 to expect CSOSN and 3 to expect CST.
  int crt;
  ModoLeitura modo = ModoLeitura::Classica;
  bool mesReal = false;  // the folders of a real month (read completely)
};

class ReconciliacaoDemo : public ::testing::TestWithParam<Caso> {
 protected:
  // Each test logs into its own temporary folder. TearDown sets the log folder back to an empty
  // path.
  void SetUp() override { base::DefinirPastaDoLog(pasta_ / "log"); }
  void TearDown() override { base::DefinirPastaDoLog({}); }

  PastaTemporaria pasta_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_P(ReconciliacaoDemo, TheComparisonShowsWhatTheStoreHolds) {
  const Caso caso = GetParam();
  demo::ParametrosDemo parametros;
  // A fixed seed and fixed counts, so each case plans its store from the same parameters.
  parametros.semente = 77;
  parametros.documentosNFCe = 46;
  parametros.vendasNFCe = 52;
  parametros.documentosSAT = 41;
  parametros.vendasSAT = 47;
  parametros.crt = caso.crt;
  parametros.mesReal = caso.mesReal;
  const demo::LojaDemo loja = demo::PlanejarLoja(parametros);
  const demo::ArquivosDemo arquivos = demo::CriarLojaDemo(loja, pasta_ / "loja");

  EntradaReconciliacao entrada;
  entrada.tipo = caso.tipo;
  entrada.pastaXML = caso.tipo == TipoXML::SAT ? arquivos.pastaSAT : arquivos.pastaNFCe;
  entrada.banco = arquivos.banco.string();
  entrada.credenciais = db::teste::TestCredentials();
  entrada.dataInicial = loja.inicio;
  entrada.dataFinal = loja.fim;
  entrada.incluirProdutos = caso.itens;
  entrada.formatos = kFormatos;
  entrada.modo = caso.modo;

  auto cdsXML = table::NovaTabelaXML();
  auto cdsComparacao = table::NovaTabelaComparacao();
  table::ComplementoDaComparacao complemento;
  ObservadorDeTeste observador;
  // Never set, so every case must end as Finalizado.
  std::atomic<bool> cancelar{false};
  const ResultadoReconciliacao resultado =
      ExecutarReconciliacao(entrada, *cdsXML, *cdsComparacao, complemento, observador, cancelar);

  ASSERT_EQ(resultado.fim, FimReconciliacao::Finalizado) << resultado.mensagem;
  // After a finished run the XML working table is left empty and with updates no longer suspended.
  EXPECT_EQ(cdsXML->RowCount(), 0u);
  EXPECT_FALSE(cdsXML->UpdatesSuspended());
  // The TabelaEsperada temporary lasts until the end of this full expression, so the reference
  // returned by Linhas() stays valid during the comparison.
  CompararTabelas(TabelaEsperada(loja, caso.tipo, caso.itens, caso.modo).Linhas(),
                  Linhas(*cdsComparacao));

  // A real month's odd files are findings; its SAT cancellation receipts are kept aside.
  std::multiset<TipoOcorrencia> tipos;
  for (const table::Ocorrencia& ocorrencia : complemento.ocorrencias) {
    tipos.insert(ocorrencia.tipo);
  }
  using Tipos = std::multiset<TipoOcorrencia>;
  // Only a real NFC-e month expects findings: exactly one unreadable file and one repeated key,
  // with no other finding.
  const bool mesDeNFCe = caso.mesReal && caso.tipo == TipoXML::NFCe;
  const Tipos esperados =
      mesDeNFCe ? Tipos{TipoOcorrencia::ArquivoIlegivel, TipoOcorrencia::ChaveRepetida} : Tipos{};
  EXPECT_EQ(tipos, esperados);
  const bool mesDeSAT = caso.mesReal && caso.tipo == TipoXML::SAT;
  EXPECT_EQ(complemento.cuponsDeCancelamento.size(), mesDeSAT ? loja.cancelamentosSAT.size() : 0);
  if (mesDeSAT) {
    EXPECT_FALSE(loja.cancelamentosSAT.empty());
  }

  // The overlay showed the three phases in order, and the bar counted every XML row and sale.
  std::vector<std::string> mensagens;
  for (const std::string& registro : observador.registros) {
    // substr(9) drops the prefix "mensagem:", which is nine characters long.
    if (registro.starts_with("mensagem:")) mensagens.push_back(registro.substr(9));
  }
  EXPECT_EQ(mensagens,
            (std::vector<std::string>{kMsgLendoXML, kMsgComparando, kMsgVerificandoBanco}));
  EXPECT_EQ(observador.registros.back(), "eventos");
}

// The ten cases cover both XML types, with and without items, CRT 1 and 3, classic and complete
// reading, and real months.
INSTANTIATE_TEST_SUITE_P(
    TiposEItens, ReconciliacaoDemo,
    ::testing::Values(Caso{TipoXML::NFCe, false, 1}, Caso{TipoXML::NFCe, true, 1},
                      Caso{TipoXML::NFCe, true, 3}, Caso{TipoXML::SAT, false, 1},
                      Caso{TipoXML::SAT, true, 3},
                      Caso{TipoXML::NFCe, false, 1, ModoLeitura::Completa},
                      Caso{TipoXML::SAT, true, 3, ModoLeitura::Completa},
                      Caso{TipoXML::NFCe, false, 1, ModoLeitura::Completa, true},
                      Caso{TipoXML::NFCe, true, 3, ModoLeitura::Completa, true},
                      Caso{TipoXML::SAT, false, 1, ModoLeitura::Completa, true}),
    [](const ::testing::TestParamInfo<Caso>& parametro) {
      const Caso& caso = parametro.param;
      // Builds names such as "SATWithItemsCrt3CompleteReading". Each of the ten cases gets a
      // different name, which the parameterized suite requires.
      return std::string(caso.tipo == TipoXML::SAT ? "SAT" : "NFCe") +
             (caso.itens ? "WithItems" : "WithoutItems") + "Crt" + std::to_string(caso.crt) +
             (caso.modo == ModoLeitura::Completa ? "CompleteReading" : "ClassicReading") +
             (caso.mesReal ? "RealMonth" : "");
    });

}  // namespace
}  // namespace ruz::engine
