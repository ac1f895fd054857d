/*
 * Writes a ZIP archive with libarchive's write API. A single writer is opened in ZIP format on the
 * target file. Each member then gets an entry header carrying its path, byte count, regular-file
 * type and 0644 permissions, followed by its bytes. Closing the writer finishes the archive. Any
 * failing step throws a runtime_error carrying libarchive's own message.
 */
#include "demo/zip_demo.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

namespace ruz::demo {

void GravarZip(const std::filesystem::path& arquivo, const std::vector<MembroDemo>& membros) {
  // The custom deleter frees the writer on every exit path, including when falhar throws partway
  // through.
  const std::unique_ptr<struct archive, int (*)(struct archive*)> zip(archive_write_new(),
                                                                      archive_write_free);
  const auto falhar = [&zip, &arquivo]() {
    throw std::runtime_error("Não foi possível gravar " + arquivo.string() + ": " +
                             archive_error_string(zip.get()));
  };
  if (archive_write_set_format_zip(zip.get()) != ARCHIVE_OK ||
      archive_write_open_filename(zip.get(), arquivo.c_str()) != ARCHIVE_OK) {
    falhar();
  }
  for (const auto& [nome, bytes] : membros) {
    const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entrada(archive_entry_new(),
                                                                           archive_entry_free);
    archive_entry_set_pathname(entrada.get(), nome.c_str());
    // The declared size must match the bytes written next; a shorter write fails the check below.
    archive_entry_set_size(entrada.get(), static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(entrada.get(), AE_IFREG);
    archive_entry_set_perm(entrada.get(), 0644);
    if (archive_write_header(zip.get(), entrada.get()) != ARCHIVE_OK ||
        archive_write_data(zip.get(), bytes.data(), bytes.size()) !=
            static_cast<la_ssize_t>(bytes.size())) {
      falhar();
    }
  }
  // The archive is incomplete until it is closed, so a failed close is reported like any other
  // write error.
  if (archive_write_close(zip.get()) != ARCHIVE_OK) falhar();
}

}  // namespace ruz::demo
