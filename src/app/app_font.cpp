#include "app/app_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace ruz::app {
namespace {

// Tahoma first; then faces of similar width, so the layout drawn for Tahoma changes least.
const QStringList kFamilies = {"Tahoma", "Verdana", "Liberation Sans",
                               "Arimo",  "Arial",   "DejaVu Sans"};

// Places where a Tahoma outside fontconfig's path is known to be installed.
const char* const kTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

}  // namespace

void RegisterTahoma() {
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return;
  for (const char* path : kTahomaFiles) {
    if (QFile::exists(QString::fromLatin1(path))) {
      QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    }
  }
}

QFont WindowFont() {
  return WindowFont(11, false);
}

QFont WindowFont(int pixelsAt96Dpi, bool bold) {
  QFont font;
  font.setFamilies(kFamilies);
  font.setStyleHint(QFont::SansSerif);
  // Points rather than pixels, so the text follows the screen's resolution like the layout does.
  font.setPointSizeF(pixelsAt96Dpi * 72.0 / 96.0);
  font.setBold(bold);
  return font;
}

}  // namespace ruz::app
