/*
 * Builds the row backgrounds for the divergence categories by blending each category's hue into
 * the palette's base colour. It also draws small square swatches from those backgrounds.
 * FundosDasCategorias returns one colour per category index and leaves Conferido invalid, so those
 * rows keep the plain base. AmostraDaCategoria rebuilds the whole array on each call and fills
 * Conferido's swatch with the base colour.
 */
#include "app/cores_divergencia.h"

#include <cmath>

#include <QPainter>
#include <QPixmap>

namespace ruz::app {
namespace {

using analise::Categoria;

// The hue of each category: apart enough from one another that two tints never look alike.
QColor Matiz(Categoria categoria) {
  // Conferido breaks out of the switch to the green return below.
  switch (categoria) {
    case Categoria::Inutilizada:
      return QColor(128, 128, 128);
    case Categoria::SoNoBanco:
      return QColor(255, 140, 0);
    case Categoria::SoNoXML:
      return QColor(30, 110, 230);
    case Categoria::SituacaoDiferente:
      return QColor(150, 60, 200);
    case Categoria::ValorDiferente:
      return QColor(220, 40, 40);
    case Categoria::SemChaveNoBanco:
      return QColor(0, 160, 150);
    case Categoria::Conferido:
      break;
  }
  return QColor(46, 125, 50);
}

QColor Misturar(const QColor& base, const QColor& matiz, double peso) {
  const auto canal = [peso](int a, int b) {
    // Linear blend per channel, rounded. White base (255) with red hue 220 at weight 0.30 gives
    // 255·0.7 + 220·0.3 = 244.5, which rounds to 245.
    return static_cast<int>(std::lround(a * (1 - peso) + b * peso));
  };
  return QColor(canal(base.red(), matiz.red()), canal(base.green(), matiz.green()),
                canal(base.blue(), matiz.blue()));
}

// How much of a hue goes over the base: a dark base takes more to show it.
double Peso(const QColor& base) {
  return base.lightness() < 128 ? 0.40 : 0.30;
}

}  // namespace

std::array<QColor, analise::kQuantidadeDeCategorias> FundosDasCategorias(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const double peso = Peso(base);
  // Default-constructed QColor values are invalid, so Conferido's entry stays invalid.
  std::array<QColor, analise::kQuantidadeDeCategorias> fundos;
  for (const Categoria categoria : analise::kCategorias) {
    if (categoria == Categoria::Conferido) continue;
    fundos[static_cast<std::size_t>(categoria)] = Misturar(base, Matiz(categoria), peso);
  }
  return fundos;
}

QColor FundoDoAviso(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  // Amber blended at the same weight as the category tints.
  return Misturar(base, QColor(255, 193, 7), Peso(base));
}

QIcon AmostraDaCategoria(Categoria categoria, const QPalette& palette, int tamanho) {
  const QColor fundo = FundosDasCategorias(palette)[static_cast<std::size_t>(categoria)];
  QPixmap amostra(tamanho, tamanho);
  // Transparent corners keep the icon from showing a square of another colour.
  amostra.fill(Qt::transparent);
  QPainter painter(&amostra);
  painter.setPen(QPen(Matiz(categoria), 2));
  painter.setBrush(fundo.isValid() ? fundo : palette.color(QPalette::Base));
  // Inset by one pixel so the 2-pixel pen stays inside the pixmap.
  painter.drawRect(QRectF(1, 1, tamanho - 2, tamanho - 2));
  return QIcon(amostra);
}

}  // namespace ruz::app
