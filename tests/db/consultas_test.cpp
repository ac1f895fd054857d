/*
 * Runs the sales and item queries against a real database built for each test, once for each of
 * the two dialect parameters. Each test fills a TestDatabase, calls Ready so the connection's
 * before-connect callback starts naming it, then builds a query with GerarSQLCons,
 * GerarSQLConsProd or the batch builders and reads rows through Consulta's cursor and typed
 * fields. A builder that fails leaves its query closed and appends a timestamped entry to a
 * per-process log folder, which LogEntries counts. The fixture owns the database, the connection
 * and both queries, and releases the queries first.
 */
#include "db/consultas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>

#include "base/errors.h"
#include "base/processing_log.h"
#include "db/credentials.h"
#include "db/fechamento.h"
#include "support/test_database.h"

namespace ruz::db {
namespace {

namespace fs = std::filesystem;
using base::Currency;
using base::DateTime;
using teste::TestDatabase;
using teste::TestItem;
using teste::TestSale;

// Milliseconds are always zero; the time parts default to midnight.
DateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::FromParts({y, m, d, h, mi, s, 0});
}
// The parse result is dereferenced without a check, so this only suits literals known to parse,
// such as "1234.56".
Currency Money(const char* text) {
  return *Currency::FromDecimalText(text);
}

// Midnight of the cash day most tests use; a Period from kCaixa to kCaixa still matches sales of
// that day.
const DateTime kCaixa = At(2016, 3, 7);

// A fresh database of the dialect under test, a connection to it as the window makes one, the
// two queries, and a private processing log.
class QueriesTest : public ::testing::TestWithParam<int> {
 protected:
  // The database is named after the running test, so each test gets its own file; store 1 gets the
  // value 3 that the typed-columns test reads back as LOJ_CRT.
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    database_ = std::make_unique<TestDatabase>(GetParam(), name);
    database_->AddStore(1, 3);
    // The folder is keyed by process id and wiped before use, so no earlier log can add to
    // LogEntries.
    logFolder_ = fs::temp_directory_path() / ("ruz-db-log-" + std::to_string(::getpid()));
    fs::remove_all(logFolder_);
    base::DefinirPastaDoLog(logFolder_);
    conexao_ = std::make_unique<Conexao>(teste::TestCredentials());
    // The callback reads databaseName_ on each connect, so until Ready runs any connection attempt
    // targets the default path.
    conexao_->SetBeforeConnect([this] { return databaseName_; });
    // Both queries borrow one connection, so a Disconnect closes both, as the disconnect test
    // checks.
    vendas_ = std::make_unique<Consulta>(*conexao_);
    produtos_ = std::make_unique<Consulta>(*conexao_);
  }

  // Queries go before the connection they borrow and the connection before its database; the log
  // folder is unregistered before it is deleted.
  void TearDown() override {
    produtos_.reset();
    vendas_.reset();
    conexao_.reset();
    database_.reset();
    base::DefinirPastaDoLog({});
    fs::remove_all(logFolder_);
  }

  // Ends the filling; the connection will use the database from now on.
  void Ready() {
    database_->Finish();
    // Set only after Finish, so the callback never names a database that is still being filled.
    databaseName_ = database_->ConnectionName();
  }

  // A serie of 0 is passed for every look-up except the SAT ones.
  void ByDocument(int modelo, const std::string& chave, int numero, int serie = 0) {
    GerarSQLCons(*vendas_, FiltroDeVendas::DoDocumento(modelo, chave, numero, serie));
  }
  void Period(int modelo, DateTime inicio, DateTime fim) {
    GerarSQLCons(*vendas_, FiltroDeVendas::DoPeriodo(modelo, inicio, fim));
  }

  // The document numbers of the sales query's rows, in order, after fetching all.
  std::vector<std::int64_t> Numbers() {
    std::vector<std::int64_t> numbers;
    // Opening fetches only the first row, so all rows are fetched before walking; starting from
    // First keeps an earlier Next from skipping any.
    vendas_->FetchAll();
    for (vendas_->First(); !vendas_->Eof(); vendas_->Next()) {
      numbers.push_back(vendas_->FieldByName("VNE_NUMERO").AsInteger());
    }
    return numbers;
  }

  std::string Log() const {
    // Binary mode keeps the \r\n line ends that the tests search for.
    std::ifstream in(logFolder_ / base::kNomeArquivoLog, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int LogEntries() const {
    const std::string log = Log();
    // An entry starts with a date and time stamp at the start of the file or after a newline; the
    // SQL lines inside an entry begin with spaces or keywords, so they are not counted.
    const std::regex stamp(R"((^|\n)\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d )");
    return static_cast<int>(
        std::distance(std::sregex_iterator(log.begin(), log.end(), stamp), std::sregex_iterator()));
  }

  std::unique_ptr<TestDatabase> database_;
  // The missing-database test shows that opening a path like this fails with an I/O error.
  std::string databaseName_ = "/nonexistent/ruziredazo/VELMOR.FDB";
  fs::path logFolder_;
  std::unique_ptr<Conexao> conexao_;
  std::unique_ptr<Consulta> vendas_;
  std::unique_ptr<Consulta> produtos_;
};

// The parameter reaches TestDatabase and is checked against Conexao::Dialect; instances are named
// Dialect1 and Dialect3.
INSTANTIATE_TEST_SUITE_P(Dialects, QueriesTest, ::testing::Values(1, 3), [](const auto& parametro) {
  return "Dialect" + std::to_string(parametro.param);
});

TEST_P(QueriesTest, SituationFollowsTheTableAndFallsBackToBothLetters) {
  // Each case holds a sale's letter, its status letter and the expected column; an unmapped pair
  // such as A/R comes back as the two letters joined, and a null on either side gives null.
  struct Case {
    std::optional<std::string> venda, nfe;
    std::optional<std::string> situacao;
  } cases[] = {
      {"F", "T", "Transmitida"},
      {"A", "T", "Transmitida"},
      {"E", "T", "Transmitida"},
      {"C", "T", "Cancelada"},
      {"C", "E", "Cancelada"},
      {"C", "P", "Pendente"},
      {"F", "O", "Contingencia"},
      {"A", "O", "Contingencia"},
      {"E", "O", "Contingencia"},
      {"C", "I", "Inutilizada"},
      {"F", "R", "Rejeitada"},
      {"C", "D", "Denegada"},
      {"F", "E", "Extemporanea"},
      {"A", "E", "Extemporanea"},
      {"E", "E", "Extemporanea"},
      {"A", "R", "AR"},
      {"E", "R", "ER"},
      {"C", "R", "CR"},
      {"F", "P", "FP"},
      {"X", "T", "XT"},
      {"F", std::nullopt, std::nullopt},
      {std::nullopt, "T", std::nullopt},
  };
  int numero = 0;
  for (const Case& c : cases) {
    TestSale sale;
    sale.caixa = kCaixa;
    // Control and number both count up from 1 in case order, so ordering by number returns the
    // rows in case order.
    sale.controle = ++numero;
    sale.numero = numero;
    sale.situacao = c.venda;
    sale.status = c.nfe;
    database_->AddSale(sale);
  }
  Ready();
  Period(65, kCaixa, kCaixa);
  vendas_->FetchAll();
  ASSERT_EQ(vendas_->RowCount(), std::size(cases));
  vendas_->First();
  for (const Case& c : cases) {
    const std::string pair = c.venda.value_or("null") + "/" + c.nfe.value_or("null");
    // This lookup uses lower case and the next uses upper case, and the test expects both to find
    // the same column.
    EXPECT_EQ(vendas_->FieldByName("situacao").IsNull(), !c.situacao) << pair;
    EXPECT_EQ(vendas_->FieldByName("SITUACAO").AsText(), c.situacao.value_or("")) << pair;
    vendas_->Next();
  }
  EXPECT_TRUE(vendas_->Eof());
  // Falling back to the letters must write nothing to the log.
  EXPECT_EQ(LogEntries(), 0) << Log();
}

TEST_P(QueriesTest, ByDocumentMatchesTheKeyOrTheNumberOfTheModel) {
  const std::string k10 = "35160312345678000190650010000000101000000105";
  const std::string k12 = "35160312345678000190650010000000121000000129";
  database_->AddSale({.caixa = kCaixa, .controle = 1, .numero = 10, .chave = k10});
  database_->AddSale({.caixa = kCaixa, .controle = 2, .numero = 11});
  database_->AddSale({.caixa = kCaixa, .controle = 3, .numero = 12, .chave = k12});
  // Same number 11 but model 59, so the model filter keeps it out of every look-up here.
  database_->AddSale({.caixa = kCaixa, .controle = 4, .modelo = 59, .numero = 11});
  Ready();

  struct Case {
    std::string chave;
    int numero;
    std::vector<std::int64_t> expected;
  } cases[] = {
      {k10, 999, {10}},                                   // by key
      {"35160399999999999999650010000000111", 11, {11}},  // key unknown, number known
      {k12, 10, {10, 12}},                                // one document, two sales: lowest first
      {"", 13, {}},
  };
  // Each pass rebuilds the text on vendas_ and reopens it.
  for (const Case& c : cases) {
    ByDocument(65, c.chave, c.numero);
    ASSERT_TRUE(vendas_->Active()) << Log();
    // Right after opening, any non-empty result holds one row; for k12 with number 10 RowCount is
    // 1 here and 2 after fetching all.
    EXPECT_EQ(vendas_->RowCount(), c.expected.empty() ? 0u : 1u) << "right after opening";
    if (!c.expected.empty()) {
      EXPECT_EQ(vendas_->FieldByName("VNE_NUMERO").AsInteger(), c.expected.front());
    }
    EXPECT_EQ(Numbers(), c.expected) << c.chave << " / " << c.numero;
    EXPECT_EQ(vendas_->RowCount(), c.expected.size()) << "after fetching all";
  }
}

// Sale 1 carries the key but serial 900001, sale 2 no key but serial 900002; only sale 2 is found,
// so the serial must match even when the key does.
TEST_P(QueriesTest, SatLookUpRequiresTheSerialNumberEvenWhenTheKeyMatches) {
  const std::string key = "35160312345678000190590009000010000200012345";
  database_->AddSale({.caixa = kCaixa,
                      .controle = 1,
                      .modelo = 59,
                      .numero = 20,
                      .chave = key,
                      .serieSat = 900001});
  database_->AddSale(
      {.caixa = kCaixa, .controle = 2, .modelo = 59, .numero = 20, .serieSat = 900002});
  Ready();

  ByDocument(59, key, 20, 900002);
  ASSERT_EQ(Numbers(), std::vector<std::int64_t>{20});
  EXPECT_EQ(vendas_->FieldByName("VEN_CONTROLE").AsInteger(), 2);
  EXPECT_EQ(vendas_->FieldByName("VNE_SATNUMSERIE").AsInteger(), 900002);

  // No sale has serial 900003: the query still opens, just empty.
  ByDocument(59, key, 20, 900003);
  EXPECT_TRUE(vendas_->Active());
  EXPECT_EQ(vendas_->RowCount(), 0u);
  EXPECT_TRUE(vendas_->Eof());
}

TEST_P(QueriesTest, PeriodUsesEmissionElseSendElseCashDayWithBothDaysWhole) {
  const DateTime first = At(2016, 3, 1);
  const DateTime last = At(2016, 3, 31);
  struct Case {
    int numero;
    DateTime caixa;
    // Emission decides when present, else the send date, else the cash day; case 7 is out because
    // its emission is in April though its other dates are in March.
    std::optional<DateTime> emissao, envio;
    bool inPeriod;
  } cases[] = {
      {1, first, first, std::nullopt, true},                                   // first day, 00:00
      {2, last, At(2016, 3, 31, 18, 30), std::nullopt, true},                  // last day, evening
      {3, last, At(2016, 3, 31, 23, 59, 59), std::nullopt, true},              // last second
      {4, At(2016, 4, 1), At(2016, 4, 1), std::nullopt, false},                // day after
      {5, At(2016, 2, 29), At(2016, 2, 29, 23, 59, 59), std::nullopt, false},  // day before
      {6, At(2016, 2, 29), std::nullopt, At(2016, 3, 2, 10), true},            // send date decides
      {7, At(2016, 3, 5), At(2016, 4, 2), At(2016, 3, 5), false},              // emission first
      {8, At(2016, 3, 31), std::nullopt, std::nullopt, true},                  // cash day
      {9, At(2016, 4, 1), std::nullopt, std::nullopt, false},
  };
  std::vector<std::int64_t> expected;
  for (const Case& c : cases) {
    database_->AddSale({.caixa = c.caixa,
                        .controle = c.numero,
                        .numero = c.numero,
                        .emissao = c.emissao,
                        .envio = c.envio});
    if (c.inPeriod) expected.push_back(c.numero);
  }
  // Same period but model 59, so it is left out.
  database_->AddSale({.caixa = first, .controle = 100, .modelo = 59, .numero = 100});
  Ready();

  // Case 3 at 23:59:59 on the end day is in and case 4 at midnight the day after is out, so the
  // end day counts whole.
  Period(65, first, last);
  EXPECT_EQ(Numbers(), expected);
}

TEST_P(QueriesTest, ColumnsReadAsTypedValuesOnly) {
  database_->AddSale({.caixa = kCaixa,
                      .controle = 7,
                      .total = Money("1234.56"),
                      .numero = 10,
                      .chave = "35160312345678000190650010000000101000000105",
                      .emissao = At(2016, 3, 7, 9, 5, 3),
                      .envio = At(2016, 3, 7, 23, 59, 58),
                      .protocolo = "Proto\xC3\xA7olo"});
  Ready();
  ByDocument(65, "", 10);
  ASSERT_EQ(vendas_->RowCount(), 1u) << Log();

  const Consulta& q = *vendas_;
  EXPECT_EQ(q.FieldByName("VEN_VLRTOTAL").AsCurrency(), Money("1234.56"));
  // Typed values, whatever the user's regional settings: no text made of numbers or dates.
  EXPECT_EQ(q.FieldByName("VEN_VLRTOTAL").Value(), Valor(Money("1234.56")));
  EXPECT_EQ(q.FieldByName("VNE_NUMERO").Value(), Valor(std::int64_t{10}));
  EXPECT_EQ(q.FieldByName("VNE_SATPROTOCOLO").Value(), Valor(std::string("Proto\xC3\xA7olo")));
  EXPECT_EQ(q.FieldByName("VNE_SATPROTOCOLO").AsText(), "Proto\xC3\xA7olo");
  EXPECT_EQ(q.FieldByName("VNE_DATAEMISSAO").Value(), Valor(At(2016, 3, 7, 9, 5, 3)));
  EXPECT_EQ(q.FieldByName("CAI_DATA").Value(), Valor(kCaixa));
  // Text reads of money or date columns throw ConversionError instead of formatting them.
  EXPECT_THROW(q.FieldByName("VEN_VLRTOTAL").AsText(), base::ConversionError);
  EXPECT_THROW(q.FieldByName("CAI_DATA").AsText(), base::ConversionError);
  EXPECT_EQ(q.FieldByName("CAI_DATA").AsDateTime(), kCaixa);
  EXPECT_EQ(q.FieldByName("CAI_DATA").AsCurrency(), Currency::FromUnits(42436 * 10000));
  // 23:59:58 read as money is 0.99998 of a day, rounded to four places: the next day.
  EXPECT_EQ(q.FieldByName("VNE_DATAENVIO").AsCurrency(), Currency::FromUnits(42437 * 10000));
  EXPECT_EQ(q.FieldByName("VNE_DATAENVIO").AsDateTime().Decode().second, 58);
  EXPECT_EQ(q.FieldByName("LOJ_CRT").AsInteger(), 3);
  EXPECT_TRUE(q.FieldByName("VNE_NOTAORIGINAL").IsNull());
  // A null column reads as 0 from AsInteger and as an empty Valor while IsNull stays true.
  EXPECT_EQ(q.FieldByName("VNE_NOTAORIGINAL").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("VNE_NOTAORIGINAL").Value(), Valor());
  EXPECT_EQ(q.FieldByName("VNE_SATNUMSERIE").AsCurrency(), Currency());
  // Looking up a column the query did not select throws DatabaseError at the lookup itself.
  EXPECT_THROW(q.FieldByName("VEN_OPERADOR"), DatabaseError);  // not selected
}

TEST_P(QueriesTest, ItemsAreTheLinesNotCancelledInSequenceOrder) {
  const DateTime caixa = At(2016, 3, 8);
  database_->AddSale({.caixa = caixa, .controle = 5, .numero = 50});
  // Same control 5 on another cash day; its item for product 99 never appears, so items are
  // matched on cash day and control together.
  database_->AddSale({.caixa = kCaixa, .controle = 5, .numero = 49});  // same control, other day
  database_->AddSale({.caixa = caixa, .controle = 6, .numero = 51});
  const TestItem items[] = {
      {.caixa = caixa,
       .controle = 5,
       .lancamento = 3,
       .produto = 30,
       .subtotal = Money("3.30"),
       .cfop = "5405",
       .cst = "60",
       .csosn = "500"},
      {.caixa = caixa,
       .controle = 5,
       .lancamento = 1,
       .produto = 10,
       .subtotal = Money("10.10"),
       .cfop = "5102",
       .cst = "00",
       .csosn = "102",
       .outrasDespesas = Money("1.50"),
       .desconto = Money("0.25")},
      {.caixa = caixa,
       .controle = 5,
       .lancamento = 2,
       .produto = 20,
       .subtotal = Money("2"),
       .cancelado = true,
       .cfop = "5102"},
      {.caixa = kCaixa, .controle = 5, .lancamento = 1, .produto = 99, .subtotal = Money("9")},
      {.caixa = caixa,
       .controle = 6,
       .lancamento = 1,
       .produto = 60,
       .subtotal = Money("6"),
       .cancelado = true},
  };
  for (const TestItem& item : items) database_->AddItem(item);
  Ready();

  GerarSQLConsProd(*produtos_, caixa, 5);
  Consulta& q = *produtos_;
  ASSERT_TRUE(q.Active()) << Log();
  q.FetchAll();
  ASSERT_EQ(q.RowCount(), 2u);
  q.First();
  // Launch 1 comes first though it was added second, and cancelled launch 2 is skipped, so rows
  // follow the launch number and leave out cancelled lines.
  EXPECT_EQ(q.FieldByName("PRO_CODIGO").AsInteger(), 10);
  EXPECT_EQ(q.FieldByName("CFO_CODIGO").AsText(), "5102");
  EXPECT_EQ(q.FieldByName("ICM_CST").AsText(), "00");
  EXPECT_EQ(q.FieldByName("CSO_CODIGO").AsText(), "102");
  EXPECT_EQ(q.FieldByName("VIT_SUBTOTAL").AsCurrency(), Money("10.10"));
  EXPECT_EQ(q.FieldByName("VIN_VLROUTRASDESPESAS").AsCurrency(), Money("1.50"));
  EXPECT_EQ(q.FieldByName("VIN_VLRDESCTO").AsCurrency(), Money("0.25"));
  q.Next();
  EXPECT_EQ(q.FieldByName("PRO_CODIGO").AsInteger(), 30);
  // Launch 3 was added without a discount, which reads as null.
  EXPECT_TRUE(q.FieldByName("VIN_VLRDESCTO").IsNull());
  q.Next();
  EXPECT_TRUE(q.Eof());

  // Every line cancelled: an open, empty query whose columns read as null.
  GerarSQLConsProd(q, caixa, 6);
  ASSERT_TRUE(q.Active()) << Log();
  EXPECT_EQ(q.RowCount(), 0u);
  EXPECT_TRUE(q.Eof());
  // On an empty result the columns still exist and read as zero, empty text and zero money.
  EXPECT_EQ(q.FieldByName("PRO_CODIGO").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("CFO_CODIGO").AsText(), "");
  EXPECT_EQ(q.FieldByName("VIT_SUBTOTAL").AsCurrency(), Currency());
}

TEST_P(QueriesTest, AMissingDatabaseLogsEveryFailedQueryAndLeavesItClosed) {
  database_->Finish();
  int connects = 0;
  // Each attempt names a different missing file, so the file names in the log show which attempt
  // each query made.
  conexao_->SetBeforeConnect([&] {
    ++connects;
    return teste::ConnectionNameFor("/nonexistent/ruziredazo/" + std::to_string(connects) + ".fdb");
  });
  ByDocument(59, "x", 1, 2);
  Period(65, At(2016, 3, 1), At(2016, 3, 31));
  GerarSQLConsProd(*produtos_, kCaixa, 5);

  // A failed connect is not remembered: each of the three queries tries again.
  EXPECT_EQ(connects, 3);
  EXPECT_EQ(LogEntries(), 3) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find(" Erro => I/O error during \"open\" operation for file "
                     "\"/nonexistent/ruziredazo/1.fdb\""),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("/nonexistent/ruziredazo/3.fdb"), std::string::npos);
  // The log carries the query's own lines joined by \r\n with the named parameters, such as
  // :SERIE, not the translated text.
  EXPECT_NE(log.find(" | SQL => SELECT N.VNE_CHAVENFE\r\n     , N.VNE_SATPROTOCOLO\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("  AND  N.VNE_SATNUMSERIE = :SERIE\r\nORDER BY N.VNE_NUMERO\r\n"),
            std::string::npos);
  EXPECT_NE(log.find(" BETWEEN :CAIDATAINI AND :CAIDATAFIM\r\nORDER BY N.VNE_NUMERO\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("  AND I.VIT_CANCELADO = 'N'\r\nORDER BY I.VIT_NUMLANCTO\r\n"),
            std::string::npos);
  // The password from the credentials must not appear anywhere in the log.
  EXPECT_EQ(log.find(teste::TestCredentials().password), std::string::npos);

  // On a closed query, First and FieldByName throw DatabaseError, while the counts read zero and
  // Eof is true.
  for (Consulta* q : {vendas_.get(), produtos_.get()}) {
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->RowCount(), 0u);
    EXPECT_EQ(q->FieldCount(), 0u);
    EXPECT_TRUE(q->Eof());
    EXPECT_THROW(q->First(), DatabaseError);
    EXPECT_THROW(q->FieldByName("PRO_CODIGO"), DatabaseError);
  }
  EXPECT_FALSE(conexao_->Connected());
}

TEST_P(QueriesTest, ATableTheDatabaseLacksFailsOnlyItsQuery) {
  database_->AddSale({.caixa = kCaixa, .controle = 1, .numero = 10});
  Ready();
  {
    // A separate attachment drops the items table after Ready, while the fixture's connection is
    // not yet open.
    Attachment admin = Attachment::Attach(database_->File().string(), teste::TestCredentials());
    Transaction ddl = admin.StartTransaction(TransactionOptions::ReadWrite());
    admin.Execute(ddl, "DROP TABLE VENDAITEMNFE");
    ddl.Commit();
    admin.Detach();
  }
  GerarSQLConsProd(*produtos_, kCaixa, 1);
  EXPECT_FALSE(produtos_->Active());
  // Only the items query fails, with a single log entry, and the sales query on the same
  // connection still opens.
  EXPECT_EQ(LogEntries(), 1);
  EXPECT_NE(Log().find("Table unknown\r\n-VENDAITEMNFE"), std::string::npos) << Log();
  ByDocument(65, "", 10);
  EXPECT_EQ(vendas_->RowCount(), 1u);
}

TEST_P(QueriesTest, EachTextIsPreparedOncePerConnectionAndSentAsBuilt) {
  for (int n = 1; n <= 3; ++n) {
    database_->AddSale({.caixa = kCaixa, .controle = n, .numero = n});
  }
  Ready();
  // Three look-ups with different values build one text, so the monitoring table lists a single
  // matching statement for this attachment.
  for (int n = 1; n <= 3; ++n) {
    ByDocument(65, "", n);
    EXPECT_EQ(vendas_->FieldByName("VEN_CONTROLE").AsInteger(), n);
  }
  EXPECT_EQ(conexao_->Dialect(), GetParam());

  Consulta monitor(*conexao_);
  monitor.AddLine(
      "SELECT CAST(MON$SQL_TEXT AS VARCHAR(8000)) AS SQL_TEXT FROM MON$STATEMENTS "
      "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION AND MON$SQL_TEXT STARTING WITH 'SELECT N.'");
  monitor.Open();
  monitor.FetchAll();
  ASSERT_EQ(monitor.RowCount(), 1u);
  // Only the first occurrence of each name is replaced, so the test expects each name once; the
  // result is the text with ? markers that the server received.
  std::string expected = vendas_->SqlText();
  for (const char* name : {":LOJ_CODIGO", ":MODELO", ":CHAVE", ":NUMERO"}) {
    expected.replace(expected.find(name), std::string(name).size(), "?");
  }
  EXPECT_EQ(monitor.FieldByName("SQL_TEXT").AsText(), expected);
}

TEST_P(QueriesTest, TheProgramsTransactionIsReadCommittedNoWaitAndReadOnly) {
  database_->AddSale({.caixa = kCaixa, .controle = 1, .numero = 10});
  Ready();
  Consulta check(*conexao_);
  check.AddLine(
      "SELECT MON$ISOLATION_MODE, MON$READ_ONLY, MON$LOCK_TIMEOUT FROM MON$TRANSACTIONS "
      "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
  check.Open();
  ASSERT_EQ(check.RowCount(), 1u);
  EXPECT_EQ(check.FieldByName("MON$ISOLATION_MODE").AsInteger(),
            2);  // read committed, record version
  // The program's transaction, as seen from a query on it, is read-only and does not wait.
  EXPECT_EQ(check.FieldByName("MON$READ_ONLY").AsInteger(), 1);
  EXPECT_EQ(check.FieldByName("MON$LOCK_TIMEOUT").AsInteger(), 0);  // no wait

  try {
    // A write on the main transaction must be refused by the server with a read-only error.
    conexao_->Anexo().Execute(conexao_->ibtPrincipal(), "DELETE FROM VENDANFE");
    ADD_FAILURE() << "a write went through the read-only transaction";
  } catch (const DatabaseError& error) {
    EXPECT_NE(std::string(error.what()).find("attempted update during read-only transaction"),
              std::string::npos)
        << error.what();
  }
  // The refused write leaves the transaction usable for later reads.
  ByDocument(65, "", 10);
  EXPECT_EQ(vendas_->RowCount(), 1u);
}

TEST_P(QueriesTest, DisconnectClosesTheQueriesAndTheNextQueryConnectsAgain) {
  database_->AddSale({.caixa = kCaixa, .controle = 1, .numero = 10});
  Ready();
  int connects = 0;
  conexao_->SetBeforeConnect([&] {
    ++connects;
    return databaseName_;
  });
  // The name stays at kNomeInicial until the first connect.
  EXPECT_EQ(conexao_->DatabaseName(), Conexao::kNomeInicial);
  ByDocument(65, "", 10);
  GerarSQLConsProd(*produtos_, kCaixa, 1);
  // Both queries shared one connect.
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(conexao_->DatabaseName(), databaseName_);
  conexao_->Disconnect();
  EXPECT_FALSE(conexao_->Connected());
  EXPECT_FALSE(vendas_->Active());
  EXPECT_FALSE(produtos_->Active());
  // Reopening after Disconnect runs the callback again, so connects becomes 2.
  ByDocument(65, "", 10);
  EXPECT_EQ(vendas_->RowCount(), 1u);
  EXPECT_EQ(connects, 2);
}

TEST_P(QueriesTest, AWrongPasswordIsLoggedWithTheServersAuthenticationError) {
  if (!database_->ThroughServer()) GTEST_SKIP() << "an embedded database checks no password";
  Ready();
  Credentials wrong = teste::TestCredentials();
  wrong.password += "-wrong";
  // A second connection with the wrong password, sharing the fixture's log.
  Conexao conexao(wrong);
  conexao.SetBeforeConnect([this] { return databaseName_; });
  Consulta vendas(conexao);
  GerarSQLCons(vendas, FiltroDeVendas::DoDocumento(65, "", 1, 0));
  EXPECT_FALSE(vendas.Active());
  const std::string log = Log();
  EXPECT_NE(log.find("Erro => Your user name and password are not defined. Ask your database "
                     "administrator to set up a Firebird login."),
            std::string::npos)
      << log;
  // The wrong password, like the right one, is kept out of the log.
  EXPECT_EQ(log.find(wrong.password), std::string::npos);
}

TEST_P(QueriesTest, BatchedLookUpsStayWithinFirebirdsLimitsAndKeepOneText) {
  database_->AddSale({.caixa = kCaixa, .controle = 1, .numero = 10, .chave = "K10"});
  database_->AddSale({.caixa = kCaixa, .controle = 2, .numero = 11});
  database_->AddSale(
      {.caixa = kCaixa, .controle = 3, .modelo = 59, .numero = 12, .serieSat = 900001});
  database_->AddItem({.caixa = kCaixa, .controle = 2, .lancamento = 1, .produto = 5});
  Ready();
  for (const int modelo : {59, 65}) {
    // The same key, numbers and serial give sale 12 under model 59 and sales 10 and 11 under 65,
    // since the model filter applies first.
    AbrirConsLote(*vendas_, modelo, {"K10"}, {11, 12}, {900001});
    const std::string texto = vendas_->SqlText();
    // The translated SQL must stay under 65536 bytes and use at most 1500 parameters plus two.
    EXPECT_LT(TranslateNamedParameters(texto).sql.size(), 65536u);
    EXPECT_LE(TranslateNamedParameters(texto).names.size(), 1500u + 2u);
    std::vector<std::int64_t> numeros;
    for (vendas_->First(); !vendas_->Eof(); vendas_->Next()) {
      numeros.push_back(vendas_->FieldByName("VNE_NUMERO").AsInteger());
    }
    const std::vector<std::int64_t> esperados =
        modelo == 59 ? std::vector<std::int64_t>{12} : std::vector<std::int64_t>{10, 11};
    EXPECT_EQ(numeros, esperados);
    // Another batch: the same text, so the same prepared statement.
    AbrirConsLote(*vendas_, modelo, {}, {10}, {900002});
    EXPECT_EQ(vendas_->SqlText(), texto);
    EXPECT_EQ(vendas_->RowCount(), modelo == 59 ? 0u : 1u);
  }
  EXPECT_EQ(TamanhoDaChave(*vendas_, 65), 44u);

  AbrirConsProdLote(*produtos_, {{kCaixa, 2}, {kCaixa, 3}});
  EXPECT_LT(TranslateNamedParameters(produtos_->SqlText()).sql.size(), 65536u);
  ASSERT_EQ(produtos_->RowCount(), 1u);
  EXPECT_EQ(produtos_->FieldByName("VENDA_CONTROLE").AsInteger(), 2);
  EXPECT_EQ(produtos_->FieldByName("PRO_CODIGO").AsInteger(), 5);
  // Five statements in all: two batches for each of the two models and one items batch.
  EXPECT_EQ(conexao_->ComandosExecutados(), 5u);
  EXPECT_EQ(LogEntries(), 0) << Log();
}

TEST_P(QueriesTest, ARepeatedFailureIsLoggedOnceWithItsCount) {
  {
    RegistroDeFalhas falhas;
    falhas.Registrar({"SELECT 1", "FROM X"}, "Table unknown");
    falhas.Registrar({"SELECT 1", "FROM X"}, "Table unknown");
    falhas.Registrar({"SELECT 1", "FROM X"}, "Table unknown");
    EXPECT_EQ(LogEntries(), 0) << "written when a different failure comes, or at the end";
    falhas.Registrar({"SELECT 2"}, "Column unknown");
    EXPECT_EQ(LogEntries(), 1);
    // Quantidade counts every registration, repeats included: 3 + 1 = 4.
    EXPECT_EQ(falhas.Quantidade(), 4);
  }
  // Destroying the register writes the entry it still held for the second failure.
  EXPECT_EQ(LogEntries(), 2);
  const std::string log = Log();
  EXPECT_NE(log.find(" Erro => Table unknown | SQL => SELECT 1\r\nFROM X\r\n (repetido 3 vezes)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" Erro => Column unknown | SQL => SELECT 2\r\n\r\n"), std::string::npos)
      << log;
  // A failure seen only once gets no repeat suffix.
  EXPECT_EQ(log.find("Column unknown | SQL => SELECT 2\r\n (repetido"), std::string::npos);
}

TEST_P(QueriesTest, NoFurtherRowIsFetchedOnceTheRunIsCancelled) {
  for (int controle = 1; controle <= 4; ++controle) {
    database_->AddSale({.caixa = kCaixa, .controle = controle, .numero = controle});
  }
  Ready();
  std::atomic<bool> cancelar{false};
  // The flag is watched with a zero interval.
  conexao_->SetVigilancia(&cancelar, std::chrono::milliseconds(0));
  // Walking row by row and fetching the rest both stop at the next row.
  for (const auto avancar : {+[](Consulta& consulta) { consulta.Next(); },
                             +[](Consulta& consulta) { consulta.FetchAll(); }}) {
    cancelar = false;
    Period(65, kCaixa, kCaixa);
    // Opening fetched the first row before the flag was set.
    ASSERT_EQ(vendas_->RowCount(), 1u);
    cancelar = true;
    EXPECT_THROW(avancar(*vendas_), OperacaoCancelada);
    // The cancelled step throws OperacaoCancelada and keeps the row already fetched.
    EXPECT_EQ(vendas_->RowCount(), 1u);
  }
}

TEST_P(QueriesTest, AConnectionHandedToTheCloserIsClosedWhenTheCloserEnds) {
  database_->AddSale({.caixa = kCaixa, .controle = 1, .numero = 10});
  Ready();
  ByDocument(65, "", 10);
  GerarSQLConsProd(*produtos_, kCaixa, 1);
  vendas_.reset();
  produtos_.reset();
  // With both queries gone, the connection still counts as one other attachment to the database.
  ASSERT_EQ(teste::OutrasConexoes(databaseName_), 1);
  {
    FechamentoEmSegundoPlano fechamento;
    // The closer takes ownership of the connection; once the closer's scope ends, no attachment
    // from it remains.
    fechamento.Fechar(std::move(conexao_));
  }
  EXPECT_EQ(teste::OutrasConexoes(databaseName_), 0);
}

}  // namespace
}  // namespace ruz::db
