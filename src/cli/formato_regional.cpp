/*
 * Builds the regional format from a locale name, or from the system locale when no name is given;
 * it renders money through QLocale and dates through base::FormatShortDate with the stored
 * settings.
 */
#include "cli/formato_regional.h"

#include <QString>

#include "regional/formatos_regionais.h"

namespace ruz::cli {

std::optional<FormatoRegional> FormatoRegional::Da(const std::optional<std::string>& nome) {
  // An unknown name stops here, before any QLocale is built, so the caller can refuse it.
  auto formatos = regional::FormatosRegionais(nome);
  if (!formatos) return std::nullopt;
  QLocale localidade = nome ? QLocale(QString::fromStdString(*nome)) : QLocale::system();
  if (localidade.language() == QLocale::C) {
    localidade = QLocale(QLocale::Portuguese, QLocale::Brazil);
  }
  return FormatoRegional(std::move(*formatos), localidade);
}

std::string FormatoRegional::Dinheiro(base::Currency valor) const {
  // Rounded to the cent first, so that the double holds the nearest value to the amount shown.
  return localidade_.toCurrencyString(static_cast<double>(Centavos(valor)) / 100.0).toStdString();
}

std::string FormatoRegional::Data(base::DateTime valor) const {
  return base::FormatShortDate(valor, formatos_);
}

std::int64_t Centavos(base::Currency valor) {
  const std::int64_t unidades = valor.Units();  // ten-thousandths
  // Units are ten-thousandths: 12345 gives (12345+50)/100 = 123 cents, and -12350 gives
  // -((12350+50)/100) = -124.
  return unidades >= 0 ? (unidades + 50) / 100 : -((-unidades + 50) / 100);
}

}  // namespace ruz::cli
