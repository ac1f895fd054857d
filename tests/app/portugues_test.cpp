// Every text a user sees in Brazilian Portuguese: the window's controls and menus, Qt's file
// dialogs as the window opens them, the errors of the system and of the backup reader shown by
// the window, and the help of both programs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <memory>

#include "apoio_janela.h"
#include "app/comparacao_grid.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using namespace teste;

// English words that once reached the user.
const QRegularExpression kIngles(
    QStringLiteral("\\b(Usage|Options|Folder|Cancel|Open|Save|Error|No such file)\\b"),
    QRegularExpression::CaseInsensitiveOption);

// The English words found in `textos`, each with the text it was in.
QStringList EmIngles(const QStringList& textos) {
  // Only whole words count, in any case: "open" and "OPEN" match, but "Opened" does not, as the
  // pattern has a word boundary on both sides.
  QStringList achados;
  for (const QString& texto : textos) {
    if (texto.contains(kIngles)) achados << texto;
  }
  return achados;
}

// Reads only the rows directly under `raiz` and does not descend into their children: first every
// column heading, then each cell's display text, row by row.
void TextosDoModelo(const QAbstractItemModel& modelo, const QModelIndex& raiz,
                    QStringList& textos) {
  for (int coluna = 0; coluna < modelo.columnCount(raiz); ++coluna) {
    textos << modelo.headerData(coluna, Qt::Horizontal).toString();
  }
  for (int linha = 0; linha < modelo.rowCount(raiz); ++linha) {
    for (int coluna = 0; coluna < modelo.columnCount(raiz); ++coluna) {
      textos << modelo.index(linha, coluna, raiz).data().toString();
    }
  }
}

// Every text `janela` and its children show or hold for the user.
QStringList TextosDe(const QWidget& janela) {
  // findChildren is recursive, so grandchildren of `janela` are read too. A text can enter the
  // list more than once; the tests only check whether a text is present.
  QStringList textos{janela.windowTitle()};
  for (const QWidget* w : janela.findChildren<QWidget*>()) {
    textos << w->windowTitle() << w->toolTip() << w->statusTip() << w->whatsThis();
    if (const auto* rotulo = qobject_cast<const QLabel*>(w)) textos << rotulo->text();
    if (const auto* botao = qobject_cast<const QAbstractButton*>(w)) textos << botao->text();
    if (const auto* grupo = qobject_cast<const QGroupBox*>(w)) textos << grupo->title();
    if (const auto* campo = qobject_cast<const QLineEdit*>(w)) textos << campo->placeholderText();
    if (const auto* caixa = qobject_cast<const QComboBox*>(w)) {
      for (int i = 0; i < caixa->count(); ++i) textos << caixa->itemText(i);
    }
    // An item view gives its texts through its model, from the index it shows as root. In a file
    // dialog, that is the folder on screen.
    if (const auto* vista = qobject_cast<const QAbstractItemView*>(w); vista && vista->model()) {
      TextosDoModelo(*vista->model(), vista->rootIndex(), textos);
    }
    for (const QAction* acao : w->actions()) textos << acao->text() << acao->toolTip();
  }
  // This also reaches actions that belong to the window but are added to no widget, which the loop
  // above does not see.
  for (const QAction* acao : janela.findChildren<QAction*>()) textos << acao->text();
  return textos;
}

// Members are built in order, so `form_` comes after the dialogs it is given. They are destroyed
// in reverse, so the window goes first.
class PortuguesTest : public ::testing::Test {
 protected:
  PortuguesTest() : pasta_("portugues"), form_(dialogos_, RegionalSettings::BrazilianPortuguese()) {
    form_.show();
  }

  PastaTemporaria pasta_;
  DialogosDeTeste dialogos_;
  TForm1 form_;
};

TEST_F(PortuguesTest, TheWindowItsMenusAndItsOwnDialogsSpeakPortuguese) {
  QStringList textos = TextosDe(form_);
  // The top band's context menu, a field's context menu, the shortcuts list, the log viewer
  // and a column's value list.
  const auto* faixa = Controle<QWidget>(form_, "pnlFiltros");
  // The band's menu is made of its own actions. Their texts are already in `textos` through the
  // widgets' actions().
  EXPECT_EQ(faixa->contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_EQ(faixa->actions().size(), 2);
  // The caller owns the menu createStandardContextMenu returns, hence unique_ptr. Its texts are
  // Qt's own, so they show whether Qt's translation is installed.
  std::unique_ptr<QMenu> menu(
      Controle<QLineEdit>(form_, "edtPathXML")->createStandardContextMenu());
  for (const QAction* acao : menu->actions()) textos << acao->text();
  form_.MostrarAtalhos();
  auto* atalhos = form_.findChild<QDialog*>("dlgAtalhos");
  ASSERT_NE(atalhos, nullptr);
  textos << TextosDe(*atalhos);
  // The value list opens as a child named filtroColuna. It is closed once its texts are read.
  form_.gridComparacao()->OpenColumnFilter(1);
  auto* valores = form_.findChild<QWidget*>("filtroColuna");
  ASSERT_NE(valores, nullptr);
  textos << TextosDe(*valores);
  valores->close();

  EXPECT_EQ(EmIngles(textos), QStringList());
  // The scan reads what it should: Qt's own menu texts are among them, translated.
  EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [](const QString& t) {
    // startsWith, because the text keeps its & mnemonic and may carry more after it.
    return t.startsWith("&Copiar");
  })) << textos.join(" | ").toStdString();
  EXPECT_TRUE(textos.contains(QStringLiteral("Restaurar padrões")));
}

TEST_F(PortuguesTest, TheFileDialogsSpeakPortugueseAndShowDatesInTheRegionalFormat) {
  // A folder with an accented name, whose date must show in the list, and a file the CSV filter
  // lets through.
  fs::create_directories(pasta_ / "xml de março");
  GravarArquivo(pasta_ / "notas.csv", "1001;1002");
  const QString pasta = Texto(pasta_.Caminho());
  const QList<FileFilter> csv = {{"csv", "*.csv"}};
  std::unique_ptr<QFileDialog> dialogos[] = {
      NewOpenFileDialog(&form_, pasta, csv),
      NewSaveFileDialog(&form_, pasta, csv),
      NewChooseFolderDialog(&form_, pasta),
  };
  // The date the list should show: the folder's modification time in the short Brazilian format,
  // day before month.
  const QString dataDaPasta =
      QLocale(QLocale::Portuguese, QLocale::Brazil)
          .toString(QFileInfo(pasta + "/xml de março").lastModified(), QLocale::ShortFormat);
  for (const auto& dialogo : dialogos) {
    dialogo->show();
    // The file list fills in the background.
    QAbstractItemView* lista = dialogo->findChild<QAbstractItemView*>("treeView");
    ASSERT_NE(lista, nullptr);
    // Waits until the shown folder has at least one row, giving up after 10.
    ASSERT_TRUE(Aguardar([&] { return lista->model()->rowCount(lista->rootIndex()) > 0; }, 10));
    const QStringList textos = TextosDe(*dialogo);
    // acceptMode tells which of the three dialogs failed.
    EXPECT_EQ(EmIngles(textos), QStringList()) << dialogo->acceptMode();
    // The type column's text for a folder.
    EXPECT_TRUE(textos.contains(QStringLiteral("Pasta"))) << "o tipo de uma pasta";
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar")));
    EXPECT_TRUE(textos.contains(dataDaPasta)) << dataDaPasta.toStdString();
    // Only the open dialog chooses an existing file. The save and folder dialogs skip this.
    if (dialogo->fileMode() == QFileDialog::ExistingFile) {
      // The list in the regional format still chooses the file typed.
      Controle<QLineEdit>(*dialogo, "fileNameEdit")->setText("notas.csv");
      static_cast<QDialog&>(*dialogo).accept();
      ASSERT_EQ(dialogo->selectedFiles().size(), 1);
      // The typed name comes back joined to the dialog's folder.
      EXPECT_EQ(dialogo->selectedFiles()[0], pasta + "/notas.csv");
    }
    dialogo->close();
  }
}

TEST_F(PortuguesTest, TheWindowShowsSystemAndParserErrorsInPortuguese) {
  // A one-row result, so the CSV and the report have something to write.
  auto& tabela = form_.cdsComparacao();
  tabela.Create();
  tabela.Append();
  tabela.FieldAt(table::CamposComparacao::NumeroNotaBanco).SetInteger(1001);
  tabela.Post();
  GravarArquivo(pasta_ / "quebrado.xml", "<DATAPACKET><METADATA>");
  // A "folder" that is a file, for the CSV and for the workbook report.
  dialogos_.arquivos = {Texto(pasta_ / "quebrado.xml" / "a.csv"),
                        Texto(pasta_ / "quebrado.xml" / "relatorio.xlsx"),
                        Texto(pasta_ / "quebrado.xml")};
  Controle<QPushButton>(form_, "btnExpoCSV")->click();
  Controle<QPushButton>(form_, "btnRelatorio")->click();
  Controle<QPushButton>(form_, "btnCarrBackup")->click();

  const QStringList mensagens = dialogos_.Mensagens();
  // One message for each click.
  ASSERT_EQ(mensagens.size(), 3);
  for (int i : {0, 1}) {
    EXPECT_TRUE(mensagens[i].contains("quebrado.xml não é uma pasta"))
        << mensagens[i].toStdString();
  }
  EXPECT_TRUE(
      mensagens[2].startsWith("O arquivo não é um backup de consulta válido: XML malformado"))
      << mensagens[2].toStdString();
  // The parser's own English words must not leak into the translated message.
  EXPECT_FALSE(mensagens[2].contains(QRegularExpression("[Ee]rror|[Mm]ismatch|[Nn]o document")))
      << mensagens[2].toStdString();
  // The window shows none of the system's English text. The command line, tested below, keeps it
  // in parentheses after the Portuguese.
  for (const QString& mensagem : mensagens) {
    EXPECT_FALSE(mensagem.contains(QRegularExpression("[Nn]ot a directory|[Nn]o such")))
        << mensagem.toStdString();
  }
}

// The help of a program run as a user runs it, on a system without regional settings.
QString Ajuda(const QString& programa) {
  // LC_ALL=C.UTF-8 gives the program no Portuguese from the system, so the Portuguese must come
  // from the program itself.
  QProcess processo;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("LC_ALL", "C.UTF-8");
  ambiente.insert("QT_QPA_PLATFORM", "offscreen");
  processo.setProcessEnvironment(ambiente);
  processo.start(programa, {QStringLiteral("--help")});
  EXPECT_TRUE(processo.waitForFinished(30000)) << programa.toStdString();
  EXPECT_EQ(processo.exitCode(), 0) << programa.toStdString();
  // Both outputs are read, so the help is found whichever stream it goes to.
  return QString::fromUtf8(processo.readAllStandardOutput() + processo.readAllStandardError());
}

TEST(AjudaDosProgramasTest, BothProgramsExplainTheirOptionsInPortuguese) {
  for (const char* programa : {RUZ_JANELA, RUZ_CLI}) {
    const QString ajuda = Ajuda(QString::fromUtf8(programa));
    EXPECT_TRUE(ajuda.startsWith(QStringLiteral("Uso: "))) << ajuda.toStdString();
    // Split into lines, so a failure reports each English line on its own.
    EXPECT_EQ(EmIngles(ajuda.split(u'\n')), QStringList()) << programa;
  }
}

TEST(AjudaDosProgramasTest, TheCommandLineGivesTheSystemsErrorsInPortugueseToo) {
  PastaTemporaria pasta("cli-portugues");
  QProcess processo;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("LC_ALL", "C.UTF-8");
  processo.setProcessEnvironment(ambiente);
  processo.start(QString::fromUtf8(RUZ_CLI),
                 {QStringLiteral("--carregar-backup"), Texto(pasta / "nao-existe.xml")});
  ASSERT_TRUE(processo.waitForFinished(30000));
  // A missing backup makes the command line end with status 1.
  EXPECT_EQ(processo.exitCode(), 1);
  const QString erro = QString::fromUtf8(processo.readAllStandardError());
  // The Portuguese text of the system error, followed by the original English text in parentheses.
  EXPECT_TRUE(erro.contains("arquivo ou pasta não encontrado (No such file or directory)"))
      << erro.toStdString();
}

TEST(AjudaDosProgramasTest, TheWindowProgramListsItsControlsWithoutShowingItself) {
  QProcess processo;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("QT_QPA_PLATFORM", "offscreen");
  processo.setProcessEnvironment(ambiente);
  // With --listar-controles the window program prints its tree of controls and ends with status 0,
  // under the offscreen platform.
  processo.start(QString::fromUtf8(RUZ_JANELA), {QStringLiteral("--listar-controles")});
  ASSERT_TRUE(processo.waitForFinished(30000));
  EXPECT_EQ(processo.exitCode(), 0);
  const QStringList linhas = QString::fromUtf8(processo.readAllStandardOutput()).split(u'\n');
  // The first line is the root's object name and class. Each level below indents two more spaces,
  // and a hidden control is marked "oculto".
  EXPECT_EQ(linhas.value(0), "Form1 (ruz::app::TForm1)");
  for (const char* linha :
       {"      btnProcessar (QPushButton)", "    btnCarrBackup (QPushButton)",
        "      chkLeituraCompleta (QCheckBox)", "  pnlProgresso (QFrame) oculto"}) {
    // Whole lines are compared, so each control's indentation, and so its depth in the tree, is
    // checked too.
    EXPECT_TRUE(linhas.contains(QString::fromUtf8(linha))) << linha;
  }
}

}  // namespace
}  // namespace ruz::app
