#include "fiscal/texto_indexado.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace ruz::fiscal {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Upper case for the letters a to z only, as the scanner compares field names.
char Maiuscula(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::array<bool, 256> kDelimitadores = [] {
  std::array<bool, 256> d{};
  for (unsigned char c : std::string_view("<>/: \t\r\n")) d[c] = true;
  return d;
}();

std::uint32_t HashInicial(bool fechamento) {
  return fechamento ? 0x9E3779B9u : 0x85EBCA6Bu;
}

std::uint32_t Misturar(std::uint32_t hash, char c) {
  return (hash ^ static_cast<unsigned char>(Maiuscula(c))) * 16777619u;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Maiuscula(a[i]) != Maiuscula(b[i])) return false;
  }
  return true;
}

// `texto` (a piece of the indexed text) against `peca`, which is in upper case when semCaixa.
bool Confere(std::string_view texto, std::string_view peca, bool semCaixa) {
  if (!semCaixa) return texto == peca;
  for (std::size_t i = 0; i < peca.size(); ++i) {
    if (Maiuscula(texto[i]) != peca[i]) return false;
  }
  return true;
}

// Where the name of the tag written at the start of `peca` ("<name..." or "</name...") starts.
std::size_t InicioDoNome(std::string_view peca) {
  return peca.size() > 1 && peca[1] == '/' ? 2 : 1;
}

std::size_t FimDoNome(std::string_view texto, std::size_t inicio) {
  std::size_t fim = inicio;
  while (fim < texto.size() && !TIndiceTags::EhDelimitador(texto[fim])) ++fim;
  return fim;
}

bool EhBrancoDeAtributo(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Texts given back by the scanner's holders, ready for new text; one set per thread.
class TReserva {
 public:
  static constexpr std::size_t kMaximo = 16;

  std::shared_ptr<TTextoIndexado> Livre() {
    for (std::size_t i = 0; i < textos_.size(); ++i) {
      if (textos_[i].use_count() != 1) continue;
      if (textos_[i]->texto.capacity() > TTexto::kTamanhoReaproveitado) {
        textos_.erase(textos_.begin() + static_cast<std::ptrdiff_t>(i--));
        continue;
      }
      return textos_[i];
    }
    auto novo = std::make_shared<TTextoIndexado>();
    if (textos_.size() < kMaximo) textos_.push_back(novo);
    return novo;
  }

 private:
  std::vector<std::shared_ptr<TTextoIndexado>> textos_;
};

}  // namespace

// ---- TIndiceTags ----

bool TIndiceTags::EhDelimitador(char c) {
  return kDelimitadores[static_cast<unsigned char>(c)];
}

void TIndiceTags::Construir(std::string_view texto) {
  nomes_.clear();
  nomeDaTag_.clear();
  if (tabela_.empty() || tabela_.size() > 4096) {
    tabela_.assign(256, 0);
  } else {
    std::fill(tabela_.begin(), tabela_.end(), 0);
  }

  const char* const s = texto.data();
  const std::size_t n = texto.size();
  const auto proximoMenor = [s, n](std::size_t de) -> std::size_t {
    const void* p = de < n ? std::memchr(s + de, '<', n - de) : nullptr;
    return p == nullptr ? npos : static_cast<std::size_t>(static_cast<const char*>(p) - s);
  };

  // First pass: the name of every tag.
  for (std::size_t p = proximoMenor(0); p != npos;) {
    const bool fechamento = p + 1 < n && s[p + 1] == '/';
    const std::size_t inicio = p + (fechamento ? 2 : 1);
    std::uint32_t hash = HashInicial(fechamento);
    std::size_t fim = inicio;
    for (; fim < n && !EhDelimitador(s[fim]); ++fim) hash = Misturar(hash, s[fim]);
    const std::uint32_t nome = Registrar(texto, fechamento, static_cast<std::uint32_t>(inicio),
                                         static_cast<std::uint32_t>(fim - inicio), hash);
    ++nomes_[nome].quantas;
    nomeDaTag_.push_back(nome);
    p = proximoMenor(fim);
  }

  // Second pass: each position in its name's group.
  std::uint32_t total = 0;
  for (Nome& nome : nomes_) {
    nome.primeira = total;
    total += nome.quantas;
    nome.quantas = 0;
  }
  posicoes_.resize(total);
  std::size_t tag = 0;
  for (std::size_t p = proximoMenor(0); p != npos; p = proximoMenor(p + 1)) {
    Nome& nome = nomes_[nomeDaTag_[tag++]];
    posicoes_[nome.primeira + nome.quantas++] = static_cast<std::uint32_t>(p);
  }
  // A huge document's scratch list is not kept for the next one.
  if (nomeDaTag_.capacity() > (1u << 20)) std::vector<std::uint32_t>().swap(nomeDaTag_);
}

std::uint32_t TIndiceTags::Registrar(std::string_view texto, bool fechamento, std::uint32_t inicio,
                                     std::uint32_t tamanho, std::uint32_t hash) {
  const std::string_view escrito = texto.substr(inicio, tamanho);
  const std::size_t mascara = tabela_.size() - 1;
  for (std::size_t vaga = hash & mascara;; vaga = (vaga + 1) & mascara) {
    const std::uint32_t ocupante = tabela_[vaga];
    if (ocupante == 0) break;
    const Nome& nome = nomes_[ocupante - 1];
    if (nome.hash == hash && nome.fechamento == fechamento && nome.tamanho == tamanho &&
        IguaisSemCaixa(texto.substr(nome.inicio, nome.tamanho), escrito)) {
      return ocupante - 1;
    }
  }
  nomes_.push_back({inicio, tamanho, hash, 0, 0, fechamento});
  if (nomes_.size() * 2 > tabela_.size()) {
    Redimensionar(tabela_.size() * 2);
  } else {
    std::size_t vaga = hash & mascara;
    while (tabela_[vaga] != 0) vaga = (vaga + 1) & mascara;
    tabela_[vaga] = static_cast<std::uint32_t>(nomes_.size());
  }
  return static_cast<std::uint32_t>(nomes_.size() - 1);
}

void TIndiceTags::Redimensionar(std::size_t vagas) {
  tabela_.assign(vagas, 0);
  const std::size_t mascara = vagas - 1;
  for (std::size_t i = 0; i < nomes_.size(); ++i) {
    std::size_t vaga = nomes_[i].hash & mascara;
    while (tabela_[vaga] != 0) vaga = (vaga + 1) & mascara;
    tabela_[vaga] = static_cast<std::uint32_t>(i + 1);
  }
}

std::span<const std::uint32_t> TIndiceTags::Posicoes(std::string_view texto, bool fechamento,
                                                     std::string_view nome) const {
  std::uint32_t hash = HashInicial(fechamento);
  for (char c : nome) hash = Misturar(hash, c);
  const std::size_t mascara = tabela_.size() - 1;
  for (std::size_t vaga = hash & mascara;; vaga = (vaga + 1) & mascara) {
    const std::uint32_t ocupante = tabela_[vaga];
    if (ocupante == 0) return {};
    const Nome& n = nomes_[ocupante - 1];
    if (n.hash == hash && n.fechamento == fechamento &&
        IguaisSemCaixa(texto.substr(n.inicio, n.tamanho), nome)) {
      return std::span<const std::uint32_t>(posicoes_).subspan(n.primeira, n.quantas);
    }
  }
}

std::size_t TIndiceTags::Procura(std::string_view texto, std::string_view peca, std::size_t de,
                                 std::size_t ate, bool semCaixa) const {
  const std::size_t inicioNome = InicioDoNome(peca);
  const std::size_t fimNome = FimDoNome(peca, inicioNome);
  const auto posicoes =
      Posicoes(texto, inicioNome == 2, peca.substr(inicioNome, fimNome - inicioNome));
  for (auto p = std::lower_bound(posicoes.begin(), posicoes.end(), de); p != posicoes.end(); ++p) {
    if (*p + peca.size() > ate) break;
    if (Confere(texto.substr(*p, peca.size()), peca, semCaixa)) return *p;
  }
  return npos;
}

std::size_t TIndiceTags::ProcuraComAtributos(std::string_view texto, std::string_view nome,
                                             std::size_t de, std::size_t ate) const {
  // "<" + nome, with its own name taken as a piece would take it.
  const bool fechamento = !nome.empty() && nome.front() == '/';
  const std::string_view corpo = fechamento ? nome.substr(1) : nome;
  const std::size_t fimNome = FimDoNome(corpo, 0);
  const auto posicoes = Posicoes(texto, fechamento, corpo.substr(0, fimNome));
  const std::size_t tamanho = nome.size() + 1;
  for (auto p = std::lower_bound(posicoes.begin(), posicoes.end(), de); p != posicoes.end(); ++p) {
    if (*p + tamanho + 1 > ate) break;
    if (texto.substr(*p + 1, nome.size()) == nome && EhBrancoDeAtributo(texto[*p + tamanho])) {
      return *p;
    }
  }
  return npos;
}

// ---- TTexto ----

std::shared_ptr<TTextoIndexado> TTexto::Livre() {
  thread_local TReserva reserva;
  return reserva.Livre();
}

TTexto& TTexto::Adotar(std::shared_ptr<TTextoIndexado> conteudo) {
  conteudo->indexado = false;
  inicio_ = 0;
  tamanho_ = conteudo->texto.size();
  conteudo_ = tamanho_ == 0 ? nullptr : std::move(conteudo);
  return *this;
}

TTexto& TTexto::Atribuir(std::string_view texto) {
  if (texto.empty()) {
    conteudo_.reset();
    inicio_ = tamanho_ = 0;
    return *this;
  }
  return Preencher([texto](std::string& destino) { destino.assign(texto); });
}

TTexto& TTexto::Atribuir(std::string&& texto) {
  if (texto.size() <= kTamanhoReaproveitado) return Atribuir(std::string_view(texto));
  // A text too large to be kept for reuse is taken as it is, without a copy.
  auto novo = std::make_shared<TTextoIndexado>();
  novo->texto = std::move(texto);
  return Adotar(std::move(novo));
}

TTexto TTexto::Trecho(std::size_t de, std::size_t quantos) const {
  TTexto trecho;
  if (quantos == 0) return trecho;
  trecho.conteudo_ = conteudo_;
  trecho.inicio_ = inicio_ + de;
  trecho.tamanho_ = quantos;
  return trecho;
}

const TIndiceTags& TTexto::Indice() const {
  return conteudo_->Indice();
}

}  // namespace ruz::fiscal
