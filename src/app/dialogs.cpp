/*
 * Implements the dialog interface twice. QtDialogs builds Qt's widget message boxes and file
 * dialogs, and DialogosEmPortugues wraps another Dialogs and translates only the text of
 * ShowMessage. File dialogs come from NewFileDialog or NewChooseFolderDialog, which set the mode
 * and only then call PrepararDialogo; a proxy model rewrites sizes and dates in the program's
 * locale. Escolhido runs a dialog modally and turns its first selected file into a path with
 * native separators, or nothing when cancelled. Starting folders pass through ExistingFolderOrHome
 * and filters through QtFilterText.
 */
#include "app/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "regional/mensagens_do_sistema.h"

namespace ruz::app {
namespace {

// The title of every message box and file dialog shown here.
const QString kTitle = QStringLiteral("Ruziredazo de XML");

// The file list's dates and sizes in the program's locale: Qt's file model writes them in the
// system's, which on a system without regional settings shows "13 Dec".
class ArquivosNoFormatoRegional final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Only the display text of a QFileSystemModel source changes; every other role and source
    // passes through untouched.
    if (role != Qt::DisplayRole || files == nullptr) return QIdentityProxyModel::data(index, role);
    // The file model's size, isDir and lastModified take indexes of the source model, not of this
    // proxy.
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case kColunaTamanho:
        // Folders show no size.
        if (files->isDir(source)) return QString();
        // QLocale() is the program's default locale: 1536 bytes shows as "1.50 KiB", with the
        // locale's decimal separator.
        return QLocale().formattedDataSize(files->size(source));
      case kColunaData:
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }

 private:
  // The columns of QFileSystemModel.
  static constexpr int kColunaTamanho = 1;
  static constexpr int kColunaData = 3;
};

// Qt's widget dialog with its captions in Portuguese, whether or not Qt's own translations are
// installed. After the modes are set, which put back the captions of their own.
void PrepararDialogo(QFileDialog& dialog, const QString& accept) {
  // Proxy models and label texts apply only to Qt's widget dialog, so the native one is turned off
  // first.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog owns the proxy, which is deleted with it.
  dialog.setProxyModel(new ArquivosNoFormatoRegional(&dialog));
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
  dialog.setLabelText(QFileDialog::Accept, accept);
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

std::optional<QString> Escolhido(QFileDialog& dialog) {
  // A cancelled dialog and an accepted one with nothing selected both give an empty optional.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Only the first selection is kept; on Windows "C:/dados/loja.fdb" becomes "C:\dados\loja.fdb".
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

std::unique_ptr<QFileDialog> NewFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                           const QString& folder,
                                           const QList<FileFilter>& filters) {
  // Deleting the dialog through the unique_ptr also takes it off its parent's children.
  auto dialog = std::make_unique<QFileDialog>(parent, kTitle, ExistingFolderOrHome(folder),
                                              QtFilterText(filters));
  const bool open = mode == QFileDialog::AcceptOpen;
  dialog->setAcceptMode(mode);
  // Opening requires an existing file; saving accepts a new name.
  dialog->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  PrepararDialogo(*dialog, open ? QStringLiteral("Abrir") : QStringLiteral("Salvar"));
  return dialog;
}

}  // namespace

std::unique_ptr<QFileDialog> NewOpenFileDialog(QWidget* parent, const QString& folder,
                                               const QList<FileFilter>& filters) {
  return NewFileDialog(parent, QFileDialog::AcceptOpen, folder, filters);
}

std::unique_ptr<QFileDialog> NewSaveFileDialog(QWidget* parent, const QString& folder,
                                               const QList<FileFilter>& filters) {
  return NewFileDialog(parent, QFileDialog::AcceptSave, folder, filters);
}

std::unique_ptr<QFileDialog> NewChooseFolderDialog(QWidget* parent, const QString& start) {
  // Choosing a folder shows no type list.
  auto dialog = std::make_unique<QFileDialog>(parent, kTitle, ExistingFolderOrHome(start));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  PrepararDialogo(*dialog, QStringLiteral("Escolher"));
  // Set after PrepararDialogo, replacing its "Nome:" caption.
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Pasta:"));
  return dialog;
}

QString ExistingFolderOrHome(const QString& folder) {
  // An empty folder stays empty, which leaves the starting folder to QFileDialog.
  if (folder.isEmpty()) return folder;
  // A path that names a file also fails isDir and gives the home folder.
  return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QString QtFilterText(const QList<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& filter : filters) {
    // {"FireBird", "*.fdb"} and {"XML", "*.xml"} give "FireBird (*.fdb);;XML (*.xml)"; an empty
    // list gives an empty string.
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
  // The buttons are added by hand so their captions are Portuguese.
  QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
  // Enter answers no, and any way of closing the box other than "Sim" returns false.
  box.setDefaultButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

std::optional<QString> QtDialogs::OpenFile(QWidget* parent, const QString& folder,
                                           const QList<FileFilter>& filters) {
  // The dialog lives until the end of this statement, after Escolhido has read its selection.
  return Escolhido(*NewOpenFileDialog(parent, folder, filters));
}

std::optional<QString> QtDialogs::SaveFile(QWidget* parent, const QString& folder,
                                           const QList<FileFilter>& filters) {
  return Escolhido(*NewSaveFileDialog(parent, folder, filters));
}

std::optional<QString> QtDialogs::ChooseFolder(QWidget* parent, const QString& start) {
  return Escolhido(*NewChooseFolderDialog(parent, start));
}

void DialogosEmPortugues::ShowMessage(QWidget* parent, const QString& text) {
  // The text goes through std::string as UTF-8 both ways.
  dialogs_.ShowMessage(parent,
                       QString::fromStdString(regional::MensagemEmPortugues(text.toStdString())));
}

bool DialogosEmPortugues::Ask(QWidget* parent, const QString& question) {
  // Questions are passed on without translation.
  return dialogs_.Ask(parent, question);
}

std::optional<QString> DialogosEmPortugues::OpenFile(QWidget* parent, const QString& folder,
                                                     const QList<FileFilter>& filters) {
  return dialogs_.OpenFile(parent, folder, filters);
}

std::optional<QString> DialogosEmPortugues::SaveFile(QWidget* parent, const QString& folder,
                                                     const QList<FileFilter>& filters) {
  return dialogs_.SaveFile(parent, folder, filters);
}

std::optional<QString> DialogosEmPortugues::ChooseFolder(QWidget* parent, const QString& start) {
  return dialogs_.ChooseFolder(parent, start);
}

}  // namespace ruz::app
