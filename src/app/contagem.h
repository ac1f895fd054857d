#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace ruz::app {

// "1 ocorrência", "1.234 ocorrências": a count with its noun, in the user's number format.
inline QString Contagem(const QLocale& locale, std::int64_t quantidade, const QString& singular,
                        const QString& plural) {
  return QStringLiteral("%1 %2").arg(locale.toString(qlonglong(quantidade)),
                                     quantidade == 1 ? singular : plural);
}

}  // namespace ruz::app
