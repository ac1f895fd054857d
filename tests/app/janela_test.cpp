// The main window as it starts, its period defaults, the clean-up of the path fields, the browse
// dialogs, the enabling rules, the anchors when resized, the choices a run takes from it, and the
// processing log viewer.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "apoio_janela.h"
#include "app/comparacao_grid.h"
#include "app/log_viewer.h"
#include "app/main_window.h"
#include "app/path_cleanup.h"
#include "app/radio_group.h"
#include "app/regional_settings.h"
#include "base/processing_log.h"
#include "base/text_encoding.h"

namespace ruz::app {
namespace {

using namespace teste;

class JanelaTest : public ::testing::Test {
 protected:
  // The window is shown at once because a child's isVisible() stays false while its top-level
  // window is hidden. Without this, the visibility checks and the resize checks would not see the
  // real layout.
  JanelaTest() : form_(dialogos_, RegionalSettings::BrazilianPortuguese()) { form_.show(); }

  // This member must stay declared before form_, because form_ receives it in its initializer and
  // members are constructed in declaration order.
  DialogosDeTeste dialogos_;
  TForm1 form_;
};

// --- Start-up -----------------------------------------------------------------------------

// A caption as shown: the "&" that marks the Alt+letter is not part of the text.
QString Mostrado(const QString& texto) {
  // Doubled ampersands are parked as a \x01 placeholder so that removing the single ones cannot
  // touch them; they are then restored as one literal "&". For example, "&Processar" becomes
  // "Processar" and "Salvar && Sair" becomes "Salvar & Sair".
  QString mostrado = texto;
  return mostrado.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
      .remove(u'&')
      .replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

TEST_F(JanelaTest, StartsWithTheCaptionsAndTextsOfEveryControl) {
  EXPECT_EQ(form_.windowTitle(), "Ruziredazo de XML");
  // Each pair gives the object name that Controle looks up and the caption expected once the
  // mnemonic marks are removed.
  const std::pair<const char*, const char*> botoes[] = {
      {"btnProcessar", "Processar!"},
      {"btnCancProc", "CANCELAR"},
      {"btnExpoCSV", "Exportar para CSV"},
      {"btnLog", "Exibir LOG do processamento"},
      {"btnFiltroPorCSV", "Filtrar Notas pelo CSV"},
      {"btnBackupCons", "Salvar Backup da Consulta"},
      {"btnCarrBackup", "Carregar consulta pelo backup"},
  };
  for (const auto& [nome, texto] : botoes) {
    EXPECT_EQ(Mostrado(Controle<QPushButton>(form_, nome)->text()), texto) << nome;
  }
  const std::pair<const char*, const char*> rotulos[] = {
      {"lbBanco", "Banco de Dados"},
      {"Label2", "Local dos XML"},
      {"Label1", "Inicial"},
      {"Label3", "Final"},
      {"Label4", "Inicial"},
      {"Label5", "Final"},
      {"lbMsgProg", "Aguarde, em processamento..."},
  };
  for (const auto& [nome, texto] : rotulos) {
    EXPECT_EQ(Mostrado(Controle<QLabel>(form_, nome)->text()), texto) << nome;
  }
  // Each tuple gives the name, the caption, whether the box starts checked and whether it starts
  // enabled. chkTrabDataBD is the only one that starts disabled.
  const std::tuple<const char*, const char*, bool, bool> caixas[] = {
      {"chkTrabDataBD", "Trabalhar por período (Banco de dados)", true, false},
      {"chkInclProd", "Incluir dados dos Produtos", false, true},
      {"chkTrabDataXML", "Trabalhar por período (XML)", true, true},
      {"chkLeituraCompleta", "Leitura completa (subpastas, ZIP e eventos)", true, true},
  };
  for (const auto& [nome, texto, marcada, habilitada] : caixas) {
    const auto* caixa = Controle<QCheckBox>(form_, nome);
    EXPECT_EQ(Mostrado(caixa->text()), texto) << nome;
    EXPECT_EQ(caixa->isChecked(), marcada) << nome;
    EXPECT_EQ(caixa->isEnabled(), habilitada) << nome;
  }

  const auto* rgTipo = Controle<RadioGroup>(form_, "rgTipo");
  EXPECT_EQ(rgTipo->title(), "Tipo de XML");
  // Index 0 is the first radio button, "SAT", so a fresh window starts on the SAT type.
  EXPECT_EQ(rgTipo->ItemIndex(), 0);
  EXPECT_EQ(Mostrado(Controle<QRadioButton>(form_, "rgTipo_0")->text()), "SAT");
  EXPECT_EQ(Mostrado(Controle<QRadioButton>(form_, "rgTipo_1")->text()), "NFCe");
  // The database field starts with this fixed Windows path, while the XML folder field starts
  // empty.
  EXPECT_EQ(Controle<QLineEdit>(form_, "edtBanco")->text(), "C:\\VelmorWin\\Dados\\Velmor.fdb");
  EXPECT_EQ(Controle<QLineEdit>(form_, "edtPathXML")->text(), "");
  EXPECT_EQ(Controle<QPlainTextEdit>(form_, "mmDetalhes")->toPlainText(), "1 - ");
  EXPECT_EQ(Controle<QProgressBar>(form_, "prb_Andamento")->minimum(), 0);
}

TEST_F(JanelaTest, StartsIdleWithTheHiddenPartsHidden) {
  // At start-up, every control the window can block is enabled, which is the idle state.
  for (QWidget* controle : form_.ControlesBloqueaveis()) {
    EXPECT_TRUE(controle->isEnabled()) << controle->objectName().toStdString();
  }
  EXPECT_FALSE(Controle<QFrame>(form_, "pnlProgresso")->isVisible());
  EXPECT_FALSE(Controle<QGroupBox>(form_, "grpDataXML")->isVisible());
  EXPECT_FALSE(Controle<QFrame>(form_, "pnlDetalhes")->isVisible());
  // The XML date fields start disabled even though chkTrabDataXML starts checked. Only a toggle of
  // that box enables them, as TheXmlPeriodBoxEnablesItsDates shows.
  EXPECT_FALSE(Controle<QDateEdit>(form_, "dedDataInicialXML")->isEnabled());
  EXPECT_FALSE(Controle<QDateEdit>(form_, "dedDataFinalXML")->isEnabled());
  EXPECT_TRUE(Controle<QWidget>(form_, "gridComparacao")->isVisible());
  EXPECT_FALSE(form_.CancelamentoPedido());
}

TEST_F(JanelaTest, CarriesTheHintsWithoutShowingTooltips) {
  const std::pair<const char*, const char*> dicas[] = {
      {"btnProcessar", "Realiza a comparação dos XML's e das notas que estão no Banco de dados"},
      {"chkInclProd", "Incuir os dados de produtos na Grid"},
      {"btnCancProc", "Cancelar a análise"},
  };
  for (const auto& [nome, dica] : dicas) {
    const auto* controle = Controle<QWidget>(form_, nome);
    EXPECT_EQ(controle->statusTip(), dica) << nome;
    // The hint lives in statusTip and toolTip stays empty, so hovering shows no popup.
    EXPECT_TRUE(controle->toolTip().isEmpty()) << nome;
  }
}

TEST_F(JanelaTest, KeepsTheNonTabStopsOutOfTheTabOrder) {
  for (const char* nome :
       {"edtBanco", "btnExpoCSV", "btnLog", "btnFiltroPorCSV", "btnBackupCons"}) {
    // focusPolicy is a set of flags, so the TabFocus bit is tested on its own; a control with
    // ClickFocus only still fails this check.
    EXPECT_FALSE(Controle<QWidget>(form_, nome)->focusPolicy() & Qt::TabFocus) << nome;
  }
  for (const char* nome : {"btnCarrBackup", "btnProcessar", "edtPathXML"}) {
    EXPECT_TRUE(Controle<QWidget>(form_, nome)->focusPolicy() & Qt::TabFocus) << nome;
  }
}

TEST_F(JanelaTest, StartsWithTheCurrentMonthUpToToday) {
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(Controle<QDateEdit>(form_, "dedDataInicial")->date(),
            QDate(hoje.year(), hoje.month(), 1));
  EXPECT_EQ(Controle<QDateEdit>(form_, "dedDataFinal")->date(), hoje);
}

// PeriodoInicial returns the pair (first day of the month of the given date, the date itself). The
// cases cover the 1st, a leap-day 29 February and the last day of the year.
TEST(PeriodoInicialTest, RunsFromTheFirstOfTheMonthToToday) {
  const std::tuple<QDate, QDate> casos[] = {
      {QDate(2016, 3, 15), QDate(2016, 3, 1)},
      {QDate(2016, 3, 1), QDate(2016, 3, 1)},  // first day: both fields hold the same date
      {QDate(2024, 2, 29), QDate(2024, 2, 1)},
      {QDate(2023, 12, 31), QDate(2023, 12, 1)},
  };
  for (const auto& [hoje, inicio] : casos) {
    // For example, 2016-03-15 gives the pair (2016-03-01, 2016-03-15).
    EXPECT_EQ(PeriodoInicial(hoje), std::make_pair(inicio, hoje)) << hoje.toString().toStdString();
  }
}

// --- Path clean-up ------------------------------------------------------------------------

struct CasoAspas {
  const char* digitado;
  const char* resultado;
};

// Only quotes at either end are stripped, pass after pass, until neither end holds one. Quotes
// inside the text survive, and an empty entry stays empty.
const CasoAspas kCasosAspas[] = {
    {"\"C:\\XML\\Loja 1\"", "C:\\XML\\Loja 1"},  // copied as path from a file manager
    {"\"C:\\XML", "C:\\XML"},
    {"C:\\XML\"", "C:\\XML"},
    {"\"", ""},
    {"\"\"", ""},
    {"\"\"C:\\XML\"\"", "C:\\XML"},        // two quotes at each end: repeated passes
    {"\"\"\"/dados/xml\"", "/dados/xml"},  // unbalanced: every end quote goes
    {"C:\\Loja \"Centro\"\\XML", "C:\\Loja \"Centro\"\\XML"},  // quotes inside stay
    {"", ""},
};

TEST(LimpezaDoCaminhoTest, OnePassDropsAtMostOneQuoteAtEachEnd) {
  // One pass takes one quote from each end, so the inner pair survives here. A lone quote counts
  // as both ends and leaves an empty string.
  EXPECT_EQ(DropEnclosingQuoteOnce("\"\"a\"\""), "\"a\"");
  EXPECT_EQ(DropEnclosingQuoteOnce("\""), "");
  EXPECT_EQ(DropEnclosingQuoteOnce("a"), "a");
}

TEST_F(JanelaTest, RemovesTheQuotesAroundBothPathFieldsWhateverWayTheTextArrives) {
  for (const char* nome : {"edtPathXML", "edtBanco"}) {
    auto* campo = Controle<QLineEdit>(form_, nome);
    for (const CasoAspas& caso : kCasosAspas) {
      // setText goes through the same clean-up as typing, so text pasted or set from code is
      // cleaned too.
      campo->setText(QString::fromUtf8(caso.digitado));
      EXPECT_EQ(campo->text(), QString::fromUtf8(caso.resultado)) << nome << " " << caso.digitado;
    }
    // Typed key by key: a single quote vanishes as soon as it is typed.
    campo->clear();
    campo->setFocus();
    // Trace: the first quote is removed at once and leaves the field empty, "/dados" is typed as
    // normal, and the closing quote is then removed from the end.
    QTest::keyClicks(campo, "\"/dados\"");
    EXPECT_EQ(campo->text(), "/dados") << nome;
  }
}

// --- Browse dialogs -----------------------------------------------------------------------

TEST_F(JanelaTest, BrowsesForTheDatabaseWithTheFireBirdFilter) {
  // The answers are taken in order: the first browse gets this path, and the second gets nullopt,
  // which acts as a cancelled dialog.
  dialogos_.arquivos = {QStringLiteral("/lojas/centro/Velmor.fdb"), std::nullopt};
  auto* botao = Controle<QAction>(form_, "edtBancoBotao");
  // The browse button is a QAction attached to the field, so it is triggered rather than clicked.
  botao->trigger();
  EXPECT_EQ(Controle<QLineEdit>(form_, "edtBanco")->text(), "/lojas/centro/Velmor.fdb");
  botao->trigger();  // cancelled: the field keeps its text
  EXPECT_EQ(Controle<QLineEdit>(form_, "edtBanco")->text(), "/lojas/centro/Velmor.fdb");

  const auto abertos = dialogos_.DoTipo(Chamada::Tipo::Abrir);
  ASSERT_EQ(abertos.size(), 2u);
  // The open dialog starts in the folder of the default database path, not at the file itself.
  EXPECT_EQ(abertos[0].texto, "C:\\VelmorWin\\Dados");
  // The dialog offers a single filter named FireBird that matches *.fdb.
  EXPECT_EQ(abertos[0].filtros, (QList<FileFilter>{{"FireBird", "*.fdb"}}));
}

TEST_F(JanelaTest, BrowsesForTheXmlFolderFromTheDriveRoot) {
  dialogos_.arquivos = {QStringLiteral("/dados/xml")};
  Controle<QAction>(form_, "edtPathXMLBotao")->trigger();
  EXPECT_EQ(Controle<QLineEdit>(form_, "edtPathXML")->text(), "/dados/xml");
  const auto pastas = dialogos_.DoTipo(Chamada::Tipo::Pasta);
  ASSERT_EQ(pastas.size(), 1u);
  // The folder dialog always starts at the drive root, whatever the field holds.
  EXPECT_EQ(pastas[0].texto, "C:\\");
}

TEST(DialogosTest, OpenInTheHomeFolderWhenTheGivenOneIsMissing) {
  // A folder that does not exist falls back to the home folder, an existing folder is kept, and an
  // empty string passes through unchanged.
  EXPECT_EQ(ExistingFolderOrHome("C:\\VelmorWin\\Dados"), QDir::homePath());
  EXPECT_EQ(ExistingFolderOrHome(QDir::tempPath()), QDir::tempPath());
  EXPECT_EQ(ExistingFolderOrHome(QString()), QString());
  // The filter pair becomes Qt's "name (pattern)" text.
  EXPECT_EQ(QtFilterText({{"FireBird", "*.fdb"}}), "FireBird (*.fdb)");
}

// --- Enabling rules -----------------------------------------------------------------------

// The complete-reading box joined the twelve controls of old, at the end of the list, and the
// report's button after it.
TEST_F(JanelaTest, BlocksAndUnblocksExactlyTheFourteenControlsInOrder) {
  QStringList nomes;
  for (const QWidget* controle : form_.ControlesBloqueaveis()) nomes << controle->objectName();
  // The order is checked as well as the members, so appending or reordering a control breaks this
  // test.
  EXPECT_EQ(nomes,
            QStringList({"btnProcessar", "btnExpoCSV", "btnLog", "btnFiltroPorCSV", "btnCarrBackup",
                         "btnBackupCons", "rgTipo", "edtBanco", "edtPathXML", "dedDataInicial",
                         "dedDataFinal", "chkInclProd", "chkLeituraCompleta", "btnRelatorio"}));
  form_.BloquearBotoes();
  // Once blocked, every listed control is disabled.
  for (const QWidget* controle : form_.ControlesBloqueaveis()) EXPECT_FALSE(controle->isEnabled());
  // Other controls stay as they were.
  EXPECT_TRUE(Controle<QWidget>(form_, "gridComparacao")->isEnabled());
  EXPECT_TRUE(Controle<QWidget>(form_, "btnCancProc")->isEnabled());
  form_.DesbloquearBotoes();
  for (const QWidget* controle : form_.ControlesBloqueaveis()) EXPECT_TRUE(controle->isEnabled());
  // chkTrabDataBD is not in the list, so unblocking leaves it disabled as it started.
  EXPECT_FALSE(Controle<QCheckBox>(form_, "chkTrabDataBD")->isEnabled());
}

TEST_F(JanelaTest, TheXmlPeriodBoxEnablesItsDates) {
  auto* caixa = Controle<QCheckBox>(form_, "chkTrabDataXML");
  auto* inicio = Controle<QDateEdit>(form_, "dedDataInicialXML");
  auto* fim = Controle<QDateEdit>(form_, "dedDataFinalXML");
  // The box starts checked, so this first click unchecks it.
  caixa->click();  // unchecked
  EXPECT_FALSE(inicio->isEnabled());
  caixa->click();  // checked
  EXPECT_TRUE(inicio->isEnabled());
  EXPECT_TRUE(fim->isEnabled());
}

TEST_F(JanelaTest, CancelOnlySetsTheFlag) {
  Controle<QPushButton>(form_, "btnCancProc")->click();
  EXPECT_TRUE(form_.CancelamentoPedido());
  // Cancelling only raises the flag: it opens no dialog and leaves the progress overlay hidden.
  EXPECT_TRUE(dialogos_.chamadas.empty());
  EXPECT_FALSE(Controle<QFrame>(form_, "pnlProgresso")->isVisible());
}

// --- Layout -------------------------------------------------------------------------------

// Every caption, check box and field is at least as large as its text needs in the font in use.
TEST_F(JanelaTest, SizesTheControlsSoThatNoTextIsCut) {
  // findChildren walks every descendant, including those inside groups and panels.
  for (QWidget* controle : form_.findChildren<QWidget*>()) {
    const bool comTexto = qobject_cast<QPushButton*>(controle) != nullptr ||
                          qobject_cast<QCheckBox*>(controle) != nullptr ||
                          qobject_cast<QLabel*>(controle) != nullptr;
    // Controls hidden relative to the form, such as the overlay and the XML date group, are
    // skipped.
    if (!comTexto || !controle->isVisibleTo(&form_)) continue;
    const QSize dica = controle->sizeHint();
    EXPECT_GE(controle->width(), dica.width()) << controle->objectName().toStdString();
    EXPECT_GE(controle->height(), dica.height()) << controle->objectName().toStdString();
  }
  const auto* processar = Controle<QPushButton>(form_, "btnProcessar");
  EXPECT_TRUE(processar->font().bold());
  // QFontInfo reports the family actually matched, not the one requested.
  EXPECT_EQ(QFontInfo(form_.font()).family(), "Tahoma");
}

// The bottom bar, the backup group included, follows the bottom edge; "Processar!" follows the
// right edge, its group stretching with the window; the grid takes the rest.
TEST_F(JanelaTest, KeepsItsAnchorsWhenResized) {
  const QStringList nomes = {"gridComparacao",  "pnlProgresso", "btnExpoCSV",        "btnLog",
                             "btnFiltroPorCSV", "grpPesqXML",   "btnCancProc",       "grpProcessar",
                             "btnProcessar",    "GroupBox1",    "chkLeituraCompleta"};
  // The overlay is shown first so that its geometry, and the cancel button inside it, take part in
  // the resize.
  Controle<QFrame>(form_, "pnlProgresso")->show();
  std::map<QString, QRect> antes;
  for (const QString& nome : nomes) antes[nome] = form_.findChild<QWidget*>(nome)->geometry();
  const QSize tamanho = form_.size();
  form_.resize(tamanho + QSize(200, 120));
  // Processing events lets the resize and the anchoring run before any geometry is read back.
  QCoreApplication::processEvents();
  const auto depois = [&](const char* nome) { return Controle<QWidget>(form_, nome)->geometry(); };

  // Grid and overlay stretch.
  EXPECT_EQ(depois("gridComparacao").size(), antes["gridComparacao"].size() + QSize(200, 120));
  EXPECT_EQ(depois("gridComparacao").topLeft(), antes["gridComparacao"].topLeft());
  EXPECT_EQ(depois("pnlProgresso").size(), antes["pnlProgresso"].size() + QSize(200, 120));
  // The bottom bar follows the bottom edge.
  for (const char* nome : {"btnExpoCSV", "btnLog", "btnFiltroPorCSV", "grpPesqXML"}) {
    // translated(0, 120) keeps the size and moves the rectangle down by the 120 pixels of height
    // growth.
    EXPECT_EQ(depois(nome), antes[nome].translated(0, 120)) << nome;
  }
  // The top band's group stretches; "Processar!" follows the right edge, the rest stays.
  EXPECT_EQ(depois("grpProcessar"), antes["grpProcessar"].adjusted(0, 0, 200, 0));
  EXPECT_EQ(depois("btnProcessar"), antes["btnProcessar"].translated(200, 0));
  EXPECT_EQ(depois("GroupBox1"), antes["GroupBox1"]);
  EXPECT_EQ(depois("chkLeituraCompleta"), antes["chkLeituraCompleta"]);
  // The cancel button stays centred in the overlay, at its distance from the top.
  const QRect painel = depois("pnlProgresso");
  const QRect cancelar = depois("btnCancProc");
  // A tolerance of 3 pixels absorbs integer rounding when the button is centred.
  EXPECT_NEAR(cancelar.center().x(), painel.width() / 2, 3);
  EXPECT_EQ(cancelar.top(), antes["btnCancProc"].top());
}

// --- The choices a run takes --------------------------------------------------------------

TEST_F(JanelaTest, TheRunTakesItsChoicesFromTheWindow) {
  const struct {
    engine::TipoXML tipo;
    bool itens;
    bool completa;
  } casos[] = {
      {engine::TipoXML::SAT, false, true},
      {engine::TipoXML::NFCe, true, false},
      {engine::TipoXML::SAT, true, false},
      {engine::TipoXML::NFCe, false, true},
  };
  for (const auto& caso : casos) {
    // PrepararConsulta fills in the type, both paths and both dates. The two boxes are set
    // afterwards, one case at a time.
    form_.PrepararConsulta(caso.tipo, "/lojas/loja.fdb", "/lojas/xml", QDate(2024, 2, 3),
                           QDate(2024, 2, 29));
    Controle<QCheckBox>(form_, "chkInclProd")->setChecked(caso.itens);
    Controle<QCheckBox>(form_, "chkLeituraCompleta")->setChecked(caso.completa);
    // EntradaDaTela reads everything back from the controls, so each field of the result reflects
    // the state just set.
    const engine::EntradaReconciliacao entrada = form_.EntradaDaTela();
    EXPECT_EQ(entrada.tipo, caso.tipo);
    EXPECT_EQ(entrada.incluirProdutos, caso.itens);
    // A checked complete-reading box maps to ModoLeitura::Completa, and an unchecked one maps to
    // Classica.
    EXPECT_EQ(entrada.modo,
              caso.completa ? engine::ModoLeitura::Completa : engine::ModoLeitura::Classica);
    EXPECT_EQ(entrada.banco, "/lojas/loja.fdb");
    // The XML folder reaches the engine as a filesystem path, while the database stays text.
    EXPECT_EQ(entrada.pastaXML, fs::path("/lojas/xml"));
    EXPECT_EQ(entrada.dataInicial, base::DateTime::FromDate(2024, 2, 3));
    EXPECT_EQ(entrada.dataFinal, base::DateTime::FromDate(2024, 2, 29));
  }
}

// --- Processing log -----------------------------------------------------------------------

class LogTest : public JanelaTest {
 protected:
  // The log is written into a fresh temporary folder for each test. The destructor clears that
  // folder setting so that later tests do not write there.
  LogTest() : pasta_("log") { base::DefinirPastaDoLog(pasta_.Caminho()); }
  ~LogTest() override { base::DefinirPastaDoLog({}); }

  PastaTemporaria pasta_;
};

TEST_F(LogTest, SaysSoWhenThereIsNoLogYet) {
  Controle<QPushButton>(form_, "btnLog")->click();
  // With no log file yet, one message is shown and no viewer is created.
  ASSERT_EQ(dialogos_.Mensagens().size(), 1);
  EXPECT_TRUE(dialogos_.Mensagens()[0].contains("Ainda não há LOG"));
  EXPECT_EQ(form_.findChild<LogViewer*>(), nullptr);
}

TEST_F(LogTest, ShowsTheLogReadOnlyScrolledToItsEnd) {
  // Two hundred lines are enough to make the text overflow, so the scroll-bar checks below mean
  // something.
  for (int i = 0; i < 200; ++i) base::GravarLog("Falha número " + std::to_string(i) + " ação");
  Controle<QPushButton>(form_, "btnLog")->click();
  EXPECT_TRUE(dialogos_.chamadas.empty());
  auto* viewer = form_.findChild<LogViewer*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_FALSE(viewer->isModal());
  auto* texto = Controle<QPlainTextEdit>(*viewer, "mmLog");
  EXPECT_TRUE(texto->isReadOnly());
  const QStringList linhas = texto->toPlainText().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 200);
  // Each entry carries a prefix ending in a space before the message; the ANSI sample below shows
  // a date and a time.
  EXPECT_TRUE(linhas.back().endsWith(" Falha número 199 ação"));
  // The viewer opens scrolled to the very end, where the newest entries are.
  EXPECT_EQ(texto->verticalScrollBar()->value(), texto->verticalScrollBar()->maximum());
  EXPECT_GT(texto->verticalScrollBar()->maximum(), 0);

  // A second click shows the entries written since, in the same viewer.
  base::GravarLog("Mais uma");
  Controle<QPushButton>(form_, "btnLog")->click();
  // The second click reloads the same viewer instead of opening another.
  EXPECT_EQ(form_.findChildren<LogViewer*>().size(), 1);
  EXPECT_TRUE(texto->toPlainText().trimmed().endsWith(" Mais uma"));
}

TEST(LerLogTest, DecodesByTheByteOrderMarkAndKeepsOnlyTheEndOfABigLog) {
  PastaTemporaria pasta("ler-log");
  // A missing file yields nullopt rather than an empty string.
  EXPECT_FALSE(ReadLogTail(pasta / "nenhum.LOG").has_value());

  // With no byte order mark, the expected text shows the single-byte reading, and CRLF line ends
  // become "\n".
  GravarArquivo(pasta / "ansi.LOG", "07/03/2016 - 09:05:03 a\xE7\xE3o\r\n");
  EXPECT_EQ(ReadLogTail(pasta / "ansi.LOG"), QString::fromUtf8("07/03/2016 - 09:05:03 ação\n"));
  GravarArquivo(pasta / "utf8.LOG",
                "\xEF\xBB\xBF"
                "a\xC3\xA7\xC3\xA3o\r\n");
  EXPECT_EQ(ReadLogTail(pasta / "utf8.LOG"), QString::fromUtf8("ação\n"));
  // The length of 10 is passed explicitly because the UTF-16 bytes contain NULs, which would cut a
  // C-string short.
  GravarArquivo(pasta / "utf16.LOG", std::string("\xFF\xFE"
                                                 "a\0\xE7\0\r\0\n\0",
                                                 10));
  EXPECT_EQ(ReadLogTail(pasta / "utf16.LOG"), QString::fromUtf8("aç\n"));

  std::string grande;
  for (int i = 0; i < 1000; ++i) grande += "linha " + std::to_string(i) + "\r\n";
  GravarArquivo(pasta / "grande.LOG", grande);
  // The tail is limited to 100 characters and then trimmed to start at a whole line, so it never
  // begins partway through "linha".
  const QString fim = *ReadLogTail(pasta / "grande.LOG", 100);
  EXPECT_TRUE(fim.startsWith("linha "));  // a whole line first
  EXPECT_TRUE(fim.endsWith("linha 999\n"));
  EXPECT_LE(fim.size(), 100);
}

// --- Regional settings --------------------------------------------------------------------

TEST(RegionalSettingsTest, TakesTheSystemFormatsAndCountsTheCLocaleAsBrazilian) {
  const RegionalSettings c = RegionalSettings::FromLocale(QLocale::c());
  // The C locale is treated as Brazilian, giving a comma as the decimal separator and day-first
  // dates.
  EXPECT_EQ(c.formats.decimalSeparator, ',');
  EXPECT_EQ(c.formats.shortDateFormat, "dd/MM/yyyy");
  // 12345000 units print as 1.234,50, so one unit is a ten-thousandth of the currency. A
  // non-breaking space separates the symbol from the amount.
  EXPECT_EQ(c.FormatMoney(base::Currency::FromUnits(12345000)),
            QString::fromUtf8("R$\u00A01.234,50"));

  const RegionalSettings br = RegionalSettings::FromLocale(QLocale("pt_BR"));
  EXPECT_EQ(br.formats.longTimeFormat, "HH:mm:ss");
  EXPECT_EQ(br.formats.timeSeparator, ':');
  EXPECT_EQ(br.FormatDate(base::DateTime::FromDate(2016, 3, 15)), "15/03/2016");

  const RegionalSettings us = RegionalSettings::FromLocale(QLocale("en_US"));
  EXPECT_EQ(us.formats.decimalSeparator, '.');
  EXPECT_EQ(us.formats.shortDateFormat, "M/d/yy");
  EXPECT_EQ(us.FormatDate(base::DateTime::FromDate(2016, 3, 15)), "3/15/16");
  EXPECT_EQ(us.FormatMoney(base::Currency::FromUnits(12345000)), "$1,234.50");
  // DateEditFormat widens a two-digit year to four, so "M/d/yy" becomes "M/d/yyyy". A format that
  // already has four digits is left unchanged.
  EXPECT_EQ(us.DateEditFormat(), "M/d/yyyy");
  EXPECT_EQ(br.DateEditFormat(), "dd/MM/yyyy");

  const RegionalSettings de = RegionalSettings::FromLocale(QLocale("de_DE"));
  EXPECT_EQ(de.formats.decimalSeparator, ',');
  EXPECT_EQ(de.formats.dateSeparator, '.');
}

}  // namespace
}  // namespace ruz::app
