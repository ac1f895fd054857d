/*
 * Builds formatting settings from a QLocale, falling back to Brazilian Portuguese for the C
 * locale, and formats money, dates and the date-edit pattern with them.
 */
#include "app/regional_settings.h"

#include "regional/formatos_regionais.h"

namespace ruz::app {

RegionalSettings RegionalSettings::BrazilianPortuguese() {
  return {base::FormatSettings::BrazilianPortuguese(),
          QLocale(QLocale::Portuguese, QLocale::Brazil)};
}

RegionalSettings RegionalSettings::FromLocale(const QLocale& locale) {
  if (locale.language() == QLocale::C) return BrazilianPortuguese();
  // Every other locale gets formats derived from the locale itself.
  return {regional::FormatosDoLocale(locale), locale};
}

QString RegionalSettings::FormatMoney(base::Currency value) const {
  return locale.toCurrencyString(value.ToDouble());
}

QString RegionalSettings::FormatDate(base::DateTime value) const {
  return QString::fromStdString(base::FormatShortDate(value, formats));
}

QString RegionalSettings::DateEditFormat() const {
  // A two-digit year would make a typed date land in another century: the field shows four.
  QString pattern = QString::fromStdString(formats.shortDateFormat);
  // The pattern dd/MM/yy becomes dd/MM/yyyy; one that already contains yyyy is left alone, since
  // replacing would turn it into yyyyyyyy.
  if (!pattern.contains(QStringLiteral("yyyy")))
    pattern.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return pattern;
}

}  // namespace ruz::app
