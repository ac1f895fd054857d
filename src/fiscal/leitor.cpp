#include "fiscal/leitor.h"

#include "fiscal/arquivo_texto.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/errors.h"
#include "base/format_settings.h"
#include "base/text_encoding.h"

namespace ruz::fiscal {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Blanks and control characters, the ones trimming removes.
bool EhBranco(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Aparar(std::string_view s) {
  while (!s.empty() && EhBranco(s.front())) s.remove_prefix(1);
  while (!s.empty() && EhBranco(s.back())) s.remove_suffix(1);
  return s;
}

// Upper case for the letters a to z only, so that every other byte keeps its place and value.
char Maiuscula(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Maiusculas(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), Maiuscula);
  return r;
}

// First occurrence of `agulha` at or after `de`; an empty needle is never found.
std::size_t Pos(std::string_view agulha, std::string_view texto, std::size_t de = 0) {
  return agulha.empty() ? npos : texto.find(agulha, de);
}

// Every occurrence of `de` replaced by `por`, left to right, without looking again at the
// replaced text.
std::string TrocaTodos(std::string_view texto, std::string_view de, std::string_view por) {
  std::string r;
  r.reserve(texto.size());
  std::size_t inicio = 0;
  for (std::size_t p = texto.find(de); p != npos; p = texto.find(de, inicio)) {
    r.append(texto.substr(inicio, p - inicio)).append(por);
    inicio = p + de.size();
  }
  r.append(texto.substr(inicio));
  return r;
}

std::string ParaMensagem(std::string_view texto8) {
  return base::Win1252ToUtf8(texto8);
}

int HexToInt(std::string_view hex) {
  int valor = 0;
  const auto [fim, erro] = std::from_chars(hex.data(), hex.data() + hex.size(), valor, 16);
  if (hex.empty() || erro != std::errc() || fim != hex.data() + hex.size() || hex.front() == '-') {
    throw base::ConversionError("\"" + ParaMensagem(hex) +
                                "\" não é um valor hexadecimal válido. Verifique o arquivo XML.");
  }
  return valor;
}

// A decimal integer as the date and time pieces are written: blanks before it, an optional
// sign, at least one digit and nothing else.
int PecaInteira(std::string_view peca) {
  std::string_view s = peca;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  int valor = 0;
  const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
  if (s.empty() || erro != std::errc() || fim != s.data() + s.size()) {
    throw base::ConversionError("'" + ParaMensagem(peca) + "' não é um valor inteiro válido");
  }
  return valor;
}

// The piece of `s` from 1-based character `inicio`, at most `tamanho` characters.
int Peca(std::string_view s, std::size_t inicio, std::size_t tamanho) {
  return PecaInteira(inicio > s.size() ? std::string_view() : s.substr(inicio - 1, tamanho));
}

base::DateTime ConverteDataHora(TfcTipoCampo tipo, std::string_view s) {
  using enum TfcTipoCampo;
  using base::DateTime;
  switch (tipo) {
    case tcDat:
      return DateTime::FromDate(Peca(s, 1, 4), Peca(s, 6, 2), Peca(s, 9, 2));
    case tcDatHor:
      return DateTime::FromParts({Peca(s, 1, 4), Peca(s, 6, 2), Peca(s, 9, 2), Peca(s, 12, 2),
                                  Peca(s, 15, 2), Peca(s, 18, 2), 0});
    case tcHor:
      return DateTime::FromTime(Peca(s, 1, 2), Peca(s, 4, 2), Peca(s, 7, 2));
    case tcDatCFe:
      return DateTime::FromDate(Peca(s, 1, 4), Peca(s, 5, 2), Peca(s, 7, 2));
    case tcHorCFe:
      return DateTime::FromTime(Peca(s, 1, 2), Peca(s, 3, 2), Peca(s, 5, 2));
    case tcDatVcto:
      return DateTime::FromDate(Peca(s, 7, 4), Peca(s, 4, 2), Peca(s, 1, 2));
    default:
      throw std::logic_error("tipo de campo sem data nem hora");
  }
}

// The number StringToFloat reads: sign, digits with at most one decimal point ("." or ",") and
// at least one digit, optional exponent, blanks around it; nothing for any other text.
std::optional<double> LerDecimal(std::string_view texto) {
  const std::string_view s = Aparar(texto);
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  const std::size_t inicioNumero = (i == 1 && s[0] == '+') ? 1 : 0;
  bool digito = false;
  std::size_t ponto = npos;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digito = true;
    } else if ((s[i] == '.' || s[i] == ',') && ponto == npos) {
      ponto = i;
    } else {
      break;
    }
  }
  bool valido = digito;
  if (valido && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t inicioExpoente = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    valido = i > inicioExpoente;
  }
  if (!valido || i != s.size()) return std::nullopt;

  // from_chars takes "." only: a "," is replaced in a copy, on the stack for any usual number.
  std::string_view numero = s.substr(inicioNumero);
  std::array<char, 64> curto{};
  std::string longo;
  if (ponto != npos && s[ponto] == ',') {
    char* copia = curto.data();
    if (numero.size() > curto.size()) {
      longo.assign(numero);
      copia = longo.data();
    } else {
      std::copy(numero.begin(), numero.end(), copia);
    }
    copia[ponto - inicioNumero] = '.';
    numero = std::string_view(copia, numero.size());
  }
  double valor = 0;
  const char* fim = numero.data() + numero.size();
  const auto [lido, erro] = std::from_chars(numero.data(), fim, valor, std::chars_format::general);
  if (erro != std::errc() || lido != fim) return std::nullopt;
  return valor;
}

}  // namespace

int InteiroDoCampo(std::string_view conteudo) {
  constexpr std::int64_t kMaximo = std::numeric_limits<int>::max();
  std::int64_t valor = 0;
  bool digito = false;
  for (const char c : conteudo) {
    if (c < '0' || c > '9') continue;
    digito = true;
    valor = valor * 10 + (c - '0');
    // More digits only make it larger.
    if (valor > kMaximo) return 0;
  }
  return digito ? static_cast<int>(valor) : 0;
}

// Most amounts are written with at most four decimal places. Their units (ten-thousandths) are
// then exact, and below 10^15 units FromDouble of the nearest double gives exactly those units:
// the two roundings on the way are each within 2^-53 of the value, together far less than half a
// unit. Anything else (more places, an exponent, text that is not a number) takes the long way.
base::Currency MoedaDoCampo(std::string_view conteudo) {
  // Most money fields of a document are absent: nothing to convert.
  if (conteudo.empty()) return {};
  constexpr std::int64_t kLimite = 1'000'000'000'000'000;  // 10^15 units
  const auto pelaConversao = [conteudo] {
    return base::Currency::FromDouble(StringToFloatDef(conteudo, 0));
  };
  std::string_view s = Aparar(conteudo);
  const bool negativo = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  std::int64_t unidades = 0;
  int digitos = 0;
  int casas = -1;  // decimal places so far; -1 before the decimal point
  for (const char c : s) {
    if (c >= '0' && c <= '9') {
      if (++digitos > 15 || casas == 4) return pelaConversao();
      unidades = unidades * 10 + (c - '0');
      if (casas >= 0) ++casas;
    } else if ((c == '.' || c == ',') && casas < 0) {
      casas = 0;
    } else {
      return pelaConversao();
    }
  }
  if (digitos == 0) return pelaConversao();
  for (int k = std::max(casas, 0); k < 4; ++k) {
    if (unidades >= kLimite / 10) return pelaConversao();
    unidades *= 10;
  }
  return base::Currency::FromUnits(negativo ? -unidades : unidades);
}

// ---- TValorCampo ----

std::string TValorCampo::AsString() const {
  switch (tipo()) {
    case Tipo::kTexto:
      return std::get<std::string>(valor_);
    case Tipo::kInteiro:
      return std::to_string(std::get<int>(valor_));
    case Tipo::kDecimal:
      return base::FormatGeneral(std::get<double>(valor_), ',');
    case Tipo::kDataHora:
      break;
  }
  const base::DateTime valor = std::get<base::DateTime>(valor_);
  const base::FormatSettings formato = base::FormatSettings::BrazilianPortuguese();
  std::string r = base::FormatShortDate(valor, formato);
  if (valor.TimePart().Days() != 0) r += " " + base::FormatLongTime(valor, formato);
  return r;
}

int TValorCampo::AsInteger() const {
  if (tipo() == Tipo::kInteiro) return std::get<int>(valor_);
  if (tipo() == Tipo::kTexto) {
    const std::string& texto = std::get<std::string>(valor_);
    std::string_view s = Aparar(texto);
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    int valor = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    if (s.empty() || erro != std::errc() || fim != s.data() + s.size()) {
      throw base::ConversionError("'" + ParaMensagem(texto) + "' não é um valor inteiro válido");
    }
    return valor;
  }
  const double arredondado = std::nearbyint(AsDouble());
  if (!(arredondado >= std::numeric_limits<int>::min() &&
        arredondado <= std::numeric_limits<int>::max())) {
    throw base::ConversionError("O valor " + AsString() + " não cabe em um número inteiro.");
  }
  return static_cast<int>(arredondado);
}

double TValorCampo::AsDouble() const {
  switch (tipo()) {
    case Tipo::kTexto:
      return StringToFloat(std::get<std::string>(valor_));
    case Tipo::kInteiro:
      return std::get<int>(valor_);
    case Tipo::kDecimal:
      return std::get<double>(valor_);
    case Tipo::kDataHora:
      break;
  }
  return std::get<base::DateTime>(valor_).Days();
}

base::Currency TValorCampo::AsCurrency() const {
  return base::Currency::FromDouble(AsDouble());
}

base::DateTime TValorCampo::AsDateTime() const {
  switch (tipo()) {
    case Tipo::kTexto:
      break;
    case Tipo::kInteiro:
      return base::DateTime(std::get<int>(valor_));
    case Tipo::kDecimal:
      return base::DateTime(std::get<double>(valor_));
    case Tipo::kDataHora:
      return std::get<base::DateTime>(valor_);
  }
  const std::string& texto = std::get<std::string>(valor_);
  const auto data =
      base::ParseShortDate(base::Win1252ToUtf8(texto), base::FormatSettings::BrazilianPortuguese());
  if (!data) throw base::ConversionError("'" + ParaMensagem(texto) + "' não é uma data válida");
  return *data;
}

// ---- TLeitor ----

std::string TLeitor::rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim,
                             int item) {
  return rExtraiGrupo(nivel, TagInicio, TagFim, item) ? std::string(Grupo) : std::string();
}

bool TLeitor::rExtraiGrupo(int nivel, std::string_view TagInicio, std::string_view TagFim,
                           int item) {
  if (nivel < 1 || nivel >= kNiveis) {
    throw std::out_of_range("Nível de grupo " + std::to_string(nivel) +
                            " fora do intervalo de 1 a 9.");
  }
  TTexto grupo = GrupoEm(nivel == 1 ? Arquivo : FNivel[nivel - 1], TagInicio, TagFim, item);
  const bool achou = !grupo.empty();
  if (achou) FNivel[nivel] = grupo;
  Grupo = std::move(grupo);
  return achou;
}

std::string_view TLeitor::rConteudo(std::string_view TAG, std::string_view TAGparada) const {
  const std::string_view tag = Aparar(TAG);
  const TProcuraTag campo(Grupo, tag, true);
  const std::size_t de = Grupo.Inicio();
  const std::size_t ate = de + Grupo.size();
  const std::size_t b = campo.Primeira(false, '>', de, ate);
  std::size_t c = b;
  if (const std::string_view parada = Aparar(TAGparada); !parada.empty() && b != npos) {
    const std::size_t p = TProcuraTag(Grupo, parada, true).Primeira(false, '>', de, ate);
    if (p != npos) c = p;
  }

  if (b == npos || c < b) return {};
  const std::size_t inicio = b + tag.size() + 2;
  // The first closing tag of the whole group, even when it comes before the start tag.
  const std::size_t fim = campo.Primeira(true, '>', de, ate);
  if (fim == npos || fim <= inicio) return {};
  return Aparar(Grupo.Inteiro().substr(inicio, fim - inicio));
}

TValorCampo TLeitor::rCampo(TfcTipoCampo Tipo, std::string_view TAG,
                            std::string_view TAGparada) const {
  using enum TfcTipoCampo;
  const std::string_view tag = Aparar(TAG);
  const std::string_view conteudo = rConteudo(tag, TAGparada);

  switch (Tipo) {
    case tcStr:
      return TValorCampo(conteudo.empty() ? std::string() : ReverterFiltroTextoXML(conteudo));
    case tcEsp:
      return TValorCampo(std::string(conteudo));
    case tcInt:
    case tcDat:
    case tcDatHor:
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe10:
    case tcHor:
    case tcDe6:
    case tcDatCFe:
    case tcHorCFe:
    case tcDatVcto:
      break;
    default:
      throw base::ConversionError("Tag <" + ParaMensagem(Maiusculas(tag)) +
                                  "> com conteúdo inválido. " + ParaMensagem(conteudo));
  }
  if (conteudo.empty()) return TValorCampo(0);

  switch (Tipo) {
    case tcInt:
      return TValorCampo(InteiroDoCampo(conteudo));
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10:
      return TValorCampo(StringToFloatDef(conteudo, 0));
    default:
      break;
  }
  try {
    return TValorCampo(ConverteDataHora(Tipo, conteudo));
  } catch (const base::ConversionError&) {
    throw base::ConversionError("Tag <" + ParaMensagem(Maiusculas(tag)) +
                                "> com data ou hora inválida: \"" + ParaMensagem(conteudo) +
                                "\". Verifique o arquivo XML.");
  }
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) const {
  std::string cnpj = rCampo(TfcTipoCampo::tcStr, "CNPJ", TAGparada).AsString();
  if (!Aparar(cnpj).empty()) return cnpj;
  return rCampo(TfcTipoCampo::tcStr, "CPF", TAGparada).AsString();
}

TValorCampo TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) const {
  const std::string_view atributo = Aparar(Atributo);
  const std::string_view tag = Aparar(Tag);
  const std::string_view grupo = Grupo.Vista();

  // Look for the attribute at or after the first mention of the tag, unless it already comes
  // after it.
  const std::size_t pt = Pos(tag, grupo);
  std::size_t pa = Pos(atributo, grupo);
  if (pt != npos && (pa == npos || pt > pa)) pa = Pos(atributo, grupo, pt);
  if (pa == npos) return TValorCampo(std::string());

  std::string_view v = Aparar(grupo.substr(pa + atributo.size()));
  const std::size_t aspas = v.find('"');
  const std::size_t apostrofo = v.find('\'');
  char aspa = '"';
  std::size_t abre = aspas;
  if (apostrofo != npos && (aspas == npos || apostrofo < aspas)) {
    aspa = '\'';
    abre = apostrofo;
  }
  if (abre == npos) return TValorCampo(std::string());

  v = Aparar(v.substr(abre + 1));
  const std::size_t fecha = v.find(aspa);
  if (fecha == npos || fecha == 0) return TValorCampo(std::string());
  return TValorCampo(ReverterFiltroTextoXML(v.substr(0, fecha)));
}

bool TLeitor::CarregarArquivo(const std::filesystem::path& CaminhoArquivo) {
  Arquivo.Preencher([&](std::string& texto) { LerArquivoTexto(CaminhoArquivo.string(), texto); });
  return true;
}

bool TLeitor::CarregarArquivo(TArquivoAberto& Aberto) {
  Arquivo.Preencher([&](std::string& texto) { LerArquivoTexto(Aberto, texto); });
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& Stream) {
  Arquivo = std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
  return true;
}

// ---- Free functions ----

// Positions below are of the whole text `pai` is a piece of; [de, ate) is what is left of `pai`
// at each step.
TTexto GrupoEm(const TTexto& pai, std::string_view TagInicio, std::string_view TagFim, int item) {
  const std::string_view inicioTag = Aparar(TagInicio);
  std::string_view fimTag = Aparar(TagFim);
  if (fimTag.empty()) fimTag = inicioTag;
  const std::size_t L = fimTag.size();
  const TProcuraTag inicio(pai, inicioTag, false);
  if (!inicio.Existe()) return {};
  const std::optional<TProcuraTag> outroFim =
      fimTag == inicioTag ? std::nullopt : std::make_optional<TProcuraTag>(pai, fimTag, false);
  const TProcuraTag& fim = outroFim ? *outroFim : inicio;

  std::size_t de = pai.Inicio();
  std::size_t ate = de + pai.size();
  const auto posFechamento = [&] {
    const std::size_t j = fim.Primeira(true, '>', de, ate);
    return j != npos ? j : fim.Primeira(true, ':', de, ate);
  };

  // Skip the earlier occurrences: after each closing tag, or L + 2 characters when there is
  // none (an empty text stays empty, so the loop may stop there).
  for (int k = 1; k < item && de < ate; ++k) {
    const std::size_t p = fim.Primeira(true, '>', de, ate);
    de += std::min(p == npos ? L + 2 : p - de + L + 3, ate - de);
  }

  // Search only up to one character past the first closing tag (L + 3 characters without one).
  const std::size_t limite = posFechamento();
  ate = std::min(ate, limite == npos ? de + L + 3 : limite + L + 4);

  std::size_t s = inicio.Primeira(false, '>', de, ate);
  if (s == npos) s = inicio.ComAtributos(de, ate);
  if (s == npos) s = inicio.Primeira(false, ':', de, ate);
  if (s == npos) return {};

  // Up to the closing tag's ">" (the first L + 2 characters without one). With no closing tag
  // between the search's start and the group's, the first one after it is still the limit.
  de = s;
  const std::size_t j = limite != npos && limite >= s ? limite : posFechamento();
  std::size_t fimGrupo = std::min(ate, j == npos ? de + L + 2 : j + L + 3);
  while (fimGrupo > de && EhBranco(pai.Inteiro()[fimGrupo - 1])) --fimGrupo;
  return pai.Trecho(de - pai.Inicio(), fimGrupo - de);
}

std::string ReverterFiltroTextoXML(std::string_view texto) {
  // Every reference starts with "&"; most values have none.
  if (texto.find('&') == npos) return std::string(Aparar(texto));
  std::string s = TrocaTodos(texto, "&amp;", "&");
  s = TrocaTodos(s, "&lt;", "<");
  s = TrocaTodos(s, "&gt;", ">");
  s = TrocaTodos(s, "&quot;", "\"");
  s = TrocaTodos(s, "&#39;", "'");

  // Each pass replaces every copy of the leftmost hex reference. The replacement is always
  // shorter than the reference, so the loop ends. Text before the reference holds no "&#x",
  // so a new one can only start at most two characters before it.
  static constexpr std::string_view kHex = "&#x";
  for (std::size_t p = s.find(kHex); p != npos; p = s.find(kHex, p >= 2 ? p - 2 : 0)) {
    const std::size_t pontoVirgula = s.find(';', p);
    const std::string referencia = s.substr(p, pontoVirgula == npos ? npos : pontoVirgula + 1 - p);
    const std::string digitos = TrocaTodos(TrocaTodos(referencia, kHex, ""), ";", "");
    s = s.substr(0, p) + TrocaTodos(std::string_view(s).substr(p), referencia, HexToAscii(digitos));
  }
  return std::string(Aparar(s));
}

std::string HexToAscii(std::string_view hex) {
  std::string r;
  r.reserve(hex.size() / 2 + 1);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    r += static_cast<char>(HexToInt(hex.substr(i, 2)));
  }
  return r;
}

double StringToFloat(std::string_view texto) {
  if (const std::optional<double> valor = LerDecimal(texto)) return *valor;
  throw base::ConversionError("'" + ParaMensagem(Aparar(texto)) +
                              "' não é um valor de ponto flutuante válido");
}

double StringToFloatDef(std::string_view texto, double padrao) {
  return LerDecimal(texto).value_or(padrao);
}

std::string SomenteNumeros(std::string_view texto) {
  std::string r;
  std::copy_if(texto.begin(), texto.end(), std::back_inserter(r),
               [](char c) { return c >= '0' && c <= '9'; });
  return r;
}

std::size_t PosLast(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty()) return 0;
  const std::size_t p = S.rfind(SubStr);
  return p == npos ? 0 : p + 1;
}

}  // namespace ruz::fiscal
