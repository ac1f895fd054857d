#include "engine/reconciliacao.h"

#include <exception>

#include "base/processing_log.h"
#include "db/conexao.h"
#include "engine/importacao.h"
#include "engine/importacao_completa.h"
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
                                WorkingTable& cdsComparacao,
                                table::ComplementoDaComparacao& complemento,
                                ObservadorReconciliacao& observador,
                                const std::atomic<bool>& cancelar) {
  db::Conexao conexao(entrada.credenciais);
  conexao.SetBeforeConnect([&entrada] { return entrada.banco; });
  db::Consulta ibqVendas(conexao);
  db::Consulta ibqProdutos(conexao);
  ibqVendas.SetFormatSettings(entrada.formatos);
  ibqProdutos.SetFormatSettings(entrada.formatos);
  Limpeza limpeza(cdsXML, conexao, ibqVendas, ibqProdutos);

  if (auto falha = AbrirBanco(conexao, entrada.banco)) return *falha;

  cdsXML.Close();
  cdsXML.SetFormatSettings(entrada.formatos);
  cdsXML.Create();
  cdsXML.SuspendUpdates();
  limpeza.AtualizacoesSuspensas();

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
  if (cancelar.load()) return Cancelado();

  cdsComparacao.SetFormatSettings(entrada.formatos);
  // The comparison table is re-created by the matching pass: its findings go with it.
  complemento = std::move(lido);
  if (CompararXMLComBanco(entrada.tipo, cdsXML, cdsComparacao, ibqVendas, observador, cancelar) ==
      FimPassagem::Cancelada) {
    return Cancelado();
  }
  if (cancelar.load()) return Cancelado();

  if (VarrerVendasSemXML(entrada.tipo, entrada.dataInicial, entrada.dataFinal,
                         entrada.incluirProdutos, cdsComparacao, ibqVendas, ibqProdutos, observador,
                         cancelar) == FimPassagem::Cancelada) {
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
                                             table::ComplementoDaComparacao& complemento,
                                             ObservadorReconciliacao& observador,
                                             std::atomic<bool>& cancelar) {
  try {
    observador.MostrarMensagem(kMsgLendoXML);
    observador.DefinirPosicaoBarra(0);
    observador.ProcessarEventos();
    cancelar.store(false);
    return Executar(entrada, cdsXML, cdsComparacao, complemento, observador, cancelar);
  } catch (const std::exception& erro) {
    return {FimReconciliacao::Erro, erro.what()};
  } catch (...) {
    return {FimReconciliacao::Erro, "Erro desconhecido durante o processamento."};
  }
}

}  // namespace ruz::engine
