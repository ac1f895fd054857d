#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace ruz::app {

// One entry of a file dialog's type list: its display name and its pattern ("FireBird", "*.fdb").
struct FileFilter {
  QString name;
  QString pattern;

  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// Every message box and file dialog the window shows goes through this interface, so that
// tests can answer them without a person. A dialog the user cancels gives no value.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A plain message box with an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // A yes/no question; true for yes.
  virtual bool Ask(QWidget* parent, const QString& question) = 0;
  // `folder` empty means the dialog's own default folder.
  virtual std::optional<QString> OpenFile(QWidget* parent, const QString& folder,
                                          const QList<FileFilter>& filters) = 0;
  virtual std::optional<QString> SaveFile(QWidget* parent, const QString& folder,
                                          const QList<FileFilter>& filters) = 0;
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) = 0;
};

// Qt's own widget dialogs, the same on every platform. A starting folder that does not exist
// on this computer is replaced by the user's home folder.
class QtDialogs final : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  bool Ask(QWidget* parent, const QString& question) override;
  std::optional<QString> OpenFile(QWidget* parent, const QString& folder,
                                  const QList<FileFilter>& filters) override;
  std::optional<QString> SaveFile(QWidget* parent, const QString& folder,
                                  const QList<FileFilter>& filters) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) override;
};

// The window's dialogs with every message in Portuguese: an error text that carries the
// operating system's or the XML parser's English reaches the user translated
// (regional::MensagemEmPortugues). Everything else passes to `dialogs` as it is.
class DialogosEmPortugues final : public Dialogs {
 public:
  explicit DialogosEmPortugues(Dialogs& dialogs) : dialogs_(dialogs) {}

  void ShowMessage(QWidget* parent, const QString& text) override;
  bool Ask(QWidget* parent, const QString& question) override;
  std::optional<QString> OpenFile(QWidget* parent, const QString& folder,
                                  const QList<FileFilter>& filters) override;
  std::optional<QString> SaveFile(QWidget* parent, const QString& folder,
                                  const QList<FileFilter>& filters) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) override;

 private:
  Dialogs& dialogs_;
};

// The file dialogs of QtDialogs, ready to be shown: Qt's widget dialog with Portuguese
// captions, and dates and sizes in the regional format of the program's locale.
std::unique_ptr<QFileDialog> NewOpenFileDialog(QWidget* parent, const QString& folder,
                                               const QList<FileFilter>& filters);
std::unique_ptr<QFileDialog> NewSaveFileDialog(QWidget* parent, const QString& folder,
                                               const QList<FileFilter>& filters);
std::unique_ptr<QFileDialog> NewChooseFolderDialog(QWidget* parent, const QString& start);

// The folder a dialog should open in: `folder` itself when it exists, the home folder when a
// folder was named but does not exist here, and empty (the dialog's default) when none was.
QString ExistingFolderOrHome(const QString& folder);

// "FireBird (*.fdb)", the form Qt's dialogs take, for each filter, separated by ";;".
QString QtFilterText(const QList<FileFilter>& filters);

}  // namespace ruz::app
