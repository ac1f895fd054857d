// A run against a private Firebird server that goes away or stops answering: the run ends at
// once with one message and one log entry and gives the previous result back; a cancel or the
// time limit aborts a statement that waits on the server.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "apoio_reconciliacao.h"
#include "base/processing_log.h"
#include "demo/loja_demo.h"
#include "support/servidor_de_teste.h"
#include "table/tabelas.h"

namespace ruz::engine {
namespace {

using namespace teste;
using C = table::CamposComparacao;

// Each test gets its own Firebird server, named after the test, and a demo store built from
// scratch in a private folder. The comparison table starts with a single row keyed "resultado
// anterior", so a failed run can be shown to leave the earlier result as it was.
class ComServidor : public ::testing::Test {
 protected:
  void SetUp() override {
    servidor_ = std::make_unique<db::teste::ServidorDeTeste>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // GTEST_SKIP in SetUp skips the test body too, so machines without the server still pass.
    if (!servidor_->Disponivel()) GTEST_SKIP() << "the Firebird server is not installed";
    // The log goes into the test's own folder, so EntradasNoLog counts only this run's entries;
    // TearDown clears the setting again.
    base::DefinirPastaDoLog(pasta_ / "log");
    demo::ParametrosDemo parametros;
    // 300 NFC-e documents for 330 sales and no SAT data, so the run has both matched sales and
    // sales without XML to go through.
    parametros.documentosNFCe = 300;
    parametros.vendasNFCe = 330;
    parametros.documentosSAT = 0;
    parametros.vendasSAT = 0;
    const demo::LojaDemo loja = demo::PlanejarLoja(parametros);
    const demo::ArquivosDemo arquivos = demo::CriarLojaDemo(loja, pasta_ / "loja");
    entrada_.tipo = TipoXML::NFCe;
    entrada_.banco = servidor_->Nome(arquivos.banco);
    entrada_.credenciais = servidor_->Credenciais();
    entrada_.pastaXML = arquivos.pastaNFCe;
    entrada_.dataInicial = loja.inicio;
    entrada_.dataFinal = loja.fim;
    entrada_.incluirProdutos = true;
    entrada_.formatos = base::FormatSettings::BrazilianPortuguese();
    // The table must be created before the sentinel row can be appended and posted.
    cdsComparacao_->Create();
    cdsComparacao_->Append();
    cdsComparacao_->FieldAt(C::Chave).SetText("resultado anterior");
    cdsComparacao_->Post();
  }
  void TearDown() override {
    base::DefinirPastaDoLog({});
    servidor_.reset();
  }

  ResultadoReconciliacao Executar() {
    return ExecutarReconciliacao(entrada_, *cdsXML_, *cdsComparacao_, complemento_, observador_,
                                 cancelar_);
  }

  // Does `acao` when the run shows `mensagem`.
  void Ao(const char* mensagem, std::function<void()> acao) {
    // Replaces any earlier hook and runs `acao` on every record equal to the message, not only on
    // the first one.
    observador_.aoRegistrar = [registro = std::string("mensagem:") + mensagem,
                               acao = std::move(acao)](const std::string& r, std::size_t) {
      if (r == registro) acao();
    };
  }

  bool ResultadoAnteriorIntacto() const {
    const auto linhas = Linhas(*cdsComparacao_);
    // True only if the table still holds exactly the sentinel row.
    return linhas.size() == 1 && linhas[0][C::Chave] == "resultado anterior";
  }

  std::string Log() const {
    std::ifstream entrada(pasta_ / "log" / base::kNomeArquivoLog, std::ios::binary);
    std::stringstream conteudo;
    conteudo << entrada.rdbuf();
    return conteudo.str();
  }
  int EntradasNoLog() const {
    const std::string log = Log();
    // An entry starts with a "dd/dd/dddd - dd:dd:dd " timestamp at the start of the file or of a
    // line, so counting timestamps counts entries, and a multi-line entry counts once.
    const std::regex data(R"((^|\n)\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d )");
    return static_cast<int>(
        std::distance(std::sregex_iterator(log.begin(), log.end(), data), std::sregex_iterator()));
  }

  PastaTemporaria pasta_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::unique_ptr<db::teste::ServidorDeTeste> servidor_;
  EntradaReconciliacao entrada_;
  std::unique_ptr<table::WorkingTable> cdsXML_ = table::NovaTabelaXML();
  std::unique_ptr<table::WorkingTable> cdsComparacao_ = table::NovaTabelaComparacao();
  table::ComplementoDaComparacao complemento_;
  ObservadorDeTeste observador_;
  // Atomic because the cancel test sets it from a thread of its own while the run reads it.
  std::atomic<bool> cancelar_{false};
};

TEST_F(ComServidor, FinishesNormally) {
  const ResultadoReconciliacao resultado = Executar();
  EXPECT_EQ(resultado.fim, FimReconciliacao::Finalizado) << resultado.mensagem;
  EXPECT_EQ(resultado.consultasComFalha, 0);
  // More than the 300 documents, since the run adds rows for sales that have no XML.
  EXPECT_GT(cdsComparacao_->RowCount(), 300u);
  // A run that succeeds writes nothing to the log.
  EXPECT_EQ(EntradasNoLog(), 0) << Log();
}

TEST_F(ComServidor, AServerGoingDownInTheMatchingPassEndsAtOnceWithAMessage) {
  // The server is killed from inside the observer callback, as the run announces the matching
  // pass, so its next query finds the server gone.
  Ao(kMsgComparando, [this] { servidor_->Matar(); });
  const ResultadoReconciliacao resultado = Executar();
  EXPECT_EQ(resultado.fim, FimReconciliacao::Erro);
  EXPECT_EQ(resultado.causa, CausaDoErro::ConexaoPerdida);
  EXPECT_EQ(resultado.mensagem, "A conexão com o banco de dados \"" + entrada_.banco +
                                    "\" foi perdida durante a comparação com o banco; nenhum "
                                    "resultado foi gravado.");
  EXPECT_TRUE(ResultadoAnteriorIntacto());
  EXPECT_EQ(EntradasNoLog(), 1) << Log();
  // The single log entry quotes the SQL that was running when the connection dropped.
  EXPECT_NE(Log().find(" | SQL => SELECT N.VNE_CHAVENFE"), std::string::npos) << Log();
}

TEST_F(ComServidor, AServerGoingDownInTheSweepEndsAtOnceWithAMessage) {
  Ao(kMsgVerificandoBanco, [this] { servidor_->Matar(); });
  const ResultadoReconciliacao resultado = Executar();
  EXPECT_EQ(resultado.fim, FimReconciliacao::Erro);
  EXPECT_EQ(resultado.mensagem, "A conexão com o banco de dados \"" + entrada_.banco +
                                    "\" foi perdida durante a verificação das vendas sem XML; "
                                    "nenhum resultado foi gravado.");
  EXPECT_TRUE(ResultadoAnteriorIntacto());
  EXPECT_EQ(EntradasNoLog(), 1) << Log();
}

TEST_F(ComServidor, AStalledServerEndsAtTheTimeoutNamingTheDatabase) {
  // One second, so the message must read "1 segundo".
  entrada_.tempoLimite = std::chrono::seconds(1);
  Ao(kMsgComparando, [this] { servidor_->Congelar(); });
  // The frozen server never answers: only the time limit can end the run.
  const ResultadoReconciliacao resultado = Executar();
  EXPECT_EQ(resultado.fim, FimReconciliacao::Erro);
  EXPECT_EQ(resultado.causa, CausaDoErro::TempoEsgotado);
  EXPECT_NE(resultado.mensagem.find("O banco de dados \"" + entrada_.banco +
                                    "\" não respondeu em 1 segundo"),
            std::string::npos)
      << resultado.mensagem;
  EXPECT_TRUE(ResultadoAnteriorIntacto());
  EXPECT_EQ(EntradasNoLog(), 1) << Log();
}

TEST_F(ComServidor, CancelInterruptsAStatementWaitingForTheServer) {
  // The frozen server never answers: without the cancel, the run would end at the time limit
  // with Erro, so Cancelado says the cancel interrupted the waiting statement.
  entrada_.tempoLimite = std::chrono::seconds(60);
  std::thread botao;
  Ao(kMsgVerificandoBanco, [&] {
    servidor_->Congelar();
    botao = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      cancelar_ = true;  // "CANCELAR", from the window's thread
    });
  });
  const ResultadoReconciliacao resultado = Executar();
  // The thread must be joined before it is destroyed; a joinable std::thread ends the program when
  // destroyed.
  botao.join();
  EXPECT_EQ(resultado.fim, FimReconciliacao::Cancelado) << resultado.mensagem;
  // A cancelled run must write nothing to the log.
  EXPECT_EQ(EntradasNoLog(), 0) << "a cancel is no failure: " << Log();
}

}  // namespace
}  // namespace ruz::engine
