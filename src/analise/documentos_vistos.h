#pragma once

// Which rows of a comparison table are the first of their document, so that a document counts
// once however many item rows it has. Internal to the analysis.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analise/linha_lida.h"
#include "table/working_table.h"

namespace ruz::analise::detail {

// What tells one document from another: its key, its number and its series (either side's).
bool MesmoDocumento(const LinhaLida& linha, const LinhaLida& outra);
std::uint64_t HashDoDocumento(const LinhaLida& linha);

// The documents seen, by the hash of each (HashDoDocumento) and its first row: a row whose hash
// matches is read again, with that first row, to confirm the match. Counting 100,000 documents
// costs no allocation per document, and the rows are read again only for real repeats.
class DocumentosVistos {
 public:
  DocumentosVistos(const table::WorkingTable& tabela, std::size_t linhas);

  // Whether the document of the row at `posicao`, of hash `hash`, is seen for the first time.
  bool Primeira(std::uint64_t hash, std::size_t posicao);

 private:
  bool MesmoDocumentoNasLinhas(std::size_t posicao, std::size_t outra) const;
  void Posicionar(std::size_t indice);

  const table::WorkingTable& tabela_;
  std::vector<std::uint64_t> hashes_;   // of each document
  std::vector<std::size_t> primeiras_;  // the first row of each document
  // Open addressing over a power of two: 1 + the index of a document, 0 when free.
  std::vector<std::uint32_t> espalhamento_;
};

}  // namespace ruz::analise::detail
