#include "fiscal/texto_indexado.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <utility>

namespace ruz::fiscal {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Upper case for the letters a to z only, as the scanner compares field names.
char Maiuscula(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;
constexpr std::uint64_t kUns = 0x0101010101010101u;
constexpr std::uint64_t kAltos = 0x8080808080808080u;

// Maiuscula on each of eight bytes at once.
inline std::uint64_t Maiusculas(std::uint64_t bytes) {
  const std::uint64_t seteBits = bytes & ~kAltos;
  // The top bit of each byte: from "a" on, and past "z" (no carry crosses a byte).
  const std::uint64_t desdeA = seteBits + kUns * (0x80 - 'a');
  const std::uint64_t depoisDeZ = seteBits + kUns * (0x80 - 'z' - 1);
  const std::uint64_t letras = desdeA & ~depoisDeZ & ~bytes & kAltos;
  return bytes - (letras >> 2);
}

// The first eight bytes of a name, the letters a to z in upper case, zeros past its end: names
// with the same key and length are the same regardless of letter case when they are not longer
// than eight. With `cabemOito`, eight bytes may be read from `nome`.
inline std::uint64_t ChaveDoNome(const char* nome, std::size_t tamanho, bool cabemOito) {
  std::uint64_t bytes = 0;
  if (kLittleEndian && (cabemOito || tamanho >= 8)) {
    std::memcpy(&bytes, nome, 8);
    if (tamanho < 8) bytes &= (std::uint64_t{1} << (8 * tamanho)) - 1;
  } else if (kLittleEndian && tamanho >= 4) {
    // The first four bytes and the last four, which overlap where the name is shorter than 8.
    std::uint32_t primeiros = 0;
    std::uint32_t ultimos = 0;
    std::memcpy(&primeiros, nome, 4);
    std::memcpy(&ultimos, nome + tamanho - 4, 4);
    bytes = primeiros | (std::uint64_t{ultimos} << (8 * (tamanho - 4)));
  } else {
    for (std::size_t i = 0; i < std::min<std::size_t>(tamanho, 8); ++i) {
      const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(nome[i]));
      bytes |= kLittleEndian ? byte << (8 * i) : byte << (56 - 8 * i);
    }
  }
  return Maiusculas(bytes);
}

// Of a name's letter-case-free bytes, its key, its length and its last byte are enough to tell
// the few names of a document apart, and cost the same for any length.
inline std::uint32_t Hash(std::uint64_t chave, const char* nome, std::size_t tamanho) {
  const auto ultimo = tamanho > 8 ? static_cast<unsigned char>(nome[tamanho - 1]) & 0xDFu : 0u;
  const std::uint64_t comprimento = (std::uint64_t{tamanho} << 8) | ultimo;
  const std::uint64_t hash = (chave ^ (comprimento * 0xFF51AFD7ED558CCDu)) * 0x9E3779B97F4A7C15u;
  return static_cast<std::uint32_t>(hash >> 32);
}

bool IguaisSemCaixa(const char* a, const char* b, std::size_t tamanho) {
  for (std::size_t i = 0; i < tamanho; ++i) {
    if (a[i] != b[i] && Maiuscula(a[i]) != Maiuscula(b[i])) return false;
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

// Where the name starting at `inicio` ends: at its first delimiter, or at the end of the text.
// Every delimiter is below "@", so eight bytes at a time are skipped while none of them is; of
// the bytes below "@" (a delimiter, or a digit, "-" or "." of the name) each is then looked at.
std::size_t FimDoNome(std::string_view texto, std::size_t inicio) {
  std::size_t fim = inicio;
  if constexpr (kLittleEndian) {
    while (fim + 8 <= texto.size()) {
      std::uint64_t oito = 0;
      std::memcpy(&oito, texto.data() + fim, 8);
      const std::uint64_t altos = oito & (kUns * 0xC0);
      // The lowest byte whose two top bits are clear is the lowest one flagged here.
      const std::uint64_t baixos = (altos - kUns) & ~altos & kAltos;
      if (baixos == 0) {
        fim += 8;
        continue;
      }
      const std::size_t candidato = fim + static_cast<std::size_t>(std::countr_zero(baixos) / 8);
      if (TIndiceTags::EhDelimitador(texto[candidato])) return candidato;
      fim = candidato + 1;
    }
  }
  while (fim < texto.size() && !TIndiceTags::EhDelimitador(texto[fim])) ++fim;
  return fim;
}

// The first "<" of the text at or after `de`, looked for eight bytes at a time.
std::size_t ProximoMenor(std::string_view texto, std::size_t de) {
  const char* const s = texto.data();
  std::size_t i = de;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= texto.size(); i += 8) {
      std::uint64_t oito = 0;
      std::memcpy(&oito, s + i, 8);
      oito ^= kUns * '<';
      // The lowest byte that was "<" is the lowest one flagged here.
      const std::uint64_t zeros = (oito - kUns) & ~oito & kAltos;
      if (zeros != 0) return i + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
    }
  }
  for (; i < texto.size(); ++i) {
    if (s[i] == '<') return i;
  }
  return npos;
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
      // The last holder may have let it go on another thread: see its last reads done.
      std::atomic_thread_fence(std::memory_order_acquire);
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

void TIndiceTags::Construir(std::string_view texto) {
  nomes_.clear();
  tags_.clear();
  if (tabela_.empty() || tabela_.size() > 4096) {
    tabela_.assign(256, 0);
  } else {
    std::fill(tabela_.begin(), tabela_.end(), 0);
  }

  // A closing tag mostly closes the tag just before it, so that name is tried first.
  std::uint32_t anterior = 0;
  for (std::size_t p = ProximoMenor(texto, 0); p != npos;) {
    const bool fechamento = p + 1 < texto.size() && texto[p + 1] == '/';
    const std::size_t inicio = p + (fechamento ? 2 : 1);
    const std::size_t fim = FimDoNome(texto, inicio);
    const auto tamanho = static_cast<std::uint32_t>(fim - inicio);
    const std::uint64_t chave =
        ChaveDoNome(texto.data() + inicio, tamanho, inicio + 8 <= texto.size());
    const bool mesmoNome =
        !nomes_.empty() && Iguais(texto, nomes_[anterior], chave, texto.data() + inicio, tamanho);
    const std::uint32_t nome =
        mesmoNome ? anterior : Registrar(texto, static_cast<std::uint32_t>(inicio), tamanho, chave);
    ++(fechamento ? nomes_[nome].fechamentos : nomes_[nome].aberturas);
    // The kind goes in the top bit until the positions are grouped.
    tags_.push_back({static_cast<std::uint32_t>(p) | (fechamento ? 0x80000000u : 0u), nome});
    anterior = nome;
    p = ProximoMenor(texto, fim);
  }

  // Each position in its name's group: start tags first, then closing tags. The tags are taken
  // in text order, so each group ends up in text order too.
  std::uint32_t total = 0;
  proximas_.resize(2 * nomes_.size());
  for (std::size_t i = 0; i < nomes_.size(); ++i) {
    Nome& nome = nomes_[i];
    nome.primeira = total;
    // Where the next start tag and the next closing tag of the name go.
    proximas_[2 * i] = total;
    proximas_[2 * i + 1] = total + nome.aberturas;
    total += nome.aberturas + nome.fechamentos;
  }
  posicoes_.resize(total);
  for (const Tag& tag : tags_) {
    const std::uint32_t fechamento = tag.posicao >> 31;
    posicoes_[proximas_[2 * tag.nome + fechamento]++] = tag.posicao & 0x7FFFFFFFu;
  }
  // A huge document's list is not kept for the next one.
  if (tags_.capacity() > (1u << 20)) std::vector<Tag>().swap(tags_);
}

bool TIndiceTags::Iguais(std::string_view texto, const Nome& nome, std::uint64_t chave,
                         const char* outro, std::size_t tamanho) {
  return nome.tamanho == tamanho && nome.chave == chave &&
         (tamanho <= 8 || IguaisSemCaixa(texto.data() + nome.inicio + 8, outro + 8, tamanho - 8));
}

std::uint32_t TIndiceTags::Registrar(std::string_view texto, std::uint32_t inicio,
                                     std::uint32_t tamanho, std::uint64_t chave) {
  const std::uint32_t hash = Hash(chave, texto.data() + inicio, tamanho);
  const std::size_t mascara = tabela_.size() - 1;
  for (std::size_t vaga = hash & mascara;; vaga = (vaga + 1) & mascara) {
    const std::uint32_t ocupante = tabela_[vaga];
    if (ocupante == 0) break;
    const Nome& nome = nomes_[ocupante - 1];
    if (nome.hash == hash && Iguais(texto, nome, chave, texto.data() + inicio, tamanho)) {
      return ocupante - 1;
    }
  }
  nomes_.push_back({inicio, tamanho, hash, chave, 0, 0, 0});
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

const TIndiceTags::Nome* TIndiceTags::Achar(std::string_view texto, std::string_view nome) const {
  const std::uint64_t chave = ChaveDoNome(nome.data(), nome.size(), false);
  const std::uint32_t hash = Hash(chave, nome.data(), nome.size());
  const std::size_t mascara = tabela_.size() - 1;
  for (std::size_t vaga = hash & mascara;; vaga = (vaga + 1) & mascara) {
    const std::uint32_t ocupante = tabela_[vaga];
    if (ocupante == 0) return nullptr;
    const Nome& n = nomes_[ocupante - 1];
    if (n.hash == hash && Iguais(texto, n, chave, nome.data(), nome.size())) return &n;
  }
}

std::span<const std::uint32_t> TIndiceTags::Posicoes(const Nome& nome, bool fechamento) const {
  const std::span<const std::uint32_t> todas(posicoes_);
  return fechamento ? todas.subspan(nome.primeira + nome.aberturas, nome.fechamentos)
                    : todas.subspan(nome.primeira, nome.aberturas);
}

std::size_t TIndiceTags::Procura(std::string_view texto, const Nome* tags, bool fechamento,
                                 std::string_view nome, std::string_view resto, std::size_t de,
                                 std::size_t ate, bool semCaixa) const {
  if (tags == nullptr) return npos;
  const std::size_t antesDoResto = (fechamento ? 2 : 1) + nome.size();
  const std::size_t tamanho = antesDoResto + resto.size();
  const auto posicoes = Posicoes(*tags, fechamento);
  for (auto p = std::lower_bound(posicoes.begin(), posicoes.end(), de); p != posicoes.end(); ++p) {
    if (*p + tamanho > ate) break;
    const char* const tag = texto.data() + *p;
    // The name is the tag's; only its letter case may differ.
    if (!semCaixa && std::memcmp(tag + antesDoResto - nome.size(), nome.data(), nome.size()) != 0) {
      continue;
    }
    if (Confere(std::string_view(tag + antesDoResto, resto.size()), resto, semCaixa)) return *p;
  }
  return npos;
}

std::size_t TIndiceTags::Procura(std::string_view texto, std::string_view peca, std::size_t de,
                                 std::size_t ate, bool semCaixa) const {
  const bool fechamento = peca.size() > 1 && peca[1] == '/';
  const std::size_t inicioNome = fechamento ? 2 : 1;
  const std::size_t fimNome = FimDoNome(peca, inicioNome);
  const std::string_view nome = peca.substr(inicioNome, fimNome - inicioNome);
  return Procura(texto, Achar(texto, nome), fechamento, nome, peca.substr(fimNome), de, ate,
                 semCaixa);
}

bool TIndiceTags::ExisteAberturaComecandoCom(std::string_view texto, std::string_view inicio,
                                             std::size_t de, std::size_t ate) const {
  for (const Nome& nome : nomes_) {
    if (nome.tamanho < inicio.size() ||
        !IguaisSemCaixa(texto.data() + nome.inicio, inicio.data(), inicio.size())) {
      continue;
    }
    const auto posicoes = Posicoes(nome, false);
    const auto p = std::lower_bound(posicoes.begin(), posicoes.end(), de);
    if (p != posicoes.end() && *p + 1 + inicio.size() <= ate) return true;
  }
  return false;
}

std::size_t TIndiceTags::PrimeiraAberturaComecandoCom(std::string_view texto,
                                                      std::string_view inicio, std::size_t de,
                                                      std::size_t ate) const {
  std::size_t primeira = npos;
  for (const Nome& nome : nomes_) {
    if (nome.tamanho < inicio.size() ||
        !IguaisSemCaixa(texto.data() + nome.inicio, inicio.data(), inicio.size())) {
      continue;
    }
    const auto posicoes = Posicoes(nome, false);
    for (auto p = std::lower_bound(posicoes.begin(), posicoes.end(), de);
         p != posicoes.end() && *p < primeira && *p + 1 + inicio.size() <= ate; ++p) {
      if (texto.substr(*p + 1, inicio.size()) == inicio) {
        primeira = *p;
        break;
      }
    }
  }
  return primeira;
}

std::size_t TIndiceTags::ProcuraComAtributos(std::string_view texto, std::string_view nome,
                                             std::size_t de, std::size_t ate) const {
  // "<" + nome, with its own name taken as a piece would take it.
  const bool fechamento = !nome.empty() && nome.front() == '/';
  const std::string_view corpo = fechamento ? nome.substr(1) : nome;
  const std::string_view nomeDaTag = corpo.substr(0, FimDoNome(corpo, 0));
  const Nome* tags = Achar(texto, nomeDaTag);
  if (tags == nullptr) return npos;
  const auto posicoes = Posicoes(*tags, fechamento);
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
  de = std::min(de, size());
  quantos = std::min(quantos, size() - de);
  if (quantos == 0) return trecho;
  trecho.conteudo_ = conteudo_;
  trecho.inicio_ = inicio_ + de;
  trecho.tamanho_ = quantos;
  return trecho;
}

// ---- TProcuraTag ----

TProcuraTag::TProcuraTag(const TTexto& texto, std::string_view nome, bool semCaixa)
    : nome_(nome), semCaixa_(semCaixa) {
  if (texto.empty()) return;
  indice_ = &texto.Indice();
  inteiro_ = texto.Inteiro();
  // No tag's name holds a delimiter, so a name that does is never found; it is searched as a
  // whole piece instead.
  tags_ = indice_->Achar(inteiro_, nome_);
  simples_ = tags_ != nullptr || std::none_of(nome.begin(), nome.end(),
                                              [](char c) { return TIndiceTags::EhDelimitador(c); });
}

std::size_t TProcuraTag::Primeira(bool fechamento, char fim, std::size_t de,
                                  std::size_t ate) const {
  if (!Existe()) return npos;
  const std::string_view resto(&fim, 1);
  if (simples_) {
    return indice_->Procura(inteiro_, tags_, fechamento, nome_, resto, de, ate, semCaixa_);
  }
  std::string peca(fechamento ? "</" : "<");
  for (char c : nome_) peca += semCaixa_ ? Maiuscula(c) : c;
  peca += fim;
  return indice_->Procura(inteiro_, peca, de, ate, semCaixa_);
}

std::size_t TProcuraTag::ComAtributos(std::size_t de, std::size_t ate) const {
  if (!Existe()) return npos;
  return indice_->ProcuraComAtributos(inteiro_, nome_, de, ate);
}

}  // namespace ruz::fiscal
