/*
 * Implements TCampos's out-of-line readers. Each one takes a field's Windows-1252 text from the
 * scanner's current group through TLeitor. It converts that text to UTF-8, or to a number, money
 * or date through the shared conversion helpers.
 */
#include "fiscal/campos.h"

#include "fiscal/arquivo_texto.h"

namespace ruz::fiscal {

std::string TCampos::Str(std::string_view tag) const {
  const std::string_view conteudo = leitor_.rConteudo(tag);
  // Only text holding an '&' goes through entity reversion; the rest is converted straight from
  // the scanner's view, with no extra copy.
  if (!TemReferencia(conteudo)) return Win1252ParaUtf8(conteudo);
  return Win1252ParaUtf8(ReverterFiltroTextoXML(conteudo));
}

std::string TCampos::Esp(std::string_view tag) const {
  return Win1252ParaUtf8(leitor_.rConteudo(tag));
}

int TCampos::Int(std::string_view tag) const {
  return InteiroDoCampo(leitor_.rConteudo(tag));
}

double TCampos::De10(std::string_view tag) const {
  return StringToFloatDef(leitor_.rConteudo(tag), 0);
}

std::string TCampos::CNPJCPF() const {
  return Win1252ParaUtf8(leitor_.rCampoCNPJCPF());
}

std::string TCampos::Atributo(std::string_view nome, std::string_view tag) const {
  return Win1252ParaUtf8(leitor_.rAtributo(nome, tag).AsString());
}

base::Currency TCampos::Moeda(std::string_view tag) const {
  return MoedaDoCampo(leitor_.rConteudo(tag));
}

base::DateTime TCampos::Data(TfcTipoCampo tipo, std::string_view tag) const {
  return leitor_.rCampo(tipo, tag).AsDateTime();
}

}  // namespace ruz::fiscal
