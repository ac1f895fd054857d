/*
 * Tests the Firebird layer: turning :NAME parameters into positional markers, reading credentials
 * and the time limit from the environment, a settings file and defaults, a round trip of typed
 * values through a prepared insert and select in both dialects, the program keeping its signal
 * handlers after the client library attaches, and Portuguese explanations of common server errors.
 * The loaders take the environment as a callback and the settings file as a path, so each table
 * case sets its own environment without touching the process's. The database tests build a private
 * database with TestDatabase and call Finish before attaching, then go through Attach,
 * StartTransaction, Prepare, Open and Fetch in that order.
 */
#include "db/firebird.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <thread>

#include "base/errors.h"
#include "db/credentials.h"
#include "db/mensagens.h"
#include "db/sinais.h"
#include "support/test_database.h"

namespace ruz::db {
namespace {

// Each case gives the SQL, the text expected with every recognised parameter turned into "?", and
// the names in order of appearance, upper-cased (":a" gives "A", and ":N" then ":n" gives "N"
// twice). Quoted literals, double-quoted identifiers and both kinds of comment pass through
// untouched. ":1" is not a name, an unterminated literal leaves the rest of the text as it is, and
// "::V" becomes a literal ":V" with no parameter.
TEST(TranslateNamedParameters, ReplacesNamesOutsideLiteralsQuotedNamesAndComments) {
  struct Case {
    const char* sql;
    const char* translated;
    std::vector<std::string> names;
  } cases[] = {
      {"WHERE A = :a AND B = :B_2", "WHERE A = ? AND B = ?", {"A", "B_2"}},
      {"X = :N OR Y = :n", "X = ? OR Y = ?", {"N", "N"}},
      {"X = ':N' || 'it''s :M'", "X = ':N' || 'it''s :M'", {}},
      {"SELECT \"a:B\" FROM T", "SELECT \"a:B\" FROM T", {}},
      {"X = 1 -- :C\nAND Y = :D", "X = 1 -- :C\nAND Y = ?", {"D"}},
      {"X /* :E */ = :F", "X /* :E */ = ?", {"F"}},
      {"X = :1 OR Y = 'open :G", "X = :1 OR Y = 'open :G", {}},
      {"WHERE A = ::V AND B = :P", "WHERE A = :V AND B = ?", {"P"}},
  };
  for (const Case& c : cases) {
    const TranslatedSql result = TranslateNamedParameters(c.sql);
    // Streaming the SQL into the expectation names the case that failed.
    EXPECT_EQ(result.sql, c.translated) << c.sql;
    EXPECT_EQ(result.names, c.names) << c.sql;
  }
}

TEST(CarregarCredenciais, EnvironmentThenSettingsFileThenDefaults) {
  // The process id in the name keeps test processes that run at the same time from sharing one
  // file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("ruz-credentials-" + std::to_string(::getpid()) + ".conf");
  // The file checks the parser: a "#" comment line, spaces around key and value, a CRLF line end,
  // an "=" inside the value (only the first "=" splits, so the password is "s3cr=t"), and a key
  // the loader ignores.
  std::ofstream(file) << "# database login\n db_user = LOJA \r\ndb_password=s3cr=t\nother=1\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    // An empty path means no settings file; a path to a missing file must give the same defaults.
    std::filesystem::path settings;
    Credentials expected;
  } cases[] = {
      {"defaults", {}, "", {"SYSDBA", "tidewater"}},
      {"missing file", {}, file.string() + ".none", {"SYSDBA", "tidewater"}},
      {"settings file", {}, file, {"LOJA", "s3cr=t"}},
      {"environment first",
       {{"RUZIREDAZO_DB_USER", "ENVUSER"}, {"RUZIREDAZO_DB_PASSWORD", "envpass"}},
       file,
       {"ENVUSER", "envpass"}},
      {"each on its own", {{"RUZIREDAZO_DB_PASSWORD", "envpass"}}, "", {"SYSDBA", "envpass"}},
      {"empty is unset", {{"RUZIREDAZO_DB_USER", ""}}, file, {"LOJA", "s3cr=t"}},
  };
  for (const Case& c : cases) {
    const Credentials result = CarregarCredenciais(
        [&](const char* name) -> std::optional<std::string> {
          auto it = c.environment.find(name);
          if (it == c.environment.end()) return std::nullopt;
          return it->second;
        },
        c.settings);
    EXPECT_EQ(result.user, c.expected.user) << c.name;
    EXPECT_EQ(result.password, c.expected.password) << c.name;
  }
  // The file is removed only after every case has read it.
  std::filesystem::remove(file);
}

// The write path that test and demo databases are built with.
class StatementTest : public ::testing::TestWithParam<int> {};

// Runs each parameterised test once per SQL dialect, 1 and 3, naming the instances "Dialect1" and
// "Dialect3".
INSTANTIATE_TEST_SUITE_P(Dialects, StatementTest, ::testing::Values(1, 3),
                         [](const auto& parametro) {
                           return "Dialect" + std::to_string(parametro.param);
                         });

TEST_P(StatementTest, ParametersConvertToTheColumnsTypesAndBack) {
  teste::TestDatabase database(GetParam(), "statement");
  database.Finish();
  Attachment attachment = Attachment::Attach(database.ConnectionName(), teste::TestCredentials());
  // The attachment reports the dialect the database was created with.
  EXPECT_EQ(attachment.Dialect(), GetParam());
  try {
    // Attaching to a file that does not exist must throw DatabaseError, not return an attachment.
    Attachment::Attach(database.File().string() + ".missing", teste::TestCredentials());
    ADD_FAILURE() << "attached to a file that does not exist";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.GdsCode(), 335544344) << error.what();  // I/O error
  }
  // One read-write transaction is shared by every statement below, so the select sees the rows the
  // inserts wrote without a commit.
  Transaction t = attachment.StartTransaction(TransactionOptions::ReadWrite());
  attachment.Execute(t, "INSERT INTO CADLOJA (LOJ_CODIGO, LOJ_CRT) VALUES (1, 1)");
  {
    Statement insert = attachment.Prepare(
        t,
        "INSERT INTO VENDA (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, VEN_VLRTOTAL, VEN_OPERADOR) "
        "VALUES (:LOJ, :DIA, :CONTROLE, :TOTAL, :OPERADOR)");
    // Names come back upper-cased and in order of appearance; the next line shows that setters
    // match them without regard to case ("loj" reaches LOJ).
    EXPECT_EQ(insert.ParameterNames(),
              (std::vector<std::string>{"LOJ", "DIA", "CONTROLE", "TOTAL", "OPERADOR"}));
    insert.SetInteger("loj", 1);
    insert.SetDateTime("DIA", base::DateTime::FromParts({2016, 3, 7, 10, 30, 15, 0}));
    insert.SetInteger("CONTROLE", 1);
    insert.SetCurrency("TOTAL", *base::Currency::FromDecimalText("19.99"));
    // UTF-8 bytes of "João"; the select must return the same bytes.
    insert.SetText("OPERADOR", "Jo\xC3\xA3o");
    insert.Execute(t);
    // Text too long for its column, and a name the statement does not have.
    insert.SetInteger("CONTROLE", 2);
    insert.SetText("OPERADOR", std::string(21, 'x'));
    // The failed Execute must leave the statement usable: the same statement takes new values and
    // runs again below.
    EXPECT_THROW(insert.Execute(t), DatabaseError);
    // An unknown name is rejected when the value is set, before any execution.
    EXPECT_THROW(insert.SetInteger("NOPE", 1), DatabaseError);
    insert.SetNull("OPERADOR");
    // A double set on a currency column is converted; it comes back as the currency 0.5.
    insert.SetDouble("TOTAL", 0.5);
    insert.Execute(t);
  }
  Statement select =
      attachment.Prepare(t,
                         "SELECT VEN_CONTROLE, CAI_DATA, VEN_VLRTOTAL, VEN_OPERADOR FROM VENDA "
                         "WHERE CAI_DATA BETWEEN :D AND :D_END ORDER BY VEN_CONTROLE");
  // SetDate sets the start of the day and SetEndOfDay the end of it, so the sales at 10:30:15 fall
  // inside BETWEEN. "D_END" is its own parameter, not ":D" followed by "_END".
  select.SetDate("D", base::DateTime::FromDate(2016, 3, 7));
  select.SetEndOfDay("D_END", base::DateTime::FromDate(2016, 3, 7));
  const ResultColumns& columns = select.Columns();
  // Fetch writes a whole row into this buffer, sized by MessageLength, and the column accessors
  // decode each field from it by index.
  std::vector<unsigned char> row(columns.MessageLength());
  Cursor cursor = select.Open(t);
  ASSERT_TRUE(cursor.Fetch(row.data()));
  EXPECT_EQ(columns.AsInteger(row.data(), 0), 1);
  // Value returns the column as a Valor; an integer column comes back as std::int64_t.
  EXPECT_EQ(columns.Value(row.data(), 0), Valor(std::int64_t{1}));
  EXPECT_EQ(columns.Value(row.data(), 1),
            Valor(base::DateTime::FromParts({2016, 3, 7, 10, 30, 15, 0})));
  EXPECT_EQ(columns.Value(row.data(), 2), Valor(*base::Currency::FromDecimalText("19.99")));
  EXPECT_EQ(columns.AsText(row.data(), 3), "Jo\xC3\xA3o");
  // Reading a currency column as text throws ConversionError rather than formatting it.
  EXPECT_THROW(columns.AsText(row.data(), 2), base::ConversionError);
  ASSERT_TRUE(cursor.Fetch(row.data()));
  EXPECT_EQ(columns.AsCurrency(row.data(), 2), *base::Currency::FromDecimalText("0.5"));
  EXPECT_TRUE(columns.IsNull(row.data(), 3));
  // A NULL column reads as a default-constructed Valor.
  EXPECT_EQ(columns.Value(row.data(), 3), Valor());
  EXPECT_THROW(columns.AsInteger(row.data(), 1), base::ConversionError);  // a date
  // Exactly two rows were inserted, so a third fetch reports the end.
  EXPECT_FALSE(cursor.Fetch(row.data()));
}

// Atomic because the handler runs asynchronously to the test's own code.
std::atomic<int> gSinaisRecebidos{0};
// C linkage, as a handler passed to the C signal functions.
extern "C" void ContarSinal(int) {
  gSinaisRecebidos.fetch_add(1);
}

// The client library installs its own SIGINT and SIGTERM handlers on its first attach, which
// shut every attachment down; the program's handler must get SIGINT, SIGTERM and SIGHUP instead,
// and the attachment must go on working.
TEST(Sinais, StayTheProgramsAfterAttachingAndTheAttachmentGoesOn) {
  teste::TestDatabase database(3, "sinais");
  database.Finish();
  // The program's handler is installed before the first attach, which is the point at which the
  // client library installs its own.
  TomarSinais(ContarSinal);
  Attachment attachment = Attachment::Attach(database.ConnectionName(), teste::TestCredentials());
  // Each signal is raised once, so three calls of the handler are expected.
  for (const int sinal : {SIGINT, SIGTERM, SIGHUP}) std::raise(sinal);
  // The client library shuts down on a thread of its own: give it the time to.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(gSinaisRecebidos.load(), 3);
  Transaction t = attachment.StartTransaction(TransactionOptions::ReadOnlyReadCommitted());
  // RDB$DATABASE has a single row, so COUNT(*) is 1 if the attachment still works after the
  // signals.
  Statement select = attachment.Prepare(t, "SELECT COUNT(*) FROM RDB$DATABASE");
  std::vector<unsigned char> row(select.Columns().MessageLength());
  Cursor cursor = select.Open(t);
  ASSERT_TRUE(cursor.Fetch(row.data()));
  EXPECT_EQ(select.Columns().AsInteger(row.data(), 0), 1);
  cursor.Close();
  t.Commit();
  attachment.Detach();
  // Removing the handler and restoring the default actions keeps later tests in the same process
  // from counting or ignoring these signals.
  TomarSinais(nullptr);
  for (const int sinal : {SIGINT, SIGTERM, SIGHUP}) std::signal(sinal, SIG_DFL);
}

TEST(CarregarTempoLimite, EnvironmentThenSettingsFileThenDefault) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("ruz-timeout-" + std::to_string(::getpid()) + ".conf");
  std::ofstream(file) << "db_user=X\ndb_timeout = 30\n";
  // Builds an environment lookup that answers only RUZIREDAZO_DB_TIMEOUT, with the given value.
  const auto ambiente = [](std::optional<std::string> valor) {
    return [valor](const char* nome) -> std::optional<std::string> {
      if (std::string(nome) == "RUZIREDAZO_DB_TIMEOUT") return valor;
      return std::nullopt;
    };
  };
  // With no variable and no file the default of 120 seconds applies.
  EXPECT_EQ(CarregarTempoLimite(ambiente(std::nullopt), ""), 120);
  EXPECT_EQ(CarregarTempoLimite(ambiente(std::nullopt), file), 30);
  // The variable wins over the file's 30.
  EXPECT_EQ(CarregarTempoLimite(ambiente("7"), file), 7);
  EXPECT_EQ(CarregarTempoLimite(ambiente("sete"), file), 30) << "not a number: ignored";
  // "0" is not taken as "no limit": with no file it falls back to the default 120.
  EXPECT_EQ(CarregarTempoLimite(ambiente("0"), ""), 120);
  std::filesystem::remove(file);
}

TEST(ExplicarErro, CommonErrorsHaveAnExplanationInPortuguese) {
  struct Caso {
    const char* texto;
    const char* trecho;
  } casos[] = {
      {"I/O error during \"open O_CREAT\" operation for file \"/x.fdb\"\n-Error while trying to "
       "open file\n-no permission for read-write access",
       "protegido contra gravação"},
      {"I/O error during \"lock\" operation for file \"/x.fdb\"\n-Database already opened with "
       "engine instance, incompatible with current",
       "em uso por outro programa"},
      {"Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-VENDAITEMNFE\n-At line 1",
       "não tem a tabela VENDAITEMNFE"},
      {"Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-NOPE\n-At line 1, column 8",
       "não tem a coluna NOPE"},
      {"Your user name and password are not defined. Ask your database administrator to set up "
       "a Firebird login.",
       "recusou o usuário e a senha"},
      {"Unable to complete network request to host \"10.0.0.9\".\n-Failed to establish a "
       "connection.",
       "não pôde ser alcançado"},
      {"I/O error during \"read\" operation for file \"/x.fdb\"\n-File size is less than "
       "expected",
       "não é um banco de dados Firebird"},
  };
  for (const Caso& caso : casos) {
    // Each case only needs its fragment somewhere in the explanation, so the wording around it may
    // change.
    EXPECT_NE(ExplicarErro(caso.texto).find(caso.trecho), std::string::npos) << caso.texto;
  }
  // A message with no known explanation gives an empty string.
  EXPECT_EQ(ExplicarErro("arithmetic exception, numeric overflow"), "");
}

}  // namespace
}  // namespace ruz::db
