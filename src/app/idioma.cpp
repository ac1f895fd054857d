/*
 * Sets up the program's translations: Qt's own Brazilian Portuguese catalogue from Qt's
 * translations folder when it loads, a small table of its own for texts that catalogue misses, and
 * Brazilian Portuguese as the default locale when the system reports the C locale. Qt asks the
 * most recently installed translator first, so the table answers before the catalogue. For any
 * text it lacks it returns an empty string, and Qt then tries the next translator.
 */
#include "app/idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <map>
#include <utility>

namespace ruz::app {
namespace {

// The texts that Qt shows and its Brazilian Portuguese translation does not cover, by context.
class TraducoesComplementares final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    static const std::map<std::pair<QString, QString>, QString> kTextos = {
        // The file dialogs' type column.
        {{"QAbstractFileIconProvider", "Folder"}, "Pasta"},
        {{"QAbstractFileIconProvider", "File Folder"}, "Pasta de arquivos"},
        {{"QAbstractFileIconProvider", "Directory"}, "Pasta"},
        {{"QAbstractFileIconProvider", "Drive"}, "Unidade"},
        {{"QAbstractFileIconProvider", "Shortcut"}, "Atalho"},
        {{"QAbstractFileIconProvider", "File"}, "Arquivo"},
        {{"QAbstractFileIconProvider", "%1 File"}, "Arquivo %1"},
    };
    const auto found = kTextos.find({QString::fromLatin1(context), QString::fromUtf8(sourceText)});
    return found == kTextos.end() ? QString() : found->second;
  }

  bool isEmpty() const override { return false; }
};

}  // namespace

void InstalarIdioma(QCoreApplication& app) {
  const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
  // The default locale is changed only for a system in the C locale; any other system keeps its
  // own settings.
  if (QLocale::system().language() == QLocale::C) QLocale::setDefault(portugues);

  auto* qt = new QTranslator(&app);
  if (qt->load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  } else {
    // Without the catalogue only the table below is installed.
    delete qt;
  }
  // Installed last, so asked first.
  QCoreApplication::installTranslator(new TraducoesComplementares(&app));
}

}  // namespace ruz::app
