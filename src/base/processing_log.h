#pragma once

#include <filesystem>
#include <string_view>

#include "base/date_time.h"
#include "base/format_settings.h"

namespace ruz::base {

// The processing log "Ruziredazo.LOG": one dated line per reported failure, appended, never
// shortened. An entry is "dd/mm/yyyy - hh:nn:ss Texto" with the regional date and time
// separators, followed by CR LF. The file keeps the encoding its byte-order mark names (UTF-8,
// UTF-16 LE or BE); a file without a mark, and a new file, are Windows-1252.

inline constexpr const char* kNomeArquivoLog = "Ruziredazo.LOG";

// Appends one entry with the current local date and time to the log of CaminhoDoLog().
// Never fails towards its caller: when the entry cannot be written it is lost.
void GravarLog(std::string_view texto);

// The log file: in the executable's folder when that folder is writable, otherwise in the
// user's data folder ($XDG_DATA_HOME/ruziredazo, by default ~/.local/share/ruziredazo), unless
// DefinirPastaDoLog chose another folder.
std::filesystem::path CaminhoDoLog();

// Puts the log into `pasta` from now on (an empty path goes back to the default place).
void DefinirPastaDoLog(const std::filesystem::path& pasta);
// The separators that the entries' dates and times use (the front end passes the user's).
void DefinirFormatosDoLog(const FormatSettings& formatos);

// Appends one entry stamped `quando` to `arquivo`, creating the file and its folder when
// missing. Returns false, and leaves the file as it was when possible, when it cannot write.
bool AcrescentarAoLog(const std::filesystem::path& arquivo, std::string_view texto, DateTime quando,
                      const FormatSettings& formatos) noexcept;

}  // namespace ruz::base
