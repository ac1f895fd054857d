#include "app/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace ruz::app {
namespace {

const QString kTitle = QStringLiteral("Ruziredazo de XML");

// Qt's widget dialog with its captions in Portuguese, whether or not Qt's own translations are
// installed. After the modes are set, which put back the captions of their own.
void PrepararDialogo(QFileDialog& dialog, const QString& accept) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
  dialog.setLabelText(QFileDialog::Accept, accept);
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

std::optional<QString> Escolhido(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

std::optional<QString> RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                     const QString& folder, const QList<FileFilter>& filters) {
  QFileDialog dialog(parent, kTitle, ExistingFolderOrHome(folder), QtFilterText(filters));
  const bool open = mode == QFileDialog::AcceptOpen;
  dialog.setAcceptMode(mode);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  PrepararDialogo(dialog, open ? QStringLiteral("Abrir") : QStringLiteral("Salvar"));
  return Escolhido(dialog);
}

}  // namespace

QString ExistingFolderOrHome(const QString& folder) {
  if (folder.isEmpty()) return folder;
  return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QString QtFilterText(const QList<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& filter : filters) {
    parts << QStringLiteral("%1 (%2)").arg(filter.name, filter.pattern);
  }
  return parts.join(QStringLiteral(";;"));
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, parent);
  box.exec();
}

bool QtDialogs::Ask(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Question, kTitle, question, QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

std::optional<QString> QtDialogs::OpenFile(QWidget* parent, const QString& folder,
                                           const QList<FileFilter>& filters) {
  return RunFileDialog(parent, QFileDialog::AcceptOpen, folder, filters);
}

std::optional<QString> QtDialogs::SaveFile(QWidget* parent, const QString& folder,
                                           const QList<FileFilter>& filters) {
  return RunFileDialog(parent, QFileDialog::AcceptSave, folder, filters);
}

std::optional<QString> QtDialogs::ChooseFolder(QWidget* parent, const QString& start) {
  QFileDialog dialog(parent, kTitle, ExistingFolderOrHome(start));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  PrepararDialogo(dialog, QStringLiteral("Escolher"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Pasta:"));
  return Escolhido(dialog);
}

}  // namespace ruz::app
