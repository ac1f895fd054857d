#pragma once

// Complete reading of one document (a file or an archive member): what it is, told by its
// content, and the plain values the import takes from it. Apart from the XML table, so that
// documents can be read ahead on several threads.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/leitura_entradas.h"
#include "engine/origens.h"
#include "engine/reconciliacao.h"
#include "table/ocorrencias.h"

namespace ruz::engine {

// An authorised, denied, contingency or unprotocolled NFC-e, or a CF-e SAT receipt.
struct DocumentoCompleto {
  // Taken as classic reading takes it, with its situation on the XML side.
  DocumentoLido documento;
  // The keys the file itself writes (the Id, the protocol's), which events may name when the
  // key worked out again from the document's data differs from them.
  std::vector<std::string> chavesEscritas;
  // The NFC-e series, or the SAT device's serial number.
  int serie = 0;
  // The authority answered (authorised, denied or cancelled): preferred to a copy without an
  // answer when the same key is in two files.
  bool comResposta = false;
};

// A registered cancellation (event, old-layout cancellation, SAT cancellation receipt).
struct CancelamentoDeChave {
  std::string chave;
  // A cancellation by substitution: the substitute document's key.
  std::string chaveSubstituta;
};

struct LidoCompleto {
  // Usually one; a file may hold several NF-e.
  std::vector<DocumentoCompleto> documentos;
  // The keys of documents read and left out (tests, another model), already reported: a
  // cancellation of one of them is no news.
  std::vector<std::string> chavesExcluidas;
  std::vector<CancelamentoDeChave> cancelamentos;
  std::optional<InutilizacaoLida> inutilizacao;
  std::optional<table::CupomDeCancelamento> cupomDeCancelamento;
  // Findings about this document; their file is already named.
  std::vector<table::Ocorrencia> ocorrencias;
};

// Reads the documents of a listing. Keeps its document models and buffers between documents;
// one reader serves one thread.
class LeitorCompleto {
 public:
  LeitorCompleto(TipoXML tipo, bool incluirProdutos);
  ~LeitorCompleto();
  LeitorCompleto(const LeitorCompleto&) = delete;
  LeitorCompleto& operator=(const LeitorCompleto&) = delete;

  // Reads together the files (not the archive members) among `origens`, for Tamanho and Ler to
  // take them from memory; they must be asked for before the next call.
  void Preparar(std::span<const Origem> origens);

  // The size in bytes of what Ler will read of `origem`, as far as it is known before reading
  // (0 when it is not): a file is opened here and read by the Ler that follows. Never throws.
  std::uint64_t Tamanho(const Origem& origem);
  // Never throws: what cannot be read becomes a finding.
  LidoCompleto Ler(const Origem& origem);

 private:
  struct Modelos;
  TipoXML tipo_;
  bool incluirProdutos_;
  std::unique_ptr<Modelos> modelos_;
};

}  // namespace ruz::engine
