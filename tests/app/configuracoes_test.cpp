// What the window remembers from one start to the next, where it keeps it, the folders of its
// file dialogs, and "Restaurar padrões".

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <memory>

#include "apoio_janela.h"
#include "app/comparacao_grid.h"
#include "app/comparacao_model.h"
#include "app/configuracoes.h"
#include "app/grid_parts.h"
#include "app/main_window.h"
#include "app/radio_group.h"
#include "db/credentials.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using namespace teste;

// Each test opens windows with Abrir on whatever settings earlier windows left. Mostradas reads
// the five choices back from the named controls. LarguraDe finds a column by field name and
// returns its header width, or fails the test and returns -1.
class ConfiguracoesTest : public ::testing::Test {
 protected:
  ConfiguracoesTest() : pasta_("configuracoes") {}

  // A window as the program starts it, on the settings left by the ones before.
  std::unique_ptr<TForm1> Abrir() {
    // Each call builds a new window, so closing one and opening the next shows what was kept
    // between starts.
    auto form = std::make_unique<TForm1>(dialogos_, RegionalSettings::BrazilianPortuguese());
    form->show();
    return form;
  }

  static Escolhas Mostradas(const TForm1& form) {
    Escolhas escolhas;
    escolhas.tipo = Controle<RadioGroup>(form, "rgTipo")->ItemIndex();
    escolhas.banco = Controle<QLineEdit>(form, "edtBanco")->text();
    escolhas.pastaXML = Controle<QLineEdit>(form, "edtPathXML")->text();
    escolhas.incluirProdutos = Controle<QCheckBox>(form, "chkInclProd")->isChecked();
    escolhas.leituraCompleta = Controle<QCheckBox>(form, "chkLeituraCompleta")->isChecked();
    return escolhas;
  }

  static int LarguraDe(const TForm1& form, const char* campo) {
    const ComparacaoGrid* grade = form.gridComparacao();
    for (int c = 0; c < grade->Model()->columnCount(); ++c) {
      if (grade->Model()->FieldName(c) == campo) return grade->Header()->sectionSize(c);
    }
    ADD_FAILURE() << "sem a coluna " << campo;
    return -1;
  }

  PastaTemporaria pasta_;
  DialogosDeTeste dialogos_;
};

TEST_F(ConfiguracoesTest, TheFirstStartShowsTheDefaults) {
  const auto form = Abrir();
  const Escolhas padrao;
  EXPECT_EQ(Mostradas(*form), padrao);
  EXPECT_EQ(padrao.tipo, 0);  // SAT
  EXPECT_EQ(padrao.banco, "C:\\VelmorWin\\Dados\\Velmor.fdb");
  EXPECT_EQ(padrao.pastaXML, "");
  EXPECT_FALSE(padrao.incluirProdutos);
  EXPECT_TRUE(padrao.leituraCompleta);
  // With nothing remembered, the size is the design size of 1050 x 570 scaled for the font in use.
  EXPECT_EQ(form->size(), form->Scale().Apply(QSize(1050, 570)));
}

TEST_F(ConfiguracoesTest, RemembersTheChoicesTheSizeAndTheColumnWidthsButNotThePeriod) {
  // A database on the store's server, as the point-of-sale system names it.
  const Escolhas escolhidas{1, QString::fromUtf8("servidor:C:\\Lojas\\São João; 2\\Velmor.fdb"),
                            Texto(pasta_.Caminho()), true, false};
  {
    const auto form = Abrir();
    // PrepararConsulta with NFC-e selects type 1. The period given here must not survive, as the
    // date checks at the end show.
    form->PrepararConsulta(engine::TipoXML::NFCe, escolhidas.banco, escolhidas.pastaXML,
                           QDate(2020, 1, 1), QDate(2020, 1, 31));
    Controle<QCheckBox>(*form, "chkInclProd")->setChecked(true);
    Controle<QCheckBox>(*form, "chkLeituraCompleta")->setChecked(false);
    form->resize(1200, 700);
    QHeaderView* cabecalho = form->gridComparacao()->Header();
    cabecalho->resizeSection(2, 230);  // NumeroNotaXML
    form->close();
  }
  // The expected path is built from XDG_CONFIG_HOME, so ArquivoPadrao must follow that variable.
  const QString arquivo = qEnvironmentVariable("XDG_CONFIG_HOME") + "/ruziredazo/janela.conf";
  EXPECT_EQ(Configuracoes::ArquivoPadrao(), arquivo);
  ASSERT_TRUE(QFile::exists(arquivo));

  const auto form = Abrir();
  EXPECT_EQ(Mostradas(*form), escolhidas);
  EXPECT_EQ(form->size(), QSize(1200, 700));
  EXPECT_EQ(LarguraDe(*form, "NumeroNotaXML"), 230);
  // The period is not restored: the dates fall back to the first of the current month through
  // today.
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(Controle<QDateEdit>(*form, "dedDataInicial")->date(),
            QDate(hoje.year(), hoje.month(), 1));
  EXPECT_EQ(Controle<QDateEdit>(*form, "dedDataFinal")->date(), hoje);
}

TEST_F(ConfiguracoesTest, TheChoicesOfARunAreRememberedAsItStarts) {
  const auto form = Abrir();
  // The database does not exist, but the run still ends with ReconciliacaoConcluida, and its
  // choices must already be stored by then.
  form->PrepararConsulta(engine::TipoXML::NFCe, Texto(pasta_ / "nao-existe.fdb"),
                         Texto(pasta_.Caminho()), QDate(2024, 3, 1), QDate(2024, 3, 31));
  QSignalSpy concluida(form.get(), &TForm1::ReconciliacaoConcluida);
  Controle<QPushButton>(*form, "btnProcessar")->click();
  ASSERT_TRUE(concluida.wait(60000));
  // Read by a settings reader of its own, the window still open.
  const Escolhas lembradas = Configuracoes(Configuracoes::ArquivoPadrao()).LerEscolhas();
  EXPECT_EQ(lembradas.tipo, 1);
  EXPECT_EQ(lembradas.banco, Texto(pasta_ / "nao-existe.fdb"));
  EXPECT_EQ(lembradas.pastaXML, Texto(pasta_.Caminho()));
}

TEST_F(ConfiguracoesTest, LeavesTheCredentialLinesOfTheProgramsSettingsFileAsTheyAre) {
  const QString pastaConfig = qEnvironmentVariable("XDG_CONFIG_HOME") + "/ruziredazo";
  ASSERT_TRUE(QDir().mkpath(pastaConfig));
  const fs::path credenciais = (pastaConfig + "/ruziredazo.conf").toStdString();
  const std::string conteudo = "# login do banco\ndb_user=CAIXA\ndb_password=s3cr=et\n";
  GravarArquivo(credenciais, conteudo);
  {
    const auto form = Abrir();
    form->PrepararConsulta(engine::TipoXML::NFCe, "/lojas/loja.fdb", "/lojas/xml",
                           QDate(2024, 3, 1), QDate(2024, 3, 31));
    form->close();
  }
  // The window's writes leave ruziredazo.conf byte for byte as written, including the = inside the
  // password. The credentials still load from that file when every environment lookup answers
  // nothing.
  EXPECT_EQ(LerArquivo(credenciais), conteudo);
  const auto lidas = db::CarregarCredenciais(
      [](const char*) -> std::optional<std::string> { return std::nullopt; },
      db::ArquivoDeConfiguracao());
  EXPECT_EQ(lidas.user, "CAIXA");
  EXPECT_EQ(lidas.password, "s3cr=et");
  EXPECT_EQ(Mostradas(*Abrir()).banco, "/lojas/loja.fdb");
  // The file is removed so that later tests start without credentials.
  fs::remove(credenciais);
}

TEST_F(ConfiguracoesTest, EachFileDialogOpensWhereItWasLastUsed) {
  const fs::path a = pasta_ / "a";
  const fs::path b = pasta_ / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  // A result to export, filter and save.
  const auto prepararResultado = [](TForm1& form) {
    auto& tabela = form.cdsComparacao();
    tabela.Create();
    tabela.Append();
    tabela.FieldAt(table::CamposComparacao::NumeroNotaBanco).SetInteger(1001);
    tabela.Post();
  };
  GravarArquivo(a / "notas.csv", "1001");

  struct Dialogo {
    const char* nome;
    std::function<void(TForm1&)> abrir;
    Chamada::Tipo tipo;
    QString padrao;  // where it opens when nothing is remembered
    QString resposta;
    QString lembrada;  // where it opens the next time
  };
  const auto botao = [](const char* nome) {
    return [nome](TForm1& form) { Controle<QPushButton>(form, nome)->click(); };
  };
  const auto acao = [](const char* nome) {
    return [nome](TForm1& form) { Controle<QAction>(form, nome)->trigger(); };
  };
  const Dialogo dialogos[] = {
      {"banco", acao("edtBancoBotao"), Chamada::Tipo::Abrir, "C:\\VelmorWin\\Dados",
       Texto(b / "loja.fdb"), Texto(b)},
      {"pasta dos XML", acao("edtPathXMLBotao"), Chamada::Tipo::Pasta, "C:\\", Texto(a), Texto(a)},
      {"exportar", botao("btnExpoCSV"), Chamada::Tipo::Salvar, "", Texto(a / "saida.csv"),
       Texto(a)},
      {"filtro", botao("btnFiltroPorCSV"), Chamada::Tipo::Abrir, "", Texto(a / "notas.csv"),
       Texto(a)},
      {"salvar backup", botao("btnBackupCons"), Chamada::Tipo::Salvar, "",
       Texto(b / "consulta.xml"), Texto(b)},
      {"carregar backup", botao("btnCarrBackup"), Chamada::Tipo::Abrir, "",
       Texto(b / "consulta.xml"), Texto(b)},
  };
  // On pass 0 each dialog still opens at its default although others were answered before it, so
  // one dialog's answer does not move another's. Pass 1, on a new window, expects each dialog to
  // open where pass 0 left it.
  for (const int vez : {0, 1}) {
    const auto form = Abrir();
    for (const Dialogo& dialogo : dialogos) {
      // The row is re-created before each dialog, so the export, the filter and the backup always
      // have data to act on.
      prepararResultado(*form);
      // Clearing the record leaves only this dialog's call to count.
      dialogos_.chamadas.clear();
      dialogos_.arquivos = {dialogo.resposta};
      dialogo.abrir(*form);
      const auto chamadas = dialogos_.DoTipo(dialogo.tipo);
      ASSERT_EQ(chamadas.size(), 1u) << dialogo.nome;
      EXPECT_EQ(chamadas[0].texto, vez == 0 ? dialogo.padrao : dialogo.lembrada)
          << dialogo.nome << " " << vez;
    }
    form->close();
  }
}

TEST_F(ConfiguracoesTest, RestoringTheDefaultsAsksThenForgetsEverything) {
  {
    const auto form = Abrir();
    form->PrepararConsulta(engine::TipoXML::NFCe, "/lojas/loja.fdb", "/lojas/xml",
                           QDate(2024, 3, 1), QDate(2024, 3, 31));
    form->close();
  }
  const auto form = Abrir();
  // Taken before the changes below, as the width a restore must bring back.
  const int larguraPadrao = LarguraDe(*form, "NumeroNotaXML");
  form->resize(1300, 800);
  form->gridComparacao()->Header()->resizeSection(2, larguraPadrao + 100);

  // Declined: nothing changes.
  dialogos_.respostas = {false, true};
  Controle<QAction>(*form, "actRestaurarPadroes")->trigger();
  EXPECT_EQ(Mostradas(*form).banco, "/lojas/loja.fdb");
  EXPECT_EQ(Configuracoes(Configuracoes::ArquivoPadrao()).LerEscolhas().banco, "/lojas/loja.fdb");

  // Accepted, from the button of the shortcuts list.
  form->MostrarAtalhos();
  auto* atalhos = form->findChild<QDialog*>("dlgAtalhos");
  ASSERT_NE(atalhos, nullptr);
  Controle<QPushButton>(*atalhos, "btnRestaurarPadroes")->click();
  // Each trigger asked exactly once, and the second question is the restore's.
  ASSERT_EQ(dialogos_.DoTipo(Chamada::Tipo::Pergunta).size(), 2u);
  EXPECT_TRUE(dialogos_.DoTipo(Chamada::Tipo::Pergunta)[1].texto.contains("Restaurar os padrões"));
  // After accepting, the controls, the size, the column width and the settings file all match a
  // first start.
  EXPECT_EQ(Mostradas(*form), Escolhas{});
  EXPECT_EQ(form->size(), form->Scale().Apply(QSize(1050, 570)));
  EXPECT_EQ(LarguraDe(*form, "NumeroNotaXML"), larguraPadrao);
  EXPECT_EQ(Configuracoes(Configuracoes::ArquivoPadrao()).LerEscolhas(), Escolhas{});
}

TEST_F(ConfiguracoesTest, AValueEditedByHandThatMakesNoSenseCountsAsNotRemembered) {
  const QString arquivo = Configuracoes::ArquivoPadrao();
  {
    QSettings escrita(arquivo, QSettings::IniFormat);
    // Each key gets a value that is out of range or of the wrong type, except leituraCompleta and
    // the width of a field that does not exist.
    escrita.setValue("Escolhas/tipo", 7);
    escrita.setValue("Escolhas/incluirProdutos", "talvez");
    escrita.setValue("Escolhas/leituraCompleta", "false");
    escrita.setValue("Colunas/NumeroNotaXML", -5);
    escrita.setValue("Colunas/ValorXML", "largo");
    escrita.setValue("Colunas/CampoQueNaoExiste", 120);
    escrita.setValue("Janela/geometria", QByteArray("lixo"));
  }
  const Configuracoes lidas(arquivo);
  Escolhas esperadas;
  esperadas.leituraCompleta = false;
  // Only leituraCompleta parses, so it alone departs from the defaults and the other choices fall
  // back to theirs.
  EXPECT_EQ(lidas.LerEscolhas(), esperadas);
  // Bad widths are dropped, while the width for an unknown column is kept as read.
  EXPECT_EQ(lidas.LargurasDasColunas(), (QMap<QString, int>{{"CampoQueNaoExiste", 120}}));
  const auto form = Abrir();
  EXPECT_EQ(Mostradas(*form), esperadas);
  // The unreadable geometry leaves the scaled default size, and NumeroNotaXML still gets a
  // positive width.
  EXPECT_EQ(form->size(), form->Scale().Apply(QSize(1050, 570)));
  EXPECT_GT(LarguraDe(*form, "NumeroNotaXML"), 0);
}

}  // namespace
}  // namespace ruz::app
