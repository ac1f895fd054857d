/*
 * Tells the kind of a fiscal XML document from its bytes by scanning the markup for element names,
 * without parsing it. IdentificarDocumento turns UTF-16 input into an ASCII text with one byte per
 * character, then Identificar walks each "<". It passes over declarations, comments, CDATA and the
 * doctype, strips any namespace prefix from each start-tag name and looks the name up in
 * kElementosConhecidos. The first known name decides the kind; if no name is known, the first
 * start-tag name comes back as the root with Desconhecido.
 */
#include "fiscal/tipo_documento.h"

#include <array>

namespace ruz::fiscal {
namespace {

struct Elemento {
  std::string_view nome;
  TipoDocumento tipo;
};

// Names are compared exactly, case included, which is why both "procInutNFe" and "ProcInutNFe"
// need an entry; an empty name matches none.
constexpr std::array kElementosConhecidos = {
    Elemento{"nfeProc", TipoDocumento::NFe},
    Elemento{"NFe", TipoDocumento::NFe},
    Elemento{"procEventoNFe", TipoDocumento::Evento},
    Elemento{"evento", TipoDocumento::Evento},
    Elemento{"retEvento", TipoDocumento::Evento},
    Elemento{"envEvento", TipoDocumento::Evento},
    Elemento{"retEnvEvento", TipoDocumento::Evento},
    Elemento{"procInutNFe", TipoDocumento::Inutilizacao},
    Elemento{"ProcInutNFe", TipoDocumento::Inutilizacao},
    Elemento{"retInutNFe", TipoDocumento::Inutilizacao},
    Elemento{"inutNFe", TipoDocumento::PedidoInutilizacao},
    Elemento{"procCancNFe", TipoDocumento::CancelamentoNFe},
    Elemento{"retCancNFe", TipoDocumento::CancelamentoNFe},
    Elemento{"cancNFe", TipoDocumento::CancelamentoNFe},
    Elemento{"CFe", TipoDocumento::CFe},
    Elemento{"CFeCanc", TipoDocumento::CFeCanc},
};

TipoDocumento TipoDoElemento(std::string_view nome) {
  for (const Elemento& elemento : kElementosConhecidos) {
    if (elemento.nome == nome) return elemento.tipo;
  }
  return TipoDocumento::Desconhecido;
}

// The ASCII characters of a UTF-16 text (its mark, if any, becomes a blank); every other
// character becomes a blank, which no element name holds.
std::string AsciiDeUtf16(std::string_view bytes, bool bigEndian) {
  std::string texto;
  texto.reserve(bytes.size() / 2);
  // Only whole two-byte units are read, so an odd last byte is dropped; little-endian "<\0N\0"
  // gives "<N".
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto alto = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    const auto baixo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    texto += alto == 0 && baixo < 0x80 ? static_cast<char>(baixo) : ' ';
  }
  return texto;
}

bool CaractereDeNome(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

// Passes over what `abertura` opened, up to and including `fechamento`; the end of the text
// when it is never closed.
std::size_t Depois(std::string_view texto, std::size_t de, std::string_view fechamento) {
  // A missing closing text returns the text's size, which ends Identificar's loop because find
  // from the end gives npos.
  const std::size_t fim = texto.find(fechamento, de);
  return fim == std::string_view::npos ? texto.size() : fim + fechamento.size();
}

IdentificacaoDocumento Identificar(std::string_view texto) {
  std::string raiz;
  bool temRaiz = false;
  std::size_t i = 0;
  while ((i = texto.find('<', i)) != std::string_view::npos) {
    const std::string_view resto = texto.substr(i);
    if (resto.starts_with("<?")) {
      i = Depois(texto, i + 2, "?>");
    } else if (resto.starts_with("<!--")) {
      i = Depois(texto, i + 4, "-->");
    } else if (resto.starts_with("<![CDATA[")) {
      i = Depois(texto, i + 9, "]]>");
    } else if (resto.starts_with("<!")) {
      i = Depois(texto, i + 2, ">");
    } else if (resto.starts_with("</")) {
      // Only "</" is passed; the name after it is skipped by the next search for "<", so closing
      // tags never count as roots or known elements.
      i += 2;
    } else {
      std::size_t fim = i + 1;
      while (fim < texto.size() && CaractereDeNome(texto[fim])) ++fim;
      std::string_view nome = texto.substr(i + 1, fim - i - 1);
      // Only the local name after the last ":" is looked up: "<soap:Body>" gives "Body".
      if (const std::size_t doisPontos = nome.rfind(':'); doisPontos != std::string_view::npos) {
        nome.remove_prefix(doisPontos + 1);
      }
      // For "<soap:Envelope><soap:Body><nfeProc ...>", Envelope is kept as root and Body ignored,
      // then nfeProc returns {NFe, "nfeProc"}, so a wrapped document is told by what it wraps.
      if (const TipoDocumento tipo = TipoDoElemento(nome); tipo != TipoDocumento::Desconhecido) {
        return {tipo, std::string(nome)};
      }
      // A "<" followed by no name character gives an empty name; it is never taken as root, and i
      // still moves on by one.
      if (!temRaiz && !nome.empty()) {
        raiz = nome;
        temRaiz = true;
      }
      i = fim;
    }
  }
  return {TipoDocumento::Desconhecido, raiz};
}

}  // namespace

IdentificacaoDocumento IdentificarDocumento(std::string_view bytes) {
  // UTF-16 by its mark, or by a first character "<" written in two bytes.
  using namespace std::string_view_literals;
  // "<\0" is how "<" starts a little-endian text without a mark, and "\0<" a big-endian one; any
  // other input, UTF-8 with its mark included, is scanned as it is, since the mark holds no "<".
  if (bytes.starts_with("\xFF\xFE"sv) || bytes.starts_with("<\0"sv)) {
    return Identificar(AsciiDeUtf16(bytes, false));
  }
  if (bytes.starts_with("\xFE\xFF"sv) || bytes.starts_with("\0<"sv)) {
    return Identificar(AsciiDeUtf16(bytes, true));
  }
  return Identificar(bytes);
}

}  // namespace ruz::fiscal
