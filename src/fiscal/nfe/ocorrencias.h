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
// the parent's length overall.
class TOcorrencias {
 public:
  // `pai` must outlive the walk.
  TOcorrencias(std::string_view pai, std::string_view tag);

  // The next occurrence, or the empty text when there is none.
  std::string Proxima();

 private:
  // Next position of the mark at or after inicio_, from the cached one while it lies ahead.
  std::size_t Proximo(const std::string& marca, std::size_t& cache) const;

  std::string_view pai_;
  std::string tag_;
  std::string fechamento_;      // "</tag>"
  std::string fechamentoDois_;  // "</tag:"
  std::size_t inicio_ = 0;      // where the text left by the skipped occurrences starts
  bool primeira_ = true;
  std::size_t cacheFechamento_;
  std::size_t cacheFechamentoDois_;
  // Finds each occurrence in the one piece of the parent that rExtrai would look at.
  TLeitor leitor_;
};

}  // namespace ruz::fiscal::nfe
