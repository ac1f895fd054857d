#include "results/filtro_csv.h"

#include <cstdint>
#include <optional>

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

// The token as the message quotes it: line breaks made visible, a long one shortened.
std::string Quoted(std::string_view token) {
  constexpr std::size_t kMostShown = 60;
  std::string shown;
  std::size_t i = 0;
  for (; i < token.size() && shown.size() < kMostShown; ++i) {
    if (token[i] == '\r' || token[i] == '\n') {
      if (token[i] == '\r' && i + 1 < token.size() && token[i + 1] == '\n') ++i;
      shown += "[quebra de linha]";
    } else {
      shown += token[i];
    }
  }
  while (i < token.size() && (static_cast<unsigned char>(token[i]) & 0xC0) == 0x80)
    shown += token[i++];
  if (i < token.size()) shown += "...";
  return "\"" + shown + "\"";
}

[[noreturn]] void FailToken(std::string_view token, std::size_t handled) {
  const std::string what = token.empty() ? "um valor vazio (dois \";\" seguidos)"
                                         : "um valor que não é um número de nota: " + Quoted(token);
  throw ConteudoError("O arquivo CSV contém " + what +
                      ". O arquivo deve trazer apenas números de nota separados por \";\" (por "
                      "exemplo 1001;1002;1003). Notas marcadas antes desse valor: " +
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
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view token = TrimControls(rest.substr(0, end));
    rest.remove_prefix(end + 1);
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
