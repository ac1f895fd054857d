#include "cli/cli.h"

#include <exception>
#include <string>

#include "base/processing_log.h"
#include "db/credentials.h"
#include "regional/mensagens_do_sistema.h"
#include "results/arquivos.h"
#include "results/backup.h"
#include "results/erros.h"
#include "results/exportacao_csv.h"
#include "results/filtro_csv.h"
#include "results/ocorrencias_csv.h"
#include "table/tabelas.h"

namespace ruz::cli {
namespace {

// The reconciliation into `cdsComparacao`; false, with the message shown, when it did not
// finish.
bool Processar(const Opcoes& opcoes, const base::FormatSettings& formatos,
               table::WorkingTable& cdsComparacao, table::ComplementoDaComparacao& complemento,
               ObservadorCli& observador, std::atomic<bool>& cancelar, std::ostream& mensagens,
               bool& comFalhas) {
  engine::EntradaReconciliacao entrada;
  entrada.tipo = opcoes.tipo;
  entrada.pastaXML = opcoes.pastaXML;
  entrada.banco = opcoes.banco;
  entrada.credenciais = db::CarregarCredenciais();
  entrada.dataInicial = opcoes.dataInicial;
  entrada.dataFinal = opcoes.dataFinal;
  entrada.incluirProdutos = opcoes.incluirProdutos;
  entrada.modo = opcoes.modo;
  entrada.formatos = formatos;
  if (opcoes.tempoLimite) entrada.tempoLimite = std::chrono::seconds(*opcoes.tempoLimite);

  const auto cdsXML = table::NovaTabelaXML();
  const engine::ResultadoReconciliacao resultado = engine::ExecutarReconciliacao(
      entrada, *cdsXML, cdsComparacao, complemento, observador, cancelar);
  observador.Encerrar();
  switch (resultado.fim) {
    case engine::FimReconciliacao::Finalizado:
      mensagens << engine::kMsgFinalizado << "\n";
      if (opcoes.modo == engine::ModoLeitura::Completa) {
        const std::size_t quantidade = complemento.ocorrencias.size();
        mensagens << "Ocorrências da leitura: " << quantidade;
        if (quantidade > 0 && !opcoes.ocorrencias) {
          mensagens << " (grave a lista com --ocorrencias ARQUIVO.csv)";
        }
        mensagens << "\n";
      }
      if (resultado.consultasComFalha > 0) {
        mensagens << engine::MensagemConsultasComFalha(resultado.consultasComFalha) << "\n";
        comFalhas = true;
      }
      return true;
    case engine::FimReconciliacao::Cancelado:
      mensagens << "Processamento cancelado: nenhum arquivo foi gravado.\n";
      return false;
    case engine::FimReconciliacao::ErroImportacao:
    case engine::FimReconciliacao::Erro:
      mensagens << resultado.mensagem << "\n";
      return false;
  }
  return false;
}

}  // namespace

int ExecutarCli(const Opcoes& opcoes, const base::FormatSettings& formatos,
                ObservadorCli& observador, std::atomic<bool>& cancelar, std::ostream& mensagens) {
  base::DefinirFormatosDoLog(formatos);
  const auto cdsComparacao = table::NovaTabelaComparacao();
  cdsComparacao->SetFormatSettings(formatos);
  table::ComplementoDaComparacao complemento;

  bool comFalhas = false;
  try {
    if (opcoes.carregarBackup) {
      results::CarregarBackup(*cdsComparacao, complemento, *opcoes.carregarBackup);
    } else if (!Processar(opcoes, formatos, *cdsComparacao, complemento, observador, cancelar,
                          mensagens, comFalhas)) {
      return kSaidaFalha;
    }

    if (opcoes.filtro) {
      if (results::ExistemDadosParaFiltrar(*cdsComparacao)) {
        results::FiltrarPorCSV(*cdsComparacao, *opcoes.filtro);
      } else {
        mensagens << results::kSemDadosParaFiltrar << "\n";
      }
    }
    // The files are written together: all of them, or, when one fails, none.
    results::GravacaoConjunta gravacao;
    if (opcoes.csv) {
      gravacao.Acrescentar(*opcoes.csv, [&cdsComparacao](std::ostream& saida) {
        results::EscreverCSV(*cdsComparacao, saida);
      });
    }
    if (opcoes.ocorrencias) {
      gravacao.Acrescentar(*opcoes.ocorrencias, [&complemento](std::ostream& saida) {
        results::EscreverOcorrenciasCSV(complemento, saida);
      });
    }
    if (opcoes.backup) {
      gravacao.Acrescentar(*opcoes.backup, [&](std::ostream& saida) {
        results::EscreverPacoteXML(*cdsComparacao, complemento, saida);
      });
    }
    gravacao.Concluir();
  } catch (const std::exception& erro) {
    mensagens << regional::MensagemEmPortugues(erro.what()) << "\n";
    return kSaidaFalha;
  }
  if (comFalhas) {
    mensagens << "Processamento terminado com falhas.\n";
    return kSaidaComFalhas;
  }
  return kSaidaSucesso;
}

}  // namespace ruz::cli
