#pragma once

// A JSON writer for the summary: one line, members in the order written, texts escaped and
// always valid UTF-8.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ruz::cli {

// `texto` as a JSON string: quoted; quotes, backslashes and control characters escaped; bytes
// that are not valid UTF-8 replaced by U+FFFD (file names are bytes, JSON is text).
std::string TextoJSON(std::string_view texto);

class EscritorJSON {
 public:
  explicit EscritorJSON(std::ostream& saida) : saida_(saida) {}

  // Inside an object, every value follows its key; inside a list, values go alone.
  EscritorJSON& Chave(std::string_view chave);

  void Texto(std::string_view valor);
  void TextoOuNulo(const std::optional<std::string>& valor);
  void Inteiro(std::int64_t valor);
  void Logico(bool valor);
  void Nulo();

  void AbrirObjeto();
  void FecharObjeto();
  void AbrirLista();
  void FecharLista();

 private:
  // Before a value: the comma that separates it from the one before, unless a key came first.
  void AntesDoValor();

  std::ostream& saida_;
  std::vector<bool> vazios_;  // per open object or list: nothing in it yet
  bool depoisDaChave_ = false;
};

}  // namespace ruz::cli
