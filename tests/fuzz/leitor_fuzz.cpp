// Arbitrary bytes through the tag scanner: group extraction at several levels, every field
// kind, attributes, CNPJ/CPF and entity reversal. Conversion errors are expected answers to
// malformed text; anything else that goes wrong (a crash, a sanitizer report, a broken
// invariant below) is a fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "fiscal/leitor.h"

namespace {

using ruz::fiscal::TfcTipoCampo;
using ruz::fiscal::TLeitor;
using ruz::fiscal::TValorCampo;

// __builtin_trap stops the process on the spot, and libFuzzer reports that as a crash along with
// the input that caused it, so a broken check needs no message of its own.
void Exige(bool condicao) {
  if (!condicao) __builtin_trap();
}

// Strips bytes at or below the space from both ends, which covers controls as well as blanks. The
// cast to unsigned char keeps bytes from 0x80 up from reading as negative and being stripped too;
// for example "\t det\n" becomes "det".
std::string_view Aparado(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Only ConversionError is swallowed, since it is an accepted answer to malformed text; any other
// exception escapes and the fuzzer counts it as a fault.
template <typename F>
void Tenta(F&& f) {
  try {
    f();
  } catch (const ruz::base::ConversionError&) {
  }
}

// Each conversion gets its own Tenta, so one that fails does not skip the others; a double that
// does convert must also be finite.
void Converte(const TValorCampo& v) {
  Tenta([&] { (void)v.AsInteger(); });
  Tenta([&] { Exige(std::isfinite(v.AsDouble())); });
  Tenta([&] { (void)v.AsCurrency(); });
  Tenta([&] { (void)v.AsDateTime(); });
  Tenta([&] { (void)v.AsString(); });
}

void LeCampos(const TLeitor& leitor, const std::string& tag, const std::string& parada) {
  // The loop runs one step past tcDatVcto, so a kind value beyond that enumerator is also handed
  // to rCampo.
  for (int tipo = 0; tipo <= static_cast<int>(TfcTipoCampo::tcDatVcto) + 1; ++tipo) {
    Tenta([&] {
      const TValorCampo v = leitor.rCampo(static_cast<TfcTipoCampo>(tipo), tag, parada);
      if (static_cast<TfcTipoCampo>(tipo) == TfcTipoCampo::tcEsp) {
        // A tcEsp answer must appear verbatim inside the current group.
        Exige(leitor.Grupo.find(v.AsString()) != std::string::npos);
      }
      Converte(v);
    });
  }
  Tenta([&] { (void)leitor.rCampoCNPJCPF(parada); });
}

// After rExtrai, Grupo must hold exactly what it returned; a non-empty group must start with "<"
// plus the trimmed start tag and must occur inside the text it was cut from.
void Extrai(TLeitor& leitor, int nivel, const std::string& inicio, const std::string& fim, int item,
            const std::string& fonte) {
  const std::string grupo = leitor.rExtrai(nivel, inicio, fim, item);
  Exige(grupo == leitor.Grupo);
  if (!grupo.empty()) {
    Exige(grupo.rfind("<" + std::string(Aparado(inicio)), 0) == 0);
    Exige(fonte.find(grupo) != std::string::npos);
  }
}

// Finds the 1-based start of the last match, or 0 when there is none or sub is empty. It steps by
// p + 1 so overlapping matches count: "aa" in "aaa" matches at 0 and 1 and gives 2.
std::size_t PosLastIngenuo(std::string_view sub, std::string_view s) {
  std::size_t ultima = 0;
  if (sub.empty()) return 0;
  for (std::size_t p = s.find(sub); p != std::string_view::npos; p = s.find(sub, p + 1)) {
    ultima = p + 1;
  }
  return ultima;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider entrada(data, size);
  // The parameters are read first in a fixed order, and every byte left over becomes the document.
  const std::string tag1 = entrada.ConsumeRandomLengthString(24);
  const std::string tag2 = entrada.ConsumeRandomLengthString(24);
  const std::string campo = entrada.ConsumeRandomLengthString(24);
  const std::string atributo = entrada.ConsumeRandomLengthString(24);
  const int item = entrada.ConsumeIntegralInRange(-1, 6);

  TLeitor leitor;
  leitor.Arquivo = entrada.ConsumeRemainingBytesAsString();

  Extrai(leitor, 1, tag1, "", item, leitor.Arquivo);
  const std::string nivel1 = leitor.Grupo;
  LeCampos(leitor, campo, tag2);
  Tenta([&] { Converte(leitor.rAtributo(atributo, tag1)); });

  if (!nivel1.empty()) {
    // The second level is cut from the first-level group and stops at tag1, so it must be found
    // inside nivel1.
    Extrai(leitor, 2, tag2, tag1, 1, nivel1);
    LeCampos(leitor, campo, "");
  }
  Extrai(leitor, 9, "det nItem=\"1\"", "det", 1, leitor.Arquivo);

  // Grupo is reset to the whole document so the fields below are read from all of it.
  leitor.Grupo = leitor.Arquivo;
  LeCampos(leitor, campo, tag1);
  Tenta([&] { Converte(leitor.rAtributo(atributo, "")); });

  for (int nivel : {0, 10}) {
    try {
      leitor.rExtrai(nivel, tag1);
      // This runs only when the invalid level 0 or 10 raised no out_of_range. The trap is not an
      // exception, so the catch below cannot hide it.
      Exige(false);
    } catch (const std::out_of_range&) {
    }
  }

  Tenta([&] {
    // Reverting references never makes the text longer.
    Exige(ruz::fiscal::ReverterFiltroTextoXML(leitor.Arquivo).size() <= leitor.Arquivo.size());
  });
  Exige(std::isfinite(ruz::fiscal::StringToFloatDef(leitor.Arquivo, 0)));
  // PosLast must agree with the plain search above, overlaps included.
  Exige(ruz::fiscal::PosLast(tag1, leitor.Arquivo) == PosLastIngenuo(tag1, leitor.Arquivo));
  return 0;
}
