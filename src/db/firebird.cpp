/*
 * Wraps the Firebird client's object API in move-only owners for an attachment, a transaction, a
 * prepared statement and a cursor. Attachment::Attach or Create opens the handle and reads the SQL
 * dialect; StartTransaction, Execute and Prepare run under that attachment. Prepare turns ":NAME"
 * parameters into '?' and hands the names to Statement, which keeps one value record per distinct
 * name and builds the input message from those values on each Execute or Open. Open returns a
 * Cursor that points back at its Statement, and the Statement points at it: both moves keep the
 * two pointers in step. The noexcept close paths release the interface when the client's own close
 * call fails.
 */
#include "db/firebird.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/text_encoding.h"
#include "db/cliente_firebird.h"
#include "db/sinais.h"

namespace ruz::db {

using namespace detail;

namespace {

// Attach and Create both send these: user, password and the connection character set, so text
// arrives in that code page.
void AddCredentials(ParameterBlock& dpb, const Credentials& credentials) {
  dpb.Text(isc_dpb_user_name, credentials.user);
  dpb.Text(isc_dpb_password, credentials.password);
  dpb.Text(isc_dpb_lc_ctype, kConnectionCharset);
}

// The info reply is an item tag, a two-byte little-endian length, then the value's bytes, also
// little-endian. For example, the tag followed by 1, 0, 1 gives length 1 and value 1, so dialect
// 1. Any other value, and a reply without the item, gives dialect 3.
int ReadDialect(fb::IAttachment* attachment) {
  const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
  unsigned char buffer[32] = {};
  Status status;
  attachment->getInfo(status.get(), sizeof items, items, sizeof buffer, buffer);
  status.Check();
  if (buffer[0] != isc_info_db_sql_dialect) return 3;
  const unsigned length = buffer[1] | (buffer[2] << 8);
  int value = 0;
  // At most four bytes are read, so the value fits in an int whatever length the reply states.
  for (unsigned i = 0; i < length && i < 4; ++i) value |= buffer[3 + i] << (8 * i);
  return value == 1 ? 1 : 3;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Transaction&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

// The transaction this object holds is rolled back by End before the other one's handle is taken.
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

// When the commit fails, Check throws before the handle is cleared, so the destructor still rolls
// the transaction back.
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

// Both the destructor and move assignment use this. When the rollback fails, release() still drops
// the interface, and the handle is cleared either way, so a second call does nothing.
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
  // Open returns its cursor by value: this re-points the statement's openCursor_ at the new
  // object, so HasOpenCursor and Release keep finding it.
  if (owner_ != nullptr) owner_->openCursor_ = this;
}

// Close on the old cursor also clears its own statement's openCursor_, so that statement can open
// a cursor again.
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

// A closed cursor reads as exhausted. RESULT_OK means a row was copied into `row`; the no-data
// result at the end gives false, and a client error throws.
bool Cursor::Fetch(unsigned char* row) {
  if (handle_ == nullptr) return false;
  Status status;
  const int result = handle_->fetchNext(status.get(), row);
  status.Check();
  return result == fb::IStatus::RESULT_OK;
}

// The owner's openCursor_ is cleared even when there was no result set, so the statement accepts a
// new Open or Execute.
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
  // Each kind's letter goes into the signature that BuildInputMessage compares, so the letters
  // must stay distinct.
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
  // Both kInteger and kCurrency store here: currency as its raw unit count, later sent with scale
  // -4.
  std::int64_t integer = 0;  // integer, or currency units
  double real = 0;
  std::string text;  // Windows-1252
  ISC_TIMESTAMP timestamp{};
};

// `names` holds one entry per '?', in order, and a repeated name shares one Parameter. For
// ["A","B","A"], parameters_ is A, B and positionParameters_ is [0,1,0]. New parameters start as
// null.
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
  // The destructor does not run for a constructor that throws, so the statement handle is freed
  // here before rethrowing.
  try {
    DescribeColumns();
  } catch (...) {
    Release();
    throw;
  }
}

// The per-column calls share one status, which is checked once at the end. outputMetadata_ is kept
// because Open passes it to openCursor, so rows come in the server's own layout.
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
    // For text columns subType holds the character set id rather than the subtype.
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

// Every handle moves to this object, and the moved-from statement is left with nulls so its
// destructor frees nothing. The open cursor's owner is re-pointed here.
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

// This statement's own cursor, metadata and handle are freed before the other one's are taken.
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

// The open cursor is closed before the statement is freed, and the cursor then forgets this
// statement. A failed free still releases the interface.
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

// parameters_ was filled in order of first appearance in the constructor, so this is that order.
std::vector<std::string> Statement::ParameterNames() const {
  std::vector<std::string> names;
  for (const auto& p : parameters_) names.push_back(p->name);
  return names;
}

// Keys come upper case from TranslateNamedParameters, so the wanted name is upper-cased first:
// "cod" finds "COD". An unknown name throws with its upper-case form.
std::size_t Statement::IndexOf(std::string_view name) const {
  const std::string wanted = base::MaiusculasAscii(name);
  const auto it = parameterIndex_.find(wanted);
  if (it == parameterIndex_.end()) {
    throw DatabaseError("O parâmetro " + wanted + " não existe no comando SQL.");
  }
  return it->second;
}

Statement::Parameter& Statement::Find(std::string_view name) {
  return *parameters_[IndexOf(name)];
}

// This asks for the server's description, not the one built from the values. It uses the
// parameter's first '?', which always exists because each parameter was created from a position.
// For example, a VARCHAR(20) in UTF8 is described as 80 bytes, and 80 / 4 gives 20.
std::optional<unsigned> Statement::ParameterTextLength(std::string_view name) {
  const std::size_t parameter = IndexOf(name);
  const auto position =
      std::find(positionParameters_.begin(), positionParameters_.end(), parameter);
  const auto index = static_cast<unsigned>(position - positionParameters_.begin());
  Status status;
  fb::IMessageMetadata* described = handle_->getInputMetadata(status.get());
  status.Check();
  // The low bit of the type is the nullable flag, so it is cleared before comparing with SQL_TEXT
  // and SQL_VARYING.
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

// The Set methods only change the value record. The input message is built from it at the next
// Execute or Open.
void Statement::SetNull(std::string_view name) {
  Find(name).kind = Parameter::Kind::kNull;
}

void Statement::SetInteger(std::string_view name, std::int64_t value) {
  Parameter& p = Find(name);
  p.kind = Parameter::Kind::kInteger;
  p.integer = value;
}

// The text is converted to Windows-1252 here, and that byte length decides the VARYING length
// described for it.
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

// The time part becomes the last tick of the day, which the declaration gives as 23:59:59.9999.
void Statement::SetEndOfDay(std::string_view name, base::DateTime value) {
  ISC_TIMESTAMP timestamp = ToTimestamp(value.DatePart());
  timestamp.timestamp_time = static_cast<ISC_TIME>(kTicksPerDay - 1);
  Parameter& p = Find(name);
  p.kind = Parameter::Kind::kTimestamp;
  p.timestamp = timestamp;
}

// Old values stay in the records but are ignored, because only the kind decides what is sent.
void Statement::ClearParameters() {
  for (const auto& p : parameters_) p->kind = Parameter::Kind::kNull;
}

// Describes the input message after the values' own types, so that the client converts them
// to the parameters' types (a date to a timestamp, an integer to a numeric, ...). The message
// is described again only when a kind or a text length changes.
void Statement::BuildInputMessage() {
  // A statement without '?' sends no message: inputMetadata_ stays null and the buffer empty, so
  // Execute and Open pass nulls.
  if (positionNames_.empty()) return;
  std::vector<const Parameter*> byPosition;
  byPosition.reserve(positionParameters_.size());
  std::string kinds;
  for (const std::size_t parameter : positionParameters_) {
    const Parameter* p = parameters_[parameter].get();
    byPosition.push_back(p);
    kinds += static_cast<char>(p->kind);
    // The signature holds one letter per position, plus the byte length for text, because a
    // VARYING's length is fixed in the metadata. An integer and the text "abc" give "it3;".
    // Changing "abc" to "abcd" gives a new signature and rebuilds the message.
    if (p->kind == Parameter::Kind::kText) kinds += std::to_string(p->text.size()) + ';';
  }
  Status status;
  if (inputMetadata_ == nullptr || kinds != inputKinds_) {
    fb::IMessageMetadata* described = handle_->getInputMetadata(status.get());
    status.Check();
    // The builder starts from the server's description, so a null parameter keeps the type the
    // server described.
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
          // The +1 sets the nullable flag, so the null indicator written below is honoured.
          builder->setType(status.get(), i, SQL_INT64 + 1);
          builder->setLength(status.get(), i, sizeof(ISC_INT64));
          // With scale -4 the integer is read as units times 10^-4: 12345 is 1.2345.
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
    // The builder is released before Check so it is not leaked on failure. A throw here leaves the
    // previous metadata and signature in place.
    builder->release();
    status.Check();
    if (inputMetadata_ != nullptr) inputMetadata_->release();
    inputMetadata_ = built;
    inputKinds_ = kinds;
    // The buffer is resized and zeroed to the new message's layout before any value is written
    // into it.
    inputBuffer_.assign(inputMetadata_->getMessageLength(status.get()), 0);
    status.Check();
  }
  // Every position is written, so a name used twice fills each of its places with the same value.
  for (unsigned i = 0; i < byPosition.size(); ++i) {
    const Parameter* p = byPosition[i];
    unsigned char* at = inputBuffer_.data() + inputMetadata_->getOffset(status.get(), i);
    // The indicator is -1 for null and 0 otherwise; a null's data bytes are left as they are.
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
        // A VARCHAR value is its length and its bytes, with no terminating zero.
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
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
  // Offset lookups share one status, checked once after the whole buffer is filled.
  status.Check();
}

// A statement with an open cursor refuses to run, whether through Execute or a second Open.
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
  // The cursor is registered before it is returned, so a failure after this point cannot leave the
  // statement claiming a cursor it does not have.
  openCursor_ = &cursor;
  return cursor;  // the move constructor points openCursor_ at the returned object
}

// ---------------------------------------------------------------------------------------------
// Attachment

Attachment::Attachment(fb::IAttachment* handle) : handle_(handle) {
  // The destructor does not run when this throws, so a failed dialect read detaches here.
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
  // A timeout of 0 or less adds nothing, leaving the client's default wait.
  if (connectTimeoutSeconds > 0) dpb.Int(isc_dpb_connect_timeout, connectTimeoutSeconds);
  Status status;
  fb::IProvider* provider = Master()->getDispatcher();
  fb::IAttachment* handle =
      provider->attachDatabase(status.get(), databaseName.c_str(), dpb.Length(), dpb.Buffer());
  // The dispatcher is released before the status is checked, so it is not leaked when the attach
  // fails.
  provider->release();
  try {
    // A lost-connection status is rethrown as a plain DatabaseError that keeps its code: callers
    // treat a failed attach as an ordinary error.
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
  // The dialect, page size, forced writes turned off and the default character set all come from
  // the options or are fixed here.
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

// With the defaults the block is read committed, record version, no wait, read; choosing kSnapshot
// sends concurrency and ignores recordVersion.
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
  // The attachment's dialect is passed, so the SQL is parsed as the database's own dialect.
  handle_->execute(status.get(), transaction.handle_, static_cast<unsigned>(sql.size()), sql.data(),
                   static_cast<unsigned>(dialect_), nullptr, nullptr, nullptr, nullptr);
  status.Check();
}

Statement Attachment::Prepare(Transaction& transaction, std::string_view sql) {
  if (handle_ == nullptr) throw DatabaseError("A conexão com o banco de dados está fechada.");
  // Only the '?' form goes to the server; the original text is kept for Sql(), and the names are
  // kept to map each position to its parameter.
  TranslatedSql translated = TranslateNamedParameters(sql);
  Status status;
  fb::IStatement* handle =
      handle_->prepare(status.get(), transaction.handle_,
                       static_cast<unsigned>(translated.sql.size()), translated.sql.data(),
                       static_cast<unsigned>(dialect_), fb::IStatement::PREPARE_PREFETCH_METADATA);
  status.Check();
  return Statement(handle, std::string(sql), std::move(translated.names));
}

// Unlike Close, a failed detach throws and keeps the handle, so the destructor's Close still
// detaches or releases it.
void Attachment::Detach() {
  if (handle_ == nullptr) return;
  Status status;
  handle_->detach(status.get());
  status.Check();
  handle_ = nullptr;
}

// raise makes the waiting call fail with an error, while abort drops the connection. The status is
// ignored, so nothing is reported.
void Attachment::CancelOperation(bool abort) noexcept {
  if (handle_ == nullptr) return;
  Status status;
  handle_->cancelOperation(status.get(), abort ? fb_cancel_abort : fb_cancel_raise);
}

// A failed detach still releases the interface, and the handle is cleared either way, so Close may
// be called again.
void Attachment::Close() noexcept {
  if (handle_ == nullptr) return;
  Status status;
  handle_->detach(status.get());
  if (status.Failed()) handle_->release();
  handle_ = nullptr;
}

}  // namespace ruz::db
