// The frame of a run: cancel points, endings and what they leave behind, a database that
// cannot be opened, and the sweep's period.

#include "engine/reconciliacao.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apoio_reconciliacao.h"
#include "base/processing_log.h"
#include "demo/loja_demo.h"
#include "demo/xml_fiscal.h"
#include "support/test_database.h"
#include "table/tabelas.h"

namespace ruz::engine {

using table::CamposComparacao;
using table::CamposXML;
using table::WorkingTable;
namespace {

using namespace teste;
using base::Currency;
using base::DateTime;
using C = CamposComparacao;

DateTime Em(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0) {
  return DateTime::FromParts({ano, mes, dia, hora, minuto, segundo, 0});
}

class Reconciliacao : public ::testing::Test {
 protected:
  void SetUp() override {
    base::DefinirPastaDoLog(pasta_ / "log");
    entrada_.tipo = TipoXML::NFCe;
    entrada_.credenciais = db::teste::TestCredentials();
    entrada_.formatos = base::FormatSettings::BrazilianPortuguese();
    // The result of an earlier run, which a run that stops early must leave alone.
    cdsComparacao_->Create();
    cdsComparacao_->Append();
    cdsComparacao_->FieldAt(C::Chave).SetText("resultado anterior");
    cdsComparacao_->Post();
  }
  void TearDown() override { base::DefinirPastaDoLog({}); }

  // A small NFC-e demo store (one document per number, no voided range beyond the first).
  void CriarLoja(int documentos, int vendas) {
    demo::ParametrosDemo parametros;
    parametros.documentosNFCe = documentos;
    parametros.vendasNFCe = vendas;
    parametros.documentosSAT = 0;
    parametros.vendasSAT = 0;
    loja_ = demo::PlanejarLoja(parametros);
    const demo::ArquivosDemo arquivos = demo::CriarLojaDemo(loja_, pasta_ / "loja");
    entrada_.banco = arquivos.banco.string();
    entrada_.pastaXML = arquivos.pastaNFCe;
    entrada_.dataInicial = loja_.inicio;
    entrada_.dataFinal = loja_.fim;
  }

  ResultadoReconciliacao Executar() {
    return ExecutarReconciliacao(entrada_, *cdsXML_, *cdsComparacao_, complemento_, observador_,
                                 cancelar_);
  }

  bool ResultadoAnteriorIntacto() const {
    const auto linhas = Linhas(*cdsComparacao_);
    return linhas.size() == 1 && linhas[0][C::Chave] == "resultado anterior";
  }

  bool Mostrou(const std::string& mensagem) const {
    return observador_.Contar("mensagem:" + mensagem) > 0;
  }

  // The number of files the import reads in this store's folder.
  std::size_t ArquivosNaPasta() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(entrada_.pastaXML), fs::directory_iterator()));
  }

  // The numbers of the XML rows the store's folder gives (without item lines), in order.
  std::vector<int> NumerosXML() const {
    std::vector<int> numeros;
    for (const demo::DocumentoDemo& documento : loja_.documentosNFCe) {
      if (documento.xmlNaPasta) numeros.push_back(documento.numero);
    }
    for (const demo::InutilizacaoDemo& faixa : loja_.inutilizacoes) {
      for (int n = faixa.inicial; n <= faixa.final; ++n) numeros.push_back(n);
    }
    std::sort(numeros.begin(), numeros.end());
    return numeros;
  }

  PastaTemporaria pasta_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  demo::LojaDemo loja_;
  EntradaReconciliacao entrada_;
  std::unique_ptr<WorkingTable> cdsXML_ = table::NovaTabelaXML();
  std::unique_ptr<WorkingTable> cdsComparacao_ = table::NovaTabelaComparacao();
  table::ComplementoDaComparacao complemento_;
  ObservadorDeTeste observador_;
  std::atomic<bool> cancelar_{false};
};

TEST_F(Reconciliacao, ACancelRequestedBeforeTheStartIsForgotten) {
  CriarLoja(5, 6);
  cancelar_ = true;
  EXPECT_EQ(Executar().fim, FimReconciliacao::Finalizado);
}

TEST_F(Reconciliacao, ACancelDuringTheImportKeepsThePreviousResult) {
  CriarLoja(8, 8);
  // The first "eventos" comes before the import; the third follows the second file.
  observador_.aoRegistrar = CancelarNo(cancelar_, observador_, "eventos", 3);
  const ResultadoReconciliacao resultado = Executar();

  EXPECT_EQ(resultado.fim, FimReconciliacao::Cancelado);
  EXPECT_TRUE(resultado.mensagem.empty());
  EXPECT_TRUE(ResultadoAnteriorIntacto());
  EXPECT_EQ(cdsXML_->RowCount(), 2u) << "the two files read before the cancel stay";
  EXPECT_FALSE(cdsXML_->UpdatesSuspended());
  EXPECT_FALSE(Mostrou(kMsgComparando));
}

TEST_F(Reconciliacao, ACancelBetweenImportAndMatchingKeepsThePreviousResult) {
  CriarLoja(6, 6);
  const std::size_t arquivos = ArquivosNaPasta();
  // After the start and one per file comes the one that follows the indexing.
  observador_.aoRegistrar = CancelarNo(cancelar_, observador_, "eventos", arquivos + 2);
  EXPECT_EQ(Executar().fim, FimReconciliacao::Cancelado);
  EXPECT_TRUE(ResultadoAnteriorIntacto());
  EXPECT_EQ(cdsXML_->RowCount(), NumerosXML().size());
  EXPECT_FALSE(Mostrou(kMsgComparando));
}

TEST_F(Reconciliacao, ACancelDuringTheMatchingPassKeepsTheBatchDoneAndTheRowsLeft) {
  CriarLoja(120, 120);
  // Pressed while the first batch (50 documents, one row each) is being turned into rows: that
  // batch is finished, the next one is not looked up.
  observador_.aoRegistrar = CancelarNo(cancelar_, observador_, "passo", 3);
  EXPECT_EQ(Executar().fim, FimReconciliacao::Cancelado);

  const auto linhas = Linhas(*cdsComparacao_);
  const std::vector<int> numeros = NumerosXML();
  ASSERT_EQ(linhas.size(), 50u);
  EXPECT_EQ(cdsXML_->RowCount(), numeros.size() - 50);
  // The rows made are the first numbers; the XML table keeps the rest.
  for (std::size_t i = 0; i < 50; ++i) {
    EXPECT_EQ(linhas[i][C::NumeroNotaXML], std::to_string(numeros[i]));
  }
  cdsXML_->First();
  EXPECT_EQ(cdsXML_->FieldAt(CamposXML::Numero).AsInteger(), numeros[50]);
  EXPECT_FALSE(Mostrou(kMsgVerificandoBanco));
}

TEST_F(Reconciliacao, ACancelAfterTheLastRowDoesNotSweepTheDatabase) {
  CriarLoja(10, 14);
  const std::size_t linhasXML = NumerosXML().size();
  // One step per XML row and one more at the end of the pass.
  observador_.aoRegistrar = CancelarNo(cancelar_, observador_, "passo", linhasXML + 1);
  EXPECT_EQ(Executar().fim, FimReconciliacao::Cancelado);
  EXPECT_EQ(cdsComparacao_->RowCount(), linhasXML);
  EXPECT_EQ(cdsXML_->RowCount(), 0u);
  EXPECT_FALSE(Mostrou(kMsgVerificandoBanco));
}

TEST_F(Reconciliacao, ACancelDuringTheSweepKeepsTheSalesAlreadyAdded) {
  CriarLoja(0, 5);  // no XML at all: every sale of the period is a database-only row
  // The matching pass makes its one closing step; then one step per sale.
  observador_.aoRegistrar = CancelarNo(cancelar_, observador_, "passo", 3);
  EXPECT_EQ(Executar().fim, FimReconciliacao::Cancelado);
  const auto linhas = Linhas(*cdsComparacao_);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0][C::NumeroNotaBanco], "1001");
  EXPECT_EQ(linhas[1][C::NumeroNotaBanco], "1002");
  EXPECT_TRUE(Mostrou(kMsgVerificandoBanco));
}

TEST_F(Reconciliacao, AnEmptyFolderListsEverySaleOfThePeriod) {
  CriarLoja(0, 4);
  EXPECT_EQ(Executar().fim, FimReconciliacao::Finalizado);
  EXPECT_EQ(observador_.Contar("maximo:0"), 1u) << "the matching pass has nothing to do";
  EXPECT_EQ(observador_.Contar("maximo:4"), 1u);
  EXPECT_EQ(cdsComparacao_->RowCount(), 4u);
}

TEST_F(Reconciliacao, ARunHandingItsConnectionToACloserGivesTheSameTablesAndLeavesNoneOpen) {
  CriarLoja(6, 8);
  {
    db::FechamentoEmSegundoPlano fechamento;
    const ResultadoReconciliacao resultado = ExecutarReconciliacao(
        entrada_, *cdsXML_, *cdsComparacao_, complemento_, observador_, cancelar_, &fechamento);
    EXPECT_EQ(resultado.fim, FimReconciliacao::Finalizado);
    EXPECT_GT(resultado.comandosExecutados, 0u);
  }
  EXPECT_EQ(db::teste::OutrasConexoes(entrada_.banco), 0);
  const auto comFechamento = Linhas(*cdsComparacao_);
  EXPECT_EQ(Executar().fim, FimReconciliacao::Finalizado);
  EXPECT_EQ(Linhas(*cdsComparacao_), comFechamento);
}

TEST_F(Reconciliacao, ACancelInTheImportLeavesTheStatementsBeingPreparedToTheCloser) {
  CriarLoja(8, 8);
  // The statements of the matching pass are being prepared while the first files are read.
  observador_.aoRegistrar = CancelarNo(cancelar_, observador_, "eventos", 2);
  {
    db::FechamentoEmSegundoPlano fechamento;
    const ResultadoReconciliacao resultado = ExecutarReconciliacao(
        entrada_, *cdsXML_, *cdsComparacao_, complemento_, observador_, cancelar_, &fechamento);
    EXPECT_EQ(resultado.fim, FimReconciliacao::Cancelado);
    EXPECT_TRUE(ResultadoAnteriorIntacto());
    EXPECT_FALSE(cdsXML_->UpdatesSuspended());
  }
  EXPECT_EQ(db::teste::OutrasConexoes(entrada_.banco), 0);
}

TEST_F(Reconciliacao, AnImportErrorStopsAtTheFirstBadFileOfTheListing) {
  CriarLoja(30, 30);
  // Sorts after the first few authorised documents and before the rest.
  const std::string ruim = "35240320480551000196650010000010055-procNFe.xml";
  GravarArquivo(entrada_.pastaXML / ruim,
                "<nfeProc><NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe></nfeProc>");
  std::vector<std::string> nomes;
  for (const auto& entrada : fs::directory_iterator(entrada_.pastaXML)) {
    nomes.push_back(entrada.path().filename().string());
  }
  std::sort(nomes.begin(), nomes.end());
  std::size_t antes = 0;  // authorised documents listed before the bad file, one row each
  for (const std::string& nome : nomes) {
    if (nome == ruim) break;
    antes += nome.find("-procNFe") != std::string::npos;
  }

  const ResultadoReconciliacao resultado = Executar();
  EXPECT_EQ(resultado.fim, FimReconciliacao::ErroImportacao);
  EXPECT_EQ(resultado.mensagem,
            "Erro na importação: XML( " + ruim + " ) | Erro: Não encontrei o atributo: Id");
  EXPECT_TRUE(ResultadoAnteriorIntacto());
  EXPECT_EQ(cdsXML_->RowCount(), antes) << "every file before the bad one, none after it";
}

TEST_F(Reconciliacao, ADatabaseThatDoesNotOpenEndsAtOnceWithAMessageAndALogEntry) {
  CriarLoja(6, 6);
  entrada_.banco = (pasta_ / "nao-existe.fdb").string();
  const ResultadoReconciliacao resultado = Executar();

  EXPECT_EQ(resultado.fim, FimReconciliacao::Erro);
  EXPECT_NE(resultado.mensagem.find("Não foi possível abrir o banco de dados \"" + entrada_.banco),
            std::string::npos)
      << resultado.mensagem;
  EXPECT_NE(resultado.mensagem.find("nao-existe.fdb"), std::string::npos);
  EXPECT_TRUE(ResultadoAnteriorIntacto());
  EXPECT_FALSE(cdsXML_->IsOpen()) << "nothing was read";

  std::ifstream log(pasta_ / "log" / base::kNomeArquivoLog, std::ios::binary);
  std::stringstream conteudo;
  conteudo << log.rdbuf();
  const std::string texto = conteudo.str();
  std::size_t entradas = 0;
  for (std::size_t p = texto.find("Erro => "); p != std::string::npos;
       p = texto.find("Erro => ", p + 1)) {
    ++entradas;
  }
  EXPECT_EQ(entradas, 1u) << texto;
}

// The period of the sweep, by emission date, else send date, else cash-register day; both ends
// included whole, in both SQL dialects of the store databases.
class PeriodoDaVarredura : public Reconciliacao, public ::testing::WithParamInterface<int> {};

TEST_P(PeriodoDaVarredura, IncludesBothDaysWholeAndDataBancoIsTheDayOfSending) {
  db::teste::TestDatabase banco(GetParam(), "periodo");
  banco.AddStore(1, 1);
  int controle = 0;
  const auto venda = [&](int numero, std::optional<DateTime> emissao, std::optional<DateTime> envio,
                         DateTime caixa) {
    banco.AddSale({.caixa = caixa,
                   .controle = ++controle,
                   .total = Currency::FromUnits(100000),
                   .numero = numero,
                   .chave = "CHAVE" + std::to_string(numero),
                   .emissao = emissao,
                   .envio = envio});
  };
  venda(1, Em(2024, 2, 29, 23, 59, 59), Em(2024, 3, 1), Em(2024, 2, 29));   // day before
  venda(2, Em(2024, 3, 1), std::nullopt, Em(2024, 3, 1));                   // first day
  venda(3, std::nullopt, Em(2024, 3, 31, 14, 0, 0), Em(2024, 3, 31));       // last day, 14:00
  venda(4, Em(2024, 3, 31), Em(2024, 3, 31, 23, 59, 58), Em(2024, 3, 31));  // sent 23:59:58
  venda(5, std::nullopt, std::nullopt, Em(2024, 3, 31));                    // cash day only
  venda(6, Em(2024, 4, 1), Em(2024, 4, 1), Em(2024, 4, 1));                 // day after
  banco.Finish();

  fs::create_directories(pasta_ / "vazia");
  entrada_.banco = banco.ConnectionName();
  entrada_.pastaXML = pasta_ / "vazia";
  entrada_.dataInicial = Em(2024, 3, 1);
  entrada_.dataFinal = Em(2024, 3, 31);
  ASSERT_EQ(Executar().fim, FimReconciliacao::Finalizado);

  const auto linhas = Linhas(*cdsComparacao_);
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[0][C::NumeroNotaBanco], "2");
  EXPECT_EQ(linhas[0][C::DataBanco], "") << "never sent: no date, not 30/12/1899";
  EXPECT_EQ(linhas[1][C::NumeroNotaBanco], "3");
  EXPECT_EQ(linhas[1][C::DataBanco], "31/03/2024");
  EXPECT_EQ(linhas[2][C::NumeroNotaBanco], "4");
  EXPECT_EQ(linhas[2][C::DataBanco], "31/03/2024") << "a send time late in the day keeps its day";
  EXPECT_EQ(linhas[3][C::NumeroNotaBanco], "5");
  EXPECT_EQ(linhas[3][C::DataCaixa], "31/03/2024");
}

INSTANTIATE_TEST_SUITE_P(Dialetos, PeriodoDaVarredura, ::testing::Values(1, 3));

// The matching pass and the sweep on a hand-made SAT store.
TEST_F(Reconciliacao, SatMatchesBySerialNumberAndTheSweepRepeatsNoNumber) {
  db::teste::TestDatabase banco(3, "sat");
  banco.AddStore(1, 1);
  const DateTime dia = Em(2024, 3, 10);
  // Receipt 7 of device 900000001 exists only under another device; receipt 8 matches.
  banco.AddSale({.caixa = dia,
                 .controle = 1,
                 .total = Currency::FromUnits(50000),
                 .modelo = 59,
                 .numero = 7,
                 .chave = "OUTRA7",
                 .emissao = dia,
                 .serieSat = 900000002});
  banco.AddSale({.caixa = dia,
                 .controle = 2,
                 .total = Currency::FromUnits(80000),
                 .modelo = 59,
                 .numero = 8,
                 .chave = "OUTRA8",
                 .emissao = dia,
                 .serieSat = 900000001});
  // Two sales without XML that share a number: only the first is listed.
  banco.AddSale({.caixa = dia,
                 .controle = 3,
                 .total = Currency::FromUnits(10000),
                 .modelo = 59,
                 .numero = 20,
                 .emissao = dia,
                 .serieSat = 900000001});
  banco.AddSale({.caixa = dia,
                 .controle = 4,
                 .total = Currency::FromUnits(20000),
                 .modelo = 59,
                 .numero = 20,
                 .emissao = dia,
                 .serieSat = 900000002});
  banco.Finish();

  demo::Emitente emitente;
  emitente.cnpj = "20480551000196";
  const auto receipt = [&](int numero) {
    demo::DocumentoDemo documento;
    documento.modelo = demo::kModeloSAT;
    documento.numero = numero;
    documento.serie = 900000001;
    documento.emissao = Em(2024, 3, 10, 9, 0, 0);
    documento.chave = std::string("352403") + emitente.cnpj + "59" + "900000001" + "00000" +
                      std::to_string(numero) + "123456" + "1";
    documento.total = Currency::FromUnits(80000);
    GravarArquivo(pasta_ / "sat" / demo::NomeCFeSAT(documento),
                  demo::XmlCFeSAT(emitente, documento));
  };
  fs::create_directories(pasta_ / "sat");
  receipt(7);
  receipt(8);

  entrada_.tipo = TipoXML::SAT;
  entrada_.banco = banco.ConnectionName();
  entrada_.pastaXML = pasta_ / "sat";
  entrada_.dataInicial = dia;
  entrada_.dataFinal = dia;
  ASSERT_EQ(Executar().fim, FimReconciliacao::Finalizado);

  const auto linhas = Linhas(*cdsComparacao_);
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[0][C::NumeroNotaXML], "7");
  EXPECT_EQ(linhas[0][C::ExistemAmbos], "") << "same number, another SAT device";
  EXPECT_EQ(linhas[0][C::NumeroNotaBanco], "");
  EXPECT_EQ(linhas[1][C::NumeroNotaXML], "8");
  EXPECT_EQ(linhas[1][C::ExistemAmbos], "X");
  EXPECT_EQ(linhas[1][C::ValoresIguais], "X");
  EXPECT_EQ(linhas[1][C::SerieBanco], "900000001");
  EXPECT_EQ(linhas[1][C::SerieXML], "900000001");
  // The sale of receipt 7 under the other device, then the first of the two sales numbered 20.
  EXPECT_EQ(linhas[2][C::NumeroNotaBanco], "7");
  EXPECT_EQ(linhas[2][C::SerieBanco], "900000002");
  EXPECT_EQ(linhas[3][C::NumeroNotaBanco], "20");
}

}  // namespace
}  // namespace ruz::engine
