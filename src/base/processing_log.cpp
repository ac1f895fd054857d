/*
 * Appends dated entries to a text log while keeping the file's existing encoding and line ends.
 * GravarLog reads the shared folder and formats under a mutex, chooses the folder and calls
 * AcrescentarAoLog. That function reads the file's byte-order mark and last character, builds the
 * stamped entry with CR LF breaks, encodes it to match the file and appends it. The folder comes
 * from DefinirPastaDoLog, or else the executable's folder when writable, or else the user's data
 * folder.
 */
#include "base/processing_log.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "base/text_encoding.h"

namespace ruz::base {
namespace {

// One instance serves every call. Its mutex guards both settings and serializes log writes within
// the process.
struct LogState {
  std::mutex mutex;
  std::filesystem::path pasta;  // empty: the default place
  FormatSettings formatos = FormatSettings::BrazilianPortuguese();
};

LogState& State() {
  static LogState state;
  return state;
}

std::string TwoDigits(int value) {
  return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

std::string Carimbo(DateTime quando, const FormatSettings& formatos) {
  const DateTime::Parts p = quando.Decode();
  std::string year = std::to_string(p.year);
  // The year is padded to four digits: 987 gives "0987".
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  const char d = formatos.dateSeparator;
  const char t = formatos.timeSeparator;
  return TwoDigits(p.day) + d + TwoDigits(p.month) + d + year + " - " + TwoDigits(p.hour) + t +
         TwoDigits(p.minute) + t + TwoDigits(p.second);
}

// Every line break of the text (CR LF, CR or LF) becomes CR LF, the file's own line break.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR followed by LF counts as one break, so "a\r\nb" keeps one break while "a\n\rb" gets
      // two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Encode(std::string_view utf8, ByteOrderMark mark) {
  switch (mark) {
    case ByteOrderMark::kNone:
      // A file without a mark gets Windows-1252 bytes. Characters that encoding lacks become
      // Utf8ToWin1252's default replacement.
      return Utf8ToWin1252(utf8);
    case ByteOrderMark::kUtf8:
      return std::string(utf8);
    case ByteOrderMark::kUtf16LittleEndian:
    case ByteOrderMark::kUtf16BigEndian: {
      const bool big = mark == ByteOrderMark::kUtf16BigEndian;
      std::string bytes;
      // Goes from UTF-8 through code points to UTF-16 units, each written as two bytes in the
      // mark's byte order.
      for (char16_t unit : EncodeUtf16(DecodeUtf8(utf8))) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big ? high : low;
        bytes += big ? low : high;
      }
      return bytes;
    }
  }
  return std::string(utf8);
}

// What the end of an existing file says: its encoding, and whether its last line lacks its
// line break.
struct FileTail {
  ByteOrderMark mark = ByteOrderMark::kNone;
  bool needsLineBreak = false;
};

FileTail ReadTail(const std::filesystem::path& arquivo) {
  FileTail tail;
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return tail;
  char head[3] = {};
  in.read(head, 3);
  // gcount covers files shorter than three bytes. The short read sets failbit, which clear()
  // resets so the seek can work.
  tail.mark = DetectByteOrderMark(std::string_view(head, static_cast<std::size_t>(in.gcount())));
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff markSize = static_cast<std::streamoff>(ByteOrderMarkSize(tail.mark));
  // A missing, empty or mark-only file needs no leading line break.
  if (size <= markSize) return tail;
  const bool wide =
      tail.mark == ByteOrderMark::kUtf16LittleEndian || tail.mark == ByteOrderMark::kUtf16BigEndian;
  char last[2] = {};
  // In UTF-16 the last character is the final two-byte unit, assembled in the mark's byte order.
  in.seekg(size - (wide ? 2 : 1));
  in.read(last, wide ? 2 : 1);
  unsigned lastChar = static_cast<unsigned char>(last[0]);
  if (wide) {
    const unsigned a = static_cast<unsigned char>(last[0]);
    const unsigned b = static_cast<unsigned char>(last[1]);
    lastChar = tail.mark == ByteOrderMark::kUtf16BigEndian ? (a << 8 | b) : (b << 8 | a);
  }
  // Only a final CR or LF ends the last line. Otherwise the entry starts with CR LF so it does not
  // join that line.
  tail.needsLineBreak = lastChar != '\n' && lastChar != '\r';
  return tail;
}

bool WritableFolder(const std::filesystem::path& pasta) {
  // An empty path never counts as writable.
  return !pasta.empty() && ::access(pasta.c_str(), W_OK) == 0;
}

std::filesystem::path UserDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is used. Otherwise the code uses HOME's .local/share, and
  // without HOME the temporary folder.
  if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
    return std::filesystem::path(dataHome) / "ruziredazo";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "ruziredazo";
  }
  return std::filesystem::temp_directory_path() / "ruziredazo";
}

std::filesystem::path DefaultFolder() {
  std::error_code error;
  // On Linux /proc/self/exe links to the running executable. If it cannot be read or its folder is
  // not writable, the user data folder is used.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && WritableFolder(executable.parent_path())) return executable.parent_path();
  return UserDataFolder();
}

}  // namespace

bool AcrescentarAoLog(const std::filesystem::path& arquivo, std::string_view texto, DateTime quando,
                      const FormatSettings& formatos) noexcept {
  try {
    std::error_code error;
    // A folder that cannot be created shows up as the append below failing, which returns false.
    if (arquivo.has_parent_path())
      std::filesystem::create_directories(arquivo.parent_path(), error);
    // The tail is read before appending, so a new file has no mark and is written in Windows-1252.
    const FileTail tail = ReadTail(arquivo);
    std::string entry = tail.needsLineBreak ? "\r\n" : "";
    entry += Carimbo(quando, formatos);
    entry += ' ';
    entry += WithCrLf(texto);
    entry += "\r\n";
    const std::string bytes = Encode(entry, tail.mark);
    std::ofstream out(arquivo, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after flush becomes the result, so an open, write or flush failure
    // returns false.
    out.flush();
    return static_cast<bool>(out);
  } catch (...) {
    return false;
  }
}

void GravarLog(std::string_view texto) {
  try {
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    // The default folder is chosen again on each call under the lock. An executable folder that
    // stops being writable sends later entries to the user data folder.
    const std::filesystem::path pasta = state.pasta.empty() ? DefaultFolder() : state.pasta;
    AcrescentarAoLog(pasta / kNomeArquivoLog, texto, DateTime::Now(), state.formatos);
  } catch (...) {
    // The log never fails towards its caller; the entry is lost.
  }
}

std::filesystem::path CaminhoDoLog() {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  // Uses the same folder choice as GravarLog, so the path returned is where the next entry goes.
  return (state.pasta.empty() ? DefaultFolder() : state.pasta) / kNomeArquivoLog;
}

void DefinirPastaDoLog(const std::filesystem::path& pasta) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  state.pasta = pasta;
}

void DefinirFormatosDoLog(const FormatSettings& formatos) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  state.formatos = formatos;
}

}  // namespace ruz::base
