#pragma once

#include <QString>

#include "app/dialogs.h"

namespace ruz::app {

class TForm1;

// Generates the demo store under `pasta` and fills the window's choices with it: the NFC-e
// documents (the richest case: cancellations, voided ranges), the store's database and the
// period of its sales.
void AbrirLojaDemo(TForm1& form, const QString& pasta);

// Answers for an unattended run: every message goes to the error output, every question is
// answered no and every file dialog is cancelled. Remembers whether the run said "Finalizado!".
class RespostasAutomaticas final : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  bool Ask(QWidget* parent, const QString& question) override;
  std::optional<QString> OpenFile(QWidget* parent, const QString& folder,
                                  const QList<FileFilter>& filters) override;
  std::optional<QString> SaveFile(QWidget* parent, const QString& folder,
                                  const QList<FileFilter>& filters) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) override;

  bool Finalizado() const { return finalizado_; }

 private:
  bool finalizado_ = false;
};

// Runs the reconciliation in the shown window, saves a picture of the window while the progress
// overlay shows the matching pass ("<arquivo>" with "-andamento" before its extension), one
// once the run is over (`arquivo`) and one with "Somente divergências" ticked ("-divergencias"),
// then ends the program: status 0 when the run finished, 1 otherwise. `respostas` must be the
// window's dialogs.
void CapturarDemo(TForm1& form, const RespostasAutomaticas& respostas, const QString& arquivo);

}  // namespace ruz::app
