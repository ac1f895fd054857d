#include "engine/reconciliacao.h"

#include <exception>
#include <future>
#include <optional>

#include "base/processing_log.h"
#include "db/conexao.h"
#include "db/consultas.h"
#include "engine/importacao.h"
#include "engine/passagens_banco.h"

namespace ruz::engine {

using table::WorkingTable;
namespace {

// The clean-up that ends every run, however it ends: the XML table shows its changes again,
// the queries close and the connection (with its transaction) ends.
class Limpeza {
 public:
  Limpeza(WorkingTable& cdsXML, db::Conexao& conexao, db::Consulta& ibqVendas,
          db::Consulta& ibqProdutos)
      : cdsXML_(cdsXML), conexao_(conexao), ibqVendas_(ibqVendas), ibqProdutos_(ibqProdutos) {}
  Limpeza(const Limpeza&) = delete;
  Limpeza& operator=(const Limpeza&) = delete;

  void AtualizacoesSuspensas() { suspensas_ = true; }

  ~Limpeza() {
    if (suspensas_) cdsXML_.ResumeUpdates();
    ibqVendas_.Close();
    ibqProdutos_.Close();
    conexao_.Disconnect();
  }

 private:
  WorkingTable& cdsXML_;
  db::Conexao& conexao_;
  db::Consulta& ibqVendas_;
  db::Consulta& ibqProdutos_;
  bool suspensas_ = false;
};

// Prepares the statements of the matching pass and of the sweep on a thread of its own, while
// nothing else uses the connection; waits for it before the connection is used again or closed.
class PreparoAntecipado {
 public:
  PreparoAntecipado(const EntradaReconciliacao& entrada, db::Consulta& ibqVendas,
                    db::Consulta& ibqProdutos)
      : futuro_(std::async(std::launch::async, [&entrada, &ibqVendas, &ibqProdutos] {
          std::optional<unsigned> tamanho;
          try {
            tamanho = db::TamanhoDaChave(ibqVendas, ModeloFiscal(entrada.tipo));
            if (entrada.incluirProdutos) db::PrepararConsProdLote(ibqProdutos);
          } catch (const std::exception&) {
            // A statement that cannot be prepared fails again when it runs, and is logged then.
          }
          return tamanho;
        })) {}
  PreparoAntecipado(const PreparoAntecipado&) = delete;
  PreparoAntecipado& operator=(const PreparoAntecipado&) = delete;
  ~PreparoAntecipado() {
    if (futuro_.valid()) futuro_.wait();
  }

  std::optional<unsigned> TamanhoDaChave() { return futuro_.get(); }

 private:
  std::future<std::optional<unsigned>> futuro_;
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
    return ResultadoReconciliacao{
        FimReconciliacao::Erro,
        "Não foi possível abrir o banco de dados \"" + banco + "\".\n" + erro.what() +
            "\nVerifique o caminho do banco de dados e se o servidor Firebird está acessível."};
  }
}

ResultadoReconciliacao Executar(const EntradaReconciliacao& entrada, WorkingTable& cdsXML,
                                WorkingTable& cdsComparacao, ObservadorReconciliacao& observador,
                                const std::atomic<bool>& cancelar, db::RegistroDeFalhas& falhas,
                                std::uint64_t& comandos) {
  db::Conexao conexao(entrada.credenciais);
  // The statements executed, however the run ends.
  struct Contagem {
    db::Conexao& conexao;
    std::uint64_t& comandos;
    ~Contagem() { comandos = conexao.ComandosExecutados(); }
  } contagem{conexao, comandos};
  conexao.SetBeforeConnect([&entrada] { return entrada.banco; });
  db::Consulta ibqVendas(conexao);
  db::Consulta ibqProdutos(conexao);
  ibqVendas.SetFormatSettings(entrada.formatos);
  ibqProdutos.SetFormatSettings(entrada.formatos);
  Limpeza limpeza(cdsXML, conexao, ibqVendas, ibqProdutos);

  if (auto falha = AbrirBanco(conexao, entrada.banco)) return *falha;

  // The batched statements are prepared while the folder is read (the connection is idle
  // then): preparing their long texts takes a tenth of a second or more.
  PreparoAntecipado preparo(entrada, ibqVendas, ibqProdutos);

  cdsXML.Close();
  cdsXML.SetFormatSettings(entrada.formatos);
  cdsXML.Create();
  cdsXML.SuspendUpdates();
  limpeza.AtualizacoesSuspensas();

  const ResultadoImportacao importacao = ImportarPastaXML(
      entrada.pastaXML, entrada.tipo, entrada.incluirProdutos, cdsXML, observador, cancelar);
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
  if (cancelar.load()) return Cancelado();

  cdsComparacao.SetFormatSettings(entrada.formatos);
  const std::optional<unsigned> tamanhoDaChave = preparo.TamanhoDaChave();
  if (CompararXMLComBanco(entrada.tipo, cdsXML, cdsComparacao, ibqVendas, tamanhoDaChave, falhas,
                          observador, cancelar) == FimPassagem::Cancelada) {
    return Cancelado();
  }
  if (cancelar.load()) return Cancelado();

  if (VarrerVendasSemXML(entrada.tipo, entrada.dataInicial, entrada.dataFinal,
                         entrada.incluirProdutos, cdsComparacao, ibqVendas, ibqProdutos, falhas,
                         observador, cancelar) == FimPassagem::Cancelada) {
    return Cancelado();
  }
  observador.ProcessarEventos();
  return {FimReconciliacao::Finalizado, {}};
}

}  // namespace

int ModeloFiscal(TipoXML tipo) {
  return tipo == TipoXML::SAT ? 59 : 65;
}

ResultadoReconciliacao ExecutarReconciliacao(const EntradaReconciliacao& entrada,
                                             WorkingTable& cdsXML, WorkingTable& cdsComparacao,
                                             ObservadorReconciliacao& observador,
                                             std::atomic<bool>& cancelar) {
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
    resultado = Executar(entrada, cdsXML, cdsComparacao, observador, cancelar, falhas, comandos);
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
