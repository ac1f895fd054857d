/*
 * Reference scanner for tagged text. rExtrai cuts a group out of Arquivo, or out of the group
 * stored for the level above, and stores it both in that level's slot and in Grupo. Campo and
 * Atributo then read only from Grupo. Every call searches the strings again with plain substring
 * finds, so answers depend only on the current text. Level n reads the slot that level n-1 filled,
 * so call rExtrai for the outer levels first.
 */
#pragma once

// The tag scanner as it was written before its index: every question searches the text of the
// document or group again. Plainly right and slow; the tests check that TLeitor answers every
// question exactly as this does.

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ruz::fiscal::referencia {

constexpr std::size_t npos = std::string_view::npos;

inline bool EhBranco(char c) {
  // Space and every control character count as blank; bytes above 127 do not, because of the
  // unsigned cast.
  return static_cast<unsigned char>(c) <= ' ';
}

inline std::string_view Aparar(std::string_view s) {
  while (!s.empty() && EhBranco(s.front())) s.remove_prefix(1);
  while (!s.empty() && EhBranco(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string_view AparaFinal(std::string_view s) {
  while (!s.empty() && EhBranco(s.back())) s.remove_suffix(1);
  return s;
}

inline char Maiuscula(char c) {
  // Only ASCII letters change; accented bytes pass through as they are.
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string Maiusculas(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), Maiuscula);
  return r;
}

inline std::string Junta(std::string_view a, std::string_view b, std::string_view c) {
  return std::string(a).append(b).append(c);
}

inline std::size_t Pos(std::string_view agulha, std::string_view texto, std::size_t de = 0) {
  // An empty needle gives npos rather than 0, so in Atributo an empty Tag means no tag at all.
  return agulha.empty() ? npos : texto.find(agulha, de);
}

// First occurrence of the upper-case `agulha` in `texto` read as if it were upper case.
inline std::size_t PosSemCaixa(std::string_view agulha, std::string_view texto) {
  // Only texto is folded to upper case, so agulha must already be upper case: a lower-case letter
  // in it never matches.
  if (agulha.empty() || agulha.size() > texto.size()) return npos;
  for (std::size_t i = 0; i + agulha.size() <= texto.size(); ++i) {
    std::size_t k = 0;
    while (k < agulha.size() && Maiuscula(texto[i + k]) == agulha[k]) ++k;
    if (k == agulha.size()) return i;
  }
  return npos;
}

inline std::size_t PosTagComAtributos(std::string_view texto, std::string_view nome) {
  const std::string abertura = Junta("<", nome, "");
  for (std::size_t p = texto.find(abertura); p != npos; p = texto.find(abertura, p + 1)) {
    const std::size_t depois = p + abertura.size();
    // The name must be followed by a blank, so "<idea" does not match "ide"; a name that ends the
    // text does not match either.
    if (depois < texto.size() && std::string_view(" \t\r\n").find(texto[depois]) != npos) {
      return p;
    }
  }
  return npos;
}

class Leitor {
 public:
  static constexpr int kNiveis = 10;

  std::string Arquivo;
  std::string Grupo;

  std::string rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim = {},
                      int item = 1) {
    // Level n reads slot n-1 (level 1 reads Arquivo) and writes slot n, so 1..9 keeps both inside
    // the ten slots.
    if (nivel < 1 || nivel >= kNiveis) throw std::out_of_range("nivel");
    const std::string_view inicioTag = Aparar(TagInicio);
    std::string_view fimTag = Aparar(TagFim);
    if (fimTag.empty()) fimTag = inicioTag;
    const std::size_t L = fimTag.size();
    const std::string fechamento = Junta("</", fimTag, ">");
    // Also accepts a closing tag written as "</name:" rather than "</name>".
    const std::string fechamentoComPrefixo = Junta("</", fimTag, ":");
    const auto posFechamento = [&](std::string_view t) {
      const std::size_t j = t.find(fechamento);
      return j != npos ? j : t.find(fechamentoComPrefixo);
    };

    std::string_view t =
        nivel == 1 ? std::string_view(Arquivo) : std::string_view(FNivel[nivel - 1]);
    Grupo.clear();
    // Each pass drops the text up to and including the next "</fim>", whose end is p + L + 3; with
    // none left it drops L + 2 characters, clamped to the text. Item 0 or 1 skips nothing.
    for (int k = 1; k < item && !t.empty(); ++k) {
      const std::size_t p = t.find(fechamento);
      t.remove_prefix(std::min(p == npos ? L + 2 : p + L + 3, t.size()));
    }
    const std::size_t limite = posFechamento(t);
    // The search window ends just after the first closing tag. With no closing tag it is only L +
    // 3 characters, e.g. "<ide><" for "<ide><nNF>1</nNF>", so the start tag must come first.
    t = t.substr(0, limite == npos ? L + 3 : limite + L + 4);

    // Start tags are tried in order: bare, with attributes after a blank, then with a colon.
    std::size_t s = t.find(Junta("<", inicioTag, ">"));
    if (s == npos) s = PosTagComAtributos(t, inicioTag);
    if (s == npos) s = t.find(Junta("<", inicioTag, ":"));
    // This early return leaves Grupo empty but keeps FNivel[nivel] holding its earlier group.
    if (s == npos) return {};
    t.remove_prefix(s);

    const std::size_t j = posFechamento(t);
    // The group ends at the first closing tag after the start, even a nested one. Without a
    // closing tag it is L + 2 characters, e.g. "<ide>" for "ide", before trailing blanks are
    // trimmed.
    std::string resultado(AparaFinal(t.substr(0, j == npos ? L + 2 : j + L + 3)));
    FNivel[nivel] = resultado;
    Grupo = resultado;
    return resultado;
  }

  // The text of field TAG of Grupo as written (what rCampo gives as tcEsp).
  std::string Campo(std::string_view TAG, std::string_view TAGparada = {}) const {
    // The tag is upper-cased so the match ignores case; only the bare "<TAG>" form matches, never
    // one with attributes.
    const std::string tag = Maiusculas(Aparar(TAG));
    const std::string abertura = Junta("<", tag, ">");
    const std::size_t b = PosSemCaixa(abertura, Grupo);
    std::size_t c = b;
    // A stop tag that is found only allows the field when the field's first opening is not after
    // the stop's; a stop tag that is absent is ignored.
    if (const std::string_view parada = Aparar(TAGparada); !parada.empty()) {
      const std::size_t p = PosSemCaixa(Junta("<", Maiusculas(parada), ">"), Grupo);
      if (p != npos) c = p;
    }
    std::string_view conteudo;
    if (b != npos && c >= b) {
      const std::size_t inicio = b + abertura.size();
      // The closing tag is searched from the start of Grupo, so a closing tag that comes before
      // the opening gives empty.
      const std::size_t fim = PosSemCaixa(Junta("</", tag, ">"), Grupo);
      if (fim != npos && fim > inicio) {
        conteudo = Aparar(std::string_view(Grupo).substr(inicio, fim - inicio));
      }
    }
    return std::string(conteudo);
  }

  // The quoted text of Atributo in Grupo (at or after the first mention of Tag), before its
  // entity references are reverted; empty when absent or unquoted.
  std::string Atributo(std::string_view Atributo, std::string_view Tag = {}) const {
    const std::string_view atributo = Aparar(Atributo);
    const std::string_view tag = Aparar(Tag);
    const std::string_view grupo = Grupo;
    const std::size_t pt = Pos(tag, grupo);
    std::size_t pa = Pos(atributo, grupo);
    // When the tag is found and the attribute is absent or only before it, the search restarts at
    // the tag.
    if (pt != npos && (pa == npos || pt > pa)) pa = Pos(atributo, grupo, pt);
    if (pa == npos) return {};
    std::string_view v = Aparar(grupo.substr(pa + atributo.size()));
    const std::size_t aspas = v.find('"');
    const std::size_t apostrofo = v.find('\'');
    char aspa = '"';
    std::size_t abre = aspas;
    // Whichever quote kind comes first opens the value, and only that kind closes it.
    if (apostrofo != npos && (aspas == npos || apostrofo < aspas)) {
      aspa = '\'';
      abre = apostrofo;
    }
    if (abre == npos) return {};
    v = Aparar(v.substr(abre + 1));
    const std::size_t fecha = v.find(aspa);
    if (fecha == npos || fecha == 0) return {};
    return std::string(v.substr(0, fecha));
  }

 private:
  // One group per level; slot 0 is never written.
  std::array<std::string, kNiveis> FNivel;
};

}  // namespace ruz::fiscal::referencia
