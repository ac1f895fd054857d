#pragma once

#include <string>
#include <string_view>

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

  std::string Proximo();

 private:
  // First position of `marca` in sobra_ + resto_, or npos.
  std::size_t Procura(std::string_view marca) const;
  // Characters [inicio, inicio + tamanho) of sobra_ + resto_.
  std::string Trecho(std::size_t inicio, std::size_t tamanho) const;

  // The region without its CR LF pairs, when it had any.
  std::string semCRLF_;
  // Text before earlier items that was left in place; holds neither mark.
  std::string sobra_;
  // The rest of the region, not yet looked at past its first item.
  std::string_view resto_;
};

}  // namespace ruz::fiscal::nfe
