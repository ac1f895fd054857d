/*
 * Imports a folder's sources into the XML table and records problems as occurrences instead of
 * stopping. ImportarPastaCompleta lists the sources, reads them ahead through LeituraAntecipada
 * and LeitorCompleto, and hands each result, in listing order, to one Consolidacao. That class
 * keeps per-key state, the aliases a file writes, excluded keys and (series, number) pairs. It
 * adds rows as documents arrive and holds cancellations back. Concluir, called once after the last
 * file, resolves the cancellations and rewrites each row's situation.
 */
#include "engine/importacao_completa.h"

#include <algorithm>
#include <map>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "engine/leitura_antecipada.h"
#include "engine/leitura_completa.h"
#include "engine/linhas_xml.h"
#include "engine/origens.h"
#include "fiscal/arquivo_texto.h"
#include "fiscal/leitura_em_lote.h"
#include "table/tabelas.h"

namespace ruz::engine {
namespace {

using table::CamposXML;
using table::Ocorrencia;
using table::TipoOcorrencia;
using table::WorkingTable;

std::string Numero(long long valor) {
  return std::to_string(valor);
}

// What the documents read so far say about each key, and the rows the import makes of them.
class Consolidacao {
 public:
  // Holds references to the table and the complement, so it must not outlive either of them.
  Consolidacao(WorkingTable& cdsXML, table::ComplementoDaComparacao& complemento)
      : cdsXML_(cdsXML), complemento_(complemento) {}

  // What the document `arquivo` gave.
  void Acrescentar(const std::string& arquivo, LidoCompleto& lido) {
    // Every occurrence raised while this file is handled names arquivo_. Cancellations copy it
    // because they are resolved later, in Concluir.
    arquivo_ = arquivo;
    for (Ocorrencia& ocorrencia : lido.ocorrencias) Ocorrer(std::move(ocorrencia));
    for (std::string& chave : lido.chavesExcluidas) excluidas_.insert(std::move(chave));
    for (const DocumentoCompleto& documento : lido.documentos) Documento(documento);
    if (lido.inutilizacao) Inutilizacao(*lido.inutilizacao);
    // Cancellations are only stored here, so one that comes before its document in the folder
    // still finds it.
    for (CancelamentoDeChave& cancelamento : lido.cancelamentos) {
      cancelamentos_.push_back({std::move(cancelamento), arquivo_});
    }
    if (lido.cupomDeCancelamento) {
      complemento_.cuponsDeCancelamento.push_back(std::move(*lido.cupomDeCancelamento));
    }
  }

  // Cancellations go to every row of their key, wherever they were in the folder; then every
  // row takes its key's situation.
  void Concluir() {
    for (const auto& [cancelamento, arquivo] : cancelamentos_) {
      const std::vector<Chave*> chaves = Encontrar(cancelamento.chave);
      if (chaves.empty()) {
        // A cancellation whose key matches no row is reported, unless some read excluded that key;
        // in that case it is dropped silently.
        if (!excluidas_.contains(cancelamento.chave)) {
          Ocorrer({TipoOcorrencia::SemDocumento, arquivo, cancelamento.chave, std::nullopt,
                   "cancelamento de uma nota que nenhum XML da pasta traz"});
        }
        continue;
      }
      for (Chave* chave : chaves) chave->situacao = kSituacaoCancelada;
      if (!cancelamento.chaveSubstituta.empty()) {
        // front() is the key's own row when it has one; otherwise it is the first row that wrote
        // the key.
        Ocorrer({TipoOcorrencia::Substituicao, arquivo, cancelamento.chave, chaves.front()->numero,
                 "NFC-e cancelada por substituição; a nota substituta é a de chave " +
                     cancelamento.chaveSubstituta});
      }
    }
    table::Field campoChave = cdsXML_.FieldAt(CamposXML::Chave);
    table::Field campoSituacao = cdsXML_.FieldAt(CamposXML::Situacao);
    for (cdsXML_.First(); !cdsXML_.Eof(); cdsXML_.Next()) {
      const auto chave = chaves_.find(campoChave.AsText());
      // Rows whose key is not in chaves_ keep their situation, and rows that already hold the
      // right one are not edited.
      if (chave == chaves_.end() || campoSituacao.AsText() == chave->second.situacao) continue;
      cdsXML_.Edit();
      campoSituacao.SetText(chave->second.situacao);
      cdsXML_.Post();
    }
  }

 private:
  // A row key's state. situacao comes from the first document read; the first later document with
  // a response replaces it once, and only when the first had none.
  struct Chave {
    std::string situacao;
    std::string arquivo;  // the file whose document is the row
    int numero = 0;
    bool comResposta = false;
  };

  // The rows' keys that a key an event names stands for: itself, and those of the rows whose
  // files write it.
  std::vector<Chave*> Encontrar(const std::string& chave) {
    // Example: a cancellation names K1, and the file whose row key is K2 wrote K1. The result
    // holds K2's entry, plus K1's own entry if K1 is a row key. Pointers are compared, so a row
    // reached both ways appears only once.
    std::vector<Chave*> chaves;
    if (const auto achada = chaves_.find(chave); achada != chaves_.end()) {
      chaves.push_back(&achada->second);
    }
    const auto [de, ate] = apelidos_.equal_range(chave);
    for (auto apelido = de; apelido != ate; ++apelido) {
      // at() always finds the key, because Documento leaves every key it puts in apelidos_ in
      // chaves_, either found there or inserted.
      Chave* outra = &chaves_.at(apelido->second);
      if (std::find(chaves.begin(), chaves.end(), outra) == chaves.end()) chaves.push_back(outra);
    }
    return chaves;
  }

  void Documento(const DocumentoCompleto& completo) {
    const DocumentoLido& documento = completo.documento;
    // Each (written key, row key) pair is recorded once, including a pair whose written key equals
    // the row key. Encontrar's pointer check keeps such a row from appearing twice.
    for (const std::string& escrita : completo.chavesEscritas) {
      const auto [de, ate] = apelidos_.equal_range(escrita);
      const bool conhecido = std::any_of(
          de, ate, [&documento](const auto& apelido) { return apelido.second == documento.chave; });
      if (!conhecido) apelidos_.emplace(escrita, documento.chave);
    }
    const std::string situacao = documento.situacao.value_or("");
    if (const auto existente = chaves_.find(documento.chave); existente != chaves_.end()) {
      Chave& chave = existente->second;
      Ocorrer({TipoOcorrencia::ChaveRepetida, arquivo_, documento.chave, documento.numero,
               "a mesma nota já foi lida em " + chave.arquivo + "; este arquivo não gera linha"});
      // A repeated key makes no row. It only lends its situation when it has a response and the
      // stored entry does not, so the first document with a response wins.
      if (completo.comResposta && !chave.comResposta) {
        chave.situacao = situacao;
        chave.comResposta = true;
      }
      return;
    }
    chaves_.emplace(documento.chave,
                    Chave{situacao, arquivo_, documento.numero, completo.comResposta});
    const auto numero = std::make_pair(completo.serie, documento.numero);
    // A repeated (series, number) pair is reported but still makes a row. numeros_ keeps the first
    // document, so every later repeat names that one.
    if (const auto outro = numeros_.find(numero); outro != numeros_.end()) {
      Ocorrer({TipoOcorrencia::NumeroRepetido, arquivo_, documento.chave, documento.numero,
               "o número " + Numero(documento.numero) + " da série " + Numero(completo.serie) +
                   " também está na nota de chave " + outro->second.first + " (" +
                   outro->second.second + ")"});
    } else {
      numeros_.emplace(numero, std::make_pair(documento.chave, arquivo_));
    }
    AcrescentarDocumento(cdsXML_, documento);
  }

  void Inutilizacao(const InutilizacaoLida& inutilizacao) {
    // Only these two errors become occurrences; any other exception leaves the import.
    try {
      AcrescentarInutilizacao(cdsXML_, inutilizacao, numerosInutilizados_);
    } catch (const LimiteDeInutilizacoes& erro) {
      Ocorrer({TipoOcorrencia::LimiteInutilizacao, arquivo_, inutilizacao.chave, std::nullopt,
               erro.what()});
    } catch (const FaixaInvalida& erro) {
      Ocorrer({TipoOcorrencia::ArquivoIlegivel, arquivo_, inutilizacao.chave, std::nullopt,
               erro.what()});
    }
  }

  void Ocorrer(Ocorrencia ocorrencia) { complemento_.ocorrencias.push_back(std::move(ocorrencia)); }

  WorkingTable& cdsXML_;
  table::ComplementoDaComparacao& complemento_;
  std::string arquivo_;
  std::unordered_map<std::string, Chave> chaves_;
  // A key a file writes (its Id, its protocol's) -> the keys of the rows of the files that
  // write it, where they differ.
  std::unordered_multimap<std::string, std::string> apelidos_;
  std::unordered_set<std::string> excluidas_;
  // (series, number) -> (key, file) of the first document with them.
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> numeros_;
  std::vector<std::pair<CancelamentoDeChave, std::string>> cancelamentos_;
  std::int64_t numerosInutilizados_ = 0;
};

}  // namespace

ResultadoImportacao ImportarPastaCompleta(const std::filesystem::path& pasta, TipoXML tipo,
                                          bool incluirProdutos, WorkingTable& cdsXML,
                                          table::ComplementoDaComparacao& complemento,
                                          ObservadorReconciliacao& observador,
                                          const std::atomic<bool>& cancelar,
                                          unsigned threadsDeLeitura) {
  // Cleared first, so nothing from an earlier run stays in the complement.
  complemento = {};
  OrigensDaPasta lista;
  try {
    lista = ListarOrigens(pasta, fiscal::kTamanhoMaximoArquivo);
  } catch (const std::filesystem::filesystem_error& erro) {
    return {FimImportacao::Erro, MensagemPastaIlegivel(pasta, erro)};
  }
  // Listing problems come first among the occurrences, ahead of any found while reading.
  complemento.ocorrencias = std::move(lista.ocorrencias);
  const std::vector<Origem>& origens = lista.origens;

  using Leitura = LeituraAntecipada<LidoCompleto>;
  Leitura leitura(
      origens.size(),
      [&]() -> Leitura::Leitor {
        auto leitor = std::make_shared<LeitorCompleto>(tipo, incluirProdutos);
        return {[leitor, &origens](std::size_t i) { return leitor->Tamanho(origens[i]); },
                [leitor, &origens](std::size_t i) { return leitor->Ler(origens[i]); },
                [leitor, &origens](std::size_t primeiro, std::size_t quantos) {
                  leitor->Preparar(std::span(origens).subspan(primeiro, quantos));
                }};
      },
      threadsDeLeitura, LimitesPorLote(threadsDeLeitura, fiscal::TLeituraEmLote::kArquivosPorLote));

  Consolidacao consolidacao(cdsXML, complemento);
  for (std::size_t i = 0; i < leitura.Quantidade(); ++i) {
    // A cancelled run returns before Concluir. Its rows keep the situations the documents gave,
    // and no cancellation is applied.
    if (cancelar.load()) return {FimImportacao::Cancelada, {}};
    LidoCompleto lido = leitura.Proximo();
    consolidacao.Acrescentar(origens[i].nome, lido);
    observador.ProcessarEventos();
  }
  consolidacao.Concluir();
  return {FimImportacao::Completa, {}};
}

}  // namespace ruz::engine
