#pragma once

// Where the database user name and password come from: the environment
// (RUZIREDAZO_DB_USER, RUZIREDAZO_DB_PASSWORD), else the settings file
// $XDG_CONFIG_HOME/ruziredazo/ruziredazo.conf (by default ~/.config/...) with the lines
// "db_user=..." and "db_password=...", else "SYSDBA" and "tidewater".

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "db/firebird.h"

namespace ruz::db {

inline constexpr const char* kUsuarioPadrao = "SYSDBA";
inline constexpr const char* kSenhaPadrao = "tidewater";

std::filesystem::path ArquivoDeConfiguracao();

Credentials CarregarCredenciais();

// How long a statement may go without an answer from the database before the run ends, in
// seconds: RUZIREDAZO_DB_TIMEOUT, else the line "db_timeout=..." of the same settings file, else
// 120. A value that is not a whole number of seconds above 0 is ignored.
inline constexpr int kTempoLimitePadrao = 120;
int CarregarTempoLimite();
int CarregarTempoLimite(const std::function<std::optional<std::string>(const char* name)>& ambiente,
                        const std::filesystem::path& arquivoDeConfiguracao);
// The same, with the environment and the settings file given (for tests).
Credentials CarregarCredenciais(
    const std::function<std::optional<std::string>(const char* name)>& ambiente,
    const std::filesystem::path& arquivoDeConfiguracao);

}  // namespace ruz::db
