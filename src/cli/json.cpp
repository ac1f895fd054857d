#include "cli/json.h"

#include <cstdio>

namespace ruz::cli {
namespace {

// The length of the valid UTF-8 sequence at the start of `texto`, or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not).
std::size_t SequenciaUtf8(std::string_view texto) {
  const auto byte = [&texto](std::size_t i) { return static_cast<unsigned char>(texto[i]); };
  const unsigned char primeiro = byte(0);
  std::size_t tamanho = 0;
  // By default the second byte may be any continuation byte 0x80–0xBF. The range is narrowed after
  // E0 and F0 to reject overlong forms, after ED to reject surrogates (ED A0 80 would be U+D800),
  // and after F4 to reject code points above U+10FFFF.
  unsigned char menor = 0x80;
  unsigned char maior = 0xBF;
  if (primeiro < 0x80) return 1;
  if (primeiro >= 0xC2 && primeiro <= 0xDF) {
    tamanho = 2;
  } else if (primeiro >= 0xE0 && primeiro <= 0xEF) {
    tamanho = 3;
    if (primeiro == 0xE0) menor = 0xA0;
    if (primeiro == 0xED) maior = 0x9F;
  } else if (primeiro >= 0xF0 && primeiro <= 0xF4) {
    tamanho = 4;
    if (primeiro == 0xF0) menor = 0x90;
    if (primeiro == 0xF4) maior = 0x8F;
  } else {
    // Continuation bytes, the overlong leads 0xC0–0xC1 and 0xF5–0xFF start no sequence.
    return 0;
  }
  // A sequence cut off at the end of the text counts as invalid.
  if (texto.size() < tamanho) return 0;
  // The second byte has the narrower range; the others are any continuation byte.
  if (byte(1) < menor || byte(1) > maior) return 0;
  for (std::size_t i = 2; i < tamanho; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return tamanho;
}

}  // namespace

std::string TextoJSON(std::string_view texto) {
  std::string json = "\"";
  json.reserve(texto.size() + 2);
  while (!texto.empty()) {
    const char c = texto.front();
    const std::size_t tamanho = SequenciaUtf8(texto);
    if (tamanho == 0) {
      json += "\\ufffd";
      texto.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\r') {
      json += "\\r";
    } else if (c == '\t') {
      json += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      json += escape;
    } else {
      // A valid multi-byte sequence is copied whole.
      json.append(texto.substr(0, tamanho));
    }
    texto.remove_prefix(tamanho);
  }
  json += '"';
  return json;
}

EscritorJSON& EscritorJSON::Chave(std::string_view chave) {
  AntesDoValor();
  saida_ << TextoJSON(chave) << ':';
  depoisDaChave_ = true;
  return *this;
}

void EscritorJSON::Texto(std::string_view valor) {
  AntesDoValor();
  saida_ << TextoJSON(valor);
}

void EscritorJSON::TextoOuNulo(const std::optional<std::string>& valor) {
  if (!valor) {
    Nulo();
    return;
  }
  AntesDoValor();
  saida_ << TextoJSON(*valor);
}

void EscritorJSON::Inteiro(std::int64_t valor) {
  AntesDoValor();
  saida_ << valor;
}

void EscritorJSON::Logico(bool valor) {
  AntesDoValor();
  saida_ << (valor ? "true" : "false");
}

void EscritorJSON::Nulo() {
  AntesDoValor();
  saida_ << "null";
}

void EscritorJSON::AbrirObjeto() {
  AntesDoValor();
  saida_ << '{';
  vazios_.push_back(true);
}

// Closing writes no comma, because commas are written only before a value.
void EscritorJSON::FecharObjeto() {
  saida_ << '}';
  vazios_.pop_back();
}

void EscritorJSON::AbrirLista() {
  AntesDoValor();
  saida_ << '[';
  vazios_.push_back(true);
}

void EscritorJSON::FecharLista() {
  saida_ << ']';
  vazios_.pop_back();
}

void EscritorJSON::AntesDoValor() {
  // After a key the value follows the colon directly; the container's flag was already cleared
  // when the key was written.
  if (depoisDaChave_) {
    depoisDaChave_ = false;
    return;
  }
  if (vazios_.empty()) return;
  // The first value in a container gets no comma and each later one does: for [1,2], the first
  // call sees true and writes nothing, the second writes ','.
  if (!vazios_.back()) saida_ << ',';
  vazios_.back() = false;
}

}  // namespace ruz::cli
