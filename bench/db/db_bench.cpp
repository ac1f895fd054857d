// By-document look-ups on a 100,000-sale store: the sales query as the matching pass runs it
// (GerarSQLCons, one per XML document), beside a bare loop over one prepared statement of the
// client's API with the same SQL, on the same data. Embedded always; through a server too when
// RUZ_TEST_FIREBIRD_SERVER names one (scripts/firebird-test-server.sh run DIR db_bench).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "db/consultas.h"
#include "support/test_database.h"

namespace {

using ruz::base::DateTime;
namespace teste = ruz::db::teste;

constexpr int kSales = 100000;

std::string KeyOf(int numero) {
  std::string digits = std::to_string(numero);
  return "3516031234567800019065001" + std::string(9 - digits.size(), '0') + digits + "1000000000";
}

// The store, built once; its file path.
const std::filesystem::path& Store() {
  static std::unique_ptr<teste::TestDatabase> database = [] {
    auto db = std::make_unique<teste::TestDatabase>(3, "bench-store");
    db->AddStore(1, 3);
    const DateTime first = DateTime::FromDate(2016, 1, 1);
    for (int n = 1; n <= kSales; ++n) {
      const DateTime day(first.Days() + n / 300);
      db->AddSale({.caixa = day,
                   .controle = n,
                   .total = ruz::base::Currency::FromUnits(100000 + n),
                   .modelo = n % 4 == 0 ? 59 : 65,
                   .numero = n,
                   .chave = KeyOf(n),
                   .emissao = day,
                   .envio = day,
                   .serieSat = 900001});
    }
    db->Finish();
    return db;
  }();
  return database->File();
}

// The store under another name, so that the server never meets a file this process opened.
std::string ServerName() {
  const char* server = std::getenv("RUZ_TEST_FIREBIRD_SERVER");
  static const std::filesystem::path copy = [] {
    std::filesystem::path target = Store();
    target.replace_extension(".server.fdb");
    std::filesystem::copy_file(Store(), target, std::filesystem::copy_options::overwrite_existing);
    return target;
  }();
  return std::string(server) + ":" + copy.string();
}

std::string NameFor(bool throughServer) {
  return throughServer ? ServerName() : Store().string();
}

int NumberFor(std::mt19937& random) {
  int n = std::uniform_int_distribution<int>(1, kSales)(random);
  return n % 4 == 0 ? n + 1 - (n == kSales ? 2 : 0) : n;  // a model 65 sale
}

void BM_GerarSQLConsByDocument(benchmark::State& state) {
  const bool throughServer = state.range(0) != 0;
  ruz::db::Conexao conexao(teste::TestCredentials());
  const std::string name = NameFor(throughServer);
  conexao.SetBeforeConnect([&] { return name; });
  ruz::db::Consulta vendas(conexao);
  std::mt19937 random(42);
  for (auto _ : state) {
    const int n = NumberFor(random);
    ruz::db::GerarSQLCons(vendas, ruz::db::FiltroDeVendas::DoDocumento(65, KeyOf(n), n, 0));
    if (vendas.RowCount() != 1) state.SkipWithError("look-up failed; see Ruziredazo.LOG");
    benchmark::DoNotOptimize(vendas.FieldByName("VEN_VLRTOTAL").AsCurrency());
  }
  state.SetItemsProcessed(state.iterations());
  conexao.Disconnect();
}

// The same statement through the client's API alone: prepared once, positional parameters, a
// fixed input message, one cursor per look-up. Second argument 1: without the ORDER BY.
void BM_BarePreparedStatement(benchmark::State& state) {
  const bool throughServer = state.range(0) != 0;
  namespace fb = Firebird;
  fb::IMaster* master = fb::fb_get_master_interface();
  fb::ThrowStatusWrapper status(master->getStatus());
  const ruz::db::Credentials credentials = teste::TestCredentials();
  fb::IXpbBuilder* dpb =
      master->getUtilInterface()->getXpbBuilder(&status, fb::IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&status, isc_dpb_user_name, credentials.user.c_str());
  dpb->insertString(&status, isc_dpb_password, credentials.password.c_str());
  dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1252");
  fb::IProvider* provider = master->getDispatcher();
  fb::IAttachment* attachment =
      provider->attachDatabase(&status, NameFor(throughServer).c_str(),
                               dpb->getBufferLength(&status), dpb->getBuffer(&status));
  const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait, isc_tpb_read};
  fb::ITransaction* transaction = attachment->startTransaction(&status, sizeof tpb, tpb);

  std::string sql;  // the text GerarSQLCons builds, with positional parameters
  {
    ruz::db::Conexao conexao(credentials);
    conexao.SetBeforeConnect([&] { return NameFor(throughServer); });
    ruz::db::Consulta vendas(conexao);
    ruz::db::GerarSQLCons(vendas, ruz::db::FiltroDeVendas::DoDocumento(65, "", 1, 0));
    sql = ruz::db::TranslateNamedParameters(vendas.SqlText()).sql;
  }
  // Without the closing ORDER BY the optimizer looks the two indexes up instead of walking
  // the number index in order: what that clause costs.
  if (state.range(1) != 0) sql.resize(sql.rfind("\nORDER BY"));
  fb::IStatement* statement = attachment->prepare(&status, transaction, 0, sql.c_str(), 3,
                                                  fb::IStatement::PREPARE_PREFETCH_METADATA);
  // LOJ_CODIGO, MODELO, CHAVE, NUMERO as integer, integer, VARCHAR(44), integer.
  fb::IMetadataBuilder* in = statement->getInputMetadata(&status)->getBuilder(&status);
  for (unsigned i : {0u, 1u, 3u}) {
    in->setType(&status, i, SQL_LONG + 1);
    in->setLength(&status, i, 4);
    in->setScale(&status, i, 0);
  }
  in->setType(&status, 2, SQL_VARYING + 1);
  in->setLength(&status, 2, 44);
  fb::IMessageMetadata* input = in->getMetadata(&status);
  fb::IMessageMetadata* output = statement->getOutputMetadata(&status);
  std::vector<unsigned char> inBuffer(input->getMessageLength(&status));
  std::vector<unsigned char> outBuffer(output->getMessageLength(&status));
  auto setInt = [&](unsigned i, int value) {
    std::memcpy(&inBuffer[input->getOffset(&status, i)], &value, 4);
  };
  setInt(0, 1);
  setInt(1, 65);
  std::mt19937 random(42);
  for (auto _ : state) {
    const int n = NumberFor(random);
    const std::string key = KeyOf(n);
    const unsigned short length = static_cast<unsigned short>(key.size());
    std::memcpy(&inBuffer[input->getOffset(&status, 2)], &length, 2);
    std::memcpy(&inBuffer[input->getOffset(&status, 2) + 2], key.data(), key.size());
    setInt(3, n);
    fb::IResultSet* cursor =
        statement->openCursor(&status, transaction, input, inBuffer.data(), output, 0);
    if (cursor->fetchNext(&status, outBuffer.data()) != fb::IStatus::RESULT_OK) {
      state.SkipWithError("look-up failed");
    }
    benchmark::DoNotOptimize(outBuffer.data());
    cursor->close(&status);
  }
  state.SetItemsProcessed(state.iterations());
  input->release();
  output->release();
  in->release();
  statement->free(&status);
  transaction->commit(&status);
  attachment->detach(&status);
  provider->release();
  dpb->dispose();
  status.dispose();
}

bool WithServer() {
  return std::getenv("RUZ_TEST_FIREBIRD_SERVER") != nullptr;
}

void Modes(benchmark::internal::Benchmark* b) {
  b->ArgName("server")->Arg(0);
  if (WithServer()) b->Arg(1);
  b->Unit(benchmark::kMicrosecond)->UseRealTime();  // a server spends its time elsewhere
}

void BareModes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"server", "no_order_by"})->Args({0, 0})->Args({0, 1});
  if (WithServer()) b->Args({1, 0})->Args({1, 1});
  b->Unit(benchmark::kMicrosecond)->UseRealTime();  // a server spends its time elsewhere
}

BENCHMARK(BM_GerarSQLConsByDocument)->Apply(Modes);
BENCHMARK(BM_BarePreparedStatement)->Apply(BareModes);

}  // namespace

BENCHMARK_MAIN();
