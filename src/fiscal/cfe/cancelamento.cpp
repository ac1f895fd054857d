/*
 * Reads a cancellation document's 8-bit text and returns the key it cancels, as UTF-8.
 */
#include "fiscal/cfe/cancelamento.h"

#include "base/text_encoding.h"
#include "fiscal/leitor.h"

namespace ruz::fiscal::cfe {

std::string ChaveCancelada(const std::string& texto) {
  TLeitor leitor;
  leitor.Arquivo = texto;
  if (leitor.rExtrai(1, "infCFe").empty()) return {};
  std::string chave = leitor.rAtributo("chCanc=").AsString();
  // The prefix is matched in any letter case: "cFe123" gives "123", and a key without it is kept
  // whole.
  if (chave.size() >= 3 && (chave[0] == 'C' || chave[0] == 'c') &&
      (chave[1] == 'F' || chave[1] == 'f') && (chave[2] == 'E' || chave[2] == 'e')) {
    chave.erase(0, 3);
  }
  return base::Win1252ToUtf8(chave);
}

}  // namespace ruz::fiscal::cfe
