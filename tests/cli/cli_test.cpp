// ruziredazo-cli: its command line, its regional settings, and the real program's exit statuses
// and files on a generated demo store.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "analise/categorias.h"
#include "base/processing_log.h"
#include "cli/cli.h"
#include "cli/formato_regional.h"
#include "cli/opcoes.h"
#include "demo/loja_demo.h"
#include "demo/xml_fiscal.h"
#include "demo/zip_demo.h"
#include "leitores.h"
#include "regional/formatos_regionais.h"
#include "results/exportacao_csv.h"
#include "support/servidor_de_teste.h"
#include "support/situacoes_da_loja_demo.h"
#include "support/test_database.h"
#include "table/tabelas.h"

// The environment is handed to posix_spawn, so the child sees variables the tests set with setenv,
// such as the database credentials.
extern char** environ;

namespace ruz::cli {
namespace {

namespace fs = std::filesystem;

// ---- Command line -----------------------------------------------------------------------

const std::vector<std::string> kProcessamento = {"--banco", "loja.fdb",  "--xml",    "xml",
                                                 "--tipo",  "nfce",      "--inicio", "2024-03-01",
                                                 "--fim",   "2024-03-31"};

// Takes `base` by value, so the caller's vector, such as kProcessamento, is left unchanged.
std::vector<std::string> Com(std::vector<std::string> base, const std::vector<std::string>& mais) {
  base.insert(base.end(), mais.begin(), mais.end());
  return base;
}

TEST(LinhaDeComando, ReadsEveryOptionOfARunAndItsDefaults) {
  const LinhaDeComando linha =
      LerLinhaDeComando(Com(kProcessamento, {"--itens", "--csv=saida.csv", "--backup", "b.xml",
                                             "--filtro", "notas.csv", "--locale", "en_US"}));
  const Opcoes* opcoes = std::get_if<Opcoes>(&linha);
  ASSERT_NE(opcoes, nullptr);
  EXPECT_EQ(opcoes->banco, "loja.fdb");
  EXPECT_EQ(opcoes->pastaXML, "xml");
  EXPECT_EQ(opcoes->tipo, engine::TipoXML::NFCe);
  EXPECT_EQ(opcoes->dataInicial, base::DateTime::FromDate(2024, 3, 1));
  EXPECT_EQ(opcoes->dataFinal, base::DateTime::FromDate(2024, 3, 31));
  EXPECT_TRUE(opcoes->incluirProdutos);
  EXPECT_EQ(opcoes->csv, "saida.csv");
  EXPECT_EQ(opcoes->backup, "b.xml");
  EXPECT_EQ(opcoes->filtro, "notas.csv");
  EXPECT_EQ(opcoes->localidade, "en_US");
  // Options left out keep defaults: no backup to load, no report, complete reading and a text
  // summary.
  EXPECT_FALSE(opcoes->carregarBackup);
  EXPECT_EQ(opcoes->modo, engine::ModoLeitura::Completa) << "complete reading by default";
  EXPECT_EQ(opcoes->resumo, FormatoDoResumo::Texto) << "the summary as text by default";
  EXPECT_FALSE(opcoes->relatorio);
}

TEST(LinhaDeComando, ReadsTheSummaryAndTheReportOptions) {
  const auto resumo = [](const char* valor) {
    return std::get<Opcoes>(LerLinhaDeComando(Com(kProcessamento, {"--resumo", valor}))).resumo;
  };
  EXPECT_EQ(resumo("texto"), FormatoDoResumo::Texto);
  EXPECT_EQ(resumo("json"), FormatoDoResumo::Json);
  EXPECT_EQ(resumo("nenhum"), FormatoDoResumo::Nenhum);
  EXPECT_EQ(
      std::get<Opcoes>(LerLinhaDeComando(Com(kProcessamento, {"--relatorio=r.xlsx"}))).relatorio,
      "r.xlsx");
  // "--resumo" is allowed together with "--carregar-backup", whereas "--modo" and "--banco" are
  // refused with it.
  const LinhaDeComando backup =
      LerLinhaDeComando({"--carregar-backup", "b.xml", "--resumo", "json"});
  ASSERT_TRUE(std::holds_alternative<Opcoes>(backup));
  EXPECT_EQ(std::get<Opcoes>(backup).resumo, FormatoDoResumo::Json);
}

TEST(LinhaDeComando, ReadsTheReadingMode) {
  const auto modo = [](const char* valor) {
    const LinhaDeComando linha = LerLinhaDeComando(Com(kProcessamento, {"--modo", valor}));
    return std::get<Opcoes>(linha).modo;
  };
  EXPECT_EQ(modo("classico"), engine::ModoLeitura::Classica);
  EXPECT_EQ(modo("completo"), engine::ModoLeitura::Completa);
}

TEST(LinhaDeComando, LoadingABackupNeedsNoDatabaseOrFolder) {
  const LinhaDeComando linha =
      LerLinhaDeComando({"--carregar-backup", "b.xml", "--csv", "s.csv", "--filtro", "n.csv"});
  const Opcoes* opcoes = std::get_if<Opcoes>(&linha);
  ASSERT_NE(opcoes, nullptr);
  EXPECT_EQ(opcoes->carregarBackup, "b.xml");
  EXPECT_EQ(opcoes->csv, "s.csv");
}

TEST(LinhaDeComando, RecognisesTheHelpAndVersionRequests) {
  EXPECT_TRUE(std::holds_alternative<PedidoAjuda>(LerLinhaDeComando({"--help"})));
  // A help request wins even after a complete set of processing options.
  EXPECT_TRUE(std::holds_alternative<PedidoAjuda>(LerLinhaDeComando(Com(kProcessamento, {"-h"}))));
  EXPECT_TRUE(std::holds_alternative<PedidoVersao>(LerLinhaDeComando({"--version"})));
}

TEST(LinhaDeComando, AWrongUsageIsRefusedWithItsReason) {
  // Each wrong usage maps to exactly one message. A missing "--banco" is what an empty command
  // line reports; a value given twice is refused whether it came as "--x=v" or as "--x v"; and
  // values that parse still go through checks, such as a real calendar date and "--fim" not before
  // "--inicio".
  const std::pair<std::vector<std::string>, std::string> casos[] = {
      {{}, "falta --banco"},
      {Com(kProcessamento, {"--nada"}), "opção desconhecida: --nada"},
      {Com(kProcessamento, {"extra"}), "argumento inesperado: extra"},
      {Com(kProcessamento, {"--csv"}), "falta o valor de --csv"},
      {Com(kProcessamento, {"--itens=sim"}), "--itens não leva valor"},
      {Com(kProcessamento, {"--tipo", "sat"}), "--tipo foi dado mais de uma vez"},
      {{"--banco", "b", "--xml", "x", "--tipo", "cte", "--inicio", "2024-03-01", "--fim",
        "2024-03-31"},
       "--tipo deve ser sat ou nfce, não \"cte\""},
      {{"--banco", "b", "--xml", "x", "--tipo", "sat", "--inicio", "2024-02-30", "--fim",
        "2024-03-31"},
       "data inválida em --inicio (use AAAA-MM-DD): 2024-02-30"},
      {{"--banco", "b", "--xml", "x", "--tipo", "sat", "--inicio", "2024-03-01", "--fim",
        "01/03/2024"},
       "data inválida em --fim (use AAAA-MM-DD): 01/03/2024"},
      {{"--banco", "b", "--xml", "x", "--tipo", "sat", "--inicio", "2024-03-02", "--fim",
        "2024-03-01"},
       "a data de --fim é anterior à de --inicio"},
      {Com(kProcessamento, {"--modo", "rapido"}),
       "--modo deve ser completo ou classico, não \"rapido\""},
      {{"--carregar-backup", "b.xml", "--modo", "classico"},
       "--modo não se usa com --carregar-backup"},
      {{"--carregar-backup", "b.xml", "--banco", "x.fdb"},
       "--banco não se usa com --carregar-backup"},
      {Com(kProcessamento, {"--resumo", "xml"}),
       "--resumo deve ser texto, json ou nenhum, não \"xml\""},
      {Com(kProcessamento, {"--resumo=json", "--resumo", "texto"}),
       "--resumo foi dado mais de uma vez"},
      {Com(kProcessamento, {"--relatorio"}), "falta o valor de --relatorio"},
      {{"--carregar-backup", "b.xml", "--relatorio", "r.xlsx"},
       "--relatorio não se usa com --carregar-backup: o backup não guarda o banco, a pasta nem "
       "o período que o relatório mostra"},
  };
  for (const auto& [argumentos, mensagem] : casos) {
    const LinhaDeComando linha = LerLinhaDeComando(argumentos);
    const ErroDeUso* erro = std::get_if<ErroDeUso>(&linha);
    // ASSERT stops at the first line that is not refused, since that case has no message to
    // compare.
    ASSERT_NE(erro, nullptr) << mensagem;
    EXPECT_EQ(erro->mensagem, mensagem);
  }
}

// ---- The program --------------------------------------------------------------------------

struct Execucao {
  int status = -1;  // the exit status; -1 when it ended by a signal
  // Everything the child wrote to stderr.
  std::string erros;
  int sinal = 0;      // the signal that ended it
  std::string saida;  // what it wrote to stdout
};

// Binary mode keeps CR LF as written; a file that does not exist reads as an empty string.
std::string Ler(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::stringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

class Programa : public ::testing::Test {
 protected:
  // The store is built once per suite and shared by every test in it; each test writes only under
  // its own output folder.
  static void SetUpTestSuite() { CriarLoja(false); }
  // The suite's store; a real month's folders (ParametrosDemo::mesReal) on request.
  static void CriarLoja(bool mesReal) {
    // Suite-wide objects are kept behind pointers so that they are created here and destroyed in
    // TearDownTestSuite. The folder name carries the process id, and it is wiped first in case an
    // earlier run left it behind.
    pasta_ = new fs::path(fs::temp_directory_path() / ("ruz-cli-" + std::to_string(::getpid())));
    fs::remove_all(*pasta_);
    demo::ParametrosDemo parametros;
    parametros.documentosNFCe = 46;
    parametros.vendasNFCe = 52;
    parametros.documentosSAT = 10;
    parametros.vendasSAT = 12;
    parametros.mesReal = mesReal;
    loja_ = new demo::LojaDemo(demo::PlanejarLoja(parametros));
    // Writes the planned store to disk: the database file and the SAT and NFC-e folders that the
    // runs point at.
    arquivos_ = new demo::ArquivosDemo(demo::CriarLojaDemo(*loja_, *pasta_ / "loja"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*pasta_);
    delete arquivos_;
    delete loja_;
    delete pasta_;
  }

  void SetUp() override {
    // One folder per test under the suite's folder, so the stdout.txt, stderr.txt and output files
    // of different tests never collide.
    saida_ = *pasta_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(saida_);
  }

  static std::vector<std::string> Processar(const std::string& tipo = "nfce") {
    // Tests change these arguments by position: index 1 is the database, 3 the folder, 7 the start
    // date and 9 the end date. The order must stay as it is.
    return {"--banco",  arquivos_->banco.string(),
            "--xml",    (tipo == "sat" ? arquivos_->pastaSAT : arquivos_->pastaNFCe).string(),
            "--tipo",   tipo,
            "--inicio", "2024-03-01",
            "--fim",    "2024-03-31"};
  }

  // Runs the real program with stderr into a file; `enquanto` runs while it is running.
  Execucao Executar(const std::vector<std::string>& argumentos,
                    const std::function<void(pid_t)>& enquanto = {}) {
    // The child's argv[0] is the program path given by RUZ_CLI.
    std::vector<std::string> todos{RUZ_CLI};
    todos.insert(todos.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& argumento : todos) argv.push_back(argumento.data());
    argv.push_back(nullptr);

    const fs::path erros = saida_ / "stderr.txt";
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // Both streams go to files truncated on each run, so stdout.txt and stderr.txt always hold the
    // latest run of this test; the version test relies on that.
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, erros.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, (saida_ / "stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t filho = 0;
    const int erro = posix_spawn(&filho, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    EXPECT_EQ(erro, 0);
    // A failed spawn gives the default Execucao, with status -1.
    if (erro != 0) return {};
    // `enquanto` runs while the child is alive. An ASSERT failing inside it only leaves the
    // callback, and waitpid below still waits for the child to end.
    if (enquanto) enquanto(filho);
    int status = 0;
    waitpid(filho, &status, 0);
    // A normal exit fills `status`; death by a signal leaves status at -1 and fills `sinal`
    // instead.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Ler(erros),
            WIFSIGNALED(status) ? WTERMSIG(status) : 0, Ler(saida_ / "stdout.txt")};
  }

  fs::path Saida(const std::string& nome) const { return saida_ / nome; }

  // A ZIP archive the import takes a while to read (large members that are no fiscal
  // documents), so that a signal finds the program reading it; made once for the suite.
  static const fs::path& ZipDemorado() {
    // Built on the first call and reused for the rest of the process: 16 members of 32 MiB of
    // spaces each, 512 MiB to read in all.
    static const fs::path arquivo = [] {
      const fs::path caminho = *pasta_ / "demorado.zip";
      std::vector<demo::MembroDemo> membros;
      const std::string grande(32u * 1024 * 1024, ' ');
      for (int i = 0; i < 16; ++i) membros.emplace_back("m" + std::to_string(i) + ".xml", grande);
      demo::GravarZip(caminho, membros);
      return caminho;
    }();
    return arquivo;
  }

  // Waits until the process has `arquivo` open (it is reading it); false after ten seconds.
  static bool EsperarAberto(pid_t processo, const fs::path& arquivo) {
    // Each entry of /proc/<pid>/fd is a link to an open file. Up to 10,000 rounds of 1 ms give the
    // ten seconds.
    const fs::path descritores = fs::path("/proc") / std::to_string(processo) / "fd";
    for (int tentativa = 0; tentativa < 10'000; ++tentativa) {
      std::error_code erro;
      // Errors are taken through error codes and not thrown, because the child may exit and its fd
      // folder may vanish during the scan.
      for (fs::directory_iterator fd(descritores, erro), fim; !erro && fd != fim;
           fd.increment(erro)) {
        std::error_code semLink;
        if (fs::read_symlink(fd->path(), semLink) == arquivo) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Waits until the process has taken `sinal` sent to it (no longer pending); false after ten
  // seconds.
  static bool EsperarEntregue(pid_t processo, int sinal) {
    // The ShdPnd (process-wide) and SigPnd (thread) lines of /proc/<pid>/status are hexadecimal
    // masks in which signal n is bit n−1. For SIGTERM, which is 15, that is 0x4000.
    const fs::path status = fs::path("/proc") / std::to_string(processo) / "status";
    const unsigned long long bit = 1ull << (sinal - 1);
    for (int tentativa = 0; tentativa < 100'000; ++tentativa) {
      std::ifstream entrada(status);
      bool pendente = false;
      for (std::string linha; std::getline(entrada, linha);) {
        if (linha.starts_with("ShdPnd:") || linha.starts_with("SigPnd:")) {
          // substr(7) skips the seven characters of "ShdPnd:" or "SigPnd:", and stoull skips the
          // tab that follows them.
          pendente = pendente || (std::stoull(linha.substr(7), nullptr, 16) & bit) != 0;
        }
      }
      // A status file that cannot be read (the process has already gone) leaves `pendente` false,
      // so it also counts as taken. 100,000 rounds of 100 µs give the ten seconds.
      if (!pendente) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
  }

  static fs::path* pasta_;
  static demo::LojaDemo* loja_;
  static demo::ArquivosDemo* arquivos_;
  // The current test's output folder, set in SetUp.
  fs::path saida_;
};

fs::path* Programa::pasta_ = nullptr;
demo::LojaDemo* Programa::loja_ = nullptr;
demo::ArquivosDemo* Programa::arquivos_ = nullptr;

// The same run in this process, exported with the CSV function of the result files.
std::string CsvEsperado(const engine::EntradaReconciliacao& entrada) {
  // The same reconciliation the program runs, run here in-process into fresh tables and written
  // with the same CSV writer, so that the program's file can be compared byte for byte.
  // Cancellation is never requested.
  auto cdsXML = table::NovaTabelaXML();
  auto cdsComparacao = table::NovaTabelaComparacao();
  cdsComparacao->SetFormatSettings(entrada.formatos);
  table::ComplementoDaComparacao complemento;
  engine::ObservadorReconciliacao observador;
  std::atomic<bool> cancelar{false};
  const auto resultado = engine::ExecutarReconciliacao(entrada, *cdsXML, *cdsComparacao,
                                                       complemento, observador, cancelar);
  EXPECT_EQ(resultado.fim, engine::FimReconciliacao::Finalizado) << resultado.mensagem;
  std::ostringstream csv;
  results::EscreverCSV(*cdsComparacao, csv);
  return csv.str();
}

TEST_F(Programa, ProcessesAndWritesTheCsvOfTheExport) {
  const Execucao execucao = Executar(
      Com(Processar(), {"--itens", "--csv", Saida("r.csv").string(), "--locale", "pt_BR"}));
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  EXPECT_EQ(execucao.erros, "Finalizado!\nOcorrências da leitura: 0\n")
      << "no progress when stderr is not a terminal";

  engine::EntradaReconciliacao entrada;
  entrada.tipo = engine::TipoXML::NFCe;
  entrada.pastaXML = arquivos_->pastaNFCe;
  entrada.banco = arquivos_->banco.string();
  entrada.credenciais = db::teste::TestCredentials();
  entrada.dataInicial = loja_->inicio;
  entrada.dataFinal = loja_->fim;
  entrada.incluirProdutos = true;
  // Matches "--locale pt_BR" on the command line; any difference in formats would break the byte
  // comparison.
  entrada.formatos = base::FormatSettings::BrazilianPortuguese();
  entrada.modo = engine::ModoLeitura::Completa;
  const std::string csv = Ler(Saida("r.csv"));
  EXPECT_EQ(csv, CsvEsperado(entrada));

  // Rows end in CR LF and each data row begins with '*'.
  EXPECT_TRUE(csv.starts_with(
      "Chave;ValorBanco;ValorXML;ValorBancoInut;DataCaixa;DataBanco;DataXML;SerieBanco;"
      "SerieXML;SituacaoBanco;SituacaoXML;NumeroNotaBanco;NumeroNotaXML;NotaOriginalBanco;"
      "ExistemAmbos;ValoresIguais;FiltroCSV;SemChaveBanco;Codigo_Prod;CFOP_Prod;CST_CSOSN;"
      "Bruto_Prod;Acrescimo_Prod;Desconto_Prod;Total_Prod;\r\n*"));
  // The first document, with the regional formats of Brazil.
  const demo::DocumentoDemo* primeiro = nullptr;
  // The NFC-e document with the lowest number among those in the folder.
  for (const auto& documento : loja_->documentosNFCe) {
    if (documento.xmlNaPasta && (!primeiro || documento.numero < primeiro->numero)) {
      primeiro = &documento;
    }
  }
  ASSERT_NE(primeiro, nullptr);
  const auto partes = primeiro->emissao.Decode();
  char dia[11];
  // The day as pt_BR writes it, dd/MM/yyyy, which has to appear as a cell of the CSV.
  std::snprintf(dia, sizeof dia, "%02d/%02d/%04d", partes.day, partes.month, partes.year);
  EXPECT_NE(csv.find("\r\n*" + primeiro->chave + ";"), std::string::npos);
  EXPECT_NE(csv.find(";" + std::string(dia) + ";"), std::string::npos);
}

TEST_F(Programa, TheLocaleChoosesTheFormats) {
  const Execucao execucao =
      Executar(Com(Processar("sat"), {"--csv", Saida("r.csv").string(), "--locale", "en_US"}));
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  engine::EntradaReconciliacao entrada;
  entrada.tipo = engine::TipoXML::SAT;
  entrada.pastaXML = arquivos_->pastaSAT;
  entrada.banco = arquivos_->banco.string();
  entrada.credenciais = db::teste::TestCredentials();
  entrada.dataInicial = loja_->inicio;
  entrada.dataFinal = loja_->fim;
  entrada.formatos = *regional::FormatosRegionais("en_US");
  entrada.modo = engine::ModoLeitura::Completa;
  const std::string csv = Ler(Saida("r.csv"));
  EXPECT_EQ(csv, CsvEsperado(entrada));
  // en_US dates come as month/day/two-digit year without padding (3/7/24), and amounts use a
  // decimal point with no comma between digits anywhere in the file.
  EXPECT_TRUE(std::regex_search(csv, std::regex(R"(;3/\d{1,2}/24;)"))) << "dates as en_US has them";
  EXPECT_TRUE(std::regex_search(csv, std::regex(R"(;\d+\.\d+;)"))) << "a decimal point";
  EXPECT_FALSE(std::regex_search(csv, std::regex(R"(\d,\d)"))) << "no decimal comma";
}

TEST_F(Programa, FiltersSavesTheBackupAndLoadsItBack) {
  const fs::path notas = Saida("notas.csv");
  // Three numbers to filter by; 999999 matches no document and no sale.
  std::ofstream(notas) << "1001;1002;999999;";
  ASSERT_EQ(Executar(Com(Processar(), {"--filtro", notas.string(), "--backup",
                                       Saida("b.xml").string(), "--csv", Saida("r.csv").string()}))
                .status,
            0);
  const std::string csv = Ler(Saida("r.csv"));
  // Three marks: two rows found by number, one row added for the unknown number.
  std::size_t marcas = 0;
  std::istringstream linhas(csv);
  for (std::string linha; std::getline(linhas, linha);) {
    std::vector<std::string> campos;
    std::istringstream celulas(linha);
    for (std::string campo; std::getline(celulas, campo, ';');) campos.push_back(campo);
    // The length check skips short lines; the header's FiltroCSV cell holds its title, not "X".
    if (campos.size() > table::CamposComparacao::FiltroCSV &&
        campos[table::CamposComparacao::FiltroCSV] == "X") {
      ++marcas;
    }
  }
  EXPECT_EQ(marcas, 3u);
  // The unknown number gets a row of its own: '*' with an empty key, the number in NumeroNotaBanco
  // (the twelfth cell) and the "X" in FiltroCSV.
  EXPECT_NE(csv.find("\r\n*;;;;;;;;;;;999999;;;;;X;"), std::string::npos);

  // Loading the backup gives back the same table, with no database and no folder.
  const Execucao carregamento =
      Executar({"--carregar-backup", Saida("b.xml").string(), "--csv", Saida("r2.csv").string()});
  ASSERT_EQ(carregamento.status, 0) << carregamento.erros;
  // Loading a backup writes nothing to stderr, not even the "Finalizado!" line of a processing
  // run.
  EXPECT_EQ(carregamento.erros, "");
  EXPECT_EQ(Ler(Saida("r2.csv")), csv);
}

TEST_F(Programa, GivesTheExitStatusOfEachOutcome) {
  struct Caso {
    const char* nome;
    std::vector<std::string> argumentos;
    int status;
    std::string trechoDoErro;
  };
  const fs::path ruim = Saida("xml-ruim");
  fs::create_directories(ruim);
  std::ofstream(ruim / "a-procNFe.xml") << "<NFe></NFe>";
  // Replaces the value that follows `opcao` in a copy of the arguments.
  const auto processar = [](std::vector<std::string> argumentos, const std::string& opcao,
                            const std::string& valor) {
    for (std::size_t i = 0; i + 1 < argumentos.size(); ++i) {
      if (argumentos[i] == opcao) argumentos[i + 1] = valor;
    }
    return argumentos;
  };
  const std::string csv = Saida("r.csv").string();
  // The statuses being checked: 0 for help and version, 2 for a wrong command line (unknown locale
  // included), and 1 for a failure at run time.
  const Caso casos[] = {
      {"ajuda", {"--help"}, 0, ""},
      {"versao", {"--version"}, 0, ""},
      {"sem argumentos", {}, 2, "falta --banco"},
      {"tipo errado", processar(Processar(), "--tipo", "nfe"), 2, "--tipo deve ser sat ou nfce"},
      {"localidade desconhecida", Com(Processar(), {"--locale", "xx_nada"}), 2,
       "localidade desconhecida"},
      {"banco inexistente",
       Com(processar(Processar(), "--banco", Saida("nada.fdb").string()), {"--csv", csv}), 1,
       "Não foi possível abrir o banco de dados"},
      {"erro de importação na leitura clássica",
       Com(processar(Processar(), "--xml", ruim.string()), {"--csv", csv, "--modo", "classico"}), 1,
       "Erro na importação: XML( a-procNFe.xml ) | Erro: "},
      {"um dos arquivos não pode ser gravado: nenhum é",
       Com(Processar(), {"--csv", csv, "--backup", Saida("nao/existe.xml").string()}), 1,
       "Não foi possível gravar o arquivo"},
      {"backup inexistente",
       {"--carregar-backup", Saida("nada.xml").string(), "--csv", csv},
       1,
       "nada.xml"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The CSV is removed before each case, so its absence afterwards shows that the failed run
    // wrote nothing.
    fs::remove(csv);
    const Execucao execucao = Executar(caso.argumentos);
    EXPECT_EQ(execucao.status, caso.status) << execucao.erros;
    EXPECT_NE(execucao.erros.find(caso.trechoDoErro), std::string::npos) << execucao.erros;
    if (caso.status != 0) {
      EXPECT_FALSE(fs::exists(csv)) << "nothing is written";
    }
  }
  EXPECT_EQ(Executar({"--version"}).status, 0);
  // stdout.txt now holds the output of the "--version" run just made.
  EXPECT_EQ(Ler(Saida("stdout.txt")), "ruziredazo-cli 0.1.0\n");
}

// Ctrl-C, SIGTERM and SIGHUP while the folder is being read cancel the run: status 1,
// "cancelado", nothing written.
TEST_F(Programa, ASignalDuringTheImportCancels) {
  for (const int sinal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sinal));
    std::vector<std::string> argumentos = Processar();
    // The folder argument becomes the large ZIP, so the import is still reading when the signal
    // arrives.
    argumentos[3] = ZipDemorado().string();
    const std::string csv = Saida("r.csv").string();
    argumentos.insert(argumentos.end(), {"--csv", csv});
    const Execucao execucao = Executar(argumentos, [&](pid_t filho) {
      // The signal is sent only once the child has the ZIP open; if it never does within ten
      // seconds, no signal is sent and the test fails.
      ASSERT_TRUE(EsperarAberto(filho, ZipDemorado()));
      ::kill(filho, sinal);
    });
    EXPECT_EQ(execucao.status, 1) << execucao.erros;
    EXPECT_NE(execucao.erros.find("cancelado"), std::string::npos) << execucao.erros;
    EXPECT_FALSE(fs::exists(csv));
  }
}

// A second signal ends the program at once, by that signal, while the first waits its turn.
TEST_F(Programa, ASecondSignalEndsAtOnce) {
  std::vector<std::string> argumentos = Processar();
  argumentos[3] = ZipDemorado().string();
  const std::string csv = Saida("r.csv").string();
  argumentos.insert(argumentos.end(), {"--csv", csv});
  const Execucao execucao = Executar(argumentos, [&](pid_t filho) {
    ASSERT_TRUE(EsperarAberto(filho, ZipDemorado()));
    // The first waits for the member being read; the second does not wait. The second is sent
    // once the first has been taken, so that a loaded machine cannot merge the two into one
    // pending signal.
    ::kill(filho, SIGTERM);
    ASSERT_TRUE(EsperarEntregue(filho, SIGTERM));
    ::kill(filho, SIGTERM);
  });
  // The child is expected to die by SIGTERM itself, which leaves `status` at -1 and reports the
  // signal.
  EXPECT_EQ(execucao.sinal, SIGTERM) << execucao.status << " " << execucao.erros;
  EXPECT_FALSE(fs::exists(csv));
}

// Signals while a statement waits on the server, in the matching pass and in the sweep: the
// server is reached through a relay that stops passing anything once the client sends the
// chosen text, so the program is caught inside that statement. The signal cancels it within a
// second: status 1, "cancelado", nothing written, and the client library shut nothing down.
class ProgramaComServidor : public Programa {
 protected:
  void SetUp() override {
    Programa::SetUp();
    // A server of its own for each test, named after the test. When no server is available, the
    // test is skipped.
    servidor_ = std::make_unique<db::teste::ServidorDeTeste>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), true);
    if (!servidor_->Disponivel()) GTEST_SKIP() << "the Firebird server is not installed";
    // The demo store's database is used through the server from now on.
    banco_ = Saida("loja.fdb");
    // A copy of the store's database, so that the server works on this test's file alone.
    fs::copy_file(arquivos_->banco, banco_);
    ::setenv("RUZIREDAZO_DB_USER", servidor_->Credenciais().user.c_str(), 1);
    ::setenv("RUZIREDAZO_DB_PASSWORD", servidor_->Credenciais().password.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("RUZIREDAZO_DB_USER");
    ::unsetenv("RUZIREDAZO_DB_PASSWORD");
    servidor_.reset();
  }

  // Runs through a relay that holds at `marca`; `sinal` is sent once it holds.
  void CancelarAoSegurar(const std::string& marca, int sinal) {
    // The relay forwards to the server's port. SegurarAoVer makes it stop passing data once the
    // client sends `marca`.
    db::teste::Retransmissor retransmissor(servidor_->Porta());
    retransmissor.SegurarAoVer(marca);
    std::vector<std::string> argumentos = Processar();
    // The database argument now names the copy through the relay's port, so every statement passes
    // through the relay.
    argumentos[1] = servidor_->Nome(banco_, retransmissor.Porta());
    const std::string csv = Saida("r.csv").string();
    argumentos.insert(argumentos.end(), {"--itens", "--csv", csv, "--tempo-limite", "60"});
    // The relay never lets the statement through: without the signal taking effect, the run
    // would end at the 60-second limit saying the server did not answer.
    const Execucao execucao = Executar(argumentos, [&](pid_t filho) {
      // Waits up to 600 × 50 ms, thirty seconds, for the program to send the marked text.
      for (int i = 0; i < 600 && !retransmissor.Segurando(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ASSERT_TRUE(retransmissor.Segurando()) << "the program never sent " << marca;
      // A short pause so that the program is blocked on the server's reply before the signal
      // arrives.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // it waits on the server
      ::kill(filho, sinal);
    });
    EXPECT_EQ(execucao.status, 1) << execucao.erros;
    EXPECT_NE(execucao.erros.find("cancelado"), std::string::npos) << execucao.erros;
    // The absence of the timeout message shows that the run ended by cancellation and not by the
    // 60-second limit.
    EXPECT_EQ(execucao.erros.find("não respondeu"), std::string::npos) << execucao.erros;
    EXPECT_FALSE(fs::exists(csv));
  }

  std::unique_ptr<db::teste::ServidorDeTeste> servidor_;
  fs::path banco_;
};

TEST_F(ProgramaComServidor, SigtermInTheMatchingPassCancelsTheStalledStatement) {
  // The first batch of look-ups carries the key of the lowest-numbered document.
  const demo::DocumentoDemo* primeiro = nullptr;
  for (const auto& documento : loja_->documentosNFCe) {
    if (documento.xmlNaPasta && (!primeiro || documento.numero < primeiro->numero)) {
      primeiro = &documento;
    }
  }
  ASSERT_NE(primeiro, nullptr);
  CancelarAoSegurar(primeiro->chave, SIGTERM);
}

TEST_F(ProgramaComServidor, SigintInTheSweepCancelsTheStalledStatement) {
  // The sweep's period query.
  CancelarAoSegurar("COALESCE(COALESCE(N.VNE_DATAEMISSAO", SIGINT);
}

TEST_F(ProgramaComServidor, SighupInTheSweepCancelsTheStalledStatement) {
  CancelarAoSegurar("COALESCE(COALESCE(N.VNE_DATAEMISSAO", SIGHUP);
}

// Without a signal the same run through the server finishes.
TEST_F(ProgramaComServidor, FinishesThroughTheServer) {
  std::vector<std::string> argumentos = Processar();
  argumentos[1] = servidor_->Nome(banco_);
  const Execucao execucao =
      Executar(Com(argumentos, {"--itens", "--csv", Saida("r.csv").string()}));
  EXPECT_EQ(execucao.status, 0) << execucao.erros;
  EXPECT_EQ(execucao.erros, "Finalizado!\nOcorrências da leitura: 0\n");
}

// Queries that fail while the run goes on make it "terminado com falhas": the files are written,
// the warning gives the count and the log's path, and the status is 4. Here the key becomes a
// column computed with a division by zero for one sale outside the period, so the look-ups of
// the matching pass fail and the period query does not.
TEST_F(Programa, FailingQueriesEndWithStatus4) {
  const fs::path banco = Saida("loja.fdb");
  fs::copy_file(arquivos_->banco, banco);
  {
    // The database is changed directly before the program sees it. The changes are committed and
    // the attachment detached, so the child's connection finds them.
    db::Attachment anexo = db::Attachment::Attach(banco.string(), db::teste::TestCredentials());
    const auto executar = [&anexo](const char* sql) {
      db::Transaction t = anexo.StartTransaction(db::TransactionOptions::ReadWrite());
      anexo.Execute(t, sql);
      t.Commit();
    };
    executar("ALTER TABLE VENDANFE ADD CHAVE_GUARDADA VARCHAR(44)");
    executar("UPDATE VENDANFE SET CHAVE_GUARDADA = VNE_CHAVENFE");
    // The index on the key column is dropped first, since the column cannot be dropped while an
    // index uses it.
    executar("DROP INDEX IX_VNE_CHAVENFE");
    executar("ALTER TABLE VENDANFE DROP VNE_CHAVENFE");
    // The key becomes a computed column that divides by zero for the row numbered -1 and returns
    // the saved key for every other row.
    executar(
        "ALTER TABLE VENDANFE ADD VNE_CHAVENFE COMPUTED BY "
        "(IIF(VNE_NUMERO = -1, CAST(1 / 0 AS VARCHAR(44)), CHAVE_GUARDADA))");
    // One NFC-e sale, the one with the lowest VEN_CONTROLE, gets number -1 and a 2020 date outside
    // the period, so its broken key reaches the look-ups but not the period query.
    executar(
        "UPDATE VENDANFE SET VNE_NUMERO = -1, VNE_DATAEMISSAO = '2020-01-01' "
        "WHERE VNE_MODELODOC = 65 AND VEN_CONTROLE = "
        "(SELECT MIN(VEN_CONTROLE) FROM VENDANFE WHERE VNE_MODELODOC = 65)");
    anexo.Detach();
  }
  std::vector<std::string> argumentos = Processar();
  argumentos[1] = banco.string();
  const std::string csv = Saida("r.csv").string();
  const Execucao execucao = Executar(Com(argumentos, {"--csv", csv}));
  // A run with failed queries still finishes and writes its files, but ends with status 4.
  EXPECT_EQ(execucao.status, 4) << execucao.erros;
  EXPECT_TRUE(execucao.erros.starts_with("Finalizado!\nOcorrências da leitura: 0\nAtenção: "))
      << execucao.erros;
  // The count of failed queries is given in singular or plural form.
  EXPECT_TRUE(std::regex_search(
      execucao.erros,
      std::regex("\\d+ consultas? ao banco de dados falh(ou|aram) durante o processamento")))
      << execucao.erros;
  EXPECT_NE(execucao.erros.find(base::kNomeArquivoLog), std::string::npos) << execucao.erros;
  EXPECT_NE(execucao.erros.find("terminado com falhas"), std::string::npos);
  EXPECT_TRUE(fs::exists(csv));
}

// The help and the man page describe every option of the usage line, every exit status and the
// keys of the JSON summary.
TEST(LinhaDeComando, TheHelpAndTheManPageDescribeEveryOptionAndExitStatus) {
  const std::string ajuda = kAjuda;
  const std::string manual = Ler(RUZ_PAGINA_DE_MANUAL);
  ASSERT_FALSE(manual.empty());
  const std::string uso = kUso;
  std::set<std::string> opcoes;
  // The option names of the usage line: two dashes, then lowercase letters and dashes.
  const std::regex opcao("--[a-z][a-z-]*");
  for (std::sregex_iterator i(uso.begin(), uso.end(), opcao), fim; i != fim; ++i) {
    opcoes.insert(i->str());
  }
  // The usage line is expected to name 16 distinct options; one added or removed there shows up
  // here.
  EXPECT_EQ(opcoes.size(), 16u);
  // The man page names an option in its synopsis and in its list of options: lines of the
  // font macros, the option's dashes escaped.
  const auto linhasDoManual = [&manual](const std::string& nome) {
    std::string escapado;
    // man source writes each dash as "\-"; the regex needs that backslash doubled, so "--csv"
    // becomes \\-\\-csv.
    for (const char c : nome) escapado += c == '-' ? std::string("\\\\-") : std::string(1, c);
    // The line has to start with one of the font macros. The lookahead requires the name to end
    // there, not followed by a lowercase letter or by "\-", so that "--csv" is not counted inside
    // a longer option name.
    const std::regex linha("(^|\n)\\.(B|BI|BR|RB) [^\n]*" + escapado + "(?=[^a-z\\\\]|\\\\[^-])");
    return std::distance(std::sregex_iterator(manual.begin(), manual.end(), linha),
                         std::sregex_iterator());
  };
  for (const std::string& nome : opcoes) {
    EXPECT_NE(ajuda.find("\n  " + nome + " "), std::string::npos) << nome;
    // Every option needs at least two such lines, one in the synopsis and one in the list of
    // options; help and version need only one.
    EXPECT_GE(linhasDoManual(nome), 2) << nome;
  }
  for (const std::string nome : {"--help", "--version"}) {
    EXPECT_NE(ajuda.find("\n  " + nome + " "), std::string::npos) << nome;
    EXPECT_GE(linhasDoManual(nome), 1) << nome;
  }
  // Only the section on exit statuses is searched for the statuses.
  const std::string saidas = manual.substr(manual.find(".SH SAÍDA"));
  for (const char* status : {"0", "1", "2", "3", "4"}) {
    EXPECT_NE(saidas.find(".TP\n.B " + std::string(status) + "\n"), std::string::npos) << status;
  }
  for (const char* trecho : {"0 quando o processamento terminou", "1 quando falhou",
                             "2 quando a linha de comando está errada",
                             "3 quando a leitura completa terminou sem nenhum documento",
                             "4 quando terminou com falhas", "1, depois 4, depois 3"}) {
    EXPECT_NE(ajuda.find(trecho), std::string::npos) << trecho;
  }
  // Each top-level key of the JSON summary has to be described as an item of the man page.
  for (const char* chave :
       {"formato", "status", "origem", "entrada", "categorias", "total", "lacunas", "ocorrencias",
        "cuponsDeCancelamento", "semDocumentosDoTipo", "consultasComFalha", "arquivos"}) {
    EXPECT_NE(manual.find(".TP\n.B " + std::string(chave) + "\n"), std::string::npos) << chave;
  }
}

TEST(LinhaDeComando, ReadsTheTimeoutAndRefusesAnInvalidOne) {
  const LinhaDeComando linha = LerLinhaDeComando(Com(kProcessamento, {"--tempo-limite", "15"}));
  ASSERT_TRUE(std::holds_alternative<Opcoes>(linha));
  EXPECT_EQ(std::get<Opcoes>(linha).tempoLimite, 15);
  // Without "--tempo-limite" the timeout is an empty optional.
  EXPECT_FALSE(std::get<Opcoes>(LerLinhaDeComando(kProcessamento)).tempoLimite);
  // Zero, negative numbers, words and fractions are each refused, with a message that names the
  // option.
  for (const char* ruim : {"0", "-3", "dez", "1.5"}) {
    const LinhaDeComando errada = LerLinhaDeComando(Com(kProcessamento, {"--tempo-limite", ruim}));
    ASSERT_TRUE(std::holds_alternative<ErroDeUso>(errada)) << ruim;
    EXPECT_NE(std::get<ErroDeUso>(errada).mensagem.find("--tempo-limite"), std::string::npos);
  }
  EXPECT_NE(std::string(kAjuda).find("4 quando terminou com falhas"), std::string::npos);
}

// ---- The summary of the end ---------------------------------------------------------------

// What the store holds, category by category: the documents of the NFC-e folder as a complete
// reading finds them (a broken file gives none, a file sent twice one) and each voided number,
// each looked up among the sales by its number; then the sales that none of them accounts for.
struct TotaisEsperados {
  // Number of documents in the category.
  std::size_t documentos = 0;
  // Sum of the XML amounts; voided numbers add zero here.
  base::Currency xml;
  // Sum of the matched sales that are not voided.
  base::Currency banco;
  // Sum of the matched sales that are voided in the database.
  base::Currency bancoInut;
};

using analise::Categoria;

// The row order of the summary table (rows 2 to 8 of the text) and of the report's category rows
// (11 to 17).
const std::pair<Categoria, const char*> kCategorias[] = {
    {Categoria::Inutilizada, "Inutilizada"},
    {Categoria::SoNoBanco, "Só no banco"},
    {Categoria::SoNoXML, "Só no XML"},
    {Categoria::SituacaoDiferente, "Situação diferente"},
    {Categoria::ValorDiferente, "Valor diferente"},
    {Categoria::SemChaveNoBanco, "Sem chave no banco"},
    {Categoria::Conferido, "Conferido"},
};

using ruz::teste::SituacaoDaVenda;
using ruz::teste::SituacaoDoDocumento;
using teste::Linhas;

std::map<Categoria, TotaisEsperados> CategoriasDaLoja(const demo::LojaDemo& loja) {
  // The store's NFC-e sales by number; if two share a number, emplace keeps the first.
  std::map<int, const demo::VendaDemo*> vendas;
  for (const demo::VendaDemo& venda : loja.vendas) {
    if (venda.modelo == demo::kModeloNFCe) vendas.emplace(*venda.numero, &venda);
  }
  std::map<Categoria, TotaisEsperados> categorias;
  std::set<int> numerosDoXML;
  std::set<std::string> chavesDoXML;
  // The category of one number seen on the XML side, chosen in this order: voided (with no sale,
  // or with a voided sale), only in the XML, different situation, different amount, sale without a
  // key, and otherwise checked. Only the first match counts, so a sale that differs in both
  // situation and amount counts only as a different situation.
  const auto lado = [&](int numero, const std::string& situacao, base::Currency valor) {
    const auto achada = vendas.find(numero);
    const demo::VendaDemo* venda = achada == vendas.end() ? nullptr : achada->second;
    Categoria categoria = Categoria::Conferido;
    if (situacao == "Inutilizada" && (!venda || SituacaoDaVenda(*venda) == "Inutilizada")) {
      categoria = Categoria::Inutilizada;
    } else if (!venda) {
      categoria = Categoria::SoNoXML;
    } else if (SituacaoDaVenda(*venda) != situacao) {
      categoria = Categoria::SituacaoDiferente;
    } else if (venda->total != valor) {
      categoria = Categoria::ValorDiferente;
    } else if (!venda->chave) {
      categoria = Categoria::SemChaveNoBanco;
    }
    TotaisEsperados& totais = categorias[categoria];
    ++totais.documentos;
    totais.xml = totais.xml + valor;
    // The sale's amount goes to the voided column when the sale is voided in the database, and to
    // the plain database column otherwise.
    if (venda && SituacaoDaVenda(*venda) == "Inutilizada") {
      totais.bancoInut = totais.bancoInut + venda->total;
    } else if (venda) {
      totais.banco = totais.banco + venda->total;
    }
    numerosDoXML.insert(numero);
  };
  for (const demo::DocumentoDemo& documento : loja.documentosNFCe) {
    // Documents not in the folder are not seen, and a broken file gives no document.
    if (!documento.xmlNaPasta || documento.arquivoQuebrado) continue;
    lado(documento.numero, SituacaoDoDocumento(documento), documento.total);
    chavesDoXML.insert(documento.chave);
  }
  for (const demo::InutilizacaoDemo& faixa : loja.inutilizacoes) {
    // Each number of the inclusive range counts as one voided document.
    for (int numero = faixa.inicial; numero <= faixa.final; ++numero) {
      lado(numero, "Inutilizada", base::Currency());
    }
  }
  for (const auto& [numero, venda] : vendas) {
    // A sale is left out when its number was seen on the XML side, or when its key belongs to some
    // document even under another number. The rest count as only in the database.
    if (numerosDoXML.contains(numero) || (venda->chave && chavesDoXML.contains(*venda->chave))) {
      continue;
    }
    TotaisEsperados& totais = categorias[Categoria::SoNoBanco];
    ++totais.documentos;
    base::Currency& valor =
        SituacaoDaVenda(*venda) == "Inutilizada" ? totais.bancoInut : totais.banco;
    valor = valor + venda->total;
  }
  return categorias;
}

// Sums every category into the totals of the "Total" row.
TotaisEsperados Somar(const std::map<Categoria, TotaisEsperados>& categorias) {
  TotaisEsperados total;
  for (const auto& [categoria, totais] : categorias) {
    total.documentos += totais.documentos;
    total.xml = total.xml + totais.xml;
    total.banco = total.banco + totais.banco;
    total.bancoInut = total.bancoInut + totais.bancoInut;
  }
  return total;
}

// The numbers of the NFC-e store that a complete reading sees: its documents in the folder (but
// the broken file's), its voided numbers and its sales.
std::set<int> NumerosDaLoja(const demo::LojaDemo& loja) {
  std::set<int> numeros;
  for (const demo::DocumentoDemo& documento : loja.documentosNFCe) {
    if (documento.xmlNaPasta && !documento.arquivoQuebrado) numeros.insert(documento.numero);
  }
  for (const demo::InutilizacaoDemo& faixa : loja.inutilizacoes) {
    for (int numero = faixa.inicial; numero <= faixa.final; ++numero) numeros.insert(numero);
  }
  for (const demo::VendaDemo& venda : loja.vendas) {
    if (venda.modelo == demo::kModeloNFCe) numeros.insert(*venda.numero);
  }
  return numeros;
}

std::string Quantos(std::int64_t n, const char* um, const char* varios) {
  // Only exactly 1 takes the singular, so zero reads "0 faixas".
  return std::to_string(n) + " " + (n == 1 ? um : varios);
}

// The gaps of one series whose numbers are `numeros`, as the summary's text gives them: the
// count, then the series with its first ten missing ranges ("7" or "9–12 (4 números)") and how
// many more.
struct LacunasEsperadas {
  std::size_t faixas = 0;
  std::int64_t numeros = 0;
  std::string texto;
};

// `numeros` must not be empty, since its first and last elements are read. The gaps lie strictly
// between the lowest and the highest number.
LacunasEsperadas Lacunas(const std::set<int>& numeros, int serie) {
  LacunasEsperadas lacunas;
  std::string lista;
  std::int64_t naoListados = 0;
  for (int numero = *numeros.begin(); numero <= *numeros.rbegin(); ++numero) {
    if (numeros.contains(numero)) continue;
    int ultimo = numero;
    while (!numeros.contains(ultimo + 1)) ++ultimo;
    const int quantidade = ultimo - numero + 1;
    if (lacunas.faixas < 10) {
      lista += (lacunas.faixas > 0 ? ", " : "") + std::to_string(numero);
      if (quantidade > 1) {
        lista +=
            "\u2013" + std::to_string(ultimo) + " (" + std::to_string(quantidade) + " números)";
      }
    } else {
      naoListados += quantidade;
    }
    ++lacunas.faixas;
    lacunas.numeros += quantidade;
    // Jumps to the end of the gap; the loop's ++ then lands on a number that is present.
    numero = ultimo;
  }
  lacunas.texto =
      "Lacunas de numeração: " +
      (lacunas.faixas == 0 ? std::string("nenhuma")
                           : Quantos(static_cast<std::int64_t>(lacunas.faixas), "faixa", "faixas") +
                                 ", " + Quantos(lacunas.numeros, "número", "números")) +
      "\n  Série " + std::to_string(serie) + ", números " + std::to_string(*numeros.begin()) +
      " a " + std::to_string(*numeros.rbegin()) + ": " +
      (lacunas.faixas == 0 ? "sem lacunas" : lista);
  // Past ten gaps, the rest are given only as counts: "e mais 3 faixas (5 números)".
  if (lacunas.faixas > 10) {
    lacunas.texto += " e mais " +
                     Quantos(static_cast<std::int64_t>(lacunas.faixas - 10), "faixa", "faixas") +
                     " (" + Quantos(naoListados, "número", "números") + ")";
  }
  lacunas.texto += "\n";
  return lacunas;
}

// "1234.50": the money of the JSON summary.
std::string Decimal(base::Currency valor) {
  EXPECT_EQ(valor.Units() % 100, 0) << "the store's amounts have two places";
  // Units are ten-thousandths, so dividing by 100 gives cents; 12345000 units are 123450 cents and
  // print as "1234.50".
  const std::int64_t centavos = valor.Units() / 100;
  char texto[32];
  // The sign is written apart, so -50 cents print as "-0.50" and not as "0.-50".
  std::snprintf(texto, sizeof texto, "%s%lld.%02lld", centavos < 0 ? "-" : "",
                static_cast<long long>(std::llabs(centavos) / 100),
                static_cast<long long>(std::llabs(centavos) % 100));
  return texto;
}

// The cells of a line of the summary's table: columns are two spaces or more apart.
std::vector<std::string> Celulas(const std::string& linha) {
  std::vector<std::string> celulas;
  // Runs of two or more spaces split the cells, so a single space inside a heading such as "Valor
  // no XML" stays within its cell.
  const std::regex separador(" {2,}");
  for (std::sregex_token_iterator i(linha.begin(), linha.end(), separador, -1), fim; i != fim;
       ++i) {
    celulas.push_back(*i);
  }
  return celulas;
}

// The runs on a real month's folders: sub-folders, a ZIP, events, a denied, a contingency, a
// document in two files and a broken one.
class ProgramaMesReal : public Programa {
 protected:
  // Hides the base suite's setup, so this suite builds its own store with a real month's folders;
  // the base TearDownTestSuite removes it.
  static void SetUpTestSuite() { CriarLoja(true); }

  std::vector<std::string> ProcessarMes() const { return Com(Processar(), {"--locale", "pt_BR"}); }
};

TEST_F(ProgramaMesReal, TheTextSummaryGivesTheStoresCategoriesAndTotals) {
  const auto categorias = CategoriasDaLoja(*loja_);
  // The store shows six categories at least, so that a category lost or swapped shows.
  ASSERT_GE(categorias.size(), 6u);
  const Execucao execucao = Executar(Com(
      ProcessarMes(), {"--csv", Saida("r").string(), "--relatorio", Saida("relatorio").string()}));
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  EXPECT_EQ(execucao.erros,
            "Finalizado!\nOcorrências da leitura: 2 (grave a lista com --ocorrencias "
            "ARQUIVO.csv)\n");
  const std::vector<std::string> linhas = Linhas(execucao.saida);
  // Title, header, seven categories and the total, two lines of gaps, the findings and the list of
  // files.
  ASSERT_GE(linhas.size(), 14u) << execucao.saida;
  EXPECT_EQ(linhas[0],
            "Conferência de NFC-e (modelo 65) de 01/03/2024 a 31/03/2024, leitura completa");
  EXPECT_EQ(Celulas(linhas[1]),
            (std::vector<std::string>{"Categoria", "Documentos", "Valor no XML", "Valor no banco",
                                      "Inutilizadas no banco"}));
  const FormatoRegional formato = *FormatoRegional::Da(std::string("pt_BR"));
  const auto celulas = [&formato](const std::string& nome, const TotaisEsperados& totais) {
    return std::vector<std::string>{nome, std::to_string(totais.documentos),
                                    formato.Dinheiro(totais.xml), formato.Dinheiro(totais.banco),
                                    formato.Dinheiro(totais.bancoInut)};
  };
  for (std::size_t i = 0; i < std::size(kCategorias); ++i) {
    const auto& [categoria, nome] = kCategorias[i];
    const auto achada = categorias.find(categoria);
    // Categories with no documents still get their row, with zeros.
    EXPECT_EQ(Celulas(linhas[2 + i]),
              celulas(nome, achada == categorias.end() ? TotaisEsperados{} : achada->second));
  }
  EXPECT_EQ(Celulas(linhas[9]), celulas("Total", Somar(categorias)));
  // pt_BR money: "R$", a non-breaking space, '.' between thousands and ',' before the cents.
  EXPECT_EQ(formato.Dinheiro(base::Currency::FromUnits(12345000)), "R$\u00a01.234,50");

  // The gaps of the store's numbers; the findings are the broken file and the one sent twice.
  std::string resto;
  for (std::size_t i = 10; i < linhas.size(); ++i) resto += linhas[i] + "\n";
  // Names given without an extension come back with theirs: "r" becomes r.csv and "relatorio"
  // becomes relatorio.xlsx.
  EXPECT_EQ(resto, Lacunas(NumerosDaLoja(*loja_), loja_->emitente.serieNFCe).texto +
                       "Ocorrências da leitura: 2 (1 Arquivo ilegível, 1 Chave repetida)\n"
                       "Arquivos gravados:\n"
                       "  CSV: " +
                       Saida("r.csv").string() +
                       "\n  Relatório: " + Saida("relatorio.xlsx").string() + "\n");
  EXPECT_TRUE(fs::exists(Saida("r.csv")));
  EXPECT_TRUE(fs::exists(Saida("relatorio.xlsx")));
}

TEST_F(ProgramaMesReal, TheJsonSummaryIsReadByAJsonReader) {
  const auto categorias = CategoriasDaLoja(*loja_);
  const Execucao execucao = Executar(
      Com(ProcessarMes(), {"--resumo", "json", "--ocorrencias", Saida("o\"corrências").string()}));
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  std::string erro;
  // The summary as a flat map from dotted paths to the JSON text of each leaf; strings keep their
  // quotes, and null stays null.
  const auto lido = teste::LerJSON(saida_, execucao.saida, erro);
  ASSERT_FALSE(lido.empty()) << erro << execucao.saida;

  std::map<std::string, std::string> esperado = {
      {"formato", "1"},
      {"status", "0"},
      {"origem", "\"processamento\""},
      {"entrada.banco", "\"" + arquivos_->banco.string() + "\""},
      {"entrada.pasta", "\"" + arquivos_->pastaNFCe.string() + "\""},
      {"entrada.backup", "null"},
      {"entrada.tipo", "\"nfce\""},
      {"entrada.modo", "\"completo\""},
      {"entrada.inicio", "\"2024-03-01\""},
      {"entrada.fim", "\"2024-03-31\""},
      {"entrada.itens", "false"},
      {"lacunas.series.0.serie", std::to_string(loja_->emitente.serieNFCe)},
      {"ocorrencias.total", "2"},
      {"ocorrencias.porTipo.ArquivoIlegivel", "1"},
      {"ocorrencias.porTipo.ChaveRepetida", "1"},
      {"ocorrencias.porTipo.OutroTipo", "0"},
      {"cuponsDeCancelamento", "0"},
      {"semDocumentosDoTipo", "false"},
      {"consultasComFalha", "0"},
      {"arquivos.csv", "null"},
      {"arquivos.ocorrencias", "\"" + saida_.string() + "/o\\\"corrências.csv\""},
      {"arquivos.relatorio", "null"},
  };
  const std::map<Categoria, std::string> codigos = {
      {Categoria::Inutilizada, "inutilizada"},
      {Categoria::SoNoBanco, "soNoBanco"},
      {Categoria::SoNoXML, "soNoXML"},
      {Categoria::SituacaoDiferente, "situacaoDiferente"},
      {Categoria::ValorDiferente, "valorDiferente"},
      {Categoria::SemChaveNoBanco, "semChaveNoBanco"},
      {Categoria::Conferido, "conferido"}};
  const auto totais = [&esperado](const std::string& prefixo, const TotaisEsperados& t) {
    esperado[prefixo + ".documentos"] = std::to_string(t.documentos);
    // Each document is one row of the comparison table, so the two counts match.
    esperado[prefixo + ".linhas"] = std::to_string(t.documentos);  // one row per document
    esperado[prefixo + ".valorXML"] = "\"" + Decimal(t.xml) + "\"";
    esperado[prefixo + ".valorBanco"] = "\"" + Decimal(t.banco) + "\"";
    esperado[prefixo + ".valorBancoInutilizado"] = "\"" + Decimal(t.bancoInut) + "\"";
  };
  for (const auto& [categoria, nome] : kCategorias) {
    const auto achada = categorias.find(categoria);
    totais("categorias." + codigos.at(categoria),
           achada == categorias.end() ? TotaisEsperados{} : achada->second);
    esperado["categorias." + codigos.at(categoria) + ".nome"] = "\"" + std::string(nome) + "\"";
  }
  totais("total", Somar(categorias));
  const LacunasEsperadas lacunas = Lacunas(NumerosDaLoja(*loja_), loja_->emitente.serieNFCe);
  esperado["lacunas.faixas"] = std::to_string(lacunas.faixas);
  esperado["lacunas.numeros"] = std::to_string(lacunas.numeros);
  // Only the listed keys are checked; other keys in the summary are allowed.
  for (const auto& [caminho, valor] : esperado) {
    const auto achado = lido.find(caminho);
    ASSERT_NE(achado, lido.end()) << caminho;
    EXPECT_EQ(achado->second, valor) << caminho;
  }
  EXPECT_TRUE(fs::exists(Saida("o\"corrências.csv")));
}

// The workbook, read back by a spreadsheet reader of its own: the inputs of the run, the
// summary by category as the store holds it, and a comparison row per CSV row.
TEST_F(ProgramaMesReal, TheReportIsWrittenWithTheOtherFiles) {
  // Prints the sheet names, the row count of each sheet, and each non-empty cell of "Resumo" as
  // "coordinate value". Dates are cut to the minute, and numbers get two decimal places when their
  // cell format shows two (otherwise up to 15 significant digits).
  constexpr const char* kLeitor = R"(
import datetime, sys
import openpyxl
livro = openpyxl.load_workbook(sys.argv[1])
print("folhas " + "|".join(livro.sheetnames))
for folha in livro.worksheets:
    print("linhas %s %d" % (folha.title, folha.max_row))
for linha in livro["Resumo"].iter_rows():
    for celula in linha:
        valor = celula.value
        if valor is None:
            continue
        if isinstance(valor, datetime.datetime):
            valor = valor.strftime("%Y-%m-%d %H:%M")
        elif isinstance(valor, (int, float)):
            valor = format(valor, ".2f" if "0.00" in celula.number_format else ".15g")
        print("%s %s" % (celula.coordinate, valor))
)";
  const auto categorias = CategoriasDaLoja(*loja_);
  // Times taken before and after the run bracket the report's end time. "yyyy-MM-dd HH:mm" sorts
  // as text in time order.
  const std::string antes = base::FormatDateTime("yyyy-MM-dd HH:mm", base::DateTime::Now());
  const Execucao execucao =
      Executar(Com(ProcessarMes(), {"--relatorio", Saida("mes").string(), "--csv",
                                    Saida("mes.csv").string(), "--resumo", "nenhum"}));
  const std::string depois = base::FormatDateTime("yyyy-MM-dd HH:mm", base::DateTime::Now());
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  EXPECT_EQ(execucao.saida, "") << "no summary asked";
  const teste::SaidaDoLeitor lido = teste::Python(saida_, kLeitor, {Saida("mes.xlsx").string()});
  ASSERT_TRUE(lido.ok) << lido.texto;
  std::map<std::string, std::string> celulas;
  for (const std::string& linha : Linhas(lido.texto)) {
    const std::size_t espaco = linha.find(' ');
    // Splits at the first space: the cell coordinate before it, the value after it.
    celulas[linha.substr(0, espaco)] = linha.substr(espaco + 1);
  }
  std::size_t linhasDoCSV = 0;
  for (const std::string& linha : Linhas(Ler(Saida("mes.csv")))) {
    // Only data rows begin with '*'; the header does not count.
    linhasDoCSV += linha.starts_with("*") ? 1 : 0;
  }
  std::map<std::string, std::string> esperado = {
      {"B3", arquivos_->banco.string()}, {"B4", arquivos_->pastaNFCe.string()},
      {"B5", "NFC-e (modelo 65)"},       {"B6", "2024-03-01 00:00"},
      {"C6", "2024-03-31 00:00"},        {"B7", "Completa"},
  };
  for (std::size_t i = 0; i < std::size(kCategorias); ++i) {
    const auto& [categoria, nome] = kCategorias[i];
    const auto achada = categorias.find(categoria);
    const TotaisEsperados totais = achada == categorias.end() ? TotaisEsperados{} : achada->second;
    // Category rows start at row 11; amounts skip column C.
    const std::string linha = std::to_string(11 + i);
    esperado["A" + linha] = nome;
    esperado["B" + linha] = std::to_string(totais.documentos);
    esperado["D" + linha] = Decimal(totais.xml);
    esperado["E" + linha] = Decimal(totais.banco);
    esperado["F" + linha] = Decimal(totais.bancoInut);
  }
  for (const auto& [celula, valor] : esperado) EXPECT_EQ(celulas[celula], valor) << celula;
  EXPECT_TRUE(lido.texto.starts_with("folhas Resumo|Comparação|Lacunas|Ocorrências\n"))
      << lido.texto;
  // The header and the two findings.
  EXPECT_NE(lido.texto.find("linhas Ocorrências 3\n"), std::string::npos) << lido.texto;
  // The comparison sheet has one row per CSV data row, plus its header.
  EXPECT_NE(lido.texto.find("linhas Comparação " + std::to_string(linhasDoCSV + 1) + "\n"),
            std::string::npos)
      << lido.texto;
  // When the run ended, to the minute.
  EXPECT_GE(celulas["B8"], antes);
  EXPECT_LE(celulas["B8"], depois);

  // All or none: a report that cannot be written leaves the CSV unwritten too.
  const Execucao falha =
      Executar(Com(ProcessarMes(), {"--csv", Saida("nada.csv").string(), "--relatorio",
                                    Saida("nao/existe").string()}));
  EXPECT_EQ(falha.status, 1) << falha.erros;
  EXPECT_NE(falha.erros.find("existe.xlsx"), std::string::npos) << falha.erros;
  EXPECT_FALSE(fs::exists(Saida("nada.csv")));
  EXPECT_EQ(falha.saida, "") << "no summary when nothing is written";
}

// The summary of a backup is that of the run it saved; its kind comes from its keys.
TEST_F(ProgramaMesReal, ALoadedBackupGivesTheSummaryOfItsRun) {
  for (const std::string tipo : {"nfce", "sat"}) {
    SCOPED_TRACE(tipo);
    // No extension is given, so the backup is written with ".xml" added and is loaded under that
    // name.
    const fs::path backup = Saida("b-" + tipo);
    const Execucao execucao = Executar(Com(Com(Processar(tipo), {"--locale", "pt_BR"}),
                                           {"--backup", backup.string(), "--resumo", "json"}));
    ASSERT_EQ(execucao.status, 0) << execucao.erros;
    const Execucao carregado =
        Executar({"--carregar-backup", backup.string() + ".xml", "--resumo", "json"});
    ASSERT_EQ(carregado.status, 0) << carregado.erros;
    std::string erro;
    const auto doProcessamento = teste::LerJSON(saida_, execucao.saida, erro);
    const auto doBackup = teste::LerJSON(saida_, carregado.saida, erro);
    ASSERT_FALSE(doBackup.empty()) << erro;
    std::size_t comparados = 0;
    for (const auto& [caminho, valor] : doProcessamento) {
      // Everything except the inputs, the files and the origin must match the processing run's
      // summary exactly.
      if (caminho.starts_with("entrada.") || caminho.starts_with("arquivos.") ||
          caminho == "origem") {
        continue;
      }
      EXPECT_EQ(doBackup.at(caminho), valor) << caminho;
      ++comparados;
    }
    // More than 50 comparisons guard against a summary that parsed into almost nothing and so
    // passed trivially.
    EXPECT_GT(comparados, 50u);
    EXPECT_EQ(doBackup.at("origem"), "\"backup\"");
    EXPECT_EQ(doBackup.at("entrada.tipo"), "\"" + tipo + "\"");
    EXPECT_EQ(doBackup.at("entrada.backup"), "\"" + backup.string() + ".xml\"");
    // A backup does not hold the database, the mode or the items option, so the summary reports
    // them as null.
    EXPECT_EQ(doBackup.at("entrada.banco"), "null");
    EXPECT_EQ(doBackup.at("entrada.modo"), "null");
    EXPECT_EQ(doBackup.at("entrada.itens"), "null");
    if (tipo == "sat") {
      EXPECT_EQ(doBackup.at("cuponsDeCancelamento"),
                std::to_string(loja_->cancelamentosSAT.size()));
      // The SAT series is the device's serial number, not 1.
      EXPECT_NE(doBackup.at("lacunas.series.0.serie"), "1") << "the SAT device's serial";
    }
  }
  const Execucao texto = Executar({"--carregar-backup", Saida("b-nfce.xml").string()});
  // The text summary of a backup names its file and states that the kind was judged from the
  // access keys.
  EXPECT_TRUE(texto.saida.starts_with("Backup " + Saida("b-nfce.xml").string() +
                                      ": NFC-e (modelo 65), o tipo pelas chaves de acesso\n"))
      << texto.saida;
  EXPECT_NE(texto.saida.find("\nOcorrências da leitura: 2 (1 Arquivo ilegível, 1 Chave "
                             "repetida)\nArquivos gravados: nenhum\n"),
            std::string::npos)
      << texto.saida;
}

// A folder without a document of the chosen kind ends a complete reading with status 3 and a
// warning that says what the folder held; a classic reading warns and ends with 0. The files
// are written either way: the sales of the period are in them.
TEST_F(Programa, WarnsOfAFolderWithoutDocumentsOfTheKind) {
  const fs::path vazia = Saida("vazia");
  fs::create_directories(vazia);
  std::ofstream(vazia / "leia-me.txt") << "nada";
  std::size_t documentosSAT = 0;
  // Counts the SAT documents placed in the folder; the bool adds 0 or 1.
  for (const auto& documento : loja_->documentosSAT) documentosSAT += documento.xmlNaPasta;
  std::size_t arquivosNFCe = 0;
  // Counts every .xml file in the NFC-e folder, since the warning gives how many such files a SAT
  // check found.
  for (const auto& arquivo : fs::directory_iterator(arquivos_->pastaNFCe)) {
    arquivosNFCe += arquivo.path().extension() == ".xml";
  }
  std::size_t vendasNFCe = 0;
  for (const auto& venda : loja_->vendas) vendasNFCe += venda.modelo == demo::kModeloNFCe;

  struct Caso {
    const char* nome;
    std::string tipo;
    fs::path pasta;
    const char* modo;
    int status;
    std::string aviso;
  };
  const std::string nfce = "Atenção: nenhum documento do tipo NFC-e (modelo 65) na pasta \"";
  const std::string sat = "Atenção: nenhum documento do tipo CF-e SAT (modelo 59) na pasta \"";
  const Caso casos[] = {
      {"pasta de SAT numa conferência de NFC-e", "nfce", arquivos_->pastaSAT, "completo", 3,
       nfce + arquivos_->pastaSAT.string() + "\": " + std::to_string(documentosSAT) +
           " documentos de outro tipo (CF-e SAT ou NF-e de modelo 55). A lista dos arquivos sai "
           "com --ocorrencias ARQUIVO.csv. Confira a pasta (--xml) e o tipo (--tipo).\n"},
      {"a mesma na leitura clássica", "nfce", arquivos_->pastaSAT, "classico", 0,
       nfce + arquivos_->pastaSAT.string() +
           "\". A leitura clássica lê só os *.xml da própria pasta, pelo nome; a completa "
           "(--modo completo) diz o que cada arquivo é.\n"},
      {"pasta de NFC-e numa conferência de SAT", "sat", arquivos_->pastaNFCe, "completo", 3,
       sat + arquivos_->pastaNFCe.string() + "\": " + std::to_string(arquivosNFCe) +
           " documentos de NF-e/NFC-e. A lista dos arquivos sai com --ocorrencias ARQUIVO.csv. "
           "Confira a pasta (--xml) e o tipo (--tipo).\n"},
      {"pasta sem XML", "nfce", vazia, "completo", 3,
       nfce + vazia.string() +
           "\": nenhum arquivo XML, nem ZIP com XML, na pasta ou nas suas subpastas.\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::vector<std::string> argumentos = Processar(caso.tipo);
    argumentos[3] = caso.pasta.string();
    const fs::path csv = Saida("r.csv");
    fs::remove(csv);
    const Execucao execucao =
        Executar(Com(argumentos, {"--modo", caso.modo, "--csv", csv.string(), "--resumo", "json"}));
    EXPECT_EQ(execucao.status, caso.status) << execucao.erros;
    EXPECT_TRUE(execucao.erros.starts_with("Finalizado!\n")) << execucao.erros;
    // The warning is the last thing written to stderr.
    EXPECT_TRUE(execucao.erros.ends_with(caso.aviso)) << execucao.erros;
    std::string erro;
    const auto lido = teste::LerJSON(saida_, execucao.saida, erro);
    ASSERT_FALSE(lido.empty()) << erro << execucao.saida;
    EXPECT_EQ(lido.at("semDocumentosDoTipo"), "true");
    EXPECT_EQ(lido.at("status"), std::to_string(caso.status));
    // With no document of the kind, nothing lands in "Só no XML".
    EXPECT_EQ(lido.at("categorias.soNoXML.documentos"), "0");
    ASSERT_TRUE(fs::exists(csv));
    if (caso.tipo == "nfce") {
      // An NFC-e check of a SAT folder is expected to count all of the store's NFC-e sales as only
      // in the database.
      EXPECT_EQ(lido.at("categorias.soNoBanco.documentos"), std::to_string(vendasNFCe));
    }
  }
  // The same folder with its own kind is a month like any other.
  const Execucao propria = Executar(Com(Processar("sat"), {"--resumo", "json"}));
  EXPECT_EQ(propria.status, 0) << propria.erros;
  EXPECT_EQ(propria.erros.find("Atenção"), std::string::npos) << propria.erros;
  EXPECT_NE(propria.saida.find("\"semDocumentosDoTipo\":false"), std::string::npos);
}

// Names without extension get the file's, as in the window; a link to the standard output is
// written as it is.
TEST_F(Programa, OutputFilesGetTheirExtensionAndALinkIsWrittenAsItIs) {
  const Execucao execucao = Executar(Com(
      Processar(), {"--csv", Saida("r").string(), "--backup", Saida("b").string(), "--ocorrencias",
                    Saida("o.txt").string(), "--relatorio", Saida("rel.").string()}));
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  // The name ending in a dot is expected back unchanged, with no ".csv" or ".xlsx" added, and
  // "o.txt" keeps its own extension.
  for (const char* nome : {"r.csv", "b.xml", "o.txt", "rel."}) {
    EXPECT_TRUE(fs::is_regular_file(Saida(nome))) << nome;
  }
  EXPECT_FALSE(fs::exists(Saida("r")));
  EXPECT_TRUE(execucao.saida.ends_with("Arquivos gravados:\n  CSV: " + Saida("r.csv").string() +
                                       "\n  Backup: " + Saida("b.xml").string() +
                                       "\n  Ocorrências: " + Saida("o.txt").string() +
                                       "\n  Relatório: " + Saida("rel.").string() + "\n"))
      << execucao.saida;

  const Execucao saidaPadrao =
      Executar(Com(Processar(), {"--csv", "/dev/stdout", "--resumo", "nenhum"}));
  ASSERT_EQ(saidaPadrao.status, 0) << saidaPadrao.erros;
  EXPECT_EQ(saidaPadrao.saida, Ler(Saida("r.csv")));
}

// The gaps of a folder that holds every other document, in a period without sales: the first
// ten missing numbers are listed, the rest counted.
TEST_F(Programa, ListsUpToTenGapsPerSeries) {
  const fs::path pasta = Saida("impares");
  fs::create_directories(pasta);
  std::set<int> numeros;
  int serie = 0;
  for (const demo::DocumentoDemo& documento : loja_->documentosNFCe) {
    // Only the odd-numbered documents are written, so each even number between them is a gap.
    if (documento.numero % 2 == 0) continue;
    std::ofstream(pasta / demo::NomeNFCeAutorizada(documento))
        << demo::XmlNFCe(loja_->emitente, documento);
    numeros.insert(documento.numero);
    serie = documento.serie;
  }
  const LacunasEsperadas lacunas = Lacunas(numeros, serie);
  // More than ten gaps, so the "e mais" part of the text is exercised.
  ASSERT_GT(lacunas.faixas, 10u);

  std::vector<std::string> argumentos = Processar();
  argumentos[3] = pasta.string();
  // A period in February, with no sales in it, so the numbers seen are those of the folder alone.
  argumentos[7] = "2024-02-01";
  argumentos[9] = "2024-02-29";
  const Execucao execucao = Executar(argumentos);
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  // The gap text starts on a line of its own.
  EXPECT_NE(execucao.saida.find("\n" + lacunas.texto), std::string::npos) << execucao.saida;
}

}  // namespace
}  // namespace ruz::cli
