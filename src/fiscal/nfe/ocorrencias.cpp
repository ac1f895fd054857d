#include "fiscal/nfe/ocorrencias.h"

#include <algorithm>

namespace ruz::fiscal::nfe {
namespace {

constexpr std::size_t npos = std::string_view::npos;

}  // namespace

TOcorrencias::TOcorrencias(std::string_view pai, std::string_view tag)
    : pai_(pai),
      tag_(tag),
      fechamento_("</" + tag_ + ">"),
      fechamentoDois_("</" + tag_ + ":"),
      cacheFechamento_(pai.find(fechamento_)),
      cacheFechamentoDois_(pai.find(fechamentoDois_)) {}

std::size_t TOcorrencias::Proximo(const std::string& marca, std::size_t& cache) const {
  if (cache != npos && cache < inicio_) cache = pai_.find(marca, inicio_);
  return cache;
}

std::string TOcorrencias::Proxima() {
  const std::size_t L = tag_.size();
  if (!primeira_) {
    // Skip the previous occurrence as rExtrai does: past its closing tag, or L + 2 characters
    // when there is none; an exhausted text stays empty.
    if (inicio_ >= pai_.size()) return {};
    const std::size_t p = Proximo(fechamento_, cacheFechamento_);
    inicio_ = std::min(pai_.size(), p == npos ? inicio_ + L + 2 : p + L + 3);
  }
  primeira_ = false;

  // rExtrai searches only up to one character past the first closing tag (L + 3 characters
  // without one); that piece is all it needs.
  std::size_t j = Proximo(fechamento_, cacheFechamento_);
  if (j == npos) j = Proximo(fechamentoDois_, cacheFechamentoDois_);
  const std::size_t tamanho = j == npos ? L + 3 : j - inicio_ + L + 4;
  leitor_.Arquivo.assign(pai_.substr(std::min(inicio_, pai_.size()), tamanho));
  return leitor_.rExtrai(1, tag_);
}

}  // namespace ruz::fiscal::nfe
