#pragma once

// The connection to the point-of-sale database and the queries that read through it, in the
// manner of the program's data components: a query is built line by line with named
// parameters, opened (which connects when needed), walked row by row and read by column name.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/currency.h"
#include "base/date_time.h"
#include "db/firebird.h"

namespace ruz::db {

class Consulta;

// The connection `ibdConexao` with its default transaction `ibtPrincipal` (read committed,
// record version, no wait, read-only). It opens on the first query opened while it is closed;
// Disconnect closes its queries, ends the transaction and detaches.
class Conexao {
 public:
  // The name a new connection holds; the before-connect step always replaces it.
  static constexpr const char* kNomeInicial = "C:\\VelmorWin\\Dados\\VELMOR.FDB";

  explicit Conexao(Credentials credentials);
  Conexao(const Conexao&) = delete;
  Conexao& operator=(const Conexao&) = delete;
  ~Conexao();

  // `ibdConexaoBeforeConnect`: gives the database name right before every connect (the
  // current text of the window's database field).
  void SetBeforeConnect(std::function<std::string()> nomeDoBanco);
  const std::string& DatabaseName() const { return databaseName_; }

  // Watches every operation of the connection from a thread of its own while it is connected:
  // when `*cancelar` becomes true while an operation waits on the database, the operation is
  // cancelled and fails with OperacaoCancelada; when an operation has had no answer for
  // `limite`, it is cancelled and fails with TempoEsgotado. A server that does not answer the
  // cancel within a third of a second has its connection closed. Once interrupted, every later
  // failure of the connection is reported the same way. `limite` (0: none) also bounds the
  // wait for a server to accept the connection. Takes effect from the next Connect.
  void SetVigilancia(const std::atomic<bool>* cancelar, std::chrono::milliseconds limite);
  // From now on the watch and the queries ignore the cancel flag, which may then go; the time
  // limit still holds.
  void EsquecerCancelamento();

  void Connect();
  void Disconnect() noexcept;
  bool Connected() const { return attachment_.has_value(); }
  // The SQL dialect of the connected database (1 or 3).
  int Dialect() const;

  // The statements run (opened) on this connection since it was made, for the benchmarks.
  std::uint64_t ComandosExecutados() const { return comandosExecutados_; }

  // For checks and tools; fail when not connected.
  Attachment& Anexo();
  Transaction& ibtPrincipal();

 private:
  friend class Consulta;
  // A prepared statement for this text, prepared once per connection and reused; one with a
  // cursor open elsewhere is not lent twice.
  Statement& StatementFor(const std::string& sql);
  void Register(Consulta* consulta);
  void Unregister(Consulta* consulta);
  // Whether the flag given to SetVigilancia is set.
  bool CancelamentoPedido() const { return cancelar_ != nullptr && cancelar_->load(); }

  class Vigia;
  // Marks one operation on the database for the watch (nested ones count once).
  class Operacao {
   public:
    explicit Operacao(Conexao& conexao);
    ~Operacao();
    Operacao(const Operacao&) = delete;
    Operacao& operator=(const Operacao&) = delete;

   private:
    Vigia* vigia_;
  };
  // Throws OperacaoCancelada or TempoEsgotado instead of `erro` when the watch interrupted the
  // connection; returns otherwise.
  void RelancarSeInterrompida() const;

  Credentials credentials_;
  std::function<std::string()> beforeConnect_;
  std::string databaseName_ = kNomeInicial;
  std::optional<Attachment> attachment_;
  std::optional<Transaction> transaction_;
  std::multimap<std::string, std::unique_ptr<Statement>> statements_;
  std::vector<Consulta*> consultas_;
  std::uint64_t comandosExecutados_ = 0;
  const std::atomic<bool>* cancelar_ = nullptr;
  std::chrono::milliseconds limite_{0};
  std::unique_ptr<Vigia> vigia_;
};

// One column of a query's current row, read as a typed value (ResultColumns). Reading a column
// of an open query with no rows gives null (empty text, 0).
class Campo {
 public:
  const std::string& Name() const;
  bool IsNull() const;
  Valor Value() const;
  // A text column's text (empty for null); any other column fails with base::ConversionError.
  std::string AsText() const;
  std::int64_t AsInteger() const;
  base::Currency AsCurrency() const;
  base::DateTime AsDateTime() const;

 private:
  friend class Consulta;
  Campo(const Consulta& consulta, std::size_t index) : consulta_(&consulta), index_(index) {}
  const Consulta* consulta_;
  std::size_t index_;
};

// A query (`ibqVendas`, `ibqProdutos`) on a connection.
class Consulta {
 public:
  explicit Consulta(Conexao& conexao);
  Consulta(const Consulta&) = delete;
  Consulta& operator=(const Consulta&) = delete;
  ~Consulta();

  // The SQL text, one line at a time; it is sent as the lines joined with line breaks.
  void ClearSql();
  void AddLine(std::string_view line);
  const std::vector<std::string>& SqlLines() const { return lines_; }
  std::string SqlText() const;

  // Parameter values by name, kept until the SQL text is cleared.
  void SetParamNull(std::string_view name);
  void SetParamInteger(std::string_view name, std::int64_t value);
  void SetParamText(std::string_view name, std::string_view utf8);
  // The day of `value` (00:00).
  void SetParamDate(std::string_view name, base::DateTime value);
  // The day of `value` up to its last instant, for the end of an inclusive period.
  void SetParamEndOfDay(std::string_view name, base::DateTime value);

  // Connects when needed and prepares the text (once per connection) without running it.
  void Prepare();
  // The most characters the text parameter `name` takes, as the server describes it (the size
  // of the column it is compared with); none when it is not text. Prepares first.
  std::optional<unsigned> ParamTextLength(std::string_view name);

  // Connects when needed, prepares the text (once per connection) and runs it. On return the
  // first row, if any, is fetched. Fails with DatabaseError; the query then stays closed.
  void Open();
  // Closes without failing; the row count becomes 0 and there are no columns.
  void Close() noexcept;
  bool Active() const { return columns_ != nullptr; }

  // Rows fetched so far; after FetchAll, every row of the result.
  std::size_t RowCount() const { return rowCount_; }
  // Fetches the rest of the result. Fetching a row (here, in Next and in Open) fails with
  // OperacaoCancelada once the cancel flag of the connection's watch is set.
  void FetchAll();
  // Moving on a closed query fails with DatabaseError.
  void First();
  void Next();
  // Makes the row at `index` (from 0, among the rows fetched so far) the current one.
  void MoveTo(std::size_t index);
  std::size_t CurrentIndex() const { return current_; }
  // True past the last row, on an empty result and on a closed query.
  bool Eof() const;

  std::size_t FieldCount() const;
  // The first column of that name, letter case ignored; fails with DatabaseError when the
  // query has no such column (a closed query has none).
  Campo FieldByName(std::string_view name) const;

 private:
  friend class Campo;
  friend class Conexao;
  struct EndOfDay {
    base::DateTime day;
  };
  struct Date {
    base::DateTime day;
  };
  using ParamValue = std::variant<std::monostate, std::int64_t, std::string, Date, EndOfDay>;

  void Put(std::string_view name, ParamValue value);
  // Inside a handler of DatabaseError: throws the watch's interruption instead, or the error
  // itself; a FalhaFatal carries this query's SQL lines.
  [[noreturn]] void Relancar() const;
  bool FetchOne();
  const unsigned char* CurrentRow() const;  // nullptr on an empty result

  Conexao& conexao_;
  std::vector<std::string> lines_;
  std::vector<std::pair<std::string, ParamValue>> params_;
  std::unordered_map<std::string, std::size_t> paramIndex_;  // name -> position in params_

  Statement* statement_ = nullptr;
  std::optional<Cursor> cursor_;
  std::shared_ptr<const ResultColumns> columns_;
  std::vector<unsigned char> rows_;  // fetched rows, one message after another
  std::size_t rowCount_ = 0;
  std::size_t current_ = 0;
  bool eof_ = true;
};

}  // namespace ruz::db
