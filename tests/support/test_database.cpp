/*
 * Creates and fills a Firebird database for one test. NewFile picks a fresh path under the
 * temporary folder. The constructor creates the file with the embedded engine and runs each
 * statement that SplitStatements cuts from the dialect's schema fixture, all in one DDL
 * transaction that it commits. It then opens a second transaction and prepares the five inserts
 * held in Fill. AddStore, AddSale and AddItem bind values, with nulls for empty optionals, and
 * execute those inserts in that open transaction. Finish must come last: it drops the statements,
 * commits, refreshes index statistics and detaches.
 */
#include "support/test_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "db/conexao.h"
#include "db/credentials.h"

namespace ruz::db::teste {
namespace {

// Returns null both when the variable is unset and when it is set to an empty string, so an empty
// setting means the embedded engine is used.
const char* ServerAddress() {
  const char* address = std::getenv("RUZ_TEST_FIREBIRD_SERVER");
  return address != nullptr && *address != '\0' ? address : nullptr;
}

// The file name joins the cleaned name, the process id and a per-process atomic counter, so
// parallel processes and repeated names in one process get distinct files. Any character other
// than a letter or digit becomes '_'; e.g. name "a b" on the third call in process 42 gives
// "a_b-42-2.fdb".
std::filesystem::path NewFile(const std::string& name) {
  static std::atomic<int> counter{0};
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ruz-db-tests";
  std::filesystem::create_directories(folder);
  std::string safe;
  for (char c : name) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  const std::filesystem::path file =
      folder / (safe + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".fdb");
  // Removes a leftover from an earlier run with the same process id and counter, so the create
  // starts with no file at that path.
  std::filesystem::remove(file);
  return file;
}

// The statements of a schema file: separated by ';' at the end of a line; comment lines dropped.
std::vector<std::string> SplitStatements(const std::string& script) {
  std::vector<std::string> statements;
  std::istringstream in(script);
  std::string line;
  std::string current;
  while (std::getline(in, line)) {
    // Only lines that start with "--" are dropped; a comment that follows code on a line stays in
    // the statement.
    if (line.rfind("--", 0) == 0) continue;
    current += line;
    current += '\n';
    if (!line.empty() && line.back() == ';') {
      // This relies on the ';' being the last character of the line. E.g. "SELECT 1;" has been
      // buffered as "SELECT 1;\n" and becomes "SELECT 1".
      current.resize(current.size() - 2);  // the ';' and the line break
      statements.push_back(current);
      current.clear();
    }
  }
  // Text after the last ';' is kept as a final statement unless it holds only spaces and line
  // breaks; an empty script gives no statements.
  if (current.find_first_not_of(" \n") != std::string::npos) statements.push_back(current);
  return statements;
}

// Binds `value` through `set` when it is present and SQL NULL otherwise; each wrapper below only
// supplies the lambda for its parameter type.
template <typename T, typename Set>
void SetOptional(Statement& statement, const char* name, const std::optional<T>& value, Set set) {
  if (value) {
    set(statement, name, *value);
  } else {
    statement.SetNull(name);
  }
}

void SetText(Statement& s, const char* name, const std::optional<std::string>& value) {
  SetOptional(s, name, value,
              [](Statement& st, const char* n, const std::string& v) { st.SetText(n, v); });
}
void SetInteger(Statement& s, const char* name, const std::optional<int>& value) {
  SetOptional(s, name, value, [](Statement& st, const char* n, int v) { st.SetInteger(n, v); });
}
void SetCurrency(Statement& s, const char* name, const std::optional<base::Currency>& value) {
  SetOptional(s, name, value,
              [](Statement& st, const char* n, base::Currency v) { st.SetCurrency(n, v); });
}
void SetDateTime(Statement& s, const char* name, const std::optional<base::DateTime>& value) {
  SetOptional(s, name, value,
              [](Statement& st, const char* n, base::DateTime v) { st.SetDateTime(n, v); });
}

}  // namespace

// Opens a connection of its own, which is the one CURRENT_CONNECTION excludes, naming the database
// through the SetBeforeConnect callback. MON$SYSTEM_FLAG = 0 leaves the engine's system
// attachments out, and the count is read from the query's single row.
int OutrasConexoes(const std::string& banco) {
  Conexao conexao(TestCredentials());
  conexao.SetBeforeConnect([&banco] { return banco; });
  Consulta consulta(conexao);
  consulta.AddLine("SELECT COUNT(*) AS QUANTAS FROM MON$ATTACHMENTS");
  consulta.AddLine("WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
  consulta.Open();
  return static_cast<int>(consulta.FieldByName("QUANTAS").AsInteger());
}

// The prepared inserts, in the order the constructor's brace list fills them.
struct TestDatabase::Fill {
  Statement store, sale, fiscal, item, itemFiscal;
};

// Dialect 3 reads the demo schema file; any other number reads schema_dialect<N>.sql from the
// fixtures, e.g. dialect 1 reads <fixtures>/db/schema_dialect1.sql. A missing file throws
// DatabaseError naming the path.
std::string SchemaSql(int dialect) {
  // Dialect 3 is the demo store's own schema; dialect 1 keeps its dates as DATE with times.
  const std::string file = dialect == 3 ? std::string(RUZ_DEMO_SCHEMA)
                                        : std::string(RUZ_FIXTURES_DIR) + "/db/schema_dialect" +
                                              std::to_string(dialect) + ".sql";
  std::ifstream in(file);
  if (!in) throw DatabaseError("Fixture not found: " + file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Credentials TestCredentials() {
  return CarregarCredenciais();
}

// The schema is committed in its own transaction before the inserts are prepared, so they are
// prepared against tables that already exist. The fill transaction then stays open until Finish or
// destruction.
TestDatabase::TestDatabase(int dialect, const std::string& name) : file_(NewFile(name)) {
  CreateOptions options;
  options.dialect = dialect;
  attachment_.emplace(Attachment::Create(file_.string(), TestCredentials(), options));
  Transaction ddl = attachment_->StartTransaction(TransactionOptions::ReadWrite());
  for (const std::string& statement : SplitStatements(SchemaSql(dialect))) {
    attachment_->Execute(ddl, statement);
  }
  ddl.Commit();
  transaction_.emplace(attachment_->StartTransaction(TransactionOptions::ReadWrite()));
  Transaction& t = *transaction_;
  // Constant columns such as the company name, operator, series, environment, NCM and ICMS rate
  // are fixed in the SQL, so callers bind only what tests vary. :SUBTOTAL fills both the unit
  // price and the subtotal, with quantity 1.
  fill_ = std::make_unique<Fill>(Fill{
      attachment_->Prepare(t,
                           "INSERT INTO CADLOJA (LOJ_CODIGO, LOJ_RAZAOSOCIAL, LOJ_UF, LOJ_CRT) "
                           "VALUES (:LOJ, 'Loja de Teste Ltda', 'SP', :CRT)"),
      attachment_->Prepare(t,
                           "INSERT INTO VENDA (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, VEN_OPERADOR, "
                           "VEN_VLRDESCONTO, VEN_VLRTOTAL, VEN_SITUACAO) "
                           "VALUES (:LOJ, :CAIXA, :CONTROLE, 'CAIXA01', 0, :TOTAL, :SITUACAO)"),
      attachment_->Prepare(
          t,
          "INSERT INTO VENDANFE (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, VNE_MODELODOC, VNE_SERIE, "
          "VNE_NUMERO, VNE_CHAVENFE, VNE_STATUS, VNE_DATAEMISSAO, VNE_DATAENVIO, "
          "VNE_SATPROTOCOLO, VNE_SATNUMSERIE, VNE_NOTAORIGINAL, VNE_AMBIENTE, VNE_XMLRETORNO) "
          "VALUES (:LOJ, :CAIXA, :CONTROLE, :MODELO, 1, :NUMERO, :CHAVE, :STATUS, :EMISSAO, "
          ":ENVIO, :PROTOCOLO, :SERIESAT, :ORIGINAL, '1', 'retorno ignorado')"),
      attachment_->Prepare(t,
                           "INSERT INTO VENDAITEM (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, "
                           "VIT_NUMLANCTO, PRO_CODIGO, VIT_QUANTIDADE, VIT_VLRUNITARIO, "
                           "VIT_SUBTOTAL, VIT_CANCELADO) "
                           "VALUES (:LOJ, :CAIXA, :CONTROLE, :LANCTO, :PRODUTO, 1, :SUBTOTAL, "
                           ":SUBTOTAL, :CANCELADO)"),
      attachment_->Prepare(
          t,
          "INSERT INTO VENDAITEMNFE (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, VIT_NUMLANCTO, "
          "CFO_CODIGO, ICM_CST, CSO_CODIGO, VIN_NCM, VIN_ALIQICMS, VIN_VLROUTRASDESPESAS, "
          "VIN_VLRDESCTO) "
          "VALUES (:LOJ, :CAIXA, :CONTROLE, :LANCTO, :CFOP, :CST, :CSOSN, '22021000', 18, "
          ":OUTRAS, :DESCONTO)"),
  });
}

// Releases in dependence order: the statements before the transaction and the transaction before
// the attachment, all before the file is removed. A failed removal is ignored; after Finish all
// three are already empty.
TestDatabase::~TestDatabase() {
  fill_.reset();
  transaction_.reset();
  attachment_.reset();
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
}

// Must precede Finish, which resets fill_ and transaction_.
void TestDatabase::AddStore(int codigo, std::optional<int> crt) {
  fill_->store.SetInteger("LOJ", codigo);
  SetInteger(fill_->store, "CRT", crt);
  fill_->store.Execute(*transaction_);
}

// Inserts the VENDA row first and then its VENDANFE row, both in the fill transaction. E.g. a
// default TestSale writes VEN_SITUACAO 'F', model 65, VNE_STATUS 'T' and a NULL VNE_NUMERO.
void TestDatabase::AddSale(const TestSale& sale) {
  Statement& v = fill_->sale;
  v.SetInteger("LOJ", sale.loja);
  v.SetDateTime("CAIXA", sale.caixa);
  v.SetInteger("CONTROLE", sale.controle);
  SetCurrency(v, "TOTAL", sale.total);
  SetText(v, "SITUACAO", sale.situacao);
  v.Execute(*transaction_);

  Statement& n = fill_->fiscal;
  n.SetInteger("LOJ", sale.loja);
  n.SetDateTime("CAIXA", sale.caixa);
  n.SetInteger("CONTROLE", sale.controle);
  n.SetInteger("MODELO", sale.modelo);
  SetInteger(n, "NUMERO", sale.numero);
  SetText(n, "CHAVE", sale.chave);
  SetText(n, "STATUS", sale.status);
  SetDateTime(n, "EMISSAO", sale.emissao);
  SetDateTime(n, "ENVIO", sale.envio);
  SetText(n, "PROTOCOLO", sale.protocolo);
  SetInteger(n, "SERIESAT", sale.serieSat);
  SetInteger(n, "ORIGINAL", sale.notaOriginal);
  n.Execute(*transaction_);
}

void TestDatabase::AddItem(const TestItem& item) {
  Statement& i = fill_->item;
  i.SetInteger("LOJ", item.loja);
  i.SetDateTime("CAIXA", item.caixa);
  i.SetInteger("CONTROLE", item.controle);
  i.SetInteger("LANCTO", item.lancamento);
  SetInteger(i, "PRODUTO", item.produto);
  SetCurrency(i, "SUBTOTAL", item.subtotal);
  // The flag is stored as the text 'S' or 'N'.
  i.SetText("CANCELADO", item.cancelado ? "S" : "N");
  i.Execute(*transaction_);

  Statement& f = fill_->itemFiscal;
  f.SetInteger("LOJ", item.loja);
  f.SetDateTime("CAIXA", item.caixa);
  f.SetInteger("CONTROLE", item.controle);
  f.SetInteger("LANCTO", item.lancamento);
  SetText(f, "CFOP", item.cfop);
  SetText(f, "CST", item.cst);
  SetText(f, "CSOSN", item.csosn);
  SetCurrency(f, "OUTRAS", item.outrasDespesas);
  SetCurrency(f, "DESCONTO", item.desconto);
  f.Execute(*transaction_);
}

void TestDatabase::Execute(const std::string& sql) {
  attachment_->Execute(*transaction_, sql);
}

void TestDatabase::Finish() {
  // A second call returns at once, because the attachment is then gone.
  if (!attachment_) return;
  // The fill statements are released before the commit; adding rows is impossible from here on.
  fill_.reset();
  transaction_->Commit();
  // Indexes made on empty tables keep selectivity 0 until their statistics are refreshed.
  Transaction t = attachment_->StartTransaction(TransactionOptions::ReadWrite());
  std::vector<std::string> indexes;
  {
    // The statement sits in its own block, so it and its cursor are released before the SET
    // STATISTICS statements and the commit.
    Statement list = attachment_->Prepare(
        t, "SELECT TRIM(RDB$INDEX_NAME) AS NAME FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0");
    // One buffer, sized to the output message, is reused for every fetched row; column 0 is NAME.
    std::vector<unsigned char> row(list.Columns().MessageLength());
    Cursor cursor = list.Open(t);
    while (cursor.Fetch(row.data())) {
      indexes.push_back(list.Columns().AsText(row.data(), 0));
    }
  }
  // The names come through TRIM, so the padding of RDB$INDEX_NAME does not end up in the statement
  // text.
  for (const std::string& index : indexes) attachment_->Execute(t, "SET STATISTICS INDEX " + index);
  t.Commit();
  transaction_.reset();
  // Detaches explicitly after the statistics commit, so the destructor only has to remove the
  // file.
  attachment_->Detach();
  attachment_.reset();
}

bool TestDatabase::ThroughServer() const {
  return ServerAddress() != nullptr;
}

std::string TestDatabase::ConnectionName() const {
  return ConnectionNameFor(file_);
}

std::string ConnectionNameFor(const std::filesystem::path& file) {
  const char* server = ServerAddress();
  return server != nullptr ? std::string(server) + ":" + file.string() : file.string();
}

}  // namespace ruz::db::teste
