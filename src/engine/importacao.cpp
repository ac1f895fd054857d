/*
 * Imports a folder's XML files into the XML table. The entries are listed and sorted, read ahead
 * on worker threads by LeituraAntecipada, then taken back one by one in listing order and turned
 * into rows. Documents become rows at once, and inutilizations become rows with a count carried
 * from file to file. Cancellation keys are only gathered, then applied to every matching row after
 * the last file. The first read or append error ends the run with a message that names the file.
 */
#include "engine/importacao.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "engine/leitura_antecipada.h"
#include "engine/leitura_entradas.h"
#include "engine/linhas_xml.h"
#include "engine/origens.h"
#include "fiscal/leitura_em_lote.h"
#include "table/tabelas.h"

namespace ruz::engine {

using table::CamposXML;
using table::Field;
using table::WorkingTable;
namespace {

// Every row whose key a cancellation file named becomes "Cancelada", whichever came first in
// the folder and however many item rows the document has.
void MarcarCanceladas(WorkingTable& cdsXML, const std::unordered_set<std::string>& chaves) {
  if (chaves.empty()) return;
  Field chave = cdsXML.FieldAt(CamposXML::Chave);
  Field situacao = cdsXML.FieldAt(CamposXML::Situacao);
  for (cdsXML.First(); !cdsXML.Eof(); cdsXML.Next()) {
    if (chaves.contains(chave.AsText())) {
      cdsXML.Edit();
      situacao.SetText("Cancelada");
      cdsXML.Post();
    }
  }
}

std::string MotivoDaPasta(const std::filesystem::filesystem_error& erro) {
  // Known errno values get a Portuguese reason; any other code uses the system's message for it.
  switch (erro.code().value()) {
    case ENOENT:
      return "a pasta não existe";
    case ENOTDIR:
      return "o caminho não é uma pasta";
    case EACCES:
      return "sem permissão para ler a pasta";
    default:
      return erro.code().message();
  }
}

}  // namespace

unsigned ThreadsDeLeituraPadrao() {
  const unsigned nucleos = std::thread::hardware_concurrency();
  // hardware_concurrency gives 0 when the count is unknown, so both an unknown count and a single
  // core give no worker threads.
  return nucleos > 1 ? nucleos : 0;
}

std::string CaminhoDaPasta(const std::filesystem::path& pasta) {
  // On POSIX, "/dados/xml" gives "/dados/xml/", so a file name can be appended directly.
  return pasta.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::vector<std::string> ListarEntradasXML(const std::string& caminhoPasta) {
  std::vector<std::string> nomes;
  for (const auto& entrada : std::filesystem::directory_iterator(caminhoPasta)) {
    std::string nome = entrada.path().filename().string();
    if (TemExtensao(nome, ".xml")) nomes.push_back(std::move(nome));
  }
  // std::string compares byte by byte, so "B.xml" comes before "a.xml". This order fixes the order
  // of the rows and of the errors.
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

std::string MensagemPastaIlegivel(const std::filesystem::path& pasta,
                                  const std::filesystem::filesystem_error& erro) {
  return "Erro na importação: não foi possível ler a pasta dos XML \"" + pasta.string() +
         "\": " + MotivoDaPasta(erro) + ". Verifique o local dos XML.";
}

std::string MensagemErroImportacao(const std::string& nome, const std::string& mensagem) {
  return "Erro na importação: XML( " + nome + " ) | Erro: " + mensagem;
}

ResultadoImportacao ImportarPastaXML(const std::filesystem::path& pasta, TipoXML tipo,
                                     bool incluirProdutos, WorkingTable& cdsXML,
                                     ObservadorReconciliacao& observador,
                                     const std::atomic<bool>& cancelar, unsigned threadsDeLeitura) {
  const std::string caminhoPasta = CaminhoDaPasta(pasta);
  std::vector<std::string> nomes;
  try {
    nomes = ListarEntradasXML(caminhoPasta);
  } catch (const std::filesystem::filesystem_error& erro) {
    // A folder that cannot be listed ends the import before any row is made.
    return {FimImportacao::Erro, MensagemPastaIlegivel(pasta, erro)};
  }

  using Leitura = LeituraAntecipada<ResultadoLeitura>;
  Leitura leitura(
      nomes.size(),
      [&]() -> Leitura::Leitor {
        // Each call of the factory makes its own LeitorDeEntradas. The size, read and prepare
        // functions it returns all share that reader through the pointer.
        auto leitor = std::make_shared<LeitorDeEntradas>(caminhoPasta, tipo, incluirProdutos);
        return {[leitor, &nomes](std::size_t i) { return leitor->Tamanho(nomes[i]); },
                [leitor, &nomes](std::size_t i) { return LerCapturando(*leitor, nomes[i]); },
                [leitor, &nomes](std::size_t primeiro, std::size_t quantos) {
                  leitor->Preparar(std::span(nomes).subspan(primeiro, quantos));
                }};
      },
      threadsDeLeitura, LimitesPorLote(threadsDeLeitura, fiscal::TLeituraEmLote::kArquivosPorLote));

  std::unordered_set<std::string> chavesCanceladas;
  // Passed to each AcrescentarInutilizacao call, so one count spans every inutilization file of
  // the run.
  std::int64_t numerosInutilizados = 0;
  for (std::size_t i = 0; i < leitura.Quantidade(); ++i) {
    if (cancelar.load()) return {FimImportacao::Cancelada, {}};
    const std::string& nome = nomes[i];
    ResultadoLeitura lido = leitura.Proximo();
    // A failure returns at once, and rows appended from earlier files stay in cdsXML.
    if (lido.erro) return {FimImportacao::Erro, MensagemErroImportacao(nome, *lido.erro)};
    try {
      if (const auto* documento = std::get_if<DocumentoLido>(&lido.conteudo)) {
        AcrescentarDocumento(cdsXML, *documento);
      } else if (const auto* cancelamento = std::get_if<CancelamentoLido>(&lido.conteudo)) {
        chavesCanceladas.insert(cancelamento->chave);
      } else if (const auto* inutilizacao = std::get_if<InutilizacaoLida>(&lido.conteudo)) {
        AcrescentarInutilizacao(cdsXML, *inutilizacao, numerosInutilizados);
      }
    } catch (const std::exception& erro) {
      return {FimImportacao::Erro, MensagemErroImportacao(nome, erro.what())};
    }
    observador.ProcessarEventos();
  }
  // Applied only after the loop, so a cancellation file sorted before its document still marks
  // that document's rows.
  MarcarCanceladas(cdsXML, chavesCanceladas);
  return {FimImportacao::Completa, {}};
}

}  // namespace ruz::engine
