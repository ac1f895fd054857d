#include "fiscal/nfe/recorte_itens.h"

#include <algorithm>
#include <vector>

namespace ruz::fiscal::nfe {
namespace {

constexpr std::string_view kInicioItem = "<det nItem=";
constexpr std::string_view kFimItem = "</det>";
constexpr std::string_view kInicioTotal = "<total";
constexpr std::size_t npos = std::string_view::npos;

// The text without its CR LF pairs; `cortes` receives where each pair was, in the result.
std::string SemCRLF(std::string_view texto, std::vector<std::size_t>& cortes) {
  std::string r;
  r.reserve(texto.size());
  std::size_t inicio = 0;
  for (std::size_t p = texto.find("\r\n"); p != npos; p = texto.find("\r\n", inicio)) {
    r.append(texto.substr(inicio, p - inicio));
    cortes.push_back(r.size());
    inicio = p + 2;
  }
  r.append(texto.substr(inicio));
  return r;
}

}  // namespace

TRecorteItens::TRecorteItens(std::string_view documento) {
  Delimitar(documento, documento.find(kInicioItem), documento.find(kInicioTotal));
}

// Every "<" starts a tag in the index, so "<det nItem=" is a start tag named "det" followed by
// " nItem=", and "<total" a start tag whose name begins with "total".
TRecorteItens::TRecorteItens(const TTexto& documento) {
  if (documento.empty()) return;
  const TIndiceTags& indice = documento.Indice();
  const std::string_view inteiro = documento.Inteiro();
  const std::size_t de = documento.Inicio();
  const std::size_t ate = de + documento.size();
  const auto relativa = [de](std::size_t p) { return p == npos ? npos : p - de; };
  Delimitar(
      documento.Vista(), relativa(indice.Procura(inteiro, kInicioItem, de, ate, false)),
      relativa(indice.PrimeiraAberturaComecandoCom(inteiro, kInicioTotal.substr(1), de, ate)));
}

void TRecorteItens::Delimitar(std::string_view documento, std::size_t inicio, std::size_t fim) {
  if (inicio == npos || fim == npos || fim <= inicio) return;
  inicioRegiao_ = inicio;
  regiao_ = documento.substr(inicio, fim - inicio);
  if (regiao_.find("\r\n") != npos) {
    semCRLF_ = SemCRLF(regiao_, cortes_);
    regiao_ = semCRLF_;
  }
  resto_ = regiao_;
}

std::size_t TRecorteItens::NoDocumento(std::size_t posicao, std::size_t tamanho) const {
  // The pairs removed before the piece shift it; one removed inside it breaks it.
  const auto antes = std::upper_bound(cortes_.begin(), cortes_.end(), posicao);
  if (antes != cortes_.end() && *antes < posicao + tamanho) return npos;
  return inicioRegiao_ + posicao + 2 * static_cast<std::size_t>(antes - cortes_.begin());
}

std::size_t TRecorteItens::Procura(std::string_view marca) const {
  // sobra_ holds no whole mark, so a match starts either within its last characters (and
  // runs into resto_) or inside resto_.
  const std::size_t cauda = std::min(sobra_.size(), marca.size() - 1);
  std::string juncao = sobra_.substr(sobra_.size() - cauda);
  juncao.append(resto_.substr(0, marca.size() - 1));
  if (const std::size_t p = juncao.find(marca); p != npos) return sobra_.size() - cauda + p;
  const std::size_t p = resto_.find(marca);
  return p == npos ? npos : sobra_.size() + p;
}

std::string TRecorteItens::Trecho(std::size_t inicio, std::size_t tamanho) const {
  std::string r;
  if (inicio < sobra_.size()) {
    r = sobra_.substr(inicio, tamanho);
    tamanho -= r.size();
    inicio = 0;
  } else {
    inicio -= sobra_.size();
  }
  r.append(resto_.substr(inicio, tamanho));
  return r;
}

std::string TRecorteItens::Proximo() {
  posicao_ = npos;
  const std::size_t inicio = Procura(kInicioItem);
  if (inicio == npos) return {};
  const std::size_t fim = Procura(kFimItem);
  if (fim == npos || fim < inicio) return {};
  const std::size_t tamanho = fim + kFimItem.size() - inicio;
  std::string item = Trecho(inicio, tamanho);
  if (inicio >= sobra_.size()) {
    posicao_ = NoDocumento(
        static_cast<std::size_t>(resto_.data() - regiao_.data()) + inicio - sobra_.size(), tamanho);
  }

  // Remove the item; what stood before it stays in sobra_. The item ends with "</det>", which
  // sobra_ cannot hold whole, so it always reaches into resto_.
  const std::size_t depois = inicio + tamanho;
  if (inicio < sobra_.size()) {
    resto_.remove_prefix(depois - sobra_.size());
    sobra_.resize(inicio);
  } else {
    const std::size_t antes = inicio - sobra_.size();
    sobra_.append(resto_.substr(0, antes));
    resto_.remove_prefix(antes + tamanho);
  }
  return item;
}

}  // namespace ruz::fiscal::nfe
