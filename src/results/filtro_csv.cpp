#include "results/filtro_csv.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "base/decimal_integer.h"
#include "base/text_encoding.h"
#include "results/arquivos.h"
#include "results/erros.h"
#include "table/tabelas.h"

namespace ruz::results {
namespace {

std::u32string Decode(std::string_view bytes) {
  const base::ByteOrderMark mark = base::DetectByteOrderMark(bytes);
  bytes.remove_prefix(base::ByteOrderMarkSize(mark));
  switch (mark) {
    case base::ByteOrderMark::kUtf8:
      return base::DecodeUtf8(bytes);
    case base::ByteOrderMark::kUtf16LittleEndian:
      return base::DecodeUtf16(bytes, false);
    case base::ByteOrderMark::kUtf16BigEndian:
      return base::DecodeUtf16(bytes, true);
    case base::ByteOrderMark::kNone:
      break;
  }
  return base::DecodeWin1252(bytes);
}

// Characters of code 32 or below around a token are ignored.
std::string_view TrimControls(std::string_view token) {
  while (!token.empty() && static_cast<unsigned char>(token.front()) <= 32) token.remove_prefix(1);
  while (!token.empty() && static_cast<unsigned char>(token.back()) <= 32) token.remove_suffix(1);
  return token;
}

// The token as the message quotes it, a long one shortened.
std::string Quoted(std::string_view token) {
  constexpr std::size_t kMostShown = 60;
  std::size_t shown = std::min(token.size(), kMostShown);
  // Not in the middle of a character.
  while (shown < token.size() && (static_cast<unsigned char>(token[shown]) & 0xC0) == 0x80) ++shown;
  return "\"" + std::string(token.substr(0, shown)) + (shown < token.size() ? "...\"" : "\"");
}

bool Blank(std::string_view text) {
  return TrimControls(text).empty();
}

// The note numbers of the list in their order. ";" and line breaks both separate them: the text
// between two ";" may hold several lines, each a number, and its blank lines count for nothing;
// a place between two ";" that holds nothing at all is an empty value.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view piece = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (Blank(piece)) {
      tokens.push_back({});
      continue;
    }
    std::string_view lines = piece;
    while (!lines.empty()) {
      const std::size_t lineEnd = lines.find_first_of("\r\n");
      const std::string_view line = lines.substr(0, lineEnd);
      lines.remove_prefix(lineEnd == std::string_view::npos ? lines.size() : lineEnd + 1);
      if (!Blank(line)) tokens.push_back(TrimControls(line));
    }
  }
  return tokens;
}

[[noreturn]] void FailToken(std::string_view token, std::size_t handled) {
  const std::string what = token.empty() ? "um valor vazio (dois \";\" seguidos)"
                                         : "um valor que não é um número de nota: " + Quoted(token);
  throw ConteudoError("O arquivo CSV contém " + what +
                      ". O arquivo deve trazer apenas números de nota separados por \";\" ou um "
                      "por linha (por exemplo 1001;1002;1003). Notas marcadas antes desse valor: " +
                      std::to_string(handled) + ".");
}

}  // namespace

bool ExistemDadosParaFiltrar(const table::WorkingTable& tabela) {
  return tabela.IsOpen() && tabela.RowCount() > 0;
}

std::string TextoDaLista(std::string_view bytes) {
  std::u32string text = Decode(bytes);
  if (const std::size_t nul = text.find(U'\0'); nul != std::u32string::npos) text.resize(nul);
  // A line ends at CR, LF or CR LF; lines are joined with CR LF between them.
  std::u32string joined;
  joined.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r' || text[i] == U'\n') {
      if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      joined += U"\r\n";
    } else {
      joined += text[i];
    }
  }
  if (joined.size() >= 2 && joined.compare(joined.size() - 2, 2, U"\r\n") == 0)
    joined.resize(joined.size() - 2);
  return base::EncodeUtf8(joined);
}

ResultadoFiltro FiltrarPorCSV(table::WorkingTable& tabela, const std::filesystem::path& arquivo,
                              const std::function<void()>& aoConcluir) {
  using C = table::CamposComparacao;
  if (!ExistemDadosParaFiltrar(tabela)) throw ConteudoError(kSemDadosParaFiltrar);
  std::string text = TextoDaLista(LerArquivo(arquivo));
  if (!text.empty() && text.back() != ';') text += ';';

  ResultadoFiltro result;
  for (const std::string_view token : Tokens(text)) {
    const std::optional<std::int32_t> number = base::ParseDecimalInteger(token);
    if (!number) FailToken(token, result.marcadas + result.adicionadas);

    const table::Cell value = *number;
    if (tabela.Locate("NumeroNotaBanco", value) || tabela.Locate("NumeroNotaXML", value)) {
      tabela.Edit();
      ++result.marcadas;
    } else {
      tabela.Append();
      tabela.FieldAt(C::NumeroNotaBanco).SetText(token);
      ++result.adicionadas;
    }
    tabela.FieldAt(C::FiltroCSV).SetText("X");
    tabela.Post();
  }
  if (aoConcluir) aoConcluir();
  return result;
}

}  // namespace ruz::results
