/*
 * Reads the end of the processing log and shows it in a read-only window. ReadLogTail finds the
 * byte-order mark and seeks to at most `maxBytes` before the end. It decodes those bytes by the
 * mark into UTF-32, turns them into a QString through UTF-8, drops the broken first line and
 * unifies line ends. LogViewer builds its window once, and each ShowLog call refills it, scrolls
 * to the end and brings it to the front.
 */
#include "app/log_viewer.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <string>

#include "base/text_encoding.h"

namespace ruz::app {

std::optional<QString> ReadLogTail(const std::filesystem::path& file, std::int64_t maxBytes) {
  QFile log(QString::fromStdString(file.string()));
  // A missing file is not an error (nothing is returned), but a file that exists and cannot be
  // opened throws, with the reason in the message.
  if (!log.exists()) return std::nullopt;
  if (!log.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("Não foi possível abrir o LOG de processamento " + file.string() +
                             ": " + log.errorString().toStdString() +
                             ". Verifique se outro programa o está usando.");
  }
  // Up to four bytes, enough for any mark; a shorter file still works, and with no mark the mark's
  // size is zero.
  const QByteArray head = log.read(4);
  const std::string headBytes(head.constData(), std::size_t(head.size()));
  const base::ByteOrderMark mark = base::DetectByteOrderMark(headBytes);
  const auto markSize = std::int64_t(base::ByteOrderMarkSize(mark));
  const bool utf16 = mark == base::ByteOrderMark::kUtf16LittleEndian ||
                     mark == base::ByteOrderMark::kUtf16BigEndian;

  // The mark is never read as text. A 1,000-byte log gives `start = markSize` and is read whole; a
  // 5 MiB log with the 2 MiB default starts 3 MiB in.
  std::int64_t start = std::max<std::int64_t>(markSize, log.size() - maxBytes);
  // UTF-16 text starts on a code unit.
  if (utf16 && (start - markSize) % 2 != 0) ++start;
  // Only a skip past bytes after the mark leaves a partial line to drop.
  const bool cut = start > markSize;
  log.seek(start);
  const QByteArray bytes = log.readAll();
  const std::string_view view(bytes.constData(), std::size_t(bytes.size()));

  std::u32string text;
  switch (mark) {
    case base::ByteOrderMark::kUtf8:
      text = base::DecodeUtf8(view);
      break;
    case base::ByteOrderMark::kUtf16LittleEndian:
    case base::ByteOrderMark::kUtf16BigEndian:
      text = base::DecodeUtf16(view, mark == base::ByteOrderMark::kUtf16BigEndian);
      break;
    case base::ByteOrderMark::kNone:
      text = base::DecodeWin1252(view);
      break;
  }
  QString result = QString::fromStdString(base::EncodeUtf8(text));
  if (cut) {
    // Drop the partial line the cut left at the top.
    const qsizetype lineEnd = result.indexOf(u'\n');
    // With no newline in the tail, `lineEnd` is -1 and nothing is removed.
    result.remove(0, lineEnd < 0 ? 0 : lineEnd + 1);
  }
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return result;
}

LogViewer::LogViewer(QWidget* parent) : QDialog(parent), text_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("dlgLog"));
  setAttribute(Qt::WA_WindowPropagation);
  // Needs a non-null parent, whose font the dialog takes.
  setFont(parent->font());
  setWindowTitle(QStringLiteral("LOG do processamento"));
  text_->setObjectName(QStringLiteral("mmLog"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("btnFecharLog"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  resize(760, 480);
}

void LogViewer::ShowLog(const QString& text, const QString& file) {
  setWindowTitle(QStringLiteral("LOG do processamento - %1").arg(QDir::toNativeSeparators(file)));
  text_->setPlainText(text);
  text_->moveCursor(QTextCursor::End);
  // Moving the cursor alone may not scroll fully, so the scroll bar is also put at its maximum.
  text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
  // Each call reuses the same window and brings it to the front, even when it is already open.
  show();
  raise();
  activateWindow();
}

}  // namespace ruz::app
