#pragma once

// Money and dates as the user's regional settings show them, for the summary of the end.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <QLocale>

#include "base/currency.h"
#include "base/date_time.h"
#include "base/format_settings.h"

namespace ruz::cli {

class FormatoRegional {
 public:
  // The settings of a locale named like "pt_BR" (--locale), or the system's without a name, as
  // regional::FormatosRegionais reads them; the C/POSIX locale counts as Brazilian Portuguese.
  // Nothing when the name is not a known locale.
  static std::optional<FormatoRegional> Da(const std::optional<std::string>& nome);

  // The formats the tables, files and log take.
  const base::FormatSettings& Formatos() const { return formatos_; }
  // In the locale's currency format, as the window's footer shows totals ("R$ 1.234,50",
  // "$1,234.50"), rounded to the cent.
  std::string Dinheiro(base::Currency valor) const;
  // In the short date format.
  std::string Data(base::DateTime valor) const;

 private:
  FormatoRegional(base::FormatSettings formatos, const QLocale& localidade)
      : formatos_(std::move(formatos)), localidade_(localidade) {}

  base::FormatSettings formatos_;
  QLocale localidade_;
};

// The amount in whole cents, half a cent rounded away from zero.
std::int64_t Centavos(base::Currency valor);

}  // namespace ruz::cli
