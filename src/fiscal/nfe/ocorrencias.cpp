#include "fiscal/nfe/ocorrencias.h"

#include <algorithm>

namespace ruz::fiscal::nfe {
namespace {

constexpr std::size_t npos = std::string_view::npos;

}  // namespace

TOcorrencias::TOcorrencias(const TTexto& pai, std::string_view tag)
    : pai_(pai), tag_(tag), tags_(pai_, tag_, false) {}

std::size_t TOcorrencias::Fechamento(char fim, std::size_t de) const {
  if (de >= pai_.size()) return npos;
  const std::size_t inicio = pai_.Inicio();
  const std::size_t p = tags_.Primeira(true, fim, inicio + de, inicio + pai_.size());
  return p == npos ? npos : p - inicio;
}

TTexto TOcorrencias::Proxima() {
  // Without a tag of its name anywhere in the text there is no occurrence.
  if (!tags_.Existe()) return {};
  const std::size_t L = tag_.size();
  if (!primeira_) {
    // Skip the previous occurrence as rExtrai does: past its closing tag, or L + 2 characters
    // when there is none; an exhausted text stays empty.
    if (inicio_ >= pai_.size()) return {};
    const std::size_t p = Fechamento('>', inicio_);
    inicio_ = std::min(pai_.size(), p == npos ? inicio_ + L + 2 : p + L + 3);
  }
  primeira_ = false;

  // rExtrai searches only up to one character past the first closing tag (L + 3 characters
  // without one); that piece is all it needs.
  std::size_t j = Fechamento('>', inicio_);
  if (j == npos) j = Fechamento(':', inicio_);
  const std::size_t inicio = std::min(inicio_, pai_.size());
  const std::size_t tamanho = j == npos ? L + 3 : j - inicio_ + L + 4;
  return GrupoEm(pai_.Trecho(inicio, std::min(tamanho, pai_.size() - inicio)), tag_);
}

}  // namespace ruz::fiscal::nfe
