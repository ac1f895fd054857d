/*
 * Runs SQL queries against a Firebird attachment, under an optional watch that interrupts
 * cancelled or slow work. Conexao attaches on first use, holds one read-only read-committed
 * transaction and reuses prepared statements by SQL text. Consulta collects SQL lines and named
 * parameters, opens a cursor and keeps every fetched row in one buffer, so it can move back to
 * earlier rows; Campo reads one column of the current row. Each server call runs inside an
 * Operacao, which the Vigia thread times and cancels. A resulting error is then rethrown as
 * OperacaoCancelada or TempoEsgotado.
 */
#include "db/conexao.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/ascii.h"
#include "base/processing_log.h"

namespace ruz::db {
namespace {

std::string ConsultaFechada() {
  return "A consulta ao banco de dados está fechada porque falhou; o motivo está no LOG do "
         "processamento (" +
         base::CaminhoDoLog().string() +
         "). Verifique o caminho do banco de dados e tente de novo.";
}

constexpr const char* kMensagemCancelado = "O processamento foi cancelado.";

using Relogio = std::chrono::steady_clock;
// How long a server may take to answer a cancel before its connection is closed.
constexpr std::chrono::milliseconds kEsperaDoCancelamento{300};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Conexao

// The watch of a connection's operations (SetVigilancia).
class Conexao::Vigia {
 public:
  enum class Motivo { kNenhum, kCancelamento, kTempo };

  Vigia(Attachment& anexo, const std::atomic<bool>* cancelar, std::chrono::milliseconds limite)
      : anexo_(anexo), cancelar_(cancelar), limite_(limite), thread_([this] { Vigiar(); }) {}
  // The stop flag is set under the lock before notifying, so the thread cannot miss it, and the
  // thread is joined before the members it reads are destroyed.
  ~Vigia() {
    {
      std::lock_guard lock(mutex_);
      parar_ = true;
    }
    sinal_.notify_all();
    thread_.join();
  }

  void Comecar() {
    std::lock_guard lock(mutex_);
    // Operations nest, and only the outermost one starts the clock, so an inner call does not
    // restart the time limit.
    if (profundidade_++ == 0) inicio_ = Relogio::now();
  }
  void Terminar() {
    std::lock_guard lock(mutex_);
    --profundidade_;
  }
  void EsquecerCancelamento() {
    std::lock_guard lock(mutex_);
    cancelar_ = nullptr;
  }
  Motivo MotivoDaInterrupcao() {
    std::lock_guard lock(mutex_);
    return motivo_;
  }

 private:
  void Vigiar() {
    // Wakes every 20 ms or on stop; nothing is checked while no operation is under way.
    std::unique_lock lock(mutex_);
    while (!parar_) {
      sinal_.wait_for(lock, std::chrono::milliseconds(20));
      if (parar_ || profundidade_ == 0) continue;
      const auto agora = Relogio::now();
      // The first reason found is kept and never cleared. Cancellation is checked before the time
      // limit, a zero limit means no limit, and CancelOperation(false) is sent once.
      if (motivo_ == Motivo::kNenhum) {
        if (cancelar_ != nullptr && cancelar_->load()) {
          motivo_ = Motivo::kCancelamento;
        } else if (limite_.count() > 0 && agora - inicio_ >= limite_) {
          motivo_ = Motivo::kTempo;
        }
        if (motivo_ != Motivo::kNenhum) {
          pedido_ = agora;
          anexo_.CancelOperation(false);
        }
      } else if (!abortado_ && agora - pedido_ >= kEsperaDoCancelamento) {
        abortado_ = true;
        anexo_.CancelOperation(true);
      }
    }
  }

  Attachment& anexo_;
  const std::atomic<bool>* cancelar_;
  std::chrono::milliseconds limite_;
  std::mutex mutex_;
  std::condition_variable sinal_;
  bool parar_ = false;
  int profundidade_ = 0;
  Relogio::time_point inicio_;
  Motivo motivo_ = Motivo::kNenhum;
  Relogio::time_point pedido_;
  bool abortado_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

Conexao::Operacao::Operacao(Conexao& conexao) : vigia_(conexao.vigia_.get()) {
  if (vigia_ != nullptr) vigia_->Comecar();
}

Conexao::Operacao::~Operacao() {
  if (vigia_ != nullptr) vigia_->Terminar();
}

void Conexao::RelancarSeInterrompida() const {
  // Turns an interrupted operation into its own exception, so the DatabaseError caused by the
  // cancel is reported as a cancellation or a timeout. Without a watch or a reason it returns, and
  // the caller rethrows the original error.
  if (!vigia_) return;
  switch (vigia_->MotivoDaInterrupcao()) {
    case Vigia::Motivo::kNenhum:
      return;
    case Vigia::Motivo::kCancelamento:
      throw OperacaoCancelada(kMensagemCancelado);
    case Vigia::Motivo::kTempo: {
      // Milliseconds round up to whole seconds: 1500 ms is reported as 2 seconds.
      const long long segundos = (limite_.count() + 999) / 1000;
      throw TempoEsgotado("O banco de dados \"" + databaseName_ + "\" não respondeu em " +
                          std::to_string(segundos) + (segundos == 1 ? " segundo" : " segundos") +
                          "; o processamento foi interrompido. Verifique se o servidor Firebird "
                          "está funcionando e se a rede até ele responde.");
    }
  }
}

Conexao::Conexao(Credentials credentials) : credentials_(std::move(credentials)) {}

Conexao::~Conexao() {
  Disconnect();
}

void Conexao::SetBeforeConnect(std::function<std::string()> nomeDoBanco) {
  beforeConnect_ = std::move(nomeDoBanco);
}

void Conexao::SetVigilancia(const std::atomic<bool>* cancelar, std::chrono::milliseconds limite) {
  cancelar_ = cancelar;
  limite_ = limite;
}

void Conexao::EsquecerCancelamento() {
  // Both copies of the pointer are cleared: the one a later Connect would hand to a new watch, and
  // the running watch's own.
  cancelar_ = nullptr;
  if (vigia_) vigia_->EsquecerCancelamento();
}

void Conexao::Connect() {
  // Calling Connect again while connected does nothing; the database name is asked for only when
  // an attach really happens.
  if (Connected()) return;
  if (beforeConnect_) databaseName_ = beforeConnect_();
  const int segundos = static_cast<int>((limite_.count() + 999) / 1000);
  Attachment attachment = Attachment::Attach(databaseName_, credentials_, segundos);
  Transaction transaction =
      attachment.StartTransaction(TransactionOptions::ReadOnlyReadCommitted());
  // The members are set only after both the attach and the transaction succeeded, so on a failure
  // attachment_ and transaction_ stay empty.
  attachment_.emplace(std::move(attachment));
  transaction_.emplace(std::move(transaction));
  // A watch runs only when there is a flag to read or a time limit.
  if (cancelar_ != nullptr || limite_.count() > 0) {
    vigia_ = std::make_unique<Vigia>(*attachment_, cancelar_, limite_);
  }
}

void Conexao::Disconnect() noexcept {
  // Open queries are closed first, which drops their cursors before the statements and the
  // transaction they use go away.
  for (Consulta* consulta : consultas_) consulta->Close();
  {
    // Dropping the statements and committing run as a watched operation, so a stuck server can be
    // cancelled here too.
    Operacao operacao(*this);
    statements_.clear();
    if (transaction_) {
      try {
        transaction_->Commit();
      } catch (...) {
        // A failed commit falls back to End, so the transaction is finished either way.
        transaction_->End();
      }
      transaction_.reset();
    }
  }
  // The watch is stopped before the attachment it cancels is closed.
  vigia_.reset();
  if (attachment_) {
    attachment_->Close();
    attachment_.reset();
  }
}

int Conexao::Dialect() const {
  if (!attachment_) throw DatabaseError("A conexão com o banco de dados está fechada.");
  return attachment_->Dialect();
}

Attachment& Conexao::Anexo() {
  if (!attachment_) throw DatabaseError("A conexão com o banco de dados está fechada.");
  return *attachment_;
}

Transaction& Conexao::ibtPrincipal() {
  if (!transaction_) throw DatabaseError("A conexão com o banco de dados está fechada.");
  return *transaction_;
}

Statement& Conexao::StatementFor(const std::string& sql) {
  // Several statements may share one SQL text, and one with an open cursor belongs to another
  // query. So a free one is reused, or else a new one is prepared.
  const auto [begin, end] = statements_.equal_range(sql);
  for (auto it = begin; it != end; ++it) {
    if (!it->second->HasOpenCursor()) return *it->second;
  }
  auto statement = std::make_unique<Statement>(Anexo().Prepare(ibtPrincipal(), sql));
  return *statements_.emplace(sql, std::move(statement))->second;
}

void Conexao::Register(Consulta* consulta) {
  consultas_.push_back(consulta);
}

void Conexao::Unregister(Consulta* consulta) {
  consultas_.erase(std::remove(consultas_.begin(), consultas_.end(), consulta), consultas_.end());
}

// ---------------------------------------------------------------------------------------------
// Consulta

Consulta::Consulta(Conexao& conexao) : conexao_(conexao) {
  // Registration lets Disconnect close this query; the destructor unregisters it.
  conexao_.Register(this);
}

Consulta::~Consulta() {
  Close();
  conexao_.Unregister(this);
}

void Consulta::ClearSql() {
  lines_.clear();
  params_.clear();
  paramIndex_.clear();
}

void Consulta::AddLine(std::string_view line) {
  lines_.emplace_back(line);
}

std::string Consulta::SqlText() const {
  std::string text;
  for (const std::string& line : lines_) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

void Consulta::Put(std::string_view name, ParamValue value) {
  // Names are uppercased, so parameters match case-insensitively. Setting a name again replaces
  // its value but keeps its first position in params_.
  std::string key = base::MaiusculasAscii(name);
  const auto [it, added] = paramIndex_.try_emplace(key, params_.size());
  if (added) {
    params_.emplace_back(std::move(key), std::move(value));
  } else {
    params_[it->second].second = std::move(value);
  }
}

void Consulta::SetParamNull(std::string_view name) {
  Put(name, std::monostate());
}

void Consulta::SetParamInteger(std::string_view name, std::int64_t value) {
  Put(name, value);
}

void Consulta::SetParamText(std::string_view name, std::string_view utf8) {
  Put(name, std::string(utf8));
}

void Consulta::SetParamDate(std::string_view name, base::DateTime value) {
  Put(name, Date{value});
}

void Consulta::SetParamEndOfDay(std::string_view name, base::DateTime value) {
  Put(name, EndOfDay{value});
}

void Consulta::Prepare() {
  conexao_.Connect();
  try {
    Conexao::Operacao operacao(conexao_);
    // Only prepares and caches the statement, so an error in the SQL surfaces before Open.
    conexao_.StatementFor(SqlText());
  } catch (const DatabaseError&) {
    Relancar();
  }
}

void Consulta::Relancar() const {
  try {
    conexao_.RelancarSeInterrompida();
    // Must run inside a catch handler: throw; rethrows the error being handled when no
    // interruption replaced it. A FalhaFatal without SQL gets this query's lines.
    throw;
  } catch (FalhaFatal& fatal) {
    if (fatal.Sql().empty()) fatal.DefinirSql(lines_);
    throw;
  }
}

std::optional<unsigned> Consulta::ParamTextLength(std::string_view name) {
  Prepare();
  return conexao_.StatementFor(SqlText()).ParameterTextLength(name);
}

void Consulta::Open() {
  // Reopening discards the previous result.
  Close();
  conexao_.Connect();
  try {
    Conexao::Operacao operacao(conexao_);
    Statement& statement = conexao_.StatementFor(SqlText());
    statement.ClearParameters();
    for (const auto& [name, value] : params_) {
      if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        statement.SetInteger(name, *integer);
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        statement.SetText(name, *text);
      } else if (const auto* date = std::get_if<Date>(&value)) {
        statement.SetDate(name, date->day);
      } else if (const auto* endOfDay = std::get_if<EndOfDay>(&value)) {
        statement.SetEndOfDay(name, endOfDay->day);
      } else {
        statement.SetNull(name);
      }
    }
    // Counted before opening, so a failed execution is counted too.
    ++conexao_.comandosExecutados_;
    cursor_.emplace(statement.Open(conexao_.ibtPrincipal()));
    statement_ = &statement;
    columns_ = statement.SharedColumns();
    // The first row is fetched at once, so Eof is already correct right after Open.
    eof_ = !FetchOne();
  } catch (const DatabaseError&) {
    // On any failure the query is closed before the error goes on, leaving no half-open cursor.
    Close();
    Relancar();
  } catch (...) {
    Close();
    throw;
  }
}

void Consulta::Close() noexcept {
  cursor_.reset();
  statement_ = nullptr;
  columns_.reset();
  rows_ = {};
  rowCount_ = 0;
  current_ = 0;
  eof_ = true;
}

bool Consulta::FetchOne() {
  if (!cursor_) return false;
  // Rows of an open cursor come fast, each one a short operation the watch seldom sees under
  // way: the cancel flag is read here too, so that walking a long result stops at the next row.
  if (conexao_.CancelamentoPedido()) throw OperacaoCancelada(kMensagemCancelado);
  // All rows live in one contiguous buffer, one message long each, so row n starts at n times the
  // message length.
  const std::size_t length = columns_->MessageLength();
  // Room for one more row is made before the fetch writes into it, and the buffer shrinks back
  // when no row comes.
  rows_.resize((rowCount_ + 1) * length);
  bool fetched = false;
  try {
    Conexao::Operacao operacao(conexao_);
    fetched = cursor_->Fetch(rows_.data() + rowCount_ * length);
  } catch (const DatabaseError&) {
    Relancar();
  }
  if (fetched) {
    ++rowCount_;
    return true;
  }
  rows_.resize(rowCount_ * length);
  cursor_.reset();  // the result is complete; the statement is free for another query
  return false;
}

void Consulta::FetchAll() {
  // Reads the rest of the result into memory, so later moves need no server call.
  if (!Active()) throw DatabaseError(ConsultaFechada());
  while (FetchOne()) {
  }
}

void Consulta::First() {
  if (!Active()) throw DatabaseError(ConsultaFechada());
  current_ = 0;
  eof_ = rowCount_ == 0;
}

void Consulta::Next() {
  if (!Active()) throw DatabaseError(ConsultaFechada());
  if (eof_) return;
  // Moving past the buffered rows fetches one more from the cursor.
  if (current_ + 1 < rowCount_ || FetchOne()) {
    ++current_;
  } else {
    eof_ = true;  // the last row stays the current one
  }
}

void Consulta::MoveTo(std::size_t index) {
  if (!Active()) throw DatabaseError(ConsultaFechada());
  // Only rows already fetched can be reached; FetchAll first makes every row reachable.
  if (index >= rowCount_) throw DatabaseError("A consulta não tem a linha pedida.");
  current_ = index;
  eof_ = false;
}

bool Consulta::Eof() const {
  return !Active() || eof_;
}

std::size_t Consulta::FieldCount() const {
  return columns_ ? columns_->Count() : 0;
}

Campo Consulta::FieldByName(std::string_view name) const {
  if (!Active()) throw DatabaseError(ConsultaFechada());
  const std::optional<std::size_t> index = columns_->Find(name);
  if (!index) {
    throw DatabaseError("A consulta não tem a coluna " + std::string(name) +
                        ". Verifique se o banco de dados é do sistema de vendas.");
  }
  return Campo(*this, *index);
}

const unsigned char* Consulta::CurrentRow() const {
  if (!Active()) throw DatabaseError(ConsultaFechada());
  if (rowCount_ == 0) return nullptr;
  // Null for an empty result; Campo then reads null, empty text, zero or the default date.
  return rows_.data() + current_ * columns_->MessageLength();
}

// ---------------------------------------------------------------------------------------------
// Campo

const std::string& Campo::Name() const {
  consulta_->CurrentRow();  // fails on a closed query
  return consulta_->columns_->At(index_).name;
}

bool Campo::IsNull() const {
  const unsigned char* row = consulta_->CurrentRow();
  return row == nullptr || consulta_->columns_->IsNull(row, index_);
}

Valor Campo::Value() const {
  const unsigned char* row = consulta_->CurrentRow();
  return row == nullptr ? Valor() : consulta_->columns_->Value(row, index_);
}

std::string Campo::AsText() const {
  const unsigned char* row = consulta_->CurrentRow();
  return row == nullptr ? std::string() : consulta_->columns_->AsText(row, index_);
}

std::int64_t Campo::AsInteger() const {
  const unsigned char* row = consulta_->CurrentRow();
  return row == nullptr ? 0 : consulta_->columns_->AsInteger(row, index_);
}

base::Currency Campo::AsCurrency() const {
  const unsigned char* row = consulta_->CurrentRow();
  return row == nullptr ? base::Currency() : consulta_->columns_->AsCurrency(row, index_);
}

base::DateTime Campo::AsDateTime() const {
  const unsigned char* row = consulta_->CurrentRow();
  return row == nullptr ? base::DateTime() : consulta_->columns_->AsDateTime(row, index_);
}

}  // namespace ruz::db
