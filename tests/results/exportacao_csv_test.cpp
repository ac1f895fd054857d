/*
 * Tests that ExportarCSV writes a comparison table as semicolon-separated text with CRLF line
 * ends: a fixed header naming the 25 fields, then one line per row that starts with "*" and ends
 * with a derived product total. It also checks that the table's number and date settings shape the
 * output, and that a name without an extension gets ".csv" while "r.txt" is kept as given. An
 * empty or closed table leaves no file behind.
 */
#include "results/exportacao_csv.h"

#include <gtest/gtest.h>

#include "apoio.h"
#include "base/date_time.h"

namespace ruz::results {
namespace {

using C = table::CamposComparacao;
using teste::ReadBytes;

// The header ends with a ";" like every data line, so each line has one more separator than it has
// fields.
const char* const kHeader =
    "Chave;ValorBanco;ValorXML;ValorBancoInut;DataCaixa;DataBanco;DataXML;SerieBanco;SerieXML;"
    "SituacaoBanco;SituacaoXML;NumeroNotaBanco;NumeroNotaXML;NotaOriginalBanco;ExistemAmbos;"
    "ValoresIguais;FiltroCSV;SemChaveBanco;Codigo_Prod;CFOP_Prod;CST_CSOSN;Bruto_Prod;"
    "Acrescimo_Prod;Desconto_Prod;Total_Prod;\r\n";

class ExportarCSVTest : public teste::TempFolder {
 protected:
  // The table is built but not opened. Each test calls Create itself, and the closed-table test
  // relies on it never being opened.
  std::unique_ptr<table::WorkingTable> table_ = table::NovaTabelaComparacao();
};

TEST_F(ExportarCSVTest, WritesTheHeaderAndOneStarredLinePerRow) {
  table_->Create();
  table_->Append();
  table_->FieldAt(C::Chave).SetText("35160312345678000190650010000012341000012345");
  table_->FieldAt(C::ValorBanco).SetText("1234,5");
  table_->FieldAt(C::ValorXML).SetText("10");
  table_->FieldAt(C::DataCaixa).SetDateTime(base::DateTime::FromDate(2016, 3, 5));
  table_->FieldAt(C::SerieBanco).SetInteger(-7);
  table_->FieldAt(C::SituacaoBanco).SetText("Inutilização");
  table_->FieldAt(C::ExistemAmbos).SetText("X");
  table_->FieldAt(C::CFOP_Prod).SetText("5102");
  table_->FieldAt(C::Bruto_Prod).SetText("0,1");
  table_->FieldAt(C::Desconto_Prod).SetText("0,35");
  table_->Post();
  table_->Append();
  table_->FieldAt(C::NumeroNotaBanco).SetInteger(42);
  table_->FieldAt(C::SituacaoXML).SetText("a;b\r\nc");  // written unchanged, unquoted
  table_->Post();

  const auto written = ExportarCSV(*table_, Path("resultado"));
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, Path("resultado.csv"));
  // Total_Prod is never set but is still written. On the first line it is 0,1 gross plus an empty
  // (zero) addition minus the 0,35 discount, giving -0,25; on the second line none of these are
  // set, so it is 0. Unset fields stay empty, and SerieBanco -7 keeps its sign.
  EXPECT_EQ(ReadBytes(*written),
            std::string(kHeader) +
                "*35160312345678000190650010000012341000012345;1234,5;10;;05/03/2016;;;-7;;"
                "Inutiliza\xE7\xE3o;;;;;X;;;;;5102;;0,1;;0,35;-0,25;\r\n"
                "*;;;;;;;;;;a;b\r\nc;42;;;;;;;;;;;;;0;\r\n");
  EXPECT_EQ(table_->CurrentPosition(), 1u) << "the table ends on its last row";
}

TEST_F(ExportarCSVTest, FollowsTheRegionalDecimalSeparatorAndDateFormat) {
  base::FormatSettings settings;
  settings.decimalSeparator = '.';
  settings.shortDateFormat = "yyyy-MM-dd";
  // The settings are given before Create, so the 12.5 and 2024-02-29 in the output show that the
  // exporter uses the table's own separator and date pattern.
  table_->SetFormatSettings(settings);
  table_->Create();
  table_->Append();
  table_->FieldAt(C::ValorXML).SetText("12.5");
  table_->FieldAt(C::DataXML).SetDateTime(base::DateTime::FromDate(2024, 2, 29));
  table_->Post();
  // Given a name that already has an extension, the exporter writes to that exact path, unlike
  // "resultado" above.
  const auto written = ExportarCSV(*table_, Path("r.txt"));
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadBytes(Path("r.txt")),
            std::string(kHeader) + "*;;12.5;;;;2024-02-29;;;;;;;;;;;;;;;;;;0;\r\n");
}

TEST_F(ExportarCSVTest, AnEmptyTableWritesNothing) {
  table_->Create();
  // With no rows, ExportarCSV returns an empty result and creates no file, so the temporary folder
  // stays empty.
  EXPECT_FALSE(ExportarCSV(*table_, Path("vazio.csv")));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(ExportarCSVTest, AClosedTableFailsWithItsErrorAndWritesNothing) {
  teste::WriteBytes(Path("antigo.csv"), "antigo");
  // The table's own TableError propagates before the existing file is touched, as the unchanged
  // "antigo" bytes show.
  EXPECT_THROW(ExportarCSV(*table_, Path("antigo.csv")), table::TableError);
  EXPECT_EQ(ReadBytes(Path("antigo.csv")), "antigo");
}

}  // namespace
}  // namespace ruz::results
