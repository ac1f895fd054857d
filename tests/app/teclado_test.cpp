// The window from the keyboard: an Alt+letter of its own on every button and field, F5, Esc
// during a run, Ctrl+F, and the list of shortcuts that F1 shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <map>

#include "apoio_janela.h"
#include "app/atalhos.h"
#include "app/main_window.h"
#include "base/processing_log.h"

namespace ruz::app {
namespace {

using namespace teste;

QDate DataDe(base::DateTime valor) {
  const auto partes = valor.Decode();
  return QDate(partes.year, partes.month, partes.day);
}

class TecladoTest : public ::testing::Test {
 protected:
  TecladoTest() : log_("teclado-log"), form_(dialogos_, RegionalSettings::BrazilianPortuguese()) {
    base::DefinirPastaDoLog(log_.Caminho());
    form_.show();
    form_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form_));
  }
  ~TecladoTest() override { base::DefinirPastaDoLog({}); }

  void Tecla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco != nullptr ? foco : &form_, Qt::Key(tecla), modificadores);
  }

  PastaTemporaria log_;
  DialogosDeTeste dialogos_;
  TForm1 form_;
};

// The controls a user can reach: those never shown (the XML period) and the box that is never
// enabled (the database period is always on) have no letter.
bool Alcancavel(const QWidget* controle) {
  for (const QWidget* w = controle; w != nullptr; w = w->parentWidget()) {
    if (w->objectName() == QLatin1String("grpDataXML")) return false;
  }
  return controle->objectName() != QLatin1String("chkTrabDataBD") &&
         !controle->objectName().isEmpty() && !controle->objectName().startsWith("qt_");
}

// The Alt+letter shortcuts the window gives the buttons whose captions have no letter left,
// by the button they click.
std::map<QString, QKeySequence> AtalhosDeBotoes(const QWidget& janela) {
  std::map<QString, QKeySequence> atalhos;
  for (const QShortcut* atalho : janela.findChildren<QShortcut*>()) {
    const QString botao = atalho->property("botao").toString();
    if (!botao.isEmpty()) atalhos.emplace(botao, atalho->key());
  }
  return atalhos;
}

TEST_F(TecladoTest, EveryButtonAndFieldLabelHasAnAltLetterOfItsOwn) {
  std::map<QString, QString> letras;  // letter -> control
  int rotulos = 0;
  const auto registrar = [&](const QWidget* controle, const QKeySequence& letra) {
    EXPECT_FALSE(letra.isEmpty()) << controle->objectName().toStdString();
    if (letra.isEmpty()) return;
    EXPECT_EQ(letra[0].keyboardModifiers(), Qt::AltModifier) << letra.toString().toStdString();
    const auto [onde, nova] = letras.emplace(letra.toString(), controle->objectName());
    EXPECT_TRUE(nova) << letra.toString().toStdString() << ": "
                      << controle->objectName().toStdString() << " e "
                      << onde->second.toStdString();
  };
  const auto conferir = [&](const QWidget* controle, const QString& texto) {
    registrar(controle, QKeySequence::mnemonic(texto));
  };
  // A button has the letter marked in its caption, or else a shortcut of the window (never
  // both).
  const auto atalhos = AtalhosDeBotoes(form_);
  for (const QAbstractButton* botao : form_.findChildren<QAbstractButton*>()) {
    if (!Alcancavel(botao)) continue;
    const auto atalho = atalhos.find(botao->objectName());
    if (atalho == atalhos.end()) {
      conferir(botao, botao->text());
    } else {
      EXPECT_TRUE(QKeySequence::mnemonic(botao->text()).isEmpty())
          << botao->objectName().toStdString();
      registrar(botao, atalho->second);
    }
  }
  for (const QLabel* rotulo : form_.findChildren<QLabel*>()) {
    if (!Alcancavel(rotulo) || rotulo->buddy() == nullptr) continue;
    conferir(rotulo, rotulo->text());
    ++rotulos;
  }
  // The fields' labels all lead to their field.
  const std::pair<const char*, const char*> campos[] = {
      {"lbBanco", "edtBanco"},
      {"Label2", "edtPathXML"},
      {"Label1", "dedDataInicial"},
      {"Label3", "dedDataFinal"},
      {"barraFiltroProcura", "gridProcura"},
  };
  for (const auto& [rotulo, campo] : campos) {
    const QWidget* companheiro = Controle<QLabel>(form_, rotulo)->buddy();
    ASSERT_NE(companheiro, nullptr) << rotulo;
    EXPECT_EQ(companheiro->objectName(), campo);
  }
  EXPECT_EQ(rotulos, int(std::size(campos)));
  // Twelve buttons of old (seven push buttons, the two kinds, the two boxes and "Limpar
  // filtro"); the report's button, the summary's, its box and its buttons of findings and gaps;
  // and the five labels.
  EXPECT_EQ(letras.size(), 22u);
}

// Tab goes through the controls in the window's order of old, the complete-reading box after the
// items box and the grid's search field before the grid.
TEST_F(TecladoTest, TabGoesThroughTheControlsInOrder) {
  const auto nomeado = [](QWidget* w) {
    while (w != nullptr && (w->objectName().isEmpty() || w->objectName().startsWith("qt_")))
      w = w->parentWidget();
    return w != nullptr ? w->objectName() : QString();
  };
  Controle<QWidget>(form_, "rgTipo_0")->setFocus(Qt::TabFocusReason);
  QStringList ordem{nomeado(QApplication::focusWidget())};
  // Round once; a date field takes one Tab for each of its day, month and year.
  for (int i = 0; i < 30 && (ordem.size() == 1 || ordem.back() != ordem.front()); ++i) {
    Tecla(Qt::Key_Tab);
    const QString focado = nomeado(QApplication::focusWidget());
    if (focado != ordem.back()) ordem << focado;
  }
  EXPECT_EQ(ordem, QStringList({"rgTipo_0", "edtPathXML", "dedDataInicial", "dedDataFinal",
                                "chkInclProd", "chkLeituraCompleta", "btnProcessar",
                                "btnCarrBackup", "gridProcura", "gridComparacaoView", "rgTipo_0"}));
}

TEST_F(TecladoTest, AnAltLetterActsOnItsControl) {
  const auto focado = [](const char* nome) {
    return [nome](TForm1& form) { return Controle<QWidget>(form, nome)->hasFocus(); };
  };
  const auto marcado = [](const char* nome, bool valor) {
    return [nome, valor](TForm1& form) {
      return Controle<QAbstractButton>(form, nome)->isChecked() == valor;
    };
  };
  const auto pediu = [this](Chamada::Tipo tipo) {
    return [this, tipo](TForm1&) { return dialogos_.DoTipo(tipo).size() == 1; };
  };
  const auto aberta = [](const char* nome) {
    return [nome](TForm1& form) {
      const auto* janela = form.findChild<QWidget*>(nome);
      return janela != nullptr && janela->isVisible();
    };
  };
  const auto disse = [this](const char* mensagem) {
    return [this, mensagem](TForm1&) {
      return dialogos_.Mensagens().size() == 1 && dialogos_.Mensagens()[0].contains(mensagem);
    };
  };
  const struct {
    Qt::Key letra;
    std::function<bool(TForm1&)> feito;
  } casos[] = {
      {Qt::Key_B, focado("edtBanco")},
      {Qt::Key_X, focado("edtPathXML")},
      {Qt::Key_I, focado("dedDataInicial")},
      {Qt::Key_L, focado("dedDataFinal")},
      {Qt::Key_O, focado("gridProcura")},
      {Qt::Key_N, marcado("rgTipo_1", true)},
      {Qt::Key_A, marcado("rgTipo_0", true)},
      {Qt::Key_U, marcado("chkInclProd", true)},
      {Qt::Key_M, marcado("chkLeituraCompleta", false)},
      {Qt::Key_E, pediu(Chamada::Tipo::Salvar)},
      {Qt::Key_S, pediu(Chamada::Tipo::Salvar)},
      {Qt::Key_C, pediu(Chamada::Tipo::Abrir)},
      {Qt::Key_F, disse("Não existe dados para filtrar")},
      {Qt::Key_G, disse("Ainda não há LOG")},
      {Qt::Key_W, disse("Ainda não há resultado para o relatório")},
      {Qt::Key_V, marcado("chkSomenteDivergencias", true)},
      {Qt::Key_Z, [](TForm1& form) { return Controle<QWidget>(form, "tabResumo")->isHidden(); }},
      {Qt::Key_Q, aberta("dlgOcorrencias")},
      {Qt::Key_D, aberta("dlgLacunas")},
  };
  for (const auto& caso : casos) {
    // The lists open in windows of their own: the next letter is the main window's again.
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    dialogos_.chamadas.clear();
    dialogos_.arquivos = {std::nullopt};
    Tecla(caso.letra, Qt::AltModifier);
    EXPECT_TRUE(Aguardar([&] { return caso.feito(form_); }, 5))
        << "Alt+" << QKeySequence(caso.letra).toString().toStdString();
  }
}

TEST_F(TecladoTest, F5RunsAndEscCancelsOnlyWhileARunGoesOn) {
  // Idle, Esc asks nothing of a run.
  Tecla(Qt::Key_Escape);
  EXPECT_FALSE(form_.CancelamentoPedido());

  const LojaGerada& gerada = LojaGrande();
  form_.PrepararConsulta(engine::TipoXML::SAT, Texto(gerada.arquivos.banco),
                         Texto(gerada.arquivos.pastaSAT), DataDe(gerada.loja.inicio),
                         DataDe(gerada.loja.fim));
  QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
  Tecla(Qt::Key_F5);
  EXPECT_TRUE(form_.ReconciliacaoEmAndamento());
  ASSERT_TRUE(Aguardar([&] {
    return Controle<QLabel>(form_, "lbMsgProg")->text().startsWith("Aguarde, Realizando") &&
           Controle<QProgressBar>(form_, "prb_Andamento")->value() > 0;
  }));
  // A second F5 during the run does nothing.
  Tecla(Qt::Key_F5);
  Tecla(Qt::Key_Escape);
  EXPECT_TRUE(form_.CancelamentoPedido());
  ASSERT_TRUE(concluida.wait(120000));
  EXPECT_EQ(concluida.size(), 1);
  EXPECT_TRUE(dialogos_.chamadas.empty());
  EXPECT_FALSE(form_.ReconciliacaoEmAndamento());
}

TEST_F(TecladoTest, CtrlFGoesToTheGridsSearch) {
  Controle<QLineEdit>(form_, "edtPathXML")->setFocus();
  Tecla(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(Controle<QLineEdit>(form_, "gridProcura")->hasFocus());
}

TEST_F(TecladoTest, F1ListsEveryShortcutOfTheWindow) {
  Tecla(Qt::Key_F1);
  auto* dialogo = form_.findChild<QDialog*>("dlgAtalhos");
  ASSERT_NE(dialogo, nullptr);
  EXPECT_TRUE(dialogo->isVisible());
  EXPECT_FALSE(dialogo->isModal());
  auto* tabela = Controle<QTableWidget>(*dialogo, "tabAtalhos");
  ASSERT_EQ(tabela->rowCount(), AtalhosDaJanela().size());
  QStringList teclas;
  for (int linha = 0; linha < tabela->rowCount(); ++linha) teclas << tabela->item(linha, 0)->text();
  // Each shortcut of the window is in the list.
  const auto atalhos = form_.findChildren<QShortcut*>();
  // F5, Esc, Ctrl+F, F1 and the Alt+letters of the three buttons without one in their captions.
  EXPECT_EQ(atalhos.size(), 7);
  for (const QShortcut* atalho : atalhos) {
    const QString tecla = atalho->key().toString();
    EXPECT_TRUE(std::any_of(teclas.begin(), teclas.end(), [&](const QString& t) {
      return t.startsWith(tecla);
    })) << tecla.toStdString();
  }
  // And F1 again does not open a second one.
  Tecla(Qt::Key_F1);
  EXPECT_EQ(form_.findChildren<QDialog*>("dlgAtalhos").size(), 1);
}

}  // namespace
}  // namespace ruz::app
