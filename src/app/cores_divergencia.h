#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <array>

#include "analise/categorias.h"

namespace ruz::app {

// The background of the grid's rows of each divergence category, in analise::kCategorias order:
// the category's own hue laid lightly over the palette's base colour, so the palette's text
// keeps reading on it whether the palette is light or dark. "Conferido" has none (an invalid
// colour): its rows keep the grid's own colours.
std::array<QColor, analise::kQuantidadeDeCategorias> FundosDasCategorias(const QPalette& palette);

// The background of the banner over the grid: amber laid over the palette's base colour as the
// categories' hues are, so the palette's text reads on it too.
QColor FundoDoAviso(const QPalette& palette);

// A swatch of a category for legends and the "Divergência" column: its row background with a
// border of the category's hue.
QIcon AmostraDaCategoria(analise::Categoria categoria, const QPalette& palette, int tamanho);

}  // namespace ruz::app
