// The window tests' main: a real QApplication on the offscreen platform with one screen as large
// as a 4K monitor, the program's language installed as the program installs it, settings in a
// private folder that each test starts without, and a watchdog that fails the test that leaves
// a modal window open (and closes it, so the run goes on).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "app/app_font.h"
#include "app/configuracoes.h"
#include "app/idioma.h"

namespace {

class Vigia {
 public:
  Vigia() {
    timer_.setInterval(250);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Verificar(); });
    timer_.start();
  }

 private:
  void Verificar() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != aberto_) {
      aberto_ = modal;
      desde_ = std::chrono::steady_clock::now();
      return;
    }
    if (modal == nullptr || std::chrono::steady_clock::now() - desde_ < std::chrono::seconds(5)) {
      return;
    }
    ADD_FAILURE() << "uma janela modal ficou aberta: " << modal->metaObject()->className() << " \""
                  << modal->windowTitle().toStdString() << "\"";
    modal->close();
    aberto_ = nullptr;
  }

  QTimer timer_;
  QWidget* aberto_ = nullptr;
  std::chrono::steady_clock::time_point desde_;
};

// Every test starts with nothing remembered by the window.
class SemConfiguracoes final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    QFile::remove(ruz::app::Configuracoes::ArquivoPadrao());
  }
};

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir pasta;
  // The user's own settings are never read nor written.
  qputenv("XDG_CONFIG_HOME", pasta.filePath(QStringLiteral("config")).toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", pasta.path().toLocal8Bit());
  // gtest_discover_tests runs this program during the build, where there is no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    const QString tela = pasta.filePath(QStringLiteral("tela.json"));
    QFile arquivo(tela);
    if (arquivo.open(QIODevice::WriteOnly)) {
      arquivo.write(R"({"windowFrameMargins": false, "screens": [{"name": "4K", "x": 0, "y": 0,
          "width": 3840, "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      arquivo.close();
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + tela).toLocal8Bit());
  }
  QApplication app(argc, argv);
  ruz::app::InstalarIdioma(app);
  ruz::app::RegisterTahoma();
  Vigia vigia;
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new SemConfiguracoes);
  return RUN_ALL_TESTS();
}
