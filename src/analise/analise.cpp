/*
 * Builds an Analise in two passes over the comparison table. The first pass reads each row once
 * through LerLinha, records its category, feeds its numbers to the gap collector and keeps a
 * compact LinhaResumida. The second pass adds every row to its category's row count and the
 * overall one, and adds values only on a document's first row, found through DocumentosVistos. The
 * cancellation receipts of the complement are registered last, then the gaps and their counts are
 * copied into the summary.
 */
#include "analise/analise.h"

#include "analise/documentos_vistos.h"
#include "analise/linha_lida.h"
#include "analise/numeros_da_linha.h"

namespace ruz::analise {
namespace {

// What the summary needs of a row once it has been read.
struct LinhaResumida {
  std::uint64_t documento = 0;  // the hash of its document
  // Set when the previous row has the same key, number and series, so runs of item rows skip the
  // hash table lookup in the second pass.
  bool mesmoDocumentoDaAnterior = false;
  base::Currency valorXML;
  base::Currency valorBanco;
  base::Currency valorBancoInut;
};

void Somar(TotaisDaCategoria& totais, const LinhaResumida& linha) {
  ++totais.documentos;
  totais.valorXML = totais.valorXML + linha.valorXML;
  totais.valorBanco = totais.valorBanco + linha.valorBanco;
  totais.valorBancoInut = totais.valorBancoInut + linha.valorBancoInut;
}

}  // namespace

Analise Analisar(const table::WorkingTable& comparacao,
                 const table::ComplementoDaComparacao& complemento, TipoDeDocumento tipo) {
  Analise analise;
  Resumo& resumo = analise.resumo;
  ColetorDeNumeros coletor;
  // A closed table counts as empty, so no row is read and no category or summary line is produced
  // from it.
  const std::size_t linhas = comparacao.IsOpen() ? comparacao.RowCount() : 0;
  analise.categorias.reserve(linhas);

  // Reading the rows first and counting the documents after keeps the documents seen out of the
  // way of the table's data in the processor's caches.
  std::vector<LinhaResumida> resumidas;
  resumidas.reserve(linhas);
  detail::LinhaLida anterior;
  for (std::size_t posicao = 0; posicao < linhas; ++posicao) {
    detail::LinhaLida linha = detail::LerLinha(comparacao, posicao);
    analise.categorias.push_back(detail::CategoriaDe(linha));
    detail::RegistrarNumeros(linha, tipo, coletor);
    resumidas.push_back({detail::HashDoDocumento(linha),
                         posicao > 0 && detail::MesmoDocumento(linha, anterior), linha.valorXML,
                         linha.valorBanco, linha.valorBancoInut});
    anterior = std::move(linha);
  }

  detail::DocumentosVistos documentos(comparacao, linhas);
  for (std::size_t posicao = 0; posicao < linhas; ++posicao) {
    const LinhaResumida& linha = resumidas[posicao];
    TotaisDaCategoria& totais =
        resumo.porCategoria[static_cast<std::size_t>(analise.categorias[posicao])];
    ++totais.linhas;
    ++resumo.geral.linhas;
    // A document's values are added once, in the category of its first row; its later rows only
    // raise the row counts.
    if (!linha.mesmoDocumentoDaAnterior && documentos.Primeira(linha.documento, posicao)) {
      Somar(totais, linha);
      Somar(resumo.geral, linha);
    }
  }
  detail::RegistrarCupons(complemento, tipo, coletor);
  analise.lacunas = coletor.Lacunas();
  resumo.ocorrencias = complemento.ocorrencias.size();
  resumo.faixasAusentes = analise.lacunas.Faixas();
  resumo.numerosAusentes = analise.lacunas.NumerosAusentes();
  return analise;
}

}  // namespace ruz::analise
