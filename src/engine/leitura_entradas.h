#pragma once

// Reading the entries of the XML folder into plain values, apart from the XML table, so that
// files can be read ahead on several threads while the import appends their rows in listing
// order.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/currency.h"
#include "base/date_time.h"
#include "engine/reconciliacao.h"
#include "fiscal/arquivo_texto.h"
#include "fiscal/leitura_em_lote.h"

namespace ruz::fiscal::cfe {
class TCFe;
}
namespace ruz::fiscal::nfe {
class TNFe;
}

namespace ruz::engine {

// The situations of the XML side.
inline constexpr const char* kSituacaoTransmitida = "Transmitida";
inline constexpr const char* kSituacaoCancelada = "Cancelada";
inline constexpr const char* kSituacaoInutilizada = "Inutilizada";
inline constexpr const char* kSituacaoDenegada = "Denegada";
inline constexpr const char* kSituacaoContingencia = "Contingencia";
inline constexpr const char* kSituacaoSemProtocolo = "Sem protocolo";

// The reason a file named as an authorised NFC-e, or told to be one by its content, gives no
// document.
inline constexpr const char* kSemNFe =
    "o arquivo não contém uma NF-e: não há nele um documento completo, de <NFe> a </NFe> "
    "(arquivo vazio, cortado ou de outro tipo)";

// One item line of an authorised NFC-e, as the XML table takes it.
struct ItemLido {
  int codigo = 0;  // the product code when it is a decimal integer, otherwise 0
  std::string cfop;
  std::string cstCsosn;  // ICMS situation: the CSOSN under the Simples Nacional, else the CST
  base::Currency bruto;
  base::Currency acrescimo;
  base::Currency desconto;
};

// A CF-e SAT receipt or an authorised NFC-e.
struct DocumentoLido {
  std::string chave;
  base::Currency valor;
  base::DateTime dataEmissao;  // the day
  base::DateTime horaEmissao;  // the time of day
  int numero = 0;
  std::optional<int> serieSAT;          // CF-e only
  std::optional<std::string> situacao;  // classic reading: NFC-e only, "Transmitida"
  std::vector<ItemLido> itens;          // NFC-e with item lines only
};

// A cancellation file: the key its name starts with.
struct CancelamentoLido {
  std::string chave;
};

// A voiding record: the request's digits, the protocol and the range as written.
struct InutilizacaoLida {
  std::string chave;
  std::string protocolo;
  int inicial = 0;
  int final = 0;
};

// An entry that is not read in this mode (NFC-e mode, a name of no known kind).
struct EntradaIgnorada {};

using ConteudoEntrada =
    std::variant<EntradaIgnorada, DocumentoLido, CancelamentoLido, InutilizacaoLida>;

// Reads entries of one folder. Keeps its document models between files, as the window's fiscal
// components do; one reader serves one thread.
class LeitorDeEntradas {
 public:
  // `caminhoPasta` ends with the path separator.
  LeitorDeEntradas(std::string caminhoPasta, TipoXML tipo, bool incluirProdutos);
  ~LeitorDeEntradas();
  LeitorDeEntradas(const LeitorDeEntradas&) = delete;
  LeitorDeEntradas& operator=(const LeitorDeEntradas&) = delete;

  // Reads together the files of the entries `nomes` that are read as documents (the NF-e of an
  // NFC-e run, the CF-e of a SAT run), for Tamanho and Ler to take them from memory; they must be
  // asked for before the next call.
  void Preparar(std::span<const std::string> nomes);

  // The size of the entry `nome` as far as it is known before reading it, for the bytes read at
  // the same time: a document's file is opened now (Ler then reads it), a voiding file is asked
  // its size; 0 for the entries whose name alone tells what they hold, and for a file that cannot
  // be opened (Ler fails with the reason).
  std::uint64_t Tamanho(const std::string& nome);

  // What the entry `nome` holds. Fails with the reader's or the file's error, whose message
  // the import shows.
  ConteudoEntrada Ler(const std::string& nome);

 private:
  struct Modelos;
  std::string caminhoPasta_;
  fiscal::TPasta pasta_;
  fiscal::TLeituraEmLote lote_;
  // Bytes taken from lote_ on their way to aberto_.
  std::string lidos_;
  // The file Tamanho opened, and its entry's name.
  fiscal::TArquivoAberto aberto_;
  std::string nomeAberto_;
  TipoXML tipo_;
  bool incluirProdutos_;
  std::unique_ptr<Modelos> modelos_;
};

// What reading one entry gave: its content, or the message of the error that stopped it.
struct ResultadoLeitura {
  ConteudoEntrada conteudo;
  std::optional<std::string> erro;
};

// One entry read, its error caught.
ResultadoLeitura LerCapturando(LeitorDeEntradas& leitor, const std::string& nome);

// The product code of an item as a decimal integer (an optional sign and digits, within the
// 32-bit range); 0 for anything else.
int CodigoDoProduto(std::string_view cProd);

// The values the XML table takes from a CF-e SAT receipt (no situation).
DocumentoLido DocumentoDoCFe(const fiscal::cfe::TCFe& cfe);
// The values the XML table takes from an NF-e (no situation): the key is characters 4 to 47 of
// its Id, and with `incluirProdutos` every item line (a document without any fails, on its first
// item).
DocumentoLido DocumentoDaNFe(const fiscal::nfe::TNFe& nfe, bool incluirProdutos);

// Characters (code points) of UTF-8 text from the 1-based position `inicio`, at most
// `quantidade` of them: the cut the import makes in keys, ids and names.
std::string Trecho(std::string_view texto, std::size_t inicio, std::size_t quantidade);

}  // namespace ruz::engine
