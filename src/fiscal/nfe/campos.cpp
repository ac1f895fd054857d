/*
 * Gives typed access to the fields of the scanner's current group: each accessor asks leitor_ for
 * one tag with a field type and converts the answer. Text results pass through Win1252ParaUtf8, so
 * callers get UTF-8 from 8-bit documents, while numbers, money and dates come back as the scanner
 * converts them.
 */
#include "fiscal/nfe/campos.h"

#include "fiscal/arquivo_texto.h"

namespace ruz::fiscal::nfe {

std::string TCampos::Str(std::string_view tag) const {
  return Win1252ParaUtf8(leitor_.rCampo(TfcTipoCampo::tcStr, tag).AsString());
}

std::string TCampos::Esp(std::string_view tag) const {
  return Win1252ParaUtf8(leitor_.rCampo(TfcTipoCampo::tcEsp, tag).AsString());
}

int TCampos::Int(std::string_view tag) const {
  return leitor_.rCampo(TfcTipoCampo::tcInt, tag).AsInteger();
}

double TCampos::De10(std::string_view tag) const {
  return leitor_.rCampo(TfcTipoCampo::tcDe10, tag).AsDouble();
}

std::string TCampos::CNPJCPF() const {
  return Win1252ParaUtf8(leitor_.rCampoCNPJCPF());
}

std::string TCampos::Atributo(std::string_view nome, std::string_view tag) const {
  return Win1252ParaUtf8(leitor_.rAtributo(nome, tag).AsString());
}

// The caller names the field type, so one accessor serves every money format.
base::Currency TCampos::Moeda(TfcTipoCampo tipo, std::string_view tag) const {
  return leitor_.rCampo(tipo, tag).AsCurrency();
}

base::DateTime TCampos::Data(TfcTipoCampo tipo, std::string_view tag) const {
  return leitor_.rCampo(tipo, tag).AsDateTime();
}

}  // namespace ruz::fiscal::nfe
