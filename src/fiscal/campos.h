#pragma once

#include <string>
#include <string_view>

#include "base/currency.h"
#include "base/date_time.h"
#include "fiscal/conversao.h"
#include "fiscal/leitor.h"

namespace ruz::fiscal {

// The field reading of the NF-e and CF-e readers: reads the fields of the scanner's current group
// (TLeitor::Grupo) in the form the models store them: text as UTF-8, integers, money rounded to
// four places, double, date-time, and coded values through their code table. Absent fields give
// empty text, 0 or the code table's value for the empty text (or for "0", a code read as a number).
// A malformed date or time fails with base::ConversionError.
//
// Each value is what TLeitor::rCampo of the field's kind gives, converted as TValorCampo
// converts it; the common kinds are converted straight from the field's text in the document
// (TLeitor::rConteudo), without the intermediate copies, since a document has hundreds of fields.
class TCampos {
 public:
  explicit TCampos(const TLeitor& leitor) : leitor_(leitor) {}

  std::string Str(std::string_view tag) const;  // entity references reverted
  std::string Esp(std::string_view tag) const;  // as written
  int Int(std::string_view tag) const;
  base::Currency De2(std::string_view tag) const { return Moeda(tag); }
  base::Currency De3(std::string_view tag) const { return Moeda(tag); }
  base::Currency De4(std::string_view tag) const { return Moeda(tag); }
  double De10(std::string_view tag) const;
  base::DateTime Dat(std::string_view tag) const { return Data(TfcTipoCampo::tcDat, tag); }
  base::DateTime DatHor(std::string_view tag) const { return Data(TfcTipoCampo::tcDatHor, tag); }
  base::DateTime Hor(std::string_view tag) const { return Data(TfcTipoCampo::tcHor, tag); }
  // The CF-e's compact forms, YYYYMMDD and HHMMSS.
  base::DateTime DatCFe(std::string_view tag) const { return Data(TfcTipoCampo::tcDatCFe, tag); }
  base::DateTime HorCFe(std::string_view tag) const { return Data(TfcTipoCampo::tcHorCFe, tag); }
  // The CNPJ, or the CPF when the CNPJ is absent or blank.
  std::string CNPJCPF() const;
  // The quoted value of an attribute, its name matched as written (usually with its "=", as in
  // "Id=").
  std::string Atributo(std::string_view nome, std::string_view tag = {}) const;

  // A coded field written as text ("00", "SN"), through its code table. A text without an entry
  // (an absent field, an unknown code) gives the table's fallback value, PadraoDe<E>(): the
  // document is read whatever its codes say, as a malformed number reads as 0.
  template <ComCodigos E>
  E Cod(std::string_view tag) const {
    const std::string_view conteudo = leitor_.rConteudo(tag);
    if (!TemReferencia(conteudo)) return StrToEnumeradoOuPadrao<E>(conteudo);
    return StrToEnumeradoOuPadrao<E>(ReverterFiltroTextoXML(conteudo));
  }
  // A coded field read as a number of kind `tipo` and converted through the number's text
  // ("102", "0" when absent), with Cod's fallback.
  template <ComCodigos E>
  E CodNum(TfcTipoCampo tipo, std::string_view tag) const {
    if (tipo == TfcTipoCampo::tcInt) {
      return StrToEnumeradoOuPadrao<E>(std::to_string(InteiroDoCampo(leitor_.rConteudo(tag))));
    }
    return StrToEnumeradoOuPadrao<E>(leitor_.rCampo(tipo, tag).AsString());
  }

 private:
  // Whether the text holds an entity reference to revert: most values hold none and are used
  // as the document writes them.
  static bool TemReferencia(std::string_view conteudo) {
    return conteudo.find('&') != std::string_view::npos;
  }

  base::Currency Moeda(std::string_view tag) const;
  base::DateTime Data(TfcTipoCampo tipo, std::string_view tag) const;

  const TLeitor& leitor_;
};

}  // namespace ruz::fiscal
