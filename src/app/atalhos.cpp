/*
 * Holds the window's keyboard shortcut list and builds the help dialog that shows it.
 * AtalhosDaJanela builds the list once, on first call, and the dialog reads it to fill a
 * two-column read-only table, with a note on remembered choices and the buttons under it. The
 * restore button only triggers the action passed in, so the restoring is done by whatever is
 * connected to that action. The dialog copies its parent's font at once, so it needs a non-null
 * parent.
 */
#include "app/atalhos.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ruz::app {

const QList<Atalho>& AtalhosDaJanela() {
  // A function-local static: built on the first call and shared by every later one, so the
  // reference returned stays valid for the rest of the program.
  static const QList<Atalho> kAtalhos = {
      {QStringLiteral("F5"), QStringLiteral("Processar! (o mesmo que o botão)")},
      {QStringLiteral("Esc"),
       QStringLiteral("Durante o processamento: cancela, como o botão CANCELAR")},
      {QStringLiteral("Alt + letra sublinhada"),
       QStringLiteral("Aciona o botão ou vai ao campo daquela letra (Alt+P: Processar!, "
                      "Alt+B: Banco de Dados, Alt+X: Local dos XML...)")},
      {QStringLiteral("Alt+Q"), QStringLiteral("Abre a lista das ocorrências da leitura")},
      {QStringLiteral("Alt+W"), QStringLiteral("Exportar relatório (Excel)")},
      {QStringLiteral("Alt+Z"), QStringLiteral("Mostra ou recolhe o resumo sobre a grade")},
      {QStringLiteral("Ctrl+F"), QStringLiteral("Vai ao campo Procurar da grade")},
      {QStringLiteral("Enter (em Procurar)"),
       QStringLiteral("Próxima linha cujo valor na coluna atual contém o texto")},
      {QStringLiteral("Esc (em Procurar)"), QStringLiteral("Volta para a grade")},
      {QStringLiteral("F4 ou Alt+Seta para baixo (na grade)"),
       QStringLiteral("Abre a lista de valores da coluna atual para filtrar; Enter escolhe, "
                      "Esc fecha")},
      {QStringLiteral("Ctrl+Seta para cima (na grade)"),
       QStringLiteral("Ordena pela coluna atual, do menor para o maior")},
      {QStringLiteral("Ctrl+Seta para baixo (na grade)"),
       QStringLiteral("Ordena pela coluna atual, do maior para o menor")},
      {QStringLiteral("Digitar (na grade)"),
       QStringLiteral("Vai à próxima linha cujo valor na coluna atual começa com o que foi "
                      "digitado")},
      {QStringLiteral("F1"), QStringLiteral("Mostra esta lista")},
  };
  return kAtalhos;
}

AtalhosDialog::AtalhosDialog(QAction* restaurarPadroes, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgAtalhos"));
  // Lets font and palette changes reach this dialog, which as a top-level window would not take
  // them from its parent otherwise.
  setAttribute(Qt::WA_WindowPropagation);
  // Dereferences `parent` at once, so it must not be null; the sizes computed below follow from
  // this font.
  setFont(parent->font());
  setWindowTitle(QStringLiteral("Atalhos do teclado"));

  const QList<Atalho>& atalhos = AtalhosDaJanela();
  auto* tabela = new QTableWidget(int(atalhos.size()), 2, this);
  tabela->setObjectName(QStringLiteral("tabAtalhos"));
  tabela->setHorizontalHeaderLabels({QStringLiteral("Teclas"), QStringLiteral("Ação")});
  tabela->verticalHeader()->hide();
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setWordWrap(true);
  for (int i = 0; i < atalhos.size(); ++i) {
    tabela->setItem(i, 0, new QTableWidgetItem(atalhos[i].teclas));
    tabela->setItem(i, 1, new QTableWidgetItem(atalhos[i].acao));
  }
  tabela->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tabela->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // Run after every item is in, so each row is as tall as its wrapped text at the width the table
  // has now.
  tabela->resizeRowsToContents();

  auto* nota = new QLabel(
      QStringLiteral("A janela lembra o banco, a pasta, o tipo de XML, as caixas marcadas, o "
                     "tamanho e as larguras das colunas. \"Restaurar padrões\" esquece tudo isso."),
      this);
  nota->setObjectName(QStringLiteral("lbAtalhosNota"));
  nota->setWordWrap(true);

  auto* botoes = new QDialogButtonBox(this);
  QPushButton* restaurar =
      botoes->addButton(QStringLiteral("&Restaurar padrões"), QDialogButtonBox::ResetRole);
  restaurar->setObjectName(QStringLiteral("btnRestaurarPadroes"));
  // The dialog restores nothing itself: the button only triggers the action, and a reset-role
  // button does not close the dialog.
  connect(restaurar, &QPushButton::clicked, restaurarPadroes, &QAction::trigger);
  QPushButton* fechar = botoes->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
  fechar->setObjectName(QStringLiteral("btnFecharAtalhos"));
  // Fechar has the reject role, so clicking it emits rejected and closes the dialog; Esc rejects
  // it too, as in any QDialog.
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabela);
  layout->addWidget(nota);
  layout->addWidget(botoes);
  // Sized in units of the font, 110 average characters by 30 lines, so the dialog grows with the
  // font taken from its parent.
  resize(fontMetrics().averageCharWidth() * 110, fontMetrics().height() * 30);
}

}  // namespace ruz::app
