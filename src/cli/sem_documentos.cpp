/*
 * Builds the stderr warning for a run whose comparison found no document of the chosen kind.
 * SemDocumentosDoTipo detects the case from the row counts. AvisoSemDocumentos names the kind and
 * the folder. For a complete reading it then lists what the folder's files were, one phrase per
 * finding kind through Arquivos, plus any cancellation receipts.
 */
#include "cli/sem_documentos.h"

#include <vector>

namespace ruz::cli {
namespace {

using table::TipoOcorrencia;

// What the findings of one kind say about the files they are.
std::string Arquivos(TipoOcorrencia tipo, std::size_t quantidade,
                     analise::TipoDeDocumento conferido) {
  switch (tipo) {
    case TipoOcorrencia::ArquivoIlegivel:
      return Quantos(quantidade, "arquivo ilegível", "arquivos ilegíveis");
    case TipoOcorrencia::ArquivoCompactado:
      return Quantos(quantidade, "arquivo compactado que não pôde ser lido",
                     "arquivos compactados que não puderam ser lidos");
    case TipoOcorrencia::NaoEhDocumento:
      return Quantos(quantidade, "arquivo que não é documento fiscal",
                     "arquivos que não são documentos fiscais");
    case TipoOcorrencia::OutroTipo:
      // When SAT was the kind checked, the other documents found are NF-e/NFC-e; for any other
      // checked kind they are named as CF-e SAT or model 55 NF-e.
      return conferido == analise::TipoDeDocumento::SAT
                 ? Quantos(quantidade, "documento de NF-e/NFC-e", "documentos de NF-e/NFC-e")
                 : Quantos(quantidade, "documento de outro tipo (CF-e SAT ou NF-e de modelo 55)",
                           "documentos de outro tipo (CF-e SAT ou NF-e de modelo 55)");
    case TipoOcorrencia::Homologacao:
      return Quantos(quantidade, "documento de homologação (teste)",
                     "documentos de homologação (teste)");
    default:
      return Quantos(quantidade, "ocorrência", "ocorrências") + " \"" +
             std::string(table::NomeDoTipo(tipo)) + "\"";
  }
}

}  // namespace

bool SemDocumentosDoTipo(const analise::Resumo& resumo) {
  // Equal counts mean no row has an XML side; a comparison with no rows at all also gives true.
  return resumo.geral.linhas == resumo.Da(analise::Categoria::SoNoBanco).linhas;
}

std::string AvisoSemDocumentos(const Opcoes& opcoes, const ResumoFinal& resumo) {
  std::string aviso = "Atenção: nenhum documento do tipo " +
                      std::string(DescricaoDoTipo(resumo.tipo)) + " na pasta \"" + opcoes.pastaXML +
                      "\"";
  if (opcoes.modo == engine::ModoLeitura::Classica) {
    return aviso +
           ". A leitura clássica lê só os *.xml da própria pasta, pelo nome; a completa "
           "(--modo completo) diz o que cada arquivo é.";
  }
  std::vector<std::string> partes;
  std::size_t ocorrencias = 0;
  // Finding counts are indexed by the TipoOcorrencia value, and kinds with zero files are skipped.
  // Only findings, not cancellation receipts, count toward the --ocorrencias hint below.
  for (std::size_t i = 0; i < kTiposDeOcorrencia; ++i) {
    if (resumo.ocorrencias[i] == 0) continue;
    partes.push_back(Arquivos(static_cast<TipoOcorrencia>(i), resumo.ocorrencias[i], resumo.tipo));
    ocorrencias += resumo.ocorrencias[i];
  }
  if (resumo.cuponsDeCancelamento > 0) {
    partes.push_back(
        Quantos(resumo.cuponsDeCancelamento, "cupom de cancelamento", "cupons de cancelamento"));
  }
  if (partes.empty()) {
    return aviso + ": nenhum arquivo XML, nem ZIP com XML, na pasta ou nas suas subpastas.";
  }
  aviso += ": ";
  for (std::size_t i = 0; i < partes.size(); ++i) {
    // Joins the phrases as a Portuguese list: three parts give "a, b e c", two give "a e b" and
    // one stands alone.
    if (i > 0) aviso += i + 1 == partes.size() ? " e " : ", ";
    aviso += partes[i];
  }
  aviso += ".";
  // The hint appears only when there were findings and no findings file was asked for.
  if (ocorrencias > 0 && !opcoes.ocorrencias) {
    aviso += " A lista dos arquivos sai com --ocorrencias ARQUIVO.csv.";
  }
  return aviso + " Confira a pasta (--xml) e o tipo (--tipo).";
}

}  // namespace ruz::cli
