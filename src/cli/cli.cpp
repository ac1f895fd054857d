/*
 * Drives one command-line run. ExecutarCli either loads a backup into the comparison table or,
 * through Processar, fills the reconciliation input from the options and runs the engine. It then
 * applies the CSV filter if one was asked for, analyses the table and passes the result to Gravar,
 * which queues each requested output into one joint write that happens in Concluir. The comparison
 * table and its complement are shared by every step, so the filter must run before the analysis
 * and the writes. Any exception from these steps ends the run as kSaidaFalha with a Portuguese
 * message, and no summary follows.
 */
#include "cli/cli.h"

#include <exception>
#include <string>

#include "analise/analise.h"
#include "base/processing_log.h"
#include "cli/resumo.h"
#include "cli/saidas.h"
#include "cli/sem_documentos.h"
#include "cli/tipo_do_backup.h"
#include "db/credentials.h"
#include "db/fechamento.h"
#include "regional/mensagens_do_sistema.h"
#include "results/arquivos.h"
#include "results/backup.h"
#include "results/erros.h"
#include "results/exportacao_csv.h"
#include "results/filtro_csv.h"
#include "results/ocorrencias_csv.h"
#include "results/relatorio_xlsx.h"
#include "table/tabelas.h"

namespace ruz::cli {
namespace {

// The reconciliation into `cdsComparacao`; false, with the message shown, when it did not
// finish.
bool Processar(const Opcoes& opcoes, const base::FormatSettings& formatos,
               table::WorkingTable& cdsComparacao, table::ComplementoDaComparacao& complemento,
               ObservadorCli& observador, std::atomic<bool>& cancelar,
               db::FechamentoEmSegundoPlano& fechamento, std::ostream& mensagens,
               int& consultasComFalha) {
  // The input copies the options the engine needs; the credentials come from
  // db::CarregarCredenciais, not from the command line.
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
  // Without --tempo-limite the field keeps the value the input was constructed with;
  // --tempo-limite 30 becomes std::chrono::seconds(30).
  if (opcoes.tempoLimite) entrada.tempoLimite = std::chrono::seconds(*opcoes.tempoLimite);

  // Only cdsComparacao and complemento are handed back to the caller; the XML table stays inside
  // this function.
  const auto cdsXML = table::NovaTabelaXML();
  const engine::ResultadoReconciliacao resultado = engine::ExecutarReconciliacao(
      entrada, *cdsXML, cdsComparacao, complemento, observador, cancelar, &fechamento);
  // The progress display is ended before any message is written, so the closing lines are not
  // mixed into it.
  observador.Encerrar();
  switch (resultado.fim) {
    case engine::FimReconciliacao::Finalizado:
      mensagens << engine::kMsgFinalizado << "\n";
      // The occurrence count is printed only for a complete reading; for example, 3 occurrences
      // without --ocorrencias add the hint to write them to a CSV.
      if (opcoes.modo == engine::ModoLeitura::Completa) {
        const std::size_t quantidade = complemento.ocorrencias.size();
        mensagens << "Ocorrências da leitura: " << quantidade;
        if (quantidade > 0 && !opcoes.ocorrencias) {
          mensagens << " (grave a lista com --ocorrencias ARQUIVO.csv)";
        }
        mensagens << "\n";
      }
      // The failed-query count is copied out only for a finished run; StatusDaSaida turns any
      // value above zero into kSaidaComFalhas.
      consultasComFalha = resultado.consultasComFalha;
      if (consultasComFalha > 0) {
        mensagens << engine::MensagemConsultasComFalha(consultasComFalha) << "\n";
      }
      return true;
    // Returning false makes ExecutarCli return kSaidaFalha before Gravar is reached, so a
    // cancelled or failed run writes no file.
    case engine::FimReconciliacao::Cancelado:
      mensagens << "Processamento cancelado: nenhum arquivo foi gravado.\n";
      return false;
    case engine::FimReconciliacao::ErroImportacao:
    case engine::FimReconciliacao::Erro:
      mensagens << resultado.mensagem << "\n";
      return false;
  }
  // Reached only for a value outside the listed cases, which counts as not finished.
  return false;
}

// The files the options ask for, together: all of them, or, when one fails, none.
void Gravar(const Opcoes& opcoes, const ArquivosDeSaida& arquivos,
            table::WorkingTable& cdsComparacao, const table::ComplementoDaComparacao& complemento,
            analise::TipoDeDocumento tipo, base::DateTime execucao) {
  // Each output is only registered here; nothing is written until Concluir runs.
  results::GravacaoConjunta gravacao;
  if (arquivos.csv) {
    gravacao.Acrescentar(*arquivos.csv, [&cdsComparacao](std::ostream& saida) {
      results::EscreverCSV(cdsComparacao, saida);
    });
  }
  if (arquivos.ocorrencias) {
    gravacao.Acrescentar(*arquivos.ocorrencias, [&complemento](std::ostream& saida) {
      results::EscreverOcorrenciasCSV(complemento, saida);
    });
  }
  if (arquivos.backup) {
    // The writers capture by reference and run inside Concluir, while the table and the complement
    // still exist.
    gravacao.Acrescentar(*arquivos.backup, [&](std::ostream& saida) {
      results::EscreverPacoteXML(cdsComparacao, complemento, saida);
    });
  }
  if (arquivos.relatorio) {
    // The report inputs are captured by value because this object ends with the if block, while
    // its writer runs later in Concluir.
    const results::EntradasDoRelatorio entradas{
        opcoes.banco,
        opcoes.pastaXML,
        tipo,
        opcoes.dataInicial,
        opcoes.dataFinal,
        opcoes.modo == engine::ModoLeitura::Completa ? "Completa" : "Clássica",
        execucao};
    // The report writer receives a path instead of a stream, because GravarRelatorioXLSX writes
    // the file itself.
    gravacao.AcrescentarArquivo(
        *arquivos.relatorio, [&, entradas](const std::filesystem::path& arquivo) {
          results::GravarRelatorioXLSX(arquivo, cdsComparacao, complemento, entradas);
        });
  }
  gravacao.Concluir();
}

}  // namespace

int StatusDaSaida(const Opcoes& opcoes, const ResumoFinal& resumo) {
  if (resumo.consultasComFalha > 0) return kSaidaComFalhas;
  if (resumo.semDocumentosDoTipo && !opcoes.carregarBackup &&
      opcoes.modo == engine::ModoLeitura::Completa) {
    return kSaidaSemDocumentos;
  }
  return kSaidaSucesso;
}

int ExecutarCli(const Opcoes& opcoes, const FormatoRegional& formato, ObservadorCli& observador,
                std::atomic<bool>& cancelar, std::ostream& saida, std::ostream& mensagens) {
  base::DefinirFormatosDoLog(formato.Formatos());
  // The run's connection closes while the files are written; it is closed when this returns.
  db::FechamentoEmSegundoPlano fechamento;
  const auto cdsComparacao = table::NovaTabelaComparacao();
  cdsComparacao->SetFormatSettings(formato.Formatos());
  table::ComplementoDaComparacao complemento;

  ResumoFinal resumo;
  try {
    if (opcoes.carregarBackup) {
      results::CarregarBackup(*cdsComparacao, complemento, *opcoes.carregarBackup);
      // The kind is taken from the backup's contents, because --tipo is refused together with
      // --carregar-backup.
      resumo.tipo = TipoDoBackup(*cdsComparacao, complemento);
    } else {
      // Any type other than SAT is reported as NFCe.
      resumo.tipo = opcoes.tipo == engine::TipoXML::SAT ? analise::TipoDeDocumento::SAT
                                                        : analise::TipoDeDocumento::NFCe;
      if (!Processar(opcoes, formato.Formatos(), *cdsComparacao, complemento, observador, cancelar,
                     fechamento, mensagens, resumo.consultasComFalha)) {
        return kSaidaFalha;
      }
    }
    // Taken once, after the run, so the report carries a single execution time.
    const base::DateTime execucao = base::DateTime::Now();

    if (opcoes.filtro) {
      // With no data to filter, the filter is skipped with a message rather than an error, and the
      // run goes on.
      if (results::ExistemDadosParaFiltrar(*cdsComparacao)) {
        results::FiltrarPorCSV(*cdsComparacao, *opcoes.filtro);
      } else {
        mensagens << results::kSemDadosParaFiltrar << "\n";
      }
    }
    // The summary is of the table the files hold.
    analise::Analise analise = analise::Analisar(*cdsComparacao, complemento, resumo.tipo);
    resumo.resumo = analise.resumo;
    resumo.lacunas = std::move(analise.lacunas);
    resumo.ocorrencias = OcorrenciasPorTipo(complemento);
    resumo.cuponsDeCancelamento = complemento.cuponsDeCancelamento.size();
    // A loaded backup never sets this, so the no-documents warning and status apply only to a
    // fresh run.
    resumo.semDocumentosDoTipo = !opcoes.carregarBackup && SemDocumentosDoTipo(resumo.resumo);
    // The same names go to the summary and to Gravar, so the summary lists exactly the files
    // written.
    resumo.arquivos = NomesDasSaidas(opcoes);
    Gravar(opcoes, resumo.arquivos, *cdsComparacao, complemento, resumo.tipo, execucao);
  } catch (const std::exception& erro) {
    mensagens << regional::MensagemEmPortugues(erro.what()) << "\n";
    return kSaidaFalha;
  }

  // Computed only after the files were written, so every status but kSaidaFalha means the files
  // exist.
  resumo.status = StatusDaSaida(opcoes, resumo);
  if (resumo.semDocumentosDoTipo) mensagens << AvisoSemDocumentos(opcoes, resumo) << "\n";
  if (resumo.consultasComFalha > 0) mensagens << "Processamento terminado com falhas.\n";
  switch (opcoes.resumo) {
    case FormatoDoResumo::Texto:
      EscreverResumoTexto(opcoes, resumo, formato, saida);
      break;
    case FormatoDoResumo::Json:
      EscreverResumoJSON(opcoes, resumo, saida);
      break;
    case FormatoDoResumo::Nenhum:
      break;
  }
  // Flushed so the whole summary reaches the output before the status is returned.
  saida.flush();
  return resumo.status;
}

}  // namespace ruz::cli
