#pragma once

// Letter case of the ASCII letters only, as file formats, SQL names and XML tags compare it:
// every other byte (UTF-8 sequences, Windows-1252 accented letters) keeps its value.

#include <string>
#include <string_view>

namespace ruz::base {

constexpr char MaiusculaAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char MinusculaAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string MaiusculasAscii(std::string_view texto);

// Equal but for the letter case of the ASCII letters.
bool IguaisSemCaixaAscii(std::string_view a, std::string_view b);

}  // namespace ruz::base
