#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruz::fiscal {

// Where the tags of a text are, found in one pass so that the tag scanner looks them up instead
// of searching the text again for every question.
//
// Every "<" starts a tag: a closing tag when "/" follows it, a start tag otherwise. The tag's
// name runs from after "<" (or "</") up to the first delimiter (see EhDelimitador) or the end of
// the text, and may be empty. Names are grouped regardless of the letter case of a to z, so one
// look-up serves the case-insensitive field questions and, checking the bytes afterwards, the
// exact ones.
//
// A piece of text that starts with "<" and holds a delimiter after its name (such as "<vNF>",
// "</det:" or "<det nItem=\"1\" ") can only occur where a tag of that kind and name starts, so
// its occurrences are found among those tags alone.
class TIndiceTags {
 public:
  // The tags of one name, start and closing ones.
  struct Nome;

  // The characters that end a tag name: "<", ">", "/", ":", blank, tab, CR and LF.
  static bool EhDelimitador(char c) { return kDelimitadores[static_cast<unsigned char>(c)]; }

  // Indexes `texto`, reusing the memory of the previous index. The text must not be longer than
  // 4 GiB and must stay unchanged while the index is used.
  void Construir(std::string_view texto);

  // The tags named `nome` (which holds no delimiter) regardless of letter case; null when the
  // text has none.
  const Nome* Achar(std::string_view texto, std::string_view nome) const;

  // First position p >= de where the text reads "<" + nome + resto ("</" + nome + resto for a
  // closing tag) ending at or before `ate`, or npos. `tags` is Achar(texto, nome); `nome` holds
  // no delimiter and `resto` starts with one. Without `semCaixa` the bytes must be equal; with
  // it the text's letters a to z count as upper case, and `resto` is in upper case.
  std::size_t Procura(std::string_view texto, const Nome* tags, bool fechamento,
                      std::string_view nome, std::string_view resto, std::size_t de,
                      std::size_t ate, bool semCaixa) const;

  // The same for any piece that starts with "<" and holds a delimiter after its name, such as
  // "<vNF>", "</det:" or "<det nItem=\"1\">" (in upper case when semCaixa).
  std::size_t Procura(std::string_view texto, std::string_view peca, std::size_t de,
                      std::size_t ate, bool semCaixa) const;

  // Whether a start tag whose name begins with `inicio` (which holds no delimiter) regardless of
  // letter case is written whole in [de, ate): that is, whether "<" + inicio is.
  bool ExisteAberturaComecandoCom(std::string_view texto, std::string_view inicio, std::size_t de,
                                  std::size_t ate) const;

  // First position p >= de where the text reads "<" + inicio with these very bytes (a start tag
  // whose name begins with `inicio`, which holds no delimiter), ending at or before `ate`; npos
  // when there is none.
  std::size_t PrimeiraAberturaComecandoCom(std::string_view texto, std::string_view inicio,
                                           std::size_t de, std::size_t ate) const;

  // First position p >= de of "<" + nome followed by a blank, tab, CR or LF (a start tag with
  // attributes), with the following character before `ate`; npos when there is none.
  std::size_t ProcuraComAtributos(std::string_view texto, std::string_view nome, std::size_t de,
                                  std::size_t ate) const;

 private:
  static constexpr std::array<bool, 256> kDelimitadores = [] {
    std::array<bool, 256> d{};
    for (unsigned char c : std::string_view("<>/: \t\r\n")) d[c] = true;
    return d;
  }();

  struct Tag {
    std::uint32_t posicao;
    std::uint32_t nome;
  };

  // The positions of the tags of the kind given, in text order.
  std::span<const std::uint32_t> Posicoes(const Nome& nome, bool fechamento) const;
  // Whether `nome` is the name of `tamanho` bytes at `outro`, whose ChaveDoNome is `chave`.
  static bool Iguais(std::string_view texto, const Nome& nome, std::uint64_t chave,
                     const char* outro, std::size_t tamanho);
  std::uint32_t Registrar(std::string_view texto, std::uint32_t inicio, std::uint32_t tamanho,
                          std::uint64_t chave);
  void Redimensionar(std::size_t vagas);

  std::vector<Nome> nomes_;
  // Open addressing: 1 + the index in nomes_, 0 for a free slot. Its size is a power of two.
  std::vector<std::uint32_t> tabela_;
  // The tag positions grouped by name (start tags, then closing tags), each group in text order.
  std::vector<std::uint32_t> posicoes_;
  // While building: every tag in text order, and for each name where its next start tag and
  // its next closing tag go in posicoes_.
  std::vector<Tag> tags_;
  std::vector<std::uint32_t> proximas_;
};

struct TIndiceTags::Nome {
  std::uint32_t inicio;  // where the name is written in the text (its first occurrence)
  std::uint32_t tamanho;
  std::uint32_t hash;
  std::uint64_t chave;  // its first eight bytes, letters in upper case, zeros past its end
  // Where its start tags and then its closing tags are in posicoes_, and how many of each.
  std::uint32_t primeira;
  std::uint32_t aberturas;
  std::uint32_t fechamentos;
};

// One text of the scanner with the index of its tags, built when first needed.
struct TTextoIndexado {
  std::string texto;
  bool indexado = false;
  TIndiceTags indice;

  const TIndiceTags& Indice() {
    if (!indexado) {
      indice.Construir(texto);
      indexado = true;
    }
    return indice;
  }
};

// A text held by the tag scanner (its document and its groups): read like a std::string, assigned
// from any text. Copies share the characters, and a group is a piece of the text it was taken
// from, so that the scanner keeps one index for the document and all its groups and never copies
// them. Assigning new text never changes what copies made before hold.
//
// The memory of texts no longer held anywhere is reused for the next texts of the same thread, so
// reading one file after another allocates nothing once the largest has been read (texts above
// kTamanhoReaproveitado are given back instead).
class TTexto {
 public:
  static constexpr std::size_t npos = std::string_view::npos;
  static constexpr std::size_t kTamanhoReaproveitado = std::size_t{8} * 1024 * 1024;

  TTexto() = default;
  explicit TTexto(std::string_view texto) { Atribuir(texto); }

  TTexto& operator=(std::string_view texto) { return Atribuir(texto); }
  TTexto& operator=(const char* texto) { return Atribuir(std::string_view(texto)); }
  TTexto& operator=(const std::string& texto) { return Atribuir(std::string_view(texto)); }
  TTexto& operator=(std::string&& texto) { return Atribuir(std::move(texto)); }
  // The text `escrever` writes into the std::string it is given (empty, with memory of earlier
  // texts); when it fails, this text stays as it was.
  template <class Escrever>
  TTexto& Preencher(Escrever&& escrever) {
    std::shared_ptr<TTextoIndexado> novo = Livre();
    novo->texto.clear();
    escrever(novo->texto);
    return Adotar(std::move(novo));
  }

  std::string_view Vista() const {
    return conteudo_ ? std::string_view(conteudo_->texto.data() + inicio_, tamanho_)
                     : std::string_view();
  }
  operator std::string_view() const { return Vista(); }          // NOLINT: like std::string
  operator std::string() const { return std::string(Vista()); }  // NOLINT

  std::size_t size() const { return conteudo_ ? tamanho_ : 0; }
  bool empty() const { return size() == 0; }
  char operator[](std::size_t i) const { return Vista()[i]; }
  std::size_t find(std::string_view s, std::size_t de = 0) const { return Vista().find(s, de); }
  std::size_t rfind(std::string_view s, std::size_t de = npos) const {
    return Vista().rfind(s, de);
  }

  // The piece [de, de + quantos) of this text, sharing its characters.
  TTexto Trecho(std::size_t de, std::size_t quantos) const;
  // The whole text this one is a piece of, and where this piece starts in it.
  std::string_view Inteiro() const {
    return conteudo_ ? std::string_view(conteudo_->texto) : std::string_view();
  }
  std::size_t Inicio() const { return inicio_; }
  // The index of Inteiro().
  const TIndiceTags& Indice() const { return conteudo_->Indice(); }

  friend bool operator==(const TTexto& a, std::string_view b) { return a.Vista() == b; }
  friend std::ostream& operator<<(std::ostream& saida, const TTexto& texto) {
    return saida << texto.Vista();
  }

 private:
  // A text no holder uses any more (or a new one), for new characters.
  static std::shared_ptr<TTextoIndexado> Livre();
  TTexto& Adotar(std::shared_ptr<TTextoIndexado> conteudo);
  TTexto& Atribuir(std::string_view texto);
  TTexto& Atribuir(std::string&& texto);

  std::shared_ptr<TTextoIndexado> conteudo_;
  std::size_t inicio_ = 0;
  std::size_t tamanho_ = 0;
};

// The occurrences of the tags of one name in a text (a piece of a larger text, whose positions
// are used throughout): "<" or "</", the name and one character after it. The name is looked up
// once in the text's index; a name with a delimiter in it is searched as a whole piece. The text
// and the name must outlive the search.
class TProcuraTag {
 public:
  TProcuraTag(const TTexto& texto, std::string_view nome, bool semCaixa);

  // Whether the text may hold the tags at all.
  bool Existe() const { return indice_ != nullptr && (tags_ != nullptr || !simples_); }

  // First "<nome" + fim (or "</nome" + fim) in [de, ate), or npos.
  std::size_t Primeira(bool fechamento, char fim, std::size_t de, std::size_t ate) const;

  // First "<nome" followed by a blank, tab, CR or LF in [de, ate), or npos.
  std::size_t ComAtributos(std::size_t de, std::size_t ate) const;

 private:
  std::string_view nome_;
  bool semCaixa_;
  bool simples_ = true;
  const TIndiceTags* indice_ = nullptr;
  std::string_view inteiro_;
  const TIndiceTags::Nome* tags_ = nullptr;
};

}  // namespace ruz::fiscal
