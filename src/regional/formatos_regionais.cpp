/*
 * Builds the program's number, date and time formats from a Qt locale, starting from the Brazilian
 * Portuguese settings and replacing each part only when the locale's own pattern passes a numeric
 * check. Separators are taken only when they are ASCII. FormatosRegionais picks the named or the
 * system locale and gives no result for a name Qt does not recognise.
 */
#include "regional/formatos_regionais.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

namespace ruz::regional {
namespace {

// The first character of a pattern that is neither a letter, a blank nor a quote.
char SeparadorDe(const QString& padrao, char padraoSeNenhum) {
  for (QChar c : padrao) {
    // "dd/MM/yyyy" gives '/' and "HH:mm:ss" gives ':'.
    if (!c.isLetter() && !c.isSpace() && c != u'\'' && c.unicode() < 128) {
      return static_cast<char>(c.unicode());
    }
  }
  return padraoSeNenhum;
}

bool DataNumerica(const QString& padrao) {
  // Admits only the letters d, M and y and characters that are neither letters nor quotes; any
  // other letter, or a quoted literal, rejects the pattern.
  static const QRegularExpression kNumerica(
      QStringLiteral("^(?:d{1,2}|M{1,2}|y{2}|y{4}|[^A-Za-z'])+$"));
  return kNumerica.match(padrao).hasMatch();
}

bool HoraNumerica(const QString& padrao) {
  static const QRegularExpression kNumerica(
      QStringLiteral("^(?:H{1,2}|h{1,2}|m{1,2}|s{1,2}|AP|ap|[^A-Za-z'])+$"));
  return kNumerica.match(padrao).hasMatch();
}

bool NomeDoLocaleC(const QString& nome) {
  return nome == u"C" || nome == u"POSIX" || nome.startsWith(u"C.");
}

}  // namespace

base::FormatSettings FormatosDoLocale(const QLocale& localidade) {
  base::FormatSettings formatos = base::FormatSettings::BrazilianPortuguese();
  if (localidade.language() == QLocale::C) return formatos;
  const QString decimal = localidade.decimalPoint();
  if (decimal.size() == 1 && decimal.at(0).unicode() < 128) {
    formatos.decimalSeparator = static_cast<char>(decimal.at(0).unicode());
  }
  const QString data = localidade.dateFormat(QLocale::ShortFormat);
  if (DataNumerica(data)) {
    formatos.shortDateFormat = data.toStdString();
    formatos.dateSeparator = SeparadorDe(data, '/');
  }
  // Qt appends the time zone ("HH:mm:ss t"), which regional time formats do not show.
  QString hora = localidade.timeFormat(QLocale::LongFormat);
  // Removes every run of "t" with the blanks around it, so "HH:mm:ss t" becomes "HH:mm:ss".
  hora.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
  hora = hora.trimmed();
  if (HoraNumerica(hora)) {
    formatos.longTimeFormat = hora.toStdString();
    formatos.timeSeparator = SeparadorDe(hora, ':');
  }
  return formatos;
}

std::optional<base::FormatSettings> FormatosRegionais(const std::optional<std::string>& nome) {
  const QLocale localidade = nome ? QLocale(QString::fromStdString(*nome)) : QLocale::system();
  // Qt falls back to the C locale for a name it does not know, so a C result from any name other
  // than C, POSIX or "C.<...>" means the name was not understood: "xx_YY" gives nothing, while
  // "C.UTF-8" gives the Brazilian formats.
  if (localidade.language() == QLocale::C && nome &&
      !NomeDoLocaleC(QString::fromStdString(*nome))) {
    return std::nullopt;
  }
  return FormatosDoLocale(localidade);
}

}  // namespace ruz::regional
