// Arbitrary bytes through the CF-e loading path: the file decoding and the reader. A conversion
// error is the expected answer to malformed text; any other failure (another exception, a
// crash, a sanitizer report, a broken invariant below) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/text_encoding.h"
#include "fiscal/arquivo_texto.h"
#include "fiscal/cfe/cfe.h"

namespace {

using ruz::fiscal::cfe::TCFe;

void Exige(bool condicao) {
  if (!condicao) __builtin_trap();
}

std::size_t Ocorrencias(std::string_view texto, std::string_view trecho) {
  std::size_t n = 0;
  for (std::size_t p = texto.find(trecho); p != std::string_view::npos;
       p = texto.find(trecho, p + 1)) {
    ++n;
  }
  return n;
}

// Every line ends in CR LF, no break stands alone and no NUL is left.
void ConfereTexto(const std::string& texto) {
  Exige(texto.find('\0') == std::string::npos);
  Exige(texto.empty() || texto.ends_with("\r\n"));
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '\r') Exige(i + 1 < texto.size() && texto[i + 1] == '\n');
    if (texto[i] == '\n') Exige(i > 0 && texto[i - 1] == '\r');
  }
  if (ruz::base::DetectByteOrderMark(texto) == ruz::base::ByteOrderMark::kNone) {
    Exige(ruz::fiscal::TextoDoDocumento(texto) == texto);
  }
}

void Le(TCFe& cfe, const std::string& texto) {
  try {
    cfe.SetXMLString(texto);
  } catch (const ruz::base::ConversionError&) {
    Exige(cfe.XMLOriginal().empty());
    return;
  }
  Exige(cfe.XMLOriginal() == texto);
  // Every item read is an item element taken out of the text.
  Exige(cfe.Det.Count() <= Ocorrencias(texto, "<det nItem="));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ConfereTexto(ruz::fiscal::TextoDoDocumento(bytes));
  TCFe cfe;
  Le(cfe, bytes);
  return 0;
}
