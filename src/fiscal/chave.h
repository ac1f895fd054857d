#pragma once

// The 44-digit access key of an NF-e/NFC-e: state code, year and month of emission, issuer
// CNPJ, model, series, number, emission type, numeric code and a modulo-11 check digit.
// Only the digits of the texts count (SomenteNumeros, shared with the tag scanner).

#include <string>
#include <string_view>

#include "base/date_time.h"

namespace ruz::fiscal {

// Composes "NFe" + the 44 digits into `chave`. A numeric code of 0 is replaced by a random
// one, -1 by GerarCodigoNumerico(numero), -2 by 0. A CNPJ (or CPF) keeps its first 14 digits,
// padded with zeros on the right. Never throws: on any failure `chave` is empty and the result
// is false.
bool GerarChave(std::string& chave, int codigoUF, int codigoNumerico, int modelo, int serie,
                int numero, int tipoEmissao, base::DateTime emissao, std::string_view cnpj);

// The key of layouts before 2.00: "CTe" prefix, no emission type, a 9-digit numeric code (a
// code of 0 is replaced by a random one, -1 by GerarCodigoNumerico(numero)).
bool GerarChaveCTe(std::string& chave, int codigoUF, int codigoNumerico, int modelo, int serie,
                   int numero, base::DateTime emissao, std::string_view cnpj);

// Modulo-11 check digit over the first 43 digits of `chave` (other characters are ignored).
// False when the text does not hold exactly 43 digits; with fewer, `digito` is 0.
bool GerarDigito(int& digito, std::string_view chave);

// The number in exactly `largura` characters: zeros on the left, only the low-order
// characters kept when it is longer (1000 in 3 is "000").
std::string IntToStrZero(int numero, int largura);

// A numeric code of up to 8 digits derived from the document number. Throws
// base::ConversionError for a negative number.
int GerarCodigoNumerico(int numero);

// The check digit: the value of the key's last character. Throws base::ConversionError when the
// key is empty or ends in something other than a digit.
int RetornarDigito(std::string_view chave);

// The numeric code held in the key: digits 36 to 43 for layout versions 2.00 and later, 35 to 43
// before. Throws base::ConversionError when the key has no digit from that position on.
int RetornarCodigoNumerico(std::string_view chave, double versao);

// True when the key holds 44 digits with a right check digit, a known state code, a valid
// year-month and a valid issuer CNPJ.
bool ValidarChave(std::string_view chave);

// The checks behind ValidarChave.
bool ValidarCodigoUF(int codigoUF);
bool ValidarAAMM(std::string_view aamm);
bool ValidarCNPJ(std::string_view cnpj);

}  // namespace ruz::fiscal
