// The bottom bar's result commands through the window's dialogs: CSV export, CSV filter, saving
// and loading the backup, and the top-level handler that shows their errors.

#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>

#include "apoio_janela.h"
#include "app/comparacao_grid.h"
#include "app/comparacao_model.h"
#include "app/main_window.h"
#include "results/filtro_csv.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using namespace teste;
using C = table::CamposComparacao;

// Members are built in declaration order, so dialogos_ exists before form_ receives it. Each test
// therefore starts with a window already shown whose dialogs are scripted, plus a temporary folder
// for files.
class ComandosTest : public ::testing::Test {
 protected:
  ComandosTest() : pasta_("comandos"), form_(dialogos_, RegionalSettings::BrazilianPortuguese()) {
    form_.show();
  }

  // A result of three notes, as a run leaves it.
  void TresNotas() {
    // Create opens an empty table, and Append, the field writes and Post add each row. Notes 1001
    // to 1003 become three rows whose keys differ only in the appended number, each with the XML
    // value written in comma form.
    auto& tabela = form_.cdsComparacao();
    tabela.Create();
    for (int numero : {1001, 1002, 1003}) {
      tabela.Append();
      tabela.FieldAt(C::Chave).SetText("3516030000000000000059000000000000000000" +
                                       std::to_string(numero));
      tabela.FieldAt(C::NumeroNotaXML).SetInteger(numero);
      tabela.FieldAt(C::NumeroNotaBanco).SetInteger(numero);
      tabela.FieldAt(C::ValorXML).SetText("12,5");
      tabela.Post();
    }
  }

  void Clicar(const char* botao) { Controle<QPushButton>(form_, botao)->click(); }
  ComparacaoModel* Grade() { return form_.gridComparacao()->Model(); }
  QFrame* Overlay() { return Controle<QFrame>(form_, "pnlProgresso"); }

  PastaTemporaria pasta_;
  DialogosDeTeste dialogos_;
  TForm1 form_;
};

const QList<FileFilter> kCsv = {{"csv", "*.csv"}};
const QList<FileFilter> kXml = {{"xml", "*.xml"}};

// --- Export -------------------------------------------------------------------------------

TEST_F(ComandosTest, ExportsTheWholeTableAndAddsTheCsvExtension) {
  TresNotas();
  // The grid's criterion on column 2 shows only note 1002, yet the export below must still write
  // all three rows.
  Grade()->SetCriterion(
      2, ComparacaoModel::Criterion{ComparacaoModel::Criterion::Kind::Equals, std::int32_t{1002}});
  dialogos_.arquivos = {Texto(pasta_ / "resultado")};
  Clicar("btnExpoCSV");

  const auto salvos = dialogos_.DoTipo(Chamada::Tipo::Salvar);
  ASSERT_EQ(salvos.size(), 1u);
  EXPECT_EQ(salvos[0].texto, "");
  EXPECT_EQ(salvos[0].filtros, kCsv);
  EXPECT_EQ(dialogos_.Mensagens(), QStringList{"Concluido!"});
  const std::string csv = LerArquivo(pasta_ / "resultado.csv");
  // The answer had no extension, so the file is found as resultado.csv. Its header begins with the
  // key and the two values.
  EXPECT_EQ(csv.rfind("Chave;ValorBanco;ValorXML;", 0), 0u);
  // Every row, whatever the grid's filter shows.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  // The key is written with a leading asterisk, and the missing database value appears as an empty
  // field between semicolons.
  EXPECT_NE(csv.find("\r\n*35160300000000000000590000000000000000001001;;12,5;"),
            std::string::npos);
}

TEST_F(ComandosTest, ExportWritesNothingWhenCancelledOrEmpty) {
  // Only a cancelled dialog and an empty table are met, so neither click may write a file or show
  // the done message.
  dialogos_.arquivos = {std::nullopt, Texto(pasta_ / "vazio.csv")};
  TresNotas();
  Clicar("btnExpoCSV");  // cancelled
  form_.cdsComparacao().Create();
  Clicar("btnExpoCSV");  // no rows
  EXPECT_TRUE(dialogos_.Mensagens().isEmpty());
  EXPECT_TRUE(fs::is_empty(pasta_.Caminho()));
}

TEST_F(ComandosTest, AnErrorOfACommandIsShownAndTheWindowStaysOpen) {
  // No run yet: the table is closed, and exporting it fails after the dialog.
  dialogos_.arquivos = {Texto(pasta_ / "nada.csv"), QStringLiteral("/pasta/que/nao/existe/a.csv")};
  Clicar("btnExpoCSV");
  ASSERT_EQ(dialogos_.Mensagens().size(), 1);
  EXPECT_NE(dialogos_.Mensagens()[0], "Concluido!");
  EXPECT_FALSE(fs::exists(pasta_ / "nada.csv"));
  EXPECT_TRUE(form_.isVisible());

  TresNotas();
  Clicar("btnExpoCSV");  // a folder that does not exist
  ASSERT_EQ(dialogos_.Mensagens().size(), 2);
  EXPECT_NE(dialogos_.Mensagens()[1], "Concluido!");
  EXPECT_TRUE(form_.isVisible());
}

// --- CSV filter ---------------------------------------------------------------------------

TEST_F(ComandosTest, FilterWithoutDataSaysSoWithoutAskingForAFile) {
  Clicar("btnFiltroPorCSV");
  EXPECT_EQ(dialogos_.Mensagens(), QStringList{"Não existe dados para filtrar"});
  EXPECT_TRUE(dialogos_.DoTipo(Chamada::Tipo::Abrir).empty());
}

TEST_F(ComandosTest, FilterMarksTheListedNotesAndTheGridShowsThem) {
  TresNotas();
  // The separators mix semicolons, a space and a line break. 1001 and 1003 mark existing rows, and
  // 4242, which is not in the table, is appended as a marked fourth row.
  GravarArquivo(pasta_ / "notas.csv", "1001; 1003\r\n;4242");
  dialogos_.arquivos = {Texto(pasta_ / "notas.csv")};
  bool overlayDuranteOFiltro = false;
  // A queued call runs at the next event pass, which the test expects to come while the filter is
  // working. It therefore records whether the overlay was shown during the filter.
  QMetaObject::invokeMethod(
      &form_, [&] { overlayDuranteOFiltro = Overlay()->isVisible(); }, Qt::QueuedConnection);
  Clicar("btnFiltroPorCSV");

  const auto abertos = dialogos_.DoTipo(Chamada::Tipo::Abrir);
  ASSERT_EQ(abertos.size(), 1u);
  EXPECT_EQ(abertos[0].texto, "");
  EXPECT_EQ(abertos[0].filtros, kCsv);
  EXPECT_TRUE(dialogos_.Mensagens().isEmpty());
  EXPECT_TRUE(overlayDuranteOFiltro);
  EXPECT_FALSE(Overlay()->isVisible());

  QCoreApplication::processEvents();
  const int filtro = 16;  // FiltroCSV in display order
  ASSERT_EQ(Grade()->FieldName(filtro), "FiltroCSV");
  ASSERT_EQ(Grade()->rowCount(), 4);
  QStringList marcas;
  for (int r = 0; r < 4; ++r) marcas << Grade()->index(r, filtro).data().toString();
  EXPECT_EQ(marcas, QStringList({"X", "", "X", "X"}));
  EXPECT_EQ(Grade()->index(3, 1).data().toString(), "4242");
}

TEST_F(ComandosTest, FilterTakesAColumnOfNumbersCopiedFromASpreadsheet) {
  TresNotas();
  // One number per line with trailing blank lines, as a spreadsheet column is copied. The blank
  // lines add no rows, so the count stays at 3.
  GravarArquivo(pasta_ / "coluna.csv", "1001\r\n1003\r\n\r\n");
  dialogos_.arquivos = {Texto(pasta_ / "coluna.csv")};
  Clicar("btnFiltroPorCSV");
  EXPECT_TRUE(dialogos_.Mensagens().isEmpty()) << dialogos_.Mensagens().join("|").toStdString();
  const auto& tabela = form_.cdsComparacao();
  EXPECT_EQ(tabela.TextAt(0, C::FiltroCSV), "X");
  EXPECT_EQ(tabela.TextAt(1, C::FiltroCSV), "");
  EXPECT_EQ(tabela.TextAt(2, C::FiltroCSV), "X");
  EXPECT_EQ(tabela.RowCount(), 3u);
}

TEST_F(ComandosTest, FilterStopsAtATokenThatIsNotANoteNumberAndHidesTheOverlay) {
  TresNotas();
  // Marking stops at abc: 1002 before it is marked, 1003 after it is not, and the message names
  // the bad token.
  GravarArquivo(pasta_ / "notas.csv", "1002;abc;1003");
  dialogos_.arquivos = {Texto(pasta_ / "notas.csv")};
  Clicar("btnFiltroPorCSV");
  ASSERT_EQ(dialogos_.Mensagens().size(), 1);
  EXPECT_TRUE(dialogos_.Mensagens()[0].contains("abc")) << dialogos_.Mensagens()[0].toStdString();
  EXPECT_FALSE(Overlay()->isVisible());
  const auto& tabela = form_.cdsComparacao();
  EXPECT_EQ(tabela.TextAt(1, C::FiltroCSV), "X");
  EXPECT_EQ(tabela.TextAt(2, C::FiltroCSV), "");
}

// --- Backup -------------------------------------------------------------------------------

TEST_F(ComandosTest, SavesTheBackupAndLoadsItBack) {
  TresNotas();
  // The first answer lacks .xml, which the save adds; the second answer loads that same file back.
  dialogos_.arquivos = {Texto(pasta_ / "consulta"), Texto(pasta_ / "consulta.xml")};
  Clicar("btnBackupCons");
  ASSERT_TRUE(fs::exists(pasta_ / "consulta.xml"));
  EXPECT_EQ(
      LerArquivo(pasta_ / "consulta.xml").rfind("<?xml version=\"1.0\" standalone=\"yes\"?>", 0),
      0u);

  // Closing the table empties the grid, so the rows counted next can only come from the backup.
  form_.cdsComparacao().Close();
  EXPECT_EQ(Grade()->rowCount(), 0);
  Clicar("btnCarrBackup");
  EXPECT_TRUE(dialogos_.Mensagens().isEmpty());
  ASSERT_EQ(Grade()->rowCount(), 3);
  EXPECT_EQ(Grade()->index(2, 1).data().toString(), "1003");
  // The three XML values of 12,5 sum to 37,5, which the summary holds in ten-thousandths as
  // 375000.
  EXPECT_EQ(Grade()->SummaryValues()[1], 375000);  // ValorXML

  const auto salvos = dialogos_.DoTipo(Chamada::Tipo::Salvar);
  const auto abertos = dialogos_.DoTipo(Chamada::Tipo::Abrir);
  ASSERT_EQ(salvos.size(), 1u);
  ASSERT_EQ(abertos.size(), 1u);
  EXPECT_EQ(salvos[0].filtros, kXml);
  EXPECT_EQ(abertos[0].filtros, kXml);
  EXPECT_EQ(abertos[0].texto, "");
}

TEST_F(ComandosTest, SavingBeforeAnyRunWritesNothingAndCancelDoesNothing) {
  // The first save meets no table yet still consumes its answer and writes nothing. After that, a
  // cancelled save and a cancelled load leave the three rows as they are.
  dialogos_.arquivos = {Texto(pasta_ / "consulta"), std::nullopt, std::nullopt};
  Clicar("btnBackupCons");
  TresNotas();
  Clicar("btnBackupCons");
  Clicar("btnCarrBackup");
  QCoreApplication::processEvents();
  EXPECT_TRUE(fs::is_empty(pasta_.Caminho()));
  EXPECT_TRUE(dialogos_.Mensagens().isEmpty());
  EXPECT_EQ(Grade()->rowCount(), 3);
}

TEST_F(ComandosTest, AFailedLoadShowsTheErrorAndLeavesTheGridEmpty) {
  TresNotas();
  // The file is well-formed XML without the backup's contents. The failed load closes the table
  // rather than keeping the three rows.
  GravarArquivo(pasta_ / "ruim.xml", "<nada/>");
  dialogos_.arquivos = {Texto(pasta_ / "ruim.xml")};
  Clicar("btnCarrBackup");
  EXPECT_EQ(dialogos_.Mensagens().size(), 1);
  EXPECT_FALSE(form_.cdsComparacao().IsOpen());
  EXPECT_EQ(Grade()->rowCount(), 0);
  EXPECT_TRUE(form_.isVisible());
}

}  // namespace
}  // namespace ruz::app
