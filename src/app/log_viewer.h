#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

class QPlainTextEdit;

namespace ruz::app {

// The end of the processing log as text: decoded by its byte-order mark (UTF-8, UTF-16) or as
// Windows-1252 without one, and no more than about `maxBytes` of it, starting at a whole line,
// so that a log that has grown for years still opens at once. Nothing when there is no log yet.
std::optional<QString> ReadLogTail(const std::filesystem::path& file,
                                   std::int64_t maxBytes = std::int64_t{2} << 20);

// A read-only window with the processing log, scrolled to its end.
class LogViewer final : public QDialog {
  Q_OBJECT

 public:
  explicit LogViewer(QWidget* parent);

  // Shows `text`, the content of `file`, scrolled to the last line.
  void ShowLog(const QString& text, const QString& file);

 private:
  QPlainTextEdit* text_;
};

}  // namespace ruz::app
