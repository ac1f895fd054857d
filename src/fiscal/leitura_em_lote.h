#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fiscal/arquivo_texto.h"

namespace ruz::fiscal {

// Reads several whole files of one folder with a handful of system calls for all of them (through
// the kernel's submission ring, io_uring), instead of four for each: a month's folder holds tens
// of thousands of small documents, and opening, sizing, reading and closing them one by one costs
// as much as reading what they say.
//
// Only what is plainly a regular file of at most kTamanhoMaximoArquivo bytes, read whole, is
// kept. Anything else (a file that cannot be opened or asked its size, a folder, a pipe, a device,
// a socket, a file that changed size while read, more bytes than the batch takes) is left alone,
// for TArquivoAberto to open as usual, which gives the same bytes or the failure with its usual
// message. A pipe or a device is never read here. Where the system offers no ring (an old kernel,
// or one that forbids it), nothing is kept and every file goes the usual way.
class TLeituraEmLote {
 public:
  // At most this many files are read at a time, and at most this many bytes.
  static constexpr std::size_t kArquivosPorLote = 32;
  static constexpr std::uint64_t kBytesPorLote = std::uint64_t{4} * 1024 * 1024;

  // For the files of `pasta` (which must outlive it), named relative to it.
  explicit TLeituraEmLote(const TPasta& pasta);
  // For files named by their whole paths.
  TLeituraEmLote();
  ~TLeituraEmLote();
  TLeituraEmLote(const TLeituraEmLote&) = delete;
  TLeituraEmLote& operator=(const TLeituraEmLote&) = delete;

  // Whether this system lets files be read this way.
  static bool Disponivel();

  // Reads the files named (at most kArquivosPorLote of them), in place of those of the previous
  // call. Never throws.
  void Ler(std::span<const std::string* const> nomes);

  // Moves the bytes of the file `nome` of the last Ler into `bytes` (whose memory is taken for a
  // later file in exchange); false when that file was not read here.
  bool Tomar(const std::string& nome, std::string& bytes);

 private:
  struct Anel;
  struct Arquivo {
    const std::string* nome = nullptr;
    int descritor = -1;
    bool regular = false;  // a regular file small enough
    bool lido = false;
    std::string bytes;
  };

  // Where the names start from: the folder's descriptor and path, or the current folder.
  int descritorDaPasta_;
  std::size_t tamanhoDoCaminho_;
  std::unique_ptr<Anel> anel_;  // null when the system offers none
  std::vector<Arquivo> arquivos_;
};

}  // namespace ruz::fiscal
