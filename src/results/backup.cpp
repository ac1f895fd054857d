/*
 * Saves a working table and its comparison complement as a DATAPACKET XML backup and restores them
 * from one. Writing, EscreverPacoteXML lists the non-calculated fields with their types and the
 * change log, then one ROW per stored version with its RowState, then the findings and
 * cancellation receipts. Reading, ReadPacket parses without resolving references, matches the
 * table's fields to the file's by name and checks each type. It then decodes every value by its
 * field kind, restores the versions and applies the change log. LerPacoteXML and CarregarBackup
 * leave the table closed and the complement empty when anything fails.
 */
#include "results/backup.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ascii.h"
#include "base/date_time.h"
#include "base/text_encoding.h"
#include "results/arquivos.h"
#include "results/erros.h"

namespace ruz::results {
namespace {

using table::Cell;
using table::FieldDef;
using table::FieldType;

// --- Writing ------------------------------------------------------------------------------

// The characters a text value never holds as they are, and what stands for them.
struct Escape {
  char character;
  std::string_view text;
};
// The table is used both ways: AppendEscaped writes these texts, and Unescape recognises the named
// ones by the text between "&" and ";"; the numeric ones are read back as ordinary decimal
// references, so "&#010;" gives 10.
constexpr Escape kEscapes[] = {
    {'<', "&lt;"},    {'>', "&gt;"},    {'&', "&amp;"},   {'\'', "&apos;"}, {'"', "&quot;"},
    {'\r', "&#013;"}, {'\n', "&#010;"}, {'\t', "&#009;"}, {'\\', "&#092;"},
};

void AppendEscaped(std::string& out, char c) {
  for (const Escape& escape : kEscapes) {
    if (escape.character == c) {
      out += escape.text;
      return;
    }
  }
  out += c;
}

// Wide text: each UTF-16 unit from 128 up as a numeric reference, the rest escaped.
void AppendWideText(std::string& out, const std::string& utf8) {
  // A character beyond U+FFFF becomes two UTF-16 units and so two references, which JoinSurrogates
  // joins again on reading; "é" is written "&#233;".
  for (const char16_t unit : base::EncodeUtf16(base::DecodeUtf8(utf8))) {
    if (unit < 128) {
      AppendEscaped(out, static_cast<char>(unit));
    } else {
      out += "&#" + std::to_string(static_cast<unsigned>(unit)) + ";";
    }
  }
}

// Money as the C library's gcvt with 16 significant digits writes it.
std::string MoneyText(double value) {
  char digits[64];
  const auto [end, ec] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 16);
  return std::string(digits, end);
}

std::string DateText(double days) {
  const base::DateTime::Parts p = base::DateTime(days).Decode();
  char text[16];
  const auto put = [&](char* at, int value, int width) {
    // Digits go in from right to left, padded with zeros: month 3 becomes "03", and a year above
    // 9999 keeps only its last four digits.
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  };
  put(text, p.year, 4);
  put(text + 4, p.month, 2);
  put(text + 6, p.day, 2);
  return std::string(text, 8);
}

const char* TypeName(FieldType type) {
  switch (type) {
    case FieldType::kWideText:
      return "string.uni";
    case FieldType::kNarrowText:
      return "string";
    case FieldType::kInteger:
      return "i4";
    case FieldType::kMoney:
      return "r8";
    case FieldType::kDate:
      return "date";
    case FieldType::kTime:
      break;
  }
  // Reached only for kTime, so a table with a time field can be neither written nor checked on
  // reading, since CheckType calls this too.
  throw std::invalid_argument("O backup não grava campos de hora.");
}

// Bytes a text field takes: two per character for wide text.
std::size_t Width(const FieldDef& field) {
  // A wide field of size 60 is declared WIDTH="120", and CheckType expects the same number back.
  return field.type == FieldType::kWideText ? 2 * field.size : field.size;
}

void AppendValue(std::string& out, const Cell& cell, FieldType type) {
  if (const auto* text = std::get_if<std::string>(&cell)) {
    // Wide text is written with references; narrow text goes byte by byte with only the table's
    // characters escaped, so its bytes from 128 up go out as they are.
    if (type == FieldType::kWideText) return AppendWideText(out, *text);
    for (const char c : *text) AppendEscaped(out, c);
  } else if (const auto* integer = std::get_if<std::int32_t>(&cell)) {
    out += std::to_string(*integer);
  } else if (const auto* number = std::get_if<double>(&cell)) {
    // A double is a day count for date fields and an amount otherwise; an empty cell writes
    // nothing.
    out += type == FieldType::kDate ? DateText(*number) : MoneyText(*number);
  }
}

// The findings and SAT cancellation receipts that accompany the table, after its rows; nothing
// when there are none, so that a backup without them keeps the packet's own form.
std::string ComplementoXML(const table::ComplementoDaComparacao& complemento) {
  // An empty complement writes no OCORRENCIAS element; ReadComplemento then gets a null node with
  // no children and gives back an empty complement.
  if (complemento.Vazio()) return {};
  const auto atributo = [](std::string& out, std::string_view nome, const std::string& valor) {
    out += " ";
    out += nome;
    out += "=\"";
    AppendWideText(out, valor);
    out += "\"";
  };
  std::string out = "<OCORRENCIAS>";
  for (const table::Ocorrencia& ocorrencia : complemento.ocorrencias) {
    out += "<OCORRENCIA";
    atributo(out, "tipo", std::string(table::CodigoDoTipo(ocorrencia.tipo)));
    atributo(out, "arquivo", ocorrencia.arquivo);
    // chave and numero are written only when present; texto is always written, even when empty.
    if (!ocorrencia.chave.empty()) atributo(out, "chave", ocorrencia.chave);
    if (ocorrencia.numero) atributo(out, "numero", std::to_string(*ocorrencia.numero));
    atributo(out, "texto", ocorrencia.texto);
    out += "/>";
  }
  for (const table::CupomDeCancelamento& cupom : complemento.cuponsDeCancelamento) {
    out += "<CUPOMCANCELAMENTO";
    atributo(out, "chave", cupom.chave);
    atributo(out, "chaveCancelada", cupom.chaveCancelada);
    atributo(out, "numero", std::to_string(cupom.numero));
    atributo(out, "serieSAT", std::to_string(cupom.serieSAT));
    out += "/>";
  }
  return out + "</OCORRENCIAS>";
}

// --- Reading ------------------------------------------------------------------------------

[[noreturn]] void FailPacket(const std::string& what) {
  throw ConteudoError("O arquivo não é um backup de consulta válido: " + what +
                      ". Escolha um arquivo gravado por \"Salvar Backup da Consulta\".");
}

template <typename Number, typename... Base>
std::optional<Number> ParseNumber(std::string_view text, Base... base) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base...);
  // The whole text must be a number: empty text, blanks, a leading "+" or trailing characters all
  // give nothing, so "12a" fails.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A surrogate pair written as two references becomes one character; a lone one, U+FFFD.
void JoinSurrogates(std::u32string& text) {
  std::size_t to = 0;
  for (std::size_t from = 0; from < text.size(); ++from) {
    const char32_t c = text[from];
    if (c >= 0xD800 && c <= 0xDBFF && from + 1 < text.size() && text[from + 1] >= 0xDC00 &&
        text[from + 1] <= 0xDFFF) {
      // The references 55357 and 56832 (D83D, DE00) give 0x10000 + (0x3D << 10) + 0x200 = U+1F600;
      // to never runs ahead of from, so each unit is read before its slot is overwritten.
      text[to++] = 0x10000 + ((c - 0xD800) << 10) + (text[++from] - 0xDC00);
    } else {
      text[to++] = c >= 0xD800 && c <= 0xDFFF ? base::kReplacementCharacter : c;
    }
  }
  text.resize(to);
}

// An attribute value as characters: references resolved, the other bytes decoded as the file's
// encoding says (UTF-8, or Windows-1252 when the declaration names none).
std::u32string Unescape(std::string_view raw, bool utf8) {
  const auto decode = [utf8](std::string_view bytes) {
    return utf8 ? base::DecodeUtf8(bytes) : base::DecodeWin1252(bytes);
  };
  std::u32string out;
  std::size_t start = 0;
  // Only "&" is searched for, an ASCII byte that never occurs inside a multibyte UTF-8 sequence,
  // so each stretch between references decodes on its own.
  for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', start)) {
    out += decode(raw.substr(start, amp - start));
    start = amp + 1;
    const std::size_t semicolon = raw.find(';', amp);
    if (semicolon == std::string_view::npos) {
      // With no ";" after it, the "&" is kept and the scan goes on from the next byte.
      out += U'&';
      continue;
    }
    const std::string_view name = raw.substr(amp + 1, semicolon - amp - 1);
    std::optional<std::uint32_t> code;
    if (name.size() > 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X')) {
      code = ParseNumber<std::uint32_t>(name.substr(2), 16);
    } else if (name.size() > 1 && name[0] == '#') {
      code = ParseNumber<std::uint32_t>(name.substr(1));
    } else {
      for (const Escape& escape : kEscapes) {
        // "amp" is compared with the text between "&" and ";" of "&amp;"; the numeric entries
        // never match here, since names starting with "#" took the branches above.
        if (escape.text.substr(1, escape.text.size() - 2) == name) code = escape.character;
      }
    }
    // An unknown name, a bad number or one above U+10FFFF keeps the "&", and start stays just
    // after it, so the name and ";" are then decoded as plain text: "&nbsp;" stays "&nbsp;".
    if (!code || *code > 0x10FFFF) {
      out += U'&';  // not a reference: the "&" stands as written
      continue;
    }
    out += static_cast<char32_t>(*code);
    start = semicolon + 1;
  }
  out += decode(raw.substr(start));
  JoinSurrogates(out);
  return out;
}

struct FileField {
  std::string attrname;
  std::string fieldtype;
  std::string subtype;
  std::string width;
};

// For a narrow text of size 20, the file must say fieldtype "string", an empty SUBTYPE as
// IguaisSemCaixaAscii compares it, and WIDTH "20".
void CheckType(const FieldDef& field, const FileField& file) {
  const bool money = field.type == FieldType::kMoney;
  const bool ok = file.fieldtype == TypeName(field.type) &&
                  base::IguaisSemCaixaAscii(file.subtype, money ? "Money" : "") &&
                  (!field.IsText() || file.width == std::to_string(Width(field)));
  if (ok) return;
  std::string expected = TypeName(field.type);
  if (money) expected += " Money";
  if (field.IsText()) expected += " de largura " + std::to_string(Width(field));
  FailPacket("o campo " + field.name + " está gravado com outro tipo (esperado: " + expected + ")");
}

Cell ParseValue(std::string_view raw, const FieldDef& field, bool utf8, std::size_t row) {
  const auto invalid = [&]() {
    FailPacket("o valor \"" + std::string(raw) + "\" do campo " + field.name + " na linha " +
               std::to_string(row) + " não é válido");
  };
  // ASCII without "&" reads the same in UTF-8 and Windows-1252 and holds no reference, so text
  // fields take it unchanged.
  const bool plain = std::all_of(raw.begin(), raw.end(), [](char c) {
    return c != '&' && static_cast<unsigned char>(c) < 0x80;
  });
  switch (field.type) {
    case FieldType::kWideText:
      if (plain) return std::string(raw);
      return base::EncodeUtf8(Unescape(raw, utf8));
    case FieldType::kNarrowText:
      if (plain) return std::string(raw);
      return base::EncodeWin1252(Unescape(raw, utf8));
    case FieldType::kInteger:
      if (const auto value = ParseNumber<std::int32_t>(raw)) return *value;
      break;
    case FieldType::kMoney:
      // from_chars accepts "inf" and "nan", which isfinite then rejects.
      if (const auto value = ParseNumber<double>(raw); value && std::isfinite(*value))
        return *value;
      break;
    case FieldType::kDate: {
      const auto value = raw.size() == 8 ? ParseNumber<std::int32_t>(raw) : std::nullopt;
      if (!value) break;
      // The eight digits split as year = value / 10000, then two digits of month, then two of day;
      // only combinations IsValidDate accepts become a day count.
      const int year = *value / 10000, month = *value / 100 % 100, day = *value % 100;
      if (!base::DateTime::IsValidDate(year, month, day)) break;
      return base::DateTime::FromDate(year, month, day).Days();
    }
    case FieldType::kTime:
      break;
  }
  invalid();
  return {};
}

std::vector<table::ChangeLogEntry> ParseChangeLog(std::string_view text) {
  std::vector<std::uint32_t> numbers;
  std::size_t start = 0;
  while (start < text.size()) {
    // Only blanks separate numbers; any other whitespace ends up inside a number and makes it
    // fail.
    if (text[start] == ' ') {
      ++start;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const auto number = ParseNumber<std::uint32_t>(text.substr(start, end - start));
    if (!number) FailPacket("o registro de alterações (CHANGE_LOG) tem um número inválido");
    numbers.push_back(*number);
    start = end;
  }
  // Entries are triples of record, replaced and kind: "3 0 4 5 3 8" gives {3,0,4} and {5,3,8}, and
  // an empty attribute gives an empty log.
  if (numbers.size() % 3 != 0) FailPacket("o registro de alterações (CHANGE_LOG) está incompleto");
  std::vector<table::ChangeLogEntry> log;
  for (std::size_t i = 0; i < numbers.size(); i += 3) {
    if (numbers[i + 2] > 255)
      FailPacket("o registro de alterações (CHANGE_LOG) tem um tipo inválido");
    log.push_back({numbers[i], numbers[i + 1], static_cast<std::uint8_t>(numbers[i + 2])});
  }
  return log;
}

table::ComplementoDaComparacao ReadComplemento(const pugi::xml_node& ocorrencias, bool utf8) {
  const auto texto = [utf8](const pugi::xml_node& node, const char* nome) {
    return base::EncodeUtf8(Unescape(node.attribute(nome).value(), utf8));
  };
  const auto numero = [&texto](const pugi::xml_node& node, const char* nome) {
    const auto valor = ParseNumber<int>(texto(node, nome));
    if (!valor) FailPacket(std::string("o número de uma ocorrência (") + nome + ") não é válido");
    return *valor;
  };
  table::ComplementoDaComparacao complemento;
  for (const pugi::xml_node node : ocorrencias.children("OCORRENCIA")) {
    const auto tipo = table::TipoDoCodigo(texto(node, "tipo"));
    if (!tipo) FailPacket("uma ocorrência tem um tipo desconhecido");
    table::Ocorrencia ocorrencia{*tipo, texto(node, "arquivo"), texto(node, "chave"), std::nullopt,
                                 texto(node, "texto")};
    // numero is optional on an OCORRENCIA but required on a CUPOMCANCELAMENTO, whose numero and
    // serieSAT must both parse.
    if (node.attribute("numero")) ocorrencia.numero = numero(node, "numero");
    complemento.ocorrencias.push_back(std::move(ocorrencia));
  }
  for (const pugi::xml_node node : ocorrencias.children("CUPOMCANCELAMENTO")) {
    complemento.cuponsDeCancelamento.push_back({texto(node, "chave"), texto(node, "chaveCancelada"),
                                                numero(node, "numero"), numero(node, "serieSAT")});
  }
  return complemento;
}

void ReadPacket(table::WorkingTable& tabela, table::ComplementoDaComparacao& complemento,
                std::string_view packet) {
  // A leading UTF-8 byte-order mark is dropped, so a packet holding only a mark and blanks counts
  // as empty.
  if (packet.substr(0, 3) == "\xEF\xBB\xBF") packet.remove_prefix(3);
  if (packet.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    throw ConteudoError(
        "O arquivo de backup está vazio. Escolha um arquivo gravado por \"Salvar "
        "Backup da Consulta\".");
  }
  // encoding_utf8 keeps pugixml from converting bytes, so a Windows-1252 packet reaches Unescape
  // exactly as stored.
  pugi::xml_document document;
  // Values are read raw: the references are resolved per field kind below.
  const pugi::xml_parse_result parsed =
      document.load_buffer(packet.data(), packet.size(),
                           pugi::parse_minimal | pugi::parse_declaration, pugi::encoding_utf8);
  if (!parsed) {
    FailPacket(std::string("XML malformado (") + parsed.description() + ", posição " +
               std::to_string(parsed.offset) + ")");
  }
  bool utf8 = true;  // the default of a document without declaration
  if (const pugi::xml_node declaration = document.first_child();
      declaration.type() == pugi::node_declaration) {
    const std::string_view encoding = declaration.attribute("encoding").value();
    // A declaration without an encoding means Windows-1252; the writer's own declaration names
    // none, so its packets take that branch. Any other declared encoding than UTF-8 is refused.
    utf8 = !encoding.empty();
    if (utf8 && !base::IguaisSemCaixaAscii(encoding, "UTF-8")) {
      FailPacket("a codificação " + std::string(encoding) + " não é aceita (use UTF-8 ou nenhuma)");
    }
  }
  const pugi::xml_node root = document.child("DATAPACKET");
  const pugi::xml_node metadata = root.child("METADATA");
  const pugi::xml_node fieldList = metadata.child("FIELDS");
  const pugi::xml_node rowData = root.child("ROWDATA");
  if (!root || !fieldList || !rowData)
    FailPacket("faltam os elementos DATAPACKET, FIELDS ou ROWDATA");

  std::vector<FileField> fileFields;
  std::vector<std::string> fileNames;
  for (const pugi::xml_node field : fieldList.children("FIELD")) {
    const pugi::xml_attribute fieldname = field.attribute("fieldname");
    fileFields.push_back({field.attribute("attrname").value(), field.attribute("fieldtype").value(),
                          field.attribute("SUBTYPE").value(), field.attribute("WIDTH").value()});
    // fieldname, when present, is the name matched against the table; attrname stays the attribute
    // name used in each ROW.
    fileNames.push_back(fieldname ? fieldname.value() : fileFields.back().attrname);
  }
  // Row attribute name -> field of the table.
  const std::vector<FieldDef>& fields = tabela.Fields();
  // The keys view attrname strings inside fileFields, which is not changed after this point, so
  // they stay valid through the row loop.
  std::unordered_map<std::string_view, std::size_t> fieldOfAttribute;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (fields[f].IsCalculated()) continue;
    std::size_t found = 0;
    // The first file field whose name IguaisSemCaixaAscii finds equal is used; file fields the
    // table lacks are ignored, and so are their row attributes.
    while (found < fileNames.size() && !base::IguaisSemCaixaAscii(fileNames[found], fields[f].name))
      ++found;
    if (found == fileNames.size()) FailPacket("falta o campo " + fields[f].name);
    CheckType(fields[f], fileFields[found]);
    fieldOfAttribute[fileFields[found].attrname] = f;
  }
  // The log is read before Create, so a bad change log fails before the table is created.
  const std::vector<table::ChangeLogEntry> log =
      ParseChangeLog(metadata.child("PARAMS").attribute("CHANGE_LOG").value());

  tabela.Create();
  std::vector<Cell> cells(fields.size());
  std::size_t rowNumber = 0;
  for (const pugi::xml_node row : rowData.children("ROW")) {
    ++rowNumber;
    // Cells are reset for each row, so an attribute missing from a ROW leaves that field empty,
    // matching the writer, which omits empty cells.
    std::fill(cells.begin(), cells.end(), Cell());
    std::uint8_t status = 0;
    for (const pugi::xml_attribute attribute : row.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "RowState") {
        // RowState must fit a byte and be at most 15: "300" fails the parse and "16" the range
        // check; a ROW without it keeps status 0, as the writer leaves out 0.
        const auto value = ParseNumber<std::uint8_t>(attribute.value());
        if (!value || *value > 15)
          FailPacket("a linha " + std::to_string(rowNumber) + " tem RowState inválido");
        status = *value;
      } else if (const auto it = fieldOfAttribute.find(name); it != fieldOfAttribute.end()) {
        cells[it->second] = ParseValue(attribute.value(), fields[it->second], utf8, rowNumber);
      }
    }
    tabela.RestoreVersion(status, cells);
  }
  try {
    tabela.FinishRestore(log);
  } catch (const table::TableError&) {
    // A TableError raised while applying the log is reported as the packet's own error.
    FailPacket("o registro de alterações (CHANGE_LOG) não corresponde às linhas gravadas");
  }
  complemento = ReadComplemento(root.child("OCORRENCIAS"), utf8);
}

}  // namespace

void EscreverPacoteXML(const table::WorkingTable& tabela,
                       const table::ComplementoDaComparacao& complemento, std::ostream& saida) {
  (void)tabela.RowCount();  // a closed table fails here with its own error
  const std::vector<FieldDef>& fields = tabela.Fields();
  std::string out =
      "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  for (const FieldDef& field : fields) {
    // Calculated fields are left out of both FIELDS and ROW, and reading skips them as well.
    if (field.IsCalculated()) continue;
    out += "<FIELD attrname=\"" + field.name + "\" fieldtype=\"" + TypeName(field.type) + "\"";
    if (field.type == FieldType::kMoney) out += " SUBTYPE=\"Money\"";
    if (field.IsText()) out += " WIDTH=\"" + std::to_string(Width(field)) + "\"";
    out += "/>";
  }
  out += "</FIELDS><PARAMS";
  const auto& log = tabela.ChangeLog();
  // An empty log writes no CHANGE_LOG; on reading, the absent attribute gives "" and so an empty
  // log.
  if (!log.empty()) {
    out += " CHANGE_LOG=\"";
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (i > 0) out += ' ';
      out += std::to_string(log[i].record) + " " + std::to_string(log[i].replaced) + " " +
             std::to_string(log[i].kind);
    }
    out += "\"";
  }
  out += "/></METADATA><ROWDATA>";
  // The metadata goes out first, and each ROW is sent as soon as it is built, so only one row's
  // text is held at a time.
  saida << out;

  for (std::size_t version = 0; version < tabela.VersionCount(); ++version) {
    out = "<ROW";
    if (const int status = tabela.VersionStatus(version); status != 0) {
      out += " RowState=\"" + std::to_string(status) + "\"";
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (fields[f].IsCalculated()) continue;
      const Cell cell = tabela.VersionCell(version, f);
      if (std::holds_alternative<std::monostate>(cell)) continue;
      out += " " + fields[f].name + "=\"";
      AppendValue(out, cell, fields[f].type);
      out += "\"";
    }
    out += "/>";
    saida << out;
  }
  saida << "</ROWDATA>" << ComplementoXML(complemento) << "</DATAPACKET>";
}

std::optional<std::filesystem::path> SalvarBackup(const table::WorkingTable& tabela,
                                                  const table::ComplementoDaComparacao& complemento,
                                                  const std::filesystem::path& escolhido) {
  // The extension is added only when the chosen name has none: "consulta" becomes "consulta.xml",
  // and "consulta.bak" stays as it is; the path actually written is returned.
  const std::filesystem::path destino = NomeComExtensao(escolhido, "xml");
  // A closed table writes nothing and gives no path.
  if (!tabela.IsOpen()) return std::nullopt;
  GravarComSeguranca(destino,
                     [&](std::ostream& saida) { EscreverPacoteXML(tabela, complemento, saida); });
  return destino;
}

void LerPacoteXML(table::WorkingTable& tabela, table::ComplementoDaComparacao& complemento,
                  std::string_view pacote) {
  // Closing and clearing first, and again on failure, means a bad packet never leaves a
  // half-restored table or the previous complement.
  tabela.Close();
  complemento = {};
  try {
    ReadPacket(tabela, complemento, pacote);
  } catch (...) {
    tabela.Close();
    complemento = {};
    throw;
  }
}

void CarregarBackup(table::WorkingTable& tabela, table::ComplementoDaComparacao& complemento,
                    const std::filesystem::path& arquivo) {
  // The table is closed before the file is read, so a file that cannot be read also leaves the
  // table closed.
  tabela.Close();
  complemento = {};
  LerPacoteXML(tabela, complemento, LerArquivo(arquivo));
}

}  // namespace ruz::results
