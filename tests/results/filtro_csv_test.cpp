/*
 * Tests TextoDaLista, which turns the bytes of a list file into text, and FiltrarPorCSV, which
 * reads a list of note numbers and marks FiltroCSV with "X". It marks the first row whose
 * NumeroNotaBanco matches, falls back to a row with that NumeroNotaXML, and appends a new row for
 * a number found on neither side. Numbers are separated by ";" or line breaks. A bad token stops
 * the run with a ConteudoError, after earlier numbers were already marked. The result counts the
 * rows marked and the rows added.
 */
#include "results/filtro_csv.h"

#include <gtest/gtest.h>

#include "apoio.h"
#include "results/erros.h"

namespace ruz::results {
namespace {

using C = table::CamposComparacao;
using teste::Comparacao;
using teste::Nota;

TEST(TextoDaLista, DecodesByByteOrderMarkStopsAtNulAndJoinsLinesWithCrLf) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"1001;1002", "1001;1002"},
      {"1001;\r\n1002;\r\n", "1001;\r\n1002;"},
      {"1001\n1002\r1003\r\n\r\n", "1001\r\n1002\r\n1003\r\n"},
      {"\xEF\xBB\xBF"
       "1001;\xC3\xA9",
       "1001;é"},
      {std::string("\xFF\xFE"
                   "1\0;\0\xE9\0",
                   8),
       "1;é"},
      {std::string("\xFE\xFF\0"
                   "1\0;\0\xE9",
                   8),
       "1;é"},
      {"1001;\xE9", "1001;é"},  // no mark: Windows-1252
      {std::string("1001;\0"
                   "1002;",
                   11),
       "1001;"},
      {"", ""},
      {"\r\n", ""},
  };
  // A UTF-8 or UTF-16 mark picks the decoding and is dropped. Each LF, CR or CRLF ends a line, and
  // lines are joined with CRLF, so "1001;\r\n1002;\r\n" loses its last break while the blank line
  // in the third case survives as a trailing CRLF. A NUL ends the text.
  for (const auto& c : cases) EXPECT_EQ(TextoDaLista(c.bytes), c.text) << c.bytes;
}

class FiltrarPorCSVTest : public teste::TempFolder {
 protected:
  // Filters `table_` with a list file holding `content`.
  ResultadoFiltro Filtrar(const std::string& content) {
    teste::WriteBytes(Path("lista.csv"), content);
    return FiltrarPorCSV(*table_, Path("lista.csv"));
  }

  // Rows as "banco/xml/mark", in the table's order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < table_->RowCount(); ++r) {
      rows.push_back(table_->TextAt(r, C::NumeroNotaBanco) + "/" +
                     table_->TextAt(r, C::NumeroNotaXML) + "/" + table_->TextAt(r, C::FiltroCSV));
    }
    return rows;
  }

  // Five rows as {banco, xml} numbers, with 0 meaning unset. 1002 appears twice on the banco side,
  // and 1003 once on each side in separate rows, which lets the cases show which duplicate gets
  // the mark.
  std::unique_ptr<table::WorkingTable> table_ =
      Comparacao({{1001, 1001}, {1002, 0}, {0, 1003}, {1003, 0}, {1002, 1002}});
};

// In " 0042\t; 9 ;42", spaces and tabs are trimmed and 0042 reads as 42, so 42 is added, then 9,
// and the last 42 finds the added row instead of adding another. A listed 1003 marks the
// banco-side row 1003// rather than the earlier /1003/, and 1002 marks only the first of its two
// rows.
TEST_F(FiltrarPorCSVTest, MarksTheFirstRowOfEachNumberOrAddsOne) {
  const struct {
    const char* content;
    std::vector<std::string> rows;
  } cases[] = {
      {"1001;1002;1003", {"1001/1001/X", "1002//X", "/1003/", "1003//X", "1002/1002/"}},
      {"1001;1002;1003;", {"1001/1001/X", "1002//X", "/1003/", "1003//X", "1002/1002/"}},
      {"1001;\r\n1002;\r\n", {"1001/1001/X", "1002//X", "/1003/", "1003//", "1002/1002/"}},
      {" 0042\t; 9 ;42",
       {"1001/1001/", "1002//", "/1003/", "1003//", "1002/1002/", "42//X", "9//X"}},
      {"", {"1001/1001/", "1002//", "/1003/", "1003//", "1002/1002/"}},
      // One number a line, as a column copied from a spreadsheet; blank lines count for nothing.
      {"1001\r\n1002\r\n1003", {"1001/1001/X", "1002//X", "/1003/", "1003//X", "1002/1002/"}},
      {"1001\n\n 1003 \n\n", {"1001/1001/X", "1002//", "/1003/", "1003//X", "1002/1002/"}},
      {"1002\r\n1001;1003\r\n\t\r\n;42",
       {"1001/1001/X", "1002//X", "/1003/", "1003//X", "1002/1002/", "42//X"}},
  };
  for (const auto& c : cases) {
    // Rebuilt for each case because a filter run leaves its marks and added rows in the table.
    table_ = Comparacao({{1001, 1001}, {1002, 0}, {0, 1003}, {1003, 0}, {1002, 1002}});
    Filtrar(c.content);
    EXPECT_EQ(Rows(), c.rows) << c.content;
  }
}

TEST_F(FiltrarPorCSVTest, ANumberOnlyOnTheXmlSideMarksThatRow) {
  table_ = Comparacao({{1, 0}, {0, 1003}});
  const ResultadoFiltro result = Filtrar("1003");
  // With no banco-side 1003, the XML-only row takes the mark, and it counts as marked, not added.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1//", "/1003/X"}));
  EXPECT_EQ(result.marcadas, 1u);
  EXPECT_EQ(result.adicionadas, 0u);
}

TEST_F(FiltrarPorCSVTest, AUtf16FileReadsLikeTheSameText) {
  FiltrarPorCSV(*table_, teste::Fixture("lista_utf16le.csv"));
  // The expected rows match the "1001;\r\n1002;\r\n" case above: only 1001 and 1002 are marked.
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"1001/1001/X", "1002//X", "/1003/", "1003//", "1002/1002/"}));
}

TEST_F(FiltrarPorCSVTest, ATokenThatIsNotANoteNumberStopsAndQuotesIt) {
  const struct {
    const char* content;
    const char* quoted;
    int markedBefore;
  } cases[] = {
      {"1001;abc;1002", "\"abc\"", 1},
      {"1001\r\n10 02", "\"10 02\"", 1},
      {"1001;;1002", "valor vazio", 1},
      {"1001;10 02", "\"10 02\"", 1},
      {"2147483648", "\"2147483648\"", 0},
      {"1,5", "\"1,5\"", 0},
      {"1001;+-1002", "\"+-1002\"", 1},
      {"1001;\r\n;1002", "valor vazio", 1},
      {"1001\r\n1002\tx", "\"1002\tx\"", 1},
      // A long token is shortened, never in the middle of a character.
      {"\xEF\xBB\xBF\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9..."
       "\"",
       0},
  };
  // 2147483648 is one past the largest 32-bit signed int and is rejected, as are doubled signs, a
  // decimal comma and inner spaces or tabs. Two ";" with only a line break between them make an
  // empty value. The 35-character token is quoted as its first 30 characters followed by "...".
  for (const auto& c : cases) {
    table_ = Comparacao({{1001, 1001}, {1002, 0}});
    bool called = false;
    teste::WriteBytes(Path("lista.csv"), c.content);
    try {
      FiltrarPorCSV(*table_, Path("lista.csv"), [&] { called = true; });
      ADD_FAILURE() << c.content;
    } catch (const ConteudoError& error) {
      // The message quotes the bad token, or says "valor vazio" for an empty one, and shows
      // "1001;1002;1003" as a valid file.
      EXPECT_NE(std::string(error.what()).find(c.quoted), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("1001;1002;1003"), std::string::npos)
          << "shows a valid file";
    }
    // Marks made before the bad token remain, so row 0 keeps its X when 1001 came first. The
    // callback passed as the third argument is not called when the run fails.
    EXPECT_EQ(table_->TextAt(0, C::FiltroCSV), c.markedBefore ? "X" : "") << c.content;
    EXPECT_EQ(table_->TextAt(1, C::FiltroCSV), "") << c.content;
    EXPECT_FALSE(called) << c.content;
  }
}

TEST_F(FiltrarPorCSVTest, RefusesAnEmptyOrClosedTable) {
  std::vector<std::unique_ptr<table::WorkingTable>> tables;
  tables.push_back(Comparacao({}));
  tables.push_back(table::NovaTabelaComparacao());
  for (const auto& table : tables) {
    // Both a comparison with no rows and a table never created count as having no data, and
    // FiltrarPorCSV refuses both with the kSemDadosParaFiltrar message.
    EXPECT_FALSE(ExistemDadosParaFiltrar(*table));
    teste::WriteBytes(Path("lista.csv"), "1");
    try {
      FiltrarPorCSV(*table, Path("lista.csv"));
      ADD_FAILURE();
    } catch (const ConteudoError& error) {
      EXPECT_STREQ(error.what(), kSemDadosParaFiltrar);
    }
  }
}

TEST_F(FiltrarPorCSVTest, AFileThatCannotBeReadLeavesTheTableUnchanged) {
  EXPECT_THROW(FiltrarPorCSV(*table_, Path("nao-existe.csv")), ArquivoError);
  // The five rows and five change-log entries come from building the table. The same counts after
  // the ArquivoError show that no row was changed or added.
  EXPECT_EQ(table_->RowCount(), 5u);
  EXPECT_EQ(table_->ChangeLog().size(), 5u);
}

TEST_F(FiltrarPorCSVTest, ANumberListedTwiceFindsItsRowAgainInsteadOfAddingAnother) {
  // 1001 marks row 0 and 7 is added; then the second 1001 and the second 7 find those rows again.
  // So marcadas is 3, counting every listing that found a row, repeats included, and adicionadas
  // is 1.
  const ResultadoFiltro result = Filtrar("1001;7;1001;7");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1001/1001/X", "1002//", "/1003/", "1003//",
                                              "1002/1002/", "7//X"}));
  EXPECT_EQ(result.marcadas, 3u);
  EXPECT_EQ(result.adicionadas, 1u);
}

}  // namespace
}  // namespace ruz::results
