// The readers convert integer and decimal fields straight from the document's text. These tests
// hold those conversions against the plain ones they replaced (copied below as they were): the
// same numbers, the same failures, on hand-picked texts and on many generated ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/currency.h"
#include "base/errors.h"
#include "fiscal/leitor.h"

namespace ruz::fiscal {
namespace {

namespace antigo {

std::string_view Aparar(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// StringToFloat as it was: a copy with every "," made ".", checked, then from_chars.
std::optional<double> StringToFloat(std::string_view texto) {
  std::string s(Aparar(texto));
  std::replace(s.begin(), s.end(), ',', '.');
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  const std::size_t inicioNumero = (i == 1 && s[0] == '+') ? 1 : 0;
  bool digito = false;
  bool ponto = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digito = true;
    } else if (s[i] == '.' && !ponto) {
      ponto = true;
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
  double valor = 0;
  if (valido && i == s.size()) {
    const char* fim = s.data() + s.size();
    const auto [lido, erro] =
        std::from_chars(s.data() + inicioNumero, fim, valor, std::chars_format::general);
    if (erro == std::errc() && lido == fim) return valor;
  }
  return std::nullopt;
}

// A tcInt field's integer as it was: the digits gathered into a text, then from_chars.
int InteiroDosDigitos(std::string_view conteudo) {
  std::string digitos;
  for (char c : conteudo) {
    if (c >= '0' && c <= '9') digitos += c;
  }
  int valor = 0;
  const auto [fim, erro] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), valor);
  return (erro == std::errc() && fim == digitos.data() + digitos.size()) ? valor : 0;
}

// A money field as it was: the decimal as a double, then rounded to four places.
base::Currency Moeda(std::string_view conteudo) {
  return base::Currency::FromDouble(StringToFloat(conteudo).value_or(0));
}

}  // namespace antigo

// Both sides on one text; the doubles must be the same bits.
void Comparar(const std::string& texto) {
  const std::optional<double> esperado = antigo::StringToFloat(texto);
  if (esperado) {
    const double lido = StringToFloat(texto);
    EXPECT_EQ(std::memcmp(&lido, &*esperado, sizeof lido), 0) << "[" << texto << "]";
  } else {
    EXPECT_THROW(StringToFloat(texto), base::ConversionError) << "[" << texto << "]";
  }
  EXPECT_EQ(StringToFloatDef(texto, -7), esperado.value_or(-7)) << "[" << texto << "]";
  EXPECT_EQ(InteiroDoCampo(texto), antigo::InteiroDosDigitos(texto)) << "[" << texto << "]";
  EXPECT_EQ(MoedaDoCampo(texto).Units(), antigo::Moeda(texto).Units()) << "[" << texto << "]";
}

TEST(CamposNumericos, BoundaryTextsConvertAsBefore) {
  const std::vector<std::string> textos = {
      "",
      " ",
      "0",
      "-0",
      "+0",
      "-0,0000",
      "27.80",
      "1,5",
      " 13.9000000000 ",
      "0.0001",
      "0.00005",   // a fifth place: rounded through the double
      "0.00015",   // five places too
      "2.5e-4",    // an exponent
      "1.000,50",  // two marks: not a number
      "1,2,3",
      "+-5",
      "-+5",
      "+",
      "-",
      ".",
      ",5",
      "5.",
      "+.5",
      "-,5",
      "\t7\r\n",
      "1 000",
      "12a",
      "a12",
      "99999999999.9999",  // the largest amount of the short way: 10^15 - 1 units
      "100000000000",      // 10^15 units: the long way
      "-99999999999.9999",
      "999999999999999",   // fifteen digits, too many units once scaled
      "9999999999999999",  // sixteen digits
      "922337203685477.5807",
      "1e15",
      "1e400",
      "2147483647",
      "2147483648",
      "00000000000000000002147483647",
      "-12a3",
      "inf",
      "nan",
      "0x10",
  };
  for (const std::string& texto : textos) Comparar(texto);
}

// Texts made mostly of digits and decimal marks, with signs, blanks, letters and exponents
// scattered in, so that both well-formed numbers and near misses come up often.
TEST(CamposNumericos, GeneratedTextsConvertAsBefore) {
  std::mt19937 aleatorio(20240301);
  const std::string_view pecas = "0123456789012345678901234567890123456789..,,+-  eEa\t";
  std::uniform_int_distribution<std::size_t> peca(0, pecas.size() - 1);
  std::uniform_int_distribution<int> tamanho(0, 24);
  for (int n = 0; n < 200'000; ++n) {
    std::string texto;
    for (int k = tamanho(aleatorio); k > 0; --k) texto += pecas[peca(aleatorio)];
    Comparar(texto);
  }
}

// Well-formed amounts of every size and number of places, as documents write them.
TEST(CamposNumericos, GeneratedAmountsConvertAsBefore) {
  std::mt19937_64 aleatorio(65);
  std::uniform_int_distribution<int> digitosInteiros(1, 17);
  std::uniform_int_distribution<int> casas(0, 7);
  std::uniform_int_distribution<int> digito(0, 9);
  std::uniform_int_distribution<int> forma(0, 5);
  for (int n = 0; n < 200'000; ++n) {
    std::string texto;
    const int f = forma(aleatorio);
    if (f == 0) texto += '-';
    if (f == 1) texto += '+';
    for (int k = digitosInteiros(aleatorio); k > 0; --k)
      texto += static_cast<char>('0' + digito(aleatorio));
    const int c = casas(aleatorio);
    if (c > 0 || f == 2) texto += f == 3 ? ',' : '.';
    for (int k = 0; k < c; ++k) texto += static_cast<char>('0' + digito(aleatorio));
    Comparar(texto);
  }
}

}  // namespace
}  // namespace ruz::fiscal
