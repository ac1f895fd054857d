#pragma once

#include <QFrame>

#include "app/origem_do_resultado.h"

class QLabel;

namespace ruz::app {

// The banner `pnlAviso` over the grid: it tells, in words and with a warning's icon and colour,
// that the result shown is partial or the previous one, and hides itself when there is nothing
// to tell. Its amber follows the palette (cores_divergencia), its text is the palette's own.
class FaixaDeAviso final : public QFrame {
  Q_OBJECT

 public:
  explicit FaixaDeAviso(QWidget* parent);

  void Avisar(AvisoDoResultado aviso);
  AvisoDoResultado Aviso() const { return aviso_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AvisoDoResultado aviso_ = AvisoDoResultado::Nenhum;
  QLabel* texto_;
};

}  // namespace ruz::app
