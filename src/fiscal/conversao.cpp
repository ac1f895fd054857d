/*
 * Case-insensitive text comparison, lookups over plain text lists by index, and the model-prefix
 * and layout-version conversions, which use no code table. The header's template lookups call
 * TextoIgualSemCaixa for every comparison they make.
 */
#include "fiscal/conversao.h"

#include <algorithm>

namespace ruz::fiscal {
namespace {

// Only A-Z change, so the bytes of accented UTF-8 letters must match exactly.
char MinusculaAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool TextoIgualSemCaixa(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b,
                            [](char x, char y) { return MinusculaAscii(x) == MinusculaAscii(y); });
}

int StrToEnumerado2(bool& ok, std::string_view s, std::span<const std::string_view> texts) {
  ok = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (TextoIgualSemCaixa(s, texts[i])) {
      ok = true;
      return static_cast<int>(i);
    }
  }
  // 0 is also a valid index, so only ok tells a miss from a match on the first text.
  return 0;
}

std::string EnumeradoToStr2(int t, std::span<const std::string_view> texts) {
  if (t < 0 || static_cast<std::size_t>(t) >= texts.size()) return {};
  return std::string(texts[static_cast<std::size_t>(t)]);
}

std::string ModeloDFToPrefixo(TfcModeloDF t) {
  return t == TfcModeloDF::moNFCe ? "NFCe" : "NFe";
}

double VersaoDFToDbl(TfcVersaoDF t) {
  switch (t) {
    case TfcVersaoDF::ve200:
      return 2.00;
    case TfcVersaoDF::ve300:
      return 3.00;
    case TfcVersaoDF::ve310:
      return 3.10;
  }
  return 0;
}

TfcVersaoDF DblToVersaoDF(bool& ok, double d) {
  ok = true;
  // 3.05 gives ve300. NaN fails both tests and gives ve310.
  if (d < 3.00) return TfcVersaoDF::ve200;
  if (d < 3.10) return TfcVersaoDF::ve300;
  return TfcVersaoDF::ve310;
}

}  // namespace ruz::fiscal
