// The batched matching pass and sweep against the one-query-per-row reference, on randomly
// generated stores: both kinds, both SQL dialects, with and without item lines.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "apoio_reconciliacao.h"
#include "base/processing_log.h"
#include "db/consultas.h"
#include "engine/passagens_banco.h"
#include "referencia_por_linha.h"
#include "support/test_database.h"
#include "table/tabelas.h"

namespace ruz::engine {
namespace {

using namespace teste;
using base::Currency;
using base::DateTime;
using table::CamposXML;
using table::WorkingTable;

// The sweep window. Every generated day lies inside it, since dia adds 0 to 30 days to kInicio.
const DateTime kInicio = DateTime::FromDate(2024, 3, 1);
const DateTime kFim = DateTime::FromDate(2024, 3, 31);
// Model 59 is imported as SAT and 65 as NFC-e.
constexpr int kModelos[] = {59, 65};

// One XML document of the generated store, as the import would make its rows.
struct DocumentoGerado {
  std::string chave;
  int numero = 0;
  int serie = 0;  // SAT serial
  Currency valor;
  DateTime emissao;
  // Empty for SAT documents. NFC-e documents get "Transmitida" or "Cancelada", and voided numbers
  // get "Inutilizada".
  std::optional<std::string> situacao;
  // Number of item rows made with items. Voided numbers use 0 so they keep a single row.
  int itens = 1;
};

// A random store: sales of both models in a database, and the documents of each kind.
struct LojaGerada {
  std::map<int, std::vector<DocumentoGerado>> documentos;  // by model
};

// Each digit is a draw from the shared generator, so every call shifts all later draws.
std::string Digitos(std::mt19937& aleatorio, std::size_t quantidade) {
  std::string texto;
  for (std::size_t i = 0; i < quantidade; ++i) {
    texto += static_cast<char>('0' + aleatorio() % 10);
  }
  return texto;
}

LojaGerada GerarLoja(db::teste::TestDatabase& banco, unsigned semente, int documentosPorModelo) {
  // Everything is drawn from one generator seeded by semente, so the same seed rebuilds the same
  // sales and documents. Adding, removing or reordering any draw changes the whole store.
  std::mt19937 aleatorio(semente);
  // aleatorio() % 100 lies in 0..99, so chance(p) is true for about p percent of draws.
  const auto chance = [&aleatorio](int porCento) {
    return static_cast<int>(aleatorio() % 100) < porCento;
  };
  const auto dia = [&] {
    DateTime d(kInicio.Days() + static_cast<double>(aleatorio() % 31));
    // Adding 0.5 day puts the time at noon, so some cash days carry a time of day.
    if (chance(5)) d = DateTime(d.Days() + 0.5);  // a cash day with a time of day
    return d;
  };
  banco.AddStore(1, 1 + static_cast<int>(aleatorio() % 3));
  LojaGerada loja;
  int controle = 0;
  // Each sale draws one situation/status pair. ("F", "T") appears three times among nine, so about
  // a third of sales get it.
  const char* situacoes[][2] = {{"F", "T"}, {"F", "T"}, {"F", "T"}, {"C", "T"}, {"C", "I"},
                                {"F", "O"}, {"C", "P"}, {"A", "E"}, {"F", "R"}};
  for (const int modelo : kModelos) {
    std::vector<DocumentoGerado>& documentos = loja.documentos[modelo];
    const int series[] = {900001, 900002, 900003};
    std::vector<std::string> chaves;
    for (int i = 0; i < documentosPorModelo; ++i) {
      DocumentoGerado documento;
      // Numbers are drawn from 1 to three quarters of the count, so they repeat. With 700
      // documents, 700 draws fall in 1..525.
      documento.numero = 1 + static_cast<int>(aleatorio() % (documentosPorModelo * 3 / 4));
      documento.serie = series[aleatorio() % 3];
      documento.chave = "35" + Digitos(aleatorio, 42);
      // Edge cases the matching must survive: no key, a key longer than the column, and trailing
      // blanks.
      if (chance(3)) documento.chave.clear();
      if (chance(2)) documento.chave += "X1234X";  // longer than the key column
      if (chance(2)) documento.chave += "  ";      // trailing blanks
      documento.valor = Currency::FromUnits(static_cast<std::int64_t>(aleatorio() % 5000) * 100);
      documento.emissao = dia();
      if (modelo == 65) documento.situacao = chance(5) ? "Cancelada" : "Transmitida";
      documento.itens = 1 + static_cast<int>(aleatorio() % 3);
      chaves.push_back(documento.chave);
      documentos.push_back(documento);
    }
    // A voided range: one key for several numbers.
    for (int n = 5; n < 9; ++n) {
      DocumentoGerado voided;
      voided.chave = "ID35" + Digitos(aleatorio, 39);
      voided.numero = n;
      voided.situacao = "Inutilizada";
      // Voided numbers 5 to 8 have no items, so they stay at one row each.
      voided.itens = 0;
      documentos.push_back(voided);
    }

    // Adds one sale, then 0 to 3 item lines. Optional fields such as the emission, dispatch, SAT
    // serial, product and CFOP are left unset by chance, so the passes meet nulls.
    const auto venda = [&](std::optional<int> numero, std::optional<std::string> chave, int serie,
                           Currency total) {
      const auto& [situacao, status] = situacoes[aleatorio() % std::size(situacoes)];
      const DateTime caixa = dia();
      db::teste::TestSale sale;
      sale.caixa = caixa;
      sale.controle = ++controle;
      sale.total = total;
      sale.situacao = situacao;
      sale.modelo = modelo;
      sale.numero = numero;
      sale.chave = chave;
      sale.status = status;
      if (chance(80)) sale.emissao = caixa;
      if (chance(70)) sale.envio = DateTime(caixa.Days() + 0.99);
      sale.serieSat = chance(95) ? std::optional<int>(serie) : std::nullopt;
      if (chance(10)) sale.notaOriginal = static_cast<int>(aleatorio() % 100);
      banco.AddSale(sale);
      const int linhas = static_cast<int>(aleatorio() % 4);
      for (int l = 1; l <= linhas; ++l) {
        banco.AddItem(
            {.caixa = caixa,
             .controle = sale.controle,
             .lancamento = l,
             .produto = chance(90) ? std::optional<int>(l * 7) : std::nullopt,
             .subtotal = Currency::FromUnits(l * 12345),
             .cancelado = chance(15),
             .cfop = chance(90) ? std::optional<std::string>("5102") : std::nullopt,
             .cst = "00",
             .csosn = "102",
             .outrasDespesas = chance(50) ? std::optional(Currency::FromUnits(100)) : std::nullopt,
             .desconto = Currency::FromUnits(l * 50)});
      }
    };
    for (const DocumentoGerado& documento : documentos) {
      // About 80% of documents get a sale. That sale is then spoiled by chance: another or no
      // number, no key, an empty key, another document's key, another series, or a 0,01 total.
      if (!chance(80)) continue;
      std::optional<int> numero = documento.numero;
      if (chance(10)) numero = 1 + static_cast<int>(aleatorio() % (documentosPorModelo));
      if (chance(2)) numero.reset();
      // Cutting to 44 characters keeps sale keys within the column, while the document keeps its
      // longer key.
      std::optional<std::string> chave = documento.chave.substr(0, 44);
      if (chance(10)) chave.reset();
      if (chance(4)) chave = "";
      if (chance(8)) chave = chaves[aleatorio() % chaves.size()].substr(0, 44);  // another's
      int serie = documento.serie;
      if (chance(10)) serie = series[aleatorio() % 3];
      venda(numero, chave, serie, chance(85) ? documento.valor : Currency::FromUnits(100));
    }
    // Sales without XML, some sharing numbers (other series) and keys.
    for (int i = 0; i < documentosPorModelo / 3; ++i) {
      std::optional<int> numero = 1 + static_cast<int>(aleatorio() % (documentosPorModelo * 2));
      if (chance(3)) numero.reset();
      std::optional<std::string> chave = "35" + Digitos(aleatorio, 42);
      if (chance(10)) chave.reset();
      if (chance(5)) chave = "";
      venda(numero, chave, series[aleatorio() % 3], Currency::FromUnits(4200));
    }
  }
  banco.Finish();
  return loja;
}

// The XML table the import would give: one row per document, or per item line with items.
void PreencherXML(WorkingTable& cdsXML, const std::vector<DocumentoGerado>& documentos, bool sat,
                  bool itens) {
  // Fills the table the way the import would. SAT documents and voided numbers get one row each,
  // and NFC-e with items gets one row per item. Only item 2 gets a discount.
  cdsXML.Close();
  cdsXML.Create();
  for (const DocumentoGerado& documento : documentos) {
    const int linhas = itens && !sat && documento.itens > 0 ? documento.itens : 1;
    for (int l = 1; l <= linhas; ++l) {
      cdsXML.Append();
      cdsXML.FieldAt(CamposXML::Chave).SetText(documento.chave);
      cdsXML.FieldAt(CamposXML::Valor).SetMoney(documento.valor);
      cdsXML.FieldAt(CamposXML::DataEmis).SetDateTime(documento.emissao);
      cdsXML.FieldAt(CamposXML::Numero).SetInteger(documento.numero);
      if (documento.situacao) cdsXML.FieldAt(CamposXML::Situacao).SetText(*documento.situacao);
      if (sat) cdsXML.FieldAt(CamposXML::SerieSAT).SetInteger(documento.serie);
      if (itens && !sat && documento.itens > 0) {
        cdsXML.FieldAt(CamposXML::Codigo_Prod).SetInteger(l * 7);
        cdsXML.FieldAt(CamposXML::CFOP_Prod).SetText("5102");
        cdsXML.FieldAt(CamposXML::Bruto_Prod).SetMoney(Currency::FromUnits(l * 12345));
        if (l == 2) cdsXML.FieldAt(CamposXML::Desconto_Prod).SetMoney(Currency::FromUnits(50));
        cdsXML.FieldAt(CamposXML::CST_CSOSN).SetText("102");
      }
      cdsXML.Post();
    }
  }
  // The table is left indexed by NUMERO for both comparison runs.
  cdsXML.SetIndexField("NUMERO");
}

// The parameter is the SQL dialect, 1 or 3. The log goes into the temporary folder, so any failed
// query leaves a log file that the tests check for.
class Lotes : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { base::DefinirPastaDoLog(pasta_ / "log"); }
  void TearDown() override { base::DefinirPastaDoLog({}); }

  PastaTemporaria pasta_{"lotes-" + std::to_string(GetParam())};
};

TEST_P(Lotes, TheComparisonTableIsTheSameAsWithALookUpPerRow) {
  // For two seeds, both models, and with and without items, the one-query-per-row reference and
  // the batched passes must produce the same comparison table. The only exception is rows where
  // the reference recorded tied alternatives.
  for (const unsigned semente : {11u, 29u}) {
    db::teste::TestDatabase banco(GetParam(), "lotes");
    const LojaGerada loja = GerarLoja(banco, semente + static_cast<unsigned>(GetParam()), 700);
    for (const int modelo : kModelos) {
      for (const bool itens : {false, true}) {
        SCOPED_TRACE("semente " + std::to_string(semente) + ", modelo " + std::to_string(modelo) +
                     (itens ? ", com itens" : ", sem itens"));
        const TipoXML tipo = modelo == 59 ? TipoXML::SAT : TipoXML::NFCe;
        const auto& documentos = loja.documentos.at(modelo);

        db::Conexao conexao(db::teste::TestCredentials());
        conexao.SetBeforeConnect([&] { return banco.ConnectionName(); });
        db::Consulta vendas(conexao);
        db::Consulta produtos(conexao);

        auto xmlReferencia = table::NovaTabelaXML();
        auto referencia = table::NovaTabelaComparacao();
        PreencherXML(*xmlReferencia, documentos, tipo == TipoXML::SAT, itens);
        const std::size_t linhasXML = xmlReferencia->RowCount();
        const Alternativas alternativas =
            CompararPorLinha(tipo, *xmlReferencia, *referencia, vendas, 44);
        VarrerPorVenda(tipo, kInicio, kFim, itens, *referencia, vendas, produtos);
        // Commands counted from here on cover only the batched passes.
        const std::uint64_t antes = conexao.ComandosExecutados();

        auto cdsXML = table::NovaTabelaXML();
        auto cdsComparacao = table::NovaTabelaComparacao();
        PreencherXML(*cdsXML, documentos, tipo == TipoXML::SAT, itens);
        ObservadorDeTeste observador;
        std::atomic<bool> cancelar{false};
        db::RegistroDeFalhas falhas;
        ASSERT_EQ(
            CompararXMLComBanco(tipo, *cdsXML, *cdsComparacao, vendas,
                                db::TamanhoDaChave(vendas, modelo), falhas, observador, cancelar),
            FimPassagem::Completa);
        ASSERT_EQ(VarrerVendasSemXML(tipo, kInicio, kFim, itens, *cdsComparacao, vendas, produtos,
                                     falhas, observador, cancelar),
                  FimPassagem::Completa);
        EXPECT_EQ(falhas.Quantidade(), 0);
        const std::uint64_t comandos = conexao.ComandosExecutados() - antes;
        // The batched bound is one command per 500 XML rows, plus one per 500 reference rows for
        // the sweep, plus 3. For example, 900 XML rows and 1200 reference rows allow 1 + 3 + 2 = 6
        // commands.
        EXPECT_LE(comandos, linhasXML / 500 + 3 + referencia->RowCount() / 500)
            << linhasXML << " XML rows";

        const auto esperadas = Linhas(*referencia);
        const auto obtidas = Linhas(*cdsComparacao);
        ASSERT_EQ(obtidas.size(), esperadas.size());
        ASSERT_EQ(alternativas.size(), linhasXML);
        std::size_t empates = 0;
        // A differing row is accepted only if it is one of the alternatives recorded for that XML
        // row. Rows past the XML rows come from the sweep and must match exactly.
        for (std::size_t i = 0; i < obtidas.size(); ++i) {
          if (obtidas[i] == esperadas[i]) continue;
          ASSERT_LT(i, alternativas.size()) << "the sweep's row " << i << " differs";
          const auto& possiveis = alternativas[i];
          EXPECT_NE(std::find(possiveis.begin(), possiveis.end(), obtidas[i]), possiveis.end())
              << "row " << i << ": " << ::testing::PrintToString(obtidas[i]) << " expected "
              << ::testing::PrintToString(esperadas[i]);
          ++empates;
        }
        // The change log and version count must match, so both paths made the same edits, not just
        // the same final rows.
        EXPECT_EQ(cdsComparacao->ChangeLog(), referencia->ChangeLog());
        EXPECT_EQ(cdsComparacao->VersionCount(), referencia->VersionCount());
        // After the batched pass the XML table is expected to be empty.
        EXPECT_EQ(cdsXML->RowCount(), 0u);
        std::cout << "  modelo " << modelo << (itens ? " itens" : "") << ": " << obtidas.size()
                  << " linhas, " << comandos << " comandos, " << empates
                  << " empates resolvidos de outro modo\n";
      }
    }
  }
  // Checked once, after every seed, model and item setting has run.
  EXPECT_FALSE(fs::exists(pasta_ / "log" / base::kNomeArquivoLog))
      << "no query failed, in the reference either (keys with trailing blanks fit)";
}

INSTANTIATE_TEST_SUITE_P(Dialetos, Lotes, ::testing::Values(1, 3));

// A key longer than the key column equals no sale, without a failing query: the document is
// still found by its number, and the run has no failure to report.
TEST_P(Lotes, AKeyLongerThanTheColumnMatchesNothingAndDoesNotFail) {
  db::teste::TestDatabase banco(GetParam(), "chave-longa");
  banco.AddStore(1, 1);
  // 44 characters, the size the key column reports below.
  const std::string chave = "35240320480551000196650010000000101000000105";
  banco.AddSale({.caixa = kInicio,
                 .controle = 1,
                 .total = Currency::FromUnits(10000),
                 .numero = 10,
                 .chave = chave,
                 .emissao = kInicio});
  banco.Finish();
  std::vector<DocumentoGerado> documentos(2);
  documentos[0].chave = chave + "CFe123";  // 50 characters, the sale's key first
  documentos[0].numero = 10;
  // 50 sevens: neither this key nor number 11 exists in the database.
  documentos[1].chave = std::string(50, '7');
  documentos[1].numero = 11;

  db::Conexao conexao(db::teste::TestCredentials());
  conexao.SetBeforeConnect([&] { return banco.ConnectionName(); });
  db::Consulta vendas(conexao);
  db::Consulta produtos(conexao);
  auto cdsXML = table::NovaTabelaXML();
  auto cdsComparacao = table::NovaTabelaComparacao();
  PreencherXML(*cdsXML, documentos, false, false);
  ObservadorDeTeste observador;
  std::atomic<bool> cancelar{false};
  db::RegistroDeFalhas falhas;
  const auto tamanho = db::TamanhoDaChave(vendas, 65);
  EXPECT_EQ(tamanho, 44u);
  ASSERT_EQ(CompararXMLComBanco(TipoXML::NFCe, *cdsXML, *cdsComparacao, vendas, tamanho, falhas,
                                observador, cancelar),
            FimPassagem::Completa);
  EXPECT_EQ(falhas.Quantidade(), 0);
  const auto linhas = Linhas(*cdsComparacao);
  ASSERT_EQ(linhas.size(), 2u);
  // The first document's key does not fit the column, yet its number 10 still finds the sale. The
  // second document finds nothing.
  EXPECT_EQ(linhas[0][table::CamposComparacao::ExistemAmbos], "X") << "found by its number";
  EXPECT_EQ(linhas[0][table::CamposComparacao::NumeroNotaBanco], "10");
  EXPECT_EQ(linhas[1][table::CamposComparacao::ExistemAmbos], "");
  // No query failed, so no log file was written.
  EXPECT_FALSE(fs::exists(pasta_ / "log" / base::kNomeArquivoLog));
}

}  // namespace
}  // namespace ruz::engine
