// The window tests' main: a real QApplication on the offscreen platform, and a watchdog that
// fails the test that leaves a modal window open (and closes it, so the run goes on).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "app/app_font.h"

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

}  // namespace

int main(int argc, char** argv) {
  // gtest_discover_tests runs this program during the build, where there is no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QApplication app(argc, argv);
  ruz::app::RegisterTahoma();
  Vigia vigia;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
