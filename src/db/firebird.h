#pragma once

// A thin RAII layer over the Firebird client's object-oriented API: attachment, transaction,
// prepared statement with named parameters, and cursor. Every client failure becomes a
// DatabaseError carrying the client's own formatted message. Text crosses this layer as UTF-8;
// the connection character set is WIN1252, the code page of the point-of-sale databases.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/currency.h"
#include "base/date_time.h"

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace ruz::db {

class DatabaseError : public std::runtime_error {
 public:
  // `gdsCode` is the first error code of the client's status (0 when the error is ours).
  explicit DatabaseError(const std::string& message, std::intptr_t gdsCode = 0)
      : std::runtime_error(message), gdsCode_(gdsCode) {}
  std::intptr_t GdsCode() const { return gdsCode_; }

 private:
  std::intptr_t gdsCode_;
};

// A failure after which the connection cannot go on: the run ends at once instead of going on
// row by row.
class FalhaFatal : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
  // The SQL lines of the query that failed, for its log entry (Consulta sets them).
  const std::vector<std::string>& Sql() const { return sql_; }
  void DefinirSql(std::vector<std::string> sql) { sql_ = std::move(sql); }

 private:
  std::vector<std::string> sql_;
};

// The connection to the database was lost during an operation (network error, server shut
// down, attachment shut down). An attach that fails is a plain DatabaseError.
class ConexaoPerdida : public FalhaFatal {
 public:
  using FalhaFatal::FalhaFatal;
};

// The operation was cancelled because the user asked to stop (Conexao::SetVigilancia).
class OperacaoCancelada : public FalhaFatal {
 public:
  using FalhaFatal::FalhaFatal;
};

// The server did not answer within the time limit (Conexao::SetVigilancia).
class TempoEsgotado : public FalhaFatal {
 public:
  using FalhaFatal::FalhaFatal;
};

// The user name and password the client sends; never logged, never shown.
struct Credentials {
  std::string user;
  std::string password;
};

struct TransactionOptions {
  enum class Isolation { kReadCommitted, kSnapshot };
  Isolation isolation = Isolation::kReadCommitted;
  bool recordVersion = true;  // read committed: see the latest committed version of a row
  bool wait = false;          // false: fail at once on a lock conflict
  bool readOnly = true;

  // Read committed, record version, no wait, read-only: what the program reads with.
  static TransactionOptions ReadOnlyReadCommitted() { return {}; }
  // Read committed, record version, no wait, read-write: for building test and demo databases.
  static TransactionOptions ReadWrite() {
    TransactionOptions options;
    options.readOnly = false;
    return options;
  }
};

struct CreateOptions {
  int dialect = 3;
  int pageSize = 8192;
  std::string defaultCharset = "WIN1252";
};

class Attachment;
class Statement;

class Transaction {
 public:
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&& other) noexcept;
  ~Transaction();  // rolls back a transaction still active

  void Commit();
  void Rollback();
  // Ends the transaction without failing: rollback, or just releases it when that fails.
  void End() noexcept;

 private:
  friend class Attachment;
  friend class Statement;
  explicit Transaction(Firebird::ITransaction* handle) : handle_(handle) {}
  Firebird::ITransaction* handle_ = nullptr;
};

// A column's value as its type gives it: null; text (UTF-8); an integer (exact numbers without
// decimals, booleans as 0 or 1); a currency amount (exact numbers with decimals, floating-point
// numbers); a date-time (dates, times and timestamps, as a day count).
using Valor =
    std::variant<std::monostate, std::string, std::int64_t, base::Currency, base::DateTime>;

// The column list of a result; reads the values of one row held in the client's message form.
class ResultColumns {
 public:
  struct Column {
    std::string name;  // the column's alias, as the select list names it
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
  };

  explicit ResultColumns(std::vector<Column> columns, unsigned messageLength)
      : columns_(std::move(columns)), messageLength_(messageLength) {}

  std::size_t Count() const { return columns_.size(); }
  const Column& At(std::size_t index) const { return columns_[index]; }
  unsigned MessageLength() const { return messageLength_; }
  // The first column of that name, regardless of letter case.
  std::optional<std::size_t> Find(std::string_view name) const;

  // Typed values only; showing or storing them as text is the caller's business. A null column
  // reads as empty text, 0 or day 0; text as UTF-8 (fixed-length text without its trailing
  // blanks). A value that cannot be read as asked fails with base::ConversionError.
  bool IsNull(const unsigned char* row, std::size_t index) const;
  // The column's value as its type gives it (see Valor).
  Valor Value(const unsigned char* row, std::size_t index) const;
  // A text column's text; any other column fails.
  std::string AsText(const unsigned char* row, std::size_t index) const;
  std::int64_t AsInteger(const unsigned char* row, std::size_t index) const;
  base::Currency AsCurrency(const unsigned char* row, std::size_t index) const;
  base::DateTime AsDateTime(const unsigned char* row, std::size_t index) const;

 private:
  std::vector<Column> columns_;
  unsigned messageLength_;
};

// An open result; fetches rows into the caller's buffer of ResultColumns::MessageLength bytes.
class Cursor {
 public:
  Cursor(Cursor&& other) noexcept;
  Cursor& operator=(Cursor&& other) noexcept;
  ~Cursor();

  // Copies the next row into `row`; false past the last one.
  bool Fetch(unsigned char* row);
  void Close() noexcept;

 private:
  friend class Statement;
  Cursor(Firebird::IResultSet* handle, Statement* owner) : handle_(handle), owner_(owner) {}
  Firebird::IResultSet* handle_ = nullptr;
  Statement* owner_ = nullptr;
};

// A prepared statement. Parameters are written in the SQL text as ":NAME" (outside literals,
// quoted names and comments) and set by name, letter case ignored; a name used twice fills
// both places. A parameter keeps its value until it is set again or ClearParameters.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  ~Statement();

  const std::string& Sql() const { return sql_; }
  // The parameter names in order of first use, upper case.
  std::vector<std::string> ParameterNames() const;
  // The most characters a text parameter takes, as the server describes it (the length of the
  // column it is compared with); none for a parameter that is not text.
  std::optional<unsigned> ParameterTextLength(std::string_view name);
  bool HasOpenCursor() const { return openCursor_ != nullptr; }

  void SetNull(std::string_view name);
  void SetInteger(std::string_view name, std::int64_t value);
  void SetText(std::string_view name, std::string_view utf8);
  void SetCurrency(std::string_view name, base::Currency value);
  void SetDouble(std::string_view name, double value);
  // A date-time, sent as a timestamp (a DATE parameter keeps the day).
  void SetDateTime(std::string_view name, base::DateTime value);
  // A day at 00:00.
  void SetDate(std::string_view name, base::DateTime value);
  // The last instant the database can hold of that day (23:59:59.9999).
  void SetEndOfDay(std::string_view name, base::DateTime value);
  void ClearParameters();

  // Runs a statement that returns no rows.
  void Execute(Transaction& transaction);
  // Runs a SELECT; one cursor at a time per statement.
  Cursor Open(Transaction& transaction);
  const ResultColumns& Columns() const { return *columns_; }
  std::shared_ptr<const ResultColumns> SharedColumns() const { return columns_; }

 private:
  friend class Attachment;
  friend class Cursor;
  struct Parameter;
  Statement(Firebird::IStatement* handle, std::string sql, std::vector<std::string> names);
  Parameter& Find(std::string_view name);
  std::size_t IndexOf(std::string_view name) const;
  void DescribeColumns();
  void BuildInputMessage();
  void Release() noexcept;

  Firebird::IStatement* handle_ = nullptr;
  std::string sql_;
  std::vector<std::string> positionNames_;  // the name of each '?' in order
  std::vector<std::unique_ptr<Parameter>> parameters_;
  std::vector<std::size_t> positionParameters_;  // the parameter of each '?'
  std::unordered_map<std::string, std::size_t> parameterIndex_;
  Firebird::IMessageMetadata* inputMetadata_ = nullptr;  // built for the values' kinds
  std::string inputKinds_;                               // the kinds it was built for
  std::vector<unsigned char> inputBuffer_;
  Firebird::IMessageMetadata* outputMetadata_ = nullptr;
  std::shared_ptr<const ResultColumns> columns_;
  Cursor* openCursor_ = nullptr;
};

class Attachment {
 public:
  // Attaches to a database by the name the client understands: a local path (embedded engine),
  // "host:path" or "host/port:path" (a server). The SQL dialect is read from the database.
  // `connectTimeoutSeconds` (when above 0) bounds the wait for a server to accept the
  // connection. Fails with DatabaseError (never ConexaoPerdida).
  static Attachment Attach(const std::string& databaseName, const Credentials& credentials,
                           int connectTimeoutSeconds = 0);
  // Creates a new database (embedded engine, or a server when the name says so).
  static Attachment Create(const std::string& databaseName, const Credentials& credentials,
                           const CreateOptions& options);

  Attachment(Attachment&& other) noexcept;
  Attachment& operator=(Attachment&& other) noexcept;
  ~Attachment();  // detaches, ignoring a failure

  int Dialect() const { return dialect_; }
  Transaction StartTransaction(const TransactionOptions& options);
  // Runs one statement without parameters and rows (DDL, DML).
  void Execute(Transaction& transaction, std::string_view sql);
  Statement Prepare(Transaction& transaction, std::string_view sql);
  void Detach();
  // Detaches without failing (releases the handle when the detach fails).
  void Close() noexcept;
  // From any thread, while another one waits in a call on this attachment: asks the server to
  // cancel the operation under way (the call fails), or with `abort`, closes the connection at
  // once (for a server that does not answer). Never fails.
  void CancelOperation(bool abort) noexcept;

 private:
  explicit Attachment(Firebird::IAttachment* handle);
  Firebird::IAttachment* handle_ = nullptr;
  int dialect_ = 3;
};

// "SELECT :A, ':B'" -> "SELECT ?, ':B'" with the names ["A"], upper case; literals, quoted
// names and comments are left as they are, and "::X" becomes ":X" (a PSQL variable inside an
// EXECUTE BLOCK, not a parameter).
struct TranslatedSql {
  std::string sql;
  std::vector<std::string> names;
};
TranslatedSql TranslateNamedParameters(std::string_view sql);

}  // namespace ruz::db
