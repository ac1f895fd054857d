#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/texto_indexado.h"

namespace ruz::fiscal::nfe {

// Cuts the item lines of an NF-e out of its text one by one, the way the reader walks them.
//
// The remaining text starts as the part of the document from the first "<det nItem=" up to,
// not including, the first "<total" (nothing when either is missing or the total comes
// first), with every CR LF pair removed. Each call to Proximo takes the text from the first
// "<det nItem=" of the remaining text through its first "</det>", removes that piece (and only
// it: whatever stood before it stays in the remaining text) and returns it. When the remaining
// text has no such piece (no start, no end, or an end before the start) it returns the empty
// text, and so on every later call.
//
// The remaining text is kept as the text left over from earlier cuts plus an untouched tail of
// the region, so every search starts where the last cut ended and a document with thousands of
// lines is cut in time proportional to its length.
class TRecorteItens {
 public:
  // `documento` must outlive the cutter: a region without CR LF is read where it is.
  explicit TRecorteItens(std::string_view documento);
  // The same for a text of the tag scanner: its tag index finds the marks that bound the region,
  // instead of a search through the text.
  explicit TRecorteItens(const TTexto& documento);

  std::string Proximo();
  // Where the piece the last Proximo gave is written whole in the document, or npos when it is
  // not (its CR LF pairs were removed, or it joins text left over from earlier cuts).
  std::size_t PosicaoNoDocumento() const { return posicao_; }

 private:
  // The region is documento[inicio, fim) when both marks were found in that order.
  void Delimitar(std::string_view documento, std::size_t inicio, std::size_t fim);
  // First position of `marca` in sobra_ + resto_, or npos.
  std::size_t Procura(std::string_view marca) const;
  // Characters [inicio, inicio + tamanho) of sobra_ + resto_.
  std::string Trecho(std::size_t inicio, std::size_t tamanho) const;

  // Where the piece [posicao, posicao + tamanho) of the region is in the document, or npos when
  // a CR LF pair was removed inside it.
  std::size_t NoDocumento(std::size_t posicao, std::size_t tamanho) const;

  std::size_t inicioRegiao_ = 0;
  // The region of the items: in the document, or semCRLF_.
  std::string_view regiao_;
  // The region without its CR LF pairs, when it had any, and where each pair was removed.
  std::string semCRLF_;
  std::vector<std::size_t> cortes_;
  std::size_t posicao_ = std::string_view::npos;
  // Text before earlier items that was left in place; holds neither mark.
  std::string sobra_;
  // The rest of the region, not yet looked at past its first item.
  std::string_view resto_;
};

}  // namespace ruz::fiscal::nfe
