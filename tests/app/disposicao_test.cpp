// The window's layout at every size a user gives it, from its minimum to a maximised 4K screen:
// each control whole inside the window and its container, no two controls on top of each
// other, every text with the room it needs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "apoio_janela.h"
#include "app/main_window.h"
#include "app/painel_resultado.h"
#include "app/painel_resumo.h"

namespace ruz::app {
namespace {

using namespace teste;

// The window's own controls are the widgets it names; Qt's inner parts have no name or a
// "qt_" one.
bool Nomeado(const QWidget* controle) {
  return !controle->objectName().isEmpty() &&
         !controle->objectName().startsWith(QStringLiteral("qt_"));
}

std::string Nome(const QWidget* controle) {
  return controle->objectName().toStdString();
}

// The progress overlay covers the result area (the grid among it) by design, while a run goes
// on.
bool SobreposicaoPrevista(const QWidget* a, const QWidget* b) {
  const auto par = [&](const char* x, const char* y) {
    return a->objectName() == QLatin1String(x) && b->objectName() == QLatin1String(y);
  };
  return par("pnlProgresso", "pnlResultado") || par("pnlResultado", "pnlProgresso");
}

void ConferirDisposicao(const QWidget& janela, const std::string& momento) {
  const QRect area = janela.rect();
  for (QWidget* controle : janela.findChildren<QWidget*>()) {
    if (!Nomeado(controle) || controle->isWindow() || !controle->isVisibleTo(&janela)) continue;
    const QWidget* pai = controle->parentWidget();
    const QRect retangulo = controle->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), pai->size()).contains(retangulo))
        << momento << ": " << Nome(controle) << " sai de " << Nome(pai);
    const QRect naJanela(controle->mapTo(&janela, QPoint(0, 0)), controle->size());
    EXPECT_TRUE(area.contains(naJanela)) << momento << ": " << Nome(controle) << " sai da janela";
    EXPECT_FALSE(retangulo.isEmpty()) << momento << ": " << Nome(controle);

    for (const QObject* irmao : pai->children()) {
      const auto* outro = qobject_cast<const QWidget*>(irmao);
      if (outro == nullptr || outro == controle || !Nomeado(outro) || outro->isWindow() ||
          !outro->isVisibleTo(&janela) || SobreposicaoPrevista(controle, outro)) {
        continue;
      }
      EXPECT_FALSE(retangulo.intersects(outro->geometry()))
          << momento << ": " << Nome(controle) << " cobre " << Nome(outro);
    }

    const bool comTexto = qobject_cast<QPushButton*>(controle) != nullptr ||
                          qobject_cast<QCheckBox*>(controle) != nullptr ||
                          qobject_cast<QLabel*>(controle) != nullptr;
    if (comTexto) {
      EXPECT_GE(controle->width(), controle->sizeHint().width())
          << momento << ": " << Nome(controle);
      EXPECT_GE(controle->height(), controle->sizeHint().height())
          << momento << ": " << Nome(controle);
    }
  }
}

class DisposicaoTest : public ::testing::Test {
 protected:
  DisposicaoTest() : form_(dialogos_, RegionalSettings::BrazilianPortuguese()) { form_.show(); }

  // Checks the window at its current size, idle and with the progress overlay up, with each
  // banner over the grid and with the summary folded.
  void Conferir(const std::string& momento) {
    QCoreApplication::processEvents();
    ConferirDisposicao(form_, momento);
    auto* overlay = Controle<QFrame>(form_, "pnlProgresso");
    overlay->show();
    QCoreApplication::processEvents();
    ConferirDisposicao(form_, momento + " (processando)");
    const QRect resultado = Controle<QWidget>(form_, "pnlResultado")->geometry();
    EXPECT_TRUE(resultado.contains(overlay->geometry())) << momento << ": o andamento sai da grade";
    overlay->hide();

    auto* painel = Controle<PainelResultado>(form_, "pnlResultado");
    for (const AvisoDoResultado aviso :
         {AvisoDoResultado::ParcialNaComparacao, AvisoDoResultado::ParcialNaVarredura,
          AvisoDoResultado::ParcialPorErro, AvisoDoResultado::AnteriorPorCancelamento,
          AvisoDoResultado::AnteriorPorErro}) {
      painel->Avisar(aviso);
      QCoreApplication::processEvents();
      ASSERT_TRUE(Controle<QWidget>(form_, "pnlAviso")->isVisible());
      ConferirDisposicao(form_, momento + " (aviso " + std::to_string(int(aviso)) + ")");
    }
    painel->Avisar(AvisoDoResultado::Nenhum);
    painel->Resumo()->Recolher(true);
    QCoreApplication::processEvents();
    ConferirDisposicao(form_, momento + " (resumo recolhido)");
    painel->Resumo()->Recolher(false);
  }

  DialogosDeTeste dialogos_;
  TForm1 form_;
};

TEST_F(DisposicaoTest, EveryControlStaysWholeAndApartAtEverySize) {
  const QSize minimo = form_.minimumSize();
  // The window cannot be made smaller than about 900 x 560, and that is enough.
  EXPECT_LE(minimo.width(), form_.Scale().X(900));
  EXPECT_LE(minimo.height(), form_.Scale().Y(560));
  EXPECT_EQ(form_.size(), form_.Scale().Apply(QSize(1050, 570)));

  const struct {
    const char* nome;
    QSize tamanho;
  } tamanhos[] = {
      {"mínimo", minimo},
      {"padrão", form_.Scale().Apply(QSize(1050, 570))},
      {"1366x768", QSize(1366, 768)},
      {"1920x1080", QSize(1920, 1080)},
      {"mais estreita que o mínimo", minimo - QSize(100, 100)},
  };
  for (const auto& [nome, tamanho] : tamanhos) {
    form_.resize(tamanho);
    EXPECT_EQ(form_.size(), tamanho.expandedTo(minimo)) << nome;
    Conferir(nome);
  }

  // Maximised on a 3840 x 2160 screen.
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(3840, 2160));
  form_.showMaximized();
  ASSERT_TRUE(Aguardar([&] { return form_.width() > 3000 && form_.height() > 2000; }, 10));
  Conferir("maximizada em 4K");
  // The bottom bar at the bottom edge, "Processar!" at the right one, the grid in between.
  const auto naJanela = [&](const char* nome) {
    const auto* controle = Controle<QWidget>(form_, nome);
    return QRect(controle->mapTo(&form_, QPoint(0, 0)), controle->size());
  };
  EXPECT_GT(naJanela("grpPesqXML").bottom(), form_.height() - 20);
  EXPECT_GT(naJanela("btnExpoCSV").bottom(), form_.height() - 20);
  EXPECT_GT(naJanela("btnRelatorio").bottom(), form_.height() - 20);
  EXPECT_GT(naJanela("btnProcessar").right(), form_.width() - 40);
  EXPECT_GT(naJanela("gridComparacao").height(), form_.height() - 400);
  EXPECT_GT(naJanela("gridComparacao").width(), form_.width() - 40);
  form_.showNormal();
}

}  // namespace
}  // namespace ruz::app
