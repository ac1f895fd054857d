/*
 * Reads the database user, password and statement time limit, each from an environment variable,
 * else from a key=value settings file, else from a built-in default. The overloads that take an
 * environment function and a file path do the work; the parameterless ones pass getenv and the
 * file found from XDG_CONFIG_HOME or HOME.
 */
#include "db/credentials.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>

namespace ruz::db {
namespace {

std::string Trim(std::string_view text) {
  // Strips spaces, tabs and carriage returns at both ends, so a CR left by CRLF line endings goes
  // too; an all-blank text gives empty.
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return std::string(text.substr(begin, end - begin + 1));
}

// "key=value" lines; blank lines and lines starting with '#' are skipped.
std::map<std::string, std::string> ReadSettings(const std::filesystem::path& file) {
  // A missing or unreadable file gives an empty map, as the first getline fails. Only the first
  // '=' splits, so "a = b=c" gives key "a" and value "b=c". A repeated key keeps its last value.
  std::map<std::string, std::string> settings;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    settings[Trim(std::string_view(trimmed).substr(0, equals))] =
        Trim(std::string_view(trimmed).substr(equals + 1));
  }
  return settings;
}

}  // namespace

std::filesystem::path ArquivoDeConfiguracao() {
  std::filesystem::path folder;
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME/.config; with neither, the empty path
  // returned means no settings file to the loaders.
  if (configHome != nullptr && std::filesystem::path(configHome).is_absolute()) {
    folder = configHome;
  } else if (home != nullptr && *home != '\0') {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return folder / "ruziredazo" / "ruziredazo.conf";
}

std::optional<std::string> Ambiente(const char* name) {
  // Unset gives none, while set but empty gives an empty string; the loaders treat these as they
  // choose.
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

Credentials CarregarCredenciais() {
  return CarregarCredenciais(Ambiente, ArquivoDeConfiguracao());
}

int CarregarTempoLimite() {
  return CarregarTempoLimite(Ambiente, ArquivoDeConfiguracao());
}

int CarregarTempoLimite(const std::function<std::optional<std::string>(const char* name)>& ambiente,
                        const std::filesystem::path& arquivoDeConfiguracao) {
  // The whole text must be a positive int: "30" gives 30, while "30s", " 30", "0", "-5" and values
  // too large for int give none. An invalid environment value falls through to the file, not
  // straight to the default.
  const auto segundos = [](const std::string& texto) -> std::optional<int> {
    int valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size() || valor <= 0) {
      return std::nullopt;
    }
    return valor;
  };
  if (const auto valor = ambiente("RUZIREDAZO_DB_TIMEOUT")) {
    if (const auto lido = segundos(*valor)) return *lido;
  }
  if (!arquivoDeConfiguracao.empty()) {
    const auto settings = ReadSettings(arquivoDeConfiguracao);
    if (const auto it = settings.find("db_timeout"); it != settings.end()) {
      if (const auto lido = segundos(it->second)) return *lido;
    }
  }
  return kTempoLimitePadrao;
}

Credentials CarregarCredenciais(
    const std::function<std::optional<std::string>(const char* name)>& ambiente,
    const std::filesystem::path& arquivoDeConfiguracao) {
  const std::map<std::string, std::string> settings = arquivoDeConfiguracao.empty()
                                                          ? std::map<std::string, std::string>()
                                                          : ReadSettings(arquivoDeConfiguracao);
  // Each field is picked on its own, so the user may come from the environment and the password
  // from the file. An empty environment or file value counts as absent.
  auto pick = [&](const char* variable, const char* key, const char* fallback) {
    if (std::optional<std::string> value = ambiente(variable); value && !value->empty()) {
      return *value;
    }
    if (auto it = settings.find(key); it != settings.end() && !it->second.empty()) {
      return it->second;
    }
    return std::string(fallback);
  };
  return {pick("RUZIREDAZO_DB_USER", "db_user", kUsuarioPadrao),
          pick("RUZIREDAZO_DB_PASSWORD", "db_password", kSenhaPadrao)};
}

}  // namespace ruz::db
