#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QAction;

namespace ruz::app {

// One keyboard shortcut of the window as the help lists it.
struct Atalho {
  QString teclas;
  QString acao;
};

// Every shortcut of the window, in the order the help lists them.
const QList<Atalho>& AtalhosDaJanela();

// The "Atalhos do teclado" help (F1): the shortcuts in a two-column table, the button that
// restores the remembered choices to their defaults (`restaurarPadroes`) and one that closes
// it. Not modal: the window can be used while it is open.
class AtalhosDialog final : public QDialog {
  Q_OBJECT

 public:
  AtalhosDialog(QAction* restaurarPadroes, QWidget* parent);
};

}  // namespace ruz::app
