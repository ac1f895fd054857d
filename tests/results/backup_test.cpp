/*
 * Tests the data-packet backup of the comparison table. EscreverPacoteXML and LerPacoteXML turn a
 * table plus its complement of findings into packet text and back, while SalvarBackup and
 * CarregarBackup do the same through a file. The checks cover exact bytes against fixtures,
 * save-load-save giving identical bytes, text escaping, the rows the CSV filter adds, findings
 * stored after the rows, and refusal of malformed or foreign packets. Loading must leave the table
 * closed whenever it fails. The helpers Packet, RowData and Params cut the parts of a packet that
 * the checks compare.
 */
#include "results/backup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "apoio.h"
#include "base/date_time.h"
#include "results/erros.h"
#include "results/filtro_csv.h"

namespace ruz::results {
namespace {

using C = table::CamposComparacao;
using teste::ReadBytes;
using teste::WriteBytes;

// Writes the packet into a string so it can be compared without touching files.
std::string Packet(const table::WorkingTable& table,
                   const table::ComplementoDaComparacao& complemento = {}) {
  std::ostringstream out;
  EscreverPacoteXML(table, complemento, out);
  return out.str();
}

// The part of a packet from "<ROWDATA>" on.
std::string RowData(const std::string& packet) {
  return packet.substr(packet.find("<ROWDATA>"));
}

// Returns the text from "<PARAMS" through the next "/>", the +2 keeping the "/>" itself.
std::string Params(const std::string& packet) {
  const std::size_t start = packet.find("<PARAMS");
  return packet.substr(start, packet.find("/>", start) + 2 - start);
}

// table_ starts as a new, unopened comparison table, so each test calls Create or loads into it
// before use.
class BackupTest : public teste::TempFolder {
 protected:
  std::unique_ptr<table::WorkingTable> table_ = table::NovaTabelaComparacao();
  table::ComplementoDaComparacao complemento_;
};

TEST_F(BackupTest, OneRowSavesExactlyAsTheFormatSays) {
  table_->Create();
  table_->Append();
  table_->FieldAt(C::Chave).SetText("35160312345678000190650010000012341000012345");
  table_->FieldAt(C::SituacaoXML).SetText("Transmitida");
  table_->FieldAt(C::ValorXML).SetText("10,5");
  table_->FieldAt(C::DataXML).SetDateTime(base::DateTime::FromDate(2016, 3, 15));
  table_->Post();
  // With no extension on "consulta", the backup is written to "consulta.xml", as the next check
  // shows.
  const auto written = SalvarBackup(*table_, complemento_, Path("consulta"));
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, Path("consulta.xml"));
  EXPECT_EQ(ReadBytes(*written), ReadBytes(teste::Fixture("uma_linha.xml")));
}

TEST_F(BackupTest, ARowMarkedByTheFilterKeepsItsFirstVersionAndGainsANewOne) {
  table_ = teste::Comparacao({{1001, 1001}, {1002, 1002}, {1003, 1003}});
  WriteBytes(Path("lista.csv"), "1002");
  FiltrarPorCSV(*table_, Path("lista.csv"));
  const std::string packet = Packet(*table_);
  // Once filtered, the packet carries a change log in CHANGE_LOG, and row 1002 appears twice:
  // first with its original values, then appended after the other rows with FiltroCSV="X".
  EXPECT_EQ(Params(packet), "<PARAMS CHANGE_LOG=\"1 0 4 2 0 4 3 0 4 4 2 8\"/>");
  EXPECT_EQ(RowData(packet),
            "<ROWDATA>"
            "<ROW RowState=\"4\" NumeroNotaBanco=\"1001\" NumeroNotaXML=\"1001\"/>"
            "<ROW RowState=\"5\" NumeroNotaBanco=\"1002\" NumeroNotaXML=\"1002\"/>"
            "<ROW RowState=\"4\" NumeroNotaBanco=\"1003\" NumeroNotaXML=\"1003\"/>"
            "<ROW RowState=\"12\" NumeroNotaBanco=\"1002\" NumeroNotaXML=\"1002\" FiltroCSV=\"X\"/>"
            "</ROWDATA></DATAPACKET>");

  auto loaded = table::NovaTabelaComparacao();
  LerPacoteXML(*loaded, complemento_, packet);
  // Loading folds the appended version back into its row, giving three rows with only the second
  // one marked.
  ASSERT_EQ(loaded->RowCount(), 3u);
  EXPECT_EQ(loaded->TextAt(0, C::FiltroCSV), "");
  EXPECT_EQ(loaded->TextAt(1, C::NumeroNotaBanco), "1002");
  EXPECT_EQ(loaded->TextAt(1, C::FiltroCSV), "X");
  EXPECT_EQ(loaded->TextAt(2, C::FiltroCSV), "");
  // Saving what was loaded gives back the same bytes, so the filter mark survives any number of
  // round trips.
  EXPECT_EQ(Packet(*loaded), packet);
}

// The values sit at the edges: the smallest and largest 32-bit integers, tiny and very large
// numbers, characters that need escaping, emoji, the date 1/1/1, and a field cleared after Edit.
TEST_F(BackupTest, SaveLoadSaveGivesTheSameBytes) {
  table_->Create();
  table_->Append();
  table_->FieldAt(C::Chave).SetText("Ação <x> & \"y\" 'z' \\ \t\r\n ☺ 😀");
  table_->FieldAt(C::SituacaoBanco).SetText("Inutilização");
  table_->FieldAt(C::CST_CSOSN).SetText("ç<&");
  table_->FieldAt(C::ValorBanco).SetText("0,1");
  table_->FieldAt(C::ValorBancoInut).SetText("-123456789,1234");
  table_->FieldAt(C::Bruto_Prod).SetText("1E20");
  table_->FieldAt(C::Acrescimo_Prod).SetText("0,0001");
  table_->FieldAt(C::DataCaixa).SetDateTime(base::DateTime::FromDate(1, 1, 1));
  table_->FieldAt(C::DataBanco).SetDateTime(base::DateTime::FromDate(2024, 12, 31));
  table_->FieldAt(C::SerieBanco).SetInteger(-2147483647 - 1);
  table_->Post();
  table_->Append();
  table_->FieldAt(C::Codigo_Prod).SetInteger(2147483647);
  table_->Post();
  table_->Edit();
  table_->FieldAt(C::Codigo_Prod).Clear();
  table_->Post();
  ASSERT_TRUE(SalvarBackup(*table_, complemento_, Path("a.xml")));
  CarregarBackup(*table_, complemento_, Path("a.xml"));
  // The ".bak" name keeps its own extension, and its bytes must equal the first save.
  ASSERT_TRUE(SalvarBackup(*table_, complemento_, Path("b.bak")));
  EXPECT_EQ(ReadBytes(Path("b.bak")), ReadBytes(Path("a.xml")));
  EXPECT_EQ(table_->TextAt(0, C::Chave), "Ação <x> & \"y\" 'z' \\ \t\r\n ☺ 😀");
  EXPECT_EQ(table_->TextAt(0, C::CST_CSOSN), "ç<&");
  EXPECT_EQ(table_->TextAt(0, C::ValorBancoInut), "-123456789,1234");
  // Dates are stored as yyyymmdd, so year 1 appears as "00010101".
  EXPECT_NE(ReadBytes(Path("a.xml")).find(" DataCaixa=\"00010101\" DataBanco=\"20241231\""),
            std::string::npos);
  EXPECT_EQ(table_->TextAt(1, C::Codigo_Prod), "");
}

// In Chave every character beyond plain ASCII becomes a decimal reference, the emoji as two UTF-16
// halves, and markup and control characters are escaped too. CST_CSOSN, by contrast, is written as
// one raw byte per character, so "ã" becomes the single byte \xE3 and only "&" is escaped.
TEST_F(BackupTest, WritesEscapesAndReferencesForText) {
  table_->Create();
  table_->Append();
  table_->FieldAt(C::Chave).SetText("ã<&\"\r\n\t\\'>😀");
  table_->FieldAt(C::CST_CSOSN).SetText("ã&");
  table_->Post();
  EXPECT_EQ(
      RowData(Packet(*table_)),
      "<ROWDATA><ROW RowState=\"4\" Chave=\"&#227;&lt;&amp;&quot;&#013;&#010;&#009;&#092;&apos;"
      "&gt;&#55357;&#56832;\" CST_CSOSN=\"\xE3&amp;\"/></ROWDATA></DATAPACKET>");
}

TEST_F(BackupTest, AnEmptyTableSavesNoRowsAndLoadsEmpty) {
  table_->Create();
  const std::string packet = Packet(*table_);
  EXPECT_EQ(Params(packet), "<PARAMS/>");
  EXPECT_EQ(RowData(packet), "<ROWDATA></ROWDATA></DATAPACKET>");
  // Loading an empty packet still leaves the table open, holding zero rows.
  LerPacoteXML(*table_, complemento_, packet);
  EXPECT_TRUE(table_->IsOpen());
  EXPECT_EQ(table_->RowCount(), 0u);
}

TEST_F(BackupTest, LoadsTheFormDeclaredAsUtf8AndWorksOutTotalProd) {
  CarregarBackup(*table_, complemento_, teste::Fixture("utf8_declarado.xml"));
  ASSERT_EQ(table_->RowCount(), 2u);
  EXPECT_EQ(table_->TextAt(0, C::Chave), "Ação ☺");
  EXPECT_EQ(table_->TextAt(0, C::CST_CSOSN), "ção");
  // TextAt gives the text as UTF-8, but the stored CST_CSOSN cell holds one byte per character.
  EXPECT_EQ(std::get<std::string>(table_->CellAt(0, C::CST_CSOSN)), "\xE7\xE3o");
  // Total_Prod is filled in on loading: "2,5" for the first row and "0" for the second.
  EXPECT_EQ(table_->TextAt(0, C::Total_Prod), "2,5");
  EXPECT_EQ(table_->TextAt(1, C::DataCaixa), "29/02/2024");
  EXPECT_EQ(table_->TextAt(1, C::Total_Prod), "0");
  EXPECT_EQ(table_->VersionStatus(1), 0);
}

TEST_F(BackupTest, FindingsTravelWithTheBackupAfterItsRows) {
  table_ = teste::Comparacao({{1001, 1001}});
  // The findings include characters that need escaping, line breaks inside a message, and an empty
  // key with no note number, so all of these must survive the round trip.
  const table::ComplementoDaComparacao complemento{
      {{table::TipoOcorrencia::ChaveRepetida, "mês.zip!Março/a;b \"x\".xml",
        "35240320480551000196650010000010011234567890", 1001, "já lida em <outro> & ☺"},
       {table::TipoOcorrencia::ArquivoIlegivel, "quebrado.xml", "", std::nullopt,
        "linha 1\r\nlinha 2"}},
      {{"35240320480551000196599000123450050036612110",
        "35240320480551000196599000123450050024612110", 5003, 900012345}}};
  const std::string packet = Packet(*table_, complemento);
  EXPECT_NE(packet.find("</ROWDATA><OCORRENCIAS><OCORRENCIA tipo=\"ChaveRepetida\""),
            std::string::npos)
      << packet;
  EXPECT_TRUE(packet.ends_with("</OCORRENCIAS></DATAPACKET>"));

  ASSERT_TRUE(SalvarBackup(*table_, complemento, Path("com.xml")));
  auto loaded = table::NovaTabelaComparacao();
  CarregarBackup(*loaded, complemento_, Path("com.xml"));
  // Loading replaces complemento_ with the findings read from the file.
  EXPECT_EQ(complemento_, complemento);
  EXPECT_EQ(loaded->RowCount(), 1u);
  EXPECT_EQ(Packet(*loaded, complemento_), packet);

  // A backup without findings leaves none from the one loaded before.
  ASSERT_TRUE(SalvarBackup(*table_, {}, Path("sem.xml")));
  // Loading a backup without findings must clear complemento_; stale findings from a previous load
  // would otherwise remain.
  CarregarBackup(*loaded, complemento_, Path("sem.xml"));
  EXPECT_TRUE(complemento_.Vazio());
  EXPECT_EQ(ReadBytes(Path("sem.xml")).find("OCORRENCIAS"), std::string::npos);
}

TEST_F(BackupTest, SavingAClosedTableWritesNothing) {
  // A closed table yields an empty result and creates no file, not even under the name with ".xml"
  // added.
  EXPECT_FALSE(SalvarBackup(*table_, complemento_, Path("nada")));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BackupTest, RejectsWhatIsNotABackupOfTheComparisonTableAndLeavesTheTableClosed) {
  const std::string good = ReadBytes(teste::Fixture("uma_linha.xml"));
  // Replaces only the first occurrence of from in the fixture, so each case changes one spot in an
  // otherwise good packet.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string packet = good;
    packet.replace(packet.find(from), from.size(), to);
    return packet;
  };
  const struct {
    std::string packet;
    const char* says;
  } cases[] = {
      {"", "vazio"},
      {"  \r\n", "vazio"},
      {"Chave;Valor;\r\n*1;2;\r\n", "XML malformado"},
      {"<?xml version=\"1.0\"?><outra/>", "DATAPACKET"},
      {replaced("<FIELD attrname=\"FiltroCSV\" fieldtype=\"string\" WIDTH=\"1\"/>", ""),
       "falta o campo FiltroCSV"},
      {replaced("attrname=\"NumeroNotaXML\" fieldtype=\"i4\"",
                "attrname=\"NumeroNotaXML\" fieldtype=\"r8\""),
       "NumeroNotaXML"},
      {replaced("attrname=\"ValorXML\" fieldtype=\"r8\" SUBTYPE=\"Money\"",
                "attrname=\"ValorXML\" fieldtype=\"r8\""),
       "ValorXML"},
      {replaced("WIDTH=\"100\"", "WIDTH=\"50\""), "Chave"},
      {replaced("DataXML=\"20160315\"", "DataXML=\"20160230\""), "20160230"},
      {replaced("ValorXML=\"10.5\"", "ValorXML=\"10,5\""), "10,5"},
      {replaced("CHANGE_LOG=\"1 0 4\"", "CHANGE_LOG=\"1 0\""), "CHANGE_LOG"},
      {replaced("CHANGE_LOG=\"1 0 4\"", "CHANGE_LOG=\"2 0 4\""), "CHANGE_LOG"},
      {replaced("standalone", "encoding=\"ISO-8859-1\" standalone"), "ISO-8859-1"},
  };
  for (const auto& c : cases) {
    // The table is opened before each load so that the failed load can be shown to close it.
    table_->Create();
    try {
      LerPacoteXML(*table_, complemento_, c.packet);
      ADD_FAILURE() << c.packet;
    } catch (const ConteudoError& error) {
      // The error must be a ConteudoError whose text names the specific cause, such as a missing
      // field, a wrong type, width or subtype, a bad date or number, a change log that does not
      // fit, or a foreign encoding.
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
    EXPECT_FALSE(table_->IsOpen()) << c.says;
  }
}

TEST_F(BackupTest, AFileThatCannotBeReadLeavesTheTableClosed) {
  table_->Create();
  // A file that cannot be read raises ArquivoError rather than ConteudoError.
  EXPECT_THROW(CarregarBackup(*table_, complemento_, Path("nao-existe.xml")), ArquivoError);
  EXPECT_FALSE(table_->IsOpen());
}

TEST_F(BackupTest, AFailedSaveKeepsTheEarlierBackup) {
  WriteBytes(Path("consulta.xml"), "backup antigo");
  // The XML table has a time field, which the data packet cannot hold: the writing fails.
  auto xml = table::NovaTabelaXML();
  xml->Create();
  // The std::invalid_argument reaches the caller as it is, and the earlier file is neither
  // replaced nor joined by a temporary one.
  EXPECT_THROW(SalvarBackup(*xml, complemento_, Path("consulta.xml")), std::invalid_argument);
  EXPECT_EQ(ReadBytes(Path("consulta.xml")), "backup antigo");
  EXPECT_EQ(Entries(), std::vector<std::string>{"consulta.xml"});
}

}  // namespace
}  // namespace ruz::results
