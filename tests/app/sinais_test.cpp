// SIGINT, SIGTERM and SIGHUP sent to the real window program, run by the test as a user runs it
// (offscreen): each closes the window as its close button does, after the embedded Firebird
// engine was loaded (the demo store creates its database; a run attaches to one): the program
// ends normally, a run under way cancelled and waited for, the demo's folder removed.

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "apoio_janela.h"
#include "app/configuracoes.h"
#include "demo/zip_demo.h"

namespace ruz::app {
namespace {

using namespace teste;

class SinaisTest : public ::testing::TestWithParam<int> {
 protected:
  SinaisTest() : pasta_("sinais") {}

  // Starts the window program with `argumentos`, its temporary and settings folders in this
  // test's own.
  void Iniciar(const QStringList& argumentos) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    ambiente.insert("LC_ALL", "C.UTF-8");
    ambiente.insert("TMPDIR", Texto(Temporaria()));
    ambiente.insert("XDG_CONFIG_HOME", Texto(pasta_ / "config"));
    fs::create_directories(Temporaria());
    janela_.setProcessEnvironment(ambiente);
    janela_.start(QString::fromUtf8(RUZ_JANELA), argumentos);
    ASSERT_TRUE(janela_.waitForStarted(30000));
  }

  // Reads the program's error output until it holds `texto`; false when the program ends first.
  bool EsperarNosErros(const QString& texto) {
    while (!erros_.contains(texto)) {
      if (janela_.state() == QProcess::NotRunning) return false;
      janela_.waitForReadyRead(1000);
      erros_ += QString::fromUtf8(janela_.readAllStandardError());
    }
    return true;
  }

  // Waits until the program has `arquivo` open (it is reading it).
  bool EsperarAberto(const fs::path& arquivo) {
    const fs::path descritores = fs::path("/proc") / std::to_string(janela_.processId()) / "fd";
    for (int tentativa = 0; tentativa < 60'000; ++tentativa) {
      std::error_code erro;
      for (fs::directory_iterator fd(descritores, erro), fim; !erro && fd != fim;
           fd.increment(erro)) {
        std::error_code semLink;
        if (fs::read_symlink(fd->path(), semLink) == arquivo) return true;
      }
      if (janela_.state() == QProcess::NotRunning) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Sends the signal and expects the program to end normally, status 0.
  void EncerrarPorSinal() {
    ASSERT_EQ(::kill(pid_t(janela_.processId()), GetParam()), 0);
    ASSERT_TRUE(janela_.waitForFinished(120000));
    erros_ += QString::fromUtf8(janela_.readAllStandardError());
    EXPECT_EQ(janela_.exitStatus(), QProcess::NormalExit) << erros_.toStdString();
    EXPECT_EQ(janela_.exitCode(), 0) << erros_.toStdString();
    EXPECT_FALSE(erros_.contains("QThread")) << erros_.toStdString();
  }

  fs::path Temporaria() const { return pasta_ / "tmp"; }

  PastaTemporaria pasta_;
  QProcess janela_;
  QString erros_;
};

TEST_P(SinaisTest, CloseTheDemoWindowAndRemoveItsFolder) {
  Iniciar({QStringLiteral("--demo")});
  // Its database created: the engine is loaded.
  ASSERT_TRUE(EsperarNosErros(QStringLiteral("Loja de demonstração pronta")))
      << erros_.toStdString();
  const auto achado =
      QRegularExpression(QStringLiteral("Gerando a loja de demonstração em (.*)\\.\\.\\."))
          .match(erros_);
  ASSERT_TRUE(achado.hasMatch()) << erros_.toStdString();
  const fs::path demo = achado.captured(1).toStdString();
  ASSERT_TRUE(fs::is_directory(demo));
  ASSERT_EQ(demo.parent_path(), Temporaria());

  EncerrarPorSinal();
  EXPECT_FALSE(fs::exists(demo));
  EXPECT_TRUE(fs::is_empty(Temporaria()));
}

TEST_P(SinaisTest, CancelTheRunUnderWayAndWaitForItBeforeClosing) {
  // The choices the window remembers: the small store's database, and a folder whose archive
  // takes long to read.
  const fs::path xml = pasta_ / "xml";
  fs::create_directories(xml);
  const fs::path zip = xml / "demorado.zip";
  std::vector<demo::MembroDemo> membros;
  const std::string grande(32u * 1024 * 1024, ' ');
  for (int i = 0; i < 16; ++i) membros.emplace_back("m" + std::to_string(i) + ".xml", grande);
  demo::GravarZip(zip, membros);
  {
    Configuracoes configuracoes(Texto(pasta_ / "config" / "ruziredazo" / "janela.conf"));
    Escolhas escolhas;
    escolhas.tipo = 1;
    escolhas.banco = Texto(LojaPequena().arquivos.banco);
    escolhas.pastaXML = Texto(xml);
    escolhas.leituraCompleta = true;
    configuracoes.GravarEscolhas(escolhas);
  }

  Iniciar({QStringLiteral("--processar")});
  // Attached to the database, reading the folder.
  ASSERT_TRUE(EsperarAberto(zip))
      << erros_.toStdString() << QString::fromUtf8(janela_.readAllStandardError()).toStdString();
  EncerrarPorSinal();
}

INSTANTIATE_TEST_SUITE_P(Sinais, SinaisTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& parametro) {
                           return std::string(sigabbrev_np(parametro.param));
                         });

}  // namespace
}  // namespace ruz::app
