// The layout drawn at 96 dpi for Tahoma 8, stretched for the font in use and anchored on resize.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "app/anchor_layout.h"

namespace ruz::app {
namespace {

TEST(AnchorLayoutTest, StretchesTheDesignUntilAWideFontFits) {
  QWidget janela;
  QFont largo(QStringLiteral("DejaVu Sans"));
  largo.setPointSize(14);
  janela.setFont(largo);
  DesignScale escala;
  auto* layout = new AnchorLayout(&janela, QSize(400, 100), &escala);
  auto* botao = new QPushButton(QStringLiteral("Carregar consulta pelo backup"), &janela);
  auto* caixa = new QCheckBox(QStringLiteral("Trabalhar por período (Banco de dados)"), &janela);
  layout->Place(botao, QRect(10, 10, 153, 48));
  layout->Place(caixa, QRect(170, 10, 209, 17));

  // NeededScale is the factor the design needs for the controls to fit in the 14-point font, as
  // the size-hint checks below confirm. It is then applied to the design size of 400 x 100.
  escala = layout->NeededScale();
  EXPECT_GT(escala.x, 1.0);
  EXPECT_GT(escala.y, 1.0);
  janela.resize(escala.Apply(QSize(400, 100)));
  // activate lays the children out at once rather than on a later event pass, so their geometry
  // can be read straight away.
  layout->activate();
  for (const QWidget* controle : {static_cast<QWidget*>(botao), static_cast<QWidget*>(caixa)}) {
    EXPECT_GE(controle->width(), controle->sizeHint().width());
    EXPECT_GE(controle->height(), controle->sizeHint().height());
  }
  // Neighbours stay apart: the scale moves the positions with the sizes.
  EXPECT_LT(botao->geometry().right(), caixa->geometry().left());
}

TEST(AnchorLayoutTest, KeepsEachSideAnchoredToItsEdge) {
  QWidget janela;
  DesignScale escala;
  auto* layout = new AnchorLayout(&janela, QSize(200, 100), &escala);
  struct Caso {
    Anchors ancoras;
    QRect esperado;  // after growing the container by 40 x 20
  };
  // The design of 200 x 100 grows to 240 x 120. A side anchored right or bottom moves by 40 or 20,
  // and both sides anchored on one axis stretch by it. With no anchor on an axis, the control
  // keeps its size and moves by half: 10 + 20 = 30.
  const Caso casos[] = {
      {kTopLeft, QRect(10, 10, 50, 30)},
      {kAllSides, QRect(10, 10, 90, 50)},
      {Anchors(Anchor::Left) | Anchor::Bottom, QRect(10, 30, 50, 30)},
      {Anchors(Anchor::Right) | Anchor::Top, QRect(50, 10, 50, 30)},
      {Anchors(Anchor::Top), QRect(30, 10, 50, 30)},  // centred horizontally
  };
  std::vector<QWidget*> filhos;
  for (const Caso& caso : casos) {
    filhos.push_back(new QWidget(&janela));
    layout->Place(filhos.back(), QRect(10, 10, 50, 30), caso.ancoras);
  }
  janela.resize(240, 120);
  layout->activate();
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    EXPECT_EQ(filhos[i]->geometry(), casos[i].esperado) << i;
  }
}

}  // namespace
}  // namespace ruz::app
