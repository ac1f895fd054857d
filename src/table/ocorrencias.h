#pragma once

// What a complete reading of the XML folder found beside the rows of the comparison table: the
// findings ("ocorrências") that are no rows, and the SAT cancellation receipts, which add no row
// but whose numbers were used. They travel with the comparison table: kept after a run, saved
// with its backup, shown beside its grid.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruz::table {

enum class TipoOcorrencia {
  ArquivoIlegivel,     // a file or archive member that cannot be read or parsed
  ArquivoCompactado,   // an archive that cannot be opened, an archive inside an archive,
                       // a member larger than a document can be
  NaoEhDocumento,      // no fiscal document this program reads
  OutroTipo,           // a document of the other kind of the run, or an NF-e of model 55
  Homologacao,         // a test document (environment 2): not a sale
  ChaveRepetida,       // the same key in more than one file: one row, the others reported
  NumeroRepetido,      // the same number and series under two different keys
  SemDocumento,        // an event or cancellation for a key that no document of the folder holds
  NaoRegistrado,       // an event or voiding without a registered return, or rejected
  SemProtocolo,        // an NFC-e without authorisation that is not in contingency
  Substituicao,        // a cancellation by substitution: the substitute's key
  LimiteInutilizacao,  // voided numbers beyond what one run keeps
};

// The kind as the user reads it ("Arquivo ilegível", ...).
std::string_view NomeDoTipo(TipoOcorrencia tipo);
// The kind as files store it ("ArquivoIlegivel", ...), and back; nothing for an unknown text.
std::string_view CodigoDoTipo(TipoOcorrencia tipo);
std::optional<TipoOcorrencia> TipoDoCodigo(std::string_view codigo);

struct Ocorrencia {
  TipoOcorrencia tipo = TipoOcorrencia::ArquivoIlegivel;
  // The file as the user finds it: its path, or "archive.zip!inner/path.xml" for a member.
  std::string arquivo;
  std::string chave;          // when known
  std::optional<int> numero;  // when known
  std::string texto;          // what happened, in Portuguese

  friend bool operator==(const Ocorrencia&, const Ocorrencia&) = default;
};

// A SAT cancellation receipt: it cancels the receipt of `chaveCancelada` and has a number of its
// own on the device `serieSAT`.
struct CupomDeCancelamento {
  std::string chave;
  std::string chaveCancelada;
  int numero = 0;
  int serieSAT = 0;

  friend bool operator==(const CupomDeCancelamento&, const CupomDeCancelamento&) = default;
};

struct ComplementoDaComparacao {
  std::vector<Ocorrencia> ocorrencias;
  std::vector<CupomDeCancelamento> cuponsDeCancelamento;

  bool Vazio() const { return ocorrencias.empty() && cuponsDeCancelamento.empty(); }
  friend bool operator==(const ComplementoDaComparacao&, const ComplementoDaComparacao&) = default;
};

}  // namespace ruz::table
