#pragma once

// Builds a fresh point-of-sale database for one test: its own file, created with the embedded
// engine from the schema fixture of the chosen SQL dialect, filled through prepared inserts.
// When RUZ_TEST_FIREBIRD_SERVER holds a server address ("127.0.0.1/3051"), ConnectionName()
// names the same file through that server, so the same tests also run against a server.

#include <filesystem>
#include <optional>
#include <string>

#include "base/currency.h"
#include "base/date_time.h"
#include "db/firebird.h"

namespace ruz::db::teste {

// One sale (VENDA) with its fiscal record (VENDANFE).
struct TestSale {
  int loja = 1;
  base::DateTime caixa;  // CAI_DATA, the cash-register day
  int controle = 0;
  std::optional<base::Currency> total = std::nullopt;
  std::optional<std::string> situacao = "F";  // VEN_SITUACAO
  int modelo = 65;                            // VNE_MODELODOC
  std::optional<int> numero = std::nullopt;
  std::optional<std::string> chave = std::nullopt;
  std::optional<std::string> status = "T";               // VNE_STATUS
  std::optional<base::DateTime> emissao = std::nullopt;  // VNE_DATAEMISSAO
  std::optional<base::DateTime> envio = std::nullopt;    // VNE_DATAENVIO
  std::optional<std::string> protocolo = std::nullopt;
  std::optional<int> serieSat = std::nullopt;
  std::optional<int> notaOriginal = std::nullopt;
};

// One item line (VENDAITEM) with its fiscal data (VENDAITEMNFE).
struct TestItem {
  int loja = 1;
  base::DateTime caixa;
  int controle = 0;
  int lancamento = 1;
  std::optional<int> produto = std::nullopt;
  std::optional<base::Currency> subtotal = std::nullopt;
  bool cancelado = false;
  std::optional<std::string> cfop = std::nullopt;
  std::optional<std::string> cst = std::nullopt;
  std::optional<std::string> csosn = std::nullopt;
  std::optional<base::Currency> outrasDespesas = std::nullopt;
  std::optional<base::Currency> desconto = std::nullopt;
};

// How many connections other than its own a new connection to `banco` finds open (system
// ones, such as the engine's garbage collector, left out).
int OutrasConexoes(const std::string& banco);

class TestDatabase {
 public:
  // A new database of SQL dialect 1 or 3 in a private temporary folder; `name` helps finding
  // it. Stores and sales are added until Finish().
  TestDatabase(int dialect, const std::string& name);
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;
  ~TestDatabase();  // removes the file

  void AddStore(int codigo, std::optional<int> crt);
  void AddSale(const TestSale& sale);
  void AddItem(const TestItem& item);
  void Execute(const std::string& sql);
  // Commits, refreshes the index statistics and detaches; the database is then ready to open.
  void Finish();

  const std::filesystem::path& File() const { return file_; }
  // The name a connection uses: the file, or the file through the test server.
  std::string ConnectionName() const;
  bool ThroughServer() const;

 private:
  struct Fill;
  std::filesystem::path file_;
  std::optional<Attachment> attachment_;
  std::optional<Transaction> transaction_;
  std::unique_ptr<Fill> fill_;
};

// The name a connection uses for a file: the file itself, or the file through the test server.
std::string ConnectionNameFor(const std::filesystem::path& file);

// The credentials the tests connect with: the program's own settings (environment, settings
// file, defaults), as the test server wrapper configures them.
Credentials TestCredentials();

// The schema fixture of a dialect, as SQL statements.
std::string SchemaSql(int dialect);

}  // namespace ruz::db::teste
