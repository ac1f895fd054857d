/*
 * Shows a banner with a warning icon and bold text chosen by the result's AvisoDoResultado, over
 * the amber of FundoDoAviso. Avisar is the only way in: it stores the value, sets the text and
 * shows the banner for every value but Nenhum, which hides it. The banner starts hidden.
 * paintEvent fills the amber first and then lets QFrame draw its frame over it.
 */
#include "app/faixa_de_aviso.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "app/cores_divergencia.h"

namespace ruz::app {
namespace {

// Nenhum and any value outside the cases give an empty text.
QString TextoDoAviso(AvisoDoResultado aviso) {
  switch (aviso) {
    case AvisoDoResultado::ParcialNaComparacao:
      return QStringLiteral(
          "Resultado parcial: o processamento foi cancelado durante a comparação "
          "dos XML com o banco. A grade mostra só o que foi feito até ali.");
    case AvisoDoResultado::ParcialNaVarredura:
      return QStringLiteral(
          "Resultado parcial: o processamento foi cancelado durante a verificação "
          "das vendas sem XML. A grade mostra só o que foi feito até ali.");
    case AvisoDoResultado::ParcialPorErro:
      return QStringLiteral(
          "Resultado parcial: o processamento parou num erro depois de começar a "
          "comparação. A grade mostra só o que foi feito até ali.");
    case AvisoDoResultado::AnteriorPorCancelamento:
      return QStringLiteral(
          "O processamento foi cancelado durante a leitura dos XML: a grade "
          "mostra o resultado anterior, não o deste processamento.");
    case AvisoDoResultado::AnteriorPorErro:
      return QStringLiteral(
          "A leitura dos XML parou num erro: a grade mostra o resultado "
          "anterior, não o deste processamento.");
    case AvisoDoResultado::Nenhum:
      break;
  }
  return QString();
}

}  // namespace

// The label is created before the body runs and is owned by the banner.
FaixaDeAviso::FaixaDeAviso(QWidget* parent) : QFrame(parent), texto_(new QLabel(this)) {
  setObjectName(QStringLiteral("pnlAviso"));
  setFrameShape(QFrame::StyledPanel);
  auto* icone = new QLabel(this);
  icone->setObjectName(QStringLiteral("lbAvisoIcone"));
  // The icon is one text line tall plus 2 pixels: a font 16 pixels high gives an 18 by 18 icon.
  const int tamanho = fontMetrics().height() + 2;
  icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(tamanho, tamanho));
  texto_->setObjectName(QStringLiteral("lbAviso"));
  // The colour of the text on the palette's base, which the amber is laid over.
  texto_->setForegroundRole(QPalette::Text);
  QFont negrito = texto_->font();
  negrito.setBold(true);
  texto_->setFont(negrito);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->addWidget(icone);
  // Stretch 1 gives the text all the spare width, so the icon keeps its size.
  layout->addWidget(texto_, 1);
  // Hidden until Avisar names a warning.
  setVisible(false);
}

void FaixaDeAviso::Avisar(AvisoDoResultado aviso) {
  // Kept so Aviso() reports what the banner last showed.
  aviso_ = aviso;
  texto_->setText(TextoDoAviso(aviso));
  setVisible(aviso != AvisoDoResultado::Nenhum);
}

void FaixaDeAviso::paintEvent(QPaintEvent* event) {
  // The amber is taken from the palette on each paint, so a palette change shows at the next
  // repaint.
  QPainter(this).fillRect(rect(), FundoDoAviso(palette()));
  // After the fill, so the frame is drawn on top of the amber.
  QFrame::paintEvent(event);
}

}  // namespace ruz::app
