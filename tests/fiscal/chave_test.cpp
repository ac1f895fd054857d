/*
 * Tests the access-key functions: GerarChave and GerarChaveCTe build a prefixed 44-digit key from
 * state, date, CNPJ, model, series, number and numeric code, ending in a modulo-11 check digit.
 * DigitoEsperado recomputes that digit on its own, so the keys are checked against a second
 * implementation and not only against stored strings. The remaining tests cover the helpers used
 * around a key: zero padding, deriving and reading back the numeric code and check digit, and
 * validating a key, a CNPJ and a year-month.
 */
#include "fiscal/chave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/errors.h"

namespace ruz::fiscal {
namespace {

// The modulo-11 rule written independently: weights 2 to 9 from the rightmost digit, repeating.
int DigitoEsperado(std::string_view digitos43) {
  // The loop starts at the rightmost digit with weight 2 and cycles 2, 3, ..., 9, then back to 2,
  // so the eighth digit from the right gets 9 and the ninth gets 2 again.
  int soma = 0;
  int peso = 2;
  // `i-- > 0` tests before decrementing, so i runs from size-1 down to 0 without wrapping the
  // unsigned index; an empty view leaves the sum at 0.
  for (std::size_t i = digitos43.size(); i-- > 0;) {
    soma += (digitos43[i] - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  // Remainders 0 and 1 give digit 0 and remainder 10 gives 1; e.g. a sum of 98 leaves remainder 10
  // and digit 1, a sum of 100 leaves remainder 1 and digit 0.
  return resto < 2 ? 0 : 11 - resto;
}

// Appends the independently computed digit, turning the first 43 digits into a full 44-digit key.
std::string ComDigito(const std::string& digitos43) {
  return digitos43 + std::to_string(DigitoEsperado(digitos43));
}

// March 2016 appears in the key as AAMM "1603", and kCnpj, punctuation dropped, as the 14 digits
// 11222333000181.
const base::DateTime kMarco2016 = base::DateTime::FromDate(2016, 3, 15);
constexpr std::string_view kCnpj = "11.222.333/0001-81";

// The key with every field fixed except the ones a test varies.
std::string Chave(int numero, int codigoNumerico = 12345678, int serie = 1,
                  base::DateTime emissao = kMarco2016, std::string_view cnpj = kCnpj) {
  // Seeded with junk so that the exact expected strings prove GerarChave overwrites the output
  // rather than appending to it.
  std::string chave = "lixo";
  // Argument order: state 35, numeric code, model 65, series, number, emission type 1, date, CNPJ;
  // a failed call is recorded, but whatever key is left is still returned.
  EXPECT_TRUE(GerarChave(chave, 35, codigoNumerico, 65, serie, numero, 1, emissao, cnpj));
  return chave;
}

// Digits `de` to `ate` (counted from 1 over the 44 digits) of a key with its "NFe" prefix.
std::string Digitos(const std::string& chave, std::size_t de, std::size_t ate) {
  // The prefix takes three characters, so position `de` of the 44 digits sits at index 3 + de - 1;
  // e.g. de 3, ate 6 reads substr(5, 4), the AAMM field.
  return chave.substr(3 + de - 1, ate - de + 1);
}

TEST(GerarChave, ComposesTheKeyAndItsCheckDigitIncludingRemaindersZeroOneAndTen) {
  // After "NFe": 35, 1603, 11222333000181, 65, 001, 000004322, 1, 12345678, 8, i.e. state, AAMM,
  // CNPJ, model, series, number, emission type, code and check digit.
  EXPECT_EQ(Chave(4322), "NFe35160311222333000181650010000043221123456788");
  struct Caso {
    int numero;
    char digito;
  } casos[] = {{4322, '8'},
               {4300, '0'} /* remainder 0 */,
               {4325, '0'} /* remainder 1 */,
               {4328, '1'} /* remainder 10 */};
  // Only the number changes between cases, so the check digit goes through one ordinary remainder
  // and all three special ones; the size assertion guards the back() and substr calls below.
  for (const Caso& c : casos) {
    const std::string chave = Chave(c.numero);
    ASSERT_EQ(chave.size(), 47u) << c.numero;
    EXPECT_EQ(chave.back(), c.digito) << c.numero;
    // Cross-checks the produced digit against the independent rule over the 43 digits after the
    // prefix.
    EXPECT_EQ(chave.back() - '0', DigitoEsperado(chave.substr(3, 43))) << c.numero;
  }
}

TEST(GerarChave, FormsEachFieldToItsWidth) {
  // A zero DateTime comes out as AAMM "9912".
  EXPECT_EQ(Digitos(Chave(1, 12345678, 1, base::DateTime(0)), 3, 6), "9912");
  // A CPF's 11 digits are padded on the right with zeros to fill the 14-digit field.
  EXPECT_EQ(Digitos(Chave(1, 12345678, 1, kMarco2016, "123.456.789-09"), 7, 20), "12345678909000");
  // A longer document keeps only its first 14 digits.
  EXPECT_EQ(Digitos(Chave(1, 12345678, 1, kMarco2016, "112223330001819999"), 7, 20),
            "11222333000181");
  // Series 1000 keeps its last three digits, "000", and number 1234567890 below keeps its last
  // nine.
  EXPECT_EQ(Digitos(Chave(1, 12345678, 1000), 23, 25), "000");
  EXPECT_EQ(Digitos(Chave(1234567890), 26, 34), "234567890");
}

TEST(GerarChave, ReplacesTheSpecialNumericCodes) {
  // Code -2 writes eight zeros, and -1 writes the code GerarCodigoNumerico derives from the
  // number, padded to eight digits.
  EXPECT_EQ(Digitos(Chave(4322, -2), 36, 43), "00000000");
  EXPECT_EQ(Digitos(Chave(4322, -1), 36, 43), IntToStrZero(GerarCodigoNumerico(4322), 8));

  // Code 0 asks for a generated code: two calls for the same number must differ, neither may be
  // all zeros, and both must still carry a correct check digit.
  const std::string primeira = Chave(4322, 0);
  const std::string segunda = Chave(4322, 0);
  EXPECT_NE(Digitos(primeira, 36, 43), Digitos(segunda, 36, 43));
  for (const std::string& chave : {primeira, segunda}) {
    EXPECT_NE(Digitos(chave, 36, 43), "00000000");
    EXPECT_EQ(chave.back() - '0', DigitoEsperado(chave.substr(3, 43)));
  }
}

TEST(GerarChave, FailsWithAnEmptyKeyInsteadOfRaising) {
  std::string chave = "antiga";
  // A negative number with code -1 would make GerarCodigoNumerico throw (see its test); GerarChave
  // returns false instead and clears the old key text.
  EXPECT_FALSE(GerarChave(chave, 35, -1, 65, 1, -4322, 1, kMarco2016, kCnpj));
  EXPECT_EQ(chave, "");

  chave = "antiga";
  // A NaN date has no year or month to write, so the key cannot be built and is cleared here too.
  const base::DateTime semData(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(GerarChave(chave, 35, 12345678, 65, 1, 4322, 1, semData, kCnpj));
  EXPECT_EQ(chave, "");
}

TEST(GerarChaveCTe, UsesTheEarlierLayout) {
  std::string chave;
  // The CT-e layout has no emission-type digit and a nine-digit code: 35, 1603, the CNPJ, 55, 001,
  // 000004322, 123456789, then the check digit.
  ASSERT_TRUE(GerarChaveCTe(chave, 35, 123456789, 55, 1, 4322, kMarco2016, kCnpj));
  const std::string digitos = "3516031122233300018155001000004322123456789";
  EXPECT_EQ(chave, "CTe" + ComDigito(digitos));

  ASSERT_TRUE(GerarChaveCTe(chave, 35, -1, 55, 1, 4322, kMarco2016, kCnpj));
  // The code occupies digits 35 to 43 here, so with -1 it is the derived code padded to nine
  // digits.
  EXPECT_EQ(chave.substr(3 + 34, 9), IntToStrZero(GerarCodigoNumerico(4322), 9));

  // Number -1 with code -1 fails as it does in GerarChave and empties the key.
  EXPECT_FALSE(GerarChaveCTe(chave, 35, -1, 55, 1, -1, kMarco2016, kCnpj));
  EXPECT_EQ(chave, "");
}

TEST(GerarDigito, NeedsExactlyFortyThreeDigits) {
  const std::string digitos43 = "3516031122233300018165001000004322112345678";
  struct Caso {
    std::string texto;
    int digito;
    bool ok;
  } casos[] = {
      {digitos43, 8, true},
      {"NFe" + digitos43, 8, true},  // letters do not count
      {"35.1603-1122233300018165001000004322112345678", 8, true},
      {digitos43.substr(0, 42), 0, false},
      {digitos43 + "9", 8, false},  // the digit of the first 43, but not ok
      {"", 0, false},
  };
  // digito starts at -1 so each case proves GerarDigito writes it; non-digits are skipped, exactly
  // 43 digits succeed, 44 still write the digit of the first 43 but return false, and fewer than
  // 43 write 0.
  for (const Caso& c : casos) {
    int digito = -1;
    EXPECT_EQ(GerarDigito(digito, c.texto), c.ok) << c.texto;
    EXPECT_EQ(digito, c.digito) << c.texto;
  }
}

TEST(IntToStrZero, KeepsExactlyTheWidth) {
  struct Caso {
    int numero, largura;
    std::string texto;
  } casos[] = {{5, 3, "005"}, {1000, 3, "000"}, {1234567890, 9, "234567890"},
               {0, 1, "0"},   {-5, 3, "0-5"},   {42, 0, ""},
               {7, -1, ""},   {35, 2, "35"}};
  // The decimal text is padded on the left with zeros and cut to its rightmost `largura`
  // characters: 1000 at width 3 becomes "000", -5 pads its text "-5" to "0-5", and a width of zero
  // or less gives an empty string.
  for (const Caso& c : casos) EXPECT_EQ(IntToStrZero(c.numero, c.largura), c.texto) << c.numero;
}

TEST(GerarCodigoNumerico, DerivesUpToEightDigitsFromTheNumber) {
  struct Caso {
    int numero, codigo;
  } casos[] = {{0, 0}, {1, 17204277}, {4322, 97375514}, {123456789, 20344361}};
  // The expected codes are fixed outputs of the derivation; zero maps to zero, and a negative
  // number raises ConversionError.
  for (const Caso& c : casos) EXPECT_EQ(GerarCodigoNumerico(c.numero), c.codigo) << c.numero;
  EXPECT_THROW(GerarCodigoNumerico(-1), base::ConversionError);
}

TEST(RetornarDigito, ReadsTheLastCharacter) {
  // The digit is the key's last character; an empty key, or one whose last character is not a
  // digit, raises ConversionError.
  EXPECT_EQ(RetornarDigito("NFe35160311222333000181650010000043221123456788"), 8);
  EXPECT_EQ(RetornarDigito("0"), 0);
  for (std::string_view chave : {"", "NFe123X"}) {
    EXPECT_THROW(RetornarDigito(chave), base::ConversionError) << chave;
  }
}

TEST(RetornarCodigoNumerico, TakesEightOrNineDigitsByLayoutVersion) {
  const std::string id = "NFe35160311222333000181650010000043221123456788";
  struct Caso {
    std::string chave;
    double versao;
    int codigo;
  } casos[] = {
      {id, 3.10, 12345678},
      {id, 2.00, 12345678},
      {id, 1.10, 112345678},             // digit 35, the emission type, comes along
      {id.substr(0, 3 + 37), 3.10, 12},  // only what stands from digit 36 on
  };
  // From layout 2.00 the code is the eight digits starting at position 36, and for 1.10 the nine
  // starting at 35. A key cut to 37 digits yields only digits 36 and 37, "12"; a key cut to 35
  // digits has nothing from 36 on and raises, as does an empty key.
  for (const Caso& c : casos) {
    EXPECT_EQ(RetornarCodigoNumerico(c.chave, c.versao), c.codigo) << c.chave << " " << c.versao;
  }
  EXPECT_THROW(RetornarCodigoNumerico(id.substr(0, 3 + 35), 3.10), base::ConversionError);
  EXPECT_THROW(RetornarCodigoNumerico("", 1.10), base::ConversionError);
}

TEST(ValidarChave, ChecksDigitStateYearMonthAndCnpjInTurn) {
  const std::string valida = "35160311222333000181650010000043221123456788";
  // Each altered key gets its check digit recomputed, so only the altered field can fail.
  const auto alterada = [&](std::size_t posicao, std::string_view trecho) {
    std::string digitos = valida.substr(0, 43);
    digitos.replace(posicao - 1, trecho.size(), trecho);
    // The check digit is recomputed after the replacement, so a case can fail only through the
    // field it alters.
    return ComDigito(digitos);
  };
  struct Caso {
    std::string chave;
    bool valida;
  } casos[] = {
      {valida, true},
      {"NFe" + valida, true},
      {valida.substr(0, 43) + "7", false},  // wrong check digit
      {valida.substr(0, 43), false},
      {valida + "0", false},
      {alterada(1, "10"), false},  // no such state
      {alterada(1, "00"), false},
      {alterada(1, "12"), true},
      {alterada(1, "91"), true},
      {alterada(5, "13"), false},  // month 13
      {alterada(5, "00"), false},
      {alterada(5, "12"), true},
      {alterada(7, "11222333000182"), false},  // CNPJ check digit
      {alterada(7, "12345678909000"), false},  // a CPF padded on the right is no CNPJ
  };
  // The prefix is optional and the key must hold exactly 44 digits; state codes 10 and 00 fail
  // while 12 and 91 pass, months 00 and 13 fail, and digits 7 to 20 must pass as a CNPJ.
  for (const Caso& c : casos) EXPECT_EQ(ValidarChave(c.chave), c.valida) << c.chave;
}

TEST(ValidarCNPJ, FollowsBothCheckDigits) {
  struct Caso {
    std::string cnpj;
    bool valido;
  } casos[] = {{"11222333000181", true},  {"11.222.333/0001-81", true}, {"11222333000191", false},
               {"11222333000180", false}, {"1122233300018", false},     {"", false},
               {"34028316000103", true}};
  // Punctuation is ignored, a change to either check digit fails, and 13 digits or an empty string
  // fail.
  for (const Caso& c : casos) EXPECT_EQ(ValidarCNPJ(c.cnpj), c.valido) << c.cnpj;
}

TEST(ValidarAAMM, NeedsFourDigitsAndAMonth) {
  struct Caso {
    std::string aamm;
    bool valido;
  } casos[] = {{"1601", true},  {"9912", true}, {"1600", false}, {"1613", false},
               {"16a1", false}, {"161", false}, {"16011", false}};
  // The year part may be any two digits; the month must be 01 to 12, and the text must be exactly
  // four digits.
  for (const Caso& c : casos) EXPECT_EQ(ValidarAAMM(c.aamm), c.valido) << c.aamm;
}

}  // namespace
}  // namespace ruz::fiscal
