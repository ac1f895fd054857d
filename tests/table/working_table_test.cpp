/*
 * Checks WorkingTable through the tables that NovaTabelaXML and NovaTabelaComparacao build. It
 * covers appending, posting, editing and deleting rows; moving the current row and end-of-table;
 * ordering by an index field; locating by field value; converting between text, money, integers
 * and dates; logging and restoring changes; and notifying observers. XmlTable fills a table and
 * NumbersInOrder reads its Numero column in row order; most tests use them. The last test drives
 * random runs of operations against ModeloDeTabela, a plain list of rows. After every step it
 * checks that the table shows the same rows, order, current row and end-of-table.
 */
#include "table/working_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "table/tabelas.h"

namespace ruz::table {
namespace {

using base::Currency;
using base::DateTime;
using X = CamposXML;

// The XML table's fields, open, with rows of these numbers in this order; each row's key is
// "K<number>" and its protocol "P<position>". Its changes are logged, as a table's are unless
// told otherwise.
std::unique_ptr<WorkingTable> XmlTable(const std::vector<int>& numbers, bool logChanges = true) {
  auto table = NovaTabelaXML();
  table->SetLogChanges(logChanges);
  table->Create();
  for (int number : numbers) {
    table->Append();
    table->FieldAt(X::Chave).SetText("K" + std::to_string(number));
    table->FieldAt(X::Numero).SetInteger(number);
    // Append saves the previous pending row, so RowCount counts only the rows before this one. The
    // row at 0-based position i therefore gets "P<i>"; e.g. the second row gets P1.
    table->FieldAt(X::Protocolo).SetText("P" + std::to_string(table->RowCount()));
  }
  // Each Append saved the row before it, so only the last row is still pending. An empty list
  // leaves nothing to post, and a Post there would throw, as PostWithoutAnOpenRowFails shows.
  if (!numbers.empty()) table->Post();
  return table;
}

// Reads cells by position, so the result follows the table's current order. The cell must hold an
// int32, since std::get throws on a null cell.
std::vector<int> NumbersInOrder(WorkingTable& table) {
  std::vector<int> numbers;
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    numbers.push_back(std::get<std::int32_t>(table.CellAt(row, X::Numero)));
  }
  return numbers;
}

TEST(WorkingTableRows, AppendSavesThePendingRowOnlyWhenAFieldWasSet) {
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  table->FieldByName("Numero").SetInteger(1);
  table->Append();  // saves row 1
  EXPECT_EQ(table->RowCount(), 1u);
  table->Append();  // the untouched row is dropped
  table->FieldByName("Numero").SetInteger(2);
  table->Post();
  EXPECT_EQ(NumbersInOrder(*table), (std::vector<int>{1, 2}));
}

// XmlTable has already posted its only row, so no row is open.
TEST(WorkingTableRows, PostWithoutAnOpenRowFails) {
  auto table = XmlTable({1});
  EXPECT_THROW(table->Post(), TableError);
}

// Setters need the row in insert or edit mode; Edit opens the current row for changes and Post
// saves it.
TEST(WorkingTableRows, SettingAFieldOutsideInsertOrEditFails) {
  auto table = XmlTable({1});
  EXPECT_THROW(table->FieldAt(X::Numero).SetInteger(5), TableError);
  table->Edit();
  table->FieldAt(X::Numero).SetInteger(5);
  table->Post();
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 5);
}

// Delete makes the next row in index order current, so the loop reads 10, 11 and 12 and reaches
// Eof when the last row goes.
TEST(WorkingTableRows, DeletingTheCurrentRowUntilTheEndVisitsEveryRowOnceInIndexOrder) {
  auto table = XmlTable({12, 10, 11});
  table->SetIndexField("NUMERO");
  std::vector<int> visited;
  table->First();
  while (!table->Eof()) {
    visited.push_back(table->FieldByName("Numero").AsInteger());
    table->Delete();
  }
  EXPECT_EQ(visited, (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(table->RowCount(), 0u);
}

// With no next row, Delete makes the previous row current and sets Eof, the case
// ModeloDeTabela::Excluir models.
TEST(WorkingTableRows, DeletingTheLastRowLeavesThePreviousCurrentAtEndOfTable) {
  auto table = XmlTable({1, 2, 3});
  ASSERT_TRUE(table->Locate("Numero", 3));
  table->Delete();
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 2);
}

// Next on the last row only sets Eof and leaves that row current; First clears Eof again.
TEST(WorkingTableRows, NextPastTheLastRowKeepsTheLastRowCurrent) {
  auto table = XmlTable({1, 2});
  table->First();
  table->Next();
  EXPECT_FALSE(table->Eof());
  table->Next();
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 2);
  table->First();
  EXPECT_FALSE(table->Eof());
}

// Rows added as 30, 10, 20, 10 carry P0 to P3, so the protocols show the stable order of the two
// 10s.
TEST(WorkingTableRows, AnIndexKeepsRowsInOrderAndPlacesNewRowsWhenPosted) {
  auto table = XmlTable({30, 10, 20, 10});
  table->SetIndexField("numero");
  EXPECT_EQ(NumbersInOrder(*table), (std::vector<int>{10, 10, 20, 30}));
  // Equal values keep the order in which they were added.
  EXPECT_EQ(table->TextAt(0, X::Protocolo), "P1");
  EXPECT_EQ(table->TextAt(1, X::Protocolo), "P3");
  table->Append();
  table->FieldAt(X::Numero).SetInteger(15);
  table->Post();
  EXPECT_EQ(NumbersInOrder(*table), (std::vector<int>{10, 10, 15, 20, 30}));
  // The posted 15 lands at position 2 and stays current, so the following Edit changes that row.
  EXPECT_EQ(table->CurrentPosition(), 2u);
  // Editing the indexed value moves the row.
  table->Edit();
  table->FieldAt(X::Numero).SetInteger(40);
  table->Post();
  EXPECT_EQ(NumbersInOrder(*table), (std::vector<int>{10, 10, 20, 30, 40}));
  table->SetIndexField("");
  // Without an index the rows go back to addition order, and the row added as 15 keeps its fifth
  // place with the value 40.
  EXPECT_EQ(NumbersInOrder(*table), (std::vector<int>{30, 10, 20, 10, 40}));
}

// Field names ignore case, but values must match exactly. For an integer field the text is
// converted first, so " 2" matches 2 and "dois" throws ConversionError; an unknown field throws
// TableError.
TEST(WorkingTableLocate, MatchesFieldNamesInAnyCaseAndValuesExactly) {
  auto table = XmlTable({1, 2});
  EXPECT_TRUE(table->LocateText("CHAVE", "K2"));
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 2);
  table->First();
  EXPECT_FALSE(table->LocateText("chave", "k2"));
  EXPECT_FALSE(table->LocateText("Chave", "K"));
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 1) << "a failed locate keeps the current row";
  EXPECT_TRUE(table->LocateText("numero", " 2"));
  EXPECT_THROW(table->LocateText("Numero", "dois"), base::ConversionError);
  EXPECT_THROW(table->LocateText("Nada", "1"), TableError);
}

// All three rows have Chave "A", so the row found shows the current order: 5 in addition order, 3
// under the index, 4 once 3 is deleted, and 5 again once 4's key becomes "B".
TEST(WorkingTableLocate, FindsTheFirstRowInTheCurrentOrderAndFollowsEveryChange) {
  auto table = NovaTabelaXML();
  table->Create();
  for (int number : {5, 3, 4}) {
    table->Append();
    table->FieldAt(X::Chave).SetText("A");
    table->FieldAt(X::Numero).SetInteger(number);
    table->Post();
  }
  ASSERT_TRUE(table->LocateText("Chave", "A"));
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 5);

  table->SetIndexField("Numero");
  ASSERT_TRUE(table->LocateText("Chave", "A"));
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 3);

  table->Delete();  // row 3 goes
  ASSERT_TRUE(table->LocateText("Chave", "A"));
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 4);

  table->Edit();
  table->FieldAt(X::Chave).SetText("B");
  table->Post();
  ASSERT_TRUE(table->LocateText("Chave", "A"));
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 5);
  ASSERT_TRUE(table->LocateText("Chave", "B"));
  EXPECT_EQ(table->FieldAt(X::Numero).AsInteger(), 4);

  table->Append();  // a new row is found once posted, even by an implicit save
  table->FieldAt(X::Chave).SetText("C");
  table->FieldAt(X::Numero).SetInteger(1);
  // No Post was called: the locate saves the pending row before searching, which the count of 3
  // confirms.
  ASSERT_TRUE(table->LocateText("Chave", "C"));
  EXPECT_EQ(table->RowCount(), 3u);
}

// CFOP_Prod keeps four characters, so the stored 5102 can never equal a five-character search
// text.
TEST(WorkingTableLocate, TextLongerThanTheFieldIsNeverFound) {
  auto table = NovaTabelaComparacao();
  table->Create();
  table->Append();
  table->FieldByName("CFOP_Prod").SetText("51020");  // cut to 5102
  table->Post();
  EXPECT_TRUE(table->LocateText("CFOP_Prod", "5102"));
  EXPECT_FALSE(table->LocateText("CFOP_Prod", "51020"));
}

// "10,5" and "10,50" compare as the same money amount. The second row leaves ValorXML null and the
// first leaves NumeroNotaBanco null, so an empty Cell finds row 0.
TEST(WorkingTableLocate, MoneyAndNullValues) {
  auto table = NovaTabelaComparacao();
  table->Create();
  table->Append();
  table->FieldByName("ValorXML").SetText("10,5");
  table->Post();
  table->Append();
  table->FieldByName("NumeroNotaBanco").SetInteger(7);
  table->Post();
  EXPECT_TRUE(table->LocateText("ValorXML", "10,50"));
  EXPECT_EQ(table->CurrentPosition(), 0u);
  EXPECT_TRUE(table->Locate("NumeroNotaBanco", Cell{}));
  EXPECT_EQ(table->CurrentPosition(), 0u);
  EXPECT_TRUE(table->Locate("NumeroNotaBanco", 7));
  EXPECT_EQ(table->CurrentPosition(), 1u);
}

struct TextCase {
  const char* field;
  const char* input;
  const char* expectedText;
};

// Each case sets a field from text and reads it back.
class WorkingTableTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(WorkingTableTextTest, SetAsTextReadsBack) {
  const TextCase& c = GetParam();
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  table->FieldByName(c.field).SetText(c.input);
  table->Post();
  EXPECT_EQ(table->FieldByName(c.field).AsText(), c.expectedText);
}

// Integers are trimmed; money keeps up to four decimals without trailing zeros; the 16-digit
// amount comes back rounded to 15 significant digits. Short text fields are cut to their width in
// characters, not bytes ("ãããã" to "ããã", Situacao to 20), and empty text reads as empty.
INSTANTIATE_TEST_SUITE_P(
    Conversions, WorkingTableTextTest,
    ::testing::Values(TextCase{"Numero", "-42", "-42"}, TextCase{"Numero", " 7 ", "7"},
                      TextCase{"Valor", "1234,5", "1234,5"}, TextCase{"Valor", "10", "10"},
                      TextCase{"Valor", "0,1", "0,1"}, TextCase{"Valor", "-0,0049", "-0,0049"},
                      TextCase{"Valor", "123456789012,3456", "123456789012,346"},
                      TextCase{"DataEmis", "15/03/2016", "15/03/2016"},
                      TextCase{"HoraEmis", "23:59:58", "23:59:58"},
                      TextCase{"CFOP_Prod", "510299", "5102"}, TextCase{"CST_CSOSN", "ção", "ção"},
                      TextCase{"CST_CSOSN", "ãããã", "ããã"},
                      TextCase{"Situacao", "Inutilização de número", "Inutilização de núme"},
                      TextCase{"Numero", "", ""}, TextCase{"Valor", "", ""},
                      TextCase{"Chave", "", ""}));

// Each bad text must raise ConversionError naming both the text and the field. "99999999999" is
// skipped only for Valor, where it is a valid amount, while the integer and date fields must
// reject it. "1.5" fails because the decimal separator is a comma.
TEST(WorkingTableFields, NonNumbersFailNamingTheValueAndTheField) {
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  for (const char* field : {"Numero", "Valor", "DataEmis"}) {
    for (const char* text : {"12a", "1.5", "abc", "99999999999", "+-5"}) {
      if (std::string(field) == "Valor" && std::string(text) == "99999999999") continue;
      try {
        table->FieldByName(field).SetText(text);
        ADD_FAILURE() << field << " took " << text;
      } catch (const base::ConversionError& error) {
        EXPECT_NE(std::string(error.what()).find(text), std::string::npos);
        EXPECT_NE(std::string(error.what()).find(field), std::string::npos);
      }
    }
  }
}

// Every field except Chave was left unset, so each reads as null: empty text, 0, a zero Currency
// and day 0.
TEST(WorkingTableFields, NullsReadAsEmptyOrZero) {
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  table->FieldAt(X::Chave).SetText("x");
  table->Post();
  for (std::size_t f = 0; f < table->Fields().size(); ++f) {
    if (f == X::Chave) continue;
    Field field = table->FieldAt(f);
    EXPECT_TRUE(field.IsNull()) << field.Def().name;
    EXPECT_EQ(field.AsText(), "") << field.Def().name;
    EXPECT_EQ(field.AsInteger(), 0) << field.Def().name;
    EXPECT_EQ(field.AsMoney(), Currency()) << field.Def().name;
    EXPECT_EQ(field.AsDateTime().Days(), 0) << field.Def().name;
  }
}

// The stored value holds the narrow single-byte form of the two characters, while AsText gives the
// UTF-8 text back.
TEST(WorkingTableFields, NarrowTextKeepsWindows1252BytesBehindUtf8Accessors) {
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  table->FieldAt(X::CST_CSOSN).SetText("ã€");
  EXPECT_EQ(std::get<std::string>(table->FieldAt(X::CST_CSOSN).Value()), "\xE3\x80");
  EXPECT_EQ(table->FieldAt(X::CST_CSOSN).AsText(), "ã€");
}

// Units are ten-thousandths, e.g. 1.23456 gives 12346. 0.00125 is 12.5 units and rounds to the
// even 12; 0.00135 is 13.5 units and rounds to 14.
TEST(WorkingTableFields, MoneyReadsAsFourDecimalFixedPointTiesToEven) {
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  Field valor = table->FieldAt(X::Valor);
  const std::pair<double, std::int64_t> cases[] = {
      {1.23456, 12346}, {1.23454, 12345}, {-0.00006, -1},
      {0.00125, 12},    {0.00135, 14},  // the product is exactly half a unit: ties to even
  };
  for (const auto& [value, units] : cases) {
    valor.SetValue(value);
    EXPECT_EQ(valor.AsMoney().Units(), units) << value;
  }
}

// Money put into an integer field rounds half to even (2.5 to 2, 3.5 to 4, -2.5 to -2). 3e9 is
// beyond the int32 range and throws ConversionError.
TEST(WorkingTableFields, MoneySetToAnIntegerRoundsToEven) {
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  Field numero = table->FieldAt(X::Numero);
  const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {7.4999, 7}, {7.5001, 8}};
  for (const auto& [value, expected] : cases) {
    numero.SetMoney(Currency::FromDouble(value));
    EXPECT_EQ(numero.AsInteger(), expected) << value;
  }
  EXPECT_THROW(numero.SetMoney(Currency::FromDouble(3e9)), base::ConversionError);
}

TEST(WorkingTableFields, ADateTimeReadAsMoneyNearMidnightReachesTheNextDay) {
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  Field data = table->FieldAt(X::DataEmis);
  const DateTime day = DateTime::FromDate(2016, 3, 15);
  const struct {
    int second;
    DateTime expected;
  } cases[] = {{58, DateTime::FromDate(2016, 3, 16)}, {50, day}};
  for (const auto& c : cases) {
    // Money keeps four decimals of a day. 23:59:58 is 0.99998 of a day and rounds to 1.0000, the
    // next day; 23:59:50 is 0.99988 and rounds to 0.9999, staying on the 15th.
    const DateTime saleTime(day.Days() + DateTime::FromTime(23, 59, c.second).Days());
    data.SetMoney(Currency::FromDouble(saleTime.Days()));
    EXPECT_EQ(data.AsDateTime(), c.expected) << c.second;
  }
}

// A date field keeps only the date of the moment and a time field only the time; the date field's
// money value is its whole day count.
TEST(WorkingTableFields, DateTimeSetToDateAndTimeFieldsKeepsTheirPart) {
  auto table = NovaTabelaXML();
  table->Create();
  table->Append();
  const DateTime moment = DateTime::FromParts({2020, 2, 29, 13, 45, 10});
  table->FieldAt(X::DataEmis).SetDateTime(moment);
  table->FieldAt(X::HoraEmis).SetDateTime(moment);
  EXPECT_EQ(table->FieldAt(X::DataEmis).AsText(), "29/02/2020");
  EXPECT_EQ(table->FieldAt(X::HoraEmis).AsText(), "13:45:10");
  EXPECT_EQ(table->FieldAt(X::DataEmis).AsMoney(), Currency::FromDouble(moment.DatePart().Days()));
}

// Copying through AsText and SetText keeps all four decimals. A null source gives empty text,
// which SetText turns back into null.
TEST(WorkingTableFields, MoneyCopiedThroughTextKeepsAmountAndNull) {
  auto xml = NovaTabelaXML();
  xml->Create();
  xml->Append();
  xml->FieldAt(X::Bruto_Prod).SetMoney(Currency::FromUnits(123456789));  // 12345,6789
  xml->Post();
  auto comparacao = NovaTabelaComparacao();
  comparacao->Create();
  comparacao->Append();
  comparacao->FieldByName("Bruto_Prod").SetText(xml->FieldAt(X::Bruto_Prod).AsText());
  comparacao->FieldByName("Desconto_Prod").SetText(xml->FieldAt(X::Desconto_Prod).AsText());
  EXPECT_EQ(comparacao->FieldByName("Bruto_Prod").AsMoney().Units(), 123456789);
  EXPECT_TRUE(comparacao->FieldByName("Desconto_Prod").IsNull());
}

// Total_Prod is computed as Bruto + Acrescimo - Desconto: 10,00 + 1,50 - 0,25 = 11,25, which is
// 112500 units. A row without item values reads 0, and setting the field throws TableError even in
// edit mode.
TEST(WorkingTableFields, TotalProdIsWorkedOutFromTheItemValues) {
  using C = CamposComparacao;
  auto table = NovaTabelaComparacao();
  table->Create();
  table->Append();
  // Setting Chave makes the next Append save this row, so row 0 exists with no item values.
  table->FieldAt(C::Chave).SetText("sem itens");
  EXPECT_EQ(table->FieldAt(C::Total_Prod).AsMoney(), Currency());
  table->Append();
  table->FieldAt(C::Bruto_Prod).SetText("10,00");
  table->FieldAt(C::Acrescimo_Prod).SetText("1,50");
  table->FieldAt(C::Desconto_Prod).SetText("0,25");
  table->Post();
  EXPECT_EQ(table->FieldByName("TOTAL_PROD").AsText(), "11,25");
  EXPECT_EQ(table->TextAt(0, C::Total_Prod), "0");
  EXPECT_EQ(MoneyOf(table->CellAt(1, C::Total_Prod)).Units(), 112500);
  table->Edit();
  EXPECT_THROW(table->FieldAt(C::Total_Prod).SetText("1"), TableError);
}

// IsOpen and Eof answer on a closed table, while row access throws TableError with a message that
// names the table, cdsComparacao.
TEST(WorkingTableState, AClosedTableRefusesWorkWithAClearMessage) {
  auto table = NovaTabelaComparacao();
  EXPECT_FALSE(table->IsOpen());
  EXPECT_TRUE(table->Eof());
  try {
    table->RowCount();
    FAIL() << "row count on a closed table";
  } catch (const TableError& error) {
    EXPECT_NE(std::string(error.what()).find("cdsComparacao"), std::string::npos);
  }
  EXPECT_THROW(table->Append(), TableError);
  EXPECT_THROW(table->First(), TableError);
  EXPECT_THROW(table->LocateText("Chave", "x"), TableError);
  EXPECT_THROW(table->CellAt(0, 0), TableError);
}

// Close drops the rows, the versions and the log, so Create starts empty and at end-of-table.
TEST(WorkingTableState, CloseDiscardsRowsAndCreateStartsEmpty) {
  auto table = XmlTable({1, 2});
  table->SetIndexField("Numero");
  table->Close();
  EXPECT_FALSE(table->IsOpen());
  table->Create();
  EXPECT_EQ(table->RowCount(), 0u);
  EXPECT_EQ(table->VersionCount(), 0u);
  EXPECT_TRUE(table->ChangeLog().empty());
  EXPECT_TRUE(table->Eof());
}

// Gives one status per stored version, replaced and deleted ones included, so the count can exceed
// RowCount.
std::vector<int> Statuses(const WorkingTable& table) {
  std::vector<int> statuses;
  for (std::size_t v = 0; v < table.VersionCount(); ++v) statuses.push_back(table.VersionStatus(v));
  return statuses;
}

// Flattens each log entry into three numbers: record, replaced and kind.
std::vector<std::uint32_t> FlatLog(const WorkingTable& table) {
  std::vector<std::uint32_t> flat;
  for (const ChangeLogEntry& e : table.ChangeLog())
    flat.insert(flat.end(), {e.record, e.replaced, e.kind});
  return flat;
}

// Log entries are (version, replaced version, kind), with versions numbered from 1. Each append
// logs kind 4, so 1 to 3 appear; editing row 2 adds version 4, logged as replacing 2 with kind 8.
// The table then holds four versions for three rows.
TEST(WorkingTableChangeLog, RecordsInsertionsModificationsAndDeletions) {
  auto table = XmlTable({1, 2, 3});
  ASSERT_TRUE(table->Locate("Numero", 2));
  table->Edit();
  table->FieldAt(X::Situacao).SetText("Cancelada");
  table->Post();
  EXPECT_EQ(Statuses(*table), (std::vector<int>{4, 5, 4, 12}));
  EXPECT_EQ(FlatLog(*table), (std::vector<std::uint32_t>{1, 0, 4, 2, 0, 4, 3, 0, 4, 4, 2, 8}));
  EXPECT_EQ(NumbersInOrder(*table), (std::vector<int>{1, 2, 3}))
      << "a modified row keeps its place";

  table->Edit();
  table->FieldAt(X::Situacao).SetText("Transmitida");
  table->Post();
  table->First();
  table->Delete();
  // The second edit adds version 5 replacing 4, and deleting row 1 changes version 1's status and
  // logs (1, 0, 2).
  EXPECT_EQ(Statuses(*table), (std::vector<int>{6, 5, 4, 13, 12}));
  EXPECT_EQ(FlatLog(*table),
            (std::vector<std::uint32_t>{1, 0, 4, 2, 0, 4, 3, 0, 4, 4, 2, 8, 5, 4, 8, 1, 0, 2}));
  // The replaced version 4 still holds "Cancelada", so old versions stay readable after later
  // edits.
  EXPECT_EQ(std::get<std::string>(table->VersionCell(3, X::Situacao)), "Cancelada");
}

// With logging off, edits and deletions change the rows just the same, but nothing is logged.
TEST(WorkingTableChangeLog, ATableWithoutALogChangesItsRowsAlike) {
  auto table = XmlTable({1, 2, 3}, false);
  ASSERT_TRUE(table->Locate("Numero", 2));
  table->Edit();
  table->FieldAt(X::Situacao).SetText("Cancelada");
  table->Post();
  table->First();
  table->Delete();
  EXPECT_TRUE(table->ChangeLog().empty());
  EXPECT_EQ(NumbersInOrder(*table), (std::vector<int>{2, 3}));
  EXPECT_EQ(table->TextAt(0, X::Situacao), "Cancelada");
  // The run's XML table is one of them: it is never saved.
  auto cdsXML = NovaTabelaXML();
  // NovaTabelaXML starts without logging, as its empty log after a plain append shows.
  cdsXML->Create();
  cdsXML->Append();
  cdsXML->FieldAt(X::Numero).SetInteger(1);
  cdsXML->Post();
  EXPECT_TRUE(cdsXML->ChangeLog().empty());
}

// Every stored version, live or not, is replayed with its status and cells, and FinishRestore then
// takes the log. The copy must show the same live rows in the same places, the same statuses and
// log, and row 0 as current.
TEST(WorkingTableChangeLog, RestoreRebuildsRowsInTheirPlaces) {
  auto original = XmlTable({1, 2, 3});
  ASSERT_TRUE(original->Locate("Numero", 2));
  original->Edit();
  original->FieldAt(X::Situacao).SetText("Cancelada");
  original->Post();
  original->Append();
  original->FieldAt(X::Numero).SetInteger(4);
  original->Post();
  ASSERT_TRUE(original->Locate("Numero", 3));
  original->Delete();

  auto copy = NovaTabelaXML();
  copy->SetLogChanges(true);
  copy->Create();
  for (std::size_t v = 0; v < original->VersionCount(); ++v) {
    std::vector<Cell> cells;
    for (std::size_t f = 0; f < original->Fields().size(); ++f)
      cells.push_back(original->VersionCell(v, f));
    copy->RestoreVersion(original->VersionStatus(v), cells);
  }
  copy->FinishRestore(original->ChangeLog());
  EXPECT_EQ(NumbersInOrder(*copy), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(copy->TextAt(1, X::Situacao), "Cancelada");
  EXPECT_EQ(Statuses(*copy), Statuses(*original));
  EXPECT_EQ(copy->ChangeLog(), original->ChangeLog());
  EXPECT_EQ(copy->CurrentPosition(), 0u);

  // The loaded log goes on.
  copy->Append();
  copy->FieldAt(X::Numero).SetInteger(5);
  copy->Post();
  // Versions 1 to 5 were restored, so the next append becomes version 6 and the numbering goes on.
  EXPECT_EQ(copy->ChangeLog().back(), (ChangeLogEntry{6, 0, 4}));
}

// Each table restores version 1 as replaced and version 2 as modified. Each log below breaks one
// rule FinishRestore checks, and a failed restore leaves the table closed.
TEST(WorkingTableChangeLog, RestoreRefusesALogThatDoesNotFitAndClosesTheTable) {
  const std::vector<std::vector<ChangeLogEntry>> badLogs = {
      {{3, 0, 4}},             // no such version
      {{1, 0, 4}, {1, 2, 8}},  // replaces a later version
      {{2, 1, 8}, {2, 1, 8}},  // the same replacement twice
      {{1, 0, 16}},            // unknown kind
      {{2, 0, 8}},             // a modification that replaced nothing
  };
  for (const auto& log : badLogs) {
    auto table = NovaTabelaXML();
    table->Create();
    table->RestoreVersion(kStatusInserted | kStatusReplaced, std::vector<Cell>(X::Quantidade));
    table->RestoreVersion(kStatusInserted | kStatusModified, std::vector<Cell>(X::Quantidade));
    EXPECT_THROW(table->FinishRestore(log), TableError);
    EXPECT_FALSE(table->IsOpen());
  }
}

// Keeps each notification as text, so a test can compare the exact sequence.
class RecordingObserver : public TableObserver {
 public:
  void TableReset() override { events.push_back("reset"); }
  void RowInserted(std::size_t p) override { events.push_back("insert " + std::to_string(p)); }
  void RowChanged(std::size_t p) override { events.push_back("change " + std::to_string(p)); }
  void RowRemoved(std::size_t p) override { events.push_back("remove " + std::to_string(p)); }
  void CurrentRowChanged(std::optional<std::size_t> p) override {
    events.push_back(p ? "current " + std::to_string(*p) : "current none");
  }
  std::vector<std::string> events;
};

TEST(WorkingTableObservers, HearEveryChangeUnlessSuspended) {
  auto table = XmlTable({10, 20});
  RecordingObserver observer;
  table->AddObserver(&observer);
  table->Append();
  table->FieldAt(X::Numero).SetInteger(30);
  table->Post();
  table->First();
  table->Edit();
  table->FieldAt(X::Numero).SetInteger(11);
  table->Post();
  table->Delete();
  // The posted append reports an insert at 2 and then the current row. First moves to 0. The edit
  // to 11 reports a change at 0, since the row keeps its place. Delete reports the removal, then
  // row 0 as current.
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"insert 2", "current 2", "current 0", "change 0", "current 0",
                                      "remove 0", "current 0"}));

  observer.events.clear();
  // Suspensions nest: nothing is heard until the second ResumeUpdates, which sends one reset and
  // the current row in place of the single changes.
  table->SuspendUpdates();
  table->SuspendUpdates();
  table->Append();
  table->FieldAt(X::Numero).SetInteger(40);
  table->Post();
  table->ResumeUpdates();
  EXPECT_TRUE(observer.events.empty());
  table->ResumeUpdates();
  EXPECT_EQ(observer.events, (std::vector<std::string>{"reset", "current 2"}));

  // Once the observer is removed, moving the current row no longer reaches it.
  table->RemoveObserver(&observer);
  observer.events.clear();
  table->First();
  EXPECT_TRUE(observer.events.empty());
}

}  // namespace
}  // namespace ruz::table

namespace ruz::table {
namespace {

// The rows, the current row and end-of-table of a table, kept plainly: the live rows in the order
// of addition, sorted (stably) on the number when the index is on.
class ModeloDeTabela {
 public:
  // slot comes from a counter that grows on each append and is never reused, so it names a row
  // across sorts and deletions.
  struct Linha {
    std::uint32_t slot;
    std::optional<int> numero;
  };

  // Works on a copy of the live rows; stable_sort keeps equal numbers in addition order.
  std::vector<Linha> Ordem() const {
    std::vector<Linha> ordem = linhas_;
    if (indice_) {
      // Null first, then ascending: as the table compares an integer field.
      std::stable_sort(ordem.begin(), ordem.end(),
                       [](const Linha& a, const Linha& b) { return a.numero < b.numero; });
    }
    return ordem;
  }
  // Gives the slot's position in the current order, or nullopt when there is no slot or the row is
  // gone.
  std::optional<std::size_t> Posicao(std::optional<std::uint32_t> slot) const {
    if (!slot) return std::nullopt;
    const std::vector<Linha> ordem = Ordem();
    for (std::size_t p = 0; p < ordem.size(); ++p) {
      if (ordem[p].slot == *slot) return p;
    }
    return std::nullopt;
  }

  // An appended row becomes current and clears end-of-table, as a posted append does in the table.
  void Acrescentar(std::optional<int> numero) {
    linhas_.push_back({proximo_, numero});
    atual_ = proximo_++;
    eof_ = false;
  }
  // Needs a current row; the test checks atual_ before each edit.
  void Alterar(std::optional<int> numero) {
    for (Linha& linha : linhas_) {
      if (linha.slot == *atual_) linha.numero = numero;
    }
  }
  // Picks the new current row before erasing: the next row if there is one; else the previous row
  // with Eof set; else no row, with Eof set. E.g. deleting 3 from 1, 2, 3 leaves 2 current and
  // sets Eof.
  void Excluir() {
    const std::vector<Linha> ordem = Ordem();
    const std::size_t p = *Posicao(atual_);
    if (p + 1 < ordem.size()) {
      atual_ = ordem[p + 1].slot;
      eof_ = false;
    } else if (p > 0) {
      atual_ = ordem[p - 1].slot;
      eof_ = true;
    } else {
      atual_.reset();
      eof_ = true;
    }
    std::erase_if(linhas_, [&](const Linha& linha) { return linha.slot == ordem[p].slot; });
  }
  // On an empty table there is no current row and Eof is set.
  void Primeira() {
    const std::vector<Linha> ordem = Ordem();
    atual_ = ordem.empty() ? std::nullopt : std::optional<std::uint32_t>(ordem.front().slot);
    eof_ = ordem.empty();
  }
  // At end-of-table or without a current row only Eof is set. On the last row Eof is set and that
  // row stays current.
  void Proxima() {
    if (eof_ || !atual_) {
      eof_ = true;
      return;
    }
    const std::vector<Linha> ordem = Ordem();
    const std::size_t p = *Posicao(atual_);
    if (p + 1 == ordem.size()) {
      eof_ = true;
    } else {
      atual_ = ordem[p + 1].slot;
    }
  }
  // Takes the first match in the current order; on a miss the current row and Eof stay as they
  // were.
  bool Localizar(std::optional<int> numero) {
    for (const Linha& linha : Ordem()) {
      if (linha.numero == numero) {
        atual_ = linha.slot;
        eof_ = false;
        return true;
      }
    }
    return false;
  }
  void Indexar(bool indice) { indice_ = indice; }

  // Public so the test can compare them with the table and decide whether an edit or delete is
  // possible.
  std::optional<std::uint32_t> atual_;
  bool eof_ = true;

 private:
  std::vector<Linha> linhas_;
  std::uint32_t proximo_ = 0;
  bool indice_ = false;
};

// Random runs of appends, edits, deletions, moves, locates and index changes, each checked
// against the plain model: the same rows in the same order, the same current row, the same
// end-of-table. Runs without deletions or an index keep the order of addition all along; the
// others leave it, and some come back to it.
TEST(WorkingTableOrder, AnyRunOfOperationsKeepsTheRowsAndTheCurrentRowOfThePlainModel) {
  // Turns a Numero cell into an int, or nullopt when it is null, for comparison with the model.
  const auto numero = [](const Cell& celula) -> std::optional<int> {
    if (const auto* i = std::get_if<std::int32_t>(&celula)) return *i;
    return std::nullopt;
  };
  // Forty fixed seeds make every run repeatable; each failure message names the seed, the step and
  // the operation.
  for (unsigned semente = 1; semente <= 40; ++semente) {
    std::mt19937 aleatorio(semente);
    // Some runs only append, move and edit; the others delete and index too.
    const bool tudo = semente % 2 == 0;
    auto tabela = NovaTabelaXML();
    tabela->Create();
    ModeloDeTabela modelo;
    // Draws numbers 0 to 4, or null one time in six, so equal and null values are common and the
    // stable null-first order gets exercised.
    const auto valor = [&aleatorio]() -> std::optional<int> {
      const int v = static_cast<int>(aleatorio() % 6);
      if (v == 5) return std::nullopt;
      return v;
    };
    const auto definir = [&](std::optional<int> v) {
      if (v) {
        tabela->FieldAt(X::Numero).SetInteger(*v);
      } else {
        tabela->FieldAt(X::Numero).Clear();
      }
    };
    for (int passo = 0; passo < 400; ++passo) {
      // Odd seeds draw only operations 0 to 4 (append, first, next, locate or edit); even seeds
      // add 5 and 6 (delete) and 7 (index change).
      const unsigned operacao = aleatorio() % (tudo ? 8 : 5);
      std::string feito;
      switch (operacao) {
        case 0:
        case 1: {
          const std::optional<int> v = valor();
          tabela->Append();
          // The key is always set, so the row counts as touched even when the number is cleared;
          // an untouched row would be dropped by the table.
          tabela->FieldAt(X::Chave).SetText("K" + std::to_string(passo));
          definir(v);
          tabela->Post();
          modelo.Acrescentar(v);
          feito = "acrescentar";
          break;
        }
        case 2:
          tabela->First();
          modelo.Primeira();
          feito = "primeira";
          break;
        case 3:
          tabela->Next();
          modelo.Proxima();
          feito = "proxima";
          break;
        case 4: {
          const std::optional<int> v = valor();
          // Half of these steps locate; the others edit the current row, and are skipped when the
          // model has none.
          if (aleatorio() % 2 == 0) {
            ASSERT_EQ(tabela->Locate("Numero", v ? Cell(*v) : Cell()), modelo.Localizar(v));
            feito = "localizar";
          } else if (modelo.atual_) {
            tabela->Edit();
            definir(v);
            tabela->Post();
            modelo.Alterar(v);
            feito = "alterar";
          }
          break;
        }
        case 5:
        case 6:
          if (modelo.atual_) {
            tabela->Delete();
            modelo.Excluir();
            feito = "excluir";
          }
          break;
        default: {
          const bool indice = aleatorio() % 2 == 0;
          tabela->SetIndexField(indice ? "NUMERO" : "");
          modelo.Indexar(indice);
          feito = "indice";
          break;
        }
      }
      // After every step, compares the row count, each row's number in order, the current position
      // and Eof.
      const std::vector<ModeloDeTabela::Linha> ordem = modelo.Ordem();
      ASSERT_EQ(tabela->RowCount(), ordem.size()) << semente << " " << passo << " " << feito;
      for (std::size_t p = 0; p < ordem.size(); ++p) {
        ASSERT_EQ(numero(tabela->CellAt(p, X::Numero)), ordem[p].numero)
            << semente << " " << passo << " " << feito << " linha " << p;
      }
      ASSERT_EQ(tabela->CurrentPosition(), modelo.Posicao(modelo.atual_))
          << semente << " " << passo << " " << feito;
      ASSERT_EQ(tabela->Eof(), modelo.eof_) << semente << " " << passo << " " << feito;
    }
  }
}

}  // namespace
}  // namespace ruz::table
