#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fiscal/leitor.h"

namespace ruz::fiscal::nfe {

// The occurrences of a repeated group inside its parent group's text, one after the other:
// call n of Proxima gives what TLeitor::rExtrai(nivel, tag, "", n) gives when the parent is
// the group at level nivel - 1. rExtrai finds occurrence n by skipping n - 1 closing tags from
// the start of the parent, so reading every occurrence that way takes time quadratic in their
// number; here each one is found from where the previous one ended, in time proportional to
// their number, with the parent's tag index.
class TOcorrencias {
 public:
  TOcorrencias(const TTexto& pai, std::string_view tag);
  TOcorrencias(std::string_view pai, std::string_view tag) : TOcorrencias(TTexto(pai), tag) {}

  // The next occurrence (a piece of the parent), or the empty text when there is none.
  TTexto Proxima();

 private:
  // First closing tag "</tag" + fim in the parent from `de`, relative to the parent; npos if
  // none.
  std::size_t Fechamento(char fim, std::size_t de) const;

  TTexto pai_;
  std::string tag_;
  TProcuraTag tags_;
  std::size_t inicio_ = 0;  // where the text left by the skipped occurrences starts
  bool primeira_ = true;
};

}  // namespace ruz::fiscal::nfe
