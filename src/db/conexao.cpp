#include "db/conexao.h"

#include <algorithm>

namespace ruz::db {
namespace {

const char* const kConsultaFechada =
    "A consulta ao banco de dados está fechada porque falhou; o motivo está no LOG do "
    "processamento. Verifique o caminho do banco de dados e tente de novo.";

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Conexao

Conexao::Conexao(Credentials credentials) : credentials_(std::move(credentials)) {}

Conexao::~Conexao() {
  Disconnect();
}

void Conexao::SetBeforeConnect(std::function<std::string()> nomeDoBanco) {
  beforeConnect_ = std::move(nomeDoBanco);
}

void Conexao::Connect() {
  if (Connected()) return;
  if (beforeConnect_) databaseName_ = beforeConnect_();
  Attachment attachment = Attachment::Attach(databaseName_, credentials_);
  Transaction transaction =
      attachment.StartTransaction(TransactionOptions::ReadOnlyReadCommitted());
  attachment_.emplace(std::move(attachment));
  transaction_.emplace(std::move(transaction));
}

void Conexao::Disconnect() noexcept {
  for (Consulta* consulta : consultas_) consulta->Close();
  statements_.clear();
  if (transaction_) {
    try {
      transaction_->Commit();
    } catch (...) {
      transaction_->End();
    }
    transaction_.reset();
  }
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
  std::string key = ToUpper(name);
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
  conexao_.StatementFor(SqlText());
}

std::optional<unsigned> Consulta::ParamTextLength(std::string_view name) {
  conexao_.Connect();
  return conexao_.StatementFor(SqlText()).ParameterTextLength(name);
}

void Consulta::Open() {
  Close();
  conexao_.Connect();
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
  ++conexao_.comandosExecutados_;
  cursor_.emplace(statement.Open(conexao_.ibtPrincipal()));
  statement_ = &statement;
  columns_ = statement.SharedColumns();
  try {
    eof_ = !FetchOne();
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
  const std::size_t length = columns_->MessageLength();
  rows_.resize((rowCount_ + 1) * length);
  if (cursor_->Fetch(rows_.data() + rowCount_ * length)) {
    ++rowCount_;
    return true;
  }
  rows_.resize(rowCount_ * length);
  cursor_.reset();  // the result is complete; the statement is free for another query
  return false;
}

void Consulta::FetchAll() {
  if (!Active()) throw DatabaseError(kConsultaFechada);
  while (FetchOne()) {
  }
}

void Consulta::First() {
  if (!Active()) throw DatabaseError(kConsultaFechada);
  current_ = 0;
  eof_ = rowCount_ == 0;
}

void Consulta::Next() {
  if (!Active()) throw DatabaseError(kConsultaFechada);
  if (eof_) return;
  if (current_ + 1 < rowCount_ || FetchOne()) {
    ++current_;
  } else {
    eof_ = true;  // the last row stays the current one
  }
}

void Consulta::MoveTo(std::size_t index) {
  if (!Active()) throw DatabaseError(kConsultaFechada);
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
  if (!Active()) throw DatabaseError(kConsultaFechada);
  const std::optional<std::size_t> index = columns_->Find(name);
  if (!index) {
    throw DatabaseError("A consulta não tem a coluna " + std::string(name) +
                        ". Verifique se o banco de dados é do sistema de vendas.");
  }
  return Campo(*this, *index);
}

const unsigned char* Consulta::CurrentRow() const {
  if (!Active()) throw DatabaseError(kConsultaFechada);
  if (rowCount_ == 0) return nullptr;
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

std::string Campo::AsString() const {
  const unsigned char* row = consulta_->CurrentRow();
  return row == nullptr ? std::string()
                        : consulta_->columns_->AsString(row, index_, consulta_->formats_);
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
