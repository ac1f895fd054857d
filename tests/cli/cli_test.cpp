// ruziredazo-cli: its command line, its regional settings, and the real program's exit statuses
// and files on a generated demo store.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "base/processing_log.h"
#include "cli/cli.h"
#include "cli/opcoes.h"
#include "demo/loja_demo.h"
#include "demo/xml_fiscal.h"
#include "demo/zip_demo.h"
#include "regional/formatos_regionais.h"
#include "results/exportacao_csv.h"
#include "support/servidor_de_teste.h"
#include "support/test_database.h"
#include "table/tabelas.h"

extern char** environ;

namespace ruz::cli {
namespace {

namespace fs = std::filesystem;

// ---- Command line -----------------------------------------------------------------------

const std::vector<std::string> kProcessamento = {"--banco", "loja.fdb",  "--xml",    "xml",
                                                 "--tipo",  "nfce",      "--inicio", "2024-03-01",
                                                 "--fim",   "2024-03-31"};

std::vector<std::string> Com(std::vector<std::string> base, const std::vector<std::string>& mais) {
  base.insert(base.end(), mais.begin(), mais.end());
  return base;
}

TEST(LinhaDeComando, ProcessamentoCompleto) {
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
  EXPECT_FALSE(opcoes->carregarBackup);
  EXPECT_EQ(opcoes->modo, engine::ModoLeitura::Completa) << "complete reading by default";
}

TEST(LinhaDeComando, ModoDeLeitura) {
  const auto modo = [](const char* valor) {
    const LinhaDeComando linha = LerLinhaDeComando(Com(kProcessamento, {"--modo", valor}));
    return std::get<Opcoes>(linha).modo;
  };
  EXPECT_EQ(modo("classico"), engine::ModoLeitura::Classica);
  EXPECT_EQ(modo("completo"), engine::ModoLeitura::Completa);
}

TEST(LinhaDeComando, CarregarBackupDispensaBancoEPasta) {
  const LinhaDeComando linha =
      LerLinhaDeComando({"--carregar-backup", "b.xml", "--csv", "s.csv", "--filtro", "n.csv"});
  const Opcoes* opcoes = std::get_if<Opcoes>(&linha);
  ASSERT_NE(opcoes, nullptr);
  EXPECT_EQ(opcoes->carregarBackup, "b.xml");
  EXPECT_EQ(opcoes->csv, "s.csv");
}

TEST(LinhaDeComando, AjudaEVersao) {
  EXPECT_TRUE(std::holds_alternative<PedidoAjuda>(LerLinhaDeComando({"--help"})));
  EXPECT_TRUE(std::holds_alternative<PedidoAjuda>(LerLinhaDeComando(Com(kProcessamento, {"-h"}))));
  EXPECT_TRUE(std::holds_alternative<PedidoVersao>(LerLinhaDeComando({"--version"})));
}

TEST(LinhaDeComando, UsoErrado) {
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
  };
  for (const auto& [argumentos, mensagem] : casos) {
    const LinhaDeComando linha = LerLinhaDeComando(argumentos);
    const ErroDeUso* erro = std::get_if<ErroDeUso>(&linha);
    ASSERT_NE(erro, nullptr) << mensagem;
    EXPECT_EQ(erro->mensagem, mensagem);
  }
}

// ---- The program --------------------------------------------------------------------------

struct Execucao {
  int status = -1;  // the exit status; -1 when it ended by a signal
  std::string erros;
  int sinal = 0;  // the signal that ended it
};

std::string Ler(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::stringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

class Programa : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta_ = new fs::path(fs::temp_directory_path() / ("ruz-cli-" + std::to_string(::getpid())));
    fs::remove_all(*pasta_);
    demo::ParametrosDemo parametros;
    parametros.documentosNFCe = 46;
    parametros.vendasNFCe = 52;
    parametros.documentosSAT = 10;
    parametros.vendasSAT = 12;
    loja_ = new demo::LojaDemo(demo::PlanejarLoja(parametros));
    arquivos_ = new demo::ArquivosDemo(demo::CriarLojaDemo(*loja_, *pasta_ / "loja"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*pasta_);
    delete arquivos_;
    delete loja_;
    delete pasta_;
  }

  void SetUp() override {
    saida_ = *pasta_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(saida_);
  }

  static std::vector<std::string> Processar(const std::string& tipo = "nfce") {
    return {"--banco",  arquivos_->banco.string(),
            "--xml",    (tipo == "sat" ? arquivos_->pastaSAT : arquivos_->pastaNFCe).string(),
            "--tipo",   tipo,
            "--inicio", "2024-03-01",
            "--fim",    "2024-03-31"};
  }

  // Runs the real program with stderr into a file; `enquanto` runs while it is running.
  Execucao Executar(const std::vector<std::string>& argumentos,
                    const std::function<void(pid_t)>& enquanto = {}) {
    std::vector<std::string> todos{RUZ_CLI};
    todos.insert(todos.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& argumento : todos) argv.push_back(argumento.data());
    argv.push_back(nullptr);

    const fs::path erros = saida_ / "stderr.txt";
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, erros.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, (saida_ / "stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t filho = 0;
    const int erro = posix_spawn(&filho, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    EXPECT_EQ(erro, 0);
    if (erro != 0) return {};
    if (enquanto) enquanto(filho);
    int status = 0;
    waitpid(filho, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Ler(erros),
            WIFSIGNALED(status) ? WTERMSIG(status) : 0};
  }

  fs::path Saida(const std::string& nome) const { return saida_ / nome; }

  // A ZIP archive the import takes a while to read (large members that are no fiscal
  // documents), so that a signal finds the program reading it; made once for the suite.
  static const fs::path& ZipDemorado() {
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
    const fs::path descritores = fs::path("/proc") / std::to_string(processo) / "fd";
    for (int tentativa = 0; tentativa < 10'000; ++tentativa) {
      std::error_code erro;
      for (fs::directory_iterator fd(descritores, erro), fim; !erro && fd != fim;
           fd.increment(erro)) {
        std::error_code semLink;
        if (fs::read_symlink(fd->path(), semLink) == arquivo) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  static fs::path* pasta_;
  static demo::LojaDemo* loja_;
  static demo::ArquivosDemo* arquivos_;
  fs::path saida_;
};

fs::path* Programa::pasta_ = nullptr;
demo::LojaDemo* Programa::loja_ = nullptr;
demo::ArquivosDemo* Programa::arquivos_ = nullptr;

// The same run in this process, exported with the CSV function of the result files.
std::string CsvEsperado(const engine::EntradaReconciliacao& entrada) {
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

TEST_F(Programa, ProcessaEGravaOCsvDaExportacao) {
  const Execucao execucao = Executar(
      Com(Processar(), {"--itens", "--csv", Saida("r.csv").string(), "--locale", "pt_BR"}));
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  EXPECT_EQ(execucao.erros, "Finalizado!\nOcorrências da leitura: 0\n")
      << "no progress when stderr is not a terminal";

  engine::EntradaReconciliacao entrada;
  entrada.tipo = engine::TipoXML::NFCe;
  entrada.pastaXML = arquivos_->pastaNFCe;
  entrada.banco = arquivos_->banco.string();
  entrada.credenciais = db::testing::TestCredentials();
  entrada.dataInicial = loja_->inicio;
  entrada.dataFinal = loja_->fim;
  entrada.incluirProdutos = true;
  entrada.formatos = base::FormatSettings::BrazilianPortuguese();
  entrada.modo = engine::ModoLeitura::Completa;
  const std::string csv = Ler(Saida("r.csv"));
  EXPECT_EQ(csv, CsvEsperado(entrada));

  EXPECT_TRUE(csv.starts_with(
      "Chave;ValorBanco;ValorXML;ValorBancoInut;DataCaixa;DataBanco;DataXML;SerieBanco;"
      "SerieXML;SituacaoBanco;SituacaoXML;NumeroNotaBanco;NumeroNotaXML;NotaOriginalBanco;"
      "ExistemAmbos;ValoresIguais;FiltroCSV;SemChaveBanco;Codigo_Prod;CFOP_Prod;CST_CSOSN;"
      "Bruto_Prod;Acrescimo_Prod;Desconto_Prod;Total_Prod;\r\n*"));
  // The first document, with the regional formats of Brazil.
  const demo::DocumentoDemo* primeiro = nullptr;
  for (const auto& documento : loja_->documentosNFCe) {
    if (documento.xmlNaPasta && (!primeiro || documento.numero < primeiro->numero)) {
      primeiro = &documento;
    }
  }
  ASSERT_NE(primeiro, nullptr);
  const auto partes = primeiro->emissao.Decode();
  char dia[11];
  std::snprintf(dia, sizeof dia, "%02d/%02d/%04d", partes.day, partes.month, partes.year);
  EXPECT_NE(csv.find("\r\n*" + primeiro->chave + ";"), std::string::npos);
  EXPECT_NE(csv.find(";" + std::string(dia) + ";"), std::string::npos);
}

TEST_F(Programa, LocaleEscolheOsFormatos) {
  const Execucao execucao =
      Executar(Com(Processar("sat"), {"--csv", Saida("r.csv").string(), "--locale", "en_US"}));
  ASSERT_EQ(execucao.status, 0) << execucao.erros;
  engine::EntradaReconciliacao entrada;
  entrada.tipo = engine::TipoXML::SAT;
  entrada.pastaXML = arquivos_->pastaSAT;
  entrada.banco = arquivos_->banco.string();
  entrada.credenciais = db::testing::TestCredentials();
  entrada.dataInicial = loja_->inicio;
  entrada.dataFinal = loja_->fim;
  entrada.formatos = *regional::FormatosRegionais("en_US");
  entrada.modo = engine::ModoLeitura::Completa;
  const std::string csv = Ler(Saida("r.csv"));
  EXPECT_EQ(csv, CsvEsperado(entrada));
  EXPECT_TRUE(std::regex_search(csv, std::regex(R"(;3/\d{1,2}/24;)"))) << "dates as en_US has them";
  EXPECT_TRUE(std::regex_search(csv, std::regex(R"(;\d+\.\d+;)"))) << "a decimal point";
  EXPECT_FALSE(std::regex_search(csv, std::regex(R"(\d,\d)"))) << "no decimal comma";
}

TEST_F(Programa, BackupFiltroECarregamento) {
  const fs::path notas = Saida("notas.csv");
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
    if (campos.size() > table::CamposComparacao::FiltroCSV &&
        campos[table::CamposComparacao::FiltroCSV] == "X") {
      ++marcas;
    }
  }
  EXPECT_EQ(marcas, 3u);
  EXPECT_NE(csv.find("\r\n*;;;;;;;;;;;999999;;;;;X;"), std::string::npos);

  // Loading the backup gives back the same table, with no database and no folder.
  const Execucao carregamento =
      Executar({"--carregar-backup", Saida("b.xml").string(), "--csv", Saida("r2.csv").string()});
  ASSERT_EQ(carregamento.status, 0) << carregamento.erros;
  EXPECT_EQ(carregamento.erros, "");
  EXPECT_EQ(Ler(Saida("r2.csv")), csv);
}

TEST_F(Programa, StatusDeSaida) {
  struct Caso {
    const char* nome;
    std::vector<std::string> argumentos;
    int status;
    std::string trechoDoErro;
  };
  const fs::path ruim = Saida("xml-ruim");
  fs::create_directories(ruim);
  std::ofstream(ruim / "a-procNFe.xml") << "<NFe></NFe>";
  const auto processar = [](std::vector<std::string> argumentos, const std::string& opcao,
                            const std::string& valor) {
    for (std::size_t i = 0; i + 1 < argumentos.size(); ++i) {
      if (argumentos[i] == opcao) argumentos[i + 1] = valor;
    }
    return argumentos;
  };
  const std::string csv = Saida("r.csv").string();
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
    fs::remove(csv);
    const Execucao execucao = Executar(caso.argumentos);
    EXPECT_EQ(execucao.status, caso.status) << execucao.erros;
    EXPECT_NE(execucao.erros.find(caso.trechoDoErro), std::string::npos) << execucao.erros;
    if (caso.status != 0) {
      EXPECT_FALSE(fs::exists(csv)) << "nothing is written";
    }
  }
  EXPECT_EQ(Executar({"--version"}).status, 0);
  EXPECT_EQ(Ler(Saida("stdout.txt")), "ruziredazo-cli 0.1.0\n");
}

// Ctrl-C while a file is being read: the run stops before the next file, and nothing is written.
// Ctrl-C, SIGTERM and SIGHUP while the folder is being read cancel the run: status 1,
// "cancelado", nothing written.
TEST_F(Programa, UmSinalNaImportacaoCancela) {
  for (const int sinal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sinal));
    std::vector<std::string> argumentos = Processar();
    argumentos[3] = ZipDemorado().string();
    const std::string csv = Saida("r.csv").string();
    argumentos.insert(argumentos.end(), {"--csv", csv});
    const Execucao execucao = Executar(argumentos, [&](pid_t filho) {
      ASSERT_TRUE(EsperarAberto(filho, ZipDemorado()));
      ::kill(filho, sinal);
    });
    EXPECT_EQ(execucao.status, 1) << execucao.erros;
    EXPECT_NE(execucao.erros.find("cancelado"), std::string::npos) << execucao.erros;
    EXPECT_FALSE(fs::exists(csv));
  }
}

// A second signal ends the program at once, by that signal, while the first waits its turn.
TEST_F(Programa, SegundoSinalEncerraNaHora) {
  std::vector<std::string> argumentos = Processar();
  argumentos[3] = ZipDemorado().string();
  const std::string csv = Saida("r.csv").string();
  argumentos.insert(argumentos.end(), {"--csv", csv});
  const Execucao execucao = Executar(argumentos, [&](pid_t filho) {
    ASSERT_TRUE(EsperarAberto(filho, ZipDemorado()));
    // The first waits for the member being read; the second does not wait.
    ::kill(filho, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(filho, SIGTERM);
  });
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
    servidor_ = std::make_unique<db::testing::ServidorDeTeste>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), true);
    if (!servidor_->Disponivel()) GTEST_SKIP() << "the Firebird server is not installed";
    // The demo store's database is used through the server from now on.
    banco_ = Saida("loja.fdb");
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
    db::testing::Retransmissor retransmissor(servidor_->Porta());
    retransmissor.SegurarAoVer(marca);
    std::vector<std::string> argumentos = Processar();
    argumentos[1] = servidor_->Nome(banco_, retransmissor.Porta());
    const std::string csv = Saida("r.csv").string();
    argumentos.insert(argumentos.end(), {"--itens", "--csv", csv, "--tempo-limite", "60"});
    std::chrono::steady_clock::time_point enviado;
    const Execucao execucao = Executar(argumentos, [&](pid_t filho) {
      for (int i = 0; i < 600 && !retransmissor.Segurando(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ASSERT_TRUE(retransmissor.Segurando()) << "the program never sent " << marca;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // it waits on the server
      enviado = std::chrono::steady_clock::now();
      ::kill(filho, sinal);
    });
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - enviado).count();
    EXPECT_EQ(execucao.status, 1) << execucao.erros;
    EXPECT_NE(execucao.erros.find("cancelado"), std::string::npos) << execucao.erros;
    EXPECT_LT(segundos, 1.5);
    EXPECT_FALSE(fs::exists(csv));
  }

  std::unique_ptr<db::testing::ServidorDeTeste> servidor_;
  fs::path banco_;
};

TEST_F(ProgramaComServidor, SigtermNaComparacaoCancelaOComandoParado) {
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

TEST_F(ProgramaComServidor, SigintNaVarreduraCancelaOComandoParado) {
  // The sweep's period query.
  CancelarAoSegurar("COALESCE(COALESCE(N.VNE_DATAEMISSAO", SIGINT);
}

TEST_F(ProgramaComServidor, SighupNaVarreduraCancelaOComandoParado) {
  CancelarAoSegurar("COALESCE(COALESCE(N.VNE_DATAEMISSAO", SIGHUP);
}

// Without a signal the same run through the server finishes.
TEST_F(ProgramaComServidor, TerminaPeloServidor) {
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
TEST_F(Programa, ConsultasQueFalhamTerminamComStatus4) {
  const fs::path banco = Saida("loja.fdb");
  fs::copy_file(arquivos_->banco, banco);
  {
    db::Attachment anexo = db::Attachment::Attach(banco.string(), db::testing::TestCredentials());
    const auto executar = [&anexo](const char* sql) {
      db::Transaction t = anexo.StartTransaction(db::TransactionOptions::ReadWrite());
      anexo.Execute(t, sql);
      t.Commit();
    };
    executar("ALTER TABLE VENDANFE ADD CHAVE_GUARDADA VARCHAR(44)");
    executar("UPDATE VENDANFE SET CHAVE_GUARDADA = VNE_CHAVENFE");
    executar("DROP INDEX IX_VNE_CHAVENFE");
    executar("ALTER TABLE VENDANFE DROP VNE_CHAVENFE");
    executar(
        "ALTER TABLE VENDANFE ADD VNE_CHAVENFE COMPUTED BY "
        "(IIF(VNE_NUMERO = -1, CAST(1 / 0 AS VARCHAR(44)), CHAVE_GUARDADA))");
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
  EXPECT_EQ(execucao.status, 4) << execucao.erros;
  EXPECT_TRUE(execucao.erros.starts_with("Finalizado!\nOcorrências da leitura: 0\nAtenção: "))
      << execucao.erros;
  EXPECT_TRUE(std::regex_search(
      execucao.erros,
      std::regex("\\d+ consultas? ao banco de dados falh(ou|aram) durante o processamento")))
      << execucao.erros;
  EXPECT_NE(execucao.erros.find(base::kNomeArquivoLog), std::string::npos) << execucao.erros;
  EXPECT_NE(execucao.erros.find("terminado com falhas"), std::string::npos);
  EXPECT_TRUE(fs::exists(csv));
}

TEST(LinhaDeComando, TempoLimite) {
  const LinhaDeComando linha = LerLinhaDeComando(Com(kProcessamento, {"--tempo-limite", "15"}));
  ASSERT_TRUE(std::holds_alternative<Opcoes>(linha));
  EXPECT_EQ(std::get<Opcoes>(linha).tempoLimite, 15);
  EXPECT_FALSE(std::get<Opcoes>(LerLinhaDeComando(kProcessamento)).tempoLimite);
  for (const char* ruim : {"0", "-3", "dez", "1.5"}) {
    const LinhaDeComando errada = LerLinhaDeComando(Com(kProcessamento, {"--tempo-limite", ruim}));
    ASSERT_TRUE(std::holds_alternative<ErroDeUso>(errada)) << ruim;
    EXPECT_NE(std::get<ErroDeUso>(errada).mensagem.find("--tempo-limite"), std::string::npos);
  }
  EXPECT_NE(std::string(kAjuda).find("4 quando terminou com falhas"), std::string::npos);
}

}  // namespace
}  // namespace ruz::cli
