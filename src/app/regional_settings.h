#pragma once

#include <QLocale>
#include <QString>

#include "base/currency.h"
#include "base/date_time.h"
#include "base/format_settings.h"

namespace ruz::app {

// The user's regional settings as the window uses them: the formats the core libraries take,
// and the locale that shows money in the currency format.
struct RegionalSettings {
  base::FormatSettings formats;
  QLocale locale;

  // Brazilian Portuguese, the settings this system's users have.
  static RegionalSettings BrazilianPortuguese();
  // The system's settings; the C/POSIX locale (no regional settings chosen) counts as
  // Brazilian Portuguese.
  static RegionalSettings FromLocale(const QLocale& locale);

  QString FormatMoney(base::Currency value) const;
  QString FormatDate(base::DateTime value) const;
  // The short date pattern in the form a QDateEdit takes, always with the four-digit year.
  QString DateEditFormat() const;
};

}  // namespace ruz::app
