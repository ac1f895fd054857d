#pragma once

// The two queries of the reconciliation: sales with their fiscal record (one document, or a
// period) and the item lines of one sale. A failure is written to the processing log and
// swallowed; the query is then closed. Only a failure after which the connection cannot go on
// (FalhaFatal: connection lost, cancelled, time limit) is thrown instead, for the run to end;
// it carries the SQL lines for the caller's log entry.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "db/conexao.h"

namespace ruz::db {

// The store the program reconciles.
inline constexpr int kCodigoLoja = 1;

// The sales the sales query asks for: those of a fiscal model (59 SAT, 65 NFC-e), of a period
// and/or of one document.
struct FiltroDeVendas {
  struct Periodo {
    base::DateTime inicio;  // first day
    base::DateTime fim;     // last day, included whole
  };
  struct Documento {
    std::string chave;
    int numero = 0;
    int serieSAT = 0;  // model 59 only
  };

  int modelo = 0;
  std::optional<Periodo> periodo;
  std::optional<Documento> documento;

  static FiltroDeVendas DoPeriodo(int modelo, base::DateTime inicio, base::DateTime fim) {
    return {modelo, Periodo{inicio, fim}, std::nullopt};
  }
  static FiltroDeVendas DoDocumento(int modelo, std::string chave, int numero, int serieSAT) {
    return {modelo, std::nullopt, Documento{std::move(chave), numero, serieSAT}};
  }
};

// Rebuilds and opens the sales query: the sales of the filter's model, within its period when
// it has one (by emission date, else send date, else cash-register day; both days included
// whole), and for its document when it has one (its key or its number; for model 59 also its
// SAT serial number), in ascending document number.
void GerarSQLCons(Consulta& query, const FiltroDeVendas& filtro);

// Rebuilds and opens the items query: the item lines that are not cancelled of the sale of the
// cash-register day `dataDaVenda` and the control number `controle`, in item order.
void GerarSQLConsProd(Consulta& query, base::DateTime dataDaVenda, int controle);

// ---------------------------------------------------------------------------------------------
// Batched look-ups: many documents (or sales) per statement. Each text has a fixed number of
// parameters, so one prepared statement serves every batch of a run; the values a batch does
// not use are null and match nothing. The texts stay far within Firebird 3's limits (at most
// 1,500 values per IN list, 64 KB of statement text). Unlike GerarSQLCons these fail with the
// client's DatabaseError and leave the query closed: the caller logs the failure.

// Documents (distinct keys and distinct numbers) per batch of the matching pass.
inline constexpr std::size_t kDocumentosPorLote = 500;
// Distinct SAT serial numbers per batch of the matching pass.
inline constexpr std::size_t kSeriesPorLote = 8;
// Sales per batch of item lines of the sweep.
inline constexpr std::size_t kVendasPorLote = 500;

// The sales that may answer a batch of documents: GerarSQLCons's select list, joins, situation
// and store and model restrictions, for the sales whose key is one of `chaves` or whose number
// is one of `numeros` and, for model 59, whose SAT serial number is one of `series`; in
// ascending number. Every row is fetched. At most kDocumentosPorLote keys and numbers and
// kSeriesPorLote serials.
void AbrirConsLote(Consulta& query, int modelo, const std::vector<std::string>& chaves,
                   const std::vector<std::int32_t>& numeros,
                   const std::vector<std::int32_t>& series);

// Prepares AbrirConsLote's statement and gives the most characters a key can have in its
// comparison (the size of the key column; a longer key can equal no sale), if described.
std::optional<unsigned> TamanhoDaChave(Consulta& query, int modelo);

// One sale of a batch of item lines: its cash-register day (its day is sent, as GerarSQLConsProd
// sends it) and control number.
struct VendaProcurada {
  base::DateTime dia;
  std::int32_t controle = 0;
};

// The item lines that are not cancelled of up to kVendasPorLote sales, each sale's lines found
// as GerarSQLConsProd finds them: GerarSQLConsProd's columns (with their columns' types)
// preceded by VENDA_CAI_DATA and VENDA_CONTROLE, sale after sale in the order given, each in
// item order. Every row is fetched.
void AbrirConsProdLote(Consulta& query, const std::vector<VendaProcurada>& vendas);
// Prepares AbrirConsProdLote's statement without running it.
void PrepararConsProdLote(Consulta& query);

// The failed queries of a run, for the processing log. Each failure is written as
// GerarSQLCons writes one ("Erro => <message> | SQL => <every line, each followed by CR LF>"),
// except that a failure identical to the one just before (same message, same SQL) is not
// written again: it is counted, and the entry, written when a different failure comes or at
// Gravar, ends with " (repetido N vezes)".
class RegistroDeFalhas {
 public:
  RegistroDeFalhas() = default;
  RegistroDeFalhas(const RegistroDeFalhas&) = delete;
  RegistroDeFalhas& operator=(const RegistroDeFalhas&) = delete;
  ~RegistroDeFalhas();  // Gravar

  void Registrar(const std::vector<std::string>& linhasSql, const std::string& mensagem);
  // Writes the entry still pending.
  void Gravar() noexcept;
  // The failures registered (repetitions included).
  int Quantidade() const { return quantidade_; }

 private:
  std::string pendente_;
  int repeticoes_ = 0;
  int quantidade_ = 0;
};

// The entry of one failure: "Erro => <message> | SQL => <lines CR LF>".
std::string TextoDaFalha(const std::vector<std::string>& linhasSql, const std::string& mensagem);

}  // namespace ruz::db
