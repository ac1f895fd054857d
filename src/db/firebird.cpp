#include "db/firebird.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "base/errors.h"
#include "base/text_encoding.h"
#include "db/sinais.h"

namespace ruz::db {
namespace {

namespace fb = Firebird;

constexpr const char* kConnectionCharset = "WIN1252";
constexpr unsigned kCharsetWin1252 = 53;
constexpr unsigned kCharsetOctets = 1;
// Day 0 of the day count (30 December 1899) in the client's day numbering (17 November 1858).
constexpr int kIscDateOfDayZero = 15018;
constexpr std::int64_t kTicksPerDay = 86400LL * ISC_TIME_SECONDS_PRECISION;

fb::IMaster* Master() {
  static fb::IMaster* master = fb::fb_get_master_interface();
  return master;
}

// One status vector for one client call sequence; Check() turns an error into a DatabaseError.
class Status {
 public:
  Status() : status_(Master()->getStatus()), wrapper_(status_) {}
  ~Status() { status_->dispose(); }
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;

  fb::CheckStatusWrapper* operator->() { return &wrapper_; }
  fb::CheckStatusWrapper* get() { return &wrapper_; }
  bool Failed() const { return (wrapper_.getState() & fb::IStatus::STATE_ERRORS) != 0; }

  void Check() {
    if (!Failed()) return;
    char text[2048];
    const unsigned length =
        Master()->getUtilInterface()->formatStatus(text, sizeof text, &wrapper_);
    const std::intptr_t* errors = wrapper_.getErrors();
    const std::intptr_t code = errors[0] == isc_arg_gds ? errors[1] : 0;
    const bool lost = ConnectionLost(errors);
    wrapper_.init();
    std::string message(text, std::min<std::size_t>(length, sizeof text));
    if (lost) throw ConexaoPerdida(message, code);
    throw DatabaseError(message, code);
  }

  // Whether the status names a lost connection: a network error, a server or an attachment
  // shut down.
  static bool ConnectionLost(const std::intptr_t* errors) {
    for (const std::intptr_t* at = errors; *at != isc_arg_end;) {
      const std::intptr_t kind = *at++;
      if (kind == isc_arg_cstring) {
        at += 2;
        continue;
      }
      const std::intptr_t value = *at++;
      if (kind != isc_arg_gds) continue;
      switch (value) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_conn_lost:
        case isc_lost_db_connection:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_net_server_shutdown:
          return true;
        default:
          break;
      }
    }
    return false;
  }

 private:
  fb::IStatus* status_;
  fb::CheckStatusWrapper wrapper_;
};

// A parameter block under construction (DPB or TPB).
class ParameterBlock {
 public:
  explicit ParameterBlock(unsigned kind) {
    Status status;
    builder_ = Master()->getUtilInterface()->getXpbBuilder(status.get(), kind, nullptr, 0);
    status.Check();
  }
  ~ParameterBlock() { builder_->dispose(); }
  ParameterBlock(const ParameterBlock&) = delete;
  ParameterBlock& operator=(const ParameterBlock&) = delete;

  void Tag(unsigned char tag) {
    Call([&](Status& s) { builder_->insertTag(s.get(), tag); });
  }
  void Int(unsigned char tag, int value) {
    Call([&](Status& s) { builder_->insertInt(s.get(), tag, value); });
  }
  void Text(unsigned char tag, const std::string& value) {
    Call([&](Status& s) { builder_->insertString(s.get(), tag, value.c_str()); });
  }
  unsigned Length() {
    unsigned length = 0;
    Call([&](Status& s) { length = builder_->getBufferLength(s.get()); });
    return length;
  }
  const unsigned char* Buffer() {
    const unsigned char* buffer = nullptr;
    Call([&](Status& s) { buffer = builder_->getBuffer(s.get()); });
    return buffer;
  }

 private:
  template <typename F>
  void Call(F&& f) {
    Status status;
    f(status);
    status.Check();
  }
  fb::IXpbBuilder* builder_ = nullptr;
};

void AddCredentials(ParameterBlock& dpb, const Credentials& credentials) {
  dpb.Text(isc_dpb_user_name, credentials.user);
  dpb.Text(isc_dpb_password, credentials.password);
  dpb.Text(isc_dpb_lc_ctype, kConnectionCharset);
}

int ReadDialect(fb::IAttachment* attachment) {
  const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
  unsigned char buffer[32] = {};
  Status status;
  attachment->getInfo(status.get(), sizeof items, items, sizeof buffer, buffer);
  status.Check();
  if (buffer[0] != isc_info_db_sql_dialect) return 3;
  const unsigned length = buffer[1] | (buffer[2] << 8);
  int value = 0;
  for (unsigned i = 0; i < length && i < 4; ++i) value |= buffer[3 + i] << (8 * i);
  return value == 1 ? 1 : 3;
}

// Day count <-> the client's timestamp.
ISC_TIMESTAMP ToTimestamp(base::DateTime value) {
  const double whole = std::trunc(value.Days());
  std::int64_t ticks = std::llround(std::fabs(value.Days() - whole) * kTicksPerDay);
  if (ticks >= kTicksPerDay) ticks = kTicksPerDay - 1;  // a hair below midnight stays that day
  return {static_cast<ISC_DATE>(static_cast<std::int64_t>(whole) + kIscDateOfDayZero),
          static_cast<ISC_TIME>(ticks)};
}

base::DateTime FromTimestamp(ISC_DATE date, ISC_TIME time) {
  const double days = static_cast<double>(static_cast<std::int64_t>(date) - kIscDateOfDayZero);
  const double fraction = static_cast<double>(time) / static_cast<double>(kTicksPerDay);
  return base::DateTime(days < 0 ? days - fraction : days + fraction);
}

template <typename T>
T Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void Store(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

double PowerOfTen(int exponent) {
  double result = 1;
  for (int i = 0; i < std::abs(exponent); ++i) result *= 10;
  return exponent < 0 ? 1 / result : result;
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$';
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Named parameters

TranslatedSql TranslateNamedParameters(std::string_view sql) {
  TranslatedSql out;
  out.sql.reserve(sql.size());
  std::size_t i = 0;
  auto copyQuoted = [&](char quote) {  // a literal or quoted name, doubled quotes inside
    out.sql += sql[i++];
    while (i < sql.size()) {
      out.sql += sql[i];
      if (sql[i++] == quote) {
        if (i < sql.size() && sql[i] == quote) {
          out.sql += sql[i++];
        } else {
          return;
        }
      }
    }
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      copyQuoted(c);
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t end = std::min(sql.find('\n', i), sql.size());
      out.sql.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t close = sql.find("*/", i + 2);
      const std::size_t end = close == std::string_view::npos ? sql.size() : close + 2;
      out.sql.append(sql.substr(i, end - i));
      i = end;
    } else if (c == ':' && i + 2 < sql.size() && sql[i + 1] == ':' && IsNameStart(sql[i + 2])) {
      out.sql += ':';  // "::NAME" is the PSQL variable :NAME of an EXECUTE BLOCK, no parameter
      i += 2;
      while (i < sql.size() && IsNameChar(sql[i])) out.sql += sql[i++];
    } else if (c == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
      std::size_t end = i + 1;
      while (end < sql.size() && IsNameChar(sql[end])) ++end;
      out.names.push_back(ToUpper(sql.substr(i + 1, end - i - 1)));
      out.sql += '?';
      i = end;
    } else {
      out.sql += c;
      ++i;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Result columns

std::optional<std::size_t> ResultColumns::Find(std::string_view name) const {
  const std::string wanted = ToUpper(name);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (ToUpper(columns_[i].name) == wanted) return i;
  }
  return std::nullopt;
}

bool ResultColumns::IsNull(const unsigned char* row, std::size_t index) const {
  return Load<ISC_SHORT>(row + columns_[index].nullOffset) != 0;
}

namespace {

enum class Kind { kText, kExact, kFloat, kTimestamp, kDate, kTime, kBoolean, kOther };

Kind KindOf(unsigned type) {
  switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
      return Kind::kText;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      return Kind::kExact;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return Kind::kFloat;
    case SQL_TIMESTAMP:
      return Kind::kTimestamp;
    case SQL_TYPE_DATE:
      return Kind::kDate;
    case SQL_TYPE_TIME:
      return Kind::kTime;
    case SQL_BOOLEAN:
      return Kind::kBoolean;
    default:
      return Kind::kOther;
  }
}

// The unscaled integer of an exact numeric column.
std::int64_t RawExact(const ResultColumns::Column& c, const unsigned char* at) {
  switch (c.type) {
    case SQL_SHORT:
      return Load<ISC_SHORT>(at);
    case SQL_LONG:
      return Load<ISC_LONG>(at);
    default:
      return Load<ISC_INT64>(at);
  }
}

double FloatValue(const ResultColumns::Column& c, const unsigned char* at) {
  return c.type == SQL_FLOAT ? Load<float>(at) : Load<double>(at);
}

// The 8-bit bytes of a text column.
std::string_view RawText(const ResultColumns::Column& c, const unsigned char* at) {
  const char* bytes = reinterpret_cast<const char*>(at);
  if (c.type == SQL_VARYING) {
    return std::string_view(bytes + sizeof(ISC_USHORT), Load<ISC_USHORT>(at));
  }
  std::string_view text(bytes, c.length);
  if (static_cast<unsigned>(c.subType) != kCharsetOctets) {
    const std::size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  }
  return text;
}

[[noreturn]] void Unconvertible(const ResultColumns::Column& c, const char* wanted) {
  throw base::ConversionError("A coluna " + c.name + " não pode ser lida como " + wanted + ".");
}

}  // namespace

Valor ResultColumns::Value(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return {};
  const Column& c = columns_[index];
  switch (KindOf(c.type)) {
    case Kind::kText:
      return AsText(row, index);
    case Kind::kExact:
      if (c.scale == 0) return RawExact(c, row + c.offset);
      return AsCurrency(row, index);
    case Kind::kFloat:
      return AsCurrency(row, index);
    case Kind::kBoolean:
      return AsInteger(row, index);
    case Kind::kDate:
    case Kind::kTime:
    case Kind::kTimestamp:
      return AsDateTime(row, index);
    case Kind::kOther:
      break;
  }
  Unconvertible(c, "valor");
}

std::string ResultColumns::AsText(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return {};
  const Column& c = columns_[index];
  if (KindOf(c.type) != Kind::kText) Unconvertible(c, "texto");
  return base::Win1252ToUtf8(RawText(c, row + c.offset));
}

std::int64_t ResultColumns::AsInteger(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return 0;
  const Column& c = columns_[index];
  const unsigned char* at = row + c.offset;
  switch (KindOf(c.type)) {
    case Kind::kExact:
      if (c.scale == 0) return RawExact(c, at);
      return std::llround(static_cast<double>(RawExact(c, at)) * PowerOfTen(c.scale));
    case Kind::kFloat:
      return std::llround(FloatValue(c, at));
    case Kind::kBoolean:
      return at[0] != 0 ? 1 : 0;
    case Kind::kText: {
      std::string_view text = RawText(c, at);
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw base::ConversionError("'" + base::Win1252ToUtf8(text) +
                                    "' não é um valor inteiro válido (coluna " + c.name + ").");
      }
      return value;
    }
    default:
      Unconvertible(c, "número inteiro");
  }
}

base::Currency ResultColumns::AsCurrency(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return {};
  const Column& c = columns_[index];
  const unsigned char* at = row + c.offset;
  switch (KindOf(c.type)) {
    case Kind::kExact: {
      const std::int64_t raw = RawExact(c, at);
      if (c.scale >= -4) {
        return base::Currency::FromUnits(raw * static_cast<std::int64_t>(PowerOfTen(4 + c.scale)));
      }
      return base::Currency::FromDouble(static_cast<double>(raw) * PowerOfTen(c.scale));
    }
    case Kind::kFloat:
      return base::Currency::FromDouble(FloatValue(c, at));
    case Kind::kDate:
    case Kind::kTime:
    case Kind::kTimestamp:
      return base::Currency::FromDouble(AsDateTime(row, index).Days());
    case Kind::kText: {
      const std::string_view text = RawText(c, at);
      if (auto value = base::Currency::FromDecimalText(text, ',')) return *value;
      throw base::ConversionError("'" + base::Win1252ToUtf8(text) +
                                  "' não é um valor numérico válido (coluna " + c.name + ").");
    }
    default:
      Unconvertible(c, "valor");
  }
}

base::DateTime ResultColumns::AsDateTime(const unsigned char* row, std::size_t index) const {
  if (IsNull(row, index)) return {};
  const Column& c = columns_[index];
  const unsigned char* at = row + c.offset;
  switch (KindOf(c.type)) {
    case Kind::kTimestamp:
      return FromTimestamp(Load<ISC_DATE>(at), Load<ISC_TIME>(at + sizeof(ISC_DATE)));
    case Kind::kDate:
      return FromTimestamp(Load<ISC_DATE>(at), 0);
    case Kind::kTime:
      return base::DateTime(static_cast<double>(Load<ISC_TIME>(at)) /
                            static_cast<double>(kTicksPerDay));
    default:
      Unconvertible(c, "data e hora");
  }
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Transaction&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

Transaction& Transaction::operator=(Transaction&& other) noexcept {
  if (this != &other) {
    End();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Transaction::~Transaction() {
  End();
}

void Transaction::Commit() {
  if (handle_ == nullptr) throw DatabaseError("A transação não está ativa.");
  Status status;
  handle_->commit(status.get());
  status.Check();
  handle_ = nullptr;  // a successful commit releases the handle
}

void Transaction::Rollback() {
  if (handle_ == nullptr) throw DatabaseError("A transação não está ativa.");
  Status status;
  handle_->rollback(status.get());
  status.Check();
  handle_ = nullptr;
}

void Transaction::End() noexcept {
  if (handle_ == nullptr) return;
  Status status;
  handle_->rollback(status.get());
  if (status.Failed()) handle_->release();
  handle_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Cursor

Cursor::Cursor(Cursor&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), owner_(std::exchange(other.owner_, nullptr)) {
  if (owner_ != nullptr) owner_->openCursor_ = this;
}

Cursor& Cursor::operator=(Cursor&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    owner_ = std::exchange(other.owner_, nullptr);
    if (owner_ != nullptr) owner_->openCursor_ = this;
  }
  return *this;
}

Cursor::~Cursor() {
  Close();
}

bool Cursor::Fetch(unsigned char* row) {
  if (handle_ == nullptr) return false;
  Status status;
  const int result = handle_->fetchNext(status.get(), row);
  status.Check();
  return result == fb::IStatus::RESULT_OK;
}

void Cursor::Close() noexcept {
  if (handle_ != nullptr) {
    Status status;
    handle_->close(status.get());
    if (status.Failed()) handle_->release();
    handle_ = nullptr;
  }
  if (owner_ != nullptr) {
    owner_->openCursor_ = nullptr;
    owner_ = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Statement

struct Statement::Parameter {
  enum class Kind : char {
    kNull = 'n',
    kInteger = 'i',
    kText = 't',
    kCurrency = 'c',
    kDouble = 'd',
    kTimestamp = 's'
  };
  std::string name;
  Kind kind = Kind::kNull;
  std::int64_t integer = 0;  // integer, or currency units
  double real = 0;
  std::string text;  // Windows-1252
  ISC_TIMESTAMP timestamp{};
};

Statement::Statement(fb::IStatement* handle, std::string sql, std::vector<std::string> names)
    : handle_(handle), sql_(std::move(sql)), positionNames_(std::move(names)) {
  for (const std::string& name : positionNames_) {
    const auto [it, added] = parameterIndex_.try_emplace(name, parameters_.size());
    if (added) {
      parameters_.push_back(std::make_unique<Parameter>());
      parameters_.back()->name = name;
    }
    positionParameters_.push_back(it->second);
  }
  try {
    DescribeColumns();
  } catch (...) {
    Release();
    throw;
  }
}

void Statement::DescribeColumns() {
  Status status;
  outputMetadata_ = handle_->getOutputMetadata(status.get());
  status.Check();
  const unsigned count = outputMetadata_->getCount(status.get());
  std::vector<ResultColumns::Column> columns(count);
  for (unsigned i = 0; i < count; ++i) {
    ResultColumns::Column& c = columns[i];
    c.name = outputMetadata_->getAlias(status.get(), i);
    c.type = outputMetadata_->getType(status.get(), i);
    c.subType = c.type == SQL_TEXT || c.type == SQL_VARYING
                    ? static_cast<int>(outputMetadata_->getCharSet(status.get(), i))
                    : outputMetadata_->getSubType(status.get(), i);
    c.scale = outputMetadata_->getScale(status.get(), i);
    c.length = outputMetadata_->getLength(status.get(), i);
    c.offset = outputMetadata_->getOffset(status.get(), i);
    c.nullOffset = outputMetadata_->getNullOffset(status.get(), i);
  }
  const unsigned length = outputMetadata_->getMessageLength(status.get());
  status.Check();
  columns_ = std::make_shared<const ResultColumns>(std::move(columns), length);
}

Statement::Statement(Statement&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      sql_(std::move(other.sql_)),
      positionNames_(std::move(other.positionNames_)),
      parameters_(std::move(other.parameters_)),
      positionParameters_(std::move(other.positionParameters_)),
      parameterIndex_(std::move(other.parameterIndex_)),
      inputMetadata_(std::exchange(other.inputMetadata_, nullptr)),
      inputKinds_(std::move(other.inputKinds_)),
      inputBuffer_(std::move(other.inputBuffer_)),
      outputMetadata_(std::exchange(other.outputMetadata_, nullptr)),
      columns_(std::move(other.columns_)),
      openCursor_(std::exchange(other.openCursor_, nullptr)) {
  if (openCursor_ != nullptr) openCursor_->owner_ = this;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, nullptr);
    sql_ = std::move(other.sql_);
    positionNames_ = std::move(other.positionNames_);
    parameters_ = std::move(other.parameters_);
    positionParameters_ = std::move(other.positionParameters_);
    parameterIndex_ = std::move(other.parameterIndex_);
    inputMetadata_ = std::exchange(other.inputMetadata_, nullptr);
    inputKinds_ = std::move(other.inputKinds_);
    inputBuffer_ = std::move(other.inputBuffer_);
    outputMetadata_ = std::exchange(other.outputMetadata_, nullptr);
    columns_ = std::move(other.columns_);
    openCursor_ = std::exchange(other.openCursor_, nullptr);
    if (openCursor_ != nullptr) openCursor_->owner_ = this;
  }
  return *this;
}

Statement::~Statement() {
  Release();
}

void Statement::Release() noexcept {
  if (openCursor_ != nullptr) openCursor_->Close();
  if (inputMetadata_ != nullptr) inputMetadata_->release();
  if (outputMetadata_ != nullptr) outputMetadata_->release();
  inputMetadata_ = outputMetadata_ = nullptr;
  if (handle_ != nullptr) {
    Status status;
    handle_->free(status.get());
    if (status.Failed()) handle_->release();
    handle_ = nullptr;
  }
}

std::vector<std::string> Statement::ParameterNames() const {
  std::vector<std::string> names;
  for (const auto& p : parameters_) names.push_back(p->name);
  return names;
}

std::size_t Statement::IndexOf(std::string_view name) const {
  const std::string wanted = ToUpper(name);
  const auto it = parameterIndex_.find(wanted);
  if (it == parameterIndex_.end()) {
    throw DatabaseError("O parâmetro " + wanted + " não existe no comando SQL.");
  }
  return it->second;
}

Statement::Parameter& Statement::Find(std::string_view name) {
  return *parameters_[IndexOf(name)];
}

std::optional<unsigned> Statement::ParameterTextLength(std::string_view name) {
  const std::size_t parameter = IndexOf(name);
  const auto position =
      std::find(positionParameters_.begin(), positionParameters_.end(), parameter);
  const auto index = static_cast<unsigned>(position - positionParameters_.begin());
  Status status;
  fb::IMessageMetadata* described = handle_->getInputMetadata(status.get());
  status.Check();
  const unsigned type = described->getType(status.get(), index) & ~1u;
  const unsigned length = described->getLength(status.get(), index);
  const unsigned charset = described->getCharSet(status.get(), index);
  described->release();
  status.Check();
  if (type != SQL_TEXT && type != SQL_VARYING) return std::nullopt;
  // The length is in bytes: UTF8 (4) takes up to four per character, UNICODE_FSS (3) three.
  const unsigned bytesPerChar = charset == 4 ? 4 : charset == 3 ? 3 : 1;
  return length / bytesPerChar;
}

void Statement::SetNull(std::string_view name) {
  Find(name).kind = Parameter::Kind::kNull;
}

void Statement::SetInteger(std::string_view name, std::int64_t value) {
  Parameter& p = Find(name);
  p.kind = Parameter::Kind::kInteger;
  p.integer = value;
}

void Statement::SetText(std::string_view name, std::string_view utf8) {
  Parameter& p = Find(name);
  p.kind = Parameter::Kind::kText;
  p.text = base::Utf8ToWin1252(utf8);
}

void Statement::SetCurrency(std::string_view name, base::Currency value) {
  Parameter& p = Find(name);
  p.kind = Parameter::Kind::kCurrency;
  p.integer = value.Units();
}

void Statement::SetDouble(std::string_view name, double value) {
  Parameter& p = Find(name);
  p.kind = Parameter::Kind::kDouble;
  p.real = value;
}

void Statement::SetDateTime(std::string_view name, base::DateTime value) {
  const ISC_TIMESTAMP timestamp = ToTimestamp(value);
  Parameter& p = Find(name);
  p.kind = Parameter::Kind::kTimestamp;
  p.timestamp = timestamp;
}

void Statement::SetDate(std::string_view name, base::DateTime value) {
  SetDateTime(name, value.DatePart());
}

void Statement::SetEndOfDay(std::string_view name, base::DateTime value) {
  ISC_TIMESTAMP timestamp = ToTimestamp(value.DatePart());
  timestamp.timestamp_time = static_cast<ISC_TIME>(kTicksPerDay - 1);
  Parameter& p = Find(name);
  p.kind = Parameter::Kind::kTimestamp;
  p.timestamp = timestamp;
}

void Statement::ClearParameters() {
  for (const auto& p : parameters_) p->kind = Parameter::Kind::kNull;
}

// Describes the input message after the values' own types, so that the client converts them
// to the parameters' types (a date to a timestamp, an integer to a numeric, ...). The message
// is described again only when a kind or a text length changes.
void Statement::BuildInputMessage() {
  if (positionNames_.empty()) return;
  std::vector<const Parameter*> byPosition;
  byPosition.reserve(positionParameters_.size());
  std::string kinds;
  for (const std::size_t parameter : positionParameters_) {
    const Parameter* p = parameters_[parameter].get();
    byPosition.push_back(p);
    kinds += static_cast<char>(p->kind);
    if (p->kind == Parameter::Kind::kText) kinds += std::to_string(p->text.size()) + ';';
  }
  Status status;
  if (inputMetadata_ == nullptr || kinds != inputKinds_) {
    fb::IMessageMetadata* described = handle_->getInputMetadata(status.get());
    status.Check();
    fb::IMetadataBuilder* builder = described->getBuilder(status.get());
    described->release();
    status.Check();
    for (unsigned i = 0; i < byPosition.size(); ++i) {
      const Parameter* p = byPosition[i];
      switch (p->kind) {
        case Parameter::Kind::kNull:
          break;
        case Parameter::Kind::kInteger:
        case Parameter::Kind::kCurrency:
          builder->setType(status.get(), i, SQL_INT64 + 1);
          builder->setLength(status.get(), i, sizeof(ISC_INT64));
          builder->setScale(status.get(), i, p->kind == Parameter::Kind::kCurrency ? -4 : 0);
          break;
        case Parameter::Kind::kText:
          builder->setType(status.get(), i, SQL_VARYING + 1);
          builder->setCharSet(status.get(), i, kCharsetWin1252);
          builder->setLength(status.get(), i,
                             static_cast<unsigned>(std::max<std::size_t>(p->text.size(), 1)));
          builder->setScale(status.get(), i, 0);
          break;
        case Parameter::Kind::kDouble:
          builder->setType(status.get(), i, SQL_DOUBLE + 1);
          builder->setLength(status.get(), i, sizeof(double));
          builder->setScale(status.get(), i, 0);
          break;
        case Parameter::Kind::kTimestamp:
          builder->setType(status.get(), i, SQL_TIMESTAMP + 1);
          builder->setLength(status.get(), i, sizeof(ISC_TIMESTAMP));
          builder->setScale(status.get(), i, 0);
          break;
      }
    }
    fb::IMessageMetadata* built = builder->getMetadata(status.get());
    builder->release();
    status.Check();
    if (inputMetadata_ != nullptr) inputMetadata_->release();
    inputMetadata_ = built;
    inputKinds_ = kinds;
    inputBuffer_.assign(inputMetadata_->getMessageLength(status.get()), 0);
    status.Check();
  }
  for (unsigned i = 0; i < byPosition.size(); ++i) {
    const Parameter* p = byPosition[i];
    unsigned char* at = inputBuffer_.data() + inputMetadata_->getOffset(status.get(), i);
    Store<ISC_SHORT>(inputBuffer_.data() + inputMetadata_->getNullOffset(status.get(), i),
                     p->kind == Parameter::Kind::kNull ? -1 : 0);
    switch (p->kind) {
      case Parameter::Kind::kNull:
        break;
      case Parameter::Kind::kInteger:
      case Parameter::Kind::kCurrency:
        Store<ISC_INT64>(at, p->integer);
        break;
      case Parameter::Kind::kText:
        Store<ISC_USHORT>(at, static_cast<ISC_USHORT>(p->text.size()));
        std::memcpy(at + sizeof(ISC_USHORT), p->text.data(), p->text.size());
        break;
      case Parameter::Kind::kDouble:
        Store<double>(at, p->real);
        break;
      case Parameter::Kind::kTimestamp:
        Store<ISC_TIMESTAMP>(at, p->timestamp);
        break;
    }
  }
  status.Check();
}

void Statement::Execute(Transaction& transaction) {
  if (openCursor_ != nullptr) throw DatabaseError("O comando já tem um cursor aberto.");
  BuildInputMessage();
  Status status;
  handle_->execute(status.get(), transaction.handle_, inputMetadata_,
                   inputBuffer_.empty() ? nullptr : inputBuffer_.data(), nullptr, nullptr);
  status.Check();
}

Cursor Statement::Open(Transaction& transaction) {
  if (openCursor_ != nullptr) throw DatabaseError("O comando já tem um cursor aberto.");
  BuildInputMessage();
  Status status;
  fb::IResultSet* resultSet =
      handle_->openCursor(status.get(), transaction.handle_, inputMetadata_,
                          inputBuffer_.empty() ? nullptr : inputBuffer_.data(), outputMetadata_, 0);
  status.Check();
  Cursor cursor(resultSet, this);
  openCursor_ = &cursor;
  return cursor;  // the move constructor points openCursor_ at the returned object
}

// ---------------------------------------------------------------------------------------------
// Attachment

Attachment::Attachment(fb::IAttachment* handle) : handle_(handle) {
  try {
    dialect_ = ReadDialect(handle_);
  } catch (...) {
    Close();
    throw;
  }
}

Attachment Attachment::Attach(const std::string& databaseName, const Credentials& credentials,
                              int connectTimeoutSeconds) {
  ParameterBlock dpb(fb::IXpbBuilder::DPB);
  AddCredentials(dpb, credentials);
  if (connectTimeoutSeconds > 0) dpb.Int(isc_dpb_connect_timeout, connectTimeoutSeconds);
  Status status;
  fb::IProvider* provider = Master()->getDispatcher();
  fb::IAttachment* handle =
      provider->attachDatabase(status.get(), databaseName.c_str(), dpb.Length(), dpb.Buffer());
  provider->release();
  try {
    status.Check();
  } catch (const ConexaoPerdida& error) {
    throw DatabaseError(error.what(), error.GdsCode());  // never connected: not a lost one
  }
  RetomarSinais();  // the client installs its signal handlers on its first attach
  return Attachment(handle);
}

Attachment Attachment::Create(const std::string& databaseName, const Credentials& credentials,
                              const CreateOptions& options) {
  ParameterBlock dpb(fb::IXpbBuilder::DPB);
  AddCredentials(dpb, credentials);
  dpb.Int(isc_dpb_sql_dialect, options.dialect);
  dpb.Int(isc_dpb_page_size, options.pageSize);
  dpb.Int(isc_dpb_force_write, 0);
  dpb.Text(isc_dpb_set_db_charset, options.defaultCharset);
  Status status;
  fb::IProvider* provider = Master()->getDispatcher();
  fb::IAttachment* handle =
      provider->createDatabase(status.get(), databaseName.c_str(), dpb.Length(), dpb.Buffer());
  provider->release();
  try {
    status.Check();
  } catch (const ConexaoPerdida& error) {
    throw DatabaseError(error.what(), error.GdsCode());
  }
  RetomarSinais();
  return Attachment(handle);
}

Attachment::Attachment(Attachment&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), dialect_(other.dialect_) {}

Attachment& Attachment::operator=(Attachment&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    dialect_ = other.dialect_;
  }
  return *this;
}

Attachment::~Attachment() {
  Close();
}

Transaction Attachment::StartTransaction(const TransactionOptions& options) {
  if (handle_ == nullptr) throw DatabaseError("A conexão com o banco de dados está fechada.");
  ParameterBlock tpb(fb::IXpbBuilder::TPB);
  if (options.isolation == TransactionOptions::Isolation::kReadCommitted) {
    tpb.Tag(isc_tpb_read_committed);
    tpb.Tag(options.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
  } else {
    tpb.Tag(isc_tpb_concurrency);
  }
  tpb.Tag(options.wait ? isc_tpb_wait : isc_tpb_nowait);
  tpb.Tag(options.readOnly ? isc_tpb_read : isc_tpb_write);
  Status status;
  fb::ITransaction* handle = handle_->startTransaction(status.get(), tpb.Length(), tpb.Buffer());
  status.Check();
  return Transaction(handle);
}

void Attachment::Execute(Transaction& transaction, std::string_view sql) {
  if (handle_ == nullptr) throw DatabaseError("A conexão com o banco de dados está fechada.");
  Status status;
  handle_->execute(status.get(), transaction.handle_, static_cast<unsigned>(sql.size()), sql.data(),
                   static_cast<unsigned>(dialect_), nullptr, nullptr, nullptr, nullptr);
  status.Check();
}

Statement Attachment::Prepare(Transaction& transaction, std::string_view sql) {
  if (handle_ == nullptr) throw DatabaseError("A conexão com o banco de dados está fechada.");
  TranslatedSql translated = TranslateNamedParameters(sql);
  Status status;
  fb::IStatement* handle =
      handle_->prepare(status.get(), transaction.handle_,
                       static_cast<unsigned>(translated.sql.size()), translated.sql.data(),
                       static_cast<unsigned>(dialect_), fb::IStatement::PREPARE_PREFETCH_METADATA);
  status.Check();
  return Statement(handle, std::string(sql), std::move(translated.names));
}

void Attachment::Detach() {
  if (handle_ == nullptr) return;
  Status status;
  handle_->detach(status.get());
  status.Check();
  handle_ = nullptr;
}

void Attachment::CancelOperation(bool abort) noexcept {
  if (handle_ == nullptr) return;
  Status status;
  handle_->cancelOperation(status.get(), abort ? fb_cancel_abort : fb_cancel_raise);
}

void Attachment::Close() noexcept {
  if (handle_ == nullptr) return;
  Status status;
  handle_->detach(status.get());
  if (status.Failed()) handle_->release();
  handle_ = nullptr;
}

}  // namespace ruz::db
