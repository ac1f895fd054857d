#pragma once

#include <optional>
#include <string>

#include <QLocale>

#include "base/format_settings.h"

namespace ruz::regional {

// The regional formats of a Qt locale, shared by both front ends. The C/POSIX locale counts as
// Brazilian Portuguese; patterns the core formats cannot follow (month names, say) keep the
// Brazilian ones.
base::FormatSettings FormatosDoLocale(const QLocale& localidade);

// The regional formats of a locale named like "pt_BR" or "en_US.UTF-8"; without a name, those
// of the system (LC_ALL, LC_NUMERIC, LANG...). The C/POSIX locale counts as Brazilian
// Portuguese, the formats of this system's users. Nothing when the name is not a known locale.
std::optional<base::FormatSettings> FormatosRegionais(const std::optional<std::string>& nome);

}  // namespace ruz::regional
