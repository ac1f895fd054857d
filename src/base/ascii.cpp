/*
 * Applies the header's per-character ASCII case mappings to whole strings, leaving every other
 * byte unchanged.
 */
#include "base/ascii.h"

#include <algorithm>

namespace ruz::base {

std::string MaiusculasAscii(std::string_view texto) {
  std::string maiusculas(texto);
  std::transform(maiusculas.begin(), maiusculas.end(), maiusculas.begin(), MaiusculaAscii);
  return maiusculas;
}

// The four-iterator std::equal is false when the lengths differ.
bool IguaisSemCaixaAscii(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return MinusculaAscii(x) == MinusculaAscii(y); });
}

}  // namespace ruz::base
