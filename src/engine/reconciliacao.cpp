#include "engine/reconciliacao.h"

#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "base/processing_log.h"
#include "db/conexao.h"
#include "db/consultas.h"
#include "db/credentials.h"
#include "db/fechamento.h"
#include "db/mensagens.h"
#include "engine/importacao.h"
#include "engine/importacao_completa.h"
#include "engine/passagens_banco.h"

namespace ruz::engine {

using table::WorkingTable;
namespace {

// The run's two queries, and the preparation of their batched statements on a thread of its own
// while the folder is read (the connection is idle then: preparing their long texts takes a
// tenth of a second or more). Ending waits for a preparation still under way, then closes the
// queries.
class ConsultasDaExecucao {
 public:
  explicit ConsultasDaExecucao(db::Conexao& conexao) : ibqVendas(conexao), ibqProdutos(conexao) {}
  ConsultasDaExecucao(const ConsultasDaExecucao&) = delete;
  ConsultasDaExecucao& operator=(const ConsultasDaExecucao&) = delete;
  ~ConsultasDaExecucao() {
    if (preparo_.valid()) preparo_.wait();
    ibqVendas.Close();
    ibqProdutos.Close();
  }

  // Starts the preparation; nothing else may use the connection until TamanhoDaChave.
  void Preparar(TipoXML tipo, bool incluirProdutos) {
    preparo_ = std::async(std::launch::async, [this, tipo, incluirProdutos] {
      std::optional<unsigned> tamanho;
      try {
        tamanho = db::TamanhoDaChave(ibqVendas, ModeloFiscal(tipo));
        if (incluirProdutos) db::PrepararConsProdLote(ibqProdutos);
      } catch (const std::exception&) {
        // A statement that cannot be prepared fails again when it runs, and is logged then.
      }
      return tamanho;
    });
  }

  // Waits for the preparation: the size of the sales' key column, when it could be read.
  std::optional<unsigned> TamanhoDaChave() { return preparo_.get(); }

  db::Consulta ibqVendas;
  db::Consulta ibqProdutos;

 private:
  std::future<std::optional<unsigned>> preparo_;
};

// The end of a run's connection and its queries: handed over to `fechamento` when there is one
// (a preparation still under way, after a cancel in the import, is waited for there too),
// closed here otherwise. Counts the statements the run executed either way.
class FimDaConexao {
 public:
  FimDaConexao(std::unique_ptr<db::Conexao>& conexao,
               std::shared_ptr<ConsultasDaExecucao>& consultas,
               db::FechamentoEmSegundoPlano* fechamento, std::uint64_t& comandos)
      : conexao_(conexao), consultas_(consultas), fechamento_(fechamento), comandos_(comandos) {}
  FimDaConexao(const FimDaConexao&) = delete;
  FimDaConexao& operator=(const FimDaConexao&) = delete;

  ~FimDaConexao() {
    comandos_ = conexao_->ComandosExecutados();
    if (fechamento_ != nullptr) {
      fechamento_->Fechar(std::move(conexao_),
                          [consultas = std::move(consultas_)]() mutable { consultas.reset(); });
    } else {
      consultas_.reset();
      conexao_->Disconnect();
    }
  }

 private:
  std::unique_ptr<db::Conexao>& conexao_;
  std::shared_ptr<ConsultasDaExecucao>& consultas_;
  db::FechamentoEmSegundoPlano* fechamento_;
  std::uint64_t& comandos_;
};

// Every run, however it ends, lets the XML table show its changes again.
class RetomadaDasAtualizacoes {
 public:
  explicit RetomadaDasAtualizacoes(WorkingTable& cdsXML) : cdsXML_(cdsXML) {}
  RetomadaDasAtualizacoes(const RetomadaDasAtualizacoes&) = delete;
  RetomadaDasAtualizacoes& operator=(const RetomadaDasAtualizacoes&) = delete;

  void AtualizacoesSuspensas() { suspensas_ = true; }
  ~RetomadaDasAtualizacoes() {
    if (suspensas_) cdsXML_.ResumeUpdates();
  }

 private:
  WorkingTable& cdsXML_;
  bool suspensas_ = false;
};

ResultadoReconciliacao Cancelado() {
  return {FimReconciliacao::Cancelado, {}};
}

// Connects before anything is changed, so that a database that cannot be opened ends the run
// with one message (and one log entry) and the previous result stays.
std::optional<ResultadoReconciliacao> AbrirBanco(db::Conexao& conexao, const std::string& banco) {
  try {
    conexao.Connect();
    return std::nullopt;
  } catch (const std::exception& erro) {
    base::GravarLog("Erro => " + std::string(erro.what()) + " | Banco => " + banco);
    const std::string explicacao = db::ExplicarErro(erro.what());
    return ResultadoReconciliacao{
        FimReconciliacao::Erro,
        "Não foi possível abrir o banco de dados \"" + banco + "\".\n" +
            (explicacao.empty() ? std::string() : explicacao + "\n") + erro.what() +
            "\nVerifique o caminho do banco de dados e se o servidor Firebird está acessível."};
  }
}

// The comparison table as it was before the run (its rows and change log), to give it back
// when the connection is lost; nothing is kept for a table without rows.
class ResultadoAnterior {
 public:
  explicit ResultadoAnterior(const WorkingTable& tabela) : aberta_(tabela.IsOpen()) {
    if (!aberta_) return;
    const std::size_t campos = tabela.Fields().size();
    versoes_.reserve(tabela.VersionCount());
    for (std::size_t v = 0; v < tabela.VersionCount(); ++v) {
      std::vector<table::Cell> celulas(campos);
      for (std::size_t f = 0; f < campos; ++f) {
        if (!tabela.Fields()[f].IsCalculated()) celulas[f] = tabela.VersionCell(v, f);
      }
      versoes_.emplace_back(tabela.VersionStatus(v), std::move(celulas));
    }
    registro_ = tabela.ChangeLog();
  }

  void Restaurar(WorkingTable& tabela) const {
    tabela.Close();
    if (!aberta_) return;
    tabela.Create();
    for (const auto& [situacao, celulas] : versoes_) tabela.RestoreVersion(situacao, celulas);
    tabela.FinishRestore(registro_);
  }

 private:
  bool aberta_;
  std::vector<std::pair<std::uint8_t, std::vector<table::Cell>>> versoes_;
  std::vector<table::ChangeLogEntry> registro_;
};

// The phases that read the database, in the words of the lost-connection message.
constexpr const char* kFaseComparacao = "a comparação com o banco";
constexpr const char* kFaseVarredura = "a verificação das vendas sem XML";

ResultadoReconciliacao Executar(const EntradaReconciliacao& entrada, WorkingTable& cdsXML,
                                WorkingTable& cdsComparacao,
                                table::ComplementoDaComparacao& complemento,
                                ObservadorReconciliacao& observador,
                                const std::atomic<bool>& cancelar, db::RegistroDeFalhas& falhas,
                                db::FechamentoEmSegundoPlano* fechamento, std::uint64_t& comandos) {
  auto conexao = std::make_unique<db::Conexao>(entrada.credenciais);
  conexao->SetBeforeConnect([&entrada] { return entrada.banco; });
  const std::chrono::seconds limite =
      entrada.tempoLimite.value_or(std::chrono::seconds(db::CarregarTempoLimite()));
  conexao->SetVigilancia(&cancelar, limite);
  auto consultas = std::make_shared<ConsultasDaExecucao>(*conexao);
  FimDaConexao fimDaConexao(conexao, consultas, fechamento, comandos);
  db::Consulta& ibqVendas = consultas->ibqVendas;
  db::Consulta& ibqProdutos = consultas->ibqProdutos;
  RetomadaDasAtualizacoes retomada(cdsXML);

  if (auto falha = AbrirBanco(*conexao, entrada.banco)) return *falha;

  consultas->Preparar(entrada.tipo, entrada.incluirProdutos);

  cdsXML.Close();
  cdsXML.SetFormatSettings(entrada.formatos);
  cdsXML.Create();
  cdsXML.SuspendUpdates();
  retomada.AtualizacoesSuspensas();

  table::ComplementoDaComparacao lido;
  const ResultadoImportacao importacao =
      entrada.modo == ModoLeitura::Completa
          ? ImportarPastaCompleta(entrada.pastaXML, entrada.tipo, entrada.incluirProdutos, cdsXML,
                                  lido, observador, cancelar)
          : ImportarPastaXML(entrada.pastaXML, entrada.tipo, entrada.incluirProdutos, cdsXML,
                             observador, cancelar);
  switch (importacao.fim) {
    case FimImportacao::Cancelada:
      return Cancelado();
    case FimImportacao::Erro:
      return {FimReconciliacao::ErroImportacao, importacao.mensagem};
    case FimImportacao::Completa:
      break;
  }
  cdsXML.SetIndexField("NUMERO");
  observador.ProcessarEventos();
  const std::optional<unsigned> tamanhoDaChave = consultas->TamanhoDaChave();
  if (cancelar.load()) return Cancelado();

  const ResultadoAnterior anterior(cdsComparacao);
  // The comparison table is re-created by the matching pass: its findings go with it.
  table::ComplementoDaComparacao complementoAnterior = std::exchange(complemento, std::move(lido));
  const char* fase = kFaseComparacao;
  try {
    cdsComparacao.SetFormatSettings(entrada.formatos);
    if (CompararXMLComBanco(entrada.tipo, cdsXML, cdsComparacao, ibqVendas, tamanhoDaChave, falhas,
                            observador, cancelar) == FimPassagem::Cancelada) {
      return Cancelado();
    }
    if (cancelar.load()) return Cancelado();

    fase = kFaseVarredura;
    if (VarrerVendasSemXML(entrada.tipo, entrada.dataInicial, entrada.dataFinal,
                           entrada.incluirProdutos, cdsComparacao, ibqVendas, ibqProdutos, falhas,
                           observador, cancelar) == FimPassagem::Cancelada) {
      return Cancelado();
    }
  } catch (const db::OperacaoCancelada&) {
    return Cancelado();
  } catch (const db::FalhaFatal& erro) {
    base::GravarLog(db::TextoDaFalha(erro.Sql(), erro.what()));  // the run's one entry
    anterior.Restaurar(cdsComparacao);
    complemento = std::move(complementoAnterior);
    if (dynamic_cast<const db::TempoEsgotado*>(&erro) != nullptr) {
      return {FimReconciliacao::Erro, std::string(erro.what()) + " Nenhum resultado foi gravado.",
              CausaDoErro::TempoEsgotado};
    }
    return {FimReconciliacao::Erro,
            "A conexão com o banco de dados \"" + entrada.banco + "\" foi perdida durante " + fase +
                "; nenhum resultado foi gravado.",
            CausaDoErro::ConexaoPerdida};
  }
  observador.ProcessarEventos();
  return {FimReconciliacao::Finalizado, {}};
}

}  // namespace

int ModeloFiscal(TipoXML tipo) {
  return tipo == TipoXML::SAT ? 59 : 65;
}

std::string MensagemConsultasComFalha(int quantidade) {
  return quantidade == 1
             ? "Atenção: 1 consulta ao banco de dados falhou durante o processamento; o resultado "
               "pode estar incompleto. Veja o LOG do processamento: " +
                   base::CaminhoDoLog().string()
             : "Atenção: " + std::to_string(quantidade) +
                   " consultas ao banco de dados falharam durante o processamento; o resultado "
                   "pode estar incompleto. Veja o LOG do processamento: " +
                   base::CaminhoDoLog().string();
}

ResultadoReconciliacao ExecutarReconciliacao(const EntradaReconciliacao& entrada,
                                             WorkingTable& cdsXML, WorkingTable& cdsComparacao,
                                             table::ComplementoDaComparacao& complemento,
                                             ObservadorReconciliacao& observador,
                                             std::atomic<bool>& cancelar,
                                             db::FechamentoEmSegundoPlano* fechamento) {
  try {
    observador.MostrarMensagem(kMsgLendoXML);
    observador.DefinirPosicaoBarra(0);
    observador.ProcessarEventos();
    cancelar.store(false);
  } catch (const std::exception& erro) {
    return {FimReconciliacao::Erro, erro.what()};
  }
  db::RegistroDeFalhas falhas;
  std::uint64_t comandos = 0;
  ResultadoReconciliacao resultado;
  try {
    resultado = Executar(entrada, cdsXML, cdsComparacao, complemento, observador, cancelar, falhas,
                         fechamento, comandos);
  } catch (const std::exception& erro) {
    resultado = {FimReconciliacao::Erro, erro.what()};
  } catch (...) {
    resultado = {FimReconciliacao::Erro, "Erro desconhecido durante o processamento."};
  }
  falhas.Gravar();
  resultado.consultasComFalha = falhas.Quantidade();
  resultado.comandosExecutados = comandos;
  return resultado;
}

}  // namespace ruz::engine
