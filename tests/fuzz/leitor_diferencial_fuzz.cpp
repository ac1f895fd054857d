// Arbitrary text and questions through the indexed tag scanner and through the plain-search one
// it replaced (tests/fiscal/leitor_referencia.h): every group, field and attribute must be the
// same. A difference, a crash or a sanitizer report is a fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/errors.h"
#include "fiscal/leitor.h"
#include "leitor_referencia.h"

namespace {

using ruz::fiscal::TfcTipoCampo;
using ruz::fiscal::TLeitor;

void Exige(bool condicao) {
  if (!condicao) __builtin_trap();
}

// The attribute as the product gives it, or "!" when reverting its references fails.
std::string Revertido(const std::string& trecho) {
  try {
    return trecho.empty() ? trecho : ruz::fiscal::ReverterFiltroTextoXML(trecho);
  } catch (const ruz::base::ConversionError&) {
    return "!";
  }
}

std::string Atributo(const TLeitor& leitor, const std::string& nome, const std::string& tag) {
  try {
    return leitor.rAtributo(nome, tag).AsString();
  } catch (const ruz::base::ConversionError&) {
    return "!";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider entrada(data, size);
  TLeitor novo;
  ruz::fiscal::referencia::Leitor antigo;
  const auto arquivo = [&](const std::string& texto) {
    novo.Arquivo = texto;
    antigo.Arquivo = texto;
  };
  arquivo(entrada.ConsumeRandomLengthString(400));
  for (int pergunta = 0; pergunta < 24 && entrada.remaining_bytes() > 0; ++pergunta) {
    const int acao = entrada.ConsumeIntegralInRange(0, 6);
    const std::string a = entrada.ConsumeRandomLengthString(20);
    const std::string b = entrada.ConsumeRandomLengthString(20);
    switch (acao) {
      case 0:
        arquivo(a + b);
        break;
      case 1:
        novo.Grupo = a;
        antigo.Grupo = a;
        break;
      case 2:
        novo.Grupo = novo.Arquivo;
        antigo.Grupo = antigo.Arquivo;
        break;
      case 3:
      case 4: {
        const int nivel = entrada.ConsumeIntegralInRange(1, 9);
        const int item = entrada.ConsumeIntegralInRange(-1, 5);
        Exige(novo.rExtrai(nivel, a, b, item) == antigo.rExtrai(nivel, a, b, item));
        Exige(novo.Grupo == antigo.Grupo);
        break;
      }
      case 5:
        Exige(Atributo(novo, a, b) == Revertido(antigo.Atributo(a, b)));
        break;
      default:
        Exige(novo.rCampo(TfcTipoCampo::tcEsp, a, b).AsString() == antigo.Campo(a, b));
    }
  }
  return 0;
}
