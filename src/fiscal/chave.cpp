/*
 * Builds, checks and reads back the 44-digit access keys. GerarChave and GerarChaveCTe join a
 * prefix, the common Identificacao digits, the emission type (NF-e layout only) and a numeric
 * code, then append the check digit from GerarDigito. Any exception raised while composing, such
 * as an out-of-range emission date or a negative number passed to GerarCodigoNumerico, is caught
 * and becomes an empty key and false. ValidarChave keeps only the digits, recomputes the check
 * digit and then runs the state, year-month and CNPJ checks. RetornarDigito and
 * RetornarCodigoNumerico read parts of a finished key and throw base::ConversionError when those
 * parts are missing.
 */
#include "fiscal/chave.h"

#include <array>
#include <cmath>
#include <exception>
#include <random>

#include "base/errors.h"
#include "fiscal/leitor.h"

namespace ruz::fiscal {
namespace {

// Weight of each of the 43 digits: 2, 3, ..., 9, 2, 3, ... counted from the last one leftwards.
constexpr std::string_view kPesos = "4329876543298765432987654329876543298765432";

// State codes a key may start with.
constexpr std::array kCodigosUF = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                                   41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};

// Day counts of 1 January 0001 and 31 December 9999, the dates a key can be built from.
constexpr double kPrimeiroDia = -693593;
constexpr double kUltimoDia = 2958465;

bool EhDigito(char c) {
  return c >= '0' && c <= '9';
}

// The value of a text made only of digits (at most nine, so it fits an int).
int ValorDosDigitos(std::string_view digitos) {
  int valor = 0;
  for (char c : digitos) valor = valor * 10 + (c - '0');
  return valor;
}

// A random numeric code from 1 up to, not including, `limite`.
int SortearCodigo(int limite) {
  // One generator per thread, seeded once. The draw starts at 1, so it never yields 0, -1 or -2.
  thread_local std::mt19937 gerador{std::random_device{}()};
  return std::uniform_int_distribution<int>(1, limite - 1)(gerador);
}

// Year (its 3rd and 4th digit when written with at least four) and month of the emission date.
std::string AnoMes(base::DateTime emissao) {
  // Decode is reached only for a finite day count in range. The upper bound is the day after the
  // last one, so any time on the last day still passes.
  if (!std::isfinite(emissao.Days()) || emissao.Days() < kPrimeiroDia ||
      emissao.Days() >= kUltimoDia + 1) {
    throw base::ConversionError("Data de emissão fora do calendário: corrija a data do documento.");
  }
  const base::DateTime::Parts partes = emissao.Decode();
  const std::string ano = IntToStrZero(partes.year, 4);
  // For 2023-05 the year text "2023" gives "23", so the result is "2305". Year 999 is padded to
  // "0999" and gives "99".
  return ano.substr(2, 2) + IntToStrZero(partes.month, 2);
}

// The document's digits from the state code to the number, common to both key layouts.
std::string Identificacao(int codigoUF, base::DateTime emissao, std::string_view cnpj, int modelo,
                          int serie, int numero) {
  // Shorter digit runs are padded with zeros on the right to 14 digits; longer ones are cut to
  // their first 14.
  const std::string cnpj14 = (SomenteNumeros(cnpj) + "00000000000000").substr(0, 14);
  return IntToStrZero(codigoUF, 2) + AnoMes(emissao) + cnpj14 + IntToStrZero(modelo, 2) +
         IntToStrZero(serie, 3) + IntToStrZero(numero, 9);
}

// Appends the check digit of the text; a text with a wrong digit count still gets one.
void AcrescentarDigito(std::string& chave) {
  int digito = 0;
  GerarDigito(digito, chave);
  chave += std::to_string(digito);
}

}  // namespace

bool GerarChave(std::string& chave, int codigoUF, int codigoNumerico, int modelo, int serie,
                int numero, int tipoEmissao, base::DateTime emissao, std::string_view cnpj) {
  chave.clear();
  try {
    while (codigoNumerico == 0) codigoNumerico = SortearCodigo(99999999);
    if (codigoNumerico == -1) {
      codigoNumerico = GerarCodigoNumerico(numero);
    } else if (codigoNumerico == -2) {
      codigoNumerico = 0;
    }
    // Identificacao gives 2+4+14+2+3+9 = 34 digits; the type and code add 9 more, making 43.
    // IntToStrZero keeps each width fixed even for oversized values.
    std::string nova = "NFe" + Identificacao(codigoUF, emissao, cnpj, modelo, serie, numero) +
                       IntToStrZero(tipoEmissao, 1) + IntToStrZero(codigoNumerico, 8);
    AcrescentarDigito(nova);
    chave = std::move(nova);
    return true;
  } catch (const std::exception&) {
    chave.clear();
    return false;
  }
}

bool GerarChaveCTe(std::string& chave, int codigoUF, int codigoNumerico, int modelo, int serie,
                   int numero, base::DateTime emissao, std::string_view cnpj) {
  chave.clear();
  try {
    while (codigoNumerico == 0) codigoNumerico = SortearCodigo(999999999);
    if (codigoNumerico == -1) codigoNumerico = GerarCodigoNumerico(numero);
    // Here 34 digits plus a 9-digit code make the 43 digits.
    std::string nova = "CTe" + Identificacao(codigoUF, emissao, cnpj, modelo, serie, numero) +
                       IntToStrZero(codigoNumerico, 9);
    AcrescentarDigito(nova);
    chave = std::move(nova);
    return true;
  } catch (const std::exception&) {
    chave.clear();
    return false;
  }
}

bool GerarDigito(int& digito, std::string_view chave) {
  const std::string digitos = SomenteNumeros(chave);
  digito = 0;
  // With more than 43 digits the digit is still computed, from the first 43 only, but the result
  // is false.
  if (digitos.size() < kPesos.size()) return false;
  int soma = 0;
  for (std::size_t i = 0; i < kPesos.size(); ++i) soma += (digitos[i] - '0') * (kPesos[i] - '0');
  const int resto = soma % 11;
  // A sum of 105 leaves remainder 6 and gives digit 5. Remainders 0 and 1 both give 0.
  digito = resto <= 1 ? 0 : 11 - resto;
  return digitos.size() == kPesos.size();
}

std::string IntToStrZero(int numero, int largura) {
  if (largura <= 0) return {};
  // For 42 in width 5, "00000" + "42" = "0000042", and its last five characters give "00042".
  const std::string texto =
      std::string(static_cast<std::size_t>(largura), '0') + std::to_string(numero);
  return texto.substr(texto.size() - static_cast<std::size_t>(largura));
}

int GerarCodigoNumerico(int numero) {
  if (numero < 0) {
    throw base::ConversionError("O número do documento (" + std::to_string(numero) +
                                ") é negativo: corrija o número para gerar a chave de acesso.");
  }
  const std::string texto = std::to_string(numero);
  std::string s;
  // Repeating the number ten times guarantees at least nine characters for the weighted sum. Each
  // round prepends the remainder, which can be the two characters "10", and the code is read from
  // the first eight characters. Tracing 0: every sum is 0, so the code is 0.
  for (int i = 0; i < 10; ++i) s += texto;
  for (int rodada = 0; rodada < 9; ++rodada) {
    int soma = 0;
    for (std::size_t i = 0; i < 9; ++i) soma += (s[i] - '0') * static_cast<int>(i + 2);
    s.insert(0, std::to_string(soma % 11));
  }
  return ValorDosDigitos(std::string_view(s).substr(0, 8));
}

int RetornarDigito(std::string_view chave) {
  if (chave.empty()) {
    throw base::ConversionError(
        "A chave de acesso do documento não pôde ser gerada, por isso não há dígito verificador. "
        "Confira no XML a UF, a data de emissão, o CNPJ do emitente, o modelo, a série e o "
        "número.");
  }
  if (!EhDigito(chave.back())) {
    throw base::ConversionError("A chave de acesso \"" + std::string(chave) +
                                "\" não termina em um dígito verificador: confira a chave.");
  }
  return chave.back() - '0';
}

int RetornarCodigoNumerico(std::string_view chave, double versao) {
  const std::string digitos = SomenteNumeros(chave);
  // These are zero-based offsets into the digits only: 35 with 8 digits from version 2.00 on, 34
  // with 9 before.
  const std::size_t inicio = versao >= 2.00 ? 35 : 34;
  const std::size_t tamanho = versao >= 2.00 ? 8 : 9;
  // A key with some but not all code digits returns the shorter number rather than throwing.
  if (digitos.size() <= inicio) {
    throw base::ConversionError("A chave de acesso \"" + std::string(chave) +
                                "\" não contém o código numérico: confira a chave.");
  }
  return ValorDosDigitos(std::string_view(digitos).substr(inicio, tamanho));
}

bool ValidarChave(std::string_view chave) {
  const std::string digitos = SomenteNumeros(chave);
  // Only digits are counted, so a prefix such as "NFe" does not matter.
  if (digitos.size() != 44) return false;
  const std::string_view d = digitos;
  int digito = 0;
  // With exactly 43 digits GerarDigito returns true, so the comparison decides. The checks run
  // left to right and stop at the first failure.
  return GerarDigito(digito, d.substr(0, 43)) && digito == d[43] - '0' &&
         ValidarCodigoUF(ValorDosDigitos(d.substr(0, 2))) && ValidarAAMM(d.substr(2, 4)) &&
         ValidarCNPJ(d.substr(6, 14));
}

bool ValidarCodigoUF(int codigoUF) {
  for (int codigo : kCodigosUF) {
    if (codigo == codigoUF) return true;
  }
  return false;
}

bool ValidarAAMM(std::string_view aamm) {
  if (aamm.size() != 4) return false;
  for (char c : aamm) {
    if (!EhDigito(c)) return false;
  }
  // Only the month is checked; any two-digit year is accepted.
  const int mes = ValorDosDigitos(aamm.substr(2));
  return mes >= 1 && mes <= 12;
}

bool ValidarCNPJ(std::string_view cnpj) {
  const std::string digitos = SomenteNumeros(cnpj);
  if (digitos.size() != 14) return false;
  // Each check digit: weights 2 to 9 from the right, repeating; remainder 0 or 1 gives 0.
  const auto digitoVerificador = [&](std::size_t quantos) {
    int soma = 0;
    int peso = 2;
    for (std::size_t i = quantos; i-- > 0;) {
      soma += (digitos[i] - '0') * peso;
      peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
  };
  return digitoVerificador(12) == digitos[12] - '0' && digitoVerificador(13) == digitos[13] - '0';
}

}  // namespace ruz::fiscal
