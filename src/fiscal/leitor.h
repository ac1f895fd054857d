#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/currency.h"
#include "base/date_time.h"
#include "fiscal/arquivo_texto.h"
#include "fiscal/texto_indexado.h"

namespace ruz::fiscal {

// How a field's text is converted by TLeitor::rCampo. The order is fixed: the ordinal values
// are part of the contract with the readers.
enum class TfcTipoCampo : int {
  tcStr,      // text, entity references reverted
  tcInt,      // integer: only the digits are kept
  tcDat,      // YYYY-MM-DD, date only
  tcDatHor,   // YYYY-MM-DDTHH:MM:SS, anything after the seconds ignored
  tcEsp,      // text as written
  tcDe2,      // decimal ("." or "," as the decimal point)
  tcDe3,      // decimal
  tcDe4,      // decimal
  tcDe10,     // decimal
  tcHor,      // HH:MM:SS, time only
  tcDe6,      // decimal
  tcDatCFe,   // YYYYMMDD, date only
  tcHorCFe,   // HHMMSS, time only
  tcDatVcto,  // DD/MM/YYYY, date only
};

// The value of one field: text, integer, decimal or date-time. The As... accessors give it in
// the form the receiving model field needs; an integer 0 (what an absent field of a non-text
// kind reads) becomes 0, 0.0, the zero date-time or the text "0".
class TValorCampo {
 public:
  enum class Tipo { kTexto, kInteiro, kDecimal, kDataHora };

  TValorCampo() = default;  // empty text
  explicit TValorCampo(std::string texto) : valor_(std::move(texto)) {}
  explicit TValorCampo(int inteiro) : valor_(inteiro) {}
  explicit TValorCampo(double decimal) : valor_(decimal) {}
  explicit TValorCampo(base::DateTime dataHora) : valor_(dataHora) {}

  Tipo tipo() const { return static_cast<Tipo>(valor_.index()); }

  // Decimal in general format with "," as the decimal point ("1", "10,5"); date-time as
  // dd/MM/yyyy, followed by HH:mm:ss when the time is not midnight.
  std::string AsString() const;
  // Text must be a decimal integer (blanks around it allowed); a decimal or date-time is
  // rounded to the nearest integer, ties to even. Fails with base::ConversionError otherwise.
  int AsInteger() const;
  // Text is read as StringToFloat reads it; fails with base::ConversionError when it is not a
  // number. A date-time gives its day count.
  double AsDouble() const;
  // The decimal rounded to four places.
  base::Currency AsCurrency() const;
  // A number is taken as a day count; text must be a date dd/MM/yyyy, else
  // base::ConversionError.
  base::DateTime AsDateTime() const;

  friend bool operator==(const TValorCampo&, const TValorCampo&) = default;

 private:
  // Alternatives in the order of Tipo.
  std::variant<std::string, int, double, base::DateTime> valor_;
};

// The tag scanner: holds the raw 8-bit (Windows-1252) text of one document and answers group,
// field and attribute questions as plain substring search would, without parsing the XML. The
// first textual occurrence of a tag wins, wherever it is nested.
//
// The answers come from an index of the document's tags (TIndiceTags), made in one pass the first
// time a question is asked of a text, so that each question is a look-up instead of a new search
// of the text. Groups are pieces of the document that share its characters and its index.
class TLeitor {
 public:
  static constexpr int kNiveis = 10;

  // The whole document; level 0 of every extraction.
  TTexto Arquivo;
  // The current group: the result of the last rExtrai (empty after a failed one). rCampo,
  // rCampoCNPJCPF and rAtributo read only from it; the owner may assign it directly.
  TTexto Grupo;

  // The `item`-th group TagInicio ... TagFim (TagFim empty: same as TagInicio) inside the group
  // last extracted at level nivel - 1 (the document for level 1). TagInicio may carry attribute
  // text ("det nItem=\"2\""). On success the group is stored as level nivel and as Grupo; when
  // not found the result and Grupo are empty and level nivel keeps its old group. Fails with
  // std::out_of_range when nivel is not 1 to 9.
  std::string rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim = {},
                      int item = 1);
  // As rExtrai, without the copy of the group: whether it was found.
  bool rExtraiGrupo(int nivel, std::string_view TagInicio, std::string_view TagFim = {},
                    int item = 1);

  // Field TAG of Grupo (tag name matched regardless of letter case, written without
  // attributes), converted to Tipo. A field that occurs only after the start tag TAGparada is
  // absent. Absent or empty: empty text for tcStr and tcEsp, integer 0 otherwise. Fails with
  // base::ConversionError on a malformed date or time, an invalid "&#x" reference, or a Tipo
  // outside the enumeration.
  TValorCampo rCampo(TfcTipoCampo Tipo, std::string_view TAG,
                     std::string_view TAGparada = {}) const;

  // The text of field TAG of Grupo as rCampo finds it, before any conversion: what stands
  // between its tags, trimmed; empty when the field is absent or empty. A view of the document,
  // valid while the document is held. Readers convert it themselves (see InteiroDoCampo,
  // MoedaDoCampo) instead of going through TValorCampo.
  std::string_view rConteudo(std::string_view TAG, std::string_view TAGparada = {}) const;

  // Field CNPJ of Grupo as text, or field CPF when CNPJ is absent or blank.
  std::string rCampoCNPJCPF(std::string_view TAGparada = {}) const;

  // The quoted value of Atributo (matched literally and case-sensitively, usually with its "=",
  // as in "Id=") in Grupo, looked for at or after the first mention of Tag when Tag is given.
  // Always text; empty when absent or unquoted.
  TValorCampo rAtributo(std::string_view Atributo, std::string_view Tag = {}) const;

  // Arquivo := the file's text: a byte-order mark selects UTF-8 or UTF-16, otherwise the bytes
  // are Windows-1252; every line is followed by CR LF; stored as Windows-1252 ("?" for what it
  // cannot hold). Fails with std::runtime_error (message in Portuguese, naming the path and the
  // system's reason) when the file cannot be read. Returns true.
  bool CarregarArquivo(const std::filesystem::path& CaminhoArquivo);
  // The same with a file already opened (see TArquivoAberto).
  bool CarregarArquivo(TArquivoAberto& Aberto);
  // Arquivo := the rest of the stream, as it is. Returns true.
  bool CarregarArquivo(std::istream& Stream);

 private:
  // Level n (1 to 9) holds the last group extracted at that level. Level 0 is always the
  // document itself, so it is read from Arquivo instead of being kept here.
  std::array<TTexto, kNiveis> FNivel;
};

// The group TLeitor::rExtrai finds in `pai`, the group one level up (or the document), as a
// piece of it sharing its characters; empty when there is none.
TTexto GrupoEm(const TTexto& pai, std::string_view TagInicio, std::string_view TagFim = {},
               int item = 1);

// Reverts the XML entity references of a text value: the five named ones ("&amp;" first, so
// "&amp;lt;" ends as "<"), then "&#x" hexadecimal references, each hex pair becoming one
// character; the result is trimmed. Fails with base::ConversionError on a non-hex digit.
std::string ReverterFiltroTextoXML(std::string_view texto);

// Hex digits read two at a time, each pair one character ("263A" gives "&:"); a last single
// digit stands alone. Fails with base::ConversionError on a non-hex digit.
std::string HexToAscii(std::string_view hex);

// A decimal number with "." or "," as the decimal point, blanks around it allowed; fails with
// base::ConversionError on anything else (two marks, thousands grouping, letters).
double StringToFloat(std::string_view texto);
// StringToFloat, or `padrao` when the text is empty or not a number.
double StringToFloatDef(std::string_view texto, double padrao);

// The characters "0" to "9" of the text, in order.
std::string SomenteNumeros(std::string_view texto);

// The integer rCampo gives for a tcInt field with this content: its digits only, 0 when there
// are none or they do not fit an int.
int InteiroDoCampo(std::string_view conteudo);

// The money a decimal field with this content holds, as the models store it:
// Currency::FromDouble(StringToFloatDef(conteudo, 0)).
base::Currency MoedaDoCampo(std::string_view conteudo);

// 1-based position of the last occurrence of SubStr in S; 0 when there is none or SubStr is
// empty.
std::size_t PosLast(std::string_view SubStr, std::string_view S);

}  // namespace ruz::fiscal
